/*
 * Runs listings over real files in the test's own folder and checks names, directory flags, counts
 * and raw find data. list takes a path with a wildcard, and refresh repeats the last one without
 * being given it again. Listings are compared as a map from name to flag, so file system order
 * does not matter beyond the two dot entries.
 */
#include "TemporaryDirectory.h"

#include "korvel/io/Directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace korvel::io {
namespace {

using korvel::testing::TemporaryDirectoryTest;

// A name listed twice would collapse into one key here, which is why the count is checked
// separately where it matters.
std::map<std::string, bool> entries(const Directory& listing) {
    std::map<std::string, bool> found;
    for (std::uint32_t i = 0; i < listing.getCount(); ++i) {
        const DirectoryNode& node = listing.getNode(i);
        found[node.getName().c_str()] = node.isDirectory();
    }
    return found;
}

class DirectoryTest : public TemporaryDirectoryTest {
protected:
    std::string pattern(const std::string& wildcard) { return (directory / wildcard).string(); }
};

TEST_F(DirectoryTest, ListsEveryEntryWithItsAttributes) {
    makeFile("a.ttf", 3);
    makeFile("b.txt", 5);
    std::filesystem::create_directory(directory / "sub");
    Directory listing;
    std::string all = pattern("*");
    ASSERT_TRUE(listing.list(all.c_str()));
    // The wildcard also matches the two dot entries, so three created entries give five nodes.
    std::map<std::string, bool> expected = {
        {".", true}, {"..", true}, {"a.ttf", false}, {"b.txt", false}, {"sub", true}};
    EXPECT_EQ(entries(listing), expected);
    EXPECT_EQ(listing.getCount(), 5u);
    EXPECT_STREQ(listing.getNode(0).getName().c_str(), ".");
    EXPECT_STREQ(listing.getNode(1).getName().c_str(), "..");
    EXPECT_STREQ(listing.getName().c_str(), all.c_str());
    // Looks the file up by name because only the first two positions are relied on.
    for (std::uint32_t i = 0; i < listing.getCount(); ++i) {
        if (listing.getNode(i).getName() == "b.txt") {
            EXPECT_EQ(listing.getNode(i).getFindData().nFileSizeLow, 5u);
        }
    }
}

TEST_F(DirectoryTest, AFailedListingLeavesNoNodes) {
    makeFile("a.ttf", 3);
    Directory listing;
    std::string fonts = pattern("*.ttf");
    ASSERT_TRUE(listing.list(fonts.c_str()));
    EXPECT_EQ(entries(listing), (std::map<std::string, bool>{{"a.ttf", false}}));

    // One pattern matches nothing and the other names a folder that does not exist. Both follow a
    // successful listing, so a node left over from a.ttf would show, while the name must already
    // be the failing pattern.
    for (const std::string& failing : {pattern("*.png"), pattern("missing/*")}) {
        EXPECT_FALSE(listing.list(failing.c_str())) << failing;
        EXPECT_EQ(listing.getCount(), 0u) << failing;
        EXPECT_STREQ(listing.getName().c_str(), failing.c_str());
    }
}

TEST_F(DirectoryTest, RefreshKeepsOnlyTheNewListing) {
    makeFile("one", 1);
    Directory listing;
    std::string all = pattern("*");
    ASSERT_TRUE(listing.list(all.c_str()));
    EXPECT_EQ(listing.getCount(), 3u);
    // One file comes and one goes, so the count stays 3 and only the names can prove that the old
    // nodes were dropped.
    makeFile("two", 1);
    std::filesystem::remove(directory / "one");
    ASSERT_TRUE(listing.refresh());
    EXPECT_EQ(entries(listing),
              (std::map<std::string, bool>{{".", true}, {"..", true}, {"two", false}}));
}

TEST(DirectoryNode, DefaultAndCopy) {
    DirectoryNode empty;
    EXPECT_STREQ(empty.getName().c_str(), "");
    EXPECT_FALSE(empty.isDirectory());
    // Zeroed first, so the directory bit and the name are the only data the node can take over.
    WIN32_FIND_DATAA data{};
    data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    std::strcpy(data.cFileName, "fonts");
    DirectoryNode node(data);
    empty = node;
    EXPECT_STREQ(empty.getName().c_str(), "fonts");
    EXPECT_TRUE(empty.isDirectory());
    EXPECT_STREQ(node.getClassName().c_str(), "Object:DirectoryNode");
    EXPECT_STREQ(Directory().getClassName().c_str(), "Object:Directory");
}

} // namespace
} // namespace korvel::io

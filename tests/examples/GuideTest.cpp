/*
 * Holds the guide and the first application together: the guide's text is cut into fenced blocks,
 * and each block is compared with the program's sources. A block under a marker comment must equal
 * the file it names, while an unmarked C++ block need only occur in main.cpp as consecutive lines.
 * The names gathered on the way must finally match the folder's contents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace korvel::examples {
namespace {

const std::filesystem::path Source = KORVEL_SOURCE_DIR;
const std::string Marker = "<!-- examples/first-app/";

// Binary mode keeps line endings as they are stored. A file that cannot be opened gives an empty
// string, which is why the test asserts that the guide is not empty.
std::string contentOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Drops leading spaces only; a line of nothing but spaces becomes empty.
std::string trimmed(const std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : line.substr(start);
}

// A fenced block of the guide: its language, the file it claims to be, and its text.
struct Block {
    std::string language;
    std::string file;
    std::string text;
};

std::vector<Block> blocksOf(const std::string& guide) {
    std::vector<Block> blocks;
    std::string previous;
    bool inside = false;
    for (const std::string& line : linesOf(guide)) {
        if (!inside && line.rfind("```", 0) == 0) {
            inside = true;
            std::string file;
            if (previous.rfind(Marker, 0) == 0) {
                // Takes what stands between the marker and " -->": "<!--
                // examples/first-app/main.cpp -->" gives "main.cpp".
                file = previous.substr(Marker.size(), previous.find(" -->") - Marker.size());
            }
            blocks.push_back({line.substr(3), file, ""});
        } else if (inside && line == "```") {
            inside = false;
        } else if (inside) {
            blocks.back().text += line + "\n";
        }
        // Blank lines are passed over, so a marker may be separated from its block by them. The
        // closing fence replaces it, so one marker serves one block.
        if (!line.empty()) {
            previous = line;
        }
    }
    EXPECT_FALSE(inside) << "the guide ends inside a code block";
    return blocks;
}

// Whether `part` stands in `whole` as lines in a row, indentation aside.
bool standsIn(const std::string& part, const std::string& whole) {
    std::vector<std::string> needle = linesOf(part);
    std::vector<std::string> haystack = linesOf(whole);
    auto same = [](const std::string& a, const std::string& b) { return trimmed(a) == trimmed(b); };
    // An empty piece is refused first, because std::search would find it anywhere.
    return !needle.empty() && std::search(haystack.begin(), haystack.end(), needle.begin(),
                                          needle.end(), same) != haystack.end();
}

// The guide shows every file of the first application whole, as it is, and every other piece
// of C++ it shows is a piece of the program.
TEST(FirstAppGuide, ShowsTheProgramAsItIs) {
    const std::string guide = contentOf(Source / "docs" / "GUIDE.md");
    ASSERT_FALSE(guide.empty()) << "docs/GUIDE.md is missing or empty";
    const std::filesystem::path folder = Source / "examples" / "first-app";
    const std::string program = contentOf(folder / "main.cpp");

    std::set<std::string> shown;
    for (const Block& block : blocksOf(guide)) {
        if (!block.file.empty()) {
            EXPECT_EQ(block.text, contentOf(folder / block.file))
                << "the guide's " << block.file << " differs from examples/first-app's";
            shown.insert(block.file);
        } else if (block.language == "cpp") {
            EXPECT_TRUE(standsIn(block.text, program))
                << "this piece of the guide is not in examples/first-app/main.cpp:\n"
                << block.text;
        }
    }
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.insert(entry.path().filename().string());
    }
    // Comparing sets catches both a file the guide leaves out and a marker for a file the folder
    // does not have.
    EXPECT_EQ(shown, files) << "the guide should show each file of examples/first-app once";
}

} // namespace
} // namespace korvel::examples

/*
 * Gives each test its own new directory on disk: set-up creates it, the helpers turn bare file
 * names into paths and write or read whole files, and tear-down deletes the tree.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fixture with a fresh directory, removed with everything in it afterwards.
class TemporaryDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvel-kernel-XXXXXX").string();
        // mkdtemp fills in the six X characters in place, so pattern holds the real name only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string path(const std::string& name) const { return (directory / name).string(); }

    void makeFile(const std::string& name, const std::string& content) const {
        std::ofstream(directory / name, std::ios::binary) << content;
    }

    std::string contentOf(const std::string& name) const {
        std::ifstream file(directory / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::filesystem::path directory;
};

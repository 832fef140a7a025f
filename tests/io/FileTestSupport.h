/*
 * Provides a fixture that makes an empty directory before a test and deletes it with its contents
 * afterwards, plus a helper that fills files with predictable bytes.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace korvel::io {

// A fresh directory per test, removed afterwards.
class TemporaryDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name separate the tests of one run, and the random number separates runs
        // going on at the same time.
        directory = std::filesystem::temp_directory_path() /
                    ("korvel-io-" + std::string(info->test_suite_name()) + "-" + info->name() +
                     "-" + std::to_string(std::random_device()()));
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }

    // This overload throws when a removal fails, so a test must have closed its files by now.
    void TearDown() override { std::filesystem::remove_all(directory); }

    // A file of `size` bytes counting 0, 1, 2 ... modulo 256.
    std::string makeFile(const std::string& name, std::size_t size) {
        std::vector<char> bytes(size);
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>(i);
        }
        std::filesystem::path path = directory / name;
        // The stream is a temporary, so the file is flushed and closed before the path is
        // returned.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(size));
        return path.string();
    }

    std::filesystem::path directory;
};

} // namespace korvel::io

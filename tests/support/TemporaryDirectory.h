#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace korvel::testing {

// A fresh directory of its own, removed with everything in it when the holder goes.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(const std::string& prefix = "korvel") {
        std::random_device random;
        do {
            root = std::filesystem::temp_directory_path() /
                   (prefix + "-" + std::to_string(random()) + std::to_string(random()));
        } while (!std::filesystem::create_directory(root));
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    const std::filesystem::path& path() const { return root; }
    std::filesystem::path operator/(const std::string& name) const { return root / name; }
    std::string string() const { return root.string(); }

    // Writes `bytes` to the file `name` inside, and gives its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return (root / name).string();
    }

    std::string read(const std::string& name) const {
        std::ifstream file(root / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

private:
    std::filesystem::path root;
};

// A fixture with a fresh directory per test.
class TemporaryDirectoryTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (directory / name).string(); }

    // The file `name` holding `content`; its path.
    std::string makeFile(const std::string& name, const std::string& content) const {
        return scratch.write(name, content);
    }
    // The file `name` of `size` bytes counting 0, 1, 2 ... modulo 256; its path.
    std::string makeFile(const std::string& name, std::size_t size) const {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>(i);
        }
        return scratch.write(name, bytes);
    }

    std::string contentOf(const std::string& name) const { return scratch.read(name); }

    TemporaryDirectory scratch;
    const std::filesystem::path& directory = scratch.path();
};

} // namespace korvel::testing

// Decoding all of PngSuite through TranslatorPNG from bytes in memory and from the files
// themselves, each read through a SystemFile's input stream. The files are opened once,
// outside the timing, as opening is no part of decoding; the third benchmark opens and
// closes them on every pass, to show what that adds.

#include "korvel/graphics/Image.h"
#include "korvel/graphics/TranslatorPNG.h"
#include "korvel/io/InputStream.h"
#include "korvel/io/SystemFile.h"

#include "BufferStream.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korvel::graphics::Image;
using korvel::graphics::TranslatorPNG;

using korvel::bench::BufferStream;

// The suite is read once into memory, each image with its path, and three benchmarks pass the same
// images to decode through different streams. Each benchmark first asks haveSuite, which also
// triggers the loading, so that reading the suite falls outside the timed loops. The memory
// benchmark is the baseline for both ratios in main, and the file benchmarks use only the stored
// paths.
struct SuiteFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// The valid images of the suite; the corrupt ones (names starting with x) are left out.
const std::vector<SuiteFile>& suite() {
    static const std::vector<SuiteFile> files = [] {
        std::vector<SuiteFile> found;
        // The environment variable overrides the directory built into the program; unset or empty,
        // it leaves the built-in one in force.
        const char* shared = std::getenv("KORVEL_SHARED_DIR");
        fs::path dir = fs::path(shared != nullptr && *shared != '\0' ? shared : KORVEL_SHARED_DIR) /
                       "pngsuite";
        // With an error code a missing directory gives an empty iteration instead of an exception.
        // The list then stays empty, and haveSuite reports it.
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
            std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".png" && name[0] != 'x') {
                std::ifstream in(entry.path(), std::ios::binary);
                // Stream buffer iterators take every byte as it is, whereas formatted reading
                // would skip those that look like white space.
                found.push_back({entry.path().string(),
                                 std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>())});
            }
        }
        return found;
    }();
    return files;
}

// Holds the work common to all three benchmarks, so that they differ only in where the bytes come
// from. The stream remains the caller's, and the decoded image is released here.
void decode(korvel::io::InputStream* stream) {
    TranslatorPNG translator;
    Image* image = translator.read(stream, -1);
    benchmark::DoNotOptimize(image->lock());
    image->unlock();
    image->release();
}

bool haveSuite(benchmark::State& state) {
    if (suite().empty()) {
        // This only marks the benchmark as skipped; the caller still has to return on false before
        // it enters its loop.
        state.SkipWithError("PngSuite missing: set KORVEL_SHARED_DIR");
    }
    return !suite().empty();
}

void PngSuiteFromMemory(benchmark::State& state) {
    if (!haveSuite(state)) {
        return;
    }
    for (auto _ : state) {
        for (const SuiteFile& file : suite()) {
            // Made anew for each image and pass, so reading starts at the first byte; it takes the
            // bytes already held by the suite.
            BufferStream stream(file.bytes);
            decode(&stream);
        }
    }
}

void PngSuiteFromFiles(benchmark::State& state) {
    if (!haveSuite(state)) {
        return;
    }
    std::vector<korvel::io::SystemFile*> files;
    for (const SuiteFile& file : suite()) {
        files.push_back(
            korvel::io::SystemFile::open(file.path.c_str(), korvel::io::SystemFile::Read));
    }
    for (auto _ : state) {
        for (korvel::io::SystemFile* file : files) {
            // The files stay open between passes, and the previous decoding has moved the read
            // position, so each one must go back to its start first.
            file->rewind();
            decode(file->getInputStream());
        }
    }
    // Released after the loop, which keeps closing, like opening, out of the timing.
    for (korvel::io::SystemFile* file : files) {
        file->release();
    }
}

void PngSuiteOpeningFiles(benchmark::State& state) {
    if (!haveSuite(state)) {
        return;
    }
    for (auto _ : state) {
        for (const SuiteFile& file : suite()) {
            // Inside the loop on purpose: opening and releasing are the cost this benchmark adds
            // to the previous one.
            korvel::io::SystemFile* opened =
                korvel::io::SystemFile::open(file.path.c_str(), korvel::io::SystemFile::Read);
            decode(opened->getInputStream());
            opened->release();
        }
    }
}

// Five repetitions let the library report a mean, a median and a deviation besides the single
// results.
BENCHMARK(PngSuiteFromMemory)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PngSuiteFromFiles)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PngSuiteOpeningFiles)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    // Each entry is a label followed by the benchmark measured and the one it is divided by; the
    // names must match the registered functions.
    return korvel::bench::runWithRatios(
        argc, argv,
        {{"PngSuite from files / from memory", "PngSuiteFromFiles", "PngSuiteFromMemory"},
         {"PngSuite opening the files / from memory", "PngSuiteOpeningFiles",
          "PngSuiteFromMemory"}});
}

#!/usr/bin/env bash
# Runs one libFuzzer target for a number of seconds, seeded from the PngSuite (the font
# target from the demonstration's fonts, the text targets from a few lines of mixed
# scripts), with the dictionary fuzz/<target>.dict when there is one. FreeType, HarfBuzz and
# libpng are built from Debian's source packages with the fuzzers' instrumentation into a
# cached prefix, build/fuzz/deps, so that coverage reaches into them too. The run's output
# is kept in build/fuzz/logs/<target>.log.
#   scripts/fuzz.sh [target] [seconds] [libFuzzer option]...   e.g. scripts/fuzz.sh utf8 30
# A long run that goes on past its findings: scripts/fuzz.sh utf8 3600 -fork=1 -ignore_crashes=1
#   scripts/fuzz.sh --coverage [target]...
# builds the targets and the libraries for line coverage instead, in build/fuzz-coverage,
# runs each target (all by default) once over its corpus of build/fuzz/corpus and reports
# the lines covered of the framework, FreeType, HarfBuzz and libpng.
# KORVEL_SHARED_DIR names the shared data folder (default: ../shared beside the project).
# KORVEL_JOBS caps the parallel compile jobs (default: the number of cores).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
shared=${KORVEL_SHARED_DIR:-$root/../shared}
jobs=${KORVEL_JOBS:-$(nproc)}
corpora=$root/build/fuzz/corpus
if [ "${1:-}" = --coverage ]; then
    shift
    coverage=1
    build=$root/build/fuzz-coverage
    instrumentation="-g -O1 -fprofile-instr-generate -fcoverage-mapping"
    sanitize=OFF
    targets=("$@")
    [ $# -gt 0 ] || targets=(utf8 shape_text text_field load_font translator_png)
else
    coverage=0
    build=$root/build/fuzz
    instrumentation="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address"
    sanitize=ON
    targets=("${1:-translator_png}")
    seconds=${2:-30}
    shift $(($# < 2 ? $# : 2))
fi
deps=$build/deps

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is needed (apt-get install clang)" >&2
    exit 1
fi

# shellcheck source=scripts/debian-sources.sh
source "$root/scripts/debian-sources.sh"

# Builds one dependency into the prefix as shared libraries, which the targets find first
# through their run path.
build_dependency() {
    CC=clang CXX=clang++ CFLAGS="$instrumentation" CXXFLAGS="$instrumentation" \
        korvel_build_dependency "$1" "$build/deps-build/$(basename "$1")" \
        -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_INSTALL_LIBDIR=lib \
        -DCMAKE_PREFIX_PATH="$deps" -DBUILD_SHARED_LIBS=ON "${@:2}"
}

build_dependencies() {
    korvel_fetch_sources "$build" freetype harfbuzz libpng1.6
    build_dependency "$(echo "$build"/sources/libpng1.6-*/)" -DPNG_SHARED=ON -DPNG_STATIC=OFF \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    build_dependency "$(echo "$build"/sources/freetype-*/)" -DFT_REQUIRE_ZLIB=ON \
        -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    build_dependency "$(echo "$build"/sources/harfbuzz-*/)" -DHB_HAVE_FREETYPE=ON \
        -DHB_BUILD_SUBSET=OFF
}

# The prefix is built again only when the way it is built changes.
recipe=$({
    declare -f build_dependencies build_dependency korvel_fetch_sources korvel_build_dependency
    echo "$instrumentation"
} | sha1sum | cut -c1-12)
if [ ! -e "$deps/.built-with-$recipe" ]; then
    echo "fuzz.sh: building FreeType, HarfBuzz and libpng with the fuzzers' instrumentation" >&2
    rm -rf "$deps" "$build/deps-build"
    build_dependencies
    touch "$deps/.built-with-$recipe"
fi

# clang leaves sized deallocation off by default; the object model uses it.
flags=-fsized-deallocation
[ $coverage = 0 ] || flags="$flags $instrumentation"
PKG_CONFIG_PATH="$deps/lib/pkgconfig" CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$deps" \
    -DKORVEL_FUZZ=ON -DKORVEL_SANITIZE=$sanitize -DKORVEL_BUILD_TESTS=OFF \
    -DKORVEL_BUILD_BENCH=OFF -DKORVEL_BUILD_DEMO=OFF -DKORVEL_SHARED_DIR="$shared" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="${flags#-fsized-deallocation}" \
    >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# The font target writes each input to a file of a temporary directory; that stays here too.
use_temporary_directory() {
    export TMPDIR=$build/tmp/$1
    rm -rf "$TMPDIR"
    mkdir -p "$TMPDIR"
}

if [ $coverage = 1 ]; then
    # Lines covered in the framework's sources and in those of each library the target loads.
    report() {
        local name=$1 path=$2
        llvm-cov report "$build/fuzz/fuzz_$target" "${objects[@]}" \
            -instr-profile="$build/profiles/$target.profdata" "$path" |
            awk -v target="$target" -v name="$name" '$1 == "TOTAL" {
                printf "%-15s %-9s lines %7d of %7d  %s\n", target, name, $8 - $9, $8, $10 }'
    }
    report_library() {
        if ldd "$build/fuzz/fuzz_$target" | grep -q "$2"; then
            objects+=(-object "$deps/lib/$2")
            report "$1" "$(echo "$build"/sources/"$3"-*/)"
        fi
    }
    mkdir -p "$build/profiles"
    for target in "${targets[@]}"; do
        if [ ! -d "$corpora/$target" ]; then
            echo "fuzz.sh: no corpus at $corpora/$target; run the target first" >&2
            exit 1
        fi
        use_temporary_directory "$target"
        rm -f "$build/profiles/$target".*
        LLVM_PROFILE_FILE="$build/profiles/$target.%p.profraw" \
            "$build/fuzz/fuzz_$target" -runs=0 -close_fd_mask=3 "$corpora/$target" >/dev/null 2>&1
        llvm-profdata merge -sparse -o "$build/profiles/$target.profdata" \
            "$build/profiles/$target".*.profraw
        objects=()
        report_library FreeType libfreetype.so freetype
        report_library HarfBuzz libharfbuzz.so harfbuzz
        report_library libpng libpng16.so libpng1.6
        report framework "$root/src"
    done
    exit 0
fi

target=${targets[0]}
corpus=$corpora/$target
artifacts=$build/artifacts/$target
mkdir -p "$corpus" "$artifacts"
use_temporary_directory "$target"
if [ "$target" = load_font ]; then
    cp -n "$root"/demo/assets/*.ttf "$root"/demo/assets/*.otf "$corpus"/
elif [ "$target" = utf8 ] || [ "$target" = shape_text ]; then
    # The shaping target reads its first byte as the encoding and direction.
    printf '\0Korvel AV To e\xcc\x81 \xd8\xa8\xd9\x8a\xd8\xaa' >"$corpus/mixed"
    printf '\0abc \xd7\x90\xd7\x91 123 \xe4\xb8\xad\xe6\x96\x87 \xd0\x96' >"$corpus/bidi"
    printf '\4\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd \xc3\xa9\xe2\x82\xc0\xaf' >"$corpus/broken"
elif [ "$target" = text_field ]; then
    : # The edits are read from the bytes by the target; it starts from none.
elif [ -d "$shared/pngsuite" ]; then
    cp -n "$shared"/pngsuite/*.png "$corpus"/
else
    echo "fuzz.sh: no seeds at $shared/pngsuite; starting from an empty corpus" >&2
fi

# A single allocation above 512 MB counts as a finding: no input should cost that much.
options=(-max_total_time="$seconds" -close_fd_mask=2 -print_final_stats=1 -malloc_limit_mb=512
    -artifact_prefix="$artifacts/")
if [ -f "$root/fuzz/$target.dict" ]; then
    options+=(-dict="$root/fuzz/$target.dict")
fi
options+=("$@")
# The target's own stderr (libpng's messages) is closed; crashes are still reported.
mkdir -p "$build/logs"
"$build/fuzz/fuzz_$target" "${options[@]}" "$corpus" 2>&1 | tee "$build/logs/$target.log"

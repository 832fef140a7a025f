#!/usr/bin/env bash
# Runs one libFuzzer target for a number of seconds, seeded from the PngSuite (the font
# target from the demonstration's fonts, the text targets from a few lines of mixed
# scripts), with the dictionary fuzz/<target>.dict when there is one. FreeType, HarfBuzz and
# libpng are built from Debian's source packages with the fuzzers' instrumentation into a
# cached prefix, build/fuzz/deps, so that coverage reaches into them too. The run's output
# is kept in build/fuzz/logs/<target>.log.
#   scripts/fuzz.sh [target] [seconds] [libFuzzer option]...   e.g. scripts/fuzz.sh utf8 30
# A long run that goes on past its findings: scripts/fuzz.sh utf8 3600 -fork=1 -ignore_crashes=1
# KORVEL_SHARED_DIR names the shared data folder (default: ../shared beside the project).
# KORVEL_JOBS caps the parallel compile jobs (default: the number of cores).
set -euo pipefail

target=${1:-translator_png}
seconds=${2:-30}
shift $(($# < 2 ? $# : 2))
root=$(cd "$(dirname "$0")/.." && pwd)
shared=${KORVEL_SHARED_DIR:-$root/../shared}
build=$root/build/fuzz
jobs=${KORVEL_JOBS:-$(nproc)}
deps=$build/deps

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is needed (apt-get install clang)" >&2
    exit 1
fi

# shellcheck source=scripts/debian-sources.sh
source "$root/scripts/debian-sources.sh"

instrumentation="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address"

# Builds one dependency into the prefix as shared libraries, which the targets find first
# through their run path.
build_dependency() {
    CC=clang CXX=clang++ CFLAGS="$instrumentation" CXXFLAGS="$instrumentation" \
        korvel_build_dependency "$1" "$build/deps-build/$(basename "$1")" \
        -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_INSTALL_LIBDIR=lib \
        -DCMAKE_PREFIX_PATH="$deps" -DBUILD_SHARED_LIBS=ON "${@:2}"
}

stamp="$deps/.built-with-$(sha1sum "$0" "$root/scripts/debian-sources.sh" | sha1sum | cut -c1-12)"
if [ ! -e "$stamp" ]; then
    echo "fuzz.sh: building FreeType, HarfBuzz and libpng with the fuzzers' instrumentation" >&2
    rm -rf "$deps" "$build/deps-build"
    korvel_fetch_sources "$build" freetype harfbuzz libpng1.6
    build_dependency "$(echo "$build"/sources/libpng1.6-*/)" -DPNG_SHARED=ON -DPNG_STATIC=OFF \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    build_dependency "$(echo "$build"/sources/freetype-*/)" -DFT_REQUIRE_ZLIB=ON \
        -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    build_dependency "$(echo "$build"/sources/harfbuzz-*/)" -DHB_HAVE_FREETYPE=ON \
        -DHB_BUILD_SUBSET=OFF
    touch "$stamp"
fi

# clang leaves sized deallocation off by default; the object model uses it.
PKG_CONFIG_PATH="$deps/lib/pkgconfig" CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$deps" \
    -DKORVEL_FUZZ=ON -DKORVEL_SANITIZE=ON -DKORVEL_BUILD_TESTS=OFF -DKORVEL_BUILD_BENCH=OFF \
    -DKORVEL_BUILD_DEMO=OFF -DKORVEL_SHARED_DIR="$shared" -DCMAKE_CXX_FLAGS=-fsized-deallocation \
    >/dev/null
cmake --build "$build" -j "$jobs" --target "fuzz_$target"

corpus=$build/corpus/$target
artifacts=$build/artifacts/$target
mkdir -p "$corpus" "$artifacts"
# The font target writes each input to a file of a temporary directory; that stays here too.
export TMPDIR=$build/tmp/$target
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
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

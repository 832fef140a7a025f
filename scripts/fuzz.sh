#!/usr/bin/env bash
# Runs one libFuzzer target for a number of seconds, seeded from the PngSuite (the font
# target from the demonstration's fonts, the text targets from a few lines of mixed
# scripts), with the dictionary fuzz/<target>.dict when there is one.
#   scripts/fuzz.sh [target] [seconds]      e.g. scripts/fuzz.sh translator_png 30
# KORVEL_SHARED_DIR names the shared data folder (default: ../shared beside the project).
set -euo pipefail

target=${1:-translator_png}
seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
shared=${KORVEL_SHARED_DIR:-$root/../shared}
build=$root/build/fuzz

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is needed (apt-get install clang)" >&2
    exit 1
fi

# clang leaves sized deallocation off by default; the object model uses it.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVEL_FUZZ=ON -DKORVEL_SANITIZE=ON -DKORVEL_BUILD_TESTS=OFF -DKORVEL_BUILD_BENCH=OFF \
    -DKORVEL_BUILD_DEMO=OFF -DKORVEL_SHARED_DIR="$shared" -DCMAKE_CXX_FLAGS=-fsized-deallocation \
    >/dev/null
cmake --build "$build" --target "fuzz_$target"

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
# The target's own stderr (libpng's messages) is closed; crashes are still reported.
"$build/fuzz/fuzz_$target" "${options[@]}" "$corpus"

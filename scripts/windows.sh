#!/usr/bin/env bash
# Cross-builds the framework, the demonstration and the tests for 64-bit Windows and runs the
# tests under Wine, with a private Xvfb and a private Wine prefix. libpng, FreeType, expat,
# fontconfig, FriBidi and HarfBuzz, which Debian ships only for Linux, are built from Debian's
# source packages into a cached prefix.
#   scripts/windows.sh            build and run every test
#   scripts/windows.sh -- ARGS    pass ARGS to ctest (for example: -- -R Map)
# KORVEL_JOBS caps the parallel compile and test jobs (default: the number of cores).
set -euo pipefail

# Wine maps its shared user data at a fixed address, which the kernel's randomised layout now
# and then has already given away; that program ends at once, and with WINEDEBUG=-all silently
# ("failed to map the shared user data"). So everything here runs without that randomisation.
no_randomize=0x0040000
if (((0x$(cat /proc/self/personality) & no_randomize) == 0)); then
    exec setarch "$(uname -m)" --addr-no-randomize bash "${BASH_SOURCE[0]}" "$@"
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ "${1:-}" = "--" ] && shift

"$root/scripts/install-deps.sh" "$root/scripts/windows-packages.txt"

build=${KORVEL_BUILD_DIR:-$root/build/windows}
jobs=${KORVEL_JOBS:-$(nproc)}
toolchain=$root/cmake/WindowsToolchain.cmake
deps=$build/deps
mkdir -p "$build"
# shellcheck source=scripts/debian-sources.sh
source "$root/scripts/debian-sources.sh"

# Builds one dependency for Windows into the prefix.
cross_build() {
    korvel_build_dependency "$1" "$build/deps-build/$(basename "$1")" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_FIND_ROOT_PATH="$deps" "${@:2}"
}

# The same for a dependency built with Meson, through a cross file written from the toolchain.
# Given a target, only that is built, and only what a program built against it needs installed.
meson_build() {
    local source=$1 target=$2
    shift 2
    local only=()
    [ -n "$target" ] && only=(--tags devel)
    local binary
    binary=$build/deps-build/$(basename "$source")
    if ! { meson setup "$binary" "$source" --cross-file "$build/deps-build/cross.ini" \
        --prefix "$deps" --libdir lib --buildtype release --default-library static \
        --wrap-mode nofallback "$@" &&
        meson compile -C "$binary" -j "$jobs" ${target:+"$target"} &&
        meson install -C "$binary" --no-rebuild "${only[@]}"; } >"$binary.log" 2>&1; then
        tail -n 40 "$binary.log" >&2
        echo "korvel: building $(basename "$source") failed; the whole log is $binary.log" >&2
        return 1
    fi
}

# The prefix is built again only when the files that say how change, wherever the checkout lies.
stamp="$deps/.built-with-$(cat "$toolchain" "$root/cmake/MesonCrossFile.cmake" "$0" |
    sha1sum | cut -c1-12)"
if [ ! -e "$stamp" ]; then
    echo "korvel: building libpng, FreeType, expat, fontconfig, FriBidi, HarfBuzz and GoogleTest for Windows" >&2
    rm -rf "$deps" "$build/deps-build"
    korvel_fetch_sources "$build" libpng1.6 freetype expat fontconfig fribidi harfbuzz
    cross_build "$(echo "$build"/sources/libpng1.6-*/)" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    cross_build "$(echo "$build"/sources/freetype-*/)" -DBUILD_SHARED_LIBS=OFF \
        -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON
    # Debian's patches test XML_DTD with "== 1", as its own build defines it; expat's CMake
    # defines it empty.
    expat_source=$(echo "$build"/sources/expat-*/expat/)
    sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat_source/expat_config.h.cmake"
    cross_build "$expat_source" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
        -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF
    # HarfBuzz is one source file, the longest step here: -O2, as Debian builds it, takes a
    # third less time than -O3.
    cross_build "$(echo "$build"/sources/harfbuzz-*/)" -DBUILD_SHARED_LIBS=OFF \
        "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
        -DHB_BUILD_UTILS=OFF
    cmake -DTOOLCHAIN="$toolchain" -DCMAKE_FIND_ROOT_PATH="$deps" \
        -DOUTPUT="$build/deps-build/cross.ini" -P "$root/cmake/MesonCrossFile.cmake"
    meson_build "$(echo "$build"/sources/fribidi-*/)" lib/fribidi -Ddocs=false
    meson_build "$(echo "$build"/sources/fontconfig-*/)" "" -Ddoc=disabled -Dnls=disabled \
        -Dtests=disabled -Dtools=disabled -Dcache-build=disabled
    cross_build /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
    touch "$stamp"
fi

wine=$(command -v wine)
cmake -S "$root" -B "$build/korvel" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_FIND_ROOT_PATH="$deps" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" -DKORVEL_BUILD_TESTS=ON -DKORVEL_BUILD_BENCH=OFF \
    -DKORVEL_TEXT=ON >/dev/null
cmake --build "$build/korvel" -j "$jobs"

# shellcheck source=scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
korvel_start_xvfb

# A Wine prefix of our own, with no crash dialog and no Mono or Gecko installer prompt. A
# server that an interrupted run left on it would refuse to let a new one start, silently.
export WINEPREFIX=$build/wine-prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;opengl32=n,b"
mkdir -p "$WINEPREFIX"
wineserver --kill 2>/dev/null || true
if ! wineserver --persistent; then
    echo "korvel: a Wine server for $WINEPREFIX is still running: a Wine program still uses" \
        "that prefix (another run of this script?); end it, or 'WINEPREFIX=$WINEPREFIX wineserver --kill'" >&2
    exit 1
fi
trap 'wineserver --kill 2>/dev/null || true; kill "$KORVEL_XVFB_PID" 2>/dev/null || true' EXIT

# Wine's first program starts services, and its first program with windows starts the desktop
# process; both take that program's output and the desktop lives while any program does. A
# test that started them would keep CTest waiting on its output until every other test under
# Wine had ended. So a console that reads from this script until it ends starts them first,
# with the log as their output, and keeps the desktop for the whole run.
log=$build/wine.log
: >"$log"
exec {console}> >(exec "$wine" cmd.exe >>"$log" 2>&1)
console_pid=$!
echo "echo korvel-console-ready" >&"$console"
waited=0
until grep -q korvel-console-ready "$log"; do
    if ! kill -0 "$console_pid" 2>/dev/null || [ $waited -ge 1200 ]; then
        cat "$log" >&2
        echo "korvel: the Wine console in $WINEPREFIX did not start" >&2
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done
if ! { wineboot --init && "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
    /t REG_DWORD /d 0 /f; } {console}>&- >>"$log" 2>&1; then
    cat "$log" >&2
    echo "korvel: setting up the Wine prefix $WINEPREFIX failed" >&2
    exit 1
fi

export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
ctest --test-dir "$build/korvel" --output-on-failure --no-tests=error -j "$jobs" "$@" {console}>&-

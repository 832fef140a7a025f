#!/usr/bin/env bash
# Builds the libraries and the demonstration for /usr and makes the Debian packages
# libkorvel-dev and korvel-examples in build/package (or the folder given).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/build/package}")

"$root/scripts/install-deps.sh"

build=${KORVEL_BUILD_DIR:-$root/build/package-build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DKORVEL_BUILD_TESTS=OFF -DKORVEL_BUILD_BENCH=OFF -DKORVEL_BUILD_DEMO=ON >/dev/null
cmake --build "$build" -j "${KORVEL_JOBS:-$(nproc)}"
mkdir -p "$out"
(cd "$out" && cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb

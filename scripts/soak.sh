#!/usr/bin/env bash
# Runs the built demonstration under a private Xvfb for MINUTES minutes of steady input and
# watches its memory, threads, descriptors and painting; fails when any of them goes wrong.
#   scripts/soak.sh MINUTES
# KORVEL_JOBS caps the parallel compile jobs (default: the number of cores); KORVEL_BUILD_DIR
# picks the build (default: build/default).
set -euo pipefail

minutes=${1:-}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -le 0 ]; then
    echo "usage: scripts/soak.sh MINUTES" >&2
    exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"

build=${KORVEL_BUILD_DIR:-$root/build/default}
jobs=${KORVEL_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_BUILD_DEMO=ON \
    >/dev/null
cmake --build "$build" -j "$jobs" --target korvel-demo korvel-soak

demo=$(find "$build" -name korvel-demo -type f -perm -u+x | head -n 1)
soak=$(find "$build" -name korvel-soak -type f -perm -u+x | head -n 1)
if [ -z "$demo" ] || [ -z "$soak" ]; then
    echo "korvel: the build made no korvel-demo or korvel-soak" >&2
    exit 1
fi

scratch=$(mktemp -d)
# shellcheck source=scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
korvel_start_xvfb
trap 'kill "$KORVEL_XVFB_PID" 2>/dev/null || true; rm -rf "$scratch"' EXIT
cp -r "$root/demo/assets" "$scratch/assets"

status=0
"$soak" "$demo" "$scratch/assets" $((minutes * 60)) || status=$?
if [ -s "$scratch/stderr" ]; then
    echo "soak: the program's standard error:"
    cat "$scratch/stderr"
fi
exit $status

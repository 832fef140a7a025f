#!/usr/bin/env bash
# Installs what is missing, builds the demonstration and runs it in demo/assets.
#   scripts/demo.sh                 opens the window on $DISPLAY; without a display, as --xvfb
#   scripts/demo.sh --xvfb [FILE]   runs it under a private Xvfb, writes a PNG screenshot of the
#                                   window after its first frames to FILE (demo-screenshot.png
#                                   unless given), closes the window and reports how it ended
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
headless=0
shot=$PWD/demo-screenshot.png
case "${1:-}" in
--xvfb)
    headless=1
    [ -n "${2:-}" ] && shot=$(realpath -m "$2")
    ;;
"") [ -n "${DISPLAY:-}" ] || headless=1 ;;
*)
    echo "usage: scripts/demo.sh [--xvfb [SCREENSHOT.png]]" >&2
    exit 2
    ;;
esac

"$root/scripts/install-deps.sh"

build=${KORVEL_BUILD_DIR:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_BUILD_TESTS=OFF \
    -DKORVEL_BUILD_BENCH=OFF -DKORVEL_BUILD_DEMO=ON >/dev/null
cmake --build "$build" -j "${KORVEL_JOBS:-$(nproc)}" --target korvel-demo korvel-screenshot

cd "$root/demo/assets"
if [ $headless -eq 0 ]; then
    exec "$build/demo/korvel-demo"
fi

# shellcheck source=scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
korvel_start_xvfb
"$build/demo/korvel-demo" &
demo=$!
# The screenshot tool waits for the first frames, writes the picture and closes the window.
"$build/platform/korvel-screenshot" --close Korvel "$shot" 30 &
shooter=$!
# A program that cannot start ends before it shows anything: then there is nothing to take.
while kill -0 $demo 2>/dev/null && kill -0 $shooter 2>/dev/null; do
    sleep 0.1
done
if ! kill -0 $demo 2>/dev/null; then
    # A close by the tool ends the program while the tool itself is still finishing.
    for _ in $(seq 20); do
        kill -0 $shooter 2>/dev/null || break
        sleep 0.1
    done
    kill $shooter 2>/dev/null || true
fi
shot_status=0
wait $shooter 2>/dev/null || shot_status=$?
[ $shot_status -eq 0 ] || kill $demo 2>/dev/null || true
status=0
wait $demo || status=$?
if [ $shot_status -eq 0 ]; then
    echo "korvel: screenshot of the window written to $shot" >&2
fi
case $status in
1) echo "korvel: the demonstration ran and was closed normally" >&2 ;;
*) echo "korvel: the demonstration ended with status $status" >&2 ;;
esac
[ $shot_status -eq 0 ] && [ $status -eq 1 ]

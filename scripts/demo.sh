#!/usr/bin/env bash
# Installs what is missing, builds the demonstration (or the gallery) and runs it in
# demo/assets.
#   scripts/demo.sh [--gallery]                 opens the window on $DISPLAY; without a
#                                               display, as --xvfb
#   scripts/demo.sh [--gallery] --xvfb [FILE]   runs it under a private Xvfb, writes a PNG
#                                               screenshot of the window after its first
#                                               frames to FILE (demo-screenshot.png, or
#                                               gallery-screenshot.png, unless given), closes
#                                               the window and reports how it ended
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage() {
    echo "usage: scripts/demo.sh [--gallery] [--xvfb [SCREENSHOT.png]]" >&2
    exit 2
}
# What each program is called, its window's title and the status of a normal close.
program=korvel-demo
folder=demo
title=Korvel
closed=1
what="the demonstration"
if [ "${1:-}" = "--gallery" ]; then
    program=korvel-gallery
    folder=examples/gallery
    title="Korvel gallery"
    closed=0
    what="the gallery"
    shift
fi
headless=0
shot=$PWD/${program#korvel-}-screenshot.png
case "${1:-}" in
--xvfb)
    headless=1
    [ -n "${2:-}" ] && shot=$(realpath -m "$2")
    ;;
"") [ -n "${DISPLAY:-}" ] || headless=1 ;;
*) usage ;;
esac

"$root/scripts/install-deps.sh"

build=${KORVEL_BUILD_DIR:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_BUILD_TESTS=OFF \
    -DKORVEL_BUILD_BENCH=OFF -DKORVEL_BUILD_DEMO=ON >/dev/null
cmake --build "$build" -j "${KORVEL_JOBS:-$(nproc)}" --target $program korvel-screenshot

cd "$root/demo/assets"
if [ $headless -eq 0 ]; then
    exec "$build/$folder/$program"
fi

# shellcheck source=scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
korvel_start_xvfb
"$build/$folder/$program" &
demo=$!
# The screenshot tool waits for the first frames, writes the picture and closes the window.
"$build/platform/korvel-screenshot" --close "$title" "$shot" 30 &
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
"$closed") echo "korvel: $what ran and was closed normally" >&2 ;;
*) echo "korvel: $what ended with status $status" >&2 ;;
esac
[ $shot_status -eq 0 ] && [ $status -eq "$closed" ]

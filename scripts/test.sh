#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test under private Xvfb servers.
#   scripts/test.sh            the normal build: every test, and the benchmarks are built
#   scripts/test.sh --asan     AddressSanitizer with UndefinedBehaviorSanitizer: every test
#   scripts/test.sh --tsan     ThreadSanitizer: the suites labelled "threads"
# Extra arguments after -- go to ctest (for example: -- -R Map).
# KORVEL_JOBS caps the parallel compile and test jobs (default: the number of cores).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The benchmarks are only compiled, never run, so the normal build alone builds them.
variant=default
options=(-DKORVEL_BUILD_BENCH=ON)
case "${1:-}" in
--asan) variant=asan; options=(-DKORVEL_SANITIZE=ON -DKORVEL_BUILD_BENCH=OFF); shift ;;
--tsan) variant=tsan; options=(-DKORVEL_TSAN=ON -DKORVEL_BUILD_BENCH=OFF); shift ;;
esac
[ "${1:-}" = "--" ] && shift

"$root/scripts/install-deps.sh"

build=${KORVEL_BUILD_DIR:-$root/build/$variant}
jobs=${KORVEL_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVEL_BUILD_TESTS=ON -DKORVEL_BUILD_DEMO=ON "${options[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

# One server per test job: a suite that drives the display takes one of them as its own (CTest's
# "display" resource), so display suites run side by side without sharing pointer or focus.
# shellcheck source=scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
korvel_start_xvfb_servers "$jobs"
resources=$build/displays.json
korvel_xvfb_resource_spec >"$resources"

# Mesa's software renderer draws on the calling thread: no renderer worker threads come and go
# under the sanitizers' stop-the-world leak scan.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# GCC 12's runtime takes some dynamic TLS blocks for an old glibc layout and its leak scan then
# reads a wild address; without the __tls_get_addr hook that guess is never made.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp}
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" \
    --resource-spec-file "$resources" "$@"

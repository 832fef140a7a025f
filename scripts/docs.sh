#!/usr/bin/env bash
# Writes the API reference of the public headers to build/docs/html with Doxygen. Ends
# non-zero when Doxygen warns, each warning printed: an undocumented class or operation, or a
# broken comment.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if ! command -v doxygen >/dev/null; then
    echo "korvel: doxygen is not installed (Debian: apt-get install doxygen)" >&2
    exit 2
fi
cd "$root"
mkdir -p build/docs
log=build/docs/warnings.txt
(cat docs/Doxyfile; echo "WARN_LOGFILE = $log") | doxygen - >/dev/null
if [ -s "$log" ]; then
    cat "$log" >&2
    echo "korvel: doxygen gave $(sort -u "$log" | grep -c ": warning: ") warnings; see $log" >&2
    exit 1
fi
echo "korvel: the API reference is in build/docs/html/index.html"

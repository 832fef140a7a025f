# Sourced by the test and demo runners: starts a private Xvfb on a free display and
# exports DISPLAY; the server is stopped when the sourcing shell exits.

korvel_start_xvfb() {
    local size=${1:-1280x1024x24}
    local number_file
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset +extension GLX 3>"$number_file" \
        >/dev/null 2>&1 &
    KORVEL_XVFB_PID=$!
    trap 'kill "$KORVEL_XVFB_PID" 2>/dev/null || true' EXIT
    local waited=0
    while [ ! -s "$number_file" ]; do
        if ! kill -0 "$KORVEL_XVFB_PID" 2>/dev/null || [ $waited -ge 100 ]; then
            echo "korvel: Xvfb did not start" >&2
            rm -f "$number_file"
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    export DISPLAY=":$(head -n 1 "$number_file")"
    rm -f "$number_file"
}

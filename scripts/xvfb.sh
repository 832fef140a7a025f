# Sourced by the test and demo runners: starts private Xvfb servers on free displays and
# exports DISPLAY as the first; the servers are stopped when the sourcing shell exits.

# One server: DISPLAY and KORVEL_XVFB_PID.
korvel_start_xvfb() {
    korvel_start_xvfb_servers 1 "$@"
}

# COUNT servers, started together: their display numbers in KORVEL_XVFB_DISPLAYS, their
# processes in KORVEL_XVFB_PIDS (the first also in KORVEL_XVFB_PID), DISPLAY the first.
korvel_start_xvfb_servers() {
    local count=$1 size=${2:-1280x1024x24}
    local number_files=() index
    KORVEL_XVFB_PIDS=()
    KORVEL_XVFB_DISPLAYS=()
    trap 'kill "${KORVEL_XVFB_PIDS[@]}" 2>/dev/null || true' EXIT
    for ((index = 0; index < count; index++)); do
        number_files+=("$(mktemp)")
        Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset +extension GLX \
            3>"${number_files[index]}" >/dev/null 2>&1 &
        KORVEL_XVFB_PIDS+=($!)
    done
    KORVEL_XVFB_PID=${KORVEL_XVFB_PIDS[0]}
    local waited=0 failed=""
    for ((index = 0; index < count; index++)); do
        while [ ! -s "${number_files[index]}" ]; do
            if ! kill -0 "${KORVEL_XVFB_PIDS[index]}" 2>/dev/null || [ $waited -ge 100 ]; then
                failed=yes
                break
            fi
            sleep 0.1
            waited=$((waited + 1))
        done
        [ -n "$failed" ] && break
        KORVEL_XVFB_DISPLAYS+=("$(head -n 1 "${number_files[index]}")")
    done
    rm -f "${number_files[@]}"
    if [ -n "$failed" ]; then
        echo "korvel: Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":${KORVEL_XVFB_DISPLAYS[0]}"
}

# A CTest resource specification that offers each server as one "display" resource, its id
# the display number.
korvel_xvfb_resource_spec() {
    local entries=() number
    for number in "${KORVEL_XVFB_DISPLAYS[@]}"; do
        entries+=("{\"id\": \"$number\", \"slots\": 1}")
    done
    local joined
    joined=$(IFS=,; echo "${entries[*]}")
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"display": [%s]}]}\n' "$joined"
}

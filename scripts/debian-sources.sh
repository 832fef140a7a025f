# Sourced by the scripts that build dependencies from Debian's source packages.

# Unpacks the named source packages into <folder>/sources through an apt configuration of
# our own: the system's package sources as deb-src lines, lists and downloads under <folder>.
#   korvel_fetch_sources <folder> <package>...
korvel_fetch_sources() {
    local folder=$1
    shift
    local apt=$folder/apt
    rm -rf "$apt" "$folder/sources"
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$folder/sources"
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] && sed -E 's/^Types:.*\<deb\>.*/Types: deb-src/' "$file" >"$apt/parts/$(basename "$file")"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$file" ] && sed -nE 's/^deb[[:space:]]+/deb-src /p' "$file" >>"$apt/parts/system.list"
    done
    local options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
    apt-get "${options[@]}" update -qq
    (cd "$folder/sources" && apt-get "${options[@]}" source -qq "$@" >/dev/null)
}

# Configures, builds with KORVEL_JOBS jobs and installs one dependency; its output goes to
# <binary>.log, which is shown when a step fails.
#   korvel_build_dependency <source> <binary> <cmake option>...
korvel_build_dependency() {
    local source=$1 binary=$2
    shift 2
    local log=$binary.log
    mkdir -p "$(dirname "$binary")"
    if ! { cmake -S "$source" -B "$binary" -G Ninja "$@" &&
        cmake --build "$binary" -j "${KORVEL_JOBS:-$(nproc)}" && cmake --install "$binary"; } \
        >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "korvel: building $(basename "$source") failed; the whole log is $log" >&2
        return 1
    fi
}

# shellcheck shell=bash
# Shared by the build scripts: where things live and how the compiler cache is shared between
# build folders and clones.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros
jobs=${FERROGLINT_JOBS:-$(nproc)}

# configure_and_build FOLDER [cmake options...] -- [targets...]
configure_and_build() {
    local dir="$1"; shift
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    targets=("$@")
    cmake -S "$root" -B "$root/build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" > "$root/build/$dir.configure.log" 2>&1 \
        || { cat "$root/build/$dir.configure.log"; return 1; }
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$root/build/$dir" --parallel "$jobs" --target "${targets[@]}"
    else
        cmake --build "$root/build/$dir" --parallel "$jobs"
    fi
}

# Shared by the project's scripts: where the set-up keeps its cache and how the build is configured.
# Sourced, not run.

NORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
NORVANE_CACHE=${NORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/norvane}
NORVANE_PREFIX=$NORVANE_CACHE/prefix
NORVANE_IMGUI_DIR=$NORVANE_CACHE/imgui
NORVANE_BUILD_DIR=${NORVANE_BUILD_DIR:-$NORVANE_ROOT/build}
export CCACHE_DIR=${CCACHE_DIR:-$NORVANE_CACHE/ccache}

norvane_jobs() {
    nproc 2>/dev/null || echo 4
}

# norvane_configure [extra cmake arguments...]: configures the build folder once; later calls
# only re-run CMake when the arguments changed.
norvane_configure() {
    local args=(-G Ninja -S "$NORVANE_ROOT" -B "$NORVANE_BUILD_DIR"
        -DCMAKE_BUILD_TYPE="${NORVANE_BUILD_TYPE:-Release}"
        -DCMAKE_PREFIX_PATH="$NORVANE_PREFIX"
        -DNORVANE_IMGUI_DIR="$NORVANE_IMGUI_DIR"
        "$@")
    local key
    key=$(printf '%s\n' "${args[@]}" | sha1sum | cut -c1-40)
    if [ ! -f "$NORVANE_BUILD_DIR/build.ninja" ] || [ "$(cat "$NORVANE_BUILD_DIR/.norvane-configure" 2>/dev/null)" != "$key" ]; then
        cmake "${args[@]}" >/dev/null
        echo "$key" > "$NORVANE_BUILD_DIR/.norvane-configure"
    fi
}

# Shared by the project's scripts: where the set-up keeps its cache and how the build is configured.
# Sourced, not run.

NORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ -z "${NORVANE_CACHE:-}" ]; then
    if [ -n "${XDG_CACHE_HOME:-}" ]; then NORVANE_CACHE=$XDG_CACHE_HOME/norvane
    elif [ -n "${HOME:-}" ]; then NORVANE_CACHE=$HOME/.cache/norvane
    else
        echo "[setup] HOME is not set: set HOME, or NORVANE_CACHE to the folder for the set-up's cache" >&2
        exit 1
    fi
fi
NORVANE_PREFIX=$NORVANE_CACHE/prefix
NORVANE_IMGUI_DIR=$NORVANE_CACHE/imgui
NORVANE_BUILD_DIR=${NORVANE_BUILD_DIR:-$NORVANE_ROOT/build}
export CCACHE_DIR=${CCACHE_DIR:-$NORVANE_CACHE/ccache}
# Room for the objects of every build a CI run makes (plain, ThreadSanitizer, AddressSanitizer,
# fuzz, Windows), so that the next run finds them all.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-15G}

# How many build and test jobs run at once: NORVANE_JOBS, or one per processor.
norvane_jobs() {
    if [ -n "${NORVANE_JOBS:-}" ]; then echo "$NORVANE_JOBS"; else nproc 2>/dev/null || echo 4; fi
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
        cmake "${args[@]}" >/dev/null ||
            { echo "[build] configuring $NORVANE_BUILD_DIR failed (CMake says why above)" >&2; return 1; }
        echo "$key" > "$NORVANE_BUILD_DIR/.norvane-configure"
    fi
}

# norvane_debian_mirror: prints the machine's Debian archive URI, read from its own apt sources
# (the one that serves the release, bookworm, not the security archive); fails when there is none.
norvane_debian_mirror() {
    local f uri
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        uri=$(awk '
            function done_stanza() {
                if (u != "" && !off && s ~ /(^|[[:space:]])bookworm([[:space:]]|$)/) { print u; found = 1; exit }
                u = ""; s = ""; off = 0
            }
            /^[[:space:]]*$/ { done_stanza() }
            /^URIs:/ { u = $2 }
            /^Suites:/ { s = $0 }
            /^Enabled:[[:space:]]*no/ { off = 1 }
            END { if (!found) done_stanza() }' "$f")
        if [ -n "$uri" ]; then echo "$uri"; return 0; fi
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        uri=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { if ($(i+1) == "bookworm") { print $i; exit } break } }' "$f")
        if [ -n "$uri" ]; then echo "$uri"; return 0; fi
    done
    return 1
}

# norvane_cache_lock WHO: holds the cache folder's set-up lock (file descriptor 9) until the calling
# script ends, so that the set-ups of two checkouts sharing the cache never build into, or remove,
# each other's folders; while another holds it, one line says what is waited for. WHO prefixes that
# line ("setup", "newer-wine").
norvane_cache_lock() {
    mkdir -p "$NORVANE_CACHE" 2>/dev/null && exec 9>"$NORVANE_CACHE/setup.lock" || {
        echo "[$1] cannot open the lock $NORVANE_CACHE/setup.lock: make the cache folder writable, or point NORVANE_CACHE at another folder" >&2
        exit 1
    }
    if ! flock -n 9; then
        echo "[$1] waiting for another set-up of $NORVANE_CACHE to finish (another checkout's scripts/test or scripts/windows)" >&2
        flock 9
    fi
}

# The Windows build: its cross-built dependencies, its Wine prefix and its build folder.
NORVANE_WINDOWS_PREFIX=$NORVANE_CACHE/windows/prefix
NORVANE_WINE_PREFIX=$NORVANE_CACHE/windows/wine
NORVANE_WINE=${NORVANE_WINE:-/usr/lib/wine/wine64}
# Wine's loader places the first thread's block and the shared user data at fixed low addresses.
# Debian's Wine has no preloader to keep them free, so now and then (about one start in four
# thousand here) the kernel's random layout had already put something there and Wine ended the
# program at its start-up, status 1 and nothing printed ("failed to map the shared user data" on
# its error channel). Every Wine process of the project starts with that randomization off
# (NORVANE_WINE_LAYOUT before the command), so its layout is the same at every start.
NORVANE_WINE_LAYOUT=(setarch --addr-no-randomize)
NORVANE_WINDOWS_BUILD_DIR=${NORVANE_WINDOWS_BUILD_DIR:-$NORVANE_ROOT/build-windows}
# The newer Wine the Direct3D 11 tests also run under (scripts/newer-wine): its root and prefixes.
NORVANE_NEWER_WINE_ROOT=$NORVANE_CACHE/windows/wine-trixie
NORVANE_NEWER_WINE_PREFIX=$NORVANE_CACHE/windows/wine-trixie-prefix

# What the Wine prefixes of the Windows tests are made and run with (scripts/setup, scripts/newer-wine,
# scripts/wine-run): no .NET, HTML or menu add-ons (the menu builder would write the desktop's menus
# into the home folder and keep every new Wine server busy for seconds after its start), and no
# debugger for an unhandled exception: Wine's debugger shows a box that waits for a click on the
# display and at times ends the crashed program with status 0 (a crash taken for a pass); without
# it the program ends with the exception's code. A prefix made with other settings is made again.
NORVANE_WINE_DLL_OVERRIDES="mscoree,mshtml,winemenubuilder.exe="
NORVANE_WINE_PREFIX_STAMP="no add-ons, no menus, no debugger"
# norvane_wine_prefix_ready PREFIX: true when the prefix was made with the settings above.
norvane_wine_prefix_ready() { [ "$(cat "$1/.norvane-ready" 2>/dev/null)" = "$NORVANE_WINE_PREFIX_STAMP" ]; }
# norvane_wine_prefix_settings WINE...: sets the settings above in $WINEPREFIX with that Wine.
norvane_wine_prefix_settings() {
    "$@" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f
}

# winepath_z PATH: the Windows form of a path of this machine (Wine maps / to drive Z:).
winepath_z() { local p=${1//\//\\}; echo "Z:$p"; }

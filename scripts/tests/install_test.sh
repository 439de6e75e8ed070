#!/usr/bin/env bash
# The program runs for a user who is not its builder: installed into a prefix with the build's
# install rule, and as a plain copy of the build folder's program with its SDL3, each started as
# an unprivileged user (nobody, through setpriv, when this runs as root) with --help. The builder's
# cache (~/.cache/norvane), where SDL3 was built, is out of that user's reach, and the program's run
# path must not need it.
#
#   install_test.sh <build folder> <the built program>
set -uo pipefail
build=$1
program=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failed=0

# Runs the program at $1 with --help as an unprivileged user and checks the usage text and exit 0.
run_as_another_user() {
    local exe=$1 out rc
    if [ "$(id -u)" = 0 ]; then
        out=$(cd / && setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME=/nonexistent "$exe" --help 2>&1)
    else
        out=$(cd / && env -i HOME=/nonexistent "$exe" --help 2>&1)
    fi
    rc=$?
    echo "\$ $exe --help   (as uid $( [ "$(id -u)" = 0 ] && echo 65534 || id -u ))"
    echo "$out"
    echo "exit $rc"
    if [ "$rc" != 0 ] || [ "${out%%$'\n'*}" != "norvane [path to Vintari Brevast 2 (USA) .z64]" ]; then
        echo "FAILED: $exe --help did not print the usage and end with 0"
        failed=1
    fi
}

# 1. The install rule into a prefix.
if ! cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAILED: cmake --install"
    exit 1
fi
echo "installed:"
(cd "$work/prefix" && find . -type f -o -type l | sort)
chmod -R a+rX "$work/prefix"
run_as_another_user "$work/prefix/bin/norvane"
readelf -d "$work/prefix/bin/norvane" | grep -E 'R(UN)?PATH'
if readelf -d "$work/prefix/bin/norvane" | grep -E 'R(UN)?PATH' | grep '\.cache' >/dev/null; then
    echo "FAILED: the installed program's run path leads into the builder's cache"
    failed=1
fi

# 2. A copy of the build folder's program with what lies beside it.
mkdir -p "$work/copy"
cp "$program" "$work/copy/"
cp "$(dirname "$program")"/libSDL3.so* "$work/copy/"
chmod -R a+rX "$work/copy"
run_as_another_user "$work/copy/$(basename "$program")"

exit $failed

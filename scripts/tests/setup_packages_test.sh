#!/usr/bin/env bash
# The set-up's package step, run against stand-in dpkg-query, apt-get, id and sudo on a PATH that
# holds nothing else but a few basic tools: it must ask apt for exactly the packages that are not
# fully installed (in one install after one update), call apt not at all when nothing is missing,
# end every failure non-zero with one "[setup] ..." line saying what failed, and wait, saying so,
# while another set-up holds the cache folder's lock.
#
#   setup_packages_test.sh [path/to/scripts/setup]
set -uo pipefail
setup=${1:-$(dirname "${BASH_SOURCE[0]}")/../setup}
setup=$(cd "$(dirname "$setup")" && pwd)/$(basename "$setup")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stand=$work/stand-ins
tools=$work/tools
mkdir -p "$stand" "$tools"

# The real tools the package step and the stand-ins may use; everything else (the real apt-get,
# dpkg-query and sudo among them) is out of reach.
for t in bash env dirname basename mkdir rm cat tail head awk grep sed sort cut tr mktemp nproc touch flock; do
    p=$(command -v "$t") && ln -s "$p" "$tools/$t"
done

# dpkg-query -W -f=FORMAT PACKAGE...: like dpkg's, it prints the format for each package it knows
# and exits 1 after a "no packages found" for any other. $STANDIN_STATES holds "name=state" words
# (unknown: dpkg never heard of it; half-installed; held: installed and on hold); a package not
# named is installed.
cat > "$stand/dpkg-query" <<'EOF'
#!/usr/bin/env bash
fmt='${Package}\n' rc=0 names=()
while [ $# -gt 0 ]; do
    case $1 in
        -W|--show) ;;
        -f|--showformat) fmt=$2; shift ;;
        -f*) fmt=${1#-f}; fmt=${fmt#=} ;;
        --showformat=*) fmt=${1#*=} ;;
        -*) ;;
        *) names+=("$1") ;;
    esac
    shift
done
printf '%s\n' "${names[@]}" >> "$STANDIN_LOG.dpkg"
for p in "${names[@]}"; do
    state=installed
    for s in $STANDIN_STATES; do [ "${s%%=*}" = "$p" ] && state=${s#*=}; done
    case $state in
        unknown) echo "dpkg-query: no packages found matching $p" >&2; rc=1; continue ;;
        half-installed) status="install reinstreq half-installed" ;;
        held) status="hold ok installed" ;;
        *) status="install ok installed" ;;
    esac
    line=${fmt//'${Package}'/$p}
    line=${line//'${db:Status-Status}'/${status##* }}
    printf '%b' "${line//'${Status}'/$status}"
done
exit $rc
EOF

# apt-get: records each call (with how it was reached and its DEBIAN_FRONTEND); the call named by
# $STANDIN_APT_FAIL (update, install) fails the way apt does.
cat > "$stand/apt-get" <<'EOF'
#!/usr/bin/env bash
verb=
for a in "$@"; do case $a in -*) ;; *) verb=$a; break ;; esac; done
echo "${STANDIN_VIA:-direct} frontend=${DEBIAN_FRONTEND:-} $*" >> "$STANDIN_LOG"
if [ "$verb" = "${STANDIN_APT_FAIL:-}" ]; then
    echo "E: ${STANDIN_APT_REASON:-stand-in $verb failure}" >&2
    exit 100
fi
EOF

# id -u answers $STANDIN_UID; sudo, like the real one, runs the command with a reset environment.
cat > "$stand/id" <<'EOF'
#!/usr/bin/env bash
echo "${STANDIN_UID:-0}"
EOF
cat > "$stand/sudo" <<'EOF'
#!/usr/bin/env bash
exec env -i PATH="$PATH" STANDIN_LOG="$STANDIN_LOG" STANDIN_APT_FAIL="${STANDIN_APT_FAIL:-}" STANDIN_VIA=sudo "$@"
EOF
chmod +x "$stand"/*
nosudo=$work/stand-ins-without-sudo
mkdir -p "$nosudo"
for f in dpkg-query apt-get id; do ln -s "$stand/$f" "$nosudo/$f"; done

failures=0
fail() { echo "FAIL [$case]: $*"; failures=$((failures + 1)); }

# run_setup PATH-OF-STAND-INS [VAR=VALUE...]: the package step with a fresh cache; sets $rc, $err
# (its standard error), $calls (the apt-get calls) and $asked (the packages dpkg-query was asked).
run_setup() {
    local bin=$1
    shift
    rm -rf "$work/cache" "$work/log"*
    : > "$work/log"
    env -i PATH="$bin:$tools" HOME="$work" NORVANE_CACHE="$work/cache" NORVANE_SETUP_ONLY=packages \
        STANDIN_LOG="$work/log" "$@" "$setup" > "$work/out" 2> "$work/err"
    rc=$?
    err=$(cat "$work/err")
    calls=$(cat "$work/log")
    asked=$(cat "$work/log.dpkg" 2>/dev/null)
}

# The packages to play with come from the set-up's own list, as it asks dpkg about them.
case="all installed"
run_setup "$stand"
[ "$rc" -eq 0 ] || fail "exit $rc, expected 0; standard error: $err"
[ -z "$calls" ] || fail "apt-get was called: $calls"
read -r -a listed <<< "${asked//$'\n'/ }"
if [ ${#listed[@]} -lt 4 ]; then
    fail "the set-up asked dpkg-query about ${#listed[@]} packages (${listed[*]:-none})"
    echo "$failures check(s) failed"
    exit 1
fi
unknown=${listed[1]} half=${listed[$((${#listed[@]} - 1))]} held=${listed[2]}
want_install="$unknown $half"

# check_asked_for EXPECTED VIA: the calls are exactly one update and then one install of EXPECTED.
check_asked_for() {
    local expected=$1 via=$2 n pkgs
    n=$(grep -c . <<< "$calls")
    [ "$n" -eq 2 ] || { fail "expected 2 apt-get calls, got $n: ${calls:-none}"; return; }
    [[ $(sed -n 1p <<< "$calls") == "$via "*" update"* ]] || fail "first call is not an update through $via: $(sed -n 1p <<< "$calls")"
    local install
    install=$(sed -n 2p <<< "$calls")
    [[ $install == "$via frontend=noninteractive install "* ]] ||
        fail "second call is not a non-interactive install through $via: $install"
    pkgs=$(tr ' ' '\n' <<< "${install#* install }" | grep -v '^-' | tr '\n' ' ')
    [ "${pkgs% }" = "$expected" ] || fail "installed [${pkgs% }], expected [$expected]"
}

# check_failed LINE: the set-up ended non-zero, the last line on its standard error beginning with LINE.
check_failed() {
    [ "$rc" -ne 0 ] || fail "exit 0, expected a failure"
    local last
    last=$(tail -n 1 <<< "$err")
    [[ $last == "[setup] $1"* ]] || fail "last line of standard error is [$last], expected [[setup] $1...]"
}

while IFS='|' read -r case bin uid apt_fail expect; do
    [ -n "$case" ] || continue
    case $bin in with-sudo) bin=$stand ;; without-sudo) bin=$nosudo ;; esac
    run_setup "$bin" STANDIN_STATES="$unknown=unknown $half=half-installed $held=held" \
        STANDIN_UID="$uid" STANDIN_APT_FAIL="$apt_fail"
    case $expect in
        install-as-root) [ "$rc" -eq 0 ] || fail "exit $rc; standard error: $err"; check_asked_for "$want_install" direct ;;
        install-via-sudo) [ "$rc" -eq 0 ] || fail "exit $rc; standard error: $err"; check_asked_for "$want_install" sudo ;;
        needs-root) check_failed "installing packages needs root or sudo"; [ -z "$calls" ] || fail "apt-get was called: $calls" ;;
        update-failed) check_failed "apt-get update failed"; [[ $calls != *" install "* ]] || fail "installed after a failed update" ;;
        install-failed) check_failed "apt-get install failed" ;;
    esac
done <<EOF
mixed states, as root|with-sudo|0||install-as-root
mixed states, through sudo|with-sudo|1000||install-via-sudo
not root, no sudo|without-sudo|1000||needs-root
apt-get update fails|with-sudo|0|update|update-failed
apt-get install fails|with-sudo|0|install|install-failed
EOF

# Reading the private source lists (for SDL3 and ImGui) fails with apt's own reason, not a guess.
case="source lists expired"
expired="Release file for http://deb.example/debian/dists/trixie/InRelease is expired (invalid since 2d 3h). Updates for this repository will not be applied."
run_setup "$stand" NORVANE_SETUP_ONLY=sources STANDIN_APT_FAIL=update STANDIN_APT_REASON="$expired"
if [[ $err == *"no Debian archive serving bookworm"* ]]; then
    echo "skipped [$case]: this machine's apt sources name no bookworm archive"
else
    check_failed "reading the trixie and sid source lists from "
    [[ $(tail -n 1 <<< "$err") == *" failed: $expired; its log is "* ]] ||
        fail "the reason is not apt's: $(tail -n 1 <<< "$err")"
    [[ $err != *"Check that the mirror serves them"* ]] || fail "advises to check the mirror: $err"
fi

# Two set-ups of one cache at once take turns: while one holds the lock, the other says it waits
# and touches nothing (not even dpkg-query) until the lock is free.
case="another set-up holds the cache"
rm -rf "$work/cache" "$work/log"*
: > "$work/log"
mkdir -p "$work/cache"
exec 8>"$work/cache/setup.lock"
flock 8
env -i PATH="$stand:$tools" HOME="$work" NORVANE_CACHE="$work/cache" NORVANE_SETUP_ONLY=packages \
    STANDIN_LOG="$work/log" "$setup" > "$work/out" 2> "$work/err" &
waiting=$!
for _ in $(seq 100); do
    grep -q "waiting for another set-up" "$work/err" && break
    sleep 0.1
done
grep -q '^\[setup\] waiting for another set-up of '"$work/cache"' to finish' "$work/err" ||
    fail "no waiting line: $(cat "$work/err")"
sleep 0.5
[ ! -s "$work/log.dpkg" ] || fail "the set-up went on while the lock was held: dpkg-query was asked"
kill -0 "$waiting" 2>/dev/null || fail "the set-up ended while the lock was held"
flock -u 8
exec 8>&-
wait "$waiting"
rc=$?
[ "$rc" -eq 0 ] || fail "exit $rc once the lock was free; standard error: $(cat "$work/err")"
[ -s "$work/log.dpkg" ] || fail "the set-up did not go on once the lock was free"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all cases passed (asked about ${#listed[@]} packages; missing: $want_install)"

#!/usr/bin/env bash
# The folder maps check themselves: every path that a README.md of the tree or CONTRIBUTING.md
# names is there, and the layer table of game/src/README.md agrees with the structure test's
# layers. Fails naming the file, line and path at fault.
#
# What counts as a path, outside code blocks (fenced, or indented after a blank line):
#   - a link's target, [text](target), relative to the README's folder; a web address (with a
#     scheme, "https:") or an anchor ("#layers") is not one, and "#..." after a path is dropped;
#   - a text in backticks made only of letters, digits and "_ . + - /" and holding a "/"
#     (`kernel/heap.cpp`, `fragments/`, `src/port/save/Gen1Save`). A name without a folder
#     (`heap.cpp`) is a name, not a path: the text says where it lies. A name with wildcards or
#     placeholders (`*_test.cpp`, `<folder>/README.md`, `PORT_GB_ROM2..4`), with spaces or other
#     signs (`-L kernel`, `Vev::Gui`), an absolute one (`/usr/share`) or one in the home folder
#     (`~/.cache/norvane`) is not a path of the tree, nor is a build output (`build/...`,
#     `build-windows/...`).
# A path in backticks is looked up, as the text means it, relative to the README's folder, to
# each folder above it up to the root, and to the source roots the code includes from (game/src,
# src, vevuzidurari/include, tests/support, shaderlang/include). It is a path of the tree when its
# first name is there in one of those folders; one whose first name is nowhere there names the
# program's files or an archive's (`logs/norvane.log`, `saves/`, `translation/port.csv`) and is
# not checked. A path of the tree must then be a file or folder in one of them (a folder when it
# ends in "/"); one whose last name has no extension may also name the files of a unit
# (`src/port/save/Gen1Save` for Gen1Save.h and Gen1Save.cpp).
#
# The layer table: each row of game/src/README.md's table gives a layer or a range of layers
# (8-12), a folder and its library. Its numbers count the game's layers from the lowest game
# library's (game_pending is 1), and must be those the structure test gives the libraries that
# the folder's CMakeLists.txt files make (norvane_game_area, every folder below it), from the
# lowest to the highest; every game library lies in a row's folder.
#
#   docs_test.sh [SOURCE_ROOT]
set -uo pipefail
root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
cd "$root" || exit 2

# The tree's files and folders (not the build folders, which hold a CMakeCache.txt, nor hidden
# ones), "f path" and "d path".
prune=()
for d in .[!.]* */; do
    d=${d%/}
    if [ -d "$d" ] && { [[ $d == .* ]] || [ -e "$d/CMakeCache.txt" ]; }; then prune+=(-path "./$d" -prune -o); fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find . "${prune[@]}" \( -type d -printf 'd %P\n' -o -printf 'f %P\n' \) > "$work/tree"
readmes=$(sed -n 's/^f \(\(.*\/\)\{0,1\}README\.md\)$/\1/p' "$work/tree" | sort)
readmes="CONTRIBUTING.md"$'\n'"$readmes"

# The structure test's layers, one line each.
layers=$(awk '/^layers=\(/ { on = 1; next } on && /^\)/ { exit } on' scripts/tests/structure_test.sh |
    sed 's/#.*//' | tr '\n' ' ' | grep -o '"[^"]*"' | tr -d '"')
# The game's libraries of each folder with a CMakeLists.txt under game/src, "folder library".
game_libraries=$(find game/src -name CMakeLists.txt -not -path '*/tests/*' | sort | while IFS= read -r f; do
    sed -n 's/^[[:space:]]*norvane_game_area([[:space:]]*\([A-Za-z0-9_]*\).*/\1/p' "$f" | while IFS= read -r name; do
        echo "$(dirname "${f#game/src/}") game_$name"
    done
done)

# Each README after a line "\001<path>".
report=$(printf '%s\n' "$readmes" | while IFS= read -r f; do printf '\001%s\n' "$f"; cat "$f"; printf '\n'; done |
    awk -v tree="$work/tree" -v layers="$layers" -v libraries="$game_libraries" '
function dirname(p) { if (p !~ /\//) return "."; sub(/\/[^\/]*$/, "", p); return p }
function join(base, p) { return base == "." ? p : base "/" p }
function normal(p,    n, parts, out, i, k) {
    n = split(p, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "." || parts[i] == "") continue
        if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
        out[++k] = parts[i]
    }
    if (k == 0) return "."
    p = out[1]; for (i = 2; i <= k; i++) p = p "/" out[i]
    return p
}
# Whether p (normalised) is there: a folder when want_folder, else a file or folder, or, without
# an extension, the files of a unit.
function there(p, want_folder) {
    if (want_folder) return (p in folder)
    return (p in file) || (p in folder) || (p !~ /\.[^\/]*$/ && (p in unit))
}
function fail(msg) { print "FAIL: " readme ":" line_no ": " msg; failed = 1 }
function check_link(target,    p) {
    if (target ~ /^[A-Za-z][A-Za-z0-9+.-]*:/ || target ~ /^#/) return
    sub(/#.*/, "", target)
    if (target == "") return
    p = normal(join(here, target))
    if (!there(p, target ~ /\/$/)) fail("the link to " target " names nothing there (" p ")")
}
function check_path(text,    first, b, p, in_tree, want) {
    if (text !~ /\// || text !~ /^[A-Za-z0-9_.+\/-]+$/) return
    if (text ~ /^[\/~-]/ || text ~ /^build(-[^\/]*)?\//) return
    if (text ~ /\.\.\./) return
    want = text ~ /\/$/
    first = text; sub(/\/.*/, "", first)
    if (first == "." || first == "..") {
        p = normal(join(here, text))
        if (!there(p, want)) fail(text " is not there (" p ")")
        return
    }
    in_tree = 0
    for (b = 1; b <= nbases; b++) {
        if (there(normal(join(bases[b], text)), want)) return
        p = normal(join(bases[b], first))
        if ((p in folder) || (p in file)) in_tree = 1
    }
    if (in_tree) fail(text " is not there (looked for beside the README, above it and in the source roots)")
}
function start(name,    d, k) {
    readme = name; here = dirname(name); line_no = 0; fence = 0; blank = 1; code = 0
    nbases = 0; d = here
    while (1) { bases[++nbases] = d; if (d == ".") break; d = dirname(d) }
    for (k = 1; k <= nroots; k++) bases[++nbases] = roots[k]
    in_table = 0
}
BEGIN {
    nroots = split("game/src src vevuzidurari/include tests/support shaderlang/include", roots, " ")
    while ((getline entry < tree) > 0) {
        kind = substr(entry, 1, 1); p = substr(entry, 3); if (p == "") p = "."
        if (kind == "d") folder[p] = 1
        else { file[p] = 1; u = p; sub(/\.[^.\/]*$/, "", u); unit[u] = 1 }
    }
    folder["."] = 1
    n = split(layers, lines, "\n")
    for (i = 1; i <= n; i++) { k = split(lines[i], names, " "); for (j = 1; j <= k; j++) layer[names[j]] = i }
    n = split(libraries, lines, "\n")
    for (i = 1; i <= n; i++) if (lines[i] != "") { split(lines[i], pair, " "); folder_of[pair[2]] = pair[1] }
}
substr($0, 1, 1) == "\001" { start(substr($0, 2)); next }
{
    line_no++; text = $0
    if (text ~ /^[ \t]*(```|~~~)/) { fence = !fence; next }
    if (fence) next
    if (text ~ /^(    |\t)/ && (blank || code)) { code = 1; next }
    code = 0; blank = (text ~ /^[ \t]*$/)
    # The game layer table.
    if (readme == "game/src/README.md" && text ~ /^\| *[0-9]+(-[0-9]+)? *\|/) table_row(text)
    rest = text
    while (match(rest, /\]\([^) \t]+\)/)) { check_link(substr(rest, RSTART + 2, RLENGTH - 3)); rest = substr(rest, RSTART + RLENGTH) }
    rest = text
    while (match(rest, /`[^`]+`/)) { check_path(substr(rest, RSTART + 1, RLENGTH - 2)); rest = substr(rest, RSTART + RLENGTH) }
}
# "| 8-12 | `fragments/` | `game_<overlay>` | ..."
function table_row(row,    cells, n, spec, lo, hi, fold, lib, l, low, high, k, m) {
    n = split(row, cells, "|")
    spec = cells[2]; gsub(/[ `]/, "", spec)
    lo = spec; hi = spec; if (spec ~ /-/) { lo = spec; sub(/-.*/, "", lo); hi = spec; sub(/.*-/, "", hi) }
    fold = cells[3]; gsub(/[ `]/, "", fold); sub(/\/$/, "", fold)
    lib = cells[4]; gsub(/[ `]/, "", lib)
    low = ""; high = ""
    for (l in folder_of) if (folder_of[l] == fold || index(folder_of[l], fold "/") == 1) {
        rows_cover[l] = 1
        if (!(l in layer)) continue
        m = layer[l] - layer["game_pending"] + 1
        if (low == "" || m < low) low = m
        if (high == "" || m > high) high = m
    }
    if (low == "") { fail("the layer table names the folder " fold "/, which makes no game library"); return }
    if (lib !~ /[<>]/ && !((lib in folder_of) && (folder_of[lib] == fold || index(folder_of[lib], fold "/") == 1)))
        fail("the layer table gives " lib " for " fold "/, which does not make it")
    if (lo + 0 != low || hi + 0 != high)
        fail("the layer table gives " fold "/ the layer " spec ", the structure test " (low == high ? low : low "-" high) \
            " (counted from game_pending, 1)")
    table_seen = 1
}
END {
    if (!table_seen) { readme = "game/src/README.md"; line_no = 0; fail("no layer table found") }
    else for (l in folder_of) if (!(l in rows_cover)) {
        readme = "game/src/README.md"; line_no = 0
        fail("the layer table has no row for the folder of " l " (" folder_of[l] ")")
    }
    n = 0; for (f in file) n++
    print "checked: the paths of the READMEs and CONTRIBUTING.md against " n " files"
}')
echo "$report"
! grep -q '^FAIL' <<<"$report"

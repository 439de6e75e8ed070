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
# Functions at their places. A function is a name in backticks made of a capitalised prefix, an
# underscore and a capitalised rest (`PcBoxChoice_Open`, `MainMenu_DrawBodyBillboard`; "()" after
# it is allowed). A README places functions at files in three ways, outside code blocks:
#   - "`Name` (`path`)" and "`Name` in `path`" say where that function is: it must be defined or
#     declared there (on a line that starts with neither a blank nor "#", "/" or "*", its name
#     and then "(");
#   - in a list item, one or more paths in backticks (joined by ", ", " and ", " or " or "/", a
#     parenthesis such as " (`.h`)" allowed before the colon) then a colon, at the item's start or
#     after a full stop or a semicolon, say what those files do: every other function named after
#     them, up to the next such place or the item's end, must be named in one of them outside a
#     "//" comment (defined, declared, called or handed over there) ("- `creatures/pc_list_choice.cpp`:
#     the list choice (`PcBoxChoice_Open`)");
#   - in a row of a table, the paths in backticks of its first cell say what those files do: every
#     function the row's other cells name must be named in one of them, as above
#     ("| `pc_list_choice.cpp` | the list choice (`PcBoxChoice_Open`) |"); a first cell that names no
#     source or header places nothing.
# A path here is looked up as above, a name without a folder (`heap.cpp`) beside the README too; a
# path without an extension, or ending in ".*", names the files of its unit; only sources and
# headers are places (a link map's file that names an entry is not). A function that no source of
# the tree defines fails wherever it is placed.
#
# The layer table: each row of game/src/README.md's table gives a layer or a range of layers
# (8-12), a folder and its library. Its numbers count the game's layers from the lowest game
# library's (game_pending is 1), and must be those the structure test gives the libraries that
# the folder's CMakeLists.txt files make (norvane_game_area, every folder below it), from the
# lowest to the highest; every game library lies in a row's folder.
#
# The settings map: with SETTING_LIST, a program that prints the settings registry one entry a
# line ("name<TAB>key<TAB>home<TAB>type<TAB>default<TAB>first start", "-" for none: the build's
# setting_list, src/port/runtime/tools/), every entry that src/port/runtime/setting_registry.h
# declares or vev/config/FrameworkSettings.h declares is in the listing, and each row of the table
# of src/port/launcher/README.md with a "key" and a "default" column agrees with it: each key in
# backticks in the key cell is a registry key, the default cell (and the "first start" cell, empty
# for none) gives one value for all of the row's keys or one per key, joined by "," (an empty one:
# none), and each is the registry's; each `k...` name in the row is an entry whose key is one of the row's.
#
# Every unit named. Each product source unit (a stem of .h, .hpp, .c, .cpp or .def files in one
# folder) is named, in backticks, by the README.md of its folder, or, when its folder has none,
# by the nearest README.md above it (the root's at the top): by its stem (`heap`), one of its file
# names (`heap.cpp`), a path ending in either (`kernel/heap.cpp`, `kernel/heap`) or "stem.*"
# (`heap.*`); anywhere in the README, tables and code blocks included. A public header under a
# library's include/ folder (`vevuzidurari/include/vev/core/Context.h`) is of the unit of its stem
# under that library's src/ folder when there is one (checked with that source's folder), else of
# its own folder. Not product units: every file with a folder named tests, bench or fuzz in its
# path (so all of the top tests/ folder, the shared test support, too), every file of a vendored
# tree (a folder named third_party, vendor or external; the tree has none today), and the folders
# that EXCEPTED_UNITS below lists.
#
#   docs_test.sh [SOURCE_ROOT [SETTING_LIST]]
set -uo pipefail
root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
setting_list=${2:-}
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

# Each README after a line "\001<path>"; the functions a README places at files come out as lines
# "\002<readme>\t<line>\t<function>\t<defined or named>\t<file> <file>...".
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
# The sources and headers a path names for a place (space-separated), "" when it names none.
function place_files(text,    b, p, stem) {
    stem = ""
    if (text ~ /\.\*$/) { stem = substr(text, 1, length(text) - 2) }
    for (b = 1; b <= nbases; b++) {
        if (stem != "") { p = normal(join(bases[b], stem)); if (p in unitfiles) return sources_of(unitfiles[p]); continue }
        p = normal(join(bases[b], text))
        if (p in file) return sources_of(p)
        if (p !~ /\.[^\/]*$/ && (p in unitfiles)) return sources_of(unitfiles[p])
    }
    return ""
}
function sources_of(list,    n, parts, i, out) {
    n = split(list, parts, " "); out = ""
    for (i = 1; i <= n; i++) if (parts[i] ~ /\.(h|hpp|c|cc|cpp|inc|mm)$/) out = out (out == "" ? "" : " ") parts[i]
    return out
}
function path_like(text) {
    return text ~ /^[A-Za-z0-9_.+\/*-]+$/ && (text ~ /\// || text ~ /\.[A-Za-z*]+$/) && text !~ /^([\/~]|\.[^.\/])/
}
function is_function(text) { return text ~ /^[A-Z][a-z][A-Za-z0-9]*_[A-Z][A-Za-z0-9]*(\(\))?$/ }
# Kind "defined" (where the function is) or "named" (what a file does).
function placed(name, files, kind) {
    sub(/\(\)$/, "", name)
    if (files != "") print "\002" readme "\t" line_no "\t" name "\t" kind "\t" files
}
# The places and functions of one line: "`path`, `path`:" sets the place, "`Name` (`path`)" and
# "`Name` in `path`" place one function, any other function goes to the current place.
function check_places(text,    rest, tok, after, list, n, parts, i, files, f, m, before, at) {
    rest = text; before = item_start ? "" : last_end
    while (match(rest, /`[^`]+`/)) {
        at = RSTART
        tok = substr(rest, at + 1, RLENGTH - 2)
        after = substr(rest, at + RLENGTH)
        before = before substr(rest, 1, at - 1)
        rest = substr(rest, at)
        if (in_item && (before ~ /^[ \t]*([-*+]|[0-9]+\.)?[ \t]*$/ || before ~ /[.;][ \t]*$/) &&
            match(rest, /^`[^`]+`((, |, and | and | or |\/)`[^`]+`)*( \([^)]*\))?:/)) {
            list = substr(rest, 1, RLENGTH); sub(/ \([^)]*\):$/, "", list); sub(/:$/, "", list)
            n = split(list, parts, "`"); files = ""; m = 1
            for (i = 2; i <= n; i += 2) {
                if (!path_like(parts[i])) { m = 0; break }
                f = place_files(parts[i]); if (f != "") files = files (files == "" ? "" : " ") f
            }
            if (m) { place = files; rest = substr(rest, length(list) + 1); sub(/^[^:]*:/, "", rest); before = ":"; continue }
        }
        before = before "`" tok "`"
        if (is_function(tok)) {
            if (match(after, /^ (\(|in )`[^`]+`/)) {
                f = substr(after, RSTART, RLENGTH); sub(/^ (\(|in )`/, "", f); sub(/`$/, "", f)
                if (path_like(f)) { placed(tok, place_files(f), "defined"); rest = after; continue }
            }
            placed(tok, place, "named")
        }
        rest = after
    }
}
function start(name,    d, k) {
    readme = name; here = dirname(name); line_no = 0; fence = 0; blank = 1; code = 0; place = ""; in_item = 0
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
        else { file[p] = 1; u = p; sub(/\.[^.\/]*$/, "", u); unit[u] = 1; if (u in unitfiles) unitfiles[u] = unitfiles[u] " " p; else unitfiles[u] = p }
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
    if (text ~ /^[ \t]*(```|~~~)/) { fence = !fence; place = ""; next }
    if (fence) next
    if (text ~ /^(    |\t)/ && (blank || code)) { code = 1; place = ""; next }
    code = 0; blank = (text ~ /^[ \t]*$/)
    # A place holds to the end of its list item or paragraph.
    item_start = (text ~ /^[ \t]*([-*+]|[0-9]+\.)[ \t]/)
    if (blank || item_start || text ~ /^#/ || text ~ /^[ \t]*\|/) { place = ""; in_item = item_start }
    # The game layer table.
    if (readme == "game/src/README.md" && text ~ /^\| *[0-9]+(-[0-9]+)? *\|/) table_row(text)
    rest = text
    while (match(rest, /\]\([^) \t]+\)/)) { check_link(substr(rest, RSTART + 2, RLENGTH - 3)); rest = substr(rest, RSTART + RLENGTH) }
    rest = text
    while (match(rest, /`[^`]+`/)) { check_path(substr(rest, RSTART + 1, RLENGTH - 2)); rest = substr(rest, RSTART + RLENGTH) }
    if (text !~ /^[ \t]*\|/) check_places(text)
    else check_row(text)
    last_end = text; sub(/[ \t]+$/, "", last_end); last_end = substr(last_end, length(last_end))
}
# A table row: the sources its first cell names are the place of the functions of its other cells.
function check_row(row,    n, cells, first, files, rest, i, tok, f) {
    n = split(row, cells, "|")
    if (n < 4) return
    first = cells[2]; files = ""
    while (match(first, /`[^`]+`/)) {
        tok = substr(first, RSTART + 1, RLENGTH - 2); first = substr(first, RSTART + RLENGTH)
        if (path_like(tok)) { f = place_files(tok); if (f != "") files = files (files == "" ? "" : " ") f }
    }
    if (files == "") return
    for (i = 3; i < n; i++) {
        rest = cells[i]
        while (match(rest, /`[^`]+`/)) {
            tok = substr(rest, RSTART + 1, RLENGTH - 2); rest = substr(rest, RSTART + RLENGTH)
            if (is_function(tok)) placed(tok, files, "named")
        }
    }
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
}') || report="$report"$'\n'"FAIL: the check of the paths did not run"
placements=$(grep $'^\002' <<<"$report" | cut -c2-)
report=$(grep -v $'^\002' <<<"$report")

# Where the placed functions are: each line of a source or header of the tree that names one, as
# the file, the line's number and its text.
printf '%s\n' "$placements" | cut -f3 | sort -u | sed '/^$/d' > "$work/functions"
sed -n 's/^f \(.*\.\(h\|hpp\|c\|cc\|cpp\|inc\|mm\)\)$/\1/p' "$work/tree" > "$work/sources"
if [ -s "$work/functions" ]; then
    xargs -d '\n' grep -HnwF -f "$work/functions" -- < "$work/sources" > "$work/uses" 2>/dev/null
else
    : > "$work/uses"
fi
functions_report=$(printf '%s\n' "$placements" | awk -F '\t' -v uses="$work/uses" -v names="$work/functions" '
BEGIN {
    while ((getline n < names) > 0) wanted[n] = 1
    while ((getline entry < uses) > 0) {
        # "path:line:text"
        f = entry; sub(/:.*/, "", f); t = substr(entry, length(f) + 2); sub(/^[0-9]*:/, "", t)
        c = t; sub(/\/\/.*/, "", c)
        top = (t ~ /^[^ \t#\/*]/)
        w = c; gsub(/[^A-Za-z0-9_]+/, " ", w); k = split(w, words, " ")
        for (i = 1; i <= k; i++) {
            n = words[i]; if (!(n in wanted)) continue
            named[n SUBSEP f] = 1
            if (top && c ~ ("(^|[^A-Za-z0-9_])" n "[ \t]*\\(")) {
                defined[n SUBSEP f] = 1
                if (!(n in where)) where[n] = f; else if (index(" " where[n] " ", " " f " ") == 0) where[n] = where[n] " " f
            }
        }
    }
}
$0 != "" {
    readme = $1; line = $2; n = $3; kind = $4; k = split($5, files, " ")
    if (!(n in where)) { print "FAIL: " readme ":" line ": " n " is defined nowhere in the tree'"'"'s sources"; next }
    for (i = 1; i <= k; i++) {
        if (kind == "defined" && ((n SUBSEP files[i]) in defined)) next
        if (kind == "named" && ((n SUBSEP files[i]) in named)) next
    }
    if (kind == "defined") print "FAIL: " readme ":" line ": " n " is not defined in " $5 " (it is in " where[n] ")"
    else print "FAIL: " readme ":" line ": " n " is not named in " $5 ", the files its item describes (it is defined in " where[n] ")"
}
END { print "checked: " NR " functions the READMEs place at files" }') ||
    functions_report="FAIL: the check of the placed functions did not run"
# The settings map against the registry's listing.
settings_report="checked: no settings listing given, the launcher's map of settings not checked"
if [ -n "$setting_list" ]; then
    if ! "$setting_list" > "$work/settings" 2> "$work/settings.err" || [ ! -s "$work/settings" ]; then
        settings_report="FAIL: $setting_list printed no listing of the settings registry: $(cat "$work/settings.err")"
    else
        # The entries the registry's headers declare, "file<TAB>line<TAB>name".
        for h in src/port/runtime/setting_registry.h vevuzidurari/include/vev/config/FrameworkSettings.h; do
            [ -f "$h" ] && grep -n '^inline constexpr ' "$h" |
                sed -n 's/^\([0-9]*\):inline constexpr [^=({]* \(k[A-Za-z0-9_]*\)[ ={].*/'"${h//\//\\/}"'\t\1\t\2/p'
        done > "$work/declared"
        settings_report=$(awk -F '\t' -v listing="$work/settings" -v declared="$work/declared" \
            -v registry="src/port/runtime/setting_registry.h" -v readme="src/port/launcher/README.md" '
function trim(t) { gsub(/^[ \t]+|[ \t]+$/, "", t); return t }
function fail(msg) { print "FAIL: " msg; failed = 1 }
# The texts in backticks of a cell, into out[1..n]; n.
function ticked(cell, out,    n, t) {
    n = 0
    while (match(cell, /`[^`]*`/)) { out[++n] = substr(cell, RSTART + 1, RLENGTH - 2); cell = substr(cell, RSTART + RLENGTH) }
    return n
}
# A cell of values for n keys, into out[1..n]: one value for all or one per key, joined by ",";
# an empty one is none ("-"); 0 when the cell gives neither.
function values(cell, n, out,    k, parts, i) {
    cell = trim(cell)
    if (cell == "") { for (i = 1; i <= n; i++) out[i] = "-"; return 1 }
    k = split(cell, parts, /,/)
    if (k != 1 && k != n) return 0
    for (i = 1; i <= n; i++) { out[i] = trim(parts[k == 1 ? 1 : i]); if (out[i] == "") out[i] = "-" }
    return 1
}
BEGIN {
    while ((getline l < listing) > 0) {
        split(l, f, "\t"); listed[f[1]] = f[2]; fallback[f[2]] = f[5]; first[f[2]] = f[6]; name_of[f[2]] = f[1]
    }
    while ((getline l < declared) > 0) {
        split(l, f, "\t"); decl_file[f[3]] = f[1]; decl_line[f[3]] = f[2]
    }
    # A framework entry is named in the registry by its own name after "FrameworkSetting::".
    while ((getline l < registry) > 0) {
        while (match(l, /FrameworkSetting::k[A-Za-z0-9_]*/)) { framework[substr(l, RSTART + 18, RLENGTH - 18)] = 1; l = substr(l, RSTART + RLENGTH) }
    }
    for (n in decl_file) {
        if (decl_file[n] == registry && !(n in listed))
            fail(registry ":" decl_line[n] ": " n " is not in the listing of the settings (Setting::AllSettings)")
        if (decl_file[n] != registry && !(n in framework))
            fail(decl_file[n] ":" decl_line[n] ": " n " is not named in " registry ", so not in its listing")
    }
    line_no = 0; keycol = 0; rows = 0
    while ((getline l < readme) > 0) {
        line_no++
        if (l !~ /^\|/) { keycol = 0; continue }
        k = split(l, cells, "|")
        if (!keycol) {
            for (i = 2; i < k; i++) {
                c = trim(cells[i])
                if (c == "key") keycol = i
                if (c == "default") defcol = i
                if (c == "first start") firstcol = i
                if (c ~ /^`Setting::`/) namecol = i
            }
            if (!keycol || !defcol) keycol = 0
            continue
        }
        if (l ~ /^\|[- |]*$/) continue
        nk = ticked(cells[keycol], keys)
        if (nk == 0) continue
        rows++
        where = readme ":" line_no ": "
        bad = 0
        for (i = 1; i <= nk; i++) if (!(keys[i] in fallback)) { fail(where keys[i] " is not a key of the settings registry"); bad = 1 }
        if (bad) continue
        if (!values(cells[defcol], nk, defaults)) { fail(where "the default cell gives neither one value nor " nk " (one per key)"); continue }
        for (i = 1; i <= nk; i++) if (defaults[i] != fallback[keys[i]])
            fail(where keys[i] "'"'"'s default is " defaults[i] " here, " fallback[keys[i]] " in the registry (" name_of[keys[i]] ")")
        if (firstcol) {
            if (!values(cells[firstcol], nk, firsts)) { fail(where "the first-start cell gives neither one value nor " nk " (one per key)"); continue }
            for (i = 1; i <= nk; i++) if (firsts[i] != first[keys[i]])
                fail(where keys[i] "'"'"'s first-start value is " firsts[i] " here, " first[keys[i]] " in the registry (" name_of[keys[i]] ")")
        }
        if (namecol) {
            nn = ticked(cells[namecol], names)
            for (i = 1; i <= nn; i++) {
                if (names[i] !~ /^k[A-Z]/) continue
                if (!(names[i] in listed)) { fail(where names[i] " is not an entry of the settings registry"); continue }
                found = 0
                for (j = 1; j <= nk; j++) if (listed[names[i]] == keys[j]) found = 1
                if (!found) fail(where names[i] "'"'"'s key is " listed[names[i]] ", not one of the row'"'"'s")
            }
        }
    }
    if (rows == 0) fail(readme ": no row of a table with a key and a default column")
    print "checked: " rows " rows of the launcher'"'"'s settings against " length(listed) " entries of the settings registry"
}') || settings_report="FAIL: the check of the settings map did not run"
    fi
fi
# Every unit named (the rules at the head). Folders whose units are not checked, one a line:
EXCEPTED_UNITS=(
    src/port/  # moving into src/host/ and src/app/ now; checked again once the move has landed
)
units_report=$(awk -v tree="$work/tree" -v excepted="${EXCEPTED_UNITS[*]}" '
function dirname(p) { if (p !~ /\//) return "."; sub(/\/[^\/]*$/, "", p); return p }
function base(p) { sub(/.*\//, "", p); return p }
function stem_of(p) { p = base(p); sub(/\.[^.]*$/, "", p); return p }
BEGIN {
    ne = split(excepted, skip, " ")
    while ((getline entry < tree) > 0) {
        if (substr(entry, 1, 2) != "f ") continue
        p = substr(entry, 3)
        if (p ~ /(^|\/)README\.md$/) { readme_of[dirname(p)] = p; continue }
        if (p !~ /\.(h|hpp|c|cpp|def)$/ || p ~ /(^|\/)(tests|bench|fuzz|third_party|vendor|external)\//) continue
        out = 0; for (k = 1; k <= ne; k++) if (index(p, skip[k]) == 1) out = 1
        if (out) continue
        src[++n] = p
        if (p ~ /(^|\/)src\//) { lib = p; sub(/\/src\/.*/, "", lib); if (p ~ /^src\//) lib = "."; home[lib SUBSEP stem_of(p)] = dirname(p) }
    }
    for (i = 1; i <= n; i++) {
        p = src[i]; d = dirname(p); s = stem_of(p)
        if (p ~ /(^|\/)include\//) {
            lib = p; sub(/\/?include\/.*/, "", lib); if (lib == "") lib = "."
            if ((lib SUBSEP s) in home) d = home[lib SUBSEP s]
        }
        key = d SUBSEP s
        if (key in files) files[key] = files[key] ", " base(p)
        else { files[key] = base(p); order[++m] = key }
    }
    for (i = 1; i <= m; i++) {
        split(order[i], ks, SUBSEP); d = ks[1]; s = ks[2]
        r = d; while (!(r in readme_of) && r != ".") r = dirname(r)
        r = (r in readme_of) ? readme_of[r] : "README.md"
        if (!(r in loaded)) {
            loaded[r] = 1
            while ((getline l < r) > 0) while (match(l, /`[^`]+`/)) {
                t = substr(l, RSTART + 1, RLENGTH - 2); l = substr(l, RSTART + RLENGTH)
                sub(/\(\)$/, "", t); sub(/\.\*$/, "", t); t = base(t)
                if (t != "") named[r SUBSEP t] = 1
            }
            close(r)
        }
        ok = ((r SUBSEP s) in named)
        nf = split(files[order[i]], fl, ", ")
        for (k = 1; k <= nf && !ok; k++) ok = ((r SUBSEP fl[k]) in named)
        if (!ok) { print "FAIL: " r ": names no file of the unit " (d == "." ? "" : d "/") s " (" files[order[i]] "): give it a row, `" fl[1] "`, in the map"; bad++ }
    }
    print "checked: " m " source units, each named by the README of its folder or above it"
}') || units_report="FAIL: the check of the units did not run"

echo "$report"
echo "$functions_report"
echo "$units_report"
echo "$settings_report"
! grep -q '^FAIL' <<<"$report"$'\n'"$functions_report"$'\n'"$units_report"$'\n'"$settings_report"

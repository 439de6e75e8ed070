#!/usr/bin/env bash
# The layering of the sources and of the libraries. Fails, naming the includes, links or folders at
# fault, when
#   - the modules include each other in a cycle. A module is a library (SOURCES_FILE, written by the
#     build: one "target: files" line per library); a header (or a .def list of rows that headers
#     and sources include, sound/sound_events.def) belongs to the library of the one
#     source of its name (include/fast/Interpreter.h to fast_interpreter), else to the library
#     that builds the most sources in its folder (include/vev/core/ for src/vev/core/), else below
#     it, else in the nearest folder above (a header of a game folder is that folder's library);
#     include/libultra/ (the console's interface) and a folder of headers only (vev/utils) are
#     modules of their own, interface-only modules that any library may include;
#   - two units of the system's own code or of the game (a source and its header, Engine.cpp with
#     Engine.h) include each other;
#   - a library includes a header of a library of its own layer or of a higher one (the game's
#     libraries, the system's own and the framework's alike: the game including the launcher's);
#   - a library's file includes a header of the project with <...>: the project's own headers are
#     included with quotes ("kernel/heap.h"), <...> is for the system's and the packages' headers;
#   - a quoted include names no header of the checkout (besides those the build writes, below; a
#     source this build does not compile, a Windows-only one on Linux, is not held to this);
#   - a library links a library of its own layer or of a higher one (LINKS_FILE, written by the
#     build: one "target: linked targets" line per library of the project);
#   - a folder of the checkout holds more than 60 sources and headers (.cpp, .c, .h): carve it
#     into folders by its sections;
#   - a file of a library's sub-folder includes a header of a sub-folder that comes after its own
#     in the library's folder order (folder_orders below) or of a peer of its own there, or the
#     library builds sources in a folder that its order does not list.
# An include is looked up as the compiler does: beside the including file, then in the source
# roots (vevuzidurari/include, src, game/src, shaderlang/include: the include views of
# cmake/NorvaneIncludes.cmake mirror the last but one two), then in the other folders the
# libraries include from (INCLUDES_FILE, written by the build: "target: folders").
#
#   structure_test.sh SOURCE_ROOT LINKS_FILE SOURCES_FILE [INCLUDES_FILE]
#   STRUCTURE_DUMP=1 structure_test.sh ...    also lists every module include edge
set -uo pipefail
root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
links=$(realpath "${2:?links.txt of the build}") && [ -r "$links" ] || { echo "FAIL: cannot read $2"; exit 2; }
sources=$(realpath "${3:?sources.txt of the build}") && [ -r "$sources" ] || { echo "FAIL: cannot read $3"; exit 2; }
includes_file=
if [ -n "${4:-}" ]; then
    includes_file=$(realpath "$4") && [ -r "$includes_file" ] || { echo "FAIL: cannot read $4"; exit 2; }
fi
cd "$root" || exit 2

# The libraries' layers, lowest first; a library links only libraries of lower layers and includes
# only their headers. Libraries that are not the project's (SDKs, imgui, the test support, the
# generated link tables *_link) are not checked, but every vev_*, fast_*, port* and game_* library
# must have a layer here. Below the game lies what it links: the framework's core, resources and
# controllers, the display-list interpreter (whose command format the game writes), the console
# runtime, the address space and the display-list services, the texts and the additions' host
# side. Above it lies the rest of the host, which the game neither links nor includes: the window,
# the GUI and the rendering APIs, the application and audio components, the program's start-up,
# the save editor, the launcher and the additions' windows.
layers=(
    "facet vev_resource_builtin vev_platform port_sound_settings save_format"
    "vev_core"
    "vev_resource vev_window_base vev_bridge_cvar vev_bridge_events vev_bridge_crash"
    "fast_interpreter vev_controller vev_bridge_resource port_save"
    "vev_bridge_controller port_runtime"
    "ultra port_address"
    "port_dl port_lang"
    "port_enh"
    "game_pending"
    "game_kernel"
    "game_data"
    "game_battle_records game_gbcart"
    "game_graphics"
    "game_sound"
    "game_models"
    "game_cart_save"
    "game_menu_library game_balloons game_rules_common game_lab_library game_lab_gift_select game_academy_shared_library
     game_minigame_library game_double_math game_float_geometry"
    "game_model_library game_widget_library game_pulse_markers game_minigame_overlay game_lab_box_lists game_lab_naming game_lab_creature_info game_lab_book_library"
    "game_battle"
    "game_random_teams game_move_relearn_scene game_lab_growth"
    "game_lab_pc_model"
    "game_main_menu game_mode_select game_scene_player game_options game_cup_select game_entry_select
     game_lab_pc game_lab_exchange
     game_gym_leader_castle game_move_relearn_screen game_round_clear_scene game_castle_finale game_order_select
     game_event_select game_match_setup game_rule_viewer game_rule_editor game_match_screen game_clock
     game_lab_clock_editor game_lab_item_filler game_lab_hub game_lab_gift game_lab_zoom game_lab_book game_mobile_link
     game_murns_vintari_academy game_vintari_quiz game_vintalog_area_map game_flap_run game_egg_shot game_ball_guard game_lap_race game_spinning_top game_drop_timing game_lamp_press game_lane_race game_drop_catch game_parade_count game_box_dash game_item_haul game_minigame_hub game_debug_select game_debug_tools"
    "game_enhancements_hue game_enhancements_subtitles game_enhancements_host game_enhancements_teams
     game_enhancements_castle"
    "game_enhancements_battle"
    "game_enhancements_debug_menus"
    "game_enhancements_reader"
    "game_enhancements"
    "game_flow"
    "vev_window vev_audio vev_bridge_window fast_common"
    "vev_app fast_sdl fast_dxgi"
    "fast_opengl fast_vulkan fast_direct3d"
    "fast_window"
    "vev_bridge_gfx"
    "port"
    "port_save_rom port_save_editor"
    "port_launcher"
    "port_enh_gui"
)

# What is still to be untangled, each line "from to" (module include edges that close a cycle,
# unit pairs that include each other, and library links that go up) or "folder <path>" (a folder
# with more files than the limit). Each is ignored here; remove a line once its cause is gone, and
# never add one.
known=()

# The headers the build writes, which no folder of the checkout holds: the game's link header.
generated="game_link.h"

# The most sources and headers one folder may hold.
folder_limit=60

# Every source, header and .def list of the libraries (not their tests, benchmarks or tools) with its
# includes, "file<TAB>include" for a quoted one and "file<TAB><include" for one in <...> (a file
# without includes as "file<TAB>").
scan_roots=()
for d in vevuzidurari/include vevuzidurari/src src/port game/src shaderlang/include shaderlang/src; do
    [ -d "$d" ] && scan_roots+=("$d")
done
library_files() {
    find "${scan_roots[@]}" -type f \( -name '*.cpp' -o -name '*.c' -o -name '*.h' -o -name '*.def' \) \
        -not -path '*/tests/*' -not -path '*/bench/*' -not -path '*/tools/*' "$@"
}
scan() {
    library_files | sort | while IFS= read -r f; do
        printf '%s\t\n' "$f"
    done
    library_files -print0 |
        xargs -0 grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' |
        sed -n -e 's/^\([^:]*\):[^"<]*"\([^"]*\)".*/\1\t\2/p' -e 's/^\([^:]*\):[^"<]*<\([^>]*\)>.*/\1\t<\2/p'
}

# Every folder of the checkout (not a build folder, which holds a CMakeCache.txt, nor a hidden one)
# with more sources and headers than the limit, "folder<TAB>count".
crowded_folders() {
    local prune=() d
    for d in .[!.]* */; do
        d=${d%/}
        if [ -d "$d" ] && { [[ $d == .* ]] || [ -e "$d/CMakeCache.txt" ]; }; then prune+=(-path "./$d" -prune -o); fi
    done
    find . "${prune[@]}" -type f \( -name '*.cpp' -o -name '*.c' -o -name '*.h' \) -print |
        sed 's|^\./||; s|/[^/]*$||' | sort | uniq -c | awk -v limit="$folder_limit" '$1 > limit { print $2 "\t" $1 }'
}

report=$(scan | awk -F'\t' -v layers="$(for l in "${layers[@]}"; do echo $l; done)" -v knownlist="$(printf '%s\n' "${known[@]}")" \
    -v links="$links" -v sources="$sources" -v includes="$includes_file" -v generated="$generated" \
    -v crowded="$(crowded_folders)" -v limit="$folder_limit" -v dump="${STRUCTURE_DUMP:-}" '
function dirname(p) { if (p !~ /\//) return "."; sub(/\/[^\/]*$/, "", p); return p }
function basename(p) { sub(/^.*\//, "", p); sub(/\.[^.]*$/, "", p); return p }
function normal(p,    n, parts, out, i, k) {
    n = split(p, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "." || parts[i] == "") continue
        if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
        out[++k] = parts[i]
    }
    p = out[1]; for (i = 2; i <= k; i++) p = p "/" out[i]
    return p
}
function first(p, n,    parts, i, out) {
    split(p, parts, "/"); out = parts[1]
    for (i = 2; i <= n && parts[i] != ""; i++) out = out "/" parts[i]
    return out
}
# The module of a file: its folder, cut to the library part it belongs to.
function folder_module(p,    d) {
    d = dirname(p)
    if (d ~ /^vevuzidurari\/include\/vev\//) return first(substr(d, 22), 2)
    if (d ~ /^vevuzidurari\/include\//) return first(substr(d, 22), 1)
    if (d ~ /^vevuzidurari\/src\/vev\//) return first(substr(d, 18), 2)
    if (d ~ /^vevuzidurari\/src\/vevuzidurari\//) return first(substr(d, 31), 1)
    if (d ~ /^vevuzidurari\/src\/fast\/backends\//) return first(substr(d, 18), 3)
    if (d ~ /^vevuzidurari\/src\/fast/) return first(substr(d, 18), 2)
    if (d ~ /^src\/port/) return first(substr(d, 5), 2)
    if (d ~ /^game\/src\//) return "game/" first(substr(d, 10), 1)
    return d
}
# The file of the checkout an include names ("" when none): a quoted one beside the including file
# first, then in the roots; one in <...> in the roots only.
function resolve(f, inc,    target, r) {
    if (substr(inc, 1, 1) == "<") { inc = substr(inc, 2); r = 1 }
    else { target = normal(dirname(f) "/" inc); if (target in known) return target; r = 1 }
    for (; r <= nroots; r++) { target = normal(roots[r] "/" inc); if (target in known) return target }
    return ""
}
BEGIN {
    roots[1] = "vevuzidurari/include"; roots[2] = "src"; roots[3] = "game/src"; roots[4] = "shaderlang/include"; nroots = 4
    for (r = 1; r <= nroots; r++) is_root[roots[r]] = 1
    split(generated, names, " "); for (j in names) is_generated[names[j]] = 1
    nl = split(layers, lines, "\n")
    for (i = 1; i <= nl; i++) { k = split(lines[i], names, " "); for (j = 1; j <= k; j++) layer[names[j]] = i }
    # The other folders the layered libraries include from, after the source roots.
    if (includes != "") while ((getline line < includes) > 0) {
        lib = line; sub(/:.*/, "", lib); if (!(lib in layer)) continue
        sub(/^[^:]*: */, "", line); k = split(line, names, " ")
        for (j = 1; j <= k; j++) if (!(names[j] in is_root)) { is_root[names[j]] = 1; roots[++nroots] = names[j] }
    }
    n = split(knownlist, lines, "\n")
    for (i = 1; i <= n; i++) if (lines[i] != "") { allowed[lines[i]] = 1; split(lines[i], pair, " "); allowed[pair[2] " " pair[1] " unit"] = 1 }
    # Folders over the limit.
    n = split(crowded, lines, "\n")
    for (i = 1; i <= n; i++) if (lines[i] != "") {
        split(lines[i], pair, "\t")
        if (("folder " pair[1]) in allowed) used["folder " pair[1]] = 1
        else print "FAIL: the folder " pair[1] " holds " pair[2] " sources and headers, more than " limit ": carve it into folders by its sections"
    }
}
{
    if (!($1 in known)) { known[$1] = 1; files[++nfiles] = $1 }
    if ($2 != "") { includes_of[$1] = includes_of[$1] SUBSEP $2 }
}
END {
    # The library of every source the build names, and how many sources each builds per folder.
    while ((getline line < sources) > 0) {
        lib = line; sub(/:.*/, "", lib); rest = line; sub(/^[^:]*: */, "", rest)
        k = split(rest, names, " ")
        # A program (its tests among them) owns its own sources only.
        if (lib ~ / \(program\)$/) {
            sub(/ \(program\)$/, "", lib)
            for (j = 1; j <= k; j++) if (!(names[j] in library_of)) library_of[names[j]] = lib
            continue
        }
        for (j = 1; j <= k; j++) {
            library_of[names[j]] = lib; d = dirname(names[j])
            if (++in_folder[d, lib] > direct_count[d]) { direct_count[d] = in_folder[d, lib]; direct_of[d] = lib }
            for (; d ~ /\//; d = dirname(d))
                if (++below[d, lib] > below_count[d]) { below_count[d] = below[d, lib]; below_of[d] = lib }
            b = basename(names[j]); named[b]++; named_library[b] = lib
        }
    }
    # A folder with sources that this build compiles into no library (the Vulkan API in the
    # Windows build) is a module of its own.
    for (i = 1; i <= nfiles; i++) if (files[i] ~ /\.(cpp|c)$/) has_sources[dirname(files[i])] = 1
    for (i = 1; i <= nfiles; i++) {
        f = files[i]; b = basename(f)
        if (f in library_of) module[f] = library_of[f]
        else if ((dirname(f) in has_sources) && !(dirname(f) in direct_of)) module[f] = folder_module(f)
        else if (f ~ /^vevuzidurari\/include\/libultra\//) module[f] = "libultra"
        # A game folder belongs to one library, and so do its headers (sound/speech.h to the
        # sound, whatever other folder has a speech.cpp).
        else if (f ~ /^game\/src\// && (dirname(f) in direct_of)) module[f] = direct_of[dirname(f)]
        else if (f ~ /\.(h|def)$/ && named[b] == 1) module[f] = named_library[b]
        else {
            d = dirname(f)
            if (d ~ /^vevuzidurari\/include\/fast/) d = "vevuzidurari/src/fast/interpreter"
            else if (d ~ /^vevuzidurari\/include\/vev\//) d = "vevuzidurari/src/vev/" substr(d, 26)
            else if (d ~ /^shaderlang\/include/) d = "shaderlang/src"
            if (!(d in direct_of) && (d in below_of)) module[f] = below_of[d]
            else {
                while (!(d in direct_of) && d ~ /\//) d = dirname(d)
                module[f] = (d in direct_of) ? direct_of[d] : folder_module(f)
            }
        }
        unit[f] = folder_module(f) ":" b
    }
    for (i = 1; i <= nfiles; i++) {
        f = files[i]
        n = split(substr(includes_of[f], 2), incs, SUBSEP)
        for (j = 1; j <= n; j++) {
            target = resolve(f, incs[j])
            if (substr(incs[j], 1, 1) == "<") {
                if (target != "")
                    print "FAIL: " f " includes the project header " target " with <" substr(incs[j], 2) ">: include the project'"'"'s own headers with quotes"
                continue
            }
            # A source this build does not compile (a Windows-only one here) may include from
            # folders only the Windows build adds.
            if (target == "") {
                if (!(incs[j] in is_generated) && (f ~ /\.(h|def)$/ || (f in library_of)))
                    print "FAIL: " f " includes \"" incs[j] "\", which no folder of the checkout holds (beside the file, in a source root or in a folder a library includes from)"
                continue
            }
            a = module[f]; b = module[target]
            if (a != b && (a in layer) && (b in layer) && layer[b] >= layer[a])
                print "FAIL: " a " includes " b ", which is not below it: " f " -> " target
            if (a != b) {
                modules[a]; modules[b]
                if ((a " " b) in allowed) used[a " " b] = 1
                else if (!((a, b) in medge)) { medge[a, b] = f " -> " target; mout[a] = mout[a] SUBSEP b }
            }
            a = unit[f]; b = unit[target]
            if (a != b && f !~ /^vevuzidurari\// && target !~ /^vevuzidurari\//) {
                if ((b, a) in uedge) {
                    if ((a " " b) in allowed || (b " " a) in allowed) used[(a " " b) in allowed ? a " " b : b " " a] = 1
                    else print "FAIL: " a " and " b " include each other: " uedge[b, a] "; " f " -> " target
                }
                uedge[a, b] = f " -> " target
            }
        }
    }
    # STRUCTURE_DUMP=1: every module include edge, "edge <from> <to> <one include>".
    if (dump != "") for (e in medge) { split(e, ft, SUBSEP); print "edge " ft[1] " " ft[2] " " medge[e] }
    # Module cycles: the strongly connected parts of the module graph (Tarjan), each named with
    # the includes that close it.
    for (m in modules) if (!(m in index_of)) strong(m)
    # Links: every library of the project must have a layer, and link only lower ones.
    if (links != "") {
        while ((getline line < links) > 0) {
            t = line; sub(/:.*/, "", t); deps = line; sub(/^[^:]*:/, "", deps)
            if (!(t in layer)) {
                if (t ~ /^(vev|fast|port)_/ || t ~ /^(port|ultra)$/ || (t ~ /^game_/ && t !~ /_link$/))
                    print "FAIL: the library " t " has no layer in structure_test.sh"
                continue
            }
            k = split(deps, names, " ")
            for (j = 1; j <= k; j++) if ((names[j] in layer) && layer[names[j]] >= layer[t]) {
                if ((t " " names[j]) in allowed) used[t " " names[j]] = 1
                else print "FAIL: " t " links " names[j] ", which is not below it"
            }
        }
    }
    for (k in allowed) if (k !~ / unit$/ && !(k in used)) print "note: \"" k "\" is no longer needed in the known list"
    nm = 0; for (m in modules) nm++
    print "checked: " nfiles " files, " nm " modules"
}
function strong(v,    w, n, list, j, comp, c, x, y) {
    index_of[v] = low[v] = ++counter; stack[++sp] = v; on[v] = 1
    n = split(substr(mout[v], 2), list, SUBSEP)
    for (j = 1; j <= n; j++) {
        w = list[j]
        if (!(w in index_of)) { strong(w); if (low[w] < low[v]) low[v] = low[w] }
        else if (on[w] && index_of[w] < low[v]) low[v] = index_of[w]
    }
    if (low[v] == index_of[v]) {
        c = 0
        do { w = stack[sp--]; on[w] = 0; comp[++c] = w } while (w != v)
        if (c > 1) {
            print "FAIL: " c " modules include each other in a cycle (\"up\": against the layers):"
            for (x = 1; x <= c; x++) for (y = 1; y <= c; y++)
                if ((comp[x], comp[y]) in medge)
                    print ((comp[x] in layer) && (comp[y] in layer) && layer[comp[y]] >= layer[comp[x]] ? "  up " : "     ") \
                        comp[x] " -> " comp[y] " (" medge[comp[x], comp[y]] ")"
        }
    }
}')
echo "$report"

# The sub-folders of one library in their order, lowest first ("library: folder folder ..."): a
# file of one of them includes only headers of its own folder or of the folders before it, and
# every folder the library builds sources from is listed. Folders between "(" and ")" are peers
# of one place in the order: each may include the folders before the group, none another of the
# group (the screens of an overlay, which reach each other's work through a table below them). A
# lower folder that needs an upper one owns a hook table (a struct of nullable function pointers)
# that the upper one fills, or what both need moves down.
folder_orders=(
    # The battle: the helpers and the demo teams, then the battle's own folders from the overlay's
    # variables and hook tables up to the entry (game/src/fragments/battle/README.md).
    "game_battle: game/src/fragments/battle_helpers game/src/fragments/demo_teams
     game/src/fragments/battle/base game/src/fragments/battle/state game/src/fragments/battle/messages
     game/src/fragments/battle/effects/scene game/src/fragments/battle/effects/machine
     game/src/fragments/battle/effects/shapes game/src/fragments/battle/effects/actions
     game/src/fragments/battle/cameras game/src/fragments/battle/effects/fighters
     game/src/fragments/battle/effects/staging game/src/fragments/battle/effects/frame
     game/src/fragments/battle/hud game/src/fragments/battle/thread game/src/fragments/battle/rules
     game/src/fragments/battle/ai game/src/fragments/team_pick game/src/fragments/battle/turn
     game/src/fragments/battle/presentation game/src/fragments/battle/entry"
    # The lab PC: what every screen shares (the screen table, the widget records, the hook tables
    # the entry fills, the other share's calls), the menu, the frame, the effects, the search and the
    # chooser, the five screens as peers, the entry on top (game/src/fragments/lab_pc/README.md).
    "game_lab_pc: game/src/fragments/lab_pc/base game/src/fragments/lab_pc/menu
     game/src/fragments/lab_pc/frame game/src/fragments/lab_pc/effects game/src/fragments/lab_pc/search
     game/src/fragments/lab_pc/chooser
     ( game/src/fragments/lab_pc/list game/src/fragments/lab_pc/creatures game/src/fragments/lab_pc/items
       game/src/fragments/lab_pc/boxes game/src/fragments/lab_pc/mail )
     game/src/fragments/lab_pc/entry"
    # The academy: the frame (the screen table's types and hook table, the frame loop, the tree
    # slots, the grid, the shared drawing, what the screens hand each other) and the library
    # pages' shared parts, then the screens' sections as peers, and the entry with the screen
    # table on top (game/src/fragments/murns_vintari_academy/README.md).
    "game_murns_vintari_academy: game/src/fragments/murns_vintari_academy/frame
     game/src/fragments/murns_vintari_academy/library
     ( game/src/fragments/murns_vintari_academy/menus game/src/fragments/murns_vintari_academy/lessons
       game/src/fragments/murns_vintari_academy/courses game/src/fragments/murns_vintari_academy/species
       game/src/fragments/murns_vintari_academy/moves game/src/fragments/murns_vintari_academy/types
       game/src/fragments/murns_vintari_academy/items game/src/fragments/murns_vintari_academy/eggs )
     game/src/fragments/murns_vintari_academy/entry"
)
folder_report=$(scan | awk -F'\t' -v orders="$(for o in "${folder_orders[@]}"; do echo $o; done)" -v sources="$sources" '
function dirname(p) { sub(/\/[^\/]*$/, "", p); return p }
function normal(p,    n, parts, out, i, k) {
    n = split(p, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "." || parts[i] == "") continue
        if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
        out[++k] = parts[i]
    }
    p = out[1]; for (i = 2; i <= k; i++) p = p "/" out[i]
    return p
}
BEGIN {
    roots[1] = "vevuzidurari/include"; roots[2] = "src"; roots[3] = "game/src"; nroots = 3
    n = split(orders, lines, "\n")
    for (i = 1; i <= n; i++) {
        k = split(lines[i], names, " ")
        if (k == 0) continue
        lib = names[1]; sub(/:$/, "", lib); ordered[lib] = 1; norders++
        r = 0; peers = 0
        for (j = 2; j <= k; j++) {
            if (names[j] == "(") { peers = 1; r++; continue }
            if (names[j] == ")") { peers = 0; continue }
            if (!peers) r++
            rank[names[j]] = r; owner[names[j]] = lib
        }
    }
}
{
    if (!($1 in known)) { known[$1] = 1; files[++nfiles] = $1 }
    if ($2 != "") { includes[$1] = includes[$1] SUBSEP $2 }
}
END {
    while ((getline line < sources) > 0) {
        lib = line; sub(/:.*/, "", lib)
        if (!(lib in ordered)) continue
        rest = line; sub(/^[^:]*: */, "", rest)
        k = split(rest, names, " ")
        for (j = 1; j <= k; j++) {
            d = dirname(names[j])
            if (owner[d] != lib && !((lib, d) in told)) {
                told[lib, d] = 1
                print "FAIL: " lib " builds sources in " d ", which its folder order in structure_test.sh does not list"
            }
        }
    }
    for (i = 1; i <= nfiles; i++) {
        f = files[i]; d = dirname(f)
        if (!(d in rank)) continue
        n = split(substr(includes[f], 2), incs, SUBSEP)
        for (j = 1; j <= n; j++) {
            if (substr(incs[j], 1, 1) == "<") continue
            target = normal(d "/" incs[j])
            for (r = 1; !(target in known) && r <= nroots; r++) target = normal(roots[r] "/" incs[j])
            if (!(target in known)) continue
            t = dirname(target)
            if ((t in rank) && owner[t] == owner[d] && rank[t] > rank[d])
                print "FAIL: " f " includes " target ", a folder of " owner[d] " above its own (" d " comes before " t ")"
            else if ((t in rank) && owner[t] == owner[d] && t != d && rank[t] == rank[d])
                print "FAIL: " f " includes " target ", a folder of " owner[d] " beside its own (" d " and " t " are peers)"
        }
    }
    print "checked: " norders " folder orders"
}')
echo "$folder_report"
# No pipe into grep -q: under pipefail, a writer cut off by grep's early exit would turn a found FAIL
# into a pass.
! grep -q '^FAIL' <<<"$report"$'\n'"$folder_report"

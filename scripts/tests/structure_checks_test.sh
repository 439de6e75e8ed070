#!/usr/bin/env bash
# The structure test and the docs test on small trees of their own: a clean tree passes, and each
# fault below fails with the line that names it.
#
#   structure_checks_test.sh [SCRIPTS_TESTS_FOLDER]
set -uo pipefail
tests=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A tree of two game libraries and the launcher, with the build's lists and a folder map.
make_tree() {
    local t=$1
    rm -rf "$t"
    mkdir -p "$t/game/src/pending" "$t/game/src/kernel" "$t/src/port/launcher" "$t/scripts/tests"
    printf '#pragma once\nvoid Pending_Note();\n' > "$t/game/src/pending/pending.h"
    printf '#include "pending/pending.h"\nvoid Pending_Note() {}\nvoid Pending_Other() {}\n' > "$t/game/src/pending/pending.cpp"
    printf '#pragma once\n#include "pending/pending.h"\nvoid Heap_Alloc();\n' > "$t/game/src/kernel/heap.h"
    printf '#include <cstdint>\n#include "kernel/heap.h"\n#include "game_link.h"\n' > "$t/game/src/kernel/heap.cpp"
    printf 'void Heap_Alloc() {\n    Pending_Note();  // Pending_Other is not called\n}\nvoid Heap_Arena() {}\n' >> "$t/game/src/kernel/heap.cpp"
    printf '#pragma once\n' > "$t/src/port/launcher/Launcher.h"
    printf '#include "port/launcher/Launcher.h"\n#include "kernel/heap.h"\n' > "$t/src/port/launcher/Launcher.cpp"
    printf 'norvane_game_area(pending)\n' > "$t/game/src/pending/CMakeLists.txt"
    printf 'norvane_game_area(kernel LIBS game_pending)\n' > "$t/game/src/kernel/CMakeLists.txt"
    printf 'game_pending: game/src/pending/pending.cpp\ngame_kernel: game/src/kernel/heap.cpp\nport_launcher: src/port/launcher/Launcher.cpp\n' > "$t/sources.txt"
    printf 'game_pending: \ngame_kernel: game_pending\nport_launcher: game_kernel\n' > "$t/links.txt"
    cp "$tests/structure_test.sh" "$t/scripts/tests/"
    printf '# Map\n\nThe kernel (`game/src/kernel/heap.cpp`, [its README](game/src/kernel/README.md)).\n' > "$t/CONTRIBUTING.md"
    cat > "$t/game/src/kernel/README.md" <<'EOF'
# The kernel

`heap.cpp` and `kernel/heap.h`; the launcher's `src/port/launcher/Launcher` unit; up: [map](../../../CONTRIBUTING.md).
Not the tree's: `logs/norvane.log`, `build/game/src/game_link.h`, `<folder>/README.md`, `*_test.cpp`.

- `heap.cpp`, `kernel/heap.h`: the heap (`Heap_Alloc`, `Heap_Arena()`) and the note it leaves
  (`Pending_Note`); `Pending_Note` in `pending/pending.cpp`. `kernel/heap.*`: `Heap_Alloc`.

    kernel/code_block.cpp    # in a code block
EOF
    printf '# Game\n\n| layer | folder | library | what |\n|---|---|---|---|\n| 1 | `pending/` | `game_pending` | `pending.cpp` |\n| 2 | `kernel/` | `game_kernel` | |\n' > "$t/game/src/README.md"
}

# expect NAME CHECK WANT: runs the check (structure or docs) on the tree $work/tree; WANT "pass",
# or a text that one FAIL line must hold.
expect() {
    local name=$1 check=$2 want=$3 out rc
    if [ "$check" = structure ]; then
        out=$(bash "$work/tree/scripts/tests/structure_test.sh" "$work/tree" "$work/tree/links.txt" "$work/tree/sources.txt" 2>&1)
    else
        local listing=()
        [ -x "$work/tree/setting_list" ] && listing=("$work/tree/setting_list")
        out=$(bash "$tests/docs_test.sh" "$work/tree" "${listing[@]}" 2>&1)
    fi
    rc=$?
    if [ "$want" = pass ]; then
        if [ $rc -eq 0 ]; then echo "ok: $name ($check)"; else echo "FAIL: $name: the $check test failed:"; echo "$out"; failed=1; fi
    # (grep without -q: an early exit would cut the first grep off, and pipefail turn that into a miss)
    elif [ $rc -eq 0 ] || ! grep '^FAIL' <<<"$out" | grep -F -- "$want" >/dev/null; then
        echo "FAIL: $name: the $check test should fail with \"$want\":"; echo "$out"; failed=1
    else
        echo "ok: $name"
    fi
}

make_tree "$work/tree"
expect "clean tree" structure pass
expect "clean tree" docs pass

# The structure test's faults: what the line adds to the tree, and what the test must say.
while IFS='@' read -r name file line want; do
    make_tree "$work/tree"
    printf '%s\n' "$line" >> "$work/tree/$file"
    expect "$name" structure "$want"
done <<'EOF'
game includes the launcher@game/src/kernel/heap.cpp@#include "port/launcher/Launcher.h"@game_kernel includes port_launcher, which is not below it
a library includes one of its own layer's@game/src/pending/pending.cpp@#include "kernel/heap.h"@game_pending includes game_kernel, which is not below it
a project header in <...>@src/port/launcher/Launcher.cpp@#include <kernel/heap.h>@includes the project header game/src/kernel/heap.h with <kernel/heap.h>
an include that names nothing@game/src/kernel/heap.cpp@#include "kernel/gone.h"@includes "kernel/gone.h", which no folder of the checkout holds
a link upward@links.txt@game_pending: port_launcher@game_pending links port_launcher, which is not below it
EOF
# Faults enough for a report of more than a pipe's buffer: the test still fails.
make_tree "$work/tree"
for i in $(seq 1 3000); do printf '#include "kernel/gone%d.h"\n' "$i"; done >> "$work/tree/game/src/kernel/heap.cpp"
expect "3000 includes that name nothing" structure "includes \"kernel/gone3000.h\", which no folder of the checkout holds"

make_tree "$work/tree"
for i in $(seq 1 61); do printf '#pragma once\n' > "$work/tree/game/src/kernel/part$i.h"; done
expect "a folder of 63 files" structure "the folder game/src/kernel holds 63 sources and headers, more than 60"

make_tree "$work/tree"
printf '#pragma once\n#include "kernel/dma.h"\n' > "$work/tree/game/src/kernel/thread.h"
printf '#pragma once\n#include "kernel/thread.h"\n' > "$work/tree/game/src/kernel/dma.h"
expect "two units include each other" structure "game/kernel:thread and game/kernel:dma include each other"

# Three folders of headers only, each including the next: a cycle of modules, no pair of them
# including each other.
make_tree "$work/tree"
mkdir -p "$work/tree/game/src/one" "$work/tree/game/src/two" "$work/tree/game/src/three"
printf '#pragma once\n#include "two/b.h"\n' > "$work/tree/game/src/one/a.h"
printf '#pragma once\n#include "three/c.h"\n' > "$work/tree/game/src/two/b.h"
printf '#pragma once\n#include "one/a.h"\n' > "$work/tree/game/src/three/c.h"
expect "a cycle of modules" structure "3 modules include each other in a cycle"

# A .def list (the rows a header expands) belongs to its folder's library as a header does.
make_tree "$work/tree"
printf 'ROW(1)\n' > "$work/tree/game/src/kernel/rows.def"
printf '#include "kernel/rows.def"\n' >> "$work/tree/game/src/kernel/heap.h"
expect "a .def list of the library's own" structure pass
printf '#include "kernel/rows.def"\n' >> "$work/tree/game/src/pending/pending.cpp"
expect "a .def list of a library above" structure "game_pending includes game_kernel, which is not below it"

make_tree "$work/tree"
printf 'game_unlayered: game_kernel\n' >> "$work/tree/links.txt"
expect "a library without a layer" structure "the library game_unlayered has no layer in structure_test.sh"

# A library kept in a folder order (the battle's, lowest first): its lowest folder and its entry.
add_battle() {
    local b=$work/tree/game/src/fragments/battle
    mkdir -p "$b/base" "$b/entry"
    printf '#pragma once\n' > "$b/base/battle_base.h"
    printf '#include "fragments/battle/base/battle_base.h"\n' > "$b/base/battle_base.cpp"
    printf '#pragma once\n' > "$b/entry/battle_entry.h"
    printf '#pragma once\n' > "$b/entry/entry_table.h"
    printf '#include "fragments/battle/entry/battle_entry.h"\n#include "fragments/battle/base/battle_base.h"\n' > "$b/entry/battle_entry.cpp"
    printf 'game_battle: game/src/fragments/battle/base/battle_base.cpp game/src/fragments/battle/entry/battle_entry.cpp\n' >> "$work/tree/sources.txt"
    printf 'game_battle: game_kernel\n' >> "$work/tree/links.txt"
}
make_tree "$work/tree"
add_battle
expect "a library in its folder order" structure pass
printf '#include "fragments/battle/entry/entry_table.h"\n' >> "$work/tree/game/src/fragments/battle/base/battle_base.h"
expect "an include upward in a folder order" structure "battle_base.h includes game/src/fragments/battle/entry/entry_table.h, a folder of game_battle above its own"
make_tree "$work/tree"
add_battle
mkdir -p "$work/tree/game/src/fragments/battle/extra"
printf '#include "fragments/battle/base/battle_base.h"\n' > "$work/tree/game/src/fragments/battle/extra/extra.cpp"
sed -i 's|^game_battle: .*|& game/src/fragments/battle/extra/extra.cpp|' "$work/tree/sources.txt"
expect "a folder left out of its order" structure "game_battle builds sources in game/src/fragments/battle/extra, which its folder order"

# A folder order with peers (the academy's screens): two screens' folders over the frame.
add_academy() {
    local a=$work/tree/game/src/fragments/murns_vintari_academy
    mkdir -p "$a/frame" "$a/menus" "$a/lessons"
    printf '#pragma once\n' > "$a/frame/academy.h"
    printf '#pragma once\n#include "fragments/murns_vintari_academy/frame/academy.h"\n' > "$a/menus/menus.h"
    printf '#pragma once\n#include "fragments/murns_vintari_academy/frame/academy.h"\n' > "$a/lessons/reader.h"
    printf '#include "fragments/murns_vintari_academy/menus/menus.h"\n' > "$a/menus/menus.cpp"
    printf '#include "fragments/murns_vintari_academy/lessons/reader.h"\n' > "$a/lessons/reader.cpp"
    printf 'game_murns_vintari_academy: game/src/fragments/murns_vintari_academy/menus/menus.cpp game/src/fragments/murns_vintari_academy/lessons/reader.cpp\n' >> "$work/tree/sources.txt"
    printf 'game_murns_vintari_academy: game_kernel\n' >> "$work/tree/links.txt"
}
make_tree "$work/tree"
add_academy
expect "peers over their frame" structure pass
printf '#include "fragments/murns_vintari_academy/lessons/reader.h"\n' >> "$work/tree/game/src/fragments/murns_vintari_academy/menus/menus.cpp"
expect "an include between peers" structure "menus.cpp includes game/src/fragments/murns_vintari_academy/lessons/reader.h, a folder of game_murns_vintari_academy beside its own"

# The docs test's faults: the README line added, and what the test must say.
while IFS='@' read -r name file line want; do
    make_tree "$work/tree"
    printf '%s\n' "$line" >> "$work/tree/$file"
    expect "$name" docs "$want"
done <<'EOF'
a moved file@game/src/kernel/README.md@Moved: `kernel/main_loop.cpp`.@kernel/main_loop.cpp is not there
a folder that is a file@game/src/kernel/README.md@The heap: `kernel/heap.cpp/`.@kernel/heap.cpp/ is not there
a link to nothing@CONTRIBUTING.md@See [the flow](game/src/flow/README.md).@the link to game/src/flow/README.md names nothing there
a function not in its item's files@game/src/kernel/README.md@- `kernel/heap.h`: the arena (`Heap_Arena`).@Heap_Arena is not named in game/src/kernel/heap.h, the files its item describes
a function named only in a comment@game/src/kernel/README.md@- `heap.cpp`: the other note (`Pending_Other`).@Pending_Other is not named in game/src/kernel/heap.cpp
a function said to be where it is only called@game/src/kernel/README.md@The heap calls `Pending_Note` (`kernel/heap.cpp`).@Pending_Note is not defined in game/src/kernel/heap.cpp
a function defined nowhere@game/src/kernel/README.md@- `heap.cpp`: the old heap (`Heap_Gone`).@Heap_Gone is defined nowhere in the tree's sources
a function a table row places elsewhere@game/src/kernel/README.md@| `heap.cpp` | the other note (`Pending_Other`) |@Pending_Other is not named in game/src/kernel/heap.cpp
a layer off@game/src/README.md@| 3 | `kernel/` | `game_kernel` | @the layer table gives kernel/ the layer 3, the structure test 2
a library of another folder@game/src/README.md@| 1 | `kernel/` | `game_pending` | @the layer table gives game_pending for kernel/, which does not make it
EOF
make_tree "$work/tree"
mkdir -p "$work/tree/game/src/flow" && printf 'norvane_game_area(flow LIBS game_kernel)\n' > "$work/tree/game/src/flow/CMakeLists.txt"
expect "a game library without a row" docs "the layer table has no row for the folder of game_flow (flow)"

# Every unit named: by its folder's README, or the nearest one above; tests, benchmarks, fuzz
# entries and the excepted src/port/ need none.
make_tree "$work/tree"
printf 'void Dma_Start() {}\n' > "$work/tree/game/src/kernel/dma.cpp"
expect "a unit its README does not name" docs "game/src/kernel/README.md: names no file of the unit game/src/kernel/dma (dma.cpp)"
make_tree "$work/tree"
mkdir -p "$work/tree/game/src/pending/extra"
printf '#pragma once\n' > "$work/tree/game/src/pending/extra/note.h"
expect "a unit of a folder without a README" docs "game/src/README.md: names no file of the unit game/src/pending/extra/note (note.h)"
printf '| 1 | `pending/` | `game_pending` | `extra/note.h` |\n' >> "$work/tree/game/src/README.md"
expect "a unit named by the README above it" docs pass
printf '| `kernel/heap.cpp` | the heap (`Heap_Alloc`) |\n' >> "$work/tree/game/src/README.md"
expect "a function a table row places at its file" docs pass
make_tree "$work/tree"
mkdir -p "$work/tree/game/src/kernel/tests" "$work/tree/game/src/kernel/bench" "$work/tree/src/port/launcher/extra"
printf 'int main() {}\n' | tee "$work/tree/game/src/kernel/tests/heap_test.cpp" "$work/tree/game/src/kernel/bench/heap_bench.cpp" > "$work/tree/src/port/launcher/extra/Pages.cpp"
expect "tests, benchmarks and src/port/ need no name" docs pass

# The settings map: a registry of two entries, its listing (a script standing for the build's
# setting_list) and the launcher's table of them.
add_settings() {
    local t=$work/tree
    mkdir -p "$t/src/port/runtime"
    printf '#pragma once\ninline constexpr Variable<int32_t> kRate{"gPort.Rate", 60};\n' > "$t/src/port/runtime/setting_registry.h"
    printf 'inline constexpr Variable<bool> kSmooth{.key = "gPort.Smooth", .fallback = false, .firstStart = true};\n' >> "$t/src/port/runtime/setting_registry.h"
    printf '#!/bin/sh\nprintf "kRate\\tgPort.Rate\\tvariable\\tinteger\\t60\\t-\\n"\nprintf "kSmooth\\tgPort.Smooth\\tvariable\\tflag\\t0\\t1\\n"\n' > "$t/setting_list"
    chmod +x "$t/setting_list"
    printf '# The launcher\n\n| page | `Setting::` | key | default | first start |\n|---|---|---|---|---|\n' > "$t/src/port/launcher/README.md"
    printf '| Graphics | `kSmooth`, `kRate` | `gPort.Smooth`, `gPort.Rate` | 0, 60 | 1, |\n' >> "$t/src/port/launcher/README.md"
}
make_tree "$work/tree"
add_settings
expect "a settings map that agrees" docs pass
sed -i 's/| 0, 60 |/| 0, 120 |/' "$work/tree/src/port/launcher/README.md"
expect "a default changed in the registry" docs "gPort.Rate's default is 120 here, 60 in the registry (kRate)"
make_tree "$work/tree"
add_settings
sed -i 's/| 1, |/| 0, |/' "$work/tree/src/port/launcher/README.md"
expect "a first-start value changed" docs "gPort.Smooth's first-start value is 0 here, 1 in the registry (kSmooth)"
make_tree "$work/tree"
add_settings
printf '| Sound | `kVolume` | `gSound.Volume` | 100 | |\n' >> "$work/tree/src/port/launcher/README.md"
expect "a key the registry lacks" docs "gSound.Volume is not a key of the settings registry"
make_tree "$work/tree"
add_settings
printf 'inline constexpr Variable<int32_t> kDelay{"gSound.Delay", 0};\n' >> "$work/tree/src/port/runtime/setting_registry.h"
expect "an entry left out of the listing" docs "kDelay is not in the listing of the settings"

exit $failed

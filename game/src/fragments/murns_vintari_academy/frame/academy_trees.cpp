// The academy's ten UI tree slots: each tree built in a heap region of its own, tagged by its load
// number, and freed newest first at every change of screen.
#include <algorithm>
#include <cstdio>

#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/heap.h"

namespace {

// Builds UI trees from script files, each inside its own heap region, and finds, draws and frees
// them through the slots in gAcademy. Script number 0 marks a free slot, so it must not be loaded
// as a script. tree_count doubles as the newest load number, which lets freeing count down and pop
// the regions in reverse order. Loading a script that is already held, or when no slot is free,
// returns null and changes nothing.
AcademyTreeSlot* Load(int32_t script, int32_t hidden) {
    if (Academy_FindTreeSlot(script) != nullptr) {
        return nullptr;
    }
    AcademyTreeSlot* slot = nullptr;
    for (AcademyTreeSlot& s : gAcademy.slots) {
        if (s.script == 0) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) {
        return nullptr;
    }
    gAcademy.tree_count++;
    slot->load = int16_t(gAcademy.tree_count);
    slot->script = uint16_t(script);
    slot->hidden = hidden;
    slot->tree = nullptr;
    AcademyLib_PushRegion(Academy_MakeTreeRegionTag(slot->load));
    const void* data = Archive_GetRomt3File(script);
    // If the file or the arena cannot be had, the slot is still taken and returned with a null
    // tree, so callers must check tree as well.
    if (data != nullptr) {
        Archive_PreloadUiScriptAssets(data, nullptr);
        // The arena takes all the space left, so the script's assets are loaded before it and the
        // surplus is given back after the build. The clamp stops a negative size from turning into
        // a huge unsigned one.
        HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0);
        if (arena != nullptr) {
            slot->tree = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(data)));
            Heap_TrimArena(arena);
        }
    }
    if (slot->tree != nullptr) {
        slot->tree->flags |= kUiVisible | kUiDraws;
        // Hidden trees are not drawn by Academy_DrawTrees, and without a background there is
        // nothing to patch.
        if (hidden == 0 && gAcademy.background != nullptr) {
            AcademyLib_CollectPatchNodes(slot->tree);
        }
    }
    return slot;
}

}  // namespace

// Load 7 gives "#L07" and 12 gives "#L12". Only two digits fit, so 107 would repeat the tag of 7.
uint32_t Academy_MakeTreeRegionTag(int32_t load) {
    const int32_t n = load & 0xFF;
    return uint32_t('#') << 24 | uint32_t('L') << 16 | uint32_t('0' + n / 10 % 10) << 8 | uint32_t('0' + n % 10);
}

AcademyTreeSlot* Academy_LoadTree(int32_t script) {
    return Load(script, 0);
}

AcademyTreeSlot* Academy_LoadTreeHidden(int32_t script) {
    return Load(script, 1);
}

void Academy_HidePictureNode(int32_t, UiNode* tree) {
    if (UiNode* pic = AcademyLib_FindNode(tree, HeapTag("pic0"))) {
        pic->flags &= uint8_t(~kUiVisible);
    }
}

UiNode* Academy_GetTree(int32_t script) {
    AcademyTreeSlot* slot = Academy_FindTreeSlot(script);
    if (slot == nullptr) {
        return nullptr;
    }
    // For these two scripts pic0 is hidden again at every lookup, so showing it lasts only until
    // the next call.
    if (script == 137 || script == 146) {
        Academy_HidePictureNode(script, slot->tree);
    }
    return slot->tree;
}

AcademyTreeSlot* Academy_FindTreeSlot(int32_t script) {
    if (script == 0) {
        return nullptr;
    }
    for (AcademyTreeSlot& s : gAcademy.slots) {
        if (s.script == script) {
            return &s;
        }
    }
    return nullptr;
}

AcademyTreeSlot* Academy_FindTreeSlotByNumber(int32_t load) {
    for (AcademyTreeSlot& s : gAcademy.slots) {
        // A cleared slot has load 0, so the script test keeps it from matching.
        if (s.script != 0 && s.load == load) {
            return &s;
        }
    }
    return nullptr;
}

void Academy_DrawTrees() {
    for (const AcademyTreeSlot& s : gAcademy.slots) {
        if (s.script != 0 && s.hidden == 0 && s.tree != nullptr) {
            // Reset for each tree, so clipping left by one does not cut the next.
            AcademyLib_ResetScissor();
            Ui_DrawTree(s.tree);
        }
    }
}

void Academy_FreeTrees() {
    for (int32_t pass = 0; pass < kAcademyTreeSlots && gAcademy.tree_count > 0; pass++) {
        AcademyTreeSlot* slot = Academy_FindTreeSlotByNumber(gAcademy.tree_count);
        if (slot != nullptr) {
            AcademyLib_PopRegion(Academy_MakeTreeRegionTag(slot->load));
            if (slot->tree != nullptr) {
                slot->tree->flags &= uint8_t(~kUiVisible);
            }
            *slot = {};
        }
        // Counts down even when no slot has the number, so a gap cannot stall the loop. Three
        // trees pop as 3, 2, 1.
        gAcademy.tree_count--;
    }
}

// Forgets the slots without popping their regions, and Academy_FreeTrees then finds nothing to
// pop.
void Academy_ClearTreeSlots() {
    for (AcademyTreeSlot& s : gAcademy.slots) {
        s = {};
    }
    gAcademy.tree_count = 0;
}

// The pause menu (START during play; three entries in free play, two and a confirmation page in
// board play) and the after-game menu (play again or leave, choosing by itself without a human).
#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/ui.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/overlay_variables.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

using namespace MgCommands;

MgPauseMenu gMgPause;
OVERLAY_VARIABLE("fragment64", gMgPause);
MgAfterMenu gMgAfterMenu;
OVERLAY_VARIABLE("fragment64", gMgAfterMenu);
// Set by MgAfterMenu_Init; the menu's functions here work on gMgAfterMenu directly.
MgAfterMenu* gMgCurrentAfterMenu;
OVERLAY_VARIABLE("fragment64", gMgCurrentAfterMenu);

namespace {

constexpr uint16_t kButtonA = 0x8000;
constexpr uint16_t kButtonStart = 0x1000;
constexpr uint16_t kButtonDown = 0x0400;
constexpr uint16_t kButtonUp = 0x0800;
// MgPause_IsPaused returns this bit as it stands, so its answer while open is 128, not 1: test it
// against zero.
constexpr uint8_t kPauseOpen = 0x80;

// The mark nodes' cursor tables: records of the library's data without a known place (no steps).
UiCursorTable g_mark_tables[3];
OVERLAY_VARIABLE("fragment64", g_mark_tables);
UiCursorTable g_after_mark_tables[3];
OVERLAY_VARIABLE("fragment64", g_after_mark_tables);

uint64_t Code(void (*f)(int32_t, UiNode*)) {
    return reinterpret_cast<uint64_t>(f);
}

// The flags are recorded before the stick is switched to act as the D-pad, so RestorePadFlags
// brings back the setting from before the menu. Both functions skip ports without a pad.
void SavePadFlags(uint16_t saved[4], bool stick_as_dpad) {
    for (int p = 0; p < 4; p++) {
        if (InputPad* pad = Input_PlayerPad[p]) {
            saved[p] = pad->flags;
            if (stick_as_dpad) {
                Input_EnableStickAsDpad(pad);
            }
        }
    }
}

void RestorePadFlags(const uint16_t saved[4]) {
    for (int p = 0; p < 4; p++) {
        if (InputPad* pad = Input_PlayerPad[p]) {
            pad->flags = uint8_t(saved[p]);
        }
    }
}

uint8_t RaiseAlpha(uint8_t alpha) {
    // From 0 the value climbs 20, 40 and so on to 160, then settles at 180 on the ninth call, so
    // it cannot wrap past 255.
    return alpha < 160 ? uint8_t(alpha + 20) : 180;
}

// Blends three channels, a at v = 0 and b at v = 1, and packs them as RGBA with full alpha.
// Halfway between {255, 255, 100} and {160, 120, 0} the fractions are cut off, giving 207, 187 and
// 50, or 0xCFBB32FF.
uint32_t Lerp(float v, const int32_t a[3], const int32_t b[3]) {
    uint32_t rgba = 0xFF;
    for (int i = 0; i < 3; i++) {
        rgba |= uint32_t(int32_t((1.0f - v) * float(a[i]) + v * float(b[i])) & 0xFF) << (24 - 8 * i);
    }
    return rgba;
}

// The menu entry a pause node's value stands for.
int32_t PauseEntry(uint64_t value) {
    // Free play maps values 0, 1, 2 to choices 2, 3, 4. The two-entry pages have no choice 3, so
    // their values 0 and 1 map to 2 and 4.
    if (gMgPause.page == 0) {
        return int32_t(value) + 2;
    }
    return value == 0 ? 2 : 4;
}

}  // namespace

// ---- Pause menu ----

void MgPause_Init(MgContext* context) {
    MgPauseMenu& m = gMgPause;
    m.context = context;
    m.choice = 2;
    m.flags = 0;
    m.alpha = 0;
    m.pulse = 0;
    m.trees[0] = m.trees[1] = m.trees[2] = nullptr;
    MgPad_Init(&m.reader, context);
    if (context == nullptr) {
        // With no context the trees stay null and MgPause_Update answers 0 unless a fade is
        // running.
        return;
    }
    // Board play needs both pages built now, because confirming choice 4 on page 1 only switches
    // to page 2. Other kinds than 0 and 1 get no tree.
    if (context->kind == 1) {
        m.page = 1;
        MgPause_BuildPage(1, 194);
        MgPause_BuildPage(2, 121);
    } else if (context->kind == 0) {
        m.page = 0;
        MgPause_BuildPage(0, 118);
    }
}

void MgPause_BuildPage(int32_t page, int32_t layout) {
    MgPauseMenu& m = gMgPause;
    if (page < 0 || page > 2) {
        return;
    }
    void* script = Archive_GetRomt3File(layout);
    // A layout that fails to load leaves the page's tree null; MgPause_Draw then darkens the
    // screen without drawing a menu.
    if (script == nullptr) {
        return;
    }
    UiNode* tree = MgUi_BuildTree(script);
    m.trees[page] = tree;
    Archive_PreloadUiScriptAssets(script, &m.asset_flags);
    // The last argument becomes the node's value, which PauseEntry turns into a choice. A cursor
    // node and its mark must carry the same value to light up together.
    MgUi_SetCallbackByTag(tree, HeapTag("PNC1"), Code(&MgPause_CursorCallback), 0);
    MgUi_SetCallbackByTag(tree, HeapTag("PNC2"), Code(&MgPause_CursorCallback), 1);
    if (page == 0) {
        MgUi_SetCallbackByTag(tree, HeapTag("PNC3"), Code(&MgPause_CursorCallback), 2);
        MgUi_SetCallbackByTag(tree, HeapTag("VNT1"), Code(&MgPause_MarkCallback), 0);
        MgUi_SetCallbackByTag(tree, HeapTag("DUD4"), Code(&MgPause_MarkCallback), 1);
        MgUi_SetCallbackByTag(tree, HeapTag("DUD2"), Code(&MgPause_MarkCallback), 2);
        MgUi_AttachCursorTable(tree, HeapTag("VNT1"), &g_mark_tables[0]);
        MgUi_AttachCursorTable(tree, HeapTag("DUD2"), &g_mark_tables[1]);
        MgUi_AttachCursorTable(tree, HeapTag("DUD4"), &g_mark_tables[2]);
    } else if (page == 1) {
        MgUi_SetCallbackByTag(tree, HeapTag("VNT1"), Code(&MgPause_MarkCallback), 0);
        MgUi_SetCallbackByTag(tree, HeapTag("DUD2"), Code(&MgPause_MarkCallback), 1);
        MgUi_AttachCursorTable(tree, HeapTag("VNT1"), &g_mark_tables[0]);
        MgUi_AttachCursorTable(tree, HeapTag("DUD2"), &g_mark_tables[1]);
    } else {
        // The table goes with the tag, not with the value: DUD4 uses table 2 on this page although
        // its value is 0, just as it does on page 0 with value 1.
        MgUi_SetCallbackByTag(tree, HeapTag("DUD4"), Code(&MgPause_MarkCallback), 0);
        MgUi_SetCallbackByTag(tree, HeapTag("DUD2"), Code(&MgPause_MarkCallback), 1);
        MgUi_AttachCursorTable(tree, HeapTag("DUD4"), &g_mark_tables[2]);
        MgUi_AttachCursorTable(tree, HeapTag("DUD2"), &g_mark_tables[1]);
    }
}

void MgPause_SavePads() {
    SavePadFlags(gMgPause.saved_pad_flags, true);
}

void MgPause_RestorePads() {
    RestorePadFlags(gMgPause.saved_pad_flags);
}

void MgPause_PlayCloseSound() {
    // Reads the choice being confirmed, so it has to run before anything changes it.
    Sound_Play(gMgPause.choice == 2 ? kSoundRequestResume : kSoundRequestMenuConfirm);
}

int32_t MgPause_Update() {
    MgPauseMenu& m = gMgPause;
    // The delay of -1 keeps the auto-press off, so this menu never opens or confirms by itself.
    const uint16_t buttons = MgPad_Read(&m.reader, -1);
    // This test comes before all others, so a fade answers 2 whether the menu is open or not, and
    // presses made meanwhile are dropped.
    if (Screen_GetFadeState() != 0) {
        return 2;
    }
    if (m.context == nullptr || m.context->kind == kMgKindDemo) {
        return 0;
    }
    if ((m.flags & kPauseOpen) == 0) {
        if ((buttons & kButtonStart) == 0) {
            return 0;
        }
        MgPause_SavePads();
        m.flags |= kPauseOpen;
        // Puts the menu back on its first page, since a resume from the confirmation leaves page
        // at 2. The choice needs no reset: the menu closes only with choice 2.
        if (m.context->kind <= 1) {
            m.page = m.context->kind;
        }
        Sound_RestartEffectsAndPlayCue();
        // Returning here keeps the START press that opened the menu from also confirming an entry.
        return 1;
    }
    const int32_t d = ((buttons & kButtonDown) != 0 ? 1 : 0) - ((buttons & kButtonUp) != 0 ? 1 : 0);
    // Two-entry pages step by 2 and so stay on 2 and 4. Down from 4 gives 6 and wraps to 2; up
    // from 2 gives 0 and wraps to 4. Up and down together cancel out, though the cursor sound
    // still plays.
    m.choice += m.page == 0 ? d : 2 * d;
    if (m.choice <= 1) {
        m.choice = 4;
    } else if (m.choice >= 5) {
        m.choice = 2;
    }
    if ((buttons & (kButtonDown | kButtonUp)) != 0) {
        Sound_Play(kSoundRequestMenuCursor);
    }
    m.alpha = RaiseAlpha(m.alpha);
    if ((buttons & (kButtonA | kButtonStart)) == 0) {
        return 1;
    }
    // Leaving from board play asks once more, with the cursor back on resume. The pads keep their
    // menu settings because the menu is still open. On page 2 choice 4 passes this test and is
    // returned.
    if (m.page == 1 && m.choice == 4) {
        m.page = 2;
        m.choice = 2;
        Sound_RestartEffectsAndPlayCue();
        return 1;
    }
    MgPause_RestorePads();
    // Only a resume clears the open bit. After choices 3 and 4 MgPause_IsPaused still reports a
    // pause and the menu is still drawn, until MgPause_Init clears the flags.
    if (m.choice == 2) {
        m.flags &= uint8_t(~kPauseOpen);
        m.alpha = 0;
    }
    Sound_UnmuteAll();
    MgPause_PlayCloseSound();
    return m.choice;
}

int32_t MgPause_IsPaused() {
    return gMgPause.flags & kPauseOpen;
}

void MgPause_Draw() {
    const MgPauseMenu& m = gMgPause;
    if ((m.flags & kPauseOpen) == 0) {
        return;
    }
    // The darkening goes first so that the menu lies on top of it.
    MgDraw_DarkenScreen(m.alpha);
    if (m.page >= 0 && m.page <= 2 && m.trees[m.page] != nullptr) {
        Ui_DrawTree(m.trees[m.page]);
    }
}

void MgPause_CursorCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        // The node's own drawing is switched off at event 0; MgPause_DrawCursor draws its image at
        // event 1 in the wanted colours.
        node->flags &= uint8_t(~kUiDraws);
    } else if (event == 1) {
        MgPause_DrawCursor(node, 0xFFFFEBFFu, 0xAA5A00FFu, PauseEntry(node->value) == gMgPause.choice);
    }
}

void MgPause_MarkCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    // The highest value the page uses: 2 with three entries, 1 with two. Marks above it are left
    // as they are.
    const int32_t limit = gMgPause.page == 0 ? 2 : 1;
    if (event != 1 || node->value > uint64_t(limit)) {
        return;
    }
    if (PauseEntry(node->value) == gMgPause.choice) {
        node->flags |= kUiDraws;
    } else {
        node->flags &= uint8_t(~kUiDraws);
    }
}

// The two colour arguments apply only to an unlit entry; a lit one pulses between fixed colours.
// The after-game menu draws through here too and shares the pulse counter in gMgPause.
void MgPause_DrawCursor(UiNode* node, uint32_t primitive, uint32_t environment, int32_t highlighted) {
    CallList(kSprite2dSetup);
    Combine(0xFC30FE61u, 0x55FEF379u);
    if (highlighted == 0) {
        Prim(primitive);
        Env(environment);
    } else {
        MgPauseMenu& m = gMgPause;
        // The counter advances once per lit draw, not per update, and runs from 0 to 40, a cycle
        // of 41 draws. The cosine turns it into a v between 0 and 1; with a pulse factor of 0 the
        // angle never moves and v stays 0.
        m.pulse = m.pulse < 40 ? m.pulse + 1 : 0;
        const float theta = float(m.pulse) / 40.0f * gMgPausePulseFactor[0];
        const float v = (1.0f - Math_Cos(uint16_t(int32_t(std::lround(theta))))) / 2.0f;
        static constexpr int32_t kPrim0[3] = {255, 255, 100}, kPrim1[3] = {160, 120, 0};
        static constexpr int32_t kEnv0[3] = {160, 70, 0}, kEnv1[3] = {70, 40, 0};
        Prim(Lerp(v, kPrim0, kPrim1));
        Env(Lerp(v, kEnv0, kEnv1));
    }
    // Only an image node may be cast to UiImageNode. Other kinds draw nothing, but the closing
    // list below still runs.
    if (node->kind == kUiImage) {
        auto* image = reinterpret_cast<UiImageNode*>(node);
        int16_t origin[2];
        Ui_GetDrawOrigin(origin);
        Sprite_Draw(node->x + origin[0], node->y + origin[1], Sprite_Get(image->file, image->number), 0, 0);
    }
    CallList(kSpriteClose);
}

// ---- After-game menu ----

void MgAfterMenu_Init(MgContext* context) {
    MgAfterMenu& m = gMgAfterMenu;
    gMgCurrentAfterMenu = &m;
    m.choice = 1;
    // Leaves the pads alone for now: the first MgAfterMenu_Update sees this flag, saves them and
    // picks the starting item.
    m.flags |= kMgAfterMenuFirst;
    m.alpha = 0;
    m.tree = nullptr;
    MgPad_Init(&m.pad, context);
    m.layout = Archive_GetRomt3File(117);
    if (m.layout == nullptr) {
        return;
    }
    m.tree = MgUi_BuildTree(m.layout);
    Archive_PreloadUiScriptAssets(m.layout, &m.preload);
    static constexpr const char kItems[3][5] = {"PNC1", "PNC2", "PNC3"};
    static constexpr const char kMarks[3][5] = {"DUD3", "DUD4", "DUD2"};
    for (int i = 0; i < 3; i++) {
        // Value i stands for item i + 1; both callbacks below add the 1 when they compare with the
        // choice.
        MgUi_SetCallbackByTag(m.tree, HeapTag(kItems[i]), Code(&MgAfterMenu_CursorCallback), uint64_t(i));
        MgUi_SetCallbackByTag(m.tree, HeapTag(kMarks[i]), Code(&MgAfterMenu_MarkCallback), uint64_t(i));
        MgUi_AttachCursorTable(m.tree, HeapTag(kMarks[i]), &g_after_mark_tables[i]);
    }
}

int32_t MgAfterMenu_Update() {
    MgAfterMenu& m = gMgAfterMenu;
    // At 60 frames a second the delay is 120, so without a human the 121st read answers with every
    // button set.
    const uint16_t buttons = MgPad_Read(&m.pad, 2 * Video_GetFrameRate());
    if ((m.flags & kMgAfterMenuFirst) != 0) {
        m.flags &= ~kMgAfterMenuFirst;
        SavePadFlags(m.saved_pad_flags, true);
        // With nobody human the cursor starts on item 2, which the auto-press then confirms. A
        // missing context starts on item 1.
        m.choice = m.pad.context != nullptr && m.pad.context->humans == 0 ? 2 : 1;
        m.alpha = 0;
    }
    int32_t result = 0;
    // A is tested before the directions, so an auto-press, which has all bits set, confirms
    // instead of moving the cursor.
    if ((buttons & kButtonA) != 0) {
        if (m.choice == 1) {
            // Playing again will show this menu once more without a new MgAfterMenu_Init, so the
            // first-update work is armed again. Items 2 and 3 leave it unarmed.
            m.flags |= kMgAfterMenuFirst;
        }
        RestorePadFlags(m.saved_pad_flags);
        Sound_Play(kSoundRequestMenuConfirm);
        result = m.choice;
    } else {
        m.choice += ((buttons & kButtonDown) != 0 ? 1 : 0) - ((buttons & kButtonUp) != 0 ? 1 : 0);
        if (m.choice <= 0) {
            m.choice = 3;
        } else if (m.choice > 3) {
            m.choice = 1;
        }
        if ((buttons & (kButtonDown | kButtonUp)) != 0) {
            Sound_Play(kSoundRequestMenuCursor);
        }
    }
    m.alpha = RaiseAlpha(m.alpha);
    return result;
}

void MgAfterMenu_Draw() {
    const MgAfterMenu& m = gMgAfterMenu;
    MgDraw_DarkenScreen(m.alpha);
    if (m.tree != nullptr) {
        Ui_DrawTree(m.tree);
    }
}

void MgAfterMenu_Reset() {
    // Only the darkening starts over; choice, flags and tree keep their state.
    gMgAfterMenu.alpha = 0;
}

void MgAfterMenu_CursorCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
    } else if (event == 1) {
        // The range test runs on the full 64-bit value, before it is narrowed for the comparison.
        const bool lit = node->value <= 2 && gMgAfterMenu.choice == int32_t(node->value) + 1;
        MgPause_DrawCursor(node, 0xFFFFEBAAu, 0xAA5A00FFu, lit ? 1 : 0);
    }
}

void MgAfterMenu_MarkCallback(int32_t event, UiNode* node) {
    // At event 1 exactly the chosen item's mark is switched on and the others off; event 0 hides
    // the mark, and other events leave it unchanged.
    if (event == 1 && gMgAfterMenu.choice == int32_t(node->value) + 1) {
        node->flags |= kUiDraws;
    } else if (event == 0 || event == 1) {
        node->flags &= uint8_t(~kUiDraws);
    }
}

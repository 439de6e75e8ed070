// fragment30: the lab hub's run, set-up, per-frame update and help line.
#include "fragments/lab_hub/lab_hub.h"

#include <cstdio>
#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

// Allocated in LabHub_Setup and freed at the end of fragment30. It stays null when the heap has no
// room, so code that runs in that case tests it first.
LabHubState* gLabHubState;

namespace {

constexpr uint32_t kRegionTag = HeapTag("LABO");
constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kDirections = kUp | kDown | kLeft | kRight;
// Files 16 and 17 must stay in this list, because LabHub_Setup takes the frame and fill textures
// from them right after loading it.
constexpr uint16_t kSpriteFiles[] = {27, 239, 121, 56, 164, 334, 245, 160, 161, 162, 163, 16, 17};

ScreenContext* g_screen;
// Handed to the text code as a table by LabHub_Setup, so it has to outlive that call.
TextInlineImage g_inlineImages[2];

// Scales frame counts written for 60 frames a second, so times last equally long at other rates:
// at 50 the factor is about 0.83.
float Rate60() {
    return float(Video_GetFrameRate()) / 60.0f;
}

// At 60 frames a second this is 30 to 150 frames, the + 1 making the upper end reachable. The
// result must not be 0, because LabHub_Update decrements the timer before testing it.
uint8_t OpenEyesTime() {
    const float f = Rate60();
    return uint8_t(LabUi_Round(30.0f * f) +
                   int32_t(LabUi_RandomBelow(uint32_t(LabUi_Round(150.0f * f) - LabUi_Round(30.0f * f) + 1))));
}

bool FirstGeneration() {
    return LabUi_IsFirstGenCart();
}

// Row 2 is the main row with columns 0 to 3. Above it only three places exist: the item gift at
// column 2 of row 0, giftA at column 3 of row 0 and giftB at column 3 of row 1.
void LabHub_SetCursor(LabHubState* s, uint16_t col, uint16_t row) {
    s->col = col;
    s->row = row;
}

// The windows' size at opening step k of 6, centred on their final centres.
void LabHub_ZoomRect(LabHubState* s) {
    if (s->zoom == 0) {
        s->rectA = {43, 35, 345, 51};
        s->rectB = {43, 340, 553, 107};
        return;
    }
    // k runs from 0 at zoom 6, where both windows are 32 by 32, towards 1. At zoom 2 it is 4/6, so
    // rectA is 209 + 32 = 241 wide and 13 + 32 = 45 high, placed at 95, 38.
    const float k = float(6 - s->zoom) / 6.0f;
    const auto size = [k](int32_t grow, int32_t cx, int32_t cy, int32_t growH) {
        const uint16_t w = uint16_t(LabUi_Round(float(grow) * k) + 32);
        const uint16_t h = uint16_t(LabUi_Round(float(growH) * k) + 32);
        return LabHubRect{int16_t(cx - w / 2), int16_t(cy - h / 2), w, h};
    };
    s->rectA = size(313, 215, 60, 19);
    s->rectB = size(521, 319, 393, 75);
}

void Confirm(LabHubState* s) {
    const bool mainRow = s->row == 2;
    // Without placeOk only columns 1 and 2 of the main row can be chosen. The refusal number picks
    // the help line, 27 + 1 = 28 here.
    if (s->placeOk == 0 && !(mainRow && (s->col == 1 || s->col == 2))) {
        Sound_PlayEventEffect(5);
        s->refusal = 1;
        return;
    }
    // Without giftsOk the main row's columns 0 to 2 still work, while column 3 and the gifts are
    // refused.
    if (s->giftsOk == 0 && !(mainRow && s->col <= 2)) {
        Sound_PlayEventEffect(5);
        s->refusal = 5;
        return;
    }
    if (mainRow) {
        switch (s->col) {
            case 0:
                if (LabHub_CountUsableCarts() >= 2) {
                    Sound_PlayEventEffect(83);
                    // Changing nextStep from 7 is what ends the loop in fragment30.
                    gLabShared.nextStep = 5;
                } else {
                    Sound_PlayEventEffect(5);
                    s->refusal = 2;
                }
                return;
            case 1:
                Sound_PlayEventEffect(84);
                gLabShared.nextStep = 6;
                return;
            case 2:
                Sound_PlayEventEffect(82);
                gLabShared.nextStep = 1;
                return;
            default:
                Sound_PlayEventEffect(81);
                gLabShared.nextStep = 0;
                return;
        }
    }
    // The gifts leave nextStep alone, so the hub keeps running whether or not the gift could be
    // opened.
    if (s->row == 0 && s->col == 2) {
        if (LabHub_OpenItemGift(s->itemGift) != 0) {
            Sound_PlayEventEffect(85);
        } else {
            Sound_PlayEventEffect(5);
            s->refusal = 3;
        }
        return;
    }
    if (LabHub_OpenCreatureGift(s->row == 0 ? s->giftA : s->giftB) != 0) {
        Sound_PlayEventEffect(85);
    } else {
        Sound_PlayEventEffect(5);
        s->refusal = 4;
    }
}

void Move(LabHubState* s, uint16_t dpad) {
    const uint16_t col = s->col, row = s->row;
    // Left and right are tested first, so a diagonal counts as a sideways move.
    if (dpad & (kRight | kLeft)) {
        if (row == 2) {
            // Adding 3 modulo 4 steps left without going below zero: column 0 becomes 3.
            s->col = dpad & kRight ? uint16_t((col + 1) % 4) : uint16_t((col + 3) % 4);
        } else if (row == 0) {
            // Row 0 does not wrap, and the cursor only crosses to a column that holds a gift.
            if (col == 3 && s->itemGift != 0) {
                s->col = 2;
            } else if (col == 2 && s->giftA != 0) {
                s->col = 3;
            }
        }
    } else if (dpad & kDown) {
        if (row == 1) {
            s->row = 2;
        } else if (row == 0) {
            // With a second creature the way down leads through row 1, even from the item in
            // column 2.
            if (s->giftB != 0) {
                LabHub_SetCursor(s, 3, 1);
            } else {
                s->row = 2;
            }
        }
    } else if (dpad & kUp) {
        if (row == 2) {
            if (s->giftB != 0) {
                LabHub_SetCursor(s, 3, 1);
            } else if (s->itemGift != 0 || s->giftA != 0) {
                // Coming from column 3 the cursor goes to the creature if there is one; from the
                // other columns it prefers the item. Without an item, giftA is known to be there
                // from the test above.
                const bool third = (col == 3 && s->giftA != 0) || s->itemGift == 0;
                LabHub_SetCursor(s, third ? 3 : 2, 0);
            }
        } else if (row == 1 && s->giftA != 0) {
            LabHub_SetCursor(s, 3, 0);
        }
    }
    // A press that leads nowhere makes no sound and leaves the refusal text standing.
    if (s->col == col && s->row == row) {
        return;
    }
    Sound_PlayEventEffect(1);
    s->refusal = 0;
    s->talkTimer = 9;
    // Tests the old position: a gift loses its "new" text when the cursor leaves it, not when it
    // arrives.
    if (col == 2 && row == 0) {
        s->itemNew = 0;
    } else if (col == 3 && row <= 1) {
        s->creatureNew = 0;
    }
}

}  // namespace

// A port counts unless its load error is 1 or 4.
int32_t LabHub_CountUsableCarts() {
    int32_t n = 0;
    for (int32_t port = 0; port < 4; port++) {
        const int32_t error = GbCart_GetLoadError(port);
        n += error != 1 && error != 4;
    }
    return n;
}

void LabHub_Setup(int32_t previous) {
    HeapPool* pool = Heap_CreatePool(0x18000, 0);
    auto* s = static_cast<LabHubState*>(Heap_AllocScratch(sizeof(LabHubState)));
    gLabHubState = s;
    const int32_t port = Mode_GetSelectedPort();
    gLabShared.port = uint8_t(port);
    gLabShared.trainerId = uint16_t(GbCart_GetTrainerId(port));
    gLabShared.cartKind = uint8_t(GbCart_GetKind(port));
    // The name is read into a larger buffer, then cut to the shared field and terminated there, so
    // a long name cannot run over its end.
    char name[sizeof gLabShared.trainerName + 16] = {};
    GbCart_CopyTrainerName(port, name);
    std::memcpy(gLabShared.trainerName, name, sizeof gLabShared.trainerName - 1);
    gLabShared.trainerName[sizeof gLabShared.trainerName - 1] = 0;
    for (uint16_t file : kSpriteFiles) {
        Sprite_LoadFile(file);
    }
    gLabShared.frameTexture = Sprite_Get(16, 1);
    gLabShared.fillTexture = Sprite_Get(17, 0);
    Save_OpenBank(3);
    Sprite_LoadFile(55);
    uint8_t options[kSaveOptionsSize] = {};
    Settings_GetOptions(options);
    SpriteImage* first = nullptr;
    // Bit 0 of the fourth option byte chooses the first inline image; file 323 is loaded only when
    // it is needed.
    if ((options[3] & 1) != 0) {
        first = Sprite_Get(55, 1);
    } else {
        Sprite_LoadFile(323);
        first = Sprite_Get(323, 0);
    }
    Text_SetInlineImageTable(g_inlineImages, 2);
    Text_SetInlineImage(0, first, nullptr, 0);
    Text_SetInlineImage(1, Sprite_Get(55, 0), nullptr, 0);
    Msg_LoadFile(30);
    Msg_LoadFile(8);
    Msg_LoadFile(39);
    gLabBackground = Archive_GetRomt8File(3);
    gLabShared.screenVisible = 1;
    gLabShared.screenHasFocus = 1;
    // 7 means stay in the hub: the loop in fragment30 runs while this value stands.
    gLabShared.nextStep = 7;
    LabUi_ResetPanels();
    // Tested only here, after the shared words are filled and the panels reset, because the caller
    // still goes through its closing steps without a state.
    if (s == nullptr) {
        // No room for the hub's state: nothing can be shown, the lab is left.
        std::fprintf(stderr, "[lab] the hub has no room for its state; the lab is left\n");
        gLabShared.nextStep = 8;
        return;
    }
    std::memset(s, 0, sizeof *s);
    s->pool = pool;
    const int32_t slot = port;
    // The condition covers both tests before the question mark: a first-generation cartridge or a
    // clear flag 13 gives no item gift.
    s->itemGift = FirstGeneration() || GbCart_IsSlotFlag13Clear(slot) ? 0 : uint8_t(GbCart_GetGiftHandout(slot));
    const uint8_t offers[2] = {uint8_t(Settings_GetPairByte(0) != 0 ? 83 : 0),
                               uint8_t(Settings_GetPairByte(1) != 0 ? 207 : 0)};
    // Offers move up to fill giftA first. If only the second stands, giftA is 207 and giftB is 0,
    // so giftB is never set without giftA, which Move relies on.
    s->giftA = offers[0] != 0 ? offers[0] : offers[1];
    s->giftB = offers[0] != 0 ? offers[1] : 0;
    if (s->itemGift != 0) {
        PcItems_LoadCartridgeItems(pool);
    }
    const bool offered = s->itemGift != 0 || s->giftA != 0;
    // -1 holds the greeting until a button is pressed. It is used only when the previous step was
    // 8 and there is a gift to announce.
    s->greeting = offered && previous == 8 ? -1 : 0;
    s->zoom = 6;
    s->blinkTimer = OpenEyesTime();
    s->talkTimer = 9;
    // Returning from a step puts the cursor back on the entry that Confirm had started it from: 1
    // is column 2, 5 is column 0 and 6 is column 1.
    switch (previous) {
        case 1:
            LabHub_SetCursor(s, 2, 2);
            break;
        case 5:
            LabHub_SetCursor(s, 0, 2);
            break;
        case 6:
            LabHub_SetCursor(s, 1, 2);
            break;
        case 8:
            if (s->itemGift != 0) {
                LabHub_SetCursor(s, 2, 0);
                s->itemNew = 1;
                if (s->giftA != 0) {
                    // With a creature gift as well, the cursor stands on the creature.
                    LabHub_SetCursor(s, 3, 0);
                    s->creatureNew = 1;
                }
            } else if (s->giftA != 0) {
                LabHub_SetCursor(s, 3, 0);
                s->creatureNew = 1;
            } else {
                LabHub_SetCursor(s, 3, 2);
            }
            break;
        default:
            LabHub_SetCursor(s, 3, 2);
            break;
    }
    s->framing = 1;
    s->placeOk = GbCart_TestSlotFlag8(slot);
    s->giftsOk = FirstGeneration() ? 1 : GbCart_TestSlotFlag20(slot);
    s->refusal = 0;
    const float f = Rate60();
    LabUi_InitPulse(&s->pulse, 0, 255, 0, uint8_t(LabUi_Round(2 * f)), uint8_t(LabUi_Round(20 * f)),
                    uint8_t(LabUi_Round(2 * f)), uint8_t(LabUi_Round(20 * f)));
    // Needs zoom to be set already, so that the first frames drawn have the small windows.
    LabHub_ZoomRect(s);
}

void LabHub_Update() {
    LabHubState* s = gLabHubState;
    if (s == nullptr) {
        return;
    }
    // The six opening steps take no input and hold the blink timer still.
    if (s->zoom > 0) {
        s->zoom--;
        LabHub_ZoomRect(s);
        if (s->zoom == 0) {
            s->framing = 0;
        }
        return;
    }
    if (--s->blinkTimer == 0) {
        s->eyesClosed ^= 1;
        // Closed eyes last 2 to 8 frames at 60 frames a second; the + 2 keeps the timer above 0.
        s->blinkTimer = s->eyesClosed != 0
                            ? uint8_t(LabUi_RandomBelow(uint32_t(LabUi_Round(8.0f * Rate60()) - 1)) + 2)
                            : OpenEyesTime();
    }
    if (s->talkTimer > 0) {
        s->talkTimer--;
    }
    // The face above keeps blinking while another panel has the focus, but the buttons are not for
    // the hub.
    if (gLabShared.screenHasFocus == 0) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    // While the greeting waits, only A or a direction dismisses it, so B cannot leave the lab yet.
    if (s->greeting < 0) {
        if (pressed & (kA | kDirections)) {
            s->greeting = 6;
            Sound_PlayEventEffect(4);
        }
        return;
    }
    if (s->greeting > 0) {
        // Counts 6 down to 0 and takes no input meanwhile, so the press that ended the greeting
        // does not also choose an entry.
        if (--s->greeting > 0) {
            s->talkTimer = 9;
        }
        return;
    }
    if (pressed & kB) {
        Sound_PlayEventEffect(3);
        gLabShared.nextStep = 8;
    } else if (pressed & kA) {
        Confirm(s);
    } else {
        Move(s, Input_GetRepeatedDpad());
    }
}

// Returns a message number, or -1 for no text. The greeting comes before a refusal, and a refusal
// before the text of the cursor's place.
int32_t LabHub_HelpMessage() {
    const LabHubState* s = gLabHubState;
    if (s == nullptr) {
        return -1;
    }
    if (s->greeting != 0) {
        const bool creature = s->giftA != 0;
        if (s->itemGift != 0) {
            return creature ? 14 : 10;
        }
        return creature ? 12 : -1;
    }
    if (s->refusal != 0) {
        return int32_t(27 + s->refusal);
    }
    if (s->row == 2) {
        if (s->col == 2 && !FirstGeneration() && GbCart_CountOwnedSpecies(gLabShared.port) < 100) {
            return 8;
        }
        if (s->col == 3 && FirstGeneration()) {
            return 9;
        }
        // Columns 0 to 3 give messages 2 to 5, apart from the two exceptions above.
        return s->col + 2;
    }
    if (s->row == 0 && s->col == 2) {
        return s->itemNew != 0 ? 11 : 6;
    }
    // Only the creature places are left at this point, so the flag cannot affect the item's text.
    if (s->creatureNew != 0) {
        return 13;
    }
    return s->row == 0 ? 7 : 15;
}

void LabHub_FadeOut() {
    LabHubState* s = gLabHubState;
    // The same n drives the fades and the loop below, so the drawing lasts exactly as long as the
    // fade.
    const int32_t n = int32_t(float(Video_GetFrameRate()) * gLabHubFadeOut * 0.5f);
    // Only leaving the lab fades the sound; for the other steps it plays on.
    if (gLabShared.nextStep == 8) {
        Sound_FadeOutAllInFrames(n);
        Screen_SetFillColor(0xFFFF);
    }
    if (s != nullptr) {
        s->framing = 1;
    }
    Screen_FadeOut(n);
    for (int32_t i = 0; i < n; i++) {
        Input_ReadPads();
        LabHub_Draw(2);
    }
}

uint32_t fragment30(uint64_t previous, uint64_t) {
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(81920, 0);
    g_screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(7);
    gLabShared.textPrinter = Text_CreatePrinter(12, 0);
    LabHub_Setup(int32_t(previous));
    Screen_Open(g_screen);
    // Without a state the fade and the loop are skipped, and nextStep is already 8.
    if (gLabHubState != nullptr) {
        Screen_SetFillColor(1);
        LabUi_FadeFrames(true, gLabHubFadeIn, [] { LabHub_Draw(0); });
        Sound_PlayEventEffect(4);
        while (gLabShared.nextStep == 7) {
            // Read while the notice box is shown too: B gives a failed gift write up.
            Input_ReadPads();
            LabHub_Update();
            LabUi_UpdatePanels();
            LabHub_Draw(1);
        }
        LabHub_FadeOut();
    }
    Screen_Close();
    if (gLabHubState != nullptr) {
        Heap_FreeScratch(gLabHubState);
        gLabHubState = nullptr;
    }
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    // Popped last and with the tag that was pushed, after the things allocated inside the region
    // have been released.
    Heap_PopRegion(kRegionTag);
    return gLabShared.nextStep;
}

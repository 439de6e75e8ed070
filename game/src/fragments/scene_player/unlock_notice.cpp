// The unlock notice's set-up, progress record and state machine.
#include "fragments/scene_player/unlock_notice.h"

#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "graphics/vectors.h"
#include "libultra/os_cont.h"
#include "sound/game_sound.h"

namespace {

// Runs a two-window notice as a plain record: UnlockNotice_SetUp fills it and each
// UnlockNotice_Step advances it by one frame. States 0 to 5 follow in order: wait, slide in,
// flash, wait for A, slide out, wait again, after which running is cleared. The states share one
// counter, so a state that counts must find it at zero. UnlockNotice_RecordProgress stands apart
// and touches only the save.
constexpr int32_t kMusicNotice = 79;
constexpr int32_t kMusicAfter = 37;
constexpr int32_t kSlideIn = 50;
constexpr int32_t kSlideOut = 70;
constexpr int32_t kColourStep = 50;

int16_t Toward(int16_t v, int32_t target, int32_t step) {
    return int16_t(Math_StepToward(v, target, step, step));
}

// Moves three channels toward a colour; true when all arrived.
bool ColourToward(uint8_t* c, const uint8_t* target) {
    bool there = true;
    for (int32_t i = 0; i < 3; i++) {
        // From 40 to 255 a channel goes 90, 140, 190, 240, 255: five calls. Every channel is
        // stepped, even when an earlier one has not arrived.
        c[i] = uint8_t(Math_StepToward(c[i], target[i], kColourStep, kColourStep));
        there = there && c[i] == target[i];
    }
    return there;
}

}  // namespace

bool UnlockNotice_SetUp(UnlockNotice* n, int32_t index, const uint8_t* colour_a, const uint8_t* colour_b,
                        const uint8_t* flash_env, const uint8_t* flash_prim) {
    // Checked before the record is touched, so a refused index leaves it as it was.
    if (index < 0 || index >= kUnlockNoticeRows) {
        return false;
    }
    *n = UnlockNotice{};
    std::memcpy(n->colour_a, colour_a, 3);
    std::memcpy(n->colour_b, colour_b, 3);
    std::memcpy(n->flash_env, flash_env, 3);
    std::memcpy(n->flash_prim, flash_prim, 3);
    const int16_t ys[2] = {560, -280};
    for (int32_t i = 0; i < 2; i++) {
        NoticeWindow& w = n->windows[i];
        w.x = 115;
        w.y = ys[i];
        w.index = int16_t(index);
        std::memcpy(w.prim, colour_a, 3);
        std::memcpy(w.env, colour_b, 3);
    }
    return true;
}

void UnlockNotice_RecordProgress(int32_t index) {
    if (index < 0 || index >= kUnlockNoticeRows) {
        return;
    }
    Save_OpenBank(3);
    // All eight bytes are read first so that only byte 0 changes when they are written back.
    uint8_t progress[8] = {};
    Settings_GetProgress(progress);
    progress[0] = uint8_t(index + 1);
    Settings_SetProgress(progress);
    // The checksum must cover the new byte, so it is renewed after the change and before the banks
    // are written.
    Save_UpdateBlockChecksum(20, 0);
    Save_WriteAllBanks();
}

void UnlockNotice_StepColors(UnlockNotice* n, NoticeWindow* w) {
    if (w->colour_state == 2) {
        // Both colours are stepped before the test, so neither waits for the other.
        const bool env = ColourToward(w->env, n->flash_env);
        const bool prim = ColourToward(w->prim, n->flash_prim);
        if (env && prim) {
            w->colour_state = 1;
        }
    } else if (w->colour_state == 1) {
        const bool env = ColourToward(w->env, n->colour_b);
        const bool prim = ColourToward(w->prim, n->colour_a);
        if (env && prim) {
            w->colour_state = 0;
        }
    }
}

void UnlockNotice_Step(UnlockNotice* n, uint16_t pressed) {
    NoticeWindow& w1 = n->windows[0];
    NoticeWindow& w2 = n->windows[1];
    switch (n->state) {
        case 0:
            // The old value is compared, so the 16th call moves on.
            if (n->counter++ == 15) {
                n->state = 1;
                Sound_PlayEventEffect(kSoundEventWindowIn);
                Sound_PlayEventEffect(kSoundEventWindowIn);
                Music_Start(kMusicNotice);
            }
            break;
        case 1:
            w1.y = Toward(w1.y, 155, kSlideIn);
            w2.y = Toward(w2.y, 87, kSlideIn);
            if (w1.y == 155 && w2.y == 87) {
                n->state = 2;
                // The flash begins in the same frame the windows arrive, the ninth of the slide:
                // window 1 has 405 to go at 50 a frame.
                w1.colour_state = w2.colour_state = 2;
                UnlockNotice_StepColors(n, &w1);
                UnlockNotice_StepColors(n, &w2);
                Sound_PlayEventEffect(kSoundEventAppear);
                n->counter = 0;
            }
            break;
        case 2:
            UnlockNotice_StepColors(n, &w1);
            UnlockNotice_StepColors(n, &w2);
            if (n->counter <= 100) {
                if (++n->counter == 85) {
                    Music_Start(kMusicAfter);
                }
            }
            // At 50 a frame no channel needs more than six steps each way, so it is the 86 counted
            // frames that hold this state.
            if (w1.colour_state == 0 && w2.colour_state == 0 && n->counter >= 86) {
                n->state = 3;
                n->counter = 0;
            }
            break;
        case 3:
            if (n->counter <= 59) {
                n->counter++;
            } else if ((pressed & A_BUTTON) != 0) {
                n->state = 4;
                Sound_PlayEventEffect(kSoundEventWindowOutLeft);
                Sound_PlayEventEffect(kSoundEventWindowOutRight);
            }
            break;
        case 4:
            w1.x = Toward(w1.x, 650, kSlideOut);
            w2.x = Toward(w2.x, -420, kSlideOut);
            // Set from the first slide-out frame, which switches UnlockNotice_LargePictureField to
            // 52 for the rest of the notice.
            n->leaving = 1;
            if (w1.x == 650 && w2.x == -420) {
                n->state = 5;
                n->counter = 0;
            }
            break;
        case 5:
            if (n->counter++ == 12) {
                n->running = false;
            }
            break;
        default: break;
    }
}

int32_t UnlockNotice_LargePictureField(const UnlockNotice* n) {
    if (n->leaving != 0) {
        return 52;
    }
    return n->windows[0].index == 1 ? 44 : -1;
}

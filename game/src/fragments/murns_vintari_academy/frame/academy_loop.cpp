// The academy's frame loop: the screen changes with their regions, the loop's passes (input held
// back while fading, on a screen's first frames and while a change settles), the frame's drawing
// and the exit fades; the screens are the rows of the screen table, which the entry holds.
//
// `Academy_SetScreen` (the "WALL" region round every screen), the frame loop (input blanked while
// fading, on a screen's first 4 frames and while a change settles; changes at the end of the
// frame), the frame's drawing and the exit fades; the medals' and the third edition's checks.
#include <algorithm>
#include <cstring>

#include "data/save_records.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/model_views.h"
#include "pending/pending.h"
#include "sound/driver.h"

// Runs the academy's screens frame by frame until the exit fade is over, with the shared state
// held in gAcademy. Each frame reads the pad, runs the current screen, draws it and then steps a
// fade state: 0 fading in, 1 running, 2 holding before the fade for exit code 2, 3 fading out, 4
// finished. A screen asks for another by returning its number from its run function. The switch
// waits until the frame has been presented, because it frees the trees that the frame draws.
AcademyState gAcademy;

namespace {

constexpr uint32_t kWallTag = HeapTag("WALL");
constexpr uint32_t kLessonRegionTag = HeapTag("RscZ");
constexpr uint32_t kLessonSceneTag = HeapTag("OGSC");

// Each flag is cleared along with its region, so a repeated call pops nothing twice. WALL goes
// last because it is pushed before a screen's init runs.
void PopScreenRegions() {
    if (gAcademy.lesson_region_pushed != 0) {
        gAcademy.lesson_region_pushed = 0;
        AcademyLib_PopRegion(kLessonRegionTag);
    }
    if (gAcademy.lesson_scene_pushed != 0) {
        gAcademy.lesson_scene_pushed = 0;
        AcademyLib_PopRegion(kLessonSceneTag);
    }
    if (gAcademy.wall_pushed != 0) {
        gAcademy.wall_pushed = 0;
        AcademyLib_PopRegion(kWallTag);
    }
}

// Blanks the words the screens read: that changes the pad's record.
void BlankPad() {
    InputPad* pad = Input_PlayerPad[0];
    if (pad != nullptr) {
        pad->held = 0;
        pad->pressed = 0;
        pad->repeat = 0;
    }
}

}  // namespace

// The low three bits must all be set: 7 or 15 gives 1, 5 gives 0.
int32_t Academy_HasAllMedals() {
    return (Progress_GetLastByte() & 7) == 7 ? 1 : 0;
}

// Language 0 passes unconditionally; any other needs both bit 0 of options[1] and all the medals.
int32_t Academy_IsQuesselUnlocked() {
    if (Game_GetLanguage() == 0) {
        return 1;
    }
    return (gAcademy.options[1] & 1) != 0 && Academy_HasAllMedals() != 0 ? 1 : 0;
}

// Asking for the current screen does nothing, so its init does not run again.
void Academy_SetScreen(int32_t n) {
    if (n == gAcademy.screen) {
        return;
    }
    // The patch nodes are collected from the trees, so the list is emptied before the trees are
    // freed.
    AcademyLib_ClearPatchNodes();
    gAcademy.screen = uint16_t(n);
    gAcademy.frames_on_screen = 0;
    std::memset(gAcademy.work, 0, sizeof gAcademy.work);
    Academy_FreeTrees();
    AcademyLib_ResetScissor();
    PopScreenRegions();
    // Pushed before the background is fetched and init runs, so that the new screen's loads come
    // inside the region the next change pops.
    AcademyLib_PushRegion(kWallTag);
    gAcademy.wall_pushed = 1;
    const AcademyScreen* s = n >= 0 && n < kAcademyScreens ? &gAcademyScreens[n] : nullptr;
    gAcademy.background = s != nullptr && s->background >= 0 ? Archive_GetRomt8File(s->background) : nullptr;
    if (s != nullptr && s->init != nullptr) {
        s->init();
    }
}

// Without a run function, or with a number outside the table, the current number comes back, which
// the loop takes as no change.
int32_t Academy_RunScreen() {
    const int32_t n = gAcademy.screen;
    if (n >= 0 && n < kAcademyScreens && gAcademyScreens[n].run != nullptr) {
        return gAcademyScreens[n].run();
    }
    return n;
}

void Academy_DrawScreen() {
    const int32_t n = gAcademy.screen;
    if (n >= 0 && n < kAcademyScreens && gAcademyScreens[n].draw != nullptr) {
        gAcademyScreens[n].draw();
    }
}

void Academy_DrawFrame() {
    if (gAcademyHooks.update_family_portraits != nullptr) {
        gAcademyHooks.update_family_portraits();
    }
    if (gAcademyHooks.update_species_model != nullptr) {
        gAcademyHooks.update_species_model();
    }
    Academy_RunGridJobs();
    Screen_BeginDraw();
    if (AcademyLib_NeedsFullRedraw() == 0) {
        AcademyLib_DrawPatches(gAcademy.background);
    } else if (gAcademy.background != nullptr) {
        Academy_ResetRenderMode();
        Gfx_DrawScreenImage(gAcademy.background);
    }
    Academy_DrawTrees();
    AcademyLib_ApplyScissor();
    Academy_DrawScreen();
    Academy_GridCheckScratch();
    Screen_PresentFrame();
    // The flag is cleared after the switch, so a change scheduled from within init would be
    // dropped.
    if (gAcademy.change_scheduled != 0) {
        Academy_SetScreen(gAcademy.next_screen);
        gAcademy.change_scheduled = 0;
    }
    gAcademyFrameCounter++;
    // SetScreen zeroes this count just above, so a new screen's first run already sees 1. It stops
    // at 1000 and cannot wrap.
    if (gAcademy.frames_on_screen < 1000) {
        gAcademy.frames_on_screen++;
    }
}

int32_t Academy_StepFade(int32_t state) {
    switch (state) {
        case 0: return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1:
            if (gAcademy.exit_code <= 0) {
                return 1;
            }
            if (gAcademy.exit_code == 2) {
                // The hold is counted down in state 2: with a count of 10, ten frames pass there
                // and the next one starts the fade.
                gAcademy.exit_hold = int16_t(AcademyLib_Frames(10));
                return 2;
            }
            Screen_SetFillColor(0xFFFF);
            Screen_FadeOut(AcademyLib_Frames(5));
            // Only exit code 1 fades the sound here; codes above 2 leave it playing.
            if (gAcademy.exit_code == 1) {
                Sound_FadeOutAllInFrames(AcademyLib_Frames(5));
            }
            return 3;
        case 2:
            if (gAcademy.exit_hold > 0) {
                gAcademy.exit_hold--;
                return 2;
            }
            Screen_SetFillColor(0x0001);
            Screen_FadeOut(AcademyLib_Frames(5));
            Sound_FadeOutAllInFrames(AcademyLib_Frames(5));
            return 3;
        case 3: return Screen_GetFadeState() == 1 ? 4 : 3;
        default: return 4;
    }
}

int32_t Academy_LoopFrame(int32_t state) {
    Input_ReadPads();
    // Copied before any blanking, so pad_copy keeps the real input even on frames where the
    // screens see none.
    std::memcpy(gAcademy.pad_copy, &Input_ReadPad(0), std::min(sizeof gAcademy.pad_copy, sizeof(InputPad)));
    if (state != 1 || gAcademy.frames_on_screen < 4 || gAcademy.change_pending != 0) {
        BlankPad();
    }
    AcademyLib_MarkScreenMoving();
    const int32_t r = Academy_RunScreen();
    if (r != gAcademy.screen) {
        gAcademy.change_pending = 1;
        // Counted only on frames that ask for no further change: 4 runs down to -1, so the new
        // screen gets five blanked frames. Another change in that time starts the count again.
        gAcademy.hold = 4;
        gAcademy.change_scheduled = 1;
        gAcademy.next_screen = int16_t(r);
    } else if (gAcademy.change_pending != 0) {
        if (--gAcademy.hold < 0) {
            gAcademy.change_pending = 0;
        }
    }
    // A request in state 1 is rendered once, ahead of the drawing, and state 2 keeps it from being
    // rendered again.
    if (gAcademy.model_view_state == 1) {
        gAcademy.model_image = ModelView_Render(static_cast<ModelView*>(gAcademy.model_view));
        gAcademy.model_view_state = 2;
    }
    Academy_DrawFrame();
    return Academy_StepFade(state);
}

void Academy_RunLoop() {
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(AcademyLib_Frames(5));
    gAcademy.change_pending = 0;
    gAcademy.change_scheduled = 0;
    gAcademy.lesson_scene_pushed = 0;
    Academy_CancelGridJobs();
    AcademyLib_ForceFullRedraw(12);
    for (int32_t state = 0; state != 4;) {
        state = Academy_LoopFrame(state);
    }
}

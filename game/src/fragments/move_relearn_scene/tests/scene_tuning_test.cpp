// The tuning pages: the light page's line 10, the creature page's bounds, the 21-frame blink.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fragments/move_relearn_scene/scene_tuning.h"
#include "libultra/os_cont.h"

namespace {

// Light 1's colours start close to 255, so a few steps are enough to reach the wrap.
SceneTuning Lit() {
    SceneTuning t{};
    t.near_plane = 100;
    t.far_plane = 5000;
    t.lights[0] = {{10, 20, 30, 40}, 0, 0};
    t.lights[1] = {{250, 251, 252, 253}, 0, 0};
    t.ambient[0] = 7;
    return t;
}

TEST(SceneTuning, LineTenOfTheLightPageSelectsAndEditsNothing) {
    SceneTuning t = Lit();
    t.light_line = 9;
    Tuning_EditLightPage(&t, D_JPAD, 0, 0, 0);
    EXPECT_EQ(t.light_line, 10);
    // The second press starts on the last line and must leave the selection there.
    Tuning_EditLightPage(&t, D_JPAD, 0, 0, 0);
    EXPECT_EQ(t.light_line, 10);
    const SceneTuning before = t;
    Tuning_EditLightPage(&t, R_JPAD, R_CBUTTONS, 0, 0);
    Tuning_EditLightPage(&t, L_JPAD, L_CBUTTONS, 0, 0);
    EXPECT_EQ(std::memcmp(&before, &t, sizeof t), 0);
    // Every line stays shown: the title, ten lines and the angles.
    t.blink = 0;
    TuningLine lines[kTuningMaxLines];
    EXPECT_EQ(Tuning_LightPageLines(t, lines), 12);
}

TEST(SceneTuning, LightPageStepsWrapColoursAndSwitchTheLight) {
    SceneTuning t = Lit();
    t.light_number = 1;
    t.light_line = 3;
    Tuning_EditLightPage(&t, R_JPAD, R_CBUTTONS, 0, 0);  // the tap, not the held step
    EXPECT_EQ(t.lights[1].colour[0], 251);
    // Held alone, the button steps by 5: 251 + 5 = 256, which becomes 0. In the call before, the
    // tap moved 250 by only 1 although the button was held too.
    Tuning_EditLightPage(&t, 0, R_CBUTTONS, 0, 0);
    EXPECT_EQ(t.lights[1].colour[0], 0);  // 256 wraps
    t.light_line = 2;
    // The press selects light 0 first and the stick then turns that light, not light 1, in the
    // same call; its angles started at 0.
    Tuning_EditLightPage(&t, L_JPAD, 0, 10.0f, -10.0f);
    EXPECT_EQ(t.light_number, 0);
    EXPECT_EQ(t.lights[0].a_y, 256);
    EXPECT_EQ(t.lights[0].a_x, -256);
    t.light_line = 0;
    // The two directions must cancel out: if only one acted, the near plane would move away from
    // 100.
    Tuning_EditLightPage(&t, R_JPAD | L_JPAD, R_CBUTTONS, 0, 0);  // both act in one step
    EXPECT_EQ(t.near_plane, 100);
}

TEST(SceneTuning, CreaturePageStaysWithinItsLines) {
    SceneTuning t{};
    CreatureTuning v{};
    t.creature_line = 12;
    for (int i = 0; i < 3; i++) Tuning_EditCreaturePage(&t, &v, D_JPAD, 0);
    EXPECT_EQ(t.creature_line, 13);
    Tuning_EditCreaturePage(&t, &v, R_JPAD, 0);
    EXPECT_EQ(v.offsety, 1.0f);
    t.creature_line = 0;
    // Up on the first line must neither wrap to the last line nor go negative.
    Tuning_EditCreaturePage(&t, &v, U_JPAD, 0);
    EXPECT_EQ(t.creature_line, 0);
    t.creature_line = 6;
    Tuning_EditCreaturePage(&t, &v, 0, R_CBUTTONS);
    EXPECT_FLOAT_EQ(v.move_speed, 0.01f);
    t.creature_line = 8;
    Tuning_EditCreaturePage(&t, &v, L_JPAD, 0);
    EXPECT_EQ(v.search_null, -5.0f);
}

TEST(SceneTuning, TheSelectedLineBlinksTwentyOneFramesWithTenHidden) {
    SceneTuning t = Lit();
    t.light_line = 4;
    int hidden = 0, frames = 0;
    const int start = t.blink;
    // The body has to run before the test, because blink equals start on entry. Ending when the
    // value comes round again measures the cycle without assuming where it starts.
    do {
        Tuning_Blink(&t);
        TuningLine lines[kTuningMaxLines];
        const int n = Tuning_LightPageLines(t, lines);
        bool shown = false;
        // A line counts as hidden when no text begins with the label, whether it was left out or
        // blanked.
        for (int i = 0; i < n; i++) shown |= std::string(lines[i].text).rfind("diff_g", 0) == 0;
        hidden += shown ? 0 : 1;
        frames++;
    } while (t.blink != start);
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(hidden, 10);
}

}  // namespace

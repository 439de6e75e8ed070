// The tuning pages of the two 3D scenes (the move relearn scene and the round clear scene): while a
// scene is frozen, a text overlay lists its planes, its two lights and its ambient colour (the light
// page) or, in the relearn scene's creature phase, the creature's placement and follow-camera values
// (the creature page); the D-pad moves the selected line, which blinks, and changes its value. The
// relearn scene also shows its live camera values (the camera page).
//
// One copy serves both scenes: each scene keeps a SceneTuning in its state and hands it to the
// edit step once a step and to the drawing once a frame. Game threads only.
#pragma once

#include <cstdint>

#include "graphics/vectors.h"

// A directional light as the scenes keep it: colour bytes (r, g, b and a level byte) and two
// 16-bit angles.
struct SceneLight {
    uint8_t colour[4];
    int16_t a_x;
    int16_t a_y;
};

struct SceneTuning {
    float near_plane;
    float far_plane;
    SceneLight lights[2];
    uint8_t ambient[3];
    int32_t light_number;   // 0 or 1
    int32_t light_line;     // 0-10 (10 selects no line)
    int32_t creature_line;  // 0-13
    int32_t blink;          // 0-20
};

// The creature page's values (the relearn scene's placement and follow camera).
struct CreatureTuning {
    float offsety;
    Vec3f monsoffset;
    Vec3f cameraoffset;
    float move_speed;
    float move_speed2;
    float search_null;
    float search_look;
    Vec3f position;
};

// The camera page's values.
struct CameraPageValues {
    int32_t frame;
    Vec3f eye;
    Vec3f target;
    float fovy;
};

constexpr int32_t kLightPageNoLine = 10;
constexpr int32_t kCreaturePageLastLine = 13;

// One line of a page as it is drawn: its place (centred when set) and its text.
struct TuningLine {
    int16_t x;
    int16_t y;
    bool centred;
    char text[40];
};
constexpr int32_t kTuningMaxLines = 16;

// The light page's edit step from controller 1's newly pressed and held buttons, and the stick
// (which turns the selected light while line 2 is selected; the stick's D-pad emulation is
// suspended meanwhile).
void Tuning_EditLightPage(SceneTuning* tuning, uint16_t pressed, uint16_t held, float stick_x, float stick_y);
// The creature page's edit step.
void Tuning_EditCreaturePage(SceneTuning* tuning, CreatureTuning* values, uint16_t pressed, uint16_t held);

// The page's lines for this frame, the selected one left out while it blinks off; returns the count.
// The blink counter is advanced by Tuning_Blink, once a frame before the lines are made.
void Tuning_Blink(SceneTuning* tuning);
int32_t Tuning_LightPageLines(const SceneTuning& tuning, TuningLine* out);
int32_t Tuning_CreaturePageLines(const SceneTuning& tuning, const CreatureTuning& values, TuningLine* out);
int32_t Tuning_CameraPageLines(const CameraPageValues& values, TuningLine* out);

// Draws lines with font 1 in white, dual-texture glyphs.
void Tuning_DrawLines(const TuningLine* lines, int32_t count);

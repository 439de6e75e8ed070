#pragma once

// Display, aspect, resolution and sound settings: turns the user's choices (console variables,
// overridden by PORT_ASPECT, PORT_RESOLUTION and PORT_UPSCALE) into the gAdvancedResolution.*
// variables and the window's internal-resolution factor, offers the game's screens their 16:9
// hooks and publishes the sound settings.
//
// engine_apply_aspect, the label and the resolution functions run on the main thread; the game
// hooks run on game threads and only read switches, console variables and the forced-4:3 flag.

#include <string>

struct ResolutionSettings {
    int mode = 0;             // 0 match the window, 1 integer multiple, 2 fixed output height
    int multiple = 1;         // 1..8
    int height = 1080;        // 240..4320
    float windowScale = 1.0f; // 0.25..4.0, mode 0 only
    int upscale = 2;          // 0 exact, 1 sharp, 2 smooth
};

// The 16:9 flag: false while the game forces 4:3; else PORT_ASPECT == "16:9" when that switch is
// set; else gPort.Aspect != 0.
bool engine_is_widescreen();
// Stores 1 for a non-zero flag, else 0, and returns it; the next drawn frame re-applies the aspect.
int engine_set_forced_4x3(int flag);

// Game hooks: their input unchanged unless the 16:9 flag is set.
float engine_widescreen_scale_x(float x);     // x * 1.3333334
float engine_widescreen_scale_wide(float x);  // x * 1.45
int engine_widescreen_margin_px();            // 54
float engine_widescreen_margin_f();           // 160/3

ResolutionSettings engine_read_resolution();
void engine_store_resolution(const ResolutionSettings& settings);
// "Match window", "Native 320 x 240", "2x 640 x 480", "1080p 1920 x 1080".
std::string engine_resolution_label(int mode, int value);
// The output width of a multiple or a height in the current aspect.
int engine_resolution_width(int mode, int value, bool widescreen);
// The interpreter's output size; both 0 without a window or interpreter.
void engine_game_view_size(int* width, int* height);

// Writes the gAdvancedResolution.* variables (not saved) and, once the window exists, its
// internal-resolution factor.
void engine_apply_aspect();
// Publishes the gSound.* settings to the sound-settings block.
void engine_apply_sound_settings();

// The scenes' tuning pages: the light page, the creature page and the camera page, their editing
// and their blinking selection.
#include "fragments/move_relearn_scene/scene_tuning.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "graphics/text.h"
#include "libultra/os_cont.h"
#include "pending/pending.h"

namespace {

// Edits tuning values from the pad and turns them into positioned text lines, which a separate
// step draws. A line number ties the parts together: the edit functions move the selection and
// change the value under it, and the page functions use the same number to leave out the selected
// row while it blinks off, so both must number the values alike. All state lives in the structs
// the caller passes. A page function fills the caller's array and returns the count that
// Tuning_DrawLines takes.
constexpr int32_t kBlinkCycle = 20;  // the counter runs 0-20: 21 frames
constexpr int32_t kBlinkHidden = 10;

// The selected line is hidden for counts 0-9 and shown for 10-20, so it is off for 10 frames and
// on for 11.
bool Shown(int32_t line, int32_t selected, int32_t blink) {
    return line != selected || blink >= kBlinkHidden;
}

// Fills one entry and returns the place for the next, so the distance from the start is the line
// count. Text past 39 characters is cut to leave room for the terminator. The array's end is not
// known here: it must hold the longest page, the creature page with 15 lines.
TuningLine* Put(TuningLine* out, int32_t x, int32_t y, bool centred, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
TuningLine* Put(TuningLine* out, int32_t x, int32_t y, bool centred, const char* format, ...) {
    out->x = int16_t(x);
    out->y = int16_t(y);
    out->centred = centred;
    va_list args;
    va_start(args, format);
    std::vsnprintf(out->text, sizeof out->text, format, args);
    va_end(args);
    return out + 1;
}

}  // namespace

// The selection moves first, so a value button pressed in the same step acts on the newly selected
// line.
void Tuning_EditLightPage(SceneTuning* t, uint16_t pressed, uint16_t held, float stick_x, float stick_y) {
    if (pressed & D_JPAD) {
        t->light_line = std::min(t->light_line + 1, kLightPageNoLine);
    }
    if (pressed & U_JPAD) {
        t->light_line = std::max(t->light_line - 1, 0);
    }
    int32_t step = 0;
    // A D-pad press counts 1 once, a held C button 5 on every step. The press wins over the C
    // button of its own side, while the two sides add up: right pressed with left C held gives 1 -
    // 5 = -4.
    if (pressed & R_JPAD) {
        step += 1;
    } else if (held & R_CBUTTONS) {
        step += 5;
    }
    if (pressed & L_JPAD) {
        step -= 1;
    } else if (held & L_CBUTTONS) {
        step -= 5;
    }
    SceneLight& light = t->lights[t->light_number & 1];
    switch (t->light_line) {
        case 0: t->near_plane += float(step); break;
        case 1: t->far_plane += float(step); break;
        case 2:
            // The light is chosen before the stick is read, so the stick already turns the new
            // one. The step worked out above is not used on this line.
            if (pressed & R_JPAD) {
                t->light_number = 1;
            } else if (pressed & L_JPAD) {
                t->light_number = 0;
            }
            enh_pause_analog_to_digital(3);
            // Readings from -5 to 5 leave the angle alone. Each step adds 256 to a 16-bit value,
            // so 256 steps bring it round to where it began.
            if (stick_x > 5.0f) {
                t->lights[t->light_number].a_y = int16_t(t->lights[t->light_number].a_y + 256);
            } else if (stick_x < -5.0f) {
                t->lights[t->light_number].a_y = int16_t(t->lights[t->light_number].a_y - 256);
            }
            if (stick_y > 5.0f) {
                t->lights[t->light_number].a_x = int16_t(t->lights[t->light_number].a_x + 256);
            } else if (stick_y < -5.0f) {
                t->lights[t->light_number].a_x = int16_t(t->lights[t->light_number].a_x - 256);
            }
            break;
        case 3:
        case 4:
        case 5:
        case 6: light.colour[t->light_line - 3] = uint8_t(light.colour[t->light_line - 3] + step); break;
        case 7:
        case 8:
        case 9: t->ambient[t->light_line - 7] = uint8_t(t->ambient[t->light_line - 7] + step); break;
        default: break;  // line 10 selects nothing
    }
}

void Tuning_EditCreaturePage(SceneTuning* t, CreatureTuning* v, uint16_t pressed, uint16_t held) {
    if (pressed & D_JPAD) {
        t->creature_line = std::min(t->creature_line + 1, kCreaturePageLastLine);
    }
    if (pressed & U_JPAD) {
        t->creature_line = std::max(t->creature_line - 1, 0);
    }
    float* const values[14] = {&v->monsoffset.x,    &v->monsoffset.y,    &v->monsoffset.z,  &v->cameraoffset.x,
                               &v->cameraoffset.y,  &v->cameraoffset.z,  &v->move_speed,    &v->move_speed2,
                               &v->search_null,     &v->search_look,     &v->position.x,    &v->position.y,
                               &v->position.z,      &v->offsety};
    // The two speeds move by 0.01, the last digit that their rows print.
    const float steps[14] = {1, 1, 1, 1, 1, 1, 0.01f, 0.01f, 5, 5, 1, 1, 1, 1};
    const int32_t line = t->creature_line;
    // Here the D-pad and the C buttons change the value by the same amount; the C button repeats
    // it on every step while held.
    if ((pressed & R_JPAD) || (held & R_CBUTTONS)) {
        *values[line] += steps[line];
    }
    if ((pressed & L_JPAD) || (held & L_CBUTTONS)) {
        *values[line] -= steps[line];
    }
}

void Tuning_Blink(SceneTuning* t) {
    // The count runs on when the selection moves, so a newly selected line can start out hidden or
    // shown.
    t->blink = t->blink + 1 > kBlinkCycle ? 0 : t->blink + 1;
}

int32_t Tuning_LightPageLines(const SceneTuning& t, TuningLine* out) {
    TuningLine* p = out;
    const int32_t sel = t.light_line, blink = t.blink;
    const SceneLight& light = t.lights[t.light_number & 1];
    p = Put(p, 160, 25, true, "PAUSE");
    if (Shown(0, sel, blink)) p = Put(p, 140, 50, false, "camera near:%0.1f ", double(t.near_plane));
    if (Shown(1, sel, blink)) p = Put(p, 140, 60, false, "camera far :%0.1f ", double(t.far_plane));
    if (Shown(2, sel, blink)) p = Put(p, 140, 70, false, "lightno :%d", t.light_number);
    // Going through uint16_t keeps a negative angle to four hex digits: -256 prints as ff00.
    p = Put(p, 160, 80, false, "(a_x=%5x a_y=%5x)", unsigned(uint16_t(light.a_x)), unsigned(uint16_t(light.a_y)));
    const char* const colour_labels[4] = {"diff_r :%d", "diff_g :%d", "diff_b :%d", "ambient :%d"};
    for (int32_t i = 0; i < 4; i++) {
        if (Shown(3 + i, sel, blink)) p = Put(p, 140, 90 + 10 * i, false, colour_labels[i], light.colour[i]);
    }
    const char* const ambient_labels[3] = {"ambient_r :%d", "ambient_g :%d", "ambient_b  :%d"};
    for (int32_t i = 0; i < 3; i++) {
        if (Shown(7 + i, sel, blink)) p = Put(p, 140, 130 + 10 * i, false, ambient_labels[i], t.ambient[i]);
    }
    return int32_t(p - out);
}

int32_t Tuning_CreaturePageLines(const SceneTuning& t, const CreatureTuning& v, TuningLine* out) {
    TuningLine* p = out;
    const int32_t sel = t.creature_line, blink = t.blink;
    p = Put(p, 160, 25, true, "PAUSE");
    if (Shown(13, sel, blink)) p = Put(p, 140, 40, false, "offsety:%0.1f ", double(v.offsety));
    struct Row {
        const char* label;
        float value;
    };
    const Row rows[13] = {{"monsoffset x:%0.1f ", v.monsoffset.x},     {"monsoffset y:%0.1f ", v.monsoffset.y},
                          {"monsoffset z:%0.1f ", v.monsoffset.z},     {"cameraoffset x:%0.1f ", v.cameraoffset.x},
                          {"cameraoffset y:%0.1f ", v.cameraoffset.y}, {"cameraoffset z:%0.1f ", v.cameraoffset.z},
                          {"move speed:%0.2f", v.move_speed},          {"move speed2:%0.2f", v.move_speed2},
                          {"search null:%0.1f ", v.search_null},       {"search look:%0.1f ", v.search_look},
                          {"posx:%0.1f ", v.position.x},               {"posy:%0.1f ", v.position.y},
                          {"posz:%0.1f ", v.position.z}};
    for (int32_t i = 0; i < 13; i++) {
        // The label is itself the format string, so each one must hold exactly one floating-point
        // conversion.
        if (Shown(i, sel, blink)) p = Put(p, 140, 50 + 10 * i, false, rows[i].label, double(rows[i].value));
    }
    return int32_t(p - out);
}

// Nothing is selected on this page, so it always gives eight lines.
int32_t Tuning_CameraPageLines(const CameraPageValues& v, TuningLine* out) {
    TuningLine* p = out;
    p = Put(p, 20, 20, false, "frame:%d", v.frame);
    const char* const labels[6] = {"cam posx:%0.1f", "cam posy:%0.1f", "cam posz:%0.1f",
                                   "cam latx:%0.1f", "cam laty:%0.1f", "cam latz:%0.1f"};
    const float values[6] = {v.eye.x, v.eye.y, v.eye.z, v.target.x, v.target.y, v.target.z};
    for (int32_t i = 0; i < 6; i++) {
        p = Put(p, 20, 30 + 10 * i, false, labels[i], double(values[i]));
    }
    p = Put(p, 20, 90, false, "cam fovy:%0.1f", double(v.fovy));
    return int32_t(p - out);
}

// The font and colours are set once for the whole batch, between Text_Begin and Text_End. The
// count must be the one the page function returned, since entries past it were not filled in.
void Tuning_DrawLines(const TuningLine* lines, int32_t count) {
    Text_Begin();
    Text_SetFont(1, 0);
    Text_UseDualTexture();
    Text_SetColor(255, 255, 255, 255);
    Text_SetColor2(255, 255, 255, 255);
    for (int32_t i = 0; i < count; i++) {
        Text_DrawAligned(lines[i].x, lines[i].y, lines[i].centred ? 1 : 0, lines[i].text);
    }
    Text_End();
}

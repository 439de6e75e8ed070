// fragment69: the model viewer's page values, camera, pop-ups and cartridge writes.
#include "fragments/debug_tools/model_viewer/model_viewer.h"

#include <cstring>

#include "data/model_table.h"
#include "data/rules.h"
#include "graphics/screen.h"
#include "kernel/dma.h"
#include "kernel/rom.h"

// Turns button and stick input into changes of one shared state: the species, its colour word, the
// camera, three pop-ups and a table of X-Z values. Choosing a species only raises a request flag;
// ModelViewer_AfterAttach is the step that then resets the values belonging to the old model.
// ModelViewer_AnimatePopups moves the pop-ups through their states, while ModelViewer_StepPopups
// polls their answers and returns the viewer's next state. X-Z edits stay in memory until
// ModelViewer_WriteXZTable sends the whole table to the cartridge.
ModelViewerState gModelViewer;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kZ = 0x2000, kStart = 0x1000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
constexpr int32_t kHueLimit = 11520, kHueStep = 64;
// The top limit keeps the last row on a valid species: 271 plus row 9 is 280.
constexpr int32_t kListRows = 10, kListTopLimit = 271;

int32_t Direction(uint16_t repeated) {
    return (repeated & kLeft) ? -1 : (repeated & kRight) ? 1 : 0;
}

void PutBe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

// A new species shows with variant 0 and the colour-table flag off.
void RequestSpecies(int32_t species) {
    ModelViewerState& s = gModelViewer;
    // Paging past either end asks for the species already shown, so this test keeps it from
    // raising a request or clearing the variant.
    if (species != s.species) {
        s.species = species;
        s.requested_variant = 0;
        s.color_flag = 0;
        s.request = true;
    }
}

// Replaces one byte and leaves the other three alone. The cast to uint8_t stops a negative value
// from sign-extending over the higher bytes: -8 at shift 16 becomes 0x00F80000.
uint32_t WithByte(uint32_t word, int32_t shift, int32_t value) {
    return (word & ~(0xFFu << shift)) | (uint32_t(uint8_t(int8_t(value))) << shift);
}

}  // namespace

void ModelViewer_ResetXZTable() {
    for (int32_t i = 0; i < kModelViewerXZEntries; i++) {
        // The pair -1, -1 marks an entry as not yet taken from a model; ModelViewer_AfterAttach
        // looks for it.
        gModelViewer.xz[i] = {uint16_t(152 + i), 0, -1, -1};
    }
}

void ModelViewer_PageModel(uint16_t repeated) {
    const int32_t species = gModelViewer.species;
    if (repeated & kLeft) {
        RequestSpecies(species > 0 ? species - 1 : 0);
    } else if (repeated & kRight) {
        RequestSpecies(species < kModelViewerLastSpecies ? species + 1 : kModelViewerLastSpecies);
    }
}

// Wrapping lands one step inside the opposite limit, so the two ends never follow each other:
// right from 11520 gives -11456, left from -11520 gives 11456.
int32_t ModelViewer_StepHue(int32_t h, int32_t direction) {
    if (direction < 0) {
        h -= kHueStep;
        return h < -kHueLimit ? kHueLimit - kHueStep : h;
    }
    if (direction > 0) {
        h += kHueStep;
        return h > kHueLimit ? -(kHueLimit - kHueStep) : h;
    }
    return h;
}

// Unlike the hue, this wraps right onto the opposite limit: 8 steps up to -8, and -8 steps down to
// 8.
int32_t ModelViewer_StepSigned8(int32_t v, int32_t direction) {
    if (direction < 0) {
        return v <= -8 ? 8 : v - 1;
    }
    if (direction > 0) {
        return v >= 8 ? -8 : v + 1;
    }
    return v;
}

void ModelViewer_PageHue(uint16_t repeated) {
    ModelViewerState& s = gModelViewer;
    // The low half of the variant is a signed hue, so it must pass through int16_t; read unsigned,
    // -64 would be 65472 and count as past the limit.
    const int32_t h = ModelViewer_StepHue(int16_t(s.variant & 0xFFFF), Direction(repeated));
    s.variant = (s.variant & 0xFFFF0000u) | uint16_t(h);
}

void ModelViewer_PageL(uint16_t repeated) {
    ModelViewerState& s = gModelViewer;
    s.variant = WithByte(s.variant, 24, ModelViewer_StepSigned8(int8_t(s.variant >> 24), Direction(repeated)));
}

void ModelViewer_PageS(uint16_t repeated) {
    ModelViewerState& s = gModelViewer;
    s.variant = WithByte(s.variant, 16, ModelViewer_StepSigned8(int8_t(s.variant >> 16), Direction(repeated)));
}

void ModelViewer_UpdateCamera(uint16_t held, uint16_t pressed, float stick_x, float stick_y) {
    ModelViewerState& s = gModelViewer;
    if (held & kCDown) {
        s.zoom = s.zoom - 0.1f < 0.1f ? 0.1f : s.zoom - 0.1f;
    }
    if (held & kCUp) {
        s.zoom = s.zoom + 0.1f > 100.0f ? 100.0f : s.zoom + 0.1f;
    }
    if (stick_x != 0.0f) {
        // Yaw has no limit and wraps with the 16-bit cast, whereas pitch is clamped as a 32-bit
        // value before it is narrowed.
        s.yaw = int16_t(s.yaw - int32_t(stick_x * 32.0f));
    }
    if (stick_y != 0.0f) {
        int32_t pitch = s.pitch + int32_t(stick_y * 32.0f);
        s.pitch = int16_t(pitch < -16128 ? -16128 : pitch > 16128 ? 16128 : pitch);
    }
    if (pressed & kStart) {
        // Step is -1 while running freely, 0 while frozen and 1 when one frame is due. Start
        // toggles between free and frozen, and A in the same press asks for a frame at once.
        s.step = s.step == -1 ? ((pressed & kA) ? 1 : 0) : -1;
    } else if ((pressed & kA) && s.step == 0) {
        s.step = 1;
    }
}

// Passing false keeps the variant, zoom and X-Z entry as they are, so colour edits survive an
// attach.
void ModelViewer_AfterAttach(bool reset) {
    ModelViewerState& s = gModelViewer;
    if (!reset) {
        return;
    }
    s.variant = 0;
    s.zoom = s.species == 0 ? 10.0f : ModelDb_GetScale(s.species);
    if (s.xz_node != nullptr && s.species > 151 && s.species <= kModelViewerLastSpecies) {
        ModelViewerXZ& e = s.xz[s.species - 152];
        // Only an untouched entry takes the node's values; without this test, showing a species
        // again would overwrite its edits.
        if (e.x == -1 && e.z == -1) {
            e.x = s.xz_node->x;
            e.z = s.xz_node->z;
        }
    }
}

// States run 1 growing, 2 taking input, 3 confirmed, 4 cancelled, 5 shrinking, 6 closed, with 0
// for never opened. Opening works only from 0 or 6 and leaves the cursor where it was, which is
// why ModelViewer_ResetPopupCursor exists separately.
void ModelViewer_OpenPopup(int32_t n) {
    ModelViewerPopup& p = gModelViewer.popups[n];
    if (p.state == 0 || p.state == 6) {
        p.state = 1;
        p.grow = 0;
    }
}

void ModelViewer_ClosePopup(int32_t n) {
    ModelViewerPopup& p = gModelViewer.popups[n];
    if (p.state == 3 || p.state == 4) {
        p.state = 5;
    }
}

// Gives the chosen row, -1 for a cancel, or -2 while there is no answer. Closing moves the state
// to 5, so the answer must be read before ModelViewer_ClosePopup.
int32_t ModelViewer_GetPopupResult(int32_t n) {
    const ModelViewerPopup& p = gModelViewer.popups[n];
    return p.state == 4 ? -1 : p.state == 3 ? p.cursor : -2;
}

void ModelViewer_ResetPopupCursor(int32_t n) {
    gModelViewer.popups[n].cursor = 0;
}

void ModelViewer_ResetPopups() {
    // With a single item the cursor stays at 0 whichever way it is moved.
    const int16_t items[3] = {1, 2, 2};
    for (int32_t n = 0; n < 3; n++) {
        gModelViewer.popups[n] = {0, 0, 0, items[n]};
    }
}

void ModelViewer_GrowPopup(ModelViewerPopup& p) {
    if (++p.grow > 7) {
        p.state = 2;
        p.grow = 8;
    }
}

void ModelViewer_PopupInput(ModelViewerPopup& p, uint16_t repeated, uint16_t pressed) {
    if (repeated & kUp) {
        p.cursor = int16_t(p.cursor <= 0 ? p.items - 1 : p.cursor - 1);
    }
    if (repeated & kDown) {
        p.cursor = int16_t(p.cursor >= p.items - 1 ? 0 : p.cursor + 1);
    }
    if (pressed & kA) {
        p.state = 3;
    } else if (pressed & kB) {
        p.state = 4;
    }
}

// Tests the value from before the decrement, so a pop-up grown to 8 takes eight calls to close,
// the last one starting from 1.
void ModelViewer_ShrinkPopup(ModelViewerPopup& p) {
    const int8_t before = p.grow;
    p.grow = int8_t(p.grow - 1);
    if (before < 2) {
        p.state = 6;
        p.grow = 0;
    }
}

void ModelViewer_AnimatePopups(uint16_t repeated, uint16_t pressed) {
    for (ModelViewerPopup& p : gModelViewer.popups) {
        switch (p.state) {
            case 1: ModelViewer_GrowPopup(p); break;
            case 2: ModelViewer_PopupInput(p, repeated, pressed); break;
            case 5: ModelViewer_ShrinkPopup(p); break;
            default: break;
        }
    }
}

int32_t ModelViewer_ListSpecies(int32_t i) {
    const ModelViewerState& s = gModelViewer;
    const int32_t n = s.list_top + i;
    return s.list_order != 0 ? (SpeciesOrder_AtPosition(n) & 0xFF) : n;
}

int32_t ModelViewer_HandleModelList(uint16_t repeated, uint16_t pressed) {
    ModelViewerState& s = gModelViewer;
    if (pressed & kCRight) {
        s.list_order ^= 1;
    }
    if (repeated & kLeft) {
        s.list_top -= kListRows;
    }
    if (repeated & kRight) {
        s.list_top += kListRows;
    }
    if (repeated & kUp) {
        if (s.list_cursor == 0) {
            s.list_top--;
        } else {
            s.list_cursor--;
        }
    }
    if (repeated & kDown) {
        if (s.list_cursor == kListRows - 1) {
            s.list_top++;
        } else {
            s.list_cursor++;
        }
    }
    // One clamp after all the moves covers paging and scrolling alike: left from top 5 gives -5
    // and then 0.
    s.list_top = s.list_top < 0 ? 0 : s.list_top > kListTopLimit ? kListTopLimit : s.list_top;
    const int32_t result = ModelViewer_GetPopupResult(kPopupList);
    if (result >= 0) {
        // The pop-up's result only says that A was pressed; the species comes from the list's own
        // cursor and scroll position.
        RequestSpecies(ModelViewer_ListSpecies(s.list_cursor));
    }
    return result;
}

// Relies on ModelViewer_AfterAttach having filled the entry, because the entry is copied to the
// node on every call, even with no button down.
void ModelViewer_PageXZ(uint16_t repeated, uint16_t pressed) {
    ModelViewerState& s = gModelViewer;
    if (s.xz_node == nullptr || s.species < 152 || s.species > 251) {
        return;
    }
    if (pressed & kCLeft) {
        s.xz_select ^= 1;
    }
    ModelViewerXZ& e = s.xz[s.species - 152];
    // A reference, so the steps below edit the table entry itself: 5 goes left to 0, and 3995 goes
    // right to 4000.
    int16_t& value = s.xz_select == 0 ? e.x : e.z;
    if (repeated & kLeft) {
        const int32_t v = value - 10;
        value = int16_t(v <= 0 ? 0 : v);
    } else if (repeated & kRight) {
        const int32_t v = value + 10;
        value = int16_t(v > 4000 ? 4000 : v);
    }
    if (pressed & kA) {
        ModelViewer_WriteXZTable();
    }
    s.xz_node->x = e.x;
    s.xz_node->z = e.z;
}

void ModelViewer_WriteXZTable() {
    const uint32_t start = RomTable_GetOffset(kModelViewerXZArchive);
    // An offset of 0 means there is no place to write to, and the edits then stay in memory only.
    if (start == 0) {
        return;
    }
    alignas(16) static uint8_t bytes[kModelViewerXZBytes];
    for (int32_t i = 0; i < kModelViewerXZEntries; i++) {
        const ModelViewerXZ& e = gModelViewer.xz[i];
        uint8_t* p = bytes + 8 * i;
        // Each entry takes 8 bytes, high byte first whatever the host's order: a Z of 4000 is
        // stored as 0F A0 and -1 as FF FF.
        PutBe16(p, e.species);
        PutBe16(p + 2, e.unused);
        PutBe16(p + 4, uint16_t(e.x));
        PutBe16(p + 6, uint16_t(e.z));
    }
    Dma_WriteCart(bytes, start, start + kModelViewerXZBytes);
}

// States other than 3, 4 and 7 pass through unchanged. A waiting state returns itself until its
// pop-up has an answer, and 1 means back to normal viewing.
int32_t ModelViewer_StepPopups(int32_t state, uint16_t repeated, uint16_t pressed) {
    switch (state) {
        case 3:
            if (ModelViewer_HandleModelList(repeated, pressed) != -2) {
                ModelViewer_ClosePopup(kPopupList);
                return 1;
            }
            return 3;
        case 4: {
            const int32_t r = ModelViewer_GetPopupResult(kPopupSave);
            if (r == -2) {
                return 4;
            }
            if (r == 1) {
                ModelDb_Save();
            }
            ModelViewer_ClosePopup(kPopupSave);
            return 1;
        }
        case 7: {
            const int32_t r = ModelViewer_GetPopupResult(kPopupQuit);
            // Row 1 starts the fade and leaves the pop-up in its answered state; row 0 and a
            // cancel both close it and stay in the viewer.
            if (r == 1) {
                Screen_FadeOut(5);
                return 6;
            }
            if (r == 0 || r == -1) {
                ModelViewer_ClosePopup(kPopupQuit);
                return 1;
            }
            return 7;
        }
        default: return state;
    }
}

// fragment35: the type backdrop behind the book's small model view: two scrolling textures in the
// colours of the shown species' types, held for two seconds each and crossing through black.
//
// The type backdrop behind the book's small view: still for one type (or a seen-only species, type
// 19), else type a held rate x 2 frames, down to black and up to type b over rate / 4 frames each
// (truncated), b held, and back; it moves only while the book animates. The backdrop table and its
// type list are rows without address in the map (defaults: the lab's type order with 19 last, a
// light and a deep colour per type, slow scrolls).
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "data/species.h"
#include "fragments/lab_book_library/book_library.h"
#include "fragments/lab_library/lab_commands.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "kernel/video.h"

using namespace LabCommands;

// Keeps the backdrop's whole state in one global that setup, start and drawing share.
// BookLib_InitBackdrop derives the frame counts and has to run before a start, which divides by
// them. A start copies the table row of the type to be shown and sets the colours; each render
// then draws with the current bytes and afterwards advances the state for the next frame. The
// colour cycle is 2, 3, 4, 5, 6, 7 and back to 2, while state 1 holds one type for good.
BookBackdrop gBookBackdrop;

namespace {

constexpr int32_t kPictureFile = 2;
constexpr int32_t kEntries = 18;
constexpr int32_t kSeenOnlyType = 19;
constexpr uint32_t kBlended = 0x0C184340, kOpaque = 0x0F0A4000;
constexpr uint32_t kCombiners[2][2] = {{0xFC176660, 0x25FD7F78}, {0xFC776660, 0x45FD7F78}};

// Rounds halves away from zero and clamps, so 127.5 gives 128 and 255.5 gives 255. The clamp
// matters because repeated float steps can leave the range, and components 3 and 7 go on rising
// from their full value in states 4 and 7.
uint8_t RoundByte(float v) {
    const float r = v < 0 ? v - 0.5f : v + 0.5f;
    const int32_t i = int32_t(r);
    return uint8_t(i < 0 ? 0 : i > 255 ? 255 : i);
}

// The bytes are only a copy for drawing. The ramp continues on the floats, so rounding errors do
// not add up.
void RoundColours(BookBackdrop& b) {
    for (int c = 0; c < 8; c++) {
        b.bytes[c] = RoundByte(b.colour[c]);
    }
}

// Ramps the working colours by n frames of their deltas (down for states 3 and 6, up for 4 and 7).
void Ramp(BookBackdrop& b, int32_t frames) {
    const float sign = b.state == 3 || b.state == 6 ? -1.0f : 1.0f;
    for (int c = 0; c < 8; c++) {
        b.colour[c] += sign * b.delta[c] * float(frames);
    }
}

void LoadPicture(int32_t picture, int32_t tmem, int32_t tile, const uint8_t* shift, uint8_t s, uint8_t t) {
    SpriteImage* image = Sprite_Get(kPictureFile, picture);
    if (image == nullptr) {
        return;
    }
    const int32_t w = Sprite_GetWidth(image), h = Sprite_GetHeight(image);
    // The largest m with 2^m <= n: 32 gives 5, 48 also gives 5, and 0 or 1 gives 0.
    auto mask = [](int32_t n) {
        int32_t m = 0;
        while ((1 << (m + 1)) <= n) {
            m++;
        }
        return m;
    };
    Gfx_LoadTextureBlockTmem(Sprite_GetPixels(image), tmem, tile, Sprite_GetFormat(image),
                             Sprite_GetPixelSize(image), w, h, 0, 0, 0, 0, mask(w), mask(h), shift[0], shift[1]);
    // The 32 x 32 texel window at the scroll offsets (10.2 fixed point).
    const uint32_t uls = uint32_t(s) << 2, ult = uint32_t(t) << 2;
    Emit(0xF2000000 | uls << 12 | ult, uint32_t(tile) << 24 | (uls + 31 * 4) << 12 | (ult + 31 * 4));
}

}  // namespace

BookBackdropEntry BookLib_BackdropEntry(int32_t type) {
    // A type missing from the list falls back to the last row.
    int32_t e = kEntries - 1;
    for (int32_t i = 0; i < kEntries; i++) {
        if (gBookBackdropTypes[i] == type) {
            e = i;
            break;
        }
    }
    BookBackdropEntry entry{};
    entry.combiner = gBookBackdropModes[2 * e];
    entry.level = gBookBackdropModes[2 * e + 1];
    std::memcpy(entry.colourA, &gBookBackdropColours[8 * e], 4);
    std::memcpy(entry.colourB, &gBookBackdropColours[8 * e + 4], 4);
    for (int k = 0; k < 4; k++) {
        // The table holds bytes, but a scroll is signed: 255 means one texel backwards per frame.
        entry.scroll[k] = int8_t(gBookBackdropScroll[4 * e + k]);
        entry.shift[k] = gBookBackdropShifts[4 * e + k];
    }
    entry.scaleS = gBookBackdropScales[2 * e];
    entry.scaleT = gBookBackdropScales[2 * e + 1];
    entry.pictures[0] = gBookBackdropPictures[2 * e];
    entry.pictures[1] = gBookBackdropPictures[2 * e + 1];
    return entry;
}

void BookLib_InitBackdrop() {
    Sprite_LoadFile(kPictureFile);
    const int32_t rate = Video_GetFrameRate();
    // At 60 frames a second this gives 120 and 15; at 50 it gives 100 and 12, the latter cut from
    // 12.5.
    gBookBackdrop.holdFrames = int32_t(float(rate) * 4.0f * 0.5f);
    gBookBackdrop.fadeFrames = int32_t(float(rate) * 0.5f * 0.5f);
}

void BookLib_StartBackdrop(int32_t typeA, int32_t typeB, int32_t state, int32_t step) {
    BookBackdrop& b = gBookBackdrop;
    b.step = uint8_t(step);
    // The scroll restarts only when a type comes in. Going from a hold to its fade, or from a fade
    // up to its hold, keeps the offsets, so the textures do not jump.
    if (state == 0 || state == 1 || state == 4 || state == 7) {
        std::memset(b.offset, 0, sizeof b.offset);
    }
    if (state == 0) {
        state = 2;
    }
    const bool onB = state == 4 || state == 5 || state == 6;
    b.entry = BookLib_BackdropEntry(onB ? typeB : typeA);
    b.state = state;
    float start[8];
    for (int c = 0; c < 4; c++) {
        start[c] = b.entry.colourA[c];
        start[4 + c] = b.entry.colourB[c];
    }
    if (state == 4 || state == 7) {
        // Fading up starts from black, but components 3 and 7 keep the row's value.
        for (int c : {0, 1, 2, 4, 5, 6}) {
            start[c] = 0;
        }
    }
    for (int c = 0; c < 8; c++) {
        b.bytes[c] = uint8_t(start[c]);
    }
    // Equal types have nothing to cross to, so any requested state becomes 1. The deltas and float
    // colours stay stale, which is harmless as state 1 does not read them.
    if (state == 1 || typeA == typeB) {
        b.state = 1;
        b.typeA = uint8_t(typeA);
        b.typeB = uint8_t(typeB);
        return;
    }
    b.typeA = uint8_t(typeA);
    b.typeB = uint8_t(typeB);
    const float fade = float(b.fadeFrames > 0 ? b.fadeFrames : 1);
    for (int c = 0; c < 4; c++) {
        b.delta[c] = float(b.entry.colourA[c]) / fade;
        b.delta[4 + c] = float(b.entry.colourB[c]) / fade;
    }
    std::memcpy(b.colour, start, sizeof start);
    // Only a resumed fade has a step here. It catches up in one go: 240 over 15 frames is 16 per
    // frame, so step 5 of state 3 gives 160.
    if (step != 0) {
        if (b.state == 3 || b.state == 4 || b.state == 6 || b.state == 7) {
            Ramp(b, step);
        }
        RoundColours(b);
    }
}

void BookLib_SetBackdropSpecies(int32_t species, int32_t state) {
    // Entries from 254 up are the further letter forms of species 201, which share its status and
    // types.
    if (species >= 254) {
        species = 201;
    }
    int32_t a = kSeenOnlyType, b = kSeenOnlyType;
    if (BookLib_GetStatus(species) != 1) {
        a = Species_GetType1(species);
        b = Species_GetType2(species);
    }
    BookLib_StartBackdrop(a, b, state, 0);
}

void BookLib_ResumeBackdrop(int32_t species) {
    // State and step are read first, because the start below overwrites both.
    const int32_t state = gBookBackdrop.state, step = gBookBackdrop.step;
    if (species >= 254) {
        species = 201;
    }
    int32_t a = kSeenOnlyType, b = kSeenOnlyType;
    if (BookLib_GetStatus(species) != 1) {
        a = Species_GetType1(species);
        b = Species_GetType2(species);
    }
    BookLib_StartBackdrop(a, b, state, step);
}

void BookLib_RenderBackdrop(int32_t blend) {
    BookBackdrop& b = gBookBackdrop;
    const BookBackdropEntry& e = b.entry;
    Sync();
    RenderMode(blend != 0 ? kBlended : kOpaque);
    const auto& combiner = kCombiners[e.combiner != 0 ? 1 : 0];
    Emit(combiner[0], combiner[1]);
    Emit(0xFA000000 | e.level, Rgba(b.bytes[0], b.bytes[1], b.bytes[2], b.bytes[3]));
    Env(Rgba(b.bytes[4], b.bytes[5], b.bytes[6], b.bytes[7]));
    if (gBookAnimating != 0) {
        for (int k = 0; k < 4; k++) {
            // The byte wraps from 255 to 0, which does not show on a texture whose size is a power
            // of two up to 256.
            b.offset[k] = uint8_t(b.offset[k] + e.scroll[k]);
        }
    }
    LoadPicture(e.pictures[0], 0, 0, &e.shift[0], b.offset[0], b.offset[1]);
    LoadPicture(e.pictures[1], 256, 1, &e.shift[2], b.offset[2], b.offset[3]);
    // State 1 leaves only after the scroll above, so its textures still move while its colours
    // stand.
    if (gBookAnimating == 0 || b.state == 1) {
        return;
    }
    // The step is a byte, so holdFrames has to stay at 255 or less for the hold to end.
    b.step = uint8_t(b.step + 1);
    switch (b.state) {
        case 2:
        case 5:
            if (b.step >= b.holdFrames) {
                BookLib_StartBackdrop(b.typeA, b.typeB, b.state == 2 ? 3 : 6, 0);
            }
            break;
        case 3:
        case 6:
        case 4:
        case 7:
            // With 15 fade frames, steps 1 to 14 ramp and step 15 starts the next state, which
            // sets exact colours again. A full cycle at 60 frames a second takes 2 x 120 + 4 x 15
            // = 300 frames.
            if (b.step < b.fadeFrames) {
                Ramp(b, 1);
            } else {
                const int32_t next = b.state == 3 ? 4 : b.state == 6 ? 7 : b.state == 4 ? 5 : 2;
                BookLib_StartBackdrop(b.typeA, b.typeB, next, 0);
            }
            break;
        default: break;
    }
    if (b.state != 1 && b.state != 2 && b.state != 5) {
        RoundColours(b);
    }
}

void BookLib_DrawBackdrop(ModelView* view, int32_t blend) {
    // This guards the divisions below. A skipped draw also skips the render, so the cycle stands
    // still meanwhile.
    if (view == nullptr || view->width <= 0 || view->height <= 0) {
        return;
    }
    BookLib_RenderBackdrop(blend);
    // The step is in 1/1024 texel per pixel and spreads 32 texels over the view: scale 1 and width
    // 64 give 512, half a texel.
    const int32_t dsdx = int32_t(std::lround(gBookBackdrop.entry.scaleS * 1024.0f * 32.0f / float(view->width)));
    const int32_t dtdy = int32_t(std::lround(gBookBackdrop.entry.scaleT * 1024.0f * 32.0f / float(view->height)));
    Gfx_TexRect(0, 0, view->width, view->height, 0, 0, dsdx, dtdy, 0);
}

void BookLib_DrawBackdropCallback(ModelView* view) {
    BookLib_DrawBackdrop(view, 0);
}

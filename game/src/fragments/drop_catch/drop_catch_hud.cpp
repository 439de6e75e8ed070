// The drop catch's 2D layer: each player's number plate, marker and score, and the count of good
// objects still to come.
#include "data/minigame.h"
#include "fragments/drop_catch/drop_catch.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "host/dl/dl.h"

using namespace MgCommands;

namespace {

// Draws the flat layer over the playfield in a fixed order: number plates, markers, scores, then
// the counter of good objects left. The resident set-up and closing lists bracket the plates and
// the counter, and each score gets its own colours before its digits. Values are first split into
// digits and x positions by functions that draw nothing. In a demo the plate textures are still
// loaded, but no plate, marker, score or counter appears.
constexpr uint32_t kSpriteSetupList = 0x80094E38;  // the resident 2D texture rectangles' set-up
constexpr uint32_t kClosingList = 0x80094F50;      // the resident list after them
constexpr int32_t kNumberSprite = 434, kDigitSprite = 429, kCounterSprite = 404;
constexpr int32_t kPlateY = 189, kScoreY = 206, kCounterY = 26;

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Round(float v) {
    return int32_t(v < 0 ? v - 0.5f : v + 0.5f);
}

bool Demo() {
    return gDropCatchContext != nullptr && gDropCatchContext->kind == kMgKindDemo;
}

// Keeps the low eight bits, so a table value outside 0-255 cannot spill into the neighbouring
// channel when the colours are packed.
uint32_t Byte(int32_t v) {
    return uint32_t(v) & 0xFFu;
}

// Sets the primitive colour from the first four values and the environment colour from the last
// three, whose alpha is fixed at 255.
void Colours(uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t er, uint32_t eg, uint32_t eb) {
    Emit(0xFA000000u, r << 24 | g << 16 | b << 8 | a);
    Emit(0xFB000000u, er << 24 | eg << 16 | eb << 8 | 0xFFu);
}

// A sprite frame loaded as the texture and drawn as one rectangle scaled by k.
void TexRect(int32_t file, int32_t frame, int32_t x, int32_t y, float k, int32_t step, bool draw) {
    SpriteImage* image = Sprite_Get(file, frame);
    // The load comes before the test of draw, so a call with draw false still loads the texture.
    if (image == nullptr || Sprite_LoadTexture(image) == 0 || !draw) {
        return;
    }
    // The step has to shrink as k grows: callers pass about 1024 / k, 1652 for 0.62 and 1796 for
    // 0.57.
    Gfx_TexRect(x, y, Round(float(image->width) * k), Round(float(image->height) * k), 0, 0, step, step, 0);
}

int32_t DigitFrame(int32_t digit) {
    return gDropCatchDigitFrames[DropCatch_Row(10, digit)];
}

void CounterDigit(int32_t digit, int32_t x) {
    if (SpriteImage* image = Sprite_Get(kCounterSprite, DigitFrame(digit))) {
        Sprite_Draw(x, kCounterY, image, 0, 0);
    }
}

}  // namespace

// Splits a score without leading zeros and returns the digit count. The first digit found selects
// the offset row: 207 uses row 0, 45 row 1 and 7 row 2.
int32_t DropCatch_ScoreDigits(int32_t score, int32_t digits[3], int32_t offsets[3]) {
    int32_t v = score;
    int32_t n = 0;
    int32_t row = 2;
    static constexpr int32_t kPlaces[2] = {100, 10};
    for (int32_t place = 0; place < 2; place++) {
        const int32_t c = kPlaces[place];
        // Zeros are skipped only before the first digit, so 207 keeps its middle one.
        if (v < c && n == 0) {
            continue;
        }
        if (n == 0) {
            row = place;
        }
        digits[n] = v < c ? 0 : v / c;
        offsets[n] = place;
        v %= c;
        n++;
    }
    digits[n] = v;
    offsets[n] = 2;
    n++;
    for (int32_t i = 0; i < n; i++) {
        // Until here offsets holds column numbers. For 45 they are 1 and 2, which read entries 4
        // and 5 of the table.
        offsets[i] = gDropCatchDigitOffsets[3 * row + offsets[i]];
    }
    return n;
}

void DropCatch_DrawScore(int32_t slot) {
    if (Demo()) {
        return;
    }
    int32_t digits[3], offsets[3];
    const int32_t n = DropCatch_ScoreDigits(gDropCatchPlayers[slot].score, digits, offsets);
    const int32_t x = gDropCatchColumnX[slot & 3];
    for (int32_t i = 0; i < n; i++) {
        TexRect(kDigitSprite, DigitFrame(digits[i] % 10), x + offsets[i], kScoreY, 0.57f, 1796, true);
    }
}

int32_t DropCatch_RemainingDigits(int32_t n, int32_t digits[3], int32_t xs[3]) {
    const int32_t* x = gDropCatchCounterX;
    if (n == 100) {
        digits[0] = 1;
        digits[1] = digits[2] = 0;
        xs[0] = x[0];
        xs[1] = x[1];
        xs[2] = x[2];
        return 3;
    }
    // Only exactly 100 takes three digits. A single digit has its own x, and other values show
    // their last two digits.
    if (n < 10) {
        digits[0] = n;
        xs[0] = x[8];
        return 1;
    }
    digits[0] = n / 10 % 10;
    digits[1] = n % 10;
    xs[0] = x[4];
    xs[1] = x[5];
    return 2;
}

void DropCatch_DrawRemaining(int32_t n) {
    int32_t digits[3], xs[3];
    const int32_t count = DropCatch_RemainingDigits(n, digits, xs);
    for (int32_t i = 0; i < count; i++) {
        CounterDigit(digits[i], xs[i]);
    }
}

void DropCatch_DrawHud() {
    const bool demo = Demo();
    CallList(kSpriteSetupList);
    for (int32_t s = 0; s < 4; s++) {
        const int32_t frame = gDropCatchNumberFrames[DropCatch_Row(10, gDropCatchPlayers[s].display_number)];
        TexRect(kNumberSprite, frame, gDropCatchColumnX[s], kPlateY, 0.62f, 1652, !demo);
    }
    CallList(kClosingList);
    if (!demo) {
        for (int32_t s = 0; s < 4; s++) {
            MgMarker_DrawSprite(&gDropCatchMarkers, s, gDropCatchColumnX[s], kPlateY, 0.62f, 0.62f);
        }
    }
    for (int32_t s = 0; s < 4; s++) {
        MgDraw_BeginSprites();
        // Seven words a player: four for the primitive colour, three for the environment.
        const int32_t* c = &gDropCatchScoreColours[7 * s];
        Colours(Byte(c[0]), Byte(c[1]), Byte(c[2]), Byte(c[3]), Byte(c[4]), Byte(c[5]), Byte(c[6]));
        DropCatch_DrawScore(s);
    }
    CallList(kClosingList);
    CallList(kSpriteSetupList);
    MgDraw_BeginSprites();
    Colours(255, 255, 155, 200, 255, 100, 0);
    if (!demo) {
        if (SpriteImage* plate = Sprite_Get(kCounterSprite, 10)) {
            Sprite_Draw(136, 16, plate, 0, 0);
        }
        DropCatch_DrawRemaining(gDropCatchRemaining[0]);
    }
    CallList(kClosingList);
}

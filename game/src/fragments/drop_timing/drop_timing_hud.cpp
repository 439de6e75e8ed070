// The drop-timing game's 2D layer: the players' tags and markers, the round plate with its
// number, the totals and each drop's figure, the pulsing "perfect" badge; and the round plate's
// step between drops.
// The round plate carries the round's number; each total and a drop's sliding figure are drawn in
// the score colours' rows.
#include <cmath>

#include "data/minigame.h"
#include "fragments/drop_timing/drop_timing.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "host/dl/dl.h"
#include "sound/game_sound.h"

using namespace MgCommands;

namespace {

// Draws the game's 2D layer in one pass and moves some of its state while doing so.
// FallTiming_DrawHud lays down tags and markers, then the plate, then steps the tally through
// FallTiming_StepHud so that the totals drawn next are this frame's. Sliding figures and their
// badge follow score_bar_y, which the round end sets and the tally moves. The plate's position is
// shared: FallTiming_StepPlate moves it between drops and DrawPlate reads it.
constexpr uint32_t kSpriteSetupList = 0x80094E38;  // the resident 2D texture rectangles' set-up
constexpr uint32_t kMarkerSetupList = 0x80094F50;  // the commands before the marker sprites
constexpr int32_t kTagSprite = 434, kDigitSprite = 429, kPlateSprite = 397, kBadgeSprite = 398, kRoundSprite = 399;
constexpr int32_t kMinusFrame = 10;  // the digit table's minus sign
constexpr uint32_t kRoundNumberColour = 0x286E00FFu;
constexpr int32_t kTagY = 182, kTotalY = 204;
constexpr int32_t kExtraColourRow = 4;  // a drop's 20 points
constexpr int32_t kBannerState = 9;

constexpr int32_t kColumnX[4] = {29, 107, 185, 263};
constexpr int32_t kRoundFrames[5] = {0, 1, 2, 3, 4};
constexpr float kBadgeScales[10] = {1.2f, 1.15f, 1.1f, 1.05f, 1.0f, 0.95f, 0.9f, 1.0f, 1.1f, 1.2f};
constexpr uint8_t kBadgeColours[10][3] = {{200, 100, 155}, {209, 108, 171}, {218, 116, 187}, {227, 124, 203},
                                          {236, 132, 219}, {245, 140, 235}, {255, 150, 255}, {237, 134, 222},
                                          {219, 118, 189}, {200, 100, 155}};

int32_t RoundHalfAway(float v) {
    return int32_t(v < 0 ? v - 0.5f : v + 0.5f);
}

int32_t Column(int32_t player) {
    return kColumnX[player & 3];
}

// A sprite frame as a texture rectangle at (x, y), scaled by k.
void DrawScaled(int32_t file, int32_t frame, int32_t x, int32_t y, float k) {
    SpriteImage* image = Sprite_Get(file, frame);
    // Written as !(k > 0), the test also turns away a NaN scale, and it keeps the division by k
    // below from seeing zero.
    if (image == nullptr || !(k > 0) || Sprite_LoadTexture(image) == 0) {
        return;
    }
    // The texture step is the inverse of the scale, with 1024 as one texel a pixel: at k 0.8 the
    // rectangle shrinks and the step becomes 1280, so the whole image still fits.
    Gfx_TexRect(x, y, RoundHalfAway(float(image->width) * k), RoundHalfAway(float(image->height) * k), 0, 0,
                RoundHalfAway(1024.0f / k), RoundHalfAway(1024.0f / k), 0);
}

// The texels times the primitive colour.
void ModulatePrim(uint32_t rgba) {
    // The pipe sync comes before the combiner and colour change, so that primitives still being
    // drawn finish with the old settings.
    Emit(0xE7000000u, 0);
    Emit(0xFC119623u, 0xFF2FFFFFu);
    Emit(0xFA000000u, rgba);
}

// A row holds seven numbers: four for the environment colour with its alpha, then three for the
// primitive colour, whose alpha is fixed at 255. Row 4 therefore starts at number 28. A row
// outside 0-5 falls back to row 0.
void ScoreColours(int32_t row) {
    const int32_t* c = &gFallTimingScoreColours[7 * FallTiming_Row(6, row)];
    const auto byte = [](int32_t v) { return uint32_t(v) & 0xFF; };
    Emit(0xFB000000u, byte(c[0]) << 24 | byte(c[1]) << 16 | byte(c[2]) << 8 | byte(c[3]));
    Emit(0xFA000000u, byte(c[4]) << 24 | byte(c[5]) << 16 | byte(c[6]) << 8 | 0xFF);
}

void DrawDigitFrame(int32_t x, int32_t y, int32_t frame_index) {
    const int32_t frame = FallTiming_Entry(gFallTimingDigitFrames, 12, frame_index);
    DrawScaled(kDigitSprite, frame, x, y, 0.57f);
}

void DrawPlate() {
    const int32_t y = gFallTimingPlateY[0];
    CallList(kSpriteSetupList);
    ModulatePrim(0xFFFFFFFFu);
    // lamp_frame runs 0-23 and each lamp picture lasts six steps, so 13 picks entry 2. Player 0's
    // counter stands for the one shared plate.
    const int32_t lamp = FallTiming_Entry(gFallTimingLampFrames, 4, gFallTimingPlayers[0].lamp_frame / 6);
    DrawScaled(kPlateSprite, lamp, 140, y, 1.0f);
    ModulatePrim(kRoundNumberColour);
    DrawScaled(kRoundSprite, FallTiming_Entry(kRoundFrames, 5, gFallTimingState.round), 120, y + 31, 1.0f);
}

}  // namespace

// FallTiming_StepPlay calls this only in phase -2, between drops. The states run 5 (clear the
// count), 0 (slide in), 1 (hold), 2 (slide out), and it rests in 2 until FallTiming_ResetRound
// asks for 5 again and puts the plate back at -70.
void FallTiming_StepPlate() {
    FallTimingLocal& l = gFallTimingLocal;
    int32_t& y = gFallTimingPlateY[0];
    const float factor = gFallTimingFactor[0];
    switch (gFallTimingState.plate_state) {
    case 0:
        // The count runs only while the plate slides in. At a factor of 1 that takes 45 steps from
        // -70 to 20, so the music starts on the way, at step 30.
        if (++l.plate_counter == 30) {
            Music_Start(18);
        }
        if (y < 20) {
            const int32_t was = y;
            y += RoundHalfAway(2 * factor);
            // Comparing the heights before and after the move makes this fire once, on the step
            // that crosses 0.
            if (was <= 0 && y > 0) {
                l.plate_shown = 1;
            }
        } else {
            gFallTimingState.plate_state = 1;
            l.plate_hold = 0;
        }
        break;
    case 1:
        // The hold lasts 17 steps, counted from the zero set as state 0 ends.
        if (++l.plate_hold > 16) {
            gFallTimingState.plate_state = 2;
        }
        break;
    case 2:
        if (y >= -69) {
            y -= RoundHalfAway(4 * factor);
        }
        if (y <= 0) {
            l.plate_shown = 0;
        }
        break;
    case 5:
        gFallTimingState.plate_state = 0;
        l.plate_counter = 0;
        break;
    default: break;
    }
}

void FallTiming_DrawScore(int32_t player, int32_t value, int32_t y, int32_t colour_row) {
    if (gFallTimingContext->kind == kMgKindDemo) {
        return;
    }
    MgDraw_BeginSprites();
    ScoreColours(colour_row);
    const int32_t x = Column(player);
    // Anything at or under -10 is drawn as a fixed -10, so -value below is a single digit from 1
    // to 9.
    if (value < 0) {
        // A miss (-10) or the frames late, after a minus sign.
        if (value <= -10) {
            DrawDigitFrame(x - 6, y, kMinusFrame);
            DrawDigitFrame(x + 5, y, 1);
            DrawDigitFrame(x + 18, y, 0);
        } else {
            DrawDigitFrame(x + 1, y, kMinusFrame);
            DrawDigitFrame(x + 14, y, -value);
        }
        return;
    }
    // The digit positions shift with the digit count to keep the number centred on its column: one
    // digit starts at x + 7, two at x + 1, three at x - 6.
    if (value >= 100) {
        DrawDigitFrame(x - 6, y, value / 100 % 10);
        DrawDigitFrame(x + 5, y, value / 10 % 10);
        DrawDigitFrame(x + 18, y, value % 10);
    } else if (value >= 10) {
        DrawDigitFrame(x + 1, y, value / 10);
        DrawDigitFrame(x + 14, y, value % 10);
    } else {
        DrawDigitFrame(x + 7, y, value);
    }
}

// The pulse advances once a draw and wraps after entry 9, with one index choosing both scale and
// colour. Call it once a frame for each player, or the pulse speeds up.
void FallTiming_DrawPerfectBadge(int32_t player) {
    FallTimingPlayer& p = gFallTimingPlayers[player];
    p.badge_frame = p.badge_frame >= 9 ? 0 : p.badge_frame + 1;
    const float k = kBadgeScales[p.badge_frame];
    const uint8_t* c = kBadgeColours[p.badge_frame];
    CallList(kSpriteSetupList);
    ModulatePrim(uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | 0xFF);
    // The offset keeps the badge centred while it pulses, taking it as 56 by 42 and 1.2 as its
    // largest scale. At 0.9 it moves 8 right and 6 down; at 1.2 it does not move.
    const int32_t x = Column(player) + 1 + int32_t(std::trunc(56 * (1.2f - k) / 2)) - 19;
    const int32_t y = p.score_bar_y + int32_t(std::trunc(42 * (1.2f - k) / 2)) - 16;
    DrawScaled(kBadgeSprite, 0, x, y, k);
}

void FallTiming_DrawHud() {
    const bool demo = gFallTimingContext->kind == kMgKindDemo;
    if (!demo) {
        CallList(kSpriteSetupList);
        ModulatePrim(0xFFFFFFFFu);
        for (int32_t i = 0; i < 4; i++) {
            const int32_t frame = FallTiming_Entry(gFallTimingTagFrames, 10, gFallTimingPlayers[i].player_number);
            DrawScaled(kTagSprite, frame, Column(i), kTagY, 0.8f);
        }
        CallList(kMarkerSetupList);
        for (int32_t i = 0; i < 4; i++) {
            MgMarker_DrawSprite(&gFallTimingMarkers, i, Column(i), kTagY, 0.8f, 0.8f);
        }
    }
    DrawPlate();
    FallTiming_StepHud();
    for (int32_t i = 0; i < 4; i++) {
        FallTimingPlayer& p = gFallTimingPlayers[i];
        // A height of 200 is past the sliding limit of 190, so no figure or badge is drawn beside
        // the final totals.
        if (gFallTimingState.state == kBannerState) {
            p.score_bar_y = 200;
        }
        FallTiming_DrawScore(i, p.total, kTotalY, i);
        const bool sliding = gFallTimingState.round_end_state == 3 && p.score_bar_y < 190;
        if (!sliding) {
            continue;
        }
        // With fewer than five drops each sliding figure gets the badge; otherwise only a 20-point
        // press does. It is drawn before the figure, which therefore lies on top.
        if (!demo && (gFallTimingDropCount[0] < 5 || p.points == 20)) {
            FallTiming_DrawPerfectBadge(i);
        }
        // A negative mark wins over the points: a press three frames late shows -3 even if the
        // points table gave it something.
        const int32_t figure = p.miss_mark < 0 ? p.miss_mark : p.points;
        FallTiming_DrawScore(i, figure, p.score_bar_y, p.points == 20 ? kExtraColourRow : i);
    }
}

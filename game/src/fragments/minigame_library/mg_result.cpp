// The result banner (drops in, bounces, names the winners, plays the jingle, closes with A; in
// board play it stores the winners and drops the tie-break stamp when there is not exactly one)
// and the win count after a board game.
#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

using namespace MgCommands;

namespace {

// Runs the banner from one flags word: bit 0 means shown, bit 1 has landed, bit 2 wants the stamp.
// MgResult_Init builds the trees and must come first. MgResult_Show picks a tree and sets bit 0,
// and MgResult_Update, called once a frame, then moves the banner until it returns 1. The stamp
// has its own state number, started by the first landing and stepped by the same update.
// MgCtx_CountWin reads the winner flags that MgResult_Show writes in board play, so it has to
// follow it.
constexpr int32_t kRibbonSpriteFile = 444;
constexpr int32_t kCaptionSpriteFile = 445;
constexpr uint16_t kButtonA = 0x8000;
constexpr int32_t kFirstLayout = 93;

int32_t RoundHalfAway(float v) {
    return int32_t(std::lround(v));
}

// The label frame of player p: p + 5 for a human, p + 1 for a computer player.
int32_t LabelFrame(const MgContext* context, int32_t p) {
    // With no context every player gets the computer label. Player 2 has frame 7 as a human and
    // frame 3 otherwise.
    const bool human = context != nullptr && (context->humans & (1 << p)) != 0;
    return human ? p + 5 : p + 1;
}

void SetRootY(UiNode* tree, float y) {
    if (tree != nullptr) {
        tree->y = int16_t(RoundHalfAway(y));
    }
}

}  // namespace

void MgResult_Init(MgResultBanner* b, MgContext* context) {
    MgPad_Init(&b->reader, context);
    // All four preload calls below share this word, so it is cleared once before the loop and not
    // inside it.
    b->asset_flags = 0;
    for (int i = 0; i < 4; i++) {
        b->layouts[i] = Archive_GetRomt3File(kFirstLayout + i);
        b->trees[i] = nullptr;
        if (b->layouts[i] == nullptr) {
            // A missing layout leaves its tree null, which SetRootY and MgResult_Draw both skip.
            continue;
        }
        b->trees[i] = MgUi_BuildTree(b->layouts[i]);
        Archive_PreloadUiScriptAssets(b->layouts[i], &b->asset_flags);
    }
    Sprite_LoadFile(kRibbonSpriteFile);
    Sprite_LoadFile(kCaptionSpriteFile);
    b->flags = 0;
    b->current = b->trees[0];
    SetRootY(b->current, -240);
    b->input_frames = 0;
    b->music_frames = 0;
    b->y = -240;
    b->speed = 0;
    MgResult_ClearStamp(&b->stamp);
}

void MgResult_Show(MgResultBanner* b, MgContext* context, int32_t, int32_t w0, int32_t w1, int32_t w2, int32_t w3) {
    // A call while the banner is up is ignored, so the winners cannot change until A has closed
    // it.
    if ((b->flags & 1) != 0) {
        return;
    }
    b->flags += 1;
    const int32_t won[4] = {w0, w1, w2, w3};
    int32_t winners[4];
    int32_t n = 0;
    for (int p = 0; p < 4; p++) {
        if (won[p] != 0) {
            winners[n++] = p;
        }
    }
    // One, two or three winners use trees 0, 1 and 2. No winner and four winners share tree 3,
    // which has no labels to fill.
    const int32_t tree = n >= 1 && n <= 3 ? n - 1 : 3;
    b->current = b->trees[tree];
    static constexpr const char kLabels[3][5] = {"PL_1", "PL_2", "PL_3"};
    if (tree < 3) {
        for (int i = 0; i < n; i++) {
            // Labels fill in player order. If players 1 and 3 won, PL_1 gets player 1 and PL_2
            // gets player 3.
            MgUi_SetNodeFrame(b->current, HeapTag(kLabels[i]), LabelFrame(context, winners[i]));
        }
    }
    SetRootY(b->current, -240);
    b->y = -240;
    b->speed = 0;
    b->input_frames = 0;
    b->music_frames = 0;
    const bool board = context != nullptr && context->kind == 1;
    if (board) {
        for (int p = 0; p < 4; p++) {
            uint8_t& flags = context->players[p].flags;
            // Losers have the bit removed as well, so a win from an earlier game does not linger.
            // The other flag bits are kept.
            flags = won[p] != 0 ? uint8_t(flags | kMgWinner) : uint8_t(flags & ~kMgWinner);
        }
    }
    if (tree == 3) {
        Music_Start(56);
        Sound_PlayWithOption(kSoundRequestFanfare1, 40);
    } else {
        Music_Start(55);
        Sound_PlayWithOption(kSoundRequestWinner, 36);
    }
    // Two or three winners count as a tie here too. The stamp is only requested now and starts
    // when the banner lands.
    if (board && n != 1) {
        b->flags |= 4;
        MgResult_ClearStamp(&b->stamp);
    }
}

int32_t MgResult_Update(MgResultBanner* b) {
    const uint16_t buttons = MgPad_Read(&b->reader, Video_GetFrameRate());
    if ((b->flags & 1) == 0) {
        return 0;
    }
    // At a frame rate of 60 the speed grows by 0.98 a frame, so the fall from -240 passes 0 on the
    // 22nd frame at a speed of 21.56 and rebounds at about -6.5.
    b->speed += 58.8f / float(Video_GetFrameRate());
    b->y += b->speed;
    if (b->y > 0) {
        b->y = 0;
        b->speed *= -0.3f;
        // True only on the first landing, while bit 2 is set and bit 1 is not. Later bounces come
        // through here again, so the test must stay before bit 1 is set.
        if ((b->flags & 6) == 4) {
            MgResult_StartStamp(&b->stamp);
        }
        b->flags |= 2;
    }
    SetRootY(b->current, b->y);
    if ((b->flags & 2) != 0) {
        b->music_frames += 1;
        if (b->music_frames == 120) {
            Music_Start(80);
        }
        // A is ignored for the first 60 frames after landing and can close the banner from the
        // 61st.
        if (b->input_frames < 60) {
            b->input_frames += 1;
        } else if ((buttons & kButtonA) != 0) {
            b->flags = 0;
            Sound_Play(kSoundRequestMenuConfirm);
            // Music 80 starts by itself at frame 120. An earlier close starts it here, so it
            // starts once either way.
            if (b->music_frames <= 119) {
                Music_Start(80);
            }
            return 1;
        }
    }
    MgResult_StepStamp(&b->stamp);
    return 0;
}

// The flags are not tested: the tree is drawn before MgResult_Show and after closing too, at its
// last y.
void MgResult_Draw(MgResultBanner* b) {
    if (b->current != nullptr) {
        Ui_DrawTree(b->current);
    }
    MgResult_DrawStamp(&b->stamp);
}

void MgResult_ClearStamp(MgResultStamp* s) {
    *s = {};
}

void MgResult_StartStamp(MgResultStamp* s) {
    s->state = 1;
    s->colour[0] = s->colour[1] = s->colour[2] = 255;
    // The caption's alpha stays 0 until state 3 raises it.
    s->colour[3] = 0;
    s->frames = 0;
    s->x = 160;
    s->y = 240;
    s->width = 0;
    s->speed = 0;
    Sound_Play(kSoundRequestTweenHalfway);
}

// State 1 raises the ribbon, 2 widens it, 3 fades the caption in, and 5 holds the finished stamp
// through the default case.
void MgResult_StepStamp(MgResultStamp* s) {
    switch (s->state) {
    case 1:
        // The rise gains 1.47 a frame, so y goes from 240 to below 108 on the 13th step and is
        // clamped there.
        s->speed -= 1.47f;
        s->y += s->speed;
        if (s->y < 108) {
            s->y = 108;
            s->frames = 0;
            s->state = 2;
            Sound_Play(kSoundRequestTweenArrives);
        }
        break;
    case 2: {
        // Frames 0 to 7 sweep half a turn, at 65535 / 360 angle units a degree. The cosine falls
        // from 1 to -1, so the width eases from 0 to 180 while x moves from 160 to 70 to keep the
        // ribbon centred.
        const auto angle = uint16_t(int32_t(std::lround(float(s->frames) * 180.0f / 7.0f * 182.04167f)));
        s->width = (1.0f - Math_Cos(angle)) * 90.0f;
        s->x = 160.0f - s->width / 2.0f;
        const int32_t stepped = s->frames;
        s->frames += 1;
        if (s->frames == 3) {
            Sound_Play(kSoundRequestBannerGrows);
        }
        // The test uses the frame the width was computed from, so the full width is set before the
        // state changes.
        if (stepped == 7) {
            s->frames = 0;
            s->state = 3;
        }
        break;
    }
    case 3: {
        // Alpha goes from 0 at frame 0 through 127 at frame 4 to 255 at frame 8.
        s->colour[3] = uint8_t(int32_t(float(s->frames) * 255.0f * 0.125f));
        const int32_t stepped = s->frames;
        s->frames += 1;
        if (stepped == 8) {
            s->frames = 0;
            s->state = 5;
        }
        break;
    }
    default:
        break;
    }
}

void MgResult_DrawStamp(MgResultStamp* s) {
    if (s->state == 0) {
        return;
    }
    CallList(kSprite2dSetup);
    SpriteImage* ribbon = Sprite_Get(kRibbonSpriteFile, 0);
    if (ribbon != nullptr) {
        Sprite_LoadTexture(ribbon);
        const int32_t h = ribbon->height;
        const int32_t x = RoundHalfAway(s->x);
        const int32_t y = RoundHalfAway(s->y);
        Gfx_TexRect(RoundHalfAway(s->x - 20), y, RoundHalfAway(s->width + 20), h, 0, 0, 1024, 1024, 0);
        // The right end is the same image mirrored: s starts at the last texel, in 10.5 fixed
        // point, and steps by -1. At full width the left piece covers x 50 to 250 and this one
        // begins at 250.
        Gfx_TexRect(x + RoundHalfAway(s->width), y, ribbon->width, h, (ribbon->width - 1) << 5, 0, -1024, 1024, 0);
    }
    // The pipe has to be idle before the combiner changes under the rectangles just drawn.
    PipeSync();
    Combine(0xFCFF97FFu, 0xFF2CFE7Fu);
    Prim(Rgba(s->colour));
    // The caption does not follow the ribbon. Its place suits the final position, x 70 and y 108.
    Sprite_Draw(70, 115, Sprite_Get(kCaptionSpriteFile, 0), 0, 0);
    CallList(kSpriteClose);
}

void MgCtx_CountWin(MgContext* context, int32_t game) {
    // The game number indexes game_entry below, so it is checked first.
    if (context == nullptr || game < 0 || game >= kMgGames) {
        return;
    }
    for (int p = 0; p < 4; p++) {
        const MgCreatureEntry* entry = context->game_entry[p][game];
        if ((context->players[p].flags & kMgWinner) == 0 || entry == nullptr) {
            continue;
        }
        for (int k = 0; k < kMgKinds; k++) {
            if (gMgKindSpecies[k] == entry->creature.species) {
                // The count stops at 255 instead of wrapping to 0.
                if (context->players[p].wins[k] != 255) {
                    context->players[p].wins[k] += 1;
                }
                // Only the first kind with this species is credited.
                break;
            }
        }
    }
}

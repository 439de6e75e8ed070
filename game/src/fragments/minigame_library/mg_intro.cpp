// The pre-game page: the game's layout with its colours, bars and cursor tables bound by tag, the
// page's scene, the two frames around the picture and the four player rows; START or B.
#include "fragments/minigame_library/mg_intro.h"

#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "data/save.h"
#include "data/save_records.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/overlay_variables.h"
#include "kernel/video.h"
#include "models/scene_draw.h"

using namespace MgCommands;

// The pulse callbacks receive only a node, so they find the frame count through this pointer.
// MgIntro_Init and MgIntro_Draw both set it.
MgIntroPage* gMgCurrentIntro;
OVERLAY_VARIABLE("fragment64", gMgCurrentIntro);
// One root serves every page and is initialised again by MgIntro_Init, so a game adds its models
// after that call.
GraphNode gMgIntroRoot;
OVERLAY_VARIABLE("fragment64", gMgIntroRoot);

namespace {

constexpr int32_t kNamesFile = 68;
constexpr int32_t kRowSprite = 427;
constexpr int32_t kMarkSprite = 428;
constexpr uint16_t kButtonStart = 0x1000;
constexpr uint16_t kButtonB = 0x4000;
constexpr int32_t kFirstId = 100;
constexpr int32_t kIds = 55;

constexpr uint32_t kRowColours[4] = {0x2F2FC3FFu, 0x2D7908FFu, 0xD11C1CFFu, 0xDD8200FFu};

// The layout-specific nodes' cursor tables: records of the library's data without a known place
// (no steps).
UiCursorTable g_cursor_tables[24];
OVERLAY_VARIABLE("fragment64", g_cursor_tables);
// Filled by MgIntro_Init before the nodes are bound; BindPulses reads bits 0 and 1 of the first
// byte.
uint8_t g_unlocks[8];
OVERLAY_VARIABLE("fragment64", g_unlocks);

uint64_t Code(void (*f)(int32_t, UiNode*)) {
    return reinterpret_cast<uint64_t>(f);
}

// Degrees as the game's 16-bit angle (x 65536 / 360, + 0.5 truncated) into the sine table.
float SinDegrees(float degrees) {
    // 90 degrees gives 16384, a quarter of 65536. Going through int32_t first lets angles past a
    // full turn wrap in the uint16_t step.
    return Math_Sin(uint16_t(int32_t(degrees * 182.04167f + 0.5f)));
}

int32_t PulseAlpha(float b) {
    // The 100 taken off and the clamp make the pulse rest at both ends: an input of 0 to 100 is
    // invisible, and 355 or more is full.
    return std::clamp(int32_t(std::lround(b - 100.0f)), 0, 255);
}

int32_t Clamp255(float v) {
    return std::clamp(int32_t(v), 0, 255);
}

// The colour pair of an id from a table of 55 pairs and a default pair after them.
void PairOf(const uint32_t* table, int32_t id, uint32_t out[2]) {
    // Id 105 takes pair 5, words 10 and 11; 99 or 155 takes the default pair 55, words 110 and
    // 111. A table therefore needs 112 words.
    const int32_t i = id >= kFirstId && id < kFirstId + kIds ? id - kFirstId : kIds;
    out[0] = table[2 * i];
    out[1] = table[2 * i + 1];
}

struct TagTable {
    int32_t layout;  // -1: every id not listed with its own nodes
    const char* tags[3];
};
// The cursor tables of the layouts' extra nodes (one table each, in this order).
constexpr TagTable kCursorNodes[] = {
    {-1, {"A_M1", "T_M1", nullptr}}, {100, {"A_M4", "J_M3", nullptr}}, {103, {"A_M5", nullptr, nullptr}},
    {105, {"A_M2", nullptr, nullptr}}, {106, {"A_M3", "B_M1", "J_M2"}}, {107, {"A_M2", nullptr, nullptr}},
    {108, {"T_M3", nullptr, nullptr}}, {109, {"A_M2", "T_M2", nullptr}}, {110, {"L_M1", "R_M1", nullptr}},
    {111, {"T_M4", nullptr, nullptr}}, {153, {"A_M2", "T_M1", nullptr}}, {154, {"A_M3", "J_M1", nullptr}},
};

void BindCursorTables(UiNode* tree, int32_t id) {
    MgUi_AttachCursorTable(tree, HeapTag("S_M1"), &g_cursor_tables[0]);
    // Row 0 is the fallback for ids without a row of their own; its layout of -1 matches no page
    // id.
    const TagTable* row = &kCursorNodes[0];
    for (const TagTable& t : kCursorNodes) {
        if (t.layout == id) {
            row = &t;
        }
    }
    // Table 0 belongs to S_M1, and each row then takes three slots: id 106 is row 4 and starts at
    // 13. The min below holds the index to the last table, 23, which the rows from id 110 on
    // share.
    int32_t n = 1 + int32_t(row - kCursorNodes) * 3;
    for (const char* tag : row->tags) {
        if (tag != nullptr) {
            // The first letter goes in the top byte, so "A_M4" becomes 0x415F4D34.
            const uint32_t key = uint32_t(uint8_t(tag[0])) << 24 | uint32_t(uint8_t(tag[1])) << 16 |
                                 uint32_t(uint8_t(tag[2])) << 8 | uint8_t(tag[3]);
            MgUi_AttachCursorTable(tree, key, &g_cursor_tables[std::min(n, 23)]);
        }
        // Counted for an empty tag too, so a tag's slot depends only on its place in the row.
        n++;
    }
}

uint32_t NumberedTag(const char prefix[4], int32_t n) {
    // One character holds the number, so n must be 0 to 9.
    return uint32_t(uint8_t(prefix[0])) << 24 | uint32_t(uint8_t(prefix[1])) << 16 |
           uint32_t(uint8_t(prefix[2])) << 8 | uint32_t('0' + n);
}

void BindPulses(UiNode* tree, int32_t id) {
    if (id == 105) {
        for (int k = 1; k <= 8; k++) {
            // The last argument is the value the callback reads from the node: the eighth node
            // gets 1 and pulses against the other seven.
            MgUi_SetCallbackByTag(tree, NumberedTag("EVP", k), Code(&MgIntro_SidePulseCallback), k == 8 ? 1 : 0);
        }
    } else if (id == 111) {
        for (int k = 1; k <= 9; k++) {
            MgUi_SetCallbackByTag(tree, NumberedTag("DBP", k), Code(&MgIntro_PulseCallback), 0);
        }
        if ((g_unlocks[0] & 1) != 0) {
            MgUi_SetNodeFrame(tree, HeapTag("GBA_"), 0);
        }
        if ((g_unlocks[0] & 2) != 0) {
            MgUi_SetNodeFrame(tree, HeapTag("CUBE"), 4);
        }
    } else if (id == 154) {
        for (int k = 1; k <= 4; k++) {
            // Tags count from 1 but players from 0; the value sets how far each pulse lags.
            MgUi_SetCallbackByTag(tree, NumberedTag("OTP", k), Code(&MgIntro_PlayerPulseCallback), uint64_t(k - 1));
        }
    }
}

void BindNodes(UiNode* tree, int32_t id) {
    uint32_t pair[2];
    PairOf(gMgIntroTitleColours, id, pair);
    MgUi_SetNodeColors(tree, HeapTag("TL1C"), pair[0], pair[1]);
    static constexpr const char kPlayerTags[4][5] = {"PM1C", "PM2C", "PM3C", "PM4C"};
    static constexpr uint32_t kPlayerColours[4] = {0x2F2FC3FFu, 0x2D7908FFu, 0xD11C1CFFu, 0xDD8200FFu};
    for (int k = 0; k < 4; k++) {
        MgUi_SetNodeColors(tree, HeapTag(kPlayerTags[k]), kPlayerColours[k], 0x000000FFu);
    }
    PairOf(gMgIntroBarColours1, id, pair);
    MgUi_BindBar(tree, 1, HeapTag("WD1A"), HeapTag("WD1B"), pair[0], pair[1]);
    PairOf(gMgIntroBarColours2, id, pair);
    MgUi_BindBar(tree, 1, HeapTag("WD2A"), HeapTag("WD2B"), pair[0], pair[1]);
    BindCursorTables(tree, id);
    BindPulses(tree, id);
}

// A pulse node: its sprite at its place with the environment alpha given.
void DrawPulseNode(UiNode* node, uint32_t rgb, int32_t alpha) {
    // The cast below is valid only for an image node; other kinds draw nothing.
    if (node->kind != kUiImage) {
        return;
    }
    auto* image = reinterpret_cast<UiImageNode*>(node);
    int16_t origin[2];
    Ui_GetDrawOrigin(origin);
    CallList(kSpriteSetup);
    Combine(0xFC50D2A1u, 0xFFA7FFFFu);
    // Alpha fills the low byte, so it must be 0 to 255 or it would run into the blue; the pulse
    // functions clamp it. 0xFFE600 at 128 gives 0xFFE60080.
    Env(rgb << 8 | uint32_t(alpha));
    Sprite_Draw(node->x + origin[0], node->y + origin[1], Sprite_Get(image->file, image->number), 0, 0);
    CallList(kSpriteClose);
}

// One-pixel lines of fill mode, corners inclusive.
void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Emit(0xF6000000u | uint32_t(x1 & 0x3FF) << 14 | uint32_t(y1 & 0x3FF) << 2,
         uint32_t(x0 & 0x3FF) << 14 | uint32_t(y0 & 0x3FF) << 2);
}

void FrameLines(int32_t inset) {
    // Inset 0 frames (21, 15) to (298, 222); inset 1 frames (22, 16) to (297, 221), just inside
    // it.
    const int32_t l = 21 + inset, r = 298 - inset, t = 15 + inset, b = 222 - inset;
    Line(l, t, r, t);
    Line(l, b, r, b);
    Line(l, t, l, b);
    Line(r, t, r, b);
}

}  // namespace

int32_t MgIntro_GetGameOfLayout(int32_t id) {
    if (id < kFirstId || id >= kFirstId + kIds) {
        return 0;
    }
    return gMgIntroGameOfLayout[id - kFirstId];
}

int32_t MgIntro_GetDefaultNameText(int32_t id, int32_t k, const CreatureRecord* record) {
    // Without a record the species is 0, which matches none of the tests below, so the last
    // alternative of each case is taken.
    const int32_t species = record != nullptr ? record->species : 0;
    // Each block holds four entries, one for each player k from 0 to 3: id 107 with species 123
    // and k = 2 gives 50. An unknown id uses entries 0 to 3.
    switch (id) {
    case 100: return 36 + k;
    case 103: return (species == 173 ? 24 : 28) + k;
    case 105: return 32 + k;
    case 106: return (species == 172 ? 8 : 12) + k;
    case 107: return (species == 212 ? 52 : species == 123 ? 48 : 44) + k;
    case 108: return (species == 175 ? 16 : 20) + k;
    case 109: return 56 + k;
    case 110: return 4 + k;
    case 111: return 40 + k;
    case 153: return 60 + k;
    case 154: return 64 + k;
    default: return k;
    }
}

const char* MgIntro_SetPlayerNames(int32_t id, MgIntroPage* page, MgContext* context) {
    const int32_t g = MgIntro_GetGameOfLayout(id);
    const char* last = nullptr;
    for (int k = 0; k < 4; k++) {
        const MgCreatureEntry* entry = context != nullptr ? context->game_entry[k][g] : nullptr;
        // An entry with list index 0 doesn't count as the player's own, but its species still
        // picks the default name below.
        if (entry != nullptr && entry->list_index != 0) {
            // The page keeps a pointer into the entry, not a copy, so the context must outlive the
            // page's drawing.
            page->names[k] = entry->creature.nickname;
            page->own[k] = 1;
        } else {
            page->names[k] = Msg_Get(kNamesFile, MgIntro_GetDefaultNameText(id, k, entry != nullptr ? &entry->creature : nullptr));
            page->own[k] = 0;
        }
        last = page->names[k];
    }
    return last;
}

const char* MgIntro_Init(int32_t id, MgIntroPage* page, MgContext* context) {
    Save_OpenBank(3);
    Settings_GetUnlocks(g_unlocks);
    gMgCurrentIntro = page;
    page->count = 0;
    // Cleared before the layout is fetched, so a failed fetch leaves no old tree or scene for
    // MgIntro_Draw to follow.
    page->tree = nullptr;
    page->scene = nullptr;
    MgPad_Init(&page->pad, context);
    Msg_LoadFile(kNamesFile);
    page->layout = Archive_GetRomt3File(id);
    if (page->layout == nullptr) {
        return nullptr;
    }
    // The page's geo layout has no known place in the library's data: the page's scene is the page
    // root itself, under which the game adds the models it shows.
    GraphNode_InitGroup(nullptr, &gMgIntroRoot);
    page->scene = &gMgIntroRoot;
    page->tree = MgUi_BuildTree(page->layout);
    Archive_PreloadUiScriptAssets(page->layout, &page->preload);
    Sprite_LoadFile(kRowSprite);
    Sprite_LoadFile(kMarkSprite);
    page->preload |= 3;
    // Needs both the built tree and the unlock bits read at the top.
    BindNodes(page->tree, id);
    page->humans = context != nullptr ? context->humans : 0;
    return MgIntro_SetPlayerNames(id, page, context);
}

int32_t MgIntro_ReadStartOrBack(MgIntroPage* page) {
    const uint16_t buttons = MgPad_Read(&page->pad, 2 * Video_GetFrameRate());
    // START is tested first, so it wins when both buttons are down. B counts only with a context
    // of kind 0; with no context it is ignored.
    if ((buttons & kButtonStart) != 0) {
        return 1;
    }
    if ((buttons & kButtonB) != 0 && page->pad.context != nullptr && page->pad.context->kind == 0) {
        return 2;
    }
    return 0;
}

void MgIntro_Draw(MgIntroPage* page) {
    // Set before the tree is drawn, because the pulse callbacks read the page and its count
    // through it; the first frame drawn has count 1.
    gMgCurrentIntro = page;
    page->count += 1;
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
    if (page->tree != nullptr) {
        Ui_DrawTree(page->tree);
    }
    CallList(kFillSetup);
    // The pipe is synced before each change of fill colour, so that rectangles already queued
    // finish in the old one.
    PipeSync();
    Emit(0xF7000000u, 0x00010001u);
    FrameLines(0);
    PipeSync();
    Emit(0xF7000000u, 0x9CE79CE7u);
    FrameLines(1);
    // Drawn after the frames and before the rows, so models can cover the frame lines while the
    // rows go on top.
    if (page->scene != nullptr) {
        Scene_DrawRoot(page->scene);
    }
    MgIntro_DrawPlayerRows(page);
}

void MgIntro_DrawPlayerRows(MgIntroPage* page) {
    // The wrap at 360 frames is 1800 degrees, five full turns, so the pulse doesn't jump there;
    // one pulse lasts 72 frames.
    const float s = SinDegrees(float(page->count % 360) * 5.0f);
    // Runs from -0.5 to 1.5, so after clamping the mark holds still for a while when hidden and
    // when full.
    const float a = 0.5f + s;
    SpriteImage* row = Sprite_Get(kRowSprite, 0);
    CallList(kSpriteSetup);
    Combine(0xFC30FE61u, 0x55FEF379u);
    Env(0x000000FFu);
    if (row != nullptr) {
        Sprite_LoadTexture(row);
        for (int k = 0; k < 4; k++) {
            const int32_t y = 39 + 14 * k;
            Prim(kRowColours[k]);
            Gfx_TexRect(187, y, 98, 12, 0, 0, 1024, 1024, 0);
            // The right end of the bar, joining at 187 + 98 = 285. It starts at texel 7 (five
            // fraction bits) and steps backwards, mirroring the sprite's left eight columns.
            Gfx_TexRect(285, y, 8, 12, 7 << 5, 0, -1024, 1024, 0);
        }
    }
    PipeSync();
    Combine(0xFCFFD3FFu, 0xFFA4FE7Fu);
    Env(uint32_t(Clamp255(a * 255.0f)));
    for (int k = 0; k < 4; k++) {
        if (page->own[k] != 0) {
            Sprite_Draw(192, 40 + 14 * k, Sprite_Get(kMarkSprite, 0), 0, 0);
        }
    }
    PipeSync();
    Combine(0xFCFFD3FFu, 0xFFA4FE7Fu);
    const uint8_t h = page->humans;
    // Each player has one bit of the mask: a set bit picks that player's own icon, frame 2 to 5,
    // and a clear one frame 1. A mask of 5 gives 2, 1, 4, 1.
    const int32_t frames[4] = {(h & 1) + 1, (h & 2) | 1, (h & 4) != 0 ? 4 : 1, (h & 8) != 0 ? 5 : 1};
    for (int k = 0; k < 4; k++) {
        // The icon fades against the mark drawn above: one uses a, the other 1 - a, so they take
        // turns in the same place. A row without a mark keeps its icon at 255.
        Env(uint32_t(page->own[k] != 0 ? Clamp255((1.0f - a) * 255.0f) : 255));
        Sprite_Draw(189, 41 + 14 * k, Sprite_Get(kRowSprite, frames[k]), 0, 0);
    }
    CallList(kSpriteClose);
    Text_Begin();
    Text_SetFont(1 << 1, 0);
    for (int k = 0; k < 4; k++) {
        const char* name = page->names[k];
        if (name == nullptr) {
            continue;
        }
        // The name is an argument, never the format; a nickname is read from its field only.
        const int32_t limit = page->own[k] != 0 ? kMgNicknameBytes : 64;
        // The dark copy goes first, one pixel to the right, so the white name lies over its own
        // shadow.
        Text_SetColor(0, 0, 0, 170);
        Text_DrawAlignedFormat(249, 40 + 14 * k, 1, "%.*s", limit, name);
        Text_SetColor(255, 255, 255, 255);
        Text_DrawAlignedFormat(248, 40 + 14 * k, 1, "%.*s", limit, name);
    }
    Text_End();
}

int32_t MgIntro_PulseAlpha(int32_t count) {
    // The product runs from 0 to 455 before PulseAlpha: count 0 gives 128, count 18 (90 degrees)
    // 255 and count 54 (270 degrees) 0.
    return PulseAlpha((1.0f + SinDegrees(float(count % 360) * 5.0f)) * 227.5f);
}

int32_t MgIntro_SidePulseAlpha(int32_t count, int32_t value) {
    const float s = SinDegrees(float(count % 360) * 5.0f);
    // The two values are half a cycle apart: at count 18, value 0 gives 255 and value 1 gives 0.
    return PulseAlpha((value == 0 ? 1.0f + s : 1.0f - s) * 227.5f);
}

int32_t MgIntro_PlayerPulseAlpha(int32_t count, int32_t value) {
    // Each player runs 4 frames behind the one before, 40 degrees of a 36-frame pulse. The
    // unsigned step keeps the phase within 0 to 359 while count is still below the lag.
    const uint32_t phase = uint32_t(count - 4 * value) % 360u;
    return PulseAlpha((1.0f + SinDegrees(float(phase) * 10.0f)) * 227.5f);
}

void MgIntro_PulseCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        // Event 0 takes away the node's draw flag, leaving its picture to the draw on event 1,
        // where the alpha can change each frame.
        node->flags &= uint8_t(~kUiDraws);
    } else if (event == 1 && gMgCurrentIntro != nullptr) {
        DrawPulseNode(node, 0xFFE600u, MgIntro_PulseAlpha(gMgCurrentIntro->count));
    }
}

void MgIntro_SidePulseCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
    } else if (event == 1 && gMgCurrentIntro != nullptr) {
        // Any nonzero value counts as 1, so colour and phase always change together.
        const int32_t v = node->value == 0 ? 0 : 1;
        DrawPulseNode(node, v == 0 ? 0xFFE600u : 0x8CDCFFu, MgIntro_SidePulseAlpha(gMgCurrentIntro->count, v));
    }
}

void MgIntro_PlayerPulseCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
    } else if (event == 1 && gMgCurrentIntro != nullptr) {
        // The value is the player number, 0 to 3, given in BindPulses.
        DrawPulseNode(node, 0xFFE600u, MgIntro_PlayerPulseAlpha(gMgCurrentIntro->count, int32_t(node->value)));
    }
}

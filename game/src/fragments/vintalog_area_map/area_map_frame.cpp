// The area map's frame: the page's scene and its markers, the mini-map, the UI tree with its
// sliding pieces, the detail panel and the texts. The markers' matrices come from the free end of
// the frame's list (none that frame when they do not fit); a panel narrower than 64 fills as one
// 64-pixel tile.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/vintalog_area_map/area_map.h"
#include "data/model_table.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/vector_ops.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "libultra/gu.h"
#include "models/scene_draw.h"
#include "port/dl/dl.h"

using namespace AcademyCommands;

namespace {

constexpr const char* kWhere = "area_map_frame";

constexpr int32_t kMatrixBytes = 64;

// Sprites looked up once by AreaMap_LoadSprites and read by the drawing code through g_sprites. An
// entry may be null when its image is not there, so the users check before drawing, either
// themselves or through DrawRect.
struct Sprites {
    SpriteImage* minimap[3];
    SpriteImage* marker[2];  // 42:19 the kind-coloured part, 42:20 the white part
    SpriteImage* bar;        // 42:14
    SpriteImage* footer;     // 42:10
    SpriteImage* dot;        // 42:12
    SpriteImage* cursor;     // 43:0
    SpriteImage* edition;    // 56:n
    SpriteImage* corners[4];  // top left, bottom left, top right, bottom right
    SpriteImage* fill;        // 44:0
    SpriteImage* arrow[2];    // 42:1 background, 42:0 arrow
};
Sprites g_sprites;

// Records attached to nodes of the UI tree. AreaMap_SetupBoxes uses the left and right pairs to
// size the boxes, and AreaMap_DrawTexts and AreaMap_DrawEditionMark read their positions, so the
// lettering follows a box while it slides.
struct Anims {
    AcademyNodeAnim title_left, title_right, name_left, name_right, footer_left, footer_right, prompt_left,
        prompt_right, windows[2], marks[2];
};
Anims g_anims;
TextInlineImage g_inline[9];
char g_title[256];
int16_t g_title_width, g_nowhere_width;
// A 16-bit angle that wraps by itself. It grows by 2048 a frame, so one full bob of the arrows
// takes 32 frames.
uint16_t g_arrow_phase;
// Lowered by AreaMap_DrawTexts on the frame the panel opens, so that DrawPanelLines can run for
// its height alone.
bool g_draw_lines;

constexpr uint32_t kBarColour = 0xC8C8FAC8;  // (200, 200, 250, 200)
constexpr uint32_t kShadow = 0x000000C8;

// The slide of a node from an offset back to its place, 8 px a frame (value: the axis and sign).
void Slide(int32_t event, UiNode* node, int32_t axis, int32_t from) {
    // The home positions outlive the call and are shared by the sliding nodes. Each node therefore
    // needs its own value from 0 to 3, or one would slide to the other's place;
    // AreaMap_BuildUiTree hands out 0, 1 and 2.
    static int16_t homes[4][2];
    const int32_t slot = int32_t(node->value & 3);
    if (event == 0) {
        homes[slot][0] = node->x;
        homes[slot][1] = node->y;
        if (axis == 0) {
            node->x = int16_t(node->x + from);
        } else {
            node->y = int16_t(node->y + from);
        }
        return;
    }
    int16_t& v = axis == 0 ? node->x : node->y;
    const int16_t home = homes[slot][axis];
    if (from < 0) {
        // The step tests before it moves, so a slide from -50 reaches -2 after six steps, passes
        // home by 6 on the seventh and is set exactly on it by the eighth. From then on the node
        // is held there.
        v = v < home ? int16_t(v + 8) : home;
    } else {
        v = v > home ? int16_t(v - 8) : home;
    }
}

void AreaMap_SlideTitle(int32_t event, UiNode* node) {
    Slide(event, node, 1, -50);
}
void AreaMap_SlideMapLabel(int32_t event, UiNode* node) {
    Slide(event, node, 0, -50);
}
void AreaMap_SlideFooter(int32_t event, UiNode* node) {
    Slide(event, node, 1, 50);
}

// Accepts null because AreaMap_BuildUiTree passes on the result of a node search directly, and a
// script may lack the tag.
void SetPanelColour(UiNode* node, const uint8_t rgba[4]) {
    if (node == nullptr) {
        return;
    }
    UiPanelNode* p = As<UiPanelNode>(node, kUiPanel, __LINE__, kWhere);
    std::memcpy(p->fill1, rgba, 4);
    std::memcpy(p->fill2, rgba, 4);
}

// Both arrows share one phase but have opposite signs, so they move apart and together as mirror
// images. Event 0 only records the home position.
void AreaMap_BobArrow(int32_t event, UiNode* node, int32_t sign) {
    static int16_t homes[2];
    const int32_t slot = sign > 0 ? 0 : 1;
    if (event == 0) {
        homes[slot] = node->x;
        return;
    }
    // The offset is taken from the saved home and not from the current x, so rounding to whole
    // pixels cannot make the arrow drift. The swing is at most 5 pixels either way.
    node->x = int16_t(homes[slot] + int32_t(float(sign) * 5.0f * Math_Sin(g_arrow_phase)));
    static constexpr uint8_t kBright[4] = {150, 255, 255, 255}, kDim[4] = {110, 215, 215, 255};
    // The top bit of the phase marks the half turn in which the sine is negative, which is when
    // the two arrows stand further apart than their homes. They are bright in that half and dim in
    // the other.
    SetPanelColour(node, (g_arrow_phase & 0x8000) != 0 ? kBright : kDim);
}
void AreaMap_BobLeftArrow(int32_t event, UiNode* node) {
    AreaMap_BobArrow(event, node, 1);
}
void AreaMap_BobRightArrow(int32_t event, UiNode* node) {
    AreaMap_BobArrow(event, node, -1);
}

// Counts down the hold that AreaMap_StartCameraMove sets to 10, and clears the direction on the
// call that reaches zero. The direction of the last move therefore stays readable for a short
// while, even if the camera settles sooner.
void AreaMap_DialCallback(int32_t event, UiNode* node) {
    AreaMapState& m = gAreaMap;
    if (event == 0) {
        static constexpr uint8_t kDial[4] = {200, 200, 250, 200};
        SetPanelColour(node, kDial);
    }
    if (m.dial_hold > 0) {
        m.dial_hold--;
    }
    if (m.dial_hold == 0) {
        m.dial_direction = 0;
    }
}

int32_t Measure(const char* text) {
    return text != nullptr ? Text_MeasureString(1, 0, text) : 0;
}

// Gives an empty string for a missing message, so the callers can format the result or look at its
// first character without a null check.
const char* Text43(int32_t entry) {
    const char* t = Msg_Get(43, entry);
    return t != nullptr ? t : "";
}

// Takes corners in whole pixels and multiplies them by 4, since the display processor's texture
// rectangles use quarter pixels. s and t are in 1/32 texel and the steps in 1/1024 texel per
// pixel, so 5 << 5 is texel 5 and 1024 is unscaled. Empty or inverted rectangles are dropped,
// which lets AreaMap_DrawPanel pass edges that vanish on a small panel.
void DrawRect(SpriteImage* sprite, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t s, int32_t t, int32_t dsdx,
              int32_t dtdy, bool flip = false) {
    if (sprite == nullptr || x1 <= x0 || y1 <= y0) {
        return;
    }
    Sprite_LoadTexture(sprite);
    TexRectQ(x0 * 4, y0 * 4, x1 * 4, y1 * 4, s, t, dsdx, dtdy, flip);
}

void DrawMiniMap() {
    AreaMapState& m = gAreaMap;
    AcademyLib_ResetRenderMode();
    Env(0xFFFFFFC8);
    if (g_sprites.minimap[m.page] != nullptr) {
        Sprite_Draw(70, 45, g_sprites.minimap[m.page], 0, 0);
    }
    // Each page has one x, y pair per marker id, and ids start at 1. Id 5 is therefore read from
    // elements 8 and 9 of the page's part.
    const int16_t* table = gAreaMapMiniMap + m.page * kAreaMapMarkers * 2;
    // The dots blink: shown for 16 frames out of every 30. The cursor below is outside this test
    // and stays on.
    if (m.frame_counter % 30 < 16 && g_sprites.dot != nullptr) {
        for (int32_t i = 0; i < m.marker_limit && i < kAreaMapMarkers; i++) {
            const int32_t id = m.markers[i].id;
            // An id out of range or an x of -1 ends the whole walk, so entries after it get no
            // dot. The range test comes first because the id is used as an index.
            if (id < 1 || id > kAreaMapMarkers || table[2 * (id - 1)] == -1) {
                break;
            }
            if (m.markers[i].flags != 0) {
                Sprite_Draw(70 + table[2 * (id - 1)], 45 + table[2 * (id - 1) + 1], g_sprites.dot, 0, 0);
            }
        }
    }
    if (m.current >= 1 && m.current <= kAreaMapMarkers && g_sprites.cursor != nullptr) {
        // The cursor starts 4 pixels left of and above the dot's origin (66, 41 against 70, 45),
        // so it surrounds the dot.
        Sprite_Draw(66 + table[2 * (m.current - 1)], 41 + table[2 * (m.current - 1) + 1], g_sprites.cursor, 0, 0);
    }
}

// Refits the box pieces to their texts. It runs each frame before the tree is drawn, because the
// page, and with it the map's name, can change. The title and prompt widths come from
// AreaMap_PrepareTexts, which must have run first.
void AreaMap_SetupBoxes() {
    const uint32_t title = uint32_t(g_title_width + 30);
    AcademyLib_SetAnimSpriteMirror(&g_anims.title_right, &g_anims.title_left, int32_t(title), 0, 16, 0, 0, 20,
                                   kBarColour, kShadow, g_sprites.bar);
    AcademyLib_SetAnimSprite(&g_anims.prompt_right, &g_anims.prompt_left, gAreaMap.prompt_width + 30, 0, 8, 0, 0, 20,
                             kBarColour, kShadow, g_sprites.bar);
    // The footer's length is what remains from its x up to 280: a footer at x 40 gets 240. Without
    // a footer node x counts as 0.
    const int32_t x0 = gAreaMap.footer != nullptr ? gAreaMap.footer->x : 0;
    AcademyLib_SetAnimSprite(&g_anims.footer_right, &g_anims.footer_left, 280 - x0, 0, 22, 1, 0, 24, kBarColour,
                             kShadow, g_sprites.footer);
    const int32_t name = Measure(Text43(gAreaMap.page == 0 ? 2 : 3));
    AcademyLib_SetAnimSprite(&g_anims.name_right, &g_anims.name_left, name + 20, 0, 8, 0, 0, 20, kBarColour, kShadow,
                             g_sprites.bar);
}

void AreaMap_DrawEditionMark() {
    if (g_sprites.edition == nullptr) {
        return;
    }
    const int32_t x = g_anims.name_left.position[0], y = g_anims.name_left.position[1];
    AcademyLib_ResetRenderMode();
    // The mark covers 12 by 12 pixels at two texels a pixel, so 24 texels are shrunk to half size.
    // The start of -16 is half a texel back.
    DrawRect(g_sprites.edition, x + 2, y + 4, x + 14, y + 16, -16, -16, 2048, 2048);
}

void AreaMap_DrawArrowIcon(int32_t x, int32_t y, int32_t orientation) {
    // The icons wait until the panel has finished measuring, like the text lines.
    if (gAreaMap.panel_measuring != 4) {
        return;
    }
    AcademyLib_ResetRenderMode();
    Prim(0xFFFF00FF);
    DrawRect(g_sprites.arrow[0], x, y, x + 16, y + 16, 0, 0, 1024, 1024);
    // One arrow image serves four directions. Case 2 starts at texel 15 and steps backwards to
    // mirror it; cases 4 and 8 swap the texture axes to turn it, and 8 also runs one axis
    // backwards. AreaMap_DrawFrame uses 8 above the panel and 4 below it.
    switch (orientation) {
        case 1: DrawRect(g_sprites.arrow[1], x, y, x + 16, y + 16, 0, 0, 1024, 1024); break;
        case 2: DrawRect(g_sprites.arrow[1], x, y, x + 16, y + 16, 15 << 5, 0, -1024, 1024); break;
        case 4: DrawRect(g_sprites.arrow[1], x, y, x + 16, y + 16, 0, 0, 1024, 1024, true); break;
        case 8: DrawRect(g_sprites.arrow[1], x, y, x + 16, y + 16, 0, 15 << 5, 1024, -1024, true); break;
        default: break;
    }
}

// One panel line's three columns; the widths grow to fit while the panel measures.
int32_t Line(int32_t x, int32_t y, const char* label, const char* level, const char* rate) {
    AreaMapState& m = gAreaMap;
    // In the measuring passes nothing is drawn and a column can only widen. A label 34 pixels wide
    // makes the first column at least 44, so the level text later starts at x + 44 or further
    // right.
    if (m.panel_measuring < 4) {
        m.columns[0] = int16_t(std::fmax(m.columns[0], Measure(label) + 10));
        m.columns[1] = int16_t(std::fmax(m.columns[1], Measure(level) + 10));
    } else if (g_draw_lines) {
        Text_DrawAligned(x, y, 0, label);
        Text_DrawAligned(x + m.columns[0], y, 0, level);
        Text_DrawAligned(x + m.columns[0] + m.columns[1], y, 0, rate);
    }
    // The line advances whether or not it was drawn, so the measuring passes return the same
    // height as the drawing ones.
    return y + 12;
}

// Picks the wording by the range: 5 and 5 use message 9 with one number, 3 and 8 use message 10
// with both. The variables are set before the formatting that reads them.
void LevelText(char* out, int32_t n, int32_t low, int32_t high) {
    if (low == high) {
        Msg_SetNumberVar(1, low);
        Msg_SetStringVar(51, nullptr);
        char number[8];
        std::snprintf(number, sizeof number, "%d", low);
        Msg_SetStringVar(51, number);
        Msg_FormatInto(out, n, 43, 9);
    } else {
        char a[8], b[8];
        std::snprintf(a, sizeof a, "%d", low);
        std::snprintf(b, sizeof b, "%d", high);
        Msg_SetStringVar(52, a);
        Msg_SetStringVar(53, b);
        Msg_FormatInto(out, n, 43, 10);
    }
}

// Lays out the panel from the summary and returns the y below its last line, from which
// AreaMap_DrawTexts takes the panel's height. Empty groups take no line. Anything added here must
// advance the y even when it is not drawn, or the box will not match its text.
int32_t DrawPanelLines(int32_t x, int32_t y) {
    AreaMapState& m = gAreaMap;
    const AreaMapSummary& s = m.summary;
    const bool two = m.page != 2;
    int32_t at = y + 8;
    if (AreaMap_FindLocation(m.current, 1) != nullptr && m.record != nullptr) {
        if (m.panel_measuring >= 4 && g_draw_lines) {
            Text_DrawAligned(x + 8, y + 8, 0, Text43(m.record->name_entry));
        }
        // Room for the name is kept even while it is not drawn, so the height does not jump once
        // the text appears.
        at = y + 20;
    }
    char level[64];
    // Prints one slot: byte 1 of zero skips it, bytes 2 and 3 are the lowest and highest level and
    // byte 4 is the rate. On page 2 only bit 8 gets a label.
    auto timed = [&](const uint8_t* slot, int32_t bit) {
        if (slot[1] == 0) {
            return;
        }
        const char* label = "";
        if (two) {
            label = Text43(bit == 1 ? 17 : bit == 2 ? 18 : bit == 4 ? 19 : 20);
        } else if (bit == 8) {
            label = Text43(20);
        }
        int32_t high = slot[3];
        if (bit == 8 && (m.edition_mode == 0 || m.edition_mode == 1 || m.edition_mode == 6)) {
            // This raises the upper level alone, so a special slot stored as 10 to 10 is shown as
            // a range from 10 to 14.
            high += 4;
        }
        LevelText(level, sizeof level, slot[2], high);
        at = Line(x + 10, at, label, level, Text43(AreaMap_RateText(slot[4])));
    };
    timed(s.morning, 1);
    if (two) {
        timed(s.day, 2);
        timed(s.night, 4);
    }
    timed(s.special, 8);
    const bool six = m.edition_mode == 6;
    const uint8_t* edition = six ? s.edition_e : s.edition_f;
    if (edition[1] != 0) {
        LevelText(level, sizeof level, edition[2], edition[2]);
        if (m.panel_measuring > 3 && g_draw_lines) {
            char line[128];
            std::snprintf(line, sizeof line, "%s %s", Text43(14), level);
            // This line is drawn directly and not through Line, so its width does not affect the
            // columns, and it has to add its own 12 pixels.
            Text_DrawAligned(x + 10, at, 0, line);
        }
        at += 12;
    }
    const uint8_t(*classes)[6] = six ? s.class_c : s.class_d;
    for (int32_t k = 0; k < 3; k++) {
        const uint8_t* c = classes[k];
        if (c[4] == 0) {
            continue;
        }
        char label[128] = {};
        // Values 1 to 3 choose messages 11 to 13; any other value leaves the label empty at this
        // point.
        if (c[0] >= 1 && c[0] <= 3) {
            std::snprintf(label, sizeof label, "%s", Text43(10 + c[0]));
        }
        if (two) {
            for (int32_t b = 0; b < 3; b++) {
                if ((c[3] >> b & 1) != 0) {
                    // Each set bit appends its own text: a value of 5 adds messages 17 and 19. The
                    // bound passed to strncat is the room left minus one, because strncat writes a
                    // terminator after the characters it copies.
                    std::strncat(label, Text43(17 + b), sizeof label - std::strlen(label) - 1);
                }
            }
        }
        LevelText(level, sizeof level, c[1], c[2]);
        at = Line(x + 10, at, label, level, Text43(AreaMap_RateText(c[5])));
    }
    for (const auto& g : s.level) {
        if (g[1] == 0) {
            continue;
        }
        const char* label = Text43(15);
        // When message 15 is empty, the lowest set bit names the time of day. With all three bits
        // set, a value of 7, the label stays blank, as no single time applies.
        if (label[0] == 0 && g[0] != 7) {
            label = (g[0] & 1) != 0 ? Text43(17) : (g[0] & 2) != 0 ? Text43(18) : (g[0] & 4) != 0 ? Text43(19) : "";
        }
        LevelText(level, sizeof level, g[2], g[2]);
        at = Line(x + 10, at, label, level, Text43(AreaMap_RateText(g[3])));
    }
    if (s.fixed[0] != 0) {
        LevelText(level, sizeof level, s.fixed[1], s.fixed[2]);
        at = Line(x + 10, at, Text43(16), level, Text43(AreaMap_RateText(s.fixed[3])));
    }
    return at;
}

}  // namespace

void AreaMap_LoadSprites() {
    // The files have to be loaded before the lookups below. AreaMap_PrepareTexts also relies on
    // file 45 from this list.
    for (const uint16_t file : {27, 46, 42, 56, 43, 44, 45}) {
        Sprite_LoadFile(file);
    }
    Sprites& s = g_sprites;
    for (int32_t i = 0; i < 3; i++) {
        s.minimap[i] = Sprite_Get(46, i);
    }
    s.marker[0] = Sprite_Get(42, 19);
    s.marker[1] = Sprite_Get(42, 20);
    s.bar = Sprite_Get(42, 14);
    s.footer = Sprite_Get(42, 10);
    s.dot = Sprite_Get(42, 12);
    s.cursor = Sprite_Get(43, 0);
    static constexpr int32_t kEditionMarks[7] = {6, 3, 5, 4, 1, 7, 2};
    // The edition mode indexes the table, so AreaMap_ChooseEdition must have run. A mode above 6
    // gives null, and AreaMap_DrawEditionMark then draws nothing.
    s.edition = gAreaMap.edition_mode <= 6 ? Sprite_Get(56, kEditionMarks[gAreaMap.edition_mode]) : nullptr;
    s.corners[0] = Sprite_Get(42, 16);
    s.corners[1] = Sprite_Get(42, 15);
    s.corners[2] = Sprite_Get(42, 18);
    s.corners[3] = Sprite_Get(42, 17);
    s.fill = Sprite_Get(44, 0);
    s.arrow[0] = Sprite_Get(42, 1);
    s.arrow[1] = Sprite_Get(42, 0);
}

void AreaMap_BuildUiTree(int32_t script) {
    AreaMapState& m = gAreaMap;
    void* file = Archive_GetRomt3File(script);
    // Cleared before anything can fail, so that AreaMap_DrawFrame skips the tree after any of the
    // early returns.
    m.tree = nullptr;
    if (file == nullptr) {
        return;
    }
    Archive_PreloadUiScriptAssets(file, nullptr);
    // The arena first takes all the free heap, because the tree's size is not known yet, and is
    // trimmed right after the build so that later allocations have room.
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    if (arena == nullptr) {
        return;
    }
    m.tree = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(file)));
    Heap_TrimArena(arena);
    if (m.tree == nullptr) {
        return;
    }
    UiNode* t = m.tree;
    t->flags |= kUiVisible | kUiDraws;
    auto find = [t](const char* tag) { return AcademyLib_FindNode(t, AcademyLib_Tag(tag)); };
    auto call = [](UiNode* node, UiCallback f, uint64_t value) {
        // A tag that is not in the script gives no node and is passed over; the rest of the tree
        // still works.
        if (node != nullptr) {
            Ui_SetNodeCallback(node, reinterpret_cast<uint64_t>(f), value);
        }
    };
    // The last argument is the node's slot in Slide. The three sliding nodes use 0, 1 and 2, and a
    // further one needs a number of its own.
    call(find("titl"), AreaMap_SlideTitle, 0);
    m.map_label = find("cmap");
    call(m.map_label, AreaMap_SlideMapLabel, 1);
    m.footer = find("meca");
    call(m.footer, AreaMap_SlideFooter, 2);
    static constexpr uint8_t kLabel[4] = {200, 200, 255, 255}, kFooter[4] = {200, 0, 0, 255};
    SetPanelColour(m.map_label, kLabel);
    SetPanelColour(m.footer, kFooter);
    m.left_arrow = find("l___");
    m.right_arrow = find("r___");
    call(m.left_arrow, AreaMap_BobLeftArrow, 0);
    call(m.right_arrow, AreaMap_BobRightArrow, 0);
    m.time_nodes[0] = find("asa_");
    m.time_nodes[1] = find("hiru");
    m.time_nodes[2] = find("ban_");
    call(find("dial"), AreaMap_DialCallback, 0);
    Anims& a = g_anims;
    // The records are cleared before they are attached, so nothing from an earlier visit to the
    // map is left in them.
    a = {};
    const struct {
        const char* tag;
        AcademyNodeAnim* record;
    } ends[] = {{"t_l_", &a.title_left},  {"t_r_", &a.title_right},  {"jk_l", &a.name_left},   {"jk_r", &a.name_right},
                {"m_l_", &a.footer_left}, {"m_r_", &a.footer_right}, {"base", &a.prompt_left}, {"c_r_", &a.prompt_right},
                {"win1", &a.windows[0]},  {"win2", &a.windows[1]}};
    for (const auto& e : ends) {
        AcademyLib_AttachNodeAnimColor(t, AcademyLib_Tag(e.tag), e.record, kBarColour);
    }
    AcademyLib_AttachNodeAnimColor(t, HeapTag("sank"), &a.marks[0], 0xFFFF00FF);
    AcademyLib_AttachNodeAnimColor(t, HeapTag("maru"), &a.marks[1], 0xFFFF00FF);
}

void AreaMap_PrepareTexts() {
    AreaMapState& m = gAreaMap;
    const char* name = Text_GetSpeciesName(m.creature);
    // The species name must be in variable 25 before message 4 is formatted into the title.
    Msg_SetStringVar(25, name != nullptr ? name : "");
    char buffer[256] = {};
    Msg_FormatInto(buffer, sizeof buffer, 43, 4);
    std::snprintf(g_title, sizeof g_title, "%s", buffer);
    g_title_width = int16_t(Measure(g_title));
    // Needs a valid prompt_entry, which AreaMap_HideMiniMap sets earlier in AreaMap_Init.
    m.prompt_width = int16_t(Measure(Text43(m.prompt_entry)));
    g_nowhere_width = int16_t(Measure(Text43(7)));
    Text_ClearInlineImages(g_inline, 9);
    Text_SetInlineImageTable(g_inline, 9);
    // Modes 0, 1 and 6 fill the first three inline images; the other modes set them to null. Image
    // 3 and the five from file 45 are set in every mode.
    const bool two = m.edition_mode == 0 || m.edition_mode == 1 || m.edition_mode == 6;
    Text_SetInlineImage(0, two ? static_cast<SpriteImage*>(Sprite_ReadFromRom(nullptr, 309, 0)) : nullptr, nullptr, 0);
    Text_SetInlineImage(1, two ? static_cast<SpriteImage*>(Sprite_ReadFromRom(nullptr, 308, 0)) : nullptr, nullptr, 0);
    Text_SetInlineImage(2, two ? static_cast<SpriteImage*>(Sprite_ReadFromRom(nullptr, 230, 1)) : nullptr, nullptr, 0);
    Text_SetInlineImage(3, static_cast<SpriteImage*>(Sprite_ReadFromRom(nullptr, 230, 0)), nullptr, 0);
    for (int32_t i = 0; i < 5; i++) {
        static constexpr int32_t kImages[5] = {5, 1, 2, 3, 4};
        Text_SetInlineImage(4 + i, Sprite_Get(45, kImages[i]), nullptr, 0);
    }
}

// Turns a rate into the message that words it. The bounds are uneven: 5 gives 22, 6 and 10 give
// 23, 11 gives 24, 99 gives 27, and 100 or more gives 28.
int32_t AreaMap_RateText(int32_t r) {
    if (r < 2) return 21;
    if (r < 6) return 22;
    if (r <= 10) return 23;
    if (r <= 20) return 24;
    if (r <= 40) return 25;
    if (r <= 80) return 26;
    if (r < 100) return 27;
    return 28;
}

// Gives the horizontal texture step that stretches the fill. A width of 270 holds 4 whole tiles,
// so the step is 256, a quarter texel per pixel. The minimum of 1 avoids a division by zero for
// narrow panels.
int32_t AreaMap_PanelFillStep(int32_t width) {
    const int32_t tiles = width / 64;
    return 1024 / (tiles >= 1 ? tiles : 1);
}

// The border lies partly outside the given size: the right and bottom pieces start at x + w and y
// + h and add 8 pixels. A panel at 20, 96 of 270 by 30 reaches 298, 134. The fill is drawn first
// so that the border covers its edges.
void AreaMap_DrawPanel(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w == 0) {
        return;
    }
    const Sprites& s = g_sprites;
    AcademyLib_ResetRenderMode();
    Prim(0x3232B48C);
    Env(0x00001EB4);
    DrawRect(s.fill, x + 2, y + 2, x + w + 6, y + h + 6, 0, 0, AreaMap_PanelFillStep(w), 1024);
    Prim(0xFFFFFFFF);
    DrawRect(s.corners[0], x, y, x + 8, y + 8, 0, 0, 1024, 1024);
    // The straight edges reuse the corner images with a step of 0 along the edge, which repeats
    // one texel for any length. Only the step across the edge is 1024.
    DrawRect(s.corners[0], x + 8, y, x + w - 1, y + 5, 5 << 5, 0, 0, 1024);
    DrawRect(s.corners[0], x, y + 8, x + 5, y + h, 0, 5 << 5, 1024, 0);
    DrawRect(s.corners[1], x, y + h, x + 8, y + h + 8, 0, 0, 1024, 1024);
    DrawRect(s.corners[2], x + w, y, x + w + 8, y + 8, 0, 0, 1024, 1024);
    DrawRect(s.corners[3], x + w, y + h, x + w + 8, y + h + 8, 0, 0, 1024, 1024);
    DrawRect(s.corners[3], x + 8, y + h + 4, x + w, y + h + 8, 3 << 5, 4 << 5, 0, 1024);
    DrawRect(s.corners[3], x + w + 4, y + 8, x + w + 8, y + h, 4 << 5, 3 << 5, 1024, 0);
}

void AreaMap_DrawMarkers() {
    AreaMapState& m = gAreaMap;
    // The markers are drawn through the page's camera; a page without a scene has none.
    if (m.pages[m.page].camera == nullptr) {
        return;
    }
    const int32_t limit = m.marker_limit < kAreaMapMarkers ? m.marker_limit : kAreaMapMarkers;
    // The matrices come from the free end of the frame's list: none this frame when they do not fit.
    auto* matrices = static_cast<Mtx*>(Gfx_AllocListTail(uint32_t(limit * kMatrixBytes)));
    if (matrices == nullptr || m.picture == nullptr) {
        return;
    }
    const Vec3f eye = {m.eye[0], m.eye[1], m.eye[2]}, target = {m.target[0], m.target[1], m.target[2]};
    MtxF look, rotation_f;
    Mtx_LookAt(look, &eye, &target, 0);
    // One rotation is worked out from the eye and the target and shared by the markers, so they
    // turn together with the camera.
    Mtx_RemoveScale(rotation_f, look);
    Mtx rotation;
    guMtxF2L(rotation_f, &rotation);
    // The product is cut to 16 bits and used as an angle, so one pulse lasts about 33 frames.
    const uint16_t a = uint16_t(m.frame_counter * 2000);
    for (int32_t i = 0; i < limit; i++) {
        const AreaMapMarker& k = m.markers[i];
        // An id of 0 or less ends the list, while a marker without flags is only skipped.
        if (k.id <= 0) {
            break;
        }
        if (k.flags == 0) {
            continue;
        }
        const bool current = k.id == m.current;
        float scale = current ? 5.0f : 3.0f;
        if (m.zoomed == 0) {
            // In the overview the current marker pulses between 4 and 6 and the others between 2.5
            // and 3.5. Zoomed in, the sizes stay at 5 and 3.
            scale = current ? 5.0f + Math_Cos(a) : 3.0f + 0.5f * Math_Sin(a);
        }
        Mtx s, t;
        guScale(&s, scale, scale, scale);
        // The depth is negated here just as in SetGoalFromMarker. The two must agree, or the
        // camera would zoom in on a different spot from the one where the marker stands.
        guTranslate(&t, float(k.x), float(k.h), -float(k.d));
        guMtxCatL(&rotation, &s, &matrices[i]);
        // The move comes last, after rotation and scale, so the marker turns and grows about its
        // own centre and its map position is not scaled.
        guMtxCatL(&matrices[i], &t, &matrices[i]);
        const uint8_t alpha = current ? 230 : 160;
        const uint32_t colour = AreaMap_MarkerColour(k.flags) << 8 | alpha;
        AcademyLib_ResetRenderMode();
        Emit(0xDA380003, Pointer(dl_resolve_matrix(Pointer(&matrices[i]))));
        Prim(0xFFFFFF00 | alpha);
        Gfx_LoadTextureBlock(m.picture, 0, 2, 40, 20, 0, 0, 2, 2, 0, 0, 0, 0);
        // Loads four vertices, and the next command draws them as the triangles 0, 1, 2 and 0, 2,
        // 3; the indices are stored doubled.
        Emit(0x01004008, Pointer(dl_resolve_vertices(Pointer(gAreaMapMarkerQuads), 4)));
        Emit(0x06000204, 0x00000406);
        // The picture is drawn as two halves of 40 by 20 with two bytes a pixel, so the second
        // starts 1600 bytes in. Its quad starts four vertices of 16 bytes further on.
        Gfx_LoadTextureBlock(m.picture + 1600, 0, 2, 40, 20, 0, 0, 2, 2, 0, 0, 0, 0);
        Emit(0x01004008, Pointer(dl_resolve_vertices(Pointer(gAreaMapMarkerQuads + 4 * 16), 4)));
        Emit(0x06000204, 0x00000406);
        Prim(colour);
        Emit(0xD8380002, 0x40);
    }
}

void AreaMap_DrawTexts() {
    AreaMapState& m = gAreaMap;
    Text_Begin();
    Text_SetFont(1, 0);
    const Anims& a = g_anims;
    // Centres the title between the outer edges of the box: the right piece's x plus 16 is taken
    // as its far edge. Ends at 40 and 200 give a centre of 128. The tree must already be drawn
    // this frame for the positions to be current.
    Text_DrawAligned((a.title_left.position[0] + a.title_right.position[0] + 16) / 2, a.title_left.position[1] + 5,
                     1, g_title);
    Text_DrawAligned((a.name_left.position[0] + a.name_right.position[0] + 16) / 2, a.name_left.position[1] + 5, 1,
                     Text43(m.page == 0 ? 2 : 3));
    if (m.lit > 0) {
        Text_DrawAligned(a.prompt_left.position[0] + 26, a.prompt_left.position[1] + 4, 0, Text43(m.prompt_entry));
        // The message number is the page's base plus the marker id. Ids start at 1, so the first
        // names are 30, 78 and 123.
        const int32_t base = m.page == 1 ? 29 : m.page == 0 ? 77 : 122;
        Text_DrawAligned(a.footer_left.position[0] + (m.page == 2 ? 48 : 56), a.footer_left.position[1] + 7, 0,
                         Text43(base + m.current));
        if (m.panel_shown != 0) {
            // A frame that began with the panel opening lays the lines out without drawing them.
            g_draw_lines = m.panel_opening <= 0;
            // The count goes from 1 to 0 on the opening frame, so the sound plays once per
            // opening.
            if (m.panel_opening > 0 && --m.panel_opening == 0) {
                AreaMap_PlaySound(kSoundEventLabPanelShown);
            }
            const int32_t bottom = DrawPanelLines(m.panel[0], m.panel[1]);
            m.panel[3] = int16_t(bottom - m.panel[1]);
            // Keeps the panel's bottom at 186 whatever its height. From the starting y of 96, a
            // name and three lines end at 152, so the height is 56 and the next frame uses y 130.
            m.panel[1] = int16_t(186 - m.panel[3]);
        }
    } else if (m.nowhere == 1) {
        Text_DrawAligned(160, 100, 1, Text43(7));
    }
    Text_End();
}

// Draws back to front: scene, markers, mini-map, UI tree, panel, then texts. The boxes are sized
// before the tree is drawn, and the texts come after it because they read the node positions.
void AreaMap_DrawFrame() {
    AreaMapState& m = gAreaMap;
    Screen_BeginDraw();
    Gfx_ClearScreen(&gGfxWritePos, 0x0029);
    Scene_NextFrame();
    if (GraphNode* scene = m.pages[m.page].scene) {
        Scene_DrawRoot(scene);
    }
    AreaMap_DrawMarkers();
    if (m.minimap_on != 0) {
        DrawMiniMap();
    }
    AreaMap_SetupBoxes();
    g_arrow_phase = uint16_t(g_arrow_phase + 2048);
    if (m.tree != nullptr) {
        Ui_DrawTree(m.tree);
    }
    if (m.lit <= 0 && m.nowhere == 1) {
        // The box is 20 wider than the text and starts at 145 minus half its width, which with the
        // border centres it around the text at 160. A width of 100 gives a box from 95 to 223.
        AreaMap_DrawPanel(145 - g_nowhere_width / 2, 93, g_nowhere_width + 20, 20);
    }
    // The panel needs the zoomed view at rest, no mini-map and permission for details. Losing any
    // of these closes it at once, and it has to open again from the start.
    const bool may = m.zoomed != 0 && m.camera_moving == 0 && m.minimap_on == 0 && m.detail_allowed != 0;
    if (!may) {
        m.panel_shown = 0;
    } else if (m.panel_shown == 0) {
        m.panel_shown = 1;
        // The opening frame draws no box. AreaMap_DrawTexts measures the height in that frame and
        // counts this down to 0, so the box first appears at its proper size.
        m.panel_opening = 1;
    } else if (m.panel_opening == 0) {
        AreaMap_DrawPanel(m.panel[0], m.panel[1], m.panel[2], m.panel[3]);
        if (m.record != nullptr) {
            const int32_t x = m.panel[0] + m.panel[2] / 8 - 8;
            if (m.next_sub >= 0) {
                AreaMap_DrawArrowIcon(x, m.panel[1] - 8, 8);
            }
            if (m.previous_sub >= 0) {
                AreaMap_DrawArrowIcon(x, m.panel[1] + m.panel[3], 4);
            }
        }
    }
    AreaMap_DrawEditionMark();
    AcademyLib_ResetRenderMode();
    Env(0xC8FFFFB4);
    AreaMap_DrawTexts();
    m.frame_counter++;
    // Counted at the end of the frame, so passes 0 to 3 only widen the columns and the lines are
    // first drawn when it reaches 4.
    if (m.panel_shown != 0 && m.panel_measuring < 4) {
        m.panel_measuring++;
    }
    Screen_PresentFrame();
}

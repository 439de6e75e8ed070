// The rule editor's eleven windows: the table from the fragment's data, their animations (open,
// close, the panel's moves, hide) and their drawing by kind.
//
// The eleven windows: their table, the open, close, panel-move and hide animations (a count of 0
// from the image counts as 1) and their drawing by kind. Format texts from the image are used only
// when they ask for one number.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "fragments/lab_naming/naming.h"
#include "fragments/rule_editor/rule_editor.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/format_check.h"
#include "graphics/sprite.h"
#include "pending/pending.h"

namespace {

// Keeps each window as a resting rectangle and a current one: RuleEditor_AnimateWindow sets an
// animation and a frame count, RuleEditor_UpdateWindows counts it down and derives the current
// rectangle or alpha from the frames left, and RuleEditor_DrawWindows draws the visible windows
// from those values. RuleEditor_LoadWindowTable must run first and RuleEditor_InitWindows before
// the first frame, as it loads sprites and messages and measures the texts that fix some
// positions. The windows share the scissor rectangle and input_on, which stays 0 while something
// moves.
constexpr int32_t kMessageFile = 67;
constexpr RulesDrawLists kLists = {0x82D071D8, 0x82D07248, 0x82D07248};
constexpr uint32_t kBackgroundList = 0x82D07210;
constexpr RulesColour kWhite{255, 255, 255, 255};
constexpr RulesColour kYellow{255, 255, 0, 255};
constexpr int32_t kRowPitch = 26;

// The table's rows carry these values. The order matters: RuleEditor_UpdateWindows tests for kinds
// up to kKindTitle.
enum Kind : uint8_t { kKindBackground, kKindTitle, kKindMenu, kKindHelp, kKindPanel, kKindGrid, kKindWarning };

// The frame counts are divisors in RuleEditor_UpdateWindows, so a 0 must not get through.
uint8_t AtLeastOne(uint8_t n) {
    return n == 0 ? 1 : n;
}

// Four values in the order x, y, width, height.
RuleEditorRect Rect(const int16_t* v) {
    return RuleEditorRect{v[0], v[1], v[2], v[3]};
}

// Limits instead of letting the cast wrap, which would turn 40000 into -25536.
int16_t Clamp16(int32_t v) {
    return int16_t(std::clamp(v, -32768, 32767));
}

// A format text of the fragment's data, used only when it asks for one number.
const char* Format(const uint8_t* bytes, size_t size, char* out, const char* builtin) {
    // The source bytes need no terminator, but out must have room for size + 1 bytes. The result
    // may point into out, so it is valid only until that buffer is filled again.
    std::memcpy(out, bytes, size);
    out[size] = 0;
    return Format_Takes(out, "d", 4) ? out : builtin;
}

const char* Message(int32_t entry) {
    const char* text = Msg_Get(kMessageFile, entry);
    // Never null, so callers may measure the text or look at its first character without a check.
    return text != nullptr ? text : "";
}

int32_t Measure(int32_t font, int32_t spacing, const char* text) {
    return Text_MeasureString(font, spacing, text);
}

void Print(int32_t x, int32_t y, int32_t font, int32_t align, const char* text, RulesColour c) {
    Text_SetFont(font, 0);
    Text_SetColor(c.r, c.g, c.b, c.a);
    Text_DrawAligned(x, y, align, text);
}

RulesColour Dim(RulesColour c, bool dim) {
    if (dim) {
        c.a = 128;
    }
    return c;
}

// Shrinks around the centre: a rest of x 100 and width 200 at 0.5 gives width 100 and x 150.
void Scale(RuleEditorRect* out, const RuleEditorRect& rest, float s) {
    const float w = float(rest.w) * s, h = float(rest.h) * s;
    out->w = Clamp16(int32_t(w));
    out->h = Clamp16(int32_t(h));
    out->x = Clamp16(int32_t(float(rest.x) + (float(rest.w) - w) / 2));
    out->y = Clamp16(int32_t(float(rest.y) + (float(rest.h) - h) / 2));
}

void SetColourAlpha(RuleEditorWindow& w, int32_t num, int32_t den) {
    // Multiplied before dividing, as num / den alone would be 0 in whole numbers. A base of 200 at
    // 5 of 10 gives 100; num must stay within 0 to den for the result to fit.
    w.colour.a = uint8_t(w.base_alpha * num / den);
}

// ---- Drawing by kind ----

void DrawBar(const RuleEditorWindow& w, int32_t image) {
    // The height is fixed at 40; only position and width follow the window.
    RulesDraw_Stretch(kLists, Sprite_Get(247, image), w.current.x, w.current.y, w.current.w, 40, w.colour);
}

void DrawBackground(const RuleEditorWindow& w) {
    SpriteImage* tile = Sprite_Get(339, 0);
    if (tile == nullptr) {
        return;
    }
    RulesDraw_CallList(kBackgroundList);
    Gfx_Append(&gGfxWritePos, 0xFA000000,
               uint32_t(w.colour.r) << 24 | uint32_t(w.colour.g) << 16 | uint32_t(w.colour.b) << 8 | w.colour.a);
    // Tiles downwards only. A tile without a positive height steps by 480, so the loop still ends
    // after one pass.
    for (int32_t y = 0; y < 480; y += tile->height > 0 ? tile->height : 480) {
        Sprite_Draw(0, y, tile, 0, 0);
    }
    RulesDraw_CallList(0x80094F50);
}

void DrawMenuItem(const RuleEditor* e, const RuleEditorWindow& w) {
    DrawBar(w, 0);
    const bool active = e->menu_inactive == 0;
    // While the list is open menu_inactive is set, and the chosen item loses both its yellow
    // colour and its pointer.
    RulesColour c = active && w.item == e->menu_cursor ? kYellow : kWhite;
    // The text fades by w.alpha and the bar by w.colour.a; the closing animation lowers both.
    c.a = w.alpha;
    Text_Begin();
    // Message 0 is the title, so item 0 takes message 1.
    Print(w.current.x + 64, w.current.y + 4, 16, 0, Message(w.item + 1), c);
    Text_End();
    if (active && w.item == e->menu_cursor && (w.flags & kWindowAnimating) == 0) {
        Window_DrawBobbingPointer(w.current.x + 24, w.current.y + 4);
    }
}

void DrawHelp(const RuleEditor* e, const RuleEditorWindow& w) {
    RulesDraw_Stretch(kLists, Sprite_Get(247, 1), w.current.x, w.current.y, w.current.w, 94, w.colour);
    const int32_t x = w.current.x, y = w.current.y;
    Text_Begin();
    Print(x + 76, y + 8, 8, 0, Message(e->help_first), kWhite);
    if (e->help_mode == 1) {
        Print(x + 76, y + 34, 8, 0, Message(e->help_second), kWhite);
        Print(x + 116, y + 60, 8, 0, Message(32), kWhite);
        Print(x + e->help_second_x, y + 60, 8, 0, Message(33), kWhite);
    }
    Text_End();
    if (e->help_mode == 1) {
        // The pointer stands 40 to the left of the chosen answer: for choice 0 that is x + 76, for
        // choice 1 it follows the measured help_second_x.
        Window_DrawBobbingPointer(x + (e->help_choice == 0 ? 116 : e->help_second_x) - 40, y + 60);
    }
}

void DrawList(const RuleEditor* e, int32_t x, int32_t y) {
    Text_Begin();
    // Goes by panel_count, capped at the number of sets the list can hold. The name is copied so
    // that it can be terminated without touching the list.
    for (int32_t i = 0; i < e->panel_count && i < kCustomRuleSetMax; i++) {
        char name[kRuleNameSize];
        std::memcpy(name, e->work.names[i], sizeof name);
        name[sizeof name - 1] = 0;
        Print(x + 15, y + 13 + kRowPitch * i, 8, 0, name, kWhite);
    }
    Text_End();
    const uint8_t mode = e->edit.panel_mode;
    // The box starts 4 above the text of its row: for row 2 that is y + 61 against y + 65.
    auto row = [&](int32_t i) { return y + 9 + kRowPitch * i; };
    if (mode == kPanelList) {
        Window_DrawCursorCorners(x + 10, row(e->list_cursor), 178, 32);
    } else if (mode == kPanelMoveTarget) {
        // The source keeps plain corner marks while the cursor corners show the target.
        Window_DrawCornerMarks(x + 10, row(e->list_cursor), 178, 32, 255, 255, 255, 1);
        Window_DrawCursorCorners(x + 10, row(e->second), 178, 32);
    } else if (mode == kPanelDelete) {
        // The choice is made in the help window, so the list only marks the set in question.
        Window_DrawCornerMarks(x + 10, row(e->list_cursor), 178, 32, 255, 255, 255, 1);
    }
}

void Arrows(RuleEditor* e, int32_t x, int32_t y) {
    const int32_t bob = int32_t(2.0f * Math_Sin(e->arrow_phase));
    // The phase wraps in 16 bits and so repeats after 8 calls. It advances per drawn frame, and
    // both arrows move apart and together by the same amount.
    e->arrow_phase = uint16_t(e->arrow_phase + 8192);
    RulesDraw_Stretch(kLists, Sprite_Get(28, 0), x, y - 12 - bob, 32, 10, kWhite);
    // Falls back to image 0 when the file has no second image.
    RulesDraw_Stretch(kLists, Sprite_Get(28, 1) != nullptr ? Sprite_Get(28, 1) : Sprite_Get(28, 0), x, y + 26 + bob, 32,
                      10, kWhite);
}

// Draws from the working copy in edit.work, so changes show before they are stored in the list.
void DrawEditPanel(RuleEditor* e, int32_t x, int32_t y) {
    const RuleEditorEdit& d = e->edit;
    const RulesRecord& r = d.work;
    const uint8_t mode = d.panel_mode;
    const bool held = RulesFlags_HeldItemsAllowed(&r);
    const bool digits = mode == kPanelLevels || mode == kPanelLevelSum;
    // The colour of each row: the one being edited yellow, the others dimmed while digits change.
    auto colour = [&](int32_t item) {
        const bool edited = (mode == kPanelLevels && item == kEditItemLevels) ||
                            (mode == kPanelLevelSum && item == kEditItemLevelSum);
        const RulesColour c = edited ? kYellow : kWhite;
        // The same-item row is also dimmed while held items are not allowed.
        return Dim(c, (digits && !edited) || (item == kEditItemSameItem && !held));
    };
    // One entry per edit item, as in kPointerRows below; both tables must grow if kEditItemCount
    // goes past seven.
    static constexpr int16_t kLabelRows[7] = {32, 62, 92, 122, 182, 212, 266};
    Text_Begin();
    for (int32_t item = 0; item < kEditItemCount; item++) {
        Print(x + 58, y + kLabelRows[item], 8, 0, Message(6 + item), colour(item));
    }
    char name[kRuleNameSize];
    std::memcpy(name, r.name, sizeof name);
    name[sizeof name - 1] = 0;
    Print(x + 474, y + 32, 8, 2, name, colour(kEditItemName));
    char text[64];
    Msg_SetNumberVar(3, d.allowed_count);
    if (Msg_Format(text, sizeof text, kMessageFile, 13) == nullptr) {
        text[0] = 0;
    }
    Print(x + 474, y + 62, 8, 2, text, colour(kEditItemSpecies));
    char format[16];
    const RulesColour levels = colour(kEditItemLevels);
    Text_SetFont(8, 0);
    Text_SetColor(levels.r, levels.g, levels.b, levels.a);
    // The one format buffer serves all three numbers, because each text is used in the call that
    // fills it.
    Text_DrawAlignedFormat(x + 396, y + 92, 0, Format(gRuleEditorMinFormat, sizeof gRuleEditorMinFormat, format, "%3d"),
                           r.min_level);
    Text_DrawAlignedFormat(x + 443, y + 92, 0, Format(gRuleEditorMaxFormat, sizeof gRuleEditorMaxFormat, format, "%3d"),
                           r.max_level);
    char dash[sizeof gRuleEditorLevelDash + 1];
    std::memcpy(dash, gRuleEditorLevelDash, sizeof gRuleEditorLevelDash);
    dash[sizeof gRuleEditorLevelDash] = 0;
    // A dash text with a percent sign is left out.
    if (std::strchr(dash, '%') == nullptr) {
        Print(x + 430, y + 94, 8, 0, dash, levels);
    }
    const RulesColour sum = colour(kEditItemLevelSum);
    Print(x + e->sum_prefix_x, y + 126, 4, 0, Message(15), sum);
    Text_SetFont(8, 0);
    Text_SetColor(sum.r, sum.g, sum.b, sum.a);
    Text_DrawAlignedFormat(x + e->sum_x, y + 122, 0,
                           Format(gRuleEditorSumFormat, sizeof gRuleEditorSumFormat, format, "%3d"), r.level_sum_limit);
    Print(x + e->sum_suffix_x, y + 126, 4, 0, Message(16), sum);
    // Three entries at the highest level cannot exceed such a limit: with a maximum of 50 the
    // extra message shows from 150 upwards.
    if (r.level_sum_limit >= 3 * r.max_level) {
        Print(x + 474, y + 152, 8, 2, Message(14), sum);
    }
    Print(x + 474, y + 182, 8, 2, Message(held ? 17 : 18), colour(kEditItemHeldItems));
    Print(x + 474, y + 212, 8, 2, Message(RulesFlags_SameItemAllowed(&r) ? 19 : 20), colour(kEditItemSameItem));
    Text_End();
    static constexpr int16_t kPointerRows[7] = {30, 60, 90, 120, 180, 210, 266};
    if (mode == kPanelEdit) {
        // The remainder keeps the index inside the table.
        Window_DrawBobbingPointer(x + 18, y + kPointerRows[d.cursor % kEditItemCount]);
    } else if (mode == kPanelNaming) {
        Naming_Draw();
    } else if (mode == kPanelSpecies) {
        Window_DrawPointerAt(x + 18, y + 30 * kEditItemSpecies + 30);
    } else if (mode == kPanelLevels) {
        // Digits 0 to 2 belong to the minimum and later ones to the maximum, with a gap between
        // them: digit 2 gives x + 415, digit 3 gives x + 443, where the maximum is printed.
        const int32_t ax = d.digit < 3 ? x + 395 + 10 * d.digit : x + 413 + 10 * d.digit;
        Arrows(e, ax, y + 92);
    } else if (mode == kPanelLevelSum) {
        Arrows(e, x + e->sum_x + 10 * d.digit, y + 122);
    }
}

void DrawPanel(RuleEditor* e, const RuleEditorWindow& w) {
    const RuleEditorRect& c = w.current;
    RulesDraw_Fill(kLists, c.x + 8, c.y + 8, c.x + c.w - 8, c.y + c.h - 8, w.colour);
    RulesDraw_Frame(kLists, Sprite_Get(124, 0), c.x, c.y, c.w, c.h, kWhite);
    // panel_mode changes as soon as a move starts, so drawing the contents now would put the edit
    // rows into a list-sized frame. The moves between rectangles 2 and 3 keep the edit contents on
    // screen.
    if ((w.flags & kWindowAnimating) != 0 && w.animation != kAnimPanel2To3 && w.animation != kAnimPanel3To2) {
        return;
    }
    // Relies on the numeric order of the panel modes: those up to kPanelDelete show the list,
    // those above it the edit rows.
    if (e->edit.panel_mode <= kPanelDelete) {
        DrawList(e, c.x, c.y);
    } else {
        DrawEditPanel(e, c.x, c.y);
    }
}

void DrawGrid(RuleEditor* e, const RuleEditorWindow& w) {
    const RuleEditorRect& c = w.current;
    SpeciesGrid& g = e->edit.grid;
    const SpeciesGridColours colours = {RulesColour_From(gRuleEditorAllowedColour), RulesColour_From(gRuleEditorOtherColour),
                                        RulesColour_From(gRuleEditorGridLineColour),
                                        RulesColour_From(gRuleEditorHeaderColour)};
    RulesDraw_Fill(kLists, c.x + 8, c.y + 8, c.x + c.w - 8, c.y + c.h - 8, w.colour);
    SpeciesGrid_Draw(&g, kLists, colours, c.x, c.y);
    // The cursor follows the scrolling: column 2, row 5 with first row 3 and offset 0 gives c.x +
    // 192 and two row heights below c.y + 41.
    Window_DrawCursorCorners(c.x + 26 + 83 * g.column, c.y + 41 + g.offset + kGridRowHeight * (g.row_cursor - g.first_row),
                             82, 60);
    RulesDraw_Scissor(e->scissor.x, e->scissor.y, e->scissor.w, e->scissor.h);
    // Header and frames are drawn after the cells and the cursor, so they cover a row that is
    // partly scrolled under them.
    RulesDraw_Stretch(kLists, Sprite_Get(258, 0), c.x + 10, c.y + 10, c.w - 23, 28, colours.header);
    RulesDraw_Frame(kLists, Sprite_Get(257, 5), c.x + 7, c.y + 7, c.w - 17, 34, colours.header);
    RulesDraw_Frame(kLists, Sprite_Get(257, 4), c.x, c.y, c.w, c.h, kWhite);
    RulesDraw_Sprite(kLists, Sprite_Get(51, 0), c.x + 305, c.y + 11, kWhite);
    Text_Begin();
    Print(c.x + 20, c.y + 15, 4, 0, Message(21), kWhite);
    Print(c.x + 333, c.y + 13, 8, 0, Message(22), kWhite);
    Text_End();
    SpeciesGrid_DrawScrollBar(&g, kLists, c.x, c.y, c.h);
}

void DrawWarning(const RuleEditorWindow& w) {
    const RuleEditorRect& c = w.current;
    RulesDraw_Fill(kLists, c.x + 4, c.y + 4, c.x + c.w - 4, c.y + c.h - 4, RulesColour_From(gRuleEditorAllowedColour));
    RulesDraw_Frame(kLists, Sprite_Get(257, 4), c.x, c.y, c.w, c.h, kWhite);
    // Icon and text have a fixed size, so they wait until the box has stopped scaling. The icon's
    // x of 304 is absolute and fits the centre of 320 that RuleEditor_InitWindows gives the box.
    if ((w.flags & kWindowAnimating) == 0) {
        RulesDraw_Sprite(kLists, Sprite_Get(175, 0), 304, c.y + 16, RulesColour{255, 255, 100, 255});
        Text_Begin();
        Print(c.x + 16, c.y + 56, 8, 0, Message(35), kWhite);
        Text_End();
    }
}

}  // namespace

void RuleEditor_LoadWindowTable(RuleEditor* e) {
    for (int32_t i = 0; i < kRuleEditorWindowCount; i++) {
        const RuleEditorWindowRow& row = gRuleEditorWindows[i];
        RuleEditorWindow& w = e->windows[i];
        w.kind = row.kind;
        w.item = row.item;
        w.rest = Rect(row.rest);
        // Only the visible bit is taken from the table, so no window starts out marked as
        // animating.
        w.flags = row.flags & kWindowVisible;
        w.current = Rect(row.current);
        w.alpha = row.alpha;
    }
    for (int32_t i = 0; i < 3; i++) {
        // The three panel rectangles lie one after another, four values each.
        e->panel_rects[i] = Rect(&gRuleEditorPanelRects[4 * i]);
    }
    e->scissor = Rect(gRuleEditorScissor);
    // In order: menu items, help, panel and warning, moves of the panel, grid.
    const uint8_t counts[5] = {gRuleEditorFramesA, gRuleEditorFramesB, gRuleEditorFramesC, gRuleEditorFramesD,
                               gRuleEditorFramesE};
    for (int32_t i = 0; i < 5; i++) {
        e->counts[i] = AtLeastOne(counts[i]);
    }
}

void RuleEditor_InitWindows(RuleEditor* e) {
    Archive_OpenCommon(11);
    // Sprites and messages must be loaded before the measuring below.
    for (uint16_t file : {339, 247, 124, 257, 258, 51, 121, 27, 28, 175}) {
        Sprite_LoadFile(file);
    }
    Msg_LoadFile(kMessageFile);
    const char* warning = Message(35);
    const int32_t width = Measure(8, 1, warning);
    const int32_t lines = Text_CountLines(warning);
    RuleEditorWindow& warn = e->windows[kWindowWarning];
    // The box grows with its text but stays centred on 320, 240: a width of 200 and 2 lines give x
    // 204, y 178, width 232 and height 124.
    warn.rest = RuleEditorRect{Clamp16((608 - width) / 2), Clamp16(204 - 13 * lines), Clamp16(width + 32),
                               Clamp16(kRowPitch * lines + 72)};
    for (RuleEditorWindow& w : e->windows) {
        // A window whose animation already started keeps the rectangle it computes.
        if (w.animation == 0) {
            w.current = w.rest;
        }
        // Title, help, grid and warning share the last colour.
        const uint8_t* colour = w.kind == kKindBackground ? gRuleEditorBackgroundColour
                                : w.kind == kKindMenu     ? gRuleEditorMenuColour
                                : w.kind == kKindPanel    ? gRuleEditorPanelColour
                                                          : gRuleEditorWindowColour;
        w.colour = RulesColour_From(colour);
        // Remembers the full alpha, since closing lowers colour.a and opening restores it from
        // here.
        w.base_alpha = w.colour.a;
        if (w.kind == kKindMenu) {
            w.alpha = 255;
        }
    }
    e->windows[kWindowBackground].flags |= kWindowVisible;
    e->windows[kWindowTitle].flags |= kWindowVisible;
    char format[16];
    const char* measure = Format(gRuleEditorSumMeasure, sizeof gRuleEditorSumMeasure, format, "%3d");
    const char* suffix = Message(16);
    // Laid out from the right: with a suffix 40 wide and a number 30 wide, the number starts at
    // 400 and ends at 430, and the suffix runs from 434 to 474.
    int32_t sum_x = 470 - Measure(4, 0, suffix) - Text_MeasureFormat(8, 3, measure, 0);
    if (suffix[0] == 0) {
        // Without a suffix its gap is not needed, so the number itself ends at 474.
        sum_x += 4;
    }
    e->sum_x = Clamp16(sum_x);
    e->sum_prefix_x = Clamp16(sum_x - Measure(4, 0, Message(15)) - 4);
    e->sum_suffix_x = Clamp16(474 - Measure(4, 0, suffix));
    // Leaves 60 between the end of the first answer, which starts at 116, and the second.
    e->help_second_x = Clamp16(176 + Measure(8, 0, Message(32)));
}

// Replaces whatever animation the window had. It does not show the window: opening does that in
// RuleEditor_UpdateWindows once the delay is used up.
void RuleEditor_AnimateWindow(RuleEditor* e, int32_t index, uint8_t animation, int32_t delay) {
    RuleEditorWindow& w = e->windows[index];
    w.animation = animation;
    w.flags |= kWindowAnimating;
    // The delay is simply added: 12 on top of a count of 8 gives 20 frames, and a menu item stays
    // unseen until 8 are left.
    int32_t frames = delay;
    if (animation == kAnimOpen || animation == kAnimClose) {
        switch (w.kind) {
            case kKindMenu: frames += e->counts[0]; break;
            case kKindHelp: frames += e->counts[1]; break;
            case kKindPanel:
            case kKindWarning: frames += e->counts[2]; break;
            case kKindGrid: frames += e->counts[4]; break;
            default: break;
        }
        if (animation == kAnimOpen) {
            // Undoes the fade that an earlier close left behind.
            w.alpha = 255;
            w.colour.a = w.base_alpha;
        }
    } else if (animation >= kAnimPanel1To2 && animation <= kAnimPanel3To2) {
        frames += e->counts[3];
    }
    // The counter is one byte, so a larger sum is cut to 255 instead of wrapping.
    w.frames = uint8_t(std::clamp(frames, 0, 255));
    if (animation == kAnimClose && w.kind == kKindGrid) {
        e->scissor = RuleEditorRect{0, w.rest.y, 92, w.rest.h};
        // The opening grid hid these windows, so they must be back before it slides away. A hide
        // still running is cancelled, or it would clear the visible flag again.
        for (int32_t shown : {kWindowBackground, kWindowTitle, kWindowPanel}) {
            e->windows[shown].flags |= kWindowVisible;
            if (e->windows[shown].animation == kAnimHide) {
                e->windows[shown].animation = 0;
                e->windows[shown].flags &= uint8_t(~kWindowAnimating);
            }
        }
    }
}

// A count of n takes n + 1 updates, with left going from n to 0, and the step at 0 sets the final
// position.
void RuleEditor_UpdateWindows(RuleEditor* e) {
    e->input_on = 1;
    const int32_t A = e->counts[0], B = e->counts[1], C = e->counts[2], D = e->counts[3], E = e->counts[4];
    for (int32_t i = 0; i < kRuleEditorWindowCount; i++) {
        RuleEditorWindow& w = e->windows[i];
        if (w.animation == 0) {
            continue;
        }
        const int32_t left = w.frames;
        const RuleEditorRect& r = w.rest;
        switch (w.animation) {
            case kAnimOpen:
                if (w.kind == kKindMenu && left <= A) {
                    w.flags |= kWindowVisible;
                    w.current = r;
                    // Slides in from the right: with width 200 and a count of 8, 2 frames left
                    // means 50 beyond the resting x.
                    w.current.x = Clamp16(r.x + r.w * left / A);
                } else if (w.kind == kKindHelp && left <= B) {
                    w.flags |= kWindowVisible;
                    w.current = r;
                    w.current.x = Clamp16(-(r.w * left / A));
                } else if ((w.kind == kKindPanel || w.kind == kKindWarning) && left <= C) {
                    w.flags |= kWindowVisible;
                    // Grows from half size at left == C to full size at 0; closing runs the same
                    // scale backwards.
                    Scale(&w.current, r, 1.0f - 0.5f * float(left) / float(C));
                } else if (w.kind == kKindGrid && left <= E) {
                    w.flags |= kWindowVisible;
                    w.current = r;
                    // Comes in from the left by 45 a frame, so 4 frames left means 180 short of
                    // the resting x.
                    w.current.x = Clamp16(r.x - 45 * left);
                    e->scissor = RuleEditorRect{0, r.y, Clamp16(std::max<int32_t>(w.current.x, 0)), r.h};
                    if (left <= 2) {
                        for (int32_t hidden : {kWindowBackground, kWindowTitle}) {
                            // This runs for 2, 1 and 0 frames left; the test keeps a hide already
                            // under way from being started afresh each time.
                            if (e->windows[hidden].animation != kAnimHide) {
                                RuleEditor_AnimateWindow(e, hidden, kAnimHide, 2);
                            }
                        }
                        // The panel's flag is cleared directly, without a hide animation; closing
                        // the grid sets it again.
                        e->windows[kWindowPanel].flags &= uint8_t(~kWindowVisible);
                    }
                    if (left == 0) {
                        e->scissor = RuleEditorRect{0, 0, 640, 480};
                    }
                } else if (w.kind <= kKindTitle) {
                    w.flags |= kWindowVisible;
                }
                break;
            case kAnimClose:
                if (w.kind == kKindMenu) {
                    w.alpha = uint8_t(255 * left / A);
                    SetColourAlpha(w, left, A);
                } else if (w.kind == kKindHelp) {
                    SetColourAlpha(w, left, B);
                } else if (w.kind == kKindPanel || w.kind == kKindWarning) {
                    Scale(&w.current, r, 1.0f - 0.5f * float(C - left) / float(C));
                } else if (w.kind == kKindGrid) {
                    w.current.x = Clamp16(r.x - 45 * (E - left));
                    // The scissor strip starts at the grid's right edge and follows it; at the
                    // last step the whole 640 by 480 screen is restored.
                    e->scissor.x = Clamp16(std::max<int32_t>(w.current.x + w.current.w, 0));
                    if (left == 0) {
                        e->scissor = RuleEditorRect{0, 0, 640, 480};
                    }
                }
                if (left == 0) {
                    // The window stays visible through the whole close and goes only at its last
                    // step.
                    w.flags &= uint8_t(~kWindowVisible);
                }
                break;
            case kAnimHide:
                if (left == 0) {
                    w.flags &= uint8_t(~kWindowVisible);
                }
                break;
            default: {
                // From and to rectangles for the moves 1 to 2, 2 to 1, 2 to 3 and 3 to 2; the
                // animation constants must keep that order.
                static constexpr uint8_t kFrom[4] = {0, 1, 1, 2};
                static constexpr uint8_t kTo[4] = {1, 0, 2, 1};
                const int32_t m = w.animation - kAnimPanel1To2;
                const RuleEditorRect& a = e->panel_rects[kFrom[m]];
                const RuleEditorRect& b = e->panel_rects[kTo[m]];
                // Counted back from the target, so the last step lands on it exactly: from 100 to
                // 200 with D 10 and 5 left gives 150.
                w.current.x = Clamp16(b.x - (b.x - a.x) * left / D);
                w.current.y = Clamp16(b.y - (b.y - a.y) * left / D);
                w.current.w = Clamp16(b.w - (b.w - a.w) * left / D);
                w.current.h = Clamp16(b.h - (b.h - a.h) * left / D);
                if (left == 0) {
                    // The reached rectangle becomes the resting one, so a later close scales from
                    // where the panel now is.
                    w.rest = b;
                }
                break;
            }
        }
        // Tested before the flag is cleared below, so input also stays off in the frame of an
        // animation's last step.
        if ((w.flags & kWindowAnimating) != 0) {
            e->input_on = 0;
        }
        if (left == 0) {
            w.animation = 0;
            w.flags &= uint8_t(~kWindowAnimating);
        } else {
            w.frames = uint8_t(left - 1);
        }
    }
}

void RuleEditor_DrawWindows(RuleEditor* e) {
    RulesDraw_Scissor(e->scissor.x, e->scissor.y, e->scissor.w, e->scissor.h);
    // Drawn in table order, so later windows lie over earlier ones.
    for (int32_t i = 0; i < kRuleEditorWindowCount; i++) {
        RuleEditorWindow& w = e->windows[i];
        if ((w.flags & kWindowVisible) == 0) {
            continue;
        }
        switch (w.kind) {
            case kKindBackground: DrawBackground(w); break;
            case kKindTitle:
                DrawBar(w, 0);
                Text_Begin();
                Print(w.current.x + 64, w.current.y + 4, 16, 0, Message(0), kWhite);
                Text_End();
                break;
            case kKindMenu: DrawMenuItem(e, w); break;
            case kKindHelp: DrawHelp(e, w); break;
            case kKindPanel: DrawPanel(e, w); break;
            case kKindGrid: DrawGrid(e, w); break;
            default: DrawWarning(w); break;
        }
        // Set again after each window, so a scissor changed while drawing one does not carry over
        // to the next.
        RulesDraw_Scissor(e->scissor.x, e->scissor.y, e->scissor.w, e->scissor.h);
    }
}

// The move relearn screen's entry: the set-up, the frame loop with its fades, the tear-down, and
// the draw callbacks of its widgets.
//
// The entry `MoveRelearn_Main` (region "TMCN", the rectangle lists, the widget screen of 11 states,
// the assets, music 94), the per-frame update (the list rebuilt when the member cursor moves,
// message variables 65 and 66, the 16-frame fades; the screen ends black once every state byte is
// 0) and the draw callbacks: clear screen, party list, member details (picture, type icons of
// sprite file 332, gender sign, level, stats, moves), move list and the two move details.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "fragments/menu_library/dialog_draw.h"
#include "fragments/menu_library/menu_library.h"
#include "fragments/move_relearn_screen/move_relearn.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "sound/driver.h"

using namespace FrontEndDraw;

namespace {

// The entry pushes and pops its heap region under this one tag, on the early exit as well as on
// the normal one.
constexpr uint32_t kRegionTag = HeapTag("TMCN");
constexpr int32_t kStates = 11;
constexpr int32_t kIconFile = 332;
constexpr int32_t kFadeFrames = 16;
constexpr int32_t kMusic = 94;

// Counts the rows from the array's own size, so the table can grow without an edit here. This
// needs the array type in view; a pointer would give a wrong count.
constexpr uint32_t kWidgetRows = sizeof gMoveRelearnWidgetTable / sizeof gMoveRelearnWidgetTable[0];

// Set only while MoveRelearn_Main runs. The lists live in its heap region, so the pointer is
// cleared before each pop of that region; null makes Mark do nothing.
MenuRectList* g_lists = nullptr;
// The tracker's keys of the widgets that show the highlighted member (its details and its move
// list) and of the two move details, found by their draw callbacks (0: none, nothing marked).
uint32_t g_member_keys[2] = {};
uint32_t g_list_detail_key = 0;
uint32_t g_slot_detail_key = 0;

// The callbacks take a MoveRelearnScreen*, so `draw` is cast to the style's function type just to
// compare addresses. Nothing is called through it here.
template <typename Draw>
bool Draws(const WidgetStyle* style, Draw draw) {
    return style->draw == reinterpret_cast<WidgetDrawFn>(draw);
}

// The key of the first widget of the page with a style drawn by `draw`.
template <typename Draw>
uint32_t KeyOf(const WidgetPage& page, Draw draw) {
    // The widget list ends at a null pointer. Each widget's own style is tested first, then its
    // style table up to the first negative key, passing over entries without a style.
    for (Widget* const* w = page.widgets; w != nullptr && *w != nullptr; w++) {
        bool found = Draws(&(*w)->style, draw);
        for (const WidgetStyleEntry* e = (*w)->table; !found && e != nullptr && e->key >= 0; e++) {
            found = e->style != nullptr && Draws(e->style, draw);
        }
        if (found) {
            return Widget_TrackerKey(*w);
        }
    }
    return 0;
}

// Needs the page's widget list, so it runs after Widget_InitList. It assigns all four keys, which
// leaves none over from an earlier visit.
void FindKeys(const WidgetPage& page) {
    g_member_keys[0] = KeyOf(page, MoveRelearn_DrawMember);
    g_member_keys[1] = KeyOf(page, MoveRelearn_DrawMoveList);
    g_list_detail_key = KeyOf(page, MoveRelearn_DrawListMove);
    g_slot_detail_key = KeyOf(page, MoveRelearn_DrawSlotMove);
}

// Cursors count from 1: cursor 3 gives list[2], and cursor 0 gives index -1 and so move 0. The
// list also ends with 0, so a cursor just past the last move yields "no move" too.
int32_t ListMove(const MoveRelearnScreen* s) {
    const int32_t i = s->list_cursor - 1;
    return i >= 0 && i < kRelearnListSize ? s->list[i] : 0;
}

// The same 1-based rule for the four slots of the highlighted member; 0 also stands for no member
// or an empty slot.
int32_t SlotMove(const MoveRelearnScreen* s) {
    const CreatureRecord* c = MoveRelearn_Highlighted(s);
    const int32_t i = s->slot_cursor - 1;
    return c != nullptr && i >= 0 && i < 4 ? c->moves[i] : 0;
}

void Mark(uint32_t key) {
    if (g_lists != nullptr && key != 0) {
        MenuLib_MarkRect(g_lists, key, 1);
    }
}

// The page's style of the widget takes input (it is not shown passively).
bool Focused(const Widget* widget, const MoveRelearnScreen* s) {
    // Looked up on every call because the style depends on the state being shown. A widget without
    // a style for that state counts as not focused.
    const WidgetStyle* style = Widget_FindStyle(widget, s->page.displayed_state);
    return style != nullptr && style->blend_id != -2;
}

// Truncates, then clamps: a blend of 0.5 gives 127.5 and so 127, and a blend above 1 stays at 255
// instead of spilling out of the colour's byte.
int32_t Alpha(float blend) {
    return std::clamp(int32_t(blend * 255.0f), 0, 255);
}

void TypeColour(int32_t type, int32_t alpha) {
    const uint8_t* c = MenuLib_GetTypeColor(type);
    Text_SetColor(c[0], c[1], c[2], alpha);
}

// Icons and the picture: the sprite set-up with the alpha in the primitive colour.
void BeginIcons(int32_t alpha) {
    CallList(kTextureSetUp);
    Prim(Rgba(255, 255, 255, alpha));
}

void DrawTypeIcon(int32_t x, int32_t y, int32_t type) {
    Sprite_Draw(x, y, MenuLib_GetTypeLabelSprite(type), 0, 0);
}

// A nickname may fill all 12 bytes with no terminator, so it is copied and closed in the 13th. The
// array reference makes the compiler reject a buffer of another size.
void Nickname(char (&out)[13], const CreatureRecord* c) {
    std::memcpy(out, c->nickname, 12);
    out[12] = 0;
}

// Turns a missing message into an empty string, so the result can go straight to a %s.
const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

void DrawMoveDetail(Widget* widget, MoveRelearnScreen* s, const WidgetRect* rect, int32_t move) {
    Widget_DrawLabel(widget, &s->page, rect);
    const float blend = Widget_GetBlendFactor(widget, &s->page);
    // The label and shape are drawn regardless; only the text depends on this. Move 0 must stay
    // out, since the description below is read at move - 1.
    if (move != 0 && blend >= 0.01f) {
        const int32_t x = rect->x, y = rect->y;
        const int32_t alpha = Alpha(blend);
        const int32_t type = Move_GetType(move);
        Text_Begin();
        Text_SetFont(8, 0);
        TypeColour(type, alpha);
        Text_DrawFormat(x + 11, y + 11, "%s", Move_GetName(move));
        Text_SetFont(4, 0);
        const char* colon = Text(13, 22);
        const char* type_label = Text(13, 1);
        Text_SetColor(255, 255, 255, alpha);
        Text_DrawFormat(x + 151, y + 15, "%s%s", type_label, colon);
        // Measures the very string drawn above, in the same font 4, so that the type name starts
        // right behind it. A width of 40 puts the name at x + 191. Change the font or format in
        // both places.
        const int32_t width = Text_MeasureFormat(4, 0, "%s%s", type_label, colon);
        TypeColour(type, alpha);
        Text_DrawFormat(x + 151 + width, y + 15, "%s", Type_GetName(type));
        Text_SetColor(255, 255, 255, alpha);
        const int32_t power = Move_GetPower(move);
        // Powers 0 and 1 both show dashes, three of them to fill the same width as %3d.
        if (power == 0 || power == 1) {
            Text_DrawFormat(x + 11, y + 35, "%s%s---", Text(13, 15), colon);
        } else {
            Text_DrawFormat(x + 11, y + 35, "%s%s%3d", Text(13, 15), colon, power);
        }
        // Accuracy is stored on a scale of 255: 255 shows as 100, and 216 gives 84.7 and shows as
        // 85. Working in double keeps the fraction until the format rounds it.
        Text_DrawFormat(x + 137, y + 35, "%s%s%3.0f", Text(13, 16), colon,
                        double(Move_GetAccuracy(move)) * 100.0 / 255.0);
        Text_SetLineSpacing(20);
        // Moves count from 1 but the entries of file 7 from 0, so move 21 reads entry 20.
        Text_DrawFormat(x + 11, y + 59, "%s", Text(7, move - 1));
        Text_End();
    }
    Widget_DrawShape(widget, &s->page, rect);
}

}  // namespace

// Gives the text to print after the nickname, never null. Species 29 and 32 get the fragment's own
// text while they still carry their species name; once renamed they go by their DVs like the
// others.
const char* MoveRelearn_GenderSign(const CreatureRecord* c) {
    if (c->species == 29 || c->species == 32) {
        char name[13];
        Nickname(name, c);
        if (std::strcmp(name, Species_GetName(c->species)) == 0) {
            // Static because the pointer is returned. The extra byte ends the string even if the
            // source text fills its array.
            static char own[sizeof gMoveRelearnGenderText + 1];
            std::memcpy(own, gMoveRelearnGenderText, sizeof gMoveRelearnGenderText);
            own[sizeof gMoveRelearnGenderText] = 0;
            return own;
        }
    }
    switch (Species_GetGenderFromDv(c->species, c->dv)) {
        case 1: return Text(13, 29);
        case 2: return Text(13, 30);
        default: return "";
    }
}

// Runs one frame's logic and returns true when the closing fade has finished. Widget_UpdateList
// comes first because the input handling can move the cursors that the rest compares.
bool MoveRelearn_Update(MoveRelearnScreen* s) {
    Widget_UpdateList(&s->page);
    // The record starts zeroed, so a member cursor of 1 differs from built_member and the list is
    // built on the first frame. It is rebuilt before ListMove reads it below, so the move named
    // belongs to the new member.
    if (s->member_cursor != s->built_member) {
        MoveRelearn_BuildList(s);
        Mark(g_member_keys[0]);
        Mark(g_member_keys[1]);
    }
    if (s->list_cursor != s->previous_list_cursor) {
        Mark(g_list_detail_key);
    }
    if (s->slot_cursor != s->previous_slot_cursor) {
        Mark(g_slot_detail_key);
    }
    // Stored only after the comparisons above; earlier, no cursor move would ever be noticed.
    s->previous_list_cursor = s->list_cursor;
    s->previous_slot_cursor = s->slot_cursor;
    const int32_t list_move = ListMove(s), slot_move = SlotMove(s);
    // A string variable keeps the pointer it is given, so a local buffer must not be passed here.
    Msg_SetStringVar(65, list_move != 0 ? Move_GetName(list_move) : "");
    Msg_SetStringVar(66, slot_move != 0 ? Move_GetName(slot_move) : "");
    const WidgetPage& p = s->page;
    // All three have to be 0: a page still being left, shown or asked for holds off the fade-out.
    // After that, each frame calls Widget_FadeOut again until it returns 1.
    if (p.from_state != 0 || p.displayed_state != 0 || p.requested_state != 0) {
        Widget_FadeIn(kFadeFrames);
        return false;
    }
    return Widget_FadeOut(kFadeFrames, 1) == 1;
}

// Fills the whole screen, whatever the widget's rectangle.
void MoveRelearn_DrawClear(Widget*, MoveRelearnScreen*, const WidgetRect*) {
    Gfx_ClearScreen(&gGfxWritePos, 0);
}

void MoveRelearn_DrawParty(Widget* widget, MoveRelearnScreen* s, const WidgetRect* rect) {
    Widget_DrawLabel(widget, &s->page, rect);
    const int32_t x = rect->x, y = rect->y;
    const int32_t alpha = Alpha(Widget_GetBlendFactor(widget, &s->page));
    const bool focused = Focused(widget, s);
    Text_Begin();
    Text_SetFont(8, 0);
    for (int32_t i = 0; i < 6; i++) {
        const CreatureRecord& c = s->members[i];
        // Skips the entry but keeps its place: the others do not move up.
        if (c.species == 0) {
            continue;
        }
        const bool yellow = focused && i == s->member_cursor - 1;
        Text_SetColor(255, 255, yellow ? 0 : 255, alpha);
        char name[13];
        Nickname(name, &c);
        // Two columns, filled row by row: member index 3 lands at x + 120, y + 36.
        Text_DrawFormat(x + (i % 2 == 0 ? 12 : 120), y + 10 + 26 * (i / 2), "%s", name);
    }
    Text_End();
    Widget_DrawShape(widget, &s->page, rect);
}

void MoveRelearn_DrawMember(Widget* widget, MoveRelearnScreen* s, const WidgetRect* rect) {
    Widget_DrawLabel(widget, &s->page, rect);
    const CreatureRecord* c = MoveRelearn_Highlighted(s);
    // With no member highlighted, only the label and shape are drawn.
    if (c != nullptr) {
        const int32_t x = rect->x, y = rect->y;
        const float blend = Widget_GetBlendFactor(widget, &s->page);
        const int32_t alpha = Alpha(blend);
        Widget_DrawEtchedLine(x + 12, y + 104, 130, blend);
        Widget_DrawEtchedLine(x + 12, y + 216, 130, blend);
        BeginIcons(alpha);
        for (int32_t k = 0; k < 4; k++) {
            if (c->moves[k] != 0) {
                DrawTypeIcon(x + 12, y + 112 + 26 * k, Move_GetType(c->moves[k]));
            }
        }
        const int32_t type1 = Species_GetType1(c->species), type2 = Species_GetType2(c->species);
        DrawTypeIcon(x + 62, y + 78, type1);
        // A species with a single type has it in both fields, so the second icon is left out.
        if (type2 != type1) {
            DrawTypeIcon(x + 86, y + 78, type2);
        }
        Picture_Draw(x + 12, y + 36, s->picture, 0, 0);
        char name[13];
        Nickname(name, c);
        Text_Begin();
        Text_SetFont(8, 0);
        Text_SetColor(255, 255, 255, alpha);
        Text_DrawFormat(x + 12, y + 10, "%s%s", name, MoveRelearn_GenderSign(c));
        Text_SetFont(4, 0);
        Text_DrawFormat(x + 54, y + 38, "%s%d", Text(13, 21), c->level);
        Text_DrawFormat(x + 86, y + 58, "%d", c->max_hp);
        const bool focused = Focused(widget, s);
        for (int32_t k = 0; k < 4; k++) {
            if (c->moves[k] == 0) {
                continue;
            }
            // The chosen slot is white here, not yellow as in the party and move lists.
            if (focused && k == s->slot_cursor - 1) {
                Text_SetColor(255, 255, 255, alpha);
            } else {
                TypeColour(Move_GetType(c->moves[k]), alpha);
            }
            Text_DrawFormat(x + 36, y + 114 + 26 * k, "%s", Move_GetName(c->moves[k]));
        }
        // The loop above leaves the last move's type colour set, so white is restored for the
        // stats.
        Text_SetColor(255, 255, 255, alpha);
        // This order is the order of the rows on screen, 20 apart and right-aligned at x + 122.
        const uint16_t stats[5] = {c->attack, c->defence, c->special_attack, c->special_defence, c->speed};
        for (int32_t k = 0; k < 5; k++) {
            Text_DrawAlignedFormat(x + 122, y + 224 + 20 * k, 2, "%d", stats[k]);
        }
        Text_End();
    }
    Widget_DrawShape(widget, &s->page, rect);
}

void MoveRelearn_DrawMoveList(Widget* widget, MoveRelearnScreen* s, const WidgetRect* rect) {
    Widget_DrawLabel(widget, &s->page, rect);
    const int32_t x = rect->x, y = rect->y;
    const float blend = Widget_GetBlendFactor(widget, &s->page);
    const int32_t alpha = Alpha(blend);
    Widget_DrawEtchedLine(x + 12, y + 32, 326, blend);
    BeginIcons(alpha);
    // Ends at the first 0 or at the array's size, so a full list needs no closing 0. The text loop
    // below must use the same bounds and positions to keep each name beside its icon: index 2 has
    // its icon at x + 12, y + 66 and its name at x + 36.
    for (int32_t i = 0; i < kRelearnListSize && s->list[i] != 0; i++) {
        DrawTypeIcon(x + (i % 2 == 0 ? 12 : 180), y + 40 + 26 * (i / 2), Move_GetType(s->list[i]));
    }
    const bool focused = Focused(widget, s);
    Text_Begin();
    Text_SetFont(8, 0);
    for (int32_t i = 0; i < kRelearnListSize && s->list[i] != 0; i++) {
        if (focused && i == s->list_cursor - 1) {
            Text_SetColor(255, 255, 0, alpha);
        } else {
            TypeColour(Move_GetType(s->list[i]), alpha);
        }
        Text_DrawFormat(x + (i % 2 == 0 ? 36 : 204), y + 40 + 26 * (i / 2), "%s", Move_GetName(s->list[i]));
    }
    Text_End();
    Widget_DrawShape(widget, &s->page, rect);
}

void MoveRelearn_DrawListMove(Widget* widget, MoveRelearnScreen* s, const WidgetRect* rect) {
    DrawMoveDetail(widget, s, rect, ListMove(s));
}

void MoveRelearn_DrawSlotMove(Widget* widget, MoveRelearnScreen* s, const WidgetRect* rect) {
    DrawMoveDetail(widget, s, rect, SlotMove(s));
}

// Returns 0 on every path; the outcome reaches the caller through the request. A null request
// leaves before the region is pushed, so there is nothing to undo.
uint32_t MoveRelearn_Main(uint64_t, uint64_t request_address) {
    auto* request = reinterpret_cast<RelearnRequest*>(request_address);
    if (request == nullptr) {
        return 0;
    }
    Heap_PushRegion(kRegionTag);
    g_lists = nullptr;
    // Takes all the free space for the rectangle lists and trims the arena once they exist, ahead
    // of the asset loads. std::max stops a negative size from becoming a huge unsigned one.
    // Without an arena the screen still runs, with no lists to mark.
    if (HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0)) {
        g_lists = MenuLib_CreateRectLists(arena, 1, 15);
        Heap_TrimArena(arena);
    }
    MoveRelearnScreen& s = gMoveRelearn;
    // The record is global and still holds the last visit. Clearing it must come before the
    // request and members are stored.
    std::memset(&s, 0, sizeof s);
    s.request = request;
    // Written before anything can fail, so an early exit already reports that nothing was chosen.
    request->member = kRelearnNothing;
    if (!MoveRelearn_CopyMembers(&s, request)) {
        g_lists = nullptr;
        Heap_PopRegion(kRegionTag);
        return 0;
    }
    // The library is handed the page, while the handlers and draw callbacks take a
    // MoveRelearnScreen*, so `page` must stay the record's first member.
    if (Widget_InitList(&s.page, request->port, kStates, Widget_ListOfRow(gMoveRelearnWidgetTable, kWidgetRows), g_lists,
                        sizeof s)) {
        s.page.requested_state = 1;
    }
    FindKeys(s.page);
    // On a screen the widget library could not bind no state is shown, so it leaves at once.
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(271);
    Sprite_LoadFile(kIconFile);
    for (int32_t file : {73, 6, 7, 12, 13}) {
        Msg_LoadFile(file);
    }
    Widget_LoadPageAssets(&s.page);
    Widget_LoadSpriteFileOf(&gMoveRelearnSpriteFile);
    Text_CreatePrinter(12, 0);
    Screen_Open(screen);
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(1);
    Widget_UseScreenClip();
    Music_Play(kMusic);
    for (;;) {
        Input_ReadPads();
        // Tested before drawing, so no further frame is presented once the fade-out is complete.
        if (MoveRelearn_Update(&s)) {
            break;
        }
        Screen_BeginDraw();
        Widget_ApplyClipRect();
        Widget_DrawTree(&s.page);
        Screen_PresentFrame();
    }
    Screen_Close();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    // Cleared before the pop, which ends the life of the arena holding the lists.
    g_lists = nullptr;
    Heap_PopRegion(kRegionTag);
    return 0;
}

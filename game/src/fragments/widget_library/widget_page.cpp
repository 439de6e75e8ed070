// The widget page: binding a screen's widget list, the per-frame update with its state changes and
// transition phases, the transition check with its sounds, the tree's drawing through the
// rectangle tracker, the pulse, and the ready-made callbacks.
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "fragments/menu_library/menu_library.h"
#include "fragments/widget_library/widget.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "host/address/lift.h"
#include "host/address/link_tables.h"
#include "sound/game_sound.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The ease runs a half sine period, sin(v A - B) / 2 + 1/2; the pulse repeats once a second.
constexpr float kEaseA = kPi;
constexpr float kEaseB = kPi / 2.0f;
constexpr float kPulseP = kPi;
// Left, top, right, bottom: what the transition check leaves out of the clip rectangle.
constexpr int16_t kVisibleInset[4] = {0, 0, 0, 0};
// Flags of the transition check and the sound each plays, in playing order.
constexpr struct {
    uint32_t flag;
    int32_t sound;
} kTransitionSounds[] = {{1, 165}, {2, 166}, {4, 169}, {8, 167}, {16, 168}, {32, 170}, {64, 172}, {128, 171}};

// Fraction of the current one-second cycle. It is shared by all pages and advanced by
// Widget_DrawTree.
float g_pulse_phase = 0.0f;
float g_pulse = 0.5f;

// A callback whose console address the lift could not resolve is left as lifted data or as the
// address itself (below 4 GiB, where no host code lies but for a registered routine).
template <typename Callback>
bool LacksHostCode(Callback f) {
    // A callback that is not set is no fault here; StyleFault tests the one required callback,
    // bounds, for null itself.
    if (f == nullptr) {
        return false;
    }
    const auto* p = reinterpret_cast<const void*>(f);
    if (lift_is_lifted(p)) {
        return true;
    }
    return reinterpret_cast<uintptr_t>(p) <= 0xFFFFFFFFu && link_function_address(reinterpret_cast<LinkFunction>(f)) == 0;
}

// Gives the 32-bit address printed in messages: the console address of lifted data, otherwise the
// low 32 bits of the pointer.
uint32_t ConsoleWord(const void* p) {
    if (p == nullptr) {
        return 0;
    }
    if (lift_is_lifted(p)) {
        return lift_to_n64_address(p);
    }
    return uint32_t(reinterpret_cast<uintptr_t>(p));
}

// Why a style cannot be bound, or null.
template <typename Callback>
const char* CallbackFault(Callback f, const char* name, uint32_t* where) {
    if (LacksHostCode(f)) {
        *where = ConsoleWord(reinterpret_cast<const void*>(f));
        return name;
    }
    return nullptr;
}

const char* StyleFault(const WidgetStyle* s, uint32_t* where) {
    if (s->bounds == nullptr) {
        *where = 0;
        return "bounds";
    }
    const char* fault = nullptr;
    // The chain stops at the first fault, so where holds the address of the callback whose name is
    // returned.
    if ((fault = CallbackFault(s->bounds, "bounds", where)) || (fault = CallbackFault(s->enter, "enter", where)) ||
        (fault = CallbackFault(s->update, "update", where)) || (fault = CallbackFault(s->draw, "draw", where))) {
        return fault;
    }
    if (s->selection != nullptr) {
        return CallbackFault(s->selection->callback, "selection", where);
    }
    return nullptr;
}

// The first style of the widget that cannot be bound, with the callback's name.
const char* WidgetFault(const Widget* w, uint32_t* where) {
    if (const char* fault = CallbackFault(w->init, "init", where)) {
        return fault;
    }
    if (const char* fault = StyleFault(&w->style, where)) {
        return fault;
    }
    // A negative key ends the table. Entries without a style are passed over, as Widget_FindStyle
    // does too.
    for (const WidgetStyleEntry* e = w->table; e != nullptr && e->key >= 0; e++) {
        if (e->style != nullptr) {
            if (const char* fault = StyleFault(e->style, where)) {
                return fault;
            }
        }
    }
    return nullptr;
}

// One line for each selection whose cursor or mask position the record cannot hold.
void ReportPositions(const WidgetSelection* s, const WidgetPage* page) {
    // Outlives the page, so binding the same screen again does not repeat the message. The
    // insertion is reached only when a position is bad.
    static std::unordered_set<const WidgetSelection*> reported;
    const bool cursor_bad = s->items != nullptr && !Widget_PositionFits(s->cursor_position, 1, page);
    const bool mask_bad = s->mask_position != 0 && !Widget_PositionFits(s->mask_position, 4, page);
    if ((cursor_bad || mask_bad) && reported.insert(s).second) {
        std::fprintf(stderr,
                     "[widget] selection 0x%08X: cursor position %d, mask position %d: a position inside the page "
                     "or past the %u-byte record names nothing\n",
                     ConsoleWord(s), s->cursor_position, s->mask_position, unsigned(page->record_size));
    }
}

// Derives what the callbacks read from phase and progress. Phase 1 fades the old state out, 2 and
// 3 are the two halves of the movement, and 4 fades the new state in. The displayed state switches
// between 2 and 3, where eased is 0.5 on both sides, so the bounds do not jump.
void SetOutputs(WidgetPage* p) {
    switch (p->phase) {
        case 1:
            p->blend = 1.0f - p->progress;
            p->displayed_state = p->from_state;
            p->eased = 0.0f;
            break;
        case 2:
            p->blend = 0.0f;
            p->displayed_state = p->from_state;
            p->eased = Widget_Ease(p->progress / 2.0f);
            break;
        case 3:
            p->blend = 0.0f;
            p->displayed_state = p->to_state;
            p->eased = Widget_Ease(0.5f + p->progress / 2.0f);
            break;
        case 4:
            p->blend = p->progress;
            p->displayed_state = p->to_state;
            p->eased = 1.0f;
            break;
        default:
            p->blend = 1.0f;
            p->displayed_state = p->from_state;
            p->eased = 0.0f;
            break;
    }
}

void StepPhase(WidgetPage* p) {
    if (p->phase == 0) {
        // A new target starts phase 1 with progress 0, which still gives a blend of 1, so the
        // first frame looks like the settled one.
        if (p->from_state != p->to_state) {
            p->phase = 1;
            p->progress = 0.0f;
        }
        return;
    }
    const bool fades = p->phase == 1 || p->phase == 4;
    // Durations are in sixtieths of a second: a transition that both fades and moves takes 12 + 16
    // + 16 + 12 = 56 ticks, or slightly more because each phase ends on a whole update.
    if (Widget_TimedStep(p, fades ? 12.0f : 16.0f) == 0) {
        return;
    }
    if (p->phase < 4) {
        p->phase++;
    } else {
        // The target becomes the resting state only after phase 4; until then from_state still
        // names the old styles that Widget_GetBlendFactor and Widget_LerpBounds need.
        p->from_state = p->to_state;
        p->phase = 0;
    }
    p->progress = 0.0f;
}

WidgetRect Bounds(Widget* w, WidgetPage* p, const WidgetStyle* s) {
    // Zeroed first, so a style without a bounds callback yields an empty rectangle.
    WidgetRect r{};
    if (s->bounds != nullptr) {
        s->bounds(w, p, &r);
    }
    return r;
}

int32_t Area(const WidgetRect& r) {
    return int32_t(r.width) * int32_t(r.height);
}

// Classifies one widget's movement as a bit of kTransitionSounds. Bits 1, 2 and 4 mean entering
// from the left, the right, or above or below; 8, 16 and 32 mean leaving the same ways; 64 and 128
// mean growing and shrinking inside the area. At most one bit is set per widget, as the first
// match returns.
uint32_t CrossingFlags(const WidgetRect& area, const WidgetRect& from, const WidgetRect& to) {
    const bool from_in = Widget_RectContains(&area, &from);
    const bool to_in = Widget_RectContains(&area, &to);
    if (!Widget_RectEmpty(&to) && to_in && Widget_RectDisjoint(&area, &from)) {
        // With area.x = 0, a widget starting at x = -50 with width 50 ends at 0 and counts as
        // coming from the left.
        return from.x + from.width <= area.x ? 1 : from.x >= area.x + area.width ? 2 : 4;
    }
    if (!Widget_RectEmpty(&from) && from_in && Widget_RectDisjoint(&area, &to)) {
        return to.x + to.width <= area.x ? 8 : to.x >= area.x + area.width ? 16 : 32;
    }
    if (from_in && to_in) {
        // Size changes of up to a fifth are ignored: 100 x 100 growing to 120 x 100 gives no flag,
        // growing to 130 x 100 does.
        if (float(Area(to)) > 1.2f * float(Area(from))) {
            return 64;
        }
        if (float(Area(from)) > 1.2f * float(Area(to))) {
            return 128;
        }
    }
    return 0;
}

}  // namespace

float Widget_Ease(float v) {
    if (v <= 0.0f) {
        return 0.0f;
    }
    if (v >= 1.0f) {
        return 1.0f;
    }
    // Slow at both ends and symmetric about the middle: 0.25 gives about 0.146, 0.5 gives 0.5 and
    // 0.75 about 0.854.
    return std::sin(v * kEaseA - kEaseB) * 0.5f + 0.5f;
}

float Widget_GetFrameTicks() {
    return MenuLib_GetTime60();
}

void Widget_UpdatePulse() {
    g_pulse_phase += Widget_GetFrameTicks() / 60.0f;
    if (g_pulse_phase > 1.0f) {
        // Subtracting one second instead of resetting keeps the overshoot, so the period does not
        // drift with the frame rate.
        g_pulse_phase -= 1.0f;
    }
    g_pulse = 0.5f + 0.5f * std::sin(g_pulse_phase * 2.0f * kPulseP);
}

float Widget_GetPulse() {
    return g_pulse;
}

// Never returns null: a state without a usable table entry falls back to the widget's own style.
// With duplicate keys, the first entry that has a style wins.
const WidgetStyle* Widget_FindStyle(const Widget* widget, int32_t state) {
    for (const WidgetStyleEntry* e = widget->table; e != nullptr && e->key >= 0; e++) {
        if (e->key == state && e->style != nullptr) {
            return e->style;
        }
    }
    return &widget->style;
}

bool Widget_StylesBlend(const WidgetStyle* a, const WidgetStyle* b) {
    if (a == nullptr || b == nullptr || a->blend_id == -2 || b->blend_id == -2) {
        return false;
    }
    // Two styles with the same non-negative id are treated as alike and do not fade. An id of -2
    // rules fading out, while other negative ids always fade, even against themselves: 3 and 3 do
    // not blend, -1 and -1 do.
    return a->blend_id != b->blend_id || a->blend_id < 0;
}

// Widgets whose two styles do not blend keep a factor of 1 while others on the same page fade.
float Widget_GetBlendFactor(const Widget* widget, const WidgetPage* page) {
    const bool blends =
        Widget_StylesBlend(Widget_FindStyle(widget, page->from_state), Widget_FindStyle(widget, page->to_state));
    return blends ? page->blend : 1.0f;
}

bool Widget_IsSettled(const WidgetPage* page) {
    return page->phase == 0;
}

int32_t Widget_TimedStep(WidgetPage* page, float duration) {
    const bool moves = page->phase == 2 || page->phase == 3;
    // Uses the flags Widget_CheckTransition stored for the whole page. A phase with nothing to
    // move or fade finishes in a single update instead of running its duration.
    const bool idle = moves ? page->bounds_move == 0 : page->styles_blend == 0;
    if (!idle) {
        page->progress += Widget_GetFrameTicks() / duration;
    }
    if (idle || page->progress >= 1.0f) {
        page->progress = 1.0f;
        return 1;
    }
    return 0;
}

// Depends on the widget's address alone, so Widget_UpdateList and Widget_DrawTree arrive at the
// same key for the same widget.
uint32_t Widget_TrackerKey(const Widget* widget) {
    if (lift_is_lifted(widget)) {
        return lift_to_n64_address(widget);
    }
    const auto v = uint64_t(reinterpret_cast<uintptr_t>(widget));
    // Folds the upper half of a 64-bit address into the lower; the set low bit keeps the key from
    // being 0.
    return uint32_t(v ^ (v >> 32)) | 1u;
}

bool Widget_InitList(WidgetPage* page, int32_t player, int32_t state_count, Widget* const* widgets,
                     MenuRectList* tracker, uint32_t record_size) {
    page->tracker = tracker;
    page->from_state = page->to_state = page->requested_state = page->displayed_state = 0;
    page->previous_state = 0;
    page->new_buttons = page->repeat_buttons = page->held_buttons = 0;
    page->phase = 0;
    page->progress = 0.0f;
    page->state_count = uint8_t(state_count);
    page->eased = page->blend = 1.0f;
    page->record_size = record_size;
    // Other player numbers leave the page without a pad, and Widget_UpdateList then supplies zero
    // input.
    page->pad = player >= 0 && player <= 3 ? &Input_ReadPad(player) : nullptr;
    page->widgets = nullptr;
    if (widgets == nullptr) {
        std::fprintf(stderr, "[widget] no widget list: the screen is not bound\n");
        return false;
    }
    // The whole list is checked before any init callback runs, so a refused screen has executed
    // none of its callbacks.
    for (Widget* const* w = widgets; *w != nullptr; w++) {
        uint32_t where = 0;
        if (const char* fault = WidgetFault(*w, &where)) {
            std::fprintf(stderr,
                         "[widget] widget 0x%08X: its %s callback (0x%08X) has no host code: the screen is not bound\n",
                         ConsoleWord(*w), fault, where);
            page->pad = nullptr;
            return false;
        }
    }
    // Set only once every widget has passed. After a failure it stays null, which the update,
    // drawing and loading functions take as nothing to do.
    page->widgets = widgets;
    for (Widget* const* w = widgets; *w != nullptr; w++) {
        if ((*w)->init != nullptr) {
            (*w)->init(*w, page, page->state_count);
        }
    }
    // A separate pass, so selections get their defaults after every init callback has run. Several
    // states may resolve to the same style, in which case its selection is simply set again.
    for (Widget* const* w = widgets; *w != nullptr; w++) {
        for (int32_t state = 0; state < page->state_count; state++) {
            const WidgetSelection* s = Widget_FindStyle(*w, state)->selection;
            if (s != nullptr) {
                ReportPositions(s, page);
                Widget_SelSetDefault(s, page);
            }
        }
    }
    return true;
}

// Accepts a table row as a widget list only if a null entry lies within its count entries, because
// the loops over a list stop at nothing else. The null returned otherwise makes Widget_InitList
// refuse the screen.
Widget* const* Widget_ListOfRow(const void* row, uint32_t count) {
    auto* const* list = static_cast<Widget* const*>(row);
    for (uint32_t i = 0; i < count; i++) {
        if (list[i] == nullptr) {
            return list;
        }
    }
    std::fprintf(stderr, "[widget] the widget table at 0x%08X has no end within its %u entries\n", ConsoleWord(row),
                 count);
    return nullptr;
}

void Widget_UpdateList(WidgetPage* p) {
    if (p->pad != nullptr) {
        p->stick_x = float(p->pad->raw_x);
        p->stick_y = float(p->pad->raw_y);
        p->new_buttons = p->pad->pressed;
        p->repeat_buttons = p->pad->repeat;
        p->held_buttons = p->pad->held;
    } else {
        p->stick_x = p->stick_y = 0.0f;
        p->new_buttons = p->repeat_buttons = p->held_buttons = 0;
    }
    // Phase and outputs come first, so the update and bounds callbacks below see this frame's
    // displayed state and eased value.
    StepPhase(p);
    SetOutputs(p);
    if (p->tracker != nullptr) {
        MenuLib_SwapRectLists(p->tracker);
    }
    for (Widget* const* w = p->widgets; w != nullptr && *w != nullptr; w++) {
        const WidgetStyle* s = Widget_FindStyle(*w, p->displayed_state);
        // Runs ahead of Bounds, so the tracked rectangle reflects whatever the update callback
        // changed.
        const int32_t changed = s->update != nullptr ? s->update(*w, p) : 0;
        const WidgetRect r = Bounds(*w, p, s);
        if (p->tracker != nullptr) {
            MenuLib_AddRect(p->tracker, Widget_TrackerKey(*w), changed, r.x, r.y, r.width, r.height);
        }
    }
    // Handled last, so a request made by an update callback is taken up in the same call.
    // StepPhase sees the new target at the next update.
    if (p->requested_state != p->to_state) {
        p->previous_state = p->to_state;
        p->to_state = p->requested_state;
        for (Widget* const* w = p->widgets; w != nullptr && *w != nullptr; w++) {
            const WidgetStyle* s = Widget_FindStyle(*w, p->to_state);
            if (s->enter != nullptr) {
                s->enter(*w, p);
            }
        }
        // Follows the enter callbacks, since the bounds it measures may depend on what they set.
        Widget_CheckTransition(p);
    }
}

// Measures every widget at both ends of the movement to find out whether the page moves or fades
// at all, then plays the matching sounds. Widget_TimedStep relies on the two flags stored here.
void Widget_CheckTransition(WidgetPage* p) {
    WidgetRect area;
    Widget_RectInset(&area, Widget_GetClipRect(), kVisibleInset);
    const float saved = p->eased;
    bool moves = false;
    bool blends = false;
    uint32_t flags = 0;
    for (Widget* const* w = p->widgets; w != nullptr && *w != nullptr; w++) {
        const WidgetStyle* s = Widget_FindStyle(*w, p->displayed_state);
        // Bounds callbacks such as Widget_LerpBounds read eased from the page, so it is set to 0
        // and then 1 to obtain the start and end rectangles. The real value is put back after the
        // loop.
        p->eased = 0.0f;
        const WidgetRect from = Bounds(*w, p, s);
        p->eased = 1.0f;
        const WidgetRect to = Bounds(*w, p, s);
        // A widget that is empty at both ends does not count as moving, even if its position
        // differs.
        if (!Widget_RectEqual(&from, &to) && !(Widget_RectEmpty(&from) && Widget_RectEmpty(&to))) {
            moves = true;
        }
        if (Widget_StylesBlend(Widget_FindStyle(*w, p->from_state), Widget_FindStyle(*w, p->to_state))) {
            blends = true;
        }
        flags |= CrossingFlags(area, from, to);
    }
    p->eased = saved;
    p->bounds_move = moves ? 1 : 0;
    p->styles_blend = blends ? 1 : 0;
    // Flags are gathered over all widgets first, so ten widgets entering from the left play that
    // sound once.
    for (const auto& s : kTransitionSounds) {
        if ((flags & s.flag) != 0) {
            Sound_PlayEventEffect(s.sound);
        }
    }
}

void Widget_DrawTree(WidgetPage* p) {
    // Comes before the test for widgets, so the pulse keeps running on a page that has none.
    Widget_UpdatePulse();
    if (p->widgets == nullptr) {
        return;
    }
    if (p->tracker != nullptr) {
        // Has to precede the MenuLib_IsRectMarked queries below; the rectangles compared are those
        // added in Widget_UpdateList.
        MenuLib_DiffRectLists(p->tracker);
    }
    Widget_SetOrthoProjection();
    for (Widget* const* w = p->widgets; *w != nullptr; w++) {
        const WidgetStyle* s = Widget_FindStyle(*w, p->displayed_state);
        if (s->draw == nullptr) {
            continue;
        }
        const WidgetRect r = Bounds(*w, p, s);
        // An empty rectangle rules out only styles with a frame; others still go on to their draw
        // callback if Widget_RectVisible accepts it.
        if (!Widget_RectVisible(&r) || (s->frame != nullptr && Widget_RectEmpty(&r))) {
            continue;
        }
        // With a tracker, unmarked widgets are not redrawn; without one, each visible widget is
        // drawn every time.
        if (p->tracker != nullptr && MenuLib_IsRectMarked(p->tracker, Widget_TrackerKey(*w)) == 0) {
            continue;
        }
        Widget_ApplyClipRect();
        s->draw(*w, p, &r);
    }
}

// Bounds callback that moves between the rectangles of the old and new styles: x from 0 to 100 is
// 50 at eased 0.5. At rest eased is 0, which gives the rectangle of from_state.
void Widget_LerpBounds(Widget* widget, WidgetPage* page, WidgetRect* out) {
    Widget_RectLerp(out, &Widget_FindStyle(widget, page->from_state)->rect, &Widget_FindStyle(widget, page->to_state)->rect,
                    page->eased);
}

// Update callback for widgets that should be reported to the tracker as changed on every update.
int32_t Widget_AlwaysChanged(Widget*, WidgetPage*) {
    return 1;
}

void Widget_DrawAll(Widget* widget, WidgetPage* page, const WidgetRect* rect) {
    Widget_DrawLabel(widget, page, rect);
    Widget_DrawShape(widget, page, rect);
}

void Widget_RestoreCursor(const Widget* widget, WidgetPage* page) {
    // Looks at the requested state, so after a request it acts on the state about to be entered.
    // Selections without the restore flag keep their cursor.
    const WidgetSelection* s = Widget_FindStyle(widget, page->requested_state)->selection;
    if (s != nullptr && (s->flags & kWidgetSelRestore) != 0) {
        Widget_SelSetDefault(s, page);
    }
}

// Repeats the last two passes of Widget_InitList without the callback checks, so it expects a page
// already bound: state_count comes from there. The init callbacks run again too, not just the
// cursor defaults.
void Widget_ResetCursors(Widget* const* widgets, WidgetPage* page) {
    for (Widget* const* w = widgets; w != nullptr && *w != nullptr; w++) {
        if ((*w)->init != nullptr) {
            (*w)->init(*w, page, page->state_count);
        }
    }
    for (Widget* const* w = widgets; w != nullptr && *w != nullptr; w++) {
        for (int32_t state = 0; state < page->state_count; state++) {
            if (const WidgetSelection* s = Widget_FindStyle(*w, state)->selection) {
                Widget_SelSetDefault(s, page);
            }
        }
    }
}

namespace {

void LoadLabels(const WidgetLabel* l) {
    // A negative file ends the list, and a null list loads nothing; LoadImages follows the same
    // rule.
    for (; l != nullptr && l->file >= 0; l++) {
        Msg_LoadFile(l->file);
    }
}

void LoadImages(const WidgetImage* i) {
    for (; i != nullptr && i->file >= 0; i++) {
        Sprite_LoadFile(uint16_t(i->file));
    }
}

void LoadPart(const WidgetFramePart& part) {
    // A negative file marks a frame part without a sprite.
    if (part.file >= 0) {
        Sprite_LoadFile(uint16_t(part.file));
    }
}

}  // namespace

void Widget_LoadStyleAssets(const WidgetStyle* style) {
    LoadLabels(style->labels);
    LoadImages(style->images);
    if (style->frame != nullptr) {
        LoadPart(style->frame->border);
        LoadPart(style->frame->centre);
    }
    if (const WidgetSelection* s = style->selection; s != nullptr && s->items != nullptr) {
        // Items are counted by the selection, unlike their label and image lists, which end at a
        // negative file.
        for (int32_t i = 0; i < s->count; i++) {
            LoadLabels(s->items[i].labels);
            LoadImages(s->items[i].images);
        }
    }
}

void Widget_LoadWidgetAssets(const Widget* widget) {
    Widget_LoadStyleAssets(&widget->style);
    // Returning here also skips the two sprite files at the end, which are loaded only for widgets
    // with a style table.
    if (widget->table == nullptr) {
        return;
    }
    for (const WidgetStyleEntry* e = widget->table; e->key >= 0; e++) {
        if (e->style != nullptr) {
            Widget_LoadStyleAssets(e->style);
        }
    }
    Sprite_LoadFile(27);
    Sprite_LoadFile(121);
}

void Widget_LoadListAssets(Widget* const* widgets) {
    for (Widget* const* w = widgets; w != nullptr && *w != nullptr; w++) {
        Widget_LoadWidgetAssets(*w);
    }
}

// Needs Widget_InitList to have succeeded first; on a page that was refused the list is null and
// nothing is loaded.
void Widget_LoadPageAssets(const WidgetPage* page) {
    Widget_LoadListAssets(page->widgets);
}

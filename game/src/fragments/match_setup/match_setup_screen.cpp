// fragment6's entry: the screen's set-up, its assets (popped and loaded again around the rule
// viewer), the frame loop with the leave fade, and the draw callbacks of its own widgets.
//
// The entry `fragment6` (regions "FBSL" and "FBSR", the latter popped around the rule viewer), the
// assets, the frame loop with the leave fade, and the draw callbacks of the background, balloons,
// stage list (with its arrows), custom list, summary panel and blink pictures; their texts take the
// widget's blend factor as their alpha.
#include <algorithm>
#include <cstring>

#include "data/save.h"
#include "fragments/balloons/balloons.h"
#include "fragments/match_setup/match_setup.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "sound/driver.h"

namespace {

constexpr int32_t kMessageFile = 44;
// The top band's widget, by its console address (the tracker's key).
constexpr uint32_t kTopBandKey = 0x83102290;
constexpr int32_t kSummaryLines = sizeof gMatchSetupSummaryTemplate / sizeof gMatchSetupSummaryTemplate[0];

void SetVariables(const MatchSetupContext* c) {
    Msg_SetNumberVar(1, c->stage_scroll + c->stage_cursor - 1);
    Msg_SetNumberVar(2, c->stage_count);
}

void MatchSetup_LoadAssets(MatchSetupContext* c) {
    Heap_PushRegion(HeapTag("FBSR"));
    Archive_OpenCommon(7);
    c->background = static_cast<const uint16_t*>(Archive_GetRomt8File(22));
    Sprite_LoadFile(50);
    Sprite_LoadFile(118);
    Widget_LoadPageAssets(&c->page);
    Msg_LoadFile(kMessageFile);
    SetVariables(c);
    Balloon_Init();
    Balloon_Setup(0, 0, 48, 16, Msg_Get(kMessageFile, 63), gMatchSetupBalloonText, gMatchSetupBalloonFill, 0);
    Balloon_Setup(1, 640, 48, 8, Msg_Get(kMessageFile, 64), gMatchSetupBalloonText, gMatchSetupBalloonFill, 0);
    if (c->page.displayed_state != 0) {
        Balloon_ShowNow(0);
        Balloon_ShowNow(1);
    } else {
        Balloon_StartOpen(0);
        Balloon_StartOpen(1);
    }
}

void RunViewer(MatchSetupContext* c) {
    Screen_BeginDraw();
    Widget_DrawTree(&c->page);
    Screen_PresentFrame();
    Screen_WaitGfxReady();
    Archive_ForgetCommon();
    Heap_PopRegion(HeapTag("FBSR"));
    Frag_RunImage(kLinkRange_fragment83, 512, uint64_t(reinterpret_cast<uintptr_t>(&c->view_rules)));
    MatchSetup_LoadAssets(c);
    Screen_EmitSegments();
    c->view_request = 0;
}

bool Settled(const MatchSetupContext* c) {
    return c->page.from_state == c->page.to_state && c->page.to_state == c->page.requested_state;
}

}  // namespace

// The whole background, then the widget's label.
void MatchSetup_DrawBackground(Widget* widget, MatchSetupContext* c, const WidgetRect* rect) {
    if (c->background != nullptr) {
        Gfx_DrawBackground(c->background);
    }
    Widget_DrawLabel(widget, &c->page, rect);
}

// The top band from the background when its rectangle is not marked, then the balloons.
void MatchSetup_DrawBalloons(Widget*, MatchSetupContext* c, const WidgetRect*) {
    if (c->background != nullptr && c->page.tracker != nullptr && MenuLib_IsRectMarked(c->page.tracker, kTopBandKey) == 0) {
        MenuLib_DrawBackgroundRect(c->background, 0, 0, 640, 70);
    }
    Balloon_DrawAll();
}

// The stage list: its shade, ten rows of stage names, the cursor row and the arrows.
void MatchSetup_DrawStageList(Widget* widget, MatchSetupContext* c, const WidgetRect* rect) {
    const int32_t x = rect->x, y = rect->y;
    const float blend = Widget_GetBlendFactor(widget, &c->page);
    Gfx_DrawPrimRectAlpha(x + 54, y + 54, 253, 286, 0, 0, 0, int32_t(100.0f * blend));
    Text_Begin();
    Text_SetFont(8, 0);
    for (int32_t i = 0; i < 10; i++) {
        const int32_t row = MatchSetup_WindowRow(c, i);
        if (row < 0) {
            continue;
        }
        const char* text = Msg_Get(kMessageFile, row == 0 ? 31 : 32 + c->stages[row - 1]);
        const bool cursor = Settled(c) && i + 1 == c->stage_cursor;
        Text_SetColor(255, 255, cursor ? 0 : 255, int32_t(255.0f * blend));
        if (text != nullptr) {
            Text_DrawAligned(x + 111, y + 70 + 26 * i, 0, text);
        }
    }
    Text_End();
    if (MatchSetup_ShowsUpArrow(c)) {
        Widget_DrawImage(&gMatchSetupStageArrows[0], rect, blend, 0);
    }
    if (MatchSetup_ShowsDownArrow(c)) {
        Widget_DrawImage(&gMatchSetupStageArrows[1], rect, blend, 0);
    }
}

// The panel's picture and text (colour set 2 without a custom set), the custom sets' names with
// the chosen one in yellow, and the panel's lines.
void MatchSetup_DrawCustomList(Widget* widget, MatchSetupContext* c, const WidgetRect* rect) {
    const int32_t x = rect->x, y = rect->y;
    const float blend = Widget_GetBlendFactor(widget, &c->page);
    const int32_t alpha = int32_t(255.0f * blend);
    const int32_t variant = c->custom_count == 0 ? 2 : 0;
    Widget_DrawImageList(gMatchSetupCustomImage, rect, blend, variant);
    Widget_DrawLabelText(&gMatchSetupCustomText, rect, blend, variant);
    Text_Begin();
    Text_SetFont(8, 0);
    for (int32_t i = 0; i < c->custom_count; i++) {
        char name[21];
        std::memcpy(name, c->custom_sets[i].name, 20);
        name[20] = 0;
        Text_SetColor(255, 255, i + 1 == c->custom_choice ? 0 : 255, alpha);
        Text_DrawAligned(x + 59, y + 39 + 26 * i, 0, name);
    }
    Text_End();
    for (int32_t i = 0; i < 7; i++) {
        Gfx_DrawPrimRectAlpha(x + 49, y + 61 + 26 * i, 172, 1, 70, 120, 70, alpha);
    }
    Gfx_DrawPrimRectAlpha(x + 15, y + 35, 206, 1, 70, 120, 70, alpha);
}

namespace {

void DrawBlink(Widget* widget, MatchSetupContext* c, const WidgetRect* rect, const WidgetImage* frames,
               uint16_t countdown) {
    Widget_DrawLabel(widget, &c->page, rect);
    const int32_t frame = MatchSetup_BlinkFrame(countdown);
    if (frame >= 0) {
        // Frames 0, 1, 2 show the first, the second and the first picture again.
        Widget_DrawImage(&frames[frame == 1 ? 1 : 0], rect, Widget_GetBlendFactor(widget, &c->page), 0);
    }
}

}  // namespace

void MatchSetup_DrawBlinkA(Widget* widget, MatchSetupContext* c, const WidgetRect* rect) {
    DrawBlink(widget, c, rect, gMatchSetupBlinkA, c->blink_a);
}

void MatchSetup_DrawBlinkB(Widget* widget, MatchSetupContext* c, const WidgetRect* rect) {
    DrawBlink(widget, c, rect, gMatchSetupBlinkB, c->blink_b);
}

void MatchSetup_DrawSummary(Widget* widget, MatchSetupContext* c, const WidgetRect* rect) {
    const float blend = Widget_GetBlendFactor(widget, &c->page);
    const WidgetSelection* shown = Widget_FindStyle(widget, c->page.displayed_state)->selection;
    const WidgetSelection* lists[3] = {&gMatchSetupSummaryList1, &gMatchSetupSummaryList2, &gMatchSetupSummaryList3};
    for (const WidgetSelection* list : lists) {
        if (list != shown) {
            Widget_SelDraw(list, rect, &c->page, blend, false);
        }
    }
    // The template's lines: the first pulses while the first or the second menu is shown, the
    // second while the third is.
    WidgetLabel lines[kSummaryLines];
    std::memcpy(lines, gMatchSetupSummaryTemplate, sizeof lines);
    lines[0].pulse = shown == lists[0] || shown == lists[1] ? 1 : 0;
    lines[1].pulse = shown == lists[2] ? 1 : 0;
    Text_Begin();
    for (int32_t i = 0; i < kSummaryLines && lines[i].file >= 0; i++) {
        Widget_DrawLabelEntry(&lines[i], rect, blend, 0);
    }
    Text_End();
    const int32_t hint = c->page.displayed_state == 4 && c->category < 6 ? 0 : 2;
    Widget_DrawLabelText(&gMatchSetupHintText, rect, blend, hint);
    Widget_DrawImage(&gMatchSetupHintImage, rect, blend, hint);
}

namespace {

// Everything before the first frame: the screen, the context over the record, the lists, the
// assets, the fade in and the music.
void MatchSetup_Open(MatchSetupContext* c, MatchSetupRecord* record) {
    Heap_PushRegion(HeapTag("FBSL"));
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Save_OpenBank(3);
    MenuRectList* lists = nullptr;
    if (HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0)) {
        lists = MenuLib_CreateRectLists(arena, 1, 10);
        Heap_TrimArena(arena);
    }
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Text_CreatePrinter(28, 0);
    if (!MatchSetup_InitContext(c, record, lists)) {
        // No widget reads the pad on an unbound screen: it leaves at once.
        c->page.from_state = c->page.to_state = c->page.requested_state = c->page.displayed_state = 0;
        MatchSetup_Commit(c, true);
    }
    c->blink_a = MatchSetup_BlinkDelay();
    c->blink_b = MatchSetup_BlinkDelay();
    MatchSetup_ReadSavedRules(c);
    MatchSetup_BuildStageList(c);
    MatchSetup_UpdateMasks(c);
    MatchSetup_SelectStageRow(c, gMatchSetupLastStageRow);
    MatchSetup_LoadAssets(c);
    Screen_Open(screen);
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(5);
    Widget_UseScreenClip();
    Music_Play(64);
}

}  // namespace

uint32_t fragment6(uint64_t, uint64_t record_word) {
    auto* record = reinterpret_cast<MatchSetupRecord*>(uintptr_t(record_word));
    MatchSetupContext* c = MatchSetup_Context();
    MatchSetup_Open(c, record);
    for (;;) {
        Input_ReadPads();
        if (Settled(c) && c->done != 0) {
            MatchSetup_UpdateMasks(c);
            if (Widget_FadeOut(5, 1) == 1) {
                break;
            }
        } else {
            MatchSetup_UpdateMasks(c);
            Widget_UpdateList(&c->page);
            MatchSetup_UpdateMasks(c);
        }
        Screen_BeginDraw();
        Widget_ApplyClipRect();
        SetVariables(c);
        Widget_DrawTree(&c->page);
        Screen_PresentFrame();
        if (c->view_request != 0) {
            RunViewer(c);
        }
    }
    Screen_Close();
    Archive_ForgetCommon();
    Text_FreePrinter();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("FBSL"));
    return 0;
}

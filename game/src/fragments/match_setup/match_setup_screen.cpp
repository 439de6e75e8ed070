// fragment6's entry: the screen's set-up, its assets (popped and loaded again around the rule
// viewer), the frame loop with the leave fade, and the draw callbacks of its own widgets.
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

void SetVariables(const MatchSetupContext* c) {
    Msg_SetNumberVar(1, c->stage_scroll + c->stage_cursor - 1);
    Msg_SetNumberVar(2, c->stage_count);
}

void LoadAssets(MatchSetupContext* c) {
    Heap_PushRegion(HeapTag("FBSR"));
    Archive_OpenCommon(7);
    c->background = static_cast<const uint16_t*>(Archive_GetRomt8File(22));
    Sprite_LoadFile(50);
    Sprite_LoadFile(118);
    Widget_PreloadSprites(&c->header);
    Msg_LoadFile(kMessageFile);
    SetVariables(c);
    Balloon_Init();
    Balloon_Setup(0, 0, 48, 16, Msg_Get(kMessageFile, 63), gMatchSetupBalloonText, gMatchSetupBalloonFill, 0);
    Balloon_Setup(1, 640, 48, 8, Msg_Get(kMessageFile, 64), gMatchSetupBalloonText, gMatchSetupBalloonFill, 0);
    if (c->header.drawn_page != 0) {
        Balloon_ShowNow(0);
        Balloon_ShowNow(1);
    } else {
        Balloon_StartOpen(0);
        Balloon_StartOpen(1);
    }
}

void RunViewer(MatchSetupContext* c) {
    Screen_BeginDraw();
    Widget_DrawTree(&c->header);
    Screen_PresentFrame();
    Screen_WaitGfxReady();
    Archive_ForgetCommon();
    Heap_PopRegion(HeapTag("FBSR"));
    Frag_RunImage(kLinkRange_fragment83, 512, uint64_t(reinterpret_cast<uintptr_t>(&c->view_rules)));
    LoadAssets(c);
    Screen_EmitSegments();
    c->view_request = 0;
}

bool Settled(const MatchSetupContext* c) {
    return c->header.current_page == c->header.target_page && c->header.target_page == c->header.requested_page;
}

}  // namespace

// The whole background, then the widget's label (the widget library's).
void MatchSetup_DrawBackground(void*, MatchSetupContext* c, const int16_t*) {
    if (c->background != nullptr) {
        Gfx_DrawBackground(c->background);
    }
}

// The top band from the background when its rectangle is not marked, then the balloons.
void MatchSetup_DrawBalloons(void*, MatchSetupContext* c, const int16_t*) {
    const auto* lists = static_cast<const MenuRectList*>(c->header.rect_lists);
    if (c->background != nullptr && lists != nullptr && MenuLib_IsRectMarked(lists, 0x83102290) == 0) {
        MenuLib_DrawBackgroundRect(c->background, 0, 0, 640, 70);
    }
    Balloon_DrawAll();
}

// The stage list: its shade, ten rows of stage names and the cursor row; the arrows are the
// widget library's images.
void MatchSetup_DrawStageList(void*, MatchSetupContext* c, const int16_t* rect) {
    const int32_t x = rect[0], y = rect[1];
    const float blend = c->header.blend;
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
}

// The custom sets' names with the chosen one in yellow, and the panel's lines.
void MatchSetup_DrawCustomList(void*, MatchSetupContext* c, const int16_t* rect) {
    const int32_t x = rect[0], y = rect[1];
    const int32_t alpha = int32_t(255.0f * c->header.blend);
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

uint32_t fragment6(uint64_t, uint64_t record_word) {
    auto* record = reinterpret_cast<MatchSetupRecord*>(uintptr_t(record_word));
    MatchSetupContext* c = MatchSetup_Context();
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
        c->header.current_page = c->header.target_page = c->header.requested_page = c->header.drawn_page = 0;
        MatchSetup_Commit(c, true);
    }
    c->blink_a = MatchSetup_BlinkDelay();
    c->blink_b = MatchSetup_BlinkDelay();
    MatchSetup_ReadSavedRules(c);
    MatchSetup_BuildStageList(c);
    MatchSetup_UpdateMasks(c);
    MatchSetup_SelectStageRow(c, gMatchSetupLastStageRow);
    LoadAssets(c);
    Screen_Open(screen);
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(5);
    Widget_ResetClip();
    Music_Play(64);
    for (;;) {
        Input_ReadPads();
        if (Settled(c) && c->done != 0) {
            MatchSetup_UpdateMasks(c);
            if (Widget_FadeOutScreen(5, 1) == 1) {
                break;
            }
        } else {
            MatchSetup_UpdateMasks(c);
            Widget_UpdateScreen(&c->header);
            MatchSetup_UpdateMasks(c);
        }
        Screen_BeginDraw();
        Widget_ApplyClipRect();
        SetVariables(c);
        Widget_DrawTree(&c->header);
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

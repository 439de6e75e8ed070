// The free battle's set-up screen (fragment6): page by page the players choose who takes part
// (pages 1 and 2), the computer's setting (page 3), a rules category (page 4), a preset (page 5)
// or a custom rule set (page 6) and the stage (page 7, or the roulette of page 8). It is a widget
// screen: the widget table in the fragment's data lays out the pages and binds their menus to the
// context below by byte offset, so the context's layout is binding. The screen's only output is
// the MatchSetupRecord the flow hands in.
//
// - match_setup.cpp: the page handlers, the menu masks, the stage list, the roulette, the rule
//   views, the commit and the widget callbacks.
// - match_setup_screen.cpp: the entry, the assets and the frame loop.
//
// Game main thread only.
//
// The page handlers, the menus' disabled masks, the stage list from the unlocked stages (never read
// past its length), its scrolling and the roulette, the rule views (a custom set past those read is
// refused with sound 5), the commit into the record and the update callbacks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/rules.h"
#include "data/screen_records.h"
#include "fragments/widget_library/widget.h"

constexpr int32_t kMatchSetupPages = 9;
constexpr int32_t kMatchSetupStageCount = 30;
constexpr int32_t kMatchSetupCustomMax = 8;

struct MatchSetupContext {
    WidgetPage page;
    uint8_t unused64[8];
    uint8_t computer_choice;   // page 3, 1-3
    uint8_t preset_choice;     // page 5: the preset index
    uint8_t category;          // page 4, 1-6
    uint8_t custom_choice;     // page 6, 1-based
    uint8_t stage_cursor;      // the stage window's cursor row, 1-based
    uint8_t page1_choice;      // 1-4
    uint8_t page2_choice;      // 1-7
    uint8_t stage_scroll;      // the list row shown in the window's first row
    uint8_t open_page;
    uint8_t unused81[3];
    uint32_t category_mask;    // bit i: item i + 1 disabled
    uint32_t custom_mask;
    uint32_t page2_mask;
    uint32_t page1_mask;
    uint32_t stage_row_mask;   // the ten window rows
    uint8_t unused104[4];
    uint16_t blink_a;
    uint16_t blink_b;
    uint8_t view_request;
    uint8_t unused113;
    uint16_t roulette;
    RulesRecord view_rules;
    uint8_t stages[kMatchSetupStageCount];  // stage-table indices in list order, 255 after the last
    uint8_t unused214;
    uint8_t stage_count;
    RulesRecord custom_sets[kMatchSetupCustomMax];
    uint8_t custom_count;
    uint8_t unused761[3];
    uint32_t done;
    MatchSetupRecord* record;
    const uint16_t* background;
};
static_assert(sizeof(MatchSetupContext) == 784);
static_assert(offsetof(MatchSetupContext, computer_choice) == 72 && offsetof(MatchSetupContext, open_page) == 80);
static_assert(offsetof(MatchSetupContext, category_mask) == 84 && offsetof(MatchSetupContext, stage_row_mask) == 100);
static_assert(offsetof(MatchSetupContext, blink_a) == 108 && offsetof(MatchSetupContext, view_request) == 112);
static_assert(offsetof(MatchSetupContext, roulette) == 114 && offsetof(MatchSetupContext, view_rules) == 116);
static_assert(offsetof(MatchSetupContext, stages) == 184 && offsetof(MatchSetupContext, stage_count) == 215);
static_assert(offsetof(MatchSetupContext, custom_sets) == 216 && offsetof(MatchSetupContext, custom_count) == 760);
static_assert(offsetof(MatchSetupContext, done) == 764 && offsetof(MatchSetupContext, record) == 768);
static_assert(offsetof(MatchSetupContext, background) == 776);

MatchSetupContext* MatchSetup_Context();

uint32_t fragment6(uint64_t unused, uint64_t record_word);
// True when the widget library bound the screen's table.
bool MatchSetup_InitContext(MatchSetupContext* c, MatchSetupRecord* record, MenuRectList* tracker);
void MatchSetup_ReadSavedRules(MatchSetupContext* c);
void MatchSetup_BuildStageList(MatchSetupContext* c);
void MatchSetup_SelectStageRow(MatchSetupContext* c, int32_t row);
void MatchSetup_UpdateMasks(MatchSetupContext* c);
void MatchSetup_Commit(MatchSetupContext* c, bool leave);
// A random blink delay: 8 + (r1 mod 12)(r2 mod 12)(r3 mod 12) frames.
uint16_t MatchSetup_BlinkDelay();

// Page handlers: item 1-based, or -1 cancelled.
void MatchSetup_OnPage1(MatchSetupContext* c, int32_t item);
void MatchSetup_OnPage2(MatchSetupContext* c, int32_t item);
void MatchSetup_OnPage3(MatchSetupContext* c, int32_t item);
void MatchSetup_OnCategory(MatchSetupContext* c, int32_t item);
void MatchSetup_OnPresetList(MatchSetupContext* c, int32_t item);
void MatchSetup_OnCustomList(MatchSetupContext* c, int32_t item);
void MatchSetup_OnStageRow(MatchSetupContext* c, int32_t item);

// Update callbacks: 1 while the widget is busy (its redraw mark).
int32_t MatchSetup_UpdateBalloons(Widget* widget, MatchSetupContext* c);
int32_t MatchSetup_UpdateBlinkA(Widget* widget, MatchSetupContext* c);
int32_t MatchSetup_UpdateBlinkB(Widget* widget, MatchSetupContext* c);
int32_t MatchSetup_ScrollStageList(Widget* widget, MatchSetupContext* c);
int32_t MatchSetup_UpdateRoulette(Widget* widget, MatchSetupContext* c);
int32_t MatchSetup_ViewCategoryRules(Widget* widget, MatchSetupContext* c);
int32_t MatchSetup_ViewCustomRules(Widget* widget, MatchSetupContext* c);
void MatchSetup_ViewRules(MatchSetupContext* c, const RulesRecord* rules);
// Draw callbacks: widget, context and the widget's rectangle. Their texts and pictures take the
// widget's blend factor as their alpha.
void MatchSetup_DrawBackground(Widget* widget, MatchSetupContext* c, const WidgetRect* rect);
void MatchSetup_DrawBalloons(Widget* widget, MatchSetupContext* c, const WidgetRect* rect);
void MatchSetup_DrawStageList(Widget* widget, MatchSetupContext* c, const WidgetRect* rect);
void MatchSetup_DrawCustomList(Widget* widget, MatchSetupContext* c, const WidgetRect* rect);
// The label, then the picture's frame of the countdown (none outside frames 0-2).
void MatchSetup_DrawBlinkA(Widget* widget, MatchSetupContext* c, const WidgetRect* rect);
void MatchSetup_DrawBlinkB(Widget* widget, MatchSetupContext* c, const WidgetRect* rect);
// The three menus of the first pages (each item disabled in its mask in colour set 2) but the one
// the widget's style shows itself, the summary's texts with the shown menu's line pulsing, and
// the hint in colour set 0 on page 4 with a category below 6 (else 2).
void MatchSetup_DrawSummary(Widget* widget, MatchSetupContext* c, const WidgetRect* rect);
// Bounds: the style rectangles of the from and the to page, eased.
void MatchSetup_LerpBounds(Widget* widget, MatchSetupContext* c, WidgetRect* out);
// The frame of a blink countdown (0-2), or -1 for none.
int32_t MatchSetup_BlinkFrame(uint16_t countdown);
// The stage-list row a window row shows: 0 the random row, else 1 + list index; -1 nothing.
int32_t MatchSetup_WindowRow(const MatchSetupContext* c, int32_t window_row);
bool MatchSetup_ShowsUpArrow(const MatchSetupContext* c);
bool MatchSetup_ShowsDownArrow(const MatchSetupContext* c);

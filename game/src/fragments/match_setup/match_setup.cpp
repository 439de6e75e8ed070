// fragment6: the page handlers, the menus' disabled masks, the stage list and its scrolling, the
// roulette of page 8, the rule views, the commit into the flow's record and the widget callbacks.
#include <algorithm>
#include <cstring>

#include "data/creature_list.h"
#include "data/save_records.h"
#include "fragments/balloons/balloons.h"
#include "fragments/match_setup/match_setup.h"
#include "game_link.h"
#include "kernel/game_math.h"
#include "kernel/input.h"
#include "libultra/os_cont.h"
#include "sound/game_sound.h"

namespace {

// Turns menu picks into page changes and finally into the flow's record, all through one shared
// context. The page handlers move on by setting page.requested_state, and the frame loop rebuilds
// the disabled masks around each widget update so that they follow the page and the choices. The
// stage position is stage_scroll + stage_cursor - 1, where row 0 is the random row and row n is
// stages[n - 1]. MatchSetup_InitContext has to run first because it clears the context, and the
// stage list must exist before a row is selected. MatchSetup_Commit ends the screen by setting
// done.
constexpr int32_t kRulesBlockType = 0x18;
// Page 2 items that need each controller, bit i for item i + 1. 0x32 has bits 1, 4 and 5, so items
// 2, 5 and 6: the rows of kPage2 in MatchSetup_Commit that contain pad 1. The two tables must
// change together.
constexpr uint32_t kPage2ByController[3] = {0x32, 0x54, 0x68};  // controllers 2, 3, 4
constexpr uint32_t kMatchSetupWidgetRows = sizeof gMatchSetupWidgetTable / sizeof gMatchSetupWidgetTable[0];

MatchSetupContext g_context;

void Request(MatchSetupContext* c, int32_t page, int32_t sound) {
    c->page.requested_state = uint8_t(page);
    Sound_PlayEventEffect(sound);
}

// No page change is running or asked for. Scrolling, the roulette and the rule views wait for
// this, so they never act in the middle of a transition.
bool Settled(const MatchSetupContext* c) {
    const WidgetPage& p = c->page;
    return p.from_state == p.to_state && p.to_state == p.requested_state;
}

// A controller that is missing: no status (so also no pad record: it reads at rest), or a status
// error. (The status field is named like the C library's errno macro, which is hidden while it is
// read.)
#pragma push_macro("errno")
#undef errno
bool ControllerMissing(int32_t port) {
    const InputPad& pad = Input_ReadPad(port);
    return pad.status == nullptr || pad.status->errno != 0;
}
#pragma pop_macro("errno")

// Disables every item except the 1-based choice: 3 gives 0xFFFFFFFB. A choice of 0 disables all
// items, and the range test keeps the shift count within 0-31.
uint32_t AllBut(int32_t choice) {
    return choice >= 1 && choice <= 32 ? ~(1u << (choice - 1)) : 0xFFFFFFFFu;
}

const RulesRecord* Preset(int32_t index) {
    return Rules_GetPreset(index);
}

// A null source yields an all-zero record, so callers can pass a failed lookup straight in and
// never leave old rules behind.
void CopyRules(RulesRecord* out, const RulesRecord* in) {
    if (in != nullptr) {
        *out = *in;
    } else {
        std::memset(out, 0, sizeof *out);
    }
}

}  // namespace

MatchSetupContext* MatchSetup_Context() {
    return &g_context;
}

// If any factor is 0 the delay is exactly 8; the longest is 8 + 11 * 11 * 11 = 1339. UpdateBlink
// relies on the minimum of 8, since a refilled countdown must not count as a running blink.
uint16_t MatchSetup_BlinkDelay() {
    const int32_t a = Rand_GetU16() % 12, b = Rand_GetU16() % 12, c = Rand_GetU16() % 12;
    return uint16_t(8 + a * b * c);
}

void MatchSetup_ReadSavedRules(MatchSetupContext* c) {
    std::memset(c->custom_sets, 0, sizeof c->custom_sets);
    int32_t n = 0;
    if (CreatureList* list = CreatureList_Open(kRulesBlockType, 0, 0, kCreatureListRead)) {
        // The clamp keeps custom_count within the array whatever the read returns; if the list
        // can't be opened, the count stays 0.
        n = std::clamp(CreatureList_Read(c->custom_sets, kMatchSetupCustomMax, list), 0, kMatchSetupCustomMax);
        CreatureList_Close(list);
    }
    for (int32_t i = 0; i < n; i++) {
        // Forces a terminator into each name, whatever the saved bytes hold.
        c->custom_sets[i].name[sizeof c->custom_sets[i].name - 1] = 0;
    }
    c->custom_count = uint8_t(n);
}

void MatchSetup_BuildStageList(MatchSetupContext* c) {
    std::memset(c->stages, 255, sizeof c->stages);
    int32_t n = 0;
    for (int32_t j = 0; j < kMatchSetupStageCount; j++) {
        // The first three table entries are listed unconditionally, so the list is never empty.
        // What is stored is the table index j, which MatchSetup_Commit later maps to the stage
        // number.
        if (j < 3 || Settings_TestFlag(gMatchSetupStages[j]) != 0) {
            c->stages[n++] = uint8_t(j);
        }
    }
    c->stage_count = uint8_t(n);
}

void MatchSetup_SelectStageRow(MatchSetupContext* c, int32_t row) {
    // Keeps the row near the middle of the ten-row window. With the random row there are
    // stage_count + 1 rows, so the last scroll is stage_count - 9. For 30 stages, row 20 gives
    // scroll 16 and cursor 5, while row 30 gives scroll 21 and cursor 10.
    const int32_t scroll = std::max(0, std::min(c->stage_count - 9, row - 4));
    c->stage_scroll = uint8_t(scroll);
    c->stage_cursor = uint8_t(row - scroll + 1);
}

bool MatchSetup_InitContext(MatchSetupContext* c, MatchSetupRecord* record, MenuRectList* tracker) {
    std::memset(c, 0, sizeof *c);
    c->record = record;
    Widget* const* widgets = Widget_ListOfRow(gMatchSetupWidgetTable, kMatchSetupWidgetRows);
    const bool bound = Widget_InitList(&c->page, record != nullptr ? record->port : 0, kMatchSetupPages, widgets,
                                       tracker, sizeof *c);
    if (record != nullptr && record->open_page != 0) {
        c->open_page = record->open_page;
        // Restores the eight adjacent bytes from computer_choice to stage_scroll in one copy, the
        // mirror of the one in MatchSetup_Commit. Reordering or inserting fields there breaks
        // both.
        std::memcpy(&c->computer_choice, record->choices, 8);
        // Making all four states equal opens the screen settled on the saved page, with no
        // transition from page 0.
        c->page.from_state = c->page.to_state = c->page.requested_state = c->page.displayed_state = record->open_page;
    } else {
        c->page.requested_state = 1;
    }
    return bound;
}

void MatchSetup_UpdateMasks(MatchSetupContext* c) {
    const WidgetPage& h = c->page;
    c->stage_row_mask = 0xFFFFFFFFu;
    for (int32_t i = 0; i < 10; i++) {
        // Window row i shows list row stage_scroll + i, which exists up to stage_count because row
        // 0 is the random one.
        if (c->stage_scroll + i <= c->stage_count) {
            c->stage_row_mask &= ~(1u << i);
        }
    }
    c->stage_row_mask &= ~1u;
    c->page1_mask = 0;
    c->page2_mask = 0;
    if (h.displayed_state >= 2) {
        // Once its page has been passed, a menu keeps only the chosen item enabled.
        c->page1_mask = AllBut(c->page1_choice);
    }
    if (h.displayed_state >= 3) {
        c->page2_mask = AllBut(c->page2_choice);
    }
    if (ControllerMissing(0)) {
        c->page1_mask |= 0xF;
    }
    for (int32_t k = 1; k < 4; k++) {
        if (ControllerMissing(k)) {
            // Item k + 1 of page 1 needs the controller at port k, so the bit index equals the
            // port.
            c->page1_mask |= 1u << k;
            c->page2_mask |= kPage2ByController[k - 1];
        }
    }
    if (h.to_state != 0 && c->page1_choice >= 2 && c->page1_choice <= 4) {
        // A controller already taken on page 1 can't be picked again on page 2. Choice 2 takes
        // port 1 and so disables items 2, 5 and 6.
        c->page2_mask |= kPage2ByController[c->page1_choice - 2];
    }
    c->category_mask = h.to_state >= 5 ? AllBut(c->category) : 0;
    const bool computer_side = c->page1_choice >= 2;
    bool only_first = false;
    if (h.to_state <= 1) {
        // Page 2 isn't chosen yet, so this asks whether the items still enabled there can only
        // lead to the uneven line-ups tested below.
        only_first = (c->page1_choice == 1 && (c->page2_mask & 0xF) == 0xF) ||
                     (computer_side && (c->page2_mask & 0x70) == 0x70);
    } else if (h.to_state <= 4) {
        // True when one side has two controllers and the other doesn't: choices 1 and 5 leave only
        // the first category, choices 2 and 5 leave them all.
        only_first = (c->page2_choice >= 5) != computer_side;
    }
    if (only_first) {
        c->category_mask = 0xFFFFFFFEu;
    }
    // The first row stays enabled even without a saved set; MatchSetup_OnCustomList then refuses
    // it. Three sets give the mask 0xFFFFFFF8.
    const int32_t enabled = std::max<int32_t>(1, c->custom_count);
    c->custom_mask = enabled >= 32 ? 0 : ~((1u << enabled) - 1);
}

// Writes all choices into the record, also when leaving. The frame loop acts on done only once the
// page has settled, so a closing transition still plays out.
void MatchSetup_Commit(MatchSetupContext* c, bool leave) {
    MatchSetupRecord* r = c->record;
    if (r == nullptr) {
        c->done = 1;
        return;
    }
    const int32_t p1 = c->page1_choice, p2 = c->page2_choice;
    r->outcome = uint8_t((r->outcome & ~kMatchSetupLeft) | (leave ? kMatchSetupLeft : 0));
    const bool four = !(p1 <= 1 && p2 < 5);
    r->participant_flags = uint8_t((r->participant_flags & 0x7F) | (four ? kMatchSetupFourParticipants : 0));
    r->participants[0] = 0;
    // Choices 2-4 become the pad index 1-3; choice 1, which names no second controller, becomes
    // 254.
    r->participants[1] = uint8_t(p1 == 1 ? 254 : p1 - 1);
    static constexpr uint8_t kPage2[8][2] = {{0, 0}, {255, 254}, {1, 254}, {2, 254}, {3, 254}, {1, 2}, {1, 3}, {2, 3}};
    const int32_t d = std::clamp(p2, 0, 7);
    r->participants[2] = kPage2[d][0];
    r->participants[3] = kPage2[d][1];
    const int32_t category = c->category;
    if (category >= 1 && category <= 4) {
        CopyRules(&r->rules, Preset(gMatchSetupCategoryPresets[category - 1]));
    } else if (category == 5) {
        CopyRules(&r->rules, Preset(c->preset_choice));
    } else if (category == 6) {
        const int32_t n = c->custom_choice;
        // A choice outside the sets that were read commits zeroed rules instead of reading past
        // custom_count.
        CopyRules(&r->rules, n >= 1 && n <= c->custom_count ? &c->custom_sets[n - 1] : nullptr);
    } else {
        CopyRules(&r->rules, nullptr);
    }
    const int32_t row = c->stage_scroll + c->stage_cursor - 1;
    int32_t stage = 0;
    if (row >= 1 && row <= c->stage_count) {
        const uint8_t index = c->stages[row - 1];
        stage = index < kMatchSetupStageCount ? gMatchSetupStages[index] : 0;
    }
    // Packs the computer's setting into bits 1-2, where choices 1, 2 and 3 give 4, 2 and 0, and
    // the stage into bits 3-7. Stage 5 with choice 1 gives 40 + 4 = 44, plus the leave flag kept
    // from above.
    r->outcome = uint8_t((r->outcome & kMatchSetupLeft) | ((6 - 2 * c->computer_choice) & 6) | (stage & 31) << 3);
    std::memcpy(r->choices, &c->computer_choice, 8);
    const int32_t page = c->page.requested_state;
    // A roulette result reopens on the stage list, since reopening on page 8 would start the
    // roulette page again. Leaving stores 0, which makes the next visit start at page 1.
    r->open_page = uint8_t(leave ? 0 : page == 8 ? 7 : page);
    c->done = 1;
}

void MatchSetup_OnPage1(MatchSetupContext* c, int32_t item) {
    if (item < 0) {
        // Heading for page 0 also makes MatchSetup_UpdateBalloons close the balloons.
        Request(c, 0, kSoundEventBack);
        MatchSetup_Commit(c, true);
    } else if (item > 0) {
        Request(c, 2, kSoundEventConfirm);
    }
}

void MatchSetup_OnPage2(MatchSetupContext* c, int32_t item) {
    if (item < 0) {
        Request(c, 1, kSoundEventBack);
    } else if (item > 0) {
        // Only item 1 passes through page 3; the others go straight to the categories.
        Request(c, item == 1 ? 3 : 4, kSoundEventConfirm);
    }
}

void MatchSetup_OnPage3(MatchSetupContext* c, int32_t item) {
    if (item < 0) {
        Request(c, 2, kSoundEventBack);
    } else if (item > 0) {
        Request(c, 4, kSoundEventEntryChosen);
    }
}

void MatchSetup_OnCategory(MatchSetupContext* c, int32_t item) {
    if (item < 0) {
        Request(c, 2, kSoundEventBack);
    } else if (item >= 1 && item <= 6) {
        Request(c, item <= 4 ? 7 : item == 5 ? 5 : 6, kSoundEventPick);
    }
}

void MatchSetup_OnPresetList(MatchSetupContext* c, int32_t item) {
    if (item < 0) {
        Request(c, 4, kSoundEventBack);
    } else if (item > 0) {
        Request(c, 7, kSoundEventAccept);
    }
}

void MatchSetup_OnCustomList(MatchSetupContext* c, int32_t item) {
    if (item < 0) {
        Request(c, 4, kSoundEventBack);
    } else if (item > c->custom_count) {
        Sound_PlayEventEffect(kSoundEventRefused);
    } else if (item > 0) {
        Request(c, 7, kSoundEventEntryChosen);
    }
}

void MatchSetup_OnStageRow(MatchSetupContext* c, int32_t item) {
    if (item < 0) {
        Request(c, 4, kSoundEventBack);
        return;
    }
    const int32_t row = c->stage_scroll + c->stage_cursor - 1;
    // MatchSetup_Open selects this row on the next visit. The roulette doesn't update it, so after
    // a random pick the cursor returns to the random row.
    gMatchSetupLastStageRow = uint8_t(std::max(row, 0));
    if (row > 0) {
        MatchSetup_Commit(c, false);
        Sound_PlayEventEffect(kSoundEventAccept);
    } else {
        c->roulette = 30;
        Request(c, 8, kSoundEventConfirm);
    }
}

int32_t MatchSetup_WindowRow(const MatchSetupContext* c, int32_t window_row) {
    const int32_t row = c->stage_scroll + window_row;
    if (row == 0) {
        return 0;
    }
    if (row - 1 >= kMatchSetupStageCount || c->stages[row - 1] == 255) {
        return -1;
    }
    return row;
}

bool MatchSetup_ShowsUpArrow(const MatchSetupContext* c) {
    return c->stage_scroll > 0;
}

bool MatchSetup_ShowsDownArrow(const MatchSetupContext* c) {
    return c->stage_count >= c->stage_scroll + 10;
}

// Always reports busy, so the balloons are redrawn every frame.
int32_t MatchSetup_UpdateBalloons(Widget*, MatchSetupContext* c) {
    if (c->page.to_state == 0) {
        Balloon_StartClose(0);
        Balloon_StartClose(1);
    }
    Balloon_Update();
    return 1;
}

namespace {

// Counts down once per call and refills at 0. Only values 7 to 1 report busy.
int32_t UpdateBlink(uint16_t* countdown) {
    if (*countdown > 0) {
        (*countdown)--;
    }
    if (*countdown == 0) {
        *countdown = MatchSetup_BlinkDelay();
    }
    return *countdown < 8 ? 1 : 0;
}

}  // namespace

int32_t MatchSetup_UpdateBlinkA(Widget*, MatchSetupContext* c) {
    return UpdateBlink(&c->blink_a);
}

int32_t MatchSetup_UpdateBlinkB(Widget*, MatchSetupContext* c) {
    return UpdateBlink(&c->blink_b);
}

int32_t MatchSetup_BlinkFrame(uint16_t countdown) {
    // Countdowns 7-8 give frame 2, 5-6 give 1 and 3-4 give 0. At 2 and 1 no picture is drawn but
    // the widget is still busy, so the last picture is wiped.
    const int32_t frame = (int32_t(countdown) - 1) / 2 - 1;
    return frame >= 0 && frame <= 2 ? frame : -1;
}

int32_t MatchSetup_ScrollStageList(Widget* widget, MatchSetupContext* c) {
    if (Settled(c)) {
        const uint16_t repeat = c->page.repeat_buttons;
        // With the cursor on the window's last row, the list moves beneath it and the cursor stays
        // put. The last test stops at scroll stage_count - 9.
        if (c->stage_cursor > 9 && (repeat & D_JPAD) != 0 && c->stage_count >= c->stage_scroll + 10) {
            c->stage_scroll++;
            Sound_PlayEventEffect(kSoundEventCursor);
            return 1;
        }
        if (c->stage_cursor <= 1 && (repeat & U_JPAD) != 0 && c->stage_scroll > 0) {
            c->stage_scroll--;
            Sound_PlayEventEffect(kSoundEventCursor);
            return 1;
        }
    }
    return Widget_StepStateAnimation(widget, &c->page);
}

int32_t MatchSetup_UpdateRoulette(Widget*, MatchSetupContext* c) {
    if (!Settled(c) || c->page.from_state != 8) {
        return 1;
    }
    const int32_t t = c->roulette;
    c->roulette = uint16_t(t - 1);
    // From 30, the odd counts 29 down to 13 make nine picks; the last is held until the count
    // reaches 1 and is committed. Counts above 32768 are a wrapped counter and are treated as
    // expired.
    if ((t & 1) != 0 && t >= 12 && t <= 32768) {
        const int32_t length = std::max<int32_t>(c->stage_count, 1);
        const int32_t k = Rand_GetU16() % length;
        // k is a 0-based list index, so its row is k + 1 and the random row is never landed on.
        // This is the centring of MatchSetup_SelectStageRow for that row, which accounts for k - 3
        // and + 2.
        const int32_t scroll = std::max(0, std::min(c->stage_count - 9, k - 3));
        c->stage_scroll = uint8_t(scroll);
        c->stage_cursor = uint8_t(k - scroll + 2);
        Sound_PlayEventEffect(kSoundEventCursor);
    } else if (t < 2 || t > 32768) {
        MatchSetup_Commit(c, false);
        Sound_PlayEventEffect(kSoundEventAccept);
    }
    return 1;
}

// Only leaves a request: the frame loop runs the viewer after presenting the frame. The copy in
// the context gives the viewer an address that stays valid while the screen's assets are unloaded.
void MatchSetup_ViewRules(MatchSetupContext* c, const RulesRecord* rules) {
    CopyRules(&c->view_rules, rules);
    c->view_request = 1;
    Sound_PlayEventEffect(kSoundEventRulesOpen);
}

int32_t MatchSetup_ViewCategoryRules(Widget* widget, MatchSetupContext* c) {
    // Category 6 is left out because its rules depend on custom_choice, which
    // MatchSetup_ViewCustomRules handles.
    if ((c->page.new_buttons & R_TRIG) != 0 && Settled(c) && c->category >= 1 && c->category <= 5) {
        MatchSetup_ViewRules(c, Preset(gMatchSetupCategoryPresets[c->category - 1]));
        return 1;
    }
    return Widget_StepStateAnimation(widget, &c->page);
}

int32_t MatchSetup_ViewCustomRules(Widget* widget, MatchSetupContext* c) {
    if ((c->page.new_buttons & R_TRIG) != 0 && Settled(c)) {
        const int32_t n = c->custom_choice;
        if (n >= 1 && n <= c->custom_count) {
            MatchSetup_ViewRules(c, &c->custom_sets[n - 1]);
        } else {
            Sound_PlayEventEffect(kSoundEventRefused);
        }
        return 1;
    }
    return Widget_StepStateAnimation(widget, &c->page);
}

void MatchSetup_LerpBounds(Widget* widget, MatchSetupContext* c, WidgetRect* out) {
    Widget_LerpBounds(widget, &c->page, out);
}

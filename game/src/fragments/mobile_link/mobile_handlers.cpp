// The mobile-link widgets' selection, update and enter callbacks: the menus, the card battle, the
// team battle, the managers of cards, teams and rule sets, the guide pages and the list scrolls.
#include <cstring>

#include "fragments/mobile_link/mobile_link.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "sound/game_sound.h"

namespace {

// Controller bits as they stand in the page's held, new and repeat button words. The handlers test
// each with a mask, so several may be set in one call.
constexpr uint16_t kButtonA = 0x8000;
constexpr uint16_t kButtonR = 0x0010;
constexpr uint16_t kUp = 0x0800;
constexpr uint16_t kDown = 0x0400;
constexpr uint16_t kCUp = 0x0008;
constexpr uint16_t kCDown = 0x0004;

// Records a request only: the displayed state is not touched here. A handler may go on working on
// the current screen after the call, and a second request in the same call would replace the
// first.
void Go(MobileLinkState* s, int32_t state, int32_t sound) {
    s->page.requested_state = uint8_t(state);
    Sound_PlayEventEffect(sound);
}

// False while the page is between two states. The update callbacks test it so that a press made
// during a transition cannot scroll a list or open a viewer.
bool Settled(const MobileLinkState* s) {
    return s->page.from_state == s->page.to_state;
}

// The rule set is copied into the state, so a viewer reading show_rules does not depend on the
// list entry staying in place. No screen state is requested: the flag alone marks the viewer as
// wanted.
void ShowRules(MobileLinkState* s, const RulesRecord* rules) {
    s->show_rules = *rules;
    s->view_mode = kMobileViewMode;
    s->show_rules_flag = 1;
}

// The manager screen of the kind in hand: 28 for teams, 35 for rule sets. Every other value, 1
// included, gives 20, the card manager.
int32_t ManagerOf(const MobileLinkState* s) {
    return s->sel.manage_kind == 2 ? 28 : s->sel.manage_kind == 3 ? 35 : 20;
}

// A confirm menu's item that the disabled mask refuses. The selection reads the mask too, but only
// within the first 64 KiB of a screen record, and this state is larger: the handlers check it.
bool Refused(const MobileLinkState* s, int32_t choice) {
    // Item n is bit n - 1: with a mask of 2, choice 2 gives 2 >> 1 & 1 = 1 and is refused, while
    // choices 1 and 3 pass. The range test keeps the shift within 0-31, so a cancel is never
    // refused here.
    if (choice >= 1 && choice <= 32 && (s->disabled_mask >> (choice - 1) & 1) != 0) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return true;
    }
    return false;
}

// The card or team at a 0-based index of a list, or null.
const MobileBattleCard* CardAt(const MobileCardList* list, int32_t index) {
    // The count bounds the index, not the array's size: entries past the count are not handed out.
    // Callers may therefore pass an unchecked menu row minus 1, since row 0 becomes -1 and gives
    // null.
    return index >= 0 && index < MobileList_Count(list->header) ? &list->entries[index] : nullptr;
}
const MobileTeam* TeamAt(const MobileTeamList* list, int32_t index) {
    return index >= 0 && index < MobileList_Count(list->header) ? &list->entries[index] : nullptr;
}
const RulesRecord* RulesAt(const MobileRulesList* list, int32_t index) {
    return index >= 0 && index < MobileList_Count(list->header) ? &list->entries[index] : nullptr;
}

// One step of a shown scroll value towards its target over 1 / rate frames; true while moving.
bool StepScroll(MobileLinkState* s, uint8_t* shown, const uint8_t* target, float rate) {
    if (*shown == *target) {
        return false;
    }
    // scroll_fraction is the part of the step already covered, and the card lists and the guide
    // pages share it. With a rate of 0.125 and one tick a call it reaches 1 on the eighth call.
    s->scroll_fraction += Widget_GetFrameTicks() * rate;
    if (s->scroll_fraction >= 1.0f) {
        *shown = *target;
        // Back to zero with the step's end, or the next step would start partly done.
        s->scroll_fraction = 0.0f;
    }
    // Still true on the call that completes the step, so the caller takes no input until the next
    // one.
    return true;
}

// The list scrolls of the card lists: while the shown scroll moves nothing else happens; a step
// of the target plays 1; otherwise the style's own selection step moves the cursor.
int32_t ScrollList(Widget* w, MobileLinkState* s, uint8_t row, uint8_t first_row, uint8_t last_row, uint8_t* shown,
                   uint8_t* target, int32_t limit, bool down_at_most_two) {
    // The limit can drop between lists: a console list left at scroll 3 and then a cartridge list
    // of capacity 3, limit 0. Both values snap to the limit together, so no glide is played from a
    // position the new list lacks.
    if (*target > limit) {
        *target = uint8_t(limit);
        *shown = uint8_t(limit);
    }
    // Must come before the buttons are read. Otherwise the target could move on during a glide and
    // shown would jump more than one row when it ends.
    if (StepScroll(s, shown, target, 0.125f)) {
        return 1;
    }
    const uint16_t b = s->page.repeat_buttons;
    // The fixed bound and the limit agree for the callers that set the flag: they pass a limit of
    // 3, and a target up to 2 may still go down.
    const bool can_down = down_at_most_two ? *target <= 2 : *target < limit;
    // The control pad scrolls only from the window's edge row and otherwise falls through to the
    // cursor's own step. The C buttons scroll from any row. Up is tested first, so it wins over
    // down when both are set and the list is not at its top.
    if (*target > 0 && (((b & kUp) != 0 && row == first_row) || (b & kCUp) != 0)) {
        (*target)--;
        Sound_PlayEventEffect(kSoundEventCursor);
        return 1;
    }
    if (can_down && (((b & kDown) != 0 && row == last_row) || (b & kCDown) != 0)) {
        (*target)++;
        Sound_PlayEventEffect(kSoundEventCursor);
        return 1;
    }
    return Widget_StepStateAnimation(w, &s->page);
}

// The guide entry n: its UI script and page count.
int32_t GuideScript(int32_t n) {
    // The table holds pairs, script then page count: guide 3 has its script at index 6 and its
    // pages at index 7. Outside 0-6 the script is -1 and the page count 0.
    return n >= 0 && n < 7 ? gMobileLinkGuides[2 * n] : -1;
}
int32_t GuidePages(int32_t n) {
    return n >= 0 && n < 7 ? uint16_t(gMobileLinkGuides[2 * n + 1]) : 0;
}

// A console picker's shared part: a row beyond the count refused; copy and delete go to the
// confirm; a swap takes two picks.
template <typename List, typename SwapFn>
void PickConsoleEntry(MobileLinkState* s, List* list, int32_t choice, int32_t entry, int32_t confirm,
                      int32_t manager, SwapFn swap) {
    // choice is the menu's raw answer and carries the cancel, while entry is the 1-based list
    // position with any scroll added. They must stay apart: a cancel of -1 plus a scroll of 3
    // would look like entry 2.
    if (choice < 0) {
        // A half-made swap is dropped on leaving, or the next visit would take its first pick as
        // the second.
        s->sel.pending_pick = 0;
        Go(s, manager, kSoundEventBack);
        return;
    }
    if (entry < 1 || entry > MobileList_Count(list->header)) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    if (s->sel.manage_action == 3) {
        // The first pick only marks the entry and stays on the screen. Picks 2 and then 5 call
        // swap with indices 1 and 4. A refused row in between leaves the mark in place.
        if (s->sel.pending_pick == 0) {
            s->sel.pending_pick = uint8_t(entry);
            Sound_PlayEventEffect(kSoundEventEntryChosen);
            return;
        }
        // The swap takes effect at once, with no confirm screen, and it changes only the list in
        // memory.
        swap(list, s->sel.pending_pick - 1, entry - 1);
        s->sel.pending_pick = 0;
        Go(s, manager, kSoundEventExchanged);
        return;
    }
    Go(s, confirm, kSoundEventEntryChosen);
}

}  // namespace

const MobileBattleCard* MobileLink_CardUnderCursor(MobileLinkState* s) {
    // The row is 1-based and the scroll counts hidden entries: row 2 with a scroll of 2 is index
    // 3, the fourth card. An unset row 0 at scroll 0 gives -1, hence null. The pointer goes into
    // the list, so it holds only until that list is edited.
    return CardAt(MobileLink_CardListOf(s, s->sel.card_source), s->sel.card_row + s->sel.card_scroll_shown - 1);
}

const MobileTeam* MobileLink_ChosenTeam(MobileLinkState* s) {
    // The cartridge list has a single entry, so team_row matters only for the console's teams,
    // where row 1 is index 0.
    return s->sel.team_source == 1 ? TeamAt(&s->lists.cart_team, 0)
                                   : TeamAt(&s->lists.console_teams, s->sel.team_row - 1);
}

// Items 1-4 lead to states 2-5: card source, team source, manager kinds and guides. A cancel ends
// the run, and since request->result is not written here, the caller sees no battle chosen by this
// handler.
void MobileLink_ChooseTopMenu(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice >= 1 && choice <= 4) {
        Go(s, choice + 1, kSoundEventOpenPanel);
    } else if (choice < 0) {
        s->exit_flag = 1;
        Go(s, 0, kSoundEventBack);
    }
}

void MobileLink_ChooseCardSource(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice == 1 || choice == 2) {
        // An empty source goes to state 6 instead of the card list in state 10, so the list screen
        // is not entered from here without a card to show.
        const bool any = MobileList_Count(MobileLink_CardListOf(s, choice)->header) > 0;
        Go(s, any ? 10 : 6, any ? kSoundEventOpenPanel : kSoundEventRefused);
    } else if (choice < 0) {
        Go(s, 1, kSoundEventBack);
    }
}

// The console source passes through the team list in state 16. The cartridge holds one team at
// most, so that source goes straight to state 17 and does here the loading and checking that the
// list's handler does for a console team.
void MobileLink_ChooseTeamSource(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice == 1) {
        const MobileTeam* team = TeamAt(&s->lists.cart_team, 0);
        if (team == nullptr) {
            Go(s, 6, kSoundEventRefused);
            return;
        }
        s->sel.team_row = 1;
        MobileLink_CheckAllRules(s, team);
        MobileLink_LoadTeamPictures(team, s);
        // Team cards are drawn with the masks in result_b, so it is zeroed after the check to keep
        // marks from an earlier or the latest check off this card.
        std::memset(&s->result_b, 0, sizeof s->result_b);
        Go(s, 17, kSoundEventOpenPanel);
    } else if (choice == 2) {
        const bool any = MobileList_Count(s->lists.console_teams.header) > 0;
        Go(s, any ? 16 : 6, any ? kSoundEventOpenPanel : kSoundEventRefused);
    } else if (choice < 0) {
        Go(s, 1, kSoundEventBack);
    }
}

void MobileLink_ChooseManageKind(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice >= 1 && choice <= 3) {
        Go(s, choice == 1 ? 20 : choice == 2 ? 28 : 35, kSoundEventOpenPanel);
    } else if (choice < 0) {
        // Compares all six lists byte for byte with their reference copies, header words and
        // entries past the count included. Only a difference leads to the save prompt in state 7;
        // two swaps that undo each other leave nothing to save.
        const bool changed = std::memcmp(&s->lists, &s->reference, sizeof s->lists) != 0;
        Go(s, changed ? 7 : 1, kSoundEventBack);
    }
}

void MobileLink_ChooseSavePrompt(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    // Saving is only requested here, by way of state 8, and the edited lists stay as they are.
    // Item 2 puts the reference copies back, so the next comparison finds no change. Anything
    // else, a cancel included, returns to the manager kinds with the edits kept.
    if (choice == 1) {
        Sound_PlayEventEffect(kSoundEventSaved);
        MobileLink_LoadCardPictures(s);
        s->page.requested_state = 8;
    } else if (choice == 2) {
        Sound_PlayEventEffect(kSoundEventLeaveUnsaved);
        s->lists = s->reference;
        s->page.requested_state = 1;
    } else {
        Go(s, 4, kSoundEventBack);
    }
}

void MobileLink_ChooseGuide(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice >= 1 && choice <= 6) {
        // The old region is popped before the guide's script is loaded.
        Heap_PopRegion(HeapTag("MBRC"));
        MobileLink_LoadAssets(s, GuideScript(choice));
        Go(s, 9, kSoundEventOpenPanel);
    } else if (choice < 0) {
        Go(s, 1, kSoundEventBack);
    }
}

void MobileLink_LeaveGuidePages(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice < 0) {
        Go(s, 5, kSoundEventBack);
    }
}

int32_t MobileLink_UpdateGuidePages(Widget* w, MobileLinkState* s) {
    // Stepped on every call, before any early return, so the page's animation keeps running while
    // a guide page is turning.
    const int32_t acted = Widget_StepStateAnimation(w, &s->page);
    if (s->guide_shown != s->guide_target) {
        // Half the speed of the card lists, and the test is strictly above 1: at one tick a call
        // the sum is exactly 1 after 16 calls, and the page changes on the 17th.
        s->scroll_fraction += Widget_GetFrameTicks() * 0.0625f;
        if (s->scroll_fraction > 1.0f) {
            s->guide_shown = s->guide_target;
            s->scroll_fraction = 0.0f;
        }
        return acted;
    }
    if (!Settled(s)) {
        return acted;
    }
    // From here shown equals target, so each turn moves by exactly one page. Up and down read the
    // held buttons and repeat while kept down; A reads new presses, so holding it cannot run
    // through the guide and out of it.
    const int32_t pages = GuidePages(s->sel.guide);
    const uint16_t held = s->page.held_buttons, pressed = s->page.new_buttons;
    if (s->guide_shown > 0 && (held & kUp) != 0) {
        s->guide_target = uint8_t(s->guide_shown - 1);
        Sound_PlayEventEffect(kSoundEventCursor);
    } else if (s->guide_shown < pages - 1 && ((held & kDown) != 0 || (pressed & kButtonA) != 0)) {
        s->guide_target = uint8_t(s->guide_shown + 1);
        Sound_PlayEventEffect(kSoundEventCursor);
    } else if (s->guide_shown >= pages - 1 && (pressed & kButtonA) != 0) {
        Go(s, 5, kSoundEventBack);
    }
    return acted;
}

void MobileLink_ChooseCard(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice >= 1 && choice <= 3) {
        const MobileCardList* list = MobileLink_CardListOf(s, s->sel.card_source);
        // The last visible rows may be empty: with 4 cards and a scroll of 2, row 2 is card 4 and
        // is accepted, while row 3 would be card 5 and is refused.
        if (MobileList_Count(list->header) >= choice + s->sel.card_scroll_shown) {
            Go(s, 11, kSoundEventEntryChosen);
            // Looks the card up through sel.card_row, not through choice, so the two must name the
            // same row when this handler is called.
            if (const MobileBattleCard* card = MobileLink_CardUnderCursor(s)) {
                MobileLink_LoadCardCreaturePictures(card, s);
            }
        } else {
            Sound_PlayEventEffect(kSoundEventRefused);
        }
    } else if (choice < 0) {
        Go(s, 2, kSoundEventBack);
    }
}

int32_t MobileLink_UpdateCardList(Widget* w, MobileLinkState* s) {
    if (!Settled(s)) {
        return 1;
    }
    // Three rows are visible, so the limit is the capacity less 3: 0 for the cartridge's 3 cards,
    // which never scroll, and 3 for the console's 6. It follows the capacity, not the count, so
    // empty rows can be scrolled into view.
    const int32_t limit = MobileList_Capacity(MobileLink_CardListOf(s, s->sel.card_source)->header) - 3;
    return ScrollList(w, s, s->sel.card_row, 1, 3, &s->sel.card_scroll_shown, &s->sel.card_scroll_target,
                      limit < 0 ? 0 : limit, false);
}

int32_t MobileLink_UpdateConsoleCardList(Widget* w, MobileLinkState* s) {
    // Works on the console scroll pair, apart from the card battle's own pair, so the two screens
    // keep separate positions.
    return ScrollList(w, s, s->sel.console_card_row, 1, 3, &s->sel.console_scroll_shown,
                      &s->sel.console_scroll_target, 3, true);
}

int32_t MobileLink_UpdateViewCardList(Widget* w, MobileLinkState* s) {
    if (!Settled(s)) {
        return 1;
    }
    // The cursor runs over both lists here, rows 1-3 for the cartridge and 4-6 for the console.
    // Only 4 and 6 are scroll edges, so the control pad moves through the cartridge rows without
    // scrolling.
    return ScrollList(w, s, s->sel.combined_card, 4, 6, &s->sel.console_scroll_shown, &s->sel.console_scroll_target,
                      3, true);
}

void MobileLink_ChooseCardAction(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    const MobileBattleCard* card = MobileLink_CardUnderCursor(s);
    // Tested before the card, so the player can go back even when no card lies under the cursor.
    if (choice < 0) {
        Go(s, 10, kSoundEventBack);
        return;
    }
    if (card == nullptr) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    // The card is copied to the caller unchanged with result 1, and the flag ends the run. Without
    // a request or a place for the card, this item does nothing and plays no sound.
    if (choice == 1 && s->request != nullptr && s->request->card != nullptr) {
        *s->request->card = *card;
        s->request->result = 1;
        s->exit_flag = 1;
        Sound_PlayEventEffect(kSoundEventResume);
    } else if (choice == 2) {
        Go(s, 12, kSoundEventConfirm);
    } else if (choice == 3) {
        ShowRules(s, &card->rules);
        Sound_PlayEventEffect(kSoundEventRulesOpen);
    }
}

void MobileLink_ChooseCardSide(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice < 0) {
        Go(s, 11, kSoundEventBack);
        return;
    }
    const MobileBattleCard* card = MobileLink_CardUnderCursor(s);
    if (card == nullptr || (choice != 1 && choice != 2)) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    // No team is passed: in a card battle the other party comes from the card itself.
    MobileLink_CheckPartiesAgainstRules(s, &card->rules, nullptr);
    Go(s, 13, kSoundEventConfirm);
}

void MobileLink_ConfirmCardBattle(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    const MobileBattleCard* card = MobileLink_CardUnderCursor(s);
    // Item 3 is a second way back. Both ways precede the card and mask tests, so leaving cannot be
    // refused.
    if (choice == 3 || choice < 0) {
        Go(s, 12, kSoundEventBack);
        return;
    }
    if (card == nullptr) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    if (Refused(s, choice)) {
        return;
    }
    if (choice == 1) {
        ShowRules(s, &card->rules);
        Sound_PlayEventEffect(kSoundEventRulesOpen);
        return;
    }
    if (choice != 2 || s->request == nullptr || s->request->card == nullptr) {
        return;
    }
    Sound_PlayEventEffect(kSoundEventPick);
    const int32_t chosen = s->sel.card_side == 2 ? 1 : 0;
    // The halves are rearranged in the output, so they are read from a separate copy: writing
    // halves[0] first would otherwise lose a half still needed if the output were the listed card
    // itself.
    const MobileBattleCard original = *card;
    MobileBattleCard* out = s->request->card;
    *out = original;
    // The chosen side ends in halves[1]. For kinds 1-4 the card's other side takes halves[0]:
    // choosing side 1 exchanges the halves, and choosing side 2 leaves them in place. For other
    // kinds halves[0] is built from the player's own party.
    if (original.rules.kind >= 1 && original.rules.kind <= 4) {
        out->halves[0] = original.halves[1 - chosen];
    } else {
        MobileLink_BuildOwnCardSide(&out->halves[0], s);
    }
    out->halves[1] = original.halves[chosen];
    s->request->result = 2;
    s->exit_flag = 1;
}

void MobileLink_ChooseConsoleTeam(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice < 0) {
        Go(s, 3, kSoundEventBack);
        return;
    }
    // The lookup comes before the range test, which is harmless for any row: TeamAt answers null
    // outside the count.
    const MobileTeam* team = TeamAt(MobileLink_TeamListOf(s, s->sel.team_source), choice - 1);
    if (choice < 1 || choice > 8 || team == nullptr) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    // The player's party is reloaded before the check, so that the eligibility shown in state 17
    // belongs to the party as it is now.
    MobileLink_LoadOwnParty(s);
    MobileLink_LoadTeamPictures(team, s);
    MobileLink_CheckAllRules(s, team);
    Go(s, 17, kSoundEventEntryChosen);
}

void MobileLink_ChooseRules(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice < 0) {
        // Back to where this team came from: the cartridge team was chosen on the source menu
        // itself, a console team in the list of state 16.
        if (s->sel.team_source == 1) {
            Go(s, 3, kSoundEventBack);
        } else if (s->sel.team_source == 2) {
            Go(s, 16, kSoundEventBack);
        }
        return;
    }
    // eligible has one entry for each choice, presets in 0-3 and console sets in 4-11: choice 6
    // reads index 5, console set 2. The range test must come first, as it guards the index.
    if (choice < 1 || choice > 12 || s->eligible[choice - 1] == 0) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    Go(s, 19, kSoundEventAccept);
}

int32_t MobileLink_UpdateRulesChoice(Widget* w, MobileLinkState* s) {
    if (!Settled(s)) {
        return 1;
    }
    // R views the rules under the cursor whether or not the parties are eligible, so the player
    // can see why a set is refused. It takes the whole call: the cursor does not move on the same
    // press.
    if ((s->page.new_buttons & kButtonR) != 0) {
        const RulesRecord* rules = MobileLink_RulesOfChoice(s, s->sel.rules_choice);
        if (rules == nullptr) {
            Sound_PlayEventEffect(kSoundEventRefused);
        } else {
            ShowRules(s, rules);
            Sound_PlayEventEffect(kSoundEventRulesOpen);
        }
        return 1;
    }
    return Widget_StepStateAnimation(w, &s->page);
}

void MobileLink_EnterTeamConfirm(Widget*, MobileLinkState* s) {
    const RulesRecord* rules = MobileLink_RulesOfChoice(s, s->sel.rules_choice);
    const MobileTeam* team = MobileLink_ChosenTeam(s);
    // The check covers just the chosen rule set and both parties. When state 17 is still the
    // displayed one, or the choice names no rule set, earlier results are cleared instead.
    if (s->page.displayed_state != 17 && rules != nullptr) {
        MobileLink_CheckPartiesAgainstRules(s, rules, team);
    } else {
        MobileLink_ClearEligibility(s);
    }
}

void MobileLink_ConfirmTeamBattle(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    const MobileTeam* team = MobileLink_ChosenTeam(s);
    if (choice < 0) {
        s->page.requested_state = 18;
        // Entering the confirm replaced or cleared the results of the full check. ChooseRules
        // depends on them, so every rule set is checked again on the way back.
        MobileLink_CheckAllRules(s, team);
        Sound_PlayEventEffect(kSoundEventBack);
        return;
    }
    if (Refused(s, choice)) {
        return;
    }
    const RulesRecord* rules = MobileLink_RulesOfChoice(s, s->sel.rules_choice);
    MobileLinkRequest* r = s->request;
    // All three output places are tested before anything is written, so the caller never gets a
    // team without its rules.
    if (choice < 1 || choice > 3 || team == nullptr || rules == nullptr || r == nullptr ||
        r->opponent_team == nullptr || r->player_team == nullptr || r->rules == nullptr) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    Sound_PlayEventEffect(kSoundEventResume);
    *r->opponent_team = *team;
    MobileLink_BuildOwnTeam(r->player_team, s);
    *r->rules = *rules;
    // Turns the items round: 1 gives 2, 2 gives 1 and 3 gives 0.
    r->battle_option = uint32_t(choice ^ 3);
    r->result = 3;
    s->exit_flag = 1;
}

// Picks the next screen from the action and the kind, and refuses an action whose lists are too
// short. A refusal goes to the kind's notice state, 21, 29 or 36, not just to a sound. An unknown
// choice changes nothing.
void MobileLink_ChooseManageAction(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice < 0) {
        s->sel.pending_pick = 0;
        Go(s, 4, kSoundEventBack);
        return;
    }
    const MobileLists& l = s->lists;
    const int32_t kind = s->sel.manage_kind;
    int32_t cart = 0, console = 0;
    if (kind == 1) {
        cart = MobileList_Count(l.cart_cards.header);
        console = MobileList_Count(l.console_cards.header);
    } else if (kind == 2) {
        cart = MobileList_Count(l.cart_team.header);
        console = MobileList_Count(l.console_teams.header);
    } else {
        cart = MobileList_Count(l.cart_rules.header);
        console = MobileList_Count(l.console_rules.header);
    }
    int32_t next = -1;
    switch (choice) {
        case 1:
            if (cart > 0) {
                // The cartridge has just one team, so there is no pick to make. The copy goes
                // straight to the confirm in 33, or first to the console list in 32 when that is
                // full and an entry must give way.
                if (kind == 2) {
                    s->list_full = MobileLink_IsTeamListFull(&l.console_teams) ? 1 : 0;
                    next = s->list_full != 0 ? 32 : 33;
                } else {
                    next = kind == 1 ? 24 : 39;
                }
            }
            break;
        case 2:
            if (cart > 0 || console > 0) {
                next = kind == 1 ? 22 : kind == 2 ? 30 : 37;
            }
            break;
        case 3:
        case 4:
            if (choice == 3) {
                s->sel.pending_pick = 0;
            }
            // A swap needs two console entries, a delete one. Both use the same console list
            // screen, where PickConsoleEntry tells them apart by manage_action.
            if (console >= (choice == 3 ? 2 : 1)) {
                next = kind == 1 ? 25 : kind == 2 ? 32 : 40;
            }
            break;
        default: return;
    }
    if (next < 0) {
        Go(s, kind == 1 ? 21 : kind == 2 ? 29 : 36, kSoundEventRefused);
    } else {
        Go(s, next, kSoundEventConfirm);
    }
}

void MobileLink_BackToManager(MobileLinkState* s, int32_t, const WidgetSelItem*) {
    // The choice is ignored: confirming and cancelling both lead back to the manager.
    Go(s, ManagerOf(s), kSoundEventBack);
}

void MobileLink_BackToPrevious(MobileLinkState* s, int32_t, const WidgetSelItem*) {
    Go(s, s->page.previous_state, kSoundEventConfirm);
}

void MobileLink_ViewCard(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice < 0) {
        Go(s, 20, kSoundEventBack);
        return;
    }
    const bool cart = choice <= 3;
    // Choices 4-6 are the console rows with the scroll added: choice 5 at scroll 2 is index 3.
    // Choice 0 counts as a cartridge row, gives index -1 and is refused.
    const MobileBattleCard* card = cart ? CardAt(&s->lists.cart_cards, choice - 1)
                                        : CardAt(&s->lists.console_cards, choice + s->sel.console_scroll_shown - 4);
    if (card == nullptr) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    MobileLink_LoadCardCreaturePictures(card, s);
    MobileLink_LoadCardPictures(s);
    Go(s, 23, cart ? kSoundEventConfirm : kSoundEventEntryChosen);
}

void MobileLink_LeaveCardDetail(MobileLinkState* s, int32_t, const WidgetSelItem*) {
    Go(s, 22, kSoundEventConfirm);
}

void MobileLink_LeaveTeamDetail(MobileLinkState* s, int32_t, const WidgetSelItem*) {
    Go(s, 30, kSoundEventConfirm);
}

void MobileLink_ChooseCartridgeCard(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice < 0) {
        Go(s, 20, kSoundEventBack);
        return;
    }
    if (CardAt(&s->lists.cart_cards, choice - 1) == nullptr) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    // Recorded for the confirm that follows. A full console list sends the player first to 25 to
    // pick the card to be replaced; otherwise the confirm in 26 comes next.
    s->list_full = MobileLink_IsCardListFull(&s->lists.console_cards) ? 1 : 0;
    Go(s, s->list_full != 0 ? 25 : 26, kSoundEventEntryChosen);
}

void MobileLink_ChooseConsoleCard(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    // The scroll is added to the row before the pick: row 2 at scroll 3 is entry 5. Teams and rule
    // sets have no scroll and pass the row itself as the entry.
    PickConsoleEntry(s, &s->lists.console_cards, choice, choice + s->sel.console_scroll_shown, 26, 20,
                     MobileLink_SwapCards);
}

void MobileLink_ChooseConsoleTeamEntry(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    PickConsoleEntry(s, &s->lists.console_teams, choice, choice, 33, 28, MobileLink_SwapTeams);
}

void MobileLink_ChooseCartridgeRules(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice < 0) {
        Go(s, 35, kSoundEventBack);
        return;
    }
    if (RulesAt(&s->lists.cart_rules, choice - 1) == nullptr) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    s->list_full = MobileLink_IsRulesListFull(&s->lists.console_rules) ? 1 : 0;
    Go(s, s->list_full != 0 ? 40 : 41, kSoundEventEntryChosen);
}

void MobileLink_ChooseConsoleRules(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    PickConsoleEntry(s, &s->lists.console_rules, choice, choice, 41, 35, MobileLink_SwapRules);
}

void MobileLink_ConfirmManageAction(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    const int32_t kind = s->sel.manage_kind;
    // Set first as the default way out, so a refusal, a delete and a finished copy all return to
    // the manager. Only the full-list branch below replaces it.
    s->page.requested_state = uint8_t(ManagerOf(s));
    if (choice != 1) {
        Sound_PlayEventEffect(kSoundEventBack);
        return;
    }
    MobileLists& l = s->lists;
    // Row 3 at scroll 3 is index 5, the last of the six console cards.
    const int32_t card_row = s->sel.console_card_row + s->sel.console_scroll_shown - 1;
    if (s->sel.manage_action == 4) {
        if (kind == 1) {
            MobileLink_RemoveCard(&l.console_cards, card_row);
        } else if (kind == 2) {
            MobileLink_RemoveTeam(&l.console_teams, s->sel.console_team_row - 1);
        } else {
            MobileLink_RemoveRules(&l.console_rules, s->sel.console_rules_row - 1);
        }
        Sound_PlayEventEffect(kSoundEventErased);
        return;
    }
    if (s->sel.manage_action != 1) {
        return;
    }
    // With the full flag set, this confirm moves neither entry: it only goes on to the kind's next
    // screen, 27, 34 or 42.
    if (s->list_full != 0) {
        s->page.requested_state = uint8_t(kind == 1 ? 27 : kind == 2 ? 34 : 42);
        Sound_PlayEventEffect(kSoundEventExchanged);
        return;
    }
    // A copy moves the entry: into the console list (over the entry under its cursor when the
    // list is full), then out of the cartridge's.
    if (kind == 1) {
        const int32_t from = s->sel.cart_card_row - 1;
        if (const MobileBattleCard* card = CardAt(&l.cart_cards, from)) {
            // Taken by value before either list is edited, because the pointer leads into the
            // cartridge list. The console list is written first and the source removed last, so
            // the entry is in at least one list throughout.
            const MobileBattleCard copy = *card;
            if (MobileLink_IsCardListFull(&l.console_cards)) {
                MobileLink_ReplaceCard(&l.console_cards, &copy, card_row);
            } else {
                MobileLink_AppendCard(&l.console_cards, &copy);
            }
            MobileLink_RemoveCard(&l.cart_cards, from);
        }
    } else if (kind == 2) {
        if (const MobileTeam* team = TeamAt(&l.cart_team, 0)) {
            const MobileTeam copy = *team;
            if (MobileLink_IsTeamListFull(&l.console_teams)) {
                MobileLink_ReplaceTeam(&l.console_teams, &copy, s->sel.console_team_row - 1);
            } else {
                MobileLink_AppendTeam(&l.console_teams, &copy);
            }
            MobileLink_RemoveTeam(&l.cart_team, 0);
        }
    } else {
        const int32_t from = s->sel.cart_rules_row - 1;
        if (const RulesRecord* rules = RulesAt(&l.cart_rules, from)) {
            const RulesRecord copy = *rules;
            if (MobileLink_IsRulesListFull(&l.console_rules)) {
                MobileLink_ReplaceRules(&l.console_rules, &copy, s->sel.console_rules_row - 1);
            } else {
                MobileLink_AppendRules(&l.console_rules, &copy);
            }
            MobileLink_RemoveRules(&l.cart_rules, from);
        }
    }
    Sound_PlayEventEffect(kSoundEventExchanged);
}

void MobileLink_ViewTeam(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice < 0) {
        Go(s, 28, kSoundEventBack);
        return;
    }
    // Row 1 is the cartridge team and rows 2-9 are the console's: choice 4 is console index 2.
    // Choice 0 gives index -2 and is refused.
    const MobileTeam* team = choice == 1 ? TeamAt(&s->lists.cart_team, 0) : TeamAt(&s->lists.console_teams, choice - 2);
    if (team == nullptr) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    MobileLink_LoadTeamPictures(team, s);
    std::memset(&s->result_b, 0, sizeof s->result_b);
    Go(s, 31, kSoundEventEntryChosen);
}

void MobileLink_ViewRulesEntry(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice < 0) {
        Go(s, 35, kSoundEventBack);
        return;
    }
    // The split follows the cartridge list's capacity of 5: choice 5 is its last row, and choice 7
    // is console index 1.
    const RulesRecord* rules = choice <= 5 ? RulesAt(&s->lists.cart_rules, choice - 1)
                                           : RulesAt(&s->lists.console_rules, choice - 6);
    if (rules == nullptr) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    // The viewer opens over this screen, so no other state is requested.
    ShowRules(s, rules);
    Sound_PlayEventEffect(kSoundEventEntryChosen);
}

void MobileLink_EnterReloadParty(Widget* w, MobileLinkState* s) {
    // The cursor is put back as the page remembers it, and the party is read again for the screen
    // being entered.
    Widget_RestoreCursor(w, &s->page);
    MobileLink_LoadOwnParty(s);
}

// With check set, eligibility under all rule sets is worked out for the team. Without it only
// result_b is zeroed, so the team card shows no marks left from another team.
void MobileLink_ShowTeam(MobileLinkState* s, const MobileTeam* team, int32_t check) {
    MobileLink_LoadTeamPictures(team, s);
    if (check != 0) {
        MobileLink_CheckAllRules(s, team);
    } else {
        std::memset(&s->result_b, 0, sizeof s->result_b);
    }
}

void MobileLink_ResetGuidePages(MobileLinkState* s) {
    // Shown and target must be set together: a difference between them would play as a page turn
    // when the guide opens.
    s->guide_shown = s->guide_target = 0;
    s->scroll_fraction = 0.0f;
}

int32_t MobileLink_GetRulesErrorMessage(const MobileLinkState* s, int32_t code) {
    static const int8_t kMessages[8] = {0, 1, 2, 3, 3, 4, 3, 3};
    // Messages belong to the card battle's confirm, state 13; elsewhere the answer is 0. Codes 3,
    // 4, 6 and 7 share message 3, while 5, the level sum, has message 4. The range test guards the
    // table's index.
    return s->page.displayed_state == 13 && code >= 1 && code <= 7 ? kMessages[code] : 0;
}

// Items 1-3 all end the run in the same way and leave request->result as it was; a cancel returns
// to the team list in state 16.
void func_83007BE4(MobileLinkState* s, int32_t choice, const WidgetSelItem*) {
    if (choice >= 1 && choice <= 3) {
        s->exit_flag = 1;
        Sound_PlayEventEffect(kSoundEventConfirm);
    } else if (choice < 0) {
        Go(s, 16, kSoundEventBack);
    }
}

void func_83000E38() {}
void func_8300B260() {}

// Steps 14-16 of the after-battle board: the follow-up menu, the closing flash and the suspend
// prompt. The menu's choice becomes the screen's result word (1 or 6 the same round, 2 the next, 3
// or 4 the selection, 7 the title); a choice may cost one of the record's continues, never below 0;
// leaving for the title stores the run as the suspended game (Session_SaveSuspended; the bank is
// written by the screen's exit), and when one is stored already the prompt asks whether to replace
// it. A step whose element the board did not build ends at once with step 19.
#include <cstdio>

#include "data/save_records.h"
#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "kernel/input.h"
#include "pending/pending.h"
#include "host/enhancements/EnhancementSettings.h"
#include "sound/game_sound.h"

namespace {

constexpr int16_t kHidden = 0;
constexpr int16_t kShown = 2;
constexpr uint16_t kFlagFlash = 0x1;

constexpr uint16_t kPadUp = 0x0800;
constexpr uint16_t kPadDown = 0x0400;
constexpr uint16_t kPadA = 0x8000;

constexpr uint32_t kResultTitle = 7;

uint16_t Repeat() {
    return Input_Repeated(0);
}

bool APressed() {
    return (Input_Pressed(0) & kPadA) != 0;
}

bool SuspendedGamePresent(const MatchBoard* b) {
    return Save_IsSlotWordSet(reinterpret_cast<const uint16_t*>(b->context->saved_header));
}

bool SideOneWon(const MatchBoard* b) {
    return MatchScreen_WinnerSide(b->context->record) == 0;
}

// One continue less when the option costs one and any are left.
void SpendContinue(MatchRecord* r, const MenuOptionRow& option) {
    if (option.needs_continues != 0 && int16_t(r->continues) > 0) {
        r->continues = uint16_t(int16_t(r->continues) - 1);
    }
}

void StoreSuspended(const MatchBoard* b) {
    Session_SaveSuspended(SideOneWon(b) ? 1 : 0, uint8_t(b->context->record->continues));
}

void LeaveMoving(MatchBoard* b) {
    for (int i = 0; i < b->moving_count; i++) {
        MatchScreen_StartLeave(b->moving[i]);
    }
    Sound_PlayEventEffect(kSoundEventDepart);
}

}  // namespace

bool MatchScreen_IsMovingIdle(const MatchBoard* b) {
    for (int i = 0; i < b->moving_count; i++) {
        if (b->moving[i] != nullptr && b->moving[i]->state != kHidden) {
            return false;
        }
    }
    return true;
}

void MatchScreen_SetMoving(MatchBoard* b, std::initializer_list<BoardElement*> elements) {
    b->moving_count = 0;
    for (BoardElement* e : elements) {
        if (b->moving_count < kBoardElementCount) {
            b->moving[b->moving_count++] = e;
        }
    }
}

void MatchScreen_StepFollowUpMenu(MatchBoard* b) {
    if (!MatchScreen_IsMovingIdle(b)) {
        return;
    }
    BoardElement* record_box = MatchScreen_FindElement(kBoardRecordBox, 0);
    BoardElement* menu = MatchScreen_FindElement(kBoardMenuBox, 0);
    BoardElement* title_box = MatchScreen_FindElement(kBoardTitleBoxKind, 0);
    if (menu == nullptr) {
        // A board without its menu has nothing to choose: the result word stays as it is.
        b->step = 19;
        b->frame = 0;
        MatchScreen_SetMoving(b, {});
        return;
    }
    if (menu->state == kHidden) {
        if ((b->flags & kBoardGroup2) != 0) {
            MatchScreen_StartEnter(record_box);
        }
        if ((b->flags & kBoardTitleBox) != 0) {
            MatchScreen_StartEnter(title_box);
        }
        MatchScreen_StartEnter(menu);
        return;
    }
    if (menu->state != kShown) {
        return;
    }
    MenuData& d = menu->menu;
    const int16_t c0 = d.cursor;
    const uint16_t repeat = Repeat();
    int16_t c = c0;
    if ((repeat & kPadUp) != 0) {
        c = int16_t(c0 - 1 > 0 ? c0 - 1 : 0);
    }
    if ((repeat & kPadDown) != 0) {
        c = int16_t(c + 1 < d.option_count - 1 ? c + 1 : d.option_count - 1);
    }
    int16_t chosen = c0;
    if (c >= 0 && c < 4 && d.enabled[c] != 0) {
        if (c != c0) {
            Sound_PlayEventEffect(kSoundEventCursor);
        }
        d.cursor = c;
        chosen = c;
    }
    if (!APressed() || chosen < 0 || chosen >= d.option_count) {
        return;
    }
    const MenuOptionRow& option = d.options[chosen];
    MatchRecord* r = b->context->record;
    b->frame = 0;
    b->context->result = option.result;
    SpendContinue(r, option);
    if (option.result == kResultTitle && !SuspendedGamePresent(b)) {
        StoreSuspended(b);
    }
    Sound_PlayEventEffect(int32_t(option.sound));
    b->step = 15;
    MatchScreen_SetMoving(b, {record_box, title_box, menu});
    for (int i = 0; i < b->moving_count; i++) {
        if (b->moving[i] != nullptr) {
            b->moving[i]->flags |= kFlagFlash;
        }
    }
}

void MatchScreen_StepMenuClose(MatchBoard* b) {
    b->frame++;
    for (int i = 0; i < b->moving_count; i++) {
        if (b->moving[i] != nullptr && b->moving[i]->fade > 0) {
            return;
        }
    }
    if (b->frame < gMatchMenuCloseFrames) {
        return;
    }
    b->step = b->context->result == kResultTitle && SuspendedGamePresent(b) ? 16 : 19;
    b->frame = 0;
    LeaveMoving(b);
}

void MatchScreen_StepSuspendPrompt(MatchBoard* b) {
    if (!MatchScreen_IsMovingIdle(b)) {
        return;
    }
    BoardElement* prompt = MatchScreen_FindElement(kBoardSuspendPrompt, 0);
    const BoardElement* menu = MatchScreen_FindElement(kBoardMenuBox, 0);
    if (prompt == nullptr || menu == nullptr) {
        // Nothing to ask with: the menu's choice stands.
        b->step = 19;
        b->frame = 0;
        MatchScreen_SetMoving(b, {});
        return;
    }
    if (prompt->state == kHidden) {
        MatchScreen_StartEnter(prompt);
        Sound_PlayEventEffect(kSoundEventWindowIn);
        return;
    }
    if (prompt->state != kShown) {
        return;
    }
    const int16_t before = b->prompt_cursor;
    const uint16_t repeat = Repeat();
    if ((repeat & kPadUp) != 0) {
        b->prompt_cursor = 0;
    }
    if ((repeat & kPadDown) != 0) {
        b->prompt_cursor = 1;
    }
    if (b->prompt_cursor != before) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    if (!APressed()) {
        return;
    }
    const MenuData& d = menu->menu;
    MatchRecord* r = b->context->record;
    if (b->prompt_cursor == 1) {
        const MenuOptionRow& first = d.options[0];
        if (enh_continue_glitch_fix_enabled() != 0 && first.needs_continues != 0 && int16_t(r->continues) > 0) {
            r->continues = uint16_t(int16_t(r->continues) - 1);
            if (enh_log_enabled() != 0) {
                std::fprintf(stderr, "[enh] continue w/o suspending: continues left %d\n", int(int16_t(r->continues)));
            }
        }
        b->context->result = first.result;
        Sound_PlayEventEffect(kSoundEventResume);
    } else {
        const int16_t chosen = d.cursor >= 0 && d.cursor < d.option_count ? d.cursor : 0;
        SpendContinue(r, d.options[chosen]);
        StoreSuspended(b);
        Sound_PlayEventEffect(kSoundEventSuspend);
    }
    b->step = b->prompt_cursor == 1 ? 18 : 19;
    b->frame = 0;
    MatchScreen_SetMoving(b, {prompt});
    MatchScreen_StartLeave(prompt);
    Sound_PlayEventEffect(kSoundEventWindowOutLeft);
}

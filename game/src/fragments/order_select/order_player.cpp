// fragment12: one participant's choice: picks by the six member buttons (or in team order for the
// computer and in a replay), the confirmation, the level-sum message and the wait, with their
// prompt box.
#include <cstring>

#include "fragments/menu_library/menu_library.h"
#include "fragments/order_select/order_select.h"
#include "fragments/order_select/order_select_internal.h"
#include "kernel/game_math.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "sound/game_sound.h"

namespace {

constexpr uint16_t kButtonA = 0x8000, kButtonB = 0x4000, kButtonStart = 0x1000, kButtonUp = 0x0800,
                   kButtonDown = 0x0400, kButtonL = 0x0020, kButtonR = 0x0010;
// Bits 0x8000 and 0x4000 are also A and B, which the prompt reads as answers; the participant's
// state decides which meaning applies. L, R and Start are outside the mask.
constexpr uint16_t kMemberMask = 0x4000 | 0x0002 | 0x0008 | 0x8000 | 0x0004 | 0x0001;

// The computer and a replay press nothing.
uint16_t Pressed(const OrderPlayer* p) {
    return OrderPlayer_IsHuman(p) ? Input_Pressed(p->controller) : 0;
}
uint16_t Held(const OrderPlayer* p) {
    return OrderPlayer_IsHuman(p) ? Input_Held(p->controller) : 0;
}

void ResetSide(OrderPlayer* p) {
    // The column is cleared as a whole, so this can also empty the picks of a partner who shares
    // it.
    OrderColumn_Reset(p->column);
}

// The test the confirming, waiting and level-message states begin with: an empty slot (the
// partner's reset can empty them) goes back to choosing.
bool BackToChoosing(OrderPlayer* p) {
    // When there is nothing to choose, the count and toChoose are both 0, so this does not send
    // the participant back.
    if (OrderPlayer_CountChosen(p) >= p->toChoose) {
        return false;
    }
    p->state = 2;
    OrderPrompt_Dismiss(&p->prompt);
    return true;
}

// Runs once per update in state 2. It first closes a leftover prompt and clears the peek, then
// handles at most one action, and at the end moves on if the order is full.
void Choose(OrderPlayer* p) {
    // Saved before the field is cleared below, so that the highlight sound plays when the peek
    // changes and not on every frame the button is held.
    const int8_t last_peek = p->peekMember;
    OrderPrompt& prompt = p->prompt;
    if (prompt.state == 1 || prompt.state == 2) {
        prompt.state = 3;
    }
    prompt.kind = kOrderNoKind;
    prompt.answer = kOrderNoAnswer;
    p->showChosen = 0;
    p->peekMember = -1;
    // The number of picks made is also the index of the next free slot.
    const int32_t pos = OrderPlayer_CountChosen(p);
    if (OrderPlayer_IsHuman(p)) {
        const uint16_t pressed = Pressed(p);
        const uint16_t held = Held(p);
        // R changes the meaning of the member buttons from picking to peeking, so it is tested
        // before L and the picks.
        if ((held & kButtonR) != 0) {
            const int32_t m = OrderPlayer_ButtonToMember(held & kMemberMask);
            if (m >= 0) {
                if (p->members[m].species != 0) {
                    p->peekMember = int8_t(m);
                } else if ((pressed & kOrderMemberButtons[m]) != 0) {
                    Sound_PlayEventEffect(kSoundEventRefused);
                }
            } else {
                // No member button, or several at once, shows the picks in the team panel instead.
                p->showChosen = 1;
            }
        } else if ((pressed & kButtonL) != 0) {
            ResetSide(p);
        } else if (const int32_t m = OrderPlayer_ButtonToMember(pressed & kMemberMask); m >= 0 && pos < p->toChoose) {
            // A member can be placed only once, and an empty place cannot be picked. Neither case
            // uses up the slot.
            if (OrderPlayer_IsChosen(p, m) || p->members[m].species == 0) {
                Sound_PlayEventEffect(kSoundEventRefused);
            } else {
                p->order[pos] = int8_t(m);
                Sound_PlayEventEffect(kSoundEventOrderPlaced);
                OrderColumn_DropBall(p->column, p->label, m);
            }
        }
    } else if (pos < p->toChoose && --p->cpuDelay <= 0) {
        p->cpuDelay = OrderPlayer_RandomDelay();
        p->order[pos] = int8_t(pos);
        OrderColumn_DropBall(p->column, p->label, pos);
        Sound_PlayEventEffect(kSoundEventConfirm);
    }
    if (p->toChoose < 1 || OrderPlayer_CountChosen(p) >= p->toChoose) {
        p->state = 3;
        // Only a human's team is held to the limit, and a sum equal to it passes: with a limit of
        // 155, a sum of 155 goes on to the confirmation and 156 to the level message.
        if (OrderPlayer_IsHuman(p) && p->levelLimit < OrderPlayer_SumChosenLevels(p)) {
            p->state = 4;
        }
    } else if (p->peekMember >= 0 && p->peekMember != last_peek) {
        Sound_PlayEventEffect(kSoundEventHighlight);
    }
}

// Serves states 3, 4 and 5 by asking for their prompt on every update. The request returns 0 until
// an answer is ready, so most calls change nothing.
void Answer(OrderPlayer* p) {
    if (BackToChoosing(p)) {
        return;
    }
    p->showChosen = OrderPlayer_IsHuman(p) && (Held(p) & kButtonR) != 0 ? 1 : 0;
    p->peekMember = -1;
    OrderPrompt& prompt = p->prompt;
    if (p->state == 3) {
        const int32_t r = OrderPrompt_Request(&prompt, p->onePerSide != 0 ? 1 : 0, 0);
        // The request returns the answer plus one: 1 is the first row and leads to the wait, any
        // other value but 0 clears the picks and starts over.
        if (r == 1) {
            p->state = 5;
        } else if (r != 0) {
            ResetSide(p);
            p->state = 2;
        }
    } else if (p->state == 5) {
        // The waiting message has no rows to choose from; cancelling it with B gives this value
        // and takes the picks back.
        if (OrderPrompt_Request(&prompt, 2, 0) == kOrderNoAnswer + 1) {
            ResetSide(p);
            p->state = 2;
        }
    } else if (OrderPrompt_Request(&prompt, p->onePerSide != 0 ? 4 : 3, p->levelLimit) != 0) {
        ResetSide(p);
        p->state = 2;
    }
}

}  // namespace

int8_t OrderPlayer_RandomDelay() {
    // The result is cut to a whole number: a random 0 gives 6 and 0.5 gives 13.
    return int8_t(int32_t(Rand_GetUnitFloat() * 15.0f + 6.0f));
}

bool OrderPlayer_IsHuman(const OrderPlayer* player) {
    return player->controller >= 0 && player->controller <= 3 && player->replay == 0;
}

// Counts the filled slots from the front and stops at the first empty one, so {2, 4, -1} counts as
// 2 and {-1, 4, 2} as 0.
int32_t OrderPlayer_CountChosen(const OrderPlayer* player) {
    for (int32_t k = 0; k < player->toChoose && k < 6; k++) {
        if (player->order[k] < 0) {
            return k;
        }
    }
    return player->toChoose;
}

int32_t OrderPlayer_SumChosenLevels(const OrderPlayer* player) {
    int32_t sum = 0;
    // Stops at the first empty slot; the remainder keeps the index inside the six members.
    for (int32_t k = 0; k < 6 && player->order[k] >= 0; k++) {
        sum += player->members[player->order[k] % 6].level;
    }
    return sum;
}

// Compares with all six slots. Empty ones hold -1, so the member passed in has to be 0 or higher.
bool OrderPlayer_IsChosen(const OrderPlayer* player, int32_t member) {
    for (int8_t o : player->order) {
        if (o == member) {
            return true;
        }
    }
    return false;
}

int32_t OrderPlayer_ButtonToMember(uint16_t buttons) {
    int32_t found = -1;
    for (int32_t m = 0; m < 6; m++) {
        if ((buttons & kOrderMemberButtons[m]) != 0) {
            // Two member buttons together are ambiguous and give -1, the same as none.
            if (found >= 0) {
                return -1;
            }
            found = m;
        }
    }
    return found;
}

void OrderPlayer_Init(OrderPlayer* player, int32_t controller, int32_t screen_pos, int32_t label, int32_t limit,
                      const CreatureRecord* party, OrderColumn* column, int32_t one_per_side, int32_t cancel_allowed,
                      int32_t level_limit, const char* name, void* trainer_picture, int32_t replay) {
    // Clears the state and timer too; the fields for which 0 would be a real value are set to -1
    // further down.
    std::memset(player, 0, sizeof *player);
    std::memcpy(player->members, party, sizeof player->members);
    int32_t present = 0;
    for (int32_t k = 0; k < 6; k++) {
        if (player->members[k].species != 0) {
            Picture_LoadForCreature(player->pictures[k], player->members[k].species, &player->members[k]);
            present++;
        }
    }
    player->controller = int8_t(controller);
    player->screenPos = uint8_t(screen_pos);
    player->label = uint8_t(label);
    // Nobody has to choose more members than are present: with 2 present and a limit of 3 the
    // result is 2, with 4 present it is 3.
    player->toChoose = int8_t(present < limit ? present : limit > 6 ? 6 : limit);
    // A limit of zero or less becomes 600, which only a sum of 601 or more would exceed.
    player->levelLimit = uint16_t(level_limit > 0 ? level_limit : 600);
    player->column = column;
    player->onePerSide = one_per_side;
    player->cancelAllowed = cancel_allowed;
    player->trainerPicture = trainer_picture;
    player->replay = replay;
    OrderColumn_AddPlayer(column, player);
    // Zero would mean that member 0 is in each slot, so the order needs -1 after the clearing
    // above.
    std::memset(player->order, -1, sizeof player->order);
    player->peekMember = -1;
    player->cpuDelay = OrderPlayer_RandomDelay();
    // In a replay the prompt gets controller -1 and answers itself. The last argument picks the
    // table of box places: 0 for one window per side, 1 otherwise.
    OrderPrompt_Init(&player->prompt, replay != 0 ? -1 : controller, 1 - one_per_side);
    player->prompt.screenPos = uint8_t(screen_pos);
    if (name != nullptr) {
        // Copies the full size of the field whatever the length of the text, so the name passed in
        // must have at least that many bytes to read.
        std::memcpy(player->name, name, sizeof player->name);
    }
}

// Moves the participant through his states: 1 slides in, 2 chooses, 3 confirms, 4 shows the level
// message, 5 waits, 6 slides out and 7 is finished.
void OrderPlayer_Update(OrderPlayer* player, MenuRectList* lists) {
    if (player->cancelAllowed != 0 && OrderPlayer_IsHuman(player) && (Pressed(player) & kButtonStart) != 0) {
        player->cancelRequest = 1;
    }
    const float elapsed = MenuLib_GetTime60();
    switch (player->state) {
        case 1:
            player->timer += elapsed;
            if (player->timer >= 16.0f) {
                player->timer = 16.0f;
                player->state = 2;
            }
            break;
        case 2: Choose(player); break;
        case 3:
        case 4:
        case 5: Answer(player); break;
        case 6:
            player->timer -= elapsed;
            if (player->timer < 0.0f) {
                player->timer = 0.0f;
                player->state = 7;
            }
            break;
        default: player->timer = 0.0f; break;
    }
    // Comes after the state's own step, so a prompt requested in this update begins to grow in the
    // same one.
    if (player->state >= 2 && player->state <= 5) {
        OrderPrompt_Update(&player->prompt, lists);
    }
    OrderDetail::RegisterPlayerRects(player, lists);
}

void OrderPlayer_Close(OrderPlayer* player) {
    switch (player->state) {
        case 2:
        case 3:
        // A settled window starts to close from the full 16, while one still sliding in keeps its
        // timer: closed at 5, it turns back from there.
        case 5: player->timer = 16.0f; [[fallthrough]];
        case 1: player->state = 6; break;
        default: break;
    }
}

bool OrderPlayer_IsWaiting(const OrderPlayer* player) {
    // The prompt must be fully open as well, so the participant does not count as waiting while
    // the message is still growing.
    return player->state == 5 && player->prompt.state == 2;
}

bool OrderPlayer_IsDone(const OrderPlayer* player) {
    return player->state == 7;
}

// ---- The prompt ----

void OrderPrompt_Init(OrderPrompt* prompt, int32_t controller, int32_t layout) {
    std::memset(prompt, 0, sizeof *prompt);
    prompt->kind = kOrderNoKind;
    prompt->answer = kOrderNoAnswer;
    prompt->controller = int8_t(controller);
    prompt->cpuDelay = OrderPlayer_RandomDelay();
    prompt->layout = layout;
}

// Meant to be called on each update with the same kind. The first call opens the box and returns
// 0, later ones return 0 until it has closed, and then the answer plus one is returned once.
int32_t OrderPrompt_Request(OrderPrompt* prompt, int32_t kind, int32_t value) {
    if (prompt->kind != kind) {
        if (prompt->state > 4) {
            return 0;
        }
        // A box caught while opening or closing keeps its timer, so the new question grows on from
        // the current size.
        if (prompt->state == 0 || prompt->state == 2 || prompt->state == 4) {
            prompt->timer = 0.0f;
        }
        prompt->state = 1;
        prompt->kind = uint8_t(kind);
        prompt->answer = 0;
        prompt->value = value;
        return 0;
    }
    if (prompt->state != 4) {
        return 0;
    }
    const int32_t r = prompt->answer + 1;
    // Clearing the kind makes the answer a single delivery and lets the same kind be opened again
    // by the next request.
    prompt->kind = kOrderNoKind;
    prompt->answer = kOrderNoAnswer;
    return r;
}

void OrderPrompt_Dismiss(OrderPrompt* prompt) {
    if (prompt->state == 1 || prompt->state == 2) {
        prompt->state = 3;
    }
    prompt->answer = kOrderNoAnswer;
}

bool OrderPrompt_HasAnswer(const OrderPrompt* prompt) {
    // The state stays 4 after the answer has been collected; the cleared kind tells the two cases
    // apart.
    return prompt->state == 4 && prompt->kind != kOrderNoKind;
}

void OrderPrompt_Update(OrderPrompt* prompt, MenuRectList* lists) {
    const float elapsed = MenuLib_GetTime60();
    switch (prompt->state) {
        case 1:
            prompt->timer += elapsed;
            if (prompt->timer >= 16.0f) {
                prompt->timer = 16.0f;
                prompt->state = 2;
                if (prompt->kind == 3 || prompt->kind == 4) {
                    Sound_PlayEventEffect(kSoundEventRefused);
                }
            }
            break;
        case 2:
            prompt->timer = 16.0f;
            // Input is read only while the box is fully open, so a press during the animation does
            // not answer it.
            OrderPrompt_Input(prompt);
            break;
        case 3:
            prompt->timer -= elapsed;
            if (prompt->timer <= 0.0f) {
                prompt->timer = 0.0f;
                prompt->state = 4;
            }
            break;
        default: prompt->timer = 0.0f; break;
    }
    (void)lists;
}

void OrderPrompt_Input(OrderPrompt* prompt) {
    uint16_t pressed = 0;
    if (prompt->controller < 0 || prompt->controller > 3) {
        // The elapsed time is taken off as a float and the rest cut to a whole number, so 6 less
        // 0.5 leaves 5.
        prompt->cpuDelay = int8_t(float(prompt->cpuDelay) - MenuLib_GetTime60());
        if (prompt->cpuDelay <= 0) {
            prompt->cpuDelay = OrderPlayer_RandomDelay();
            // The simulated press is A. It accepts the first row of a question, but the message
            // kinds below react to B alone, so the computer leaves them open.
            pressed = kButtonA;
        }
    } else {
        pressed = Input_Pressed(prompt->controller);
    }
    if (prompt->kind >= 2) {
        if ((pressed & kButtonB) != 0) {
            Sound_PlayEventEffect(kSoundEventPromptNo);
            prompt->answer = kOrderNoAnswer;
            prompt->state = 3;
        }
        return;
    }
    // The cursor stops at both ends: Up works from row 1 and Down from row 0, with no wrapping and
    // no sound otherwise.
    if ((pressed & kButtonUp) != 0 && prompt->answer == 1) {
        prompt->answer = 0;
        Sound_PlayEventEffect(kSoundEventCursor);
    } else if ((pressed & kButtonDown) != 0 && prompt->answer == 0) {
        prompt->answer = 1;
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    if ((pressed & kButtonA) != 0) {
        Sound_PlayEventEffect(prompt->answer == 0 ? kSoundEventPromptYes : kSoundEventPromptNo);
        prompt->state = 3;
    } else if ((pressed & kButtonB) != 0) {
        Sound_PlayEventEffect(kSoundEventPromptNo);
        // B counts as the second row wherever the cursor stands, so the request returns 2.
        prompt->answer = 1;
        prompt->state = 3;
    }
}

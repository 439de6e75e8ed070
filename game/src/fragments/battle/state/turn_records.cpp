// The turn-record ring and its writers.
#include "fragments/battle/state/turn_records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/creature.h"
#include "battle_records/battle_records.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "fragments/battle/base/overlay_variables.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_hooks.h"

// Builds the records the presentation plays: the writers fill the one at writeIndex, and
// TurnRec_Next publishes it and clears the next. Most writers come as a family, a shared function
// taking a record plus thin forms for the current, previous or a remembered one. The order within
// a record matters: an HP change goes in before the event, because the event's card blocks work
// back from it, and side flags go in after the event, because writing a card clears the low seven
// of them.
BattleTurnRing gTurnRing;
BATTLE_OVERLAY_VARIABLE(gTurnRing);

namespace {

// Kept outside the ring, so TurnRec_Reset does not remove the hook.
void (*gFullWait)() = nullptr;

BattleTurnRecord* Current() { return &gTurnRing.records[gTurnRing.writeIndex % kTurnRingSize]; }
// The record published last, once TurnRec_Next has moved on; with the write index at 0 that is
// record 29.
BattleTurnRecord* Prev() { return &gTurnRing.records[TurnRec_PrevIndex(gTurnRing.writeIndex)]; }

// The member's HP already includes the change, so taking the signed amount off again gives the
// earlier value: 30 HP after a change of -20 gives 50. Other kinds carry no HP difference and
// return the HP unchanged.
uint16_t HpBefore(const BattleTurnRecord* record, int32_t side, uint16_t hp) {
    const TurnHpChange& change = record->hpChange[side];
    if (change.kind < 1 || change.kind > 3) return hp;
    return uint16_t(int32_t(float(hp) - change.amount));
}

uint16_t WeatherFlags() {
    uint8_t weather = gBattle.setup != nullptr ? gBattle.setup->weather : 0;
    // Weather 1, 2 and 3 become 0x10, 0x20 and 0x40; other values set no bit, since the shift
    // holds only for this range.
    return weather >= 1 && weather <= 3 ? uint16_t(0x10 << (weather - 1)) : 0;
}

uint16_t FighterFlags(const BattleFighter* fighter) {
    uint16_t flags = 0;
    if (fighter->substatus16 & 0x10) flags |= 1;
    if (fighter->substatus15 & 0x40) flags |= 2;
    if (fighter->substatus15 & 0x20) flags |= 4;
    if (fighter->shrunk) flags |= 8;
    return flags;
}

// A record's position for the system's bookkeeping: its ring index, -1 the presentation's copy,
// -2 any other record.
int32_t RingPosition(const BattleTurnRecord* record) {
    // The playing copy lies outside the records array, so it has to be recognised before the range
    // test.
    if (record == &gTurnRing.playing) return -1;
    if (record >= gTurnRing.records && record < gTurnRing.records + kTurnRingSize) {
        return int32_t(record - gTurnRing.records);
    }
    return -2;
}

}  // namespace

int32_t TurnRec_NextIndex(int32_t index) { return index + 1 >= kTurnRingSize ? 0 : index + 1; }

int32_t TurnRec_PrevIndex(int32_t index) { return index <= 0 ? kTurnRingSize - 1 : index - 1; }

// Zero bytes give the empty state: equal indices, no pending record and null remembered slots.
void TurnRec_Reset() { std::memset(&gTurnRing, 0, sizeof gTurnRing); }

BattleTurnRecord* TurnRec_GetCurrent() { return Current(); }

int32_t TurnRec_GetEvent() { return Current()->event; }

BattleTurnRecord* TurnRec_GetPlaying() { return &gTurnRing.records[gTurnRing.readIndex % kTurnRingSize]; }

BattleTurnRecord* TurnRec_GetPrev() { return Prev(); }

BattleTurnRecord* TurnRec_GetRemembered(int32_t n) { return n >= 0 && n <= 3 ? gTurnRing.remembered[n] : nullptr; }

void TurnRec_SetCardIn(BattleTurnRecord* record, int32_t side, int32_t member) {
    side &= 1;
    const BattleTeamFields* team = gBattle.team[side];
    const CreatureRecord* creature = &team->members[member % 12];
    const BattleFighter* fighter = gBattle.fighter[side];
    TurnCardBlock& card = record->card[side];
    // The fighter's look can differ from its team record during the battle, so the member in play
    // shows the fighter's values. A member on the bench has no fighter and is drawn from its own
    // record.
    if (member == team->activeIndex) {
        card.displaySpecies = fighter->displaySpecies;
        card.dvs = fighter->dvs;
        card.hue = fighter->hueShift;
        // The mask clears the four fighter bits and three weather bits before they are set anew,
        // so old ones do not linger; bit 0x80 and the upper byte survive.
        card.flags = uint16_t((card.flags & 0xFF80) | FighterFlags(fighter) | WeatherFlags());
    } else {
        card.displaySpecies = uint16_t(Creature_GetDisplaySpecies(creature));
        card.dvs = creature->dv;
        card.hue = uint32_t(Model_GetHueShiftFor(creature, creature->species));
        card.flags = uint16_t((card.flags & 0xFF80) | WeatherFlags());
    }
    // HP and status come from the team record in both cases. The HP change must already be in this
    // record, or the card shows the HP after it.
    card.hp = HpBefore(record, side, creature->hp);
    card.status = creature->status;
    card.zero = 0;
    BattleHooks_HueBattleRecord(RingPosition(record), side, creature);
}

void TurnRec_SetCard(int32_t side, int32_t member) { TurnRec_SetCardIn(Current(), side, member); }

void TurnRec_SetCardPrev(int32_t side, int32_t member) { TurnRec_SetCardIn(Prev(), side, member); }

// Leaves HP, status and flags as written, so a change of look does not disturb the HP the record
// starts from.
void TurnRec_RefreshCardIn(BattleTurnRecord* record, int32_t side) {
    side &= 1;
    const BattleFighter* fighter = gBattle.fighter[side];
    record->card[side].displaySpecies = fighter->displaySpecies;
    record->card[side].dvs = fighter->dvs;
    record->card[side].hue = fighter->hueShift;
}

void TurnRec_RefreshCardPrev(int32_t side) { TurnRec_RefreshCardIn(Prev(), side); }

void Battle_WriteTurnRecord(BattleTurnRecord* record, int32_t actor, int32_t event) {
    record->actor = uint8_t(actor);
    // The field is 16 bits wide but only the low byte of the event is kept.
    record->event = uint16_t(event & 0xFF);
    for (int32_t side = 0; side < 2; side++) TurnRec_SetCardIn(record, side, gBattle.team[side]->activeIndex);
    // Set after the event and both cards are in place, so a record marked as written has them
    // filled.
    record->pending = 1;
}

void TurnRec_SetEvent(int32_t actor, int32_t event) { Battle_WriteTurnRecord(Current(), actor, event); }

void TurnRec_SetEventPrev(int32_t actor, int32_t event) { Battle_WriteTurnRecord(Prev(), actor, event); }

void TurnRec_SetEventRemembered(int32_t n, int32_t actor, int32_t event) {
    // An empty or out-of-range slot drops the event silently, as the other remembered forms do.
    if (BattleTurnRecord* record = TurnRec_GetRemembered(n)) Battle_WriteTurnRecord(record, actor, event);
}

void TurnRec_SetMoveArg(int32_t move) { Current()->moveId = uint8_t(move); }

// Bits only add up here. They go away when the record is cleared for reuse, apart from the low
// three, which the motion setters replace.
void TurnRec_SetFlags(int32_t value) { Current()->flags |= uint8_t(value); }

void TurnRec_SetFlagsPrev(int32_t value) { Prev()->flags |= uint8_t(value); }

void TurnRec_SetFlagsRemembered(int32_t n, int32_t value) {
    if (BattleTurnRecord* record = TurnRec_GetRemembered(n)) record->flags |= uint8_t(value);
}

// Replaces the motion code and keeps the upper five bits: flags 0x0D with motion 2 become 0x0A.
void TurnRec_SetMotion(int32_t value) { Current()->flags = uint8_t((Current()->flags & ~7) | (value & 7)); }

void TurnRec_SetRememberedMotion(int32_t n, int32_t value) {
    if (BattleTurnRecord* record = TurnRec_GetRemembered(n)) record->flags = uint8_t((record->flags & ~7) | (value & 7));
}

// Writing the event or card again afterwards wipes these bits, except 0x80.
void TurnRec_SetSideFlagIn(BattleTurnRecord* record, int32_t side, int32_t bits) {
    record->card[side & 1].flags |= uint16_t(bits & 0xFF);
}

void TurnRec_ClearSideFlagIn(BattleTurnRecord* record, int32_t side, int32_t bits) {
    record->card[side & 1].flags &= uint16_t(~(bits & 0xFF));
}

void TurnRec_SetSideFlag(int32_t side, int32_t bits) { TurnRec_SetSideFlagIn(Current(), side, bits); }

void TurnRec_ClearSideFlag(int32_t side, int32_t bits) { TurnRec_ClearSideFlagIn(Current(), side, bits); }

void TurnRec_SetHitCounts(int32_t index, int32_t last) {
    Current()->hitIndex = uint8_t(index);
    Current()->hitLast = uint8_t(last);
}

void TurnRec_SetHitCountsPrev(int32_t index, int32_t last) {
    Prev()->hitIndex = uint8_t(index);
    Prev()->hitLast = uint8_t(last);
}

void TurnRec_SetHitCountsRemembered(int32_t n, int32_t index, int32_t last) {
    if (BattleTurnRecord* record = TurnRec_GetRemembered(n)) {
        record->hitIndex = uint8_t(index);
        record->hitLast = uint8_t(last);
    }
}

// A record holds one HP change per side, so a second call for the same side replaces the first.
void TurnRec_AddHpChangeIn(BattleTurnRecord* record, int32_t side, int32_t delay, float amount, int32_t kind) {
    side &= 1;
    TurnHpChange& change = record->hpChange[side];
    // A send-out reads the member at activeIndex, so the switch has to be made before this call.
    const CreatureRecord* member = &gBattle.team[side]->members[gBattle.team[side]->activeIndex % 12];
    change.delay = int16_t(delay);
    change.kind = uint8_t(kind);
    if (kind == 0) {
        change.frames = 0;
    } else if (kind >= 4 && kind <= 6) {
        change.frames = 1;
        if (kind == 4) {
            change.amount = amount;
            change.hp = member->hp;
            change.maxHp = member->max_hp;
            change.status = member->status;
            // Stores a handle to the nickname in the team record, not the text, so the name must
            // still be there when the record is played.
            change.nameHandle = handle_from_pointer(const_cast<char*>(member->nickname));
            change.dvs = member->dv;
            change.species = member->species;
            change.level = member->level;
        }
    } else if (kind >= 1 && kind <= 3) {
        // A maximum HP of 0 (a handheld save, an edited one) counts as 1; the bar never takes
        // longer than a full sweep.
        int32_t scale = kind == 3 ? 20 : 90;
        float max_hp = member->max_hp != 0 ? float(member->max_hp) : 1.0f;
        // A change of -30 with a maximum of 120 gives 30 x 90 / 120 = 22.5, cut to 22 frames; as
        // kind 3 it is 5.
        float frames = std::abs(amount) * float(scale) / max_hp;
        // The limit is tested while the value is still a float, so a huge amount never reaches the
        // integer conversion.
        int32_t whole = frames >= float(scale) ? scale : int32_t(frames);
        // A small change would round down to no frames at all: 1 HP of 300 as kind 3 is 0.07,
        // raised to 1.
        if (whole == 0 && amount != 0.0f) whole = 1;
        change.amount = amount;
        change.frames = uint16_t(whole);
    }
}

void TurnRec_AddHpChange(int32_t side, int32_t delay, float amount, int32_t kind) {
    TurnRec_AddHpChangeIn(Current(), side, delay, amount, kind);
}

void TurnRec_AddHpChangePrev(int32_t side, int32_t delay, float amount, int32_t kind) {
    TurnRec_AddHpChangeIn(Prev(), side, delay, amount, kind);
}

void TurnRec_AddStatusChangeIn(BattleTurnRecord* record, int32_t side, int32_t delay, int32_t status) {
    TurnStatusChange& change = record->statusChange[side & 1];
    change.delay = int16_t(delay);
    // Needed because status 0 is a valid new status; the flag tells it from no change.
    change.present = 1;
    change.status = uint16_t(status);
}

void TurnRec_AddStatusChange(int32_t side, int32_t delay, int32_t status) {
    TurnRec_AddStatusChangeIn(Current(), side, delay, status);
}

void TurnRec_AddStatusChangePrev(int32_t side, int32_t delay, int32_t status) {
    TurnRec_AddStatusChangeIn(Prev(), side, delay, status);
}

void TurnRec_AddStatusChangeRemembered(int32_t n, int32_t side, int32_t delay, int32_t status) {
    if (BattleTurnRecord* record = TurnRec_GetRemembered(n)) TurnRec_AddStatusChangeIn(record, side, delay, status);
}

void TurnRec_Remember(int32_t n) {
    // Remembers the place in the ring, not a copy. It must be called before TurnRec_Next moves on,
    // and once the ring comes round the slot points at a newer record.
    if (n >= 0 && n <= 3) gTurnRing.remembered[n] = Current();
}

void TurnRec_SetFullWait(void (*wait)()) { gFullWait = wait; }

void TurnRec_Next() {
    int32_t next = TurnRec_NextIndex(gTurnRing.writeIndex);
    // Equal indices mean an empty ring, so one record always stays unpublished to tell full from
    // empty. With the read index at 5 and the write index at 4, next is 5 and the ring is full.
    if (next == gTurnRing.readIndex) {
        std::fprintf(stderr, "[battle] turn-record ring full\n");
        if (gFullWait != nullptr) gFullWait();
        // Without a presentation to wait for the record stays unpublished rather than overwrite
        // one not yet played.
        if (next == gTurnRing.readIndex) return;
    }
    gTurnRing.writeIndex = uint8_t(next);
    // Runs after the index has moved, because Current follows it. Clearing removes the last
    // round's HP changes, which the card blocks would otherwise work back from.
    std::memset(Current(), 0, sizeof(BattleTurnRecord));
    BattleHooks_ReaderNoteMoveRow(next, 0, 0);
    BattleHooks_HueBattleClear(next);
}

void TurnRec_Nop() {}

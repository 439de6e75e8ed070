// The PC's item rules: item classes, machines, using, giving and taking items, stacks.
#include "fragments/lab_pc/model/pc_item_rules.h"

#include <algorithm>

#include "data/creature.h"
#include "data/species.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_moves.h"
#include "game_link.h"
#include "graphics/text.h"
#include "kernel/assets.h"

// The move slot that a PP item raises, to be set before Pc_UseItemOn; only its low two bits are
// used there.
uint8_t gPcChosenMove;

namespace {

constexpr int32_t kGen2Descriptions = 9, kGen1Descriptions = 11, kMoveTexts = 31;

// The items of each single-item class: first-generation number (0 none), second-generation one.
struct ClassItems {
    uint32_t bit;
    uint8_t first, second;
};
// Two functions depend on these bits: StatIndex expects the five stat bits in a row in the order
// of stat_exp, and StoneTarget switches on 0x400 to 0x8000. A number of 0 is skipped by ClassesOf,
// so the last row exists for second-generation entries only.
constexpr ClassItems kClassItems[] = {
    {kPcItemLevel, 40, 32},     {kPcItemHpStat, 35, 26},     {kPcItemAttackStat, 36, 27}, {kPcItemDefenceStat, 37, 28},
    {kPcItemSpeedStat, 38, 29}, {kPcItemSpecialStat, 39, 31}, {kPcItemPp, 79, 62},         {kPcItemStone2, 10, 8},
    {0x800, 32, 22},            {0x1000, 33, 23},             {0x2000, 34, 24},            {0x4000, 47, 34},
    {0x8000, 0, 169},
};

// The first-generation key items, indexed by (item + 60) modulo 256 over items 196-255 and 0-78.
constexpr int kGen1KeyTableSize = 139;
struct Gen1KeyTable {
    bool key[kGen1KeyTableSize] = {};
    constexpr Gen1KeyTable() {
        constexpr int kItems[] = {5,  6,  8,  9,  31, 41, 42, 43, 45, 48, 63,  64,  69,  70,
                                  71, 72, 73, 74, 76, 77, 78, 196, 197, 198, 199, 200};
        for (int item : kItems) {
            // The sum wraps so that both ranges lie side by side: item 196 gives 256, stored at 0,
            // item 255 lands at 59, item 0 at 60 and item 78 at 138, the last place. The table is
            // built at compile time, so an item outside these ranges would not compile.
            key[(item + 60) & 255] = true;
        }
    }
};
constexpr Gen1KeyTable kGen1Keys;

uint32_t ClassesOf(const uint8_t* entry) {
    const int32_t item = entry[0];
    const bool first = ItemList_IsFirstGenEntry(entry);
    uint32_t classes = 0;
    // Settled first, because a key item is never holdable. An entry can have several classes: a
    // second-generation machine that is not a key item is also holdable, while a first-generation
    // entry never is.
    const bool key = first ? Pc_IsGen1KeyItem(item) : (item >= 243 && item <= 249) || Item_GetPocket(item) == 2;
    if (key) {
        classes |= kPcItemKey;
    }
    if (Pc_GetMachineMove(entry) != 0) {
        classes |= kPcItemMachine;
    }
    if (!first && item >= 1 && item <= 250 && !key) {
        classes |= kPcItemHoldable;
    }
    for (const ClassItems& c : kClassItems) {
        const uint8_t number = first ? c.first : c.second;
        if (number != 0 && number == item) {
            classes |= c.bit;
        }
    }
    return classes;
}

bool IsEmptyMove(uint8_t move) {
    return move == 0 || move == 166 || move == kPcUnknownMove;
}

// The stat experience word a stat item raises.
int32_t StatIndex(uint32_t classes) {
    // Shifting the first stat bit by i walks through the stat classes, so the result is also the
    // index into stat_exp. -1 means the item raises no stat.
    for (int32_t i = 0; i < 5; i++) {
        if ((classes & (kPcItemHpStat << i)) != 0) {
            return i;
        }
    }
    return -1;
}

int32_t StoneTarget(uint32_t classes, int32_t species) {
    // Matches only when exactly one stone bit is set; no stone, or a species without a target,
    // gives 0.
    switch (classes & kPcItemStones) {
        case 0x400: return Evolve_ItemKind2Target(species);
        case 0x800: return Evolve_ItemKind3Target(species);
        case 0x1000: return Evolve_ItemKind4Target(species);
        case 0x2000: return Evolve_ItemKind5Target(species);
        case 0x4000: return Evolve_ItemKind6Target(species);
        case 0x8000: return Evolve_ItemKind7Target(species);
        default: return 0;
    }
}

// Whether the species can learn the machine's move, by the lab cartridge's kind.
bool LearnsMachine(int32_t species, int32_t move) {
    // The rule follows the cartridge in the lab, not the generation of the item's entry. Kind 0
    // and kinds above 4 use the second-generation rule.
    const uint8_t kind = gLabShared.cartKind;
    if (kind >= 1 && kind <= 3) {
        return SpeciesGen1_CanUseMachineMove(species, move);
    }
    if (kind == 4) {
        return SpeciesGen1_CanUseMachineMoveFixed(species, move);
    }
    return Species_CanUseMachineMove(species, move);
}

void MarkChanged(PcListEntry* creature) {
    // The mark makes Pc_DetectCreatureChanges compare the box; without it an edit would not be
    // noticed. A creature outside a box has nothing to mark.
    if (creature->box != nullptr) {
        creature->box->modified = 1;
    }
}

// The second-generation friendship of a use: +1 below 200 after a machine; +5 below 100, +3 below
// 200, else +2 after the level or a stat item; never above 255.
void AddFriendship(CreatureRecord& c, bool machine) {
    if (LabUi_IsFirstGenCart()) {
        return;
    }
    // Held in an int so that the sum can pass 255 before it is cut: 254 + 2 = 256 becomes 255
    // instead of wrapping to 0.
    int32_t f = c.friendship;
    if (machine) {
        f += f < 200 ? 1 : 0;
    } else {
        f += f < 100 ? 5 : f < 200 ? 3 : 2;
    }
    c.friendship = uint8_t(std::min(f, 255));
}

// A PP raise within the byte's own fields: one more raise, the current PP up by the move's step and
// at most the new maximum (a current PP above the maximum, as an edited save may hold, cannot
// carry into the raises).
void RaisePp(CreatureRecord& c, int32_t slot) {
    const int32_t move = c.moves[slot];
    // The top two bits of the byte count the raises and the low six hold the current PP. For 0x4A
    // that is 1 raise and 10 PP; with a step of 3 and a maximum of at least 13 the result is 0x80
    // | 13 = 0x8D. Move_CalcMaxPp takes the raises still in their top bits.
    const int32_t raises = c.pp[slot] >> 6;
    if (IsEmptyMove(uint8_t(move)) || raises >= 3) {
        return;
    }
    const int32_t raised = (raises + 1) << 6;
    const int32_t maximum = Move_CalcMaxPp(move, raised) & 63;
    const int32_t current = std::min((c.pp[slot] & 63) + Move_GetPpRaiseStep(move), maximum);
    c.pp[slot] = uint8_t(raised | current);
}

const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

}  // namespace

bool Pc_IsGen1KeyItem(int32_t item) {
    // The same wrap as in the table. Item 79 gives 139, just past the end, so items 79 to 195 are
    // never key items.
    const int32_t at = (item + 60) & 255;
    return at < kGen1KeyTableSize && kGen1Keys.key[at];
}

int32_t Pc_GetMachineMove(const uint8_t* entry) {
    const int32_t item = entry[0];
    if (ItemList_IsFirstGenEntry(entry)) {
        // Items 201 to 250 are machines 1 to 50, and items 196 to 200 follow as 51 to 55: item 198
        // gives 198 - 196 + 51 = 53.
        if (item >= 201 && item <= 250) {
            return MachineGen1_GetMove(item - 200);
        }
        return item >= 196 && item <= 200 ? MachineGen1_GetMove(item - 196 + 51) : 0;
    }
    if (item == 0) {
        return 0;
    }
    // A second-generation machine's number is its place in the table, counted from 1. Item 0 has
    // returned already, so an empty entry cannot match a table place that holds 0.
    for (int32_t m = 1; m <= kItemListMachines; m++) {
        if (gBoxListMachineItems[m - 1] == item) {
            return Machine_GetMove(m);
        }
    }
    return 0;
}

bool Pc_ItemHasClass(const uint8_t* entry, uint32_t mask) {
    // Any one of the mask's bits is enough, so a caller may ask for several classes at once.
    return entry != nullptr && (ClassesOf(entry) & mask) != 0;
}

// Tests the classes in the same order as Pc_UseItemOn, so an item is judged by the branch that
// will apply it. Eggs and the placeholder species accept nothing.
bool Pc_CanUseItemOn(const PcListEntry* creature, const uint8_t* entry) {
    if (creature == nullptr || entry == nullptr) {
        return false;
    }
    const CreatureRecord& c = creature->record;
    if ((c.flags & kCreatureFlagEgg) != 0 || c.species == kPcPlaceholderSpecies) {
        return false;
    }
    const uint32_t classes = ClassesOf(entry);
    if ((classes & kPcItemMachine) != 0) {
        const int32_t move = Pc_GetMachineMove(entry);
        return Evolve_KnowsMove(&c, move) == 0 && LearnsMachine(c.species, move);
    }
    if ((classes & kPcItemLevel) != 0) {
        return c.level < 100;
    }
    if (const int32_t stat = StatIndex(classes); stat >= 0) {
        return c.stat_exp[stat] < kPcStatExpCap;
    }
    if ((classes & kPcItemPp) != 0) {
        for (int32_t i = 0; i < 4; i++) {
            // 192 is 3 << 6, so a byte below it has fewer than three raises. One such move is
            // enough for a yes, which does not mean that the slot in gPcChosenMove is the one that
            // can be raised.
            if (!IsEmptyMove(c.moves[i]) && c.pp[i] < 192) {
                return true;
            }
        }
        return false;
    }
    return (classes & kPcItemStones) != 0 && StoneTarget(classes, c.species) != 0;
}

// Does not ask whether the item has an effect: the entry is used up even when a PP raise changes
// nothing, so Pc_CanUseItemOn belongs before it. A stone has no branch here; it only marks the box
// and is consumed.
void Pc_UseItemOn(PcListEntry* creature, uint8_t* entry) {
    if (creature == nullptr || entry == nullptr) {
        return;
    }
    CreatureRecord& c = creature->record;
    const uint32_t classes = ClassesOf(entry);
    if ((classes & kPcItemMachine) != 0) {
        Evolve_PutMove(&c, Pc_GetMachineMove(entry));
        // A machine that is also a key item teaches its move but is not used up, and it adds no
        // friendship.
        if ((classes & kPcItemKey) != 0) {
            MarkChanged(creature);
            return;
        }
        AddFriendship(c, true);
    } else if ((classes & kPcItemLevel) != 0) {
        if (c.level < 100) {
            c.level++;
        }
        // Experience is set to the value for the level, so the two agree after the raise.
        c.experience = Creature_ExpForLevel(c.species, c.level);
        AddFriendship(c, false);
    } else if (const int32_t stat = StatIndex(classes); stat >= 0) {
        // The limit is tested before the sum, so the word can neither pass the cap nor wrap
        // around.
        c.stat_exp[stat] = c.stat_exp[stat] < kPcStatExpCap - kPcStatExpStep ? uint16_t(c.stat_exp[stat] + kPcStatExpStep)
                                                                             : kPcStatExpCap;
        AddFriendship(c, false);
    } else if ((classes & kPcItemPp) != 0) {
        RaisePp(c, gPcChosenMove & 3);
    }
    MarkChanged(creature);
    // Comes last because it may remove the entry from its list, after which the pointer can stand
    // on another item.
    Pc_ConsumeItem(entry);
}

void Pc_GiveItem(PcListEntry* creature, uint8_t* entry) {
    if (creature == nullptr || entry == nullptr) {
        return;
    }
    // Overwrites whatever the creature held without putting it in a list, so a held item has to be
    // taken first. The number is copied before the entry is consumed.
    creature->record.held_item = entry[0];
    MarkChanged(creature);
    Pc_ConsumeItem(entry);
}

void Pc_ConsumeItem(uint8_t* entry) {
    if (entry == nullptr || gItemLists == nullptr || Pc_ItemHasClass(entry, kPcItemKey)) {
        return;
    }
    // The entry must lie inside one of the item lists, since its list is found from the pointer.
    // Key items returned above and are never used up.
    const int32_t list = ItemList_FindList(entry);
    gItemLists->changed[list] = 1;
    if (entry[1] > 0) {
        entry[1]--;
    }
    if (entry[1] == 0) {
        ItemList_RemoveEmpty(list);
    }
}

void Pc_TakeHeldItem(PcListEntry* creature, int32_t destination) {
    if (creature == nullptr) {
        return;
    }
    CreatureRecord& c = creature->record;
    const uint8_t held = c.held_item;
    MailRecord* mail = Item_IsMail(held) ? Pc_FindMailOfCreature(creature) : nullptr;
    // Destinations 2 to 4 are the item lists 0 to 2, so 3 adds the item to list 1; a mail's text
    // is deleted on this path. Destinations 0 and 1 keep the text and move it to the cartridge's
    // or the game's mailbox.
    if (destination >= 2 && destination <= 4) {
        Pc_DeleteMail(mail);
        ItemList_AddOne(held, destination - 2);
    } else if ((destination == 0 || destination == 1) && mail != nullptr) {
        if (!Item_IsMail(mail->item)) {
            mail->item = held;
        }
        Pc_AppendMailToList(mail, destination == 0 ? kPcCartMailbox : kPcConsoleMailbox);
    }
    const bool stored = creature->box != nullptr && creature->box->group != nullptr &&
                        creature->box->group->kind == kPcGroupStoredBoxes;
    // For a creature in the game's boxes reserved31 is a mail slot counted from 1, with 0 for
    // none: slot 1 frees gBoxListMailSlots[0]. The link is cut only after the mail has been
    // deleted or copied above.
    if (stored && c.reserved31 >= 1 && c.reserved31 <= kPcMailSlots) {
        gBoxListMailSlots[c.reserved31 - 1] = 0;
    }
    if (stored) {
        c.reserved31 = 0;
    }
    c.held_item = 0;
    MarkChanged(creature);
}

void Pc_MergeItemStacks(int32_t list, int32_t index) {
    uint8_t* first = ItemList_GetEntry(list, 0);
    const int32_t count = ItemList_GetCount(list);
    if (first == nullptr || index < 0 || index >= count) {
        return;
    }
    auto* e = reinterpret_cast<uint8_t(*)[2]>(first);
    const uint8_t item = e[index][0];
    int32_t total = 0, others = 0;
    for (int32_t i = 0; i < count; i++) {
        if (e[i][0] == item) {
            total += e[i][1];
            others += i != index ? 1 : 0;
        }
    }
    // Stacks of 99 side by side; a list that cannot hold them all (stacks above 99 in an edited
    // save) is left as it was.
    const int32_t stacks = (total + kItemListStack - 1) / kItemListStack;
    const int32_t room = ItemList_Capacity(list) + 1 - count;
    if (others == 0 || total == 0 || stacks > others + 1 + room) {
        return;
    }
    for (int32_t i = 0; i < count; i++) {
        if (e[i][0] == item && i != index) {
            e[i][1] = 0;
        }
    }
    // A count of 1 keeps the chosen entry alive while the emptied ones are removed. Removal can
    // shift it, for instance from index 4 to 3 when index 1 goes, so it is searched for again; the
    // search ends because this entry is still there.
    e[index][1] = 1;
    ItemList_RemoveEmpty(list);
    int32_t at = 0;
    while (e[at][0] != item) {
        at++;
    }
    e[at][1] = uint8_t(std::min<int32_t>(total, kItemListStack));
    // The first stack has taken up to 99, and the rest goes in right behind it: 250 becomes 99, 99
    // and 52, while a total of 99 or less inserts nothing.
    for (int32_t left = total - kItemListStack; left > 0; left -= kItemListStack) {
        const uint8_t stack[2] = {item, uint8_t(std::min<int32_t>(left, kItemListStack))};
        ItemList_InsertEntry(list, stack, ++at);
    }
    gItemLists->changed[list] = 1;
}

// A machine shows its move in two rows, name, type and PP on y1 and power and accuracy on y2.
// Other items show only their description at x1, y1.
void Pc_DrawMachineInfo(const uint8_t* entry, int32_t y1, int32_t y2, int32_t x1, int32_t x2, int32_t x3,
                        int32_t x4) {
    if (entry == nullptr || entry[0] == 0) {
        return;
    }
    const int32_t move = Pc_GetMachineMove(entry);
    if (move == 0) {
        const int32_t file = ItemList_IsFirstGenEntry(entry) ? kGen1Descriptions : kGen2Descriptions;
        const char* text = Msg_Get(file, entry[0] - 1);
        if (text == nullptr) {
            return;
        }
        Text_Begin();
        Text_DrawFormat(x1, y1, "%s", text);
        Text_End();
        return;
    }
    Text_Begin();
    Text_DrawFormat(x3, y1, "%s%d", Text(kMoveTexts, 11), int(Move_GetBasePp(move)));
    const int32_t power = Move_GetPower(move);
    // A power of 0 or 1 is not shown as a number; message 14 takes its place.
    if (power > 1) {
        Text_DrawFormat(x1, y2, "%s%d", Text(kMoveTexts, 12), int(power));
    } else {
        Text_DrawFormat(x1, y2, "%s%s", Text(kMoveTexts, 12), Text(kMoveTexts, 14));
    }
    Text_DrawFormat(x4, y2, "%s%d", Text(kMoveTexts, 13), int(Evolve_AccuracyPercent(Move_GetAccuracy(move))));
    uint8_t colour[3];
    LabUi_GetTypeColor(colour, uint8_t(Move_GetType(move)));
    Text_SetColor(colour[0], colour[1], colour[2], 255);
    const char* name = Move_GetName(move);
    const char* type = Type_GetName(Move_GetType(move));
    Text_DrawFormat(x1, y1, "%s", name != nullptr ? name : "");
    Text_DrawFormat(x2, y1, "%s", type != nullptr ? type : "");
    // White is set again so that text drawn later does not keep the type's colour.
    Text_SetColor(255, 255, 255, 255);
    Text_End();
}

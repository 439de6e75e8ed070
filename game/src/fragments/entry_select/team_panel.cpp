// The entry select's team panel: admission under the cup's rules, adding and removing members,
// the team menu and its notices, the member review, the held-item assignment, registration and
// the shuffle to the next slot, its place, redraw rectangles and drawing.
#include "fragments/entry_select/team_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/rules.h"
#include "data/save_records.h"
#include "data/session.h"
#include "fragments/entry_select/box_list.h"
#include "fragments/entry_select/entry_menus.h"
#include "fragments/entry_select/choice_window.h"
#include "fragments/entry_select/entry_context.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

const ChoiceMenu* MenuOf(int32_t n) {
    return EntrySelect_GetMenu(n);
}

// Null when the screen has no entry. The callers take that as no rules at all: no flag is set, no
// creature is refused and no level sum is broken.
const RulesRecord* Rules(const TeamPanel* p) {
    return EntrySelect_Entry(p->screen) != nullptr ? EntrySelect_Entry(p->screen)->rules : nullptr;
}

bool Flag(const TeamPanel* p, RulesFlag flag) {
    const RulesRecord* r = Rules(p);
    return r != nullptr && Rules_TestFlag(r, flag);
}

bool Filled(const MemberEntry& m) {
    return m.creature.species != 0;
}

// Used both as the number of members and as the index of the next free cell, which is right only
// while the filled cells are packed from cell 0 without gaps.
int32_t Count(const TeamPanel* p) {
    return MenuLib_CountPartyEntries(p->party.members);
}

BoxList* List(const TeamPanel* p) {
    return EntrySelect_BoxList(p->screen);
}

ChoiceWindow* Box(TeamPanel* p) {
    return EntrySelect_Choice(p->screen);
}

// Called again each frame while a menu is up. The callers read 0 as no answer yet and stay in
// their state; `number` is a value handed on with the menu, such as the level sum limit.
int32_t Ask(TeamPanel* p, const ChoiceMenu* menu, int32_t number = -1) {
    return EntrySelect_ChoicePoll(Box(p), menu, p->party.port, number);
}

void CloseBox(TeamPanel* p) {
    EntrySelect_ChoiceClose(Box(p));
}

// `registration` is -1 outside registration, as TeamPanel_Init leaves it. From 0 up it numbers the
// team being registered, and the shuffle raises it by one for each further team.
bool Registering(const TeamPanel* p) {
    return p->registration >= 0;
}

ScreenRect CellRect(const TeamPanel* p, int32_t n) {
    const ScreenRect place = TeamPanel_Place(p);
    return MenuLib_GetCellRect(place.x, place.y, n);
}

// The card gets a pointer to the panel's own entry under the cursor, so the cursor has to be on
// the right member before this is called.
void OpenCard(TeamPanel* p, int32_t mode, int32_t sound) {
    uint32_t blocked[kMenuItemSetWords];
    TeamPanel_BuildItemBlockSet(p, blocked, p->party.cursor);
    const ScreenRect from = CellRect(p, p->party.cursor);
    CreatureCard_Open(p->screen, mode, &p->party.members[p->party.cursor], blocked, &from, sound);
}

void CloseCardAndPicker(TeamPanel* p) {
    CreatureCard_Close(p->screen);
    ItemPicker_Close(p->screen);
}

// The team into the box; false without a box, with the box full or when the write failed.
bool Register(TeamPanel* p) {
    // Zeroed first, so the entries past the member count go to the box with species 0, which
    // TeamPanel_Init reads back as empty cells.
    EntryMember members[6] = {};
    const int32_t n = Count(p);
    for (int32_t k = 0; k < n; k++) {
        members[k].creature = p->party.members[k].creature;
        // The origin bytes travel in the record's `unused` field; TeamPanel_Init copies them back
        // from there. Without them a reloaded member could not be told apart from another
        // individual in the duplicate tests.
        std::memcpy(members[k].unused, p->party.members[k].origin, sizeof p->party.members[k].origin);
    }
    // One byte longer than the panel's name and zeroed, so the copy ends in a zero even if the
    // name fills its whole array.
    char name[sizeof p->party.name + 1] = {};
    std::memcpy(name, p->party.name, sizeof p->party.name);
    return EntrySelect_SaveTeamToBox(p->screen, members, n, name, uint16_t(p->party.trainer_id)) != 0;
}

// The first free slot stands in for the number of teams, which holds while the box fills without
// gaps. With teams in slots 0 to 3 it gives 4.
int32_t TeamBoxCount(const TeamPanel* p) {
    if (EntrySelect_Entry(p->screen) == nullptr || int8_t(EntrySelect_Entry(p->screen)->unused) < 0) {
        return 0;
    }
    return Box_FindFreeSlot();
}

void Close(TeamPanel* p, int32_t style) {
    BoxList_RequestClose(List(p), style);
    TeamPanel_ReportMove(p, 0);
    p->state = kTeamPanelClosing;
}

// The answers lead to registration (2, 3), review (4), a fresh team (5) or the item pass (6).
// Backing out with -1 returns to picking, and the next-pick state then empties the cursor cell:
// six members put the cursor on cell 5 and the sixth is dropped, while four put it on cell 4,
// which is already empty.
void TeamMenu(TeamPanel* p) {
    const int32_t r = Ask(p, MenuOf(kMenuTeam0 + TeamPanel_MenuIndex(p)));
    switch (r) {
        case 1: Close(p, p->close_style); break;
        case 2:
        case 3: p->state = kTeamPanelRegister; break;
        case 4:
            MenuLib_GlidePartyCursor(&p->party, 0);
            p->state = kTeamPanelReview;
            break;
        case 5:
            MenuLib_ClearPartySpecies(&p->party);
            MenuLib_GlidePartyCursor(&p->party, 0);
            p->state = kTeamPanelNextPick;
            break;
        case 6:
            // The items are put aside and cleared before the pass, so the block set holds just
            // what has been handed out in this pass. Backing out at the first member restores them
            // from `saved_items`.
            for (int32_t k = 0; k < 6; k++) {
                p->saved_items[k] = p->party.members[k].creature.held_item;
                p->party.members[k].creature.held_item = 0;
            }
            MenuLib_GlidePartyCursor(&p->party, 0);
            p->state = kTeamPanelItemCard;
            break;
        case -1: {
            const int32_t n = Count(p);
            MenuLib_GlidePartyCursor(&p->party, n == 6 ? 5 : n);
            p->state = kTeamPanelNextPick;
            break;
        }
        default: break;
    }
}

// Input is ignored while the cursor glides, so a press cannot act on a cell it has not reached
// yet. Confirm is tested before back and wins when both are pressed; on an empty cell it falls
// through to the other tests.
void Review(TeamPanel* p, uint16_t buttons) {
    EntrySelect_ChoiceOpen(Box(p), MenuOf(kMenuReviewHint), p->party.port, -1);
    if (MenuLib_IsPartyCursorGliding(&p->party)) {
        return;
    }
    if ((buttons & 0x8000) != 0 && Filled(p->party.members[p->party.cursor])) {
        Sound_PlayEventEffect(kSoundEventConfirm);
        CloseBox(p);
        p->state = kTeamPanelOpenCard;
    } else if ((buttons & 0x4000) != 0) {
        Sound_PlayEventEffect(kSoundEventBack);
        CloseBox(p);
        // A team over the level sum may not return to the menu. The cursor goes to the last
        // member, cell 5 for a team of six, and the next-pick state empties it so that another can
        // be chosen; the lower bound of 0 covers an empty team.
        if (TeamPanel_BreaksLevelSum(p)) {
            MenuLib_GlidePartyCursor(&p->party, std::max(Count(p) - 1, 0));
            p->state = kTeamPanelNextPick;
        } else {
            p->state = kTeamPanelTeamMenu;
        }
    } else {
        MenuLib_MovePartyCursor(&p->party, buttons);
    }
}

// The picker gives -1 while undecided, -2 for back, and otherwise the item number for the member
// under the cursor. Each answer goes back through the item-card state, which reopens card and
// picker for the new member.
void ItemAnswer(TeamPanel* p) {
    const int32_t r = ItemPicker_GetResult(p->screen);
    if (r == -1) {
        return;
    }
    MemberEntry& m = p->party.members[p->party.cursor];
    if (r == -2) {
        // Clearing the item frees it for the earlier members. The member stepped back to keeps its
        // own choice, which is not blocked for itself.
        m.creature.held_item = 0;
        Sound_PlayEventEffect(kSoundEventBack);
        if (p->party.cursor > 0) {
            MenuLib_GlidePartyCursor(&p->party, p->party.cursor - 1);
            p->state = kTeamPanelItemCard;
        } else {
            CloseCardAndPicker(p);
            // Backing out at the first member cancels the whole pass, so all six cells get their
            // earlier items back, including those already answered.
            for (int32_t k = 0; k < 6; k++) {
                p->party.members[k].creature.held_item = p->saved_items[k];
            }
            p->state = kTeamPanelTeamMenu;
        }
        return;
    }
    m.creature.held_item = uint8_t(r);
    Sound_PlayEventEffect(kSoundEventConfirm);
    // The test against 4 keeps the index of the next cell at 5 or below. With four members, the
    // answer for cell 3 finds cell 4 empty and ends the pass.
    if (p->party.cursor <= 4 && Filled(p->party.members[p->party.cursor + 1])) {
        MenuLib_GlidePartyCursor(&p->party, p->party.cursor + 1);
        p->state = kTeamPanelItemCard;
    } else {
        CloseCardAndPicker(p);
        p->state = kTeamPanelTeamMenu;
    }
}

// Tested after the state step, so it judges the state just entered. In the other states a redraw
// needs a gliding cursor, a flash, a colour step or the `changed` mark.
bool RedrawsEveryFrame(uint8_t state) {
    switch (state) {
        case kTeamPanelOpening:
        case kTeamPanelClosing:
        case kTeamPanelItemAnswer:
        case kTeamPanelNextPick:
        case kTeamPanelPicking:
        case kTeamPanelShuffle:
        case kTeamPanelRegister:
        case kTeamPanelReview:
        case kTeamPanelItemCard: return true;
        default: return false;
    }
}

// The panel's address serves as its redraw key and the next number as the prompt's key. Update and
// Draw must use the same pair, or Draw would look up rectangles that were not added.
uint32_t Key(const TeamPanel* p) {
    return uint32_t(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

// Resets `slide` and `registration`, so it has to run before TeamPanel_Open, which sets them. A
// panel in use, or hidden for at most two frames, goes straight to the team menu fully open; one
// hidden for longer waits with `open` at 0.
void TeamPanel_Init(TeamPanel* p, EntrySelectContext* screen, const char* name, int32_t trainer_id,
                    const EntryMember* team, uint8_t* colour) {
    p->screen = screen;
    MenuLib_ResetPartyPanel(&p->party, screen != nullptr ? TeamSelect_GetCurrentPad(screen) : 0, colour);
    std::snprintf(p->party.name, sizeof p->party.name, "%s", name != nullptr ? name : "");
    // Kept as a signed 16-bit number and turned back to unsigned on registration: 40000 is held as
    // -25536 and saved as 40000 again.
    p->party.trainer_id = int16_t(trainer_id);
    for (int32_t k = 0; k < 6; k++) {
        MemberEntry& m = p->party.members[k];
        std::memset(m.origin, 0, sizeof m.origin);
        if (team != nullptr && team[k].creature.species != 0) {
            m.creature = team[k].creature;
            std::memcpy(m.origin, team[k].unused, sizeof m.origin);
            Picture_LoadForCreature(m.picture, m.creature.species, &m.creature);
        } else {
            // Species 0 alone marks a cell as empty. The other creature fields may keep old
            // values, so code reading an item or level must check the species first.
            m.creature.species = 0;
        }
    }
    p->slide = 0;
    p->registration = -1;
    if (p->state != kTeamPanelHidden || p->hidden_frames <= 2) {
        p->state = kTeamPanelTeamMenu;
        p->open = kTeamPanelOpen;
    } else {
        p->state = kTeamPanelWaiting;
        p->open = 0.0f;
    }
}

int32_t TeamPanel_Open(TeamPanel* p, int32_t registration, int32_t slide, int32_t close_style) {
    p->registration = int8_t(registration);
    p->slide = slide;
    p->close_style = close_style;
    p->state = kTeamPanelOpening;
    p->open = 0.0f;
    TeamPanel_ReportMove(p, 1);
    // The cursor starts on the first free cell, or on cell 5 when all six are filled, since a
    // count of 6 would lie past the last cell.
    MenuLib_SetPartyCursor(&p->party, std::min(Count(p), 5));
    return 1;
}

// 0 while the panel is in use and for its first frames hidden. The frames are counted in
// TeamPanel_Update, so a caller waiting for the result has to keep updating the panel; -1 means it
// closed without a member.
int32_t TeamPanel_GetResult(const TeamPanel* p) {
    if (p->state != kTeamPanelHidden || p->hidden_frames < 3) {
        return 0;
    }
    return Count(p) > 0 ? 1 : -1;
}

// The destination needs room for six records. A return of 0 can mean not finished or finished
// empty; TeamPanel_GetResult tells the two apart.
int32_t TeamPanel_CopyTeam(const TeamPanel* p, CreatureRecord* destination) {
    if (TeamPanel_GetResult(p) == 0) {
        return 0;
    }
    const int32_t n = Count(p);
    for (int32_t k = 0; k < n; k++) {
        destination[k] = p->party.members[k].creature;
    }
    return n;
}

// Accepted just in the picking state, with 0 for refused. Unlike the panel's own close, it does
// not ask the box list to close.
int32_t TeamPanel_Abort(TeamPanel* p) {
    if (p->state != kTeamPanelPicking) {
        return 0;
    }
    TeamPanel_ReportMove(p, 0);
    p->state = kTeamPanelClosing;
    return 1;
}

int32_t TeamPanel_ClearAll(TeamPanel* p) {
    if (p->state != kTeamPanelPicking) {
        return 0;
    }
    for (int32_t k = 0; k < 6; k++) {
        MenuLib_EmptyListEntry(&p->party, k, Registering(p) ? 1 : 0);
    }
    BoxList_MarkChanged(List(p));
    MenuLib_GlidePartyCursor(&p->party, 0);
    // Picking resumes through the next-pick state, because the box list has to grant input again
    // first.
    p->state = kTeamPanelNextPick;
    p->changed = 1;
    return 1;
}

bool TeamPanel_CanAdd(const TeamPanel* p, const MemberEntry* e) {
    if (e->creature.species == 0) {
        return false;
    }
    const RulesRecord* rules = Rules(p);
    if (rules != nullptr && !Rules_AllowsCreature(rules, &e->creature)) {
        return false;
    }
    // With the flag set, two members may share a species and only the same individual, known by
    // its origin bytes, is refused. Without it, or without rules, any second member of the species
    // is refused, whatever its origin.
    const bool same_species = rules != nullptr && Rules_TestFlag(rules, RulesFlag::SameSpecies);
    for (const MemberEntry& m : p->party.members) {
        if (!Filled(m)) {
            continue;
        }
        if (same_species ? std::memcmp(m.origin, e->origin, sizeof m.origin) == 0
                         : m.creature.species == e->creature.species) {
            return false;
        }
    }
    return true;
}

bool TeamPanel_HasIndividual(const TeamPanel* p, const MemberEntry* e) {
    for (const MemberEntry& m : p->party.members) {
        if (Filled(m) && std::memcmp(m.origin, e->origin, sizeof m.origin) == 0) {
            return true;
        }
    }
    return false;
}

bool TeamPanel_IsItemHeld(const TeamPanel* p, int32_t item) {
    if (Flag(p, RulesFlag::SameItem)) {
        return false;
    }
    for (const MemberEntry& m : p->party.members) {
        if (Filled(m) && m.creature.held_item == item) {
            return true;
        }
    }
    return false;
}

// Bit n set means item n may not be picked. The set is cleared first, so callers can pass an
// uninitialised array; it stays empty when shared items are allowed or the member index is outside
// 0 to 5.
void TeamPanel_BuildItemBlockSet(const TeamPanel* p, uint32_t* set, int32_t n) {
    std::memset(set, 0, kMenuItemSetWords * sizeof(uint32_t));
    if (Flag(p, RulesFlag::SameItem) || n < 0 || n > 5) {
        return;
    }
    if (Filled(p->party.members[n])) {
        MenuLib_BlockForeignSpeciesItems(set, p->party.members[n].creature.species);
    }
    for (int32_t k = 0; k < 6; k++) {
        const MemberEntry& m = p->party.members[k];
        // The member's own item is skipped so it can be chosen again, and item 0 is skipped
        // because it means holding nothing, which any number of members may do.
        if (k != n && Filled(m) && m.creature.held_item != 0) {
            MenuLib_SetBit(set, m.creature.held_item, true);
        }
    }
}

// Tests the three lowest levels: if even they exceed the limit, no three members fit. With a limit
// of 155, levels 50, 52 and 53 just pass, while 50, 52 and 54 give 156 and break it.
bool TeamPanel_BreaksLevelSum(const TeamPanel* p) {
    const RulesRecord* r = Rules(p);
    return r != nullptr && r->level_sum_limit < MenuLib_GetLowestTrioLevelSum(p->party.members);
}

int32_t TeamPanel_AddMember(TeamPanel* p, const MemberEntry* entry, int32_t item) {
    if (p->state != kTeamPanelPicking) {
        return 0;
    }
    p->changed = 1;
    MenuLib_SetPartyEntry(&p->party, entry, p->party.cursor, 0);
    // Written after the entry is copied in, so the item passed by the caller replaces the one the
    // entry carried.
    p->party.members[p->party.cursor].creature.held_item = uint8_t(item);
    if (MenuLib_IsPartyFull(&p->party)) {
        CloseBox(p);
        p->state = TeamPanel_BreaksLevelSum(p) ? kTeamPanelLevelSum : kTeamPanelTeamMenu;
        return 1;
    }
    int32_t n = p->party.cursor;
    // Looks for the next empty cell, wrapping past the end: from cell 5 with only cell 2 free it
    // tries 0, 1 and 2. It ends because a full party has already returned above.
    do {
        n = (n + 1) % 6;
    } while (Filled(p->party.members[n]));
    MenuLib_GlidePartyCursor(&p->party, n);
    p->state = kTeamPanelNextPick;
    return 1;
}

// Returns 0 when not picking, -1 when an empty team makes the panel close, and 1 when the step
// back was handled.
int32_t TeamPanel_RemoveLast(TeamPanel* p) {
    if (p->state != kTeamPanelPicking) {
        return 0;
    }
    if (Count(p) == 0) {
        TeamPanel_ReportMove(p, 0);
        p->state = kTeamPanelClosing;
        return -1;
    }
    // The cursor can rest on a filled cell here after the card returned straight to picking. Back
    // then leads to the review and removes nobody.
    if (Filled(p->party.members[p->party.cursor])) {
        p->state = kTeamPanelReview;
        return 1;
    }
    // Adding 5 modulo 6 is one step back without going negative: cell 3 gives 2, and cell 0 gives
    // 5.
    const int32_t n = (p->party.cursor + 5) % 6;
    MenuLib_GlidePartyCursor(&p->party, n);
    MenuLib_EmptyListEntry(&p->party, n, Registering(p) ? 1 : 0);
    p->changed = 1;
    p->state = kTeamPanelNextPick;
    return 1;
}

// Ends picking early with at least one member, if the rules allow fewer than six. Without rules
// the flag reads as false and a short team is refused.
int32_t TeamPanel_FinishShort(TeamPanel* p) {
    if (Count(p) < 1 || !Flag(p, RulesFlag::FewerThanSix)) {
        return 0;
    }
    CloseBox(p);
    p->state = kTeamPanelTeamMenu;
    return 1;
}

bool TeamPanel_IsRegistering(const TeamPanel* p) {
    return Registering(p);
}

bool TeamPanel_IsClosed(const TeamPanel* p) {
    return p->state == kTeamPanelHidden && p->hidden_frames > 2;
}

bool TeamPanel_ShowsCursor(const TeamPanel* p) {
    switch (p->state) {
        case kTeamPanelCheckSum:
        case kTeamPanelOpenCard:
        case kTeamPanelItemAnswer:
        case kTeamPanelNextPick:
        case kTeamPanelPicking:
        case kTeamPanelCardWait: return true;
        // Depends on the numeric order of the states: adding or renumbering one around 16 changes
        // whether the cursor shows.
        default: return p->state > 16;
    }
}

bool TeamPanel_IsBrowsingMembers(const TeamPanel* p) {
    return p->state == kTeamPanelReview;
}

bool TeamPanel_ShowsPrompt(const TeamPanel* p) {
    return !Filled(p->party.members[p->party.cursor]) && p->state == kTeamPanelPicking && !Registering(p);
}

// Six team menus follow each other from `kMenuTeam0`: 0 to 2 when held items are allowed, 3 to 5
// when not. Within each three come the plain menu, the one for registering and the one without a
// team box, so no items and no box gives 3 + 2 = 5.
int32_t TeamPanel_MenuIndex(const TeamPanel* p) {
    int32_t n = Flag(p, RulesFlag::HeldItemsAllowed) ? 0 : 3;
    if (Registering(p)) {
        return n + 1;
    }
    const bool box = EntrySelect_Entry(p->screen) != nullptr && int8_t(EntrySelect_Entry(p->screen)->unused) >= 0;
    return box ? n : n + 2;
}

namespace {

ScreenRect PlaceAt(const TeamPanel* p, float open) {
    ScreenRect r{kTeamPanelX, kTeamPanelY, kTeamPanelWidth, kTeamPanelHeight};
    // In the first half the factor falls from 1 to 0 and the panel leaves towards x 640; in the
    // second it starts one panel width left of the screen and returns home. At 0.25 and 0.75 the
    // factor is the same, Ease2(0.5), but the far ends differ.
    if (p->state == kTeamPanelShuffle) {
        const float s = p->shuffle;
        const float start = s < 0.5f ? 640.0f : -float(kTeamPanelWidth);
        const float f = s < 0.5f ? MenuLib_Ease2(2.0f * (0.5f - s)) : MenuLib_Ease2(2.0f * (s - 0.5f));
        r.x = int16_t(start + (float(kTeamPanelX) - start) * f);
    } else if (p->slide != 0 && Filled(p->party.members[0]) &&
               (p->state == kTeamPanelHidden || p->state == kTeamPanelClosing)) {
        // As the eased fraction goes from 0 to 1, y goes from -143 to -143 + 234 = 91. Without a
        // first member the panel stays in place.
        r.y = int16_t(-143.0f + 234.0f * MenuLib_Ease2(open / kTeamPanelOpen));
    }
    return r;
}

}  // namespace

ScreenRect TeamPanel_Place(const TeamPanel* p) {
    return PlaceAt(p, p->open);
}

void TeamPanel_ReportMove(const TeamPanel* p, int32_t opening) {
    const ScreenRect hidden = PlaceAt(p, 0.0f);
    const ScreenRect shown = PlaceAt(p, kTeamPanelOpen);
    if (opening != 0) {
        func_81609A90(&hidden, &shown);
    } else {
        func_81609A90(&shown, &hidden);
    }
}

void TeamPanel_Update(TeamPanel* p, MenuRectList* lists) {
    const float t = MenuLib_GetTime60();
    const uint16_t buttons = Input_Repeated(p->party.port);
    // Read before anything moves the cursor, so the frame in which a glide ends still counts as
    // changed and the cursor is redrawn at rest.
    const bool was_gliding = MenuLib_IsPartyCursorGliding(&p->party);
    switch (p->state) {
        case kTeamPanelHidden:
            // The cap keeps the count from running over and making a long-closed panel look as if
            // it had just been hidden.
            if (p->hidden_frames < 255) {
                p->hidden_frames++;
            }
            break;
        case kTeamPanelOpening:
            p->open += t;
            if (p->open >= kTeamPanelOpen) {
                p->open = kTeamPanelOpen;
                p->state = MenuLib_IsPartyFull(&p->party) ? kTeamPanelTeamMenu : kTeamPanelNextPick;
            }
            break;
        case kTeamPanelClosing:
            p->open -= t;
            if (p->open <= 0.0f) {
                p->open = 0.0f;
                p->state = kTeamPanelHidden;
                p->hidden_frames = 0;
            }
            break;
        case kTeamPanelTeamMenu: TeamMenu(p); break;
        case kTeamPanelRegistered: {
            const ChoiceMenu* menu = Registering(p) ? MenuOf(kMenuRegisteredInBox) : MenuOf(kMenuRegisteredForBattle);
            if (Ask(p, menu) != 0) {
                // A battle team closes the panel after the notice. When registering, a count of 10
                // means the box's ten slots are taken, so no further team is offered.
                if (!Registering(p) || TeamBoxCount(p) > 9) {
                    Close(p, 0);
                } else {
                    p->state = kTeamPanelAnother;
                }
            }
            break;
        }
        case kTeamPanelNotRegistered:
            if (Ask(p, MenuOf(kMenuNotRegistered)) != 0) {
                CloseBox(p);
                p->state = kTeamPanelTeamMenu;
            }
            break;
        case kTeamPanelLevelSum: {
            const RulesRecord* r = Rules(p);
            // The limit goes along as the menu's number. Once answered, the review starts at the
            // first member, and leaving it is what forces a member out.
            if (Ask(p, MenuOf(kMenuLevelSum), r != nullptr ? r->level_sum_limit : 0) != 0) {
                MenuLib_GlidePartyCursor(&p->party, 0);
                p->state = kTeamPanelReview;
            }
            break;
        }
        case kTeamPanelCheckSum:
            CloseBox(p);
            p->state = TeamPanel_BreaksLevelSum(p) ? kTeamPanelLevelSum : kTeamPanelTeamMenu;
            break;
        case kTeamPanelOpenCard:
            OpenCard(p, 1, Registering(p) ? kSoundEventCardOpenRegistering : kSoundEventFinish);
            p->state = kTeamPanelCardWait;
            break;
        case kTeamPanelItemAnswer: ItemAnswer(p); break;
        case kTeamPanelAnother: {
            const int32_t r = Ask(p, MenuOf(kMenuAnother));
            if (r == -1) {
                Close(p, p->close_style);
            } else if (r == 1) {
                p->shuffle = 0.0f;
                p->shuffle_half = 0;
                p->state = kTeamPanelShuffle;
            }
            break;
        }
        case kTeamPanelNextPick:
            // Waits here until the box list accepts input, then empties the cursor cell. States
            // that want a member dropped only place the cursor on it and come here.
            if (BoxList_RequestInput(List(p)) != 0) {
                MenuLib_EmptyListEntry(&p->party, p->party.cursor, Registering(p) ? 1 : 0);
                p->changed = 1;
                p->state = kTeamPanelPicking;
            }
            break;
        case kTeamPanelCardWait: {
            int32_t item = 0;
            const int32_t r = CreatureCard_GetResult(p->screen, &item);
            if (r == 2) {
                p->state = kTeamPanelReview;
                p->open = kTeamPanelOpen;
            } else if (r == 1) {
                // Goes to picking without passing the next-pick state, so the member under the
                // cursor stays until another is added over it.
                BoxList_RequestInput(List(p));
                p->changed = 1;
                p->state = kTeamPanelPicking;
            }
            break;
        }
        case kTeamPanelShuffle:
            p->shuffle += t / 16.0f;
            // At the halfway point the panel is off the screen, so the number and the cells can
            // change unseen. `shuffle_half` lets this happen once, and a long frame that jumps
            // past 0.5 still triggers it.
            if (p->shuffle >= 0.5f && p->shuffle_half == 0) {
                p->shuffle_half = 1;
                p->registration++;
                MenuLib_ClearPartySpecies(&p->party);
                MenuLib_SetPartyCursor(&p->party, 0);
            }
            if (p->shuffle >= 1.0f) {
                p->shuffle = 1.0f;
                p->state = kTeamPanelNextPick;
            }
            break;
        case kTeamPanelRegister: {
            const int32_t was = EntrySelect_ChoiceClose(Box(p));
            // The write happens only if the choice window was closed or answered; in any other
            // state Register is not called and the panel goes to the not-registered notice.
            const bool idle = was == kChoiceClosed || was == kChoiceAnswered;
            p->state = idle && Register(p) ? kTeamPanelRegistered : kTeamPanelNotRegistered;
            break;
        }
        case kTeamPanelReview: Review(p, buttons); break;
        case kTeamPanelItemCard: {
            OpenCard(p, 3, Registering(p) ? kSoundEventCardFlash : kSoundEventFinish);
            uint32_t blocked[kMenuItemSetWords];
            TeamPanel_BuildItemBlockSet(p, blocked, p->party.cursor);
            ItemPicker_Open(p->screen, p->saved_items[p->party.cursor], blocked);
            p->state = kTeamPanelItemAnswer;
            break;
        }
        default: break;
    }
    MenuLib_StepPartyCursor(&p->party);
    // Asked before the flashes are stepped, so the frame in which the last one runs out is still
    // redrawn.
    const bool flashing = MenuLib_AnyEntryFlashes(&p->party);
    MenuLib_StepEntryFlashes(&p->party);
    bool colour = false;
    if (p->party.colour != nullptr && p->screen != nullptr) {
        colour = MenuLib_StepColorToward(p->party.colour, MenuLib_GetPlayerColour(EntrySelect_Participant(p->screen)));
    }
    bool changed = colour || RedrawsEveryFrame(p->state) || was_gliding ||
                   MenuLib_IsPartyCursorGliding(&p->party) || flashing;
    // The mark is used up only on a frame with no other reason to redraw. Set during a glide, it
    // stays and causes one more redraw after things settle.
    if (!changed && p->changed != 0) {
        changed = true;
        p->changed = 0;
    }
    if (lists == nullptr) {
        return;
    }
    const ScreenRect place = TeamPanel_Place(p);
    // Added even when nothing changed, with the flag at 0. The place is taken after the state
    // step, so it matches what Draw computes from the same state.
    MenuLib_AddRect(lists, Key(p), changed ? 1 : 0, place.x, place.y, place.width, place.height);
    if (TeamPanel_ShowsPrompt(p)) {
        const ScreenRect cell = MenuLib_GetCellRect(place.x, place.y, p->party.cursor);
        MenuLib_AddRect(lists, Key(p) + 1, 1, cell.x, cell.y, cell.width, cell.height);
    }
}

// Without lists the panel is drawn unconditionally. With them, TeamPanel_Update has to have added
// this frame's rectangles first, since the keys are looked up there.
void TeamPanel_Draw(TeamPanel* p, const MenuRectList* lists) {
    if (lists != nullptr && MenuLib_IsRectMarked(lists, Key(p)) == 0) {
        return;
    }
    const ScreenRect place = TeamPanel_Place(p);
    const EntrySelectContext* s = p->screen;
    PartyPanelLook look{};
    look.registration = p->registration;
    look.participant = EntrySelect_Participant(s);
    look.alpha = std::clamp(p->open / kTeamPanelOpen, 0.0f, 1.0f);
    look.background = EntrySelect_Background(s);
    look.cursor = TeamPanel_ShowsCursor(p) ? 1 : 0;
    look.reviewing = TeamPanel_IsBrowsingMembers(p) ? 1 : 0;
    look.placeholder = Registering(p) ? EntrySelect_Placeholder(s) : nullptr;
    MenuLib_DrawPartyPanel(place.x, place.y, &p->party, look);
    // The prompt has its own key on top of the panel's, but is reached only when the panel's
    // rectangle is marked as well.
    if (TeamPanel_ShowsPrompt(p) && (lists == nullptr || MenuLib_IsRectMarked(lists, Key(p) + 1) != 0)) {
        const ScreenRect cell = MenuLib_GetCellRect(place.x, place.y, p->party.cursor);
        MenuLib_DrawCellPrompt(cell.x + cell.width / 2, cell.y + cell.height / 2, p->party.cursor);
    }
}

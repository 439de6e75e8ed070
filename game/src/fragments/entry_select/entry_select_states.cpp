// The entry select's screen record (EntrySelectContext: its choice window and placeholder picture,
// then the states' scalars) and its ten states: the set-up (region "PPCT"; a cartridge that failed
// to load drops its participant's source and members; the first present participant starts by its
// source; the balloons), the enter and update handler of each state over the rest of the fragment's
// menus, lists and views (declared in pending/pending.h, built in entry_views.cpp; the clearing of
// the views' choice flags, which no view has, stays in pending/entry_select_pending.cpp), each
// update ending with the menu library's edge sounds of the frame's window moves; balloon 1's text
// (given and reopened only when it is new), the drawing by state, the cartridge reload, the
// third-edition test, and EntrySelect_SaveTeamToBox (the team at the box's first free slot, the
// bank sealed and written; 0 when there is no box, the box is full or the bank's write failed).
#include <cstdio>
#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "data/session.h"
#include "data/handheld_text.h"
#include "fragments/balloons/balloons.h"
#include "fragments/entry_select/entry_select.h"
#include "fragments/menu_library/menu_library.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "models/model_loader.h"
#include "models/model_views.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"

namespace {

constexpr int32_t kMessages = 15;
constexpr int32_t kPromptEntry = 93;
constexpr int32_t kSecondBalloonEntry = 43;
constexpr int32_t kKindTwoFirstEntry = 48;
constexpr int32_t kPlaceholderSpecies = 132;

// The box-team list's saved choice of participant 0 when at most one human takes part; it
// outlives the screen.
int32_t gSavedBoxChoice = 0;

EntrySetup* Setup(EntrySelectContext* c) {
    return c->setup;
}

// The field named unused holds the team box's number. It is read as signed, so a byte of 255
// becomes -1, and a negative number means there is no box.
int32_t TeamBox(const EntrySetup* setup) {
    return int8_t(setup->unused);
}

const char* Text(int32_t entry) {
    const char* text = Msg_Get(kMessages, entry);
    return text != nullptr ? text : "";
}

// The rules' name: message file 15's entry when the record names one, else its own text.
const char* RulesName(const RulesRecord* rules) {
    if (rules == nullptr) {
        return "";
    }
    // Two bytes, high byte first, form a signed entry number: 0 and 43 give entry 43, while 255
    // and 255 give -1 and select the record's own text.
    const int16_t entry = int16_t(rules->extra[0] << 8 | rules->extra[1]);
    if (entry >= 0) {
        return Text(entry);
    }
    // The copy adds the terminator that the record's field may lack. It is static because
    // EntrySelectContext keeps the returned pointer as its balloon text; the next call for such a
    // record overwrites it.
    static char own[sizeof(rules->name) + 1];
    std::memcpy(own, rules->name, sizeof(rules->name));
    own[sizeof(rules->name)] = 0;
    return own;
}

void ClearSlots(EntrySetup* setup, int32_t participant) {
    std::memset(setup->parties[participant], 0, sizeof(setup->parties[participant]));
}

// The remembered box choice is used only for participant 0, and only while no second human takes
// part.
bool SavesChoice(const EntrySelectContext* c) {
    return c->participant == 0 && EntrySelect_AtMostOneHuman(c->setup);
}

// Only requests the change. The next EntrySelect_UpdateState enters the state, so the rest of this
// frame, drawing included, still runs in the old one.
void Change(EntrySelectContext* c, int32_t state) {
    c->next_state = uint8_t(state);
    c->change = 1;
}

// Balloon 1's text for the state: the prompt while the box is being worked on, else the rules'
// name (kind 2) or the second balloon's text.
const char* BalloonText(const EntrySelectContext* c, int32_t state) {
    switch (state) {
        case 2:
        case 3:
        case 4:
        case 6:
        case 7: return Text(kPromptEntry);
        default: return c->setup->kind == 2 ? RulesName(c->setup->rules) : Text(kSecondBalloonEntry);
    }
}

}  // namespace

// Compares contents, not addresses, so equal text from another buffer does not restart the
// balloon. The context keeps the pointer without copying, so the text must stay valid for as long
// as it is shown.
void EntrySelect_SetBalloonText(EntrySelectContext* c, const char* text) {
    if (c->balloon_text != nullptr && std::strcmp(c->balloon_text, text) == 0) {
        return;
    }
    c->balloon_text = text;
    Balloon_SetText(1, text);
    Balloon_Restart(1);
}

// Builds everything the states share and then requests the first state without entering it.
// Callers may therefore still fill in fields such as the rectangle lists before the first update.
void EntrySelect_Setup(EntrySelectContext* c, const void* trainer_table, EntrySetup* setup, void* picture) {
    (void)trainer_table;
    // Wipes the caller's fields too, so anything set in the context before this call is lost.
    std::memset(static_cast<void*>(c), 0, sizeof(*c));
    c->setup = setup;
    c->cart_slot = kEntrySourceNone;
    c->participant = -1;
    std::memset(c->colour, 255, sizeof c->colour);
    c->place = *MenuLib_GetStyleEntry(7);
    Input_SetRepeatTiming(8, 2);
    ModelLoader_Init();
    c->loader = ModelLoader_Create(1);
    c->view = c->loader != nullptr ? ModelView_Create(c->loader, 56, 56) : nullptr;
    const bool items = setup->rules != nullptr && Rules_TestFlag(setup->rules, RulesFlag::HeldItemsAllowed);
    // A null item picker is handed over when the rules forbid held items or there are no rules.
    CreatureCard_Init(&c->card, items ? &c->item_picker : nullptr, c->loader, c->view);
    Picture_LoadForCreature(picture != nullptr ? picture : c->picture, kPlaceholderSpecies, nullptr);
    // The team box is selected and compacted before any list uses it. Other functions here take
    // the first free slot as the number of teams, which holds only while no gap lies between them.
    if (TeamBox(setup) >= 0) {
        Save_OpenBank(0);
        Save_OpenBank(1);
        Box_SelectCurrent(TeamBox(setup));
        Box_CompactSlots();
    }
    // Must run before the start state is chosen, since that depends on the source. A participant
    // whose cartridge in slots 0 to 3 reports a load error loses both source and members here.
    for (int32_t p = 3; p >= 0; p--) {
        const int32_t source = setup->ports[p];
        if (source <= 3 && GbCart_GetLoadError(source) != 0) {
            setup->ports[p] = kEntrySourceNone;
            ClearSlots(setup, p);
        }
    }
    const int32_t first = EntrySelect_FirstPresent(setup);
    // With no participant present the screen finishes at once, and participant stays -1.
    if (first < 0) {
        Change(c, kEntryStateFinished);
    } else {
        c->participant = int8_t(first);
        Change(c, EntrySelect_StartState(setup, first));
    }
    EntrySelect_ChoiceReset(&c->choice);
    Balloon_Init();
    // Kind 2 puts the rules' name on the second balloon; other kinds put it on the first.
    const bool kind2 = setup->kind == 2;
    const char* first_text = kind2 ? Text(kKindTwoFirstEntry) : RulesName(setup->rules);
    const char* second_text = kind2 ? RulesName(setup->rules) : Text(kSecondBalloonEntry);
    const int32_t colours = kind2 ? 3 : setup->kind == 3 ? 6 : 0;
    Balloon_Setup(0, 0, 48, 16, first_text, nullptr, nullptr, setup->mode);
    Balloon_Setup(1, 640, 48, 8, second_text, nullptr, nullptr, colours);
    // Recorded so that entering the first state does not restart the balloon when its text is the
    // same.
    c->balloon_text = second_text;
    Balloon_StartOpen(0);
    Balloon_StartOpen(1);
    // Pushed last, so what was allocated above lies outside this region and survives when
    // EntrySelect_ReloadCartSlot empties it.
    Heap_PushRegion(HeapTag("PPCT"));
}

// Popping and pushing the region drops what the previous cartridge load left in it before the new
// one is read. Pointers into the old data must not be used after this call.
void EntrySelect_ReloadCartSlot(EntrySelectContext* c, int32_t slot) {
    (void)c;
    Heap_PopRegion(HeapTag("PPCT"));
    Heap_PushRegion(HeapTag("PPCT"));
    GbCart_MarkSlotInUse(slot);
    GbCart_LoadMainExtraAndBoxes(slot);
}

bool EntrySelect_IsThirdEdition(int32_t slot) {
    return GbCart_GetKind(slot) == 7 && func_800606F4(slot) != 0;
}

void EntrySelect_ClearSlotsInUse() {
    for (int32_t slot = 0; slot < 4; slot++) {
        GbCart_ClearSlotInUse(slot);
    }
}

// Runs once per change, from EntrySelect_UpdateState. It clears the request first, then sets the
// balloon text and opens the menu, list or views whose result the update will poll.
void EntrySelect_EnterState(EntrySelectContext* c, int32_t state) {
    EntrySetup* setup = Setup(c);
    c->state = uint8_t(state);
    c->next_state = uint8_t(state);
    c->change = 0;
    EntrySelect_SetBalloonText(c, BalloonText(c, state));
    if (state != kEntryStateBoxTeam) {
        EntrySelect_ClearViewChoices(c);
    }
    const int32_t p = c->participant;
    switch (state) {
        case kEntryStateSourceMenu: {
            const bool box = TeamBox(setup) >= 0;
            // No rules count as not fourteen.
            const bool not_fourteen = setup->rules == nullptr || setup->rules->kind != 14;
            // The last argument is true only on the first visit to this menu; visited stays set
            // for the rest of the screen's life.
            EntrySelect_OpenSourceMenu(c, p, box, not_fourteen, c->visited == 0);
            c->visited = 1;
            break;
        }
        case kEntryStateTeamBuilding: {
            const int32_t source = setup->ports[p];
            // Sources above 3 have no cartridge slot to reload, and third_edition then keeps its
            // earlier value.
            if (source <= 3) {
                EntrySelect_ReloadCartSlot(c, source);
                c->third_edition = uint8_t(EntrySelect_IsThirdEdition(source));
            }
            // The third argument tells the views whether this is the last present participant.
            EntrySelect_OpenPartyViews(c, source, EntrySelect_NextPresent(setup, p) < 0, 0);
            break;
        }
        case kEntryStateStorage: EntrySelect_OpenStorageDialog(c); break;
        case kEntryStateCartMenu: EntrySelect_OpenCartMenu(c); break;
        case kEntryStateCartTeam:
            if (c->cart_slot <= 3) {
                GbCart_MarkSlotInUse(c->cart_slot);
            }
            EntrySelect_OpenPartyViews(c, c->cart_slot, 1, 1);
            break;
        case kEntryStateBoxTeam: {
            int32_t start = 0;
            // The remembered row is used only if the participant's source is already the box and
            // the row still exists. With 3 teams in slots 0 to 2, a saved 2 is restored, but a
            // saved 3 falls back to row 0.
            if (SavesChoice(c) && setup->ports[p] == kEntrySourceBox && gSavedBoxChoice < Box_FindFreeSlot()) {
                start = gSavedBoxChoice;
            }
            EntrySelect_OpenBoxTeamList(c, start);
            break;
        }
        case kEntryStateBoxList2: EntrySelect_OpenBoxList(c, 2); break;
        case kEntryStateBoxList1: EntrySelect_OpenBoxList(c, 1); break;
        default: break;
    }
}

namespace {

// The participant before the current one starts again; none: the screen is left.
void Previous(EntrySelectContext* c) {
    const int32_t previous = EntrySelect_PreviousPresent(c->setup, c->participant);
    if (previous < 0) {
        Change(c, kEntryStateBack);
        return;
    }
    c->participant = int8_t(previous);
    // If the previous participant's team came from the box, choosing the start state also empties
    // their slots, so the team has to be picked again.
    Change(c, EntrySelect_StartState(c->setup, previous));
}

void Next(EntrySelectContext* c) {
    // The flow function needs a 32-bit variable to write to, so the narrower field is copied out
    // and back. When nobody follows, p is unchanged and the last participant stays current.
    int32_t p = c->participant;
    Change(c, EntrySelect_AfterParticipant(c->setup, &p));
    c->participant = int8_t(p);
}

// Loads team n of the box into the current participant's slots, then records mask, name and source
// before moving on.
void TakeBoxTeam(EntrySelectContext* c, int32_t n) {
    EntrySetup* setup = Setup(c);
    const int32_t p = c->participant;
    char name[12] = {};
    const int32_t flag = MenuLib_LoadBoxTeamInto(setup->parties[p], name, TeamBox(setup), n);
    // One mask bit per participant, set or cleared by the loader's flag: participant 2 owns bit
    // value 4, and the other bits are kept.
    const uint8_t bit = uint8_t(1u << p);
    setup->entry_mask = uint8_t(flag != 0 ? setup->entry_mask | bit : setup->entry_mask & ~bit);
    // A team without a name gets a message chosen by the map value: -1 gives entry 97, and 0 to 3
    // give 98 to 101.
    if (name[0] == 0) {
        std::snprintf(name, sizeof name, "%s", Text(98 + setup->map[p]));
    }
    std::memcpy(setup->names[p], name, sizeof(setup->names[p]));
    // Forces a terminator, since the copied bytes may fill the whole field.
    setup->names[p][sizeof(setup->names[p]) - 1] = 0;
    if (SavesChoice(c)) {
        gSavedBoxChoice = n;
    }
    // Recorded so that coming back to this participant leads straight to the box list, where the
    // saved row can apply.
    setup->ports[p] = kEntrySourceBox;
    Next(c);
}

}  // namespace

// Enters a requested state, then polls that state's menu or view in the same frame. While the poll
// returns false nothing is decided; once it returns true, r holds the answer and usually requests
// the next state.
void EntrySelect_UpdateState(EntrySelectContext* c, int32_t frame) {
    (void)frame;
    if (c->change != 0) {
        EntrySelect_EnterState(c, c->next_state);
    }
    EntrySetup* setup = Setup(c);
    const int32_t p = c->participant;
    int32_t r = 0;
    switch (c->state) {
        case kEntryStateSourceMenu:
            if (!EntrySelect_SourceMenuResult(c, &r)) {
                break;
            }
            // Answers 0 to 3 and 6 are stored directly as the source. Answer 4 opens the box list
            // and leaves the source alone until a team is taken, and 5 opens the storage dialog.
            if (r == -1) {
                setup->ports[p] = kEntrySourceNone;
                Previous(c);
            } else if (r == 4) {
                Change(c, kEntryStateBoxTeam);
            } else if (r == 5) {
                Change(c, kEntryStateStorage);
            } else if ((r >= 0 && r <= 3) || r == 6) {
                setup->ports[p] = uint8_t(r);
                Change(c, kEntryStateTeamBuilding);
            }
            break;
        case kEntryStateTeamBuilding:
            if (!EntrySelect_PartyViewsResult(c, &r)) {
                break;
            }
            // Backing out drops members and source together, so the source menu starts with
            // nothing chosen for this participant.
            if (r == -1) {
                ClearSlots(setup, p);
                setup->ports[p] = kEntrySourceNone;
                Change(c, kEntryStateSourceMenu);
            } else if (r == 1) {
                const char* name = nullptr;
                uint16_t id = 0;
                // When no members are returned, the slots keep what they held and the flow still
                // moves on.
                if (const EntryMember* members = EntrySelect_ChosenMembers(c, &name, &id)) {
                    EntrySelect_StoreMembers(setup, p, members, name, id);
                }
                Next(c);
            }
            break;
        case kEntryStateStorage:
            if (!EntrySelect_StorageDialogResult(c, &r)) {
                break;
            }
            if (r < 0) {
                Change(c, kEntryStateSourceMenu);
            } else if (r == 1) {
                Change(c, kEntryStateCartMenu);
            } else if (r == 2) {
                Change(c, kEntryStateBoxList2);
            } else if (r == 3) {
                Change(c, kEntryStateBoxList1);
            }
            break;
        case kEntryStateCartMenu:
            if (!EntrySelect_CartMenuResult(c, &r)) {
                break;
            }
            if (r == -1) {
                Change(c, kEntryStateStorage);
            } else if ((r >= 0 && r <= 3) || r == 6) {
                // Answer 6 is stored as kEntrySourceNone, not as a slot number; entering the team
                // state marks a cartridge in use only for values up to 3.
                c->cart_slot = uint8_t(r == 6 ? kEntrySourceNone : r);
                Change(c, kEntryStateCartTeam);
            }
            break;
        case kEntryStateCartTeam:
            if (!EntrySelect_PartyViewsResult(c, &r)) {
                break;
            }
            // Any positive answer returns to the storage dialog and any negative one to the
            // cartridge menu; 0 changes nothing.
            if (r > 0) {
                Change(c, kEntryStateStorage);
            } else if (r < 0) {
                Change(c, kEntryStateCartMenu);
            }
            break;
        case kEntryStateBoxTeam:
            if (!EntrySelect_BoxTeamListResult(c, &r)) {
                break;
            }
            if (r == -1) {
                if (SavesChoice(c)) {
                    // Backing out of the list forgets the remembered row, so the next visit starts
                    // at the top.
                    gSavedBoxChoice = 0;
                }
                Change(c, kEntryStateSourceMenu);
            } else if (r > 0) {
                // The list answers from 1 upwards while box slots count from 0: answer 1 takes
                // slot 0. An answer of 0 does nothing.
                TakeBoxTeam(c, r - 1);
            }
            break;
        case kEntryStateBoxList2:
        case kEntryStateBoxList1:
            if (EntrySelect_BoxListResult(c, &r) && r != 0) {
                Change(c, kEntryStateStorage);
            }
            break;
        default: break;
    }
    // The frame's window moves are heard once all of them moved.
    MenuLib_PlayEdgeSounds();
}

void EntrySelect_DrawState(EntrySelectContext* c, int32_t frame) {
    (void)frame;
    switch (c->state) {
        case kEntryStateTeamBuilding:
        case kEntryStateCartTeam: EntrySelect_DrawPartyViews(c); break;
        case kEntryStateStorage: EntrySelect_DrawStorageDialog(c); break;
        case kEntryStateBoxTeam:
        case kEntryStateBoxList2:
        case kEntryStateBoxList1: EntrySelect_DrawBoxLists(c); break;
        case kEntryStateSourceMenu:
        case kEntryStateCartMenu: EntrySelect_DrawSourceMenu(c); break;
        default: return;  // 8 and 9 draw nothing
    }
    // The choice window is drawn last, over the views; the two source menus do not get it here.
    if (c->state != kEntryStateSourceMenu && c->state != kEntryStateCartMenu) {
        EntrySelect_ChoiceDraw(&c->choice, c->rects);
    }
}

// Stays 0 until the finished or back state has been entered; a mere request for one does not
// count.
int32_t EntrySelect_ContextResult(const EntrySelectContext* c) {
    return EntrySelect_Result(c->state);
}

void EntrySelect_Close(EntrySelectContext* c) {
    EntrySelect_CloseViews(c);
    EntrySelect_ChoiceClose(&c->choice);
}

int32_t EntrySelect_FreeBoxSlot() {
    return Box_FindFreeSlot();
}

// Builds the whole slot in a zeroed buffer, writes it to the box and then writes the banks. It
// works on the currently selected box, so the team box must have been selected beforehand.
int32_t EntrySelect_SaveTeamToBox(EntrySelectContext* c, const EntryMember* members, int32_t count, const char* name,
                                  uint16_t trainer_id) {
    const EntrySetup* setup = Setup(c);
    if (TeamBox(setup) < 0) {
        return 0;
    }
    const int32_t slot = Box_FindFreeSlot();
    // A first free slot equal to the number of slots means that none is free.
    if (slot >= int32_t(kSaveSlotsPerTeamBox)) {
        return 0;  // the box is full
    }
    uint8_t bytes[kSaveTeamSlotSize] = {};
    bytes[0] = kSaveFlagUsed;
    // Clamps the count to 0 to 6, so 9 stores six members and a negative count stores an empty
    // team.
    const int32_t n = count < 0 ? 0 : count > 6 ? 6 : count;
    bytes[kSaveTeamSlotCount] = uint8_t(n);
    Save_Write16(bytes + kSaveHeaderValue, trainer_id);
    Text_EncodeHandheldField(bytes + kSaveHeaderName, name != nullptr ? name : "", kSaveHeaderNameSize);
    for (int32_t k = 0; k < n; k++) {
        // Works on a copy, so clearing the bit of value 2 in flags leaves the caller's record as
        // it was.
        CreatureRecord member = members[k].creature;
        member.flags &= uint8_t(~2u);
        Creature_ToStored(&member, reinterpret_cast<CreatureStored*>(bytes + kSaveTeamSlotMembers + kCreatureStoredSize * k));
    }
    // Holds the flag from the last cartridge reload in the team-building state, or 0 if none took
    // place.
    bytes[kSaveTeamSlotValueByte] = c->third_edition;
    if (Box_WriteSlot(bytes, slot) == 0) {
        return 0;
    }
    // The bank is sealed after the slot is in it and before the banks are written; sealing earlier
    // would miss the new team.
    const int32_t bank = Save_GetBlockBank(16, TeamBox(setup));
    Save_SealBank(bank);
    Save_WriteAllBanks();
    // The box's bank stays dirty when its write failed: the team is not saved.
    const SaveBank* b = Save_GetBank(bank);
    return b != nullptr && (b->flags & kSaveBankDirty) == 0 ? 1 : 0;
}

// The parts of the record the components reach.

EntrySetup* EntrySelect_Entry(const EntrySelectContext* c) {
    return c != nullptr ? c->setup : nullptr;
}

ChoiceWindow* EntrySelect_Choice(EntrySelectContext* c) {
    return c != nullptr ? &c->choice : nullptr;
}

BoxList* EntrySelect_BoxList(EntrySelectContext* c) {
    return c != nullptr ? &c->box_list : nullptr;
}

TeamPanel* EntrySelect_Panel(EntrySelectContext* c) {
    return c != nullptr ? &c->team_panel : nullptr;
}

// Falls back to 0 for a null context or a participant outside 0 to 3, so the result can index the
// four-entry setup arrays even when nobody is present.
int32_t EntrySelect_Participant(const EntrySelectContext* c) {
    return c != nullptr && c->participant >= 0 && c->participant <= 3 ? c->participant : 0;
}

uint8_t* EntrySelect_Colour(EntrySelectContext* c) {
    return c != nullptr ? c->colour : nullptr;
}

const void* EntrySelect_Background(const EntrySelectContext* c) {
    return c != nullptr ? c->background : nullptr;
}

const void* EntrySelect_Placeholder(const EntrySelectContext* c) {
    return c != nullptr ? c->picture : nullptr;
}

int32_t TeamSelect_GetCurrentPad(const EntrySelectContext* c) {
    if (c == nullptr || c->setup == nullptr || c->participant < 0 || c->participant > 3) {
        return 0;
    }
    // The unsigned cast turns -1 into 255, so one comparison sends negative and large values to
    // pad 0, while 0 to 3 pass through.
    const uint8_t map = uint8_t(c->setup->map[c->participant]);
    return map < 4 ? map : 0;
}


int32_t TeamSelect_CountBoxTeams(const EntrySelectContext* c) {
    if (c == nullptr || c->setup == nullptr || int8_t(c->setup->unused) < 0) {
        return 0;
    }
    // Selects the team box as a side effect, so it stays current after the call. With the slots
    // packed, the first free slot equals the number of teams: slots 0 to 4 in use give 5.
    Box_SelectCurrent(int8_t(c->setup->unused));
    return Box_FindFreeSlot();
}

// The parts of the entry select's screen record that its components reach, through the record's
// own accessors (entry_select_states.cpp): the components' records are parts of the screen's
// record, so they see it only as a name. Every accessor takes a null record: null or 0.
#pragma once

#include <cstdint>

struct BoxList;
struct ChoiceWindow;
struct EntryMember;
struct EntrySelectContext;
struct EntrySetup;
struct TeamPanel;

EntrySetup* EntrySelect_Entry(const EntrySelectContext* c);
ChoiceWindow* EntrySelect_Choice(EntrySelectContext* c);
BoxList* EntrySelect_BoxList(EntrySelectContext* c);
TeamPanel* EntrySelect_Panel(EntrySelectContext* c);
// The current participant (0-3; 0 without a record).
int32_t EntrySelect_Participant(const EntrySelectContext* c);
uint8_t* EntrySelect_Colour(EntrySelectContext* c);
const void* EntrySelect_Background(const EntrySelectContext* c);
// The picture of empty cells in registration mode.
const void* EntrySelect_Placeholder(const EntrySelectContext* c);
// The current participant's controller: its map byte when 0-3, else 0.
int32_t TeamSelect_GetCurrentPad(const EntrySelectContext* c);
// The number of teams in the entry's team box (0-10); 0 without a box.
int32_t TeamSelect_CountBoxTeams(const EntrySelectContext* c);
// Stores the team (members' flag bit 1 cleared), the third-edition flag, name and trainer id in
// the entry's team box at its first free slot, seals and writes the banks: 1 when stored and
// written, 0 without a box, with the box full, or when the box's bank failed to write.
int32_t EntrySelect_SaveTeamToBox(EntrySelectContext* c, const EntryMember* members, int32_t count, const char* name,
                                  uint16_t trainer_id);

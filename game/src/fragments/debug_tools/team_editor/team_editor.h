// The registered-team editor (fragment9, heap region "RVXE"; entry RegTeamEditor_Run at
// 0x8FB00020): the ten teams of one of the save's six team boxes (banks 0 and 1; box n's name and
// full-teams flag from the preset rules of Session_DebugModeWord(n)), each team's name and value
// word and every field of its six creatures, on a page of 30 field descriptors (RegEditField: op,
// editor kind, place, width, neighbours, label), written back as a compacted box. Game main thread
// only.
//
// The cartridge's descriptor table lies at an address not known: while gRegEditFields reads zero
// the host layout kRegEditFieldsHost is used (buttons BOX, WRITE, EXIT along the top, B goes to
// EXIT; the team's fields on the left, the member's on the right). A opens the field's editor
// (field_editors.h; an op past 37 or an editor that does not fit its op does nothing), a neighbour
// past the table keeps the selection, C-up and C-down step the member. WRITE packs the teams (gaps
// close, a short team dropped from a full-teams box, the freed slots zeroed and sealed) and writes
// the banks; leaving writes nothing and puts the pad repeat back at 10/2 frames. The item and move
// list orders are not tables of this build: position n is item or move n.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "fragments/debug_tools/team_editor/field_editors.h"
#include "game_link.h"

constexpr int32_t kRegTeamBoxes = 6;
constexpr int32_t kRegTeams = 10;
constexpr int32_t kRegMembers = 6;
constexpr int32_t kRegFields = 30;
constexpr int32_t kRegLastOp = 37;

struct RegTeam {
    char name[12];
    uint16_t value;
    CreatureRecord members[kRegMembers];
};

struct RegTeamEditor {
    const char* box_names[kRegTeamBoxes];
    int32_t full_teams[kRegTeamBoxes];
    int32_t field, box, team, member;
    int32_t mode;  // 0 browsing, 1 a field editor open, 2 leave
    RegTeam teams[kRegTeams];
    RegFieldEditor editor;
    const RegEditField* fields;  // the cartridge's table, or the host layout when it gives none
};

extern RegTeamEditor gRegTeamEditor;
// The layout used when the tool's image supplies no descriptors.
extern const RegEditField kRegEditFieldsHost[kRegFields];

uint32_t RegTeamEditor_Run(uint64_t unused_a, uint64_t unused_b);
// Box names, full-teams flags, field 0, box 0, banks 0 and 1, box 0 compacted and loaded.
void RegTeamEditor_Open();
void RegTeamEditor_Loop();
void RegTeamEditor_LoadBox();
void RegTeamEditor_WriteBox();
void RegTeamEditor_HandleBrowse(uint16_t repeated);
void RegTeamEditor_HandleEdit(uint16_t repeated, uint16_t held);
// One frame of input by mode, then the team and member wrapped.
void RegTeamEditor_Step(uint16_t repeated, uint16_t held);
void RegTeamEditor_DrawPage();
void RegTeamEditor_DrawField(int32_t field);
// Opens the descriptor's editor on its field's value: false when the op has none (or the
// descriptor's editor does not fit its op).
bool RegFieldEditor_Open(RegFieldEditor* e, const RegEditField* field);
// Stores the open editor's value into the field's op.
void RegTeamEditor_Store(const RegEditField* field);

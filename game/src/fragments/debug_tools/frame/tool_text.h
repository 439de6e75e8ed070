// What the record editors (the cartridge creature editor, the registered-team editor) draw beside a
// field's label: the row's colour, a move's colour by whether the creature can learn it, and the
// virus mark after a species name.
#pragma once

#include <cstdint>

struct CreatureRecord;

// Yellow for the selected row, white for the others.
void ToolText_RowColour(bool selected);
// White when the creature learns the move at its level, light yellow when it learns it by
// level 100, red when it never does.
void ToolText_MoveColour(const CreatureRecord& r, int32_t move);
// The mark after a species name: "*" while the virus is active, "+" once it is over, "" without it.
const char* ToolText_VirusMark(const CreatureRecord& r);

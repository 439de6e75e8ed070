/*
 * Turns a record's state into a text colour or a short mark; the two colour functions draw nothing
 * and only set the colour for the text that follows.
 */
#include "fragments/debug_tools/frame/tool_text.h"

#include "data/creature.h"
#include "data/species.h"
#include "graphics/text.h"

void ToolText_RowColour(bool selected) {
    if (selected) {
        Text_SetColor(255, 255, 0, 255);
    } else {
        Text_SetColor(255, 255, 255, 255);
    }
}

void ToolText_MoveColour(const CreatureRecord& r, int32_t move) {
    // The creature's own level is asked first, so level 100 decides only for moves still out of
    // reach.
    if (Species_CanLearnMoveAny(r.species, move, r.level)) {
        Text_SetColor(255, 255, 255, 255);
    } else if (Species_CanLearnMoveAny(r.species, move, 100)) {
        Text_SetColor(255, 255, 100, 255);
    } else {
        Text_SetColor(255, 100, 100, 255);
    }
}

const char* ToolText_VirusMark(const CreatureRecord& r) {
    const int32_t virus = Creature_GetVirusState(r.virus);
    return virus == 1 ? "*" : virus == 2 ? "+" : "";
}

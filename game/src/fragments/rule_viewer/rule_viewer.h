// The rule viewer (fragment83): a rules record summed up in lines, each with a label for the list
// and a detail text for its box, or for a record that does not allow every species, the species
// grid. The texts are messages of message file 21.
#pragma once

#include <cstdint>

#include "data/rules.h"

constexpr int32_t kRuleViewerMessageFile = 21;
constexpr int32_t kRuleViewerMaxLines = 16;
constexpr uint32_t kRuleViewerLabelSize = 80;
constexpr uint32_t kRuleViewerDetailSize = 360;

// What a line opens when chosen.
constexpr int32_t kRuleLineDetail = 0;
constexpr int32_t kRuleLineSpeciesGrid = 1;

struct RuleViewerRect {
    int16_t x, y, w, h;
};

struct RuleViewerLine {
    int32_t kind;
    char label[kRuleViewerLabelSize];
    char detail[kRuleViewerDetailSize];
    RuleViewerRect box;
    RuleViewerRect current;
};

struct RuleViewerLines {
    RuleViewerLine lines[kRuleViewerMaxLines];
    uint8_t count;
};

// One line as chosen from the record: its kind, the messages of its label and detail (-1 none)
// and the number variables 2 and 3 they are formatted with (-1 unset).
struct RuleLineChoice {
    int32_t kind;
    int16_t label;
    int16_t detail;
    int32_t var2;
    int32_t var3;
};

// The context class: the high byte of the context word's low 16 bits (0 cup select, 1 event
// select, 2 the free-battle screen, 3 the castle, 6 the hub scene).
inline int32_t RuleViewer_ContextClass(uint32_t context) {
    return int32_t((context >> 8) & 0xFF);
}

// The lines of a record in the order shown; returns their count (at most 16).
int32_t RuleViewer_ChooseLines(const RulesRecord* rules, uint32_t context, RuleLineChoice* out);
// Clears the list and builds it: the chosen lines with their texts copied (formatted where they
// carry number variables; a missing message gives an empty text), then their detail boxes.
void RuleViewer_BuildLines(RuleViewerLines* lines, const RulesRecord* rules, uint32_t context);
// Each detail box: 519 wide at x 61, 26 pixels per text line plus 58, centred on y 262; the
// current rectangle starts as a copy.
void RuleViewer_LayoutDetailBoxes(RuleViewerLines* lines);

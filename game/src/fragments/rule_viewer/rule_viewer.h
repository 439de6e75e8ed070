// The rule viewer (fragment83): a rules record summed up in lines, each with a label for the list
// and a detail text for its box, or for a record that does not allow every species, the species
// grid. The texts are messages of message file 21. The states below run the list, the detail
// boxes and the grid from pad 1's words; the entry draws each frame on the caller's screen.
//
// The lines (`RuleViewerLine`, `RuleViewerLines`), the viewer's state (`RuleViewer`, states 0-7 and
// 9) and what it reads from the fragment's data (`RuleViewerData`).
#pragma once

#include <cstdint>

#include "data/rules.h"
#include "fragments/rules_common/rules_draw.h"
#include "fragments/rules_common/species_grid.h"

constexpr int32_t kRuleViewerMessageFile = 21;
constexpr int32_t kRuleViewerMaxLines = 16;
constexpr uint32_t kRuleViewerLabelSize = 80;
constexpr uint32_t kRuleViewerDetailSize = 360;

// What a line opens when chosen.
constexpr int32_t kRuleLineDetail = 0;
constexpr int32_t kRuleLineSpeciesGrid = 1;

using RuleViewerRect = RulesRect;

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

// ---- The viewer's states ----

constexpr uint8_t kRuleViewerOpening = 0;
constexpr uint8_t kRuleViewerChoosing = 1;
constexpr uint8_t kRuleViewerBoxOpening = 2;
constexpr uint8_t kRuleViewerBoxShown = 3;
constexpr uint8_t kRuleViewerBoxClosing = 4;
constexpr uint8_t kRuleViewerToGrid = 5;
constexpr uint8_t kRuleViewerGrid = 6;
constexpr uint8_t kRuleViewerFromGrid = 7;
constexpr uint8_t kRuleViewerFinished = 9;

constexpr uint16_t kRuleViewerGridBottom = 2257;  // 37 rows of 61 pixels

// What the viewer reads from its fragment's data: the initial clip, window and grid-clip
// rectangles (host order), the open/close and slide frame counts.
struct RuleViewerData {
    RuleViewerRect rects[3];
    uint8_t open_frames;
    uint8_t slide_frames;
};

struct RuleViewer {
    uint8_t state;
    uint8_t cursor;
    uint8_t frames;
    uint8_t alpha;
    const RulesRecord* rules;
    RuleViewerRect rects[3];
    RuleViewerRect window;
    RuleViewerRect clip;
    int16_t slide[2];
    RuleViewerLines lines;
    char title[50];
    char count_text[60];
    uint8_t open_count;   // at least 1
    uint8_t slide_count;  // at least 1
    uint8_t repeat_counter;
    uint16_t held, pressed, repeat;
    SpeciesGrid grid;
};

// Everything the entry sets up but the assets: state, counts (a count of 0 from the image counts
// as 1, so every animation ends), rectangles, the lines with their boxes, title and count texts.
void RuleViewer_Setup(RuleViewer* viewer, uint32_t context, const RulesRecord* rules, const RuleViewerData* data);
// One frame of input from the pad words set in the viewer, then one frame of animation.
void RuleViewer_Input(RuleViewer* viewer);
void RuleViewer_SelectLine(RuleViewer* viewer);
void RuleViewer_SpeciesGridInput(RuleViewer* viewer);
void RuleViewer_Animate(RuleViewer* viewer);

// ---- The entry and the drawing ----

// The entry (context word, rules record): the viewer on the caller's screen, display lists and
// text printer; a null record returns at once, drawing nothing. Returns 0.
uint32_t RuleViewer_Run(uint64_t context_word, uint64_t record);
// The assets, then the set-up from the fragment's data.
void RuleViewer_Init(RuleViewer* viewer, uint32_t context, const RulesRecord* rules);
// One frame: begin, the window and its contents by state, present.
void RuleViewer_DrawFrame(RuleViewer* viewer);

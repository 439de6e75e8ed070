// The mode select (fragment25): the item tables read in place (52-byte rows, big-endian, ended by a
// row whose first word is 0), the item graph over the tree's nodes, the progress rules that pick the
// layout and the unlock notice, the screen's phases and input, and the three-strand pointer that
// circles the current item. A vector of length L at angle t is (L sin t, L cos t).
//
// The vectors ((L sin t, L cos t), angles wrapped into (-pi, pi]), the strands (`StrandPointer`,
// `StrandConstants` from the fragment's data), the item graph over the tree's nodes
// (`ModeSelectGraph`, nodes looked up through a function the screen gives), and the screen's state
// (`ModeSelectState`: the saved and working copies of the progress, the layout flags, phases).
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Vectors ----

struct ModeSelectVec {
    float x, y;
};
ModeSelectVec ModeSelect_VecSet(float x, float y);
ModeSelectVec ModeSelect_VecPolar(float length, float angle);
ModeSelectVec ModeSelect_VecAdd(ModeSelectVec a, ModeSelectVec b);
ModeSelectVec ModeSelect_VecSub(ModeSelectVec a, ModeSelectVec b);
float ModeSelect_VecLength(ModeSelectVec v);
float ModeSelect_VecLengthSquared(ModeSelectVec v);
float ModeSelect_DistanceSquared(ModeSelectVec a, ModeSelectVec b);
float ModeSelect_VecAngle(ModeSelectVec v);
// Into (-pi, pi].
float ModeSelect_WrapAngle(float angle);

// ---- The pointer ----

struct PointerStrand {
    float heading = 0.0f;
    ModeSelectVec points[4] = {};
    int32_t newest = 3;
    float turn = 0.0f;
};

// The constants of the fragment's data.
struct StrandConstants {
    float catch_up = 1.0f;
    float spacing = 0.1f;
    float turn = 0.5f;
    float catch_up_distance = 1.0f;
    float settle_distance = 1.0f;
    float tolerance = 0.0f;
    float third = 2.0943952f;
};

struct StrandPointer {
    PointerStrand strands[3];
    PointerStrand* order[3] = {};
    StrandConstants k;
};

void ModeSelect_CreatePointer(StrandPointer* p, const StrandConstants& k, float x, float y, float r);
void ModeSelect_InitStrand(PointerStrand* s, float turn, float base, float spacing, float x, float y, float r);
void ModeSelect_SetStrandPoints(PointerStrand* s, float x, float y, float r, float spacing, float angle);
void ModeSelect_PlaceStrands(StrandPointer* p, float x, float y, float r);
ModeSelectVec ModeSelect_GetCurrentPoint(const PointerStrand* s);
void ModeSelect_StepStrand(PointerStrand* s, ModeSelectVec target, float step);
// True when all three strands have settled on the circle.
bool ModeSelect_StepPointer(StrandPointer* p, float x, float y, float r);
void ModeSelect_SortStrands(StrandPointer* p, ModeSelectVec centre);
// The colour of point n (1-4, oldest first) of a strand drawn in colour 0-2, RGBA.
void ModeSelect_StrandColour(int32_t colour, int32_t n, uint8_t rgba[4]);

// ---- Item tables and the graph ----

constexpr int32_t kModeSelectRowSize = 52;
constexpr int32_t kModeSelectMaxRows = 32;

// The rows before the end row, read inside `available` bytes and at most 32 rows; a table without
// its end row stops there, with one "[mode select]" line.
int32_t ModeSelect_CountItems(const uint8_t* table, size_t available);

// A node of the screen's tree as the graph sees it: kind 3 sprite, 4 text.
struct ModeSelectNode {
    uint32_t tag = 0;
    int32_t kind = 0;
    float x = 0, y = 0, w = 0, h = 0;
    int32_t draw_mode = 0;
};
using ModeSelectFindNode = ModeSelectNode* (*)(void* tree, uint32_t tag);

struct ModeSelectItem {
    ModeSelectNode* button = nullptr;
    ModeSelectNode* label = nullptr;
    const uint8_t* row = nullptr;
    int32_t neighbours[4] = {-1, -1, -1, -1};  // up, down, left, right; -1 none
};

struct ModeSelectGraph {
    ModeSelectItem items[kModeSelectMaxRows];
    int32_t count = 0;
    int32_t current = 0;
};

void ModeSelect_BuildItemGraph(ModeSelectGraph* g, int32_t initial_value, const uint8_t* table, size_t available,
                               void* tree, ModeSelectFindNode find, uint32_t excluded_tag);
int32_t ModeSelectRow_Value(const uint8_t* row);
float ModeSelect_GetItemCentreX(const ModeSelectItem& item);
float ModeSelect_GetItemCentreY(const ModeSelectItem& item);
float ModeSelect_GetItemRadius(const ModeSelectItem& item);
// Moves the current item by pad 1's buttons pressed this frame; true (with sound 60) when it moved.
bool ModeSelect_MoveCursor(ModeSelectGraph* g, uint16_t pressed, const uint16_t masks[4]);

// ---- Progress and the screen's phases ----

struct ModeSelectProgress {
    uint8_t progress[8] = {};
    uint8_t record[24] = {};
    uint8_t options[16] = {};
};

struct ModeSelectState {
    ModeSelectProgress saved, working;
    bool round = false;
    bool first_time = false;
    bool byte10 = false;
    bool alternative = false;
    bool unlock = false;
    int32_t notice_level = 0;
    int32_t phase = 0;  // 0 waiting for the screen, 1 choosing, 2 leaving, 3 done
    int32_t counter = 0;
    int32_t chosen = 0;
    float size = 1.0f;
    float shrink[2] = {1.0f, 1.0f};  // by a chosen value other than 0, and 0
    uint16_t masks[4] = {0x0800, 0x0400, 0x0200, 0x0100};
    ModeSelectGraph graph;
    StrandPointer pointer;
    // Rebuilds the screen on the unlock sequence's 80th frame (initial value 6, pointer placed).
    void (*rebuild)(ModeSelectState* s, int32_t initial_value) = nullptr;
};

// The layout rules on the working copy, with the round's completion and the progress level (0-4).
void ModeSelect_ApplyProgress(ModeSelectState* s, bool round_complete, int32_t level);
// Reads the options, the round's player record and the progress into both copies, then the rules.
void ModeSelect_ReadProgress(ModeSelectState* s);
// Stores the working copy when it differs from the saved one, seals and writes the save.
void ModeSelect_SaveProgressIfChanged(ModeSelectState* s);
// The table of the eight: round × 4 + alternative layout × 2 + first time.
int32_t ModeSelect_TableIndex(const ModeSelectState* s);
bool ModeSelect_IsInputOpen(const ModeSelectState* s);
void ModeSelect_Update(ModeSelectState* s, uint16_t pressed, int32_t fade_state);
void ModeSelect_StepUnlock(ModeSelectState* s);
// The unlock flash's alpha during the sequence.
int32_t ModeSelect_FlashAlpha(int32_t counter);

// ---- The screen ----

// The entry: the initial value selects the item shown first; the answer is the chosen item's
// value, 0 after B.
uint32_t ModeSelect_Run(uint64_t initial_value, uint64_t unused);
// The screen built on an open screen for drawing alone (its item tables as the fragment's data
// gives them, the strands placed, choosing), and one frame's list of it; for measuring.
ModeSelectState* ModeSelect_OpenForDrawing(int32_t initial);
void ModeSelect_DrawFrameList();

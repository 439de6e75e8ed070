#pragma once

// The data side of frame interpolation: while a game thread builds a frame it records which
// matrices the frame's display list loads, each under an id that says what the matrix is for (the
// call site that emitted the command, mixed with the scene node and the effect being drawn); when
// the frame's graphics task reaches the main thread the frame is taken, every matrix is paired
// with the one that played the same part in the previous game frame, and for every in-between
// picture a map of blended matrices is built that the interpreter uses instead of the ones in
// memory.
//
//   game thread:  interp_begin_frame(list); interp_set_tag_context(node); ...
//                 interp_record_matrix(matrix, call site)      (from the display-list translation)
//   main thread:  auto frame = interp_take_frame(list);
//                 interp_build_plan(*frame, *previous, plan, stats);
//                 interp_build_replacements(plan, 0.5f, map);
//
// Switches (read once): PORT_INTERP_MATCH ("index": pair a group's matrices by position only),
// PORT_INTERP_JUMP (translation jump limit, 300), PORT_INTERP_LOG (a level above 1 traces groups
// matched by nearest translation and refused jumps).
//
// Threads: the hooks run on game threads, the taking, plans and maps on the main thread. One mutex
// guards the current recording and the queue of finished frames (at most 4); the recording flag
// is atomic; the tag words belong to the game thread that builds the frame.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fast/MatrixReplacements.h"

using InterpMatrix = std::array<float, 16>;  // row-major, translation in 12, 13, 14

struct InterpEntry {
    uint64_t address = 0;
    uint64_t id = 0;
    int32_t occurrence = 0;  // earlier entries of the frame with the same id
    InterpMatrix matrix{};
};

// One game frame's record; always held through std::shared_ptr.
struct InterpFrame {
    const void* displayList = nullptr;
    uint64_t sequence = 0;
    std::vector<std::pair<uint64_t, uint64_t>> rawTags;  // (matrix address, mixed id)
    std::vector<InterpEntry> entries;
    std::unordered_map<uint64_t, std::vector<int32_t>> groups;  // id -> entry indices

    // Turns the raw tags into entries (reading each matrix now) and groups, then clears them.
    void Finish();
};

struct InterpBlendRecord {
    uint64_t address = 0;
    InterpMatrix previous{};  // the current matrix when the entry has no partner
    InterpMatrix current{};
    uint8_t blendable = 0;
};
using InterpBlendPlan = std::vector<InterpBlendRecord>;

struct InterpStats {
    int32_t mats = 0;
    int32_t matched = 0;
    int32_t blended = 0;
    int32_t cuts = 0;  // blend tests refused
    int32_t regrouped = 0;
    int32_t reordered = 0;
    int32_t ambiguous = 0;
    int32_t misindexed = 0;
    float maxMove = 0;
    int32_t turn = 0;
    int32_t move = 0;
    int32_t projection = 0;
    uint8_t sceneCut = 0;
};

// ---- Game-thread hooks.
void interp_begin_frame(const void* displayList);
void interp_set_tag_context(uint64_t value);
void interp_set_object_tag(const void* pointer, uint64_t a, uint32_t b);
// Only host matrices (at or above 4 GiB) while recording is on.
void interp_record_matrix(const void* matrix, uint64_t id);

// The recording flag (written by the interpolation at every graphics task).
void interp_set_recording(bool enabled);
bool interp_recording();

// ---- Main thread.
// The frame recorded into this display list, or empty; older queued frames are dropped with it.
std::shared_ptr<InterpFrame> interp_take_frame(const void* displayList);
// One blend plan record per entry of current, paired against previous, with the scene-cut rule.
void interp_build_plan(const InterpFrame& current, const InterpFrame& previous, InterpBlendPlan& plan,
                       InterpStats& stats);
// Whether out holds a blend of the two matrices at fraction x; refusals count in stats.
bool interp_blend_matrix(const InterpMatrix& previous, const InterpMatrix& current, float x, InterpMatrix& out,
                         InterpStats& stats);
// The matrices of one picture: blended at x where x < 1 and the record is blendable, else current.
void interp_build_replacements(const InterpBlendPlan& plan, float x, Fast::MatrixReplacements& map);

// The console's fixed-point matrix (integer halves in words 0-7, fractions in 8-15, two elements
// per word, the even element in the high half) as floats.
InterpMatrix interp_convert_matrix(const void* fixedPoint);
// The id mixing of the recording.
uint64_t interp_mix(uint64_t x);
uint64_t interp_combine(uint64_t h, uint64_t v);

// PORT_INTERP_LOG: 0 when unset, else its integer value (1 when it names none).
int interp_log_level();

// Tests: no recording, an empty queue, fresh tag words and sequence.
void interp_recording_reset_for_tests();

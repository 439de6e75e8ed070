/*
 * Checks frame recording from the raw matrix to the picture drawn: fixed-point matrices are
 * recorded under ids, paired with those of the frame before, and blended into replacements for
 * their addresses. Most tests build two frames from small tables through the recorder below, then
 * compare the resulting plan and its counters with expected values. A frame is known by the
 * address of its list, so lists and matrices must stay where they are while frames are in use.
 * Recorder state and environment settings are global to the process, so the fixture resets them
 * around each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "app/FrameRecording.h"
#include "host/runtime/rt_env.h"
#include "testing/GfxListBuilder.h"

namespace {

using Fixed = std::array<uint32_t, 16>;

// The console's fixed-point form of a float matrix.
Fixed to_fixed(const InterpMatrix& m) {
    // std::bit_cast compiles only if both types have the same size and are trivially copyable, so
    // a ConsoleMatrix that is no longer 64 bytes stops the build here.
    return std::bit_cast<Fixed>(Testing::ConsoleMatrix::FromRowMajor(m.data()));
}

// The matrices are stored row by row with the translation in the last row, so x, y and z are
// elements 12, 13 and 14. The scene cut test reads x back from element 12.
InterpMatrix translate(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Turns the first two rows and leaves the third alone; x goes to element 12, so one matrix can
// test a turn and a move together.
InterpMatrix rotate_z(float degrees, float x = 0) {
    const float r = degrees * 3.14159265f / 180.0f;
    return {std::cos(r), std::sin(r), 0, 0, -std::sin(r), std::cos(r), 0, 0, 0, 0, 1, 0, x, 0, 0, 1};
}

// The last column is (0, 0, -1, 0) where the affine helpers have (0, 0, 0, 1). That difference is
// what the cases mixing the two kinds rest on.
InterpMatrix perspective(float sx, float sy) {
    return {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, -1, -1, 0, 0, -2, 0};
}

// One recorded matrix: the call site it is recorded under and its value.
struct Mat {
    // Within a case, entries with equal sites share an id, because the pairing and scene cut tests
    // set no tags. Two entries with site 1 therefore form one group whose members have to be told
    // apart by value or position.
    uint64_t site;
    InterpMatrix m;
};

// Game memory of the recorded frames: kept until the test ends.
class Recorder {
  public:
    // Records the matrices in the order given, which becomes their position within a group, and
    // hands back the finished frame. The result can be null, so callers assert on it before use.
    std::shared_ptr<InterpFrame> Record(const std::vector<Mat>& mats) {
        lists_.emplace_back();
        // The int is never read: its address serves as the key under which the frame is begun and
        // taken. A new element for each call gives each recorded frame a key of its own.
        const void* list = &lists_.back();
        interp_begin_frame(list);
        for (const Mat& m : mats) {
            memory_.push_back(to_fixed(m.m));
            interp_record_matrix(memory_.back().data(), m.site);
        }
        interp_begin_frame(nullptr);
        return interp_take_frame(list);
    }

  private:
    // Deques, not vectors: push_back on a deque leaves references to existing elements valid. With
    // a vector, growth would move list keys and matrices whose addresses were already handed over.
    std::deque<int> lists_;
    std::deque<Fixed> memory_;
};

class FrameRecording : public ::testing::Test {
  protected:
    void SetUp() override {
        // A value inherited from the shell would change the results: "index" in PORT_INTERP_MATCH,
        // for one, pairs by position. The environment is therefore cleared before the resets that
        // follow it.
        unsetenv("PORT_INTERP_MATCH");
        unsetenv("PORT_INTERP_JUMP");
        rt_env_reset_for_tests();
        interp_recording_reset_for_tests();
        interp_set_recording(true);
    }
    void TearDown() override {
        // The last pairing cases leave PORT_INTERP_MATCH set to "index", and the environment
        // outlives the fixture, so it is cleared again for whatever runs next in this process.
        unsetenv("PORT_INTERP_MATCH");
        rt_env_reset_for_tests();
        interp_recording_reset_for_tests();
    }
    Recorder rec_;
};

// The tolerance covers float rounding and the fixed-point step of 1/65536, about 0.000015, yet
// still fails on a visible difference. The label names the case, since a failure here reports this
// helper's line.
void expect_near(const InterpMatrix& a, const InterpMatrix& b, const char* what) {
    for (size_t i = 0; i < 16; i++) {
        EXPECT_NEAR(a[i], b[i], 1e-3f) << what << " element " << i;
    }
}

TEST_F(FrameRecording, FixedPointMatricesBecomeFloats) {
    // Element 0 = 1.0, 1 = -1.5, 13 = 100.25, 14 = -0.0000152587890625 (one fraction step below 0).
    Fixed f{};
    // Words 0 to 7 hold the signed integer halves, two elements to a word with the first in the
    // upper 16 bits; words 8 to 15 hold the fractions in the same order. Element 1 has integer
    // 0xFFFE = -2 and fraction 0x8000 = 0.5, giving -1.5: the fraction is added upwards even for
    // negative values.
    f[0] = 0x0001FFFE;
    f[8] = 0x00008000;
    f[6] = 0x00000064;
    f[14] = 0x00004000;
    // Element 14 is -1 + 65535/65536 = -1/65536. Reading the fraction as signed, or losing the
    // sign of the integer half, would show here.
    f[7] = 0xFFFF0000;
    f[15] = 0xFFFF0000;
    const InterpMatrix m = interp_convert_matrix(f.data());
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    EXPECT_FLOAT_EQ(m[1], -1.5f);
    EXPECT_FLOAT_EQ(m[13], 100.25f);
    EXPECT_FLOAT_EQ(m[14], -1.0f / 65536.0f);
    EXPECT_FLOAT_EQ(m[2], 0.0f);
    const InterpMatrix r = rotate_z(30, -250.5f);
    expect_near(interp_convert_matrix(to_fixed(r).data()), r, "round trip");
}

TEST_F(FrameRecording, IdsTellCallSitesNodesAndEffectsApart) {
    const Fixed m = to_fixed(translate(1, 2, 3));
    std::vector<int> lists(1);
    interp_begin_frame(&lists[0]);
    interp_set_tag_context(7);
    interp_record_matrix(m.data(), 100);  // a
    interp_record_matrix(m.data(), 100);  // a again: the same group
    interp_record_matrix(m.data(), 101);  // another call site
    interp_set_tag_context(8);
    interp_record_matrix(m.data(), 100);  // another node
    // The tag context is still 8, and the two tags differ in their last argument alone, so that
    // number must be enough to give another id.
    interp_set_object_tag(&lists, 1, 2);
    interp_record_matrix(m.data(), 100);  // an effect
    interp_set_object_tag(&lists, 1, 3);
    interp_record_matrix(m.data(), 100);  // another effect
    interp_set_object_tag(nullptr, 1, 3);
    interp_record_matrix(m.data(), 100);  // no effect: as under node 8
    // An address in the console's own range is not a host pointer to read from. The entry must be
    // skipped, which is why eight calls give seven entries.
    interp_record_matrix(reinterpret_cast<const void*>(uintptr_t{0x80001000}), 100);  // console address
    auto frame = interp_take_frame(&lists[0]);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->entries.size(), 7u);
    const auto& e = frame->entries;
    EXPECT_EQ(e[0].id, e[1].id);
    EXPECT_EQ(e[1].occurrence, 1);
    EXPECT_EQ(e[3].id, e[6].id);
    EXPECT_EQ(e[6].occurrence, 1);
    const uint64_t distinct[] = {e[0].id, e[2].id, e[3].id, e[4].id, e[5].id};
    for (size_t i = 0; i < 5; i++) {
        for (size_t j = i + 1; j < 5; j++) {
            EXPECT_NE(distinct[i], distinct[j]) << i << " " << j;
        }
    }
    EXPECT_EQ(frame->groups.size(), 5u);
    // A group lists indices into entries in recording order; the occurrence of an entry is its
    // place in that list, counted from 0.
    EXPECT_EQ(frame->groups.at(e[0].id), (std::vector<int32_t>{0, 1}));
    expect_near(e[0].matrix, translate(1, 2, 3), "entry");

    // A new frame starts with cleared tag words.
    interp_begin_frame(&lists[0]);
    interp_record_matrix(m.data(), 100);
    const auto next = interp_take_frame(&lists[0]);  // `frame` stays alive: `e` refers into it
    ASSERT_TRUE(next);
    // The first frame ended with context 8 and no effect, the state that produced e[3].id. Getting
    // that id again would mean the context had leaked into the new frame.
    EXPECT_NE(next->entries[0].id, e[3].id);
    EXPECT_EQ(next->entries[0].id, interp_mix(interp_combine(interp_mix(interp_combine(0, 100)), 0)));
}

TEST_F(FrameRecording, FramesWithoutTagsOrRecordingAreNeverQueued) {
    std::vector<int> lists(8);
    const Fixed m = to_fixed(translate(0, 0, 0));
    interp_begin_frame(&lists[0]);  // no matrix
    interp_begin_frame(&lists[1]);
    interp_record_matrix(reinterpret_cast<const void*>(uintptr_t{0x80400000}), 5);  // console address
    interp_set_recording(false);
    interp_begin_frame(&lists[2]);
    interp_record_matrix(m.data(), 5);
    interp_set_recording(true);
    interp_begin_frame(&lists[3]);
    EXPECT_FALSE(interp_take_frame(&lists[0]));
    EXPECT_FALSE(interp_take_frame(&lists[1]));
    EXPECT_FALSE(interp_take_frame(&lists[2]));

    // The queue keeps the newest four; taking one drops it and everything older.
    for (int i = 3; i < 8; i++) {
        // The first pass begins lists[3] a second time, now with a matrix. Five frames, 3 to 7,
        // are then recorded for a queue of four, so frame 3 falls out; taking 5 also discards 4
        // but leaves 7.
        interp_begin_frame(&lists[static_cast<size_t>(i)]);
        interp_record_matrix(m.data(), 5);
    }
    interp_begin_frame(nullptr);
    EXPECT_FALSE(interp_take_frame(&lists[3]));
    auto five = interp_take_frame(&lists[5]);
    ASSERT_TRUE(five);
    EXPECT_FALSE(interp_take_frame(&lists[4]));
    auto seven = interp_take_frame(&lists[7]);
    ASSERT_TRUE(seven);
    EXPECT_LT(five->sequence, seven->sequence);
}

// Which previous entry each current entry was paired with (-1: none), by the plan's previous
// matrices (every previous matrix of a case is distinct).
std::vector<int> partners(const InterpBlendPlan& plan, const std::vector<Mat>& previous) {
    std::vector<int> result;
    for (const InterpBlendRecord& r : plan) {
        int found = -1;
        // A record with two equal matrices counts as unpaired, so a case must move each matrix it
        // expects to be paired; one standing still would be reported as -1.
        if (std::memcmp(r.previous.data(), r.current.data(), sizeof(InterpMatrix)) != 0) {
            for (size_t i = 0; i < previous.size(); i++) {
                // The table value takes the same trip through fixed point as the recorded one, so
                // the byte comparison is exact even where the conversion rounds.
                const InterpMatrix back = interp_convert_matrix(to_fixed(previous[i].m).data());
                if (std::memcmp(back.data(), r.previous.data(), sizeof(InterpMatrix)) == 0) {
                    found = static_cast<int>(i);
                }
            }
        }
        result.push_back(found);
    }
    return result;
}

TEST_F(FrameRecording, MatricesArePairedWithThoseThatPlayedTheSamePart) {
    struct Case {
        const char* name;
        bool indexMode;
        std::vector<Mat> previous;
        std::vector<Mat> current;
        std::vector<int> partners;
        // Expected counters. In the swapped case one group is reordered and both its entries take
        // a partner at another position, hence 1 and 2. With one matrix more, current 2 takes
        // previous 1, yet misindexed stays 0.
        int regrouped, reordered, ambiguous, misindexed;
    };
    // Distances decide within a group: x = 5 lies 5 from both 0 and 10, so neither is taken, and x
    // = 1 and x = -1 are equally near 0, so both stay unmatched. A group of one on each side pairs
    // even 90 units apart.
    const Case cases[] = {
        {"each stays near its own: by position", false,
         {{1, translate(0, 0, 0)}, {1, translate(100, 0, 0)}},
         {{1, translate(2, 0, 0)}, {1, translate(103, 0, 0)}},
         {0, 1}, 0, 0, 0, 0},
        {"swapped: by nearest", false,
         {{1, translate(0, 0, 0)}, {1, translate(100, 0, 0)}},
         {{1, translate(101, 0, 0)}, {1, translate(1, 0, 0)}},
         {1, 0}, 0, 1, 0, 2},
        {"one more: the new one unmatched", false,
         {{1, translate(0, 0, 0)}, {1, translate(100, 0, 0)}},
         {{1, translate(1, 0, 0)}, {1, translate(50, 50, 0)}, {1, translate(99, 0, 0)}},
         {0, -1, 1}, 1, 1, 1, 0},
        {"between two: ambiguous", false,
         {{1, translate(0, 0, 0)}, {1, translate(10, 0, 0)}},
         {{1, translate(5, 0, 0)}},
         {-1}, 1, 1, 1, 0},
        {"two near one previous: neither", false,
         {{1, translate(0, 0, 0)}},
         {{1, translate(1, 0, 0)}, {1, translate(-1, 0, 0)}},
         {-1, -1}, 1, 1, 2, 0},
        {"a single pair whatever the distance", false,
         {{1, translate(0, 0, 0)}}, {{1, translate(90, 0, 0)}}, {0}, 0, 0, 0, 0},
        {"unknown id: unmatched", false,
         {{1, translate(0, 0, 0)}}, {{2, translate(1, 0, 0)}}, {-1}, 0, 0, 0, 0},
        {"index mode pairs swapped ones by position", true,
         {{1, translate(0, 0, 0)}, {1, translate(100, 0, 0)}},
         {{1, translate(101, 0, 0)}, {1, translate(1, 0, 0)}},
         {0, 1}, 0, 0, 0, 0},
        {"index mode: other sizes, nothing", true,
         {{1, translate(0, 0, 0)}, {1, translate(100, 0, 0)}},
         {{1, translate(1, 0, 0)}, {1, translate(50, 50, 0)}, {1, translate(99, 0, 0)}},
         {-1, -1, -1}, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        if (c.indexMode) {
            setenv("PORT_INTERP_MATCH", "index", 1);
        } else {
            unsetenv("PORT_INTERP_MATCH");
        }
        // Must follow the change of the variable and precede the recording and the plan, so that
        // no setting read for the case before carries over.
        rt_env_reset_for_tests();
        auto previous = rec_.Record(c.previous);
        auto current = rec_.Record(c.current);
        ASSERT_TRUE(previous && current) << c.name;
        InterpBlendPlan plan;
        InterpStats stats;
        interp_build_plan(*current, *previous, plan, stats);
        EXPECT_EQ(partners(plan, c.previous), c.partners) << c.name;
        EXPECT_EQ(stats.regrouped, c.regrouped) << c.name;
        EXPECT_EQ(stats.reordered, c.reordered) << c.name;
        EXPECT_EQ(stats.ambiguous, c.ambiguous) << c.name;
        EXPECT_EQ(stats.misindexed, c.misindexed) << c.name;
        int matched = 0;
        for (int p : c.partners) {
            matched += p >= 0;
        }
        EXPECT_EQ(stats.matched, matched) << c.name;
        EXPECT_EQ(stats.mats, static_cast<int>(c.current.size())) << c.name;
    }
}

TEST_F(FrameRecording, BlendsAreRefusedForJumpsTurnsAndProjectionChanges) {
    struct Case {
        const char* name;
        InterpMatrix previous, current;
        bool blended;
        int turn, move, projection;
    };
    // The move limit depends on more than the step: 400 units are refused from 300 to 700 but
    // accepted from 1000 to 1400, while 250 pass even from the origin. Turns are cut somewhere
    // between 50 and 70 degrees.
    const Case cases[] = {
        {"400 units with short translations", translate(300, 0, 0), translate(700, 0, 0), false, 0, 1, 0},
        {"400 units far out", translate(1000, 0, 0), translate(1400, 0, 0), true, 0, 0, 0},
        {"250 units", translate(0, 0, 0), translate(250, 0, 0), true, 0, 0, 0},
        {"a row turned by 70 degrees", rotate_z(0), rotate_z(70), false, 1, 0, 0},
        {"a row turned by 50 degrees", rotate_z(0), rotate_z(50), true, 0, 0, 0},
        {"projection changed", perspective(1, 1), perspective(2.5f, 1), false, 0, 0, 1},
        {"projection zoomed a little", perspective(1, 1), perspective(1.2f, 1.1f), true, 0, 0, 0},
        {"affine to projection", translate(0, 0, 0), perspective(1, 1), false, 0, 0, 0},
        {"projection to affine", perspective(1, 1), translate(0, 0, 0), false, 0, 0, 0},
        {"the same matrix", translate(5, 5, 5), translate(5, 5, 5), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        InterpStats stats;
        InterpMatrix out{};
        EXPECT_EQ(interp_blend_matrix(c.previous, c.current, 0.5f, out, stats), c.blended) << c.name;
        EXPECT_EQ(stats.turn, c.turn) << c.name;
        EXPECT_EQ(stats.move, c.move) << c.name;
        EXPECT_EQ(stats.projection, c.projection) << c.name;
        // A refusal is not always a cut: mixing affine and projection, or passing the same matrix
        // twice, returns false and leaves all these counters at 0.
        EXPECT_EQ(stats.cuts, c.turn + c.move + c.projection) << c.name;
    }

    // What a blend gives: a turn halfway keeps the rows' length, translations and projections meet
    // halfway.
    InterpStats stats;
    InterpMatrix out{};
    // Averaging the elements would give (1 + 0.643) / 2 = 0.821 for element 0, a shortened row;
    // the expected value is cos 25° = 0.906. The translation goes from 0 to 200, so halfway is
    // 100.
    ASSERT_TRUE(interp_blend_matrix(rotate_z(0, 0), rotate_z(50, 200), 0.5f, out, stats));
    expect_near(out, rotate_z(25, 100), "turn");
    EXPECT_FLOAT_EQ(stats.maxMove, 200.0f);
    // A quarter of the way: 1 + 0.25 * 0.2 = 1.05 and 1 + 0.25 * 0.1 = 1.025. A weight other than
    // one half also shows if previous and current are mixed up.
    ASSERT_TRUE(interp_blend_matrix(perspective(1, 1), perspective(1.2f, 1.1f), 0.25f, out, stats));
    expect_near(out, perspective(1.05f, 1.025f), "projection");
}

TEST_F(FrameRecording, FewMatchesOrAProjectionChangeMakeASceneCut) {
    std::vector<Mat> previous;
    std::vector<Mat> current;
    for (uint64_t i = 0; i < 10; i++) {
        // Each matrix has its own site and moves by 1 unit, far below the steps refused above, so
        // in the first two cases the share of matches alone decides.
        current.push_back({i, translate(static_cast<float>(i) * 10 + 1, 0, 0)});
        if (i < 4) {
            previous.push_back({i, translate(static_cast<float>(i) * 10, 0, 0)});
        }
    }
    struct Case {
        const char* name;
        std::vector<Mat> previous, current;
        bool cut;
    };
    std::vector<Mat> previousAll = previous;
    for (uint64_t i = 4; i < 10; i++) {
        previousAll.push_back({i, translate(static_cast<float>(i) * 10, 0, 0)});
    }
    std::vector<Mat> previousProjection = previousAll;
    std::vector<Mat> currentProjection = current;
    // All eleven matrices have a partner here, but the projection scale going from 1 to 3 is
    // refused, and that one refusal must cut the whole scene.
    previousProjection.push_back({99, perspective(1, 1)});
    currentProjection.push_back({99, perspective(3, 1)});
    const Case cases[] = {
        {"10 matrices, 4 matched", previous, current, true},
        {"10 matrices, all matched", previousAll, current, false},
        {"a projection refused", previousProjection, currentProjection, true},
    };
    for (const Case& c : cases) {
        auto prev = rec_.Record(c.previous);
        auto cur = rec_.Record(c.current);
        ASSERT_TRUE(prev && cur) << c.name;
        InterpBlendPlan plan;
        InterpStats stats;
        interp_build_plan(*cur, *prev, plan, stats);
        EXPECT_EQ(stats.sceneCut != 0, c.cut) << c.name;
        int blendable = 0;
        for (const auto& r : plan) {
            blendable += r.blendable;
        }
        EXPECT_EQ(stats.blended, blendable) << c.name;
        // In a cut no record may be blendable, not even the four that found a partner; otherwise
        // some objects would glide while the rest jump.
        EXPECT_EQ(blendable == 0, c.cut) << c.name;

        // Every picture of a cut shows the current matrices; otherwise x = 0.5 lies halfway.
        Fast::MatrixReplacements map;
        interp_build_replacements(plan, 0.5f, map);
        // Replacements are keyed by matrix address, so the sizes agree because the recorder gives
        // each matrix memory of its own.
        ASSERT_EQ(map.size(), plan.size()) << c.name;
        const InterpBlendRecord& first = plan[0];
        // The first record goes from x = 0 to x = 1, so 0.5 is expected halfway, or 1 in a cut.
        const float expected = c.cut ? first.current[12] : (first.previous[12] + first.current[12]) / 2;
        EXPECT_FLOAT_EQ(map.at(first.address)[12], expected) << c.name;
        // The same map is filled again, so values left from the 0.5 picture must be replaced; at
        // 1.0 the result is the current matrix with or without a cut.
        interp_build_replacements(plan, 1.0f, map);
        EXPECT_FLOAT_EQ(map.at(first.address)[12], first.current[12]) << c.name;
    }
}

}  // namespace

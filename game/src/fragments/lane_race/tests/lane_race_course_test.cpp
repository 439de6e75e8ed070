// The lane race's course built from the synthetic `lane-race` window's rows (read from the
// cartridge image, as the game reads them): identical rows in the four lanes, mirrored groups, the
// map draw, the first rows' depths, a struck obstacle coming back as a boost item, the end after
// segment 19, and row lists the window does not hold or end (the pointer outside, no end row, a
// kind above 12).
// The first rows lie at 400 and 702; the camera's eye too.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "data/minigame.h"
#include "fragments/lane_race/lane_race.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel_testing.h"
#include "host/address/lift.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/MiniGameHarness.h"

extern "C" void gu_random_set_seed(u32 seed);

namespace {

constexpr uint32_t kBase = kLinkAddress_fragment55;

LaneRaceRunner& R(int i) {
    return gLaneRaceRunners[i];
}

class LaneRaceCourse : public Testing::ScreenTest {
protected:
    // The area's window with `extra` written over it, lifted as a load lifts it.
    void Load(void (*extra)(SynthCart::FragmentWindow&) = nullptr) {
        SynthCart::Cart cart = Testing::MiniGameCart({"lane-race"});
        SynthCart::FragmentWindow w(kBase, 0xC000);
        SynthCart::LaneRaceWindow(w);
        if (extra != nullptr) {
            extra(w);
        }
        cart.Replace("fragment55", w.Image());
        LoadCart(cart);
        lift_image(kLinkImage_resident);  // the sine table
        lift_image(kLinkImage_fragment55);
        Rand_SetSeed(3);
        gu_random_set_seed(11);
        context_ = {};
        context_.level = 2;
        gLaneRaceContext = &context_;
        LaneRace_LoadWords();
        LaneRace_SetPlayers();
        LaneRace_ResetRace();
        for (int k = 0; k < 4; k++) {
            gLaneRaceRunnerObjects[k].x = gLaneRace.lane_centre[k];
            gLaneRaceRunnerObjects[k].z = -280.0f;
        }
    }
    MgContext context_;
};

// The objects generated in a lane, relative to its left border, in ring order.
std::string Rows(int lane, int from, int to) {
    std::string out;
    for (int i = from; i < to; i++) {
        const LaneRaceEntry& e = gLaneRaceCourse[lane][i];
        if (e.kind < 0) {
            continue;
        }
        const LaneRaceObject& o = gLaneRaceCourseObjects[lane][i];
        out += std::to_string(e.kind) + "@" + std::to_string(int(o.x - R(lane).lane_left)) + "," +
               std::to_string(int(o.z)) + " ";
    }
    return out;
}

TEST_F(LaneRaceCourse, TheFourLanesMeetIdenticalRowsAndGenerationStopsAfterSegmentNineteen) {
    Load();
    for (int segment = 0; segment < 21; segment++) {
        for (int lane = 0; lane < 4; lane++) {
            const int32_t ring = R(lane).ring_slot;
            LaneRace_GenerateSegment(lane);
            if (segment == 20) {
                EXPECT_EQ(R(lane).ring_slot, ring) << "a 21st segment";
            }
        }
        for (int lane = 1; lane < 4; lane++) {
            ASSERT_EQ(Rows(lane, 0, 60), Rows(0, 0, 60)) << "segment " << segment << " lane " << lane;
        }
        // Move every object out of the way so the ring's rows of each segment are compared alone.
        for (auto& lane : gLaneRaceCourseObjects) {
            for (LaneRaceObject& o : lane) {
                o.z = -1000.0f;
            }
        }
    }
    for (int lane = 0; lane < 4; lane++) {
        EXPECT_EQ(R(lane).segments, 20);
    }
    EXPECT_EQ(gLaneRaceState.segments_ahead, 20);
}

TEST_F(LaneRaceCourse, FirstRowsLieAt400AndLaterSegmentsAt702PlusTheirSteps) {
    Load();
    gLaneRaceMirror[0] = 0;
    LaneRace_GenerateSegment(0);  // map 0 part 0: the trip
    EXPECT_FLOAT_EQ(gLaneRaceCourseObjects[0][0].z, 400.0f);
    EXPECT_EQ(gLaneRaceCourseObjects[0][0].model, 1);  // near: its model at once
    EXPECT_EQ(gLaneRaceCourse[0][0].pending_kind, -1);
    LaneRace_GenerateSegment(0);  // part 1: the block
    EXPECT_FLOAT_EQ(gLaneRaceCourseObjects[0][1].z, 702.0f);
    EXPECT_EQ(gLaneRaceCourse[0][1].pending_kind, 6);  // far: it waits
    LaneRace_GenerateSegment(0);
    LaneRace_GenerateSegment(0);  // part 3: the patch at step 0, the boost item at step 2
    EXPECT_FLOAT_EQ(gLaneRaceCourseObjects[0][3].z, 702.0f);
    EXPECT_FLOAT_EQ(gLaneRaceCourseObjects[0][4].z, 702.0f + 36.0f);
    EXPECT_EQ(gLaneRaceCourseObjects[0][4].rot_y, 0x2C00);
}

TEST_F(LaneRaceCourse, AMirroredGroupPlacesEveryObjectAtEighteenLessItsColumn) {
    Load();
        for (int mirror = 0; mirror < 2; mirror++) {
        R(0) = {};
        R(0).lap = 1;
        R(0).lane_left = gLaneRace.lane_border[0];
        gLaneRaceMirror[0] = mirror;
        LaneRace_GenerateSegment(0);
        // Map 0 part 0: the trip at column 3, passes 9, 12, 7.
        const int column = mirror != 0 ? 15 : 3;
        EXPECT_FLOAT_EQ(gLaneRaceCourseObjects[0][0].x,
                        R(0).lane_left + float(int(gLaneRace.unit)) + float(column) * gLaneRace.unit)
            << mirror;
        const int32_t pass = gLaneRaceCourse[0][0].pass_column;
        EXPECT_TRUE(mirror != 0 ? (pass == 9 || pass == 6 || pass == 11) : (pass == 9 || pass == 12 || pass == 7))
            << mirror << " " << pass;
    }
}

// A computer runner steers onto its pass column and stops steering a few units short of it (its
// steering word then lies inside the stick's dead zone): a pass column under a block holds the
// runner against the block for good, and the race never ends. Every block of the window (kinds
// 6-8) leaves its three pass columns clear of it by a column, as its rows stand and mirrored,
// the objects placed as generation places them (the test above).
TEST_F(LaneRaceCourse, EveryBlockLeavesItsPassColumnsClearAlsoInAMirroredGroup) {
    Load();
    const float unit = gLaneRace.unit;
    int blocks = 0;
    for (int entry = 0; entry < 80; entry++) {
        static LaneRaceRow rows[256];
        const int32_t n = LaneRace_ReadRows(gLaneRaceSegments[entry], rows, 256);
        for (int i = 0; i < n; i++) {
            const LaneRaceRow& row = rows[i];
            if (row.kind < 6 || row.kind > 8) {
                continue;
            }
            blocks++;
            const float half_width = gLaneRaceSizes[2 * row.kind] * unit;
            for (int mirror = 0; mirror < 2; mirror++) {
                const auto col = [&](int v) { return mirror != 0 ? 18 - v : v; };
                const float middle = float(int(unit)) + float(col(row.column)) * unit;
                for (const uint8_t pass : row.pass) {
                    EXPECT_GE(std::fabs(float(col(pass)) * unit - middle), half_width + unit)
                        << "entry " << entry << " kind " << int(row.kind) << " pass " << int(pass) << " mirrored "
                        << mirror;
                }
            }
        }
    }
    EXPECT_GT(blocks, 0);
}

TEST_F(LaneRaceCourse, NoMapIsDrawnForTwoGroups) {
    Load();
    static constexpr int kFirst[5] = {0, 0, 5, 5, 15}, kLast[5] = {4, 14, 14, 19, 19};
    for (uint32_t seed = 1; seed < 200; seed++) {
        gu_random_set_seed(seed);
        LaneRace_ChooseMaps();
        std::set<int32_t> maps;
        for (int g = 0; g < 5; g++) {
            EXPECT_GE(gLaneRaceRandomMaps[g], kFirst[g]);
            EXPECT_LE(gLaneRaceRandomMaps[g], kLast[g]);
            maps.insert(gLaneRaceRandomMaps[g]);
        }
        ASSERT_EQ(maps.size(), 5u) << seed;
    }
}

TEST_F(LaneRaceCourse, AStruckObstacleComesBackAsABoostItemForTheRunnersBehind) {
    Load();
    gLaneRaceMirror[0] = 0;
    LaneRace_GenerateSegment(0);  // the leader hands out serials 0-3
    // Lane 0's runner trips on its first object (kind 1 at column 3).
    LaneRaceObject& runner = gLaneRaceRunnerObjects[0];
    runner.x = gLaneRaceCourseObjects[0][0].x;
    runner.z = gLaneRaceCourseObjects[0][0].z - 3.0f;
    ASSERT_EQ(LaneRace_CheckCollisions(0, 0.0f, -1.0f), -1);
    EXPECT_EQ(gLaneRaceSerials[gLaneRaceCourse[0][0].serial], 1);
    LaneRace_GenerateSegment(1);
    const LaneRaceEntry& e = gLaneRaceCourse[1][0];
    EXPECT_EQ(e.kind, 10);
    EXPECT_EQ(e.pass_column, 3);
    EXPECT_FLOAT_EQ(gLaneRaceCourseObjects[1][0].sx, 0.12f);
    EXPECT_FLOAT_EQ(gLaneRaceCourseObjects[1][0].sz, 0.12f);
    LaneRace_GenerateSegment(0);
    LaneRace_GenerateSegment(1);
    EXPECT_EQ(gLaneRaceCourse[1][1].kind, 6);  // the rows not struck stay as they were
    // With trap change off nothing comes back.
    Load();
    gLaneRaceTrapChange[0] = 0;
    gLaneRaceMirror[0] = 0;
    LaneRace_GenerateSegment(0);
    gLaneRaceRunnerObjects[0].x = gLaneRaceCourseObjects[0][0].x;
    gLaneRaceRunnerObjects[0].z = gLaneRaceCourseObjects[0][0].z - 3.0f;
    LaneRace_CheckCollisions(0, 0.0f, -1.0f);
    LaneRace_GenerateSegment(1);
    EXPECT_EQ(gLaneRaceCourse[1][0].kind, 1);
}

TEST_F(LaneRaceCourse, RowListsAreReadOnlyInsideTheWindow) {
    // Segment 0 of map 0: a pointer outside the window, a list without its end row, a list with
    // a kind above 12 between good rows.
    const struct {
        void (*extra)(SynthCart::FragmentWindow&);
        int32_t rows;
        const char* line;
    } cases[] = {
        {[](SynthCart::FragmentWindow& w) { w.Put32(kBase + 0xB464, 0x80001000u); }, 0, "outside the window"},
        {[](SynthCart::FragmentWindow& w) {
             w.Put32(kBase + 0xB464, kBase + 0x2000);
             for (uint32_t i = 0; i < 300; i++) {
                 SynthCart::PutLaneRaceRows(w, kBase + 0x2000 + 6 * i, {{1, 1, 1, {1, 1, 1}}});
             }
             w.Put8(kBase + 0x2000 + 6 * 300 + 2, 1);
         },
         256, "without its end row"},
        {[](SynthCart::FragmentWindow& w) {
             w.Put32(kBase + 0xB464, kBase + 0x2000);
             SynthCart::PutLaneRaceRows(w, kBase + 0x2000, {{1, 0, 1, {1, 1, 1}}, {2, 0, 40, {1, 1, 1}}, {3, 0, 2, {1, 1, 1}}});
         },
         2, "kind above 12"},
    };
    for (const auto& c : cases) {
        Load(c.extra);
        testing::internal::CaptureStderr();
        LaneRaceRow rows[300];
        const int32_t n = LaneRace_ReadRows(gLaneRaceSegments[0], rows, 300);
        LaneRace_ReadRows(gLaneRaceSegments[0], rows, 300);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(n, c.rows) << c.line;
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
        EXPECT_EQ(err.find("[minigame]"), err.rfind("[minigame]")) << "one line: " << err;
    }
}

TEST_F(LaneRaceCourse, TheCameraEyeFromPitchYawAndDistance) {
    Load();
    gLaneRaceState.camera_offset_y = 60.0f;
    gLaneRaceState.camera_offset_z = 80.0f;
    const struct {
        int32_t pitch, yaw;
        float x, y, z;
    } eyes[] = {{0, 0, 101, 0, 0}, {0x4000, 0, 1, 100, 0}, {0, 0x4000, 1, 0, 100}, {0x2000, 0x8000, -69.71f, 70.71f, 0}};
    for (const auto& c : eyes) {
        gLaneRace.pitch = c.pitch;
        gLaneRace.yaw = c.yaw;
        float eye[3];
        LaneRace_CameraEye(eye);
        EXPECT_NEAR(eye[0], c.x, 0.2f) << c.pitch << " " << c.yaw;
        EXPECT_NEAR(eye[1], c.y, 0.2f);
        EXPECT_NEAR(eye[2], c.z, 0.2f);
    }
}

}  // namespace

// The lane race's course: the five map groups, the segments' object rows read from the window,
// generation ahead of each runner, spawning of the near objects' models, the floor's tiles, the
// nearest obstacle ahead, and the race reset.
//
// Random maps never repeat; fixed maps come with mapMode 1. Generation mirrors groups, hands out
// serials from the leading lane, brings a struck obstacle back as a boost item, sets the traps'
// phases and gives the near objects their models at once. Row lists are read from the window's
// bytes, at most 256 rows a list; a list outside the window is empty, a row of kind above 12 is
// skipped (one "[minigame] lane race: ..." line each a game).
#include <cstdio>

#include "fragments/lane_race/lane_race.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "libultra/gu.h"
#include "port/address/image_bytes.h"

namespace {

constexpr uint32_t kWindowEnd = 0x86700000u + 0xF060u;
constexpr int32_t kMaxRows = 256;
constexpr uint32_t kWarnRows = 1, kWarnWindow = 2, kWarnKind = 4;

// Each bit is latched in gLaneRace.warned, so a second event of the same sort prints nothing, even
// with a different address.
void Warn(uint32_t bit, const char* text, uint32_t value) {
    if ((gLaneRace.warned & bit) == 0) {
        gLaneRace.warned |= bit;
        std::fprintf(stderr, "[minigame] lane race: %s 0x%X\n", text, unsigned(value));
    }
}

// The group's ranges of random maps: first map and count.
constexpr int32_t kMapFirst[5] = {0, 0, 5, 5, 15};
// The groups draw from maps 0-4, 0-14, 5-14, 5-19 and 15-19. These ranges overlap, which is why
// LaneRace_ChooseMaps has to test for repeats.
constexpr int32_t kMapCount[5] = {5, 15, 10, 15, 5};

}  // namespace

int32_t LaneRace_ReadRows(uint32_t list, LaneRaceRow* rows, int32_t capacity) {
    const uint32_t base = kLinkAddress_fragment55;
    if (list < base || list >= kWindowEnd) {
        Warn(kWarnWindow, "a row list outside the window at", list);
        return 0;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < kMaxRows; i++) {
        const uint32_t at = list + 6u * uint32_t(i);
        // All six bytes of a row must lie inside the window. Rows read before the list runs out
        // are kept.
        const uint8_t* b = at + 6u <= kWindowEnd ? lift_get_image_bytes(at, 6) : nullptr;
        if (b == nullptr) {
            Warn(kWarnWindow, "a row list runs out of the window at", at);
            return n;
        }
        if (b[2] == kLaneRaceKindEnd) {
            return n;
        }
        // A skipped row still counts toward the 256 scanned but takes no place in the output.
        if (b[2] > kLaneRaceKindEnd) {
            Warn(kWarnKind, "a row of kind above 12 skipped at", at);
            continue;
        }
        // Rows past the capacity are dropped, yet the scan goes on to the end row.
        if (n < capacity) {
            rows[n++] = {b[0], b[1], b[2], {b[3], b[4], b[5]}};
        }
    }
    Warn(kWarnRows, "a row list without its end row at", list);
    return n;
}

void LaneRace_ChooseMaps() {
    for (int32_t i = 0; i < 5; i++) {
        // Remainders 51 to 99 mirror the group, 49 cases in 100.
        gLaneRaceMirror[i] = guRandom() % 100 >= 51 ? 1 : 0;
        bool again = true;
        // Redraws until the map differs from those of the earlier groups. A free map is always
        // left: group 4 has five, and only group 3 can have taken one of them.
        while (again) {
            gLaneRaceRandomMaps[i] = int32_t(guRandom() % uint32_t(kMapCount[i])) + kMapFirst[i];
            again = false;
            for (int32_t j = 0; j < i; j++) {
                again = again || gLaneRaceRandomMaps[j] == gLaneRaceRandomMaps[i];
            }
        }
    }
}

void LaneRace_ResetRace() {
    LaneRaceState& s = gLaneRaceState;
    LaneRace_ChooseMaps();
    LaneRace_InitCpuProfiles();
    gLaneRace.unit = 6.0f * gLaneRaceWorldScale[0];
    gLaneRaceRowSpacing[0] = 18.0f;
    gLaneRace.spawn_z = 702.0f;
    for (int32_t& serial : gLaneRaceSerials) {
        serial = -1;
    }
    for (int32_t k = 0; k < 4; k++) {
        gLaneRaceShadows[k].z = -280.0f;
        LaneRaceObject& o = gLaneRaceRunnerObjects[k];
        o.rot_y = 0;
        o.z = -280.0f;
        o.sx = o.sy = o.sz = s.runner_scale;
        LaneRace_ResetRunner(k);
        // Before scaling, the lanes' left edges lie at -240, -120, 0 and 120.
        gLaneRaceRunners[k].lane_left = float(120 * k - 240) * gLaneRaceWorldScale[0];
        for (int32_t slot = 0; slot < 60; slot++) {
            // -1 marks an empty slot, which LaneRace_SpawnPending and LaneRace_FindNextObstacle
            // pass over.
            gLaneRaceCourse[k][slot].pending_kind = -1;
            gLaneRaceCourse[k][slot].kind = -1;
            gLaneRaceCourseObjects[k][slot].value = 0;
        }
    }
    gLaneRaceLaneMargin[0] = 85.0f * s.runner_scale;
    s.play_frames = 0;
    s.leave_view = 0;
    s.run_in_frames = 1;
    s.texture_frame = 0;
    s.camera_phase = 0;
    s.finishers = 0;
    s.result = 0;
    s.last_finisher = -1;
    s.serial_head = 0;
    s.segments_ahead = 0;
    s.show_ranks = 1;
    s.runner_scale = 0.75f;
    s.no_winner = 0;
    if (gLaneRaceSpeedMode[0] > 1) {
        gLaneRaceForwardSpeed[0] = 0.3f;
    }
    MgTimer_Hide();
}

// Writes one segment's rows into the runner's ring of 60 slots. Twenty segments make the course,
// four to each of the five groups: segment 13 is part 1 of group 3.
void LaneRace_GenerateSegment(int32_t slot) {
    LaneRaceState& s = gLaneRaceState;
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    if (r.segments >= 20) {
        return;
    }
    const float base = r.segments == 0 ? 400.0f : gLaneRace.spawn_z;
    const int32_t group = r.segments / 4;
    const int32_t part = r.segments % 4;
    const int32_t map = gLaneRaceMapMode[0] == 1 ? gLaneRaceFixedMaps[group] : gLaneRaceRandomMaps[group];
    const int32_t entry = 4 * LaneRace_Row(20, map) + part;
    gLaneRace.unit_int = int32_t(gLaneRace.unit);
    // These are the first parts of maps 7 and 8. The choice is drawn here, before the rows, and
    // LaneRace_PassColumn then uses it for all four parts of the map.
    if (entry == 28 || entry == 32) {
        r.group_pass = int32_t(Rand_Next() % 3u);
    }
    static LaneRaceRow rows[kMaxRows];
    const int32_t count = LaneRace_ReadRows(gLaneRaceSegments[entry], rows, kMaxRows);
    const bool mirror = gLaneRaceMirror[group] == 1;
    for (int32_t i = 0; i < count; i++) {
        const LaneRaceRow& row = rows[i];
        // Only a runner generating the furthest segment turns unused serials from -1 to 0. Lanes
        // that follow leave them alone, so a mark set on a serial meanwhile survives for them.
        if (gLaneRaceSerials[s.serial_head] == -1 && r.segments == s.segments_ahead) {
            gLaneRaceSerials[s.serial_head] = 0;
            s.serial_head = s.serial_head >= 399 ? 0 : s.serial_head + 1;
        }
        LaneRaceEntry& e = gLaneRaceCourse[slot][r.ring_slot];
        LaneRaceObject& o = gLaneRaceCourseObjects[slot][r.ring_slot];
        e.serial = r.serial;
        // Mirroring reflects about column 9: column 4 becomes 14, and 9 stays.
        const auto col = [&](uint8_t v) { return mirror ? 18 - int32_t(v) : int32_t(v); };
        const uint8_t pass[3] = {uint8_t(col(row.pass[0])), uint8_t(col(row.pass[1])), uint8_t(col(row.pass[2]))};
        const int32_t column = col(row.column);
        e.pass_column = LaneRace_PassColumn(slot, entry, pass);
        e.pending_kind = e.kind = row.kind;
        const float* scale = &gLaneRaceKindScales[3 * row.kind];
        o.sx = scale[0];
        o.sy = scale[1];
        o.sz = scale[2];
        // The phase moves on by one or two, and anything from 3 up becomes 0, so two traps in a
        // row never share a phase. The object's value is 0, 18 or 36.
        if (row.kind == 11) {
            r.trap_phase = r.trap_phase + 1 + int32_t(Rand_Next() & 1u);
            if (r.trap_phase >= 3) {
                r.trap_phase = 0;
            }
            o.value = 18 * r.trap_phase;
        }
        // Must follow the kind, scale and pass column set above, since it replaces them. The pass
        // column becomes the item's own column, so a computer runner steers at it instead of
        // around it.
        if (gLaneRaceSerials[r.serial] == 1) {
            e.pending_kind = e.kind = 10;
            e.pass_column = column;
            o.sx = o.sy = o.sz = 0.12f;
        }
        r.serial = r.serial >= 399 ? 0 : r.serial + 1;
        o.z = float(row.step) * gLaneRaceRowSpacing[0] + base;
        o.x = r.lane_left + float(gLaneRace.unit_int) + float(column) * gLaneRace.unit;
        o.y = e.kind == 9 ? 120.0f : 90.0f;
        o.rot_x = 0;
        o.rot_y = e.kind == 10 ? 0x2C00 : 0;
        // On equal depth the newer slot becomes the farthest.
        if (o.z >= gLaneRaceCourseObjects[slot][r.farthest].z) {
            r.farthest = r.ring_slot;
        }
        // In the first segment, step 2 gives 400 + 36 = 436 and a model at once; step 3 gives 454
        // and waits for LaneRace_SpawnPending.
        if (o.z < 450.0f) {
            o.model = e.kind;
            e.pending_kind = -1;
        }
        r.ring_slot = r.ring_slot >= 59 ? 0 : r.ring_slot + 1;
    }
    r.segments++;
    if (r.segments > s.segments_ahead) {
        s.segments_ahead = r.segments;
    }
}

void LaneRace_SpawnPending() {
    for (int32_t k = 0; k < 4; k++) {
        for (int32_t slot = 0; slot < 60; slot++) {
            LaneRaceEntry& e = gLaneRaceCourse[k][slot];
            if (e.pending_kind != -1 && gLaneRaceCourseObjects[k][slot].z < 450.0f) {
                gLaneRaceCourseObjects[k][slot].model = e.pending_kind;
                // Clearing the pending kind makes the hand-over happen once; the entry's kind
                // stays for the obstacle searches.
                e.pending_kind = -1;
            }
        }
    }
}

// Moves on by at most one 32-unit tile a call and keeps the remainder: a scroll of 33.5 becomes
// 1.5.
void LaneRace_StepTiles(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    if (r.scroll < 32.0f) {
        return;
    }
    r.scroll -= 32.0f;
    const int32_t old_lap = r.lap;
    r.lap++;
    if (r.lap >= gLaneRaceFinishLap[0] && r.scroll >= gLaneRaceFinishScroll[0]) {
        r.scroll = gLaneRaceFinishScroll[0] + 1.0f;
    }
    // The lap runs from 0 to 61. The finish test above sees the count before it wraps.
    if (old_lap >= 61) {
        r.lap = 0;
    }
}

int32_t LaneRace_FindNextObstacle(int32_t slot, bool limited) {
    const float z = gLaneRaceRunnerObjects[slot].z;
    const float limit = limited ? z + 30.0f * gLaneRace.unit : 1000.0f;
    int32_t best = kLaneRaceNoTarget;
    float best_z = 0.0f;
    for (int32_t i = 0; i < 60; i++) {
        const float oz = gLaneRaceCourseObjects[slot][i].z;
        // Objects level with the runner count as ahead, and of two at equal depth the later slot
        // wins.
        if (gLaneRaceCourse[slot][i].kind >= 0 && oz >= z && oz <= limit &&
            (best == kLaneRaceNoTarget || oz <= best_z)) {
            best = i;
            best_z = oz;
        }
    }
    // With nothing in range the present target is kept, so the caller may get back a slot that is
    // already empty or passed.
    if (best == kLaneRaceNoTarget && limited) {
        return gLaneRaceCpu[slot].target;
    }
    return best;
}

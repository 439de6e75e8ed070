// The area map's encounter data, marker choice, input and panel rules on the booted kernel over a
// synthetic location archive.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/vintalog_area_map/area_map.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "models/scene_graph.h"
#include "kernel/archive.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "synth_cart/Formats.h"
#include "testing/ScreenHarness.h"

namespace {

using SynthCart::Bytes;
// The archive is placed at this address and later opened from the same one, so both sides must
// keep using the constant.
constexpr uint32_t kLocations = 0x48B920;
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kL = 0x0020, kR = 0x0010;
constexpr uint16_t kCRight = 0x0001;

// One location as it goes into an entry: 40 bytes, with id at 0, sub at 2, the eight list offsets
// from 4 to 35 and name at 36. Entry relies on this layout, and so does the bounds test that
// overwrites an offset by hand.
struct Record {
    int16_t id, sub;
    std::vector<std::vector<uint8_t>> lists;  // A-H; an empty one is none
    int32_t name = 0;
};

// The high half goes first, so the word is big-endian as a whole: 0x0001C002 is stored as 00 01 C0
// 02.
void Put32(Bytes& b, size_t at, uint32_t v) {
    SynthCart::PutBe16(b, at, uint16_t(v >> 16));
    SynthCart::PutBe16(b, at + 2, uint16_t(v));
}

// One archive entry: the offset table of its lists, the records (each list ended by an end record
// unless `ended` is false), then the encounter lists.
Bytes Entry(const std::vector<std::vector<Record>>& lists, bool ended = true) {
    Bytes b;
    // The offset table takes 4 bytes a list. With two ended lists of one record each, the lists
    // start at 8 and 88 and the encounter bytes at 168.
    size_t at = 4 * lists.size();
    std::vector<size_t> starts;
    for (const auto& list : lists) {
        starts.push_back(at);
        at += 40 * (list.size() + (ended ? 1 : 0));
    }
    // Table and records are sized and zeroed first, so that from here on b.size() is the offset at
    // which the next encounter list lands. A list offset that is never written stays 0.
    b.assign(at, 0);
    for (size_t n = 0; n < lists.size(); n++) {
        Put32(b, 4 * n, uint32_t(starts[n]));
        size_t r = starts[n];
        for (const Record& rec : lists[n]) {
            SynthCart::PutBe16(b, r, uint16_t(rec.id));
            SynthCart::PutBe16(b, r + 2, uint16_t(rec.sub));
            for (size_t k = 0; k < rec.lists.size() && k < 8; k++) {
                if (rec.lists[k].empty()) {
                    continue;
                }
                // The offset has to be stored before the insert moves the end on. It counts from
                // the start of the entry, not of the record.
                Put32(b, r + 4 + 4 * k, uint32_t(b.size()));
                b.insert(b.end(), rec.lists[k].begin(), rec.lists[k].end());
            }
            Put32(b, r + 36, uint32_t(rec.name));
            r += 40;
        }
        if (ended) {
            // By now r stands just past the last record. Only the id is set, to -1, but the end
            // record still takes its full 40 bytes.
            SynthCart::PutBe16(b, r, 0xFFFF);
        }
    }
    return b;
}

// Lists by letter.
std::vector<std::vector<uint8_t>> Lists(std::initializer_list<std::pair<int, std::vector<uint8_t>>> given) {
    // All eight slots are made whatever is given, because the position in the vector decides which
    // offset word Entry fills. A letter given twice keeps the later list.
    std::vector<std::vector<uint8_t>> l(8);
    for (const auto& g : given) {
        l[size_t(g.first)] = g.second;
    }
    return l;
}

// A big-endian marker table of ids 1..n (then the end), unlit.
std::vector<uint8_t> Markers(const std::vector<int16_t>& ids) {
    std::vector<uint8_t> t(16 * kAreaMapMarkers, 0);
    for (size_t i = 0; i < kAreaMapMarkers; i++) {
        // The table always has kAreaMapMarkers rows: surplus ids are dropped, and rows without an
        // id get -1, stored as FF FF.
        const int16_t id = i < ids.size() ? ids[i] : -1;
        t[16 * i] = uint8_t(uint16_t(id) >> 8);
        t[16 * i + 1] = uint8_t(id);
        // Only one byte is written, so the value wraps: row 9 gives 90, but row 26 gives 260 - 256
        // = 4.
        t[16 * i + 11] = uint8_t(i * 10);  // d
    }
    return t;
}
std::vector<int16_t> Ids(int from, int to) {
    std::vector<int16_t> v;
    // Both ends are included, so Ids(1, 56) holds 56 ids. A start above the end gives an empty
    // list.
    for (int i = from; i <= to; i++) {
        v.push_back(int16_t(i));
    }
    return v;
}

// A test with locations first calls Place, which builds the archive and loads the cartridge, and
// then works on gAreaMap inside RunOnGame. Tests that need no locations load the plain cartridge
// from SetUp instead.
class AreaMap : public Testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        cart = Testing::ScreenCart({});
    }
    // The current list: entry 0's list 0 of the archive, the working table from `ids`, marked.
    void Use(uint16_t mode, int16_t creature, const std::vector<int16_t>& ids) {
        // gAreaMap is global, so everything is cleared first, the current marker and the page
        // included. A test therefore has to set current after calling Use, not before.
        gAreaMap = {};
        gAreaMap.edition_mode = mode;
        gAreaMap.creature = creature;
        // The end address needs the size that Place stored, so Place must have run before Use.
        RomArchive* a = Archive_Open(kLocations, kLocations + uint32_t(size), 1, 1);
        // A failed ASSERT leaves only Use itself. The calling test runs on with whatever has been
        // set up so far.
        ASSERT_NE(a, nullptr);
        gAreaMap.list = AreaMap_LoadLocationList(a, 0, 0);
        ASSERT_NE(gAreaMap.list, nullptr);
        const std::vector<uint8_t> table = Markers(ids);
        AreaMap_CopyMarkers(table.data());
        // Marking goes last because it combines what was set above: the list, the creature, the
        // edition mode and the marker rows.
        AreaMap_MarkMarkers();
    }
    void Place(const std::vector<Bytes>& entries) {
        const Bytes archive = SynthCart::Archive(entries);
        size = archive.size();
        cart.Place(kLocations, archive, "location lists");
        LoadCart(cart);
    }
    SynthCart::Cart cart;
    size_t size = 0;
};

// Each case gets an archive entry of its own with a single record for location 3 and a single
// encounter list. The search is for creature 25, so a list that names 26 must leave the marker
// dark.
TEST_F(AreaMap, MarkingByListAndEdition) {
    struct Case {
        const char* what;
        uint16_t mode;
        int list;
        std::vector<uint8_t> entries;
        uint32_t flags;
    };
    // The expected flags follow from the entry bytes. A timed list gives its kind, and list B adds
    // 0x1C000: kind 2 becomes 0x1C002. In the class lists the fourth byte moves up eight bits
    // beside 0x10: 5 gives 0x510 and 3 gives 0x310. A level list moves its kind up eleven bits and
    // adds 0x40: 5 << 11 is 0x2800, so the result is 0x2840.
    const std::vector<Case> cases = {
        {"timed morning", 0, kListA, {1, 25, 3, 5, 10, 0, 0xFF}, 0x1},
        {"timed kind 9 marks its own bits", 0, kListA, {9, 25, 3, 5, 10, 0, 0xFF}, 0x9},
        {"another species", 0, kListA, {1, 26, 3, 5, 10, 0, 0xFF}, 0},
        {"all times of day", 1, kListB, {2, 25, 3, 5, 10, 0, 0xFF}, 0x1C002},
        {"class list D outside mode 6", 0, kListD, {2, 4, 6, 5, 25, 30, 0xFF}, 0x510},
        {"class list C is mode 6's", 0, kListC, {2, 4, 6, 5, 25, 30, 0xFF}, 0},
        {"class list C in mode 6", 6, kListC, {1, 4, 6, 3, 25, 30, 0xFF}, 0x310},
        {"list F of this edition", 1, kListF, {1, 25, 7, 0, 0xFF}, 0x27},
        {"list F of the other edition", 1, kListF, {0, 25, 7, 0, 0xFF}, 0},
        {"list F in a first-generation mode", 3, kListF, {0, 25, 7, 0, 0xFF}, 0},
        {"list E in mode 6", 6, kListE, {2, 25, 7, 0, 0xFF}, 0x27},
        {"level list", 0, kListG, {5, 25, 9, 20, 0, 0xFF}, 0x2840},
        {"fixed list", 2, kListH, {25, 5, 9, 1, 0xFF}, 0x87},
    };
    std::vector<Bytes> entries;
    for (const Case& c : cases) {
        // The position of a case doubles as its entry number, which the loop below passes to the
        // loader.
        entries.push_back(Entry({{Record{3, 0, Lists({{c.list, c.entries}})}}}));
    }
    Place(entries);
    ASSERT_TRUE(RunOnGame([&] {
        RomArchive* a = Archive_Open(kLocations, kLocations + uint32_t(size), 1, 1);
        for (size_t i = 0; i < cases.size(); i++) {
            const Case& c = cases[i];
            // The state is reset for each case, so that an expectation rests on one list and one
            // mode alone.
            gAreaMap = {};
            gAreaMap.edition_mode = c.mode;
            gAreaMap.creature = 25;
            gAreaMap.list = AreaMap_LoadLocationList(a, int32_t(i), 0);
            const std::vector<uint8_t> table = Markers(Ids(1, 56));
            AreaMap_CopyMarkers(table.data());
            AreaMap_MarkMarkers();
            EXPECT_EQ(AreaMap_FindMarker(3)->flags, c.flags) << c.what;
            // lit counts markers, not flag bits, so a marker with several bits set still adds just
            // 1.
            EXPECT_EQ(gAreaMap.lit, c.flags != 0 ? 1 : 0) << c.what;
        }
    }));
}

// Location 3 mixes a timed list, list F and a level list, so one summary and one flag word must
// gather from all three. Location 5 has list B alone and serves the check of the time nodes.
TEST_F(AreaMap, SummarySlotsAndTheTimeNodes) {
    Place({Entry({{
        Record{3, 0, Lists({{kListA, {7, 25, 3, 5, 10, 9, 25, 1, 1, 1, 0, 0xFF}},
                            {kListF, {1, 26, 4, 0, 25, 8, 2, 25, 9, 0xFF}},
                            {kListG, {1, 25, 10, 5, 2, 25, 11, 5, 4, 25, 12, 5, 1, 25, 13, 5, 0, 0xFF}}})},
        Record{5, 0, Lists({{kListB, {8, 25, 2, 4, 50, 0, 0xFF}}})},
    }})});
    ASSERT_TRUE(RunOnGame([&] {
        Use(0, 25, Ids(1, 56));
        AreaMapSummary s{};
        EXPECT_EQ(AreaMap_SummarizeLocation(&s, 3, 0), 3);
        // A slot keeps the entry's bytes in their order, so index 2 is the third byte of {7, 25,
        // 3, 5, 10}.
        EXPECT_EQ(s.morning[2], 3) << "kind 7 fills the morning, day and night slots";
        EXPECT_EQ(s.day[2], 3);
        EXPECT_EQ(s.night[2], 3);
        EXPECT_EQ(s.special[1], 0) << "kind 9 fills no slot";
        EXPECT_EQ(s.edition_f[0], 0) << "the first list F entry for the creature, though of the other edition";
        // {1, 26, 4} is passed over because it names creature 26, {0, 25, 8} fills the slot, and
        // the later {2, 25, 9} does not replace it.
        EXPECT_EQ(s.edition_f[2], 8);
        // The four entries for creature 25 have 10, 11, 12 and 13 as their third byte, and the one
        // with 13 finds no slot left.
        EXPECT_EQ(s.level[2][2], 12) << "three level slots at most";
        // The flags of the matching entries are joined by or: kinds 7 and 9 make 0xF, list F
        // brings that to 0x2F, and level kinds 1, 2 and 4 add 0x3840, so the total is 0x386F.
        EXPECT_EQ(AreaMap_FindMarker(3)->flags, 0x7u | 0x9u | 0x27u | 0x800u | 0x1000u | 0x2000u | 0x40u);

        // A place lit only through list B shows all three time-of-day nodes; page 2 hides them.
        UiNode nodes[3] = {};
        for (int i = 0; i < 3; i++) {
            gAreaMap.time_nodes[i] = &nodes[i];
        }
        gAreaMap.current = 5;
        AreaMap_UpdateTimeNodes();
        for (const UiNode& n : nodes) {
            EXPECT_NE(n.flags & kUiVisible, 0);
        }
        gAreaMap.page = 2;
        AreaMap_UpdateTimeNodes();
        for (const UiNode& n : nodes) {
            EXPECT_EQ(n.flags & kUiVisible, 0);
        }
        // The nodes live on this lambda's stack, so the global state must drop its pointers to
        // them before the lambda returns.
        gAreaMap.time_nodes[0] = gAreaMap.time_nodes[1] = gAreaMap.time_nodes[2] = nullptr;
    }));
}

// Only 3, 10 and 30 are lit among 56 rows, so each step has to skip unlit markers, and both
// directions have to cross the ends of the table.
TEST_F(AreaMap, NextAndPreviousMarkersWrapAndAGapEnds) {
    Place({Entry({{Record{3, 0, Lists({{kListA, {1, 25, 3, 5, 10, 0xFF}}})},
                   Record{10, 0, Lists({{kListA, {1, 25, 3, 5, 10, 0xFF}}})},
                   Record{30, 0, Lists({{kListA, {1, 25, 3, 5, 10, 0xFF}}})}}})});
    ASSERT_TRUE(RunOnGame([&] {
        Use(0, 25, Ids(1, 56));
        EXPECT_EQ(gAreaMap.lit, 3);
        gAreaMap.current = 10;
        EXPECT_EQ(AreaMap_SelectNextMarker(), 30);
        EXPECT_EQ(AreaMap_SelectNextMarker(), 3) << "through 56 and the wrap to 1";
        EXPECT_EQ(AreaMap_SelectPrevMarker(), 30) << "from 3 through the wrap to 56";
        EXPECT_EQ(AreaMap_SelectPrevMarker(), 10);

        // Ids 1-20: the search wraps at 21 and never reaches 30.
        Use(0, 25, Ids(1, 20));
        // Use has cleared current, so it is set again. With 20 rows there is no marker for
        // location 30, although the list still names it.
        gAreaMap.current = 10;
        EXPECT_EQ(AreaMap_SelectNextMarker(), 3);
        // Ids 1-9 and 11-56 with only 30 lit beyond the gap from 5: the search gives up and keeps 5.
        std::vector<int16_t> gap = Ids(1, 9);
        for (int16_t id : Ids(11, 56)) {
            gap.push_back(id);
        }
        Use(0, 25, gap);
        // Marker 3 is put out by hand, which leaves 30 as the only lit one. lit is then set to
        // match, since no marking follows that would count again.
        AreaMap_FindMarker(3)->flags = 0;
        gAreaMap.lit = 1;
        gAreaMap.current = 5;
        EXPECT_EQ(AreaMap_SelectNextMarker(), 5);
    }));
}

// Locations 4 and 6 both have sub-locations 0 and 2 but no 1. In location 6 only sub-location 2
// names creature 25, so the search for the first one would have to get past the missing 1, and it
// does not.
TEST_F(AreaMap, SubLocationsStopAtTheFirstMissingOne) {
    const std::vector<uint8_t> here = {1, 25, 3, 5, 10, 0xFF};
    const std::vector<uint8_t> other = {1, 26, 3, 5, 10, 0xFF};
    Place({Entry({{Record{4, 0, Lists({{kListA, here}})}, Record{4, 2, Lists({{kListA, here}})},
                   Record{6, 0, Lists({{kListA, other}})}, Record{6, 2, Lists({{kListA, here}})}}})});
    ASSERT_TRUE(RunOnGame([&] {
        Use(0, 25, Ids(1, 56));
        EXPECT_EQ(AreaMap_FirstSubWithEncounters(4), 0);
        // The answers arrive in gAreaMap.previous_sub and gAreaMap.next_sub, with -1 where that
        // side has no neighbour.
        AreaMap_FindNeighbourSubs(4, 0);
        EXPECT_EQ(gAreaMap.previous_sub, -1);
        EXPECT_EQ(gAreaMap.next_sub, 2) << "the neighbour search reaches 2 from 0";
        EXPECT_EQ(AreaMap_FirstSubWithEncounters(6), 0xFFFF) << "sub-location 2 is never the first";
        AreaMap_FindNeighbourSubs(4, 2);
        EXPECT_EQ(gAreaMap.previous_sub, 0);
        EXPECT_EQ(gAreaMap.next_sub, -1);
    }));
}

TEST_F(AreaMap, OffsetsAndListsStayInsideTheirEntry) {
    // An entry whose list has no end record and whose record points outside the entry and to a
    // timed list without its end mark.
    Bytes entry = Entry({{Record{3, 0, Lists({{kListA, {1, 25, 3, 5, 10, 2, 25, 3, 5, 10}}})}}}, false);
    // Without an end record the entry is 4 + 40 + 10 = 54 bytes long, so this offset is 310.
    const uint32_t outside = uint32_t(entry.size()) + 0x100;
    // Byte 12 is reached by stepping over the one-word offset table, then id and sub, then the
    // offset of list A.
    Put32(entry, 4 + 4 + 4, outside);  // list B of the first record
    Place({entry, Entry({})});
    ASSERT_TRUE(RunOnGame([&] {
        RomArchive* a = Archive_Open(kLocations, kLocations + uint32_t(size), 1, 1);
        const AreaMapLocation* list = AreaMap_LoadLocationList(a, 0, 0);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list[0].id, 3);
        EXPECT_EQ(list[0].lists[kListB], nullptr) << "an offset outside the entry";
        // The data holds no end record, so this -1 has to come from the loading, not from the
        // archive's bytes.
        EXPECT_EQ(list[1].id, -1) << "the list ends with the entry";
        EXPECT_EQ(AreaMap_LoadLocationList(a, 0, 100), nullptr) << "an offset beyond the entry";
        EXPECT_EQ(AreaMap_LoadLocationList(a, 9, 0), nullptr) << "an entry the archive lacks";
        gAreaMap = {};
        gAreaMap.creature = 25;
        gAreaMap.list = const_cast<AreaMapLocation*>(list);
        const std::vector<uint8_t> table = Markers(Ids(1, 56));
        AreaMap_CopyMarkers(table.data());
        AreaMap_MarkMarkers();
        // Kinds 1 and 2 join to 3. Reading on past the tenth byte of the list could add other
        // bits.
        EXPECT_EQ(AreaMap_FindMarker(3)->flags, 3u) << "both entries of the unended list, nothing past the entry";
    }));
}

// The marker table is the map's own and the flags are set directly, so drawing is tested without a
// location archive.
TEST_F(AreaMap, MarkerMatricesFromTheListsFreeEndOrNoMarkers) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Heap_PushRegion(HeapTag("TEST"));
        Gfx_AllocDisplayLists(0x10000, 0);
        gAreaMap = {};
        gAreaMap.marker_limit = kAreaMapMarkers;
        // This is static because gAreaMap still holds the pointer after the lambda has ended. The
        // camera below is static for the same reason.
        static uint8_t picture[3200];
        gAreaMap.picture = picture;
        AreaMap_CopyMarkers(gAreaMapMarkerTables);
        for (AreaMapMarker& k : gAreaMap.markers) {
            k.flags = 1;
        }
        static CameraNode camera{};  // the page's camera, which the markers are drawn through
        gAreaMap.pages[0].camera = &camera;
        gAreaMap.current = 3;
        gAreaMap.eye[1] = 2000.0f;
        gAreaMap.eye[2] = 2000.0f;
        Gfx* before = gGfxWritePos;
        const uint32_t free_before = Gfx_GetDisplayListFree();
        AreaMap_DrawMarkers();
        // The pointer difference counts commands, not bytes: 56 * 8 is 448, so a marker must take
        // more than eight commands on average.
        EXPECT_GT(gGfxWritePos - before, 56 * 8) << "56 lit markers drawn";
        // At 64 bytes each, 56 matrices take 3584 bytes. The free room shrinks by the commands at
        // one end and the matrices at the other, and the two together bound the loss.
        EXPECT_LE(free_before - Gfx_GetDisplayListFree(),
                  uint32_t(gGfxWritePos - before) * sizeof(Gfx) + 56 * 64) << "their matrices at the free end";
        // A list with less room than 56 matrices: no markers this frame, nothing written.
        while (Gfx_GetDisplayListFree() >= 56 * 64) {
            Gfx_Append(&gGfxWritePos, 0, 0);
        }
        before = gGfxWritePos;
        AreaMap_DrawMarkers();
        EXPECT_EQ(gGfxWritePos, before);
        Gfx_FreeDisplayLists();
        Heap_PopRegion(HeapTag("TEST"));
    }));
}

TEST_F(AreaMap, TheEntryRunsItsLoopUntilBAndSearchesFormsAs201) {
    // Edition mode 1 reads its pages 0 and 1 from entry 1.
    Place({Entry({{}, {}}), Entry({{Record{3, 0, Lists({{kListA, {1, 201, 3, 5, 10, 0xFF}}})}}, {}})});
    // Both are static so that the lambda can reach them without a capture. The starting 99 cannot
    // be mistaken for the expected 0.
    static AreaMapState after;
    static uint32_t answer = 99;
    ASSERT_TRUE(RunOnGame([] {
        // The press has to be scripted before the call, because AreaMap_Main returns only once its
        // loop has ended.
        Testing::PlayPadScript(Testing::Presses({{60, kB}}));
        // Kind 0x105 counts as 5 (a second-generation edition, mode 1); no cartridge owns 100.
        answer = AreaMap_Main(0x105, 260);
        after = gAreaMap;
    }));
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(after.creature, 201) << "a letter form is searched and named as 201";
    EXPECT_EQ(after.picture_creature, 260) << "its picture is the form's";
    EXPECT_EQ(after.edition_mode, 1);
    EXPECT_EQ(after.detail_allowed, 0);
    EXPECT_EQ(after.pages[0].lit, 1);
    EXPECT_EQ(after.loop_state, 3);
    for (const int32_t result : after.blob_results) {
        EXPECT_EQ(result, 0) << "no map models: each blob gives 0 and the map opens";
    }
}

TEST_F(AreaMap, EditionsRatesColoursAndPanelSteps) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        struct Edition {
            int32_t kind;
            uint16_t mode, detail;
        };
        // No cartridge in the chosen port: a second-generation kind owns fewer than 100.
        for (const Edition& e : std::vector<Edition>{{0, 0, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1},
                                                   {5, 1, 0}, {6, 0, 0}, {7, 6, 0}, {9, 0, 1}, {0x101, 2, 1}}) {
            // No row expects 99, so an output that is left unwritten fails the check.
            uint16_t mode = 99, detail = 99;
            AreaMap_ChooseEdition(e.kind, &mode, &detail);
            EXPECT_EQ(mode, e.mode) << "kind " << e.kind;
            EXPECT_EQ(detail, e.detail) << "kind " << e.kind;
        }
    }));
    // The pairs sit on band edges where they can: 1 and 2, 5 and 6, 10 and 11, 99 and 100 must
    // give different texts.
    const std::vector<std::pair<int, int>> rates = {{0, 21}, {1, 21}, {2, 22}, {5, 22}, {6, 23}, {10, 23}, {11, 24},
                                                    {40, 25}, {80, 26}, {99, 27}, {100, 28}, {255, 28}};
    for (const auto& r : rates) {
        EXPECT_EQ(AreaMap_RateText(r.first), r.second) << r.first;
    }
    // The bits 0x10 and 8 give one colour alone and another when joined by a bit such as 1 or
    // 0x40, while 0x27 without them gives a third. The first and last rows show that 0x300 and
    // 0x1C000 do not count as such joining bits.
    const std::vector<std::pair<uint32_t, uint32_t>> colours = {
        {0x10 | 0x300, 0x0080FF}, {8, 0x0080FF}, {0x18 | 0x1, 0xC832C8}, {0x08 | 0x40, 0xC832C8},
        {0x27, 0xFF6464},         {0x1C002, 0xFF6464}, {0x10 | 0x1C000, 0x0080FF},
    };
    for (const auto& c : colours) {
        EXPECT_EQ(AreaMap_MarkerColour(c.first), c.second) << std::hex << c.first;
    }
    // The results fit 1024 divided by the number of whole 64s in the width, taken as at least one:
    // 270 holds four, giving 256, and 63 still gives 1024.
    for (const auto& w : std::vector<std::pair<int, int>>{{1, 1024}, {63, 1024}, {64, 1024}, {127, 1024},
                                                          {128, 512}, {270, 256}}) {
        EXPECT_EQ(AreaMap_PanelFillStep(w.first), w.second) << "width " << w.first;
    }
}

TEST_F(AreaMap, InputByViewAndEdition) {
    Place({Entry({{Record{3, 0, Lists({{kListA, {1, 25, 3, 5, 10, 0xFF}}})},
                   Record{10, 0, Lists({{kListA, {1, 25, 3, 5, 10, 0xFF}}})}},
                  {Record{7, 0, Lists({{kListA, {1, 25, 3, 5, 10, 0xFF}}})}}})});
    ASSERT_TRUE(RunOnGame([&] {
        RomArchive* a = Archive_Open(kLocations, kLocations + uint32_t(size), 1, 1);
        // The page lists are loaded before a page is chosen, and choosing comes before entering.
        // List 0 serves pages 0 and 2 and list 1 serves page 1, so the current marker also tells
        // which list is in use.
        auto open = [&](uint16_t mode, int16_t creature) {
            gAreaMap = {};
            gAreaMap.edition_mode = mode;
            gAreaMap.creature = creature;
            gAreaMap.marker_limit = kAreaMapMarkers;
            for (int p = 0; p < 3; p++) {
                gAreaMap.pages[p].locations = AreaMap_LoadLocationList(a, 0, p == 1 ? 1 : 0);
            }
            AreaMap_ChoosePage();
            AreaMap_EnterPage();
        };
        // Each call replaces the whole pressed word, so buttons of the call before do not linger,
        // and then runs the input handler once.
        auto press = [](uint16_t buttons) {
            Testing::PadRecord().pressed = buttons;
            AreaMap_HandleInput();
        };
        open(0, 25);
        EXPECT_EQ(gAreaMap.page, 0);
        EXPECT_EQ(gAreaMap.current, 3);
        press(kUp);
        EXPECT_EQ(gAreaMap.current, 10);
        EXPECT_EQ(gAreaMap.dial_direction, 1);
        EXPECT_EQ(gAreaMap.goal[2], 40.0f) << "the marker's (x, h, -d): d of id 10 in the test map is -40";
        press(kR);
        EXPECT_EQ(gAreaMap.page, 1);
        EXPECT_EQ(gAreaMap.current, 7) << "the page's first lit marker";
        press(kA | kCRight);
        EXPECT_EQ(gAreaMap.zoomed, 1);
        EXPECT_EQ(gAreaMap.minimap_on, 1) << "the zoom hid the mini-map, C-right shows it again";
        press(kB);
        EXPECT_EQ(gAreaMap.zoomed, 0) << "B zoomed only zooms out";
        EXPECT_EQ(gAreaMap.camera_moving, 4);
        EXPECT_EQ(AreaMap_StepLoopState(1, 0), 1);
        EXPECT_EQ(gAreaMap.page, 1);

        // A first-generation edition: page 2 only, L and R do nothing.
        open(3, 25);
        EXPECT_EQ(gAreaMap.page, 2);
        press(kL);
        press(kR);
        EXPECT_EQ(gAreaMap.page, 2);

        // Found nowhere: the pages still switch, the D-pad, A and C-right do nothing.
        open(1, 99);
        EXPECT_EQ(gAreaMap.nowhere, 1);
        EXPECT_EQ(gAreaMap.page, 0);
        // The eye height is noted before the presses, so that even a small camera movement would
        // show.
        const float eye = gAreaMap.eye[1];
        press(kUp | kA | kCRight);
        EXPECT_EQ(gAreaMap.zoomed, 0);
        EXPECT_EQ(gAreaMap.minimap_on, 0);
        EXPECT_EQ(gAreaMap.eye[1], eye);
        press(kR);
        EXPECT_EQ(gAreaMap.page, 1);
    }));
}

}  // namespace

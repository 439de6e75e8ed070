// The mode select's strands, item graph, progress rules and phases on tables and nodes the tests
// lay out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fragments/mode_select/mode_select.h"
#include "kernel_testing.h"
#include "libultra/os_cont.h"
#include "pending_fakes.h"

namespace {

// The array of five takes exactly four characters and the terminator, so a tag of another length
// does not compile. The first character is the highest byte: "btA0" is 0x62744130.
constexpr uint32_t Tag(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]);
}

// Writes the high byte first, the order the table reader expects, whatever the host's byte order.
void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The fields of a table row that these tests use, before Table turns them into bytes. A direction
// of 0 means no neighbour.
struct Row {
    uint32_t tag, label;
    int32_t value;
    uint32_t up, down, left, right;
};

// Three buttons in a row and a fourth below the middle one; "BAD_" names no sprite node.
const Row kRows[] = {
    {Tag("btA0"), Tag("lbA0"), 1, 0, 0, 0, Tag("btB0")},
    {Tag("btB0"), Tag("lbB0"), 6, 0, Tag("btD0"), Tag("btA0"), Tag("btC0")},
    {Tag("btC0"), Tag("lbC0"), 8, 0, 0, Tag("btB0"), Tag("BAD_")},
    {Tag("btD0"), Tag("lbD0"), 3, Tag("btB0"), 0, 0, 0},
};

// Rows past the fourth repeat kRows from the start, which allows tables longer than the 32-row
// limit. end_row adds one zero row; without it the data stops right after the last item.
std::vector<uint8_t> Table(bool end_row, size_t rows = std::size(kRows)) {
    std::vector<uint8_t> t((rows + (end_row ? 1 : 0)) * kModeSelectRowSize, 0);
    for (size_t i = 0; i < rows; i++) {
        const Row& r = kRows[i % std::size(kRows)];
        uint8_t* p = t.data() + i * kModeSelectRowSize;
        Put32(p, r.tag);
        Put32(p + 4, r.label);
        Put32(p + 8, uint32_t(r.value));
        Put32(p + 28, r.up);
        Put32(p + 32, r.down);
        Put32(p + 36, r.left);
        Put32(p + 40, r.right);
    }
    return t;
}

struct Tree {
    std::vector<ModeSelectNode> nodes;
};

// Stands in for the screen's own lookup. It returns addresses inside the vector, so nodes must not
// be added once a graph has been built on the tree.
ModeSelectNode* Find(void* tree, uint32_t tag) {
    for (ModeSelectNode& n : static_cast<Tree*>(tree)->nodes) {
        if (n.tag == tag) {
            return &n;
        }
    }
    return nullptr;
}

// Buttons are of kind 3 and labels of kind 4, each label 90 below its button's top. "BAD_" does
// exist in the tree but with the label's kind, so a link to it tests the kind and not a failed
// lookup.
Tree MakeTree() {
    Tree t;
    const float xs[4] = {100, 300, 500, 300};
    const float ys[4] = {100, 100, 100, 300};
    for (int i = 0; i < 4; i++) {
        t.nodes.push_back({kRows[i].tag, 3, xs[i], ys[i], 80, 80, 0});
        t.nodes.push_back({kRows[i].label, 4, xs[i], ys[i] + 90, 80, 20, 0});
    }
    t.nodes.push_back({Tag("BAD_"), 4, 0, 0, 10, 10, 0});
    return t;
}

class ModeSelect : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook captures this fixture, so TearDown has to clear it before the fixture goes
        // away.
        KernelTesting::TheFakes().on_sound_effect = [this](SoundEvent e) { sounds.push_back(e); };
        tree = MakeTree();
        table = Table(true);
    }
    void TearDown() override { KernelTesting::TheFakes().on_sound_effect = nullptr; }
    std::vector<SoundEvent> sounds;
    Tree tree;
    std::vector<uint8_t> table;
};

TEST_F(ModeSelect, VectorsAreLengthTimesSineAndCosine) {
    const ModeSelectVec v = ModeSelect_VecPolar(2.0f, 1.5707964f);
    EXPECT_NEAR(v.x, 2.0f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    // Straight down the y axis is half a turn, the included end of the angle range.
    EXPECT_NEAR(ModeSelect_VecAngle({0.0f, -1.0f}), 3.14159265f, 1e-5f);
    EXPECT_NEAR(ModeSelect_VecAngle(ModeSelect_VecPolar(5.0f, -0.5f)), -0.5f, 1e-5f);
    // -pi itself is outside the range and comes back as +pi.
    EXPECT_NEAR(ModeSelect_WrapAngle(-3.14159265f), 3.14159265f, 1e-5f);
    EXPECT_NEAR(ModeSelect_WrapAngle(7.0f), 7.0f - 6.28318531f, 1e-5f);
    EXPECT_FLOAT_EQ(ModeSelect_DistanceSquared({1, 1}, {4, 5}), 25.0f);
}

TEST_F(ModeSelect, StrandsStartATurnThirdApartWithTheirColours) {
    StrandPointer p;
    StrandConstants k;
    k.spacing = 0.2f;
    // Created at one place and then placed at another, so the checks below can pass only if
    // placement replaced the first points.
    ModeSelect_CreatePointer(&p, k, 0, 0, 100);
    ModeSelect_PlaceStrands(&p, 320, 240, 50);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(p.order[i], &p.strands[i]);
        const ModeSelectVec head = ModeSelect_GetCurrentPoint(&p.strands[i]);
        EXPECT_NEAR(ModeSelect_VecLength(ModeSelect_VecSub(head, {320, 240})), 50.0f, 1e-3f);
        // The third base, 4.19, has to be wrapped to -2.09 because ModeSelect_VecAngle answers
        // between -pi and pi.
        EXPECT_NEAR(ModeSelect_VecAngle(ModeSelect_VecSub(head, {320, 240})),
                    ModeSelect_WrapAngle(2.0943952f * float(i)), 1e-4f);
    }
    // Alpha is cut, not rounded: 112.5 gives 112 and 137.5 gives 137. The fourth row is the newest
    // point's solid white.
    const uint8_t want[4][4] = {{175, 150, 150, 112}, {200, 150, 150, 125}, {225, 150, 150, 137}, {255, 255, 255, 255}};
    for (int n = 1; n <= 4; n++) {
        uint8_t c[4];
        ModeSelect_StrandColour(0, n, c);
        EXPECT_EQ(std::vector<uint8_t>(c, c + 4), std::vector<uint8_t>(want[n - 1], want[n - 1] + 4)) << n;
    }
    uint8_t c1[4], c2[4];
    ModeSelect_StrandColour(1, 2, c1);
    ModeSelect_StrandColour(2, 2, c2);
    EXPECT_EQ(std::vector<uint8_t>(c1, c1 + 3), (std::vector<uint8_t>{150, 150, 200}));
    EXPECT_EQ(std::vector<uint8_t>(c2, c2 + 3), (std::vector<uint8_t>{200, 200, 150}));
}

// The new centre is about 447 away, well past catch_up_distance, so the strands begin with steps
// of about 0.15 * 40 * 4 = 24 and slow toward 6 as they near the circle. The limit of 400 frames
// keeps a strand that never settles from hanging the test.
TEST_F(ModeSelect, StrandsCatchUpWithAFarItemAndSettle) {
    StrandPointer p;
    StrandConstants k;
    k.spacing = 0.15f;
    k.catch_up = 4.0f;
    k.catch_up_distance = 100.0f;
    k.settle_distance = 4.0f;
    k.turn = 0.5f;
    ModeSelect_CreatePointer(&p, k, 100, 100, 40);
    int frames = 0;
    while (!ModeSelect_StepPointer(&p, 500, 300, 40) && frames < 400) {
        frames++;
    }
    EXPECT_LT(frames, 400);
    for (const PointerStrand& s : p.strands) {
        const float d = ModeSelect_VecLength(ModeSelect_VecSub(ModeSelect_GetCurrentPoint(&s), {500, 300}));
        // 44 is the radius 40 plus the settle distance 4, with a little room for rounding. There
        // is no lower bound, since a strand inside the circle also counts as settled.
        EXPECT_LE(d, 44.0f + 1e-3f);
    }
}

TEST_F(ModeSelect, TheGraphLinksButtonsAndADirectionWithoutANeighbourIsSilent) {
    ModeSelectGraph g;
    // The last argument names a button to leave out; its row still counts, but it gets no button
    // and links to it are dropped.
    ModeSelect_BuildItemGraph(&g, 8, table.data(), table.size(), &tree, Find, Tag("btD0"));
    ASSERT_EQ(g.count, 4);
    EXPECT_EQ(g.current, 2);  // the row of value 8
    EXPECT_EQ(g.items[3].button, nullptr);  // excluded
    EXPECT_EQ(g.items[1].neighbours[1], -1);  // down names the excluded button
    EXPECT_EQ(g.items[2].neighbours[3], -1);  // "BAD_" is a text node
    // The tree was laid out with draw mode 0, so the 17 was written while the graph was built.
    EXPECT_EQ(g.items[0].button->draw_mode, 17);
    EXPECT_NE(g.items[0].label, nullptr);
    // The left edge 100 plus half the width of 80; the radius below is half the size as well.
    EXPECT_FLOAT_EQ(ModeSelect_GetItemCentreX(g.items[0]), 140.0f);
    EXPECT_FLOAT_EQ(ModeSelect_GetItemRadius(g.items[0]), 40.0f);
    const uint16_t masks[4] = {U_JPAD, D_JPAD, L_JPAD, R_JPAD};
    // The cursor is on "btC0", whose right link was dropped and whose up link is 0. Both kinds of
    // missing neighbour must refuse the move without a sound.
    EXPECT_FALSE(ModeSelect_MoveCursor(&g, R_JPAD, masks));
    EXPECT_FALSE(ModeSelect_MoveCursor(&g, U_JPAD, masks));
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(ModeSelect_MoveCursor(&g, L_JPAD, masks));
    EXPECT_EQ(g.current, 1);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventModeCursor}));
    ModeSelect_BuildItemGraph(&g, 0, table.data(), table.size(), &tree, Find, 0);
    EXPECT_EQ(g.current, 0);  // value 0 starts on the first row
}

// Both limits are tried without an end row: data that stops after 4 rows gives 4, and 40 rows are
// cut to 32. Each of these logs one line, and the properly ended table logs none, hence two lines
// in all.
TEST_F(ModeSelect, ATableIsReadOnlyInsideItsDataAndForAtMost32Rows) {
    testing::internal::CaptureStderr();
    const std::vector<uint8_t> open = Table(false);
    EXPECT_EQ(ModeSelect_CountItems(open.data(), open.size()), 4);
    const std::vector<uint8_t> long_table = Table(false, 40);
    EXPECT_EQ(ModeSelect_CountItems(long_table.data(), long_table.size()), 32);
    EXPECT_EQ(ModeSelect_CountItems(table.data(), table.size()), 4);
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = log.find("[mode select]"); at != std::string::npos; at = log.find("[mode select]", at + 1)) {
        lines++;
    }
    EXPECT_EQ(lines, 2u) << log;
}

TEST_F(ModeSelect, ProgressRulesPickTheLayoutAndTheNotice) {
    // The fields up to level, except for notice and those after it, are the input; the rest is
    // what ModeSelect_ApplyProgress must leave. A notice is due only when progress byte 0 rises:
    // from 0 or 1 to 2 it is, from 2 to 2 it is not.
    struct Case {
        uint8_t progress0, byte10, byte11;
        bool complete;
        int32_t level;
        int32_t notice;
        bool unlock, alternative;
        uint8_t progress0_after, progress1_after;
    } cases[] = {
        {0, 0, 0, false, 0, 0, false, false, 0, 0},
        {0, 1, 0, false, 2, 2, false, false, 2, 0},  // level 2 from 0: the notice of index 1
        {1, 1, 0, false, 2, 2, false, false, 2, 0},
        {2, 1, 0, false, 2, 0, false, false, 2, 0},
        {2, 1, 0, false, 4, 0, false, false, 2, 2},
        {0, 1, 0, true, 1, 1, true, true, 1, 0},   // first completion: the unlock sequence
        {0, 0, 1, true, 0, 0, false, true, 0, 0},  // first time seen, byte 10 clear
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so nothing carries over from the one before.
        ModeSelectState s;
        s.working.progress[0] = c.progress0;
        s.working.record[10] = c.byte10;
        s.working.record[11] = c.byte11;
        ModeSelect_ApplyProgress(&s, c.complete, c.level);
        EXPECT_EQ(s.notice_level, c.notice) << int(c.progress0) << " " << c.level;
        EXPECT_EQ(s.unlock, c.unlock) << c.level;
        EXPECT_EQ(s.alternative, c.alternative) << c.level;
        EXPECT_EQ(s.working.progress[0], c.progress0_after) << c.level;
        EXPECT_EQ(s.working.progress[1], c.progress1_after) << c.level;
        if (c.unlock) {
            // Byte 11 is set as soon as the unlock is found, and the last case shows that a record
            // with it set does not unlock again. first_time stays false until the sequence has
            // run.
            EXPECT_EQ(s.working.record[11], 1);
            EXPECT_FALSE(s.first_time);
        }
    }
}

TEST_F(ModeSelect, TheUnlockSequenceRebuildsAtFrame80OnTheItemOfValue6) {
    // Static so that the lambda below can write them without capturing anything.
    static int32_t rebuilt_with;
    static int32_t rebuilt_at;
    ModeSelectState s;
    s.unlock = true;
    s.phase = 1;
    // Starts on value 1, so the 6 passed to the rebuild must come from the sequence and not from
    // the starting item.
    ModeSelect_BuildItemGraph(&s.graph, 1, table.data(), table.size(), &tree, Find, 0);
    ModeSelect_CreatePointer(&s.pointer, StrandConstants{}, 0, 0, 10);
    rebuilt_with = -1;
    s.rebuild = [](ModeSelectState* st, int32_t initial) {
        rebuilt_with = initial;
        rebuilt_at = st->counter;
    };
    int frames = 0;
    while (s.unlock && frames < 300) {
        // A is given at every update; if one were taken, the phase would leave 1 and a choosing
        // sound would be recorded.
        ModeSelect_Update(&s, A_BUTTON, 0);  // A is not taken during the sequence
        frames++;
    }
    EXPECT_EQ(frames, 161);
    EXPECT_EQ(rebuilt_with, 6);
    EXPECT_EQ(rebuilt_at, 80);
    EXPECT_TRUE(s.first_time);
    // The flash sound is played by the screen's ModeSelect_Init, so only the sound at the rebuild
    // appears here.
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventUnlocked}));
    EXPECT_EQ(s.phase, 1);
    // The flash is symmetric about frame 80: 40 frames before and after the peak it is at half of
    // 255, cut to 127.
    EXPECT_EQ(ModeSelect_FlashAlpha(40), 127);
    EXPECT_EQ(ModeSelect_FlashAlpha(120), 127);
    EXPECT_EQ(ModeSelect_FlashAlpha(80), 255);
}

TEST_F(ModeSelect, AAndBAnswerAndValue8KeepsTheMusic) {
    for (int32_t start : {8, 6}) {
        for (uint16_t button : {uint16_t(A_BUTTON), uint16_t(B_BUTTON)}) {
            KernelTesting::Recorder::Get().Clear();
            sounds.clear();
            ModeSelectState s;
            // Two different factors, so the size below shows which button's factor was used.
            s.shrink[0] = 0.5f;
            s.shrink[1] = 0.25f;
            ModeSelect_BuildItemGraph(&s.graph, start, table.data(), table.size(), &tree, Find, 0);
            ModeSelect_CreatePointer(&s.pointer, StrandConstants{}, 0, 0, 10);
            // Fade state 1 holds the screen in phase 0; the update with state 0 lets it go on, and
            // only then is the button accepted.
            ModeSelect_Update(&s, 0, 1);
            EXPECT_EQ(s.phase, 0);
            ModeSelect_Update(&s, 0, 0);
            ModeSelect_Update(&s, button, 0);
            ASSERT_EQ(s.phase, 2);
            const bool a = button == A_BUTTON;
            EXPECT_EQ(s.chosen, a ? start : 0);
            EXPECT_EQ(sounds, (std::vector<SoundEvent>{a ? kSoundEventModeChoose : kSoundEventBack}));
            // Only A on an item other than value 8 stops the music; B leaves it playing from
            // either start.
            EXPECT_EQ(KernelTesting::Recorder::Get().Count("Sound_StopMusic 16"), a && start != 8 ? 1 : 0);
            // In phase 2 a fade state of 3 shrinks the size, by shrink[0] after A and shrink[1]
            // after B, and the following state 1 ends in phase 3, the value ModeSelect_Run waits
            // for.
            ModeSelect_Update(&s, 0, 3);
            EXPECT_FLOAT_EQ(s.size, a ? 0.5f : 0.25f);
            ModeSelect_Update(&s, 0, 1);
            EXPECT_EQ(s.phase, 3);
        }
    }
}

}  // namespace

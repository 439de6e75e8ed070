// The parade counting game's pages on the synthetic area's UI trees: the question layouts' round
// headers, text frames and colours, the portraits' species, poses and places, and the answer's
// one- and two-digit trees with the counting word.
// The page waits for a loading portrait; answers of 0, 9, 10, 19 and 23 with their digits and
// counting words.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/parade_count/parade_count.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "models/portraits.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

// Packs four letters with the first in the top byte, so "C1MN" becomes 0x43314D4E. The array
// reference of five accepts just a four-letter literal with its closing zero, and the uint8_t
// casts keep a negative char from spreading its sign over the other bytes.
constexpr uint32_t Tag(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The kind is checked before the cast, since reading image fields from another sort of node would
// be wrong. Null covers both a missing tag and a node that is no image.
const UiImageNode* Image(int32_t tree, uint32_t tag) {
    const UiNode* node = Ui_FindNode(gParadeTrees[tree], tag);
    return node != nullptr && node->kind == kUiImage ? reinterpret_cast<const UiImageNode*>(node) : nullptr;
}

// -1 stands for a missing image, and no row below expects it, so a lost node fails the comparison
// instead of crashing the test.
int32_t Frame(int32_t tree, uint32_t tag) {
    const UiImageNode* n = Image(tree, tag);
    return n != nullptr ? n->number : -1;
}

// The four prim bytes come first, then the four env bytes. A missing image gives an empty vector,
// which differs from the eight expected numbers.
std::vector<int> Colours(int32_t tree, uint32_t tag) {
    const UiImageNode* n = Image(tree, tag);
    if (n == nullptr) {
        return {};
    }
    return {n->prim[0], n->prim[1], n->prim[2], n->prim[3], n->env[0], n->env[1], n->env[2], n->env[3]};
}

// Runs a test's body between the building and the release of the interface trees. A body may use
// ASSERT: it returns from the body alone, and the release after it still runs.
class ParadePage : public Testing::ScreenTest {
protected:
    // The body on the game thread with the eight trees built from the area's scripts.
    void WithTrees(const std::function<void()>& body) {
        SynthCart::Cart cart = Testing::MiniGameCart({"parade-count"});
        LoadCart(cart);
        // The lambda handed to RunOnGame captures nothing, so the body reaches it through a
        // static. It is assigned on each call because a static's initialiser would run just once
        // and keep the first test's body.
        static std::function<void()> run;
        run = body;
        ASSERT_TRUE(RunOnGame([] {
            // Opened before the archive and scripts so that what they allocate falls inside the
            // region; the pop at the end must carry the same tag.
            Heap_PushRegion(HeapTag("PAGE"));
            Archive_OpenCommon(303);
            ParadeCount_LoadScripts();
            ParadeCount_BuildTrees();
            bool built = true;
            for (UiNode* tree : gParadeTrees) {
                built = built && tree != nullptr;
            }
            // EXPECT and not ASSERT: returning here would skip the release below. The flag keeps
            // the body from running on a null tree.
            EXPECT_TRUE(built) << "a script of the area did not build";
            gParadeState = {};
            gParadeRound = {};
            static constexpr int32_t kQ2[7] = {0, 3, 5, 8, 10, 13, 15};
            static constexpr int32_t kQ3[4] = {0, 3, 5, 8};
            std::copy(std::begin(kQ2), std::end(kQ2), gParadeQuestions2);
            std::copy(std::begin(kQ3), std::end(kQ3), gParadeQuestions3);
            std::fill(std::begin(gParadeQuestions0), std::end(gParadeQuestions0), 13);
            if (built) {
                run();
            }
            // The pointers are cleared before the region is popped, so that no global is left
            // pointing into released memory.
            for (UiNode*& tree : gParadeTrees) {
                tree = nullptr;
            }
            Archive_ForgetCommon();
            Heap_PopRegion(HeapTag("PAGE"));
        }));
    }
};

TEST_F(ParadePage, QuestionLayoutsTakeTheirHeaderFramesTextFramesAndColours) {
    struct Case {
        const char* name;
        int32_t round, question, easy, sub_kind;
        int32_t layout;
        std::vector<std::pair<uint32_t, int32_t>> frames;
    };
    // The text frames follow the kinds: kind 13 has frame 17, kinds 3 and 4 have frames 3 and 6,
    // and easy question 1's frames 7, 8 and 2 belong to kinds 2, 11 and 15. M1PP changes with the
    // round: 13, 15 and 16 for rounds 0, 2 and 3.
    const std::vector<Case> cases = {
        {"round 0, kind 13", 0, 0, 0, 0, 0, {{Tag("C1MN"), 17}, {Tag("M1PP"), 13}, {Tag("M2PP"), 9}}},
        {"round 2, kinds 3 and 4", 2, 1, 0, 2, 1,
         {{Tag("C2MN"), 3}, {Tag("C3MN"), 6}, {Tag("M1PP"), 15}, {Tag("M2PP"), 10}}},
        {"round 3, easy question 1", 3, 1, 1, 6, 2,
         {{Tag("C4MN"), 7}, {Tag("C1MN"), 8}, {Tag("C5MN"), 2}, {Tag("M1PP"), 16}, {Tag("M2PP"), 10}}},
        {"round 4, all of them", 4, 0, 0, 0, 3, {{Tag("M2PP"), 11}}},
    };
    WithTrees([&] {
        for (const Case& c : cases) {
            gParadeState.round = c.round;
            gParadeRound.question_index = c.question;
            gParadeRound.easy_question = c.easy;
            gParadeRound.sub_kind = c.sub_kind;
            // The layout is also the index of the tree that was filled, so a wrong one ends the
            // test before nodes are looked up in another tree.
            ASSERT_EQ(ParadeCount_SetQuestionNodes(), c.layout) << c.name;
            for (const auto& [tag, frame] : c.frames) {
                EXPECT_EQ(Frame(c.layout, tag), frame) << c.name << " node " << std::hex << tag;
            }
        }
        // Text nodes in white over dark red, the header by its place.
        EXPECT_EQ(Colours(2, Tag("C5MN")), (std::vector<int>{255, 255, 255, 255, 0x96, 0, 0, 255}));
        // Trees 2 and 3 keep what the last two rows set, so these colours are those of the rounds
        // 3 and 4 pages.
        EXPECT_EQ(Colours(2, Tag("M1PP")), (std::vector<int>{255, 255, 255, 255, 0x9B, 0, 0x78, 255}));
        EXPECT_EQ(Colours(2, Tag("M2PP")), (std::vector<int>{255, 255, 255, 255, 0, 0x64, 0, 255}));
        EXPECT_EQ(Colours(2, Tag("C3PP")), (std::vector<int>{255, 255, 255, 255, 0, 0, 0x82, 255}));
        EXPECT_EQ(Colours(3, Tag("C4PP")), (std::vector<int>{255, 255, 255, 255, 0x9B, 0, 0x78, 255}));
    });
}

// The 40x40 texture rectangles among the commands: their left and top corners.
std::vector<std::pair<int32_t, int32_t>> PortraitRects(const std::vector<Testing::DlCommand>& commands) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const Testing::DlCommand& g : commands) {
        // A texture rectangle holds its corners in quarter pixels, twelve bits for each
        // coordinate: the upper left in w1, the lower right in w0. A left edge of 140 is stored as
        // 560.
        const int32_t left = int32_t(g.w1 >> 12 & 0xFFF) / 4, top = int32_t(g.w1 & 0xFFF) / 4;
        const int32_t right = int32_t(g.w0 >> 12 & 0xFFF) / 4, bottom = int32_t(g.w0 & 0xFFF) / 4;
        // 0xE4 in the top byte is the texture rectangle command. A side of 39 is accepted beside
        // 40, since a rectangle's far edge may be given as its last pixel. Other sizes, such as
        // the text's, are left out.
        if ((g.w0 >> 24) == 0xE4 && right - left >= 39 && right - left <= 40 && bottom - top >= 39 &&
            bottom - top <= 40) {
            out.emplace_back(left, top);
        }
    }
    return out;
}

TEST_F(ParadePage, QuestionPortraitsTakeTheKindsSpeciesAndPosesAndDrawAtTheLayoutsPlaces) {
    using Places = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* name;
        int32_t round, question, easy, sub_kind;
        std::vector<int32_t> species;
        Places places;
    };
    // Portraits are 40 wide, 78 apart and centred on x 160: one starts at 140, two at 101 and 179,
    // three at 62, 140 and 218. Round 4 names no kind and so has no portrait.
    const std::vector<Case> cases = {
        {"round 0, kind 13", 0, 0, 0, 0, {175}, {{140, 111}}},
        {"round 2, kinds 3 and 4", 2, 1, 0, 2, {50, 51}, {{101, 111}, {179, 111}}},
        {"round 3, easy question 1", 3, 1, 1, 6, {54, 219, 81}, {{62, 111}, {140, 111}, {218, 111}}},
        {"round 4, all of them", 4, 0, 0, 0, {}, {}},
    };
    WithTrees([&] {
        ParadeCount_InitPortraits();
        PortraitSet* set = gParadePortraits;
        // The loops below index the slots by the set's count, so a missing set or another size
        // stops the test here.
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->count, 3);
        ASSERT_EQ(set->width, 40);
        // A pose table of the test's own: every species turned by its own number.
        static uint8_t poses[kPoseTableBytes];
        gParadePoseTable = poses;
        for (int32_t species : {175, 50, 51, 54, 219, 81}) {
            // Species 175 gets 0x100 + 175 = 0x1AF. With a different turn for each species, a slot
            // that read another species' pose would show it.
            PoseTable_SetTurn(poses, species, 0x100 + species);
        }
        for (const Case& c : cases) {
            for (int32_t i = 0; i < set->count; i++) {
                // Cleared before each row, so that a bit left by the row before cannot pass for a
                // slot taken by this one.
                set->slots[i].bits = 0;
            }
            gParadeState.round = c.round;
            gParadeRound.question_index = c.question;
            gParadeRound.easy_question = c.easy;
            gParadeRound.sub_kind = c.sub_kind;
            ASSERT_EQ(ParadeCount_SetPortraits(), int32_t(c.species.size())) << c.name;
            for (int32_t i = 0; i < set->count; i++) {
                const PortraitSlot& slot = set->slots[i];
                const bool used = i < int32_t(c.species.size());
                // Bit 0 marks a slot in use. The slots past the row's species must stay clear, or
                // an old portrait would be left on the page.
                EXPECT_EQ(slot.bits & 1, used ? 1 : 0) << c.name << " slot " << i;
                if (used) {
                    EXPECT_EQ(int32_t(slot.subject), c.species[i]) << c.name << " slot " << i;
                    EXPECT_EQ(slot.turn, 0x100 + c.species[i]) << c.name << " slot " << i;
                }
                set->slots[i].bits = 0;  // rendered
            }
            gParadeState.state_frame = 2;
            const auto drawn = PortraitRects(Testing::CaptureDrawing([] { ParadeCount_DrawQuestion(); }));
            EXPECT_EQ(drawn, c.places) << c.name;
        }
        // While a slot's model loads, the page waits.
        set->bits |= kPortraitLoading;
        // The flag belongs to the whole set, not to one slot. The last row was round 4 without
        // portraits, so an empty list here means that the text is held back as well.
        EXPECT_TRUE(Testing::CaptureDrawing([] { ParadeCount_DrawQuestion(); }).empty());
        set->bits &= int16_t(~kPortraitLoading);
        ParadeCount_ForgetPortraits();
    });
}

TEST_F(ParadePage, AnswersTakeOneOrTwoDigitsAndTheCountingWord) {
    struct Case {
        int32_t answer;
        int32_t tree;
        std::vector<std::pair<uint32_t, int32_t>> frames;
    };
    // Tree 4 has one digit and tree 5 two, and the change comes between 9 and 10. The counting
    // word goes by the last digit: 0 and 10 take frame 3, 9 and 19 take frame 1, and 23 takes
    // frame 0.
    const std::vector<Case> cases = {
        {0, 4, {{Tag("M0AP"), 0}, {Tag("M7BP"), 3}}},
        {9, 4, {{Tag("M0AP"), 9}, {Tag("M7BP"), 1}}},
        {10, 5, {{Tag("M1AP"), 1}, {Tag("M2AP"), 0}, {Tag("M7BP"), 3}}},
        {19, 5, {{Tag("M1AP"), 1}, {Tag("M2AP"), 9}, {Tag("M7BP"), 1}}},
        {23, 5, {{Tag("M1AP"), 2}, {Tag("M2AP"), 3}, {Tag("M7BP"), 0}}},
    };
    WithTrees([&] {
        for (const Case& c : cases) {
            // Round 0 counts the creatures of variant 0 (sub-kind 0): all of them here.
            gParadeState.round = 0;
            gParadeRound.sub_kind = 0;
            // Just the first `count` creatures enter the answer, so with forty of the same variant
            // the answer is `count` itself.
            gParadeRound.count = c.answer;
            for (int32_t i = 0; i < 40; i++) {
                gParadeRound.creature[i].variant = 0;
            }
            ASSERT_EQ(ParadeCount_SetAnswerNodes(), c.tree) << c.answer;
            for (const auto& [tag, frame] : c.frames) {
                EXPECT_EQ(Frame(c.tree, tag), frame) << "answer " << c.answer << " node " << std::hex << tag;
            }
        }
        EXPECT_EQ(Colours(5, Tag("C7PP")), (std::vector<int>{255, 180, 0, 255, 0, 0, 0x96, 255}));
    });
}

}  // namespace

// The model viewer's values and pop-ups: the pages' species, hue, L and S steps; the camera's
// limits and step mode; the variant's reset after an attach; the pop-ups' growth, answers and
// closing; the model list's scroll, clamp and order map; the X-Z page's limits; and the bytes the
// X-Z table and the model table send to the cartridge (recorded on the DMA write path).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/model_table.h"
#include "data/rules.h"
#include "fragments/debug_tools/model_viewer/model_viewer.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "libultra/os_cont.h"
#include "testing/CartWrites.h"
#include "synth_cart/Formats.h"
#include "testing/ScreenHarness.h"

namespace {

TEST(ModelViewerValues, SpeciesHueLAndSStepAndWrapAsThePagesSay) {
    struct Species {
        int32_t from;
        uint16_t button;
        int32_t to;
        bool request;
    };
    for (const Species& c : {Species{1, L_JPAD, 0, true}, Species{0, L_JPAD, 0, false},
                             Species{280, R_JPAD, 280, false}, Species{279, R_JPAD, 280, true}}) {
        gModelViewer = {};
        gModelViewer.species = c.from;
        gModelViewer.requested_variant = 77;
        gModelViewer.color_flag = 1;
        ModelViewer_PageModel(c.button);
        EXPECT_EQ(gModelViewer.species, c.to) << c.from;
        EXPECT_EQ(gModelViewer.request, c.request) << c.from;
        EXPECT_EQ(gModelViewer.requested_variant, c.request ? 0u : 77u) << c.from;
    }
    const int32_t hues[][3] = {{11456, 1, 11520}, {11520, 1, -11456}, {-11456, -1, -11520}, {-11520, -1, 11456},
                               {0, -1, -64}};
    for (const auto& h : hues) {
        EXPECT_EQ(ModelViewer_StepHue(h[0], h[1]), h[2]) << h[0];
    }
    const int32_t bytes[][3] = {{8, 1, -8}, {-8, -1, 8}, {7, 1, 8}, {0, -1, -1}};
    for (const auto& b : bytes) {
        EXPECT_EQ(ModelViewer_StepSigned8(b[0], b[1]), b[2]) << b[0];
    }
    // The word's fields: H in the low 16 bits, S in bits 16-23, L in bits 24-31.
    gModelViewer = {};
    gModelViewer.variant = 0x08000000u | 0x00F80000u | uint16_t(-11520);
    ModelViewer_PageL(R_JPAD);
    ModelViewer_PageS(L_JPAD);
    ModelViewer_PageHue(L_JPAD);
    EXPECT_EQ(gModelViewer.variant, 0xF8080000u | uint16_t(11456));
}

TEST(ModelViewerValues, TheCameraStopsAtItsLimitsAndStartWithARunsOneFrame) {
    gModelViewer = {};
    gModelViewer.zoom = 0.15f;
    gModelViewer.step = -1;
    ModelViewer_UpdateCamera(D_CBUTTONS, 0, 0, 0);
    ModelViewer_UpdateCamera(D_CBUTTONS, 0, 0, 0);
    EXPECT_FLOAT_EQ(gModelViewer.zoom, 0.1f);
    gModelViewer.zoom = 99.95f;
    ModelViewer_UpdateCamera(U_CBUTTONS, 0, 0, 0);
    EXPECT_FLOAT_EQ(gModelViewer.zoom, 100.0f);
    for (int i = 0; i < 20; i++) {
        ModelViewer_UpdateCamera(0, 0, 0, 64.0f);
    }
    EXPECT_EQ(gModelViewer.pitch, 16128);
    for (int i = 0; i < 40; i++) {
        ModelViewer_UpdateCamera(0, 0, 0, -64.0f);
    }
    EXPECT_EQ(gModelViewer.pitch, -16128);
    ModelViewer_UpdateCamera(0, 0, 10.0f, 0);
    EXPECT_EQ(gModelViewer.yaw, -320);
    // Start with A: step mode with one frame to run; Start again runs freely; Start alone freezes,
    // and A then runs one frame.
    ModelViewer_UpdateCamera(0, START_BUTTON | A_BUTTON, 0, 0);
    EXPECT_EQ(gModelViewer.step, 1);
    ModelViewer_UpdateCamera(0, START_BUTTON, 0, 0);
    EXPECT_EQ(gModelViewer.step, -1);
    ModelViewer_UpdateCamera(0, START_BUTTON, 0, 0);
    EXPECT_EQ(gModelViewer.step, 0);
    ModelViewer_UpdateCamera(0, A_BUTTON, 0, 0);
    EXPECT_EQ(gModelViewer.step, 1);
}

TEST(ModelViewerValues, AnAttachOutsideTheColourPagesResetsTheVariantAndTakesTheNodesXZ) {
    ModelViewerXZNode node{30, 40};
    gModelViewer = {};
    ModelViewer_ResetXZTable();
    gModelViewer.xz_node = &node;
    gModelViewer.species = 160;
    gModelViewer.variant = 0x12345678;
    ModelViewer_AfterAttach(false);  // pages 4-6 keep it
    EXPECT_EQ(gModelViewer.variant, 0x12345678u);
    ModelViewer_AfterAttach(true);
    EXPECT_EQ(gModelViewer.variant, 0u);
    EXPECT_EQ(gModelViewer.xz[8].x, 30);
    EXPECT_EQ(gModelViewer.xz[8].z, 40);
    node = {1, 2};
    ModelViewer_AfterAttach(true);  // a taken entry keeps its values
    EXPECT_EQ(gModelViewer.xz[8].x, 30);
}

TEST(ModelViewerPopups, GrowAnswerAndShrinkInEightFrames) {
    gModelViewer = {};
    ModelViewer_ResetPopups();
    ModelViewer_OpenPopup(kPopupQuit);
    for (int i = 0; i < 7; i++) {
        ModelViewer_AnimatePopups(0, 0);
    }
    EXPECT_EQ(gModelViewer.popups[kPopupQuit].state, 1);
    ModelViewer_AnimatePopups(0, 0);
    EXPECT_EQ(gModelViewer.popups[kPopupQuit].state, 2);
    EXPECT_EQ(gModelViewer.popups[kPopupQuit].grow, 8);
    ModelViewer_OpenPopup(kPopupQuit);  // already open: stays
    EXPECT_EQ(gModelViewer.popups[kPopupQuit].state, 2);
    ModelViewer_AnimatePopups(U_JPAD, 0);  // up on row 0 goes to the last row
    EXPECT_EQ(gModelViewer.popups[kPopupQuit].cursor, 1);
    ModelViewer_AnimatePopups(D_JPAD, 0);
    EXPECT_EQ(gModelViewer.popups[kPopupQuit].cursor, 0);
    ModelViewer_AnimatePopups(0, A_BUTTON);
    EXPECT_EQ(ModelViewer_GetPopupResult(kPopupQuit), 0);
    // Answered on row 0: the quit prompt closes and the viewer stays.
    EXPECT_EQ(ModelViewer_StepPopups(7, 0, 0), 1);
    EXPECT_EQ(gModelViewer.popups[kPopupQuit].state, 5);
    for (int i = 0; i < 8; i++) {
        ModelViewer_AnimatePopups(0, 0);
    }
    EXPECT_EQ(gModelViewer.popups[kPopupQuit].state, 6);
    EXPECT_EQ(gModelViewer.popups[kPopupQuit].grow, 0);
    EXPECT_EQ(ModelViewer_GetPopupResult(kPopupQuit), -2);
}

TEST(ModelViewerPopups, TheListScrollsClampsAndTakesItsSpeciesByNumberOrOrder) {
    gModelViewer = {};
    ModelViewer_ResetPopups();
    gModelViewer.species = 151;
    gModelViewer.popups[kPopupList].state = 2;
    ModelViewer_HandleModelList(U_JPAD, 0);  // row 0, top 0: stays
    EXPECT_EQ(gModelViewer.list_top, 0);
    EXPECT_EQ(gModelViewer.list_cursor, 0);
    gModelViewer.list_top = 5;
    ModelViewer_HandleModelList(U_JPAD, 0);
    EXPECT_EQ(gModelViewer.list_top, 4);
    for (int i = 0; i < 30; i++) {
        ModelViewer_HandleModelList(R_JPAD, 0);
    }
    EXPECT_EQ(gModelViewer.list_top, 271);
    for (int i = 0; i < 12; i++) {
        ModelViewer_HandleModelList(D_JPAD, 0);
    }
    EXPECT_EQ(gModelViewer.list_cursor, 9);
    EXPECT_EQ(gModelViewer.list_top, 271);  // the last selectable number is 280
    EXPECT_EQ(ModelViewer_ListSpecies(9), 280);
    gModelViewer.popups[kPopupList].state = 3;
    EXPECT_EQ(ModelViewer_HandleModelList(0, 0), 0);
    EXPECT_EQ(gModelViewer.species, 280);
    EXPECT_TRUE(gModelViewer.request);
    // The order flag: the rows show the order map's species at positions top .. top + 9.
    gModelViewer.list_top = 0;
    ModelViewer_HandleModelList(0, R_CBUTTONS);
    EXPECT_EQ(gModelViewer.list_order, 1);
    EXPECT_EQ(ModelViewer_ListSpecies(3), SpeciesOrder_AtPosition(3) & 0xFF);
    gModelViewer.popups[kPopupList].state = 4;
    EXPECT_EQ(ModelViewer_StepPopups(3, 0, 0), 1);  // cancelled: closes
    EXPECT_EQ(gModelViewer.popups[kPopupList].state, 5);
}

class ModelViewerWrites : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"model-table"});
    }
    SynthCart::Cart cart;
};

// X of 5 with left becomes 0 and 3,995 with right 4,000; A sends the whole table big-endian to
// archive 9's offset; species outside 152-251 or without the node change nothing.
TEST_F(ModelViewerWrites, TheXZPageStepsByTensAndAWritesTheTableBigEndian) {
    LoadCart(cart);
    static ModelViewerXZNode node{0, 0};
    static uint32_t start = 0;
    Testing::CartWriteRecorder writes;
    ASSERT_TRUE(RunOnGame([] {
        start = RomTable_GetOffset(kModelViewerXZArchive);
        gModelViewer = {};
        ModelViewer_ResetXZTable();
        gModelViewer.xz_node = &node;
        gModelViewer.species = 152;
        gModelViewer.xz[0].x = 5;
        ModelViewer_PageXZ(L_JPAD, 0);
        gModelViewer.xz[0].z = 3995;
        ModelViewer_PageXZ(0, L_CBUTTONS);
        ModelViewer_PageXZ(R_JPAD, 0);
        gModelViewer.species = 252;
        ModelViewer_PageXZ(R_JPAD, 0);  // not adjustable
        gModelViewer.species = 152;
        ModelViewer_PageXZ(0, A_BUTTON);
    }));
    EXPECT_EQ(node.x, 0);
    EXPECT_EQ(node.z, 4000);
    EXPECT_EQ(gModelViewer.xz[100].x, -1);
    ASSERT_NE(start, 0u);
    std::vector<bool> written;
    const std::vector<uint8_t> bytes = writes.Range(start, kModelViewerXZBytes, &written);
    EXPECT_EQ(std::count(written.begin(), written.end(), true), int(kModelViewerXZBytes));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16),
              (std::vector<uint8_t>{0, 152, 0, 0, 0, 0, 0x0F, 0xA0, 0, 153, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(bytes[8 * 128 + 1], 24);  // species 280 last
}

// The save prompt's row 1 sends the model table in its big-endian layout; row 0 sends nothing.
TEST_F(ModelViewerWrites, TheSavePromptsSecondRowWritesTheModelTable) {
    LoadCart(cart);
    static uint32_t start = 0;
    static ModelTableRow row{};
    Testing::CartWriteRecorder writes;
    ASSERT_TRUE(RunOnGame([] {
        start = RomTable_GetOffset(kModelTableArchive);
        gModelViewer = {};
        ModelViewer_ResetPopups();
        gModelViewer.popups[kPopupSave].state = 3;
        gModelViewer.popups[kPopupSave].cursor = 0;
        ModelViewer_StepPopups(4, 0, 0);
        gModelTable[0] = {0x0123, 4, 5, 0x01020304, 0x0506, 0x0708, 0x090A0B0C};
        gModelViewer.popups[kPopupSave].state = 3;
        gModelViewer.popups[kPopupSave].cursor = 1;
        ModelViewer_StepPopups(4, 0, 0);
        row = gModelTable[0];
    }));
    ASSERT_NE(start, 0u);
    const auto all = writes.All();
    ASSERT_FALSE(all.empty());
    const std::vector<uint8_t> bytes = writes.Range(start, 16);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x01, 0x23, 4, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(row.scale, 0x0123);  // the table in memory keeps its host order
    EXPECT_EQ(row.alt_hue, 0x01020304);
    uint32_t total = 0;
    for (const auto& w : all) {
        total += uint32_t(w.bytes.size());
    }
    EXPECT_EQ(total, kModelTableBytes);  // only the one save
}

}  // namespace

// The tool's runs over the "debug-tools" area (species 151, animated) and the models 0-3 (not
// animated); a species without a model file keeps the model shown before it.
class ModelViewerRun : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"debug-tools", "models", "model-table"});
    }
    // Species 151's two animations get a curve file each (an animation header at offset 16).
    void GiveCurves() {
        SynthCart::Bytes curve(0x40, 0);
        SynthCart::PutBe32(curve, 0, 16);
        SynthCart::PutBe16(curve, 16 + 8, 3);
        SynthCart::PutBe16(curve, 16 + 10, 10);
        cart.SetArchiveFile(7, 151, SynthCart::Archive({curve, curve}));
    }
    uint32_t Run(const std::vector<Testing::PadRow>& pads) {
        LoadCart(cart);
        static std::vector<Testing::PadRow> script;
        static uint32_t answer;
        script = pads;
        answer = 1;
        EXPECT_TRUE(RunOnGame([] {
            ModelLoader_StartThread();
            Testing::PlayPadScript(script);
            answer = Frag_RunImage(kLinkRange_fragment69, 0, 0);
        }, std::chrono::seconds(60)));
        return answer;
    }
    SynthCart::Cart cart;
};

// B opens the quit prompt on row 0; A there closes it and the viewer stays; B, down and A leave.
// Species 151's animations have no curve files here: nothing starts, and nothing reads them.
TEST_F(ModelViewerRun, TheQuitPromptLeavesOnlyFromItsSecondRow) {
    EXPECT_EQ(Run(Testing::Presses({{100, B_BUTTON}, {160, A_BUTTON}, {220, B_BUTTON}, {280, D_JPAD},
                                     {340, A_BUTTON}}, 3)),
              0u);
    EXPECT_EQ(gModelViewer.species, 151);
    EXPECT_EQ(gModelViewer.playing_anim, -1);
    EXPECT_EQ(gModelViewer.popups[kPopupQuit].state, 3) << "answered, the tool left";
    EXPECT_EQ(gModelViewer.object, nullptr) << "the run's pointers are gone with its heap";
}

// The survey over species 0-280 (waiting for every load) ends showing species 151 again; its two
// animations are the only ones, so it holds the animation and sum records (the first of equals).
TEST_F(ModelViewerRun, TheSurveyFindsTheLargestAnimationAndSum) {
    GiveCurves();
    LoadCart(cart);
    static int32_t frames;
    ASSERT_TRUE(RunOnGame([] {
        ModelLoader_StartThread();
        Heap_PushRegion(HeapTag("test"));
        gModelViewer = {};
        ModelViewer_Setup();
        ModelViewer_ClearSurvey();
        frames = 1;
        while (ModelViewer_SurveyStep()) {
            frames++;
        }
        Heap_PopRegion(HeapTag("test"));
    }, std::chrono::seconds(60)));
    // A frame a species, a second one for each that shows 151's two animations (151 and the 129
    // after it, which have no model files), and the ending call.
    EXPECT_EQ(frames, 281 + 130 + 1);
    EXPECT_EQ(gModelViewer.species, 151);
    EXPECT_TRUE(gModelViewer.request);
    EXPECT_EQ(gModelViewer.records[kSurveyModel][0], 0) << "the first of the equal models";
    EXPECT_GT(gModelViewer.records[kSurveyModel][1], 0);
    EXPECT_EQ(gModelViewer.records[kSurveyAnim][0], 151);
    EXPECT_GT(gModelViewer.records[kSurveyAnim][1], 0);
    EXPECT_EQ(gModelViewer.records[kSurveySum][0], 151);
    EXPECT_EQ(gModelViewer.records[kSurveySum][1],
              gModelViewer.records[kSurveyModel][1] + gModelViewer.records[kSurveyAnim][1]);
}


/*
 * Runs the shader warm-up against a fake window, GUI and interpreter, so no program is really
 * built. Keys travel from the list file through the parser to the interpreter's SetWarmupList; the
 * loop then draws frames, and each one moves the fake progress on by step until the loop sees it
 * finished or the window closes. Recording goes the other way: Fast::ShaderProgramCreatedHook
 * appends new keys to the file named by PORT_SHADER_LIST. The fixture resets the warm-up's state
 * around each test, and the last test draws the screen in an ImGui context of its own.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fast/Fast3dWindow.h"
#include "fast/Interpreter.h"
#include "app/Engine.h"
#include "app/ShaderWarmup.h"
#include "testing/StubWindow.h"
#include "testing/TempDir.h"
#include "vev/window/gui/Gui.h"
#include "vev/window/gui/GuiWindow.h"

namespace {

class FakeInterpreter : public Fast::Interpreter {
  public:
    std::vector<ShaderProgramKey> list;
    // Counts hand-overs, which tells an empty list that was passed on from no call at all.
    int taken = 0;
    float progress = 0.0f;
    // A quarter is exact in binary, so four frames bring progress to exactly 1 and the draw count
    // below is predictable.
    float step = 0.25f;
    void SetNativeDimensions(float, float) override {}
    void SetWarmupList(std::vector<std::pair<uint64_t, uint64_t>>&& keys) override {
        list = std::move(keys);
        taken++;
    }
    float GetWarmupProgress() override { return progress; }
};

class FakeGui : public Vev::Gui {
  public:
    // Adds and removals share one log, so tests can check their order as well as their number.
    std::vector<std::string> log;
    std::shared_ptr<Vev::GameOverlay> GetGameOverlay() override { return nullptr; }
    void AddGuiWindow(std::shared_ptr<Vev::GuiWindow> window) override { log.push_back("add " + window->GetName()); }
    void RemoveGuiWindow(const std::string& name) override { log.push_back("remove " + name); }
};

class FakeWindow : public Testing::StubWindowOf<Fast::Fast3dWindow> {
  public:
    explicit FakeWindow(std::shared_ptr<Vev::Gui> gui) : StubWindowOf(std::move(gui)) {}
    std::shared_ptr<FakeInterpreter> interpreter = std::make_shared<FakeInterpreter>();
    int draws = 0;
    // Negative means the window never closes by itself. With 3, IsRunning holds for draws 0, 1 and
    // 2 and turns false after the third frame.
    int closeAfter = -1;
    // The fake window owns the interpreter and lends a weak pointer, so the pointer expires once
    // the window is gone.
    std::weak_ptr<Fast::Interpreter> GetInterpreterWeak() override { return interpreter; }
    void GetPixelDepthPrepare(float, float) override {}
    uint16_t GetPixelDepth(float, float) override { return 0; }
    int32_t GetTargetFps() override { return 60; }
    bool IsRunning() override { return closeAfter < 0 || draws < closeAfter; }
    bool RunGraphicsCommands(const void* list, const Fast::MatrixReplacements&) override {
        const auto* words = static_cast<const uint64_t*>(list);
        // The first word of the list must be exactly this value, so a warm-up frame that starts
        // with any other command fails here.
        EXPECT_EQ(words[0], 0xdf000000u);
        draws++;
        // Progress moves after the draw is counted, so the loop sees the new value the next time
        // it asks.
        interpreter->progress += interpreter->step;  // the interpreter builds during the frame
        return true;
    }
};

class Warmup : public ::testing::Test {
  protected:
    void SetUp() override {
        shader_warmup_reset_for_tests();
        // Names a file in the test's own folder but does not create it. Tests that need an
        // existing list write one; the others cover a missing file.
        setenv("PORT_SHADER_LIST", dir.File("shaders.txt").c_str(), 1);
        unsetenv("PORT_NO_SHADER_WARMUP");
        gui = std::make_shared<FakeGui>();
        window = std::make_shared<FakeWindow>(gui);
        engine_set_window(window);
    }
    void TearDown() override {
        // Takes the fake window away from the engine before the fixture's members are destroyed,
        // so later tests do not find it there.
        engine_set_window(nullptr);
        shader_warmup_reset_for_tests();
        unsetenv("PORT_SHADER_LIST");
        unsetenv("PORT_NO_SHADER_WARMUP");
    }
    Testing::TempDir dir{"warmup"};
    std::shared_ptr<FakeGui> gui;
    std::shared_ptr<FakeWindow> window;
};

TEST_F(Warmup, ListTextSkipsKnownKeysAndKeeps33BitsOfLargeSecondKeys) {
    std::vector<ShaderProgramKey> list;
    // Numbers are hexadecimal without a prefix, leading zeros are allowed and # lines are skipped.
    // The result counts the keys added by this call.
    EXPECT_EQ(shader_warmup_parse_list("# shipped\n1 2\n0a 0b\n", list), 2u);
    // Covers a known key, text, a line with one number, a blank line and a last line without a
    // newline. ffffffffffffff00 has ones in all bits above the 33rd and shrinks to 1ffffff00, the
    // same as the next line; fffffffdffffffff has a zero among them and stays whole.
    const std::string file = "1 2\nnot a key\n0a\n3 ffffffffffffff00\n3 1ffffff00\n4 fffffffdffffffff\n\n5 6";
    EXPECT_EQ(shader_warmup_parse_list(file, list), 3u);  // 1 2 was shipped; both 3 lines are one key
    const std::vector<ShaderProgramKey> expected = {
        {1, 2}, {0xa, 0xb}, {3, 0x1ffffff00ull}, {4, 0xfffffffdffffffffull}};
    EXPECT_EQ(std::vector<ShaderProgramKey>(list.begin(), list.begin() + 4), expected);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list.back(), (ShaderProgramKey{5, 6}));
}

TEST_F(Warmup, RecorderAppendsEachNewProgramOnce) {
    Testing::WriteText(dir.File("shaders.txt"), "0000000000000001 0000000000000002\n");
    window->interpreter->progress = 1.0f;
    // Loads the known keys and installs the hook. Without this step the hook could not tell that 1
    // 2 is already in the file.
    shader_warmup_read_list();
    ASSERT_NE(Fast::ShaderProgramCreatedHook, nullptr);
    Fast::ShaderProgramCreatedHook(1, 2);             // known from the file
    Fast::ShaderProgramCreatedHook(0xabc, 0x1ffffffffull);
    Fast::ShaderProgramCreatedHook(0xabc, 0x1ffffffffull);
    // The file is read right after the calls, so each key must be written as it arrives. Both
    // numbers are padded to 16 digits, and the existing line stays in place.
    EXPECT_EQ(Testing::ReadText(dir.File("shaders.txt")),
              "0000000000000001 0000000000000002\n0000000000000abc 00000001ffffffff\n");
}

TEST_F(Warmup, LoopDrawsEmptyFramesUntilTheInterpreterIsDone) {
    Testing::WriteText(dir.File("shaders.txt"), "10 20\n30 40\n");
    EXPECT_TRUE(shader_warmup_run());
    EXPECT_EQ(window->interpreter->list, (std::vector<ShaderProgramKey>{{0x10, 0x20}, {0x30, 0x40}}));
    EXPECT_EQ(window->draws, 5);  // progress 0, .25, .5, .75 and the frame that sees 1
    EXPECT_EQ(gui->log, (std::vector<std::string>{"add Shader warm-up", "remove Shader warm-up"}));
}

TEST_F(Warmup, NoScreenWhenTheInterpreterIsDoneAtOnce) {
    window->interpreter->progress = 1.0f;
    EXPECT_TRUE(shader_warmup_run());
    // There is no list file here, yet the interpreter still receives one, empty, list before its
    // progress is asked for.
    EXPECT_EQ(window->interpreter->taken, 1);
    EXPECT_EQ(window->draws, 0);
    EXPECT_TRUE(gui->log.empty());
}

TEST_F(Warmup, ClosingTheWindowEndsTheWarmupWithFalse) {
    // At this step the warm-up would need about a hundred frames, so it is the closed window that
    // ends it. The screen must be removed on this path too.
    window->interpreter->step = 0.01f;
    window->closeAfter = 3;
    EXPECT_FALSE(shader_warmup_run());
    EXPECT_EQ(window->draws, 3);
    EXPECT_EQ(gui->log.back(), "remove Shader warm-up");
}

TEST_F(Warmup, SwitchedOffStillRecords) {
    setenv("PORT_NO_SHADER_WARMUP", "1", 1);
    // Switched off counts as success: true means the program may go on, while false is the answer
    // for a closed window. The file does not exist yet, so recording also has to create it.
    EXPECT_TRUE(shader_warmup_run());
    EXPECT_EQ(window->interpreter->taken, 0);
    EXPECT_NE(Fast::ShaderProgramCreatedHook, nullptr);
    Fast::ShaderProgramCreatedHook(7, 8);
    EXPECT_EQ(Testing::ReadText(dir.File("shaders.txt")), "0000000000000007 0000000000000008\n");
}

// The colour of the first vertex found at a point of the draw list, 0 when none.
ImU32 ColourAt(const ImDrawList* list, float x, float y) {
    for (const ImDrawVert& v : list->VtxBuffer) {
        // Exact comparison works because the tested corners lie on whole coordinates. The 0 for
        // "none" cannot pass for a match, since the expected colours have full alpha.
        if (v.pos.x == x && v.pos.y == y) {
            return v.col;
        }
    }
    return 0;
}

TEST(WarmupScreen, BlackScreenTitleAndProgressBar) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(800, 600);
    // Keeps ImGui from reading or writing a settings file in the working directory.
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    // Called for its side effect of building the font atlas, which a renderer would otherwise do;
    // the title's text needs the glyphs.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGui::NewFrame();
    shader_warmup_draw_screen(0.5f);
    const ImDrawList* list = ImGui::GetForegroundDrawList();
    EXPECT_EQ(ColourAt(list, 0, 0), IM_COL32(0, 0, 0, 255));
    EXPECT_EQ(ColourAt(list, 800, 600), IM_COL32(0, 0, 0, 255));
    // The bar spans (800 - 320) / 2 = 240 to 560 across and 300 to 308 down. At 0.5 the filled
    // part ends at 240 + 160 = 400.
    EXPECT_EQ(ColourAt(list, 560, 308), IM_COL32(55, 55, 55, 255));  // 320 wide, centred, 8 high
    EXPECT_EQ(ColourAt(list, 400, 308), IM_COL32(98, 162, 255, 255)); // half of it filled
    bool title = false;
    for (const ImDrawVert& v : list->VtxBuffer) {
        // The glyph shapes depend on the font, so the test asks just for some white vertex in the
        // 24 rows above the bar.
        title = title || (v.col == IM_COL32(255, 255, 255, 255) && v.pos.y >= 276 && v.pos.y < 300);
    }
    EXPECT_TRUE(title);
    ImGui::EndFrame();
    ImGui::DestroyContext(context);
}

}  // namespace

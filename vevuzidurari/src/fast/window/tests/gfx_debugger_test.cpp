// The graphics debugger: the rows it decodes from synthetic lists, its tree in a headless GUI
// frame driven with a simulated mouse, and the breakpoint the real interpreter stops at. The case
// under Xvfb, with the console beside the debugger, is window_e2e_test.cpp's.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fast/Fast3dGui.h"
#include "fast/Fast3dWindow.h"
#include "fast/GfxDebugger.h"
#include "fast/GfxDebuggerWindow.h"
#include "fast/Interpreter.h"
#include "fast/Texture.h"
#include "testing/Fast3dGuiFixtures.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"
#include "testing/GuiScript.h"
#include "testing/HeadlessGui.h"
#include "testing/RenderingApiFakes.h"
#include "vev/controller/controldeck/LuxControlDeck.h"
#include "vev/window/gui/GameOverlay.h"

namespace {

using Testing::GfxList;

// Without an interpreter there is no segment table, so the decoder works from the command words
// alone.
std::string Describe(const Gfx* cmd, Fast::Interpreter* interpreter = nullptr) {
    return LUX::DescribeGfxCommand(cmd, interpreter).text;
}

// Formats an address the way the rows do, in lower-case hex without padding, so expected texts can
// be built from pointers that differ from run to run.
std::string Hex(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

TEST(GfxDebuggerRows, DecodeTheCommandsFields) {
    GfxList wide;  // G_TEXRECT_WIDE: lrx, lry here; ulx, uly in the next; s, t, dsdx, dtdy in the third
    // Coordinates are 24-bit signed values: 0xFFFFFE is -2. The upper left corner is printed
    // unsigned, which turns 0xFFFFF8, or -8, into 4294967288. In 0x03000014 the top byte is tile 3
    // and the rest is 20.
    wide.Op(0x37, 0xFFFFFE, 0x03000014).Raw(0xFFFFF8, 16).Raw(0x00010002, 0x04000400);
    EXPECT_EQ(Describe(wide.data()),
              "G_TEXRECT_WIDE: ulx 4294967288, uly 16, lrx -2, lry 20, tile 3, s 1, t 2, dsdx 1024, dtdy 1024");
    // steps tells the walk how many commands the row used up; a wrong number would make it read
    // operands as commands.
    EXPECT_EQ(LUX::DescribeGfxCommand(wide.data(), nullptr).steps, 3u);
    GfxList fill;
    // The first command holds the lower right corner and the second the upper left, though the row
    // prints the upper left first. Here both are signed: 0xFFFFFF is -1.
    fill.Op(0x38, 0xFFFFF0, 0x000100).Raw(0xFFFFF8, 0xFFFFFF);
    EXPECT_EQ(Describe(fill.data()), "G_FILLWIDERECT: ulx -8, uly -1, lrx -16, lry 256");

    static const char kNvrPath[] = "__NVR__textures/sky";
    GfxList cache;
    // The same opcode with three operands: zero means all entries, a number that is no usable text
    // address is shown in hex, and a pointer to readable text is shown as that text.
    cache.Op(0x34, 0, 0).Op(0x34, 0, 0x12345).Op(0x34, 0, GfxList::Ptr(kNvrPath));
    EXPECT_EQ(Describe(cache.at(0)), "G_INVALTEXCACHE: clear all entries");
    EXPECT_EQ(Describe(cache.at(1)), "G_INVALTEXCACHE: 0x12345");
    EXPECT_EQ(Describe(cache.at(2)), "G_INVALTEXCACHE: __NVR__textures/sky");

    GfxList other;
    // The clear mask is stored inverted: the complement of 0x00FFFF00 is 0xFF0000FF, printed as
    // 4278190335. The copy command packs the source from bit 0, the destination from bit 11 and
    // the flag at bit 22.
    other.Op(0x9A, 0, 0).Op(0x43, 0, 0).Op(0x3A, 0xFFFF00, 0x10).Op(0x3B, 3 | 5 << 11 | 1 << 22, 0);
    EXPECT_EQ(Describe(other.at(0)), "UNK: 0x9A");
    EXPECT_EQ(Describe(other.at(1)), "G_PUSH_SHADER: None");
    EXPECT_EQ(Describe(other.at(2)), "G_EXTRAGEOMETRYMODE: Set 16, Clear 4278190335");
    EXPECT_EQ(Describe(other.at(3)), "G_COPYFB: src FB 3, dest FB 5, new frames only 1");

    // A hash no archive knows, and the branch forms that end the list.
    GfxList hashed;
    // The hash fills the command after the opcode, so each entry takes two and the branch starts
    // at index 2. Bit 16 of the first word is what makes it a branch.
    hashed.Op(0x31, 0, 0).Raw(0x12345678, 0x9ABCDEF0).Op(0x31, 1 << 16, 0).Raw(1, 2);
    const LUX::GfxDebuggerRow call = LUX::DescribeGfxCommand(hashed.at(0), nullptr);
    EXPECT_EQ(call.text, "G_DL_NVR_HASH: UNKNOWN");
    // An unknown hash leaves nothing to open, yet the plain call lets the list go on; only the
    // branch ends it.
    EXPECT_EQ(call.child, nullptr);
    EXPECT_FALSE(call.endsList);
    const LUX::GfxDebuggerRow branch = LUX::DescribeGfxCommand(hashed.at(2), nullptr);
    EXPECT_EQ(branch.text, "G_DL_NVR_HASH (branch): UNKNOWN");
    EXPECT_TRUE(branch.endsList);
    EXPECT_EQ(branch.steps, 2u);

    GfxList sub;
    sub.End();
    GfxList dl;
    dl.Call(sub.data()).Branch(sub.data());
    const LUX::GfxDebuggerRow dlCall = LUX::DescribeGfxCommand(dl.at(0), nullptr);
    // The row shows the operand and the address it resolves to. They are equal here because the
    // operand is already a host pointer.
    EXPECT_EQ(dlCall.text, "G_DL: " + Hex(sub.data()) + " -> " + Hex(sub.data()));
    EXPECT_EQ(dlCall.child, sub.data());
    EXPECT_EQ(Describe(dl.at(1)), "G_DL (branch): " + Hex(sub.data()) + " -> " + Hex(sub.data()));
}

TEST(GfxDebuggerRows, DlIndexFormsTheSegmentedAddressAndResolvesIt) {
    Fast::Interpreter interpreter;
    // Filled with end commands and longer than the index used, so the resolved address is a real
    // command inside the buffer.
    std::vector<Gfx> segment(64, Gfx{0xDF000000ull, 0});
    interpreter.run.segments[6] = reinterpret_cast<uintptr_t>(segment.data());
    GfxList index;
    // A command takes 16 bytes, so index 0x10 becomes offset 0x100, and the low bit set on top of
    // it gives the 0x6000101 in the text. The second entry differs only in the branch bit.
    index.Op(0x3D, 0, 0x06000010).Op(0x3D, 1 << 16, 0x06000010);
    const LUX::GfxDebuggerRow row = LUX::DescribeGfxCommand(index.at(0), &interpreter);
    // Index 0x10 of segment 6: 0x06000100 marked segmented, which is the segment's base + 0x100.
    EXPECT_EQ(row.text, "G_DL_INDEX: 0x6000101 -> " + Hex(&segment[16]));
    EXPECT_EQ(row.child, &segment[16]);
    EXPECT_EQ(Describe(index.at(1), &interpreter), "G_DL_INDEX (branch): 0x6000101 -> " + Hex(&segment[16]));
}

TEST(GfxDebuggerRows, TextIsReadOnlyFromReadableHostMemoryAndCut) {
    // A page that cannot be read, and a text without its end.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    // Longer than the 255 characters a row shows, so the result must be cut there.
    const std::string longText(300, 'a');
    struct Case {
        uint8_t opcode;
        uint64_t w1;
        std::string text;
    };
    // The first four operands must not be read as text and appear as numbers instead. The last one
    // checks that a text with percent signs is printed as it stands and not used as a format.
    const std::vector<Case> cases = {
        {0x24, 0x12345, "G_VTX_NVR_FILEPATH: 0x12345"},                   // odd
        {0x25, 0x8000, "G_SETTIMG_NVR_FILEPATH: 0x8000"},                  // below 0x10000
        {0x27, 1ull << 50, "G_DL_NVR_FILEPATH: 0x4000000000000"},          // above 2^48
        {0x28, GfxList::Ptr(page), "G_PUSHCD: filename " + Hex(page)},     // not readable
        {0x29, GfxList::Ptr(longText.c_str()), "G_MTX_NVR_FILEPATH: " + longText.substr(0, 255)},
        {0x43, GfxList::Ptr("%s%n"), "G_PUSH_SHADER: %s%n"},
    };
    for (const Case& c : cases) {
        GfxList list;
        // The empty second command gives the opcodes that take two commands something to read.
        list.Op(c.opcode, 0, c.w1).Raw(0, 0);
        EXPECT_EQ(Describe(list.data()), c.text) << std::hex << c.w1;
    }
    munmap(page, 4096);
}

TEST(GfxDebuggerRows, BreakPointTextShowsEachAddressAfterASlash) {
    // Made-up addresses are fine, as they are only printed and never followed.
    const Gfx* a = reinterpret_cast<const Gfx*>(0x7f0000001000ull);
    const Gfx* b = reinterpret_cast<const Gfx*>(0x7f00000020a0ull);
    EXPECT_EQ(LUX::GfxDebuggerWindow::BreakPointText({a, b}), "BreakPoint: /0x7f0000001000/0x7f00000020a0");
    EXPECT_EQ(LUX::GfxDebuggerWindow::BreakPointText({}), "BreakPoint: ");
}

TEST(GfxDebuggerState, DebugResumeAndTheBreakPoint) {
    Fast::GfxDebugger debugger;
    EXPECT_TRUE(debugger.IsInitialized());
    EXPECT_EQ(debugger.GetName(), "GfxDebugger");
    // A request is only a wish for the next picture. DebugDisplayList turns it into the active
    // state, clears the request and puts the breakpoint on the first command of the list.
    debugger.RequestDebugging();
    EXPECT_TRUE(debugger.IsDebuggingRequested());
    GfxList list;
    list.End();
    debugger.DebugDisplayList(list.data());
    EXPECT_TRUE(debugger.IsDebugging());
    EXPECT_FALSE(debugger.IsDebuggingRequested());
    EXPECT_EQ(debugger.GetBreakPoint(), (std::vector<const Gfx*>{list.data()}));
    const std::vector<const Gfx*> path{list.data(), list.data() + 4};
    debugger.SetBreakPoint(path);
    EXPECT_TRUE(debugger.HasBreakPoint(path));
    // A breakpoint is a whole path of commands, so its last element alone does not match.
    EXPECT_FALSE(debugger.HasBreakPoint({list.data() + 4}));
    debugger.ResumeGame();
    EXPECT_FALSE(debugger.IsDebugging());
    // Resuming lets go of the display list but keeps the breakpoint for the next session.
    EXPECT_EQ(debugger.GetDisplayList(), nullptr);
    EXPECT_EQ(debugger.GetBreakPoint(), path);
}

// ---- The window in a headless GUI over a Fast3D window with fake backends and the real
// interpreter.

using Testing::FakePairWindow;
using Testing::ProbeGui;

using Testing::FindImGuiWindow;
using Testing::ScriptWindow;

class GfxDebuggerWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        gui = std::make_shared<ProbeGui>();
        window = std::make_shared<FakePairWindow>(gui, env.config, env.cvars);
        env.context->GetChildren().Add(window);
        window->Init();
        gui->Init(Fast::GuiBackendHandles{});
        deck = std::make_shared<LUX::ControlDeck>(window, env.cvars);
        env.context->GetChildren().Add(deck);
        deck->Init(nullptr);
        debugger = window->GetGfxDebugger();
        // The debugger window is looked up by name in the GUI and not created here. It is there
        // once the window and the GUI are initialised.
        debuggerWindow = std::dynamic_pointer_cast<LUX::GfxDebuggerWindow>(gui->GetGuiWindow("Gfx Debugger"));
        ASSERT_TRUE(debuggerWindow);
        debuggerWindow->Show();
        interpreter = window->GetInterpreterWeak().lock();
    }
    // The GUI is shut down while the fixture still holds the window, whose rendering API the GUI
    // uses. The check on the context avoids a second shutdown if a test has already ended the GUI.
    void TearDown() override {
        gui->LetGoOfTheWindow();
        if (ImGui::GetCurrentContext() != nullptr) {
            gui->ShutdownImGui();
        }
        env.context->GetChildren().Remove(window);
    }
    // One picture of the list (the GUI frame with it); the window gets room for its tree.
    void Picture(const Gfx* list) {
        window->PrepareFrame();
        window->RunGraphicsCommands(list, Fast::MatrixReplacements{});
        // Dear ImGui knows the window only after it was drawn once, so it is placed after the
        // first picture. Doing it once keeps the rows where later clicks expect them.
        if (!mPlaced && FindImGuiWindow("Gfx Debugger") != nullptr) {
            ImGui::SetWindowPos("Gfx Debugger", ImVec2(10, 10));
            ImGui::SetWindowSize("Gfx Debugger", ImVec2(1200, 700));
            mPlaced = true;
        }
    }
    bool mPlaced = false;
    // One picture after the colour registers were cleared.
    void RunFromCleanColours(const Gfx* list) {
        // With both colours at zero, a value found afterwards was set by this picture, which shows
        // how far the interpreter ran.
        interpreter->rdp->env_color = {};
        interpreter->rdp->prim_color = {};
        Picture(list);
    }
    // The tree's region and the height of one row.
    ImGuiWindow* Tree() { return FindImGuiWindow("Gfx Debugger/##Disassembler"); }
    // The height of one line of text plus the spacing below it, the distance between two rows.
    float RowHeight() { return ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y; }
    // A click at (x from the row's left, middle of row `row`) of the tree, over the next pictures.
    void ClickRow(const Gfx* list, int row, float x) {
        // Moving, pressing and releasing each get a picture of their own, so Dear ImGui sees the
        // pointer over the row before the press and the release in a later frame.
        ImGuiWindow* tree = Tree();
        ASSERT_NE(tree, nullptr);
        // Row 3 lies three row heights below the tree's start, and 6 more pixels reach into the
        // row. A small x hits the arrow, a larger one the text.
        const ImVec2 at(tree->DC.CursorStartPos.x + x, tree->DC.CursorStartPos.y + RowHeight() * row + 6.0f);
        ImGuiIO& io = ImGui::GetIO();
        io.AddMousePosEvent(at.x, at.y);
        Picture(list);
        io.AddMouseButtonEvent(0, true);
        Picture(list);
        io.AddMouseButtonEvent(0, false);
        Picture(list);
    }
    // Opens the rows of the path (command addresses, outermost first) for the next frame.
    void OpenPath(const std::vector<const Gfx*>& path) {
        ImGuiWindow* tree = Tree();
        ASSERT_NE(tree, nullptr);
        // The ids must come out exactly as the tree makes them: from the base of the window's id
        // stack, each command pointer is hashed with its parent's id as the seed. If the tree
        // changes how it pushes ids, the rows silently stay closed.
        ImGuiID seed = tree->IDStack.empty() ? tree->ID : tree->IDStack.front();
        for (const Gfx* cmd : path) {
            seed = ImHashData(&cmd, sizeof(cmd), seed);
            // A stored 1 means open. The tree must have been drawn before, and the change shows in
            // the next picture.
            tree->StateStorage.SetInt(seed, 1);
        }
    }

    Testing::GuiContext env;
    std::shared_ptr<ProbeGui> gui;
    std::shared_ptr<FakePairWindow> window;
    std::shared_ptr<LUX::ControlDeck> deck;
    std::shared_ptr<Fast::GfxDebugger> debugger;
    std::shared_ptr<LUX::GfxDebuggerWindow> debuggerWindow;
    std::shared_ptr<Fast::Interpreter> interpreter;
};

TEST_F(GfxDebuggerWindowTest, AClickOnANestedRowStopsTheInterpreterThereAndNotAtTheOtherCall) {
    GfxList sub;
    sub.PrimColor(0, 0, 0x11223344).End();
    GfxList root;
    // Both calls lead to the same list, so an address alone cannot tell them apart. The red values
    // 1, 2 and 3 mark how far the root list has run.
    root.EnvColor(0x01000000).Call(sub.data()).EnvColor(0x02000000).Call(sub.data()).EnvColor(0x03000000).End();
    EXPECT_EQ(gui->GetGuiWindow("Gfx Debugger"), debuggerWindow) << "one window, made by the Fast3D window";

    debugger->DebugDisplayList(root.data());
    Picture(root.data());
    // The first picture creates and places the window; the second draws the rows with room for
    // them.
    Picture(root.data());
    EXPECT_EQ(interpreter->rdp->env_color.r, 0) << "stopped before the first command";
    // The number before the bar is the depth. Closed calls do not show their targets, so the six
    // root commands give six rows.
    const std::vector<std::string> rows = {"0|G_SETENVCOLOR", "0|G_DL: " + Hex(sub.data()) + " -> " + Hex(sub.data()),
                                           "0|G_SETENVCOLOR", "0|G_DL: " + Hex(sub.data()) + " -> " + Hex(sub.data()),
                                           "0|G_SETENVCOLOR", "0|G_ENDDL"};
    EXPECT_EQ(debuggerWindow->GetDrawnRows(), rows);

    // The arrow of the second call opens it; a click on the text of its first row moves the
    // breakpoint there.
    ClickRow(root.data(), 3, 4.0f);
    // The six rows plus the two of the opened list.
    ASSERT_EQ(debuggerWindow->GetDrawnRows().size(), 8u);
    EXPECT_EQ(debuggerWindow->GetDrawnRows()[4], "1|G_SETPRIMCOLOR");
    ClickRow(root.data(), 4, 120.0f);
    // The path names the call as well as the command inside it, which is what separates the second
    // call from the first.
    const std::vector<const Gfx*> nested{root.at(3), sub.at(0)};
    EXPECT_EQ(debugger->GetBreakPoint(), nested);
    EXPECT_EQ(debuggerWindow->GetDrawnRows()[4], "1|G_SETPRIMCOLOR");
    RunFromCleanColours(root.data());
    EXPECT_EQ(interpreter->rdp->env_color.r, 2) << "the commands before the second call ran";
    EXPECT_EQ(interpreter->rdp->prim_color.r, 0x11) << "the first call of the same list ran through";

    // The other call of the same list.
    ClickRow(root.data(), 1, 4.0f);
    // With the first call open, row 2 is the first command of its list. The second call, still
    // open further down, does not shift it.
    ClickRow(root.data(), 2, 120.0f);
    EXPECT_EQ(debugger->GetBreakPoint(), (std::vector<const Gfx*>{root.at(1), sub.at(0)}));
    RunFromCleanColours(root.data());
    EXPECT_EQ(interpreter->rdp->env_color.r, 1);
    // Stopped inside the first call before its only colour command, so the primitive colour is
    // still zero.
    EXPECT_EQ(interpreter->rdp->prim_color.r, 0);

    // Resume keeps the breakpoint; the window is back to its button.
    const auto kept = debugger->GetBreakPoint();
    debugger->ResumeGame();
    Picture(root.data());
    EXPECT_EQ(debugger->GetBreakPoint(), kept);
    EXPECT_TRUE(debuggerWindow->GetDrawnRows().empty());
    // Red 3 is set by the last colour command, so the kept breakpoint no longer stops the list.
    EXPECT_EQ(interpreter->rdp->env_color.r, 3);
}

TEST_F(GfxDebuggerWindowTest, ABranchRowEndsItsListAndItsTargetsRowsCarryIt) {
    GfxList target;
    target.EnvColor(0x07000000).End();
    GfxList root;
    root.EnvColor(0x01000000).Branch(target.data()).EnvColor(0x02000000).End();
    debugger->DebugDisplayList(root.data());
    Picture(root.data());
    // The path holds the branch command itself, since rows are identified by their own address and
    // not by their target's.
    OpenPath({root.at(1)});
    Picture(root.data());
    const std::string branch = "G_DL (branch): " + Hex(target.data()) + " -> " + Hex(target.data());
    EXPECT_EQ(debuggerWindow->GetDrawnRows(),
              (std::vector<std::string>{"0|G_SETENVCOLOR", "0|" + branch, "1|G_SETENVCOLOR", "1|G_ENDDL"}));
    // The interpreter's path through the branch is the window's.
    debugger->SetBreakPoint({root.at(1), target.at(1)});
    // The breakpoint sits on the target's end command, so its colour has been set (7) but the list
    // has not finished.
    RunFromCleanColours(root.data());
    EXPECT_EQ(interpreter->rdp->env_color.r, 7);
    debugger->ResumeGame();
}

// A loaded texture's preview is uploaded when the breakpoint moves, and kept between moves.
TEST_F(GfxDebuggerWindowTest, PreviewsAreUploadedOnlyWhenTheBreakPointMoves) {
    auto init = std::make_shared<Vev::ResourceInitData>();
    auto texture = std::make_shared<Fast::Texture>(init);
    texture->Type = 1;  // RGBA32
    texture->Width = 2;
    texture->Height = 2;
    // 2 x 2 pixels of 4 bytes each.
    texture->ImageData.assign(16, 0x80);
    GfxList root;
    root.EnvColor(0).EnvColor(0).End();
    const std::string name = "GfxDebuggerWindowLoadedTexture0";
    debugger->DebugDisplayList(root.data());
    Picture(root.data());  // the first breakpoint shown: no texture yet
    EXPECT_FALSE(gui->HasGuiTexture(name));
    // Fills the interpreter's slot directly, as no command in this list loads a texture. It comes
    // after the first picture, so the window has already handled the current breakpoint without
    // it.
    Fast::RawTextureInfo& slot = interpreter->rdp->loaded_texture[0].info;
    slot.width = 2;
    slot.height = 2;
    slot.type = 1;
    slot.resource = texture;
    Picture(root.data());
    EXPECT_FALSE(gui->HasGuiTexture(name)) << "not moved";
    // Moving by one command is enough to make the window look at the slots again.
    debugger->SetBreakPoint({root.at(1)});
    Picture(root.data());
    ASSERT_TRUE(gui->HasGuiTexture(name));
    EXPECT_EQ(gui->GetGuiTextureSize(name).x, 2.0f);
    const uintptr_t uploaded = gui->GetGuiTextureByName(name);
    Picture(root.data());
    // The same id means that no new texture was made for an unmoved breakpoint.
    EXPECT_EQ(gui->GetGuiTextureByName(name), uploaded) << "kept between moves";
    EXPECT_FALSE(gui->HasGuiTexture("GfxDebuggerWindowLoadedTexture1")) << "slot 1 has no raw texture";
    slot = {};
    debugger->ResumeGame();
}

TEST_F(GfxDebuggerWindowTest, BadListsAreCutWithoutACrash) {
    // A list that runs into memory that cannot be read, with bad text on the way.
    const size_t page = 4096;
    // Two neighbouring pages, the second made unreadable below, so the walk steps from the last
    // command of the first straight into memory it must not touch.
    auto* pages = static_cast<uint8_t*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    auto* endless = reinterpret_cast<Gfx*>(pages);
    for (size_t i = 0; i < page / sizeof(Gfx); i++) {
        endless[i] = Gfx{0x24000000ull, 0x20000 + 2 * i};  // text addresses that nothing maps
    }
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
    // The breakpoint is the first command, so the interpreter stops before it would run this list;
    // only the window's decoder walks it.
    debugger->DebugDisplayList(endless);
    Picture(endless);
    Picture(endless);
    const auto& cut = debuggerWindow->GetDrawnRows();
    // 4096 / 16 = 256 commands, two to a row, give 128 rows and one more for the cut.
    ASSERT_EQ(cut.size(), page / sizeof(Gfx) / 2 + 1);  // two commands each
    EXPECT_EQ(cut[0], "0|G_VTX_NVR_FILEPATH: 0x20000");
    EXPECT_EQ(cut.back(), std::string("0|") + LUX::GfxDebuggerWindow::kCutRow);
    munmap(pages, 2 * page);

    // A list that calls itself, opened 70 levels deep: cut at 64.
    GfxList self;
    // Both entries are added first and filled in afterwards, because the call needs the final
    // address of the list it is part of.
    self.Raw(0, 0).Raw(0, 0);
    self.cmds[0] = Gfx{0xDE000000ull, GfxList::Ptr(self.data())};
    self.cmds[1] = Gfx{0xDF000000ull, 0};
    debugger->DebugDisplayList(self.data());
    Picture(self.data());
    OpenPath(std::vector<const Gfx*>(70, self.data()));
    Picture(self.data());
    const auto& deep = debuggerWindow->GetDrawnRows();
    // Each of the 64 levels draws its call row and, on the way back, its end row: 128, plus the
    // cut row in place of level 64.
    ASSERT_EQ(deep.size(), 64u * 2 + 1);
    EXPECT_EQ(deep[63], "63|G_DL: " + Hex(self.data()) + " -> " + Hex(self.data()));
    EXPECT_EQ(deep[64], std::string("64|") + LUX::GfxDebuggerWindow::kCutRow);
    EXPECT_EQ(deep.back(), "0|G_ENDDL");

    // More commands than one walk takes.
    std::vector<Gfx> many(LUX::GfxDebuggerWindow::kMaxWalkCommands + 10, Gfx{0, 0});
    // The only end command lies past the limit, so the walk has to stop by its count.
    many.back() = Gfx{0xDF000000ull, 0};
    debugger->DebugDisplayList(many.data());
    Picture(many.data());
    const auto& counted = debuggerWindow->GetDrawnRows();
    ASSERT_EQ(counted.size(), LUX::GfxDebuggerWindow::kMaxWalkCommands + 1);
    EXPECT_EQ(counted.back(), std::string("0|") + LUX::GfxDebuggerWindow::kCutRow);
    debugger->ResumeGame();
}

// "Debug" asks for the next picture; it is held, redrawn every frame with the GUI live, until
// "Resume Game" is clicked.
TEST_F(GfxDebuggerWindowTest, DebugHoldsTheNextPictureUntilResumeGame) {
    GfxList root;
    root.EnvColor(0x05000000).EnvColor(0x06000000).End();
    ImGuiWindow* panel = nullptr;
    // Spreads a click over three frames: move, press, release. Dear ImGui handles queued events
    // when its next frame begins, so the button reacts one frame after the release was queued.
    auto click = [](ImVec2 at, int frame, int start) {
        ImGuiIO& io = ImGui::GetIO();
        if (frame == start) {
            io.AddMousePosEvent(at.x, at.y);
        } else if (frame == start + 1) {
            io.AddMouseButtonEvent(0, true);
        } else if (frame == start + 2) {
            io.AddMouseButtonEvent(0, false);
        }
    };
    std::vector<std::string> seen;
    int heldFrames = 0;
    // The script runs inside each GUI frame, including those drawn while the picture is held and
    // the test itself is waiting. It captures the test's locals by reference.
    gui->AddGuiWindow(std::make_shared<ScriptWindow>([&](int frame) {
        panel = FindImGuiWindow("Gfx Debugger");
        if (panel == nullptr || frame < 2) {
            return;
        }
        const ImVec2 button(panel->DC.CursorStartPos.x + 10.0f, panel->DC.CursorStartPos.y + 8.0f);
        if (frame < 8) {
            click(button, frame, 2);  // "Debug"
            if (frame == 7) {
                // Frame 7 is already held. Clearing the colour here and finding 0 at frame 10
                // shows that the repeated frames run no commands of the list.
                interpreter->rdp->env_color = {};
            }
            return;
        }
        if (debugger->IsDebugging()) {
            heldFrames++;
            EXPECT_TRUE(Fast::GfxDebuggerHoldsPicture());
            if (frame == 10) {
                seen.push_back("env " + std::to_string(interpreter->rdp->env_color.r));
            }
            click(button, frame, 12);  // "Resume Game"
        }
    }));
    // The click on "Debug" ends in the sixth picture's GUI frame: the seventh is held.
    for (int i = 0; i < 6; i++) {
        Picture(root.data());
    }
    EXPECT_TRUE(debugger->IsDebuggingRequested());
    EXPECT_FALSE(Fast::GfxDebuggerHoldsPicture());
    // This one call returns only after the resume: the GUI frames from 6 on are drawn inside it.
    Picture(root.data());
    EXPECT_FALSE(debugger->IsDebugging());
    EXPECT_FALSE(Fast::GfxDebuggerHoldsPicture());
    // Frames 8 to 15 are counted. The release is queued in frame 14 and takes effect in frame 15,
    // where the script still finds the debugger active.
    EXPECT_EQ(heldFrames, 8);
    EXPECT_EQ(seen, (std::vector<std::string>{"env 0"})) << "held before the first command";
    EXPECT_EQ(interpreter->rdp->env_color.r, 6) << "drawn in full once resumed";
}

}  // namespace

/*
 * Runs the GUI without a display, frame by frame, and checks its start-up, window registry,
 * console variable binding, input and shutdown. SetUp builds the GUI and its window but leaves the
 * GUI uninitialised, so a test can register windows before it calls StartGui. Frame then carries
 * out one whole pass, and the results are read from the shared trace, from ImGui's own state or
 * from the saved configuration file. Input events and visibility changes need a frame after them
 * before their effects on hovering, key toggles or the file can be seen.
 */
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/HeadlessGui.h"
#include "testing/LogCapture.h"
#include "testing/StubWindow.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/window/gui/ConsoleWindow.h"
#include "vev/window/gui/GameOverlay.h"
#include "vev/window/gui/Gui.h"
#include "vev/window/gui/GuiWindow.h"

namespace {

using Testing::HeadlessGui;

// Records its updates and draws into a shared list.
class TraceWindow : public Vev::GuiWindow {
  public:
    // The trace list is borrowed, not owned, so it must outlive each frame that updates or draws
    // this window. An empty variable name leaves the window's visibility unbound to a console
    // variable.
    TraceWindow(std::vector<std::string>* trace, const std::string& variable, bool visible, const std::string& name)
        : Vev::GuiWindow(variable, visible, name), mTrace(trace) {}
    // Stays 0 for a window that the registry refuses, which is how a test tells a refusal from a
    // replacement.
    int inits = 0;

  protected:
    void OnInit(const nlohmann::json& args) override {
        inits++;
        Vev::GuiWindow::OnInit(args);
    }
    void DrawElement() override { mTrace->push_back("draw " + GetName()); }
    void UpdateElement() override { mTrace->push_back("update " + GetName()); }

  private:
    std::vector<std::string>* mTrace;
};

// Counts the saves of the console variables.
class CountingConsoleVariable : public Vev::ConsoleVariable {};

class GuiTest : public testing::Test {
  protected:
    void SetUp() override {
        gui = std::make_shared<HeadlessGui>();
        window = std::make_shared<Testing::StubWindow>(gui, env.config);
        env.context->GetChildren().Add(window);
        window->Init();
    }
    void TearDown() override {
        // A test may never have started the GUI, or may have shut it down already; in both cases
        // there is nothing left to end here.
        if (ImGui::GetCurrentContext() != nullptr && gui->IsInitialized()) {
            gui->ShutdownImGui();
        }
    }
    void StartGui() { gui->Init(); }
    // Window updates and drawing happen between these two calls, and changed console variables are
    // written to the file by the end of the pair.
    void Frame() {
        gui->BeginGuiFrame();
        gui->FinishGuiFrame();
    }
    // The configuration file's text, to see what was saved.
    std::string SavedFile() { return Testing::ReadText(env.Dir().File("norvane.cfg.json")); }

    // Declared first and so destroyed last, after the fixture has released the GUI and the window
    // built on it.
    Testing::GuiContext env;
    std::shared_ptr<HeadlessGui> gui;
    std::shared_ptr<Testing::StubWindow> window;
    std::vector<std::string> trace;
};

TEST_F(GuiTest, StartUpMakesTheBuiltInWindowsTheOverlayAndTheImGuiFiles) {
    StartGui();
    ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
    EXPECT_TRUE(gui->GetGuiWindow("Stats"));
    EXPECT_TRUE(gui->GetGuiWindow("Console"));
    EXPECT_TRUE(gui->GetGuiWindow("SDLAddRemoveDeviceEventHandler"));
    ASSERT_TRUE(gui->GetGameOverlay());
    EXPECT_TRUE(gui->GetGameOverlay()->IsInitialized());
    EXPECT_EQ(std::string(ImGui::GetIO().IniFilename), env.Dir().File("imgui.ini"));
    EXPECT_EQ(std::string(ImGui::GetIO().LogFilename), env.Dir().File("imgui_log.txt"));
    EXPECT_FALSE(gui->SupportsViewports());
    // The icon font is merged into the default one.
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    Frame();
    EXPECT_TRUE(font->IsGlyphInFont(0xF011));
}

TEST_F(GuiTest, MissingDependenciesStopTheStartUp) {
    Testing::GuiContext bare;
    auto lonely = std::make_shared<HeadlessGui>();
    // This context has been given no components, so the first dependency that the GUI asks for is
    // already missing.
    lonely->SetContext(Vev::Context::CreateInstance("Empty", "e"));
    try {
        lonely->Init();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Component 'Gui' requires dependency 'ConsoleVariable' to exist before use");
    }
    // The dependencies have to be checked before the ImGui context is created, otherwise a failed
    // start would leave one behind.
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

TEST_F(GuiTest, RegistryKeepsTheFirstOfANameAndDrawsInNameOrder) {
    auto zeta = std::make_shared<TraceWindow>(&trace, "", true, "Zeta");
    auto alpha = std::make_shared<TraceWindow>(&trace, "", true, "Alpha");
    auto alphaAgain = std::make_shared<TraceWindow>(&trace, "", true, "Alpha");
    // Uses the name of a built-in window and is added before StartGui, so start-up finds the name
    // taken.
    auto stats = std::make_shared<TraceWindow>(&trace, "", false, "Stats");
    Testing::LogCapture log("%v", spdlog::level::err);
    gui->AddGuiWindow(zeta);
    gui->AddGuiWindow(alpha);
    gui->AddGuiWindow(alphaAgain);
    gui->AddGuiWindow(stats);
    // The capture starts at error level, and one match means that only the second Alpha was
    // refused.
    EXPECT_EQ(log.Count("ImGui::AddGuiWindow: Attempting to add duplicate window name Alpha"), 1u);
    EXPECT_EQ(alpha->inits, 1);
    EXPECT_EQ(alphaAgain->inits, 0);
    EXPECT_EQ(alpha->GetContext(), env.context);  // the GUI's context, given before OnInit
    StartGui();
    EXPECT_EQ(gui->GetGuiWindow("Stats"), stats);  // no built-in replaces a registered one
    auto menu = std::make_shared<TraceWindow>(&trace, "", true, "Menu");
    gui->SetMenu(menu);
    EXPECT_EQ(menu->inits, 1);
    // The windows were added as Zeta, Alpha, Stats but must be visited as Alpha, Stats, Zeta. The
    // built-in windows do not write to this list, so they leave no entries between them.
    trace.clear();
    Frame();
    // The menu first, then the registry by name; a hidden window updates but does not draw.
    EXPECT_EQ(trace, (std::vector<std::string>{"update Menu", "draw Menu", "update Alpha", "draw Alpha",
                                               "update Stats", "update Zeta", "draw Zeta"}));
    gui->RemoveGuiWindow("Zeta");
    // Removing a name that was never registered must pass without an exception.
    gui->RemoveGuiWindow("Nobody");
    EXPECT_FALSE(gui->GetGuiWindow("Zeta"));
}

TEST_F(GuiTest, VisibilityFollowsTheConsoleVariable) {
    // These values exist before the windows do, and a stored value wins over the constructor's
    // flag: 2 shows a window made hidden, and 0 hides one made visible.
    env.cvars->SetInteger("gTwo", 2);
    env.cvars->SetInteger("gZero", 0);
    auto shown = std::make_shared<TraceWindow>(&trace, "gShown", true, "Shown");
    auto hidden = std::make_shared<TraceWindow>(&trace, "gHidden", false, "Hidden");
    auto two = std::make_shared<TraceWindow>(&trace, "gTwo", false, "Two");
    auto zero = std::make_shared<TraceWindow>(&trace, "gZero", true, "Zero");
    auto unbound = std::make_shared<TraceWindow>(&trace, "", true, "Unbound");
    StartGui();
    for (auto& w : {shown, hidden, two, zero, unbound}) {
        gui->AddGuiWindow(w);
    }
    EXPECT_TRUE(shown->IsVisible());
    // The default of -1 tells a variable that is missing from one that is stored as 0.
    EXPECT_EQ(env.cvars->GetInteger("gShown", -1), 1);  // created
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_FALSE(env.cvars->Get("gHidden"));  // never created
    EXPECT_TRUE(two->IsVisible());
    EXPECT_EQ(env.cvars->GetInteger("gTwo", -1), 1);  // 2 becomes 1
    EXPECT_FALSE(zero->IsVisible());
    EXPECT_FALSE(env.cvars->Get("gZero"));  // removed, not left at 0

    // The changes are saved once, at the end of the frame.
    EXPECT_EQ(SavedFile().find("gShown"), std::string::npos);
    Frame();
    EXPECT_NE(SavedFile().find("gShown"), std::string::npos);

    const auto before = std::filesystem::last_write_time(env.Dir().File("norvane.cfg.json"));
    // Moves the file's time back ten seconds, so that a new save stands out even where the file
    // system keeps coarse times.
    std::filesystem::last_write_time(env.Dir().File("norvane.cfg.json"), before - std::chrono::seconds(10));
    shown->Hide();
    EXPECT_FALSE(env.cvars->Get("gShown"));
    shown->Hide();  // no change, no further request
    Frame();
    EXPECT_EQ(SavedFile().find("gShown"), std::string::npos);
    const auto afterHide = std::filesystem::last_write_time(env.Dir().File("norvane.cfg.json"));
    EXPECT_GT(afterHide, before - std::chrono::seconds(10));
    std::filesystem::last_write_time(env.Dir().File("norvane.cfg.json"), afterHide - std::chrono::seconds(10));
    Frame();  // nothing changed: no save
    // The time set by hand is still there, so the frame did not rewrite the file, not even with
    // the same content.
    EXPECT_EQ(std::filesystem::last_write_time(env.Dir().File("norvane.cfg.json")), afterHide - std::chrono::seconds(10));
}

TEST_F(GuiTest, TheCloseButtonHidesAndRemovesTheVariable) {
    StartGui();
    auto w = std::make_shared<TraceWindow>(&trace, "gClosable", true, "Closable");
    gui->AddGuiWindow(w);
    // ImGui knows a window by name, and has a title bar rectangle for it, only once it has been
    // drawn.
    Frame();
    ImGuiWindow* imWindow = ImGui::FindWindowByName("Closable");
    ASSERT_NE(imWindow, nullptr);
    // Click the close button at the right end of the title bar.
    const ImRect title = imWindow->TitleBarRect();
    // The button is one font size wide and sits inside the frame padding, so its centre is half a
    // font size further in. With a right edge at 500, a padding of 4 and a font size of 13, x is
    // 500 - 4 - 6.5 = 489.5.
    const ImVec2 closeButton(title.Max.x - ImGui::GetStyle().FramePadding.x - ImGui::GetFontSize() * 0.5f,
                             title.GetCenter().y);
    ImGuiIO& io = ImGui::GetIO();
    // Move, press and release each get a frame of their own: the button has to be hovered before
    // the press, and ImGui counts the click on release.
    io.AddMousePosEvent(closeButton.x, closeButton.y);
    Frame();
    io.AddMouseButtonEvent(0, true);
    Frame();
    io.AddMouseButtonEvent(0, false);
    Frame();
    EXPECT_FALSE(w->IsVisible());
    EXPECT_FALSE(env.cvars->Get("gClosable"));
}

TEST_F(GuiTest, MenuKeysToggleOncePerPress) {
    StartGui();
    auto menu = std::make_shared<TraceWindow>(&trace, "", false, "Menu");
    auto bar = std::make_shared<TraceWindow>(&trace, "", false, "Bar");
    gui->SetMenu(menu);
    gui->SetMenuBar(bar);

    Testing::Press(ImGuiKey_Escape);
    Frame();
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_FALSE(bar->IsVisible());  // Escape goes to the menu only
    Frame();
    Frame();  // held: no repeat
    EXPECT_TRUE(menu->IsVisible());
    // The key has to be seen as released before another press can toggle again.
    Testing::Release(ImGuiKey_Escape);
    Frame();

    Testing::Press(ImGuiKey_F1);
    Frame();
    Testing::Release(ImGuiKey_F1);
    Frame();
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_TRUE(gui->IsMenuOrMenuBarVisible());
    // The menu and the bar are both visible here, but that is not enough while gControlNav is
    // unset.
    EXPECT_FALSE(gui->IsGamepadNavigationEnabled());

    // The gamepad's Back button needs "gControlNav".
    Testing::Press(ImGuiKey_GamepadBack);
    Frame();
    Testing::Release(ImGuiKey_GamepadBack);
    Frame();
    // Still visible, because the Back press was ignored; had it toggled, the menu would now be
    // hidden.
    EXPECT_TRUE(menu->IsVisible());
    env.cvars->SetInteger("gControlNav", 1);
    Testing::Press(ImGuiKey_GamepadBack);
    Frame();
    Testing::Release(ImGuiKey_GamepadBack);
    Frame();
    // The same press now counts and turns the visible menu off.
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_TRUE(gui->IsGamepadNavigationEnabled());  // the menu bar is still shown
    // Blocking overrides the variable and the visible bar without changing either, so unblocking
    // alone brings navigation back.
    gui->BlockGamepadNavigation();
    EXPECT_FALSE(gui->IsGamepadNavigationEnabled());
    gui->UnblockGamepadNavigation();
    EXPECT_TRUE(gui->IsGamepadNavigationEnabled());
}

TEST_F(GuiTest, GameViewSitsInTheDeckBehindTheWindowsAndTakesCapturedMouse) {
    StartGui();
    auto floating = std::make_shared<TraceWindow>(&trace, "", true, "Floating");
    gui->AddGuiWindow(floating);
    Frame();
    Frame();
    ImGuiWindow* game = ImGui::FindWindowByName("Main Game");
    ImGuiWindow* deck = ImGui::FindWindowByName("Main - Deck");
    ImGuiWindow* other = ImGui::FindWindowByName("Floating");
    ASSERT_TRUE(game && deck && other);
    EXPECT_EQ(game->Pos.x, 0.0f);
    EXPECT_EQ(game->Size.x, 1280.0f);
    EXPECT_EQ(game->Size.y, 720.0f);
    // ImGui keeps this list in display order from back to front: the deck at 0, the game at 1, and
    // floating windows at higher indices.
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const int gameIndex = g.Windows.index_from_ptr(g.Windows.find(game));
    EXPECT_EQ(g.Windows.index_from_ptr(g.Windows.find(deck)), 0);
    EXPECT_EQ(gameIndex, 1);
    EXPECT_GT(g.Windows.index_from_ptr(g.Windows.find(other)), gameIndex);
    EXPECT_EQ(gui->GetMainGameWindowId(), game->ID);

    // While the game holds the mouse, a GUI window under it is not hovered.
    ImGuiIO& io = ImGui::GetIO();
    // The centre of the floating window. The game view fills the 1280 by 720 display, so this
    // point lies over both and the hover result depends on which one may take the mouse.
    const ImVec2 inside(other->Pos.x + other->Size.x / 2, other->Pos.y + other->Size.y / 2);
    io.AddMousePosEvent(inside.x, inside.y);
    Frame();
    EXPECT_EQ(g.HoveredWindow, other);
    window->mouseCaptured = true;
    Frame();
    EXPECT_NE(g.HoveredWindow, other);
    // The mouse does not move again, so the hover has to return from the release of the capture
    // alone.
    window->mouseCaptured = false;
    Frame();
    EXPECT_EQ(g.HoveredWindow, other);
}

TEST_F(GuiTest, ShutdownEndsTheGlueThenTheContextOnce) {
    StartGui();
    gui->ShutdownImGui();
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    // The second call must do nothing. If it ran the platform and renderer shutdowns again, the
    // counts below would be 2 and they would run without an ImGui context.
    gui->ShutdownImGui();
    EXPECT_EQ(gui->platformShutdowns, 1);
    EXPECT_EQ(gui->rendererShutdowns, 1);
}

}  // namespace

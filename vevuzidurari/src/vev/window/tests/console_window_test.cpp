/*
 * Drives the console window through a running GUI with test doubles for the display: tests run
 * command lines, press keys, click rows and log from threads, then compare what the console holds.
 * The fixture builds a new GUI for each test and offers Run for one command line and Frame for one
 * whole frame. Key and mouse events are only queued until a frame is run, so tests that send them
 * follow with Frame. Expected lines are written as "level|text", where 2 is information, 3 a
 * warning and 4 an error.
 */
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/HeadlessGui.h"
#include "testing/LogCapture.h"
#include "testing/StubWindow.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/log/Logger.h"
#include "vev/utils/StringHelper.h"
#include "vev/window/gui/ConsoleWindow.h"
#include "vev/window/gui/Gui.h"

namespace {

using Testing::HeadlessGui;

class ConsoleWindowTest : public testing::Test {
  protected:
    // The window joins the context before the GUI's Init, since Gui::OnInit refuses to run without
    // one. That Init also adds the "Console" window fetched here.
    void SetUp() override {
        gui = std::make_shared<HeadlessGui>();
        window = std::make_shared<Testing::StubWindow>(gui, env.config);
        env.context->GetChildren().Add(window);
        window->Init();
        gui->Init();
        console = std::dynamic_pointer_cast<Vev::ConsoleWindow>(gui->GetGuiWindow("Console"));
        ASSERT_TRUE(console);
    }
    void TearDown() override {
        // SetUp may have stopped early, so ImGui is shut down only if the GUI got as far as
        // creating it.
        if (ImGui::GetCurrentContext() != nullptr && gui->IsInitialized()) {
            gui->ShutdownImGui();
        }
        // Keeps a logger installed by one test from reaching the next.
        Testing::RestoreDefaultLogger();
    }
    void Frame() {
        gui->BeginGuiFrame();
        gui->FinishGuiFrame();
    }
    // Runs the line and gives the lines it added to "Console", as "level|text".
    std::vector<std::string> Run(const std::string& line) {
        // Counts from the old length, so a command that empties the channel shows only lines
        // beyond that length. On an already empty channel, as in the test of "clear ", nothing is
        // missed.
        const size_t before = console->GetLines("Console").size();
        console->RunCommandLine(line);
        std::vector<std::string> added;
        const auto& lines = console->GetLines("Console");
        for (size_t i = before; i < lines.size(); i++) {
            added.push_back(std::to_string(lines[i].Priority) + "|" + lines[i].Text);
        }
        return added;
    }
    using Lines = std::vector<std::string>;

    // Declared first and therefore destroyed last, after the window, GUI and console that were
    // built on it.
    Testing::GuiContext env;
    std::shared_ptr<HeadlessGui> gui;
    std::shared_ptr<Testing::StubWindow> window;
    std::shared_ptr<Vev::ConsoleWindow> console;
};

// The spelling of a value picks its type: digits give an integer, digits with a point a float, a
// leading # a colour, and other text a string.
TEST_F(ConsoleWindowTest, SetAndGetEachKind) {
    EXPECT_EQ(Run("set gX 42"), (Lines{"2|> set gX 42", "2|[LUX] Command Success!"}));
    EXPECT_EQ(Run("get gX"), (Lines{"2|> get gX", "2|[LUX] Variable gX is 42"}));
    // Reading stops at the first character that is no digit, so this stores 12.
    Run("set gX 12abc");
    EXPECT_EQ(env.cvars->GetInteger("gX", 0), 12);
    Run("set gF 1.5");
    // Index 1 skips the echo of the command. Floats print with six decimals.
    EXPECT_EQ(Run("get gF")[1], "2|[LUX] Variable gF is 1.500000");
    Run("set gS on");
    EXPECT_EQ(Run("get gS")[1], "2|[LUX] Variable gS is on");
    Run("set gN -1");  // a minus sign makes a string
    EXPECT_EQ(Run("get gN")[1], "2|[LUX] Variable gN is -1");
    EXPECT_EQ(env.cvars->Get("gN")->Type, Vev::CVarType::String);
    // The last two digits are the alpha, and the printed form starts with it, so 11223344 comes
    // back as 44332211. The short #FF below leaves the other parts 0 and prints as FF000000.
    Run("set gC #11223344");
    EXPECT_EQ(Run("get gC")[1], "2|[LUX] Variable gC is 44332211");
    Run("set gC #FF");
    EXPECT_EQ(env.cvars->GetColor("gC", {}).a, 255);
    EXPECT_EQ(Run("get gC")[1], "2|[LUX] Variable gC is FF000000");
    // Saved into the configuration file.
    EXPECT_NE(Testing::ReadText(env.Dir().File("norvane.cfg.json")).find("gS"), std::string::npos);

    // A 24-bit colour can be stored but not printed by "get", which fails and adds its usage line.
    env.cvars->SetColor24("gRgb", Vev::CVarColor24{1, 2, 3});
    EXPECT_EQ(Run("get gRgb"),
              (Lines{"2|> get gRgb", "4|[LUX] Command Failed with code 1", "4|[LUX] Loaded CVar with unsupported type: 4",
                     "4|[LUX] Usage: get <varName> "}));
    // An unknown name is an answer and not a failure: the line has level 2 and no usage follows.
    EXPECT_EQ(Run("get gNobody")[1], "2|[LUX] Could not find variable gNobody");
    // Two spaces: the empty name.
    EXPECT_EQ(Run("get  gX")[1], "2|[LUX] Could not find variable ");
}

TEST_F(ConsoleWindowTest, ValuesThatDoNotConvertFailAndChangeNothing) {
    // A value that every failed "set" below has to leave in place.
    env.cvars->SetInteger("gX", 7);
    // In turn: too large for 32 bits, no digits after the #, nine hex digits where eight fit, no
    // hex digits, a point without digits, and a number beyond the range of a float.
    for (const std::string value : {"99999999999", "#", "#123456789", "#xyz", ".", "1.5e99"}) {
        EXPECT_EQ(Run("set gX " + value),
                  (Lines{"2|> set gX " + value, "4|[LUX] Command Failed with code 1",
                         "4|Could not convert value: " + value, "4|[LUX] Usage: set <varName> <varValue> "}))
            << value;
        EXPECT_EQ(env.cvars->GetInteger("gX", 0), 7) << value;
    }
}

TEST_F(ConsoleWindowTest, HelpClearAndUnknownCommands) {
    const std::string help =
        "Commands:"
        "\n - bind: Binds key to commands\n   - Arguments:\n     - Info=key Type=Text\n     - Info=cmd Type=Text"
        "\n - bind-toggle: Bind key as a bool toggle\n   - Arguments:\n     - Info=key Type=Text\n     - Info=cmd "
        "Type=Text"
        "\n - clear: Clear the console history"
        "\n - get: Gets a console variable\n   - Arguments:\n     - Info=varName Type=Text"
        "\n - help: Shows all the commands"
        "\n - set: Sets a console variable.\n   - Arguments:\n     - Info=varName Type=Text\n     - Info=varValue "
        "Type=Text"
        "\n - unbind: Unbinds a key\n   - Arguments:\n     - Info=key Type=Text";
    // The whole help text is one console line with breaks inside, sorted by command name.
    EXPECT_EQ(Run("help"), (Lines{"2|> help", "2|" + help}));

    Run("clear");
    EXPECT_TRUE(console->GetLines("Console").empty());  // no success line for exactly "clear"
    // The trailing space still finds the command, but the line is no longer exactly "clear", so
    // the success message appears.
    EXPECT_EQ(Run("clear "), (Lines{"2|[LUX] Command Success!"}));  // the echo went with the clear

    EXPECT_EQ(Run("frobnicate 1"), (Lines{"2|> frobnicate 1", "4|[LUX] Command not found"}));
    EXPECT_EQ(Run("set x 50%"), (Lines{"2|> set x 50%", "2|[LUX] Command Success!"}));
    EXPECT_EQ(console->GetHistory().back(), "set x 50%");
}

TEST_F(ConsoleWindowTest, ShortArgumentsGiveTheMessageAndTheUsage) {
    struct Case {
        std::string line;
        std::string message;
        std::string usage;
    };
    for (const Case& c : std::vector<Case>{
             {"set gX", "Not enough arguments.", "set <varName> <varValue> "},
             {"get", "Not enough arguments.", "get <varName> "},
             {"bind F1", "Not enough arguments", "bind <key> <cmd> "},
             {"bind-toggle F1", "Missing arguments", "bind-toggle <key> <cmd> "},
             {"unbind", "Not enough arguments", "unbind <key> "},
         }) {
        // The messages differ in wording and final full stop from command to command, so each is
        // compared whole.
        EXPECT_EQ(Run(c.line), (Lines{"2|> " + c.line, "4|[LUX] Command Failed with code 1", "4|" + c.message,
                                      "4|[LUX] Usage: " + c.usage}))
            << c.line;
    }
}

// Typed text must never serve as a format string: %s or %n would then read arguments that do not
// exist. The echo, the bind message and the failure path are each tried.
TEST_F(ConsoleWindowTest, PercentSignsAreTextEverywhere) {
    EXPECT_EQ(Run("%s%n%s"), (Lines{"2|> %s%n%s", "4|[LUX] Command not found"}));
    EXPECT_EQ(Run("bind F3 %s %n"), (Lines{"2|> bind F3 %s %n", "2|Binding 'F3 to %s %n "}));
    EXPECT_EQ(Run("set %n%s"), (Lines{"2|> set %n%s", "4|[LUX] Command Failed with code 1",
                                      "4|Not enough arguments.", "4|[LUX] Usage: set <varName> <varValue> "}));
    // Append does take a format, so here the arguments are filled in.
    console->Append("Console", 2, "%s-%d", "a", 5);
    EXPECT_EQ(console->GetLines("Console").back().Text, "a-5");
}

TEST_F(ConsoleWindowTest, BindUnbindAndToggles) {
    // The command is joined with a space after each word, so both the message and the stored "set
    // gX 1 " end in one.
    EXPECT_EQ(Run("bind f1 set gX 1"), (Lines{"2|> bind f1 set gX 1", "2|Binding 'f1 to set gX 1 "}));
    EXPECT_EQ(console->GetKeyBindings().at(ImGuiKey_F1), "set gX 1 ");
    Run("bind F1 help");  // replaces
    EXPECT_EQ(console->GetKeyBindings().at(ImGuiKey_F1), "help ");
    // Only the first word after the key is used and "extra" is dropped. Toggles live in a table of
    // their own, so F1 now holds "help " and the toggle at once.
    EXPECT_EQ(Run("bind-toggle F1 gT extra"),
              (Lines{"2|> bind-toggle F1 gT extra", "2|Binding toggle 'F1' to gT", "2|[LUX] Command Success!"}));
    EXPECT_EQ(console->GetToggleBindings().at(ImGuiKey_F1), "gT");
    // An unknown key reports success but binds nothing; the table still holds F1 alone.
    EXPECT_EQ(Run("bind NoSuchKey help")[1], "2|[LUX] Command Success!");
    EXPECT_EQ(console->GetKeyBindings().size(), 1u);
    // One unbind clears both tables and reports both in a single line.
    EXPECT_EQ(Run("unbind F1"), (Lines{"2|> unbind F1", "2|Unbound 'F1 from help \nUnbound toggle 'F1 from gT"}));
    EXPECT_EQ(Run("unbind F1")[1], "2|Nothing bound to 'F1");
    EXPECT_TRUE(console->GetKeyBindings().empty());
    EXPECT_TRUE(console->GetToggleBindings().empty());
    // Names in any case, over the whole named-key range.
    Run("bind gamepaddpadup help");
    // The name belongs to ImGui's reserved key for the modifier, not to the modifier flag
    // ImGuiMod_Super, so the binding lands under the reserved key.
    Run("bind MODSUPER help");
    EXPECT_EQ(console->GetKeyBindings().count(ImGuiKey_GamepadDpadUp), 1u);
    EXPECT_EQ(console->GetKeyBindings().count(ImGuiMod_Super), 0u);
    EXPECT_EQ(console->GetKeyBindings().count(ImGuiKey_ReservedForModSuper), 1u);
    console->ClearKeyBindings();
    EXPECT_TRUE(console->GetKeyBindings().empty());
}

TEST_F(ConsoleWindowTest, BindingsFireOnKeysAndRepeat) {
    Run("bind F1 set gCount 1");
    Run("bind-toggle F2 gT");
    // Starts the toggle from a float, to show what happens when the variable is not an integer.
    env.cvars->SetFloat("gT", 0.5f);
    const size_t historyBefore = console->GetHistory().size();

    // Press and release go into separate frames, so that the next press counts as a new one.
    Testing::Press(ImGuiKey_F2);
    Frame();
    Testing::Release(ImGuiKey_F2);
    Frame();
    // A float reads as the integer default 0, so the toggle sets the integer 1.
    EXPECT_EQ(env.cvars->Get("gT")->Type, Vev::CVarType::Integer);
    EXPECT_EQ(env.cvars->GetInteger("gT", -1), 1);
    // A toggle runs an ordinary "set" line, which is why it shows up in the history.
    EXPECT_EQ(console->GetHistory().back(), "set gT 1");
    Testing::Press(ImGuiKey_F2);
    Frame();
    Testing::Release(ImGuiKey_F2);
    Frame();
    EXPECT_EQ(env.cvars->GetInteger("gT", -1), 0);

    // Held down, F1 fires at once and then at the repeat rate.
    Testing::Press(ImGuiKey_F1);
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    Testing::Release(ImGuiKey_F1);
    Frame();
    size_t fires = 0;
    // The history also holds the toggles' lines, so only the bound command is counted, with the
    // trailing space that bind gives it.
    for (size_t i = historyBefore; i < console->GetHistory().size(); i++) {
        fires += console->GetHistory()[i] == "set gCount 1 " ? 1 : 0;
    }
    // One press alone would give a single entry; more than two shows the repeat. The exact number
    // depends on the frame time and ImGui's repeat rate.
    EXPECT_GT(fires, 2u);
    EXPECT_FALSE(console->IsVisible());  // fired while hidden
}

TEST_F(ConsoleWindowTest, HistoryCompletionAndHint) {
    bool changed = true;
    // With no history there is nothing to show, and changed turns false so the text field would be
    // left alone.
    EXPECT_EQ(console->BrowseHistory(ImGuiKey_UpArrow, &changed), "");
    EXPECT_FALSE(changed);
    Run("one");
    Run("two");
    Run("three");
    EXPECT_EQ(console->BrowseHistory(ImGuiKey_DownArrow, &changed), "");  // not browsing: empties
    EXPECT_TRUE(changed);
    EXPECT_EQ(console->BrowseHistory(ImGuiKey_UpArrow, &changed), "three");
    EXPECT_EQ(console->BrowseHistory(ImGuiKey_UpArrow, &changed), "two");
    EXPECT_EQ(console->BrowseHistory(ImGuiKey_UpArrow, &changed), "one");
    EXPECT_EQ(console->BrowseHistory(ImGuiKey_UpArrow, &changed), "one");  // stays at the oldest
    EXPECT_EQ(console->BrowseHistory(ImGuiKey_DownArrow, &changed), "two");
    EXPECT_EQ(console->BrowseHistory(ImGuiKey_DownArrow, &changed), "three");
    EXPECT_EQ(console->BrowseHistory(ImGuiKey_DownArrow, &changed), "");  // past the newest

    console->CompleteCommand("");
    EXPECT_EQ(console->GetCompletions(),
              (std::vector<std::string>{"bind", "bind-toggle", "clear", "get", "help", "set", "unbind"}));
    EXPECT_TRUE(console->IsCompletionOpen());
    // Matches anywhere in the name and not just at its start, so "unbind" is found as well.
    console->CompleteCommand("bind");
    EXPECT_EQ(console->GetCompletions(), (std::vector<std::string>{"bind", "bind-toggle", "unbind"}));
    console->CompleteCommand("Bind");  // case-sensitive
    EXPECT_FALSE(console->IsCompletionOpen());
    console->CompleteCommand("");
    // Choosing gives the command's argument pattern and closes the list. For a command without
    // arguments, such as "help", the text is empty.
    EXPECT_EQ(console->ChooseCompletion("set"), "<varName> <varValue> ");
    EXPECT_FALSE(console->IsCompletionOpen());
    EXPECT_EQ(console->ChooseCompletion("help"), "");

    // The hint needs the full name of a command: "ge" gives none, while "get x" shows the usage of
    // "get".
    console->EditCommand("ge");
    EXPECT_EQ(console->GetHint(), "None");
    console->EditCommand("get x");
    EXPECT_EQ(console->GetHint(), "get <varName> ");
    console->EditCommand("zzz");
    EXPECT_EQ(console->GetHint(), "None");
}

TEST_F(ConsoleWindowTest, FilterIsCaseSensitiveAndOffHidesLowerLevels) {
    Run("clear");
    console->Append("Logs", 1, "var one");
    console->Append("Logs", 3, "Var two");
    console->Append("Logs", 6, "Var off");
    console->SetCurrentChannel("Logs");
    console->SetFilter("Var");
    EXPECT_EQ(console->VisibleLines(), (std::vector<int32_t>{1, 2}));
    console->SetFilter("");
    // Keeps level 6 and above, so the lines with levels 1 and 3 go.
    console->SetLevelFilter(6);
    EXPECT_EQ(console->VisibleLines(), (std::vector<int32_t>{2}));

}

// Clicks the row of line `index` (rows of equal height from the top of "ScrollingRegion", every
// line shown), with Left Ctrl held when asked, and lets the frame run.
void ClickRow(const std::function<void()>& frame, int index, bool ctrl) {
    ImGuiWindow* region = nullptr;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        // ImGui names a child window after its parent, a slash, its own name and an id, so only
        // the beginning can be compared.
        if (std::string(w->Name).rfind("Console/ScrollingRegion", 0) == 0) {
            region = w;
        }
    }
    ASSERT_NE(region, nullptr);
    // One line of text plus the cell padding above and below. With a 13 pixel font and a padding
    // of 2 a row is 17 high, and the middle of row 1 lies 25.5 below the first row's top.
    const float rowHeight = ImGui::GetFontSize() + 2.0f * ImGui::GetStyle().CellPadding.y;
    const ImVec2 at(region->Pos.x + 20.0f,
                    region->DC.CursorStartPos.y + rowHeight * (static_cast<float>(index) + 0.5f));
    ImGuiIO& io = ImGui::GetIO();
    io.AddKeyEvent(ImGuiKey_LeftCtrl, ctrl);
    // Moving, pressing and releasing each get a frame of their own, so ImGui knows the hovered row
    // before the button goes down.
    io.AddMousePosEvent(at.x, at.y);
    frame();
    io.AddMouseButtonEvent(0, true);
    frame();
    io.AddMouseButtonEvent(0, false);
    frame();
    // Ctrl is let go again, so it does not leak into the next click.
    io.AddKeyEvent(ImGuiKey_LeftCtrl, false);
    frame();
}

TEST_F(ConsoleWindowTest, CtrlClickAddsRowsAndAPlainClickOnASelectedRowClearsThem) {
    Run("clear");
    for (int i = 0; i < 6; i++) {
        console->PrintInfo("row " + std::to_string(i));
    }
    console->Show();
    auto frame = [this] { Frame(); };
    // Two frames let the newly shown window and its scrolling region take their final places
    // before ClickRow reads positions from them.
    Frame();
    Frame();
    ClickRow(frame, 1, true);
    EXPECT_EQ(console->GetSelectedLine(), 1);
    ClickRow(frame, 3, true);
    EXPECT_EQ(console->GetSelectedLine(), 3);
    // The list holds the earlier row as well as the new one, while the selected line is the row
    // clicked last.
    EXPECT_EQ(console->GetExtraSelection(), (std::vector<int32_t>{1, 3}));
    // A plain click on a selected row empties the whole selection, not just that row.
    ClickRow(frame, 3, false);
    EXPECT_EQ(console->GetSelectedLine(), -1);
    EXPECT_TRUE(console->GetExtraSelection().empty());
    ClickRow(frame, 4, false);
    EXPECT_EQ(console->GetSelectedLine(), 4);
    EXPECT_TRUE(console->GetExtraSelection().empty());
}

// The program's log with its worker, fed by writer threads while the GUI runs frames.
TEST_F(ConsoleWindowTest, LogMessagesReachLogsWithTheirLevelsWhileTheSinkIsOn) {
    Vev::Logger logger("Norvane", env.Dir().File("logs/norvane.log"));
    logger.Init();
    spdlog::warn("while the sink is off");
    // Waits until the worker has handled the message. Without this the empty channel below might
    // only mean that the message was still queued.
    ASSERT_TRUE(Vev::LogDrainQueue(std::chrono::seconds(5)));
    Frame();
    EXPECT_TRUE(console->GetLines("Logs").empty());

    env.cvars->SetInteger("gSinkEnabled", 1);
    // The console notices the changed variable during a frame, so one has to pass before the
    // writers start.
    Frame();
    constexpr int kWriters = 4;
    constexpr int kEach = 3000;  // more than "Logs" keeps
    std::atomic<int> done{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; w++) {
        writers.emplace_back([w, &done] {
            for (int i = 0; i < kEach; i++) {
                // Even numbers are warnings and odd ones errors, so the level of each line can be
                // checked from its text alone.
                if (i % 2 == 0) {
                    spdlog::warn("w{} {}", w, i);
                } else {
                    spdlog::error("w{} {}", w, i);
                }
            }
            done++;
        });
    }
    int frames = 0;
    // Frames run while the writers are still logging, so lines arrive at the same time as the
    // console is updated.
    while (done.load() < kWriters) {
        Frame();
        frames++;
    }
    for (auto& t : writers) {
        t.join();
    }
    // First the queue is emptied, then one more frame lets the console take in what came last.
    ASSERT_TRUE(Vev::LogDrainQueue(std::chrono::seconds(5)));
    Frame();
    EXPECT_GT(frames, 0);

    // The newest lines stay: of each writer, an unbroken run up to its last message.
    const auto& logs = console->GetLines("Logs");
    ASSERT_EQ(logs.size(), Vev::ConsoleWindow::kMaxLogLines);
    // The number expected next from each writer, or -1 before its first line. Old lines were
    // dropped, so a run may begin anywhere: seeing "w2 1500" first sets 1501, and each later line
    // of that writer must match.
    std::vector<int> next(kWriters, -1);
    for (const auto& line : logs) {
        int w = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.Text.c_str(), "w%d %d", &w, &i), 2) << line.Text;
        ASSERT_TRUE(w >= 0 && w < kWriters);
        EXPECT_EQ(line.Priority, i % 2 == 0 ? 3 : 4) << line.Text;
        if (next[w] >= 0) {
            ASSERT_EQ(i, next[w]) << "writer " << w;
        }
        next[w] = i + 1;
    }
    for (int w = 0; w < kWriters; w++) {
        // The last message is 2999, which leaves 3000 here when the end of the run was kept.
        EXPECT_EQ(next[w], kEach) << "writer " << w;
    }

    // A copy, because the frames below may change the list it comes from.
    const std::string last = logs.back().Text;
    env.cvars->SetInteger("gSinkEnabled", 0);
    Frame();
    spdlog::warn("after the sink went off");
    ASSERT_TRUE(Vev::LogDrainQueue(std::chrono::seconds(5)));
    Frame();
    EXPECT_EQ(console->GetLines("Logs").back().Text, last);
}

TEST(ConsoleText, LowerCaseCopyAndSplitOutsideQuotes) {
    struct LowerCase {
        std::string in, out;
    };
    // Only ASCII letters change; digits, punctuation and bytes above ASCII pass through as they
    // are.
    for (const LowerCase& c : std::vector<LowerCase>{
             {"", ""}, {"F1", "f1"}, {"GamepadDpadUp", "gamepaddpadup"}, {"a-Z_09", "a-z_09"}, {"\xC3\x89x", "\xC3\x89x"}}) {
        EXPECT_EQ(Vev::LowerCaseCopy(c.in), c.out) << c.in;
    }
    struct Split {
        std::string text;
        bool keep;
        std::vector<std::string> pieces;
    };
    // Quotes protect the blanks between them, also in the middle of a piece. They are removed only
    // when they enclose the whole piece and keep is false. Runs of blanks and an empty pair of
    // quotes give no piece, and a lone quote stays as text.
    for (const Split& c : std::vector<Split>{
             {"bind F1 \"set gX 1\"", false, {"bind", "F1", "set gX 1"}},
             {"bind F1 \"set gX 1\"", true, {"bind", "F1", "\"set gX 1\""}},
             {"  a   b ", false, {"a", "b"}},
             {"\"\" x", false, {"x"}},
             {"a\"b c\"d", false, {"a\"b c\"d"}},
             {"\"", false, {"\""}},
             {"", false, {}},
         }) {
        EXPECT_EQ(Vev::SplitOutsideQuotes(c.text, ' ', c.keep), c.pieces) << c.text;
    }
}

}  // namespace

namespace {

// The console opens 520 x 600 where there is room; in the 640 x 480 default window (and after the
// window shrinks) it fits the window, so its command line stays in reach.
TEST_F(ConsoleWindowTest, FitsTheProgramsWindow) {
    console->SetVisibility(true);
    const auto consoleRect = [] {
        ImGuiWindow* w = ImGui::FindWindowByName("Console");
        // The negative result for a missing window makes the checks on position and height fail.
        return w != nullptr ? ImVec4(w->Pos.x, w->Pos.y, w->Size.x, w->Size.y) : ImVec4(-1, -1, -1, -1);
    };
    // Starts with ample room so the console gets its full height of 600; the smaller displays then
    // have to shrink a window that already exists.
    gui->displaySize = ImVec2(1280.0f, 720.0f);
    Frame();
    Frame();
    EXPECT_EQ(consoleRect().w, 600.0f);
    for (const ImVec2 display : {ImVec2(640.0f, 480.0f), ImVec2(400.0f, 300.0f)}) {
        SCOPED_TRACE(display.x);
        gui->displaySize = display;
        // The second frame lets the corrected size and position take effect before they are
        // measured.
        Frame();
        Frame();
        // The rectangle holds the size in z and w, so x + z is the right edge and y + w the bottom
        // one.
        const ImVec4 r = consoleRect();
        EXPECT_GE(r.x, 0.0f);
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.x + r.z, display.x);
        EXPECT_LE(r.y + r.w, display.y);
        // Rules out a console that fits only because it has shrunk to nothing.
        EXPECT_GT(r.w, 0.0f);
    }
}

}  // namespace

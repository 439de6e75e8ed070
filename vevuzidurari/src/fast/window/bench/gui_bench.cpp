// GUI frame times of the developer windows, in a headless GUI (no drawing back end: the time is
// ImGui's and the windows' own).
//
// BM_ConsoleFiltered: the console window showing a channel of 100,000 lines under a filter that
// matches one line in ten. The plain peer is a window that filters the same lines with
// std::string::find and lists the matches with ImGuiListClipper as plain text.
//
// BM_DebuggerTree: the graphics debugger's tree of a 20,000-command list (200 calls of lists of
// 99 commands, every row open). The plain peer is a window of 20,000 tree rows with ready labels
// in the same nesting.
//
// Each "vs plain" case times both in the same run and prints ours / plain.
#include <benchmark/benchmark.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fast/Fast3dGui.h"
#include "fast/Fast3dWindow.h"
#include "fast/GfxDebugger.h"
#include "fast/GfxDebuggerWindow.h"
#include "testing/Fast3dGuiFixtures.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"
#include "testing/HeadlessGui.h"
#include "testing/RenderingApiFakes.h"
#include "vev/window/gui/ConsoleWindow.h"
#include "vev/window/gui/GameOverlay.h"

namespace {

constexpr int kLines = 100000;
constexpr int kCalls = 200;
constexpr int kSubCommands = 99;

using Testing::FakePairWindow;
using Testing::ProbeGui;

// A window whose contents are a function.
class PlainWindow : public Vev::GuiWindow {
  public:
    PlainWindow(const std::string& name, std::function<void()> draw)
        : Vev::GuiWindow("", false, name), mDraw(std::move(draw)) {}

  protected:
    void DrawElement() override { mDraw(); }
    void UpdateElement() override {}

  private:
    std::function<void()> mDraw;
};

std::string LineText(int i) {
    return "[frame " + std::to_string(i) + "] " + (i % 10 == 0 ? "texture upload" : "draw batch") + " of " +
           std::to_string(i % 977) + " vertices";
}

// The fake Fast3D window with its GUI, the debugger window and the plain peers.
struct Scene {
    Testing::GuiContext env;
    std::shared_ptr<ProbeGui> gui = std::make_shared<ProbeGui>();
    std::shared_ptr<FakePairWindow> window;
    std::shared_ptr<Vev::ConsoleWindow> console;
    std::shared_ptr<LUX::GfxDebuggerWindow> debugger;
    std::shared_ptr<PlainWindow> plainLines;
    std::shared_ptr<PlainWindow> plainTree;
    std::vector<std::string> lines;
    std::vector<std::string> treeLabels;
    Testing::GfxList root;
    std::vector<Testing::GfxList> subs;

    Scene() {
        window = std::make_shared<FakePairWindow>(gui, env.config, env.cvars);
        env.context->GetChildren().Add(window);
        window->Init();
        gui->Init(Fast::GuiBackendHandles{});
        console = std::dynamic_pointer_cast<Vev::ConsoleWindow>(gui->GetGuiWindow("Console"));
        debugger = std::dynamic_pointer_cast<LUX::GfxDebuggerWindow>(gui->GetGuiWindow("Gfx Debugger"));
        for (int i = 0; i < kLines; i++) {
            lines.push_back(LineText(i));
            console->AppendText("Console", 2, lines.back());
        }
        plainLines = std::make_shared<PlainWindow>("Plain Lines", [this] { DrawPlainLines(); });
        gui->AddGuiWindow(plainLines);

        subs.resize(kCalls);
        for (int c = 0; c < kCalls; c++) {
            for (int i = 0; i < kSubCommands - 1; i++) {
                subs[c].EnvColor(static_cast<uint32_t>(i));
            }
            subs[c].End();
        }
        for (int c = 0; c < kCalls; c++) {
            root.Call(subs[c].data());
        }
        root.End();
        for (int i = 0; i < kCalls * kSubCommands; i++) {
            treeLabels.push_back("0x7f0000000000:" + std::to_string(i % 100) + ": G_SETENVCOLOR");
        }
        plainTree = std::make_shared<PlainWindow>("Plain Tree", [this] { DrawPlainTree(); });
        gui->AddGuiWindow(plainTree);
        Frame();
        for (const char* name : {"Console", "Gfx Debugger", "Plain Lines", "Plain Tree"}) {
            ImGui::SetWindowPos(name, ImVec2(10, 10));
            ImGui::SetWindowSize(name, ImVec2(1200, 700));
        }
    }
    ~Scene() {
        gui->LetGoOfTheWindow();
        gui->ShutdownImGui();
        env.context->GetChildren().Remove(window);
    }

    void Frame() {
        gui->BeginGuiFrame();
        gui->FinishGuiFrame();
    }
    void Only(const std::shared_ptr<Vev::GuiWindow>& shown) {
        for (const auto& w : std::vector<std::shared_ptr<Vev::GuiWindow>>{console, debugger, plainLines, plainTree}) {
            w->SetVisibility(w == shown);
        }
    }

    void DrawPlainLines() {
        std::vector<int> rows;
        for (int i = 0; i < kLines; i++) {
            if (lines[i].find("texture") != std::string::npos) {
                rows.push_back(i);
            }
        }
        ImGui::BeginChild("lines");
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(rows.size()));
        while (clipper.Step()) {
            for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; r++) {
                ImGui::TextUnformatted(lines[rows[r]].c_str());
            }
        }
        ImGui::EndChild();
    }
    void DrawPlainTree() {
        ImGui::BeginChild("tree");
        size_t label = 0;
        for (int c = 0; c < kCalls; c++) {
            if (ImGui::TreeNodeEx(root.at(c), ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_DefaultOpen, "%s",
                                  treeLabels[label++ % treeLabels.size()].c_str())) {
                for (int i = 0; i < kSubCommands; i++) {
                    ImGui::TreeNodeEx(subs[c].at(i), ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen,
                                      "%s", treeLabels[label++ % treeLabels.size()].c_str());
                }
                ImGui::TreePop();
            }
        }
        ImGui::EndChild();
    }
    // Every call row of the debugger's tree open.
    void OpenDebuggerTree() {
        ImGuiWindow* tree = nullptr;
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
            if (std::string(w->Name).rfind("Gfx Debugger/##Disassembler", 0) == 0) {
                tree = w;
            }
        }
        if (tree == nullptr) {
            return;
        }
        for (int c = 0; c < kCalls; c++) {
            const Gfx* cmd = root.at(c);
            tree->StateStorage.SetInt(ImHashData(&cmd, sizeof(cmd), tree->ID), 1);
        }
    }
    void StartDebugging() {
        window->GetGfxDebugger()->DebugDisplayList(root.data());
        Only(debugger);
        Frame();
        OpenDebuggerTree();
        Frame();
    }
};

Scene& TheScene() {
    static Scene* scene = new Scene();  // kept to the end: ImGui's context outlives the runs
    return *scene;
}

double TimeFrames(Scene& scene, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++) {
        scene.Frame();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
}

// Each iteration times `frames` frames showing only our window, then as many showing only its plain
// peer; the counters give the mean frame time of each and their ratio.
void TimeAgainstPlain(benchmark::State& state, Scene& scene, const std::shared_ptr<Vev::GuiWindow>& ourWindow,
                      const std::shared_ptr<Vev::GuiWindow>& plainWindow, int frames) {
    double ours = 0;
    double plain = 0;
    for (auto _ : state) {
        scene.Only(ourWindow);
        ours += TimeFrames(scene, frames);
        scene.Only(plainWindow);
        plain += TimeFrames(scene, frames);
    }
    state.counters["ours_ms"] = ours / static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plain / static_cast<double>(state.iterations());
    state.counters["ours_over_plain"] = ours / plain;
}

void BM_ConsoleFiltered(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.Only(scene.console);
    scene.console->SetFilter("texture");
    for (auto _ : state) {
        scene.Frame();
    }
    state.counters["shown"] = static_cast<double>(scene.console->VisibleLines().size());
}
BENCHMARK(BM_ConsoleFiltered)->Unit(benchmark::kMillisecond);

void BM_ConsoleFilteredVsPlain(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.console->SetFilter("texture");
    TimeAgainstPlain(state, scene, scene.console, scene.plainLines, 20);
}
BENCHMARK(BM_ConsoleFilteredVsPlain)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DebuggerTree(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.StartDebugging();
    for (auto _ : state) {
        scene.Frame();
    }
    state.counters["rows"] = static_cast<double>(scene.debugger->GetDrawnRows().size());
}
BENCHMARK(BM_DebuggerTree)->Unit(benchmark::kMillisecond);

void BM_DebuggerTreeVsPlain(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.StartDebugging();
    TimeAgainstPlain(state, scene, scene.debugger, scene.plainTree, 10);
}
BENCHMARK(BM_DebuggerTreeVsPlain)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

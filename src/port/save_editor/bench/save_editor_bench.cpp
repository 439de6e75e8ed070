// Save editor benchmark on a 128 KiB flash image and two Game Boy saves (first and second
// generation): Open (against reading the three files), Save of an edit of each (against the atomic
// writer on the same bytes), RefreshDirty, a frame of the 252-row species chooser, of the 251-cell
// Vintalog and of a full PC box (against a frame of the overview), and Save of a second-generation
// save (against the atomic writer).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <imgui.h>

#include "port/save/AtomicSave.h"
#include "port/save_editor/SaveEditorImpl.h"
#include "port/save_editor/tests/EditorFiles.h"
#include "testing/GuiTextures.h"
#include "testing/TempDir.h"

namespace {

using namespace EditorTesting;
namespace fs = std::filesystem;

// Measures the save editor's file work and its frames, each against a simpler job done in the same
// loop. The input files are made once and shared, so what one benchmark saves is what the next one
// opens. Each benchmark adds up the seconds of both sides itself and reports the ratio of the
// totals as a counter. The time that the library prints covers the whole loop body, including the
// comparison work, so the counters are the figures to compare. The frame benchmarks also need a
// FrameContext alive around the editor.
struct Files {
    // Declared first because the initialiser of flash uses it; members are built in order of
    // declaration.
    Testing::TempDir dir{"norvane-editor-bench"};
    std::string flash = (dir.Path() / "norvane.flash").string();
    std::vector<Port::GameBoySlot> slots;

    Files() {
        WriteFile(flash, ResetImage());
        WriteFile(dir.Path() / "card-a.sav", Gen1SaveBytes("TAV"));
        WriteFile(dir.Path() / "card-a.gb", CartridgeBytes("VINTARI TAMBER"));
        WriteFile(dir.Path() / "card-b.sav", Gen2SaveBytes());
        WriteFile(dir.Path() / "card-b.gbc", CartridgeBytes("VINTARI_HML"));
        // Each slot is a label, a save path and a cartridge path. The order matters: the
        // benchmarks that open both take gb_saves[0] as the first-generation save and gb_saves[1]
        // as the second.
        slots = {{"Player 1", (dir.Path() / "card-a.sav").string(), (dir.Path() / "card-a.gb").string()},
                 {"Player 2", (dir.Path() / "card-b.sav").string(), (dir.Path() / "card-b.gbc").string()}};
    }
};

// Built on the first call and kept until the program ends, so writing the files falls outside the
// timed loops.
Files& TheFiles() {
    static Files files;
    return files;
}

// Elapsed time on a clock that never goes back. Both sides of a ratio go through the same
// std::function call, so its small cost falls on each.
double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One editor is opened again and again, so every round after the first also replaces the documents
// of the round before.
void BM_Open(benchmark::State& state) {
    Files& files = TheFiles();
    Port::SaveEditor editor;
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        ours += Seconds([&] {
            std::string error;
            if (!editor.Open(files.flash, files.slots, -1, error)) {
                state.SkipWithError(error.c_str());
            }
        });
        peer += Seconds([&] {
            // DoNotOptimize keeps the compiler from dropping reads whose result is not used.
            benchmark::DoNotOptimize(brevast_save::ReadFileBytes(files.flash));
            for (const Port::GameBoySlot& slot : files.slots) {
                benchmark::DoNotOptimize(brevast_save::ReadFileBytes(slot.save_path));
            }
        });
    }
    // The test avoids dividing by zero when no round ran. With 6 ms for the editor and 2 ms for
    // the plain reads the counter shows 3.
    state.counters["x_peer"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_SaveThreeFiles(benchmark::State& state) {
    Files& files = TheFiles();
    Port::SaveEditor editor;
    Port::SaveEditor::Impl& impl = editor.ImplForTests();
    std::string error;
    editor.Open(files.flash, files.slots, -1, error);
    double ours = 0;
    double peer = 0;
    int round = 0;
    for (auto _ : state) {
        // Gives successive rounds different names, from BOX0 to BOX999 and then BOX0 again, so
        // there is something new to save. The longest has six characters, so the cut to seven
        // below leaves it whole.
        const std::string name = "BOX" + std::to_string(round++ % 1000);
        impl.EditElement(impl.document["boxes"][3], [&](Json& box) { box["box_name"] = name; });
        impl.gb_saves[0].document["trainer"]["name"] = name.substr(0, 7);
        impl.gb_saves[1].document["trainer"]["name"] = name.substr(0, 7);
        // The two Game Boy documents are changed directly, so the dirty state is worked out again
        // before Save. This stays outside the timed part.
        impl.RefreshDirty();
        ours += Seconds([&] { impl.Save(); });
        // Save reports a failure through impl.error. SkipWithError does not leave the loop by
        // itself, hence the break.
        if (!impl.error.empty()) {
            state.SkipWithError(impl.error.c_str());
            break;
        }
        // Runs after Save, so it reads back and writes the very bytes just saved. The copies go to
        // ".peer" files, which leaves the real saves alone, and the reading counts towards this
        // side.
        peer += Seconds([&] {
            for (const std::string& path : {files.flash, files.slots[0].save_path, files.slots[1].save_path}) {
                const brevast_save::Bytes bytes = brevast_save::ReadFileBytes(path);
                std::string message;
                WriteSaveFileAtomic(fs::u8path(path + ".peer"), bytes.data(), bytes.size(), message);
            }
        });
    }
    state.counters["x_peer"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_SaveThreeFiles)->Unit(benchmark::kMillisecond);

void BM_RefreshDirty(benchmark::State& state) {
    Files& files = TheFiles();
    Port::SaveEditor editor;
    Port::SaveEditor::Impl& impl = editor.ImplForTests();
    std::string error;
    editor.Open(files.flash, files.slots, -1, error);
    // With the difference in the last document, a comparison that stops at the first difference
    // still has to go through the others. Nothing is saved here, so the state is the same in every
    // round.
    impl.gb_saves[1].document["trainer"]["name"] = "PELA";  // the last document differs
    for (auto _ : state) {
        impl.RefreshDirty();
        benchmark::DoNotOptimize(impl.dirty);
    }
}
BENCHMARK(BM_RefreshDirty)->Unit(benchmark::kMicrosecond);

// One GUI frame of the editor on a bare context (no renderer: textures are marked made).
void EditorFrame(Port::SaveEditor& editor, const Port::EditorHostStyle& style) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1060, 556);
    // ImGui expects a time step above zero, and a fixed one keeps the frames alike.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration);
    editor.Draw(style, ImVec2(0, 0), io.DisplaySize);
    ImGui::End();
    ImGui::Render();
    // ImGui asks the renderer to create its textures. With none present, this answers in its place
    // after each Render.
    Testing::MarkGuiTexturesMade();
}

// A bare GUI context and the synthetic game data for the frames of one benchmark.
struct FrameContext {
    FrameContext() {
        ImGui::CreateContext();
        // Keeps ImGui from reading or writing its settings file.
        ImGui::GetIO().IniFilename = nullptr;
        // Tells ImGui that textures are handled on request, so no font atlas has to be built
        // before the first frame.
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        brevast_save::SetGameData(SyntheticGameData());
    }
    ~FrameContext() {
        // The game data is global, so it is taken back here and does not reach benchmarks that run
        // without this context.
        brevast_save::SetGameData(nullptr);
        ImGui::DestroyContext();
    }
    // A copy would destroy the GUI context a second time.
    FrameContext(const FrameContext&) = delete;
    FrameContext& operator=(const FrameContext&) = delete;
};

void BM_ChooserFrame(benchmark::State& state) {
    Files& files = TheFiles();
    // Declared before the editor, so the context and the game data are there when it opens and are
    // still there when it is destroyed.
    const FrameContext context;
    Port::SaveEditor editor;
    Port::EditorHostStyle style;
    std::string error;
    editor.Open(files.flash, files.slots, -1, error);
    // An untimed first frame, so one-time work such as loading glyphs is not counted.
    EditorFrame(editor, style);
    double chooser = 0;
    double overview = 0;
    for (auto _ : state) {
        Port::SetCurrentGeneration(2);
        // Opened anew in each round, because the reset below closes it to let the overview be
        // drawn. 25 is the id of the current option, the one the list scrolls to.
        editor.ImplForTests().OpenChooser("Species", Port::SpeciesChoices(true), 25, [](int) {});
        EditorFrame(editor, style);  // the first frame scrolls to the current row
        chooser += Seconds([&] { EditorFrame(editor, style); });
        editor.ImplForTests().chooser.reset();
        overview += Seconds([&] { EditorFrame(editor, style); });
    }
    state.counters["x_overview"] = overview > 0 ? chooser / overview : 0;
}
BENCHMARK(BM_ChooserFrame)->Unit(benchmark::kMicrosecond);

// A frame of the second-generation page's 251-cell Vintalog and one of a full PC box of the
// first-generation page (against a frame of the overview).
void BM_GameBoyPageFrames(benchmark::State& state) {
    Files& files = TheFiles();
    const FrameContext context;
    Port::SaveEditor editor;
    Port::SaveEditor::Impl& impl = editor.ImplForTests();
    Port::EditorHostStyle style;
    std::string error;
    editor.Open(files.flash, files.slots, -1, error);
    Json& box = impl.gb_saves[0].document["boxes"][0];
    // Assigning replaces the value in place, so the reference box still points into the document
    // for the loop that fills it.
    box = Json::array();
    for (int i = 0; i < 20; i++) {
        box.push_back(impl.gb_saves[0].document["party"][0]);
    }
    EditorFrame(editor, style);
    double vintalog = 0;
    double full_box = 0;
    double overview = 0;
    for (auto _ : state) {
        // Sets the fields directly instead of calling SelectPage, so no scroll reset gets into the
        // timing. Page and tab are set before each frame because one editor draws all three views
        // in turn.
        impl.page = "gb1";
        impl.gb_tab = 4;
        vintalog += Seconds([&] { EditorFrame(editor, style); });
        impl.page = "gb0";
        impl.gb_tab = 2;
        impl.gb_box = 0;
        full_box += Seconds([&] { EditorFrame(editor, style); });
        impl.page = "overview";
        overview += Seconds([&] { EditorFrame(editor, style); });
    }
    state.counters["vintalog_x_overview"] = overview > 0 ? vintalog / overview : 0;
    state.counters["box_x_overview"] = overview > 0 ? full_box / overview : 0;
}
BENCHMARK(BM_GameBoyPageFrames)->Unit(benchmark::kMicrosecond);

// Save of an edited second-generation save (against the atomic writer on the same bytes).
void BM_SaveGen2(benchmark::State& state) {
    Files& files = TheFiles();
    Port::SaveEditor editor;
    Port::SaveEditor::Impl& impl = editor.ImplForTests();
    std::string error;
    editor.Open("", {files.slots[1]}, 0, error);
    double ours = 0;
    double peer = 0;
    int64_t money = 0;
    for (auto _ : state) {
        // Changes the amount in each round and keeps it between 0 and 999998: the 999999th round
        // gives 0.
        impl.gb_saves[0].document["trainer"]["money"] = ++money % 999999;
        impl.RefreshDirty();
        ours += Seconds([&] { impl.Save(); });
        if (!impl.error.empty()) {
            state.SkipWithError(impl.error.c_str());
            break;
        }
        // As above, the plain side reads the saved file back and writes it under another name,
        // both within its time.
        peer += Seconds([&] {
            const brevast_save::Bytes bytes = brevast_save::ReadFileBytes(files.slots[1].save_path);
            std::string message;
            WriteSaveFileAtomic(fs::u8path(files.slots[1].save_path + ".peer"), bytes.data(), bytes.size(), message);
        });
    }
    state.counters["x_peer"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_SaveGen2)->Unit(benchmark::kMillisecond);

}  // namespace

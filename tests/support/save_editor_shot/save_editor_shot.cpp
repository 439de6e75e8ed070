// save_editor_shot: the save editor on given files in an SDL3 window (OpenGL), a script of clicks
// replayed on it and PNG pictures of what it shows (built as build/save_editor_shot; the pictures in
// docs/screenshots/save-editor-*.png are its).
//
//     save_editor_shot OUT_DIR [--flash FILE] [--gb LABEL SAVE CARTRIDGE]... [--select N]
//                      [--synthetic-data] STEP...
//     save_editor_shot --fixtures DIR     (writes norvane.flash with a damaged element, a first-
//                                          and a second-generation save with their cartridges)
//
// Steps, in order: "click=LABEL" (the last item drawn with that label), "shot=NAME" (OUT_DIR/NAME.png),
// "frames=N", "type=TEXT" (characters for the focused text box), "key=escape|enter",
// "creature=gbI/party/K" (the creature editor on that record of Game Boy save I) and
// "creature=new/G" (a new creature of generation G), "chooser=species" (the species chooser).
#include <SDL3/SDL.h>
#include <SDL3/SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "port/save/FlashCreature.h"
#include "port/save_editor/SaveEditor.h"
#include "port/save_editor/tests/EditorFiles.h"
#include "port/save_editor/SaveEditorImpl.h"
#include "testing/GuiItems.h"

namespace {

// Runs the save editor in a window, replays the steps of the command line on it and writes
// pictures of its frames. main reads the options, sets up SDL, OpenGL and ImGui, opens the files
// and then runs the steps in order through one Shot. A step queues input or calls into the editor,
// and Shot::Frame makes the effect visible, so nothing shows before a frame has run. With
// --fixtures, WriteFixtures makes sample files instead and no window is opened. Failures end the
// run with 1, a wrong command line or unknown step with 2.
constexpr int kWidth = 1060;
constexpr int kHeight = 556;

// The window, the editor in it and the folder for the pictures. main creates and destroys the
// window; the struct just holds the pointer, which must be set before the first Frame.
struct Shot {
    SDL_Window* window = nullptr;
    Port::SaveEditor editor;
    Port::EditorHostStyle style;
    std::string out;

    // Runs one whole ImGui frame with the editor inside a borderless host window that fills the
    // display. With capture set, the finished picture is also written to out/name.png.
    void Frame(bool capture = false, const std::string& name = "") {
        // The window's own input is not read: only the script moves the mouse and presses keys.
        SDL_Event event;
        // The queue is emptied although its events are dropped, so the system still sees a window
        // that responds.
        while (SDL_PollEvent(&event)) {
        }
        int w = 0;
        int h = 0;
        // Asked anew for each frame and in pixels, so the ImGui display, the viewport and the
        // picture have one size on high-density screens too.
        SDL_GetWindowSizeInPixels(window, &w, &h);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(float(w), float(h));
        // A fixed step in place of the real clock: 60 frames are one second to ImGui however fast
        // they run, which keeps a script's pictures repeatable.
        io.DeltaTime = 1.0f / 60.0f;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        // A step may have closed the editor; the host window is then drawn empty.
        if (editor.IsOpen()) {
            const ImVec2 size = ImGui::GetIO().DisplaySize;
            // A margin of 8 on each side: in a display of 1060 by 556 the editor gets the corners
            // (8, 8) and (1052, 548).
            editor.Draw(style, ImVec2(8, 8), ImVec2(size.x - 8, size.y - 8));
        }
        ImGui::End();
        ImGui::Render();
        glViewport(0, 0, w, h);
        glClearColor(0.05f, 0.06f, 0.08f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (capture) {
            // Four bytes a pixel make each row a multiple of four bytes, which fits OpenGL's
            // default row alignment without padding. The read must come before the swap, as the
            // back buffer's content is undefined after it.
            std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            std::vector<unsigned char> flipped(pixels.size());
            for (int y = 0; y < h; y++) {
                // OpenGL gives the bottom row first and PNG wants the top row first: with h = 556,
                // row 0 of the picture is row 555 of the read.
                std::copy_n(pixels.begin() + ptrdiff_t(size_t(h - 1 - y) * size_t(w) * 4), size_t(w) * 4,
                            flipped.begin() + ptrdiff_t(size_t(y) * size_t(w) * 4));
            }
            const std::string path = out + "/" + name + ".png";
            if (stbi_write_png(path.c_str(), w, h, 4, flipped.data(), w * 4) == 0) {
                std::fprintf(stderr, "save_editor_shot: cannot write %s\n", path.c_str());
                std::exit(1);
            }
            std::printf("%s\n", path.c_str());
        }
        SDL_GL_SwapWindow(window);
    }

    // Draws a frame to learn where the labelled item is now, then moves the mouse to its centre,
    // presses and releases. A label that is not on the screen ends the program, so a script cannot
    // go on from a wrong state.
    void Click(const std::string& label, Testing::GuiItems& items) {
        // Emptied before the frame, so an item left from an earlier screen cannot be found.
        items.Clear();
        Frame();
        const Testing::GuiItem* item = items.Find(label);
        if (item == nullptr) {
            std::fprintf(stderr, "save_editor_shot: no item \"%s\"\n", label.c_str());
            std::exit(1);
        }
        ImGuiIO& io = ImGui::GetIO();
        const ImVec2 at = item->Centre();
        // Move, press and release get a frame each: ImGui must see the item hovered before the
        // press, and the button held before the release.
        io.AddMousePosEvent(at.x, at.y);
        Frame();
        io.AddMouseButtonEvent(0, true);
        Frame();
        io.AddMouseButtonEvent(0, false);
        Frame();
    }

    // Opens the creature editor directly, without clicks: on an empty request for "new/G", or on a
    // copy of a record of an opened Game Boy save. Both ways set the current generation before the
    // dialog opens.
    void OpenCreature(const std::string& what) {
        Port::SaveEditor::Impl& impl = editor.ImplForTests();
        Port::SaveEditor::Impl::MonCtx request;
        if (what.rfind("new/", 0) == 0) {
            // The text after "new/" is the generation: "new/2" gives 2, and text that is no number
            // gives 0.
            Port::SetCurrentGeneration(std::atoi(what.c_str() + 4));
            request.title = "New creature";
        } else {
            // gbI/LIST/K
            const size_t a = what.find('/');
            // The first and the last slash part the text. In "gb0/party/2" they are at 3 and 9, so
            // the list is the 5 characters from 4, "party", and the record number starts at 10.
            const size_t b = what.rfind('/');
            // atoi stops at the slash. A negative number turns into a huge size_t, which the range
            // check below refuses.
            const size_t index = size_t(std::atoi(what.c_str() + 2));
            // b equal to a means a single slash, so the list or the record number is missing.
            if (what.rfind("gb", 0) != 0 || a == std::string::npos || b == a || index >= impl.gb_saves.size()) {
                std::fprintf(stderr, "save_editor_shot: no record %s\n", what.c_str());
                std::exit(1);
            }
            const Port::SaveEditor::Impl::GbSaveEntry& entry = impl.gb_saves[index];
            Port::SetCurrentGeneration(entry.generation);
            request.record = entry.document.at(what.substr(a + 1, b - a - 1)).at(size_t(std::atoi(what.c_str() + b + 1)));
            request.title = entry.label + " \xC2\xB7 party";
        }
        // The request is moved into the dialog and must not be used after this.
        impl.OpenMonDialog(std::move(request));
    }
};

// A stored creature of the flash save, from a second-generation record.
brevast_save::Json Stored(int species, const std::string& nickname, int64_t exp) {
    // Species, nickname and experience are the caller's; the move, the owner and the other values
    // are the same for each creature made here.
    return brevast_save::StoredFromGen2Mon({{"species", species},
                                            {"moves", {{{"move", 1}, {"pp", 35}, {"pp_up", 0}}}},
                                            {"ot_id", 4321},
                                            {"exp", exp},
                                            {"dvs", {{"atk", 12}, {"def", 9}, {"spd", 15}, {"spc", 6}}},
                                            {"level", 30},
                                            {"nickname", nickname},
                                            {"ot_name", "TAMBER"}},
                                           nullptr);
}

// Writes five files into dir. The flash image goes through the model's exported document, and each
// Game Boy save is made from a generated save whose decoded document is changed and encoded again.
void WriteFixtures(const std::filesystem::path& dir) {
    using namespace EditorTesting;
    // Makes missing parent folders as well, and a folder that already exists is no error.
    std::filesystem::create_directories(dir);
    brevast_save::SetGameData(SyntheticGameData());  // the stored levels follow the experience
    Bytes flash = ResetImage();
    // The damage is done before the model reads the image, because the file is written from the
    // model and not from these bytes.
    Damage(flash, 17, 0, 6, 0);
    // A registered team and two Lab creatures.
    brevast_save::Json doc = brevast_save::FlashModel::FromImage(flash).Export();
    doc["teams"][0][0]["name"] = "LANTRA";
    doc["teams"][0][0]["used"] = true;
    doc["teams"][0][0]["entries"] = brevast_save::Json::array({Stored(25, "PLUMB", 27000), Stored(1, "PELLO", 8000), Stored(251, "", 125000)});
    doc["boxes"][0]["box_name"] = "FAVOURITES";
    doc["boxes"][0]["entries"] = brevast_save::Json::array({Stored(25, "TOGGLE", 27000), Stored(151, "KIB", 64000)});
    WriteFile(dir / "norvane.flash", brevast_save::FlashModel::Import(doc).Image());
    const Bytes gen1 = Gen1SaveBytes("TAV");
    const brevast_save::Json gen1_loaded = brevast_save::DecodeGen1Save(brevast_save::Gen1Save(gen1));
    // The edit is made on a copy: the encoder gets the original bytes, the document as loaded and
    // the changed one. The second-generation save below is handled in the same way.
    brevast_save::Json gen1_edited = gen1_loaded;
    gen1_edited["trainer"]["rival"] = "SELO";
    WriteFile(dir / "card-a.sav", brevast_save::EncodeGen1Save(gen1, gen1_loaded, gen1_edited));
    WriteFile(dir / "card-a.gb", CartridgeBytes("VINTARI TAMBER"));
    // A second-generation save with a creature in its party and a few TMs.
    const Bytes gen2 = Gen2SaveBytes();
    const brevast_save::Json loaded = brevast_save::DecodeGen2Save(brevast_save::Gen2Save(gen2, false));
    brevast_save::Json edited = loaded;
    // Replaces the whole party with a list of one creature.
    edited["party"] = {{{"species", 25}, {"level", 12}, {"moves", {{{"move", 1}, {"pp", 35}, {"pp_up", 0}}}},
                        {"ot_id", 1111}, {"exp", 1728}, {"stat_exp", {{"hp", 0}, {"atk", 0}, {"def", 0}, {"spd", 0}, {"spc", 0}}},
                        {"dvs", {{"atk", 8}, {"def", 8}, {"spd", 8}, {"spc", 8}}}, {"nickname", "KNOT"}, {"ot_name", "MIRA"}}};
    edited["trainer"]["rival"] = "TESTER";
    edited["tmhm"][0] = 3;
    edited["tmhm"][5] = 1;
    edited["tmhm"][50] = 1;
    WriteFile(dir / "card-b.sav", brevast_save::Gen2Save(gen2, false).ApplyEdit(loaded, edited).bytes);
    WriteFile(dir / "card-b.gbc", CartridgeBytes("VINTARI_HML"));
}

// Ends the process, so callers need no return after it.
void Usage() {
    std::fprintf(stderr, "usage: save_editor_shot OUT_DIR [--flash FILE] [--gb LABEL SAVE CARTRIDGE]... "
                         "[--select N] STEP...\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Usage();
    }
    // Taken before SDL starts, so the fixtures can be written on a machine without a display. It
    // counts only with exactly one argument after it.
    if (std::string(argv[1]) == "--fixtures" && argc == 3) {
        WriteFixtures(argv[2]);
        return 0;
    }
    Shot shot;
    shot.out = argv[1];
    std::string flash;
    std::vector<Port::GameBoySlot> slots;
    int selected = -1;
    std::vector<std::string> steps;
    for (int i = 2; i < argc; i++) {
        const std::string arg = argv[i];
        // An option at the end without its value fails this test and falls through to the "--"
        // branch, which shows the usage.
        if (arg == "--flash" && i + 1 < argc) {
            flash = argv[++i];
        } else if (arg == "--gb" && i + 3 < argc) {
            slots.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
            // Skips the label, the save and the cartridge; the loop's own step then moves past the
            // last of them.
            i += 3;
        } else if (arg == "--synthetic-data") {
            // Takes effect at once, while the arguments are still being read, and so before the
            // editor opens its files.
            brevast_save::SetGameData(EditorTesting::SyntheticGameData());
        } else if (arg == "--select" && i + 1 < argc) {
            selected = std::atoi(argv[++i]);
        } else if (arg.rfind("--", 0) == 0) {
            Usage();
        } else {
            // Steps are not checked here. An unknown one is noticed when its turn comes, after the
            // steps before it have run.
            steps.push_back(arg);
        }
    }

    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "save_editor_shot: %s\n", SDL_GetError());
        return 1;
    }
    // Must be set before the window is created. OpenGL 3.0 is the version that goes with the
    // "#version 130" shaders asked for below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    shot.window = SDL_CreateWindow("save editor", kWidth, kHeight, SDL_WINDOW_OPENGL);
    // Without a window no context is tried, so one test covers both failures and SDL_GetError
    // still tells of the first.
    SDL_GLContext gl = shot.window != nullptr ? SDL_GL_CreateContext(shot.window) : nullptr;
    if (gl == nullptr) {
        std::fprintf(stderr, "save_editor_shot: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_MakeCurrent(shot.window, gl);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // No imgui.ini is read or written, so each run starts from the same layout.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplOpenGL3_Init("#version 130");
    Testing::GuiItems items;

    std::string error;
    if (!shot.editor.Open(flash, slots, selected, error)) {
        std::fprintf(stderr, "save_editor_shot: %s\n", error.c_str());
        return 1;
    }
    // Two frames before the first step, since ImGui can need a second one to settle sizes it
    // measured in the first.
    shot.Frame();
    shot.Frame();
    for (const std::string& step : steps) {
        const size_t eq = step.find('=');
        const std::string verb = step.substr(0, eq);
        // Just the first equals sign parts a step, so "click=A=B" looks for "A=B". A step without
        // one is all verb, with an empty value.
        const std::string value = eq == std::string::npos ? "" : step.substr(eq + 1);
        if (verb == "click") {
            shot.Click(value, items);
        } else if (verb == "shot") {
            // A frame without capture goes first, so the picture shows the settled result of the
            // step before.
            shot.Frame();
            shot.Frame(true, value);
        } else if (verb == "frames") {
            // Zero, a negative number or text that is no number runs no frame.
            for (int n = std::atoi(value.c_str()); n > 0; n--) {
                shot.Frame();
            }
        } else if (verb == "type") {
            // The characters wait in ImGui's queue and go to the text box that is active in the
            // next frame.
            ImGui::GetIO().AddInputCharactersUTF8(value.c_str());
            shot.Frame();
        } else if (verb == "key") {
            const ImGuiKey key = value == "escape" ? ImGuiKey_Escape : ImGuiKey_Enter;
            // Press and release are in separate frames, so the key is down for one whole frame.
            ImGui::GetIO().AddKeyEvent(key, true);
            shot.Frame();
            ImGui::GetIO().AddKeyEvent(key, false);
            shot.Frame();
        } else if (verb == "creature") {
            shot.OpenCreature(value);
            shot.Frame();
        } else if (verb == "chooser" && value == "species") {
            // The callback does nothing, so a choice made in this chooser changes no creature.
            shot.editor.ImplForTests().OpenChooser("Species", Port::SpeciesChoices(false), 25, [](int) {});
            shot.Frame();
        } else {
            std::fprintf(stderr, "save_editor_shot: unknown step %s\n", step.c_str());
            return 2;
        }
    }

    // Taken down in reverse order: the backend needs both the ImGui and the OpenGL context to
    // release its objects, and the context goes before its window.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DestroyContext(gl);
    SDL_DestroyWindow(shot.window);
    SDL_Quit();
    return 0;
}

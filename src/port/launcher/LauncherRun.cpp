/*
 * Runs the launcher as a loop of passes between start-up and the game, and returns the path of the
 * ROM to play, or an empty text when nothing is to be played. The launcher's window writes its
 * choices through pointers to variables of launcher_run, and the loop ends once one of the play,
 * quit or restart flags is set. The chosen files then reach the game as environment variables, set
 * before the path is returned. A text script can feed keys, pointer moves and screenshots into the
 * same loop, with the pass number as its clock. The desktop window is resized for the launcher and
 * given a game-shaped size before play.
 */
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_video.h>
#include <SDL3/SDL_vulkan.h>

#include "fast/Fast3dGui.h"
#include "fast/Fast3dWindow.h"
#include "fast/KeyboardState.h"
#include "libultra/os_cont.h"
#include "port/EngineState.h"
#include "port/FramePump.h"
#include "port/Pads.h"
#include "port/Screenshots.h"
#include "port/launcher/FileDialog.h"
#include "port/launcher/Launcher.h"
#include "port/launcher/LauncherWindow.h"
#include "port/launcher/Readiness.h"
#include "port/launcher/RomVerdict.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "port/save_editor/SaveEditor.h"
#include "vev/config/Config.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// Passes a finished script waits for the launcher to play.
constexpr int32_t kScriptGrace = 600;

void MakeParentFolder(const std::string& path) {
    // A failure is dropped here, so callers go on as if the folder were there. A folder that
    // already exists is no error.
    std::error_code ignored;
    fs::create_directories(fs::path(std::u8string(path.begin(), path.end())).parent_path(), ignored);
}

ImGuiKey KeyNamed(const std::string& name) {
    struct Named {
        const char* name;
        ImGuiKey key;
    };
    static const Named keys[] = {
        {"Enter", ImGuiKey_Enter}, {"Escape", ImGuiKey_Escape},   {"Tab", ImGuiKey_Tab},
        {"Backspace", ImGuiKey_Backspace}, {"Up", ImGuiKey_UpArrow}, {"Down", ImGuiKey_DownArrow},
        {"Left", ImGuiKey_LeftArrow}, {"Right", ImGuiKey_RightArrow}, {"S", ImGuiKey_S}, {"A", ImGuiKey_A},
    };
    // The match is exact and case-sensitive. An unknown name gives ImGuiKey_None, on which
    // RunScriptEntry drops the entry.
    for (const Named& k : keys) {
        if (name == k.name) {
            return k.key;
        }
    }
    return ImGuiKey_None;
}

// A design point of the launcher canvas on the screen, as the window places its canvas.
ImVec2 CanvasToScreen(float x, float y) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float w = Port::launcher_width();
    const float h = Port::launcher_height();
    // The smaller ratio keeps the whole canvas visible, and the rest becomes equal margins on both
    // sides. With a canvas of 800 by 600 in a viewport of 1600 by 900 at the origin, s is 1.5, the
    // left margin is 200, and the point (100, 50) lands at (350, 75).
    const float s = std::min(viewport->Size.x / w, viewport->Size.y / h);
    return ImVec2(viewport->Pos.x + (viewport->Size.x - w * s) / 2.0f + x * s,
                  viewport->Pos.y + (viewport->Size.y - h * s) / 2.0f + y * s);
}

// A screenshot due on one exact pass. Entries stay in the list after they are taken; the
// comparison for equality keeps them from firing twice.
struct PendingShot {
    int32_t pass;
    std::string path;
};

void RunScriptEntry(const LauncherScriptEntry& entry, bool& quit, std::vector<PendingShot>& shots) {
    // Only the entries that feed the GUI's input ask for it: "quit", "vpad" and "shot" run without one.
    const auto io = []() -> ImGuiIO& { return ImGui::GetIO(); };
    if (entry.command == "key") {
        std::string name = entry.argument;
        // rfind from position 0 tests the start of the name alone, so "Ctrl+S" becomes "S" with
        // ctrl set.
        const bool ctrl = name.rfind("Ctrl+", 0) == 0;
        if (ctrl) {
            name = name.substr(5);
        }
        const ImGuiKey key = KeyNamed(name);
        // Leaving before Ctrl is pressed matters: otherwise an unknown key name would leave Ctrl
        // held for the passes that follow.
        if (key == ImGuiKey_None) {
            return;
        }
        if (ctrl) {
            io().AddKeyEvent(ImGuiMod_Ctrl, true);
        }
        // Press and release are queued together; by default ImGui spreads such a pair over
        // successive frames, so a widget still sees the key go down.
        io().AddKeyEvent(key, true);
        io().AddKeyEvent(key, false);
        if (ctrl) {
            io().AddKeyEvent(ImGuiMod_Ctrl, false);
        }
    } else if (entry.command == "move" || entry.command == "click") {
        float x = 0.0f;
        float y = 0.0f;
        // A coordinate that is missing or not a number ends up as 0, so "move 100" goes to (100,
        // 0) on the canvas.
        std::istringstream(entry.argument) >> x >> y;
        const ImVec2 at = CanvasToScreen(x, y);
        io().AddMousePosEvent(at.x, at.y);
        if (entry.command == "click") {
            io().AddMouseButtonEvent(0, true);
            io().AddMouseButtonEvent(0, false);
        }
    } else if (entry.command == "wheel") {
        io().AddMouseWheelEvent(0.0f, std::strtof(entry.argument.c_str(), nullptr));
    } else if (entry.command == "text") {
        io().AddInputCharactersUTF8(entry.argument.c_str());
    } else if (entry.command == "vpad") {
        // "-" is passed on as -1; text that is not a number becomes 0 through atoi.
        pads_press_test_button(entry.argument == "-" ? -1 : std::atoi(entry.argument.c_str()));
    } else if (entry.command == "quit") {
        quit = true;
    } else if (entry.command == "shot") {
        // Both shots go to the same path, one and two passes later: an entry at pass 10 is taken
        // at 11 and 12. A script that quits must therefore do so at pass 12 or later for both to
        // happen.
        shots.push_back({entry.pass + 1, entry.argument});
        shots.push_back({entry.pass + 2, entry.argument});
    }
}

// A script that cannot be opened gives an empty list, which launcher_run treats like no script at
// all. The binary read leaves carriage returns in place, and the parser strips them.
std::vector<LauncherScriptEntry> LoadScript(const std::string& path) {
    std::ifstream in(fs::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return launcher_parse_script(text.str());
}

// A UTF-8 title: some window systems convert it through the character type of the current locale,
// which in the "C" locale has no em dash, so a UTF-8 one stands in while the title is set.
void SetTitle(SDL_Window* window, const char* title) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied because a later setlocale call may overwrite the text it returned.
    const std::string previous = current != nullptr ? current : "C";
    const bool switched = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    SDL_SetWindowTitle(window, title);
    if (switched) {
        std::setlocale(LC_CTYPE, previous.c_str());
    }
}

// The window's size before the launcher changed it. A width of 0 means that none was recorded (no
// SDL window, or full screen), and RestoreGameWindow then leaves size and position alone.
struct WindowGeometry {
    SDL_Window* sdl = nullptr;
    int width = 0;
    int height = 0;
};

WindowGeometry FitLauncherWindow(Fast::Fast3dWindow& window) {
    WindowGeometry geometry;
    geometry.sdl = first_sdl_window();
    if (geometry.sdl == nullptr) {
        return geometry;
    }
    if (!window.IsFullscreen()) {
        // The size must be read before the resize below, since the game window's height is later
        // taken from it.
        SDL_GetWindowSize(geometry.sdl, &geometry.width, &geometry.height);
        const float w = Port::launcher_width();
        const float h = Port::launcher_height();
        // Dividing by the pixel density turns the display's scale into window coordinates, where
        // SDL_SetWindowSize works.
        float f = SDL_GetWindowDisplayScale(geometry.sdl) / std::max(SDL_GetWindowPixelDensity(geometry.sdl), 1.0f);
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(SDL_GetDisplayForWindow(geometry.sdl), &usable)) {
            // Keeps 32 units free across and 80 down. For a canvas of 1280 by 800, a scale of 1.5
            // and a usable area of 1920 by 1040, f is the least of 1.5, 1.475 and 1.2, giving a
            // window of 1536 by 960.
            f = std::min({f, (static_cast<float>(usable.w) - 32.0f) / w, (static_cast<float>(usable.h) - 80.0f) / h});
        }
        // SDL reports a display scale of 0 on failure, and a tiny usable area can make f negative;
        // the window then keeps its size.
        if (f > 0.0f) {
            SDL_SetWindowSize(geometry.sdl, static_cast<int>(std::lround(w * f)), static_cast<int>(std::lround(h * f)));
            SDL_SetWindowPosition(geometry.sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    SetTitle(geometry.sdl, "Norvane \xE2\x80\x94 Launcher");
    return geometry;
}

void RestoreGameWindow(Fast::Fast3dWindow& window, const WindowGeometry& geometry, const LauncherSettings& settings) {
    if (geometry.sdl != nullptr && geometry.width > 0) {
        int width = geometry.width;
        if (geometry.height > 0) {
            // The height is kept and the width follows the chosen aspect: 720 gives 1280 for
            // aspect 1 and 960 otherwise. Multiplying before dividing keeps the integer result
            // from being cut early.
            width = settings.aspect == 1 ? geometry.height * 16 / 9 : geometry.height * 4 / 3;
        }
        SDL_SetWindowSize(geometry.sdl, width, geometry.height);
        SDL_SetWindowPosition(geometry.sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SetTitle(geometry.sdl, "Norvane");
    }
    if (auto config = window.GetConfig()) {
        const bool fullscreen = Setting::ReadSetting(*config, Setting::kWindowFullscreen);
        if (fullscreen != window.IsFullscreen()) {
            window.SetFullscreen(fullscreen);
        }
    }
}

}  // namespace

// Each entry reads "<pass> <command> <argument>", the argument being optional: "12 click 100 50"
// gives pass 12, "click" and "100 50". Empty lines, lines starting with "#" and lines without a
// blank are skipped. Trailing blanks are cut first, so a "text" argument cannot end in one.
std::vector<LauncherScriptEntry> launcher_parse_script(const std::string& text) {
    std::vector<LauncherScriptEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) {
            continue;
        }
        LauncherScriptEntry entry{0, "", ""};
        for (size_t i = 0; i < blank; i++) {
            const char c = line[i];
            // Characters other than digits are passed over, so "1x2" reads as 12 and a field
            // without digits as 0.
            entry.pass = c >= '0' && c <= '9' ? entry.pass * 10 + (c - '0') : entry.pass;
        }
        const std::string rest = line.substr(blank + 1);
        // Exactly one blank separates the fields. A second blank after the pass number yields an
        // empty command, which RunScriptEntry ignores.
        const size_t second = rest.find(' ');
        entry.command = rest.substr(0, second);
        entry.argument = second == std::string::npos ? std::string() : rest.substr(second + 1);
        entries.push_back(entry);
    }
    return entries;
}

// Explains why a renderer did not start. For id 4 it tries to load the Vulkan library and picks
// the sentence from the outcome; other ids get a general sentence without a probe.
std::string launcher_renderer_notice(int32_t requested) {
    if (requested != 4) {
        return std::string(renderer_short_name(requested)) + " could not start on this computer.";
    }
    // SDL counts these starts, so the matching SDL_QuitSubSystem below does not shut down video
    // for another user. The early return needs none, as the start failed.
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        return "Vulkan could not start on this computer.";
    }
    std::string notice;
    const bool loaded = SDL_Vulkan_LoadLibrary(nullptr);
    // Copied at once, because later SDL calls may replace the error text.
    const std::string error = loaded ? std::string() : SDL_GetError();
    if (loaded) {
        SDL_Vulkan_UnloadLibrary();
    }
    // A library that loads but offers no window surface (no driver behind the loader) counts as
    // loaded: it is there, with nothing to draw on.
    if (loaded || error.find("doesn't implement") != std::string::npos ||
        error.find("already loaded") != std::string::npos) {
        notice = "Vulkan could not start: the Vulkan driver lists no graphics device.";
    } else if (error.find("not configured") != std::string::npos) {
        notice = "Vulkan could not start: this build has no Vulkan support (its SDL library was built without it); "
                 "rebuild SDL with its Vulkan feature.";
    } else {
        notice = "Vulkan could not start: no Vulkan driver is installed.";
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return notice;
}

// Passes the choices on through the environment. An empty save path and slots that are disabled or
// have no ROM leave their variables as they were.
void launcher_hand_over(const LauncherSettings& settings) {
    if (!settings.save.empty()) {
        MakeParentFolder(settings.save);
        Vev::Platform::SetEnvironment("PORT_FLASH_FILE", settings.save.c_str());
    }
    for (int i = 0; i < 4; i++) {
        const TransferPakSlot& slot = settings.slots[i];
        if (!slot.enabled || slot.rom.empty()) {
            continue;
        }
        // The first slot has no number: slots 0 and 1 set PORT_GB_ROM and PORT_GB_ROM2, and the
        // save variables follow the same pattern.
        const std::string n = i == 0 ? std::string() : std::to_string(i + 1);
        Vev::Platform::SetEnvironment(("PORT_GB_ROM" + n).c_str(), slot.rom.c_str());
        Vev::Platform::SetEnvironment(("PORT_GB_SAVE" + n).c_str(), transfer_pak_save_path(slot).c_str());
    }
    // A PORT_LANGUAGE_ROM already in the environment wins over the setting, and a ROM without a
    // language code is not passed on.
    if (!Vev::Platform::EnvironmentHas("PORT_LANGUAGE_ROM") && !language_rom_code(settings.languageRom).empty()) {
        Vev::Platform::SetEnvironment("PORT_LANGUAGE_ROM", settings.languageRom.c_str());
    }
}

// An empty result covers a missing window, a quit, a closed window and a restart; the caller tells
// a restart by the flag. The automatic start returns before the window is resized and saves no
// settings.
std::string launcher_run(std::shared_ptr<Fast::Fast3dWindow> window, bool& restart) {
    LauncherSettings settings = launcher_settings_load();
    bool play = false;
    bool quit = false;
    if (!window) {
        return "";
    }

    window->HandleEvents();
    // A Shift held since before the start: SDL's modifier state knows of it only once its events
    // have, so the keyboard's own state is asked too.
    const bool shift = Fast::ShiftKeyHeld();
    if (!Port::launcher_handheld() && auto_play_ready(settings, shift)) {
        launcher_hand_over(settings);
        return settings.rom;
    }

    const WindowGeometry geometry = FitLauncherWindow(*window);
    auto gui = std::dynamic_pointer_cast<Fast::Fast3dGui>(window->GetGui());
    if (launcher_font_table().empty()) {
        build_launcher_fonts();
    }
    uint8_t pattern = 0;
    OSContStatus status[4] = {};
    osContInit(nullptr, &pattern, status);

    // The launcher window keeps pointers to variables of this call, so it must be taken out of the
    // GUI before the function returns.
    auto launcher = std::make_shared<Port::LauncherWindow>(
        Port::LauncherWindow::Links{&settings, &play, &quit, &restart, gui, window});
    const int32_t active = window->GetWindowBackend();
    if (settings.renderer != active && settings.renderer != 0 && !rt_env_present("PORT_SAFE_MODE")) {
        // A renderer that could not start this time only says why the window found; the launcher's
        // own look says why one cannot start at all.
        const std::string notice =
            window->IsRendererChoiceKept() && window->GetRendererNotStarted() == settings.renderer
                ? std::string(renderer_short_name(settings.renderer)) + " could not start this time (" +
                      window->GetRendererNotStartedWhy() + "); it stays chosen for the next start."
                : launcher_renderer_notice(settings.renderer);
        launcher->SetRendererNotice(settings.renderer, notice);
        std::fprintf(stderr, "[launcher] %s\n", notice.c_str());
    }
    launcher->Init(nlohmann::json::object());
    launcher->Show();
    if (gui) {
        gui->AddGuiWindow(launcher);
    }

    const char* playAfterText = rt_env_raw("PORT_LAUNCHER_PLAY_AFTER");
    // -1 turns the automatic play off. Text that is not a number reads as 0 and allows play from
    // the first pass.
    const long playAfter = playAfterText != nullptr ? std::strtol(playAfterText, nullptr, 10) : -1;
    const bool tracePacing = rt_env_present("PORT_TRACE_PACING");
    const std::string shotPath = rt_env_path("PORT_LAUNCHER_SHOT");
    if (rt_env_present("PORT_TEST_UNKNOWN_PAD")) {
        pads_attach_test_pad();
    }
    const std::string scriptPath = rt_env_path("PORT_LAUNCHER_SCRIPT");
    const std::vector<LauncherScriptEntry> script = scriptPath.empty() ? std::vector<LauncherScriptEntry>{}
                                                                       : LoadScript(scriptPath);
    // A script's input is the only input: the desktop's pointer and focus (another program's window
    // on the same display) cannot click or type into the launcher while it runs.
    if (gui && !script.empty()) {
        gui->SetInputFromScript(true);
    }
    // A script that is done and has neither played nor quit ends the launcher a little later, so
    // that a walk that missed its mark ends with a line instead of waiting for ever.
    int32_t scriptEnd = -1;
    for (const LauncherScriptEntry& entry : script) {
        // With the last entry at pass 90 the limit is 690. An empty script leaves -1, which
        // switches the limit off.
        scriptEnd = std::max(scriptEnd, entry.pass + kScriptGrace);
    }
    std::vector<PendingShot> shots;
    static constexpr uint64_t kEndList[2] = {0xdf000000ull, 0};
    auto previous = std::chrono::steady_clock::now();

    // The flags are tested between passes, so a pass that sets one still runs to its end,
    // including its frame if the flag came from the script.
    for (int32_t pass = 0; !play && !quit && !restart; pass++) {
        if (!window->IsRunning()) {
            break;
        }
        window->HandleEvents();
        engine_debug_minimize(static_cast<uint64_t>(pass));
        // Script input is queued after the real events and before this pass's frame is drawn.
        // Shots are added before the loop that takes them, but are due on later passes, so none
        // fires early.
        for (const LauncherScriptEntry& entry : script) {
            if (entry.pass == pass) {
                RunScriptEntry(entry, quit, shots);
            }
        }
        for (const PendingShot& shot : shots) {
            if (shot.pass == pass) {
                engine_screenshot_scale(shot.path);
            }
        }
        // Notices about the player's files raised at this start (settings taken from their
        // backup) are told over the launcher, not only over the game's picture after PLAY.
        engine_show_file_notices();
        window->RunGraphicsCommands(kEndList, Fast::MatrixReplacements{});
        if (pass == 0) {
            engine_trace_startup("launcher frame");
        }
        const auto now = std::chrono::steady_clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - previous).count();
        // The gap runs from the end of one frame's drawing to the end of the next. The first pass
        // is left out because no earlier frame exists to measure from.
        if (tracePacing && pass > 0 && gap > 40.0) {
            std::fprintf(stderr, "[launcher] frame %d came %.0f ms after the last\n", pass, gap);
        }
        // From the given pass on this is tried again until it succeeds. The final confirmation is
        // asked for only once the ROM verdict is empty.
        if (playAfter >= 0 && pass >= playAfter && launcher_rom_verdict(settings).empty() &&
            confirm_ready_to_play(settings)) {
            play = true;
        }
        // Takes the shot on passes 58, 59 and 60 to the same path, then quits on the last of them.
        if (!shotPath.empty() && pass > 57) {
            engine_screenshot_scale(shotPath);
            if (pass > 59) {
                quit = true;
            }
        }
        previous = now;
        // A play decided on this same pass takes precedence over the script's end.
        if (scriptEnd >= 0 && pass >= scriptEnd && !play) {
            std::fprintf(stderr, "[launcher] the script ended at pass %d and nothing was played\n",
                         scriptEnd - kScriptGrace);
            quit = true;
        }
    }

    if (gui) {
        gui->SetInputFromScript(false);
        gui->RemoveGuiWindow(launcher->GetName());
    }
    Port::SaveEditor::Instance().Close();
    // Settings are saved on every way out of the loop, also after a quit or when a restart was
    // asked for.
    launcher_settings_save(settings);
    // A restart wins even when play was set too.
    if (!play || restart) {
        return "";
    }
    RestoreGameWindow(*window, geometry, settings);
    launcher_hand_over(settings);
    return settings.rom;
}

/*
 * Builds the set of shader programs to compile before the game starts and keeps the list file
 * growing with newly met ones. shader_warmup_read_list fills one shared set of known keys from the
 * archive and then the list file, hands the new ones to the interpreter and opens the progress
 * window. shader_warmup_step then runs an empty frame at a time until the interpreter reports full
 * progress, and removes that window. The interpreter's hook, shader_warmup_record, checks the same
 * set under the same mutex, so a listed key is not appended again.
 */
#include "app/ShaderWarmup.h"

#include <SDL3/SDL_timer.h>
#include <imgui.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>

#include "fast/Fast3dWindow.h"
#include "fast/Interpreter.h"
#include "app/EngineState.h"
#include "host/runtime/rt_env.h"
#include "host/save/PortFile.h"
#include "vev/bridge/resourcebridge.h"
#include "vev/core/Context.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"
#include "vev/window/gui/Gui.h"
#include "vev/window/gui/GuiWindow.h"

namespace Port {
namespace {

// Draw is overridden whole, so the screen needs no ImGui window of its own and paints straight to
// the foreground draw list. The name given here is the one shader_warmup_step uses to remove the
// window from the GUI.
class ShaderWarmupWindow : public Vev::GuiWindow {
  public:
    explicit ShaderWarmupWindow(float progress)
        : Vev::GuiWindow(nullptr, nullptr, "", true, "Shader warm-up"), mProgress(progress) {}

    void Draw() override { shader_warmup_draw_screen(mProgress); }
    void DrawElement() override {}
    void UpdateElement() override {}

    void SetProgress(float progress) { mProgress = progress; }
    float GetProgress() const { return mProgress; }

  private:
    float mProgress;
};

}  // namespace
}  // namespace Port

namespace {

struct WarmupState {
    std::mutex mutex;  // the known keys and the list file
    // Holds keys from both lists and from the recorder, which makes it the one place where
    // duplicates are dropped.
    std::set<ShaderProgramKey> known;
    std::string listPath;
    // Doubles as the running flag: shader_warmup_step goes on while it is set and returns false
    // once it is empty.
    std::shared_ptr<Port::ShaderWarmupWindow> window;
    bool trace = false;
};

WarmupState& state() {
    static WarmupState s;
    return s;
}

// A file that cannot be opened gives an empty text, which parses to no keys, so a first start
// without a list file needs no special case.
std::string read_whole(const std::string& path) {
    std::string text;
    std::FILE* file = port_fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return text;
    }
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, n);
    }
    std::fclose(file);
    return text;
}

// Holds just the end command, so a warm-up frame runs the interpreter and the GUI without any game
// drawing.
constexpr uint64_t kEndList[2] = {0xdf000000ull, 0};

}  // namespace

// Known keys outlive the call: text with "1 2" on two lines adds one key and returns 1, and
// parsing it again returns 0. The caller must not hold the mutex, which is not recursive.
size_t shader_warmup_parse_list(const std::string& text, std::vector<ShaderProgramKey>& list) {
    WarmupState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    size_t added = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline; start then passes the end of the text and the loop
        // stops.
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        unsigned long long first = 0;
        unsigned long long second = 0;
        if (std::sscanf(line.c_str(), "%llx %llx", &first, &second) != 2) {
            continue;
        }
        // Done before the set is asked, so both spellings of a number count as one key:
        // 0xffffffff00000001 becomes 0x100000001.
        if (second >= 0xfffffffe00000000ull) {
            second &= 0x1ffffffffull;
        }
        const ShaderProgramKey key{first, second};
        if (s.known.insert(key).second) {
            list.push_back(key);
            added++;
        }
    }
    return added;
}

void shader_warmup_record(uint64_t first, uint64_t second) {
    WarmupState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The key counts as known even if the file cannot be opened below, so a failed write is not
    // retried in this run.
    if (!s.known.insert({first, second}).second) {
        return;
    }
    // Opened and closed for one line, so keys already written survive a later crash. The two hex
    // numbers are what the list parser reads back.
    if (std::FILE* file = port_fopen(s.listPath.c_str(), "a")) {
        std::fprintf(file, "%016llx %016llx\n", static_cast<unsigned long long>(first),
                     static_cast<unsigned long long>(second));
        std::fclose(file);
    }
}

const std::string& shader_warmup_list_path() {
    return state().listPath;
}

void shader_warmup_read_list() {
    WarmupState& s = state();
    const char* custom = rt_env_raw("PORT_SHADER_LIST");
    {
        // Held for the path alone, and released before parsing, which locks the same mutex.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.listPath = custom != nullptr ? std::string(custom) : Vev::Context::GetPathInAppDirectory("shaders.txt");
    }
    // Switching the warm-up off stops neither the reading of the lists nor the recorder; it only
    // keeps the programs from being built ahead.
    const bool off = rt_env_present("PORT_NO_SHADER_WARMUP");
    s.trace = rt_env_present("PORT_TRACE_SHADERS") || rt_env_present("PORT_TRACE_PACING");

    std::vector<ShaderProgramKey> list;
    size_t shipped = 0;
    if (auto manager = ResourceBridgeGetInstance()) {
        if (auto archives = manager->GetArchiveManager()) {
            auto file = archives->LoadFileAtPath("port/shader_warmup.txt");
            if (file && file->Buffer) {
                // The archive's list goes first, so its programs are queued first and fromFile
                // counts just the keys it did not have.
                shipped = shader_warmup_parse_list(std::string(file->Buffer->begin(), file->Buffer->end()), list);
            }
        }
    }
    const size_t fromFile = shader_warmup_parse_list(read_whole(s.listPath), list);
    // Installed after both lists are parsed; earlier, a program that is already listed could be
    // appended a second time.
    Fast::ShaderProgramCreatedHook = shader_warmup_record;
    if (s.trace) {
        std::fprintf(stderr, "[shader] warm-up: %zu programs (%zu shipped, %zu from %s)%s\n", list.size(), shipped,
                     fromFile, s.listPath.c_str(), off ? ", off" : "");
    }
    if (off) {
        return;
    }
    auto window = engine_get_window();
    auto interpreter = window ? window->GetInterpreterWeak().lock() : nullptr;
    if (!interpreter) {
        return;
    }
    // The list is moved away here, which is why its size is printed above.
    interpreter->SetWarmupList(std::move(list));
    // With nothing left to build no window is made, and the first shader_warmup_step returns false
    // at once.
    if (interpreter->GetWarmupProgress() < 1.0f) {
        s.window = std::make_shared<Port::ShaderWarmupWindow>(0.0f);
        s.window->Init(nlohmann::json::object());
        if (auto gui = window->GetGui()) {
            gui->AddGuiWindow(s.window);
        }
    }
}

bool shader_warmup_step() {
    WarmupState& s = state();
    if (!s.window) {
        return false;
    }
    auto window = engine_get_window();
    auto interpreter = window ? window->GetInterpreterWeak().lock() : nullptr;
    if (interpreter && window->IsRunning()) {
        // Handling events can close the window, so IsRunning is asked again before drawing.
        window->HandleEvents();
        if (window->IsRunning()) {
            // Read before the frame, so the value that decides the end is also the one the frame
            // shows. At 0.5 the warm-up goes on; at 1.0 it still goes on until a frame was really
            // drawn.
            const float progress = interpreter->GetWarmupProgress();
            s.window->SetProgress(progress);
            const bool drawn = window->RunGraphicsCommands(kEndList, Fast::MatrixReplacements{});
            if (!drawn || progress < 1.0f) {
                return true;
            }
        }
    }
    // Reached when the warm-up is done, and also when the window closed or the interpreter is
    // gone; the screen is taken down in each case.
    if (window) {
        if (auto gui = window->GetGui()) {
            gui->RemoveGuiWindow(s.window->GetName());
        }
    }
    s.window.reset();
    if (window && window->IsRunning() && s.trace) {
        std::fprintf(stderr, "[shader] startup warm-up complete; starting intro\n");
    }
    return false;
}

bool shader_warmup_run() {
    shader_warmup_read_list();
    while (shader_warmup_step()) {
        SDL_Delay(1);
    }
    // A false from shader_warmup_step does not tell a finished warm-up from a closed window, so
    // the window is asked here.
    auto window = engine_get_window();
    return window && window->IsRunning();
}

void shader_warmup_draw_screen(float progress) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const float x0 = viewport->Pos.x;
    const float y0 = viewport->Pos.y;
    const float w = viewport->Size.x;
    const float h = viewport->Size.y;
    const float cy = y0 + h / 2.0f;
    draw->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + w, y0 + h), IM_COL32(0, 0, 0, 255));
    const char* title = "Preparing shaders";
    const ImVec2 size = ImGui::CalcTextSize(title);
    draw->AddText(ImVec2(x0 + (w - size.x) / 2.0f, cy - 24.0f), IM_COL32(255, 255, 255, 255), title);
    // The bar takes 70 percent of the width up to 320 pixels: 280 on a 400 pixel view, 320 on a
    // 1280 pixel view, where it starts at x 480.
    const float bar = std::min(0.7f * w, 320.0f);
    const float left = x0 + (w - bar) / 2.0f;
    draw->AddRectFilled(ImVec2(left, cy), ImVec2(left + bar, cy + 8.0f), IM_COL32(55, 55, 55, 255));
    const float filled = bar * std::clamp(progress, 0.0f, 1.0f);
    if (filled > 0.0f) {
        draw->AddRectFilled(ImVec2(left, cy), ImVec2(left + filled, cy + 8.0f), IM_COL32(98, 162, 255, 255));
    }
}

void shader_warmup_reset_for_tests() {
    WarmupState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.known.clear();
    s.window.reset();
    s.listPath.clear();
    Fast::ShaderProgramCreatedHook = nullptr;
}

/*
 * Turns the PORT_BOOT_SCENE text into one shared BootScene and hands it out by reference. The
 * first boot_scene() call parses under a mutex and publishes the result through an atomic flag;
 * later calls see the flag and skip the lock. A parse leaves the defaults, fills in the scene or
 * ends the process. The stored text is rebuilt from the parsed numbers, and it is this text that
 * the replay check compares, so different spellings of one scene match.
 */
#include "host/runtime/boot_scene.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "host/runtime/boot_scene_state.h"
#include "host/runtime/rt_env.h"

namespace {

constexpr int kDebugRows = 16 + 3;  // the game's rows and the system's own

BootScene g_scene;
std::mutex g_parse_mutex;
std::atomic<bool> g_parsed{false};

// A whole text as a base-0 number; false when empty, partly used or out of range.
bool whole_number(const std::string& text, long& out) {
    if (text.empty()) {
        return false;
    }
    // strtol reports overflow only through errno and does not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 0);
    // Comparing end with the text's end refuses "12x"; "0x10" gives 16 and "010" gives 8.
    return errno == 0 && end == text.c_str() + text.size();
}

bool in_range(const std::string& text, long low, long high, long& out) {
    return whole_number(text, out) && out >= low && out <= high;
}

[[noreturn]] void refuse(const char* value) {
    std::fprintf(stderr,
                 "[boot-scene] cannot use PORT_BOOT_SCENE=%s (state:<1-19 but 12 and 17>, scene:<case 0-255>[:<arg>], "
                 "debug:<1-16, 17+ the port's rows>, minigame:<0-11>, credits)\n",
                 value);
    // _Exit runs no exit handlers and need not flush streams, so the message is flushed first.
    std::fflush(stderr);
    std::_Exit(2);
}

void parse() {
    g_scene = BootScene{};
    const char* raw = rt_env_raw("PORT_BOOT_SCENE");
    if (raw == nullptr || raw[0] == 0) {
        return;
    }
    const std::string value = raw;
    const size_t colon = value.find(':');
    // Without a colon, name is the whole value and arg is empty, so a bare "state" fails its range
    // check and is refused.
    const std::string name = value.substr(0, colon);
    const std::string arg = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    long n = 0;
    char text[48];
    if (name == "state" && in_range(arg, 1, 19, n) && n != 12 && n != 17) {
        g_scene.kind = BootSceneKind::State;
        std::snprintf(text, sizeof text, "state:%ld", n);
    } else if (name == "scene" && colon != std::string::npos) {
        const size_t second = arg.find(':');
        // Stays 0 when no second part is given, so "scene:7" becomes "scene:7:0". A trailing
        // colon, as in "scene:7:", leaves an empty number and is refused.
        long sceneArg = 0;
        if (!in_range(arg.substr(0, second), 0, 255, n) ||
            (second != std::string::npos && !in_range(arg.substr(second + 1), 0, 255, sceneArg))) {
            refuse(raw);
        }
        g_scene.kind = BootSceneKind::Scene;
        g_scene.second = static_cast<uint32_t>(sceneArg);
        std::snprintf(text, sizeof text, "scene:%ld:%ld", n, sceneArg);
    } else if (name == "debug" && in_range(arg, 1, kDebugRows, n)) {
        g_scene.kind = BootSceneKind::Debug;
        std::snprintf(text, sizeof text, "debug:%ld", n);
    } else if (name == "minigame" && in_range(arg, 0, 11, n)) {
        g_scene.kind = BootSceneKind::MiniGame;
        std::snprintf(text, sizeof text, "minigame:%ld", n);
    } else if (value == "credits") {
        // The name tests fail before any number is read, so n is still 0 and value becomes 0.
        g_scene.kind = BootSceneKind::Credits;
        std::snprintf(text, sizeof text, "credits");
    } else {
        refuse(raw);
    }
    g_scene.value = static_cast<uint32_t>(n);
    g_scene.text = text;
}

const char* or_none(const std::string& text) {
    return text.empty() ? "(none)" : text.c_str();
}

}  // namespace

BootScene& boot_scene() {
    if (!g_parsed.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(g_parse_mutex);
        // Checked again under the lock, since another thread may have finished the parse while
        // this one waited.
        if (!g_parsed.load(std::memory_order_relaxed)) {
            parse();
            g_parsed.store(true, std::memory_order_release);
        }
    }
    return g_scene;
}

std::string boot_scene_string() {
    return boot_scene().text;
}

void boot_scene_check_recorded(const char* path, const char* recorded) {
    const std::string then = recorded != nullptr ? recorded : "";
    const std::string& now = boot_scene().text;
    if (then == now) {
        return;
    }
    const char* check = rt_env_raw("PORT_BOOT_SCENE_CHECK");
    long value = 1;
    // Only a complete number equal to zero softens the check; an unset, empty or unreadable value
    // keeps the mismatch fatal.
    const bool onlyWarn = check != nullptr && whole_number(check, value) && value == 0;
    std::fprintf(stderr, "[boot-scene] %s: %s recorded with PORT_BOOT_SCENE=%s but this run has %s%s\n",
                 onlyWarn ? "WARNING" : "ERROR", path != nullptr ? path : "", or_none(then), or_none(now),
                 onlyWarn ? " (PORT_BOOT_SCENE_CHECK=0: going on, expect the replay to be out of sync)"
                          : ": set PORT_BOOT_SCENE to the recorded value (or PORT_BOOT_SCENE_CHECK=0 to ignore)");
    std::fflush(stderr);
    if (!onlyWarn) {
        std::_Exit(2);
    }
}

// References handed out earlier still point at the same object, whose fields return to their
// defaults.
void boot_scene_reset_for_tests() {
    std::lock_guard<std::mutex> lock(g_parse_mutex);
    g_parsed.store(false);
    g_scene = BootScene{};
}

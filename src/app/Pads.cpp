/*
 * Keeps a map from joystick instance id to one of four players and makes the control deck's ports
 * follow it. pads_sync builds the map from the connected gamepads and the preferences saved per
 * GUID, applies it to the ignored sets and stores it in g_state, where the list, the input test
 * and the button labels read it. pads_assign_player changes only the preferences and raises a
 * generation count, so that its own call of pads_sync rebuilds the map. The remaining functions
 * deal with joysticks that have no gamepad mapping and with one virtual test joystick.
 */
#include "app/Pads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "host/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/bridge/controllerbridge.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/Controller.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"

namespace {

struct State {
    std::map<SDL_JoystickID, int32_t> assignment;
    // Held in ascending order, as pads_sync sorts the ids before it stores them, so comparing the
    // vectors compares the sets.
    std::vector<SDL_JoystickID> lastSeen;
    int64_t generation = 0;
    // Starts unequal to generation, so the first pads_sync does a full pass even with no gamepad
    // connected.
    int64_t syncedGeneration = -1;
    SDL_Joystick* testJoystick = nullptr;
};

State g_state;
// Bit p stands for player p counted from 0: players 0 and 2 give 1 + 4 = 5.
std::atomic<int> g_playerMask{0};

std::string GuidString(SDL_JoystickID id) {
    // A GUID is 16 bytes, so 32 hex digits and the terminator.
    char text[33];
    SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), text, sizeof(text));
    return text;
}

// The first gamepad of the player, in ascending instance id; null without an open one.
SDL_Gamepad* GamepadOfPlayer(int32_t player) {
    for (const auto& [id, assigned] : g_state.assignment) {
        if (assigned == player) {
            return SDL_GetGamepadFromID(id);
        }
    }
    return nullptr;
}

// Writes the whole file beside itself and moves it over the old one durably, so a failed write
// leaves the old file as it was.
bool ReplaceFile(const std::filesystem::path& target, const std::string& contents) {
    // The tick count in the name keeps temporary files of separate writes apart.
    const std::filesystem::path temporary = target.string() + ".tmp-" + std::to_string(SDL_GetTicksNS());
    return Vev::Platform::WriteAndReplace(target, temporary, contents.data(), contents.size()) ==
           Vev::Platform::ReplaceResult::Written;
}

}  // namespace

void pads_sync() {
    auto deck = ControllerGetControlDeck();
    if (!deck) {
        return;
    }
    auto manager = deck->GetConnectedPhysicalDeviceManager();
    if (!manager) {
        return;
    }
    std::vector<SDL_JoystickID> ids;
    for (const auto& [id, name] : manager->GetConnectedSDLGamepadNames()) {
        ids.push_back(id);
    }
    // Sorting makes the comparison below independent of the manager's order and lets the lower
    // instance id choose first.
    std::sort(ids.begin(), ids.end());
    // The generation is compared too, because a changed preference must get through while the same
    // gamepads stay connected.
    if (ids == g_state.lastSeen && g_state.generation == g_state.syncedGeneration) {
        return;
    }

    std::map<SDL_JoystickID, int32_t> assignment;
    bool taken[4] = {};
    // Preferences go first, so a gamepad without one cannot take a place that another asks for.
    // Gamepads of one model share a GUID and so a preference: if ids 3 and 5 both prefer player 2,
    // id 3 gets index 1 and id 5 falls to the next loop, which gives it index 0 if that is free. A
    // value outside 1 to 4 counts as no preference.
    for (SDL_JoystickID id : ids) {
        const int32_t preferred = Setting::Get(Setting::kPadPlayer, GuidString(id));
        if (preferred >= 1 && preferred <= 4 && !taken[preferred - 1]) {
            assignment[id] = preferred - 1;
            taken[preferred - 1] = true;
        }
    }
    for (SDL_JoystickID id : ids) {
        if (assignment.contains(id)) {
            continue;
        }
        // When all four places are taken the gamepad stays out of the map, and the port loop below
        // then ignores it on every port.
        for (int32_t player = 0; player < 4; player++) {
            if (!taken[player]) {
                assignment[id] = player;
                taken[player] = true;
                break;
            }
        }
    }

    // Several ports may receive defaults in one pass; the flag saves the settings once, after the
    // loop.
    bool save = false;
    for (uint8_t port = 0; port < 4; port++) {
        bool hasPad = false;
        // Every gamepad is set for every port, so one that changed player is ignored on its old
        // port in the same pass that opens the new one.
        for (SDL_JoystickID id : ids) {
            auto it = assignment.find(id);
            if (it != assignment.end() && it->second == port) {
                manager->UnignoreInstanceIdForPort(port, id);
                hasPad = true;
            } else {
                manager->IgnoreInstanceIdForPort(port, id);
            }
        }
        // Port 0 never gets default mappings here, with or without a gamepad.
        if (port == 0 || !hasPad) {
            continue;
        }
        auto controller = deck->GetControllerByPort(port);
        if (controller && !controller->HasConfig()) {
            controller->AddDefaultMappings(Vev::PhysicalDeviceType::SDLGamepad);
            Setting::Set(Setting::kControllerHasConfig, port, true);
            save = true;
        }
    }
    if (save) {
        CVarSave();
    }

    // This has to come before lastSeen is replaced below. A mere change of players leaves the ids
    // equal and logs nothing.
    if (ids != g_state.lastSeen) {
        std::string entries;
        for (SDL_JoystickID id : ids) {
            auto it = assignment.find(id);
            const std::string player = it != assignment.end() ? "player " + std::to_string(it->second + 1) : "none";
            const char* name = SDL_GetGamepadNameForID(id);
            entries += " [" + player + ": " + (name != nullptr ? name : "?") + "]";
        }
        SDL_Log("[pads] %zu controller(s):%s", ids.size(), entries.c_str());
    }

    int mask = 0;
    for (const auto& [id, player] : assignment) {
        mask |= 1 << player;
    }
    g_playerMask.store(mask);
    g_state.assignment = std::move(assignment);
    g_state.lastSeen = std::move(ids);
    g_state.syncedGeneration = g_state.generation;
}

// Swaps two places by writing preferences, not the map. With one gamepad on player 0 and another
// on player 2, giving the first one player 2 saves 1 for the second and 3 for the first, since
// saved players count from 1.
void pads_assign_player(int32_t instanceId, int32_t player) {
    if (player < 0 || player > 3) {
        return;
    }
    auto own = g_state.assignment.find(instanceId);
    // This is 0 when the gamepad had no player; the one it displaces then has no preference and
    // takes the lowest free place.
    const int32_t previous = own != g_state.assignment.end() ? own->second + 1 : 0;
    for (const auto& [id, assigned] : g_state.assignment) {
        if (id != SDL_JoystickID(instanceId) && assigned == player) {
            Setting::Set(Setting::kPadPlayer, GuidString(id), previous);
        }
    }
    Setting::Set(Setting::kPadPlayer, GuidString(instanceId), player + 1);
    CVarSave();
    // The set of gamepads is unchanged, so without this step pads_sync would return early and the
    // new preferences would have no effect.
    g_state.generation++;
    pads_sync();
}

std::vector<PadInfo> pads_list() {
    std::vector<PadInfo> list;
    auto deck = ControllerGetControlDeck();
    if (!deck || !deck->GetConnectedPhysicalDeviceManager()) {
        return list;
    }
    // The ordered map puts the gamepads in ascending id, and the stable sort below keeps that
    // order among those without a player.
    std::map<SDL_JoystickID, std::string> names;
    for (const auto& [id, name] : deck->GetConnectedPhysicalDeviceManager()->GetConnectedSDLGamepadNames()) {
        names[id] = name;
    }
    for (const auto& [id, name] : names) {
        auto it = g_state.assignment.find(id);
        list.push_back(PadInfo{static_cast<int32_t>(id), name, GuidString(id),
                               it != g_state.assignment.end() ? it->second : -1, SDL_GetGamepadFromID(id)});
    }
    std::stable_sort(list.begin(), list.end(), [](const PadInfo& a, const PadInfo& b) {
        // As an unsigned number -1 becomes 4294967295, which places gamepads without a player
        // after 0 to 3.
        return static_cast<uint32_t>(a.player) < static_cast<uint32_t>(b.player);
    });
    return list;
}

int pads_player_mask() {
    return g_playerMask.load();
}

bool pads_player_has_input(int32_t player) {
    SDL_Gamepad* gamepad = GamepadOfPlayer(player);
    if (gamepad == nullptr) {
        return false;
    }
    for (int button = 0; button < 26; button++) {
        if (SDL_GetGamepadButton(gamepad, static_cast<SDL_GamepadButton>(button))) {
            return true;
        }
    }
    for (int axis = 0; axis < 6; axis++) {
        const int value = SDL_GetGamepadAxis(gamepad, static_cast<SDL_GamepadAxis>(axis));
        // SDL axes reach about 32767 either way, so a stick resting slightly off centre does not
        // count as input.
        if (value > 16000 || value < -16000) {
            return true;
        }
    }
    return false;
}

// Face buttons are looked up by position and named by what SDL says is printed there: on a pad
// whose south button is marked B, "A" comes back as "B". The other words go through a table with
// one column for each family of gamepads.
std::string pads_button_label(int32_t player, const std::string& label) {
    SDL_Gamepad* gamepad = GamepadOfPlayer(player);
    if (gamepad == nullptr) {
        return label;
    }
    static const std::pair<const char*, SDL_GamepadButton> kFaces[] = {{"A", SDL_GAMEPAD_BUTTON_SOUTH},
                                                                       {"B", SDL_GAMEPAD_BUTTON_EAST},
                                                                       {"X", SDL_GAMEPAD_BUTTON_WEST},
                                                                       {"Y", SDL_GAMEPAD_BUTTON_NORTH}};
    for (const auto& [word, button] : kFaces) {
        if (label != word) {
            continue;
        }
        switch (SDL_GetGamepadButtonLabel(gamepad, button)) {
            case SDL_GAMEPAD_BUTTON_LABEL_A: return "A";
            case SDL_GAMEPAD_BUTTON_LABEL_B: return "B";
            case SDL_GAMEPAD_BUTTON_LABEL_X: return "X";
            case SDL_GAMEPAD_BUTTON_LABEL_Y: return "Y";
            case SDL_GAMEPAD_BUTTON_LABEL_CROSS: return "Cross";
            case SDL_GAMEPAD_BUTTON_LABEL_CIRCLE: return "Circle";
            case SDL_GAMEPAD_BUTTON_LABEL_SQUARE: return "Square";
            case SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE: return "Triangle";
            default: return label;
        }
    }
    const SDL_GamepadType type = SDL_GetGamepadType(gamepad);
    // The order of these values is the column order of the names in kRows, because the family
    // serves as the index there.
    enum Family { LettersSwapped, Shapes, Classic, Other };
    Family family = Other;
    // Both range tests rely on SDL numbering the types of one family consecutively.
    if (type >= SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO && type <= SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR) {
        family = LettersSwapped;
    } else if (type >= SDL_GAMEPAD_TYPE_PS3 && type <= SDL_GAMEPAD_TYPE_PS5) {
        family = Shapes;
    } else if (type == SDL_GAMEPAD_TYPE_XBOX360) {
        family = Classic;
    }
    struct Row {
        const char* word;
        const char* names[4];
    };
    static const Row kRows[] = {
        {"LB", {"L", "L1", "LB", "LB"}},   {"RB", {"R", "R1", "RB", "RB"}},
        {"LT", {"ZL", "L2", "LT", "LT"}},  {"RT", {"ZR", "R2", "RT", "RT"}},
        {"View", {"-", "Share", "Back", "View"}}, {"Xbox", {"Home", "PS", "Guide", "Xbox"}},
    };
    for (const Row& row : kRows) {
        if (label == row.word) {
            // One type in this family uses another word for the button than the table's column
            // does.
            if (family == Shapes && label == "View" && type == SDL_GAMEPAD_TYPE_PS3) {
                return "Select";
            }
            return row.names[family];
        }
    }
    return label;
}

std::vector<UnrecognizedPad> pads_list_unrecognized() {
    std::vector<UnrecognizedPad> list;
    int count = 0;
    SDL_JoystickID* ids = SDL_GetJoysticks(&count);
    if (ids == nullptr) {
        return list;
    }
    for (int i = 0; i < count; i++) {
        if (SDL_IsGamepad(ids[i])) {
            continue;
        }
        const char* name = SDL_GetJoystickNameForID(ids[i]);
        list.push_back(UnrecognizedPad{static_cast<int32_t>(ids[i]), name != nullptr ? name : "Controller",
                                       GuidString(ids[i])});
    }
    // SDL_GetJoysticks hands the array to the caller, so it is freed here after the last use of
    // its ids.
    SDL_free(ids);
    return list;
}

bool pads_add_mapping(const std::string& line, std::string& error) {
    // The line holds the joystick's own name: a control character there must not start a second
    // line in the database.
    std::string clean = line;
    for (char& c : clean) {
        // The cast matters where char is signed: bytes of a UTF-8 name from 0x80 up would be
        // negative and turn into blanks.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    // SDL judges the line first, so one it refuses never reaches the file. The result is 1 for a
    // new mapping and 0 for an updated one; only a negative value is a failure.
    if (SDL_AddGamepadMapping(clean.c_str()) < 0) {
        error = std::string("SDL did not accept the mapping: ") + SDL_GetError();
        return false;
    }
    const std::filesystem::path path = Vev::Context::GetPathInAppDirectory("gamecontrollerdb.txt");
    std::string contents;
    // A file that does not exist counts as readable and empty, and is then created. One that
    // exists but cannot be opened must not be replaced, or its earlier mappings would be lost.
    bool readable = true;
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        readable = static_cast<bool>(in) || in.eof();
        contents = text.str();
    }
    // A last line without a line break would otherwise run together with the new mapping.
    if (!contents.empty() && contents.back() != '\n') {
        contents += '\n';
    }
    contents += clean + "\n";
    if (!readable || !ReplaceFile(path, contents)) {
        error = "The controller works now, but gamecontrollerdb.txt could not be written: set it up again next time.";
        return false;
    }
    return true;
}

void pads_attach_test_pad() {
    if (g_state.testJoystick != nullptr) {
        return;
    }
    SDL_VirtualJoystickDesc desc;
    // Clears the description and fills in the version field by which SDL recognises the structure.
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.vendor_id = 0x1234;
    desc.product_id = 0x5678;
    desc.naxes = 4;
    desc.nbuttons = 16;
    desc.nhats = 1;
    desc.name = "Test Unknown Pad";
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    std::string status;
    if (id != 0) {
        // The joystick must be open, since the button presses are set through this handle.
        g_state.testJoystick = SDL_OpenJoystick(id);
        status = g_state.testJoystick != nullptr ? "attached" : SDL_GetError();
    } else {
        status = SDL_GetError();
    }
    SDL_Log("[pads] test pad %s (gamepad: %d)", status.c_str(), id != 0 && SDL_IsGamepad(id) ? 1 : 0);
}

void pads_press_test_button(int n) {
    if (g_state.testJoystick == nullptr) {
        return;
    }
    // All sixteen buttons are written each time, which releases the earlier one; -1 matches none
    // and so releases all.
    for (int button = 0; button < 16; button++) {
        SDL_SetJoystickVirtualButton(g_state.testJoystick, button, button == n);
    }
    // Applies the new states at once, without waiting for the next event pump.
    SDL_UpdateJoysticks();
}

void pads_reset_for_tests() {
    if (g_state.testJoystick != nullptr) {
        // The id is read while the handle is still open, as detaching needs it after the close.
        const SDL_JoystickID id = SDL_GetJoystickID(g_state.testJoystick);
        SDL_CloseJoystick(g_state.testJoystick);
        SDL_DetachVirtualJoystick(id);
    }
    // A fresh state also makes the next pads_sync run in full; the saved preferences are kept.
    g_state = State{};
    g_playerMask.store(0);
}

// What the game's libraries define, read back with nm.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// The names the libraries define strongly (code, data, read-only data, zeroed data).
std::set<std::string> StrongNames(const std::string& libraries) {
    std::set<std::string> names;
    FILE* p = popen(("nm --defined-only --extern-only " + libraries).c_str(), "r");
    if (p == nullptr) {
        return names;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, p) != nullptr) {
        std::istringstream in(line);
        std::string address, type, name;
        if (in >> address >> type >> name && type.size() == 1 && std::string("TDRB").find(type[0]) != std::string::npos) {
            names.insert(name);
        }
    }
    pclose(p);
    return names;
}

// A name that the game and the runtime (which every game program links) both define is taken from
// whichever library the linker reads first: the game's stand-in of the debug menu's switch once
// hid the runtime's.
TEST(GameLibrary, DefinesNoNameTheRuntimeDefines) {
    const std::set<std::string> game = StrongNames(NORVANE_GAME_LIBRARIES);
    const std::set<std::string> runtime = StrongNames(std::string("'") + NORVANE_RUNTIME_LIBRARY + "'");
    ASSERT_FALSE(game.empty());
    ASSERT_NE(runtime.count("_Z23port_debug_menu_enabledv"), 0u);
    for (const std::string& name : runtime) {
        EXPECT_EQ(game.count(name), 0u) << name;
    }
}

}  // namespace

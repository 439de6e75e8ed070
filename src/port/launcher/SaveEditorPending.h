#pragma once

// Stand-in for the save editor until it is built: it never opens.

#include <string>
#include <vector>

#include <imgui.h>

namespace Port {

struct GameBoySlot {
    std::string label;
    std::string save;
    std::string rom;
};

class SaveEditor {
  public:
    static SaveEditor& Instance();
    bool IsOpen() const { return false; }
    // False with the reason: the editor is not part of this build.
    bool Open(const std::string& n64Save, const std::vector<GameBoySlot>& slots, int selected, std::string& error);
    void Close() {}
    void RequestClose() {}
    void Back() {}
    void Draw(ImVec2, ImVec2) {}
};

}  // namespace Port

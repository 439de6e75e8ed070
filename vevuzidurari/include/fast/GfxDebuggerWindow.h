#pragma once

// The graphics debugger's window ("Gfx Debugger", bound to "gGfxDebuggerEnabled"). While the
// debugger is idle it shows the "Debug" button, which asks for the next game picture's list; the
// Fast3D window then holds that picture and redraws it up to the breakpoint every frame. While
// debugging it shows "Resume Game", the inspected list's address, the breakpoint path, the
// interpreter's open/close markers, its loaded textures and colour registers, and the list as a
// tree of decoded commands; a click on a row moves the breakpoint there (the path of the calling
// commands and the row's command, the path the interpreter builds while it runs the list).
//
// The tree is walked anew every frame, into open rows only, and never trusts the list: text is
// read only from readable host memory (at most kMaxTextLength characters), a command is read only
// where memory is readable, and a walk stops at kMaxWalkDepth nested lists or kMaxWalkCommands
// commands, with the row "… list cut here". Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fast/Gfx.h"
#include "vev/window/gui/GuiWindow.h"

namespace Vev {
class ResourceManager;
}  // namespace Vev

namespace Fast {
class Fast3dGui;
class Fast3dWindow;
class GfxDebugger;
class Interpreter;
struct RawTextureInfo;
}  // namespace Fast

namespace LUX {

// One command of the tree: its row text, the list it enters (null: none, or it does not load),
// how many 16-byte commands it occupies, and whether the list ends with it.
struct GfxDebuggerRow {
    std::string text;
    const Gfx* child = nullptr;
    size_t steps = 1;
    bool endsList = false;
};

// Decodes one command; `cmd` and the commands it occupies must be readable. Addresses resolve
// through `interpreter` (its segments; without one they are taken as they stand), hashes and
// paths through `resources` (without one no hash has a name and nothing loads).
GfxDebuggerRow DescribeGfxCommand(const Gfx* cmd, Fast::Interpreter* interpreter,
                                  Vev::ResourceManager* resources = nullptr);

class GfxDebuggerWindow : public Vev::GuiWindow {
  public:
    static constexpr size_t kMaxTextLength = 255;
    static constexpr size_t kMaxWalkDepth = 64;
    // Rows down to this depth are ImGui tree levels; deeper ones are indented by hand.
    static constexpr size_t kTreeLevels = 24;
    static constexpr size_t kMaxWalkCommands = 400000;
    static constexpr const char* kCutRow = "\xE2\x80\xA6 list cut here";

    GfxDebuggerWindow(const std::string& visibilityConsoleVariable, const std::string& name,
                      const std::shared_ptr<Fast::Fast3dWindow>& fastWindow, std::shared_ptr<Fast::GfxDebugger> debugger,
                      std::shared_ptr<Vev::ResourceManager> resourceManager);
    GfxDebuggerWindow(const std::string& visibilityConsoleVariable, const std::string& name,
                      const std::shared_ptr<Fast::Fast3dWindow>& fastWindow, std::shared_ptr<Fast::GfxDebugger> debugger,
                      std::shared_ptr<Vev::ResourceManager> resourceManager, ImVec2 originalSize);
    ~GfxDebuggerWindow() override;

    // What tests and tools read: the rows drawn in the last frame's tree, as "depth|text" (the
    // text of the row, without its address and index).
    const std::vector<std::string>& GetDrawnRows() const { return mDrawnRows; }
    // The "BreakPoint: ..." line of the path.
    static std::string BreakPointText(const std::vector<const Gfx*>& path);

  protected:
    void OnInit(const nlohmann::json& args) override;
    void DrawElement() override;
    void UpdateElement() override {}

  private:
    struct Walk {
        size_t commands = 0;
        bool cut = false;
    };
    void DrawDisplayList(const Gfx* list, std::vector<const Gfx*>& path, float parentPosition, Walk& walk);
    void DrawCutRow(size_t depth);
    void DrawTexturePreview(const Fast::RawTextureInfo& info, const char* label, const std::string& textureName,
                            bool breakPointMoved);

    std::vector<const Gfx*> mLastBreakPoint;
    std::weak_ptr<Fast::Interpreter> mInterpreter;
    std::shared_ptr<Fast::GfxDebugger> mDebugger;
    std::weak_ptr<Fast::Fast3dGui> mGui;  // the GUI holds the window
    std::shared_ptr<Vev::ResourceManager> mResourceManager;
    std::vector<std::string> mDrawnRows;
    float mPendingScroll = -1.0f;
};

}  // namespace LUX

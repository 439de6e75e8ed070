#pragma once

// The developer console's window ("Console", bound to "gConsoleEnabled"), as far as the GUI needs it:
// its name, visibility and the command-line entry that the GUI's Ctrl+R shortcut uses. The window
// shows no contents yet; the developer console window replaces this class.

#include <memory>
#include <string>

#include "vev/window/gui/GuiWindow.h"

namespace Vev {

class Console;

class ConsoleWindow : public GuiWindow {
  public:
    ConsoleWindow(std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<Window> window,
                  std::shared_ptr<Console> console, std::string visibilityConsoleVariable, const std::string& name,
                  ImVec2 originalSize, ImGuiWindowFlags windowFlags)
        : GuiWindow(std::move(consoleVariables), std::move(window), std::move(visibilityConsoleVariable), false, name,
                    originalSize, windowFlags),
          mConsole(std::move(console)) {}

    // Runs a command line; nothing yet (the console window that runs commands is not built).
    virtual void RunCommandLine(const std::string& line) { (void)line; }

  protected:
    void DrawElement() override {}
    void UpdateElement() override {}

    std::shared_ptr<Console> mConsole;
};

}  // namespace Vev

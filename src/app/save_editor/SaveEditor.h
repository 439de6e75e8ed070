#pragma once

// The save editor: the game's flash save and the Game Boy saves of the Transfer Pak cartridges,
// edited as documents of the save model and written back on Save. One instance lives for the
// whole run; the launcher opens it from a Transfer Pak card and draws it in its panel.
//
//     std::string error;
//     if (Port::SaveEditor::Instance().Open(flashPath, slots, player, error)) {
//         ...  // every frame: editor.Draw(style, topLeft, bottomRight) while editor.IsOpen()
//     }
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

namespace Port {

// One Transfer Pak slot: its label ("Player 1"), its Game Boy save (empty: not edited) and the
// cartridge image that tells which edition the save belongs to.
struct GameBoySlot {
    std::string label;
    std::string save_path;
    std::string cartridge_path;
};

// What the host hands the editor with every frame.
struct EditorHostStyle {
    float scale = 1.0f;
    ImFont* heading_font = nullptr;  // null: the current font
    bool large = false;              // the handheld layout: taller rows, no keyboard focus grab
    // Asked after each clickable widget: true when the controller activated it.
    std::function<bool()> activated;
    // Called while drawing the widget that should take the controller's focus.
    std::function<void()> focus_here;
    // Called when a panel, the chooser or the creature dialog opens or closes, and on a new page.
    std::function<void()> modal_changed;
};

class SaveEditor {
  public:
    SaveEditor();
    ~SaveEditor();
    SaveEditor(const SaveEditor&) = delete;
    SaveEditor& operator=(const SaveEditor&) = delete;

    // The program's editor.
    static SaveEditor& Instance();

    // Loads the flash save (when the path is not empty) and the slots' Game Boy saves and shows
    // the editor on the selected slot's page (negative: the first page). A Game Boy save that
    // cannot be edited is left out, named with its reason on the editor's error line. False with the
    // reason in `error`; the editor is then left as it was.
    bool Open(const std::string& n64_path, const std::vector<GameBoySlot>& slots, int selected, std::string& error);
    bool IsOpen() const;
    // Hides the editor at once, without asking and without saving.
    void Close();
    // Closes, asking first when there are unsaved changes.
    void RequestClose();
    // Draws the editor into the rectangle of the current GUI window.
    void Draw(const EditorHostStyle& style, ImVec2 top_left, ImVec2 bottom_right);
    // The controller's back button: closes the topmost panel, else asks to close. False when closed.
    bool Back();
    bool HasUnsavedChanges() const;

    struct Impl;
    Impl& ImplForTests() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Port

// The save editor's panel: the launcher gives the one editor a rectangle of its canvas in place
// of the page and hands it its scale, fonts and the handheld navigation's hooks, so that the
// editor looks and moves like a launcher page. Opening the editor installs the save model's game
// data from the N64 cartridge image (brevast_save::EnsureGameData, LauncherWindow.cpp).

#include "app/launcher/LauncherWindow.h"
#include "app/save_editor/SaveEditor.h"

namespace Port {

void LauncherWindow::EditorPanel(float top, float width, float height) {
    EditorHostStyle style;
    style.scale = mScale;
    style.heading_font = launcher_current_font(LauncherFont::Sub).font;
    style.large = launcher_handheld();
    style.activated = [this] { return HandheldFocus(); };
    style.focus_here = [this] { mDefaultItem = static_cast<int>(mFocusItems.size()); };
    style.modal_changed = [this] { mFocusReset = true; };
    // The editor's body text is in the font current when it draws: the launcher's 13-unit one.
    ImFont* body = launcher_current_font(LauncherFont::Body).font;
    ImGui::PushFont(body != nullptr ? body : ImGui::GetFont(), 13.0f * mScale);
    SaveEditor::Instance().Draw(style, ToScreen(16.0f, top), ToScreen(16.0f + width, top + height));
    ImGui::PopFont();
}

}  // namespace Port

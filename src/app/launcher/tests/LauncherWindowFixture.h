#pragma once

// The launcher window on a headless GUI over the launcher's test context: no file dialog can be
// shown (every request opens the path entry), one GUI frame draws the window once, and the texts
// of the last frame are the text drawer's record.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <SDL3/SDL_hints.h>

#include "app/launcher/FileDialog.h"
#include "app/launcher/LauncherCards.h"
#include "app/launcher/LauncherFonts.h"
#include "app/launcher/LauncherWindow.h"
#include "app/launcher/tests/LauncherFixture.h"

namespace Testing {

class LauncherWindowTest : public LauncherTest {
  protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // No dialog can be shown: every request opens the launcher's own path entry.
        SDL_SetHint(SDL_HINT_FILE_DIALOG_DRIVER, "none");
        Port::launcher_dialog_reset_for_tests();
        Port::launcher_card_cache_reset_for_tests();
        headless = std::make_shared<Testing::HeadlessGui>();
        headless->displaySize = ImVec2(1060.0f, 556.0f);
        stub = std::make_shared<Testing::LauncherStubWindow>(headless, gui.config, gui.cvars);
        stub->SetBackends(2, {2, 4});
        gui.context->GetChildren().Add(stub);
        stub->Init();
        headless->Init();
        launcher_fonts_reset_for_tests();
        build_launcher_fonts();
        engine_set_window(stub);
        settings = launcher_settings_load();
    }
    void TearDown() override {
        if (launcher) {
            headless->RemoveGuiWindow(launcher->GetName());
        }
        Port::launcher_set_picture_extractor({});
        headless->ShutdownImGui();
        launcher_fonts_reset_for_tests();
        Port::launcher_dialog_reset_for_tests();
        LauncherTest::TearDown();
    }
    void Open() {
        launcher = std::make_shared<Port::LauncherWindow>(
            Port::LauncherWindow::Links{&settings, &play, &quit, &restart, nullptr, stub});
        launcher->Init(nlohmann::json::object());
        launcher->Show();
        headless->AddGuiWindow(launcher);
    }
    // One GUI frame (which draws every window once).
    void Frame() {
        headless->BeginGuiFrame();
        headless->FinishGuiFrame();
    }
    // Moves the mouse to a design point, then presses and releases it over two frames.
    void Click(float x, float y) {
        const ImVec2 at = launcher->ToScreen(x, y);
        ImGui::GetIO().AddMousePosEvent(at.x, at.y);
        Frame();
        ImGui::GetIO().AddMouseButtonEvent(0, true);
        Frame();
        ImGui::GetIO().AddMouseButtonEvent(0, false);
        Frame();
    }
    const Port::DrawnText* Text(const std::string& text) const {
        for (const Port::DrawnText& t : launcher->DrawnTexts()) {
            if (t.text == text) {
                return &t;
            }
        }
        return nullptr;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (const Port::DrawnText& t : launcher->DrawnTexts()) {
            n += t.text == text ? 1 : 0;
        }
        return n;
    }
    std::string File(const std::string& name) const { return (gui.Dir().Path() / name).string(); }
    // Types into the focused field (a frame first: a field focused in this frame takes keys from the next).
    void Type(const std::string& text) {
        Frame();
        ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
        Frame();
        Testing::Press(ImGuiKey_Enter);
        Frame();
        Testing::Release(ImGuiKey_Enter);
        Frame();
    }

    std::shared_ptr<Testing::HeadlessGui> headless;
    std::shared_ptr<Testing::LauncherStubWindow> stub;
    std::shared_ptr<Port::LauncherWindow> launcher;
    LauncherSettings settings;
    bool play = false;
    bool quit = false;
    bool restart = false;
};

}  // namespace Testing

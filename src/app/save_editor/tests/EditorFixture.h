#pragma once

// The save editor's tests: the editor drawn on a headless GUI whose items are found by label and
// clicked with the mouse, over the files of EditorFiles.h.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "EditorFiles.h"
#include "app/save_editor/SaveEditorImpl.h"
#include "testing/GuiItems.h"
#include "testing/HeadlessGui.h"
#include "testing/StubWindow.h"

namespace EditorTesting {

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gui = std::make_shared<Testing::HeadlessGui>();
        window = std::make_shared<Testing::StubWindow>(gui, env.config);
        env.context->GetChildren().Add(window);
        window->Init();
        gui->Init();
        items = std::make_unique<Testing::GuiItems>();
        brevast_save::SetGameData(nullptr);
        impl().now_ms = [this] { return clock; };
    }
    void TearDown() override {
        items.reset();
        gui->ShutdownImGui();
        brevast_save::SetGameData(nullptr);
    }

    Port::SaveEditor::Impl& impl() { return editor.ImplForTests(); }
    std::filesystem::path File(const std::string& name) const { return env.Dir().Path() / name; }
    // Writes the image to a file and opens the editor on it.
    std::string OpenFlash(const Bytes& image, const std::string& name = "norvane.flash") {
        const std::filesystem::path path = File(name);
        WriteFile(path, image);
        std::string error;
        EXPECT_TRUE(editor.Open(path.string(), {}, -1, error)) << error;
        return path.string();
    }

    // A Game Boy save and its cartridge in the test's folder, as a Transfer Pak slot.
    Port::GameBoySlot GbSlot(const std::string& label, const std::string& save, const std::string& trainer,
                             const std::string& title) {
        WriteFile(File(save), Gen1SaveBytes(trainer));
        WriteFile(File(save + ".gb"), CartridgeBytes(title));
        return {label, File(save).string(), File(save + ".gb").string()};
    }

    // One GUI frame with `draw` inside a full-screen window (the editor by default).
    void Frame(const std::function<void()>& draw = nullptr) {
        items->Clear();
        gui->BeginGuiFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1280, 720));
        ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        if (draw) {
            draw();
        } else if (editor.IsOpen()) {
            editor.Draw(style, ImVec2(0, 0), ImVec2(1280, 720));
        }
        ImGui::End();
        gui->FinishGuiFrame();
    }
    // Clicks the item drawn with this label: moves there, presses and releases.
    // (nth: the n-th item of that label in drawing order; -1: the last.)
    void Click(const std::string& label, const std::function<void()>& draw = nullptr, int nth = -1) {
        Frame(draw);
        const Testing::GuiItem* item = nth < 0 ? items->Find(label) : items->FindNth(label, nth);
        ASSERT_NE(item, nullptr) << "no item " << label;
        const ImVec2 at = item->Centre();
        ImGui::GetIO().AddMousePosEvent(at.x, at.y);
        Frame(draw);
        ImGui::GetIO().AddMouseButtonEvent(0, true);
        Frame(draw);
        ImGui::GetIO().AddMouseButtonEvent(0, false);
        Frame(draw);
    }
    // Clicks into a text box, types the text, presses Enter.
    void Type(const std::string& label, const std::string& text, const std::function<void()>& draw = nullptr,
              int nth = -1) {
        Click(label, draw, nth);
        ImGui::GetIO().AddKeyEvent(ImGuiMod_Ctrl, true);
        ImGui::GetIO().AddKeyEvent(ImGuiKey_A, true);
        Frame(draw);
        ImGui::GetIO().AddKeyEvent(ImGuiKey_A, false);
        ImGui::GetIO().AddKeyEvent(ImGuiMod_Ctrl, false);
        ImGui::GetIO().AddKeyEvent(ImGuiKey_Delete, true);
        Frame(draw);
        ImGui::GetIO().AddKeyEvent(ImGuiKey_Delete, false);
        ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
        Frame(draw);
        Testing::Press(ImGuiKey_Enter);
        Frame(draw);
        Testing::Release(ImGuiKey_Enter);
        Frame(draw);
    }
    void Key(ImGuiKey key, bool ctrl = false) {
        if (ctrl) {
            ImGui::GetIO().AddKeyEvent(ImGuiMod_Ctrl, true);
        }
        Testing::Press(key);
        Frame();
        Testing::Release(key);
        if (ctrl) {
            ImGui::GetIO().AddKeyEvent(ImGuiMod_Ctrl, false);
        }
        Frame();
    }

    Testing::GuiContext env;
    std::shared_ptr<Testing::HeadlessGui> gui;
    std::shared_ptr<Testing::StubWindow> window;
    std::unique_ptr<Testing::GuiItems> items;
    Port::SaveEditor editor;
    Port::EditorHostStyle style;
    uint64_t clock = 1000;
};

}  // namespace EditorTesting

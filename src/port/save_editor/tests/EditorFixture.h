#pragma once

// The save editor's tests: flash images laid out and sealed by the game's own save format, and the
// editor drawn on a headless GUI whose items are found by label and clicked with the mouse.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/save_format/save_format.h"
#include "port/save/FlashModel.h"
#include "port/save/GameData.h"
#include "port/save/Gen1Save.h"
#include "port/save/Gen2Save.h"
#include "port/save/SaveText.h"
#include "port/save_editor/SaveEditorImpl.h"
#include "testing/GuiItems.h"
#include "testing/HeadlessGui.h"
#include "testing/StubWindow.h"

namespace EditorTesting {

using brevast_save::Bytes;
using brevast_save::Json;

inline uint8_t* ElementIn(Bytes& image, int32_t type, int32_t box, int32_t index, int copy) {
    SaveElement e{};
    EXPECT_TRUE(Save_FindElement(type, box, index, &e));
    return image.data() + Save_ImageOffset(e, copy);
}

inline uint32_t ElementSize(int32_t type) {
    return Save_GetBlockLayout(type)->size;
}

// Every element reset to the game's defaults and sealed in both copies, as after its first start.
inline Bytes ResetImage() {
    Bytes image(kSaveImageSize, 0xFF);
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        uint8_t* p = image.data() + Save_ImageOffset(e, 0);
        Save_WriteDefaultBytes(p, e.type, nullptr);
        Save_SealBytes(p, e.size, 1);
        std::memcpy(image.data() + Save_ImageOffset(e, 1), p, e.size);
    }
    return image;
}

// Changes one copy of an element and seals it again (valid) or breaks its sum.
inline void Damage(Bytes& image, int32_t type, int32_t box, int32_t index, int copy) {
    uint8_t* p = ElementIn(image, type, box, index, copy);
    p[ElementSize(type) - 1] ^= 0x5A;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    return brevast_save::ReadFileBytes(path.string());
}

// A first-generation battery save with a trainer's name and one creature in the party, checksums
// right.
inline Bytes Gen1SaveBytes(const std::string& trainer) {
    Bytes b(brevast_save::kGbSaveSize, 0);
    const Bytes name = brevast_save::EncodeGbText(trainer, 11, 0);
    std::copy(name.begin(), name.end(), b.begin() + 0x2598);
    const Json party = {{{"species", 25}, {"level", 10}, {"moves", {1}}, {"nickname", "ZAP"}, {"ot_name", trainer}}};
    const Bytes list = brevast_save::EncodeMonList(brevast_save::kGen1PartyLayout,
                                                   Bytes(brevast_save::kGen1PartyLayout.total, 0), party);
    std::copy(list.begin(), list.end(), b.begin() + 0x2F2C);
    brevast_save::Gen1Save save(b);
    save.FixChecksums({0, 1});
    return save.bytes();
}

// A second-generation battery save (Hemlar/Dovrin layout) with its checksums right.
inline Bytes Gen2SaveBytes() {
    brevast_save::Gen2Save save(Bytes(brevast_save::kGbSaveSize, 0), false);
    save.FixChecksums();
    return save.bytes;
}

// A cartridge image whose header title names an edition (empty: none).
inline Bytes CartridgeBytes(const std::string& title) {
    Bytes b(0x150, 0);
    std::copy(title.begin(), title.end(), b.begin() + 0x134);
    b[0x14A] = 1;  // not the Japanese release
    return b;
}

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

namespace EditorTesting {

// Synthetic game data: species 1, 25, 151 and 251 named, three moves, five items.
inline std::shared_ptr<const brevast_save::GameData> SyntheticGameData() {
    brevast_save::GameData d = brevast_save::GameData::Empty();
    d.species_names[1] = "SPROUTLE";
    d.species[1].level1_moves = {1, 2, 0, 0};
    d.species[1].type1 = 22;  // Grass
    d.species[1].type2 = 3;   // Poison
    d.species_names[25] = "ZAPLET";
    d.species[25].type1 = d.species[25].type2 = 23;  // Electric
    d.species_names[151] = "LASTONE";
    d.species_names[251] = "FINALIS";
    d.move_names[1] = "TAP";
    d.moves[1] = {40, 0, 35};
    d.move_names[2] = "CHOP";
    d.moves[2] = {50, 1, 25};
    d.move_names[3] = "BUZZ";
    d.moves[3] = {0, 23, 20};
    for (const auto& [number, name] : {std::pair{1, "ORB"}, std::pair{4, "BALL"}, std::pair{40, "TONIC"},
                                       std::pair{200, "KEYCARD"}, std::pair{201, "DISC"}}) {
        d.item_names[size_t(number)] = name;
    }
    return std::make_shared<const brevast_save::GameData>(std::move(d));
}

}  // namespace EditorTesting

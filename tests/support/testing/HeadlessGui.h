#pragma once

// A context with what the GUI needs (configuration and console variables in a temporary folder
// that is also VEV_HOME, the built-in archive, the console) and a headless Dear ImGui: the GUI's
// renderer glue claims texture support and uploads nothing, its platform glue sets a fixed display
// size and frame time. Keys go in with Press/Release (io.AddKeyEvent) before a Frame.
//
// Needs vev_window and vev_resource_builtin.

#include <cstdlib>
#include <memory>
#include <string>

#include <imgui.h>

#include "testing/GuiTextures.h"
#include "testing/TempDir.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/core/Context.h"
#include "vev/debug/Console.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"
#include "vev/window/gui/Gui.h"

namespace Testing {

// The headless glue; Base is Vev::Gui or a GUI class derived from it.
template <typename Base = Vev::Gui>
class HeadlessGuiOf : public Base {
  public:
    using Base::Base;
    ImVec2 displaySize{1280.0f, 720.0f};
    int renders = 0;
    int platformShutdowns = 0;
    int rendererShutdowns = 0;

    void InitRendererBackend() override {
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    }
    void NewPlatformFrame() override {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = displaySize;
        io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
        io.DeltaTime = 1.0f / 60.0f;
    }
    void RenderDrawData(ImDrawData*) override {
        // Textures the backend would create are marked as made, so ImGui does not ask again.
        MarkGuiTexturesMade();
        renders++;
    }
    void ShutdownPlatformBackend() override { platformShutdowns++; }
    void ShutdownRendererBackend() override { rendererShutdowns++; }
};
using HeadlessGui = HeadlessGuiOf<>;

class GuiContext {
  public:
    GuiContext() {
        setenv("VEV_HOME", mDir.Path().c_str(), 1);
        context = Vev::Context::CreateInstance("Norvane Test", "nt");
        context->Init(nlohmann::json::object());
        config = std::make_shared<Vev::Config>(mDir.File("norvane.cfg.json"));
        context->GetChildren().Add(config);
        cvars = std::make_shared<Vev::ConsoleVariable>(config);
        context->GetChildren().Add(cvars);
        resources = std::make_shared<Vev::ResourceManager>(nullptr);
        resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(),
                                     Vev::GetBuiltinArchiveSize());
        resources->Init(nlohmann::json::object());
        context->GetChildren().Add(resources);
        console = std::make_shared<Vev::Console>();
        context->GetChildren().Add(console);
        console->Init(nlohmann::json::object());
    }
    ~GuiContext() { unsetenv("VEV_HOME"); }

    const TempDir& Dir() const { return mDir; }

  private:
    // First, so that it goes last.
    TempDir mDir{"norvane-gui"};

  public:
    std::shared_ptr<Vev::Context> context;
    std::shared_ptr<Vev::Config> config;
    std::shared_ptr<Vev::ConsoleVariable> cvars;
    std::shared_ptr<Vev::ResourceManager> resources;
    std::shared_ptr<Vev::Console> console;
};

inline void Press(ImGuiKey key) {
    ImGui::GetIO().AddKeyEvent(key, true);
}
inline void Release(ImGuiKey key) {
    ImGui::GetIO().AddKeyEvent(key, false);
}

}  // namespace Testing

#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/mapping/ControllerDefaultMappings.h"
#include "vev/controller/controldevice/controller/mapping/mouse/WheelHandler.h"
#include "testing/StubGui.h"
#include "testing/StubWindow.h"

namespace ControllerTest {

// The deck's services without ports: what mappings, buttons and sticks use.
class TestDeck : public Vev::ControlDeck {
  public:
    TestDeck(std::shared_ptr<Vev::ControllerDefaultMappings> defaults, std::shared_ptr<Vev::Window> window,
             std::shared_ptr<Vev::ConsoleVariable> consoleVariables)
        : Vev::ControlDeck({}, std::move(defaults), {}, std::move(window), std::move(consoleVariables)) {}

    void StartWheelHandler() { mWheelHandler = std::make_shared<Vev::WheelHandler>(mWindow); }
    void WriteToPad(OSContPad*) override {}
};

// A headless Dear ImGui context of 1000 x 600 with the game view "Main Game" at (0, 0, 640, 480)
// and a "Settings" window at (700, 0, 200, 200); other points are over no window.
class HeadlessGui {
  public:
    HeadlessGui() {
        mContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1000, 600);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        Frame();
        Frame();
    }
    ~HeadlessGui() { ImGui::DestroyContext(mContext); }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    // One GUI frame with the two windows; extra runs inside "Settings".
    void Frame(const std::function<void()>& extra = nullptr, const std::function<void()>& outside = nullptr) {
        ImGui::GetIO().MousePos = mMouse;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(640, 480));
        ImGui::Begin("Main Game", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(700, 0));
        ImGui::SetNextWindowSize(ImVec2(200, 200));
        ImGui::Begin("Settings", nullptr, ImGuiWindowFlags_NoDecoration);
        if (extra) {
            extra();
        }
        ImGui::End();
        if (outside) {
            outside();
        }
        ImGui::Render();
    }
    void MoveMouse(float x, float y) {
        mMouse = ImVec2(x, y);
        Frame();
        Frame();
    }
    uint32_t GameViewId() const { return ImGui::FindWindowByName("Main Game")->ID; }

  private:
    ImGuiContext* mContext;
    ImVec2 mMouse{100, 100};
};

// A fresh application folder (VEV_HOME), console variables in it, an initialised stub window with a
// stub GUI, and a deck with built-in console defaults. Mappings made here save into the folder.
class DeckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mDir = std::filesystem::temp_directory_path() / (std::string("norvane-controller-") + info->test_suite_name() +
                                                         "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
        ::setenv("VEV_HOME", mDir.c_str(), 1);
        mConfig = std::make_shared<Vev::Config>((mDir / "norvane.cfg.json").string());
        cvars = std::make_shared<Vev::ConsoleVariable>(mConfig);
        cvars->MarkInitialized();
        gui = std::make_shared<Testing::StubGui>();
        window = std::make_shared<Testing::StubWindow>();
        window->SetGui(gui);
        window->MarkInitialized();
        deck = std::make_shared<TestDeck>(std::make_shared<LUX::ControllerDefaultMappings>(), window, cvars);
        deck->StartWheelHandler();
        deck->MarkInitialized();
    }
    void TearDown() override {
        deck.reset();
        std::filesystem::remove_all(mDir);
        ::unsetenv("VEV_HOME");
    }

    // What the configuration file holds for the name (after a save), as the console variables
    // read back from the file.
    bool Stored(const std::string& name) {
        auto reread = std::make_shared<Vev::ConsoleVariable>(std::make_shared<Vev::Config>(ConfigPath()));
        reread->Load();
        return reread->Get(name.c_str()) != nullptr;
    }
    std::string ConfigPath() const { return (mDir / "norvane.cfg.json").string(); }

    std::filesystem::path mDir;
    std::shared_ptr<Vev::Config> mConfig;
    std::shared_ptr<Vev::ConsoleVariable> cvars;
    std::shared_ptr<Testing::StubGui> gui;
    std::shared_ptr<Testing::StubWindow> window;
    std::shared_ptr<TestDeck> deck;
};

}  // namespace ControllerTest

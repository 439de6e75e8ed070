/*
 * Checks how a window works with its config, its GUI and its mouse state manager, using stub
 * windows in place of a real one. The fixture gives each test a Config on a file in a temporary
 * directory, so a test can read back what the window wrote, either through the same Config or by
 * opening the file again. Most windows here sit on the stack; the one that has to complete Init is
 * held by a shared_ptr, because Init needs a shared owner.
 */
#include "vev/window/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "testing/LogCapture.h"
#include "testing/StubGui.h"
#include "testing/StubWindow.h"
#include "testing/TempDir.h"
#include "vev/config/Config.h"
#include "vev/controller/MouseStateManager.h"

namespace {

// A window that names the backends as the program's window does.
class NamedWindow : public Testing::StubWindow {
  public:
    using Testing::StubWindow::StubWindow;
    std::string GetWindowBackendName() override {
        switch (GetWindowBackend()) {
            case 1:
                return "DirectX 11";
            case 2:
                return "OpenGL";
            case 4:
                return "Vulkan";
            default:
                return "";
        }
    }
};

class WindowTest : public ::testing::Test {
  protected:
    // Declared before config because members are built in order and the config path comes from
    // dir. Destruction runs in reverse, so the Config goes before the directory does.
    Testing::TempDir dir{"norvane-window"};
    std::shared_ptr<Vev::Config> config = std::make_shared<Vev::Config>(dir.File("norvane.cfg.json"));
};

TEST_F(WindowTest, SavedBackendFallsBackToTheFirstAvailable) {
    struct Case {
        const char* what;
        nlohmann::json saved;  // null: the key is absent
        std::vector<int32_t> available;
        int32_t expected;
        const char* logged;  // the value in the trace line, or null for none
    };
    // With 4 saved and only 2 on offer, the answer is 2 and the trace names the refused id, (4).
    // The negative case gives -1 by the same fallback: -1 is refused although listed, and the
    // first entry happens to be -1. An empty list also ends in -1, as there is nothing to fall
    // back to.
    const Case cases[] = {
        {"absent", nullptr, {1, 2}, 1, "(-1)"},
        {"saved and available", 2, {1, 2}, 2, nullptr},
        {"saved but not offered", 4, {2}, 2, "(4)"},
        {"negative though listed", -1, {-1, 2}, -1, "(-1)"},
        {"no backends", 2, {}, -1, "(2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One file per case, so an id saved by one case cannot be read by the next.
        auto cfg = std::make_shared<Vev::Config>(dir.File(std::string(c.what) + ".json"));
        // Leaving the key unset is what makes the absent case; its trace shows that the lookup
        // then works with -1.
        if (!c.saved.is_null()) {
            cfg->SetInt("Window.Backend.Id", c.saved.get<int32_t>());
        }
        Testing::StubWindow window(nullptr, cfg);
        for (int32_t id : c.available) {
            window.AddAvailableWindowBackend(id);
        }
        Testing::LogCapture log;
        EXPECT_EQ(window.GetSavedWindowBackend(), c.expected);
        if (c.logged != nullptr) {
            EXPECT_EQ(log.Count(std::string("matching id from config file ") + c.logged), 1u) << log.Text();
        } else {
            EXPECT_EQ(log.Count("Could not find"), 0u);
        }
    }
}

TEST_F(WindowTest, AvailabilityRefusesNegativeIds) {
    Testing::StubWindow window(nullptr, config);
    window.AddAvailableWindowBackend(-1);
    window.AddAvailableWindowBackend(2);
    window.AddAvailableWindowBackend(2);
    EXPECT_FALSE(window.IsAvailableWindowBackend(-1));
    EXPECT_TRUE(window.IsAvailableWindowBackend(2));
    EXPECT_FALSE(window.IsAvailableWindowBackend(4));
    // Adding filters nothing: -1 and both 2s are stored, which makes three entries. The sign is
    // tested only when availability is asked for.
    EXPECT_EQ(window.GetAvailableWindowBackends()->size(), 3u) << "no duplicate check";
}

TEST_F(WindowTest, SetWindowBackendSavesIdAndName) {
    NamedWindow window(nullptr, config);
    window.SetWindowBackend(2);
    EXPECT_EQ(window.GetWindowBackend(), 2);
    // A second Config on the same path has to read the file, so this proves that the values
    // reached the disk and not just the shared object.
    Vev::Config reread(dir.File("norvane.cfg.json"));
    EXPECT_EQ(reread.GetInt("Window.Backend.Id", 0), 2);
    EXPECT_EQ(reread.GetString("Window.Backend.Name", ""), "OpenGL");
}

TEST_F(WindowTest, SaveWindowToConfigWritesOnlyTheCurrentModesKeys) {
    Testing::StubWindow window(nullptr, config);
    window.width = 1280;
    window.height = 720;
    window.posX = -10;
    window.posY = 40;
    // This save runs windowed and writes the size and position keys. The next one runs in
    // fullscreen and must leave these values as they are.
    window.SaveWindowToConfig();
    window.fullscreen = true;
    window.width = 1920;
    window.height = 1080;
    window.SaveWindowToConfig();
    EXPECT_TRUE(config->GetBool("Window.Fullscreen.Enabled", false));
    EXPECT_EQ(config->GetInt("Window.Fullscreen.Width", 0), 1920);
    EXPECT_EQ(config->GetInt("Window.Fullscreen.Height", 0), 1080);
    EXPECT_EQ(config->GetInt("Window.Width", 0), 1280) << "windowed size kept";
    EXPECT_EQ(config->GetInt("Window.Height", 0), 720);
    EXPECT_EQ(config->GetInt("Window.PositionX", 0), -10);
    EXPECT_EQ(config->GetInt("Window.PositionY", 0), 40);
    EXPECT_FLOAT_EQ(window.GetAspectRatio(), 1.7777778f);
}

TEST_F(WindowTest, ConfigurationAccessNeedsAConfig) {
    Testing::StubWindow window(nullptr, nullptr);
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and could not share one initializer list.
    for (auto call : {+[](Vev::Window& w) { w.SaveWindowToConfig(); }, +[](Vev::Window& w) { w.SetWindowBackend(2); },
                      +[](Vev::Window& w) { (void)w.GetSavedWindowBackend(); }}) {
        try {
            call(window);
            // Reached only when the call returned normally. The catch is written out, rather than
            // using EXPECT_THROW, so that the message can be compared too.
            ADD_FAILURE() << "no throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Window requires Config dependency");
        }
    }
}

// Counts its shutdowns.
class CountingGui : public Testing::StubGui {
  public:
    // The counter belongs to the caller and must outlive this object.
    explicit CountingGui(int* shutdowns) : mShutdowns(shutdowns) {}
    void ShutdownImGui() override { ++*mShutdowns; }

  private:
    int* mShutdowns;
};

TEST_F(WindowTest, InitAddsTheGuiOnceAndWiresTheMouseStateManager) {
    int shutdowns = 0;
    auto gui = std::make_shared<CountingGui>(&shutdowns);
    {
        auto window = std::make_shared<Testing::StubWindow>(gui, config);
        // Added by hand before Init, so the count of one below shows that Init looks for the GUI
        // before adding it.
        window->GetChildren().Add(gui);
        window->Init();
        EXPECT_TRUE(window->IsInitialized());
        EXPECT_EQ(window->GetChildren().GetAll()->size(), 1u) << "a GUI already among the children stays once";
        ASSERT_NE(window->GetMouseStateManager(), nullptr);
        EXPECT_EQ(window->GetLastScancode(), -1);

        // The manager drives this window: a capture toggle reaches it.
        window->GetMouseStateManager()->ToggleMouseCapture();
        EXPECT_TRUE(window->mouseCaptured);

        window->SetForceCursorVisibility(true);
        EXPECT_TRUE(window->GetMouseStateManager()->GetCursorAutoHideDisabled());
        window->SetMouseAutoCapture(true);
        EXPECT_TRUE(window->GetMouseAutoCapture());
        // The two hold each other for the program's life; break the cycle to see the destructor.
        window->GetMouseStateManager()->SetWindow(nullptr);
    }
    // The test still holds gui here, so the shutdown came from the window's destruction and not
    // from the GUI's own.
    EXPECT_EQ(shutdowns, 1) << "the window shuts its GUI down when destroyed";
}

TEST_F(WindowTest, InitNeedsASharedOwner) {
    // No shared_ptr owns a window on the stack, so asking it for a shared pointer to itself
    // throws.
    Testing::StubWindow window(nullptr, config);
    EXPECT_THROW(window.Init(), std::bad_weak_ptr);
}

TEST_F(WindowTest, ToggleFullscreenSavesThePlacementFirst) {
    Testing::StubWindow window(nullptr, config);
    window.width = 800;
    window.height = 600;
    window.ToggleFullscreen();
    EXPECT_TRUE(window.IsFullscreen());
    // The default passed is true, so reading false means the key was really written, and written
    // while the window was still windowed.
    EXPECT_FALSE(config->GetBool("Window.Fullscreen.Enabled", true));
    EXPECT_EQ(config->GetInt("Window.Width", 0), 800);
}

}  // namespace

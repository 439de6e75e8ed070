#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/HeadlessGui.h"
#include "testing/LogCapture.h"
#include "testing/StubWindow.h"
#include "vev/window/gui/GameOverlay.h"

namespace {

struct Drawn {
    float x, y, alpha;
    std::string text;
};

// Records every text it draws, then draws it as the overlay does.
class RecordingOverlay : public Vev::GameOverlay {
  public:
    using Vev::GameOverlay::GameOverlay;
    std::vector<Drawn> drawn;

  protected:
    void DrawText(float x, float y, bool shadow, ImVec4 color, const char* text) override {
        drawn.push_back({x, y, color.w, text});
        Vev::GameOverlay::DrawText(x, y, shadow, color, text);
    }
};

class OverlayTest : public testing::Test {
  protected:
    void SetUp() override {
        window = std::make_shared<Testing::StubWindow>(nullptr, env.config);
        env.context->GetChildren().Add(window);
        overlay = std::make_shared<RecordingOverlay>(env.context, env.resources, env.cvars, window);
        overlay->Init();
        gui = std::make_shared<Testing::HeadlessGui>(std::vector<std::shared_ptr<Vev::GuiWindow>>{}, env.context,
                                                     env.cvars, window, env.config, env.resources, overlay);
        window->SetGui(gui);
        gui->Init();
        ASSERT_EQ(gui->GetGameOverlay(), overlay);  // an initialised overlay is kept
    }
    void TearDown() override { gui->ShutdownImGui(); }
    // One GUI frame in which the overlay is drawn.
    void Frame() {
        overlay->drawn.clear();
        gui->BeginImGuiFrame();
        overlay->Draw();
        gui->RenderImGuiFrame();
    }

    Testing::GuiContext env;
    std::shared_ptr<Testing::StubWindow> window;
    std::shared_ptr<RecordingOverlay> overlay;
    std::shared_ptr<Testing::HeadlessGui> gui;
};

TEST_F(OverlayTest, ANotificationOfThirtyLastsSixHundredAndOneFramesAndFades) {
    overlay->AddNotification(30.0f, true, "Saved");
    int frames = 0;
    float previousAlpha = 2.0f;
    for (int i = 0; i < 700; i++) {
        Frame();
        if (overlay->drawn.empty()) {
            break;
        }
        ASSERT_EQ(overlay->drawn.size(), 1u);
        if (frames == 0) {
            EXPECT_EQ(overlay->drawn[0].alpha, 1.0f);
        }
        EXPECT_LT(overlay->drawn[0].alpha, previousAlpha);
        previousAlpha = overlay->drawn[0].alpha;
        frames++;
    }
    EXPECT_EQ(frames, 601);
    // The spent entry goes at the cleanup after the next addition.
    EXPECT_EQ(overlay->GetNotificationCount(), 1u);
    overlay->AddNotification(0.0f, true, "never shown");
    Frame();
    EXPECT_TRUE(overlay->drawn.empty());
    EXPECT_EQ(overlay->GetNotificationCount(), 0u);
    EXPECT_NE(overlay->GetOverlayWindowId(), 0u);
}

TEST_F(OverlayTest, NotificationsStackFromTheLowerRightAndShowTheirTextLiterally) {
    overlay->AddNotification(5.0f, true, "first");
    overlay->AddNotification(5.0f, true, "%s", "100% of %d files");  // outside text as an argument
    overlay->AddNotification(5.0f, true, "50%% done");
    Frame();
    ASSERT_EQ(overlay->drawn.size(), 3u);
    const float width = 1280.0f, height = 720.0f;
    const float tops[] = {height - 40.0f, height - 70.0f, height - 100.0f};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(overlay->drawn[i].y, tops[i]);
        EXPECT_FLOAT_EQ(overlay->drawn[i].x + overlay->GetTextWidth(overlay->drawn[i].text.c_str()), width - 40.0f);
    }
    EXPECT_EQ(overlay->drawn[0].text, "first");
    EXPECT_EQ(overlay->drawn[1].text, "100% of %d files");
    EXPECT_EQ(overlay->drawn[2].text, "50% done");
}

TEST_F(OverlayTest, ManyNotificationsAtOnceNeverShareAnEntry) {
    for (int i = 0; i < 200; i++) {
        overlay->AddNotification(1.0f, true, "n%d", i);
    }
    EXPECT_EQ(overlay->GetNotificationCount(), 200u);
    Frame();
    EXPECT_EQ(overlay->drawn.size(), 200u);
}

TEST_F(OverlayTest, FontsThatAreNotLoadedAreRefused) {
    Testing::LogCapture log("%v", spdlog::level::err);
    overlay->SetCurrentFont("Missing");
    EXPECT_TRUE(log.Has("Failed to set current font: Missing"));
    EXPECT_EQ(overlay->GetCurrentFont(), "Default");
    EXPECT_FALSE(env.cvars->Get("gOverlayFont"));
    overlay->LoadFont("Nope", 16.0f, std::string("fonts/no-such-font.ttf"));
    EXPECT_TRUE(log.Has("Failed to load font: Nope"));
}

TEST(OverlayStartUp, NeedsItsDependencies) {
    auto overlay = std::make_shared<Vev::GameOverlay>(nullptr, nullptr, nullptr, nullptr);
    try {
        overlay->Init();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Component 'GameOverlay' requires dependency 'ResourceManager' to exist before use");
    }
}

}  // namespace

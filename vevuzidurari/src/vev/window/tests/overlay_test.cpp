#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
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
    // One GUI frame in which the overlay is drawn, `seconds` after the one before.
    void Frame(float seconds = 1.0f / 60.0f) {
        overlay->drawn.clear();
        gui->BeginImGuiFrame();
        ImGui::GetIO().DeltaTime = seconds;
        overlay->Draw();
        gui->RenderImGuiFrame();
    }

    Testing::GuiContext env;
    std::shared_ptr<Testing::StubWindow> window;
    std::shared_ptr<RecordingOverlay> overlay;
    std::shared_ptr<Testing::HeadlessGui> gui;
};

// A notification's duration is seconds of drawn time, whatever the frame rate: each frame takes
// ImGui's frame time, at most a tenth of a second (a frame after a long wait takes no more). It
// fades from full strength on its first frame.
TEST_F(OverlayTest, ANotificationLastsItsSecondsAtAnyFrameRateAndFades) {
    struct Case {
        float frameSeconds;
        int frames;
    } cases[] = {{1.0f / 60.0f, 1800}, {1.0f / 144.0f, 4320}, {0.05f, 600}, {20.0f, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameSeconds);
        overlay->ClearNotifications();
        overlay->AddNotification(30.0f, true, "Saved");
        int frames = 0;
        float previousAlpha = 2.0f;
        for (int i = 0; i < 5000; i++) {
            Frame(c.frameSeconds);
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
        EXPECT_NEAR(frames, c.frames, 1);
    }
    // The spent entry goes at the cleanup after the next addition.
    EXPECT_EQ(overlay->GetNotificationCount(), 1u);
    overlay->AddNotification(0.0f, true, "never shown");
    Frame();
    EXPECT_TRUE(overlay->drawn.empty());
    EXPECT_EQ(overlay->GetNotificationCount(), 0u);
    EXPECT_NE(overlay->GetOverlayWindowId(), 0u);
}

// A held notification stays at full strength while it is held again within its hold, however long
// that goes on; held again it takes its new text in its own place (no second one); no longer held
// it fades over its seconds and goes; held again while fading it is back at full strength; and
// withdrawn it is gone at once, the others staying where they are.
TEST_F(OverlayTest, AHeldNotificationStaysWhileItIsHeldThenFades) {
    overlay->AddNotification(600.0f, true, "other");
    overlay->HoldNotification("card", "not written", 2.0f, 30.0f);
    for (int i = 0; i < 3600; i++) {  // a minute at 60 frames a second, held again every second
        if (i % 60 == 59) {
            overlay->HoldNotification("card", i < 1800 ? "not written" : "still not written", 2.0f, 30.0f);
        }
        Frame();
        ASSERT_EQ(overlay->drawn.size(), 2u) << i;
        ASSERT_EQ(overlay->drawn[1].alpha, 1.0f) << i;
    }
    EXPECT_EQ(overlay->drawn[1].text, "still not written");
    EXPECT_EQ(overlay->GetNotificationCount(), 2u);
    // No longer held: two seconds more at full strength, then thirty of fading.
    int frames = 0;
    for (; frames < 3000; frames++) {
        Frame();
        if (overlay->drawn.size() < 2) {
            break;
        }
        if (frames == 1000) {
            EXPECT_LT(overlay->drawn[1].alpha, 1.0f);
            overlay->HoldNotification("card", "not written", 2.0f, 30.0f);
        }
    }
    EXPECT_NEAR(frames, 1000 + 32 * 60, 2);
    overlay->HoldNotification("card", "not written", 2.0f, 30.0f);
    Frame();
    ASSERT_EQ(overlay->drawn.size(), 2u);
    overlay->WithdrawNotification("card");
    overlay->WithdrawNotification("nothing under this key");
    Frame();
    ASSERT_EQ(overlay->drawn.size(), 1u);
    EXPECT_EQ(overlay->drawn[0].text, "other");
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

// A notification wider than the window less 40 pixels on each side is drawn in lines of that
// width, beginning at one edge, the widest ending 40 pixels from the right edge, the last where a
// one-line notification's would be; the next one stacks 30 pixels above its first line. Nothing
// of its text is lost.
TEST_F(OverlayTest, ANotificationWiderThanTheWindowIsWrappedToIt) {
    const std::string path = "/home/player/some/very/long/folder/names/that/go/on/and/on/" + std::string(40, 'x') +
                             "/saves/norvane.flash";
    const std::string text = path + " held 135185 bytes, more than a save's 131072: the whole file is kept as " +
                             path + ".original, and the save keeps its first 131072 bytes";
    overlay->AddNotification(5.0f, true, "%s", text.c_str());
    overlay->AddNotification(5.0f, true, "short");
    overlay->AddNotification(5.0f, true, "two\nlines");
    Frame();
    const float width = 1280.0f, height = 720.0f;
    const float lineHeight = ImGui::GetFontSize();
    ASSERT_GT(overlay->drawn.size(), 4u);
    const size_t lines = overlay->drawn.size() - 3;
    std::string joined;
    float widest = 0.0f;
    for (size_t i = 0; i < lines; i++) {
        const Drawn& d = overlay->drawn[i];
        const float w = overlay->GetTextWidth(d.text.c_str());
        EXPECT_LE(w, width - 80.0f) << d.text;
        widest = std::max(widest, w);
        EXPECT_FLOAT_EQ(d.x, overlay->drawn[0].x) << d.text;
        EXPECT_FLOAT_EQ(d.y, height - 40.0f - static_cast<float>(lines - 1 - i) * lineHeight) << i;
        joined += d.text;
    }
    EXPECT_FLOAT_EQ(overlay->drawn[0].x + widest, width - 40.0f);
    std::string spaceless = text;
    spaceless.erase(std::remove(spaceless.begin(), spaceless.end(), ' '), spaceless.end());
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    EXPECT_EQ(joined, spaceless);
    const Drawn& shortOne = overlay->drawn[lines];
    EXPECT_EQ(shortOne.text, "short");
    EXPECT_FLOAT_EQ(shortOne.y, overlay->drawn.front().y - 30.0f);
    // A line break in a narrow text makes two lines too, stacked as a wrapped notification's.
    EXPECT_EQ(overlay->drawn[lines + 1].text, "two");
    EXPECT_EQ(overlay->drawn[lines + 2].text, "lines");
    EXPECT_FLOAT_EQ(overlay->drawn[lines + 2].y, shortOne.y - 30.0f);
    EXPECT_FLOAT_EQ(overlay->drawn[lines + 1].y, shortOne.y - 30.0f - lineHeight);
}

// Wrapping by a measure of 10 per byte: at spaces, at a path's separators when a word is wider
// than a line, between characters (never inside one) when that is not enough, at line breaks;
// a line holds at least one character.
TEST(OverlayWrap, BreaksAtSpacesThenSeparatorsThenCharacters) {
    const auto measure = [](std::string_view piece) { return 10.0f * static_cast<float>(piece.size()); };
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fits on one", 200.0f, {"fits on one"}},
        {"the save   keeps its first bytes", 100.0f, {"the save", "keeps its", "first", "bytes"}},
        {"kept as /a/bb/ccc/dd.flash now", 80.0f, {"kept as", "/a/bb/", "ccc/", "dd.flash", "now"}},
        {"C:\\Saves\\norvane.flash", 100.0f, {"C:\\Saves\\", "norvane.fl", "ash"}},
        {"abcdefghij", 40.0f, {"abcd", "efgh", "ij"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 30.0f, {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}},
        {"one\ntwo three", 70.0f, {"one", "two", "three"}},
        {"ab", 1.0f, {"a", "b"}},
        {"", 100.0f, {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vev::GameOverlay::WrapText(c.text, c.width, measure), c.lines) << c.text;
    }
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

/*
 * Checks both states of the console-variable bridge: without a component the getters hand back the
 * caller's default and the other calls vanish, and with one installed the same calls reach it. The
 * fixture removes the component after each test, because the bridge keeps it in a global that
 * would otherwise carry over into the next test.
 */
#include "vev/bridge/consolevariablebridge.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

class CVarBridge : public ::testing::Test {
  protected:
    void TearDown() override { CVarBridgeSetInstance(nullptr); }
};

TEST_F(CVarBridge, AnswersNeutrallyWithoutAComponent) {
    CVarBridgeSetInstance(nullptr);
    CVarSetInteger("gLate", 5);
    CVarRegisterInteger("gLate", 6);
    CVarSetString("gText", "x");
    CVarSetColor("gC", Vev::CVarColor{1, 2, 3, 4});
    CVarClear("gLate");
    CVarClearBlock("g");
    CVarCopy("gLate", "gOther");
    CVarLoad();
    CVarSave();

    EXPECT_EQ(CVarGetInteger("gLate", 11), 11);
    EXPECT_EQ(CVarGetFloat("gLate", 1.5f), 1.5f);
    const char* fallback = "fallback";
    // Compares the pointers and not the text: the very default that was passed in must come back.
    EXPECT_EQ(CVarGetString("gText", fallback), fallback);
    const Vev::CVarColor c = CVarGetColor("gC", Vev::CVarColor{9, 8, 7, 6});
    EXPECT_EQ((std::array<int, 4>{c.r, c.g, c.b, c.a}), (std::array<int, 4>{9, 8, 7, 6}));
    const Vev::CVarColor24 c24 = CVarGetColor24("gC", Vev::CVarColor24{4, 5, 6});
    EXPECT_EQ((std::array<int, 3>{c24.r, c24.g, c24.b}), (std::array<int, 3>{4, 5, 6}));
    EXPECT_EQ(CVarGet("gLate"), nullptr);
    EXPECT_EQ(CVarBridgeGetInstance(), nullptr);

    // What was dropped before the component existed does not appear later.
    auto cvars = std::make_shared<Vev::ConsoleVariable>(nullptr);
    CVarBridgeSetInstance(cvars);
    EXPECT_EQ(CVarGetInteger("gLate", 11), 11);
}

TEST_F(CVarBridge, ForwardsToTheInstalledComponent) {
    auto cvars = std::make_shared<Vev::ConsoleVariable>(nullptr);
    CVarBridgeSetInstance(cvars);
    EXPECT_EQ(CVarBridgeGetInstance(), cvars);

    CVarSetInteger("gInt", 3);
    // Registering must not replace a value that is already set, so gInt stays 3 and the copy made
    // further down is 3 as well.
    CVarRegisterInteger("gInt", 4);
    CVarSetFloat("gFloat", 0.5f);
    CVarRegisterColor24("gRGB", Vev::CVarColor24{1, 2, 3});
    CVarSetString("gText", "first");
    const char* text = CVarGetString("gText", "");
    CVarSetString("gText", "second");
    CVarCopy("gInt", "gIntCopy");

    EXPECT_EQ(CVarGetInteger("gInt", 0), 3);
    EXPECT_EQ(CVarGetInteger("gIntCopy", 0), 3);
    EXPECT_EQ(CVarGetFloat("gFloat", 0.0f), 0.5f);
    // A colour stored without alpha reads back as opaque when asked for with alpha.
    EXPECT_EQ(CVarGetColor("gRGB", Vev::CVarColor{}).a, 255);
    EXPECT_STREQ(text, "first") << "text handed out stays valid after a later set";
    EXPECT_STREQ(CVarGetString("gText", ""), "second");
    ASSERT_NE(CVarGet("gFloat"), nullptr);
    EXPECT_EQ(CVarGet("gFloat")->Type, Vev::CVarType::Float);
}

}  // namespace

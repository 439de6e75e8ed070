/*
 * Drives Vev::FileDrop through plain handler functions and a stub window whose GUI hands out a
 * recording overlay. The handlers note their calls in file-wide variables, the overlay keeps the
 * notifications it is sent, and a log capture holds the warnings, so a test sets a file and then
 * compares these three records. SetUp resets the variables and builds a new GUI, window and drop
 * for each test. The last test also builds drops on a null window and on an uninitialised one, to
 * see which state an exception leaves behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "vev/window/FileDrop.h"
#include "vev/window/Window.h"
#include "vev/window/gui/GameOverlay.h"
#include "vev/window/gui/Gui.h"
#include "testing/StubWindow.h"
#include "testing/LogCapture.h"

namespace {

struct Notification {
    float seconds;
    std::string text;
};

class FakeOverlay : public Vev::GameOverlay {
  public:
    std::vector<Notification> shown;

  protected:
    // Does not pass the notification on to the base class, so nothing has to be drawn and `shown`
    // is its only trace.
    void PostNotification(float seconds, const std::string& text) override { shown.push_back({seconds, text}); }
};

class FakeGui : public Vev::Gui {
  public:
    // Held as the concrete type so that a test can read `shown`, while GetGameOverlay gives out
    // the same object as its base type.
    std::shared_ptr<FakeOverlay> overlay = std::make_shared<FakeOverlay>();
    std::shared_ptr<Vev::GameOverlay> GetGameOverlay() override { return overlay; }
};

using FakeWindow = Testing::StubWindow;

// The handlers receive nothing but a path, so they report through globals. These outlive a test,
// which is why SetUp has to reset them.
std::vector<std::string> gCalls;
bool gAcceptA = false;

// Records the call even when it declines. With gAcceptA false it notes "A:/tmp/one.z64" and
// returns false, which passes the file on to the next handler.
bool HandlerA(const char* path) {
    gCalls.push_back(std::string("A:") + path);
    return gAcceptA;
}
bool HandlerB(const char* path) {
    gCalls.push_back(std::string("B:") + path);
    return true;
}
bool Throwing(const char*) {
    throw std::runtime_error("handler failed");
}

class FileDropTest : public testing::Test {
  protected:
    void SetUp() override {
        gCalls.clear();
        gAcceptA = false;
        mGui = std::make_shared<FakeGui>();
        mWindow = std::make_shared<FakeWindow>(mGui);
        // A drop that needs the window throws if this has not been called, as the failure test
        // below shows.
        mWindow->MarkInitialized();
        mDrop = std::make_shared<Vev::FileDrop>(mWindow);
        mLog = std::make_unique<Testing::LogCapture>("[%l] %v", spdlog::level::warn);
    }
    // Members are destroyed in reverse order of declaration, so without this the capture would
    // outlive the drop, the window and the GUI.
    void TearDown() override { mLog.reset(); }

    std::unique_ptr<Testing::LogCapture> mLog;
    std::shared_ptr<FakeGui> mGui;
    std::shared_ptr<FakeWindow> mWindow;
    std::shared_ptr<Vev::FileDrop> mDrop;
};

TEST_F(FileDropTest, HandlersRunInRegistrationOrderUntilOneTakesTheFile) {
    ASSERT_TRUE(mDrop->RegisterDropHandler(HandlerA));
    ASSERT_TRUE(mDrop->RegisterDropHandler(HandlerB));
    EXPECT_TRUE(mDrop->SetDroppedFile("/tmp/one.z64"));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A:/tmp/one.z64", "B:/tmp/one.z64"}));

    gCalls.clear();
    gAcceptA = true;
    // Offers the stored file again without setting it. A now accepts, so B must not be reached.
    EXPECT_TRUE(mDrop->CallHandlers());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A:/tmp/one.z64"}));
    EXPECT_EQ(mLog->Text(), "");
    EXPECT_TRUE(mGui->overlay->shown.empty());
    // A handled file stays available until it is cleared.
    EXPECT_STREQ(mDrop->GetDroppedFile(), "/tmp/one.z64");
    EXPECT_TRUE(mDrop->HasDroppedFile());
}

TEST_F(FileDropTest, UnhandledFileWarnsAndShowsANotification) {
    EXPECT_FALSE(mDrop->SetDroppedFile("a.txt"));
    EXPECT_EQ(mLog->Text(), "[warning] Dropped file a.txt not handled by any registered.\n");
    ASSERT_EQ(mGui->overlay->shown.size(), 1u);
    EXPECT_EQ(mGui->overlay->shown[0].seconds, 30.0f);
    EXPECT_EQ(mGui->overlay->shown[0].text, "Unsupported file dropped, ignoring");
}

TEST_F(FileDropTest, SecondDropOverwritesWithAWarningUnlessCleared) {
    // HandlerB takes each file, which keeps the "not handled" warning out of the log text compared
    // below.
    mDrop->RegisterDropHandler(HandlerB);
    mDrop->SetDroppedFile("first");
    mDrop->SetDroppedFile("second");
    EXPECT_EQ(mLog->Text(), "[warning] Overwriting dropped file: first with second\n");
    EXPECT_STREQ(mDrop->GetDroppedFile(), "second");

    mDrop->ClearDroppedFile();
    EXPECT_EQ(mDrop->GetDroppedFile(), nullptr);
    EXPECT_FALSE(mDrop->HasDroppedFile());
    mDrop->SetDroppedFile("third");
    // The captured text accumulates, so an unchanged text means that the third drop, made after
    // the clear, added no warning.
    EXPECT_EQ(mLog->Text(), "[warning] Overwriting dropped file: first with second\n");
}

// Setting the file that is already set (its own pointer) keeps the path whole.
TEST_F(FileDropTest, SettingTheCurrentFileAgainKeepsItsPath) {
    mDrop->RegisterDropHandler(HandlerB);
    const std::string path = "/home/player/roms/some rather long name of a cartridge image.z64";
    mDrop->SetDroppedFile(path.c_str());
    // The argument points into the drop's own stored path. Replacing that path before the argument
    // has been copied, or logging the old one too late, would read changed or released memory.
    mDrop->SetDroppedFile(mDrop->GetDroppedFile());
    EXPECT_STREQ(mDrop->GetDroppedFile(), path.c_str());
    EXPECT_EQ(mLog->Text(), "[warning] Overwriting dropped file: " + path + " with " + path + "\n");
}

TEST_F(FileDropTest, RegistrationIsOncePerHandler) {
    EXPECT_TRUE(mDrop->RegisterDropHandler(HandlerA));
    EXPECT_FALSE(mDrop->RegisterDropHandler(HandlerA));
    mDrop->SetDroppedFile("x");
    // HandlerA declines, so a second registration would have shown up as a second call.
    EXPECT_EQ(gCalls.size(), 1u);
    EXPECT_TRUE(mDrop->UnregisterDropHandler(HandlerA));
    EXPECT_FALSE(mDrop->UnregisterDropHandler(HandlerA));
    EXPECT_FALSE(mDrop->UnregisterDropHandler(HandlerB));
}

TEST_F(FileDropTest, FailuresLeaveTheFileKeptAndMarkedNew) {
    struct Case {
        std::shared_ptr<Vev::Window> window;
        const char* text;
    };
    auto uninitialised = std::make_shared<FakeWindow>(mGui);
    const Case cases[] = {
        {nullptr, "Component 'FileDrop' requires dependency 'Window' to exist before use"},
        {uninitialised, "Component 'FileDrop' requires dependency 'Window' to be initialized before use"},
    };
    for (const Case& c : cases) {
        // Construction accepts either window; the exception is expected only from SetDroppedFile.
        Vev::FileDrop drop(c.window);
        try {
            drop.SetDroppedFile("lost.bin");
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        // The path has to be stored before the step that throws, or the dropped file would be lost
        // with the exception.
        EXPECT_STREQ(drop.GetDroppedFile(), "lost.bin");
        EXPECT_TRUE(drop.HasDroppedFile());
    }
    // A handler's exception ends the search at once.
    mDrop->RegisterDropHandler(Throwing);
    mDrop->RegisterDropHandler(HandlerB);
    EXPECT_THROW(mDrop->SetDroppedFile("y"), std::runtime_error);
    // HandlerB was registered second, so an empty list shows that it was not tried after the first
    // handler threw.
    EXPECT_TRUE(gCalls.empty());
}

}  // namespace

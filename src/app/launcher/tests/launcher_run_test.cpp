// The launcher's loop over a stub window that counts the frames it is asked to present: when
// Auto-play skips the launcher, what shows it anyway, the test switches that play or shoot and
// quit, a script's shot, and what a start hands over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <SDL3/SDL_keyboard.h>

#include "app/Screenshots.h"
#include "app/launcher/Launcher.h"
#include "app/launcher/tests/LauncherFixture.h"
#include "app/launcher/tests/LauncherTestFiles.h"

namespace fs = std::filesystem;
using Testing::LauncherFiles::Bytes;
using Testing::LauncherFiles::ReadBytes;
using Testing::LauncherFiles::WriteBytes;

namespace {

// Measures how long the launcher's loop ran by counting its calls to RunGraphicsCommands, one for
// each pass. Passes are numbered from 0, so a script that quits at pass 3 gives 4 frames. The
// fixture installs this window, writes a small ROM image and saves a configuration with Auto-play
// on; tests that need the loop to run turn it off again. Run() then returns the path of the ROM to
// start, or an empty string when the launcher was quit.
class FrameCountingWindow : public Testing::LauncherStubWindow {
  public:
    using Testing::LauncherStubWindow::LauncherStubWindow;
    int frames = 0;
    bool RunGraphicsCommands(const void*, const Fast::MatrixReplacements&) override {
        frames++;
        return true;
    }
};

class LauncherRunTest : public Testing::LauncherTest {
  protected:
    // The base goes first because it prepares gui, which the rest uses. Switches already set in
    // the calling shell are removed, as any of them could change when the loop ends.
    void SetUp() override {
        LauncherTest::SetUp();
        for (const char* name : kRunSwitches) {
            unsetenv(name);
        }
        counting = std::make_shared<FrameCountingWindow>(nullptr, gui.config, gui.cvars);
        counting->SetBackends(2, {2, 4});
        engine_set_window(counting);
        Env("PORT_ANY_ROM", "1");
        rom = (gui.Dir().Path() / "roms" / "game.z64").string();
        fs::create_directories(fs::path(rom).parent_path());
        Bytes image(4096, 0);
        // These four bytes and the 17-character title at 0x20 are all that is filled in; the other
        // bytes of the 4096 stay zero.
        const uint8_t head[] = {0x80, 0x37, 0x12, 0x40};
        std::memcpy(image.data(), head, 4);
        std::memcpy(image.data() + 0x20, "VINTARI BREVAST 2", 17);
        WriteBytes(rom, image);
        // Stored relative to the application folder, while Run() is expected to return the full
        // path in rom.
        CVarSetString("gLauncher.Rom", "roms/game.z64");
        CVarSetInteger("gLauncher.AutoPlay", 1);
        // Puts the settings on disk, so that a test can compare the file before and after a run.
        CVarSave();
    }
    void TearDown() override {
        // The modifier state belongs to SDL, not to the fixture, so a Shift left held would reach
        // the next test.
        SDL_SetModState(SDL_KMOD_NONE);
        for (const char* name : kRunSwitches) {
            unsetenv(name);
        }
        LauncherTest::TearDown();
    }
    void Script(const std::string& text) {
        const std::string path = gui.Dir().File("script.txt");
        // The temporary stream closes at the end of this statement, so the script is complete
        // before the variable points to it.
        std::ofstream(path) << text;
        Env("PORT_LAUNCHER_SCRIPT", path.c_str());
    }
    std::string Run() {
        bool restart = false;
        return launcher_run(counting, restart);
    }

    // The last two are results of a start, not inputs. They are cleared as well so that one test's
    // cartridge is not taken for another's.
    static constexpr const char* kRunSwitches[] = {"PORT_FORCE_LAUNCHER", "PORT_LAUNCHER_SCRIPT",
                                                   "PORT_LAUNCHER_PLAY_AFTER", "PORT_LAUNCHER_SHOT",
                                                   "PORT_GB_ROM", "PORT_GB_SAVE"};
    std::shared_ptr<FrameCountingWindow> counting;
    std::string rom;
};

}  // namespace

TEST_F(LauncherRunTest, AutoPlayWithACleanCheckStartsWithoutAFrameOrAWrite) {
    const Bytes before = ReadBytes(gui.Dir().File("norvane.cfg.json"));
    EXPECT_EQ(Run(), rom);
    EXPECT_EQ(counting->frames, 0);
    EXPECT_EQ(ReadBytes(gui.Dir().File("norvane.cfg.json")), before);
    // Skipping the launcher still hands over the save path, here the default one under the
    // application folder.
    EXPECT_EQ(rt_env_path("PORT_FLASH_FILE"), (gui.Dir().Path() / "saves" / "norvane.flash").string());
}

TEST_F(LauncherRunTest, TheLauncherShowsWhenAutoPlayMayNotSkipIt) {
    Script("3 quit\n");
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // The order matters: Shift and the forced launcher are undone after each case, but the
    // cartridge settings and the overwritten ROM stay. A case added after them would show the
    // launcher for their reason, not its own.
    const Case cases[] = {
        {"Shift held", [] { SDL_SetModState(SDL_KMOD_LSHIFT); }},
        {"--launcher", [this] { Env("PORT_FORCE_LAUNCHER", "1"); }},
        {"a warning in the check",
         [this] {
             const std::string cart = gui.Dir().File("other.gb");
             WriteBytes(cart, Testing::LauncherFiles::GbRom("SOMETHING", 3, 0, 1, 'A'));
             CVarSetString("gLauncher.Gb1.Rom", cart.c_str());
             CVarSetInteger("gLauncher.Gb1.Enabled", 1);
         }},
        {"a refused image", [this] { WriteBytes(rom, Bytes(10)); }},
    };
    for (const Case& c : cases) {
        counting->frames = 0;
        c.arrange();
        EXPECT_EQ(Run(), "") << c.what;
        EXPECT_EQ(counting->frames, 4) << c.what;
        SDL_SetModState(SDL_KMOD_NONE);
        unsetenv("PORT_FORCE_LAUNCHER");
        rt_env_reset_for_tests();
    }
}

TEST_F(LauncherRunTest, PlayAfterStartsFromThatPassAndHandsOver) {
    CVarSetInteger("gLauncher.AutoPlay", 0);
    const std::string cart = gui.Dir().File("carts/cart.gb");
    fs::create_directories(gui.Dir().Path() / "carts");
    WriteBytes(cart, Testing::LauncherFiles::GbRom("VINTARI TAMBER", 3, 0, 1, 'A'));
    CVarSetString("gLauncher.Gb1.Rom", "carts/cart.gb");
    CVarSetInteger("gLauncher.Gb1.Enabled", 1);
    Env("PORT_LAUNCHER_PLAY_AFTER", "2");
    // The check warns (no battery save yet): the answer decides.
    boxAnswer = 0;
    Script("6 quit\n");
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(counting->frames, 7);
    boxAnswer = 1;
    counting->frames = 0;
    EXPECT_EQ(Run(), rom);
    EXPECT_EQ(counting->frames, 3);
    EXPECT_EQ(rt_env_path("PORT_GB_ROM"), cart);
    // No save was chosen for the slot, so its path is the cartridge's with the extension changed
    // to .sav.
    EXPECT_EQ(rt_env_path("PORT_GB_SAVE"), gui.Dir().File("carts/cart.sav"));
    // The full path goes out through the environment; the setting keeps its relative form.
    EXPECT_EQ(std::string(CVarGetString("gLauncher.Gb1.Rom", "")), "carts/cart.gb");
}

TEST_F(LauncherRunTest, ShotSwitchQuitsAfterPassSixty) {
    CVarSetInteger("gLauncher.AutoPlay", 0);
    Env("PORT_LAUNCHER_SHOT", gui.Dir().File("shot.ppm").c_str());
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(counting->frames, 61);
}

TEST_F(LauncherRunTest, AScriptShotNamedPngIsAPngFile) {
    CVarSetInteger("gLauncher.AutoPlay", 0);
    // Supplies an 8 x 4 picture from memory, since the stub window draws nothing to capture.
    PictureSource grey;
    grey.size = [](uint32_t* w, uint32_t* h) {
        *w = 8;
        *h = 4;
        return true;
    };
    grey.read = [](uint32_t w, uint32_t h, uint16_t* pixels) {
        std::fill(pixels, pixels + size_t(w) * h, 0x8421);
        return true;
    };
    engine_set_picture_source(grey);
    const std::string path = gui.Dir().File("launcher.png");
    Script("1 shot " + path + "\n4 quit\n");
    EXPECT_EQ(Run(), "");
    // Put back before the first ASSERT, which would leave the test early and keep this source
    // installed for later tests.
    engine_set_picture_source(engine_window_picture_source());
    const Bytes file = ReadBytes(path);
    // Guards the begin() + 8 below, which is out of range for a shorter file.
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
}

// A script that is done without playing or quitting ends the launcher 600 passes after its last
// line, with a line that says so, instead of leaving it open.
TEST_F(LauncherRunTest, AFinishedScriptThatNeverPlaysEndsTheLauncher) {
    CVarSetInteger("gLauncher.AutoPlay", 0);
    Script("4 vpad -\n9 vpad -\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(), "");
    const std::string err = testing::internal::GetCapturedStderr();
    // The last line is at pass 9, so the loop ends at pass 609, and passes 0 to 609 are 610
    // frames.
    EXPECT_EQ(counting->frames, 610);
    EXPECT_NE(err.find("[launcher] the script ended at pass 9 and nothing was played\n"), std::string::npos) << err;
}

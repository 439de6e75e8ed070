// The launcher's settings record over console variables, the cartridge image's verdict and the
// readiness gate before the game starts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "port/EngineMigrations.h"
#include "port/RomCheck.h"
#include "port/launcher/LauncherSettings.h"
#include "port/launcher/Readiness.h"
#include "port/launcher/RomVerdict.h"
#include "port/launcher/tests/LauncherFixture.h"
#include "port/launcher/tests/LauncherTestFiles.h"
#include "vev/config/Config.h"

namespace fs = std::filesystem;
using Testing::LauncherFiles::Bytes;
using Testing::LauncherFiles::WriteBytes;

namespace {

// Reads the console variables back with fallbacks that the tests never store, so "not set" can be
// told from an empty string or a stored 0.
class LauncherSettingsTest : public Testing::LauncherTest {
  protected:
    std::string S(const char* name) { return CVarGetString(name, "?"); }
    // -9 means the variable does not exist. A test that expects a cleared variable compares with
    // -9, not with 0.
    int I(const char* name) { return CVarGetInteger(name, -9); }
};

}  // namespace

TEST_F(LauncherSettingsTest, PathsLoadAbsoluteAndStoreRelativeInsideTheFolder) {
    const std::string folder = Folder();
    LauncherSettings s = launcher_settings_load();
    // Nothing is stored yet, so this is the default save path, already made absolute.
    EXPECT_EQ(s.save, (fs::path(folder) / "saves" / "norvane.flash").string());
    EXPECT_EQ(s.rom, "");

    CVarSetString("gLauncher.Save", "saves/norvane.flash");
    // A relative path counts from the settings folder and is tidied on loading: ".." goes up to
    // the parent and "./" disappears.
    CVarSetString("gLauncher.Rom", "../elsewhere/./game.z64");
    CVarSetString("gLauncher.LanguageRom", "/mnt/roms/fr.z64");
    s = launcher_settings_load();
    EXPECT_EQ(s.save, (fs::path(folder) / "saves" / "norvane.flash").string());
    EXPECT_EQ(s.rom, (fs::path(folder).parent_path() / "elsewhere" / "game.z64").string());
    launcher_settings_save(s);
    EXPECT_EQ(S("gLauncher.Save"), "saves/norvane.flash");
    // The image lies outside the folder, so it is stored as the absolute path, although it was
    // relative when read. Only the save, which is inside, goes back to its short form.
    EXPECT_EQ(S("gLauncher.Rom"), s.rom);
    EXPECT_EQ(S("gLauncher.LanguageRom"), "/mnt/roms/fr.z64");
}

// With none of its settings in the file, a load gives the registry's defaults, as a new record has
// them, and a save writes them back.
TEST_F(LauncherSettingsTest, AnEmptyFileLoadsTheRegistrysDefaults) {
    // A record that never saw the variables. Comparing it with a loaded one shows that the two
    // sources of defaults, the struct and the load, agree.
    const LauncherSettings fresh;
    const LauncherSettings s = launcher_settings_load();
    EXPECT_EQ(s.smoothMotion, Setting::kInterpolate.fallback);
    EXPECT_EQ(s.smoothRate, Setting::kInterpolationRate.fallback);
    EXPECT_EQ(fresh.smoothRate, Setting::kInterpolationRate.fallback);
    EXPECT_EQ(s.autoPlay, fresh.autoPlay);
    EXPECT_EQ(s.debug, fresh.debug);
    EXPECT_EQ(s.languagePrompted, fresh.languagePrompted);
    EXPECT_EQ(s.textLanguage, fresh.textLanguage);
    EXPECT_EQ(s.aspect, fresh.aspect);
    EXPECT_EQ(s.slots[0].enabled, fresh.slots[0].enabled);
    launcher_settings_save(s);
    // A save writes defaults too: a value left out would read back as -9.
    EXPECT_EQ(I("gPort.InterpolationRate"), Setting::kInterpolationRate.fallback);
    EXPECT_EQ(I("gPort.Interpolate"), Setting::kInterpolate.fallback ? 1 : 0);
}

TEST_F(LauncherSettingsTest, SlotsNeedAnImageToBeOn) {
    // The variables count slots from 1 and the array from 0, so Gb2 is slots[1]. It is switched on
    // without an image, and Gb3 with one.
    CVarSetInteger("gLauncher.Gb2.Enabled", 1);
    CVarSetInteger("gLauncher.Gb3.Enabled", 1);
    CVarSetString("gLauncher.Gb3.Rom", "carts/cart.gb");
    LauncherSettings s = launcher_settings_load();
    EXPECT_FALSE(s.slots[1].enabled);
    EXPECT_TRUE(s.slots[2].enabled);
    launcher_settings_save(s);
    // The load already turned the slot off in the record, and the save carries that to the stored
    // value, which was 1.
    EXPECT_EQ(I("gLauncher.Gb2.Enabled"), 0);
    EXPECT_EQ(S("gLauncher.Gb3.Rom"), "carts/cart.gb");

    const std::vector<Port::CartridgeSlot> slots = transfer_pak_choices(s);
    // With no save path of its own, a slot gets the image's path with the extension changed:
    // carts/cart.gb gives carts/cart.sav. A slot without an image gets none, and a path set by
    // hand is used as it is.
    EXPECT_EQ(slots[2].save, (fs::path(Folder()) / "carts" / "cart.sav").string());
    EXPECT_EQ(slots[1].save, "");
    s.slots[2].save = "/x/own.sav";
    EXPECT_EQ(transfer_pak_choices(s)[2].save, "/x/own.sav");
}

TEST_F(LauncherSettingsTest, RendererFallsBackToTheRunningOne) {
    struct Case {
        int stored;  // -1: none
        bool safeMode;
        int loaded;
    };
    // 2 is OpenGL, the running one, and 4 is Vulkan. 3 and 1 are not among the choices and load as
    // 2, as does no value at all. The safe mode row has to stay last: the loop sets PORT_SAFE_MODE
    // and does not unset it, so rows after it would run in safe mode too.
    const Case cases[] = {{-1, false, 2}, {4, false, 4}, {3, false, 2}, {1, false, 2}, {4, true, 2}};
    for (const Case& c : cases) {
        if (c.stored < 0) {
            CVarClear("gLauncher.Renderer");
        } else {
            CVarSetInteger("gLauncher.Renderer", c.stored);
        }
        if (c.safeMode) {
            Env("PORT_SAFE_MODE", "1");
        }
        EXPECT_EQ(launcher_settings_load().renderer, c.loaded) << c.stored;
    }
    EXPECT_EQ(renderer_choices(), (std::vector<int32_t>{2, 4}));
    // Even when the window offers OpenGL alone, the list of choices keeps both.
    window->SetBackends(2, {2});
    EXPECT_EQ(renderer_choices(), (std::vector<int32_t>{2, 4}));
}

// Vulkan chosen in the settings only, and it could not start this time (the window runs OpenGL and
// keeps the choice): the launcher shows Vulkan chosen and its save keeps it. After a lasting
// failure the settings name OpenGL, and so does the launcher.
TEST_F(LauncherSettingsTest, AChoiceThatCouldNotStartThisTimeStaysChosen) {
    // In safe mode the renderer loads as 2 whatever is chosen, so the variable has to be gone, and
    // the reset makes the change seen.
    unsetenv("PORT_SAFE_MODE");
    rt_env_reset_for_tests();
    CVarClear("gLauncher.Renderer");
    // With the launcher's own variable cleared, the window's setting is the only place the choice
    // of 4 can come from.
    gui.config->SetInt("Window.Backend.Id", 4);
    window->SetBackends(2, {2});
    // The second argument tells a failure of this start only (true) from a lasting one (false).
    // The first keeps 4 chosen, the second brings the launcher back to 2.
    window->SetRendererNotStarted(4, true, "the display did not answer");
    LauncherSettings s = launcher_settings_load();
    EXPECT_EQ(s.renderer, 4);
    launcher_settings_save(s);
    // A new Config is read from the file, so this checks what was written and not the copy in
    // memory.
    EXPECT_EQ(Vev::Config(gui.Dir().File("norvane.cfg.json")).GetInt("Window.Backend.Id", 0), 4);
    // A save stores the launcher's variable as well. It is cleared again so that the next load
    // depends on the window's state alone.
    CVarClear("gLauncher.Renderer");
    window->SetRendererNotStarted(4, false, "0 devices");
    EXPECT_EQ(launcher_settings_load().renderer, 2);
}

TEST_F(LauncherSettingsTest, ARendererChangeRewritesTheWindowBackendBeforeTheVariables) {
    unsetenv("PORT_SAFE_MODE");
    rt_env_reset_for_tests();
    gui.config->SetInt("Window.Backend.Id", 2);
    LauncherSettings s = launcher_settings_load();
    s.renderer = 4;
    launcher_settings_save(s);
    Vev::Config onDisk(gui.Dir().File("norvane.cfg.json"));
    // The backend's number, its name and the launcher's variable are all in the file after one
    // save, so the next start finds them in agreement.
    EXPECT_EQ(onDisk.GetInt("Window.Backend.Id", 0), 4);
    EXPECT_EQ(onDisk.GetString("Window.Backend.Name", ""), "Vulkan");
    EXPECT_EQ(onDisk.GetInt("CVars.gLauncher.Renderer", 0), 4);
}

// A settings file as earlier versions wrote it loads into every field; the safe start then turns
// Auto-play off and chooses OpenGL, in the file and as the launcher reads them.
TEST_F(LauncherSettingsTest, AStoredFileReadsAsBeforeAndTheSafeStartMendsIt) {
    const std::string path = gui.Dir().File("stored.cfg.json");
    std::ofstream(path) << R"({"CVars": {
        "gLauncher": {"Rom": "roms/game.z64", "Save": "saves/mine.flash", "LanguageRom": "roms/fr.z64",
                      "LanguagePrompted": 1, "AutoPlay": 1, "Debug": 1, "Renderer": 4,
                      "Gb2": {"Enabled": 1, "Rom": "carts/cart.gb", "Save": "carts/own.sav"}},
        "gPort": {"TextLanguage": "fr", "Interpolate": 1, "InterpolationRate": 120, "Aspect": 1}}})";
    const EngineSettingsFiles files = engine_open_settings(path, nullptr);
    // From here the CVar calls, and with them the launcher's load, work on the stored file instead
    // of the fixture's settings.
    CVarBridgeSetInstance(files.cvars);
    const fs::path folder = Folder();
    LauncherSettings s = launcher_settings_load();
    EXPECT_EQ(s.rom, (folder / "roms" / "game.z64").string());
    EXPECT_EQ(s.save, (folder / "saves" / "mine.flash").string());
    EXPECT_EQ(s.languageRom, (folder / "roms" / "fr.z64").string());
    EXPECT_EQ(s.textLanguage, "fr");
    EXPECT_TRUE(s.languagePrompted);
    EXPECT_TRUE(s.autoPlay);
    EXPECT_TRUE(s.debug);
    EXPECT_EQ(s.renderer, 4);
    EXPECT_TRUE(s.smoothMotion);
    EXPECT_EQ(s.smoothRate, 120);
    EXPECT_EQ(s.aspect, 1);
    // The file has no Gb1, so the first slot is off; its Gb2 is slots[1].
    EXPECT_FALSE(s.slots[0].enabled);
    EXPECT_TRUE(s.slots[1].enabled);
    EXPECT_EQ(s.slots[1].rom, (folder / "carts" / "cart.gb").string());
    EXPECT_EQ(s.slots[1].save, (folder / "carts" / "own.sav").string());

    // Takes both the file and the live variables, so the reload below and the file read from disk
    // after it must show the same change.
    engine_apply_safe_mode(*files.config, *files.cvars);
    s = launcher_settings_load();
    EXPECT_FALSE(s.autoPlay);
    EXPECT_EQ(s.renderer, 2);
    Vev::Config onDisk(path);
    EXPECT_EQ(onDisk.GetInt("CVars.gLauncher.AutoPlay", -1), 0);
    EXPECT_EQ(onDisk.GetInt("CVars.gLauncher.Renderer", -1), 2);
    EXPECT_EQ(onDisk.GetInt("Window.Backend.Id", -1), 2);
    // The safe start touches only what it has to: the image's path is still there, in its relative
    // form.
    EXPECT_EQ(onDisk.GetString("CVars.gLauncher.Rom", ""), "roms/game.z64");
    // Puts the fixture's variables back before files goes out of scope. The checks above are all
    // EXPECT, so a failed one does not skip this line.
    CVarBridgeSetInstance(gui.cvars);
}

TEST_F(LauncherSettingsTest, CheatsLastOnlyWhileDebugIsOn) {
    CVarSetInteger("gCheats.InfiniteHp", 1);
    CVarSetInteger("gLauncher.Debug", 1);
    // The load is called for its side effect: with Debug off it clears the cheat variables, with
    // Debug on it leaves them alone.
    launcher_settings_load();
    EXPECT_EQ(I("gCheats.InfiniteHp"), 1);
    CVarSetInteger("gLauncher.Debug", 0);
    launcher_settings_load();
    EXPECT_EQ(I("gCheats.InfiniteHp"), -9);
    // Debug is still 0 here. A text value one level deeper has to go as well, not only the numbers
    // directly under gCheats.
    CVarSetString("gCheats.Gb2.Codes", "01FF12C0");
    launcher_settings_load();
    EXPECT_EQ(S("gCheats.Gb2.Codes"), "?");
}

TEST_F(LauncherSettingsTest, AspectComesFromTheEngineSwitch) {
    Env("PORT_ASPECT", "16:9");
    LauncherSettings s = launcher_settings_load();
    EXPECT_EQ(s.aspect, 1);
    launcher_settings_save(s);
    // The value came from the environment, but the save stores it like any other, so it lasts
    // after the switch is gone.
    EXPECT_EQ(I("gPort.Aspect"), 1);
}

TEST_F(LauncherSettingsTest, DefaultFlashFileOnlyWhenUnset) {
    // Besides setting the path, the call creates the saves folder. A value already given is left
    // exactly as it is, even a relative one, as the second half shows.
    set_default_flash_file();
    EXPECT_EQ(rt_env_path("PORT_FLASH_FILE"), (fs::path(Folder()) / "saves" / "norvane.flash").string());
    EXPECT_TRUE(fs::is_directory(fs::path(Folder()) / "saves"));
    Env("PORT_FLASH_FILE", "mine.flash");
    set_default_flash_file();
    EXPECT_EQ(rt_env_path("PORT_FLASH_FILE"), "mine.flash");
}

namespace {

// A zeroed image with its first two bytes and the title at 0x20, where an N64 header keeps it. The
// copy has no bounds check, so size must leave room for the title: the longest here, 17
// characters, ends at byte 49 of 64.
Bytes N64Header(uint8_t first, uint8_t second, const char* title, size_t size = 64) {
    Bytes image(size, 0);
    image[0] = first;
    image[1] = second;
    std::memcpy(image.data() + 0x20, title, std::strlen(title));
    return image;
}

}  // namespace

TEST_F(LauncherSettingsTest, CartridgeImageVerdicts) {
    const fs::path file = fs::path(Folder()) / "game.z64";
    struct Case {
        const char* what;
        Bytes bytes;
        const char* verdict;
    };
    // The first two bytes give the byte order: 0x80 0x37 is the native one, 0x37 0x80 has each
    // pair swapped, and 0x40 0x12 is the word reversed. Both bytes count, so 0x80 0x12 fails even
    // with the right title. The title is judged before the length: another game of 64 bytes is
    // named as such and not as cut short.
    const Case cases[] = {
        {"empty", {}, "Cannot open the file"},
        {"63 bytes", Bytes(63, 0x80), "Not an N64 ROM"},
        {"v64", N64Header(0x37, 0x80, ""), "Byte-swapped (.v64): use .z64"},
        {"n64", N64Header(0x40, 0x12, ""), "Little-endian (.n64): use .z64"},
        {"0x80 without partner", N64Header(0x80, 0x12, "VINTARI BREVAST 2"), "Not an N64 ROM"},
        {"other game", N64Header(0x80, 0x37, "VINTARI BREVAST 1"), "Not Vintari Brevast 2"},
        {"right title, cut short", N64Header(0x80, 0x37, "VINTARI BREVAST 2"),
         "Shorter than the cartridge: probably cut off"},
        {"anything else", N64Header(0x12, 0x34, ""), "Not an N64 ROM"},
    };
    LauncherSettings s;
    EXPECT_EQ(launcher_rom_verdict(s), "No ROM loaded");
    s.rom = file.string();
    EXPECT_EQ(launcher_rom_verdict(s), "Cannot open the file");
    // A pipe or a folder is refused at once, never waited on.
    const fs::path pipe = fs::path(Folder()) / "pipe.z64";
    // Opening a pipe for reading normally blocks until something opens it for writing, so a plain
    // open here would hang the launcher.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& odd : {pipe, fs::path(Folder())}) {
        s.rom = odd.string();
        EXPECT_EQ(launcher_rom_verdict(s), "Cannot open the file") << odd;
    }
    s.rom = file.string();
    for (const Case& c : cases) {
        WriteBytes(file, c.bytes);
        EXPECT_EQ(launcher_rom_verdict(s), c.verdict) << c.what;
    }
    // Longer than the cartridge, the right title is not a cut copy.
    WriteBytes(file, N64Header(0x80, 0x37, "VINTARI BREVAST 2"));
    // One byte too long: the added bytes are zeros, and the verdict moves from "cut off" to "not
    // the original".
    fs::resize_file(file, Port::kRomImageSize + 1);
    EXPECT_EQ(launcher_rom_verdict(s), "Not the original dump");
}

TEST_F(LauncherSettingsTest, IdentityIsHashedOncePerFileVersion) {
    const fs::path file = fs::path(Folder()) / "game.z64";
    LauncherSettings s;
    s.rom = file.string();
    WriteBytes(file, N64Header(0x80, 0x37, "VINTARI BREVAST 2", 4096));
    fs::resize_file(file, Port::kRomImageSize);  // the cartridge's size: the digest decides
    // The same path, size and write time three times over: the digest is worked out once and the
    // verdict is then reused, so the count below stays at 1.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(launcher_rom_verdict(s), "Not the original dump");
    }
    EXPECT_EQ(launcher_rom_identity_checks(), 1);
    // The same size with a newer write time is looked at again.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_EQ(launcher_rom_verdict(s), "Not the original dump");
    EXPECT_EQ(launcher_rom_identity_checks(), 2);

    Env("PORT_ANY_ROM", "1");
    // The write time moves again so that the verdict remembered from before PORT_ANY_ROM was set
    // is not used. An empty verdict means the image is accepted.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_EQ(launcher_rom_verdict(s), "");
    EXPECT_EQ(language_rom_code((fs::path(Folder()) / "none.z64").string()), "");
    EXPECT_EQ(language_rom_code(""), "");
}

TEST_F(LauncherSettingsTest, ReadinessAsksOnlyWhenThereIsSomethingToSay) {
    LauncherSettings s = launcher_settings_load();
    // No image is named and no slot is on, and still nothing is asked: a missing ROM is not this
    // gate's concern.
    EXPECT_TRUE(confirm_ready_to_play(s));
    EXPECT_TRUE(boxes.empty());

    // Warnings only: the answer decides.
    const std::string cart = (fs::path(Folder()) / "cart.gb").string();
    WriteBytes(cart, Testing::LauncherFiles::GbRom("VINTARI TAMBER", 3, 0, 1, 'A'));
    s.slots[0] = {true, cart, ""};
    // Only 1 counts as yes; both 0 and -1 keep the game from starting. The boxes are cleared each
    // time so that exactly one is counted per call.
    for (int answer : {-1, 0, 1}) {
        boxes.clear();
        boxAnswer = answer;
        EXPECT_EQ(confirm_ready_to_play(s), answer == 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, LauncherBox::Warning);
        EXPECT_EQ(boxes[0].title, "Check cartridge saves");
    }
    // One problem and two warnings: the error box, whatever would be answered.
    const std::string unknown = (fs::path(Folder()) / "x.gb").string();
    // Slot 0 keeps its cartridge from above, so its notice joins the two findings for this one.
    WriteBytes(unknown, Testing::LauncherFiles::GbRom("SOMETHING", 0, 0, 1, 'A'));
    s.slots[1] = {true, unknown, ""};
    boxes.clear();
    // The answer is yes on purpose: with an error among the findings, it must not let the game
    // start.
    boxAnswer = 1;
    EXPECT_FALSE(confirm_ready_to_play(s));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, LauncherBox::Error);
    EXPECT_EQ(boxes[0].title, "Check launcher settings");
    // Errors come before notices, whatever the slot order: Player 2's error stands ahead of Player
    // 1's notice. Within the notices the players are in order, and each entry ends with a blank
    // line.
    EXPECT_EQ(boxes[0].text,
              "Error: Player 2: Cartridge has no supported battery RAM.\n\n"
              "Notice: Player 1: No battery save yet; a new game will start. Transfer Pak features require saved "
              "progress.\n\n"
              "Notice: Player 2: This cartridge is not a recognized Vintari Tamber, Lintor, Parsel, Hemlar, Dovrin or "
              "Quessel release; Brevast 2 compatibility is not assured.\n\n");
}

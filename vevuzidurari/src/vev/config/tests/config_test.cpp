/*
 * Checks how Vev::Config keeps dotted keys as nested JSON, when it touches the disk, and what it
 * does with files it cannot load or replace. Most tests write a settings file or set values, build
 * a Config on ConfigPath(), save, and then parse the file again, because a value read back from
 * the same object would only prove what is in memory. Log lines gather in mSink, so a test that
 * loads several times puts in a fresh sink wherever it expects an exact count per load. The later
 * tests follow settings through version updaters, windows and the teardown of a Context, where the
 * order of destruction decides what reaches the file.
 */
#include "vev/config/Config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ConfigTestSupport.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/core/Context.h"
#include "vev/log/Logger.h"
#include "vev/window/Window.h"
#include "testing/LogCapture.h"
#include "testing/StubWindow.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ConfigTest::ReadFile;
using ConfigTest::WriteFile;
using json = nlohmann::json;

using ConfigTest::ConfigFile;

// The first block writes and goes out of scope, then a second Config and variable table read the
// file, so no value checked at the end can come from the memory of the first pair.
TEST_F(ConfigFile, SavesEveryVariableTypeInTheFileLayoutAndReadsThemBack) {
    {
        auto config = std::make_shared<Vev::Config>(ConfigPath());
        Vev::ConsoleVariable cvars(config);
        cvars.SetInteger("gAudioChannelsSetting", 2);
        cvars.SetFloat("gInterpolation.Ratio", 0.5f);
        cvars.SetString("gPort.TextLanguage", "fr-\xc3\xa9");
        cvars.SetColor("gC", Vev::CVarColor{255, 128, 0, 64});
        cvars.SetColor24("gPort.Tint", Vev::CVarColor24{1, 2, 3});
        // Set on the Config directly, not through the variables. The single Save below must still
        // write it, because both objects work on the same shared Config.
        config->SetInt("Window.Width", 640);
        cvars.Save();
    }
    // The comparison is byte for byte, so the sorted keys, the four-space indent and the missing
    // newline at the end are all part of the layout. The raw string is interrupted around the two
    // UTF-8 bytes because escapes such as \xc3 are not processed inside a raw string.
    const std::string expected = R"({
    "CVars": {
        "gAudioChannelsSetting": 2,
        "gC": {
            "A": 64,
            "B": 0,
            "G": 128,
            "R": 255,
            "Type": "RGBA"
        },
        "gInterpolation": {
            "Ratio": 0.5
        },
        "gPort": {
            "TextLanguage": "fr-)" "\xc3\xa9" R"(",
            "Tint": {
                "B": 3,
                "G": 2,
                "R": 1,
                "Type": "RGB"
            }
        }
    },
    "Window": {
        "Width": 640
    }
})";
    EXPECT_EQ(ReadFile(ConfigPath()), expected);
    // A save goes through this temporary name, so after a successful one nothing may be left
    // there.
    EXPECT_FALSE(fs::exists(ConfigPath() + ".tmp"));

    auto config = std::make_shared<Vev::Config>(ConfigPath());
    Vev::ConsoleVariable cvars(config);
    EXPECT_EQ(cvars.GetInteger("gAudioChannelsSetting", -1), 2);
    EXPECT_EQ(cvars.GetFloat("gInterpolation.Ratio", -1.0f), 0.5f);
    EXPECT_STREQ(cvars.GetString("gPort.TextLanguage", ""), "fr-\xc3\xa9");
    const Vev::CVarColor c = cvars.GetColor("gC", Vev::CVarColor{});
    EXPECT_EQ((std::array<int, 4>{c.r, c.g, c.b, c.a}), (std::array<int, 4>{255, 128, 0, 64}));
    auto tint = cvars.Get("gPort.Tint");
    // The record itself is inspected because GetColor24 also answers for a four-channel colour.
    // Only the Type shows that "RGB" in the file came back as Color24. The assertion stops the
    // test before a null record is dereferenced.
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->Type, Vev::CVarType::Color24);
    EXPECT_EQ((std::array<int, 3>{tint->Value.Color24.r, tint->Value.Color24.g, tint->Value.Color24.b}),
              (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(config->GetInt("Window.Width", 0), 640);
}

// A getter returns the caller's default unless the stored JSON has the getter's own type. Each
// default differs from the stored value, so a silent conversion would show: Window.Width holds
// 800, yet GetFloat must give 1.5 and not 800.0.
TEST_F(ConfigFile, TypedGettersOnlyAnswerTheirOwnJsonType) {
    Vev::Config config(ConfigPath());
    config.SetInt("Window.Width", 800);
    config.SetString("Game.Empty", "");
    config.SetFloat("Render.Scale", 0.1f);
    config.SetBool("Window.Fullscreen.Enabled", true);
    config.SetInt("Window.Negative", -5);

    EXPECT_EQ(config.GetInt("Window.Width", 1), 800);
    EXPECT_EQ(config.GetFloat("Window.Width", 1.5f), 1.5f);
    EXPECT_EQ(config.GetUInt("Window.Width", 7), 7u) << "a signed integer before the file is read again";
    // An empty string counts as not set, so the default comes back although the key exists.
    EXPECT_EQ(config.GetString("Game.Empty", "dflt"), "dflt");
    EXPECT_EQ(config.GetBool("Window.Fullscreen.Enabled", false), true);
    EXPECT_EQ(config.GetInt("Window.Fullscreen.Enabled", 3), 3);
    EXPECT_EQ(config.GetFloat("Render.Scale", 0.0f), 0.1f);
    ASSERT_TRUE(config.Save());
    EXPECT_NE(ReadFile(ConfigPath()).find("\"Scale\": 0.10000000149011612"), std::string::npos)
        << "the float is widened, not rounded to 0.1";

    // Reading the file again changes the number types: the JSON parser stores 800 as unsigned and
    // -5 as signed. GetUInt therefore now answers 800 where it gave its default 7 before, while -5
    // still yields the default from GetUInt and its own value from GetInt.
    config.Reload();
    EXPECT_EQ(config.GetUInt("Window.Width", 7), 800u);
    EXPECT_EQ(config.GetUInt("Window.Negative", 7), 7u);
    EXPECT_EQ(config.GetInt("Window.Negative", 7), -5);
}

// A key is split at its dots and followed one level at a time from the root. Groups count as
// contained just as values do, and a lookup fails as soon as one level is missing.
TEST_F(ConfigFile, DottedKeysResolveLevelByLevel) {
    Vev::Config config(ConfigPath());
    config.SetInt("A.B", 1);
    config.SetInt("Window.Width", 2);
    struct Case {
        const char* key;
        bool contained;
    };
    // With A.B = 1 and Window.Width = 2 stored, "A" is found as a group, "A.B.C" fails because the
    // number 1 has no members, and "X.Width" fails although a Width exists under another group.
    const Case cases[] = {
        {"A.B", true},        {"A", true},           {"A.X.B", false},  // a missing middle is not skipped
        {"A.B.C", false},     {"Window.X", false},   {"X.Width", false}, {"Nothing", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config.Contains(c.key), c.contained) << c.key;
    }
    // The getters must follow the same path rule as Contains. If the missing X were skipped, the
    // first line would give 1 instead of 99.
    EXPECT_EQ(config.GetInt("A.X.B", 99), 99);
    EXPECT_EQ(config.GetInt("X.Width", 99), 99);

    // Erase only removes a value; a group goes with EraseBlock, which saves.
    config.Erase("Window");
    EXPECT_TRUE(config.Contains("Window.Width"));
    config.EraseBlock("Window");
    EXPECT_FALSE(config.Contains("Window.Width"));
    // Save has not been called in this test, so the file is there only because EraseBlock wrote
    // it. The write covers the whole document, which is why the unsaved A.B appears in it too.
    EXPECT_EQ(json::parse(ReadFile(ConfigPath())), json::parse(R"({"A":{"B":1}})"));

    // A block under missing groups creates them.
    config.SetBlock("New.Group.Block", json{{"x", 1}, {"y", json::array({1, 2})}});
    EXPECT_EQ(config.GetValue("New.Group.Block.x"), json(1));
    // SetBlock writes the file as well: the block is read from disk here with no Save in between.
    EXPECT_EQ(json::parse(ReadFile(ConfigPath()))["New"]["Group"]["Block"]["y"], json::array({1, 2}));

    // A.B holds the number 1, which cannot take a member C, so the type_error of the JSON library
    // passes through SetBlock to the caller. It is caught by hand rather than with EXPECT_THROW so
    // that its message can be checked.
    try {
        config.SetBlock("A.B.C", 1);  // A.B is a value
        FAIL() << "a block under a value was set";
    } catch (const json::type_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot use emplace() with number"), std::string::npos) << e.what();
    }

    // The target group C does not exist yet, so copying a value creates the groups on the way to
    // it.
    config.Copy("A.B", "C.D");
    config.Copy("New", "E");  // a group is not copied
    EXPECT_EQ(config.GetInt("C.D", 0), 1);
    EXPECT_FALSE(config.Contains("E"));
}

// A key cannot be a value and a group at once. Setting gC to 5 discards the members R and Type,
// and setting gC.G afterwards discards the 5. The final group holds G alone, which shows that the
// members dropped earlier do not come back. Both states are checked in the saved file.
TEST_F(ConfigFile, TheNewestWriteWinsWhenAKeyChangesBetweenValueAndGroup) {
    Vev::Config config(ConfigPath());
    config.SetUInt("CVars.gC.R", 1);
    config.SetString("CVars.gC.Type", "RGB");
    config.SetInt("CVars.gC", 5);
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(json::parse(ReadFile(ConfigPath()))["CVars"]["gC"], json(5));
    config.SetUInt("CVars.gC.G", 2);
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(json::parse(ReadFile(ConfigPath()))["CVars"]["gC"], json::parse(R"({"G":2})"));
}

// Covers content that could make a save throw or change the structure: invalid UTF-8, key
// characters with a special meaning in JSON Pointer, empty containers, and member names that look
// like array indexes.
TEST_F(ConfigFile, OddTextAndOddFilesStillSave) {
    WriteFile(ConfigPath(), R"({"CVars": {"gA": 1}, "Empty": {}, "List": []})");
    Vev::Config config(ConfigPath());
    config.SetString("Bad.Utf8", std::string("a\xff\xfe") + "b");
    // In a JSON Pointer "/" separates levels and "~" starts an escape. Here both are plain
    // characters of one member name: only the dot splits a key, so the result is the member
    // "a~b/c" inside Odd.
    config.SetInt("Odd.a~b/c", 1);
    ASSERT_TRUE(config.Save());
    const json saved = json::parse(ReadFile(ConfigPath()));
    // Empty objects and arrays do not survive a save as such: {} and [] are both written as null.
    // The keys themselves remain, which the lookup relies on, since operator[] on a const json
    // must not be given a missing key.
    EXPECT_TRUE(saved["Empty"].is_null());
    EXPECT_TRUE(saved["List"].is_null());
    // Each invalid byte, 0xff and 0xfe, becomes one replacement character (ef bf bd) and the
    // letters around them stay. Strict UTF-8 handling in the JSON library would throw instead, and
    // then one bad string would block the whole save.
    EXPECT_EQ(saved["Bad"]["Utf8"], "a\xef\xbf\xbd\xef\xbf\xbd" "b");
    EXPECT_EQ(saved["Odd"]["a~b/c"], 1);
    EXPECT_EQ(config.GetInt("Odd.a~b/c", 0), 1);

    // A member named "0" beside a named one is valid JSON; arrays stay arrays.
    const std::string indexLike = R"({"Arr":[1,2],"CVars":{"gList":{"0":3,"x":4}}})";
    WriteFile(ConfigPath(), indexLike);
    Vev::Config mixed(ConfigPath());
    EXPECT_EQ(mixed.GetInt("CVars.gList.0", 0), 3);
    EXPECT_EQ(mixed.GetInt("CVars.gList.x", 0), 4);
    // Loading and saving must give back the same document: Arr keeps being an array, unlike the
    // empty list above, and gList stays an object although one of its members is called "0".
    ASSERT_TRUE(mixed.Save());
    EXPECT_EQ(json::parse(ReadFile(ConfigPath())), json::parse(indexLike));
    Vev::ConsoleVariable cvars(std::make_shared<Vev::Config>(ConfigPath()));
    EXPECT_EQ(cvars.GetInteger("gList.0", 0), 3);
    EXPECT_EQ(cvars.GetInteger("gList.x", 0), 4);
}

// The path "None" means a Config held in memory only. The working directory is moved into the
// empty test folder because a file wrongly created under the relative name "None" would land there
// and be caught by the is_empty check.
TEST_F(ConfigFile, NonePathNeverTouchesTheDisk) {
    const fs::path previous = fs::current_path();
    fs::current_path(mDir);
    Vev::Config config("None");
    config.SetInt("Window.Width", 3);
    EXPECT_EQ(config.GetInt("Window.Width", 0), 3);
    EXPECT_TRUE(config.Save());
    // With no file to read, Reload must keep the values instead of clearing them.
    config.Reload();
    EXPECT_EQ(config.GetInt("Window.Width", 0), 3);
    EXPECT_TRUE(fs::is_empty(mDir));
    // The working directory belongs to the whole process, so it is put back for later tests. The
    // checks above are EXPECT and not ASSERT, so a failure still reaches this line.
    fs::current_path(previous);
}

// The copies from earlier rounds are left in place on purpose: the name .broken is then taken, and
// the next copies have to move on to .broken-2 and .broken-3 instead of replacing it.
TEST_F(ConfigFile, ABrokenFileIsMovedAsideNotOverwritten) {
    // Two texts are cut off and one is empty. A file of zero bytes is not valid JSON either, so it
    // is kept like the others.
    const std::string copies[] = {"{ \"CVars\": ", "", "{ \"Window\": "};
    for (const std::string& broken : copies) {
        WriteFile(ConfigPath(), broken);
        const int warningsBefore = mSink->Count(spdlog::level::warn, "");
        Vev::Config config(ConfigPath());
        EXPECT_EQ(mSink->Count(spdlog::level::err, "Failed to parse config file " + ConfigPath() + ": "), 1);
        EXPECT_EQ(mSink->Count(spdlog::level::warn, "") - warningsBefore, 1);
        EXPECT_FALSE(config.Contains("CVars"));
        // The program must be able to go on after a failed load: this save creates a new file at
        // the settings path, and the checks after the loop show that it left the copy moved aside
        // alone.
        config.SetInt("Window.Width", 1);
        ASSERT_TRUE(config.Save());
        // A new sink for each round, because every round logs the same error text for the same
        // path. With the old sink the second round would count 2 where exactly 1 is expected.
        mSink = std::make_shared<ConfigTest::CaptureSink>();
        spdlog::default_logger()->sinks() = {mSink};
    }
    // Every file broken before the last one is kept too, each under a name of its own.
    EXPECT_EQ(ReadFile(ConfigPath() + ".broken"), copies[0]);
    EXPECT_EQ(ReadFile(ConfigPath() + ".broken-2"), copies[1]);
    EXPECT_EQ(ReadFile(ConfigPath() + ".broken-3"), copies[2]);
}

// A document nested past the bound (512 levels) is a broken file, refused at once however deep:
// moved aside whole, one warning, defaults; a document right at the bound still loads.
TEST_F(ConfigFile, ADocumentNestedTooDeepIsRefusedAsBroken) {
    // Builds a text with the given number of levels: nested(3, "[", "]", "") gives "[[[]]]".
    const auto nested = [](int levels, const char* open, const char* close, const char* inner) {
        std::string text;
        for (int i = 0; i < levels; i++) {
            text += open;
        }
        text += inner;
        for (int i = 0; i < levels; i++) {
            text += close;
        }
        return text;
    };
    // The last two cases sit on either side of the bound. 513 arrays are one level too many, while
    // the root object, the CVars object and 510 arrays make exactly 512 and load. Deep nesting is
    // tried with arrays and with objects.
    struct Case {
        std::string text;
        bool refused;
    } cases[] = {
        {nested(100000, "[", "]", ""), true},
        {"{\"Window\":" + nested(100000, "{\"a\":", "}", "1") + "}", true},
        {nested(513, "[", "]", ""), true},
        {"{\"CVars\":{\"Deep\":" + nested(510, "[", "]", "7") + "}}", false},
    };
    for (const Case& c : cases) {
        // Removing the copy of the previous round keeps the name fixed. Otherwise the next refused
        // file would go to .broken-2 and the comparison below would read the wrong one.
        fs::remove(ConfigPath() + ".broken");
        WriteFile(ConfigPath(), c.text);
        mSink = std::make_shared<ConfigTest::CaptureSink>();
        spdlog::default_logger()->sinks() = {mSink};
        const auto start = std::chrono::steady_clock::now();
        Vev::Config config(ConfigPath());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // The accepted document must cause no error and keep its contents. The remaining checks
        // concern only files that were moved aside.
        if (!c.refused) {
            EXPECT_EQ(mSink->Count(spdlog::level::err, ""), 0);
            EXPECT_TRUE(config.Contains("CVars.Deep"));
            continue;
        }
        EXPECT_EQ(mSink->Count(spdlog::level::err, "nested deeper than 512 levels"), 1) << c.text.size();
        EXPECT_EQ(mSink->Count(spdlog::level::warn, ""), 1);
        EXPECT_FALSE(config.Contains("Window"));
        config.SetInt("Window.Width", 1);
        ASSERT_TRUE(config.Save());
        EXPECT_EQ(ReadFile(ConfigPath() + ".broken"), c.text) << "the user's file is kept whole";
        EXPECT_EQ(config.GetInt("Window.Width", 0), 1);
    }
}

// What the settings' one rule calls no settings (none of the known sections holds a value, a
// known section of another type) is refused as a broken file is, with its reason: moved aside
// whole, one warning, defaults. A file of the program's own sections, other ones beside them,
// loads.
TEST_F(ConfigFile, AFileThatIsNoSettingsIsRefusedAsBroken) {
    // Each text is paired with the beginning of the reason logged for it. Section names are
    // matched by case, so "cvars" is unknown. One known section of the wrong type refuses the
    // whole file even though its Window section is fine, and a ConfigVersion alone does not count
    // as holding a setting.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"Foo": 1})", "not settings (what it holds is in none of the settings' sections"},
        {R"({"cvars": {"gA": 1}})", "not settings (what it holds is in none of the settings' sections"},
        {R"({"CVars": 5, "Window": {"a": 1}})", "not of the settings' shape (its CVars section is a number"},
        {R"({"ConfigVersion": 2})", "without settings (nothing in it holds a value)"},
    };
    for (const auto& [text, reason] : refused) {
        SCOPED_TRACE(text);
        fs::remove(ConfigPath() + ".broken");
        WriteFile(ConfigPath(), text);
        mSink = std::make_shared<ConfigTest::CaptureSink>();
        spdlog::default_logger()->sinks() = {mSink};
        Vev::Config config(ConfigPath());
        EXPECT_EQ(mSink->Count(spdlog::level::err, std::string("Config file ") + ConfigPath() + " is " + reason), 1);
        EXPECT_EQ(mSink->Count(spdlog::level::warn, "moved it to " + ConfigPath() + ".broken"), 1);
        EXPECT_EQ(ReadFile(ConfigPath() + ".broken"), text);
        // Nothing of a refused file may leak into the settings, not even the well-formed Window
        // section of the third text.
        EXPECT_EQ(config.GetDocument(), json::object());
    }
    fs::remove(ConfigPath() + ".broken");
    WriteFile(ConfigPath(), R"({"CVars": {"gA": 1}, "Later": {"b": 2}})");
    mSink = std::make_shared<ConfigTest::CaptureSink>();
    spdlog::default_logger()->sinks() = {mSink};
    Vev::Config config(ConfigPath());
    EXPECT_EQ(mSink->Count(spdlog::level::err, ""), 0);
    EXPECT_EQ(config.GetInt("Later.b", 0), 2);
    EXPECT_FALSE(fs::exists(ConfigPath() + ".broken"));
}

// The save never writes through a link left at the temporary name: the link goes, a fresh file
// is created in its place, and the file it named is untouched.
TEST_F(ConfigFile, ALinkAtTheTemporaryNameIsNeverFollowed) {
    const fs::path victim = mDir / "victim.txt";
    WriteFile(victim, "precious");
    WriteFile(ConfigPath(), R"({"Window":{"Width":5}})");
    // MakeSymlink returns an empty string on success and the reason otherwise. Where links cannot
    // be made, the test is skipped and not failed.
    if (const std::string why = Testing::MakeSymlink(victim, ConfigPath() + ".tmp"); !why.empty()) {
        GTEST_SKIP() << "no symbolic links here: " << why;
    }
    Vev::Config config(ConfigPath());
    config.SetInt("Window.Width", 6);
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(ReadFile(victim), "precious");
    // symlink_status looks at the link itself. A plain exists would follow it, and would report a
    // dangling link as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(ConfigPath() + ".tmp")));
    EXPECT_EQ(json::parse(ReadFile(ConfigPath()))["Window"]["Width"], 6);
}

// A settings file that is a link (also through a second link) is saved into the file it names,
// the temporary beside that file, so the user's link stays a link.
TEST_F(ConfigFile, ALinkedSettingsFileStaysLinked) {
    const fs::path real = mDir / "dotfiles" / "settings.json";
    fs::create_directories(real.parent_path());
    WriteFile(real, R"({"Window":{"Width":5}})");
    // This link is relative, so its target counts from the folder holding the link and not from
    // the working directory. The second link is absolute, so the save has to resolve both kinds in
    // one chain.
    if (const std::string why = Testing::MakeSymlink("dotfiles/settings.json", mDir / "middle.json"); !why.empty()) {
        GTEST_SKIP() << "no symbolic links here: " << why;
    }
    ASSERT_EQ(Testing::MakeSymlink(mDir / "middle.json", ConfigPath()), "");
    Vev::Config config(ConfigPath());
    EXPECT_EQ(config.GetInt("Window.Width", 0), 5);
    config.SetInt("Window.Width", 7);
    ASSERT_TRUE(config.Save());
    // A rename onto ConfigPath() itself would have put a plain file where the link was and left
    // the old 5 in the real file.
    EXPECT_TRUE(fs::is_symlink(ConfigPath()));
    EXPECT_TRUE(fs::is_symlink(mDir / "middle.json"));
    EXPECT_EQ(json::parse(ReadFile(real))["Window"]["Width"], 7);
    EXPECT_FALSE(fs::exists(real.string() + ".tmp"));
    EXPECT_FALSE(fs::exists(ConfigPath() + ".tmp"));
}

// A settings file linked to a device is never replaced: the save fails naming the device, the
// link and the device stay, and the settings stay in memory.
TEST_F(ConfigFile, ALinkToADeviceIsLeftAlone) {
    if (!fs::exists("/dev/null")) {
        GTEST_SKIP() << "no /dev/null here";
    }
    if (const std::string why = Testing::MakeSymlink("/dev/null", ConfigPath()); !why.empty()) {
        GTEST_SKIP() << "no symbolic links here: " << why;
    }
    Vev::Config config(ConfigPath());
    config.SetInt("Window.Width", 9);
    EXPECT_FALSE(config.Save());
    EXPECT_EQ(mSink->Count(spdlog::level::err,
                           "Failed to save config file " + ConfigPath() + ": /dev/null is not a regular file"),
              1);
    EXPECT_TRUE(fs::is_symlink(ConfigPath()));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // The temporary goes beside the file a link names, which here would be in /dev. The device
    // must therefore be refused before any temporary is created.
    EXPECT_FALSE(fs::exists("/dev/null.tmp"));
    EXPECT_EQ(config.GetInt("Window.Width", 0), 9);
}

// Two obstacles are tried in turn: first a folder where the settings file should be, then a folder
// at the temporary name. Both make the save return false, with the reason in the log and the
// values still in memory.
TEST_F(ConfigFile, AFailedSaveKeepsThePreviousFileAndSaysWhy) {
    // As root a read-only folder does not stop a write; a folder in the file's place does.
    fs::create_directories(ConfigPath());
    // With something inside it the folder cannot be removed as an empty one, and finding it
    // afterwards shows that the save did not clear the path to make room.
    fs::create_directories(ConfigPath() + "/inside");
    {
        Vev::Config config(ConfigPath());
        config.SetInt("Window.Width", 1);
        EXPECT_FALSE(config.Save());
        EXPECT_EQ(mSink->Count(spdlog::level::err, "Failed to save config file " + ConfigPath() + ": " +
                                                       ConfigPath() + " is not a regular file"),
                  1);
        EXPECT_EQ(mSink->Count(spdlog::level::err, "the settings are kept in memory"), 1);
        EXPECT_EQ(config.GetInt("Window.Width", 0), 1);
        EXPECT_TRUE(fs::is_directory(ConfigPath() + "/inside"));
        EXPECT_FALSE(fs::exists(ConfigPath() + ".tmp"));
    }
    fs::remove_all(ConfigPath());

    WriteFile(ConfigPath(), R"({"Window":{"Width":5}})");
    fs::create_directories(ConfigPath() + ".tmp");
    Vev::Config config(ConfigPath());
    config.SetInt("Window.Width", 6);
    // A start saves several times: the same failure is logged once, and again only after a save
    // that worked.
    for (int i = 0; i < 4; i++) {
        // Every one of the four attempts must report failure to its caller. Only the logging is
        // reduced to a single line.
        EXPECT_FALSE(config.Save());
    }
    const std::string cannot =
        "Failed to save config file " + ConfigPath() + ": cannot create " + ConfigPath() + ".tmp";
    EXPECT_EQ(mSink->Count(spdlog::level::err, cannot), 1);
    EXPECT_EQ(ReadFile(ConfigPath()), R"({"Window":{"Width":5}})");
    // With the obstacle gone the save succeeds, and this ends the silence about the repeated
    // failure. The next failure is logged again, which makes the total 2: one for the four
    // attempts above and one here.
    fs::remove_all(ConfigPath() + ".tmp");
    EXPECT_TRUE(config.Save());
    fs::create_directories(ConfigPath() + ".tmp");
    EXPECT_FALSE(config.Save());
    EXPECT_EQ(mSink->Count(spdlog::level::err, cannot), 2);
}

// Notes each run twice: in the test's vector, which shows the order, and as a key in the
// configuration. The vector is held by reference, so it must be alive whenever the updates run.
class RecordingUpdater : public Vev::ConfigVersionUpdater {
  public:
    RecordingUpdater(uint32_t version, std::vector<uint32_t>& log) : ConfigVersionUpdater(version), mLog(log) {}
    void Update(Vev::Config* config) override {
        mLog.push_back(GetVersion());
        config->SetUInt("Seen.V" + std::to_string(GetVersion()), 1);
    }

  private:
    std::vector<uint32_t>& mLog;
};

// The file is at version 1, so updater 1 is already done and only 2 and 3 run, in that order
// although 3 was registered first. A second updater for version 2 is turned down with false. The
// new version is read from disk without a Save here, so RunVersionUpdates writes the file itself,
// and running it again finds nothing left to do.
TEST_F(ConfigFile, VersionUpdatersRunOnceInAscendingOrder) {
    WriteFile(ConfigPath(), R"({"ConfigVersion": 1, "CVars": {"gA": 1}})");
    Vev::Config config(ConfigPath());
    std::vector<uint32_t> ran;
    EXPECT_TRUE(config.RegisterVersionUpdater(std::make_shared<RecordingUpdater>(3, ran)));
    EXPECT_TRUE(config.RegisterVersionUpdater(std::make_shared<RecordingUpdater>(1, ran)));
    EXPECT_TRUE(config.RegisterVersionUpdater(std::make_shared<RecordingUpdater>(2, ran)));
    EXPECT_FALSE(config.RegisterVersionUpdater(std::make_shared<RecordingUpdater>(2, ran)));
    config.RunVersionUpdates();
    EXPECT_EQ(ran, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(json::parse(ReadFile(ConfigPath()))["ConfigVersion"], 3);
    config.RunVersionUpdates();
    EXPECT_EQ(ran.size(), 2u);
}

// A window with a fixed placement. The negative posX checks that positions are stored as signed
// numbers.
class FakeWindow : public Testing::StubWindow {
  public:
    FakeWindow(std::shared_ptr<Vev::Config> config, bool isFullscreen) : Testing::StubWindow(nullptr, std::move(config)) {
        width = 1280;
        height = 720;
        posX = -10;
        posY = 40;
        fullscreen = isFullscreen;
    }
};

// A window stores its size under Window and also its position when it is not fullscreen, and its
// size under Window.Fullscreen when it is. Each FakeWindow is a temporary that dies at the end of
// its statement, so the check for a missing file also covers its destruction.
TEST_F(ConfigFile, WindowSettingsFollowTheFullscreenState) {
    auto config = std::make_shared<Vev::Config>(ConfigPath());
    FakeWindow(config, false).SaveWindowToConfig();
    EXPECT_FALSE(config->GetBool("Window.Fullscreen.Enabled", true));
    EXPECT_EQ(config->GetInt("Window.Width", 0), 1280);
    EXPECT_EQ(config->GetInt("Window.Height", 0), 720);
    EXPECT_EQ(config->GetInt("Window.PositionX", 0), -10);
    EXPECT_EQ(config->GetInt("Window.PositionY", 0), 40);
    EXPECT_FALSE(config->Contains("Window.Fullscreen.Width"));
    FakeWindow(config, true).SaveWindowToConfig();
    EXPECT_TRUE(config->GetBool("Window.Fullscreen.Enabled", false));
    EXPECT_EQ(config->GetInt("Window.Fullscreen.Width", 0), 1280);
    EXPECT_EQ(config->GetInt("Window.Fullscreen.Height", 0), 720);
    EXPECT_FALSE(fs::exists(ConfigPath())) << "storing settings does not save";

    try {
        FakeWindow(nullptr, false).SaveWindowToConfig();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Window requires Config dependency");
    }
}

// Records, when destroyed, whether the log was already shut down, in the configuration.
class TeardownProbe : public Vev::Component {
  public:
    // Sharing ownership keeps the Config alive until the probe's destructor has written to it.
    explicit TeardownProbe(std::shared_ptr<Vev::Config> config) : Component("Probe", nullptr), mConfig(config) {}
    ~TeardownProbe() override { mConfig->SetBool("Probe.LoggerGone", spdlog::default_logger_raw() == nullptr); }

  private:
    std::shared_ptr<Vev::Config> mConfig;
};

// Locals are destroyed in reverse order, so the test's own references to config and logger are
// gone before its reference to the context. The children then go down under the control of the
// context's teardown.
TEST_F(ConfigFile, ContextTeardownDropsTheLoggerFirstAndSavesTheConfigurationLast) {
    {
        auto context = Vev::Context::CreateInstance("Norvane", "norvane");
        auto logger = std::make_shared<Vev::Logger>("Norvane", (mDir / "logs" / "norvane.log").string());
        context->GetChildren().Add(logger);
        logger->Init();
        auto config = std::make_shared<Vev::Config>(ConfigPath());
        context->GetChildren().Add(config);
        context->GetChildren().Add(std::make_shared<TeardownProbe>(config));
        context->GetChildren().Add(std::make_shared<FakeWindow>(config, false));
        // Makes the probe's answer meaningful: the default logger was in place before the
        // teardown, so finding none later means that the teardown removed it.
        EXPECT_EQ(spdlog::default_logger_raw(), logger->GetLogger().get());
    }
    // The teardown leaves spdlog without a default logger. It has to be restored because other
    // tests reach through default_logger() to set their sinks.
    Testing::RestoreDefaultLogger();
    const json saved = json::parse(ReadFile(ConfigPath()));
    // One value proves two steps of the order: the logger was gone when the probe was destroyed,
    // and the file was written after the probe had set its key.
    EXPECT_EQ(saved["Probe"]["LoggerGone"], true);
    // The window's placement is its own teardown's to save (SaveSettingsOnClose), not the context's.
    EXPECT_FALSE(saved.contains("Window")) << saved;
}

// The window's teardown stores its placement and writes the file at once.
TEST_F(ConfigFile, TheWindowsTeardownSavesItsPlacement) {
    auto config = std::make_shared<Vev::Config>(ConfigPath());
    // Unlike SaveWindowToConfig, this call must write the file too, since nothing here calls Save.
    FakeWindow(config, false).SaveSettingsOnClose();
    const json saved = json::parse(ReadFile(ConfigPath()));
    EXPECT_EQ(saved["Window"]["Width"], 1280);
    EXPECT_EQ(saved["Window"]["Height"], 720);
    EXPECT_EQ(saved["Window"]["PositionX"], -10);
    EXPECT_EQ(saved["Window"]["Fullscreen"]["Enabled"], false);
    // Without a configuration there is nothing to save, and nothing is thrown.
    EXPECT_NO_THROW(FakeWindow(nullptr, false).SaveSettingsOnClose());
}

}  // namespace

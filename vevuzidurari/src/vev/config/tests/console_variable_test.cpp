/*
 * Checks the table of typed console variables and its exchange with the CVars section of a Config.
 * Setters change memory, Save carries the table to the file, and Load replaces the table from it,
 * so many tests compare a value in the table with what Saved() parses from disk. ClearBlock
 * reloads as well, which makes the order of set, save and clear matter. The remaining tests cover
 * the import of an older text file, batched saves, the revision counter, and readers on other
 * threads while one thread writes.
 */
#include "vev/config/ConsoleVariable.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ConfigTestSupport.h"
#include "vev/config/Config.h"

namespace {

namespace fs = std::filesystem;
using ConfigTest::ReadFile;
using ConfigTest::WriteFile;
using json = nlohmann::json;

// Settings without a console variable.
constexpr const char* kNoVariables = R"({"Window": {"Width": 1}})";

// Turns the channels into ints so that one comparison covers all four and a failure prints numbers
// instead of characters.
std::array<int, 4> Channels(Vev::CVarColor c) {
    return {c.r, c.g, c.b, c.a};
}

// Fixture whose table and configuration share one file. mConfig holds the Config of the latest
// LoadFrom call, and a table returned earlier keeps the Config it was built with.
class ConsoleVariables : public ConfigTest::TempHome {
  protected:
    // The order matters: the text has to be on disk before the Config is built, and the Config
    // loaded before the table takes its variables from it. The table is returned as a shared_ptr
    // because SaveBatch takes one.
    std::shared_ptr<Vev::ConsoleVariable> LoadFrom(const std::string& fileText) {
        WriteFile(ConfigPath(), fileText);
        mConfig = std::make_shared<Vev::Config>(ConfigPath());
        return std::make_shared<Vev::ConsoleVariable>(mConfig);
    }
    // Parses the file again on each call, so it shows what was really written. It throws if there
    // is no file or the text is not JSON.
    json Saved() { return json::parse(ReadFile(ConfigPath())); }

    std::shared_ptr<Vev::Config> mConfig;
};

// Built without a Config, the table works in memory alone, which is enough to test the type rules.
// A getter of the wrong type returns the caller's default, as it does for a name that does not
// exist.
TEST_F(ConsoleVariables, GettersNeverConvertBetweenTypes) {
    Vev::ConsoleVariable cvars(nullptr);
    cvars.SetInteger("gInt", 3);
    cvars.SetFloat("gFloat", 2.5f);
    cvars.SetString("gText", "abc");
    cvars.SetColor("gRGBA", Vev::CVarColor{1, 2, 3, 4});
    cvars.SetColor24("gRGB", Vev::CVarColor24{5, 6, 7});

    EXPECT_EQ(cvars.GetFloat("gInt", -1.0f), -1.0f);
    EXPECT_EQ(cvars.GetInteger("gFloat", -1), -1);
    EXPECT_STREQ(cvars.GetString("gInt", "dflt"), "dflt");
    EXPECT_EQ(cvars.GetInteger("gText", -1), -1);
    EXPECT_EQ(Channels(cvars.GetColor("gInt", Vev::CVarColor{9, 9, 9, 9})), (std::array<int, 4>{9, 9, 9, 9}));
    EXPECT_EQ(cvars.GetInteger("missing", 17), 17);
    EXPECT_EQ(cvars.Get("missing"), nullptr);

    // The two colour kinds read each other: alpha 255 added, or dropped.
    EXPECT_EQ(Channels(cvars.GetColor("gRGB", Vev::CVarColor{})), (std::array<int, 4>{5, 6, 7, 255}));
    const Vev::CVarColor24 rgb = cvars.GetColor24("gRGBA", Vev::CVarColor24{});
    EXPECT_EQ((std::array<int, 3>{rgb.r, rgb.g, rgb.b}), (std::array<int, 3>{1, 2, 3}));

    // Registering leaves any existing record alone; setting replaces whatever type was there.
    cvars.RegisterInteger("gText", 5);
    EXPECT_STREQ(cvars.GetString("gText", ""), "abc");
    cvars.RegisterFloat("gNew", 1.25f);
    EXPECT_EQ(cvars.GetFloat("gNew", 0.0f), 1.25f);
    cvars.SetString("gInt", "now text");
    // The integer 3 stored earlier is gone and not hidden behind the text, so the integer getter
    // falls back to its default.
    EXPECT_EQ(cvars.GetInteger("gInt", -1), -1);
    EXPECT_STREQ(cvars.GetString("gInt", ""), "now text");
}

// Callers may hold on to the pointer from GetString. It must keep showing the text it was given
// for, through new texts, a change to another type and the removal of the variable.
TEST_F(ConsoleVariables, StringPointersOutliveLaterSetsAndClears) {
    auto cvars = LoadFrom(kNoVariables);
    cvars->SetString("gPort.TextLanguage", "english");
    const char* first = cvars->GetString("gPort.TextLanguage", "");
    std::string input = "caller's buffer";
    cvars->SetString("gOwn", input.c_str());
    input[0] = 'X';
    EXPECT_STREQ(cvars->GetString("gOwn", ""), "caller's buffer") << "the setter copies the text";

    // Many replacements give released memory a chance to be reused, so a pointer that was not kept
    // valid would probably show some other text at the end.
    for (int i = 0; i < 100; i++) {
        cvars->SetString("gPort.TextLanguage", ("language " + std::to_string(i)).c_str());
    }
    cvars->SetInteger("gPort.TextLanguage", 1);
    cvars->ClearVariable("gPort.TextLanguage");
    EXPECT_STREQ(first, "english");
}

// Names are built by joining nested groups with dots. Booleans become integers, while lists and
// nulls give no variable. A group becomes a colour only if its Type is RGB or RGBA: gHsv stays an
// ordinary group with the variables gHsv.Type and gHsv.H.
TEST_F(ConsoleVariables, LoadWalksTheCVarsSection) {
    auto cvars = LoadFrom(R"({"CVars": {
        "gBool": true,
        "gBig": 4294967297,
        "gNeg": -2,
        "gFloat": 0.25,
        "gGroup": {"List": [1, 2], "Inner": {"Deep": "x"}, "Nothing": null},
        "gHsv": {"Type": "HSV", "H": 1},
        "gChannels": {"Type": "RGBA", "R": 300, "G": 1.9, "B": true, "A": 0},
        "gRgb": {"Type": "RGB", "R": 10, "G": 20, "B": 30}
    }})");
    EXPECT_EQ(cvars->GetInteger("gBool", 0), 1);
    // 4294967297 is 2^32 + 1. Only the low 32 bits are kept, which leaves 1.
    EXPECT_EQ(cvars->GetInteger("gBig", 0), 1);
    EXPECT_EQ(cvars->GetInteger("gNeg", 0), -2);
    EXPECT_EQ(cvars->GetFloat("gFloat", 0.0f), 0.25f);
    EXPECT_STREQ(cvars->GetString("gGroup.Inner.Deep", ""), "x");
    EXPECT_EQ(cvars->Get("gGroup.List"), nullptr);
    EXPECT_EQ(cvars->Get("gGroup.List.0"), nullptr);
    EXPECT_EQ(cvars->Get("gGroup.Nothing"), nullptr);
    EXPECT_STREQ(cvars->GetString("gHsv.Type", ""), "HSV");
    EXPECT_EQ(cvars->GetInteger("gHsv.H", 0), 1);
    // Channels are cut down to a byte instead of being refused: 300 - 256 = 44, 1.9 loses its
    // fraction and gives 1, true gives 1, and 0 stays 0.
    EXPECT_EQ(Channels(cvars->GetColor("gChannels", Vev::CVarColor{})), (std::array<int, 4>{44, 1, 1, 0}));
    ASSERT_NE(cvars->Get("gRgb"), nullptr);
    EXPECT_EQ(cvars->Get("gRgb")->Type, Vev::CVarType::Color24);

    // A section that is an array or a single value makes the file no settings: it is set aside and
    // gives no variable.
    for (const char* text : {R"({"CVars": [5, 6]})", R"({"CVars": 7})"}) {
        // Frees the name, so that the file of each round is moved to .broken and not to a numbered
        // copy.
        fs::remove(ConfigPath() + ".broken");
        cvars = LoadFrom(text);
        // A walk by index would have found 5 under "0", and a bare value would have ended up under
        // the empty name as 7. The default 0 tells both apart from finding nothing.
        EXPECT_EQ(cvars->GetInteger("0", 0), 0) << text;
        EXPECT_EQ(cvars->GetInteger("", 0), 0) << text;
        EXPECT_EQ(ReadFile(ConfigPath() + ".broken"), text);
    }
}

// One bad entry costs only itself. The first lacks its A channel, the second has text in a
// channel, and the third has a Type that is not a string. Each gives one warning, hence 3, and
// gFine after them still loads.
TEST_F(ConsoleVariables, MalformedEntriesAreSkippedOneByOne) {
    auto cvars = LoadFrom(R"({"CVars": {
        "gNoChannel": {"Type": "RGBA", "R": 1, "G": 2, "B": 3},
        "gTextChannel": {"Type": "RGB", "R": "red", "G": 2, "B": 3},
        "gTypeNumber": {"Type": 4, "R": 1},
        "gFine": 3
    }})");
    EXPECT_EQ(cvars->Get("gNoChannel"), nullptr);
    EXPECT_EQ(cvars->Get("gTextChannel"), nullptr);
    EXPECT_EQ(cvars->Get("gTypeNumber"), nullptr);
    EXPECT_EQ(cvars->GetInteger("gFine", 0), 3);
    EXPECT_EQ(mSink->Count(spdlog::level::warn, "Skipping console variable"), 3);

    cvars = LoadFrom("[1, 2]");  // no settings: set aside before the variables look
    EXPECT_EQ(cvars->GetInteger("0", -1), -1);
    EXPECT_EQ(ReadFile(ConfigPath() + ".broken"), "[1, 2]");
}

TEST_F(ConsoleVariables, TheOldTextFileIsImportedOnceAndDeleted) {
    const fs::path legacy = mDir / "cvars.cfg";
    // The file has to exist before LoadFrom, since the import happens while the table is built.
    // The bad lines stand between good ones to show that reading goes on after each of them.
    WriteFile(legacy,
              "gInt = 1\r\n"
              "gFloat = 0.5\n"
              "gText = \"two words\"\n"
              "gColor = #FF8000C0\n"
              "gEmpty = \n"
              "gNoSeparator\n"
              "gBadHex = #ZZ\n"
              "gTooWide = #1FFFFFFFF\n"
              "gAfterBad = 2\n"
              "\n"
              "gIgnoredPieces = 4 = 5\n");
    auto cvars = LoadFrom(kNoVariables);
    EXPECT_EQ(cvars->GetInteger("gInt", 0), 1);
    EXPECT_EQ(cvars->GetFloat("gFloat", 0.0f), 0.5f);
    EXPECT_STREQ(cvars->GetString("gText", ""), "two words");
    // The digits are read in the order red, green, blue, alpha: FF = 255, 80 = 128, 00 = 0, C0 =
    // 192.
    EXPECT_EQ(Channels(cvars->GetColor("gColor", Vev::CVarColor{})), (std::array<int, 4>{255, 128, 0, 192}));
    for (const char* absent : {"gEmpty", "gNoSeparator", "gBadHex", "gTooWide"}) {
        EXPECT_EQ(cvars->Get(absent), nullptr) << absent;
    }
    EXPECT_EQ(cvars->GetInteger("gAfterBad", 0), 2);
    // Only the piece between the first and the second separator is the value, so "4 = 5" gives 4.
    EXPECT_EQ(cvars->GetInteger("gIgnoredPieces", 0), 4);
    // The two are gBadHex, which has no hex digits, and gTooWide, whose nine digits do not fit
    // into 32 bits. Lines with no value or no separator are dropped without this warning.
    EXPECT_EQ(mSink->Count(spdlog::level::warn, "is not a colour"), 2);
    EXPECT_FALSE(fs::exists(legacy));
    // Imported, not saved: the engine set-up saves them.
    EXPECT_EQ(ReadFile(ConfigPath()), kNoVariables);
}

// Import time grows with the file, not with its square: lines of two million quote or hash marks
// (the old stripping took over 20 s for one) import within a few seconds.
TEST_F(ConsoleVariables, TheOldTextFileImportsInLinearTime) {
    const fs::path legacy = mDir / "cvars.cfg";
    WriteFile(legacy, "gQuotes = " + std::string(2000000, '"') + "\n" + "gHashes = " + std::string(2000000, '#') +
                          "\ngAfter = 3\n");
    const auto start = std::chrono::steady_clock::now();
    auto cvars = LoadFrom(kNoVariables);
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr auto kBound = std::chrono::seconds(30);  // instrumented, yet far below the square's minutes
#else
    constexpr auto kBound = std::chrono::seconds(3);
#endif
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
    // Without its quotes the value is an empty text, but the variable exists, so the default "x"
    // is not returned. This differs from gEmpty in the test above, where nothing follows the
    // separator and no variable is made.
    EXPECT_STREQ(cvars->GetString("gQuotes", "x"), "");
    EXPECT_EQ(cvars->Get("gHashes"), nullptr);
    EXPECT_EQ(cvars->GetInteger("gAfter", 0), 3);
    EXPECT_FALSE(fs::exists(legacy));
}

// While a batch is open, Save only notes that a write is due. Batches nest, and the end of the
// inner one must not write, so the file still lacks a CVars section when the inner block has
// closed.
TEST_F(ConsoleVariables, SaveBatchesWriteOnceAtTheOutermostEnd) {
    auto cvars = LoadFrom(kNoVariables);
    {
        Vev::ConsoleVariable::SaveBatch outer(cvars);
        cvars->SetInteger("gA", 1);
        cvars->Save();
        {
            Vev::ConsoleVariable::SaveBatch inner(cvars);
            cvars->SetInteger("gB", 2);
            cvars->Save();
        }
        EXPECT_FALSE(Saved().contains("CVars")) << "deferred until the outer batch ends";
        // Clearing a block reloads the file: what was due is written first, so nothing is lost.
        cvars->SetInteger("gC.Inner", 3);
        cvars->Save();
        cvars->ClearBlock("gC");
        EXPECT_EQ(cvars->GetInteger("gA", 0), 1);
        EXPECT_EQ(cvars->Get("gC.Inner"), nullptr);
        // Set after the early write that ClearBlock caused. Finding gD in the file later shows
        // that the outer batch still writes at its end.
        cvars->SetInteger("gD", 4);
        cvars->Save();
    }
    EXPECT_EQ(Saved()["CVars"]["gA"], 1);
    EXPECT_EQ(Saved()["CVars"]["gB"], 2);
    EXPECT_EQ(Saved()["CVars"]["gD"], 4);
    EXPECT_FALSE(Saved()["CVars"].contains("gC"));
    // A batch over no table is allowed and must do nothing, both when it starts and when it ends.
    Vev::ConsoleVariable::SaveBatch none(nullptr);
}

TEST_F(ConsoleVariables, ClearsAndCopies) {
    auto cvars = LoadFrom(kNoVariables);
    cvars->SetColor("gC", Vev::CVarColor{1, 2, 3, 4});
    // A saved colour is itself a group with a Type member, so this variable has the same name as a
    // part of the colour. Clearing gC has to remove both.
    cvars->SetString("gC.Type", "stray");
    cvars->SetInteger("gControllers.Port1.HasConfig", 1);
    cvars->SetString("gControllers.Port1.Gyro.GyroMappingId", "P0");
    // Shares its first letters with the block cleared below but is not inside it. Matching must
    // stop at the dot, so this variable has to survive.
    cvars->SetInteger("gControllersOther", 5);
    cvars->Save();

    cvars->ClearVariable("gC");
    EXPECT_EQ(cvars->Get("gC"), nullptr);
    EXPECT_EQ(cvars->Get("gC.Type"), nullptr);
    EXPECT_TRUE(Saved()["CVars"].contains("gC")) << "clearing does not save";
    cvars->Save();
    EXPECT_FALSE(Saved()["CVars"].contains("gC"));

    cvars->SetInteger("gControllers.Port1.HasConfig", 9);  // unsaved: ClearBlock reloads
    cvars->SetInteger("gUnsaved", 1);
    cvars->ClearBlock("gControllers");
    EXPECT_EQ(cvars->Get("gControllers.Port1.HasConfig"), nullptr);
    EXPECT_EQ(cvars->Get("gControllers.Port1.Gyro.GyroMappingId"), nullptr);
    EXPECT_EQ(cvars->GetInteger("gControllersOther", 0), 5);
    // ClearBlock starts from the file, so a variable that was never saved is lost. Whoever calls
    // it must save first, or have a save pending in a batch.
    EXPECT_EQ(cvars->Get("gUnsaved"), nullptr);
    EXPECT_FALSE(Saved()["CVars"].contains("gControllers"));

    // Copying a name that does not exist creates nothing.
    cvars->CopyVariable("gMissing", "gTarget");
    EXPECT_EQ(cvars->Get("gTarget"), nullptr);
    cvars->SetString("gSource", "text");
    cvars->CopyVariable("gSource", "gTarget");
    // Changing the source afterwards shows that the target holds its own text and not a reference
    // to the source's.
    cvars->SetString("gSource", "changed");
    EXPECT_STREQ(cvars->GetString("gTarget", ""), "text");
    cvars->SetColor24("gSource", Vev::CVarColor24{7, 8, 9});
    cvars->CopyVariable("gSource", "gTarget");
    // The target held a text before, so the copy replaced its type too. Read as a four-channel
    // colour, it gets alpha 255.
    EXPECT_EQ(Channels(cvars->GetColor("gTarget", Vev::CVarColor{})), (std::array<int, 4>{7, 8, 9, 255}));
}

// The revision lets a reader notice changes without comparing values, so it must stay still when a
// setter repeats the current value or a registration finds the name taken.
TEST_F(ConsoleVariables, TheRevisionCountsChangesOfValueOnly) {
    auto cvars = LoadFrom(kNoVariables);
    cvars->SetInteger("gA", 1);
    cvars->SetString("gS", "text");
    cvars->SetFloat("gF", 0.5f);
    const uint64_t start = cvars->Revision();
    cvars->SetInteger("gA", 1);
    cvars->SetString("gS", "text");
    cvars->SetFloat("gF", 0.5f);
    cvars->RegisterInteger("gA", 7);
    EXPECT_EQ(cvars->Revision(), start) << "the same values again";
    // The entries run in order and build on each other: gNew must be registered before it is
    // cleared, and gA already holds 2 when it is set to 2.0, so there only the type differs. A
    // load counts as a change as well.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"an integer", [&] { cvars->SetInteger("gA", 2); }},
        {"a string", [&] { cvars->SetString("gS", "other"); }},
        {"a float", [&] { cvars->SetFloat("gF", 0.25f); }},
        {"a type", [&] { cvars->SetFloat("gA", 2.0f); }},
        {"a new name", [&] { cvars->RegisterInteger("gNew", 0); }},
        {"a clear", [&] { cvars->ClearVariable("gNew"); }},
        {"a load", [&] { cvars->Load(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const uint64_t before = cvars->Revision();
        change();
        // Only growth is required, since one change may raise the counter by more than one.
        EXPECT_GT(cvars->Revision(), before);
    }
}

TEST_F(ConsoleVariables, LoadReplacesTheTableFromTheFile) {
    auto cvars = LoadFrom(kNoVariables);
    cvars->SetInteger("gSaved", 1);
    cvars->Save();
    cvars->SetInteger("gMemoryOnly", 2);
    fs::remove(ConfigPath());
    cvars->Load();  // the file is gone: the document as last saved is used
    EXPECT_EQ(cvars->GetInteger("gSaved", 0), 1);
    EXPECT_EQ(cvars->Get("gMemoryOnly"), nullptr);

    // Without a configuration nothing touches the table but the setters.
    Vev::ConsoleVariable detached(nullptr);
    detached.SetInteger("gX", 1);
    detached.Load();
    detached.Save();
    detached.ClearVariable("gX");
    detached.ClearBlock("gX");
    EXPECT_EQ(detached.GetInteger("gX", 0), 1);
}

// One thread writes while four read without any lock of their own. Every value is chosen so that a
// half-written one can be recognised: the text has a fixed beginning, the counter is never
// negative, and red always equals green.
TEST_F(ConsoleVariables, ReadersOnOtherThreadsSeeWholeValues) {
    auto cvars = LoadFrom(kNoVariables);
    cvars->SetString("gPort.TextLanguage", "start");
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    std::atomic<long> reads{0};
    for (int t = 0; t < 4; t++) {
        readers.emplace_back([&]() {
            while (!stop) {
                const char* text = cvars->GetString("gPort.TextLanguage", "");
                // The pointer is used after GetString has returned, while the writer may already
                // have replaced the text. A failed ASSERT leaves the lambda and so ends only this
                // reader.
                ASSERT_TRUE(std::strncmp(text, "value ", 6) == 0 || std::strcmp(text, "start") == 0) << text;
                const int32_t n = cvars->GetInteger("gCounter", 0);
                ASSERT_GE(n, 0);
                // Holding the record keeps both channels from the same colour. Two separate
                // lookups could fall on either side of a write and differ without any fault.
                if (auto record = cvars->Get("gColour")) {
                    ASSERT_EQ(record->Value.Color.r, record->Value.Color.g);
                }
                (void)cvars->GetColor24("gColour", Vev::CVarColor24{});
                reads++;
            }
        });
    }
    for (int i = 0; i < 2000; i++) {
        cvars->SetString("gPort.TextLanguage", ("value " + std::to_string(i % 50)).c_str());
        cvars->SetInteger("gCounter", i);
        cvars->SetColor("gColour", Vev::CVarColor{static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0, 255});
        // Happens at 0, 500, 1000 and 1500, so the whole table is replaced under the readers. The
        // save comes first because Load would otherwise drop the values set since the last one.
        if (i % 500 == 0) {
            cvars->Save();
            cvars->Load();
        }
    }
    // Must come before the joins, since the readers loop until they see it.
    stop = true;
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_GT(reads.load(), 0);
}

}  // namespace

// The launcher's file services on real files in a temporary folder: the configuration repair,
// the write and save checks, stored paths, the raw save import and the set-up check with
// synthetic Game Boy cartridges.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "port/launcher/GameBoyCart.h"
#include "port/launcher/LauncherFiles.h"
#include "port/launcher/tests/LauncherTestFiles.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;
using namespace Port;
using Testing::LauncherFiles::GbRom;
using Testing::LauncherFiles::ReadBytes;
using Testing::LauncherFiles::WriteBytes;

namespace {

// Copies a string's characters into bytes with no terminating zero, so the result compares
// directly with what ReadBytes returns. A literal passed here ends at its first zero byte, which
// is why the test that needs a zero inside its file spells the bytes out instead.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace

// Walks one folder through the silent outcomes in order: no files, a good configuration without a
// backup, then a good configuration beside a stale or damaged backup. The returned line is empty
// each time, so what happened has to be read from the files.
TEST(LauncherRepair, GoodOrAbsentConfigurationSaysNothingAndKeepsTheBackupCurrent) {
    Testing::TempDir dir;
    const fs::path config = dir.Path() / "norvane.cfg.json";
    const fs::path bak = dir.Path() / "norvane.cfg.json.bak";
    // With neither file present, as on a first start, the repair must not invent a backup; one
    // made here could later be restored as if it held settings.
    EXPECT_EQ(RepairConfigAtStartup(config), "");
    EXPECT_FALSE(fs::exists(bak));

    const Bytes good = Text("{\"CVars\":{\"a\":1}}");
    WriteBytes(config, good);
    EXPECT_EQ(RepairConfigAtStartup(config), "");
    EXPECT_EQ(ReadBytes(bak), good);

    // A backup one byte off, or damaged, is written again from the configuration.
    for (const char* stale : {"{\"CVars\":{\"a\":2}}", "{"}) {
        // The first stale text has the same length as the good one and differs in a single digit,
        // so comparing sizes would miss it; the second does not parse at all. Both must end up
        // byte for byte equal to the configuration.
        WriteBytes(bak, Text(stale));
        EXPECT_EQ(RepairConfigAtStartup(config), "");
        EXPECT_EQ(ReadBytes(bak), good);
    }
    // A stale temporary of an interrupted start is left alone.
    WriteBytes(dir.Path() / ".norvane-config-1-0", Text("x"));
    EXPECT_EQ(RepairConfigAtStartup(config), "");
    EXPECT_TRUE(fs::exists(dir.Path() / ".norvane-config-1-0"));
}

// `levels` lists around `inner`.
std::string Nested(int levels, const std::string& inner) {
    // Nested(2, "1") gives "[[1]]". The count becomes a size_t, so it must not be negative.
    return std::string(size_t(levels), '[') + inner + std::string(size_t(levels), ']');
}

// What a file holds decides, by the settings' loader's own rule: settings are an object within the
// loader's nesting bound whose known sections have their types and one of which holds a value;
// anything else is as damaged as bytes that do not parse.
TEST(LauncherRepair, VerdictsOfDamagedFiles) {
    Testing::TempDir dir;
    const fs::path file = dir.Path() / "c.json";
    struct Case {
        std::string bytes;
        std::string verdict;
    };
    // The two verdicts part on whether a value exists at all. An empty list, a null and the
    // ConfigVersion number do not count as one, so a file with just those is "without settings";
    // {"Foo": 1} does hold a value, but under no known section, so it is "not settings".
    const std::string empty = "without settings (nothing in it holds a value)";
    const std::string outside =
        "not settings (what it holds is in none of the settings' sections: CVars, Window, Game, Shortcuts)";
    // The 511 lists sit inside the CVars object, which sits inside the root object: 511 + 2 = 513,
    // one past the bound of 512. The last case uses 510 lists, which makes exactly 512 and is
    // accepted.
    const std::string deep = "{\"CVars\": {\"gDeep\": " + Nested(511, "1") + "}}";  // 513 levels
    // A section of the wrong type wins over valid content elsewhere: the Game section with a value
    // does not save the file whose ConfigVersion is -1. Section names are matched with their case,
    // so "cvars" counts as an unknown section. An empty verdict means the file is good.
    const Case cases[] = {
        {"[1,2]", "not a JSON object"},
        {"42", "not a JSON object"},
        {"\"lost\"", "not a JSON object"},
        {"", "empty (0 bytes)"},
        {"{}", empty},
        {"{\"CVars\": {}}", empty},
        {"{\"ConfigVersion\": 3, \"Mine\": [], \"Other\": null}", empty},
        {"{\"CVars\": 5}", "not of the settings' shape (its CVars section is a number, not an object)"},
        {"{\"CVars\": {\"a\": 1}, \"Window\": [1]}",
         "not of the settings' shape (its Window section is a list, not an object)"},
        {"{\"Shortcuts\": \"F11\"}", "not of the settings' shape (its Shortcuts section is a text, not an object)"},
        {"{\"Game\": {\"a\": 1}, \"ConfigVersion\": -1}",
         "not of the settings' shape (its ConfigVersion section is a number, not a number from 0)"},
        {"{\"CVars\": {\"a\": 1}}", ""},
        {"{\"Window\": {\"Width\": 800}, \"ConfigVersion\": 2}", ""},
        {"{\"Mine\": {\"Setting\": 7}}", outside},
        {"{\"Foo\": 1}", outside},
        {"{\"cvars\": {\"gA\": 1}}", outside},
        {"{\"CVars\": {}, \"Other\": {\"a\": 1}}", outside},
        {deep, std::to_string(deep.size()) + " bytes, nested deeper than 512 levels"},
        {"{\"CVars\": {\"gDeep\": " + Nested(510, "1") + "}}", ""},  // right at the bound
    };
    for (const Case& c : cases) {
        WriteBytes(file, Text(c.bytes));
        Bytes read;
        EXPECT_EQ(CheckConfigFile(file, read), c.verdict) << c.bytes;
        // The bytes are handed back for damaged files too, not just for good ones, so a caller can
        // go on working with exactly what was judged.
        EXPECT_EQ(read, Text(c.bytes));
    }
    // The parser's own text stays out of the verdict.
    WriteBytes(file, Text("// note\n{}"));
    // The text is 7 characters of comment, a line break and 2 braces, 10 bytes in all. JSON has no
    // comments, so the parser refuses it although an empty object follows.
    Bytes read;
    std::string detail;
    EXPECT_EQ(CheckConfigFile(file, read, &detail), "10 bytes, not valid JSON");
    EXPECT_NE(detail.find("parse error"), std::string::npos) << detail;
    // The detail still holds the parse error of the call before, so this also proves that it is
    // cleared when there is nothing to parse; otherwise an old error would be reported with a new
    // verdict.
    EXPECT_EQ(CheckConfigFile(dir.Path() / "none", read, &detail), "missing");
    EXPECT_EQ(detail, "");
    EXPECT_EQ(CheckConfigFile(dir.Path(), read), "a folder");

    // One byte over 64 MiB is too large, and says so; exactly 64 MiB is read whole.
    fs::resize_file(file, kConfigReadLimit + 1);
    // Growing the file leaves its tail as zeros, which would not parse either. That the verdict
    // speaks of size shows the limit is tested ahead of the parser. 64 MiB is 67108864 bytes, so
    // one more is 67108865.
    EXPECT_EQ(CheckConfigFile(file, read), "larger than 64 MiB (67108865 bytes)");
    fs::resize_file(file, kConfigReadLimit);
    // The limit is inclusive: a file of exactly kConfigReadLimit bytes passes, and the size of the
    // result shows that nothing was cut off.
    EXPECT_TRUE(ReadWholeFile(file, read, kConfigReadLimit));
    EXPECT_EQ(read.size(), kConfigReadLimit);
}

// The configuration is always the same empty file here and just the backup varies, so the first
// half of every message is fixed and the second half tells what the backup led to: restored,
// refused with its own reason, or absent.
TEST(LauncherRepair, DamagedConfigurationIsSetAsideAndTheBackupDecides) {
    struct Case {
        const char* backup;  // nullptr: none
        std::string message;
        bool restored;
    };
    const std::string head = "norvane.cfg.json is empty (0 bytes); kept it as norvane.cfg.json.broken";
    // The cases keep a raw pointer into this string, so it has to outlive them and stay unchanged.
    const std::string good = "{\"CVars\":{\"good\":true}}";
    const Case cases[] = {
        {good.c_str(), head + "; restored the settings from norvane.cfg.json.bak.", true},
        {"", head + "; norvane.cfg.json.bak is empty (0 bytes), starting with default settings.", false},
        {"{\"CVars\":[]}",
         head + "; norvane.cfg.json.bak is not of the settings' shape (its CVars section is a list, not an "
                "object), starting with default settings.",
         false},
        {nullptr, head + "; no norvane.cfg.json.bak, starting with default settings.", false},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder. In a shared one the name norvane.cfg.json.broken would be
        // taken after the first case, and the next message would name norvane.cfg.json.broken-2.
        Testing::TempDir dir;
        const fs::path config = dir.Path() / "norvane.cfg.json";
        const fs::path bak = dir.Path() / "norvane.cfg.json.bak";
        WriteBytes(config, {});
        if (c.backup != nullptr) {
            WriteBytes(bak, Text(c.backup));
        }
        EXPECT_EQ(RepairConfigAtStartup(config), c.message);
        EXPECT_EQ(ReadBytes(dir.Path() / "norvane.cfg.json.broken"), Bytes{});
        // Without a usable backup the configuration stays absent: the repair moves the damaged
        // file away and does not write a file of defaults in its place.
        EXPECT_EQ(fs::exists(config), c.restored);
        if (c.restored) {
            // The restored file is a copy: the backup must still be there with the same bytes, or
            // a second damage would find nothing to restore from.
            EXPECT_EQ(ReadBytes(config), Text(c.backup));
            EXPECT_EQ(ReadBytes(bak), Text(c.backup));
            // The next start finds them equal and writes nothing.
            EXPECT_EQ(RepairConfigAtStartup(config), "");
        }
    }
    // A folder in the configuration's place is told as one and is moved aside whole; one in the
    // backup's place is told as one too.
    Testing::TempDir dir;
    const fs::path config = dir.Path() / "norvane.cfg.json";
    // The inner folder makes the moved folder a non-empty one, so finding it under the new name
    // proves that the content went along.
    fs::create_directories(config / "inner");
    fs::create_directories(dir.Path() / "norvane.cfg.json.bak");
    EXPECT_EQ(RepairConfigAtStartup(config),
              "norvane.cfg.json is a folder; kept it as norvane.cfg.json.broken; norvane.cfg.json.bak is a folder, "
              "starting with default settings.");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "norvane.cfg.json.broken" / "inner"));
}

// Settings of the wrong shape are set aside as damaged ones are, at every start: the player's
// settings in the backup come back each time and the backup is never replaced by them.
TEST(LauncherRepair, SettingsOfTheWrongShapeNeverReplaceTheBackup) {
    const Bytes player = Text("{\"CVars\":{\"gPlayerMark\":12345},\"Window\":{\"Width\":800}}");
    // These files fail for different reasons: a wrong type, no object, no value, unknown sections,
    // and nesting one level past the bound. The 100000 lists go far past it, so the depth has to
    // be refused without following it down level by level on the stack.
    const std::string wrongs[] = {"{\"CVars\": 5}",
                                  "\"lost\"",
                                  "{}",
                                  "{\"CVars\": {}}",
                                  "{\"Foo\": 1}",
                                  "{\"cvars\": {\"gPlayerMark\": 1}}",
                                  "{\"CVars\": {\"gDeep\": " + Nested(511, "1") + "}}",
                                  "{\"CVars\": {\"gDeep\": " + Nested(100000, "1") + "}}"};
    for (const std::string& wrong : wrongs) {
        // The trace is cut to 40 characters because the last text is more than 200000 characters
        // long.
        SCOPED_TRACE(wrong.substr(0, 40));
        Testing::TempDir dir;
        const fs::path config = dir.Path() / "norvane.cfg.json";
        const fs::path bak = dir.Path() / "norvane.cfg.json.bak";
        WriteBytes(config, player);
        // This start sees good settings and makes the backup from them. The restore below depends
        // on it; without this call there would be no backup to come back from.
        EXPECT_EQ(RepairConfigAtStartup(config), "");
        WriteBytes(config, Text(wrong));
        const std::string said = RepairConfigAtStartup(config);
        // The reason at the front of the message differs from file to file, so just the common
        // part after it is looked for.
        EXPECT_NE(said.find("; kept it as norvane.cfg.json.broken; restored the settings from norvane.cfg.json.bak."),
                  std::string::npos)
            << said;
        // The start after a repair has to be silent. If the wrong settings had reached the backup,
        // or the configuration were still refused, this call or the comparisons below would show
        // it.
        EXPECT_EQ(RepairConfigAtStartup(config), "");
        EXPECT_EQ(ReadBytes(config), player);
        EXPECT_EQ(ReadBytes(bak), player);
        EXPECT_EQ(ReadBytes(dir.Path() / "norvane.cfg.json.broken"), Text(wrong));
    }
}

// A second damaged file goes beside the first, never over it, and the line names both; the
// player's line leaves out the parser's own text, which the log's line keeps.
TEST(LauncherRepair, EveryDamagedCopyIsKeptAndNamed) {
    Testing::TempDir dir;
    const fs::path config = dir.Path() / "norvane.cfg.json";
    const fs::path broken = dir.Path() / "norvane.cfg.json.broken";
    WriteBytes(broken, Text("{\"CVars\":{\"only\":1}"));  // the only copy of the settings, cut short
    // Spelled out byte by byte because of the zero in the middle. The verdict counts 3 bytes, so
    // the zero must not end the content early.
    const Bytes damaged = {'{', 0, '}'};
    WriteBytes(config, damaged);
    std::string notice;
    const std::string line = RepairConfigAtStartup(config, &notice);
    // Both lines share this ending. The player's notice puts it straight after the verdict, while
    // the returned line has the parser's text in brackets between the two, hence the search for
    // the closing bracket followed by the tail.
    const std::string tail = "; kept it as norvane.cfg.json.broken-2, beside an earlier copy; no "
                             "norvane.cfg.json.bak, starting with default settings.";
    EXPECT_EQ(notice, "norvane.cfg.json is 3 bytes, not valid JSON" + tail);
    // Searching backwards from position 0 can match at the start alone, so this is a test of the
    // beginning. The rest of the parser's wording is left open.
    EXPECT_EQ(line.rfind("norvane.cfg.json is 3 bytes, not valid JSON ([json.exception.parse_error.101] ", 0), 0u)
        << line;
    EXPECT_NE(line.find(")" + tail), std::string::npos) << line;
    EXPECT_EQ(ReadBytes(broken), Text("{\"CVars\":{\"only\":1}"));
    EXPECT_EQ(ReadBytes(dir.Path() / "norvane.cfg.json.broken-2"), damaged);

    // By now .broken and .broken-2 are taken, so the third damaged file becomes .broken-3 beside 2
    // earlier copies. An empty file never reaches the parser's complaint, so the returned line
    // carries no bracketed text.
    WriteBytes(config, {});
    EXPECT_EQ(RepairConfigAtStartup(config, &notice),
              "norvane.cfg.json is empty (0 bytes); kept it as norvane.cfg.json.broken-3, beside 2 earlier copies; "
              "no norvane.cfg.json.bak, starting with default settings.");
    EXPECT_EQ(ReadBytes(dir.Path() / "norvane.cfg.json.broken-2"), damaged);

    // A folder, a link or a pipe at one of the numbered names is no copy, and the next name is used.
    fs::create_directories(dir.Path() / "norvane.cfg.json.broken-4");
    WriteBytes(config, {});
    EXPECT_EQ(RepairConfigAtStartup(config, &notice),
              "norvane.cfg.json is empty (0 bytes); kept it as norvane.cfg.json.broken-5, beside 3 earlier copies; "
              "no norvane.cfg.json.bak, starting with default settings.");
}

// Where no numbered name is free the damaged file stays where it is, whole, and says so; the good
// backup is neither written over it nor changed.
TEST(LauncherRepair, ADamagedFileNoNameIsFreeForStaysWhereItIs) {
    Testing::TempDir dir;
    const fs::path config = dir.Path() / "norvane.cfg.json";
    const fs::path bak = dir.Path() / "norvane.cfg.json.bak";
    const Bytes good = Text("{\"CVars\":{\"gPlayerMark\":1}}");
    WriteBytes(bak, good);
    WriteBytes(dir.Path() / "norvane.cfg.json.broken", Text("x"));
    // The plain name counts as the first, so numbering begins at 2. With .broken written above,
    // this loop fills the remaining 998 of the 999 names the repair tries.
    for (int n = 2; n <= 999; n++) {
        WriteBytes(dir.Path() / ("norvane.cfg.json.broken-" + std::to_string(n)), Text("x"));
    }
    // The closing brace of the outer object is missing, which leaves 26 bytes that do not parse.
    // The mark is 2 where the backup has 1, so the checks at the end can tell which content lies
    // in which file.
    const Bytes damaged = Text("{\"CVars\":{\"gPlayerMark\":2}");
    WriteBytes(config, damaged);
    std::string notice;
    RepairConfigAtStartup(config, &notice);
    EXPECT_EQ(notice, "norvane.cfg.json is 26 bytes, not valid JSON; could not keep a copy (every name from "
                      "norvane.cfg.json.broken to norvane.cfg.json.broken-999 is taken), so it stays where it is and "
                      "is not written over; starting with default settings.");
    // Although the backup is good it is not restored: that would mean writing over the one copy of
    // the damaged file. The start goes on with defaults and both files keep their bytes.
    EXPECT_EQ(ReadBytes(config), damaged);
    EXPECT_EQ(ReadBytes(bak), good);
}

// Settings that are gone come back from a good backup, so that defaults never replace both; a
// damaged backup alone says nothing (a first start has neither).
TEST(LauncherRepair, AMissingConfigurationComesBackFromAGoodBackup) {
    Testing::TempDir dir;
    const fs::path config = dir.Path() / "norvane.cfg.json";
    const fs::path bak = dir.Path() / "norvane.cfg.json.bak";
    // A damaged backup without a configuration beside it restores nothing and creates nothing; the
    // repair stays silent and the configuration remains absent.
    WriteBytes(bak, Text("{"));
    EXPECT_EQ(RepairConfigAtStartup(config), "");
    EXPECT_FALSE(fs::exists(config));
    const Bytes good = Text("{\"CVars\":{\"a\":1}}");
    WriteBytes(bak, good);
    // Nothing was set aside, so the message has no "kept it as" part, unlike the one for a damaged
    // configuration.
    EXPECT_EQ(RepairConfigAtStartup(config),
              "norvane.cfg.json is missing; restored the settings from norvane.cfg.json.bak.");
    EXPECT_EQ(ReadBytes(config), good);
    EXPECT_EQ(RepairConfigAtStartup(config), "");
}

// The writer must refuse an existing file instead of truncating it. Callers that try one name
// after another can then rely on a failure meaning that the old content is untouched.
TEST(LauncherFileOps, NewFilesAreExclusiveAndSuffixesUnique) {
    Testing::TempDir dir;
    const fs::path file = dir.Path() / "new.bin";
    // A marker text rather than an empty string, so that the check after the successful write
    // proves that success leaves the error alone and does not clear it. Callers have to look at
    // the returned value, not at the text.
    std::string error = "kept";
    EXPECT_TRUE(WriteNewFile(file, "abc", 3, error));
    EXPECT_EQ(error, "kept");
    EXPECT_EQ(ReadBytes(file), Text("abc"));
    EXPECT_FALSE(WriteNewFile(file, "x", 1, error));
    EXPECT_EQ(error, "Cannot create file: " + file.string());
    EXPECT_EQ(ReadBytes(file), Text("abc"));
    EXPECT_NE(MakeUniqueSuffix(), MakeUniqueSuffix());
}

// Asking whether a save can be written creates the folders missing on the way to it, so the
// question has an effect on the disk.
TEST(LauncherWriteCheck, FoldersAreMadeAndAFileInTheFolderPlaceIsReported) {
    Testing::TempDir dir;
    std::string error;
    EXPECT_TRUE(CheckWritable(dir.Path() / "a" / "b" / "save.flash", error));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "a" / "b"));
    // Just the folders may remain: neither the save itself nor any trial file is left behind. An
    // empty file at the save's place would later be taken for a save of the wrong size.
    EXPECT_TRUE(fs::is_empty(dir.Path() / "a" / "b"));
    // A file where the folder belongs stops the check, whoever runs it (root included).
    WriteBytes(dir.Path() / "blocker", Text("x"));
    EXPECT_FALSE(CheckWritable(dir.Path() / "blocker" / "save.flash", error));
    EXPECT_EQ(error, "Cannot create folder: " + (dir.Path() / "blocker").string());
}

TEST(LauncherSaveCheck, SaveLocations) {
    Testing::TempDir dir;
    Bytes gen1Zero(0x8000, 0);
    Bytes gen1Good = gen1Zero;
    // Every other byte is zero, so the sum is 0 and the byte accepted at 0x3523 is its inverse,
    // 0xFF. The all-zero save stores 0 there and is therefore reported, which keeps a blank file
    // from passing as a valid save.
    gen1Good[0x3523] = 0xFF;
    Bytes gen2(0x8000, 0);
    // The range includes both ends: 0x2D68 - 0x2009 + 1 = 0xD60 bytes of value 1, so the sum is
    // 0x0D60. It is stored low byte first, 0x60 at 0x2D69 and 0x0D at 0x2D6A.
    for (size_t i = 0x2009; i <= 0x2D68; i++) {
        gen2[i] = 1;
    }
    gen2[0x2D69] = 0x60;
    gen2[0x2D6A] = 0x0D;
    Bytes gen2Bad = gen2;
    // Clearing the low byte makes the stored sum 0x0D00 against a computed 0x0D60, while the
    // summed bytes stay as they were.
    gen2Bad[0x2D69] = 0;

    const std::string checksum = "P: Trainer checksum is not valid; the save may be blank, damaged or incompatible "
                                 "with this cartridge.";
    struct Case {
        const char* what;
        const Bytes* bytes;  // nullptr: no file
        // The values in the cases are, in order, the path, the prefix of each message, whether it
        // is the N64 save, the expected size, whether the cartridge is Japanese, and its
        // generation. The later ones are left at their defaults where a case does not need them.
        SaveLocation save;
        std::vector<std::string> errors;
        std::vector<std::string> notices;
    };
    const std::string p = (dir.Path() / "new" / "s.sav").string();
    // A missing save is an ordinary state: the Game Boy one gives a notice and the N64 one
    // nothing. gen2Bad appears twice with the same bytes: it is reported for a second-generation
    // save, but not when the cartridge is marked Japanese. A bad checksum is a notice and never an
    // error here, while a wrong size is an error.
    const Case cases[] = {
        {"empty location", nullptr, {"", "P: ", false, 0x8000}, {"P: Choose a save location."}, {}},
        {"missing Game Boy save",
         nullptr,
         {p, "P: ", false, 0x8000},
         {},
         {"P: No battery save yet; a new game will start. Transfer Pak features require saved progress."}},
        {"missing N64 save", nullptr, {p, "P: ", true, kFlashImageSize}, {}, {}},
        {"first generation, zero sum", &gen1Zero, {p, "P: ", false, 0x8000, false, 1}, {}, {checksum}},
        {"first generation, good", &gen1Good, {p, "P: ", false, 0x8000, false, 1}, {}, {}},
        {"second generation, good", &gen2, {p, "P: ", false, 0x8000, false, 2}, {}, {}},
        {"second generation, bad", &gen2Bad, {p, "P: ", false, 0x8000, false, 2}, {}, {checksum}},
        {"Japanese second generation", &gen2Bad, {p, "P: ", false, 0x8000, true, 2}, {}, {}},
        {"wrong size", &gen1Good, {p, "P: ", false, 0x10000, false, 1},
         {"P: Save has the wrong size or cannot be read: " + p}, {}},
    };
    for (const Case& c : cases) {
        // The check may create the folder, and a case may leave a save in it, so both are removed
        // before each case. Otherwise a "missing" case would find the file of the one before.
        fs::remove_all(dir.Path() / "new");
        if (c.bytes != nullptr) {
            fs::create_directories(dir.Path() / "new");
            WriteBytes(p, *c.bytes);
        }
        // CheckBatterySave adds to the report it is given, so each case starts from an empty one
        // to see just its own messages.
        CartridgeSetupReport report;
        std::string scratch;
        CheckBatterySave(report, scratch, c.save);
        EXPECT_EQ(report.errors, c.errors) << c.what;
        EXPECT_EQ(report.notices, c.notices) << c.what;
    }
    // A pipe in the save's place is never waited on.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe.sav").c_str(), 0600), 0);
    CartridgeSetupReport piped;
    std::string pipedScratch;
    CheckBatterySave(piped, pipedScratch, {(dir.Path() / "pipe.sav").string(), "P: ", false, 0x8000});
    // The last error alone is compared, which leaves room for an earlier one about writing to the
    // same place.
    EXPECT_EQ(piped.errors.back(), "P: Save has the wrong size or cannot be read: " + (dir.Path() / "pipe.sav").string());
    // A folder in the save's place: it exists, cannot be read, and is not writable as a file.
    fs::create_directories(dir.Path() / "folder.sav");
    CartridgeSetupReport report;
    std::string scratch;
    CheckBatterySave(report, scratch, {(dir.Path() / "folder.sav").string(), "P: ", false, 0x8000});
    // The count has to hold before the second entry is read. The first error is the one about
    // writing; its text is not compared.
    ASSERT_EQ(report.errors.size(), 2u);
    EXPECT_EQ(report.errors[1], "P: Save has the wrong size or cannot be read: " + (dir.Path() / "folder.sav").string());
}

// Each layout's check on a save sealed as its cartridges seal it (the synthetic cartridges' own
// record of it): no notice; with the first or the last summed byte changed, the checksum notice.
TEST(LauncherSaveCheck, EveryLayoutTakesTheSaveItsCartridgesSeal) {
    Testing::TempDir dir;
    const std::string p = (dir.Path() / "s.sav").string();
    const std::vector<std::string> checksum = {
        "P: Trainer checksum is not valid; the save may be blank, damaged or incompatible with this cartridge."};
    for (const SynthCart::GbSaveCheck& c : SynthCart::kGbSaveChecks) {
        SCOPED_TRACE(c.what);
        const SaveLocation location{p, "P: ", false, 0x8000, c.japanese, c.second ? 2 : 1, c.kind == 7};
        // Writes the bytes to the same path each time, checks them and returns the notices. Errors
        // are ruled out here as well, so a change in the checksum cannot hide behind a size or
        // write problem.
        const auto notices = [&](const Bytes& bytes) {
            WriteBytes(p, bytes);
            CartridgeSetupReport report;
            std::string scratch;
            CheckBatterySave(report, scratch, location);
            EXPECT_EQ(report.errors, std::vector<std::string>{});
            return report.notices;
        };
        Bytes save = SynthCart::GbCheckedSave(c);
        EXPECT_EQ(notices(save), std::vector<std::string>{});
        // Both ends are tried because a range that starts one byte late or stops one early would
        // still accept the untouched save. Flipping 0x10 moves a byte sum by 16, and flipping it
        // again restores the byte, so the second round starts from a good save.
        for (const uint32_t at : {c.sum_start, c.sum_end}) {
            save[at] ^= 0x10;
            EXPECT_EQ(notices(save), checksum) << std::hex << at;
            save[at] ^= 0x10;
        }
    }
}

TEST(LauncherStoredPaths, FormsInMemoryAndOnDisk) {
    const std::string folder = "/home/u/app";
    struct Case {
        std::string stored;
        std::string resolved;
        std::string storedBack;
    };
    // Going there and back need not give the same text: "./saves/../saves/a.z64" comes back as
    // "saves/a.z64", and "../other/a.z64" comes back absolute because it lies outside the folder.
    // Paths inside the folder are stored relative to it, so they still hold when the whole folder
    // moves.
    const Case cases[] = {
        {"", "", ""},
        {"saves/norvane.flash", "/home/u/app/saves/norvane.flash", "saves/norvane.flash"},
        {"./saves/../saves/a.z64", "/home/u/app/saves/a.z64", "saves/a.z64"},
        {"../other/a.z64", "/home/u/other/a.z64", "/home/u/other/a.z64"},
        {"/mnt/roms/a.z64", "/mnt/roms/a.z64", "/mnt/roms/a.z64"},
        // A network path is never joined to the folder (POSIX folds its two slashes).
        {"//server/share/a.z64", fs::path("//server/share/a.z64").lexically_normal().string(),
         fs::path("//server/share/a.z64").lexically_normal().string()},
        // On POSIX a backslash is part of the file's name.
        {"saves/a\\b.flash", "/home/u/app/saves/a\\b.flash", "saves/a\\b.flash"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveStoredPath(c.stored, folder), c.resolved) << c.stored;
        // Starts from the expected path and not from the result above, so a failure in one
        // direction does not spread to the other.
        EXPECT_EQ(StoredPathForm(c.resolved, folder), c.storedBack) << c.stored;
    }
}

// ".." after a link to a folder elsewhere is the parent of that folder, as the system opens the
// path: such a path is kept through the link, never folded by its letters, both as it is held and
// as it is stored.
TEST(LauncherStoredPaths, APathThroughALinkNamesTheFileTheSystemOpens) {
    Testing::TempDir dir;
    const fs::path app = dir.Path() / "app";
    fs::create_directories(app);
    fs::create_directories(dir.Path() / "elsewhere" / "inner");
    // MakeSymlink returns the reason when it fails. A system or account that cannot make links
    // skips the test, since the question does not arise there.
    if (const std::string why = Testing::MakeSymlink(dir.Path() / "elsewhere" / "inner", app / "link"); !why.empty()) {
        GTEST_SKIP() << "no symbolic link here: " << why;
    }
    // The system opens link/../image one.z64 as elsewhere/image one.z64, while folding "link/.."
    // away as text would give app/image one.z64. Both files exist with different contents, so a
    // wrong fold opens the wrong file and shows up, rather than failing to open.
    WriteBytes(dir.Path() / "elsewhere" / "image one.z64", Text("through the link"));
    WriteBytes(app / "image one.z64", Text("beside the link"));
    for (const std::string& stored : {std::string("link/../image one.z64"), Utf8(app / "link" / ".." / "image one.z64"),
                                      std::string("./link/./../image one.z64")}) {
        SCOPED_TRACE(stored);
        const std::string resolved = ResolveStoredPath(stored, Utf8(app));
        EXPECT_EQ(ReadBytes(resolved), Text("through the link")) << resolved;
        const std::string back = StoredPathForm(resolved, Utf8(app));
        // The stored spelling is free to differ; what counts is that storing and resolving it
        // again opens the same file.
        EXPECT_EQ(ReadBytes(ResolveStoredPath(back, Utf8(app))), Text("through the link")) << back;
    }
}

TEST(LauncherRawSave, SwappedSettingsBlocksAreRefused) {
    Bytes blank(kFlashImageSize, 0xFF);
    // The two arguments lie 0x10000 apart, in an image of 128 KiB. Each image is accepted by
    // itself, so the second copy is enough for a save to be taken, and a fully blank image of 0xFF
    // bytes is accepted as well.
    Bytes valid = Testing::LauncherFiles::FlashWithSettings(0xC1A0);
    Bytes backupOnly = Testing::LauncherFiles::FlashWithSettings(0x1C1A0);
    // Reverses the bytes within each group: width 2 turns 01 02 into 02 01, and width 4 turns 01
    // 02 03 04 into 04 03 02 01. The image is taken by value, so the original stays usable, and
    // its size has to be a multiple of the width.
    auto swapped = [](Bytes image, size_t width) {
        for (size_t i = 0; i < image.size(); i += width) {
            for (size_t j = 0; j < width / 2; j++) {
                std::swap(image[i + j], image[i + width - 1 - j]);
            }
        }
        return image;
    };
    struct Case {
        const char* what;
        Bytes image;
        bool accepted;
    };
    const Case cases[] = {
        {"blank", blank, true},
        {"valid", valid, true},
        {"valid backup copy", backupOnly, true},
        {"16-bit pairs swapped", swapped(valid, 2), false},
        {"32-bit words swapped", swapped(backupOnly, 4), false},
        {"one byte short", Bytes(kFlashImageSize - 1), false},
    };
    Testing::TempDir dir;
    for (const Case& c : cases) {
        Bytes out;
        std::string message;
        EXPECT_EQ(AcceptRawFlashImage(c.image, out, message), c.accepted) << c.what;
        // An accepted image comes out unchanged. A refused one must not come out at all, not even
        // put back into order, so a caller cannot store it by ignoring the result.
        EXPECT_EQ(out == c.image, c.accepted) << c.what;
        EXPECT_EQ(message.empty(), c.accepted) << c.what;

        // The save check names the save so the user can import a working copy.
        const std::string path = (dir.Path() / "n64.flash").string();
        WriteBytes(path, c.image);
        CartridgeSetupReport report;
        std::string scratch;
        CheckBatterySave(report, scratch, {path, "Brevast save: ", true, kFlashImageSize});
        // The size is judged before the content: the short image gets the size message and the two
        // swapped ones, which have the right size, get the byte order message. The text is built
        // for accepted images too but is not used for them.
        const std::string expected =
            c.image.size() != kFlashImageSize
                ? "Brevast save: Save has the wrong size or cannot be read: " + path
                : "Brevast save: Invalid or byte-swapped cartridge save. Use Import save to select a working copy. " + path;
        EXPECT_EQ(report.errors, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{expected}) << c.what;
    }
}

TEST(LauncherImport, WorkingCopiesGetFreshNames) {
    Testing::TempDir dir;
    const std::string folder = (dir.Path() / "app").string();
    const fs::path source = dir.Path() / "My Save.fla";
    const Bytes image = Testing::LauncherFiles::FlashWithSettings(0xC1A0);
    WriteBytes(source, image);
    std::string path;
    std::string message;
    // The same source is imported three times. Each import takes the source's name without its
    // extension and moves on to the next free number, so an earlier working copy, which may hold
    // newer progress, is not written over. The folder does not exist beforehand; the first import
    // makes it.
    for (const char* name : {"My Save-imported.flash", "My Save-imported-2.flash", "My Save-imported-3.flash"}) {
        ASSERT_TRUE(ImportRawSave(source, folder, path, message)) << message;
        EXPECT_EQ(path, (fs::path(folder) / "saves" / name).string());
        EXPECT_EQ(ReadBytes(path), image);
    }

    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    };
    const Case cases[] = {
        {"one byte too many", Bytes(kFlashImageSize + 1), "Cannot read a raw 128 KiB Brevast 2 cartridge save from that file."},
        {"empty", Bytes{}, "Cannot read a raw 128 KiB Brevast 2 cartridge save from that file."},
    };
    for (const Case& c : cases) {
        const fs::path other = dir.Path() / "other.sav";
        WriteBytes(other, c.bytes);
        EXPECT_FALSE(ImportRawSave(other, folder, path, message)) << c.what;
        EXPECT_EQ(message, c.message);
        // The path still held the name of the last successful import. It is cleared on failure so
        // that a caller cannot go on with an old copy.
        EXPECT_EQ(path, "");
        EXPECT_FALSE(fs::exists(fs::path(folder) / "saves" / "other-imported.flash"));
    }
    // A file where the saves folder belongs.
    const std::string blocked = (dir.Path() / "blocked").string();
    fs::create_directories(blocked);
    WriteBytes(fs::path(blocked) / "saves", Text("x"));
    EXPECT_FALSE(ImportRawSave(source, blocked, path, message));
    // The system's own reason follows the colon and differs between systems, so just the beginning
    // is compared.
    EXPECT_EQ(message.rfind("Cannot create the saves folder beside the launcher: ", 0), 0u);
}

TEST(LauncherSetupCheck, GameBoyCartridgesAndSaves) {
    Testing::TempDir dir;
    const std::string folder = (dir.Path() / "app").string();
    const std::string n64 = (dir.Path() / "app" / "saves" / "norvane.flash").string();
    auto rom = [&](const std::string& name, const Bytes& bytes) {
        const std::string path = (dir.Path() / name).string();
        WriteBytes(path, bytes);
        return path;
    };
    const std::string tamber = rom("tamber.gb", GbRom("VINTARI TAMBER", 3, 5, 1, 'A'));
    const std::string tamberJp = rom("tamber-jp.gb", GbRom("VINTARI TAMBER", 3, 5, 0, 'A'));
    // Its destination code 0 would read as Japan, yet the expected notices have no word on
    // Japanese cartridges: an unrecognised title gets the compatibility notice alone.
    const std::string unknown = rom("other.gb", GbRom("SOMETHING", 0, 0, 0, 'A'));
    const std::string noRam = rom("noram.gb", GbRom("VINTARI LINTOR", 0, 5, 1, 'A'));
    // One byte below 32 KiB, the smallest size of a Game Boy image.
    const std::string short1 = rom("short.gb", Bytes(0x7FFF));
    Bytes oversized = GbRom("VINTARI LINTOR", 3, 4, 1, 'A');
    // Size code 4 stands for 32 KiB shifted left by 4, which is 512 KiB, but the image is
    // stretched to 0x100000 bytes, 1 MiB. The header itself stays intact, so only the comparison
    // with the real size can refuse it.
    oversized.resize(0x100000);
    const std::string big = rom("big.gb", oversized);
    Bytes damaged = GbRom("VINTARI LINTOR", 3, 5, 1, 'A');
    // 0x14D holds the header's checksum. One flipped bit there leaves title, size and RAM codes
    // correct, so the refusal can come from the checksum alone.
    damaged[0x14D] ^= 1;
    const std::string bad = rom("bad.gb", damaged);
    const std::string koreanGen2 = rom("k.gbc", GbRom("VINTARI_HML", 3, 5, 1, 'K'));
    // Saves sealed as a Japanese first-generation release seals them, and as the releases elsewhere.
    const std::string japaneseSave = rom("jp-own.sav", SynthCart::GbCheckedSave(SynthCart::kGbSaveChecks[1]));
    const std::string elsewhereSave = rom("elsewhere.sav", SynthCart::GbCheckedSave(SynthCart::kGbSaveChecks[0]));
    const std::string checksum =
        "Trainer checksum is not valid; the save may be blank, damaged or incompatible with this cartridge.";

    const std::string noSave = "No battery save yet; a new game will start. Transfer Pak features require saved progress.";
    const std::string shared = "Two active cartridges share the same save file. Choose separate saves.";
    struct Case {
        const char* what;
        // Each slot gives whether it is enabled, the image and the save. A slot's place in the
        // list decides its player number.
        std::vector<CartridgeSlot> slots;
        std::vector<std::string> errors;
        std::vector<std::string> notices;
    };
    // Disabled slots are not examined but still count, so the third slot is Player 3. Sharing is
    // judged on the file and not the spelling, so x/../a.sav equals a.sav, and the later player
    // gets the error. An image refused for its header or lack of battery RAM is not asked for a
    // save. The N64 save fails twice, for its size and for being in use.
    const Case cases[] = {
        {"nothing enabled", {{false, short1, ""}, {false, "", ""}}, {}, {}},
        {"short image", {{true, short1, ""}}, {"Player 1: Choose a readable Game Boy ROM."}, {}},
        {"no image", {{true, "", ""}}, {"Player 1: Choose a readable Game Boy ROM."}, {}},
        {"size code against size",
         {{true, big, ""}},
         {"Player 1: Game Boy ROM header or size is invalid. Choose a complete cartridge dump."},
         {}},
        {"header checksum",
         {{true, bad, ""}},
         {"Player 1: Game Boy ROM header or size is invalid. Choose a complete cartridge dump."},
         {}},
        {"known edition, new save", {{true, tamber, tamber + ".sav"}}, {}, {"Player 1: " + noSave}},
        {"Japanese first generation",
         {{true, tamberJp, (dir.Path() / "jp.sav").string()}},
         {},
         {"Player 1: Japanese and Korean cartridges are for the Japanese Brevast 2; the USA release may not read them.",
          "Player 1: " + noSave}},
        {"Japanese first generation, its own save",
         {{true, tamberJp, japaneseSave}},
         {},
         {"Player 1: Japanese and Korean cartridges are for the Japanese Brevast 2; the USA release may not read them."}},
        {"Japanese first generation, a save of the releases elsewhere",
         {{true, tamberJp, elsewhereSave}},
         {},
         {"Player 1: Japanese and Korean cartridges are for the Japanese Brevast 2; the USA release may not read them.",
          "Player 1: " + checksum}},
        {"first generation, a Japanese release's save",
         {{true, tamber, japaneseSave}},
         {},
         {"Player 1: " + checksum}},
        {"Korean second generation",
         {{true, koreanGen2, (dir.Path() / "k.sav").string()}},
         {},
         {"Player 1: Japanese and Korean cartridges are for the Japanese Brevast 2; the USA release may not read them.",
          "Player 1: " + noSave}},
        {"unrecognised title, no battery",
         {{true, unknown, ""}},
         {"Player 1: Cartridge has no supported battery RAM."},
         {"Player 1: This cartridge is not a recognized Vintari Tamber, Lintor, Parsel, Hemlar, Dovrin or Quessel "
          "release; Brevast 2 compatibility is not assured."}},
        {"no battery RAM", {{true, noRam, ""}}, {"Player 1: Cartridge has no supported battery RAM."}, {}},
        {"two players, one save",
         {{true, tamber, (dir.Path() / "a.sav").string()}, {false, "", ""}, {true, tamber, (dir.Path() / "x/../a.sav").string()}},
         {"Player 3: " + shared},
         {"Player 1: " + noSave, "Player 3: " + noSave}},
        {"same image, separate saves",
         {{true, tamber, (dir.Path() / "a.sav").string()}, {true, tamber, (dir.Path() / "b.sav").string()}},
         {},
         {"Player 1: " + noSave, "Player 2: " + noSave}},
        {"the N64 save", {{true, tamber, n64}}, {"Player 1: Save has the wrong size or cannot be read: " + n64, "Player 1: " + shared}, {}},
        {"the image itself",
         {{true, tamber, tamber}},
         {"Player 1: Save has the wrong size or cannot be read: " + tamber,
          "Player 1: The save points to the ROM itself. Choose a separate .sav file."},
         {}},
    };
    fs::create_directories(fs::path(n64).parent_path());
    // A good N64 save keeps the cases free of messages about it. It also has to exist for the case
    // that gives it to a Game Boy slot; if it were missing, that slot would get the "No battery
    // save yet" notice instead of the size error.
    WriteBytes(n64, Testing::LauncherFiles::FlashWithSettings(0xC1A0));
    for (const Case& c : cases) {
        // All cases share one folder without clean-up. a.sav is named by two of them and is still
        // reported as missing in the second, so the check leaves no save behind.
        const CartridgeSetupReport report = CheckCartridgeSetup(folder, n64, c.slots);
        EXPECT_EQ(report.errors, c.errors) << c.what;
        EXPECT_EQ(report.notices, c.notices) << c.what;
    }
    // No N64 save chosen, and a settings folder that cannot be made.
    WriteBytes(dir.Path() / "file", Text("x"));
    const CartridgeSetupReport report = CheckCartridgeSetup((dir.Path() / "file").string(), "", {});
    // Both problems are reported in one pass, the settings folder first, and an empty list of
    // slots adds nothing.
    EXPECT_EQ(report.errors, (std::vector<std::string>{"Settings: Cannot create folder: " + (dir.Path() / "file").string(),
                                                       "Brevast save: Choose a save location."}));
}

TEST(LauncherGameBoy, EditionWordsFromTheHeaderTitle) {
    struct Case {
        const char* title;
        const char* word;
    };
    // The edition needs the whole beginning of the title, so "VINTARI" or "TAMBER" alone gives no
    // word. The X after "VINTARI_HML" does not matter, which allows for further characters behind
    // a known title.
    const Case cases[] = {{"VINTARI TAMBER", "tamber"}, {"VINTARI PARSEL", "parsel"}, {"VINTARI_HMLX", "hemlar"},
                          {"VX_QUESSEL", "quessel"},   {"VINTARI", ""},           {"TAMBER", ""}};
    for (const Case& c : cases) {
        const Bytes rom = GbRom(c.title, 3, 0, 1, 'A');
        EXPECT_EQ(gbcart_edition_from_rom_header(rom.data(), rom.size()), c.word) << c.title;
    }
    const Bytes rom = GbRom("VINTARI TAMBER", 3, 0, 1, 'A');
    // The header ends at 0x14F, so 336 bytes are needed. With 335 the answer is no edition,
    // although the title itself lies well within the bytes given.
    EXPECT_EQ(gbcart_edition_from_rom_header(rom.data(), 335), "");
}

// The second generation's region by its letter, any other cartridge's by its destination code.
TEST(LauncherGameBoy, RegionsFromTheHeader) {
    struct Case {
        const char* title;
        uint8_t destination;
        char letter;
        GbRegion region;
    };
    // The two sources are set against each other: PARSEL with the letter J but destination 1 is
    // not Japanese, and VINTARI_DVR with destination 0 but the letter D is not either. HML and
    // QUESSEL carry destination 1 and get their region from J and K.
    const Case cases[] = {
        {"VINTARI TAMBER", 1, 'A', GbRegion::Other}, {"VINTARI TAMBER", 0, 'A', GbRegion::Japan},
        {"VINTARI PARSEL", 1, 'J', GbRegion::Other}, {"SOMETHING", 0, ' ', GbRegion::Japan},
        {"VINTARI_HML", 1, 'J', GbRegion::Japan},    {"VX_QUESSEL", 1, 'K', GbRegion::Korea},
        {"VINTARI_DVR", 0, 'D', GbRegion::Other},
    };
    for (const Case& c : cases) {
        const Bytes rom = GbRom(c.title, 3, 0, c.destination, c.letter);
        // GbRegionOfHeader is given no length, so its caller must already hold a complete header.
        // The destination is turned into an int for the failure text, as a uint8_t would print as
        // an unreadable character.
        EXPECT_EQ(GbRegionOfHeader(rom.data()), c.region) << c.title << " " << int(c.destination) << c.letter;
    }
}

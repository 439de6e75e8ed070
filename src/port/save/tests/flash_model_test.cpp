// The flash save model on synthetic images laid out by the save format: lossless documents,
// statuses, the edit path, refusals, repair, the self-check and the write.
#include <gtest/gtest.h>

#include "ErrorText.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "AtomicSaveTesting.h"
#include "data/save_format/save_format.h"
#include "port/save/FlashModel.h"
#include "testing/FlashImages.h"
#include "testing/TempDir.h"

namespace {

using namespace brevast_save;
namespace fs = std::filesystem;

uint8_t* ElementIn(Bytes& image, int32_t type, int32_t box, int32_t index, int copy) {
    SaveElement e{};
    EXPECT_TRUE(Save_FindElement(type, box, index, &e));
    return image.data() + Save_ImageOffset(e, copy);
}

// Export, JSON text, parse, import.
Bytes ThroughText(const Bytes& image) {
    const std::string text = FlashModel::FromImage(image).Export().dump(1);
    return FlashModel::Import(Json::parse(text)).Image();
}

using SaveModelTesting::ErrorOf;

// Bytes that differ between two images, as the elements (or "tail") they fall in.
std::set<std::string> ChangedElements(const Bytes& a, const Bytes& b) {
    std::set<std::string> changed;
    Bytes ra = a;
    Bytes rb = b;
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        for (int copy = 0; copy < 2; copy++) {
            const uint32_t at = Save_ImageOffset(e, copy);
            if (std::memcmp(a.data() + at, b.data() + at, e.size) != 0) {
                changed.insert(std::to_string(e.type) + "/" + std::to_string(e.box) + "/" +
                               std::to_string(e.index) + (copy ? " backup" : " primary"));
            }
            std::memset(ra.data() + at, 0, e.size);
            std::memset(rb.data() + at, 0, e.size);
        }
    }
    if (ra != rb) {
        changed.insert("tail");
    }
    return changed;
}

TEST(FlashModel, ImagesRoundTripThroughTheDocument) {
    std::mt19937 random(49);
    Bytes noise(kSaveImageSize);
    for (uint8_t& b : noise) {
        b = uint8_t(random());
    }
    Bytes damaged = Testing::ResetFlashImage();
    ElementIn(damaged, 17, 0, 4, 0)[40] ^= 1;                          // one copy damaged
    Save_SealBytes(ElementIn(damaged, 20, 0, 0, 1), kSaveSettingsSize, 0);  // a pending copy
    for (uint32_t bank = 0; bank < kSaveBankCount; bank++) {           // random bank tails
        for (uint32_t at = Save_BankTailStart(bank); at < kSaveBankSize; at++) {
            damaged[bank * kSaveBankSize + at] = uint8_t(random());
        }
    }
    const std::pair<const char*, Bytes> images[] = {{"blank", Bytes(kSaveImageSize, 0xFF)},
                                                    {"zeros", Bytes(kSaveImageSize, 0)},
                                                    {"random", noise},
                                                    {"reset", Testing::ResetFlashImage()},
                                                    {"damaged", damaged}};
    for (const auto& [name, image] : images) {
        EXPECT_EQ(ThroughText(image), image) << name;
        const Json doc = FlashModel::FromImage(image).Export();
        for (uint32_t n = 0; n < kSaveElementCount; n++) {
            const SaveElement& e = Save_ElementInCheckOrder(n);
            Json::json_pointer at;
            switch (e.type) {
                case 16: at = Json::json_pointer("/teams/" + std::to_string(e.box) + "/" + std::to_string(e.index)); break;
                case 17: at = Json::json_pointer("/boxes/" + std::to_string(e.index)); break;
                case 18: at = Json::json_pointer("/item_lists/" + std::to_string(e.index)); break;
                case 20: at = Json::json_pointer("/settings"); break;
                case 21: at = Json::json_pointer("/saved_party"); break;
                default: at = Json::json_pointer("/other/type_" + std::to_string(e.type)); break;
            }
            const Json* element = &doc.at(at);
            for (int copy = 0; copy < 2; copy++) {
                const bool valid = Save_IsBlockValid(image.data() + Save_ImageOffset(e, copy), e.size);
                EXPECT_EQ(element->at("status").at(copy ? "backup" : "primary") == "valid", valid)
                    << name << " " << at.to_string();
            }
        }
    }
    EXPECT_EQ(FlashModel::FromImage(damaged).Export()["settings"]["status"]["backup"], "pending");
    EXPECT_EQ(FlashModel::FromImage(Testing::ResetFlashImage()).ValidElementCount(), 88);
    EXPECT_EQ(FlashModel::Blank().ValidElementCount(), 0);
}

TEST(FlashModel, EditsChangeOnlyTheirElementsTwoCopies) {
    const struct {
        const char* name;
        std::function<void(Json&)> edit;
        int32_t type, box, index;
        std::function<void(const uint8_t*)> check;
    } cases[] = {
        {"team name", [](Json& d) { d["teams"][2][5]["name"] = "ACES"; }, 16, 2, 5,
         [](const uint8_t* p) {
             EXPECT_EQ(p[4], 0x80);
             EXPECT_EQ(p[8], 0x50);
             EXPECT_EQ(p[0] & kSaveFlagUsed, 1);  // a header edit marks the slot used
         }},
        {"box name", [](Json& d) { d["boxes"][3]["box_name"] = "FAVES"; }, 17, 0, 3,
         [](const uint8_t* p) { EXPECT_EQ(p[kSaveBoxName + 5], 0x50); }},
        {"new box member", [](Json& d) {
             d["boxes"][0]["entries"].push_back(Json{{"species", 25}, {"experience", 1000}, {"moves", {84, 0, 0, 0}}, {"nickname", "TIMBEL"}});
         }, 17, 0, 0,
         [](const uint8_t* p) {
             EXPECT_EQ(p[1], 1);
             EXPECT_EQ(p[32], 25);
             EXPECT_EQ(Save_Read32(p + 32 + 8), 1000u);
             EXPECT_EQ(p[32 + 2], 84);
             EXPECT_EQ(p[32 + kCreatureStoredNickname + 6], 0x50);
         }},
        {"item quantity", [](Json& d) { d["item_lists"][1]["entries"] = {{{"item", 7}, {"quantity", 99}}}; }, 18, 0, 1,
         [](const uint8_t* p) {
             EXPECT_EQ(p[1], 1);
             EXPECT_EQ(p[16], 7);
             EXPECT_EQ(p[17], 99);
         }},
        {"commentary bit", [](Json& d) { d["settings"]["options"]["option_flags"] = 0; }, 20, 0, 0,
         [](const uint8_t* p) { EXPECT_EQ(p[kSaveSettingsOptions + kSaveOptionsFlags], 0); }},
        {"saved party header", [](Json& d) { d["saved_party"]["header"]["name"] = "\u00c9TOILE"; }, 21, 0, 0,
         [](const uint8_t* p) { EXPECT_EQ(p[kSavePartyHeader + 10], 0xC9); }},
    };
    const Bytes base = Testing::ResetFlashImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json doc = FlashModel::FromImage(base).Export();
        c.edit(doc);
        const FlashModel model = FlashModel::Import(Json::parse(doc.dump()));
        const std::string id = std::to_string(c.type) + "/" + std::to_string(c.box) + "/" + std::to_string(c.index);
        EXPECT_EQ(ChangedElements(base, model.Image()), (std::set<std::string>{id + " backup", id + " primary"}));
        Bytes image = model.Image();
        const uint8_t* p = ElementIn(image, c.type, c.box, c.index, 0);
        SaveElement e{};
        Save_FindElement(c.type, c.box, c.index, &e);
        EXPECT_TRUE(Save_IsBlockValid(p, e.size));
        EXPECT_EQ(std::memcmp(p, ElementIn(image, c.type, c.box, c.index, 1), e.size), 0);
        EXPECT_EQ(p[0] & kSaveFlagDirty, 0);
        c.check(p);
        EXPECT_TRUE(model.SelfCheck().empty());
        // The edited document exports what it was given.
        EXPECT_EQ(ThroughText(model.Image()), model.Image());
    }
}

TEST(FlashModel, RefusalsLeaveNothingChanged) {
    const struct {
        const char* name;
        std::function<void(Json&)> edit;
        std::string error;
    } cases[] = {
        {"unknown member", [](Json& d) { d["boxes"][1]["colour"] = 3; }, "unknown member boxes/1/colour"},
        {"unknown top member", [](Json& d) { d["extra"] = 1; }, "unknown member extra"},
        {"view's own member", [](Json& d) { d["boxes"][1]["_flag"] = 3; }, "unknown member boxes/1/_flag"},
        {"eleven team slots", [](Json& d) { d["teams"][4].push_back(d["teams"][4][0]); }, "teams/4 must hold 10 elements"},
        {"missing box", [](Json& d) { d["boxes"].erase(13); }, "boxes must hold 14 elements"},
        {"creature member", [](Json& d) { d["saved_party"]["entries"] = {{{"shiny", 1}}}; },
         "unknown member saved_party/entries/0/shiny"},
        {"status", [](Json& d) { d["boxes"][1]["status"]["primary"] = "invalid"; }, "boxes/1/status is read-only"},
        {"count", [](Json& d) { d["boxes"][1]["count"] = 3; }, "boxes/1/count is read-only"},
        {"undecoded element", [](Json& d) { d["other"]["type_24"]["used"] = false; }, "other/type_24 is read-only"},
        {"7 in a slot", [](Json& d) { d["teams"][0][0]["entries"] = Json::array({{}, {}, {}, {}, {}, {}, {}}); },
         "teams/0/0/entries: at most 6 entries"},
        {"21 in a box", [](Json& d) { d["boxes"][0]["entries"] = Json(std::vector<Json>(21, Json::object())); },
         "boxes/0/entries: at most 20 entries"},
        {"7 in the party", [](Json& d) { d["saved_party"]["entries"] = Json(std::vector<Json>(7, Json::object())); },
         "saved_party/entries: at most 6 entries"},
        {"251 items", [](Json& d) { d["item_lists"][0]["entries"] = Json(std::vector<Json>(251, Json::object())); },
         "item_lists/0/entries: at most 250 entries"},
        {"header name", [](Json& d) { d["teams"][0][0]["name"] = "ABCDEFGHIJKL"; },
         "teams/0/0/name: text 'ABCDEFGHIJKL' needs 13 bytes, field has 12"},
        {"box name", [](Json& d) { d["boxes"][0]["box_name"] = "ABCDEFGHIJKLMNOP"; },
         "boxes/0/box_name: text 'ABCDEFGHIJKLMNOP' needs 17 bytes, field has 16"},
        {"nickname", [](Json& d) { d["boxes"][0]["entries"] = {{{"nickname", "ABCDEFGHIJK"}}}; },
         "boxes/0/entries/0: text 'ABCDEFGHIJK' needs 12 bytes, field has 11"},
        {"trainer name", [](Json& d) { d["boxes"][0]["entries"] = {{{"trainer_name", "ABCDEFGHIJK"}}}; },
         "boxes/0/entries/0: text 'ABCDEFGHIJK' needs 12 bytes, field has 11"},
        {"version 1", [](Json& d) { d["version"] = 1; },
         "save documents of version 1 describe another layout; export the save again"},
        {"short image", [](Json& d) { d["image"][7] = "00"; }, "image/7: raw field must be 16384 bytes, got 1"},
        // What the JSON library or the C++ library would refuse is said with the member, in the
        // document's words, and a number is range-checked before it becomes an integer.
        {"no image", [](Json& d) { d.erase("image"); }, "image is missing"},
        {"image copy of a number", [](Json& d) { d["image"][2] = 7; }, "image/2: a value of the wrong kind (number)"},
        {"box name of a number", [](Json& d) { d["boxes"][0]["box_name"] = 5; },
         "boxes/0/box_name: a value of the wrong kind (number)"},
        {"huge value", [](Json& d) { d["teams"][0][0]["value"] = 1e300; },
         "teams/0/0/value: the number 1e+300 is out of range"},
        {"fill of letters", [](Json& d) { d["image"][0] = "fill:zz*16384"; }, "image/0: bad fill value fill:zz*16384"},
    };
    const Bytes base = Testing::ResetFlashImage();
    const Json doc = FlashModel::FromImage(base).Export();
    for (const auto& c : cases) {
        Json edited = doc;
        c.edit(edited);
        EXPECT_EQ(ErrorOf([&] { FlashModel::Import(edited); }), c.error) << c.name;
    }
    // A saved run keeps a creature; its header word clears it.
    Json run = doc;
    run["saved_party"]["header"]["mode"] = 3;
    run["saved_party"]["entries"] = {{{"species", 25}, {"level", 5}}};
    run = FlashModel::Import(run).Export();
    Json emptied = run;
    emptied["saved_party"]["entries"] = Json::array();
    EXPECT_EQ(ErrorOf([&] { FlashModel::Import(emptied); }), "saved_party: a saved run keeps at least one creature");
    emptied["saved_party"]["header"]["mode"] = 0xFFFF;
    EXPECT_EQ(FlashModel::Import(emptied).Export()["saved_party"]["count"], 0);
    // A stored creature's level follows its experience.
    Json with_member = doc;
    with_member["boxes"][1]["entries"] = {{{"species", 1}, {"level", 5}}};
    with_member = FlashModel::Import(with_member).Export();
    with_member["boxes"][1]["entries"][0]["level"] = 51;
    EXPECT_EQ(ErrorOf([&] { FlashModel::Import(with_member); }), "boxes/1/entries/0/level follows the experience");
    // No live copy: refused, the image unchanged.
    FlashModel blank = FlashModel::Blank();
    Json blank_doc = blank.Export();
    blank_doc["boxes"][0]["box_name"] = "X";
    EXPECT_EQ(ErrorOf([&] { FlashModel::Import(blank_doc); }),
              "boxes/0 has no valid copy: the game resets this part at its next start");
    EXPECT_EQ(ErrorOf([&] { blank.Edit(20, 0, 0, [](uint8_t* p, uint32_t) { p[5] = 1; }); }),
              "settings has no valid copy: the game resets this part at its next start");
    EXPECT_EQ(blank.Image(), Bytes(kSaveImageSize, 0xFF));
}

TEST(FlashModel, BackupServesWhenThePrimaryIsDamaged) {
    Bytes base = Testing::ResetFlashImage();
    uint8_t* backup = ElementIn(base, 17, 0, 2, 1);
    backup[kSaveBoxName] = 0x81;  // the backup's own name "B"
    backup[kSaveBoxName + 1] = 0x50;
    Save_SealBytes(backup, kSaveBoxSize, 1);
    ElementIn(base, 17, 0, 2, 0)[100] ^= 0xFF;
    const FlashModel model = FlashModel::FromImage(base);
    Json doc = model.Export();
    EXPECT_EQ(doc["boxes"][2]["live"], "backup");
    EXPECT_EQ(doc["boxes"][2]["box_name"], "B");
    EXPECT_EQ(FlashModel::Import(doc).Image(), base);  // without an edit no byte changes
    doc["boxes"][2]["value"] = 7;
    Bytes edited = FlashModel::Import(doc).Image();
    Bytes expected(backup, backup + kSaveBoxSize);
    Save_Write16(expected.data() + 2, 7);
    expected[0] = uint8_t((expected[0] & ~kSaveFlagDirty) | kSaveFlagUsed);
    Save_SealBytes(expected.data(), kSaveBoxSize, 1);
    EXPECT_EQ(Bytes(ElementIn(edited, 17, 0, 2, 0), ElementIn(edited, 17, 0, 2, 0) + kSaveBoxSize), expected);
    EXPECT_EQ(Bytes(ElementIn(edited, 17, 0, 2, 1), ElementIn(edited, 17, 0, 2, 1) + kSaveBoxSize), expected);
}

TEST(FlashModel, RepairCopiesAValidCopyOverAnInvalidOne) {
    Bytes base = Testing::ResetFlashImage();
    ElementIn(base, 16, 1, 1, 0)[20] ^= 1;  // primary damaged
    ElementIn(base, 19, 0, 0, 1)[9] ^= 1;   // backup damaged
    for (int copy = 0; copy < 2; copy++) {
        ElementIn(base, 22, 0, 0, copy)[30] ^= 1;  // neither valid: left for the game's reset
    }
    FlashModel model = FlashModel::FromImage(base);
    model.Repair();
    const std::set<std::string> repaired = {"16/1/1 primary", "19/0/0 backup"};
    EXPECT_EQ(ChangedElements(base, model.Image()), repaired);
    EXPECT_TRUE(model.SelfCheck().empty());
    EXPECT_EQ(model.ValidElementCount(), 87);
}

class FlashWrite : public SaveTesting::AtomicSaveTest {};

TEST_F(FlashWrite, SelfCheckAndDiskCheckGuardTheFile) {
    const Bytes base = Testing::ResetFlashImage();
    const fs::path target = dir_ / "norvane.flash";
    Write(target, std::string(base.begin(), base.end()));
    // An edit whose patch writes outside its element trips the self-check: nothing is written.
    for (const uint32_t stray : {uint32_t(kSaveBoxSize), uint32_t(kSaveBoxSize + 0x40)}) {
        FlashModel model = FlashModel::FromFile(target.string());
        model.Edit(17, 0, 13, [&](uint8_t* p, uint32_t) { p[stray] ^= 0x5A; });
        std::string message;
        EXPECT_FALSE(model.Write(target.string(), message));
        EXPECT_NE(message.find("The save was not written"), std::string::npos) << message;
        EXPECT_EQ(Read(target), std::string(base.begin(), base.end()));
    }
    // A file changed behind the model's back is not overwritten.
    FlashModel model = FlashModel::FromFile(target.string());
    model.Edit(20, 0, 0, [](uint8_t* p, uint32_t) { p[kSaveSettingsOptions] = 2; });
    Bytes other = base;
    other[0x1FFFF] ^= 1;
    Write(target, std::string(other.begin(), other.end()));
    std::string message;
    EXPECT_FALSE(model.Write(target.string(), message));
    EXPECT_EQ(message, "The save file changed on disk since it was read; nothing was written.");
    Write(target, std::string(base.begin(), base.end()));
    ASSERT_TRUE(model.Write(target.string(), message)) << message;
    EXPECT_EQ(Read(target), std::string(model.Image().begin(), model.Image().end()));
    ASSERT_EQ(Backups(target).size(), 1u);
    EXPECT_EQ(Read(Backups(target)[0]), std::string(base.begin(), base.end()));
    EXPECT_FALSE(fs::exists(target.string() + ".bak"));
}

TEST_F(FlashWrite, AFailedWriteKeepsTheFileAndItsBackups) {
    const Bytes base = Testing::ResetFlashImage();
    const fs::path target = dir_ / "kept.flash";
    Write(target, std::string(base.begin(), base.end()));
    Write(target.string() + ".backups", "in the way");  // the backup folder cannot be made
    FlashModel model = FlashModel::FromFile(target.string());
    model.Edit(20, 0, 0, [](uint8_t* p, uint32_t) { p[kSaveSettingsOptions] = 2; });
    std::string message;
    EXPECT_FALSE(model.Write(target.string(), message));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(Read(target), std::string(base.begin(), base.end()));
    EXPECT_EQ(Read(target.string() + ".backups"), "in the way");
}

TEST(FlashFile, ReadingChecksTheSize) {
    Testing::TempDir dir("norvane-flash-size");
    const std::string path = (dir.Path() / "short.flash").string();
    std::ofstream(path, std::ios::binary) << std::string(kSaveImageSize - 1, '\0');
    EXPECT_EQ(ErrorOf([&] { ReadFlashImageFile(path); }),
              "a Vintari Brevast FlashRAM image is 131072 bytes, got 131071");
    EXPECT_EQ(ErrorOf([&] { ReadFlashImageFile(path + ".none"); }),
              "cannot read " + path + ".none (no such file or directory)");
}

}  // namespace

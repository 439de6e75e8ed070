// The flash save model on images made by the game's own save code over the fake flash: every byte
// survives a trip through the JSON text, and an edit made through the model is what the game reads
// back, with every bank opening clean.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/creature.h"
#include "data/save.h"
#include "data/save_entries.h"
#include "data/save_records.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "port/address/link_tables.h"
#include "port/save/FlashModel.h"
#include "testing/SaveTesting.h"
#include "GameImages.h"

namespace {

using namespace brevast_save;
using Testing::SaveHarness;
using Testing::TestCodes;
using namespace SaveModelTesting;

// The result points into the caller's vector, so it is good only while that vector is not resized.
// The lookup is checked with EXPECT, since an ASSERT cannot return from a function that gives back
// a value.
uint8_t* ElementIn(Bytes& image, int32_t type, int32_t box, int32_t index, int copy) {
    SaveElement e{};
    EXPECT_TRUE(Save_FindElement(type, box, index, &e));
    return image.data() + Save_ImageOffset(e, copy);
}

// Dumping to text and parsing again, rather than handing the Json object straight over, makes the
// trip include what number and string formatting could lose.
Bytes ThroughText(const Bytes& image) {
    return FlashModel::Import(Json::parse(FlashModel::FromImage(image).Export().dump())).Image();
}

TEST(FlashModelOnGameImages, EveryByteSurvivesTheDocument) {
    // A fixed seed makes the random tails the same on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const struct {
        const char* name;
        std::function<void(Bytes&)> after;
    } variants[] = {
        {"as written", nullptr},
        {"one copy damaged", [](Bytes& i) { ElementIn(i, 16, 4, 3, 0)[40] ^= 0x10; }},
        {"pending", [](Bytes& i) { Save_SealBytes(ElementIn(i, 21, 0, 0, 0), kSavePartySize, 0); }},
        {"differing backup",
         [](Bytes& i) {
             // The backup is renamed and then sealed again, so it is well formed and yet disagrees
             // with copy 0. A model that rebuilt one copy from the other would lose this name.
             uint8_t* b = ElementIn(i, 17, 0, 2, 1);
             b[kSaveBoxName] = 0x81;
             Save_SealBytes(b, kSaveBoxSize, 1);
         }},
        {"random tails",
         [&](Bytes& i) {
             // The image holds the banks once and then once more, so the modulo gives the bank
             // whose tail start applies: copy kSaveBankCount is the second copy of bank 0. Tail
             // bytes lie past the elements and must still survive.
             for (uint32_t copy = 0; copy < 2 * kSaveBankCount; copy++) {
                 for (uint32_t at = Save_BankTailStart(copy % kSaveBankCount); at < kSaveBankSize; at++) {
                     i[copy * kSaveBankSize + at] = uint8_t(random());
                 }
             }
         }},
    };
    for (const auto& v : variants) {
        const Bytes image = GameImage(v.after);
        EXPECT_EQ(ThroughText(image), image) << v.name;
    }
    // The comparisons above would pass for a document that is one opaque blob, so this part checks
    // that the decoded values stand under their expected keys. In boxes, "name" and "box_name" are
    // separate fields.
    const Json doc = FlashModel::FromImage(GameImage()).Export();
    EXPECT_EQ(doc["valid_elements"], 88);
    EXPECT_EQ(doc["teams"][3][0]["name"], "TEAM3");
    EXPECT_EQ(doc["teams"][3][0]["entries"][1]["nickname"], "TUFT");
    EXPECT_EQ(doc["boxes"][2]["box_name"], "FAVES");
    EXPECT_EQ(doc["boxes"][5]["entries"][1]["species"], 78);
    EXPECT_EQ(doc["boxes"][5]["name"], "BOXED");
    EXPECT_EQ(doc["boxes"][5]["used"], true);
    EXPECT_EQ(doc["other"]["type_22"]["status"]["primary"], "valid");
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its commas into more macro arguments.
    EXPECT_EQ(doc["item_lists"][0]["entries"][1], (Json{{"item", 9}, {"quantity", 1}}));
    EXPECT_EQ(doc["settings"]["options"]["output"], 1);
    EXPECT_EQ(doc["saved_party"]["header"]["name"], "TAV");
    EXPECT_EQ(doc["saved_party"]["entries"].size(), 3u);
    EXPECT_EQ(doc["saved_party"]["entries"][0]["experience"], 25000);
}

// What the game reads back after opening the edited image.
struct ReadBack {
    // Changes the exported document in place, before it is imported again.
    std::function<void(Json&)> edit;
    // Names the one element whose two copies the edit may change; a changed byte anywhere else
    // fails the test.
    int32_t type, box, index;
    // Runs while the game has the edited image open, because it reads through the game's own
    // functions.
    std::function<void()> check;
};

TEST(FlashModelOnGameImages, TheGameReadsTheEditsBack) {
    const Bytes base = GameImage();
    // The box has to be selected first, since Box_ReadSlot is given only the slot. The buffer is
    // static, so the pointer lasts beyond the call but the next call overwrites what it shows.
    const auto slot = [](int32_t box, int32_t slot) {
        static uint8_t bytes[kSaveTeamSlotSize];
        Box_SelectCurrent(box);
        EXPECT_EQ(Box_ReadSlot(bytes, slot), 1);
        return bytes;
    };
    // Members lie 60 bytes apart after kSaveTeamSlotMembers, so k = 1 starts 60 bytes in. The
    // converted record is returned by value and does not suffer when the slot buffer is reused.
    const auto member = [&](int32_t box, int32_t s, int k) {
        CreatureRecord r{};
        Creature_FromStoredWithStats(&r, reinterpret_cast<const CreatureStored*>(slot(box, s) + kSaveTeamSlotMembers + 60 * k));
        return r;
    };
    // Each case pairs one edit with the element it belongs to and a check made through the game.
    // The team name compares 5 bytes for "ACES", one more than its letters, so what follows the
    // name counts too.
    const std::pair<const char*, ReadBack> cases[] = {
        {"team name", {[](Json& d) { d["teams"][1][3]["name"] = "ACES"; }, 16, 1, 3,
                       [&] { EXPECT_EQ(std::memcmp(slot(1, 3) + kSaveHeaderName, TestCodes("ACES").data(), 5), 0); }}},
        {"experience", {[](Json& d) { d["teams"][2][0]["entries"][1]["experience"] = 123456; }, 16, 2, 0,
                        [&] { EXPECT_EQ(member(2, 0, 1).experience, 123456u); }}},
        {"moves", {[](Json& d) { d["teams"][0][0]["entries"][0]["moves"] = {33, 45, 0, 0}; }, 16, 0, 0,
                   [&] {
                       EXPECT_EQ(member(0, 0, 0).moves[0], 33);
                       EXPECT_EQ(member(0, 0, 0).moves[1], 45);
                   }}},
        {"nickname", {[](Json& d) { d["teams"][5][3]["entries"][0]["nickname"] = "PLUMB"; }, 16, 5, 3,
                      [&] { EXPECT_STREQ(member(5, 3, 0).nickname, "PLUMB"); }}},
        {"box member", {[](Json& d) { d["boxes"][5]["entries"][1]["experience"] = 54321; }, 17, 0, 5,
                        [] {
                            CreatureRecord r{};
                            ASSERT_EQ(Save_ReadBlockEntry(17, 5, 1, &r), 1);
                            EXPECT_EQ(r.experience, 54321u);
                            // The nickname was not edited; it shows that writing the experience
                            // left the rest of the member readable.
                            EXPECT_STREQ(r.nickname, "RIVET");
                        }}},
        {"box name", {[](Json& d) { d["boxes"][7]["box_name"] = "KEEP"; }, 17, 0, 7,
                      [] {
                          char text[17];
                          ASSERT_NE(func_80053524(7, text), nullptr);
                          EXPECT_STREQ(text, "KEEP");
                      }}},
        {"item quantity", {[](Json& d) { d["item_lists"][0]["entries"][0]["quantity"] = 99; }, 18, 0, 0,
                           [] { EXPECT_EQ(Save_GetBlockAddress(0, 18, 0)[17], 99); }}},
        {"commentary bit", {[](Json& d) { d["settings"]["options"]["option_flags"] = 0; }, 20, 0, 0,
                            [] {
                                uint8_t options[kSaveOptionsSize];
                                Settings_GetOptions(options);
                                EXPECT_EQ(options[kSaveOptionsFlags], 0);
                                EXPECT_EQ(options[kSaveOptionsOutput], 1);
                                // Flag 5 reads as 1 while the stored flags byte is 0, so the
                                // stored bit must not be taken for the flag's plain value.
                                EXPECT_EQ(Settings_TestFlag(5), 1);
                            }}},
    };
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        // Each case starts again from the base image, so edits do not add up from one case to the
        // next.
        Json doc = FlashModel::FromImage(base).Export();
        c.edit(doc);
        const Bytes edited = FlashModel::Import(doc).Image();
        SaveElement target{};
        ASSERT_TRUE(Save_FindElement(c.type, c.box, c.index, &target));
        // Compares the whole image outside the element's two copies, each a half-open range of
        // target.size bytes. The break stops at the first stray byte, to avoid thousands of
        // failures for one cause.
        for (uint32_t at = 0; at < kSaveImageSize; at++) {
            const uint32_t p = Save_ImageOffset(target, 0);
            const uint32_t b = Save_ImageOffset(target, 1);
            const bool inside = (at >= p && at < p + target.size) || (at >= b && at < b + target.size);
            if (!inside && edited[at] != base[at]) {
                ADD_FAILURE() << "byte " << at << " changed";
                break;
            }
        }
        SaveHarness save;
        // The edited image must be in the fake flash before the banks are opened, or the game
        // would read something else.
        save.flash.image = edited;
        Heap_PushRegion(kRegion);
        ASSERT_NE(Save_OpenAllBanks(), 0);
        for (int32_t bank = 0; bank < int32_t(kSaveBankCount); bank++) {
            // A dirty bank after opening would mean the game found something to put right, so the
            // import has to leave both copies properly sealed.
            EXPECT_EQ(Save_GetBank(bank)->flags & kSaveBankDirty, 0) << bank;
        }
        c.check();
        Heap_PopRegion(kRegion);
        // Neither opening nor reading back may write: no file write is counted and the flash still
        // equals the imported image.
        EXPECT_EQ(save.flash.file_writes, 0);
        EXPECT_EQ(save.flash.image, edited);
    }
}

}  // namespace

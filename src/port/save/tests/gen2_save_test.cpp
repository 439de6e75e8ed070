// The second-generation battery save as a document in both layouts: the checksum and the backup
// copy, differential writing of boxes and the party, the limits of the fields, the refusals of
// badly shaped edits and the edition of a cartridge image.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "ErrorText.h"
#include "TestGameData.h"
#include "port/save/Gen2.h"
#include "port/save/Gen2Save.h"
#include "port/save/SaveText.h"
#include "testing/TempDir.h"

namespace {

using namespace brevast_save;
using SaveModelTesting::ErrorOf;
using SaveModelTesting::WithGameData;

// Offsets of one layout in the 32768-byte save. sum_end is the last byte the checksum counts, not
// one past it. The checksums and badges are stored low byte first, money high byte first in three
// bytes.
struct Places {
    bool quessel;
    size_t party, current_box, box_copy, checksum, check_b, sum_end, backup_a, backup_b, backup_checksum, tmhm, bag,
        money, badges, owned;
};
// Tests pick a layout by index, 0 for the plain one and 1 for Quessel. The values are positional,
// so a new field in Places needs its value at the same place in both rows. The 57 TM and HM counts
// end where the bag starts: 0x23E6 + 57 = 0x241F.
const Places kLayouts[] = {
    {false, 0x288A, 0x2724, 0x2D6C, 0x2D69, 0x2D6B, 0x2D68, 0x7E38, 0x7E6F, 0x7E6D, 0x23E6, 0x241F, 0x23DB, 0x23E4, 0x2A4C},
    {true, 0x2865, 0x2700, 0x2D10, 0x2D0D, 0x2D0F, 0x2B82, 0x1208, 0x1F0F, 0x1F0D, 0x23E7, 0x2420, 0x23DC, 0x23E5, 0x2A27},
};

// The 14 boxes lie in two runs of seven, 0x450 bytes apart. Box 5 is at 0x4000 + 5 * 0x450 =
// 0x5590, and box 7 starts the second run at 0x6000. A list takes 1102 of the 1104 bytes.
size_t Slot(int box) {
    return (box < 7 ? 0x4000 : 0x6000) + size_t(box % 7) * 0x450;
}

// Both ends are counted, and the cast keeps the low 16 bits of the total. The sum is worked out
// here so that the expected value does not come from the code under test.
uint16_t Sum(const Bytes& b, size_t from, size_t to) {
    unsigned s = 0;
    for (size_t i = from; i <= to; i++) {
        s += b[i];
    }
    return uint16_t(s);
}

Json Mon(int species, int level, const char* nickname) {
    Json mon = vintari::MakeGen2Mon({{"species", species}, {"level", level}, {"moves", {{{"move", 1}}}},
                                      {"nickname", nickname}, {"ot_name", "MIRA"}})["mon"];
    mon.erase("_info");
    return mon;
}

// A save with the check bytes (and, when asked, the backup's) in place, a party of two, box 5 of
// two creatures and box 2 current, every list well formed.
Bytes SampleSave(const Places& p, bool backup) {
    // Lasts until the function returns, so a test can build its sample with full data and then
    // decode it with none.
    WithGameData data;
    Bytes b(0x8000, 0);
    // Filler makes stray writes in the box area show. The factor 7 gives neighbouring bytes
    // different values: 0x4001 holds 7 and 0x4002 holds 14.
    for (size_t i = 0x4000; i < 0x8000; i++) {
        b[i] = uint8_t(i * 7);
    }
    b[0x2008] = 99;
    b[p.check_b] = 0x7F;
    // Left out, the backup's check bytes do not match by accident: in the first layout the filler
    // puts 0x88 at 0x7E38 and 0x09 at 0x7E6F, and in the second both places stay zero.
    if (backup) {
        b[p.backup_a] = 99;
        b[p.backup_b] = 0x7F;
    }
    const Bytes name = EncodeGbText("MIRA", 11, 0x50);
    std::copy(name.begin(), name.end(), b.begin() + 0x200B);
    b[p.current_box] = 2;
    b[p.bag] = 0;
    b[p.bag + 1] = 0xFF;
    EncodeGen2MonList(kGen2PartyLayout, b.data() + p.party, Json::array({Mon(25, 20, "DOT"), Mon(1, 10, "BRAM")}));
    for (int box = 0; box < 14; box++) {
        const Json list = box == 5 ? Json::array({Mon(151, 40, "RUNE"), Mon(1, 5, "NUBBIN")}) : Json::array();
        EncodeGen2MonList(kGen2BoxLayout, b.data() + Slot(box), list);
    }
    // Runs after the loop so that the working copy of current box 2 matches its slot; earlier it
    // would copy filler. Only the 1102 bytes of the list are copied.
    std::copy(b.begin() + ptrdiff_t(Slot(2)), b.begin() + ptrdiff_t(Slot(2) + 1102), b.begin() + ptrdiff_t(p.box_copy));
    return b;
}

Json Doc(const Bytes& b, bool quessel) {
    return DecodeGen2Save(Gen2Save(b, quessel));
}

// The difference between before, which is what b decodes to, and now decides what is written. The
// whole image is returned and b stays as it was, so the two can be compared byte by byte.
Bytes Apply(const Bytes& b, bool quessel, const Json& before, const Json& now) {
    return Gen2Save(b, quessel).ApplyEdit(before, now).bytes;
}

TEST(Gen2Save, ChecksumsAndTheBackupCopy) {
    EXPECT_EQ(ErrorOf([] { Gen2Save(Bytes(100), false); }), "a Hemlar/Dovrin/Quessel save is 32768 bytes, got 100");
    for (const Places& p : kLayouts) {
        for (const bool backup : {false, true}) {
            const Bytes b = SampleSave(p, backup);
            const Json doc = Doc(b, p.quessel);
            EXPECT_FALSE(doc["valid"]) << p.quessel;
            EXPECT_EQ(doc["quessel"], p.quessel);
            EXPECT_EQ(doc["party"].size(), 2u);
            const Bytes out = Apply(b, p.quessel, doc, doc);
            EXPECT_TRUE(Doc(out, p.quessel)["valid"]) << p.quessel;
            const uint16_t sum = Sum(out, 0x2009, p.sum_end);
            EXPECT_EQ(out[p.checksum] | (out[p.checksum + 1] << 8), sum);
            if (!backup) {
                // Without the backup's check bytes only the main checksum changes.
                for (size_t i = 0; i < out.size(); i++) {
                    if (i != p.checksum && i != p.checksum + 1) {
                        ASSERT_EQ(out[i], b[i]) << std::hex << i;
                    }
                }
                continue;
            }
            // The backup repeats the summed bytes, so its checksum has the same value as the main
            // one.
            EXPECT_EQ(out[p.backup_checksum] | (out[p.backup_checksum + 1] << 8), sum);
            if (p.quessel) {
                EXPECT_TRUE(std::equal(out.begin() + 0x2009, out.begin() + 0x2B83, out.begin() + 0x1209));
            } else {
                // First byte, last byte and target of each piece. The sources follow on from one
                // another and cover the whole summed range, 0x2009 to 0x2D68. The fourth is 52
                // bytes long and fills 0x7E39 to 0x7E6C, exactly between the backup's first check
                // byte and its checksum.
                const size_t pieces[5][3] = {{0x2009, 0x222E, 0x15C7}, {0x222F, 0x23D8, 0x3D96}, {0x23D9, 0x2855, 0x0C6B},
                                             {0x2856, 0x2889, 0x7E39}, {0x288A, 0x2D68, 0x10E8}};
                for (const auto& piece : pieces) {
                    EXPECT_TRUE(std::equal(out.begin() + ptrdiff_t(piece[0]), out.begin() + ptrdiff_t(piece[1] + 1),
                                           out.begin() + ptrdiff_t(piece[2])))
                        << std::hex << piece[0];
                }
                // The party reaches the backup at 0x10E8.
                EXPECT_EQ(out[0x10E8], 2);
                EXPECT_EQ(out[0x10E8 + 1], 25);
            }
            // An unchanged document a second time changes nothing more.
            EXPECT_EQ(Apply(out, p.quessel, Doc(out, p.quessel), Doc(out, p.quessel)), out);
        }
    }
}

TEST(Gen2Save, BoxesAndTheCurrentCopy) {
    WithGameData data;
    for (const Places& p : kLayouts) {
        Bytes b = SampleSave(p, false);
        // 14 is one past the last box index and reads as box 0, which makes the copy stand for box
        // 0 while slot 2 keeps its own list.
        b[p.current_box] = 14;
        const Json doc = Doc(b, p.quessel);
        EXPECT_EQ(doc["current_box"], 0);
        // Box 0 comes from the copy, which still holds box 2's list.
        EXPECT_EQ(doc["boxes"][0].size(), 0u);
        Json edited = doc;
        edited["boxes"][0].push_back(Mon(25, 9, "GLOAM"));
        Bytes out = Apply(b, p.quessel, doc, edited);
        EXPECT_EQ(out[Slot(0)], 1);
        EXPECT_TRUE(std::equal(out.begin() + ptrdiff_t(Slot(0)), out.begin() + ptrdiff_t(Slot(0) + 1102),
                               out.begin() + ptrdiff_t(p.box_copy)));

        // One creature of box 5 changed: box 5's list is rewritten, nothing else of the boxes.
        edited = doc;
        edited["boxes"][5][1]["level"] = 60;
        out = Apply(b, p.quessel, doc, edited);
        for (size_t i = 0x4000; i < 0x8000; i++) {
            if (i < Slot(5) || i >= Slot(5) + 1102) {
                ASSERT_EQ(out[i], b[i]) << std::hex << i;
            }
        }
        // A box list starts with 22 bytes: the count, 20 species and the terminator. Records of 32
        // bytes follow with the level at byte 31, so the second creature's level is at 22 + 32 +
        // 31 = 85.
        EXPECT_EQ(out[Slot(5) + 22 + 32 + 31], 60);
        EXPECT_EQ(Doc(out, p.quessel)["boxes"][5][0], doc["boxes"][5][0]);

        // Emptying a box leaves its old records behind the terminator.
        edited = doc;
        edited["boxes"][5] = Json::array();
        out = Apply(b, p.quessel, doc, edited);
        EXPECT_EQ(out[Slot(5)], 0);
        EXPECT_EQ(out[Slot(5) + 1], 0xFF);
        EXPECT_EQ(out[Slot(5) + 2], 1);
        EXPECT_TRUE(std::equal(out.begin() + ptrdiff_t(Slot(5) + 22), out.begin() + ptrdiff_t(Slot(5) + 1102),
                               b.begin() + ptrdiff_t(Slot(5) + 22)));
    }
}

TEST(Gen2Save, APartyCreatureMovedIntoABoxKeepsItsBytes) {
    const Places& p = kLayouts[0];
    const Bytes b = SampleSave(p, false);
    for (const bool with_data : {true, false}) {
        WithGameData data(with_data ? SaveModelTesting::TestGameData() : nullptr);
        const Json doc = Doc(b, false);
        Json edited = doc;
        edited["boxes"][7].push_back(doc["party"][1]);
        edited["party"].erase(1);
        const Bytes out = Apply(b, false, doc, edited);
        // A party list has 8 bytes of head and 48-byte records, so the second creature is at 8 +
        // 48 = 56. A box record matches the first 32 bytes of a party record, so just those are
        // compared.
        const size_t from = p.party + 8 + 48, to = Slot(7) + 22;
        EXPECT_TRUE(std::equal(b.begin() + ptrdiff_t(from), b.begin() + ptrdiff_t(from + 32), out.begin() + ptrdiff_t(to)));
        // The names up to their terminators ("MIRA", "BRAM").
        EXPECT_TRUE(std::equal(b.begin() + ptrdiff_t(p.party + 296 + 11), b.begin() + ptrdiff_t(p.party + 296 + 16),
                               out.begin() + ptrdiff_t(Slot(7) + 662)));
        // OT names start at 8 + 6 * 48 = 296 in the party and 22 + 20 * 32 = 662 in a box.
        // Nicknames follow after six or twenty 11-byte fields, at 362 and 882.
        EXPECT_TRUE(std::equal(b.begin() + ptrdiff_t(p.party + 362 + 11), b.begin() + ptrdiff_t(p.party + 362 + 16),
                               out.begin() + ptrdiff_t(Slot(7) + 882)));
        EXPECT_EQ(out[p.party], 1);
        EXPECT_EQ(out[p.party + 2], 0xFF);
    }
}

TEST(Gen2Save, NewSpeciesBecomeOwnedButEggsDoNot) {
    WithGameData data;
    const Places& p = kLayouts[1];
    const Bytes b = SampleSave(p, false);
    const Json doc = Doc(b, true);
    Json edited = doc;
    Json egg = Mon(152, 5, "EGG");
    egg["egg"] = true;
    edited["boxes"][3].push_back(egg);
    Bytes out = Apply(b, true, doc, edited);
    EXPECT_EQ(Doc(out, true)["vintalog"]["owned"], Json::array());
    // The species list shows 0xFD for an egg in place of 152, and decoding the box gives the flag
    // back.
    EXPECT_EQ(out[Slot(3) + 1], 0xFD);
    EXPECT_EQ(Doc(out, true)["boxes"][3][0]["egg"], true);
    edited["boxes"][3][0]["egg"] = false;
    // Still compared with the original document, in which box 3 is empty, so the hatched creature
    // counts as new and is marked both seen and owned.
    out = Apply(b, true, doc, edited);
    EXPECT_EQ(Doc(out, true)["vintalog"]["owned"], Json::array({152}));
    EXPECT_EQ(Doc(out, true)["vintalog"]["seen"], Json::array({152}));
    // Numbers outside 1-251 are ignored.
    edited = doc;
    edited["vintalog"]["owned"] = {0, 251, 252, 4000, "x"};
    out = Apply(b, true, doc, edited);
    EXPECT_EQ(Doc(out, true)["vintalog"]["owned"], Json::array({251}));
    // Species n is bit (n - 1) % 8 of byte (n - 1) / 8, so 251 gives byte 31, bit 2, which is
    // 0x04. An accepted 252 would have added 0x08.
    EXPECT_EQ(out[p.owned + 31], 0x04);
    EXPECT_EQ(out[p.owned + 32], b[p.owned + 32]);
}

TEST(Gen2Save, FieldsAndTheirLimits) {
    WithGameData data;
    for (const Places& p : kLayouts) {
        const Bytes b = SampleSave(p, false);
        const Json doc = Doc(b, p.quessel);
        Json edited = doc;
        edited["trainer"]["money"] = 1000000;
        // Badges keep their low 16 bits instead of being held to a maximum: 65537 is 0x10001 and
        // becomes 1.
        edited["trainer"]["badges"] = 65537;
        edited["tmhm"][0] = 150;
        edited["tmhm"][1] = -3;
        edited["tmhm"][2] = "x";
        edited["tmhm"][3] = 7;
        // A quantity of 0 or none at all becomes 1, and 300 becomes 99. The item may be a name, a
        // number or a number as text.
        edited["bag"] = {{{"item", "élixir"}, {"quantity", 0}}, {{"item", 4}, {"quantity", 300}}, {{"item", "12"}}};
        edited["key_items"] = {{{"item", 7}}};
        const Bytes out = Apply(b, p.quessel, doc, edited);
        EXPECT_EQ((out[p.money] << 16) | (out[p.money + 1] << 8) | out[p.money + 2], 999999);
        EXPECT_EQ(out[p.badges] | (out[p.badges + 1] << 8), 1);
        EXPECT_EQ((Bytes{out[p.tmhm], out[p.tmhm + 1], out[p.tmhm + 2], out[p.tmhm + 3]}), (Bytes{99, 0, 0, 7}));
        EXPECT_EQ(Bytes(out.begin() + ptrdiff_t(p.bag), out.begin() + ptrdiff_t(p.bag + 8)),
                  (Bytes{3, 9, 1, 4, 99, 12, 1, 0xFF}));
        const Json after = Doc(out, p.quessel);
        EXPECT_EQ(after["key_items"], (Json{{{"item", 7}, {"quantity", 1}}}));
        EXPECT_TRUE(after["valid"]);

        const struct {
            const char* member;
            Json value;
            const char* error;
        } refused[] = {
            {"bag", {{{"item", 0}, {"quantity", 1}}}, "unknown item 0"},
            {"bag", {{{"item", "nothing at all"}}}, "unknown item \"nothing at all\""},
            {"balls", Json::array({{{"item", 1}}, {{"item", 1}}, {{"item", 1}}, {{"item", 1}}, {{"item", 1}}, {{"item", 1}},
                                   {{"item", 1}}, {{"item", 1}}, {{"item", 1}}, {{"item", 1}}, {{"item", 1}}, {{"item", 1}},
                                   {{"item", 1}}}),
             "there is room for 12 items at most"},
            {"party", Json::array(), "the party needs at least one Vintari"},
            {"tmhm", Json::array({1, 2}), "tmhm must be a list of 57 counts"},
            {"boxes", Json::array({Json::array()}), "boxes must be a list of 14 lists"},
        };
        for (const auto& c : refused) {
            Json bad = doc;
            bad["trainer"]["money"] = 5;  // an earlier step, which must not reach the bytes either
            bad[c.member] = c.value;
            Gen2Save save(b, p.quessel);
            EXPECT_EQ(ErrorOf([&] { save.ApplyEdit(doc, bad); }), c.error) << c.member;
            EXPECT_EQ(save.bytes, b) << c.member;
        }
        Json bad = doc;
        bad["trainer"]["rival"] = {{"raw", "808080808080808080808080"}};
        Gen2Save save(b, p.quessel);
        EXPECT_EQ(ErrorOf([&] { save.ApplyEdit(doc, bad); }), "a name's raw bytes must fit its 11-byte field, got 12");
        EXPECT_EQ(save.bytes, b);
    }
}

TEST(Gen2Save, TheTrainerNameKeepsItsFieldPastTheTerminator) {
    const Bytes b = SampleSave(kLayouts[0], false);
    const Json doc = Doc(b, false);
    Json edited = doc;
    edited["trainer"]["name"] = "PELA";
    const Bytes out = Apply(b, false, doc, edited);
    EXPECT_EQ(DecodeGbText(out.data() + 0x200B, 11), "PELA");
    // PELA and its terminator take 5 bytes, so bytes 5 to 10 of the field keep their old content.
    EXPECT_TRUE(std::equal(out.begin() + 0x200B + 5, out.begin() + 0x200B + 11, b.begin() + 0x200B + 5));
    edited["trainer"]["name"] = "ABCDEFGH";
    // The field is 11 bytes wide, but a new name may use 8 of them, terminator included, so eight
    // letters are one too many.
    EXPECT_EQ(ErrorOf([&] { Apply(b, false, doc, edited); }), "text 'ABCDEFGH' needs 9 bytes, field has 8");
}

TEST(Gen2Save, WithoutGameDataTheDocumentRoundTripsWithNumbers) {
    for (const Places& p : kLayouts) {
        Bytes b = SampleSave(p, true);
        Gen2Save fixed(b, p.quessel);
        // Without this, ApplyEdit would mend the checksums below and its output could not equal b.
        fixed.FixChecksums();
        b = fixed.bytes;
        const Json doc = Doc(b, p.quessel);
        EXPECT_EQ(doc["party"][0]["species"], 25);
        EXPECT_EQ(doc["party"][0]["moves"][0]["move"], 1);
        // Going through text and back gives equal values in new objects, which must not count as a
        // change.
        EXPECT_EQ(Apply(b, p.quessel, doc, Json::parse(doc.dump())), b);
        // A changed creature is written from its numbers.
        Json edited = doc;
        edited["boxes"][5][0]["level"] = 41;
        const Bytes out = Apply(b, p.quessel, doc, edited);
        EXPECT_EQ(Doc(out, p.quessel)["boxes"][5][0]["level"], 41);
        EXPECT_EQ(Doc(out, p.quessel)["boxes"][5][0]["species"], 151);
        // A party creature changed without game data keeps the stats it was read with.
        edited = doc;
        edited["party"][0]["nickname"] = "KNOB";
        const Bytes renamed = Apply(b, p.quessel, doc, edited);
        const size_t stats = p.party + 8 + 36;
        EXPECT_TRUE(std::equal(b.begin() + ptrdiff_t(stats), b.begin() + ptrdiff_t(stats + 12),
                               renamed.begin() + ptrdiff_t(stats)));
        // Guards the comparison above, since two runs of zeros would be equal as well. SampleSave
        // had game data and stored real stats.
        EXPECT_NE((b[stats] << 8) | b[stats + 1], 0);
        EXPECT_EQ(DecodeGbText(renamed.data() + p.party + 362, 11), "KNOB");
    }
}

TEST(Gen2Save, TheEditionOfACartridgeImage) {
    Testing::TempDir dir("norvane-gb2rom");
    // Writes an image that ends with its header, the title at 0x134 and the destination byte at
    // 0x14A, then cuts it to size for the short-file case. Returns its path.
    const auto rom = [&](const std::string& title, uint8_t destination, size_t size) {
        const std::string path = (dir.Path() / ("rom" + std::to_string(std::rand()) + ".gbc")).string();
        std::string bytes(0x150, '\0');
        bytes.replace(0x134, title.size(), title);
        bytes[0x14A] = char(destination);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read.
        std::ofstream(path, std::ios::binary) << bytes.substr(0, size);
        return path;
    };
    EXPECT_EQ(Gen2RomEdition(rom("VX_QUESSEL", 1, 0x150)), "quessel");
    EXPECT_EQ(Gen2RomEdition(rom("VINTARI_HML", 1, 0x150)), "hemlar");
    EXPECT_EQ(Gen2RomEdition(rom("VINTARI_DVR", 1, 0x150)), "dovrin");
    EXPECT_EQ(Gen2RomEdition(rom("VX_QUESSEL", 0, 0x150)), "");
    // The J at the end of the title field makes the title differ, so a match of the first eleven
    // characters is not enough.
    EXPECT_EQ(Gen2RomEdition(rom("VINTARI_HML   J", 1, 0x150)), "");
    EXPECT_EQ(Gen2RomEdition(rom("VINTARI_HML", 1, 0x14F)), "");
    EXPECT_EQ(Gen2RomEdition((dir.Path() / "none.gbc").string()), "");
}

}  // namespace

namespace {

TEST(Gen2Save, AnyBytesDecodeAndComeBackWithOnlyTheChecksumsMended) {
    std::mt19937 random(50);
    for (int round = 0; round < 4; round++) {
        Bytes b(0x8000);
        for (uint8_t& byte : b) {
            byte = uint8_t(random());
        }
        // Rounds 0 and 1 take the plain layout, 2 and 3 Quessel. Odd rounds have game data, so the
        // four rounds cover the four combinations.
        const bool quessel = round >= 2;
        WithGameData data(round % 2 ? SaveModelTesting::TestGameData() : nullptr);
        const Json doc = DecodeGen2Save(Gen2Save(b, quessel));
        // The expected result is the input with just FixChecksums applied, so a byte that decoding
        // and an unchanged edit lose or tidy up shows as a difference.
        Gen2Save mended(b, quessel);
        mended.FixChecksums();
        EXPECT_EQ(Gen2Save(b, quessel).ApplyEdit(doc, Json::parse(doc.dump())).bytes, mended.bytes) << round;
    }
}

}  // namespace

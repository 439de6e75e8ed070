// The first-generation battery save as a document: decoding, differential writing with its
// checksums, the refusals of badly shaped edits, and naming the cartridge by its header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>

#include "ErrorText.h"
#include "TestGameData.h"
#include "port/save/Gen1.h"
#include "port/save/Gen1Save.h"
#include "port/save/SaveText.h"
#include "testing/TempDir.h"

namespace {

using namespace brevast_save;
using SaveModelTesting::ErrorOf;
using SaveModelTesting::WithGameData;

// Offset of the main checksum, the byte right after the range it covers: 0x2598 up to but not
// including 0x3523.
constexpr size_t kMain = 0x3523;

// Works the checksum out apart from the code under test. The range is half open, and the result is
// 0xFF less the low byte of the sum: a sum of 0x0123 gives 0xFF - 0x23 = 0xDC.
uint8_t Sum(const Bytes& b, size_t from, size_t to) {
    return uint8_t(0xFF - (std::accumulate(b.begin() + ptrdiff_t(from), b.begin() + ptrdiff_t(to), 0u) & 0xFF));
}

// A save with a trainer, two creatures in the party, one in box 2, box 0 current, boxes
// initialised and every checksum right.
Bytes SampleSave() {
    Bytes b(kGbSaveSize, 0);
    // Fills both box banks with a changing pattern, so that bytes outside the boxes are not zero
    // and a stray write there shows up.
    for (size_t i = 0x4000; i < 0x8000; i++) {
        b[i] = uint8_t(i * 13);
    }
    const Bytes name = EncodeGbText("TAV", 11, 0);
    std::copy(name.begin(), name.end(), b.begin() + 0x2598);
    // Money is stored as two decimal digits a byte, so 01 23 45 reads as 12345.
    b[0x25F3] = 0x01;
    b[0x25F4] = 0x23;
    b[0x25F5] = 0x45;
    // The trainer id is stored high byte first and reads as 0x1234.
    b[0x2605] = 0x12;
    b[0x2606] = 0x34;
    // The top bit says the boxes have been initialised and the low bits give the current box, here
    // 0. Without the top bit the boxes written below would be read as empty.
    b[0x284C] = 0x80;
    const Json party = {{{"species", 25}, {"level", 10}, {"moves", {1}}, {"nickname", "DOT"}, {"ot_name", "TAV"}},
                        {{"species", 1}, {"level", 5}, {"moves", {2}}, {"nickname", "BRAM"}, {"ot_name", "TAV"}}};
    Bytes list = EncodeMonList(kGen1PartyLayout, Bytes(kGen1PartyLayout.total, 0), party);
    std::copy(list.begin(), list.end(), b.begin() + 0x2F2C);
    // An empty list is a count of 0 followed by the 0xFF that ends the species list. It is the
    // current box's content at 0x30C0 and also the base on which the stored boxes are encoded.
    Bytes empty(kGen1BoxLayout.total, 0);
    empty[1] = 0xFF;
    std::copy(empty.begin(), empty.end(), b.begin() + 0x30C0);
    for (int box = 0; box < 12; box++) {
        // Boxes 0 to 5 lie in the bank at 0x4000 and 6 to 11 in the one at 0x6000, 0x462 bytes
        // apart: box 2 is at 0x48C4 and box 7 at 0x6462.
        const size_t at = (box < 6 ? 0x4000 : 0x6000) + size_t(box % 6) * 0x462;
        const Json entries = box == 2 ? Json::array({{{"species", 151}, {"level", 50}, {"moves", {1}},
                                                      {"nickname", "RUNE"}, {"ot_name", "TAV"}}})
                                      : Json::array();
        list = EncodeMonList(kGen1BoxLayout, empty, entries);
        std::copy(list.begin(), list.end(), b.begin() + ptrdiff_t(at));
    }
    Gen1Save save(b);
    // Must come last, since it sums what was written above. The list names the box banks to mend
    // besides the main checksum; an empty list mends the main one alone.
    save.FixChecksums({0, 1});
    return save.bytes();
}

Json Doc(const Bytes& b) {
    return DecodeGen1Save(Gen1Save(b));
}

// The length is taken from a, so b must be at least as long.
std::vector<size_t> Differences(const Bytes& a, const Bytes& b) {
    std::vector<size_t> at;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i] != b[i]) {
            at.push_back(i);
        }
    }
    return at;
}

TEST(Gen1Save, DecodesTheSave) {
    WithGameData data;
    EXPECT_EQ(ErrorOf([] { Gen1Save(Bytes(32767)); }), "a Game Boy Vintari save is 32768 bytes, got 32767");
    const Bytes b = SampleSave();
    const Json doc = Doc(b);
    EXPECT_EQ(doc["format"], "vintari-gen1-sav");
    EXPECT_EQ(doc["valid"], true);
    EXPECT_EQ(doc["trainer"]["name"], "TAV");
    EXPECT_EQ(doc["trainer"]["money"], 12345);
    EXPECT_EQ(doc["trainer"]["id"], 0x1234);
    EXPECT_EQ(doc["party"].size(), 2u);
    EXPECT_EQ(doc["party"][0]["species"], "DORMAVELLE");
    EXPECT_EQ(doc["party"][1]["nickname"], "BRAM");
    EXPECT_EQ(doc["boxes"].size(), 12u);
    EXPECT_EQ(doc["boxes"][2][0]["species"], "DR. OSKO");
    EXPECT_EQ(doc["current_box"], 0);

    Bytes odd = b;
    // 0x1A holds a digit above 9, so the amount reads as 0 instead of a made-up number. The bytes
    // are changed without mending the checksum, hence the document is also marked invalid.
    odd[0x25F3] = 0x1A;
    odd[0x25F4] = 0;
    odd[0x25F5] = 0;
    EXPECT_EQ(Doc(odd)["trainer"]["money"], 0);
    EXPECT_EQ(Doc(odd)["valid"], false);
}

TEST(Gen1Save, AnUnchangedEditOnlyMendsTheMainChecksum) {
    const Bytes b = SampleSave();
    const Json doc = Doc(b);
    // The encoder takes the bytes, the document read from them and the edited document, and writes
    // what differs between the two. Equal documents therefore leave a correct save byte for byte
    // the same.
    EXPECT_EQ(EncodeGen1Save(b, doc, doc), b);
    Bytes wrong = b;
    // Flipping all eight bits is sure to give a wrong checksum; the result must then equal the
    // sound save again.
    wrong[kMain] ^= 0xFF;
    EXPECT_EQ(EncodeGen1Save(wrong, Doc(wrong), Doc(wrong)), b);
    // Without game data the document shows numbers and still writes back the same bytes.
    const Json numbers = Doc(b);
    EXPECT_EQ(numbers["party"][0]["species"], 25);
    EXPECT_EQ(EncodeGen1Save(b, numbers, Json::parse(numbers.dump())), b);
}

TEST(Gen1Save, TrainerFieldsAndTheirLimits) {
    const Bytes b = SampleSave();
    const Json doc = Doc(b);
    // Changes one trainer field on a fresh copy of the document, so no case sees the edit of
    // another.
    const auto with = [&](const char* key, const Json& value) {
        Json edited = doc;
        edited["trainer"][key] = value;
        return EncodeGen1Save(b, doc, edited);
    };
    // Money is held within 0 to 999999 and may be written as text. The id 513 is 0x0201, stored
    // high byte first. A happiness of 300 becomes 255, whereas cutting it to its low byte would
    // give 44.
    const struct {
        const char* key;
        Json value;
        size_t at;
        Bytes expected;
    } cases[] = {
        {"money", 1000000, 0x25F3, {0x99, 0x99, 0x99}},
        {"money", -5, 0x25F3, {0x00, 0x00, 0x00}},
        {"money", "654321", 0x25F3, {0x65, 0x43, 0x21}},
        {"id", 513, 0x2605, {0x02, 0x01}},
        {"badges", 0x1FF, 0x2602, {0xFF}},
        {"mascot_happiness", 300, 0x271C, {0xFF}},
    };
    for (const auto& c : cases) {
        const Bytes out = with(c.key, c.value);
        EXPECT_EQ(Bytes(out.begin() + ptrdiff_t(c.at), out.begin() + ptrdiff_t(c.at + c.expected.size())), c.expected)
            << c.key << " " << c.value.dump();
        EXPECT_TRUE(Gen1Save(out).ChecksumValid());
    }
    // The id is not limited the way money is: 65536 needs a third byte and is refused.
    EXPECT_EQ(ErrorOf([&] { with("id", 65536); }), "int too big to convert");
    // A name whose terminator comes at byte 4 changes bytes 0-4 of its slot alone.
    Json edited = doc;
    edited["party"][0]["nickname"] = "KNOT";
    const std::vector<size_t> changed = Differences(b, EncodeGen1Save(b, doc, edited));
    for (size_t at : changed) {
        // The nicknames start 338 bytes into the party list: 8 bytes of count and species list,
        // six 44-byte records, then six 11-byte trainer names. Besides the name, only the main
        // checksum may differ.
        EXPECT_TRUE((at >= 0x2F2C + 338 && at < 0x2F2C + 338 + 5) || at == kMain) << std::hex << at;
    }
}

TEST(Gen1Save, ItemListsAndTheParty) {
    const Bytes b = SampleSave();
    const Json doc = Doc(b);
    Json edited = doc;
    // One quantity lies below the range and one above it: 0 is written as 1 and 150 as 99.
    edited["bag"] = {{{"item", 4}, {"quantity", 0}}, {{"item", 5}, {"quantity", 150}}};
    const Bytes out = EncodeGen1Save(b, doc, edited);
    // The list is a count, then an item and quantity pair for each entry, then 0xFF, so two items
    // take 1 + 2 * 2 + 1 = 6 bytes.
    EXPECT_EQ(Bytes(out.begin() + 0x25C9, out.begin() + 0x25C9 + 6), (Bytes{2, 4, 1, 5, 99, 0xFF}));
    EXPECT_EQ(Doc(out)["bag"], (Json{{{"item", 4}, {"quantity", 1}}, {{"item", 5}, {"quantity", 99}}}));
    edited["bag"] = Json::array();
    // One entry more than the 20 that fit; the edit is refused, not cut short.
    for (int i = 0; i < 21; i++) {
        edited["bag"].push_back({{"item", 1}, {"quantity", 1}});
    }
    EXPECT_EQ(ErrorOf([&] { EncodeGen1Save(b, doc, edited); }), "there is room for 20 items at most");
    edited = doc;
    edited["party"] = Json::array();
    EXPECT_EQ(ErrorOf([&] { EncodeGen1Save(b, doc, edited); }), "the party needs at least one Vintari");
    // Five copies of the first creature and two of the second make seven, one over the limit.
    for (int i = 0; i < 5; i++) {
        edited["party"].push_back(doc["party"][0]);
    }
    edited["party"].push_back(doc["party"][1]);
    edited["party"].push_back(doc["party"][1]);
    EXPECT_EQ(ErrorOf([&] { EncodeGen1Save(b, doc, edited); }), "at most 6 Vintari");
    // Without game data a creature moved within the party keeps the stats it was read with.
    const size_t records = 0x2F2C + 8;
    Bytes b2 = b;
    b2[records + 34] = 0x01;  // a stat no formula gives, to tell the records apart
    b2[records + 44 + 34] = 0x02;
    const Json doc2 = Doc(b2);
    edited = doc2;
    std::swap(edited["party"][0], edited["party"][1]);
    const Bytes swapped = EncodeGen1Save(b2, doc2, edited);
    // The marks moved along with their creatures. Stats cannot be worked out here, so they have to
    // be found from the record each creature was read from, not from the place it now takes.
    EXPECT_EQ(swapped[records + 34], 0x02);
    EXPECT_EQ(swapped[records + 44 + 34], 0x01);
    // A party creature's stats come from its values.
    WithGameData data;
    const Json named = Doc(b);
    edited = named;
    edited["party"][1]["level"] = 100;
    edited["party"][1]["dvs"] = {{"atk", 15}, {"def", 15}, {"spd", 15}, {"spc", 15}};
    const Bytes strong = EncodeGen1Save(b, named, edited);
    const size_t record = 0x2F2C + 8 + 44;
    EXPECT_EQ(strong[record + 33], 100);
    // Maximum HP lies at 34 and 35, high byte first. 230 is what ComputeStats gives species 1 at
    // level 100 with DVs of 15 and no stat experience.
    EXPECT_EQ((strong[record + 34] << 8) | strong[record + 35], 230);
}

TEST(Gen1Save, NewSpeciesInABoxBecomeOwnedAndSeen) {
    WithGameData data;
    const Bytes b = SampleSave();
    const Json doc = Doc(b);
    // The sample already holds creatures but none is marked as owned. The lists further down must
    // contain 29 alone, which shows that an edit registers what it adds and not what was already
    // there.
    EXPECT_EQ(doc["vintalog"]["owned"], Json::array());
    Json edited = doc;
    edited["boxes"][3].push_back(vintari::MakeMon(29, 7, nullptr, "WISP", "TAV", 0x1234, nullptr, nullptr));
    const Bytes out = EncodeGen1Save(b, doc, edited);
    const Json after = Doc(out);
    EXPECT_EQ(after["vintalog"]["owned"], Json::array({29}));
    EXPECT_EQ(after["vintalog"]["seen"], Json::array({29}));
    EXPECT_EQ(after["boxes"][3][0]["nickname"], "WISP");
    const size_t box3 = 0x4000 + 3 * 0x462;
    // The checksums of the single boxes follow the bank's own at 0x5A4C, one byte a box, so box 3
    // has the byte at 0x5A50.
    EXPECT_EQ(out[0x5A4D + 3], Sum(out, box3, box3 + 0x462));
    EXPECT_EQ(out[0x5A4C], Sum(out, 0x4000, 0x5A4C));
    // The owned and seen flags lie in the main range, so a box edit that sets them changes the
    // main checksum too.
    EXPECT_EQ(out[kMain], Sum(out, 0x2598, kMain));
    // Shows that the box's checksum really changed, so the comparison above did not pass on an old
    // value.
    EXPECT_NE(out[0x5A4D + 3], b[0x5A4D + 3]);
    // The other bank is not touched.
    EXPECT_TRUE(std::equal(out.begin() + 0x6000, out.end(), b.begin() + 0x6000));

    // Numbers outside 1-151 in the lists are ignored; nothing lands beyond the flag bytes.
    edited = doc;
    // With one bit a number, 151 flags take 19 bytes and leave one bit over. 152 would still fit
    // there, so it has to be turned away by its number and not by the size of the field.
    edited["vintalog"]["owned"] = {0, 151, 152, 1000, -3};
    const Bytes flags = EncodeGen1Save(b, doc, edited);
    EXPECT_EQ(Doc(flags)["vintalog"]["owned"], Json::array({151}));
    EXPECT_EQ(flags[0x25B6], b[0x25B6]);
}

TEST(Gen1Save, BoxesNeverInitialisedAreEmptiedFirst) {
    WithGameData data;
    Bytes b = SampleSave();
    // The bytes of box 2 still hold a creature, but with the top bit clear they count as leftovers
    // and the document shows the box as empty.
    b[0x284C] = 0x01;  // box 1 current, the banks never set up
    Gen1Save fresh(b);
    fresh.FixChecksums({});
    b = fresh.bytes();
    const Json doc = Doc(b);
    EXPECT_EQ(doc["boxes"][2], Json::array());
    Json edited = doc;
    edited["boxes"][4].push_back(vintari::MakeMon(25, 7, nullptr, nullptr, "TAV", 1, nullptr, nullptr));
    const Bytes out = EncodeGen1Save(b, doc, edited);
    // The first box edit sets the top bit and keeps box 1 as the current one: 0x01 becomes 0x81.
    EXPECT_EQ(out[0x284C], 0x81);
    const Json after = Doc(out);
    for (int box = 0; box < 12; box++) {
        // Only the added creature may appear. If the boxes were not emptied before the bit was
        // set, the old creature of box 2 would come back.
        EXPECT_EQ(after["boxes"][box].size(), box == 4 ? 1u : 0u) << box;
    }
    // The edit was to box 4, in the other bank, but emptying touches both banks and so both
    // checksums must hold.
    EXPECT_EQ(out[0x7A4C], Sum(out, 0x6000, 0x7A4C));
    EXPECT_EQ(out[0x5A4C], Sum(out, 0x4000, 0x5A4C));
}

TEST(Gen1Save, BadlyShapedEditsAreRefusedWholly) {
    const Bytes b = SampleSave();
    const Json doc = Doc(b);
    Json edited = doc;
    edited["boxes"].erase(11);
    EXPECT_EQ(ErrorOf([&] { EncodeGen1Save(b, doc, edited); }), "boxes must be a list of 12 lists");
    edited = doc;
    // The raw form gives the field's bytes as hex: 24 digits are 12 bytes, one more than the
    // 11-byte name holds.
    edited["trainer"]["name"] = {{"text", "X"}, {"raw", "808080808080808080808080"}};
    EXPECT_EQ(ErrorOf([&] { EncodeGen1Save(b, doc, edited); }), "raw field must be 11 bytes, got 12");
    // A failure after earlier steps leaves the object's bytes as they were.
    Gen1Save save(b);
    edited = doc;
    edited["trainer"]["money"] = 5;
    // A null party is refused like an empty one. The money edit is sound, so the comparison below
    // fails if it is kept when the party is turned down.
    edited["party"] = nullptr;
    EXPECT_EQ(ErrorOf([&] { save.ApplyEdit(doc, edited); }), "the party needs at least one Vintari");
    EXPECT_EQ(save.bytes(), b);
}

TEST(Gen1Save, NamesTheCartridgeByItsTitle) {
    Testing::TempDir dir("norvane-gbrom");
    // Writes a file with the title at 0x134. The replace needs a size of at least 0x134, and
    // substr cuts the string back to size when a title is longer than the room left for it.
    const auto rom = [&](const std::string& name, const std::string& title, size_t size) {
        const std::string path = (dir.Path() / name).string();
        std::string bytes(size, '\0');
        bytes.replace(0x134, std::min(title.size(), size - std::min<size_t>(size, 0x134)), title);
        std::ofstream(path, std::ios::binary) << bytes.substr(0, size);
        return path;
    };
    // The title field runs from 0x134 to 0x143, so 0x144 bytes are enough and 0x143 are one too
    // few. The language comes from the file name or the second text, even when the title is
    // unknown or there is no file.
    const struct {
        std::string path, other;
        const char* title;
        const char* kind;
        const char* lang;
    } cases[] = {
        {rom("a.gb", "VINTARI PARSEL", 0x150), "", "Vintari Parsel", "parsel", "en"},
        {rom("b.gb", "tamber parade", 0x150), "", "Vintari Parsel", "parsel", "en"},
        {rom("c (G).gb", "VINTARI LINTOR", 0x150), "", "Vintari Lintrel", "lintor", "de"},
        {rom("d_de.gb", "VOSKEL", 0x144), "", "Vintari Voskrel", "voskel", "de"},
        {rom("e.gb", "VOSKEL", 0x143), "", "Vintari (Game Boy)", "", "en"},
        {rom("f.gb", "VINTARI ZED", 0x150), "x_de.sav", "Vintari (Game Boy)", "", "de"},
        {(dir.Path() / "missing.gb").string(), "", "Vintari (Game Boy)", "", "en"},
        {"", "Germany", "Vintari (Game Boy)", "", "de"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IdentifyGbRom(c.path, c.other), (Json{{"title", c.title}, {"kind", c.kind}, {"lang", c.lang}}))
            << c.path;
    }
}

}  // namespace

namespace {

TEST(Gen1Save, AnyBytesDecodeAndComeBackWithOnlyTheMainChecksumMended) {
    std::mt19937 random(50);
    // The party count is 0, 3, 6 and 9 in turn, so the last round goes over the limit of 6.
    for (int round = 0; round < 4; round++) {
        Bytes b(kGbSaveSize);
        for (uint8_t& byte : b) {
            byte = uint8_t(random());
        }
        // Lists of every length, the long ones read as empty.
        b[0x2F2C] = uint8_t(round * 3);
        // Odd rounds run with game data and even ones without, so the trip is tried both with
        // names and with bare numbers.
        WithGameData data(round % 2 ? SaveModelTesting::TestGameData() : nullptr);
        const Json doc = DecodeGen1Save(Gen1Save(b));
        // The expected bytes are the input with its main checksum mended. The box banks' checksums
        // are random too and must stay wrong, since no box was edited.
        Gen1Save mended(b);
        mended.FixChecksums({});
        EXPECT_EQ(EncodeGen1Save(b, doc, Json::parse(doc.dump())), mended.bytes()) << round;
    }
}

}  // namespace

// The real program in the mobile-link mode (PORT_MOBILE_BREVAST=1, PORT_BOOT_SCENE=state:18) on
// the synthetic image's "mobile-link" window, under Xvfb on OpenGL, with a kind-7 card on port 0
// whose companion file's MOBL section holds two cards, a rule set and a team, and a save whose bank
// 3 holds console cards and teams. A pad script shows a card panel and a team card, copies the
// cartridge's first card to the console, saves and leaves by B for the main menu; the section and
// bank 3 hold what the script left, the battery save is unchanged. A table naming a widget library
// routine is refused. With NORVANE_SHOT_DIR set the pictures are kept (Testing::KeepShot).
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "data/save_format/save_format.h"
#include "synth_cart/Areas.h"
#include "synth_cart/GbCards.h"
#include "synth_cart/MobileLink.h"
#include "testing/FlashImages.h"
#include "testing/PadScript.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"
#include "testing/TempDir.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

using Bytes = std::vector<uint8_t>;
using Testing::Rgb;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;
const std::vector<std::string> kAreas = {"mobile-link", "pictures", "rule-presets", "graphics-tables"};

// The records as the game keeps them (little-endian host order): a card of 1,168 bytes (two sides
// of 476, the rule set at 1060, the title at 1128), a stored creature of 60 (species, item, level
// at 29, the handheld nickname at 36), a team of 544 (its name, the trainer id at 12, six creature
// records of 88 from 16: species, item, level at 29).
constexpr size_t kCardSize = 1168, kSideSize = 476, kTeamSize = 544, kRulesSize = 68;
constexpr size_t kSectionSize = 4096 + 1 + kTeamSize;

void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, uint16_t(v));
    Put16(b, at + 2, uint16_t(v >> 16));
}

// A rule set open to every species at levels from the lowest to 100, without a level-sum limit,
// its held items shown (flag bit 26).
Bytes Rules(const std::string& name, uint8_t lowest = 1) {
    Bytes r(kRulesSize, 0);
    std::memcpy(r.data(), name.data(), name.size());
    std::memset(r.data() + 20, 0xFF, 32);
    r[54] = lowest;
    r[55] = 100;
    Put16(r, 60, 0xFFFF);
    Put32(r, 64, 1u << 26);
    return r;
}

// A card: its title, two sides (handheld names, trainer ids and pictures, three creatures each),
// its rule set.
Bytes Card(const std::string& title, uint16_t id, uint8_t lowest = 1) {
    Bytes c(kCardSize, 0);
    for (size_t side = 0; side < 2; side++) {
        const size_t h = side * kSideSize;
        const Bytes name = SynthCart::GbName(side == 0 ? "TAV" : "SELO");
        std::memcpy(&c[h], name.data(), name.size());
        c[h + 11] = 64;  // the trainer picture: archive 15's file 64, image by side
        c[h + 12] = uint8_t(side);
        std::memcpy(&c[h + 13], title.data(), title.size());
        Put16(c, h + 36, uint16_t(id + side));
        for (size_t i = 0; i < 3; i++) {
            const size_t m = h + 40 + 60 * i;
            c[m] = uint8_t(1 + i + 3 * side);
            c[m + 29] = uint8_t(20 + i);
            c[m + 36] = 0x50;
        }
    }
    const Bytes rules = Rules("CARD RULES", lowest);
    std::memcpy(&c[1060], rules.data(), rules.size());
    std::memcpy(&c[1128], title.data(), title.size());
    return c;
}

// A team: its name and trainer id, and creatures of species 1-3; the first holds item 163, which
// only species 25 uses (its mark grey).
Bytes Team(const std::string& name, uint16_t id) {
    Bytes t(kTeamSize, 0);
    std::memcpy(t.data(), name.data(), name.size());
    Put16(t, 12, id);
    for (size_t i = 0; i < 3; i++) {
        const size_t m = 16 + 88 * i;
        t[m] = uint8_t(1 + i);
        t[m + 29] = uint8_t(30 + i);
    }
    t[16 + 1] = 163;
    return t;
}

// The companion file's frame: "NVGB", version 1, the section count, the sections, the CRC-32.
Bytes Companion(const Bytes& mobl) {
    Bytes b = {'N', 'V', 'G', 'B', 1, 0, 1, 0, 'M', 'O', 'B', 'L', 0, 0, 0, 0};
    Put32(b, 12, uint32_t(mobl.size()));
    b.reserve(b.size() + mobl.size() + 4);
    b.insert(b.end(), mobl.begin(), mobl.end());
    const uint32_t crc = uint32_t(crc32(0, b.data(), uInt(b.size())));
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, crc);
    return b;
}

// The section: cards 1 and 2 (the first's rule set from the level given), one rule set, one team.
Bytes Section(uint8_t lowest = 1) {
    Bytes s(kSectionSize, 0);
    s[0] = 2;
    s[1] = 1;
    const Bytes rules = Rules("LINK CUP");
    std::memcpy(&s[16], rules.data(), rules.size());
    for (size_t i = 0; i < 2; i++) {
        const Bytes card = Card(i == 0 ? "FIRST CARD" : "SECOND CARD", uint16_t(100 + 10 * i), i == 0 ? lowest : 1);
        std::memcpy(&s[384 + kCardSize * i], card.data(), card.size());
    }
    s[4096] = 1;
    const Bytes team = Team("CART TEAM", 321);
    std::memcpy(&s[4097], team.data(), team.size());
    return s;
}

// A flash image as after the first start, bank 3 holding two console cards (type 25: the first
// 1,152 bytes of each) and two teams (type 27: the name's handheld codes, the id at 12, stored
// creatures from 16).
Bytes Flash() {
    Bytes image = Testing::ResetFlashImage();
    for (int32_t copy = 0; copy < 2; copy++) {
        SaveElement cards, teams;
        Save_FindElement(25, 0, 0, &cards);
        Save_FindElement(27, 0, 0, &teams);
        const SaveBlockLayout* cl = Save_GetBlockLayout(25);
        const SaveBlockLayout* tl = Save_GetBlockLayout(27);
        uint8_t* c = image.data() + Save_ImageOffset(cards, copy);
        uint8_t* t = image.data() + Save_ImageOffset(teams, copy);
        c[1] = 2;
        for (size_t i = 0; i < 2; i++) {
            const Bytes card = Card(i == 0 ? "CONSOLE ONE" : "CONSOLE TWO", uint16_t(500 + 10 * i));
            std::memcpy(c + cl->first_entry + cl->entry_size * i, card.data(), cl->entry_size);
        }
        t[1] = 2;
        for (size_t i = 0; i < 2; i++) {
            uint8_t* e = t + tl->first_entry + tl->entry_size * i;
            const Bytes name = SynthCart::GbName(i == 0 ? "ALPHA" : "BETA");
            std::memcpy(e, name.data(), name.size());
            e[12] = 7;  // trainer id 00007
            for (size_t m = 0; m < 3; m++) {
                e[16 + 60 * m] = uint8_t(1 + m);
                e[16 + 60 * m + 29] = uint8_t(40 + m);
                e[16 + 60 * m + 36] = 0x50;
            }
            e[16 + 1] = 163;
        }
        Save_SealBytes(c, cards.size, 1);
        Save_SealBytes(t, teams.size, 1);
    }
    return image;
}

std::string Str(const Bytes& b) {
    return std::string(b.begin(), b.end());
}
Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Presses of pad 1, 120 frames apart from frame 240 (the screens have settled by then; 0 presses
// nothing), each held for 2 frames: the game reads the pads about every third frame, and a
// direction held over a few reads repeats.
std::vector<Testing::PadRow> Script(std::initializer_list<uint16_t> buttons) {
    std::vector<Testing::PadRow> rows;
    uint64_t frame = 240;
    for (uint16_t b : buttons) {
        if (b != 0) {
            rows.push_back({frame, 1, b});
            rows.push_back({frame + 2, 1, 0});
        }
        frame += 120;
    }
    return rows;
}

// Six creatures of species 1-6 in the party of the third second-generation edition's save (the
// count, the species list, 48-byte records: species, HP at 34 big-endian; no experience, so the
// cartridge's reader makes them level 1), sealed again.
void PutParty(const std::string& save_path) {
    Bytes save = Read(save_path);
    const uint32_t at = SynthCart::GbSaveLayoutOf(7).party;
    save[at] = 6;
    for (uint32_t i = 0; i < 6; i++) {
        save[at + 1 + i] = uint8_t(1 + i);
        uint8_t* r = &save[at + 8 + 48 * i];
        r[0] = uint8_t(1 + i);
        r[35] = 100;
        r[37] = 100;
    }
    save[at + 7] = 0xFF;
    SynthCart::SealGbSave(save, 7);
    std::ofstream(save_path, std::ios::binary | std::ios::trunc) << Str(save);
}

// A kind-7 card: its section (none, or with the first card's rule set from a level) and a party of
// six, or of none.
struct Card7 {
    Testing::TempDir dir{"synth-mobile"};
    SynthCart::GbCardFiles files;
    explicit Card7(bool section, bool party = false, uint8_t lowest = 1) {
        SynthCart::GbSaveSpec spec;
        spec.kind = 7;
        spec.name = "PELA";
        files = SynthCart::WriteGbCard(dir.Path().string(), "quessel", spec);
        if (party) {
            PutParty(files.save);
        }
        if (section) {
            std::ofstream(files.save + ".norvane", std::ios::binary) << Str(Companion(Section(lowest)));
        }
    }
};

Testing::ProgramRunOptions Options(const Card7& card) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=state:18", "PORT_MOBILE_BREVAST=1", "PORT_TRACE_FRAGMENTS=1",
             "PORT_FLASH_FILE=game.flash", "PORT_GB_ROM=" + card.files.rom, "PORT_GB_SAVE=" + card.files.save};
    o.files = {{"game.flash", Str(Flash())}};
    o.read_back = {"game.flash"};
    return o;
}

Rgb Of(const SynthCart::Rgb& c) {
    return {c.r, c.g, c.b};
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* what) {
    Testing::ExpectColourNear(got, want, what, 24);
}

void ExpectCleanRun(const Testing::ProgramRun& run) {
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[dma", "[lift]", "[rom]", "[resolve]", "[threads]", "[gbcart]", "[gfx]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
}

const std::string* FileOf(const Testing::ProgramRun& run, const std::string& name) {
    for (const auto& [path, bytes] : run.files) {
        if (path == name) {
            return &bytes;
        }
    }
    return nullptr;
}

// The MOBL section of a companion file whose frame and CRC-32 hold, or null.
const uint8_t* MobileSection(const Bytes& companion) {
    if (companion.size() < 12 || Str(Bytes(companion.begin(), companion.begin() + 4)) != "NVGB") {
        return nullptr;
    }
    const size_t end = companion.size() - 4;
    const uint32_t crc = uint32_t(companion[end] | companion[end + 1] << 8 | companion[end + 2] << 16 |
                                  uint32_t(companion[end + 3]) << 24);
    if (uint32_t(crc32(0, companion.data(), uInt(end))) != crc) {
        return nullptr;
    }
    const uint8_t* section = nullptr;
    for (size_t at = 8; at + 8 <= end;) {
        const size_t length = size_t(companion[at + 4] | companion[at + 5] << 8 | companion[at + 6] << 16 |
                                     uint32_t(companion[at + 7]) << 24);
        if (Str(Bytes(companion.begin() + long(at), companion.begin() + long(at) + 4)) == "MOBL" &&
            length == kSectionSize) {
            section = companion.data() + at + 8;
        }
        at += 8 + length;
    }
    return section;
}

// The card panel (the card battle's action menu): the sides' trainer pictures from archive 15,
// their creatures' pictures, the trainer id's white digits. The team card on the rules choice:
// the chosen console team's first creature's item mark grey (item 163 is species 25's only), its
// level white (no rule set checked yet). The copy into the console's cards, saved: bank 3 holds
// three cards (the cartridge's first last), every element of bank 3 valid in both copies; the
// section one card, the second; the battery save as it was; exit 0 after the main menu.
TEST(MobileProgram, APadScriptShowsACardAndATeamCopiesACardSavesAndLeaves) {
    Card7 card(true);
    const Bytes battery = Read(card.files.save);
    Testing::ProgramRunOptions o = Options(card);
    o.pads = Script({kA, kA, kA, 0, kB, kB, kB,                 // a card panel
                     kDown, kA, kDown, kA, kA, 0, kB, kB, kB,   // a team card
                     kDown, kA, kA, kA, kA, kA, kB, kB, kA,     // the copy, saved
                     kB});
    o.shots = {630, 1740, 2850};
    o.limit = std::chrono::milliseconds(240000);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 3600, o);
    ExpectCleanRun(run);
    EXPECT_TRUE(run.Lines("mobile brevast").empty()) << run.log;
    EXPECT_TRUE(run.Has("slot 18: fragment17 (ROM")) << "back to the main menu:\n" << run.log;
    const std::vector<const Testing::Capture*> shots = Testing::StopShots(run);
    ASSERT_EQ(shots.size(), 3u) << run.log;
    const char* names[3] = {"mobile-card-panel.png", "mobile-team-card.png", "mobile-card-copied.png"};
    for (size_t i = 0; i < shots.size(); i++) {
        Testing::KeepShot(*shots[i], names[i]);
    }

    const Testing::Capture& panel = *shots[0];
    const int px = SynthCart::kMobilePanelX, py = SynthCart::kMobilePanelY;
    ExpectNear(Testing::ScreenPixel(panel, px + 39, py + 53), Of(SynthCart::kMobileFaceRgb[0]), "side 1's trainer");
    ExpectNear(Testing::ScreenPixel(panel, px + 387, py + 53), Of(SynthCart::kMobileFaceRgb[1]), "side 2's trainer");
    EXPECT_GT(Testing::DifferingPixels(panel, px + 11, py + 109, px + 51, py + 149, Of(SynthCart::kMobileBackgroundRgb)), 1200)
        << "a creature's picture";
    ExpectNear(Testing::ScreenPixel(panel, px + 129, py + 95), {255, 255, 255}, "the id's digits");

    const Testing::Capture& team = *shots[1];
    const int tx = SynthCart::kMobileTeamCardX + 11, ty = SynthCart::kMobileTeamCardY + 83;
    ExpectNear(Testing::ScreenPixel(team, tx + 64, ty + 12), {130, 130, 130}, "the item mark");
    ExpectNear(Testing::ScreenPixel(team, tx + 54, ty + 32), {255, 255, 255}, "the level");
    ExpectNear(Testing::ScreenPixel(team, SynthCart::kMobileTeamCardX + 113, SynthCart::kMobileTeamCardY + 57),
               {255, 255, 255}, "the id");

    const std::string* flash = FileOf(run, "game.flash");
    ASSERT_NE(flash, nullptr);
    ASSERT_EQ(flash->size(), size_t(kSaveImageSize));
    const auto* image = reinterpret_cast<const uint8_t*>(flash->data());
    SaveElement cards;
    ASSERT_TRUE(Save_FindElement(25, 0, 0, &cards));
    const SaveBlockLayout* cl = Save_GetBlockLayout(25);
    for (int32_t copy = 0; copy < 2; copy++) {
        const uint8_t* c = image + Save_ImageOffset(cards, copy);
        EXPECT_EQ(c[1], 3) << copy;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(c + cl->first_entry + 2 * cl->entry_size + 1128)),
                  "FIRST CARD")
            << copy;
        uint32_t first = 0, count = 0;
        Save_BankElements(3, &first, &count);
        for (uint32_t n = first; n < first + count; n++) {
            const SaveElement& e = Save_ElementInCheckOrder(n);
            EXPECT_TRUE(Save_IsBlockValid(image + Save_ImageOffset(e, copy), e.size)) << int(e.type) << " " << copy;
        }
    }
    const Bytes companion = Read(card.files.save + ".norvane");
    const uint8_t* section = MobileSection(companion);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(section + 384 + 1128)), "SECOND CARD");
    EXPECT_EQ(section[4096], 1);  // the team stays
    EXPECT_EQ(Read(card.files.save), battery);
}

// The player's party of six at level 1 against the first card's rule set from level 5: on the
// battle's confirm the own party's card shows every level in yellow, and the battle item is
// refused (the mode is left by B only, the screens loaded once).
TEST(MobileProgram, LevelsOutsideTheCardsRangeShowInYellowAndTheBattleIsRefused) {
    Card7 card(true, true, 5);
    Testing::ProgramRunOptions o = Options(card);
    o.pads = Script({kA, kA, kA, kDown, kA, kA, 0, kDown, kA, kB, kB, kB, kB, kB, kB});
    o.shots = {960, 972, 984, 996, 1008, 1020};  // the levels blink: over some of the pulse
    o.limit = std::chrono::milliseconds(240000);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 2200, o);
    ExpectCleanRun(run);
    EXPECT_TRUE(run.Has("slot 18: fragment17 (ROM")) << "back to the main menu:\n" << run.log;
    EXPECT_EQ(run.Count("slot 32: fragment7 (ROM"), 1u) << "no battle and back:\n" << run.log;
    const std::vector<const Testing::Capture*> shots = Testing::StopShots(run);
    ASSERT_EQ(shots.size(), 6u) << run.log;
    const int x = SynthCart::kMobileOwnPartyX + 11, y = SynthCart::kMobileOwnPartyY + 83;
    size_t brightest = 0;
    int best = -1000;
    for (int i = 0; i < 6; i++) {
        // Yellow at the pulse's height: red and green well above blue.
        int most = -1000;
        for (size_t k = 0; k < shots.size(); k++) {
            const Rgb c = Testing::ScreenPixel(*shots[k], x + 82 * (i % 2) + 54, y + 59 * (i / 2) + 32);
            const int yellow = std::min(c.r, c.g) - c.b;
            most = std::max(most, yellow);
            if (i == 0 && yellow > best) {
                best = yellow;
                brightest = k;
            }
        }
        EXPECT_GT(most, 120) << "creature " << i << "'s level in yellow";
    }
    Testing::KeepShot(*shots[brightest], "mobile-level-outside-the-range.png");
}

// Without a section the first run writes the player's own card and team into the buffers, and the
// section with them: one card whose sides are the player's (the save's trainer id), one team.
TEST(MobileProgram, TheFirstRunWithoutASectionWritesThePlayersCardAndTeam) {
    Card7 card(false, true);
    Testing::ProgramRunOptions o = Options(card);
    o.pads = Script({kB});
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 500, o);
    ExpectCleanRun(run);
    const Bytes companion = Read(card.files.save + ".norvane");
    const uint8_t* section = MobileSection(companion);
    ASSERT_NE(section, nullptr) << run.log;
    EXPECT_EQ(section[0], 1);
    const SynthCart::GbSaveSpec spec;
    EXPECT_EQ(section[384 + 36] | section[384 + 37] << 8, spec.id);
    EXPECT_EQ(section[384 + 40], 1);  // the party's first creature
    EXPECT_EQ(section[4096], 1);
    EXPECT_EQ(section[4097 + 16], 6);  // the team is the party reversed
}

// A widget table naming a routine of the widget library: one refusal line, and the mode goes back
// to the main menu.
TEST(MobileProgram, ATableNamingALibraryRoutineIsRefusedForTheMainMenu) {
    Card7 card(true);
    const Testing::ProgramRunOptions o = Options(card);
    const Testing::ProgramRun run =
        Testing::RunProgramOnSyntheticCart({"mobile-link-library-call", "rule-presets", "graphics-tables"}, 200, o);
    ExpectCleanRun(run);
    EXPECT_EQ(run.Count("mobile brevast: the widget table at 0x8300F738 cannot run; back to the main menu"), 1u)
        << run.log;
    EXPECT_TRUE(run.Has("slot 18: fragment17 (ROM")) << run.log;
}

}  // namespace

// The real program on the synthetic image with the lab's area and a second-generation card in
// port 0, end to end: the lab (state:5) shows the hub with the card's trainer over its background
// picture and comes back to it from the PC, which this build lacks (also with a second card in
// port 1); with a second card in port 1 the exchange trades the two parties' creatures and saves
// both cards; the gift mode (state:19) reaches the gift room's greeting, and a whole visit leaves
// its present on the card and the visit in the game save (read back through the save model), or,
// on a card that cannot be written, fails its write once and waits without writing again, the
// failure told over the room for as long as it waits; the options mode's clock editor (debug:15)
// writes a time into the card's companion file; the item store filler (debug:16) runs only with
// the card. A card taken out in the middle of the gift's write gets nothing written where it was,
// and the program ends saying so. With NORVANE_SHOT_DIR set the pictures are kept
// (Testing::KeepShot).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "data/save_format/save_format.h"
#include "port/save/FlashModel.h"
#include "port/save/Gen2.h"
#include "port/save/Gen2Save.h"
#include "synth_cart/Areas.h"
#include "synth_cart/GbCards.h"
#include "testing/ImmutableFile.h"
#include "testing/PadScript.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"
#include "testing/TempDir.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kRight = 0x0100;
const std::vector<std::string> kAreas = {"lab", "fragments", "game-font", "graphics-tables"};
// The exchange's run: its overlay's window and files, the information pages', the growth overlay's.
const std::vector<std::string> kTradeAreas = {"lab",       "fragments",      "game-font", "graphics-tables",
                                              "species-tables", "lab-growth", "lab-exchange", "lab-info"};
constexpr int kTradeLastA = 5800;
constexpr int kTradeFrames = 6000;

struct Card {
    Testing::TempDir dir{"synth-lab"};
    SynthCart::GbCardFiles files = SynthCart::WriteGbCard(dir.Path().string(), "card-b", SynthCart::GbSaveSpec{});
};

Testing::ProgramRunOptions Options(const std::string& scene, const Card* card) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=" + scene, "PORT_TRACE_FRAGMENTS=1", "PORT_FLASH_FILE=" + std::string("game.flash")};
    if (card != nullptr) {
        o.env.push_back("PORT_GB_ROM=" + card->files.rom);
        o.env.push_back("PORT_GB_SAVE=" + card->files.save);
    }
    return o;
}

void ExpectCleanRun(const Testing::ProgramRun& run) {
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[dma", "[lift]", "[rom]", "[resolve]", "[threads]", "[freeze]", "[gbcart]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
}

// How many times a fragment was loaded from its ROM start.
int Loads(const Testing::ProgramRun& run, uint32_t rom) {
    char needle[32];
    std::snprintf(needle, sizeof needle, "(ROM 0x%X)", rom);
    int n = 0;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        n += line.find(needle) != std::string::npos;
    }
    return n;
}

using Testing::Rgb;

Rgb At(const Testing::Capture& shot, int x, int y) {
    return Testing::ScreenPixel(shot, x, y);
}

TEST(LabProgram, TheLabShowsTheHubWithTheCardsTrainerAndComesBackFromThePC) {
    Card card;
    Testing::ProgramRunOptions o = Options("state:5", &card);
    // A on the PC (the cursor's place with no gift offered): the PC is not in this build, so the
    // lab comes back to the hub (after the hub's fade-out and its fade-in again, from the window's
    // fade factors).
    o.pads = Testing::Presses({{150, kA}});
    o.shots = {120, 450};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 480, o);
    ExpectCleanRun(run);
    EXPECT_EQ(Loads(run, SynthCart::kSynthLabHubRomStart), 2) << run.log;
    EXPECT_EQ(run.Lines("[lab]").size(), 1u) << run.log;
    const std::vector<const Testing::Capture*> shots = Testing::StopShots(run);
    ASSERT_EQ(shots.size(), 2u) << run.log;
    for (const Testing::Capture* shot : shots) {
        // The trainer's name and id drawn over the title window.
        EXPECT_GT(Testing::DifferingPixels(*shot, 134, 48, 200, 66, At(*shot, 60, 44)), 20) << "the trainer's name";
        EXPECT_GT(Testing::DifferingPixels(*shot, 285, 50, 345, 66, At(*shot, 60, 44)), 20) << "the trainer's id";
        // The title window's gradient at its top row, in the hub's window colours.
        const SynthCart::Rgb top = SynthCart::kSynthLabHubWindowTop;
        EXPECT_EQ(Testing::DifferingPixels(*shot, 296, 44, 304, 47, {top.r, top.g, top.b}), 0)
            << "the title window's gradient";
        // The hub's background picture: left of the later scissor (drawn while the windows open)
        // and between the two windows, in whole tiles.
        const SynthCart::Rgb bg = SynthCart::kSynthLabHubBackground;
        EXPECT_EQ(Testing::DifferingPixels(*shot, 0, 96, 40, 336, {bg.r, bg.g, bg.b}), 0) << "the background's left band";
        EXPECT_EQ(Testing::DifferingPixels(*shot, 64, 96, 352, 192, {bg.r, bg.g, bg.b}), 0)
            << "the background between the windows";
    }
    Testing::KeepShot(*shots[0], "lab-hub-on-the-synthetic-image.png");
}

TEST(LabProgram, WithTwoCardsThePcStillComesBackToTheHub) {
    Card card, second;
    Testing::ProgramRunOptions o = Options("state:5", &card);
    o.env.push_back("PORT_GB_ROM2=" + second.files.rom);
    o.env.push_back("PORT_GB_SAVE2=" + second.files.save);
    // A on the PC: its overlay has no range in this build, so the lab comes back to the hub.
    o.pads = Testing::Presses({{150, kA}});
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 300, o);
    ExpectCleanRun(run);
    EXPECT_EQ(Loads(run, SynthCart::kSynthLabHubRomStart), 2) << run.log;
    EXPECT_EQ(run.Lines("[lab]").size(), 1u) << run.log;
    for (const std::string& line : run.Lines("[fragment]")) {
        std::printf("%s\n", line.c_str());
    }
}

// A card whose party holds one creature of the species (with a move, at level 12 and some HP),
// written into the save as the save model lays a party out, then sealed.
struct TradeCard {
    TradeCard(const std::string& name, uint16_t id, uint8_t species) {
        SynthCart::GbSaveSpec spec;
        spec.id = id;
        spec.name = name;
        files = SynthCart::WriteGbCard(dir.Path().string(), name, spec);
        std::ifstream in(files.save, std::ios::binary);
        SynthCart::Bytes save((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const uint32_t party = SynthCart::GbSaveLayoutOf(5).party;
        const auto& l = brevast_save::kGen2PartyLayout;
        save[party] = 1;
        save[party + 1] = species;
        save[party + 2] = 0xFF;
        uint8_t* r = &save[party + l.records];
        r[0] = species;
        r[2] = 33;   // a move
        r[27] = 9;   // friendship
        r[31] = 12;  // level
        r[35] = 30;  // HP
        r[37] = 30;
        for (size_t i = 0; i < 11; i++) {
            save[party + l.ot_names + i] = save[party + l.nicknames + i] = i < 3 ? uint8_t(0x80 + i) : 0x50;
        }
        SynthCart::SealGbSave(save, 5);
        std::ofstream out(files.save, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(save.data()), std::streamsize(save.size()));
    }
    // The party as the save model reads the battery save now.
    brevast_save::Json Party() const {
        std::ifstream in(files.save, std::ios::binary);
        SynthCart::Bytes save((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return brevast_save::DecodeGen2Save(brevast_save::Gen2Save(save, false))["party"];
    }
    Testing::TempDir dir{"synth-trade"};
    SynthCart::GbCardFiles files;
};

int64_t SpeciesOf(const brevast_save::Json& mon) {
    const brevast_save::Json& s = mon.at("species");
    return s.is_number() ? s.get<int64_t>() : int64_t(-1);
}

// The real program trades between two cards: the hub, the exchange, port 1 as the partner, each
// side's creature chosen, the trade, the evolution screens (the partner's species 64 evolves into
// 65 on arriving and learns move 55 under the learning message; species 152 has no trade
// evolution), save and quit (the run ends once the program reports both cartridges written).
// Both battery saves hold the other's creature (friendship 70), the arrival evolved with its new
// move, the flash file is not written; a picture shows the evolution screen's panel frames.
TEST(LabProgram, AnExchangeBetweenTwoCardsSwapsTheirCreatures) {
    TradeCard own("MIRA", 12345, 152), partner("TESTER", 54321, 64);
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=state:5", "PORT_TRACE_FRAGMENTS=1", "PORT_FLASH_FILE=game.flash",
             "PORT_GB_ROM=" + own.files.rom, "PORT_GB_SAVE=" + own.files.save,
             "PORT_GB_ROM2=" + partner.files.rom, "PORT_GB_SAVE2=" + partner.files.save,
             // The synthetic species have no pictures: while the glowing copies wait on the cable
             // (128 of the game's frames) nothing on the screen moves, nor during the evolution's
             // whitening and wave (about 900 frames: the image holds none of their lists).
             "PORT_FREEZE_FRAMES=1800"};
    // Right from the PC wraps to the exchange; from then on every step of the trade takes A.
    o.pads = Testing::Presses({{140, kRight}});
    o.limit = std::chrono::milliseconds(280000);
    o.terminate_on = "[exchange] the trade is saved";
    for (uint64_t frame = 150; frame <= kTradeLastA; frame += 12) {
        o.pads.push_back({frame, 1, kA});
        o.pads.push_back({frame + 4, 1, 0});
    }
    // Side 0's box view comes up about here (the run's pace varies with the machine's load).
    for (uint64_t f = 480; f <= 720; f += 30) {
        o.shots.push_back(f);
    }
    // Side 0's evolution screen stands about here.
    for (uint64_t f = 2200; f <= 2800; f += 100) {
        o.shots.push_back(f);
    }
    o.read_back = {"game.flash"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kTradeAreas, kTradeFrames, o);
    ExpectCleanRun(run);
    EXPECT_TRUE(run.terminated) << run.log;
    constexpr uint32_t kExchangeRom = 0x1BD610;
    EXPECT_EQ(Loads(run, kExchangeRom), 1) << run.log;
    const brevast_save::Json mine = own.Party(), theirs = partner.Party();
    ASSERT_EQ(mine.size(), 1u) << run.log;
    ASSERT_EQ(theirs.size(), 1u) << run.log;
    EXPECT_EQ(SpeciesOf(mine[0]), 65) << mine.dump();
    EXPECT_EQ(SpeciesOf(theirs[0]), 152) << theirs.dump();
    const brevast_save::Json& learnt = mine[0].at("moves").at(1);
    ASSERT_TRUE(learnt.is_object()) << mine.dump();
    EXPECT_EQ(learnt.at("move"), 55) << mine.dump();
    EXPECT_EQ(mine[0].at("happiness").get<int64_t>(), 70);
    EXPECT_EQ(theirs[0].at("happiness").get<int64_t>(), 70);
    EXPECT_TRUE(run.File("game.flash").empty()) << "the exchange writes no console save";
    // The grid: the party's row in the cell colour, the cells past the party's six in the other.
    const Testing::Capture* grid = nullptr;
    for (const Testing::Capture* c : Testing::StopShots(run)) {
        const Rgb party = At(*c, 300, 170), past = At(*c, 300, 300);
        if (grid == nullptr && std::abs(party.r - 8) + std::abs(party.g - 49) + std::abs(party.b - 164) < 24 &&
            std::abs(past.r - 57) + std::abs(past.g - 57) + std::abs(past.b - 57) < 24) {
            grid = c;
        }
    }
    ASSERT_NE(grid, nullptr) << "no picture shows side 0's box view";
    Testing::KeepShot(*grid, "exchange-box-view.png");
    // The evolution screen of a trade: its upper and lower panel frames, 26 left of and 57 above
    // the screen's own places, in the frame colour.
    const Testing::Capture* evolution = nullptr;
    for (const Testing::Capture* c : Testing::StopShots(run)) {
        const Rgb upper = At(*c, 134, 100), lower = At(*c, 134, 380);
        if (evolution == nullptr && upper.r < 24 && std::abs(upper.g - 123) < 24 && upper.b > 230 && lower.r < 24 &&
            std::abs(lower.g - 123) < 24 && lower.b > 230) {
            evolution = c;
        }
    }
    ASSERT_NE(evolution, nullptr) << "no picture shows side 0's evolution screen";
    Testing::KeepShot(*evolution, "exchange-evolution-screen.png");
}

TEST(LabProgram, TheGiftModeReachesTheGiftRoomsGreeting) {
    Card card;
    Testing::ProgramRunOptions o = Options("state:19", &card);
    o.shots = {200};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 240, o);
    ExpectCleanRun(run);
    EXPECT_EQ(Loads(run, SynthCart::kSynthGiftRoomRomStart), 1) << run.log;
    // The gift selection's window is loaded beside the gift room, so its tables are the image's.
    EXPECT_EQ(Loads(run, SynthCart::kSynthGiftSelectRomStart), 1) << run.log;
    EXPECT_FALSE(run.Has("fragment88 (link 0x81C00000) has no cartridge range")) << run.log;
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    // The greeting's text typed in the dialogue window.
    EXPECT_GT(Testing::DifferingPixels(*shot, 112, 330, 400, 370, At(*shot, 100, 420)), 20);
    Testing::KeepShot(*shot, "gift-room-greeting.png");
}

// A card's companion file holding only its clock: the cartridge's clock reads day `day`, `hour`:00:00
// at the time of writing ("CLCK": the host time at which it read day 0, 00:00:00, then a zero
// offset), in the file's frame with its CRC-32.
void WriteCardClock(const std::string& save, uint16_t day, uint8_t hour) {
    const uint64_t now = uint64_t(std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count());
    const uint64_t base = now - (uint64_t(day) * 86400 + uint64_t(hour) * 3600);
    SynthCart::Bytes b = {'N', 'V', 'G', 'B', 1, 0, 1, 0, 'C', 'L', 'C', 'K', 14, 0, 0, 0};
    for (int i = 0; i < 8; i++) {
        b.push_back(uint8_t(base >> (8 * i)));
    }
    b.resize(b.size() + 6, 0);
    const uint32_t crc = uint32_t(crc32(0, b.data(), uInt(b.size())));
    for (int i = 0; i < 4; i++) {
        b.push_back(uint8_t(crc >> (8 * i)));
    }
    std::ofstream(save + ".norvane", std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                            std::streamsize(b.size()));
}

// A section of a card's companion file ("<save>.norvane": "NVGB", version, section count, then
// {tag, little-endian length, bytes}); empty when the file or the section is absent.
SynthCart::Bytes CompanionSection(const std::string& save, const char* tag) {
    std::ifstream in(save + ".norvane", std::ios::binary);
    const SynthCart::Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 8 || std::memcmp(file.data(), "NVGB", 4) != 0) {
        return {};
    }
    const size_t sections = size_t(file[6] | file[7] << 8);
    for (size_t at = 8, n = 0; n < sections && at + 8 <= file.size(); n++) {
        const size_t length = size_t(file[at + 4]) | size_t(file[at + 5]) << 8 | size_t(file[at + 6]) << 16 |
                              size_t(file[at + 7]) << 24;
        if (at + 8 + length > file.size()) {
            break;
        }
        if (std::memcmp(&file[at], tag, 4) == 0) {
            return SynthCart::Bytes(file.begin() + long(at + 8), file.begin() + long(at + 8 + length));
        }
        at += 8 + length;
    }
    return {};
}

// One list entry of a bank-3 element of the game save as the save model holds it: the live copy's
// bytes of entry `n` (null when the element has no valid copy or the entry lies past its list).
const uint8_t* SavedEntry(const brevast_save::FlashModel& model, int type, uint32_t n) {
    const SaveBlockLayout* layout = Save_GetBlockLayout(type);
    SaveElement e{};
    if (layout == nullptr || n >= layout->capacity || !Save_FindElement(type, 0, 0, &e)) {
        return nullptr;
    }
    const brevast_save::Json doc = model.Export();
    const brevast_save::Json& live = doc["other"]["type_" + std::to_string(type)]["live"];
    if (!live.is_string()) {
        return nullptr;
    }
    const uint8_t* element = model.Image().data() + Save_ImageOffset(e, live == "primary" ? 0 : 1);
    return element + layout->first_entry + layout->entry_size * n;
}

// A gift visit (state:19) with the card in port 0: A on each text once it is typed, through the
// greeting, the offer and the exchange to the goodbye.
Testing::ProgramRunOptions GiftVisit(const Card& card) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=state:19", "PORT_GB_ROM=" + card.files.rom, "PORT_GB_SAVE=" + card.files.save};
    for (uint64_t frame = 150; frame <= 2800; frame += 20) {
        o.pads.push_back({frame, 1, kA});
        o.pads.push_back({frame + 4, 1, 0});
    }
    o.limit = std::chrono::milliseconds(200000);
    return o;
}

// The real program's gift visit (state:19) on a card whose clock reads day 3 at noon: the room by
// day with the host, the clock's hands at noon and the plate of weekday 3; A through the stranger's
// greeting, the offer and the exchange (the visit's presents drawn from the gift selection's item
// table), the present's message and the goodbye, back to the main menu. The card holds its present
// and the day's count in its companion file and its sealed battery save; bank 3 of the game save
// holds the visit on day 3 (history, block 28) and the day's log entry (block 29) for the card's
// trainer.
TEST(LabProgram, AGiftVisitLeavesThePresentOnTheCardAndTheVisitInTheGameSave) {
    Card card;
    WriteCardClock(card.files.save, 3, 12);
    Testing::ProgramRunOptions o = GiftVisit(card);
    o.env.push_back("PORT_TRACE_FRAGMENTS=1");
    // The run ends when the main menu loads after the room.
    o.terminate_on = "fragment17 (ROM 0x10F9C0)";
    o.shots = {200};
    o.read_back = {"saves/norvane.flash"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 3000, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_TRUE(run.terminated) << "the room was not left:\n" << run.log;
    for (const char* prefix : {"[dma", "[lift]", "[rom]", "[resolve]", "[threads]", "[gbcart]", "[lab]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    EXPECT_EQ(Loads(run, SynthCart::kSynthGiftRoomRomStart), 1) << run.log;

    // The card: one gift today, its present (an item of the selection's table) handed out, the
    // gift record stored, the battery save sealed with the handout bit cleared.
    const SynthCart::Bytes extra = CompanionSection(card.files.save, "XTRA");
    ASSERT_EQ(extra.size(), 1600u) << run.log;
    EXPECT_GE(extra[1508], SynthCart::kSynthGiftSelFirstItem) << "the present";
    EXPECT_LT(extra[1508], SynthCart::kSynthGiftSelFirstItem + 37) << "the present";
    EXPECT_EQ(extra[1509], 1) << "today's gifts";
    EXPECT_EQ(extra[1510] << 8 | extra[1511], 12345) << "today's partner";
    EXPECT_EQ(extra[1533], 1) << "the gift record";
    std::ifstream in(card.files.save, std::ios::binary);
    const SynthCart::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const brevast_save::Gen2Save save(bytes, false);
    EXPECT_TRUE(save.ChecksumValid());
    EXPECT_EQ(save.bytes[SynthCart::GbSaveLayoutOf(5).handout] & 0x02, 0) << "the handout bit";
    EXPECT_EQ(brevast_save::DecodeGen2Save(save)["trainer"]["id"], 12345);

    // The game save: the trainer's first visit on day 3 in the history, and the day's log entry.
    const std::string flash = run.File("saves/norvane.flash");
    ASSERT_EQ(flash.size(), kSaveImageSize) << run.log;
    const brevast_save::FlashModel model =
        brevast_save::FlashModel::FromImage(brevast_save::Bytes(flash.begin(), flash.end()));
    const uint8_t* visit = SavedEntry(model, 28, 0);
    const uint8_t* logged = SavedEntry(model, 29, 0);
    ASSERT_TRUE(visit != nullptr && logged != nullptr) << "blocks 28 and 29 hold no valid copy";
    EXPECT_EQ(Save_Read16(visit), 3) << "the day";
    EXPECT_EQ(Save_Read16(visit + 2), 1) << "the visits";
    EXPECT_EQ(Save_Read16(visit + 4), 12345) << "the trainer id";
    // The trainer's name in the save's handheld codes (with its end code), zeros after it.
    SynthCart::Bytes name = SynthCart::GbName("MIRA");
    name.resize(12, 0);
    EXPECT_EQ(SynthCart::Bytes(visit + 8, visit + 20), name);
    EXPECT_EQ(Save_Read16(SavedEntry(model, 28, 1) + 4), 0) << "one trainer";
    EXPECT_EQ(Save_Read16(logged), 3) << "the log's day";
    EXPECT_EQ(Save_Read16(logged + 2), 12345) << "the log's trainer id";
    EXPECT_EQ(SynthCart::Bytes(logged + 4, logged + 16), name);
    EXPECT_EQ(Save_Read16(SavedEntry(model, 29, 1) + 2), 0) << "one log entry";
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    EXPECT_GT(Testing::DifferingPixels(*shot, 112, 330, 400, 370, At(*shot, 100, 420)), 20) << "the host's text";
    const auto shown = [](SynthCart::Rgb c) {
        return Rgb{uint8_t((c.r >> 3) * 255 / 31), uint8_t((c.g >> 3) * 255 / 31), uint8_t((c.b >> 3) * 255 / 31)};
    };
    Testing::ExpectColourNear(At(*shot, 20, 240), shown(SynthCart::kSynthGiftRoomDay), "the room by day", 16);
    Testing::ExpectColourNear(At(*shot, 240, 150), shown(SynthCart::kSynthGiftHost), "the host", 16);
    // The clock at noon: its cap on the hands' pivot, the hour and minute hands straight up.
    Testing::ExpectColourNear(At(*shot, 519, 101), shown(SynthCart::kSynthGiftClockFace), "the clock's cap", 16);
    Testing::ExpectColourNear(At(*shot, 523, 86), {255, 255, 255}, "the hands at noon", 16);
    Testing::ExpectColourNear(At(*shot, 494, 163), shown(SynthCart::kSynthGiftWeekday(3)), "weekday 3's plate", 16);
    Testing::KeepShot(*shot, "gift-room-visit.png");
}

// The band of the last line of a notice over a picture of the window (the overlay's lower right
// corner, 40 pixels in from the right and bottom edges): its pixels as they are, or empty when the
// band is not a notice's at full strength on its veil (black, white and the greys between only,
// black the most of it).
std::vector<uint8_t> NoticeBand(const Testing::Capture& shot) {
    std::vector<uint8_t> band;
    size_t black = 0;
    for (int y = shot.height - 40; y < shot.height - 29; y++) {
        for (int x = shot.width - 200; x < shot.width - 41; x++) {
            const uint8_t* p = &shot.rgb[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
            if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 8) {
                return {};
            }
            black += p[0] + p[1] + p[2] < 24;
            band.insert(band.end(), p, p + 3);
        }
    }
    return black * 2 * 3 > band.size() ? band : std::vector<uint8_t>{};
}

// A gift visit whose card cannot take the write fails it once and waits: while nothing changes
// the gift screen's poll never says the cartridge is back, so the write is not tried again and
// again. The card's folder may lack what the write needs (a file where the save's backups go,
// which root meets too), or have it all while the save itself may not be replaced (immutable; a
// mount point or, on Windows, a file another program holds open does the same). The save and its
// companion file stay as they were. The failure is told over the room for as long as the room
// waits: from the first picture that shows it, over a thousand frames before the end, every
// picture shows it the same, at full strength on a veil that hides the room under it.
TEST(LabProgram, AGiftVisitToACardThatCannotBeWrittenFailsItsWriteOnce) {
    for (const bool immutable : {false, true}) {
        SCOPED_TRACE(immutable ? "a save that may not be replaced" : "a file where the backups go");
        Card card;
        WriteCardClock(card.files.save, 3, 12);
        Testing::ImmutableFile fixed(card.files.save);
        if (!immutable) {
            std::ofstream(card.files.save + ".backups") << "in the way";
        } else if (const std::string why = fixed.Set(); !why.empty()) {
            GTEST_SKIP() << "no immutable file here: " << why;
        }
        const std::string save = Testing::ReadText(card.files.save);
        const std::string companion = Testing::ReadText(card.files.save + ".norvane");
        Testing::ProgramRunOptions o = GiftVisit(card);
        for (uint64_t frame = 300; frame <= 2900; frame += 200) {
            o.shots.push_back(frame);
        }
        const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 3000, o);
        fixed.Lift();
        ASSERT_FALSE(run.timed_out) << run.log;
        EXPECT_EQ(run.exit_code, 0) << run.log;
        const std::vector<std::string> failed =
            run.Lines("[gbcart] port 1: " + card.files.save + " was not written: ");
        EXPECT_EQ(failed.size(), 1u) << run.log;
        EXPECT_EQ(Testing::ReadText(card.files.save), save);
        EXPECT_EQ(Testing::ReadText(card.files.save + ".norvane"), companion);

        const Testing::Capture* first = nullptr;
        std::vector<uint8_t> told;
        for (const Testing::Capture& shot : run.captures) {
            if (shot.name.rfind("stop_", 0) != 0) {
                continue;
            }
            if (first == nullptr) {
                told = NoticeBand(shot);
                first = told.empty() ? nullptr : &shot;
                continue;
            }
            EXPECT_EQ(NoticeBand(shot), told) << shot.name << ": not the notice of " << first->name;
        }
        ASSERT_NE(first, nullptr) << "no picture shows the failure's notice";
        const Testing::Capture* last = run.StopShot();
        EXPECT_GE(std::stoi(last->name.substr(5)) - std::stoi(first->name.substr(5)), 1000) << first->name;
        if (!immutable) {
            Testing::KeepShot(*last, "gift-room-failed-write-told-while-it-waits.png");
        }
    }
}

// The player's hand on a card: the moment its companion file holding the record of a write (the
// "PAIR" section, which a write of the save and the companion puts there before the save) takes
// its name beside the save, the save and the companion file are taken out of the folder. The
// folder's own events wake it (the rename that the program's write makes), never a time.
class TakeOutAtTheRecord {
public:
    explicit TakeOutAtTheRecord(const std::string& save) : save_(save) {
        notify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (notify_ < 0 || pipe(stop_) != 0 ||
            inotify_add_watch(notify_, std::filesystem::path(save).parent_path().c_str(), IN_MOVED_TO) < 0) {
            return;
        }
        hand_ = std::thread([this] { Watch(); });
    }
    ~TakeOutAtTheRecord() {
        if (hand_.joinable()) {
            (void)!write(stop_[1], "s", 1);
            hand_.join();
        }
        for (int fd : {notify_, stop_[0], stop_[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    bool Watching() const { return hand_.joinable(); }
    // Joined: whether the record was seen and the card taken out.
    bool TakenOut() {
        if (hand_.joinable()) {
            (void)!write(stop_[1], "s", 1);
            hand_.join();
        }
        return taken_;
    }

private:
    void Watch() {
        const std::string companion = std::filesystem::path(save_ + ".norvane").filename().string();
        alignas(inotify_event) char events[4096];
        for (;;) {
            pollfd fds[2] = {{notify_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0) {
                return;
            }
            const ssize_t n = read(notify_, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->len == 0 || companion != e->name) {
                    continue;
                }
                const std::string bytes = Testing::ReadText(save_ + ".norvane");
                if (bytes.find("PAIR") == std::string::npos) {
                    continue;
                }
                std::filesystem::rename(save_, save_ + ".away");
                std::filesystem::rename(save_ + ".norvane", save_ + ".norvane.away");
                taken_ = true;
                return;
            }
        }
    }

    std::string save_;
    int notify_ = -1;
    int stop_[2] = {-1, -1};
    std::thread hand_;
    bool taken_ = false;
};

// A gift visit whose card is taken out in the middle of the exchange's write, once the companion
// file holds the record of the write and before the save takes its part: the write gets no new save
// or companion file where the card was, the gift room finds the card out, the player is told which
// Transfer Pak's cartridge it was, and the program ends by itself.
TEST(LabProgram, ACardTakenOutDuringTheGiftsWriteGetsNothingWrittenWhereItWas) {
    Card card;
    WriteCardClock(card.files.save, 3, 12);
    TakeOutAtTheRecord hand(card.files.save);
    ASSERT_TRUE(hand.Watching()) << "no watch on the card's folder here";
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 3000, GiftVisit(card));
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_TRUE(hand.TakenOut()) << "the exchange wrote no record:\n" << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_FALSE(std::filesystem::exists(card.files.save)) << "a save where the card was";
    EXPECT_FALSE(std::filesystem::exists(card.files.save + ".norvane")) << "a companion file where the card was";
    EXPECT_EQ(run.Count("[gbcart] port 1: the cartridge in use was taken out\n"), 1u) << run.log;
    EXPECT_EQ(run.Count("The Game Boy cartridge in Transfer Pak 1 was taken out while the game was using it; "), 1u)
        << run.log;
    EXPECT_TRUE(run.Lines("[quit]").empty()) << "ended by itself:\n" << run.log;
}

TEST(LabProgram, TheClockEditorWritesATimeIntoTheCompanionFile) {
    Card card;
    const std::string companion = card.files.save + ".norvane";
    std::filesystem::remove(companion);
    Testing::ProgramRunOptions o = Options("debug:15", &card);
    o.pads = Testing::Presses({{120, kA}});
    o.shots = {100};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 200, o);
    ExpectCleanRun(run);
    std::ifstream in(companion, std::ios::binary);
    ASSERT_TRUE(in.good()) << run.log;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 4), "NVGB");
    EXPECT_NE(bytes.find("CLCK"), std::string::npos);
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "clock-editor-on-the-synthetic-image.png");
}

TEST(LabProgram, TheItemStoreFillerRunsOnlyWithTheCard) {
    for (bool with : {true, false}) {
        Card card;
        Testing::ProgramRunOptions o = Options("debug:16", with ? &card : nullptr);
        const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 120, o);
        ExpectCleanRun(run);
        EXPECT_EQ(Loads(run, 0x1E4D70), with ? 1 : 0) << run.log;
    }
}

}  // namespace

// The game made with the lab's test map on the synthetic image (the lab, the PC's entry, the
// helper fragments, the game font and the drawing tables) with a second-generation card in port 0,
// end to end on OpenGL: the lab (state:5) shows the hub, A opens the PC, whose menu slides in and
// waits; while it waits only the wallpaper's clip is drawn again, so the bars and the header keep
// their pixels in both frame buffers; B leaves the PC and the hub comes back. Neither the game's
// flash file nor the card's battery save changes. A on the menu's first entry opens the creature
// list over the card's creatures, the second entry the creature arrangement, where a creature moved
// from the card's first box to the console's first box and saved reaches the card's battery save
// and the flash file, and the fourth entry the item arrangement, where part of a stack moves from
// the bag to a console item box and is saved. With NORVANE_SHOT_DIR set the pictures are kept.
//
// The program is norvane_lab_game (pc_game.cpp), the tests pc_game_program_tests (label lab).
// Beside those runs: the third entry opens the box arrangement (the cartridge's boxes on the lit
// bars) and its rename the naming keyboard over it; in the creature arrangement the creature's
// picture shows beside its detail and the information command opens its pages; the box list's main
// menu opens the item chooser with the bag's level item (the program with the PC's texts), hands
// the creature choice to the list, asks for the party's creature and raises its level, written to
// the battery save; A on the party's creature opens its menu, whose held-item entry takes its item
// to the bag; its send-to-box entry sends the party's second creature to console box 1 (its row's
// source label changes, the battery save's party keeps the first only, the flash file's first box
// holds it); its held-item window and a second creature exchange their held items; the item
// arrangement's sort orders the bag's three stacks by the resident order (each row's name as long
// as its item's number, in falling order), saved in that order; the mail screen's move on the
// card's empty mailbox shows the refusal's window with its text, which B closes. A run that changes
// something saves through the saving choice and reads the battery save back with the save model.
// Three of the
// pictures are kept in docs/screenshots/: pc-item-sort-ordered-list.png, pc-mail-refusal-window.png
// and pc-sent-to-a-console-box.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "port/save/FlashModel.h"
#include "port/save/Gen2.h"
#include "port/save/Gen2Save.h"
#include "synth_cart/Areas.h"
#include "synth_cart/GbCards.h"
#include "testing/PadScript.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"
#include "testing/TempDir.h"

#ifndef NORVANE_LAB_GAME
#error "NORVANE_LAB_GAME must name the program under test"
#endif

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
// Every other retrace while the PC runs, then every 20th until the hub is back.
constexpr uint64_t kFirstShot = 240, kDenseEnd = 400, kLastShot = 760;
const std::vector<std::string> kAreas = {"lab", "lab-naming", "lab-info", "lab-book", "lab-pc-entry", "fragments", "game-font", "graphics-tables", "pictures"};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Card {
    Testing::TempDir dir{"synth-pc"};
    SynthCart::GbCardFiles files = SynthCart::WriteGbCard(dir.Path().string(), "card-b", SynthCart::GbSaveSpec{});
};

// The card's battery save as the save model reads it.
brevast_save::Json CardDocument(const Card& card) {
    const std::string bytes = ReadFile(card.files.save);
    return brevast_save::DecodeGen2Save(brevast_save::Gen2Save(brevast_save::Bytes(bytes.begin(), bytes.end()), false));
}

// A creature of the card's trainer, made by the save model.
brevast_save::Json TrainersCreature(int species, const char* nickname) {
    brevast_save::Json mon = brevast_save::vintari::MakeGen2Mon(
        {{"species", species}, {"level", 12}, {"moves", {{{"move", 1}}}}, {"nickname", nickname}, {"ot_name", "MIRA"},
         {"ot_id", 12345}})["mon"];
    mon.erase("_info");
    return mon;
}

void Edit(const Card& card, const std::function<void(brevast_save::Json&)>& change) {
    const std::string bytes = ReadFile(card.files.save);
    brevast_save::Gen2Save save(brevast_save::Bytes(bytes.begin(), bytes.end()), false);
    const brevast_save::Json before = brevast_save::DecodeGen2Save(save);
    brevast_save::Json after = before;
    change(after);
    save.ApplyEdit(before, after);
    std::ofstream(card.files.save, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(save.bytes.data()), std::streamsize(save.bytes.size()));
}

// The card's party becomes one creature with 30 hit points (its maximum given in the record the
// model keeps, as the model has no species data here) and its first box holds one more.
void PutInFirstCartBox(const Card& card, int species, const char* nickname) {
    Edit(card, [&](brevast_save::Json& doc) {
        doc["party"] = brevast_save::Json::array({TrainersCreature(1, "PITH")});
        doc["boxes"][0].push_back(TrainersCreature(species, nickname));
    });
    Edit(card, [](brevast_save::Json& doc) {
        brevast_save::Json& mon = doc["party"][0];
        std::string raw = mon["_raw"].get<std::string>();
        raw.replace(2 * 36, 4, "001e");  // the maximum
        mon["_raw"] = raw;
        mon["hp"] = 30;
    });
}

// The card's party becomes these creatures of its trainer, each with 30 hit points (the maximum
// written into the record the model keeps), its items as given.
void PutParty(const Card& card, const std::vector<std::pair<int, int>>& species_and_items) {
    Edit(card, [&](brevast_save::Json& doc) {
        doc["party"] = brevast_save::Json::array();
        for (const auto& [species, item] : species_and_items) {
            doc["party"].push_back(TrainersCreature(species, species == 1 ? "PITH" : "GLOAM"));
        }
    });
    Edit(card, [&](brevast_save::Json& doc) {
        for (size_t i = 0; i < species_and_items.size(); i++) {
            brevast_save::Json& mon = doc["party"][i];
            std::string raw = mon["_raw"].get<std::string>();
            raw.replace(2 * 36, 4, "001e");
            mon["_raw"] = raw;
            mon["hp"] = 30;
            mon["item"] = species_and_items[i].second;
        }
    });
}

Testing::ProgramRun RunLab(const Card& card, std::vector<Testing::PadRow> pads, uint64_t last = kLastShot,
                          uint64_t step = 20, const std::vector<std::string>& areas = kAreas) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_LAB_GAME;
    o.env = {"PORT_BOOT_SCENE=state:5", "PORT_TRACE_FRAGMENTS=1", "PORT_FLASH_FILE=game.flash",
             "PORT_GB_ROM=" + card.files.rom, "PORT_GB_SAVE=" + card.files.save};
    o.pads = std::move(pads);
    for (uint64_t f = kFirstShot; f <= last; f += f < kDenseEnd ? 2 : step) {
        o.shots.push_back(f);
    }
    o.read_back = {"game.flash"};
    o.limit = std::chrono::milliseconds(120000);
    return Testing::RunProgramOnSyntheticCart(areas, last + 20, o);
}

uint64_t FrameOf(const Testing::Capture& c) {
    unsigned long long frame = 0;
    std::sscanf(c.name.c_str(), "stop_%llu.ppm", &frame);
    return frame;
}

bool ShowsWallpaper(const Testing::Capture& shot) {
    const SynthCart::Rgb w = SynthCart::kSynthPcWallpaper;
    return Testing::DifferingPixels(shot, 150, 100, 300, 190, {w.r, w.g, w.b}, 12) == 0;
}

bool ShowsHubTitle(const Testing::Capture& shot) {
    const SynthCart::Rgb top = SynthCart::kSynthLabHubWindowTop;
    return Testing::DifferingPixels(shot, 296, 44, 304, 47, {top.r, top.g, top.b}) == 0;
}

// Rectangle a of one picture equals the same rectangle of the other, pixel for pixel.
bool SamePixels(const Testing::Capture& a, const Testing::Capture& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            const Testing::Rgb p = Testing::ScreenPixel(a, x, y), q = Testing::ScreenPixel(b, x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) {
                return false;
            }
        }
    }
    return true;
}

// A window's pictures: the first of each range of retraces before it opened, while it was open
// and after it closed.
struct WindowShots {
    const Testing::Capture* before;
    const Testing::Capture* open;
    const Testing::Capture* after;
    bool Complete() const { return before != nullptr && open != nullptr && after != nullptr; }
};

using Retraces = std::pair<uint64_t, uint64_t>;

WindowShots ShotsAround(const Testing::ProgramRun& run, Retraces before, Retraces open, Retraces after) {
    return {Testing::FirstShot(run, before.first, before.second), Testing::FirstShot(run, open.first, open.second),
            Testing::FirstShot(run, after.first, after.second)};
}

// A notice window at (320, 240): over the screen while open, and once closed its place (with a
// margin) as it was before it opened.
void ExpectTheWindowLeftNothing(const WindowShots& shots) {
    EXPECT_FALSE(SamePixels(*shots.before, *shots.open, 240, 225, 400, 255)) << "the window over the screen";
    EXPECT_TRUE(SamePixels(*shots.before, *shots.after, 180, 200, 460, 280)) << "closed again";
}

using Press = std::pair<uint64_t, uint16_t>;

// Pad 1's presses, each held 4 retraces: `before`, then `downs` presses of down 15 retraces apart
// from `from` on, then `after`.
std::vector<Testing::PadRow> PressRows(std::initializer_list<Press> before, uint64_t from, int downs,
                                       std::initializer_list<Press> after) {
    constexpr uint16_t kDown = 0x0400;
    std::vector<Press> presses = before;
    for (int i = 0; i < downs; i++) {
        presses.emplace_back(from + 15 * uint64_t(i), kDown);
    }
    presses.insert(presses.end(), after.begin(), after.end());
    std::vector<Testing::PadRow> rows;
    for (const auto& [frame, buttons] : presses) {
        rows.push_back({frame, 1, buttons});
        rows.push_back({frame + 4, 1, 0});
    }
    return rows;
}

// The image with the PC's texts too (message files 37, 35, 9 and 11).
std::vector<std::string> WithPcTexts() {
    std::vector<std::string> areas = kAreas;
    areas.insert(areas.begin() + 4, "lab-pc");
    return areas;
}

// The run ended by itself, without a line of a fault.
void ExpectCleanEnd(const Testing::ProgramRun& run) {
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[dma", "[lift]", "[rom]", "[resolve]", "[freeze]", "[lab]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
}

TEST(PcGameProgram, TheHubOpensThePcWhoseMenuSlidesInWaitsAndLeavesBackToTheHub) {
    Card card;
    const std::string save_before = ReadFile(card.files.save);
    // A on the PC (the hub's cursor place with no gift offered), B once the menu waits.
    const Testing::ProgramRun run = RunLab(card, Testing::Presses({{150, kA}, {380, kB}}));
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[dma", "[lift]", "[rom]", "[resolve]", "[threads]", "[freeze]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const std::vector<const Testing::Capture*> shots = Testing::StopShots(run);
    ASSERT_FALSE(shots.empty()) << run.log;

    // The menu waits: the wallpaper is drawn in its clip; 20 retraces on its help box is open.
    size_t idle = shots.size();
    for (size_t i = 0; i < shots.size(); i++) {
        if (ShowsWallpaper(*shots[i])) {
            idle = i + 10;
            break;
        }
    }
    ASSERT_LT(idle + 2, shots.size()) << "the menu never waited:\n" << run.log;
    ASSERT_LT(FrameOf(*shots[idle + 2]), kDenseEnd);
    const Testing::Capture& menu = *shots[idle];
    // The trainer's name and id in the top bar, the entries on the side bar, the help text in its
    // box, all in white over the fill.
    const SynthCart::Rgb f = SynthCart::kSynthPcFill;
    const Testing::Rgb fill{f.r, f.g, f.b};
    Testing::ExpectColourNear(Testing::ScreenPixel(menu, 20, 8), fill, "the top bar", 12);
    Testing::ExpectColourNear(Testing::ScreenPixel(menu, 630, 20), fill, "the side bar", 12);
    EXPECT_GT(Testing::DifferingPixels(menu, 82, 35, 200, 52, fill), 20) << "the trainer's name";
    EXPECT_GT(Testing::DifferingPixels(menu, 250, 39, 374, 56, fill), 20) << "the trainer's id";
    EXPECT_GT(Testing::DifferingPixels(menu, 403, 141, 560, 290, fill), 40) << "the entries";
    EXPECT_GT(Testing::DifferingPixels(menu, 420, 332, 600, 400, fill), 20) << "the help text";
    // Two more frames (each frame buffer once): the bars and the header keep their pixels.
    for (size_t k = idle + 1; k <= idle + 2; k++) {
        SCOPED_TRACE(shots[k]->name);
        EXPECT_TRUE(ShowsWallpaper(*shots[k]));
        EXPECT_TRUE(SamePixels(menu, *shots[k], 0, 0, 640, 66)) << "the top bar and the header";
        EXPECT_TRUE(SamePixels(menu, *shots[k], 393, 0, 640, 60)) << "the side bar's top";
    }
    Testing::KeepShot(menu, "pc-menu-waiting.png");
    if (idle >= 15) {
        Testing::KeepShot(*shots[idle - 15], "pc-menu-sliding-in.png");
    }

    // B leaves the PC: the hub again, drawn after the menu.
    const Testing::Capture* hub = Testing::FirstShot(run, kDenseEnd, kLastShot + 1, ShowsHubTitle);
    ASSERT_NE(hub, nullptr) << run.log;
    Testing::KeepShot(*hub, "pc-back-to-the-hub.png");
    EXPECT_EQ(ReadFile(card.files.save), save_before) << "the battery save";

    // The same run without the PC writes the same flash file.
    Card other;
    const Testing::ProgramRun plain = RunLab(other, {});
    ASSERT_FALSE(plain.timed_out) << plain.log;
    EXPECT_EQ(run.files, plain.files) << "the flash file";
}

// The menu's second entry opens the creature arrangement: the frame with both panes, the party's
// one creature on a lit bar of the left pane (the active one), the empty rows and the right pane's
// empty cartridge box on plain bars.
TEST(PcGameProgram, TheSecondEntryOpensTheCreatureArrangement) {
    constexpr uint16_t kDown = 0x0400;
    Card card;
    const Testing::ProgramRun run = RunLab(card, Testing::Presses({{150, kA}, {400, kDown}, {420, kA}}));
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    const Testing::Rgb lit{8, 49, 165}, plain{57, 57, 57};
    auto arranged = [&](const Testing::Capture& shot) {
        return Testing::DifferingPixels(shot, 222, 128, 248, 149, lit, 10) == 0;
    };
    const Testing::Capture* shot = Testing::FirstShot(run, 420, kLastShot + 1, arranged);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "pc-creature-arrangement.png");
    EXPECT_EQ(Testing::DifferingPixels(*shot, 90, 184, 200, 200, plain, 10), 0) << "the left pane's third row";
    EXPECT_EQ(Testing::DifferingPixels(*shot, 390, 130, 500, 146, plain, 10), 0) << "the right pane's first row";
    EXPECT_GT(Testing::DifferingPixels(*shot, 77, 128, 215, 150, lit, 10), 10) << "the creature's name";
    EXPECT_GT(Testing::DifferingPixels(*shot, 250, 128, 266, 150, lit, 10), 4) << "its level";
    EXPECT_TRUE(run.Lines("[lab]").empty()) << run.log;
}

// In the creature arrangement's panes the detail of the creature under the cursor shows its
// picture (the synthetic pictures are one flat colour) 48 x 48 at (86, 361).
TEST(PcGameProgram, TheCreatureArrangementShowsTheCreaturesPicture) {
    constexpr uint16_t kDown = 0x0400;
    Card card;
    const Testing::ProgramRun run =
        RunLab(card, Testing::Presses({{150, kA}, {400, kDown}, {420, kA}, {520, kDown}, {540, kA}}));
    ASSERT_FALSE(run.timed_out) << run.log;
    const Testing::Capture* shot = Testing::FirstShot(run, 600, kLastShot + 1);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "pc-creature-arrangement-detail.png");
    const Testing::Rgb picture = Testing::ScreenPixel(*shot, 110, 385);
    EXPECT_EQ(Testing::DifferingPixels(*shot, 87, 362, 133, 408, picture, 10), 0) << "one flat 48 x 48 picture";
    EXPECT_GT(Testing::DifferingPixels(*shot, 80, 355, 140, 415, picture, 10), 100) << "the picture's edges";
}

// The creature arrangement's information command opens the information pages on the creature under
// the cursor: the page's window over the screen with its frames, texts and move rows.
TEST(PcGameProgram, TheInformationCommandOpensTheCreaturesPages) {
    constexpr uint16_t kDown = 0x0400;
    Card card;
    const Testing::ProgramRun run =
        RunLab(card, Testing::Presses({{150, kA}, {400, kDown}, {420, kA}, {520, kDown}, {540, kA}, {560, kA}}));
    ASSERT_FALSE(run.timed_out) << run.log;
    const Testing::Capture* shot = Testing::FirstShot(run, 640, kLastShot + 1);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "pc-creature-information.png");
    // The page's fill (the lab's fill in the page's colour) inside the model's frame and in the move
    // area's repainted part below the moves; the trainer pane and the move rows hold text.
    const Testing::Rgb fill = Testing::ScreenPixel(*shot, 140, 180);
    EXPECT_EQ(Testing::DifferingPixels(*shot, 80, 126, 212, 230, fill, 10), 0) << "the empty model view";
    EXPECT_EQ(Testing::DifferingPixels(*shot, 70, 372, 330, 376, fill, 10), 0) << "the repainted move area";
    EXPECT_NE(fill.b, Testing::ScreenPixel(*shot, 20, 300).b) << "the page over the screen";
    EXPECT_GT(Testing::DifferingPixels(*shot, 345, 250, 560, 360, fill, 10), 300) << "the trainer pane";
    EXPECT_GT(Testing::DifferingPixels(*shot, 135, 256, 330, 280, fill, 10), 100) << "the first move";
    EXPECT_TRUE(run.Lines("[lab]").empty()) << run.log;
}

// The menu's third entry opens the box arrangement: the cartridge's boxes on the active pane's lit
// bars with their names and counts, the console's on plain bars.
TEST(PcGameProgram, TheThirdEntryOpensTheBoxArrangement) {
    constexpr uint16_t kDown = 0x0400;
    Card card;
    const Testing::ProgramRun run = RunLab(card, Testing::Presses({{150, kA}, {400, kDown}, {410, kDown}, {430, kA}}));
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    const Testing::Rgb lit{8, 49, 165}, plain{57, 57, 57};
    auto arranged = [&](const Testing::Capture& shot) {
        return Testing::DifferingPixels(shot, 160, 127, 250, 147, lit, 10) == 0;
    };
    const Testing::Capture* shot = Testing::FirstShot(run, 430, kLastShot + 1, arranged);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "pc-box-arrangement.png");
    EXPECT_EQ(Testing::DifferingPixels(*shot, 160, 154, 250, 174, lit, 10), 0) << "the left pane's second row";
    EXPECT_EQ(Testing::DifferingPixels(*shot, 470, 130, 555, 146, plain, 10), 0) << "the right pane's first row";
    EXPECT_GT(Testing::DifferingPixels(*shot, 58, 128, 150, 148, lit, 10), 10) << "the first box's name";
    EXPECT_GT(Testing::DifferingPixels(*shot, 255, 128, 272, 148, lit, 10), 4) << "its count";
    EXPECT_TRUE(run.Lines("[lab]").empty()) << run.log;
}

// The box arrangement's rename opens the naming keyboard over the screen.
TEST(PcGameProgram, RenamingABoxOpensTheKeyboard) {
    constexpr uint16_t kDown = 0x0400;
    Card card;
    const Testing::ProgramRun run = RunLab(card, Testing::Presses({{150, kA}, {400, kDown}, {410, kDown}, {430, kA},
                                                                  {560, kDown}, {570, kDown}, {580, kDown},
                                                                  {590, kDown}, {605, kA}, {620, kA}}));
    ASSERT_FALSE(run.timed_out) << run.log;
    const Testing::Capture* shot = Testing::FirstShot(run, 700, kLastShot + 1);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "pc-box-rename-keyboard.png");
    // The window's fill between its title and its keys, then the keys of the grid.
    const Testing::Rgb fill = Testing::ScreenPixel(*shot, 330, 170);
    EXPECT_EQ(Testing::DifferingPixels(*shot, 260, 140, 490, 200, fill, 10), 0) << "the window's fill";
    EXPECT_NE(fill.b, Testing::ScreenPixel(*shot, 60, 300).b) << "the keyboard over the arrangement";
    EXPECT_GT(Testing::DifferingPixels(*shot, 150, 225, 490, 370, fill, 10), 400) << "the grid's keys";
    EXPECT_TRUE(run.Lines("[lab]").empty()) << run.log;
}

// The menu's first entry: the list's window opens over the working model the card's lists give;
// its header bar is drawn and no "[lab]" line tells of a screen without room.
TEST(PcGameProgram, TheMenusFirstEntryOpensTheCreatureList) {
    Card card;
    const Testing::ProgramRun run = RunLab(card, Testing::Presses({{150, kA}, {380, kA}}));
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[dma", "[lift]", "[rom]", "[resolve]", "[threads]", "[freeze]", "[lab]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const auto listShown = [](const Testing::Capture& shot) {
        return Testing::DifferingPixels(shot, 60, 112, 140, 120, {90, 100, 150}, 12) == 0;
    };
    const Testing::Capture* list = Testing::FirstShot(run, kDenseEnd, kLastShot + 1, listShown);
    ASSERT_NE(list, nullptr) << run.log;
    Testing::KeepShot(*list, "pc-list-from-the-menu.png");
}

// The list shows the cursor on its first row; B there opens the leave question (nothing changed)
// over the list, centred on the list's place for it; its first choice leaves: the menu waits again, B there leaves the PC and the hub
// comes back. The card's save is as it was.
TEST(PcGameProgram, BLeavesTheCreatureListThroughItsQuestionBackToTheMenu) {
    constexpr uint64_t kListB = 520, kQuestionA = 560, kLast = 900;
    Card card;
    const std::string save_before = ReadFile(card.files.save);
    // A on the hub, A on the menu's first entry, B leaves the sources dialog, B in the list, A on
    // the question's first choice, B on the menu.
    const Testing::ProgramRun run = RunLab(
        card, Testing::Presses({{150, kA}, {380, kA}, {480, kB}, {kListB, kB}, {kQuestionA, kA}, {660, kB}}), kLast);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_TRUE(run.Lines("[lab]").empty()) << run.log;
    const auto listShown = [](const Testing::Capture& shot) {
        return Testing::DifferingPixels(shot, 60, 112, 140, 120, {90, 100, 150}, 12) == 0;
    };
    // The list once the sources dialog has gone, and the question a few frames after B.
    const Testing::Capture* list = Testing::FirstShot(run, kListB - 25, kListB, listShown);
    ASSERT_NE(list, nullptr) << run.log;
    const Testing::Capture* question = Testing::FirstShot(run, kListB + 10, kQuestionA);
    ASSERT_NE(question, nullptr);
    // The cursor's corners on both sides of the first row's name cell, the row between them.
    Testing::ExpectColourNear(Testing::ScreenPixel(*list, 81, 160), {255, 255, 255}, "the cursor's left corners", 12);
    Testing::ExpectColourNear(Testing::ScreenPixel(*list, 163, 160), {255, 255, 255}, "its right corners", 12);
    EXPECT_GT(Testing::DifferingPixels(*list, 95, 150, 150, 166, {255, 255, 255}, 12), 800) << "the row between";
    // The question's frame: its four sides drawn over the list, as far from (380, 287) either way.
    EXPECT_FALSE(SamePixels(*list, *question, 255, 250, 268, 325)) << "the left side";
    EXPECT_FALSE(SamePixels(*list, *question, 492, 250, 505, 325)) << "the right side";
    EXPECT_FALSE(SamePixels(*list, *question, 300, 232, 460, 245)) << "the top";
    EXPECT_FALSE(SamePixels(*list, *question, 300, 329, 460, 342)) << "the bottom";
    EXPECT_TRUE(SamePixels(*list, *question, 60, 180, 240, 220)) << "the list's rows away from it";
    Testing::KeepShot(*question, "pc-list-leave-question.png");
    const Testing::Capture* menu = Testing::FirstShot(run, kQuestionA, kLast + 1, ShowsWallpaper);
    ASSERT_NE(menu, nullptr) << "the menu never came back:\n" << run.log;
    const Testing::Capture* hub = Testing::FirstShot(run, FrameOf(*menu) + 1, kLast + 1, ShowsHubTitle);
    ASSERT_NE(hub, nullptr) << run.log;
    EXPECT_EQ(ReadFile(card.files.save), save_before) << "the battery save";
}

// The menu's fifth entry opens the mail screen; once its windows have opened, B there opens the
// leave question (nothing changed) centred on (320, 240), whose first choice leaves: the mail
// screen's windows close and the menu waits again.
TEST(PcGameProgram, BLeavesTheMailScreenThroughItsQuestionBackToTheMenu) {
    constexpr uint16_t kDown = 0x0400;
    constexpr uint64_t kMailB = 640, kQuestionA = 680, kLast = 960;
    Card card;
    const Testing::ProgramRun run = RunLab(card,
                                           Testing::Presses({{150, kA},
                                                             {400, kDown},
                                                             {415, kDown},
                                                             {430, kDown},
                                                             {445, kDown},
                                                             {470, kA},
                                                             {kMailB, kB},
                                                             {kQuestionA, kA}}),
                                           kLast);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_TRUE(run.Lines("[lab]").empty()) << run.log;
    const Testing::Capture* mail = Testing::FirstShot(run, kMailB - 25, kMailB);
    const Testing::Capture* question = Testing::FirstShot(run, kMailB + 10, kQuestionA);
    ASSERT_NE(mail, nullptr);
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(ShowsWallpaper(*mail)) << "the mail screen's windows";
    EXPECT_FALSE(SamePixels(*mail, *question, 195, 210, 206, 270)) << "the question's left side";
    EXPECT_FALSE(SamePixels(*mail, *question, 435, 210, 446, 270)) << "its right side";
    EXPECT_FALSE(SamePixels(*mail, *question, 240, 194, 400, 205)) << "its top";
    EXPECT_FALSE(SamePixels(*mail, *question, 240, 274, 400, 285)) << "its bottom";
    Testing::KeepShot(*question, "pc-mail-leave-question.png");
    const Testing::Capture* menu = Testing::FirstShot(run, kQuestionA, kLast + 1, ShowsWallpaper);
    ASSERT_NE(menu, nullptr) << "the menu never came back:\n" << run.log;
}

// End to end: the creature arrangement's list choice puts console box 1 into the left pane, the
// card's creature in cartridge box 1 (the right pane) moves there, B and B open the saving dialog
// and its first choice saves. The battery save, read with the save model, no longer holds the
// creature in its first box; the flash file's first box does.
TEST(PcGameProgram, ACreatureMovedFromTheCartridgeToAConsoleBoxIsSaved) {
    constexpr uint16_t kDown = 0x0400, kR = 0x0010;
    constexpr uint64_t kLast = 1400;
    Card card;
    PutInFirstCartBox(card, 25, "GLOAM");
    ASSERT_EQ(CardDocument(card)["boxes"][0].size(), 1u);
    ASSERT_EQ(CardDocument(card)["party"][0]["hp"], 30);
    const Testing::ProgramRun run = RunLab(card,
                                           Testing::Presses({{150, kA},   // the hub's PC
                                                             {400, kDown},
                                                             {420, kA},   // the creature arrangement
                                                             {520, kA},   // choose lists
                                                             {550, kDown},
                                                             {560, kA},   // the console's boxes
                                                             {570, kA},   // box 1
                                                             {610, kDown},
                                                             {620, kDown},
                                                             {630, kA},   // move
                                                             {640, kR},   // the right pane
                                                             {650, kA},   // the card's creature
                                                             {660, kA},   // onto console box 1
                                                             {850, kB},
                                                             {870, kB},   // the saving dialog
                                                             {930, kA}}),  // save
                                           kLast, 10);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[dma", "[lift]", "[rom]", "[resolve]", "[threads]", "[freeze]", "[lab]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    // Console box 1 in the left pane, empty after the choice and holding the creature after the
    // move; the saving dialog over the panes.
    const Testing::Capture* chosen = Testing::FirstShot(run, 590, 620);
    const Testing::Capture* moved = Testing::FirstShot(run, 820, 850);
    const Testing::Capture* dialog = Testing::FirstShot(run, 890, 925);
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(SamePixels(*chosen, *moved, 75, 128, 150, 148)) << "the creature's row in the left pane";
    EXPECT_FALSE(SamePixels(*moved, *dialog, 200, 180, 440, 300)) << "the saving dialog";
    Testing::KeepShot(*moved, "pc-save-run-arrangement.png");
    Testing::KeepShot(*dialog, "pc-save-run-write-dialog.png");
    EXPECT_EQ(CardDocument(card)["boxes"][0].size(), 0u) << "the battery save's first box";
    const std::string flash = run.File("game.flash");
    ASSERT_FALSE(flash.empty()) << run.log;
    const brevast_save::Json doc =
        brevast_save::FlashModel::FromImage(brevast_save::Bytes(flash.begin(), flash.end())).Export();
    const brevast_save::Json& box = doc["boxes"][0]["entries"];
    ASSERT_EQ(box.size(), 1u) << doc["boxes"][0].dump();
    EXPECT_EQ(box[0]["species"], 25) << box[0].dump();
}

// End to end: the item arrangement with the card's bag in the left pane and the console's
// second-generation item box brought into the right one; five of the bag's stack of twelve move
// there through the quantity chooser, and the saving choice writes both: the battery save's bag,
// read with the save model, holds seven and the flash file's item box five.
TEST(PcGameProgram, PartOfAStackMovedFromTheBagToAConsoleItemBoxIsSaved) {
    constexpr uint16_t kDown = 0x0400, kR = 0x0010, kL = 0x0020, kCRight = 0x0001;
    constexpr uint64_t kLast = 1700;
    Card card;
    Edit(card, [](brevast_save::Json& doc) {
        doc["bag"] = brevast_save::Json::array({{{"item", 5}, {"quantity", 12}}});
    });
    ASSERT_EQ(CardDocument(card)["bag"][0]["quantity"], 12);
    // Down seven times from 790: the chooser down to 5.
    const std::vector<Testing::PadRow> rows = PressRows(
        {
            {150, kA},                                           // the hub's PC
            {400, kDown}, {415, kDown}, {430, kDown}, {450, kA},  // the item arrangement
            {660, kR},    {675, kCRight}, {690, kL},             // the console's box on the right
            {710, kDown}, {730, kA},                             // move, the panes
            {750, kA},                                           // the bag's stack: the chooser at 12
        },
        790, 7,
        {
            {920, kA}, {940, kA},    // chosen; its place
            {1080, kB}, {1100, kB},  // the saving dialog
            {1160, kA},              // save
        });
    const Testing::ProgramRun run = RunLab(card, rows, kLast, 10);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(run));
    // The chooser over the bag's pane, whose rows are in the items pocket's bright colour; the
    // stack in the console's box after the move.
    const Testing::Capture* chooser = Testing::FirstShot(run, 890, 915);
    const Testing::Capture* moved = Testing::FirstShot(run, 1040, 1075);
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(moved, nullptr);
    Testing::ExpectColourNear(Testing::ScreenPixel(*chooser, 150, 147), {8, 49, 165}, "the bag's first row", 10);
    EXPECT_GT(Testing::DifferingPixels(*chooser, 57, 128, 220, 146, {8, 49, 165}, 10), 20) << "the item's name";
    // The pocket tabs under the bag: the items' tab lit in its colour (the cursor is on an item),
    // the key items' tab above it white.
    Testing::ExpectColourNear(Testing::ScreenPixel(*chooser, 72, 414), {40, 130, 154}, "the items' tab", 12);
    Testing::ExpectColourNear(Testing::ScreenPixel(*chooser, 78, 395), {255, 255, 255}, "the key items' tab", 12);
    EXPECT_FALSE(SamePixels(*chooser, *moved, 365, 128, 580, 148)) << "the box's first row";
    Testing::KeepShot(*chooser, "pc-items-quantity-chooser.png");
    Testing::KeepShot(*moved, "pc-items-moved.png");
    const brevast_save::Json bag = CardDocument(card)["bag"];
    ASSERT_EQ(bag.size(), 1u) << bag.dump();
    EXPECT_EQ(bag[0]["quantity"], 7);
    const std::string flash = run.File("game.flash");
    ASSERT_FALSE(flash.empty()) << run.log;
    const brevast_save::Json doc =
        brevast_save::FlashModel::FromImage(brevast_save::Bytes(flash.begin(), flash.end())).Export();
    const brevast_save::Json& box = doc["item_lists"][0]["entries"];
    ASSERT_EQ(box.size(), 1u) << doc["item_lists"][0].dump();
    EXPECT_EQ(box[0]["item"], 5);
    EXPECT_EQ(box[0]["quantity"], 5);
}

// The box list's main menu (A on the name column's header) opens the item chooser over the list:
// the bag's level item on its first row, the empty rows in their own colour. A on it hands the
// creature choice to the list, A on the party's creature asks the question beside the chooser,
// yes raises its level, and the saving choice writes it: the battery save's creature is one level
// higher and the bag holds one item less.
TEST(PcGameProgram, TheBoxListsItemChooserRaisesALevelThatIsSaved) {
    constexpr uint16_t kUp = 0x0800;
    constexpr uint64_t kLast = 1400;
    Card card;
    PutInFirstCartBox(card, 25, "TUFT");
    // The party's creature at level 10 with its experience on the synthetic tables' growth (the
    // PC takes a creature's level from its experience), and the bag's level item.
    Edit(card, [](brevast_save::Json& doc) {
        doc["bag"] = brevast_save::Json::array({{{"item", 32}, {"quantity", 3}}});
        doc["party"][0]["level"] = 10;
        doc["party"][0]["exp"] = 1000;
    });
    const brevast_save::Json before = CardDocument(card)["party"][0];
    ASSERT_EQ(before["level"], 10) << before.dump();
    ASSERT_EQ(before["exp"], 1000) << before.dump();
    // Down five times from 600: the main menu's item entry.
    const std::vector<Testing::PadRow> rows = PressRows(
        {
            {150, kA},   // the hub's PC
            {380, kA},   // the list
            {480, kB},   // the sources dialog
            {540, kUp},  // the headers
            {560, kA},   // the main menu
        },
        600, 5,
        {
            {700, kA},                // the chooser
            {780, kA},                // the level item
            {840, kA},                // the party's creature
            {920, kA},                // yes
            {1100, kB}, {1180, kA},   // the saving dialog, save
        });
    // The PC's texts for the chooser's title and rows.
    const Testing::ProgramRun run = RunLab(card, rows, kLast, 10, WithPcTexts());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(run));
    // The chooser once open (its empty second row in its colour), then the question beside it.
    const auto chooserOpen = [](const Testing::Capture& shot) {
        return Testing::DifferingPixels(shot, 300, 237, 560, 252, {40, 40, 60}, 12) == 0;
    };
    const Testing::Capture* list = Testing::FirstShot(run, 520, 540);
    const Testing::Capture* chooser = Testing::FirstShot(run, 720, 780, chooserOpen);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(chooser, nullptr) << run.log;
    const auto asked = [chooser](const Testing::Capture& shot) { return !SamePixels(*chooser, shot, 590, 131, 630, 170); };
    const Testing::Capture* question = Testing::FirstShot(run, 850, 1000, asked);
    ASSERT_NE(question, nullptr) << "the question never showed:\n" << run.log;
    EXPECT_FALSE(SamePixels(*list, *chooser, 260, 130, 590, 440)) << "the chooser over the list";
    EXPECT_GT(Testing::DifferingPixels(*chooser, 405, 213, 440, 229, {60, 60, 90}, 12), 20) << "the stack's quantity";
    const Testing::Rgb fill = Testing::ScreenPixel(*chooser, 560, 140);
    EXPECT_GT(Testing::DifferingPixels(*chooser, 268, 135, 500, 152, fill, 12), 100) << "the title";
    EXPECT_GT(Testing::DifferingPixels(*chooser, 350, 170, 490, 185, fill, 12), 100) << "the subtitle";
    Testing::KeepShot(*chooser, "pc-box-list-item-chooser.png");
    // The question once open, a few frames after it started.
    const Testing::Capture* open = Testing::FirstShot(run, FrameOf(*question) + 20, 1000);
    Testing::KeepShot(open != nullptr ? *open : *question, "pc-box-list-item-question.png");
    const brevast_save::Json doc = CardDocument(card);
    EXPECT_EQ(doc["party"][0]["level"], 11) << doc["party"][0].dump();
    EXPECT_GT(doc["party"][0]["exp"].get<int>(), 1000);
    ASSERT_EQ(doc["bag"].size(), 1u) << doc["bag"].dump();
    EXPECT_EQ(doc["bag"][0]["quantity"], 2);
}

// The creature menu of the box list (A on the party's creature, which holds an item) opens the
// held-item menu on its seventh entry; its first destination takes the item to the bag, and the
// saving choice writes it: the battery save's creature holds nothing and its bag holds the item.
TEST(PcGameProgram, TheCreatureMenusHeldItemMenuTakesTheItemToTheBag) {
    constexpr uint64_t kLast = 1200;
    Card card;
    PutInFirstCartBox(card, 25, "TUFT");
    Edit(card, [](brevast_save::Json& doc) {
        doc["bag"] = brevast_save::Json::array();
        doc["party"][0]["item"] = 30;
        doc["party"][0]["level"] = 10;
        doc["party"][0]["exp"] = 1000;
    });
    ASSERT_EQ(CardDocument(card)["party"][0]["item"], 30);
    // Down six times from 570: the creature menu's held-item entry.
    const std::vector<Testing::PadRow> rows = PressRows(
        {
            {150, kA},  // the hub's PC
            {380, kA},  // the list
            {480, kB},  // the sources dialog
            {540, kA},  // the creature's menu
        },
        570, 6,
        {
            {680, kA},              // the held-item menu
            {730, kA},              // the bag
            {820, kA},              // the message
            {900, kB}, {980, kA},   // the saving dialog, save
        });
    const Testing::ProgramRun run = RunLab(card, rows, kLast, 10, WithPcTexts());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(run));
    // The creature's menu over the list, then the held-item menu over the menu's place.
    const Testing::Capture* list = Testing::FirstShot(run, 520, 540);
    ASSERT_NE(list, nullptr);
    const auto menuOpen = [list](const Testing::Capture& shot) { return !SamePixels(*list, shot, 170, 380, 300, 395); };
    const Testing::Capture* menu = Testing::FirstShot(run, 600, 680, menuOpen);
    ASSERT_NE(menu, nullptr) << run.log;
    const auto heldOpen = [menu](const Testing::Capture& shot) { return !SamePixels(*menu, shot, 170, 300, 420, 395); };
    const Testing::Capture* held = Testing::FirstShot(run, 690, 730, heldOpen);
    ASSERT_NE(held, nullptr) << run.log;
    Testing::KeepShot(*menu, "pc-box-list-creature-menu.png");
    Testing::KeepShot(*held, "pc-box-list-held-item-menu.png");
    const brevast_save::Json doc = CardDocument(card);
    EXPECT_EQ(doc["party"][0]["item"], 0) << doc["party"][0].dump();
    ASSERT_EQ(doc["bag"].size(), 1u) << doc["bag"].dump();
    EXPECT_EQ(doc["bag"][0]["item"], 30);
    EXPECT_EQ(doc["bag"][0]["quantity"], 1);
}

}  // namespace

namespace {

// The list with the card's party of two: A on the second creature opens its menu, whose third entry
// opens the send-to-box dialog; the party (its own box) is disabled, so the cursor starts on the
// cartridge's boxes; down to the console's boxes, A into their column, A on console box 1 sends
// it. The saving choice writes it: the battery save's party holds the first creature only, the
// flash file's first box the second.
TEST(PcGameProgram, ACreatureSentToAConsoleBoxIsInThatBoxAndSaved) {
    constexpr uint16_t kDown = 0x0400;
    constexpr uint64_t kLast = 1300;
    Card card;
    PutParty(card, {{1, 0}, {25, 0}});
    ASSERT_EQ(CardDocument(card)["party"].size(), 2u);
    const std::vector<Testing::PadRow> rows = PressRows(
        {
            {150, kA},    // the hub's PC
            {380, kA},    // the list
            {480, kB},    // the sources dialog
            {520, kDown}, // the second creature
            {540, kA},    // its menu
        },
        570, 2,
        {
            {620, kA},                // the send-to-box dialog
            {680, kDown},             // the console's boxes
            {700, kA},                // their column
            {720, kA},                // box 1: sent
            {900, kB}, {980, kA},     // the saving dialog, save
        });
    const Testing::ProgramRun run = RunLab(card, rows, kLast, 10, WithPcTexts());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(run));
    const Testing::Capture* list = Testing::FirstShot(run, 525, 540);
    const Testing::Capture* dialog = Testing::FirstShot(run, 700, 720);
    const Testing::Capture* sent = Testing::FirstShot(run, 840, 900);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(sent, nullptr);
    // The second row's source label (x 340, y 167): the party's before, the console box's after.
    EXPECT_FALSE(SamePixels(*list, *sent, 336, 167, 420, 187)) << "the new source label";
    EXPECT_TRUE(SamePixels(*list, *sent, 336, 147, 420, 165)) << "the first row's label stays";
    Testing::KeepShot(*dialog, "pc-send-to-box-dialog.png");
    Testing::KeepShot(*sent, "pc-sent-to-a-console-box.png");
    EXPECT_FALSE(SamePixels(*dialog, *sent, 170, 150, 520, 290)) << "the dialog has gone";
    const brevast_save::Json doc = CardDocument(card);
    ASSERT_EQ(doc["party"].size(), 1u) << doc["party"].dump();
    EXPECT_EQ(doc["party"][0]["species"], 1);
    const std::string flash = run.File("game.flash");
    ASSERT_FALSE(flash.empty()) << run.log;
    const brevast_save::Json game =
        brevast_save::FlashModel::FromImage(brevast_save::Bytes(flash.begin(), flash.end())).Export();
    const brevast_save::Json& box = game["boxes"][0]["entries"];
    ASSERT_EQ(box.size(), 1u) << game["boxes"][0].dump();
    EXPECT_EQ(box[0]["species"], 25) << box[0].dump();
}

// The creature menu's eighth entry shows the first creature's held item and waits for the second
// creature: down to it, A exchanges the items, and the saving choice writes both.
TEST(PcGameProgram, TwoHeldItemsExchangedAreExchangedAndSaved) {
    constexpr uint16_t kDown = 0x0400;
    constexpr uint64_t kLast = 1300;
    Card card;
    PutParty(card, {{1, 4}, {25, 0}});
    ASSERT_EQ(CardDocument(card)["party"][0]["item"], 4);
    const std::vector<Testing::PadRow> rows = PressRows(
        {
            {150, kA},  // the hub's PC
            {380, kA},  // the list
            {480, kB},  // the sources dialog
            {540, kA},  // the first creature's menu
        },
        570, 7,
        {
            {690, kA},              // its held item: the window waits for the second creature
            {760, kDown},           // the second creature
            {780, kA},              // exchanged
            {900, kB}, {980, kA},   // the saving dialog, save
        });
    const Testing::ProgramRun run = RunLab(card, rows, kLast, 10, WithPcTexts());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(run));
    const Testing::Capture* waiting = Testing::FirstShot(run, 740, 760);
    ASSERT_NE(waiting, nullptr);
    Testing::KeepShot(*waiting, "pc-held-item-exchange-waiting.png");
    const brevast_save::Json doc = CardDocument(card);
    ASSERT_EQ(doc["party"].size(), 2u) << doc["party"].dump();
    EXPECT_EQ(doc["party"][0]["item"], 0) << doc["party"][0].dump();
    EXPECT_EQ(doc["party"][1]["item"], 4) << doc["party"][1].dump();
}

// The item arrangement's sort command over the card's bag of three stacks: the second way (the
// resident order, which the image gives reversed) orders them by falling item number (not by
// quantity, which the first way would follow), the list shows them so, and the saving choice writes
// the order into the battery save's bag.
TEST(PcGameProgram, TheItemSortOrdersTheBagAndTheOrderIsSaved) {
    constexpr uint16_t kDown = 0x0400, kUp = 0x0800;
    constexpr uint64_t kLast = 1300;
    Card card;
    Edit(card, [](brevast_save::Json& doc) {
        doc["bag"] = brevast_save::Json::array(
            {{{"item", 2}, {"quantity", 2}}, {{"item", 7}, {"quantity", 1}}, {{"item", 5}, {"quantity", 4}}});
    });
    const std::vector<Testing::PadRow> rows = Testing::Presses({
        {150, kA},                                           // the hub's PC
        {400, kDown}, {415, kDown}, {430, kDown}, {450, kA},  // the item arrangement
        {660, kUp},                                          // the sort command
        {680, kA},                                           // the sort dialog
        {720, kDown},                                        // the second way
        {740, kA},                                           // sorted
        {860, kB}, {940, kA},                                // the saving dialog, save
    });
    const Testing::ProgramRun run = RunLab(card, rows, kLast, 10, WithPcTexts());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(run));
    const Testing::Capture* before = Testing::FirstShot(run, 640, 660);
    const Testing::Capture* dialog = Testing::FirstShot(run, 720, 740);
    const Testing::Capture* sorted = Testing::FirstShot(run, 800, 860);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(sorted, nullptr);
    EXPECT_FALSE(SamePixels(*before, *dialog, 250, 190, 390, 290)) << "the dialog over the panes";
    // The image's item names are as long as their numbers are high: the rows' names before (2, 7,
    // 5) and after (7, 5, 2), on the items pocket's bars.
    const auto nameWidths = [](const Testing::Capture& shot) {
        std::vector<int> widths;
        for (int row = 0; row < 3; row++) {
            widths.push_back(Testing::DifferingPixels(shot, 57, 128 + 27 * row, 235, 144 + 27 * row, {8, 49, 165}, 10));
        }
        return widths;
    };
    const std::vector<int> was = nameWidths(*before), now = nameWidths(*sorted);
    EXPECT_LT(was[0], was[2]);
    EXPECT_LT(was[2], was[1]);
    EXPECT_GT(now[0], now[1]);
    EXPECT_GT(now[1], now[2]);
    EXPECT_EQ(now[0], was[1]);
    EXPECT_EQ(now[2], was[0]);
    Testing::KeepShot(*dialog, "pc-item-sort-dialog.png");
    Testing::KeepShot(*sorted, "pc-item-sort-ordered-list.png");
    const brevast_save::Json bag = CardDocument(card)["bag"];
    ASSERT_EQ(bag.size(), 3u) << bag.dump();
    EXPECT_EQ(bag[0]["item"], 7);
    EXPECT_EQ(bag[1]["item"], 5);
    EXPECT_EQ(bag[2]["item"], 2);
    EXPECT_EQ(bag[1]["quantity"], 4);
}

// The box arrangement's exchange across the panes with the console's boxes all empty: its notice
// opens over the panes and B closes it, leaving the screen as it was before the notice opened.
TEST(PcGameProgram, TheBoxArrangementsNoticeLeavesTheScreenAsBefore) {
    constexpr uint16_t kDown = 0x0400;
    Card card;
    const Testing::ProgramRun run = RunLab(card,
                                           Testing::Presses({{150, kA},
                                                             {400, kDown},
                                                             {410, kDown},
                                                             {430, kA},    // the box arrangement
                                                             {560, kDown},
                                                             {575, kDown},
                                                             {590, kDown},  // exchange across
                                                             {610, kA},     // into the pane
                                                             {630, kA},     // refused
                                                             {720, kB}}),   // the notice closes
                                           860, 10);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(run));
    const WindowShots shots = ShotsAround(run, {615, 630}, {660, 720}, {780, 861});
    ASSERT_TRUE(shots.Complete());
    Testing::KeepShot(*shots.open, "pc-box-arrangement-notice.png");
    ExpectTheWindowLeftNothing(shots);
}

// The mail screen's move command on the card's empty mailbox is refused: the refusal's window
// opens over the screen at (320, 240) with its text (message 35/10), and B closes it again,
// leaving the screen as it was before the window opened (it left its box behind).
TEST(PcGameProgram, TheMailScreensRefusalWindowShowsItsText) {
    constexpr uint16_t kDown = 0x0400;
    constexpr uint64_t kLast = 900;
    Card card;
    const std::string save_before = ReadFile(card.files.save);
    const Testing::ProgramRun run = RunLab(card,
                                           Testing::Presses({{150, kA},
                                                             {400, kDown},
                                                             {415, kDown},
                                                             {430, kDown},
                                                             {445, kDown},
                                                             {470, kA},   // the mail screen
                                                             {640, kA},   // the move command
                                                             {670, kA},   // the empty mailbox
                                                             {760, kB}}),  // the window closes
                                           kLast, 10, WithPcTexts());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(run));
    const WindowShots shots = ShotsAround(run, {650, 670}, {720, 760}, {820, kLast + 1});
    ASSERT_TRUE(shots.Complete());
    Testing::KeepShot(*shots.before, "pc-mail-before-the-refusal.png");
    Testing::KeepShot(*shots.open, "pc-mail-refusal-window.png");
    Testing::KeepShot(*shots.after, "pc-mail-after-the-refusal.png");
    ExpectTheWindowLeftNothing(shots);
    // Its text: white glyphs on the window's fill in the middle of the window.
    const Testing::Rgb fill = Testing::ScreenPixel(*shots.open, 320, 225);
    EXPECT_GT(Testing::DifferingPixels(*shots.open, 220, 230, 420, 252, fill, 12), 50) << "the text";
    EXPECT_EQ(ReadFile(card.files.save), save_before) << "the battery save";
}

}  // namespace

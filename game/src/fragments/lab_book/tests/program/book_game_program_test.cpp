// The game made with the lab's test map on the synthetic image with a second-generation card in
// port 0 that owns species 1-160, end to end on OpenGL: the lab (state:5) shows the hub, the book's
// place opens the book on its list at species 152, A opens the entry page, the tabs move to the area
// map and A runs it (B leaves it), the book comes back on the entry page at tab 0, B goes back to the
// list and B again to the hub. The book's background picture (archive 8 file 5) shows around the
// panels on every page; on the entry page of the seen-only species the veil stays inside the
// large view, not in the screen's top-left corner. While the list stands still its picture outside
// the model keeps its pixels from frame to frame (only the regions whose counters are set are drawn
// again). With NORVANE_SHOT_DIR set the pictures are kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

constexpr uint16_t kA = 0x8000, kB = 0x4000, kLeft = 0x0200;
const std::vector<std::string> kAreas = {"lab", "lab-naming", "lab-info", "lab-book", "lab-pc-entry", "species-order",
                                         "fragments", "game-font",  "graphics-tables", "pictures"};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ShowsHubTitle(const Testing::Capture& shot) {
    const SynthCart::Rgb top = SynthCart::kSynthLabHubWindowTop;
    return Testing::DifferingPixels(shot, 296, 44, 304, 47, {top.r, top.g, top.b}) == 0;
}

// Pixels of the bands above and left of the panels, the corner a 264 x 210 picture at (0, 0) would
// cover included, that do not show the background picture.
int OffBackground(const Testing::Capture& shot) {
    const SynthCart::Rgb c = SynthCart::kSynthBookBackground;
    return Testing::DifferingPixels(shot, 0, 0, 640, 36, {c.r, c.g, c.b}) +
           Testing::DifferingPixels(shot, 0, 36, 56, 480, {c.r, c.g, c.b});
}

// Pixels of a rectangle that differ between two pictures.
int Differing(const Testing::Capture& a, const Testing::Capture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            const Testing::Rgb p = Testing::ScreenPixel(a, x, y), q = Testing::ScreenPixel(b, x, y);
            n += p.r != q.r || p.g != q.g || p.b != q.b ? 1 : 0;
        }
    }
    return n;
}

// The first shot taken at or after the frame (shots land on the frames the screen presents).
const Testing::Capture* ShotAt(const std::vector<const Testing::Capture*>& shots, uint64_t frame) {
    for (const Testing::Capture* c : shots) {
        unsigned long long f = 0;
        std::sscanf(c->name.c_str(), "stop_%llu.ppm", &f);
        if (f >= frame && f < frame + 4) {
            return c;
        }
    }
    return nullptr;
}

TEST(BookGameProgram, TheHubOpensTheBooksListEntryAndAreaMapAndComesBack) {
    Testing::TempDir dir{"synth-book"};
    SynthCart::GbSaveSpec spec;
    spec.owned = 160;
    const SynthCart::GbCardFiles card = SynthCart::WriteGbCard(dir.Path().string(), "card-b", spec);
    const std::string save_before = ReadFile(card.save);
    Testing::ProgramRunOptions o;
    o.program = NORVANE_LAB_GAME;
    o.env = {"PORT_BOOT_SCENE=state:5", "PORT_TRACE_FRAGMENTS=1", "PORT_FLASH_FILE=game.flash",
             "PORT_GB_ROM=" + card.rom, "PORT_GB_SAVE=" + card.save};
    // The book's place is left of the PC's on the hub's main row.
    o.pads = Testing::Presses({{150, kLeft}, {160, kA}, {380, kA}, {520, kLeft}, {540, kA}, {700, kB}, {880, kB}, {1000, kB}});
    const std::vector<uint64_t> frames = {140, 330, 350, 352, 354, 480, 820, 960, 1150};
    o.shots = frames;
    o.limit = std::chrono::milliseconds(150000);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 1200, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[dma", "[lift]", "[rom]", "[resolve]", "[threads]", "[freeze]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const std::vector<const Testing::Capture*> shots = Testing::StopShots(run);
    const Testing::Capture* hub = ShotAt(shots, 140);
    const Testing::Capture* list = ShotAt(shots, 330);
    const Testing::Capture* entry = ShotAt(shots, 480);
    const Testing::Capture* back = ShotAt(shots, 820);
    const Testing::Capture* listAgain = ShotAt(shots, 960);
    const Testing::Capture* hubAgain = ShotAt(shots, 1150);
    std::string names;
    for (const Testing::Capture* c : shots) {
        names += " " + c->name;
    }
    ASSERT_TRUE(hub && list && entry && back && listAgain && hubAgain) << names;
    Testing::KeepShot(*list, "book-list.png");
    Testing::KeepShot(*entry, "book-entry.png");
    Testing::KeepShot(*back, "book-entry-after-area-map.png");
    Testing::KeepShot(*listAgain, "book-list-again.png");
    Testing::KeepShot(*hubAgain, "book-back-to-the-hub.png");
    EXPECT_TRUE(ShowsHubTitle(*hub));
    EXPECT_FALSE(ShowsHubTitle(*list)) << "the book replaced the hub";
    // The list's rows in panel 1 and the pattern in the info box.
    EXPECT_GT(Differing(*hub, *list, 311, 64, 575, 274), 5000) << "the list";
    // Partial redraw: later frames of the still list (each frame buffer) keep every pixel outside the
    // small model picture, the cursor row's caught mark and the wait icon.
    for (uint64_t f : {350u, 352u, 354u}) {
        const Testing::Capture* later = ShotAt(shots, f);
        ASSERT_NE(later, nullptr);
        SCOPED_TRACE(later->name);
        EXPECT_EQ(Differing(*list, *later, 0, 0, 640, 320), 0) << "above the text box";
        EXPECT_EQ(Differing(*list, *later, 0, 436, 640, 480), 0) << "below it";
    }
    for (const Testing::Capture* c : {list, entry, back, listAgain}) {
        EXPECT_EQ(OffBackground(*c), 0) << c->name << ": the background around the panels";
    }
    EXPECT_GT(Differing(*list, *entry, 61, 58, 581, 280), 1000) << "the entry page";
    EXPECT_GT(Differing(*list, *back, 61, 58, 581, 280), 1000) << "the entry page after the area map";
    EXPECT_GT(Differing(*entry, *listAgain, 61, 58, 581, 280), 1000) << "the list again";
    EXPECT_TRUE(ShowsHubTitle(*hubAgain)) << run.log;
    EXPECT_EQ(ReadFile(card.save), save_before) << "the book writes nothing";
}

}  // namespace

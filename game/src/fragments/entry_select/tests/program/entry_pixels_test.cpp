// The entry select on the engine set-up: the entry demo program (the real kernel with its graphics
// thread and the OpenGL interpreter) runs one player building a team from the cup's rentals with
// three members already taken and the last rental refused by the rules, under a display. The first
// picture holds the background, the team panel with its three members and the box list with the
// eight rentals' pictures in their translucent frames (the refused one's fainter), the cursor on
// the first cell; in the second, after d-right, the cursor stands on the second cell; six frames
// after A the creature card is still opening, its picture window growing; in the fourth the card
// shows that rental with its model (entry_picture.h) in its model view over its translucent black
// panels; in the fifth, after d-down twice and A on the card's held-item option, the card's
// held-item chooser stands open over it, the model still turning in its view. The image has the
// game font (block glyphs), file 13's short labels and names for every species, move and item
// (message files 0, 6, 8 and 9), so the card's name, species line and name, HP and its label, the
// type lines, stat labels and values, the move name in its type's colour, the options window's
// title and entries, the held-item label and the chooser's item names and description are read back
// as glyphs at their places; sprite file 51's flat images are the ring's C-button icons and the
// options' two icons. A second run shows the source chooser over the demo's two fake cartridges,
// with their names and ids. With NORVANE_SHOT_DIR set, the pictures are written there as PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <set>
#include <string>
#include <utility>

#include "entry_model_file.h"
#include "entry_picture.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_ENTRY_DEMO
#error "NORVANE_ENTRY_DEMO must name the program under test"
#endif

namespace {

constexpr uint64_t kFirstShot = 240;
constexpr uint64_t kMoveFrame = 250;
constexpr uint64_t kSecondShot = 280;
constexpr uint64_t kCardFrame = 290;
constexpr uint64_t kOpeningShot = 296;
constexpr uint64_t kThirdShot = 330;
constexpr uint64_t kOptionFrame = 335;  // d-down at 335 and 341, A at 347
constexpr uint64_t kFourthShot = 380;
constexpr uint64_t kCartridgeShot = 200;

// A sprite file of `count` square images of `size` texels, image n flat in colour(n).
SynthCart::Bytes FlatSprites(int count, uint16_t size, SynthCart::Rgb (*colour)(int)) {
    std::vector<SynthCart::SpriteImage> images;
    for (int n = 0; n < count; n++) {
        const SynthCart::Rgb c = colour(n);
        const uint16_t texel = SynthCart::Rgba5551(c.r, c.g, c.b);
        images.push_back(SynthCart::Texels16(size, size, [texel](int, int) { return texel; }));
    }
    return SynthCart::SpriteFile(images);
}

// Sprite file 57, the menu library's icons: ten 32 x 32 images, image n flat in IconRgb(n).
SynthCart::Rgb IconRgb(int n) {
    return {uint8_t(40 + 20 * n), uint8_t(230 - 15 * n), uint8_t(n % 2 == 0 ? 60 : 200)};
}
// Sprite file 51, the C-button icons: seven 16 x 16 images, image n flat in ButtonRgb(n).
SynthCart::Rgb ButtonRgb(int n) {
    return {uint8_t(250 - 30 * n), uint8_t(60 + 25 * n), uint8_t(n % 2 == 0 ? 240 : 30)};
}

SynthCart::Cart EntryImage() {
    SynthCart::Cart cart;
    for (const auto* areas : {&SynthCart::BootAreas(), &SynthCart::OptionalAreas()}) {
        for (const SynthCart::Area& a : *areas) {
            const std::string name = a.name;
            if (name == "header" || name == "graphics-tables" || name == "messages" || name == "menu-library" ||
                name == "entry-select" || name == "species-tables" || name == "pictures" || name == "balloons" ||
                name == "models" || name == "model-table" || name == "game-font") {
                a.build(cart);
            }
        }
    }
    cart.SetArchiveFile(1, 57, FlatSprites(10, 32, IconRgb));  // archive 1: the sprite files
    cart.SetArchiveFile(1, 51, FlatSprites(7, 16, ButtonRgb));
    // The card's names for every id, not only the first eight: the species names (message file 0,
    // resident), the move names (file 6, stored compressed) and the item names and descriptions
    // (files 8 and 9), in the areas' texts.
    for (const uint32_t file : {0u, 6u, 8u, 9u}) {
        std::vector<std::string> names;
        for (uint32_t e = 0; e < 256; e++) {
            names.push_back(SynthCart::MessageText(file, e));
        }
        const SynthCart::Bytes bytes = SynthCart::MessageFile(names);
        cart.SetArchiveFile(2, file, file == 6 ? SynthCart::Compress(bytes) : bytes);
    }
    for (int n = 0; n < SynthCart::kEntrySelectRentalCount; n++) {
        const int species = SynthCart::kEntrySelectRentalSpecies + n;
        cart.SetArchiveFile(6, uint32_t(species), EntryPicture::LitModelFile(uint16_t(species)));
    }
    cart.Finish();
    return cart;
}

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

// The game's sine of a 16-bit angle: the synthetic sine table, looked up by angle >> 4.
double GameSin(uint16_t angle) {
    return std::sin(2.0 * std::numbers::pi * (angle >> 4) / 4096.0);
}

// The lit colour of the rentals' square (normal +y; a turn about y keeps it): each light's
// direction bytes are 120 times the unit vector of its pitch and yaw (whole degrees as the
// layout's light command reads them), cut toward zero; the shade is the ambient colour plus each
// light by the cosine between the normal and its direction, times the material's colour.
Rgb LitSquare() {
    using namespace EntryPicture;
    auto angle = [](int16_t degrees) { return uint16_t(int16_t(int32_t(degrees) * 32768 / 180)); };
    double shade[3] = {double(kAmbient[0]), double(kAmbient[1]), double(kAmbient[2])};
    for (const Light& l : kLights) {
        const uint16_t pitch = angle(l.pitch), yaw = angle(l.yaw);
        const double cp = GameSin(uint16_t(pitch + 0x4000));
        const double d[3] = {double(int(120.0 * cp * GameSin(yaw))), double(int(120.0 * GameSin(pitch))),
                             double(int(120.0 * cp * GameSin(uint16_t(yaw + 0x4000))))};
        const double cosine = std::max(0.0, d[1] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
        const uint8_t c[3] = {l.r, l.g, l.b};
        for (int i = 0; i < 3; i++) {
            shade[i] = std::floor(shade[i] + c[i] * cosine);
        }
    }
    int out[3];
    for (int i = 0; i < 3; i++) {
        out[i] = int(std::min(shade[i], 255.0) * kMaterial[i] / 255.0);
    }
    return {out[0], out[1], out[2]};
}

Rgb SpeciesRgb(int species) {
    const uint16_t c = SynthCart::SpeciesColour(species, 0);
    return {(c >> 11 & 31) * 255 / 31, (c >> 6 & 31) * 255 / 31, (c >> 1 & 31) * 255 / 31};
}

bool Near(const Rgb& a, const Rgb& b) {
    return Testing::ColourNear(a, b, 12);
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* what) {
    Testing::ExpectColourNear(got, want, what, 12);
}

// A colour laid at alpha a (0-255) over what is there.
Rgb Over(const Rgb& under, const Rgb& colour, int a) {
    auto mix = [a](int u, int c) { return (u * (255 - a) + c * a + 127) / 255; };
    return {mix(under.r, colour.r), mix(under.g, colour.g), mix(under.b, colour.b)};
}

// A line of the game font's block glyphs drawn at (x, y), in a colour: font 8 (cells 20 rows high;
// capitals and digits solid from row 3 to row 17) or font 4 (16 rows; solid from row 2 to 13). The
// colour inside its first (left-aligned, align 0), last (right-aligned, 2) or middle (centred, 1)
// glyph, not on the cell's empty top rows, not just outside the end it is aligned on, nor farther
// than `reach` from x on its other side (reach -1: another text follows there).
void ExpectLine(const Testing::Capture& shot, int font, int x, int y, int align, int reach, const Rgb& colour,
                const char* what) {
    const int in = align == 0 ? x + 3 : align == 2 ? x - 3 : x;
    const int middle = y + (font == 4 ? 8 : 10);
    ExpectNear(At(shot, in, middle), colour, what);
    EXPECT_FALSE(Near(At(shot, in, y + 1), colour)) << what << ": the cell's top rows";
    const int before = align == 0 ? x - 3 : reach >= 0 ? x - reach - 3 : -1;
    const int after = align == 2 ? x + 3 : reach >= 0 ? x + reach + 3 : -1;
    if (before >= 0) {
        EXPECT_FALSE(Near(At(shot, before, middle), colour)) << what << ": before its start";
    }
    if (after >= 0) {
        EXPECT_FALSE(Near(At(shot, after, middle), colour)) << what << ": past its end";
    }
}

// The n-th picture taken at a shot frame (the program writes them as "stop_" captures, in order).
const Testing::Capture* Shot(const Testing::ProgramRun& run, size_t n) {
    for (const Testing::Capture& c : run.captures) {
        if (c.name.rfind("stop_", 0) == 0 && n-- == 0) {
            return &c;
        }
    }
    return nullptr;
}

TEST(EntryProgram, TheTeamPanelAndTheBoxListOfRentals) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_ENTRY_DEMO;
    o.shots = {kFirstShot, kSecondShot, kOpeningShot, kThirdShot, kFourthShot};
    o.controllers = "1";
    o.pads = {{kMoveFrame, 1, 0x0100},       {kMoveFrame + 3, 1, 0},    {kCardFrame, 1, 0x8000},
              {kCardFrame + 3, 1, 0},        {kOptionFrame, 1, 0x0400}, {kOptionFrame + 3, 1, 0},
              {kOptionFrame + 6, 1, 0x0400}, {kOptionFrame + 9, 1, 0},  {kOptionFrame + 12, 1, 0x8000},
              {kOptionFrame + 15, 1, 0},     {2000, 1, 0}};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(EntryImage(), kFourthShot + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[dma", "[freeze]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* first = Shot(run, 0);
    const Testing::Capture* second = Shot(run, 1);
    ASSERT_NE(first, nullptr) << run.log;
    ASSERT_NE(second, nullptr) << run.log;
    const Testing::Capture* opening = Shot(run, 2);
    ASSERT_NE(opening, nullptr) << run.log;
    const Testing::Capture* third = Shot(run, 3);
    ASSERT_NE(third, nullptr) << run.log;
    const Testing::Capture* fourth = Shot(run, 4);
    ASSERT_NE(fourth, nullptr) << run.log;
    Testing::KeepShot(*third, "team-select-creature-card-on-a-rental.png");
    Testing::KeepShot(*fourth, "team-select-creature-card-item-chooser.png");
    Testing::KeepShot(*first, "team-select-panel-and-rental-box.png");
    Testing::KeepShot(*second, "team-select-cursor-on-the-second-rental.png");
    ExpectNear(At(*first, 620, 470), {SynthCart::kEntrySelectBackgroundRgb.r, SynthCart::kEntrySelectBackgroundRgb.g,
                                      SynthCart::kEntrySelectBackgroundRgb.b},
               "the background");
    // The panel's three members in their cells (154 apart from (97, 100), the picture 8 in).
    for (int k = 0; k < 3; k++) {
        ExpectNear(At(*first, 125 + 154 * k, 128), SpeciesRgb(1 + k), "a member's picture");
    }
    EXPECT_FALSE(Near(At(*first, 125, 128 + 65), SpeciesRgb(1))) << "the fourth cell is empty";
    // The box list's two rows of four rentals, 128 apart from (82, 312), every species once.
    std::set<int> seen;
    for (int row = 0; row < 2; row++) {
        for (int k = 0; k < 4; k++) {
            const Rgb got = At(*first, 102 + 128 * k, 332 + 47 * row);
            for (int s = 0; s < SynthCart::kEntrySelectRentalCount; s++) {
                if (Near(got, SpeciesRgb(SynthCart::kEntrySelectRentalSpecies + s))) {
                    seen.insert(s);
                }
            }
        }
    }
    EXPECT_EQ(seen.size(), size_t(SynthCart::kEntrySelectRentalCount));
    // Each rental's frame (133 x 52 from the cell's corner, 4 left of and 6 above its picture),
    // from (40, 60, 120) at its top to (20, 30, 60) at its bottom, is laid over the window's fill at
    // alpha 100, the refused rental's (the last, row 1 column 3) at 50: seen 44 rows down between
    // the picture and the name, where nothing else is drawn. The window's fill shows in the empty
    // third row.
    static_assert(EntryPicture::kRefusedSpecies ==
                  SynthCart::kEntrySelectRentalSpecies + SynthCart::kEntrySelectRentalCount - 1);
    const Rgb window = At(*first, 300, 430);
    const Rgb frame{40 - 20 * 44 / 52, 60 - 30 * 44 / 52, 120 - 60 * 44 / 52};
    for (int row = 0; row < 2; row++) {
        for (int k = 0; k < 4; k++) {
            const bool refused = row == 1 && k == 3;
            const Rgb got = At(*first, 78 + 128 * k + 46, 306 + 47 * row + 44);
            Testing::ExpectColourNear(got, Over(window, frame, refused ? 50 : 100),
                                      refused ? "the refused rental's frame at alpha 50" : "a rental's frame at alpha 100", 3);
        }
    }
    // The cursor's corner on the first cell, then on the second.
    const Rgb yellow{255, 230, 40};
    ExpectNear(At(*first, 82, 307), yellow, "the cursor on the first cell");
    ExpectNear(At(*second, 210, 307), yellow, "the cursor on the second cell");
    EXPECT_FALSE(Near(At(*second, 82, 307), yellow)) << "the first cell's corner redrawn without the cursor";
    // A on the second rental: the card over the box list, its picture window in (100, 150, 255).
    // Six frames after A the card is still opening and the picture window grows about its middle
    // (109, 327): there, but not yet out at the full window's corner (77, 295) nor 24 left of the
    // middle.
    ExpectNear(At(*third, 77, 295), {100, 150, 255}, "the card's picture window");
    ExpectNear(At(*opening, 109, 327), {100, 150, 255}, "the opening card's picture window");
    EXPECT_FALSE(Near(At(*opening, 77, 295), {100, 150, 255})) << "the picture window while the card opens";
    EXPECT_FALSE(Near(At(*opening, 85, 327), {100, 150, 255})) << "the picture window while the card opens";
    // The model view's picture, drawn without its border as 54 x 54 at (82, 300): the square lit
    // as the rule gives around the middle, whatever its turn; the view's clear colour
    // (100, 150, 255) in the top rows that the square never reaches.
    const Rgb lit = LitSquare();
    std::printf("[teamselect] the model's lit colour %d,%d,%d\n", lit.r, lit.g, lit.b);
    for (const Testing::Capture* shot : {third, fourth}) {
        for (const auto& [dx, dy] : {std::pair{0, 0}, {-8, 0}, {8, 0}, {0, -5}, {0, 6}}) {
            ExpectNear(At(*shot, 109 + dx, 327 + dy), lit, "the model in the card's model view");
        }
        for (int x : {90, 109, 128}) {
            ExpectNear(At(*shot, x, 302), {100, 150, 255}, "the model view's clear colour");
        }
    }
    // The card's texts in white font 8 (glyphs at most 16 apart), the card at (47, 255): the
    // rental's name (its species name, then the level label) at (61, 269); the species line "T17" and the number "%03d" (011)
    // at (273, 273); the HP at (199, 295); the five stats' labels ("T3", "T4", "T6", "T7", "T5") at
    // x 314 from y 295, 19 apart, with their two-digit values right-aligned at x 429 and the stats
    // panel between them, black at alpha 100 over the card's fill.
    const Rgb white{255, 255, 255};
    const Rgb fill = At(*third, 300, 420);
    ExpectLine(*third, 8, 61, 269, 0, -1, white, "the rental's name");
    ExpectLine(*third, 8, 273, 273, 0, -1, white, "the species number line");
    // The HP label ("T2" "T28") at (157, 299), the HP (two digits) over its end at (199, 295).
    ExpectLine(*third, 8, 157, 299, 0, -1, white, "the HP label");
    ExpectNear(At(*third, 202, 305), white, "the HP");
    EXPECT_FALSE(Near(At(*third, 199 + 32 + 3, 305), white)) << "the HP: past its end";
    // The types: the rental (species 11) is of types 11 and 14, both on the colour row 7
    // (7, 14, 21). The labels "T18" "T22" at (157, 323) and "T19" "T22" at (157, 342) in white,
    // six glyphs of 14 each, each type's name right after its label in the type's colour.
    for (int y : {323, 342}) {
        ExpectLine(*third, 8, 157, y, 0, -1, white, "a type's label");
        ExpectNear(At(*third, 236, y + 10), white, "a type's label, its last glyph");
        ExpectNear(At(*third, 245, y + 10), {7, 14, 21}, "the type's name after its label");
    }
    // The move ring's C-button icons (sprite file 51, images 6, 5, 3, 4; 16 x 16 flat colours) at
    // (204, 367) offset by (24, 0), (48, 24), (24, 48), (0, 24), none blinking.
    static const int kRing[4][3] = {{6, 24, 0}, {5, 48, 24}, {3, 24, 48}, {4, 0, 24}};
    for (const auto& [image, dx, dy] : kRing) {
        const SynthCart::Rgb c = ButtonRgb(image);
        ExpectNear(At(*third, 204 + dx + 8, 367 + dy + 8), {c.r, c.g, c.b}, "a C-button icon of the move ring");
    }
    // The options window (mode 0, with an item chooser): its title (message 15, entry 1, "FILE 15
    // ENTRY 1", 15 glyphs) centred at (521, 269), the "15" and "ENTRY" in white where no other
    // text reaches; the icons 51/2 at (462, 363) and 51/1 at (462, 417); entries 7 and 8 in white
    // at (487, 367) and (487, 421); the held-item label 13/8 ("T8") centred at (520, 402) in the
    // item panel.
    ExpectNear(At(*third, 490, 279), white, "the options window's title");
    ExpectNear(At(*third, 533, 279), white, "the options window's title");
    EXPECT_FALSE(Near(At(*third, 490, 270), white)) << "the title: the cell's top rows";
    const SynthCart::Rgb upper = ButtonRgb(2), lower = ButtonRgb(1);
    ExpectNear(At(*third, 470, 371), {upper.r, upper.g, upper.b}, "sprite 51/2 by entry 7");
    ExpectNear(At(*third, 470, 425), {lower.r, lower.g, lower.b}, "sprite 51/1 by entry 8");
    ExpectLine(*third, 8, 487, 367, 0, -1, white, "the options' entry 7");
    ExpectLine(*third, 8, 487, 421, 0, -1, white, "the options' entry 8");
    ExpectLine(*third, 8, 520, 402, 1, 14, white, "the held-item label");
    for (int k = 0; k < 5; k++) {
        const int y = 295 + 19 * k;
        ExpectLine(*third, 8, 314, y, 0, 32, white, "a stat's label");
        ExpectLine(*third, 8, 429, y, 2, 32, white, "a stat's value");
        Testing::ExpectColourNear(At(*third, 370, y + 10), Over(fill, {0, 0, 0}, 100),
                                  "the stats panel between label and value", 3);
    }
    // The species name ("NAME 11") at (361, 273). The rental knows move 33 alone: its name in its
    // type's colour (type 15, the synthetic table's 33 mod 18, on the menu library's colour row 7:
    // (7, 14, 21)) in font 4, right-aligned at (216, 371) over the card's fill; no name at move 1's
    // place (291, 395).
    ExpectLine(*third, 8, 361, 273, 0, 112, white, "the species name");
    EXPECT_FALSE(Near(At(*third, 358, 283), white)) << "the species number line ends before the name";
    ExpectLine(*third, 4, 216, 371, 2, 150, {7, 14, 21}, "move 0's name in its type's colour");
    ExpectNear(At(*third, 294, 403), At(*third, 294, 420), "no name at a missing move's place");
    // d-down twice to the held-item option and A: the chooser at (155, 225) over the card, the
    // model still rendered in its view (checked above). Its three windows in the card's window
    // fill: the title window (148 x 41) over the background, the list window (440 x 143, from
    // y 255) over the card's stats panel, the description window (302 x 67, from y 387); the same
    // frame edge on each where the card showed its fill or a panel.
    ExpectNear(At(*fourth, 200, 245), fill, "the chooser's title window");
    EXPECT_FALSE(Near(At(*third, 200, 245), fill)) << "the background before the chooser opened";
    ExpectNear(At(*fourth, 400, 350), fill, "the chooser's list window");
    Testing::ExpectColourNear(At(*third, 370, 305), Over(fill, {0, 0, 0}, 100),
                              "the card's stats panel before the chooser opened", 3);
    ExpectNear(At(*fourth, 300, 420), fill, "the chooser's description window");
    const Rgb edge = At(*fourth, 158, 330);
    EXPECT_FALSE(Near(edge, fill)) << "the list window's frame";
    ExpectNear(At(*fourth, 160, 230), edge, "the title window's frame");
    ExpectNear(At(*fourth, 158, 420), edge, "the description window's frame");
    // The scroll bar (19 x 126 at (162, 262)): four rows of four visible, so its thumb fills it,
    // shaded from (200, 210, 255) at the top to (120, 140, 220) at the bottom.
    ExpectNear(At(*fourth, 171, 265), {200, 210, 255}, "the scroll bar's thumb at the top");
    ExpectNear(At(*fourth, 171, 384), {120, 140, 220}, "the scroll bar's thumb at the bottom");
    // The rental holds no item: the cursor opens on the first free item after the no-item entry
    // (the standard items' first, left cell of row 1), its corners (157 x 36) at (188, 296); none
    // on row 0 or the right column.
    ExpectNear(At(*fourth, 190, 297), yellow, "the chooser's cursor, top left corner");
    ExpectNear(At(*fourth, 340, 297), yellow, "the chooser's cursor, top right corner");
    ExpectNear(At(*fourth, 195, 330), yellow, "the chooser's cursor, bottom left corner");
    EXPECT_FALSE(Near(At(*fourth, 190, 269), yellow)) << "no cursor on the no-item row";
    EXPECT_FALSE(Near(At(*fourth, 362, 297), yellow)) << "no cursor on the right column";
    // The item names in white font 8 at (193, 273 + 28 row) and (365, ...) in the list window, the
    // no-item entry's text first; the cursor's item described in white font 4 at (169, 401).
    for (int row = 0; row < 4; row++) {
        ExpectLine(*fourth, 8, 193, 273 + 28 * row, 0, -1, white, "an item's name in the left column");
    }
    for (int row = 1; row < 4; row++) {
        ExpectLine(*fourth, 8, 365, 273 + 28 * row, 0, -1, white, "an item's name in the right column");
    }
    ExpectLine(*fourth, 4, 169, 401, 0, -1, white, "the cursor's item described");
}

// A run of the demo with one switch set, its picture at `shot`, the pads given; no transfer,
// drawing or freeze lines on the way.
Testing::ProgramRun RunDemo(const std::string& env, uint64_t shot, std::vector<Testing::PadRow> pads) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_ENTRY_DEMO;
    o.shots = {shot};
    o.controllers = "1";
    o.env = {env};
    o.pads = std::move(pads);
    Testing::ProgramRun run = Testing::RunProgramOnCart(EntryImage(), shot + 20, o);
    EXPECT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[dma", "[freeze]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    return run;
}

// The source chooser over two fake cartridges (the demo's slots 1 and 2; slots 3 and 4 empty):
// the places window with the two cartridges' icons, the rentals' icon and nothing where the empty
// slots' places would be.
TEST(EntryProgram, TheSourceChooserOverTwoCartridges) {
    const Testing::ProgramRun run = RunDemo("ENTRY_DEMO_CARTRIDGES=1", kCartridgeShot, {});
    const Testing::Capture* shot = Shot(run, 0);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "team-select-source-chooser-two-cartridges.png");
    // The places window at style rectangle 0 (58, 165), each icon at its place's table position:
    // the cartridges' kinds 1 and 4 show icons 0 and 3 (images 6 and 8 of the file, as the menu
    // library's sprite cache names them), the rentals icon 8 (image 0); the empty slots' places
    // show the window's fill.
    const Rgb fill = At(*shot, 300, 270);
    struct Place {
        int x, y, image;  // image -1: nothing there
        const char* what;
    } places[] = {{104, 193, 6, "slot 1's cartridge"}, {228, 193, 8, "slot 2's cartridge"},
                  {352, 193, -1, "slot 3 (empty)"},     {476, 193, -1, "slot 4 (empty)"},
                  {423, 320, 0, "the rentals"}};
    for (const Place& p : places) {
        const SynthCart::Rgb c = p.image >= 0 ? IconRgb(p.image) : SynthCart::Rgb{0, 0, 0};
        ExpectNear(At(*shot, p.x + 8, p.y + 8), p.image >= 0 ? Rgb{c.r, c.g, c.b} : fill, p.what);
    }
    EXPECT_FALSE(Near(fill, {IconRgb(0).r, IconRgb(0).g, IconRgb(0).b})) << "the window's fill";
    // Under each cartridge's icon its player name centred at the place's label (134 and 258, y 265)
    // in white font 8, as the cartridge gives it ("TAV": three glyphs, "MIRA": four), and the id
    // line ("%s %05d") 24 rows below it.
    const Rgb white{255, 255, 255};
    ExpectLine(*shot, 8, 134, 265, 1, 24, white, "slot 1's player name");
    ExpectLine(*shot, 8, 258, 265, 1, 32, white, "slot 2's player name");
    for (int x : {134, 258}) {
        ExpectNear(At(*shot, x, 299), white, "a cartridge's id line");
        EXPECT_FALSE(Near(At(*shot, x, 290), white)) << "the id line's top rows";
    }
}

// The card's model view as the program has it: without the resident rows the demo fills (the
// view's layout, the render states, the objects' scale), which no address of the image holds. The
// view builds the host's scene (its camera, light and model object), and the model's square shows
// in the middle of the view over its clear colour, drawn with the render states the build does
// not know (they read as zeros).
TEST(EntryProgram, TheCardsModelViewIsTheHostsScene) {
    const Testing::ProgramRun run =
        RunDemo("ENTRY_DEMO_HOST_VIEW=1", kThirdShot,
                {{kMoveFrame, 1, 0x0100}, {kMoveFrame + 3, 1, 0}, {kCardFrame, 1, 0x8000}, {kCardFrame + 3, 1, 0}, {2000, 1, 0}});
    EXPECT_TRUE(run.Lines("[geo]").empty()) << run.log;
    const Testing::Capture* card = Shot(run, 0);
    ASSERT_NE(card, nullptr) << run.log;
    Testing::KeepShot(*card, "team-select-card-model-in-the-hosts-view.png");
    // The square, nearly edge-on from the host's eye 10 degrees up, across the middle of the view
    // (82, 300, 54 x 54): its pixels, not the clear colour (their colour is the unknown render
    // states' and not checked); the view's top rows the clear colour.
    const Rgb clear{100, 150, 255};
    int model = 0;
    for (int x = 100; x <= 118; x += 2) {
        model += Near(At(*card, x, 327), clear) ? 0 : 1;
    }
    EXPECT_GE(model, 8) << "the model across the view's middle";
    for (int x : {90, 109, 128}) {
        ExpectNear(At(*card, x, 302), clear, "the model view's clear colour");
    }
}

}  // namespace

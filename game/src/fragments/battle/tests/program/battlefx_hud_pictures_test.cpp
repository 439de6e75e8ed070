// The battle HUD on the engine set-up: the battle picture program shows the HUD of
// battlefx_hud_picture.h (both creature panels with their HP bars, the move menu, both party rows,
// the message box and the letterbox of style 1) through the interpreter on OpenGL, in a 4:3 window
// and in a 16:9 one (the settings file's window size) with PORT_ASPECT=16:9. The pixels read back
// hold the panels at the 4:3 edges and, in 16:9, at the wide edges, the centred message box in
// both; the order queue's film holds the entered order's panel with its button and the party
// choice under the player's creature panel. With NORVANE_SHOT_DIR set, the pictures are written
// there as PNGs.
//
// The HUD film is BATTLEFX_DEMO_FILM=hud
// (docs/screenshots/battle-hud-panels-at-the-screen-edges.png,
// battle-hud-panels-at-the-wide-edges.png), the order queue's BATTLEFX_DEMO_FILM=queue
// (battle-hud-order-queue-entered-move.png, battle-hud-order-queue-party-choice.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "../hud_slots.h"
#include "battlefx_hud_picture.h"
#include "synth_cart/Areas.h"
#include "synth_cart/BattleFx.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_BATTLEFX_DEMO
#error "NORVANE_BATTLEFX_DEMO must name the program under test"
#endif

namespace {

using namespace BattleHudPicture;
using SynthCart::Bytes;
using SynthCart::SpriteImage;

constexpr int kSpriteArchive = 1;

uint16_t White(int, int) { return 0xFFFF; }
SpriteImage WhiteSprite(uint16_t w, uint16_t h) { return SynthCart::Texels16(w, h, White); }
std::vector<SpriteImage> WhiteFrames(int n, uint16_t w, uint16_t h) {
    return std::vector<SpriteImage>(size_t(n), WhiteSprite(w, h));
}

// The render set-ups of the overlay's lists: textured rectangles as texels times the primitive
// colour, the shade as the primitive colour, both blended by alpha.
void PutList(SynthCart::FragmentWindow& w, uint32_t address, bool textured) {
    const std::pair<uint32_t, uint32_t> words[] = {
        {0xE7000000u, 0},
        {0xE3000A01u, 0},
        textured ? std::pair{0xD7000002u, 0xFFFFFFFFu} : std::pair{0xD7000000u, 0u},
        textured ? std::pair{0xFC119623u, 0xFF2FFFFFu} : std::pair{0xFCFFFFFFu, 0xFFFDF6FBu},
        {0xE200001Cu, 0x00504240u},
        {0xDF000000u, 0},
    };
    uint32_t at = address;
    for (auto [w0, w1] : words) {
        w.Put32(at, w0);
        w.Put32(at + 4, w1);
        at += 8;
    }
}

// The battle-fx area with the HUD's part of the overlay's image (the element table's slots, the
// set-up lists L1-L6) and its sprite files.
SynthCart::Cart HudImage() {
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "graphics-tables", "messages", "battle-fx"});
    SynthCart::FragmentWindow window = SynthCart::BattleFxWindow();
    for (int i = 0; i < HudTesting::kSlotCount; i++) {
        const uint32_t at = HudTesting::kSlotTable + HudTesting::kSlotBytes * uint32_t(i);
        window.Put8(at, HudTesting::kSlots[i].type);
        window.Put8(at + 1, HudTesting::kSlots[i].side);
        window.Put8(at + 2, HudTesting::kSlots[i].sub);
    }
    PutList(window, 0x841869A8, true);
    PutList(window, 0x84186A20, false);
    for (uint32_t list : {0x841869E0u, 0x84186A60u, 0x84186B20u, 0x84186B60u}) PutList(window, list, true);
    SynthCart::PlaceBattleFxWindow(cart, window);

    for (int file : {30, 35, 36}) cart.SetArchiveFile(kSpriteArchive, uint32_t(file), SynthCart::SpriteFile(WhiteFrames(19, 16, 16)));
    cart.SetArchiveFile(kSpriteArchive, 31, SynthCart::SpriteFile({WhiteSprite(64, 8)}));
    // File 32: the bar (frame 5), the label (6) and the digit strip (7), whose cells are clear
    // but for a mark.
    std::vector<SpriteImage> f32 = WhiteFrames(10, 8, 8);
    f32[5] = WhiteSprite(8, 6);
    f32[6] = WhiteSprite(16, 7);
    f32[7] = SynthCart::Texels16(104, 9,
                                 [](int x, int y) -> uint16_t { return x % 8 == 3 && y > 1 && y < 7 ? 0xFFFF : 0; });
    cart.SetArchiveFile(kSpriteArchive, 32, SynthCart::SpriteFile(f32));
    cart.SetArchiveFile(kSpriteArchive, 33, SynthCart::SpriteFile(WhiteFrames(4, 16, 16)));
    const SpriteImage icon = SynthCart::Texels16(16, 16, [](int, int) {
        return SynthCart::Rgba5551(kPartyIcon[0], kPartyIcon[1], kPartyIcon[2]);
    });
    cart.SetArchiveFile(kSpriteArchive, 34, SynthCart::SpriteFile({icon, WhiteSprite(16, 16)}));
    cart.SetArchiveFile(kSpriteArchive, 122, SynthCart::SpriteFile({WhiteSprite(24, 14)}));
    // File 343: the picture and the side gradient, opaque over its first 32 columns.
    const SpriteImage gradient =
        SynthCart::Texels16(64, 32, [](int x, int) -> uint16_t { return x < 32 ? 0xFFFF : 0; });
    cart.SetArchiveFile(kSpriteArchive, 343, SynthCart::SpriteFile({WhiteSprite(16, 12), gradient}));
    cart.Finish();
    return cart;
}

using Testing::Rgb;

// The pixel at (x, y) of the game's screen in the picture: 320 x 240 over the whole 4:3 window; in
// 16:9 the wide screen fills the window's width at 16:9, centred, with the 4:3 screen in its middle
// and margins of 160 / 3 on either side, where anchored elements stand.
Rgb At(const Testing::Capture& shot, double x, double y, bool wide) {
    const double width = wide ? 320.0 + 320.0 / 3.0 : 320.0;
    const double left = wide ? 160.0 / 3.0 : 0.0;
    const double height = wide ? shot.width * 9.0 / 16.0 : shot.height;
    const double top = (shot.height - height) / 2;
    const size_t px = size_t((x + left) / width * shot.width);
    const size_t py = size_t(top + y / 240.0 * height);
    const uint8_t* p = &shot.rgb[(py * size_t(shot.width) + px) * 3];
    return {p[0], p[1], p[2]};
}

bool Near(const Rgb& c, const uint8_t* want, int slack = 24) {
    return std::abs(c.r - want[0]) <= slack && std::abs(c.g - want[1]) <= slack && std::abs(c.b - want[2]) <= slack;
}
bool Black(const Rgb& c) { return c.r < 16 && c.g < 16 && c.b < 16; }

std::string Text(const Rgb& c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

const Testing::Capture* Shoot(bool wide, Testing::ProgramRun* run) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_BATTLEFX_DEMO;
    o.env = {"BATTLEFX_DEMO_FILM=hud"};
    if (wide) {
        o.env.push_back("PORT_ASPECT=16:9");
        o.files = {{"norvane.cfg.json", R"({"Window": {"Width": 854, "Height": 480}})"}};
    }
    o.shots = {90};
    *run = Testing::RunProgramOnCart(HudImage(), 150, o);
    EXPECT_FALSE(run->timed_out) << run->log;
    EXPECT_TRUE(run->Has("[battlefx-demo] showing the HUD")) << run->log;
    return run->StopShot();
}

// The elements every picture holds, at their places (the panels and rows moved into the margins
// in 16:9 by their anchors, side 0 to the left, side 1 to the right).
void ExpectHud(const Testing::Capture& shot, bool wide) {
    const double margin = wide ? 160.0 / 3.0 : 0.0;
    for (int side = 0; side < 2; side++) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        const double shift = side == 0 ? -margin : margin;
        const double x = kPanelX[side] + shift, y = kPanelY[side];
        const Rgb fill = At(shot, x + 20, y + 12, wide);
        EXPECT_TRUE(Near(fill, kPanel)) << "the panel: " << Text(fill);
        // The bar: its coloured part (75 or 30 of 100) in the class colour, the rest in the empty colour.
        const Rgb bar = At(shot, x + kBarDx + 4, y + kBarDy + 3, wide);
        EXPECT_TRUE(Near(bar, kBarClass[side == 0 ? 0 : 1], 40)) << "the bar: " << Text(bar);
        const Rgb empty = At(shot, x + kBarDx + kBarLength - 3, y + kBarDy + 3, wide);
        EXPECT_TRUE(Near(empty, kBarEmpty)) << "the bar's empty part: " << Text(empty);
        const double row = kRowX[side] + shift;
        for (int m : {0, kMembers - 1}) {
            const Rgb icon = At(shot, row + m * kRowSpacing + 8, kRowY[side] + 8, wide);
            EXPECT_TRUE(Near(icon, kPartyIcon)) << "party icon " << m << ": " << Text(icon);
        }
    }
    for (int i = 0; i < 4; i++) {
        const Rgb slot = At(shot, kMenuX - margin + kSlotDx[i] + 47, kMenuY + kSlotDy[i] + 8, wide);
        EXPECT_TRUE(Near(slot, kMoveSlot)) << "move slot " << i << ": " << Text(slot);
    }
    const Rgb box = At(shot, kBoxX + kBoxW / 2, kBoxY + kBoxH / 2, wide);
    EXPECT_TRUE(Near(box, kPanel)) << "the message box (not anchored): " << Text(box);
}

TEST(BattleHudProgram, PanelsAtTheScreensEdgesIn4By3) {
    Testing::ProgramRun run;
    const Testing::Capture* shot = Shoot(false, &run);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "battle-hud-panels-at-the-screen-edges.png");
    ExpectHud(*shot, false);
    // The letterbox: black bands at the sides, the gradient's opaque half inside them, the
    // background between.
    EXPECT_TRUE(Black(At(*shot, 4, 110, false))) << Text(At(*shot, 4, 110, false));
    EXPECT_TRUE(Black(At(*shot, kLetterboxX + 16, 110, false))) << Text(At(*shot, kLetterboxX + 16, 110, false));
    EXPECT_TRUE(Black(At(*shot, 316, 110, false)));
    EXPECT_FALSE(Black(At(*shot, 160, 110, false))) << "the open middle";
}

TEST(BattleHudProgram, PanelsAtTheWideEdgesIn16By9) {
    Testing::ProgramRun run;
    const Testing::Capture* shot = Shoot(true, &run);
    ASSERT_NE(shot, nullptr) << run.log;
    EXPECT_EQ(shot->width * 9 / 16, shot->height) << "a 16:9 window";
    Testing::KeepShot(*shot, "battle-hud-panels-at-the-wide-edges.png");
    ExpectHud(*shot, true);
    EXPECT_FALSE(Black(At(*shot, 160, 110, true))) << "the letterbox's open middle";
}

// The order queue's film: the entered move's panel where the HUD lays out the first command tab,
// its C-right button in the C colour at its left; then the party choice under side 0's creature
// panel, on its left edge, and not where the HUD lays it out.
TEST(BattleHudProgram, TheOrderQueuesPanelsInTheHud) {
    Testing::ProgramRun run;
    Testing::ProgramRunOptions o;
    o.program = NORVANE_BATTLEFX_DEMO;
    o.env = {"BATTLEFX_DEMO_FILM=queue", "PORT_ORDER_QUEUE=1", "PORT_ORDER_QUEUE_LOG=1"};
    o.shots = {kQueueEnteredShot, kQueuePartyShot};
    run = Testing::RunProgramOnCart(HudImage(), kQueuePartyShot + 30, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    ASSERT_TRUE(run.Has("[battlefx-demo] showing the order queue")) << run.log;
    EXPECT_EQ(run.Count("side 0: menu"), 6u) << run.log;
    const Testing::Capture* entered = Testing::FirstShot(run, kQueueEnteredShot, kQueueEnteredShot + 1);
    const Testing::Capture* party = Testing::FirstShot(run, kQueuePartyShot, kQueuePartyShot + 1);
    ASSERT_NE(entered, nullptr) << run.log;
    ASSERT_NE(party, nullptr) << run.log;
    Testing::KeepShot(*entered, "battle-hud-order-queue-entered-move.png");
    Testing::KeepShot(*party, "battle-hud-order-queue-party-choice.png");

    const Rgb button = At(*entered, kTabX + 3 + 8, kTabY + 1 + 8, false);
    EXPECT_TRUE(Near(button, kButtonC)) << "the C-right button: " << Text(button);
    const Rgb fill = At(*entered, kTabX + 100, kTabY + 12, false);
    EXPECT_TRUE(Near(fill, kPanel)) << "the entered order's panel: " << Text(fill);
    const Rgb before = At(*entered, kTabX - 6, kTabY + 8, false);
    EXPECT_FALSE(Near(before, kPanel)) << "left of it: " << Text(before);

    const int16_t x = kPanelX[0], y = kPanelY[0] + kPanelH + 4;
    const Rgb under = At(*party, x + 40, y + 30, false);
    EXPECT_TRUE(Near(under, kPanel)) << "the party choice under the creature panel: " << Text(under);
    const Rgb laidOut = At(*party, kPartyX + kPartyW - 10, kPartyY + kPartyH - 6, false);
    EXPECT_FALSE(Near(laidOut, kPanel)) << "its own layout's corner stays clear: " << Text(laidOut);
    const Rgb tab = At(*party, kTabX + 100, kTabY + 12, false);
    EXPECT_FALSE(Near(tab, kPanel)) << "the entered order's panel went: " << Text(tab);
}

}  // namespace

// The HUD the battle picture program shows (BATTLEFX_DEMO_FILM=hud) and its test reads back: the
// overlay's layout entries and style bytes the program writes, the colours, the shown HP and where
// each element stands on the game's 320 x 240 screen.
#pragma once

#include <cstdint>

namespace BattleHudPicture {

struct LayoutEntry {
    uint32_t table;
    int16_t value;
    int index;
};
struct StyleByte {
    int offset;
    uint8_t value;
};

constexpr uint16_t kHudBackground = 0x294B;
constexpr int kMembers = 6;
constexpr int kShownHp[2] = {75, 30};  // of 100
constexpr int16_t kLetterboxX = 24;

// Creature panels: side 0 at the left edge, side 1 at the right; 120 x 40.
constexpr int16_t kPanelX[2] = {8, 192};
constexpr int16_t kPanelY[2] = {16, 132};
constexpr int16_t kPanelW = 120, kPanelH = 40;
// HP bars of 48 pixels at (x + 62, y + 26).
constexpr int16_t kBarDx = 62, kBarDy = 26, kBarLength = 48;
// Party rows of 16 x 16 icons 18 apart under each panel.
constexpr int16_t kRowX[2] = {8, 200};
constexpr int16_t kRowY[2] = {62, 178};
constexpr int16_t kRowSpacing = 18;
// The move menu (side 0): four 94 x 17 slots.
constexpr int16_t kMenuX = 130, kMenuY = 20;
constexpr int16_t kSlotDx[4] = {0, 96, 0, 96};
constexpr int16_t kSlotDy[4] = {0, 0, 20, 20};
// The message box.
constexpr int16_t kBoxX = 40, kBoxY = 200, kBoxW = 240, kBoxH = 34;

constexpr uint8_t kPanel[3] = {40, 90, 200};
constexpr uint8_t kMoveSlot[3] = {230, 140, 30};
constexpr uint8_t kBarClass[3][3] = {{40, 210, 60}, {230, 210, 40}, {220, 40, 40}};
constexpr uint8_t kBarEmpty[3] = {30, 30, 30};
constexpr uint8_t kPartyIcon[3] = {230, 60, 200};

constexpr LayoutEntry kLayout[] = {
    // Type 1: x by side, y by side, width, height; bar, label and status offsets.
    {0x84186BAC, kPanelX[0], 0}, {0x84186BAC, kPanelX[1], 1}, {0x84186BC4, kPanelY[0], 0},
    {0x84186BC4, kPanelY[1], 1}, {0x84186BB4, kPanelW, 0},    {0x84186BC8, kPanelH, 0},
    {0x84186BD4, kBarDx, 0},     {0x84186BD0, kBarDy, 0},     {0x84186BCC, 44, 0},
    {0x84186BD8, 100, 0},        {0x84186BDC, 6, 0},          {0x84186BF0, kBarLength, 0},
    // Type 3: the rows and their spacing.
    {0x84186BF4, kRowX[0], 0},   {0x84186BF4, kRowX[1], 1},   {0x84186BF8, kRowY[0], 0},
    {0x84186BF8, kRowY[1], 1},   {0x84186BFC, kRowSpacing, 0},
    // Type 9: the menu and its slots.
    {0x84186C2C, kMenuX, 0},     {0x84186C30, kMenuY, 0},     {0x84186C34, kSlotDx[0], 0},
    {0x84186C34, kSlotDx[1], 1}, {0x84186C34, kSlotDx[2], 2}, {0x84186C34, kSlotDx[3], 3},
    {0x84186C3C, kSlotDy[0], 0}, {0x84186C3C, kSlotDy[1], 1}, {0x84186C3C, kSlotDy[2], 2},
    {0x84186C3C, kSlotDy[3], 3},
    // Type 16: the message box.
    {0x84186E00, kBoxX, 0},      {0x84186E04, kBoxY, 0},      {0x84186E08, kBoxW, 0},
    {0x84186E0C, kBoxH, 0},
};

constexpr StyleByte kStyle[] = {
    // Frame counts N0, N1, N2, the letterbox's and the blink's.
    {0, 8}, {4, 6}, {8, 10}, {52, 6}, {56, 4},
    // Panel colour (class 0), HP bar classes and the empty part of a bar, the party tint.
    {80, kPanel[0]}, {81, kPanel[1]}, {82, kPanel[2]},
    {124, kBarClass[0][0]}, {125, kBarClass[0][1]}, {126, kBarClass[0][2]},
    {128, kBarClass[1][0]}, {129, kBarClass[1][1]}, {130, kBarClass[1][2]},
    {132, kBarClass[2][0]}, {133, kBarClass[2][1]}, {134, kBarClass[2][2]},
    {136, kBarEmpty[0]}, {137, kBarEmpty[1]}, {138, kBarEmpty[2]},
};

// The order queue's film (BATTLEFX_DEMO_FILM=queue): the entered move's panel (kind 10) stands
// where the HUD lays out the first command tab, 104 x 16; the party choice (kind 12, six brought)
// is laid out at kPartyX, kPartyY and drawn under side 0's creature panel.
constexpr int16_t kTabX = 150, kTabY = 110;
constexpr int16_t kPartyX = 100, kPartyY = 150, kPartyW = 201, kPartyH = 80;
constexpr uint8_t kButtonC[3] = {240, 200, 20};
constexpr LayoutEntry kQueueLayout[] = {
    {0x84186C00, kTabX, 0}, {0x84186C0C, kTabY, 0},
    {0x84186CD4, kPartyX, 0}, {0x84186CE0, kPartyY, 0}, {0x84186CE4, kPartyW, 0}, {0x84186CEC, kPartyH, 0},
};
constexpr StyleByte kQueueStyle[] = {
    {104, 200}, {105, 40}, {106, 40}, {108, 40}, {109, 200}, {110, 40},
    {112, kButtonC[0]}, {113, kButtonC[1]}, {114, kButtonC[2]},
};
struct QueuePress {
    uint64_t frame;
    uint16_t buttons;
};
// By the program's frame number: Z, A, C-right enter move slot 1, shown at kQueueEnteredShot; Z
// leaves it, Z and B open the party choice, shown at kQueuePartyShot.
constexpr uint64_t kQueueEnteredShot = 110, kQueuePartyShot = 200;
constexpr QueuePress kQueuePresses[] = {
    {60, 0x2000}, {62, 0x8000}, {64, 0x0001}, {130, 0x2000}, {134, 0x2000}, {136, 0x4000},
};

}  // namespace BattleHudPicture

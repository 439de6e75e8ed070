// The battle presentation's harness: a synthetic image with the battle overlay's window, action
// rows made of test routines at console addresses, generated trigonometry tables, a driver that
// posts turn records frame by frame and logs what the presentation reports back, and list checks.
// Shared by the tests of the scene, the fighters, the cameras, the effects and the HUD. A program
// test that needs a 16:9 window sets PORT_BATTLE_RES=854x480 (or writes the window's size into the
// run's settings file, ProgramRunOptions::files, norvane.cfg.json with {"Window": {"Width": 854,
// "Height": 480}}) and PORT_ASPECT=16:9.
//
// A test program links `battlefx_test_link` (the game's map with the overlay battlefx_map/, which
// gives the test routines of BattleFxRoutines.h their addresses and the rows their data row) and
// `battlefx_testing` (this file, on the screens' harness). Two ways to run:
//   - on the booted kernel with the real model loader thread (Testing::ScreenTest):
//
//       class Scene : public Testing::ScreenTest {};
//       TEST_F(Scene, Plays) {
//           SynthCart::Cart cart = Testing::BattleFxCart();
//           LoadCart(cart);
//           ASSERT_TRUE(RunOnGame([] {
//               Testing::StartBattleFx();                  // loader thread, fragment79, rows bound
//               Testing::SetOpeningRecord(gTurnRing.playing, 1, 2);
//               BattleFx_BuildScene(nullptr, 0, &gTurnRing.playing);
//               Testing::TurnRecordDriver driver(&gTurnRing.playing, {{10, 0, 0, 33}});
//               driver.Run(300, Testing::StepFxFrame);    // driver.Log(): flags and delay per frame
//           }));
//       }
//
//   - without a boot (small heap, no threads): Testing::FillTrigTables(), then fill the records.
//
// To add rows: another action's routines go in FxTestActions() (or a test passes its own list to
// BattleFxCart); a new test routine is declared in BattleFxRoutines.h, defined in
// BattleFxHarness.cpp and given an address in battlefx_map/fragment79.json (0x84108000-0x84109FFF
// is free in the game's map); data the code reads by console address is put into the window
// (SynthCart::BattleFxWindow) and declared as a data row there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fast/Gfx.h"
#include "synth_cart/BattleFx.h"
#include "testing/BattleFxRoutines.h"
#include "testing/DlCapture.h"

struct BattleTurnRecord;

namespace Testing {

// One row of the synthetic action table: its number and the seven slots' routine addresses (0
// idles; an address without a routine idles with one line).
struct FxTestAction {
    int action;
    std::array<uint32_t, 7> slots;
};
// The harness's rows; every other action of the 35 idles in slots 0-5:
//   0 (send-out and standing):           begin, HoldMove, EndShort
//   2 (a move):                          begin, HoldMove, Contact, EndMotion
//   4 (a hit):                           begin, HoldMove, EndShort
//   26 and 33 (event 101 by curve set):  EndShort (no begin: the event's 100 frames count down)
// and every row counts its runs in slot 6 (Count).
std::vector<FxTestAction> FxTestActions();
void PutActionRows(SynthCart::FragmentWindow& window, const std::vector<FxTestAction>& actions);

// The boot areas, "graphics-tables" and "battle-fx" with the window holding the actions, then the
// further areas named.
SynthCart::Cart BattleFxCart(const std::vector<FxTestAction>& actions = FxTestActions(),
                             const std::vector<std::string>& areas = {});

// The resident sine table (5120 floats, sin(2 pi i / 4096)) and the arctangent table (entry i the
// binary angle of atan(i / 1024)), generated into the game's host copies.
void FillTrigTables();
// Without a boot: the game's link tables installed, the trigonometry tables, the turn ring reset
// and a zeroed scene that plays the ring's record.
void ResetFxScene();

// On the game thread of a booted kernel: the trigonometry tables, the model loader thread, a heap
// region of the presentation's ("BTFX"), the two display-list buffers (kFxListBytes each),
// fragment79 loaded (its image lifted) and the action table bound to its rows. False when the
// fragment could not be loaded.
constexpr uint32_t kFxListBytes = 0x20000;
bool StartBattleFx();
// One frame's update as the presentation loop runs it: the next display-list buffer, the step.
void StepFxFrame();
// The action table bound to the lifted rows (fragment79 loaded or its image lifted).
int BindTestActions();

// The record that opens a battle: side s shows species[s] with DV word 0 and no hue.
void SetOpeningRecord(BattleTurnRecord& record, uint16_t species0, uint16_t species1);

// What the presentation reported in one frame: the record's flags byte and delay word after the
// frame's step.
struct TurnFrame {
    int frame;
    uint8_t flags;
    int16_t delay;
    bool operator==(const TurnFrame& o) const { return frame == o.frame && flags == o.flags && delay == o.delay; }
};
std::ostream& operator<<(std::ostream& out, const TurnFrame& f);

// A turn record posted at a frame, as the battle thread writes one: actor side, event, move; the
// flags byte cleared, the record pending.
struct TurnPost {
    int frame;
    int side;
    int event;
    int move = 0;
};

class TurnRecordDriver {
  public:
    TurnRecordDriver(BattleTurnRecord* record, std::vector<TurnPost> posts);
    // Frames 0 to frames - 1: the posts due, the step, the log row.
    void Run(int frames, const std::function<void()>& step);
    const std::vector<TurnFrame>& Log() const { return log_; }
    // The log's rows whose flags or delay differ from the row before (the first row always).
    std::vector<TurnFrame> Changes() const;

  private:
    BattleTurnRecord* record_;
    std::vector<TurnPost> posts_;
    std::vector<TurnFrame> log_;
    int frame_ = 0;
};

// The commands written from `start` to the display list's write position (G_DL calls followed).
DlCapture CaptureSince(const Gfx* start);

}  // namespace Testing

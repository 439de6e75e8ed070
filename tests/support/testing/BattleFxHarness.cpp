/*
 * Sets up battle effect scenes for tests and drives them frame by frame. A cart is built with test
 * action rows written into the effects window, the scene state is reset, and the fragment is
 * loaded and its rows bound before frames are stepped. TurnRecordDriver posts turn events into a
 * record between steps and logs how the record's flags and delay respond. The scene, the turn ring
 * and the trig tables are globals shared by these helpers.
 */
#include "testing/BattleFxHarness.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/heap.h"
#include "models/model_loader.h"
#include "host/address/link_tables.h"
#include "testing/ScreenHarness.h"

namespace {

// The switches the fixtures set are in the environment from the start, so that setting them later
// only replaces values: a variable added while the threads of an earlier boot still read the
// environment would move its table under them.
const bool kSwitchesPresent = [] {
    // The last argument 0 keeps a value the caller has already set.
    for (const char* name : {"PORT_ASPECT", "PORT_FLASH_FILE", "PORT_PADS", "PORT_RECORD", "PORT_SPEED"}) {
        setenv(name, "", 0);
    }
    return true;
}();

}  // namespace

namespace Testing {

std::vector<FxTestAction> FxTestActions() {
    const uint32_t b = kFxTestBegin;
    return {
        {0, {b, kFxTestHoldMove, kFxTestEndShort, 0, 0, 0, kFxTestCount}},
        {2, {b, kFxTestHoldMove, kFxTestContact, kFxTestEndMotion, 0, 0, kFxTestCount}},
        {4, {b, kFxTestHoldMove, kFxTestEndShort, 0, 0, 0, kFxTestCount}},
        {26, {kFxTestEndShort, 0, 0, 0, 0, 0, kFxTestCount}},
        {33, {kFxTestEndShort, 0, 0, 0, 0, 0, kFxTestCount}},
    };
}

void PutActionRows(SynthCart::FragmentWindow& window, const std::vector<FxTestAction>& actions) {
    // Every row first becomes an empty one, zeros with kFxTestCount in slot 6, so actions not
    // listed still have a well-formed row. With seven slots a row, action 2's slot 3 lies (2 * 7 +
    // 3) * 4 = 68 bytes in.
    for (int a = 0; a < kFxActionCount; a++) {
        for (int i = 0; i < kFxActionSlots; i++) {
            window.Put32(kFxTestActionRows + uint32_t((a * kFxActionSlots + i) * 4), i == 6 ? kFxTestCount : 0);
        }
    }
    // Listed rows overwrite the empty ones; if an action is listed twice, the later row wins. The
    // action must be below kFxActionCount, as it goes straight into the offset.
    for (const FxTestAction& row : actions) {
        for (int i = 0; i < kFxActionSlots; i++) {
            window.Put32(kFxTestActionRows + uint32_t((row.action * kFxActionSlots + i) * 4), row.slots[size_t(i)]);
        }
    }
}

SynthCart::Cart BattleFxCart(const std::vector<FxTestAction>& actions, const std::vector<std::string>& areas) {
    std::vector<std::string> all{"graphics-tables", "battle-fx"};
    all.insert(all.end(), areas.begin(), areas.end());
    SynthCart::Cart cart = ScreenCart(all);
    SynthCart::FragmentWindow window = SynthCart::BattleFxWindow();
    PutActionRows(window, actions);
    SynthCart::PlaceBattleFxWindow(cart, window);
    return cart;
}

void FillTrigTables() {
    // 4096 steps make a full turn; the extra 1024 let a cosine be read as the sine at i + 1024 for
    // any i below 4096.
    for (int i = 0; i < 5120; i++) {
        SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
    }
    for (int i = 0; i < 1032; i++) {
        // Angles are in units of 65536 to a turn: i = 1024 is a ratio of 1, an eighth of a turn,
        // stored as 8192.
        ArctanTable[i] = uint16_t(std::lround(std::atan(double(i) / 1024.0) / (2.0 * M_PI) * 65536.0));
    }
}

void ResetFxScene() {
    link_install(&game_link);
    FillTrigTables();
    TurnRec_Reset();
    std::memset(static_cast<void*>(&gBattleScene), 0, sizeof(gBattleScene));
    // Must follow the memset, which would wipe the pointer.
    gBattleScene.record = &gTurnRing.playing;
}

int BindTestActions() { return BattleFx_BindActionRows(BattleFxTestActionRows, kFxActionCount); }

bool StartBattleFx() {
    FillTrigTables();
    ModelLoader_StartThread();
    Heap_PushRegion(HeapTag("BTFX"));
    Gfx_AllocDisplayLists(kFxListBytes, 0);
    Gfx_ResetColorImage();
    if (!LoadFragment(kLinkRange_fragment79)) return false;
    // A partial bind counts as failure too.
    return BindTestActions() == kFxActionCount;
}

void StepFxFrame() {
    Gfx_SwapDisplayList();
    BattleFx_StepScene();
}

void SetOpeningRecord(BattleTurnRecord& record, uint16_t species0, uint16_t species1) {
    // Clears the whole record, so set any other field after this call.
    std::memset(&record, 0, sizeof record);
    record.card[0].displaySpecies = species0;
    record.card[1].displaySpecies = species1;
}

std::ostream& operator<<(std::ostream& out, const TurnFrame& f) {
    return out << "{frame " << f.frame << ", flags " << int(f.flags) << ", delay " << f.delay << "}";
}

TurnRecordDriver::TurnRecordDriver(BattleTurnRecord* record, std::vector<TurnPost> posts)
    : record_(record), posts_(std::move(posts)) {}

void TurnRecordDriver::Run(int frames, const std::function<void()>& step) {
    for (int n = 0; n < frames; n++, frame_++) {
        // Posts go in before the step, so it sees them in the same frame. Two posts for one frame
        // share the one record, and the later in the list wins.
        for (const TurnPost& post : posts_) {
            if (post.frame != frame_) continue;
            record_->actor = uint8_t(post.side);
            record_->event = uint16_t(post.event);
            record_->moveId = uint8_t(post.move);
            record_->startFlags = 0;
            record_->pending = 1;
        }
        step();
        // Logged after the step, so an entry holds what the step left in the record. frame_
        // carries over between calls: Run(3) then Run(2) covers five consecutive frames.
        log_.push_back(TurnFrame{frame_, record_->startFlags, record_->busyFrames});
    }
}

std::vector<TurnFrame> TurnRecordDriver::Changes() const {
    std::vector<TurnFrame> out;
    for (size_t i = 0; i < log_.size(); i++) {
        // Keeps the first frame and each one that differs from the frame before: flags 0, 0, 1, 1,
        // 0 with a steady delay keep the first, third and fifth. An empty log gives an empty list.
        if (i == 0 || log_[i].flags != log_[i - 1].flags || log_[i].delay != log_[i - 1].delay) out.push_back(log_[i]);
    }
    return out;
}

DlCapture CaptureSince(const Gfx* start) { return DlCapture(start, gGfxWritePos); }

}  // namespace Testing

// The small reads and writes the event, entrance and opening handlers share: the played record's
// side words, the main view's preset, and handing a fighter an action row as it stands. Main game
// thread.
//
// The staging, the turn events and the openings share these and BattleFx_CopyAction
// (effects/actions/battle_fx_actions.h: a row handed over without the switch's reports). Their
// preset lists are data rows at their addresses (BattleFxRow253Presets, BattleFxCue294Presets,
// BattleFxEntrancePresets).
#pragma once

#include <cstdint>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"

namespace BattleFxTerms {

inline BattleTurnRecord* Record() { return gBattleScene.record; }
inline int32_t Event() { return Record() != nullptr ? Record()->event : -1; }
inline int32_t RecordMove() { return Record() != nullptr ? Record()->moveId : 0; }
inline int32_t Side(BattleFxFighter* f) { return Battle_IsOpponentSide(f); }
inline BattleFxFighter* Other(BattleFxFighter* f) { return Battle_GetOtherSide(f); }
inline uint16_t Flags(BattleFxFighter* f) { return BattleFx_SideFlags(Side(f)); }
inline uint16_t Status(BattleFxFighter* f) { return BattleFx_SideStatus(Side(f)); }
inline bool StatusLow(BattleFxFighter* f) { return (Status(f) & 7) != 0; }
inline bool Decoy(BattleFxFighter* f) { return (Flags(f) & 1) != 0; }
inline bool Raised(BattleFxFighter* f) { return (Flags(f) & 2) != 0; }
inline bool Hidden(BattleFxFighter* f) { return (Flags(f) & 4) != 0; }
inline bool Locked(const BattleFxFighter* f) { return (f->model.tex_anim.pause & 1) != 0; }
inline bool Pausable(const BattleFxFighter* f) { return (f->stepFlags & 1) != 0; }
inline int32_t Preset() { return gBattleCamMain != nullptr ? gBattleCamMain->preset : 0; }
inline bool ViewLocked() { return Preset() == kCamLockedPreset; }
inline void SetPreset(int32_t preset) {
    if (gBattleCamMain != nullptr) gBattleCamMain->preset = int16_t(preset);
}
inline void Flags01() {
    BattleFx_MarkTurnFlag1(nullptr);
    BattleFx_MarkTurnFlag4(nullptr);
}

}  // namespace BattleFxTerms

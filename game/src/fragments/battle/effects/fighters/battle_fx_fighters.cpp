// The fighter module and the fighters' model switches.
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"

#include "fragments/battle/cameras/battle_cam.h"

#include <cstdio>
#include <cstring>

#include "data/creature.h"
#include "data/session.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/archive.h"
#include "kernel/rom.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "pending/pending.h"
#include "sound/game_sound.h"
#include "fragments/battle/base/battle_hooks.h"

// Builds both fighters from the turn record's cards, switches the models they show, and turns a
// newly played record into fighter actions and, for some events, a camera program.
// BattleFx_FighterModule is the entry: event 0 zeroes the fighters, event 3 sets them up, and the
// per-frame events start a pending turn event, run the two fighters' slots, then count the turn
// delay. A model change stores shownModel first, reloads the species and side records, rebuilds
// the model object, starts row 251 and copies the placement, because later steps read what earlier
// ones stored. The cards, loaders, record buffers and pause switches are shared through
// gBattleScene.
FighterModuleRecord gFighterModule;
BATTLE_OVERLAY_VARIABLE(gFighterModule);
// While this is 0, BattleFx_RequestSideConditionParts may request the parts of a side condition.
// The set-up and events 41-43, 56-58 and 90 put it back to 0 so that the request can be made
// again.
uint8_t gBattleFxSideConditionShown = 0;
BATTLE_OVERLAY_VARIABLE(gBattleFxSideConditionShown);

namespace {

int32_t SideOf(BattleFxFighter* fighter) { return Battle_IsOpponentSide(fighter); }

// The mask keeps the index at 0 or 1. The result is null when no turn record is set, so every use
// has to test it first.
const TurnCardBlock* Card(int32_t side) {
    return gBattleScene.record != nullptr ? &gBattleScene.record->card[side & 1] : nullptr;
}

uint16_t SideDv(int32_t side) { return Card(side) != nullptr ? Card(side)->dvs : 0; }

uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }
uint16_t Swap16(uint16_t v) { return __builtin_bswap16(v); }

// The offset is in bytes and the count in 32-bit words, so offset 4 with count 3 turns bytes 4 to
// 15. Going through memcpy keeps the access valid whatever the record's type and alignment.
void SwapWords(void* record, int32_t offset, int32_t count) {
    auto* bytes = static_cast<uint8_t*>(record);
    for (int32_t i = 0; i < count; i++) {
        uint32_t v;
        std::memcpy(&v, bytes + offset + 4 * i, 4);
        v = Swap32(v);
        std::memcpy(bytes + offset + 4 * i, &v, 4);
    }
}

void SwapHalf(void* record, int32_t offset) {
    auto* bytes = static_cast<uint8_t*>(record);
    uint16_t v;
    std::memcpy(&v, bytes + offset, 2);
    v = Swap16(v);
    std::memcpy(bytes + offset, &v, 2);
}

// Entry (species - 1) of a per-species table of the battle data block.
bool ReadSpeciesTable(void* destination, uint32_t tableOffset, uint32_t size, int32_t entry) {
    // Entries count from 0 while models count from 1, so callers pass n - 1. Model 0 gives -1 and
    // is turned away here, before the unsigned cast could make a huge offset of it, and the
    // destination stays untouched. Otherwise the entry lies entry * size bytes into the table:
    // entry 3 of 20-byte records starts at byte 60.
    if (entry < 0) return false;
    const uint32_t start = kBattleDataBlock + tableOffset + uint32_t(entry) * size;
    return Rom_Read(destination, start, start + size, 0);
}

// The decoy's loader belongs to the scene and serves both sides, while other models come from the
// fighter's own loader. The choice follows shownModel, so a model change has to store that field
// before it starts a row.
ModelLoader* LoaderOf(BattleFxFighter* fighter) {
    return fighter->shownModel == kDecoyModel ? gBattleScene.decoyLoader : fighter->loader;
}

// Detach and initialise a model object on a loader's graph, with the side's pattern variant.
void BattleFx_InitModelObject(BattleFxFighter* fighter, ModelObject* object, int32_t pass, ModelLoader* loader) {
    Obj3D_Detach(object);
    GraphNode* graph = loader != nullptr ? ModelLoader_GetModelGraph(loader) : nullptr;
    if (graph != nullptr) {
        Obj3D_Init(object, pass, fighter->shownModel, graph);
    } else {
        // Without a graph the object still gets its pass and model number, because later code
        // compares model.model, for example BattleFx_LeaveDecoy. The pattern variant below is set
        // on both paths.
        object->scene_id = int16_t(pass);
        object->model = fighter->shownModel;
    }
    Obj3D_SetPatternVariant(object, fighter->shownModel, SideDv(SideOf(fighter)));
}

// Passes the id of the animation now on the model, so the new animation has to be loaded before
// this call. The fourth argument is 1 when the model's y is anything but 0.
void PlayCry(BattleFxFighter* fighter, int32_t frame) {
    Cry_Play(SideOf(fighter), fighter->model.model, fighter->model.anim.id, fighter->model.position.y != 0.0f ? 1 : 0,
             frame);
}

}  // namespace

// Species animation records.

void BattleFx_LoadSpeciesRecord(BattleFxFighter* fighter) {
    const int32_t side = SideOf(fighter);
    uint8_t* buffer = gBattleScene.speciesRecords[side];
    if (buffer == nullptr) return;
    // Set before the checks below, so with a model they turn away the fighter points at its side's
    // buffer and the bytes in it stay as they were.
    fighter->speciesRecord = buffer;
    const int32_t model = fighter->shownModel;
    const auto* archive = static_cast<const RomArchive*>(gBattleScene.speciesArchive);
    if (model < 1 || model > 255 || archive == nullptr || uint32_t(model) >= archive->count) {
        std::fprintf(stderr, "[battlefx] no species record for model %d\n", model);
        return;
    }
    const RomArchiveEntry& entry = archive->entries[model];
    uint32_t size = entry.size;
    // The read below writes size bytes, so an entry longer than the buffer is cut to it and its
    // last rows are lost.
    if (size > uint32_t(kSpeciesRecordSize)) {
        std::fprintf(stderr, "[battlefx] species record %d of %u bytes cut to %d\n", model, size, kSpeciesRecordSize);
        size = kSpeciesRecordSize;
    }
    // Clearing first gives a short record a tail of zeros instead of rows left over from the
    // previous model.
    std::memset(buffer, 0, kSpeciesRecordSize);
    const uint32_t start = archive->base + entry.offset;
    if (size != 0) Rom_Read(buffer, start, start + size, 0);
}

// The cartridge data is big-endian: four words in bytes 0 to 15, then two halves at 16 and 18. A
// second swap would undo the first, so this runs once for each read.
void BattleFx_SwapCloseupRecord(FxCloseUpCamera* record) {
    SwapWords(record, 0, 4);
    SwapHalf(record, 16);
    SwapHalf(record, 18);
}

void BattleFx_SwapPlacementRecord(FxPlacement* record) { SwapWords(record, 0, 12); }

// Mixed layout: halves at 0 and 2, three words in bytes 4 to 15, halves at 16 and 18. The fields
// hold usable numbers only after this, which is why the mirroring and the test of alternate come
// later.
void BattleFx_SwapIconCameraRecord(FxIconCamera* record) {
    SwapHalf(record, 0);
    SwapHalf(record, 2);
    SwapWords(record, 4, 3);
    SwapHalf(record, 16);
    SwapHalf(record, 18);
}

void BattleFx_LoadSideRecords(BattleFxFighter* fighter) {
    const int32_t side = SideOf(fighter);
    const int32_t n = fighter->shownModel;
    FxAnchorRecord* anchors = &gBattleScene.anchorRecords[side];
    FxCloseUpCamera* closeUp = &gBattleScene.closeUpCameras[side];
    FxPlacement* placement = &gBattleScene.placements[side];
    FxIconCamera* icon = &gBattleScene.iconCameraRecords[side];
    // The anchor record is used as read; the three records after it are swapped to host order.
    ReadSpeciesTable(anchors, kAnchorRecordOffset, sizeof(FxAnchorRecord), n - 1);
    ReadSpeciesTable(closeUp, kCloseUpCameraOffset, sizeof(FxCloseUpCamera), n - 1);
    BattleFx_SwapCloseupRecord(closeUp);
    ReadSpeciesTable(placement, kPlacementOffset, sizeof(FxPlacement), n - 1);
    BattleFx_SwapPlacementRecord(placement);
    // The decoy has no icon camera entry of its own here, so the side's icon record and the
    // fighter's pointer to it stay those of the model shown before.
    if (n != kDecoyModel) {
        ReadSpeciesTable(icon, kIconCameraOffset, sizeof(FxIconCamera), n - 1);
        BattleFx_SwapIconCameraRecord(icon);
        if (side == 1) {
            // Side 1 is seen mirrored, so the sideways target and the yaw change sign: a targetX
            // of 12 becomes -12 and a yaw of 0x1000 becomes -0x1000.
            icon->targetX = -icon->targetX;
            icon->yaw = int16_t(-icon->yaw);
            const int32_t alternate = icon->alternate;
            // 0x200 keeps the mirrored record. A value of 2 or more names another entry, offset by
            // 2, that replaces the whole record and is not mirrored: alternate 27 reads entry 25.
            // The values 0 and 1 name no entry, so the mirrored record stays and a message is
            // printed.
            if (alternate != 0x200) {
                if (alternate < 2) {
                    std::fprintf(stderr, "[battlefx] icon camera of model %d: alternate %d kept mirrored\n", n,
                                 alternate);
                } else if (ReadSpeciesTable(icon, kIconCameraOffset, sizeof(FxIconCamera), alternate - 2)) {
                    BattleFx_SwapIconCameraRecord(icon);
                }
            }
        }
    }
    fighter->anchors = anchors;
    fighter->closeUpCamera = closeUp;
    fighter->placement = placement;
    if (n != kDecoyModel) fighter->iconCamera = icon;
}

void BattleFx_CopyPlacement(BattleFxFighter* fighter) {
    // Without a placement the fighter keeps its previous focus and heights. Word 5 is stored
    // twice, as focusY and as focusHeight, so the two start out equal.
    if (fighter->placement == nullptr) return;
    const float* w = fighter->placement->words;
    fighter->focusX = w[4];
    fighter->focusY = w[5];
    fighter->focusZ = w[6];
    fighter->frameRadius = w[7];
    fighter->frameShare = w[8];
    fighter->focusHeight = w[5];
    fighter->bodyHeight = w[1];
    fighter->homeHeight = w[2];
    fighter->viewHeight = w[3];
}

void BattleFx_StartRow(BattleFxFighter* fighter, int32_t row) {
    if (fighter->speciesRecord == nullptr) return;
    // Byte 0 of a row is the animation and byte 1 the texture animation, read as signed, so 0xFF
    // means -1.
    const uint8_t* bytes = fighter->speciesRecord + row * kSpeciesRecordRowSize;
    if (LoaderOf(fighter) != nullptr) Obj3D_LoadAnimation(LoaderOf(fighter), &fighter->model, bytes[0]);
    // While bit 0 of pause is set the texture animation is left alone; only the body animation
    // changes.
    const bool locked = (fighter->model.tex_anim.pause & 1) != 0;
    if (!locked) Obj3D_SetTexAnim(&fighter->model, int8_t(bytes[1]));
    PlayCry(fighter, 0);
    Anim_SetFrame(&fighter->model, 0);
    BattleFx_SetBlinkFrame(fighter, 0);
}

// Echo models.

namespace {

// Puts one echo on the fighter's shown model with animation 0. Only the set-up adds it to the
// scene; a reset works on an object that is already there.
void PrepareEcho(BattleFxFighter* fighter, ModelObject* echo, bool addToScene, bool frameZero) {
    if (addToScene) Scene_AddObject(echo);
    BattleFx_InitModelObject(fighter, echo, 0, fighter->loader);
    if (fighter->loader != nullptr) Obj3D_LoadAnimation(fighter->loader, echo, 0);
    if (frameZero) Anim_SetFrame(echo, 0);
    // These flags are cleared last, so the echo ends up inactive whatever the initialisation above
    // set.
    echo->node.flags &= uint8_t(~kNodeActive);
    echo->node.option &= uint8_t(~0x40);
}

}  // namespace

void BattleFx_SetUpEchoModels(BattleFxFighter* fighter) {
    PrepareEcho(fighter, &fighter->echoA, true, false);
    PrepareEcho(fighter, &fighter->echoB, true, false);
}

void BattleFx_ResetEchoModels(BattleFxFighter* fighter) {
    PrepareEcho(fighter, &fighter->echoA, false, true);
    PrepareEcho(fighter, &fighter->echoB, false, true);
}

// Model switches.

void BattleFx_ShowDecoy(BattleFxFighter* fighter) {
    const int32_t side = SideOf(fighter);
    if (fighter->shownModel == kDecoyModel) return;
    const uint16_t flags = Card(side) != nullptr ? Card(side)->flags : 0;
    // Models 50 and 51 keep their own model while bit 2 of the side's flags is set;
    // BattleFx_StepStatusPose gives them row 258 in that state instead of hiding them.
    if ((fighter->shownModel == 50 || fighter->shownModel == 51) && (flags & 4) != 0) return;
    // Stored first because the record loads, the object set-up and LoaderOf all read it.
    // wantedModel is not touched, so a later BattleFx_SwitchModel sees the difference and brings
    // the creature back.
    fighter->shownModel = kDecoyModel;
    BattleFx_LoadSpeciesRecord(fighter);
    BattleFx_LoadSideRecords(fighter);
    BattleFx_InitModelObject(fighter, &fighter->model, 0, gBattleScene.decoyLoader);
    BattleFx_StartRow(fighter, 251);
    BattleFx_CopyPlacement(fighter);
    fighter->trackFlag = 0;
}

namespace {

// Rebuilds the fighter on wantedModel even if that is already shown; BattleFx_SwitchModel makes
// that comparison beforehand. The placement is copied before the reset of the fighter's position,
// and the icon view is set up only on the first call for a creature.
void SwitchTo(BattleFxFighter* fighter, bool first) {
    fighter->shownModel = fighter->wantedModel;
    BattleFx_LoadSpeciesRecord(fighter);
    BattleFx_LoadSideRecords(fighter);
    BattleFx_InitModelObject(fighter, &fighter->model, 0, fighter->loader);
    if (fighter->shownModel == 50 || fighter->shownModel == 51) fighter->model.node.option &= uint8_t(~0x40);
    BattleFx_StartRow(fighter, 251);
    BattleFx_CopyPlacement(fighter);
    BattleFx_ResetFighterPlacement(fighter);
    if (first) {
        const int32_t side = SideOf(fighter);
        BattleFx_SetUpIconView(gBattleScene.iconCameras[side], fighter);
    }
    fighter->trackFlag = 0;
    fighter->actionFlags = 0;
}

}  // namespace

void BattleFx_SwitchModel(BattleFxFighter* fighter) {
    if (fighter->wantedModel == fighter->shownModel) return;
    SwitchTo(fighter, false);
}

void BattleFx_InitFighterModel(BattleFxFighter* fighter) { SwitchTo(fighter, true); }

// Bit 0 of a side's flags asks for the decoy. A side without it, or without a record, goes back to
// its wanted model, and nothing is rebuilt when the right model is already up.
void BattleFx_UpdateBothModels() {
    for (int32_t side = 0; side < 2; side++) {
        BattleFxFighter* fighter = &gBattleScene.fighters[side];
        if (Card(side) != nullptr && (Card(side)->flags & 1) != 0) {
            BattleFx_ShowDecoy(fighter);
        } else {
            BattleFx_SwitchModel(fighter);
        }
    }
}

void BattleFx_UpdateModel(BattleFxFighter* fighter) {
    const int32_t side = gBattleScene.record != nullptr && gBattleScene.record->actor != 0 ? 1 : 0;
    if (Card(side) != nullptr && (Card(side)->flags & 1) != 0) {
        BattleFx_ShowDecoy(fighter);
    } else {
        BattleFx_SwitchModel(fighter);
    }
}

void BattleFx_LeaveDecoy(BattleFxFighter* fighter) {
    if (fighter->model.model == kDecoyModel) BattleFx_SwitchModel(fighter);
}

// The fighter module.

void BattleFx_RunFighterSlots(BattleFxFighter* fighter) { BattleFx_RunFighterAction(fighter); }


// The turn event starts before the slots run, so the action it installs takes its first step in
// the same frame. The delay is counted after both fighters have moved.
void BattleFx_StepFighters() {
    BattleFxFighter* f = gBattleScene.fighters;
    f[0].stepFlags &= uint16_t(~1);
    f[1].stepFlags &= uint16_t(~1);
    BattleFx_StartTurnEvent();
    BattleFx_RunFighterSlots(&f[0]);
    BattleFx_RunFighterSlots(&f[1]);
    BattleFx_CountTurnDelay();
    BattleFx_StepBlinkEnd(&f[0]);
    BattleFx_StepBlinkEnd(&f[1]);
}

// Marks both fighters with bit 0 of stepFlags, which the normal pass clears. The turn event and
// the blink ends run even while paused; slots and delay wait for stepFlag.
void BattleFx_StepFightersPausable() {
    BattleFxFighter* f = gBattleScene.fighters;
    f[0].stepFlags |= 1;
    f[1].stepFlags |= 1;
    BattleFx_SetStepFlags();
    const bool paused = gBattleScene.pauseSwitch != 0;
    BattleFx_StartTurnEvent();
    if (!paused) {
        BattleFx_RunFighterSlots(&f[0]);
        BattleFx_RunFighterSlots(&f[1]);
        BattleFx_CountTurnDelay();
    } else {
        // stepFlag is read again before each call, so if the first fighter's action changes it,
        // the second fighter and the delay follow the new value.
        if (gBattleScene.stepFlag != 0) BattleFx_RunFighterSlots(&f[0]);
        if (gBattleScene.stepFlag != 0) BattleFx_RunFighterSlots(&f[1]);
        if (gBattleScene.stepFlag != 0) BattleFx_CountTurnDelay();
    }
    BattleFx_StepBlinkEnd(&f[0]);
    BattleFx_StepBlinkEnd(&f[1]);
}


// The high part of the mode picks the rule: mode 0x203 gives group 2. Group 2 draws at random only
// on stages 23 to 28, group 6 takes set 5, and group 3 takes set 5 on stages 9 to 12 or when the
// match number is 0. Other groups draw at random.
int32_t BattleFx_ChooseCurveSet() {
    const int32_t group = Session_GetMode() >> 8;
    const int32_t stage = gBattleScene.stage;
    // Kept as a lambda so that a number is drawn only on the paths that use it; a fixed set leaves
    // the random sequence where it was.
    const auto random = [] { return int32_t(Rand_Next() % 5); };
    int32_t set;
    switch (group) {
        case 2: set = stage >= 23 && stage <= 28 ? random() : 5; break;
        case 6: set = 5; break;
        case 3: set = stage >= 9 && stage <= 12 ? 5 : (Session_GetMatch() != 0 ? random() : 5); break;
        default: set = random(); break;
    }
    BattleCam_LoadCurves(set);
    return set;
}

void BattleFx_SetUpFighter(BattleFxFighter* fighter) {
    const int32_t side = SideOf(fighter);
    const TurnCardBlock* card = Card(side);
    fighter->shownModel = fighter->wantedModel = int16_t(card != nullptr ? card->displaySpecies : 0);
    if (fighter->loader != nullptr) {
        ModelLoader_RequestModelEx(fighter->loader, fighter->wantedModel, card != nullptr ? card->hue : 0,
                                   BattleHooks_HueBattleShiny(side, Creature_IsShinyDv(SideDv(side)) ? 1 : 0));
        // The model must have arrived before BattleFx_InitModelObject asks the loader for its
        // graph.
        ModelLoader_WaitModel(fighter->loader);
    }
    BattleFx_LoadSpeciesRecord(fighter);
    BattleFx_LoadSideRecords(fighter);
    Scene_AddObject(&fighter->model);
    BattleFx_InitModelObject(fighter, &fighter->model, 0, fighter->loader);
    if (fighter->speciesRecord != nullptr) {
        // Does part of BattleFx_StartRow by hand: the stand row is loaded without the cry, the
        // blink frame or the pause test.
        const uint8_t* row = fighter->speciesRecord + 251 * kSpeciesRecordRowSize;
        if (fighter->loader != nullptr) Obj3D_LoadAnimation(fighter->loader, &fighter->model, row[0]);
        Obj3D_SetTexAnim(&fighter->model, int8_t(row[1]));
    }
    BattleFx_CopyPlacement(fighter);
    // Clearing the lowest bit makes 50 and 51 both compare as 50.
    if ((fighter->shownModel & ~1) == 50) fighter->model.node.option &= uint8_t(~0x40);
    BattleFx_SetAllSlots(fighter);
    BattleFx_ResetFighterPlacement(fighter);
    BattleFx_SetUpEchoModels(fighter);
    fighter->trackFlag = 0;
    // 255 lies outside the motion types 3 to 26, so starting or stepping a motion does nothing
    // until an action sets one.
    fighter->motionType = 255;
    fighter->stepFlags &= uint16_t(~1);
}

// The flags of both fighters are cleared before either is set up, so the first set-up cannot meet
// old flags on the second fighter.
void BattleFx_SetUpFighters() {
    for (BattleFxFighter& f : gBattleScene.fighters) {
        f.stepFlags = 0;
        f.actionFlags = 0;
    }
    BattleFx_SetUpFighter(&gBattleScene.fighters[0]);
    BattleFx_SetUpFighter(&gBattleScene.fighters[1]);
    gBattleScene.pauseSwitch = 0;
    gBattleScene.stepFlag = 0;
    gBattleFxSideConditionShown = 0;
    BattleFx_ChooseCurveSet();
}

// Event 0 also wipes the loader pointers, so they have to be filled in again before event 3; a
// fighter without a loader gets no model requested.
int32_t BattleFx_FighterModule(int32_t event) {
    switch (event) {
        case 0:
            for (BattleFxFighter& f : gBattleScene.fighters) std::memset(static_cast<void*>(&f), 0, sizeof(f));
            std::memset(&gFighterModule, 0, sizeof(gFighterModule));
            break;
        case 1: case 2: BattleFx_StepFighters(); break;
        case 3: BattleFx_SetUpFighters(); break;
        case 30: BattleFx_StepFightersPausable(); break;
        default: break;
    }
    return 0;
}

// Waits for the current animation to end, then starts the stand row and action 0 with the frame
// counter at 0.
void BattleFx_StepReturnToStand(BattleFxFighter* fighter) {
    if (!Anim_IsFinished(&fighter->model)) return;
    BattleFx_StartRow(fighter, 251);
    BattleFx_SetFighterAction(fighter, 0);
    fighter->actionFrame = 0;
}

void BattleFx_StepStartModuleAnim(BattleFxFighter* fighter) {
    fighter->actionFrame = 0;
    const bool locked = (fighter->model.tex_anim.pause & 1) != 0;
    if (!locked) Obj3D_SetTexAnim(&fighter->model, -1);
    if (LoaderOf(fighter) != nullptr) Obj3D_LoadAnimation(LoaderOf(fighter), &fighter->model, gFighterModule.moduleAnim);
    PlayCry(fighter, 0);
    Anim_SetFrame(&fighter->model, 0);
    // Replacing the running slot makes this a one-time step; otherwise the animation would start
    // again every frame.
    fighter->slots[gBattleFxSlotIndex] = BattleFx_IdleSlot;
}

// The played record's event.

void BattleFx_StartTurnEvent() {
    BattleTurnRecord* record = gBattleScene.record;
    if (record == nullptr || record->pending == 0) return;
    // Cleared at once so that one record starts one event, however many frames it stays current.
    // Events above 105 are used up here as well, although they start nothing.
    record->pending = 0;
    BattleCam_Shake(0);
    record->busyFrames = 100;
    const int32_t event = record->event;
    if (event > 105) return;
    const int32_t side = record->actor != 0 ? 1 : 0;
    BattleFxFighter* fighter = Battle_GetFighterByFlag(side);
    const int32_t action = BattleFx_ActionForEvent(fighter, event, record->moveId);
    switch (event) {
        case 41: case 42: case 43: case 56: case 57: case 58:
            gBattleFxSideConditionShown = 0;
            BattleFx_EndEffects(1);
            break;
        case 48: case 49: case 50: case 51: case 52: case 53: BattleFx_UpdateBothModels(); break;
        case 90:
            // The models are brought up to date before the send-out begins, so its actions and
            // camera work on the new creature. Events 90, 91 and 102 return here and ignore the
            // action looked up above.
            gBattleFxSideConditionShown = 0;
            BattleFx_UpdateBothModels();
            BattleFx_StartSendOut(side);
            return;
        case 91: {
            // The side's flags bits 4-6 mirror the battle conditions 1-3 the returning side leaves.
            // Condition 1 clears the spawners and queues extra effect 287; 2 and 3 the timed particles.
            const uint16_t flags = BattleFx_SideFlags(side);
            for (int32_t condition = 1; condition <= 3; condition++) {
                if ((flags & (0x08 << condition)) != 0) BattleFx_ClearTimedParticles(condition);
            }
            BattleFx_UpdateBothModels();
            BattleFx_StartReturn(side);
            return;
        }
        // This event acts on fighter 0 whichever side is the actor.
        case 102: BattleFx_SetFighterAction(&gBattleScene.fighters[0], 29); return;
        default: break;
    }
    // An action of -2 stops the turn and idles the acting side. Other negative values start
    // nothing, and 0 or more is installed as the action.
    if (action == -2) {
        BattleFx_UpdateBothModels();
        BattleFx_StopAndIdle(side);
        return;
    }
    if (action >= 0) BattleFx_SetFighterAction(fighter, action);
}

// Both fighters go to action 0, while the camera program is loaded for the side being sent out.
void BattleFx_StartSendOut(int32_t side) {
    BattleFx_SetTurnDelay(100);
    BattleFx_SetFighterAction(&gBattleScene.fighters[0], 0);
    BattleFx_SetFighterAction(&gBattleScene.fighters[1], 0);
    // One of the five send-out presets of the game data frames the main view's camera program.
    const uint8_t preset = BattleFxSendOutPresets[Rand_Next() % 5];
    if (gBattleCamMain != nullptr) gBattleCamMain->preset = int16_t(preset);
    BattleCam_LoadFirst(Battle_GetFighterByFlag(side), 10);
}

// Both fighters take action 27 even though one side returns, and the camera preset goes back to 0
// before the program is loaded.
void BattleFx_StartReturn(int32_t side) {
    BattleFx_SetTurnDelay(300);
    BattleFx_SetFighterAction(&gBattleScene.fighters[0], 27);
    BattleFx_SetFighterAction(&gBattleScene.fighters[1], 27);
    BattleFx_MarkTurnFlag1(nullptr);
    if (gBattleCamMain != nullptr) gBattleCamMain->preset = 0;
    BattleCam_LoadFirst(Battle_GetFighterByFlag(side), 18);
}

// Only the given side gets action 31; the other fighter goes on with its current action.
void BattleFx_StopAndIdle(int32_t side) {
    BattleCam_SingleFullScreen();
    Sound_StopMoveEffect();
    BattleFx_SetFighterAction(Battle_GetFighterByFlag(side), 31);
}

// The battle presentation's records, side routines, turn-record accessors, points and anchors.
#include "fragments/battle/effects/scene/battle_fx_scene.h"

#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "models/scene_draw.h"
#include "host/address/lift.h"

// Holds the one scene that the battle presentation shares and answers questions about its two
// fighters. Side routines tell the fighters apart by comparing a pointer with the scene's array,
// so callers must pass the scene's own records and not copies. Turn accessors read and write the
// record the scene points at, and test it for null first. Point and anchor lookups combine the
// fighter's model, its species data and the side flags of that record; a raised or hidden side
// therefore changes the heights they return.
BattleScene gBattleScene;
BATTLE_OVERLAY_VARIABLE(gBattleScene);

namespace {

BattleTurnRecord* Record() { return gBattleScene.record; }

// Any pointer other than the first fighter's counts as side 1, null included.
int32_t SideIndex(BattleFxFighter* fighter) { return fighter == &gBattleScene.fighters[0] ? 0 : 1; }

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The row number is not checked against the 280 rows; the callers here use rows 82, 253 and 254.
const uint8_t* SpeciesRow(BattleFxFighter* fighter, int32_t row) {
    if (fighter->speciesRecord == nullptr) return nullptr;
    return fighter->speciesRecord + row * kSpeciesRecordRowSize;
}

// Shared tail of the EndDelayIf routines: a true condition clears the turn's wait at once and
// returns 1, a false one leaves the wait running and returns 0.
int32_t EndDelayWhen(bool condition) {
    if (!condition) return 0;
    BattleFx_SetTurnDelay(0);
    return 1;
}

// The home x by species (positive; side 0 takes the negative).
float HomeX(int32_t species) {
    // Distance from the centre along x; two species on the default stand 300 apart, at -150 and
    // 150.
    switch (species) {
        case 3: case 250: return 185.0f;
        case 95: return 225.0f;
        case 130: case 249: return 200.0f;
        case 208: return 325.0f;
        default: return 150.0f;
    }
}

}  // namespace

int32_t Battle_IsOpponentSide(BattleFxFighter* fighter) { return SideIndex(fighter); }
int32_t Battle_IsOpponentSideB(BattleFxFighter* fighter) { return SideIndex(fighter); }

BattleFxFighter* Battle_GetOtherSide(BattleFxFighter* fighter) {
    return &gBattleScene.fighters[SideIndex(fighter) ^ 1];
}

BattleFxFighter* Battle_GetFighter(uint8_t side) { return &gBattleScene.fighters[side != 0 ? 1 : 0]; }
// Takes the full 32 bits, so 0x100 selects fighter 1 here, while the 8-bit parameter of
// Battle_GetFighter would narrow it to 0.
BattleFxFighter* Battle_GetFighterByFlag(int32_t side) { return &gBattleScene.fighters[side != 0 ? 1 : 0]; }

// A quarter turn either way: sine gives x and cosine gives z, so 0x4000 looks along +x and -0x4000
// along -x.
int32_t Battle_GetSideFacing(BattleFxFighter* fighter) { return SideIndex(fighter) == 0 ? 0x4000 : -0x4000; }
int32_t Battle_GetSideSign(BattleFxFighter* fighter) { return SideIndex(fighter) == 0 ? 1 : -1; }

float BattleFx_GetFocusHeight(BattleFxFighter* fighter) { return fighter->focusHeight; }
float BattleFx_GetFocusRise(BattleFxFighter* fighter) { return fighter->focusHeight - fighter->homeHeight; }
float BattleFx_GetBodyHeight(BattleFxFighter* fighter) { return fighter->bodyHeight; }
int32_t BattleFx_GetAnchorA(BattleFxFighter* fighter) { return fighter->anchorA; }
int32_t BattleFx_GetAnchorB(BattleFxFighter* fighter) { return fighter->anchorB; }

// Reads the same byte that context 255 uses as its anchor in Source.
int32_t BattleFx_GetEntranceAnchorA(BattleFxFighter* fighter) {
    const uint8_t* row = SpeciesRow(fighter, 254);
    return row != nullptr ? row[2] : 0;
}

int32_t BattleFx_GetEntranceAnchorB(BattleFxFighter* fighter) {
    const uint8_t* row = SpeciesRow(fighter, 254);
    return row != nullptr ? row[3] : 0;
}

int32_t BattleFx_GetScalePercent(BattleFxFighter* fighter) { return fighter->scalePercent; }
// The mask returns the raw byte, 0 to 255: a stored -1 comes back as 255, so a caller that needs
// the sign must narrow the result to int8_t.
int32_t BattleFx_GetOriginOffsetX(BattleFxFighter* fighter) { return fighter->originOffset[0] & 0xFF; }
int32_t BattleFx_GetOriginOffsetY(BattleFxFighter* fighter) { return fighter->originOffset[1] & 0xFF; }
int32_t BattleFx_GetOriginOffsetZ(BattleFxFighter* fighter) { return fighter->originOffset[2] & 0xFF; }

uint16_t* BattleFx_GetSideIconImage(BattleFxFighter* fighter) { return gBattleScene.iconImages[SideIndex(fighter)]; }

// Matches by address, and only the main model: a fighter's echo and prop models give null.
BattleFxFighter* BattleFx_FighterOfModel(const ModelObject* model) {
    for (BattleFxFighter& f : gBattleScene.fighters) {
        if (model == &f.model) return &f;
    }
    return nullptr;
}

uint16_t* BattleFx_GetFoeIconImage(const ModelObject* model) {
    BattleFxFighter* fighter = BattleFx_FighterOfModel(model);
    return fighter != nullptr ? BattleFx_GetSideIconImage(Battle_GetOtherSide(fighter)) : nullptr;
}

void BattleFx_ShowFighterModel(BattleFxFighter* fighter) { fighter->model.node.flags |= kNodeActive; }

void BattleFx_SetDrawPass0(BattleFxFighter* fighter) { fighter->model.node.layer = 0; }
void BattleFx_SetDrawPass3(BattleFxFighter* fighter) { fighter->model.node.layer = 3; }

void BattleFx_SetStepFlags() {
    gBattleScene.fighters[0].stepFlags |= 1;
    gBattleScene.fighters[1].stepFlags |= 1;
}

void BattleFx_SetTurnDelay(int32_t delay) {
    if (Record() != nullptr) Record()->busyFrames = int16_t(delay);
}

void BattleFx_CountTurnDelay() {
    if (Record() != nullptr && Record()->busyFrames != 0) Record()->busyFrames = int16_t(Record()->busyFrames - 1);
}

// The answer is inverted: 0 means an event was pending and is now taken, 1 means there was none or
// there is no record.
int32_t BattleFx_TakeTurnEvent() {
    if (Record() == nullptr || Record()->pending == 0) return 1;
    Record()->pending = 0;
    return 0;
}

void BattleFx_PostTurnEvent(int32_t side, int32_t event, int32_t move) {
    if (Record() == nullptr) return;
    Record()->actor = uint8_t(side);
    Record()->event = uint16_t(event);
    Record()->moveId = uint8_t(move);
    // Raised after the other fields are filled in. A second post before the event is taken
    // overwrites the first.
    Record()->pending = 1;
}

// Only the lowest bit of side counts, so 2 reads card 0.
uint16_t BattleFx_SideFlags(int32_t side) { return Record() != nullptr ? Record()->card[side & 1].flags : 0; }
uint16_t BattleFx_SideStatus(int32_t side) { return Record() != nullptr ? Record()->card[side & 1].status : 0; }

int32_t BattleFx_EndDelayIfRaised(int32_t side) { return EndDelayWhen((BattleFx_SideFlags(side) & 2) != 0); }
int32_t BattleFx_EndDelayIfHidden(int32_t side) { return EndDelayWhen((BattleFx_SideFlags(side) & 4) != 0); }
int32_t BattleFx_EndDelayIfStatus32(int32_t side) { return EndDelayWhen(Record() != nullptr && BattleFx_SideStatus(side) == 32); }
int32_t BattleFx_EndDelayIfStatus7(int32_t side) { return EndDelayWhen(Record() != nullptr && BattleFx_SideStatus(side) == 7); }
// The record test has to come first, because the HP is read straight from the record and not
// through an accessor that handles null.
int32_t BattleFx_EndDelayIfNoHp(int32_t side) { return EndDelayWhen(Record() != nullptr && Record()->card[side & 1].hp == 0); }

// The mark belongs to the whole turn, so the fighter is ignored; the parameter gives the routine
// the FighterSlot signature.
void BattleFx_MarkTurnFlag1(BattleFxFighter*) {
    if (Record() != nullptr) Record()->startFlags |= 1;
}

void BattleFx_MarkTurnFlag4(BattleFxFighter*) {
    if (Record() != nullptr) Record()->startFlags |= 4;
}

uint16_t BattleFx_GetSideFocusPoint(BattleFxFighter* fighter, Vec3f* out) {
    const uint16_t flags = BattleFx_SideFlags(SideIndex(fighter));
    out->x = fighter->model.position.x;
    out->z = fighter->model.position.z;
    // Bit 2 wins when both bits are set. With a focusY of 60 the point lies at 260 when raised, 0
    // when hidden and 60 otherwise.
    if ((flags & 2) != 0) {
        out->y = fighter->focusY + 200.0f;
    } else if ((flags & 4) != 0) {
        out->y = 0.0f;
    } else {
        out->y = fighter->focusY;
    }
    return flags;
}

void BattleFx_GetHeadPoint(BattleFxFighter* fighter, Vec3f* out) {
    const int32_t species = fighter->model.model;
    int32_t point;
    switch (species) {
        case 51: case 184: case 217: case 245: case 249: case 250: point = 9; break;
        case 73: case 87: case 145: point = 7; break;
        case 178: point = 10; break;
        case 208: case 247: point = 3; break;
        case 218: point = 2; break;
        case 226: point = 1; break;
        case 232: point = 8; break;
        case 233: point = 4; break;
        case 95:
            // Species 95 uses no attach point: it takes the main view's aim, or its home position
            // while there are no cameras.
            if (!BattleFx_GetMainViewAim(out)) BattleFx_GetHomePosition(fighter, out);
            return;
        default: {
            // The two species in this table stay on point 9 even if their model has a point 100.
            const int32_t first = Be16(&BattleFxHeadPointPair[0]);
            const int32_t second = Be16(&BattleFxHeadPointPair[2]);
            point = 9;
            // The null output makes this a mere test for point 100; the position is fetched by the
            // search after the switch.
            if (species != first && species != second &&
                Obj3D_FindAttachPoint(&fighter->model, 100, nullptr) != nullptr) {
                point = 100;
            }
            break;
        }
    }
    // Falls back to point 9 when the model lacks the chosen point.
    if (Obj3D_FindAttachPoint(&fighter->model, point, out) == nullptr) {
        Obj3D_FindAttachPoint(&fighter->model, 9, out);
    }
}

void BattleFx_GetHeadPointAhead(BattleFxFighter* fighter, Vec3f* out, const FxAheadRecord* record) {
    BattleFx_GetHeadPoint(fighter, out);
    // The cast turns a negative yaw into its 16-bit equivalent, -0x4000 into 0xC000. At a yaw of
    // 0x4000 a distance of 50 goes wholly into x.
    const uint16_t facing = uint16_t(fighter->model.rotation.y);
    out->y += record->height;
    out->x += record->distance * Math_Sin(facing);
    out->z += record->distance * Math_Cos(facing);
}

float BattleFx_GetHeadClearance(BattleFxFighter* fighter) {
    // Starts from the model's position so that the height is defined even if no attach point is
    // found.
    Vec3f head = fighter->model.position;
    BattleFx_GetHeadPoint(fighter, &head);
    // A head at 120 with a body height of 100 gives 70; a head at 40 would give -10 and is held at
    // 0.
    const float clearance = head.y - fighter->bodyHeight * 0.5f;
    return clearance < 0.0f ? 0.0f : clearance;
}

int32_t BattleFx_ResetFighterPlacement(BattleFxFighter* fighter) {
    const bool side0 = SideIndex(fighter) == 0;
    // 0xC000 stored in 16 bits is -0x4000, the facing Battle_GetSideFacing gives for side 1.
    fighter->model.rotation = Vec3s{0, int16_t(side0 ? 0x4000 : 0xC000), 0};
    BattleFx_GetHomePosition(fighter, &fighter->model.position);
    return fighter->model.model;
}

void BattleFx_GetHomePosition(BattleFxFighter* fighter, Vec3f* out) {
    const float x = HomeX(fighter->model.model);
    // Species 208 stands at x -325 on side 0 and at 325 on side 1.
    out->x = SideIndex(fighter) == 0 ? -x : x;
    out->y = fighter->homeHeight;
    out->z = 0.0f;
}

namespace {

// Where a context's five values come from: a group of the anchor record, or bytes of a species
// record row with the anchor from another row's byte.
struct ContextSource {
    // Points into the fighter's anchor or species record without copying, so it is valid only as
    // long as that record is.
    const uint8_t* values;  // x, y, z, scale
    int32_t anchor;
};

// Group numbers index the 16 groups of the anchor record. The result -1 sends Source on to the
// contexts kept in species rows.
int32_t ContextGroup(int32_t context) {
    switch (context) {
        case 252: case 253: case 272: case 273: return 0;
        case 254: return 1;
        case 271: case 296: return 2;
        case 256: return 3;
        case 257: case 258: case 259: return 4;
        case 260: return 5;
        case 261: return 6;
        case 264: return 7;
        case 265: case 266: return 8;
        case 267: return 9;
        case 268: return 10;
        case 269: case 270: case 295: return 11;
        case 280: return 12;
        case 276: case 277: case 278: case 279: return 13;
        case 274: case 290: case 292: case 298: case 299: return 14;
        case 291: return 15;
        default: return -1;
    }
}

// Finds the bytes behind a context, or returns false when the context is unknown or its record is
// not there. The output is set only on success.
bool Source(BattleFxFighter* fighter, int32_t context, ContextSource* out) {
    const int32_t group = ContextGroup(context);
    if (group >= 0) {
        if (fighter->anchors == nullptr) return false;
        out->values = fighter->anchors->groups[group];
        // The fifth byte of a group is its anchor id, after x, y, z and scale.
        out->anchor = out->values[4];
        return true;
    }
    int32_t row, first, anchorRow, anchorByte;
    switch (context) {
        case 255: row = 82; first = 16; anchorRow = 254; anchorByte = 2; break;
        case 281: row = 253; first = 16; anchorRow = 253; anchorByte = 3; break;
        // With rows of 20 bytes, these contexts read their values from byte 253 * 20 + 12 = 5072
        // and their anchor from byte 5062.
        case 282: case 283: case 294: row = 253; first = 12; anchorRow = 253; anchorByte = 2; break;
        default: return false;
    }
    if (fighter->speciesRecord == nullptr) return false;
    out->values = SpeciesRow(fighter, row) + first;
    out->anchor = SpeciesRow(fighter, anchorRow)[anchorByte];
    return true;
}

int32_t ContextValue(BattleFxFighter* fighter, int32_t context, int32_t index) {
    ContextSource source;
    if (!Source(fighter, context, &source)) return 0;
    // Offsets are signed and the scale is not: a byte of 0xF6 is -10 as an offset but 246 as a
    // scale.
    return index < 3 ? int32_t(int8_t(source.values[index])) : int32_t(source.values[index]);
}

}  // namespace

int32_t BattleFx_GetContextOffsetX(BattleFxFighter* fighter, int32_t context) {
    return ContextValue(fighter, context, 0);
}

int32_t BattleFx_GetContextOffsetY(BattleFxFighter* fighter, int32_t context) {
    const bool raised = (BattleFx_SideFlags(SideIndex(fighter)) & 2) != 0;
    const int32_t species = fighter->model.model;
    // The special heights apply only while the side is raised and has an anchor record; otherwise
    // the context's plain y is used.
    if (raised && fighter->anchors != nullptr) {
        const auto groupY = [&](int32_t group) { return int32_t(int8_t(fighter->anchors->groups[group][1])); };
        if (context == 260 || context == 271 || context == 296) {
            const int32_t base = ContextValue(fighter, context, 1);
            // Applies to species 163 only: a base of 10 gives 40 in context 260 and 45 in the
            // other two.
            const int32_t last = context == 260 ? 30 : 35;
            switch (species) {
                case 84: return base + 45;
                case 85: return base + 40;
                case 163: return base + last;
                default: return base;
            }
        }
        if (context == 269 || context == 270 || context == 295) {
            // These contexts normally use group 11. While raised, species 163 keeps that group's y
            // plus 35 and the others take the y of group 2.
            return species == 163 ? groupY(11) + 35 : groupY(2);
        }
    }
    return ContextValue(fighter, context, 1);
}

int32_t BattleFx_GetContextOffsetZ(BattleFxFighter* fighter, int32_t context) {
    return ContextValue(fighter, context, 2);
}

// A context without a source gives 0 here, not 100 percent, so callers must be ready for a zero
// scale.
int32_t BattleFx_GetContextScale(BattleFxFighter* fighter, int32_t context) {
    return ContextValue(fighter, context, 3);
}

int32_t BattleFx_GetContextAnchor(BattleFxFighter* fighter, int32_t context) {
    ContextSource source;
    // An anchor id of 0 and a missing source give the same answer.
    return Source(fighter, context, &source) ? source.anchor : 0;
}

int32_t BattleFx_ListHasValue(int32_t value, const void* list, int32_t length) {
    if (list == nullptr || length <= 0) return 0;
    // The length is in bytes and an odd last byte is ignored: 7 bytes hold 3 entries.
    const int32_t count = length / 2;
    const bool image = lift_is_lifted(list);
    const auto* bytes = static_cast<const uint8_t*>(list);
    const auto* values = static_cast<const uint16_t*>(list);
    for (int32_t i = 0; i < count; i++) {
        // Entries in a lifted image are joined from bytes, high byte first; other lists are
        // already in host order.
        const uint16_t entry = image ? Be16(bytes + 2 * i) : values[i];
        // Only the low 16 bits of the value are compared, so -1 matches an entry of 0xFFFF.
        if (entry == uint16_t(value)) return 1;
    }
    return 0;
}

void BattleFx_Nothing() {}
int32_t BattleFx_ReturnZero() { return 0; }

// The credits parade's model slots (loading, placing, the model matrix, the refill), the backdrop
// and the routines the task tables name: set-up, motion and camera routines.
//
// The ten model slots (loaders on slots 0-3, copies of slot 0's model on 4-9), loading, placing (a
// shot beyond the 39 placement rows loads no models), the model matrix, the refill (ending at entry
// 14 of the row or 26 of the item list), the backdrop and every routine the task tables name, at
// its console address in `game/link/fragment67.json`. A slot whose model did not load is hidden and
// not animated. The screen has two frame buffers, not three: with three the next screen crashed in
// its first frames (see the notes).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "fragments/scene_player/credits.h"
#include "graphics/screen.h"
#include "graphics/vectors.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "data/model_table.h"
#include "models/objects.h"
#include "port/address/image_bytes.h"

namespace {

// A placement row holds three big-endian tables of 14 entries in turn: positions (12 bytes each)
// at 0, rotations (6 each) at 168 and lifts (4 each) at 252. 168 + 84 + 56 gives the 308 bytes of
// kPlacementRowSize, so a change to one table moves the offsets used in the placing functions.
constexpr uint32_t kPlacements = 0x829139C0;
constexpr uint32_t kPlacementRowSize = 308;
constexpr uint32_t kVariant = 0x82912F10;
constexpr uint32_t kItemList = 0x829137A8;
constexpr uint32_t kItemPlaces = 0x82913820;
constexpr uint32_t kDirections = 0x829137E0;
constexpr uint32_t kThreeInTurn[3] = {0x829131CC, 0x829131D6, 0x829131E0};
constexpr uint32_t kGroupRows[3] = {0x829131EC, 0x829131F8, 0x82913204};
// Set on a slot once its matrix is this code's business: Credits_UpdateSlotMatrix then has to run
// after a change of position or rotation for the change to show.
constexpr uint8_t kMatrixBit = 0x10;
constexpr uint8_t kAdvancesBit = 0x20;
constexpr uint8_t kAnimationBit = 0x40;
// The values of the shared fill counter at which a row or the item list is used up; fill is the
// index of the next entry to place.
constexpr uint8_t kRowEnd = 14;
constexpr uint8_t kItemsEnd = 26;

CreditsScene& S() {
    return gCredits;
}

// The cast to int16_t gives the sign back: bytes FF 38 read as -200, not 65336.
int16_t Be16(const uint8_t* p) {
    return int16_t(p[0] << 8 | p[1]);
}
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// The bits are assembled in host order first and then copied, because reading a float through a
// cast pointer would break the aliasing rules.
float BeFloat(const uint8_t* p) {
    const uint32_t bits = Be32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool Fifty() {
    return S().rate == 50;
}
// Picks the per-frame step for the display rate. The pairs keep the speed per second: 1.5 at 60
// and 1.8 at 50 both make 90 units a second.
float Step(float at60, float at50) {
    return Fifty() ? at50 : at60;
}
// The same choice for frame counts; both values are written out by the caller, such as 90 with 72
// or 40 with 33.
int32_t Frames(int32_t at60, int32_t at50) {
    return Fifty() ? at50 : at60;
}

uint32_t VariantWord() {
    const uint8_t* p = lift_get_image_bytes(kVariant, 4);
    return p != nullptr ? Be32(p) : 0;
}

// The current shot's placement row; none beyond the table's 39 rows.
const uint8_t* Placement() {
    const int32_t shot = S().shot;
    return shot >= 0 && shot < kCreditsPlacementRows
               ? lift_get_image_bytes(kPlacements + kPlacementRowSize * uint32_t(shot), kPlacementRowSize)
               : nullptr;
}

// Returns 0 for an index outside the list or bytes that can't be read, and callers take 0 as no
// model to load.
int32_t ItemSpecies(int32_t i) {
    const uint8_t* p = i >= 0 && i < kCreditsItemCount ? lift_get_image_bytes(kItemList + 2u * uint32_t(i), 2) : nullptr;
    return p != nullptr ? Be16(p) : 0;
}

const uint8_t* ItemPlace(int32_t i) {
    return i >= 0 && i < kCreditsItemCount ? lift_get_image_bytes(kItemPlaces + 16u * uint32_t(i), 16) : nullptr;
}

// Slots from 4 up own no loader and borrow slot 0's, whose model they copy.
ModelLoader* LoaderOf(int32_t slot) {
    return slot >= 0 && slot < 4 ? S().slots[slot].loader : S().slots[0].loader;
}

void Hide(ModelObject* o, bool hidden) {
    o->node.option = uint8_t(hidden ? o->node.option | kObjectHidden : o->node.option & ~kObjectHidden);
}
// Stops the object's animation from advancing by itself. The motion routines repeat this in each
// frame, which also covers a model placed in the middle of a shot.
void Hold(ModelObject* o) {
    o->node.option = uint8_t(o->node.option & ~kAdvancesBit);
}
int32_t Alpha(const ModelObject* o) {
    return o->fade;
}
// Clamps to 0..255 before the fade is stored, so callers may step past either end.
void SetAlpha(ModelObject* o, int32_t a) {
    Obj3D_SetFade(o, a < 0 ? 0 : a > 255 ? 255 : a);
}
void AlphaToward(ModelObject* o, int32_t target, int32_t step) {
    SetAlpha(o, Math_StepToward(Alpha(o), target, step, step));
}

// Asks a slot's loader for a model; true when a reply is due (a load the loader refuses, for want
// of a buffer, is never answered, so nothing waits for it).
bool Request(int32_t slot, int32_t species) {
    ModelLoader* l = LoaderOf(slot);
    // A slot without its own loader is turned away, since a load through slot 0's loader would
    // change the model under the copies.
    if (l == nullptr || slot >= 4) {
        return false;
    }
    // The object leaves the scene before its loader is asked for another model, so it is not drawn
    // from a graph that is being replaced.
    Obj3D_Detach(&S().slots[slot].object);
    ModelLoader_RequestModel(l, species, VariantWord());
    return (l->pending & kRequestModel) != 0;
}

// The blocking form, for set-up routines. During a shot Credits_Refill uses Request alone and
// polls in later frames, so the motion does not stall.
void RequestAndWait(int32_t slot, int32_t species) {
    if (Request(slot, species)) {
        ModelLoader_WaitModel(S().slots[slot].loader);
    }
}

// Sets a slot's object up on a loader's model graph (nothing drawn when the model did not load).
void InitObject(int32_t slot, int32_t species, ModelLoader* loader) {
    CreditsSlot& s = S().slots[slot];
    GraphNode* graph = loader != nullptr ? ModelLoader_GetModelGraph(loader) : nullptr;
    if (graph != nullptr) {
        Obj3D_Init(&s.object, 0, species, graph);
        Obj3D_LoadAnimation(loader, &s.object, 0);
    } else {
        // The species is still recorded without a graph, because the motion routines and
        // Credits_UpdateSlotMatrix go by object.model.
        s.object.model = int16_t(species);
        Hide(&s.object, true);
    }
    // Cleared after Obj3D_Init and the animation load, so that nothing they leave in the option
    // byte brings the bit back.
    s.object.node.option = uint8_t(s.object.node.option & ~kAnimationBit);
    // The factor 0.05 is also applied to the model offset in Credits_UpdateSlotMatrix; the two
    // must change together or the model shifts against its position. The slot matrix itself
    // carries no scale.
    const float scale = ModelDb_GetScale(species) * 0.05f;
    s.object.scale = {scale, scale, scale};
}

// An object set up on a loaded model (a slot whose model did not load has none to animate).
bool HasModel(const ModelObject* o) {
    return o->node.first_child != nullptr;
}

void SetFrame(ModelObject* o, int32_t frame) {
    if (HasModel(o)) {
        Anim_SetFrame(o, frame);
    }
}

// Reads the animation through LoaderOf, so it suits a slot that shows its own loader's model.
// Copies in slots 1-3 show slot 0's model and can't go through here.
void StartAnimation(int32_t slot, int32_t n) {
    ModelObject* o = &S().slots[slot].object;
    if (HasModel(o)) {
        Obj3D_LoadAnimation(LoaderOf(slot), o, n);
    }
}

// Acts only when the current animation has finished: a negative n rewinds the same animation to
// frame 0, any other n starts animation n. Called once a frame, it makes a loop.
void RestartFinished(int32_t slot, int32_t n) {
    ModelObject* o = &S().slots[slot].object;
    if (HasModel(o) && Anim_IsFinished(o)) {
        if (n < 0) {
            SetFrame(o, 0);
        } else {
            StartAnimation(slot, n);
        }
    }
}

// Places the entry at fill in a slot whose model is ready. The order matters: placing reads fill
// and sets position and rotation, the matrix is built from those, and fill moves on last so that
// the next free slot takes the next entry.
void Fill(int32_t slot, bool items) {
    CreditsSlot& s = S().slots[slot];
    s.used = 1;
    if (items) {
        Credits_PlaceSlotFromItems(slot, S().fill);
    } else {
        Credits_PlaceSlotFromShot(slot, S().fill);
    }
    Credits_UpdateSlotMatrix(slot);
    s.object.node.option |= kMatrixBit;
    S().fill++;
}

// Recomputes the matrices of slots in use among the first n; a slot waiting for its model is left
// alone.
void UpdateMatrices(int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        if (S().slots[i].used != 0) {
            Credits_UpdateSlotMatrix(i);
        }
    }
}

// The straight motions: an axis step, a turn, held or not, ending past a limit.
struct Straight {
    int32_t slots;
    int32_t axis;  // 0 x, 1 y, 2 z
    float step60, step50;
    int32_t angle;  // -1 none
    int16_t turn;
    bool held;
    float limit;
    bool above;  // ends at >= limit, else at <= limit
};
// The end test handed to Credits_Refill receives only a slot, so the running motion reaches
// StraightEnded through this pointer. It outlives the call, which is why the callers' Straight
// objects are static.
const Straight* g_motion = nullptr;

float& Axis(Vec3f& v, int32_t axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

bool StraightEnded(CreditsSlot* s) {
    const float v = Axis(s->position, g_motion->axis);
    return g_motion->above ? v >= g_motion->limit : v <= g_motion->limit;
}

// One frame of a straight motion: move, turn and hold the slots in use, run the extra step, then
// replace those past the limit, rebuild matrices and test for the end of the shot. Matrices come
// after the moves so that the picture shows this frame's positions.
void RunStraight(const Straight& m, void (*extra)(int32_t) = nullptr) {
    for (int32_t i = 0; i < m.slots; i++) {
        CreditsSlot& s = S().slots[i];
        if (s.used == 0) {
            continue;
        }
        Axis(s.position, m.axis) += Step(m.step60, m.step50);
        if (m.angle >= 0) {
            s.rotation[m.angle] = int16_t(s.rotation[m.angle] + m.turn);
        }
        if (m.held) {
            Hold(&s.object);
        }
        if (extra != nullptr) {
            extra(i);
        }
    }
    // Must be set before Credits_Refill, which calls StraightEnded.
    g_motion = &m;
    Credits_Refill(m.slots, StraightEnded, false);
    UpdateMatrices(m.slots);
    Credits_CheckShotEnd();
}

// Aims at height h on the vertical axis and puts the eye at the given distance and angles from
// that point. The angles and distance are stored even without a camera, and the default case of
// Credits_CameraGroup reads them back.
void Camera(float h, int16_t elevation, int16_t azimuth, int16_t distance) {
    CreditsScene& c = S();
    c.elevation = elevation;
    c.azimuth = azimuth;
    c.distance = distance;
    if (CameraNode* cam = c.camera) {
        cam->target = {0.0f, h, 0.0f};
        Vec3f_AddPolar(&cam->target, &cam->eye, float(distance), elevation, azimuth);
    }
}

void FadeInFirst() {
    Screen_FadeIn(8);
}

// A set-up routine puts the routine of the replacement word in its own place of list A.
void ReplaceSelf() {
    const uint8_t* p = lift_get_image_bytes(0x82912F80, 4);
    // The word is a console address, turned into a host function by lookup. If the word can't be
    // read or the lookup finds nothing, Credits_Empty takes the place, so the set-up still runs
    // only once.
    LinkFunction f = p != nullptr ? lift_find_code(Be32(p)) : nullptr;
    S().list_a[S().task_index & 3] = f != nullptr ? reinterpret_cast<CreditsTask>(f) : &Credits_Empty;
}

// Shots 36, 37 and 38 map to rows 0, 1 and 2; other shots fall back to row 0.
int32_t GroupIndex() {
    return S().shot >= 36 && S().shot <= 38 ? S().shot - 36 : 0;
}

// Layout of the 12 bytes: animation at 0, first frame at 1, then big-endian shorts for the
// fade-out count at 2, sprite x at 4, sprite y at 6, target x at 8 and the count at which the
// sprite starts to slide at 10.
const uint8_t* GroupRow() {
    return lift_get_image_bytes(kGroupRows[GroupIndex()], 12);
}

// Bytes 0-2 are the animations of slots 0-2; the shorts at 4 and 6 are the counts at which slots 1
// and 2 come in. Shot 33 uses the second row, shot 34 the third, other shots the first.
const uint8_t* ThreeInTurnRow() {
    const int32_t k = S().shot == 33 ? 1 : S().shot == 34 ? 2 : 0;
    return lift_get_image_bytes(kThreeInTurn[k], 10);
}

// Turns a slot toward the camera's eye by yaw alone, so the figure stays upright. The caller has
// to rebuild the matrix afterwards.
void Face(int32_t slot) {
    CreditsSlot& s = S().slots[slot];
    if (const CameraNode* cam = S().camera) {
        float distance = 0.0f;
        int16_t pitch = 0, yaw = 0;
        Vec3f_DistAngles(&s.position, &cam->eye, &distance, &pitch, &yaw);
        s.rotation[1] = yaw;
    }
}

}  // namespace

// ---- Slots ----

void Credits_InitSlots() {
    ModelLoader_Init();
    for (int32_t i = 0; i < kCreditsSlots; i++) {
        CreditsSlot& s = S().slots[i];
        // The slot is cleared before its object joins the scene and before the loader is stored;
        // clearing later would wipe the links and the loader pointer.
        std::memset(&s, 0, sizeof s);
        Scene_AddObject(&s.object);
        s.loader = i < 4 ? ModelLoader_Create(5) : nullptr;
    }
    for (ModelObject& o : S().backdrop) {
        std::memset(&o, 0, sizeof o);
    }
}

// Sets slot up on its loader's model and reads entry e of the shot's row. For e = 3 the position
// is at byte 36, the rotation at 168 + 18 = 186 and the lift at 252 + 12 = 264. Without a row, or
// with e out of range, the slot keeps its former place.
void Credits_PlaceSlotFromShot(int32_t slot, int32_t e) {
    CreditsSlot& s = S().slots[slot];
    const int32_t species = Credits_RowSpecies(e);
    InitObject(slot, species, LoaderOf(slot));
    if (const uint8_t* p = Placement(); p != nullptr && e >= 0 && e < kCreditsEntries) {
        const uint8_t* pos = p + 12 * e;
        s.position = {BeFloat(pos), BeFloat(pos + 4), BeFloat(pos + 8)};
        const uint8_t* rot = p + 168 + 6 * e;
        for (int32_t k = 0; k < 3; k++) {
            s.rotation[k] = Be16(rot + 2 * k);
        }
        s.lift = BeFloat(p + 252 + 4 * e);
    }
}

// An item row is 16 bytes: three floats for the position and, at byte 12, the path number that
// picks both the flight direction and the exit edge in Credits_Items. Items have no rotation or
// lift of their own, so values left by an earlier model are cleared.
void Credits_PlaceSlotFromItems(int32_t slot, int32_t i) {
    CreditsSlot& s = S().slots[slot];
    InitObject(slot, ItemSpecies(i), LoaderOf(slot));
    s.rotation[0] = s.rotation[1] = s.rotation[2] = 0;
    s.lift = 0.0f;
    if (const uint8_t* p = ItemPlace(i)) {
        s.position = {BeFloat(p), BeFloat(p + 4), BeFloat(p + 8)};
        s.path = p[12];
    }
}

void Credits_PlaceCopyFromShot(int32_t slot, int32_t e) {
    CreditsSlot& s = S().slots[slot];
    Obj3D_Detach(&s.object);
    // Slot 0's current animation is noted here because InitObject starts the copy on animation 0;
    // the load below then puts the copy on the same one as slot 0.
    const int16_t animation = S().slots[0].object.anim.id;
    InitObject(slot, Credits_RowSpecies(e), S().slots[0].loader);
    if (HasModel(&s.object)) {
        // Names slot 0's loader directly: for slots 1-3 LoaderOf would give their own loader,
        // which does not hold this model.
        Obj3D_LoadAnimation(S().slots[0].loader, &s.object, animation);
    }
    if (const uint8_t* p = Placement(); p != nullptr && e >= 0 && e < kCreditsEntries) {
        const uint8_t* pos = p + 12 * e;
        s.position = {BeFloat(pos), BeFloat(pos + 4), BeFloat(pos + 8)};
        const uint8_t* rot = p + 168 + 6 * e;
        for (int32_t k = 0; k < 3; k++) {
            s.rotation[k] = Be16(rot + 2 * k);
        }
        s.lift = BeFloat(p + 252 + 4 * e);
    }
}

// Blocks until the first n entries, four at most, are loaded and placed in the slots of the same
// number. fill counts the placed ones: with four valid entries it ends at 4, the entry
// Credits_Refill takes next.
void Credits_LoadShotModels(int32_t n) {
    CreditsScene& c = S();
    c.shot_frame = 0;
    c.fill = 0;
    // All four loader slots are released even when n is smaller, so that none from the shot before
    // goes on moving.
    for (int32_t i = 0; i < 4; i++) {
        c.slots[i].used = 0;
    }
    Credits_ResetLabels();
    for (int32_t j = 0; j < n && j < 4; j++) {
        const int32_t species = Credits_RowSpecies(j);
        if (species == 0 || Placement() == nullptr) {
            continue;
        }
        // The slot counts as used even if its load fails. InitObject then hides it, but it still
        // moves and reaches its end, so the row goes on with the next entry.
        c.slots[j].used = 1;
        RequestAndWait(j, species);
        Credits_PlaceSlotFromShot(j, j);
        Credits_UpdateSlotMatrix(j);
        c.slots[j].object.node.option |= kMatrixBit;
        c.fill++;
    }
}

// The counterpart of Credits_LoadShotModels for the item list, with the same use of fill; an item
// of species 0 leaves its slot unused.
void Credits_LoadItemModels(int32_t n) {
    CreditsScene& c = S();
    c.shot_frame = 0;
    c.fill = 0;
    for (int32_t i = 0; i < 4; i++) {
        c.slots[i].used = 0;
    }
    Credits_ResetLabels();
    for (int32_t j = 0; j < n && j < 4; j++) {
        const int32_t species = ItemSpecies(j);
        if (species == 0) {
            continue;
        }
        c.slots[j].used = 1;
        RequestAndWait(j, species);
        Credits_PlaceSlotFromItems(j, j);
        Credits_UpdateSlotMatrix(j);
        c.slots[j].object.node.option |= kMatrixBit;
        c.fill++;
    }
}

// Builds the matrix so that the model turns about a point set by its lift instead of its own
// origin. With no model offset and a lift of 10, d[1] is -10: unturned, the y translation is -10 +
// position.y + 10, just position.y; rolled half a turn it is position.y + 20, the origin having
// swung over the pivot.
void Credits_UpdateSlotMatrix(int32_t slot) {
    CreditsSlot& s = S().slots[slot];
    // Zeroed first, so a lookup that writes nothing gives no offset.
    float o[3] = {};
    ModelDb_GetOffset(s.object.model, o);
    const float d[3] = {0.05f * o[0], 0.05f * o[1] - s.lift, 0.05f * o[2]};
    float r[4][4];
    Credits_RotationMatrix(r, s.rotation);
    const float p[3] = {s.position.x, s.position.y - d[1], s.position.z};
    for (int32_t row = 0; row < 3; row++) {
        for (int32_t col = 0; col < 4; col++) {
            s.object.matrix[row][col] = r[row][col];
        }
    }
    // Vectors are rows here, so the translation sits in row 3 and the offset is turned by the
    // rotation before the position is added.
    for (int32_t col = 0; col < 3; col++) {
        s.object.matrix[3][col] = d[0] * r[0][col] + d[1] * r[1][col] + d[2] * r[2][col] + p[col];
    }
    s.object.matrix[3][3] = 1.0f;
}

// Builds the rotation about x, then y, then z, for row vectors. Angles are 16-bit with a full
// circle of 65536.
void Credits_RotationMatrix(float m[4][4], const int16_t* a) {
    // The low four bits are dropped, leaving 4096 steps: 0x4000 becomes 1024, a quarter turn. The
    // unsigned cast comes before the shift so that a negative angle wraps to the same direction:
    // 0xE600 becomes 3680.
    auto sn = [](int16_t v) { return std::sin(float(uint16_t(v) >> 4) * float(2.0 * std::numbers::pi / 4096.0)); };
    auto cs = [](int16_t v) { return std::cos(float(uint16_t(v) >> 4) * float(2.0 * std::numbers::pi / 4096.0)); };
    const float s0 = sn(a[0]), c0 = cs(a[0]), s1 = sn(a[1]), c1 = cs(a[1]), s2 = sn(a[2]), c2 = cs(a[2]);
    const float rows[4][4] = {{c1 * c2, c1 * s2, -s1, 0},
                              {s0 * s1 * c2 - c0 * s2, s0 * s1 * s2 + c0 * c2, s0 * c1, 0},
                              {c0 * s1 * c2 + s0 * s2, c0 * s1 * s2 - s0 * c2, c0 * c1, 0},
                              {0, 0, 0, 1}};
    std::memcpy(m, rows, sizeof rows);
}

int32_t Credits_ModelOffset(int32_t model, float out[3]) {
    return ModelDb_GetOffset(model, out);
}

// Runs a two-step cycle for each slot. A used slot for which ended is true is freed and asks for
// the species at fill; a free slot is polled and, once its model has arrived, filled with the
// entry at fill. A slot freed in one call is filled in a later call at the earliest. The row stops
// at entry 14 or at a species of 0.
void Credits_Refill(int32_t n, bool (*ended)(CreditsSlot*), bool hide) {
    CreditsScene& c = S();
    for (int32_t j = 0; j < n && j < 4; j++) {
        CreditsSlot& s = c.slots[j];
        if (s.used != 0) {
            if (!ended(&s)) {
                continue;
            }
            s.used = 0;
            if (hide) {
                Hide(&s.object, true);
            }
            if (c.fill != kRowEnd && Credits_RowSpecies(c.fill) != 0) {
                Request(j, Credits_RowSpecies(c.fill));
            }
        } else if (s.loader != nullptr && ModelLoader_PollModel(s.loader) != 0 && c.fill != kRowEnd &&
                   Credits_RowSpecies(c.fill) != 0) {
            Fill(j, false);
        }
    }
}

void Credits_InitBackdrop() {
    CreditsScene& c = S();
    // The x positions come from the first three entries of row 0, whatever the current shot is; y
    // and z stay 0.
    const uint8_t* p = lift_get_image_bytes(kPlacements, 12 * 3);
    for (int32_t i = 0; i < 3; i++) {
        ModelObject& o = c.backdrop[i];
        // Detached before it is added, so that a repeated set-up does not link the object into the
        // scene twice.
        Obj3D_Detach(&o);
        Scene_AddObject(&o);
        if (c.backdrop_graph != nullptr) {
            Obj3D_Init(&o, 0, -1, c.backdrop_graph);
            Obj3D_SetAnimation(&o, 0);
        }
        // The parts stay hidden until Credits_ComeInWithBackdrop shows them one by one.
        Hide(&o, true);
        o.scale = {0.5f, 0.5f, 0.5f};
        o.position = {p != nullptr ? BeFloat(p + 12 * i) : 0.0f, 0.0f, 0.0f};
    }
}

// Takes the four loader slots out of the scene and marks them free; their loaders are kept for
// further requests.
void Credits_FreeSlots() {
    for (int32_t i = 0; i < 4; i++) {
        Obj3D_Detach(&S().slots[i].object);
        S().slots[i].used = 0;
    }
}

int32_t Credits_FillAtRowEnd() {
    return S().fill == kRowEnd ? 1 : 0;
}
int32_t Credits_FillAtItemsEnd() {
    return S().fill == kItemsEnd ? 1 : 0;
}
int32_t Credits_CanRefill() {
    return Credits_RowSpecies(S().fill) != 0 && S().fill != kRowEnd ? 1 : 0;
}

// Picks a start frame from which a further frames end on a loop boundary, and returns the whole
// loops in a. For a 30-frame animation and a = 42 it starts at 30 * 2 - 42 = 18, and 18 + 42 = 60
// is the end of the second loop; it returns 1. Without a model, a header or any frames it returns
// 0 and changes nothing.
int32_t Credits_SetAnimationLoopEnd(ModelObject* object, int32_t a) {
    const int32_t c = object != nullptr && HasModel(object) && object->anim.header != nullptr
                          ? int32_t(anim_frame_count(object->anim.header))
                          : 0;
    if (c <= 0) {
        return 0;
    }
    Anim_SetFrame(object, c * (a / c + 1) - a);
    return a / c;
}

void Credits_RequestSlot(int32_t slot, int32_t species) {
    Request(slot, species);
}

// Copies go into slots 1 to n - 1, since slot 0 is the original. They are placed hidden with no
// matrix yet; Credits_Group computes it before they are drawn.
void Credits_PlaceCopies(int32_t n) {
    for (int32_t k = 1; k < n && k < kCreditsSlots; k++) {
        Credits_PlaceCopyFromShot(k, k);
        CreditsSlot& s = S().slots[k];
        Hide(&s.object, true);
        s.used = 1;
        s.object.node.option |= kMatrixBit;
    }
}

// The second argument is ignored: the entry comes from the shared fill counter, which this call
// advances.
void Credits_FillSlotFromShot(int32_t slot, int32_t) {
    Fill(slot, false);
}

void Credits_FillSlotFromItems(int32_t slot, int32_t) {
    Fill(slot, true);
}

// ---- Set-up routines ----

void Credits_SetUpFourWithPaths() {
    FadeInFirst();
    Credits_LoadShotModels(4);
    Credits_ResetPaths();
    for (int32_t i = 0; i < 4; i++) {
        // A counter of 0 is the sign for Credits_FollowPaths to start the slot's animation, so an
        // old count must not survive into the shot.
        S().slots[i].counter = 0;
    }
    ReplaceSelf();
}

void Credits_SetUpThreeWithPaths() {
    FadeInFirst();
    Credits_LoadShotModels(3);
    Credits_ResetPaths();
    for (int32_t i = 0; i < 4; i++) {
        S().slots[i].counter = 0;
    }
    ReplaceSelf();
}

void Credits_SetUpTwo() {
    FadeInFirst();
    Credits_LoadShotModels(2);
    ReplaceSelf();
}

void Credits_SetUpFourFading() {
    FadeInFirst();
    Credits_LoadShotModels(4);
    for (int32_t i = 0; i < 4; i++) {
        // Full transparency at the start lets a motion routine bring the models in through
        // AlphaToward.
        SetAlpha(&S().slots[i].object, 0);
    }
    ReplaceSelf();
}

void Credits_SetUpThreeCounting() {
    FadeInFirst();
    Credits_LoadShotModels(3);
    // Staggered lifetimes: under Credits_FadeInOut the three models fade out 30 frames apart at 60
    // (24 at 50), so the slots are not all replaced at once.
    const int32_t counters[3] = {Frames(90, 72), Frames(120, 96), Frames(150, 120)};
    for (int32_t i = 0; i < 3; i++) {
        SetAlpha(&S().slots[i].object, 0);
        S().slots[i].counter = uint16_t(counters[i]);
    }
    ReplaceSelf();
}

void Credits_SetUpThreeAlone() {
    FadeInFirst();
    Credits_LoadShotModels(3);
    for (int32_t i = 0; i < 3; i++) {
        SetAlpha(&S().slots[i].object, 0);
        S().slots[i].counter = 0;
    }
    // Slots 1 and 2 are loaded and placed now, but marked unused and hidden. Credits_ThreeInTurn
    // brings them in later without a load in the middle of the shot.
    for (int32_t i = 1; i < 3; i++) {
        S().slots[i].used = 0;
        Hide(&S().slots[i].object, true);
    }
    ReplaceSelf();
}

void Credits_SetUpGroup() {
    FadeInFirst();
    Credits_LoadShotModels(1);
    CreditsScene& c = S();
    if (const uint8_t* g = GroupRow()) {
        // Must come before Credits_PlaceCopies, which gives the copies the animation slot 0 has at
        // that time.
        StartAnimation(0, g[0]);
        SetFrame(&c.slots[0].object, g[1]);
        c.sprite_x = Be16(g + 4);
        c.sprite_y = Be16(g + 6);
        c.sprite_target_x = Be16(g + 8);
    }
    c.slots[0].counter = 0;
    // From here fill is no longer a row entry but the slot of the newest visible figure, which
    // Credits_Group moves from 0 to 5.
    c.fill = 0;
    Credits_PlaceCopies(6);
    ReplaceSelf();
}

void Credits_SetUpWithBackdrop() {
    FadeInFirst();
    for (int32_t i = 0; i < 4; i++) {
        Obj3D_Detach(&S().slots[i].object);
    }
    Credits_InitBackdrop();
    Credits_LoadShotModels(3);
    for (int32_t i = 0; i < 4; i++) {
        Hide(&S().slots[i].object, true);
    }
    // Hidden and transparent as well: Credits_ComeInWithBackdrop unhides a model at its moment and
    // then raises the alpha from 0.
    for (int32_t i = 0; i < 3; i++) {
        SetAlpha(&S().slots[i].object, 0);
    }
    // Slot 0's counter is the clock for all three entrances, so it has to start at 0.
    S().slots[0].counter = 0;
    ReplaceSelf();
}

void Credits_SetUpItems() {
    FadeInFirst();
    Credits_LoadItemModels(3);
    ReplaceSelf();
}

// ---- Motion routines ----

void Credits_SlideLeftSpinning() {
    static const Straight m{4, 0, -1.5f, -1.8f, 2, 1820, true, -80.0f, false};
    RunStraight(m);
}
void Credits_SlideRightSpinning() {
    static const Straight m{4, 0, 1.5f, 1.8f, 2, -1820, true, 80.0f, true};
    RunStraight(m);
}
void Credits_SlideRight() {
    static const Straight m{4, 0, 1.2f, 1.44f, -1, 0, false, 70.0f, true};
    RunStraight(m);
}
void Credits_SlideLeft() {
    static const Straight m{4, 0, -1.2f, -1.44f, -1, 0, false, -70.0f, false};
    RunStraight(m);
}
void Credits_RiseTurning() {
    static const Straight m{4, 1, 2.0f, 2.4f, 1, 1820, false, 65.0f, true};
    RunStraight(m);
}
void Credits_SinkTurning() {
    static const Straight m{4, 1, -2.0f, -2.4f, 1, -1820, false, -70.0f, false};
    RunStraight(m);
}

// Moves toward positive z until 80. Model 120 spins about 20 degrees a frame with its animation
// held, and model 227 is kept looping on animation 8.
void Credits_ComeForward() {
    static const Straight m{4, 2, 3.0f, 3.6f, -1, 0, false, 80.0f, true};
    RunStraight(m, [](int32_t i) {
        CreditsSlot& s = S().slots[i];
        if (s.object.model == 120) {
            s.rotation[1] = int16_t(s.rotation[1] + 3640);
            Hold(&s.object);
        } else if (s.object.model == 227) {
            if (s.object.anim.id != 8) {
                StartAnimation(i, 8);
            }
            RestartFinished(i, -1);
        }
        // Drawn only between z = -210 and z = 80. The refill is called without hiding, so this
        // test also removes a model that has reached the end when no further entry replaces it.
        Hide(&s.object, s.position.z <= -210.0f || s.position.z >= 80.0f);
    });
}

namespace {
bool PastZ100(CreditsSlot* s) {
    return s->position.z >= 100.0f;
}
bool PastZ150(CreditsSlot* s) {
    return s->position.z >= 150.0f;
}
bool CounterDone(CreditsSlot* s) {
    return s->counter == 0;
}
// The refill, with what a slot placed by it starts with.
void RefillPlacing(int32_t n, bool (*ended)(CreditsSlot*), bool hide, void (*placed)(CreditsSlot*)) {
    uint8_t used[4] = {};
    for (int32_t i = 0; i < n && i < 4; i++) {
        used[i] = S().slots[i].used;
    }
    Credits_Refill(n, ended, hide);
    for (int32_t i = 0; i < n && i < 4; i++) {
        if (used[i] == 0 && S().slots[i].used != 0) {
            placed(&S().slots[i]);
        }
    }
}
}  // namespace

void Credits_WalkAlongAngle() {
    for (int32_t i = 0; i < 2; i++) {
        CreditsSlot& s = S().slots[i];
        if (s.used == 0) {
            continue;
        }
        // The start is copied because the result is written to the position it is computed from.
        const Vec3f from = s.position;
        Vec3f_AddPolar(&from, &s.position, Step(3.0f, 3.6f), 0, s.rotation[1]);
        const int16_t m = s.object.model;
        if (m == 144 || m == 146 || m == 164) {
            // Animation 9 is started only when another is running; starting it in each frame would
            // keep it at its beginning.
            if (s.object.anim.id != 9) {
                StartAnimation(i, 9);
            }
            RestartFinished(i, -1);
        }
    }
    Credits_Refill(2, PastZ100, false);
    UpdateMatrices(2);
    Credits_CheckShotEnd();
}

void Credits_FlyOut() {
    for (int32_t i = 0; i < 4; i++) {
        CreditsSlot& s = S().slots[i];
        if (s.used == 0) {
            continue;
        }
        AlphaToward(&s.object, 255, 40);
        const Vec3f from = s.position;
        Vec3f_AddPolar(&from, &s.position, Step(9.0f, 10.8f), s.rotation[0], s.rotation[1]);
        s.rotation[2] = int16_t(s.rotation[2] - 1820);
        Hold(&s.object);
    }
    // A newly placed model starts transparent, so the 40 a frame above fades it in from its first
    // move.
    RefillPlacing(4, PastZ150, false, [](CreditsSlot* s) { SetAlpha(&s->object, 0); });
    UpdateMatrices(4);
    Credits_CheckShotEnd();
}

void Credits_FadeInOut() {
    for (int32_t i = 0; i < 3; i++) {
        CreditsSlot& s = S().slots[i];
        if (s.used == 0) {
            continue;
        }
        const uint16_t before = s.counter;
        if (s.counter > 0) {
            s.counter--;
        }
        // Tests the count from before the decrement. At 60 the last nine frames fade out, and
        // seven steps of 40 cover 255, so the model is gone when the counter reaches 0 and the
        // slot is replaced. At 50, six steps of 48 fit in seven frames.
        AlphaToward(&s.object, before > uint16_t(Frames(9, 7)) ? 255 : 0, Frames(40, 48));
    }
    RefillPlacing(3, CounterDone, true, [](CreditsSlot* s) {
        s->counter = uint16_t(Frames(90, 72));
        SetAlpha(&s->object, 0);
    });
    UpdateMatrices(3);
    Credits_CheckShotEnd();
}

namespace {
// Even and odd slots walk in opposite directions; opposite swaps the two groups. The four models
// stay for the whole shot, so there is no refill.
void WalkIn(bool opposite) {
    CreditsScene& c = S();
    for (int32_t i = 0; i < 4; i++) {
        CreditsSlot& s = c.slots[i];
        if (s.used == 0) {
            continue;
        }
        if (c.shot_frame == 0) {
            // Chooses the start frame so that the walk completes a loop after 42 frames, about
            // when the walkers stop and change animation.
            Credits_SetAnimationLoopEnd(&s.object, 42);
        }
        // Frames 0 to 40 give 41 steps of 3, or 123 units; at 50, frames 0 to 33 give 34 steps of
        // 3.6, or 122.4, nearly the same distance.
        if (c.shot_frame <= Frames(40, 33)) {
            const bool toward_minus = (i % 2 == 0) != opposite;
            s.position.x += toward_minus ? -Step(3.0f, 3.6f) : Step(3.0f, 3.6f);
        }
        if (c.shot_frame == 41) {
            const int16_t m = s.object.model;
            if (!opposite) {
                StartAnimation(i, m == 9 ? 6 : m == 6 ? 4 : m == 3 ? 5 : 2);
            } else if (m == 154 || m == 157 || m == 160 || m == 243 || m == 244 || m == 245) {
                StartAnimation(i, 2);
            }
        }
        RestartFinished(i, -1);
    }
    UpdateMatrices(4);
    Credits_CheckShotEnd();
}
}  // namespace

void Credits_WalkIn() {
    WalkIn(false);
}
void Credits_WalkInOpposite() {
    WalkIn(true);
}

void Credits_ComeInWithBackdrop() {
    CreditsScene& c = S();
    const int32_t moments[3] = {Frames(30, 24), Frames(60, 48), Frames(90, 72)};
    c.slots[0].counter++;
    for (int32_t k = 0; k < 3; k++) {
        // Equality unhides part and model once, at the moment itself; the test below keeps fading
        // the model in during the frames after it.
        if (c.slots[0].counter == moments[k]) {
            Hide(&c.backdrop[k], false);
            Hide(&c.slots[k].object, false);
        }
        if (c.slots[0].counter >= moments[k]) {
            AlphaToward(&c.slots[k].object, 255, 40);
        }
    }
    UpdateMatrices(3);
    Credits_CheckShotEnd();
}

void Credits_ThreeInTurn() {
    CreditsScene& c = S();
    const uint8_t* row = ThreeInTurnRow();
    for (int32_t k = 0; k < 3; k++) {
        CreditsSlot& s = c.slots[k];
        if (s.used == 0) {
            continue;
        }
        // A counter of 0 marks a slot's first frame in the shot, when its animation from the row
        // is started; once that finishes, the slot goes over to animation 0.
        if (s.counter == 0 && row != nullptr) {
            StartAnimation(k, row[k]);
        }
        s.counter++;
        AlphaToward(&s.object, 255, 40);
        RestartFinished(k, 0);
    }
    if (row != nullptr) {
        // The row's counts are for 60 frames; at 50 a count of 100 becomes 80. They are compared
        // with slot 0's counter, which the loop above has already advanced.
        const float scale = Fifty() ? 0.8f : 1.0f;
        for (int32_t k = 1; k < 3; k++) {
            if (c.slots[0].counter == uint16_t(float(Be16(row + 2 + 2 * k)) * scale) && c.slots[k].used == 0) {
                // The slot's own counter starts at 0 here, so its animation is started in the next
                // frame's loop.
                c.slots[k].used = 1;
                c.slots[k].counter = 0;
                Hide(&c.slots[k].object, false);
            }
        }
    }
    UpdateMatrices(3);
    Credits_CheckShotEnd();
}

void Credits_FollowPaths() {
    for (int32_t k = 0; k < 2; k++) {
        CreditsSlot& s = S().slots[k];
        if (s.used == 0) {
            continue;
        }
        if (s.counter == 0) {
            StartAnimation(k, 2);
        }
        const Vec3f before = s.position;
        Credits_StepPath(&s.position, k);
        // The heading is the direction of the step just taken. After count 150 neither yaw nor
        // matrix is renewed, so the model stays drawn where its last matrix put it.
        if (s.counter <= 150) {
            float distance = 0.0f;
            int16_t pitch = 0, yaw = 0;
            Vec3f_DistAngles(&before, &s.position, &distance, &pitch, &yaw);
            s.rotation[1] = yaw;
            Credits_UpdateSlotMatrix(k);
        }
        s.counter++;
        RestartFinished(k, 0);
    }
    Credits_CheckShotEnd();
}

void Credits_Group() {
    CreditsScene& c = S();
    const uint8_t* g = GroupRow();
    c.sprite_flag = 1;
    CreditsSlot& first = c.slots[0];
    first.counter++;
    if (g != nullptr && first.counter >= Be16(g + 10)) {
        c.sprite_x = int16_t(Math_StepToward(c.sprite_x, c.sprite_target_x, 40, 40));
    }
    // Slots below fill are the older figures of the trail: they fade by 45 a frame and are hidden
    // at 0. The newest, at fill, is not touched.
    for (int32_t k = 0; k < c.fill && k < 6; k++) {
        ModelObject& o = c.slots[k].object;
        AlphaToward(&o, 0, 45);
        if (Alpha(&o) == 0) {
            Hide(&o, true);
        }
    }
    // At counts 5, 10, 15, 20 and 25 the newest figure is frozen and the next copy shown, until
    // fill is 5, the last of the six slots.
    if (c.fill <= 4 && first.counter % 5 == 0) {
        Hold(&c.slots[c.fill].object);
        c.fill++;
        ModelObject& o = c.slots[c.fill].object;
        Hide(&o, false);
        // The new figure joins the animation at the elapsed time: with a first frame of 20 and a
        // count of 10 it starts at frame 30, so the poses run on along the trail.
        SetFrame(&o, first.counter + (g != nullptr ? g[1] : 0));
    }
    // Hidden copies are included, so that a copy shown in this frame already has a valid matrix.
    for (int32_t k = 0; k < 6; k++) {
        Face(k);
        Credits_UpdateSlotMatrix(k);
    }
    if (g != nullptr) {
        const int32_t fade = Be16(g + 2);
        if (first.counter == fade) {
            // The models are removed six counts after the fade-out starts.
            Screen_FadeOut(5);
        } else if (first.counter == fade + 6) {
            for (CreditsSlot& s : c.slots) {
                Hide(&s.object, true);
                s.used = 0;
            }
        }
    }
    Credits_CheckShotEnd();
}

namespace {
// Tells whether an item has passed the edge its path leads to: x at -130 or 130, y at -120 or 120.
// Only that edge is tested, so an item may start outside another one.
bool ItemLeft(CreditsSlot* s) {
    const uint8_t p = s->path;
    if (p == 1 || p == 3 || p == 8 || p == 10) {
        return s->position.x <= -130.0f;
    }
    if (p >= 4 && p <= 7) {
        return s->position.y <= -120.0f;
    }
    if (p >= 12 && p <= 15) {
        return s->position.y >= 120.0f;
    }
    if (p == 0 || p == 2 || p == 9 || p == 11) {
        return s->position.x >= 130.0f;
    }
    return false;
}
}  // namespace

void Credits_Items() {
    CreditsScene& c = S();
    for (int32_t k = 0; k < 3; k++) {
        CreditsSlot& s = c.slots[k];
        if (s.used != 0) {
            Hold(&s.object);
            s.rotation[1] = int16_t(s.rotation[1] - 5460);
            // The direction table has 16 rows of 4 bytes, and the heading is the short at byte 2.
            const uint8_t* d = s.path < 16 ? lift_get_image_bytes(kDirections + 4u * s.path, 4) : nullptr;
            const int16_t angle = d != nullptr ? Be16(d + 2) : 0;
            const float step = Step(6.0f, 7.2f);
            const float a = float(uint16_t(angle)) * float(2.0 * std::numbers::pi / 65536.0);
            // Heading 0 is straight up and 0x4000 is toward positive x: sine goes to x and cosine
            // to y. The unsigned cast above keeps the angle within one circle.
            s.position.x += step * std::sin(a);
            s.position.y += step * std::cos(a);
            if (ItemLeft(&s)) {
                s.used = 0;
                if (c.fill != kItemsEnd) {
                    Request(k, ItemSpecies(c.fill));
                }
            }
        } else if (s.loader != nullptr && c.fill != kItemsEnd && ModelLoader_PollModel(s.loader) != 0) {
            Fill(k, true);
        }
    }
    UpdateMatrices(3);
    Credits_CheckShotEnd();
}

// ---- Camera routines ----

void Credits_CameraStart() {
    Camera(15, 0, 0, 150);
    if (CameraNode* cam = S().camera) {
        cam->near_plane = 10.0f;
        cam->far_plane = 6400.0f;
    }
}
void Credits_CameraHigh() {
    Camera(30, 0, 0, 190);
}
void Credits_CameraFront() {
    Camera(15, 0, 0, 150);
}
void Credits_CameraLeft() {
    Camera(15, 0, 0x1A00, 90);
}
// 0xE600 is -0x1A00 as a 16-bit angle, so this mirrors Credits_CameraLeft, about 37 degrees to the
// other side.
void Credits_CameraRight() {
    Camera(15, 0, int16_t(0xE600), 90);
}
void Credits_CameraNear() {
    Camera(15, 0, 0, 140);
}
void Credits_CameraAboveLeft() {
    Camera(15, 0x1900, 0x1900, 130);
}
void Credits_CameraBelowRight() {
    Camera(15, int16_t(0xE900), int16_t(0xEC00), 150);
}
void Credits_CameraAbove() {
    Camera(15, 0x1900, 0, 140);
}
void Credits_CameraFront2() {
    Camera(15, 0, 0, 150);
}
void Credits_CameraFar() {
    Camera(15, 0, 0, 180);
}
void Credits_CameraClose() {
    Camera(15, 0, 0, 120);
}
void Credits_CameraWide() {
    Camera(0, 0, 0, 270);
}
void Credits_CameraGroup() {
    switch (S().shot) {
        case 36: Camera(30, int16_t(0xFC00), 0x3A00, 120); break;
        case 37: Camera(30, int16_t(0xF800), 0x4500, 150); break;
        case 38: Camera(30, int16_t(0xFC00), 0x3700, 150); break;
        // Other shots keep the angles and distance of the last camera routine and change only the
        // height aimed at.
        default: Camera(30, S().elevation, S().azimuth, S().distance); break;
    }
}

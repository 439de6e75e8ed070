// The board's die: eight corner points pulled back toward a rigid cube, held and turned over the
// table, thrown, bounced on the floor and read when it rests; its four tuning rows. The simulation
// steps at 60 a second whatever the television's rate: a frame runs as many substeps as 60 a second
// takes. A die that finds no face up within ten seconds of rolling shows the face whose axis stands
// nearest to up (face 0 for a die of zero tables): with the data's restitution of 1.2 a cube
// bounces on, so in practice this rule decides. The die actor (model file 152) hangs in the die's
// own scene, placed by the body's matrix, and shrinks away once the die is done; the scene's camera
// stands at the die's orbit camera.
#include <algorithm>
#include <cmath>

#include "fragments/float_geometry/float_geometry.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_tune.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

// The actor step and the camera hook have no die parameter and read this pointer; Init, Start,
// Update and Draw set it before either is needed.
MgHubDie* gMgHubDie;

namespace {

constexpr uint8_t kNoFace = 255;
constexpr float kCentreHeight = 600.0f;

Vec3f Sub(const Vec3f& a, const Vec3f& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3f Cross(const Vec3f& a, const Vec3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Of length 1; a zero vector stays zero.
Vec3f Unit(Vec3f v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (l > 0) {
        v.x /= l;
        v.y /= l;
        v.z /= l;
    }
    return v;
}

// Spreads the random word over -1 to 1: 0 gives -1 and 2147483648 gives 0.
float Unit32() {
    return float(double(Rand_Next()) / 4294967296.0 * 2.0 - 1.0);
}

// Turns a count per sixtieth of a second into a count per frame. Substeps(8) is 8 at 60 frames a
// second, 16 at 30 and, from 9.6 rounded, 10 at 50.
int32_t Substeps(int32_t n) {
    return int32_t(std::lround(double(n) * 60.0 / double(Video_GetFrameRate())));
}

// Where corner i would stand if the die were a perfect cube: its table offset measured along the
// body's three axes, then moved by the centre. HeldStep sets the corners to this place;
// RollingStep only pulls them toward it.
Vec3f RigidPlace(const MgHubDieBody& b, int32_t i) {
    const float* r = &gMgHubDieCorners[3 * i];
    Vec3f p;
    p.x = r[0] * b.axis[0].x + r[1] * b.axis[1].x + r[2] * b.axis[2].x + b.centre[0];
    p.y = r[0] * b.axis[0].y + r[1] * b.axis[1].y + r[2] * b.axis[2].y + b.centre[1];
    p.z = r[0] * b.axis[0].z + r[1] * b.axis[1].z + r[2] * b.axis[2].z + b.centre[2];
    return p;
}

// The axes turned as a ball rolled along the floor by v.
void Roll(MgHubDieBody& b, float vx, float vy, float vz) {
    MtxF m;
    Mtx_Identity(m);
    // The axes travel as the rows of the matrix and are read back the same way, the layout
    // ActorStep also uses for the model.
    for (int i = 0; i < 3; i++) {
        m[i][0] = b.axis[i].x;
        m[i][1] = b.axis[i].y;
        m[i][2] = b.axis[i].z;
    }
    const float v[3] = {vx, vy, vz};
    Mtx_RollByDisplacement(m, v);
    for (int i = 0; i < 3; i++) {
        b.axis[i] = {m[i][0], m[i][1], m[i][2]};
    }
}

// The pan comes from sound_camera, whose matrices ActorStep builds after the simulation has run,
// so a bounce is placed with the view of the frame before.
void PlayAt(SoundRequest id, const MgHubDie& die, const Vec3f& at) {
    int8_t pan[2];
    MgCam_GetSoundPan(&die.sound_camera, &at, pan);
    Sound_PlayVariantAt(id, die.player, pan);
}

// One substep of the held die: turn the axes, square them up, pin the centre and set the corners
// from the result. No forces act here.
void HeldStep(MgHubDie& die) {
    MgHubDieBody& b = die.body;
    if (die.context != nullptr && (die.context->humans >> die.player & 1) != 0) {
        enh_pause_analog_to_digital(3);
        const InputPad& pad = Input_ReadPad(die.player & 3);
        float x = pad.x;
        // The directional pad counts only while the stick is fully centred. Right or left stands
        // for a stick value of 64, which rolls the die by 64 * 0.0390625 = 2.5; both together
        // cancel.
        if (pad.x == 0 && pad.y == 0) {
            x = float(((pad.held & 0x0100) != 0) - ((pad.held & 0x0200) != 0)) * 64.0f;
        }
        if (x != 0) {
            Roll(b, x * 0.0390625f, 0, 0);
        }
    }
    // This turn is applied in each substep whoever holds the die, so it keeps tumbling without
    // input.
    Roll(b, 0.8f, 0, -3.2f);
    // Repeated turns let rounding bend the axes, so they are made perpendicular and of length 1
    // again. The order matters: axis 1 is built from the fresh axis 0, and axis 2 from both fresh
    // ones.
    b.axis[0] = Unit(b.axis[0]);
    b.axis[1] = Unit(Cross(b.axis[2], b.axis[0]));
    b.axis[2] = Unit(Cross(b.axis[0], b.axis[1]));
    b.centre[0] = 0;
    b.centre[1] = kCentreHeight;
    b.centre[2] = 0;
    b.centre[3] = 1.0f;
    for (int32_t i = 0; i < 8; i++) {
        const Vec3f p = RigidPlace(b, i);
        // The velocity is the distance moved in this substep, so it must be taken before the
        // position is overwritten. It gives the corners the tumbling motion they carry into the
        // throw.
        b.corner[i].velocity = Sub(p, b.corner[i].position);
        b.corner[i].position = p;
    }
}

Vec3f FaceMean(const MgHubDieBody& b, const uint8_t* corners) {
    Vec3f m{0, 0, 0};
    for (int k = 0; k < 4; k++) {
        // The mask keeps a corner index from the face table within the eight corners.
        const Vec3f& p = b.corner[corners[k] & 7].position;
        m.x += p.x;
        m.y += p.y;
        m.z += p.z;
    }
    return {m.x / 4, m.y / 4, m.z / 4};
}

// One substep of the thrown die. The corners move on their own, are held by floor and walls, and
// only then are the centre and axes refitted to them; those give the rigid places that the next
// substep pulls toward.
void RollingStep(MgHubDie& die) {
    MgHubDieBody& b = die.body;
    for (int32_t i = 0; i < 8; i++) {
        MgHubDieCorner& c = b.corner[i];
        c.velocity.x *= b.velocity_decay;
        c.velocity.z *= b.velocity_decay;
        c.velocity.y = c.velocity.y * b.velocity_decay + b.gravity;
        const Vec3f p = RigidPlace(b, i);
        // The spring adds a share of the distance to the rigid place as speed: at 0.7 a corner 10
        // units away gains 7 toward it. This is what keeps eight loose points a cube.
        c.velocity.x += (p.x - c.position.x) * b.spring;
        c.velocity.y += (p.y - c.position.y) * b.spring;
        c.velocity.z += (p.z - c.position.z) * b.spring;
        c.position.x += c.velocity.x;
        c.position.y += c.velocity.y;
        c.position.z += c.velocity.z;
    }
    for (MgHubDieCorner& c : b.corner) {
        if (c.position.y < 0) {
            c.position.y = 0;
            c.velocity.x *= 0.3f;
            c.velocity.z *= 0.3f;
            c.velocity.y *= -1.2f;
            // Tested after the reversal: a corner falling at 5 rebounds at 6 and is heard, one
            // falling at 4 rebounds at 4.8 and is silent. This keeps the small contacts of a
            // settling die quiet.
            if (c.velocity.y > 5) {
                PlayAt(kSoundRequestNearMissOrDieBounce, die, c.position);
            }
        }
        // The walls hold only while the frame count, restarted at the throw, is below 60. A corner
        // at x 2710 moving at 10 is put back to 2700 and leaves at -4, so it does not start the
        // next substep outside.
        if (die.frames <= 59) {
            if (c.position.x < -500 || c.position.x > 2700) {
                c.position.x = std::clamp(c.position.x, -500.0f, 2700.0f);
                c.velocity.x *= -0.4f;
            }
            if (c.position.z < -1600 || c.position.z > 500) {
                c.position.z = std::clamp(c.position.z, -1600.0f, 500.0f);
                c.velocity.z *= -0.4f;
            }
        }
    }
    Vec3f centre{0, 0, 0};
    for (const MgHubDieCorner& c : b.corner) {
        centre.x += c.position.x;
        centre.y += c.position.y;
        centre.z += c.position.z;
    }
    b.centre[0] = centre.x / 8;
    b.centre[1] = centre.y / 8;
    b.centre[2] = centre.z / 8;
    Vec3f a[3];
    for (int k = 0; k < 3; k++) {
        // Each axis is measured between two opposite faces: a row of eight indices holds four
        // corners of one side, then four of the other, and the axis points toward the first.
        a[k] = Unit(Sub(FaceMean(b, &gMgHubDieFaces[8 * k]), FaceMean(b, &gMgHubDieFaces[8 * k + 4])));
    }
    for (int k = 0; k < 3; k++) {
        // Blends one part of the measured axis with two parts of the perpendicular to the other
        // two, which draws a skewed frame back to right angles. It reads only the measured set a,
        // so the order of k does not matter; for a true cube both parts agree and nothing changes.
        const Vec3f n = Unit(Cross(a[(k + 1) % 3], a[(k + 2) % 3]));
        b.axis[k] = Unit({(a[k].x + 2 * n.x) / 3, (a[k].y + 2 * n.y) / 3, (a[k].z + 2 * n.z) / 3});
    }
}

// The die's scene camera stands at the orbit camera's eye looking at its centre.
int32_t CameraHook(int32_t, GraphNode* node) {
    MgHubDie* die = gMgHubDie;
    if (die != nullptr && node != nullptr) {
        const MgOrbitCam& c = die->view;
        // Init hangs this hook on the camera's own node, which is why the node can be treated as a
        // CameraNode.
        Camera_LookAt(reinterpret_cast<CameraNode*>(node), c.eye.x, c.eye.y, c.eye.z, c.centre.x, c.centre.y,
                      c.centre.z, 0);
    }
    return 0;
}

// The die actor: its sounds at the die's place, its shrink once the die is done, and its model
// matrix taken from the body.
void ActorStep() {
    MgHubDie* die = gMgHubDie;
    MgActor* a = gMgCurrentActor;
    if (die == nullptr || a == nullptr) {
        return;
    }
    // The sound camera must be rebuilt before the PlayAt calls below, which take their pan from
    // it.
    if (die->camera != nullptr) {
        MgCam_BuildMatrices(&die->sound_camera, die->camera);
    }
    const MgHubDieBody& b = die->body;
    const Vec3f at{b.centre[0], b.centre[1], b.centre[2]};
    // Shrinks by a fifth each frame: 1.2, 0.96, 0.768 and so on.
    if (die->phase == 5) {
        a->model.scale.x *= 0.8f;
        a->model.scale.y *= 0.8f;
        a->model.scale.z *= 0.8f;
    } else if (die->phase == 3 && die->throw_mark) {
        PlayAt(kSoundRequestHubDieThrow, *die, at);
        die->throw_mark = 0;
    } else if (die->phase == 1) {
        PlayAt(kSoundRequestHubDieRolling, *die, at);
    }
    MtxF& m = a->model.matrix;
    for (int r = 0; r < 3; r++) {
        m[r][0] = b.axis[r].x;
        m[r][1] = b.axis[r].y;
        m[r][2] = b.axis[r].z;
        m[r][3] = 0;
    }
    for (int c = 0; c < 4; c++) {
        // Copies four values: centre[3] is held at 1 and completes the matrix's last row.
        m[3][c] = b.centre[c];
    }
}

}  // namespace

void MgHubDieBody_Reset(MgHubDieBody* b) {
    Vec3f a{Unit32(), Unit32(), Unit32()};
    // Unit leaves a zero vector at zero, which would give the die no first axis, so x stands in.
    if (a.x == 0 && a.y == 0 && a.z == 0) {
        a.x = 1;
    }
    a = Unit(a);
    Vec3f v{Unit32(), Unit32(), Unit32()};
    // The second random vector only chooses the turn about the first axis. Two cross products then
    // make a right-handed set, so axis 0 crossed with axis 1 gives axis 2.
    const Vec3f w = Unit(Cross(v, a));
    v = Unit(Cross(a, w));
    b->axis[0] = a;
    b->axis[1] = w;
    b->axis[2] = v;
    b->centre[0] = 0;
    b->centre[1] = kCentreHeight;
    b->centre[2] = 0;
    b->centre[3] = 1.0f;
    for (int32_t i = 0; i < 8; i++) {
        b->corner[i].position = RigidPlace(*b, i);
        b->corner[i].velocity = {0, 0, 0};
    }
}

// The y part of each axis is the cosine of its angle to up, so 0.99 accepts a lean of about 8
// degrees. Opposite faces add up to 5; a die leaning further gives kNoFace.
uint8_t MgHubDieBody_FaceUp(const MgHubDieBody* b) {
    const float x = b->axis[0].y, y = b->axis[1].y, z = b->axis[2].y;
    if (x > 0.99f) return 3;
    if (x < -0.99f) return 2;
    if (y > 0.99f) return 0;
    if (y < -0.99f) return 5;
    if (z > 0.99f) return 1;
    if (z < -0.99f) return 4;
    return kNoFace;
}

uint8_t MgHubDieBody_NearestFace(const MgHubDieBody* b) {
    static constexpr uint8_t kUp[3] = {3, 0, 1}, kDown[3] = {2, 5, 4};
    uint8_t face = 0;
    float best = 0;
    for (int k = 0; k < 3; k++) {
        const float y = b->axis[k].y;
        // The longest y part wins, whatever the lean, and an equal one does not replace it. Parts
        // of 0.3, -0.8 and 0.5 choose axis 1 pointing down, which is face 5.
        if (std::fabs(y) > best) {
            best = std::fabs(y);
            face = y > 0 ? kUp[k] : kDown[k];
        }
    }
    return face;
}

void MgHubDie_Init(MgHubDie* die, MgContext* context) {
    gMgHubDie = die;
    *die = {};
    die->context = context;
    die->face = kNoFace;
    MgHubDieBody& b = die->body;
    b.gravity = -0.1f;
    b.velocity_decay = 0.9999f;
    b.spring = 0.7f;
    b.shot = 1.09f;
    MgLib_ResetState();
    static const char* const kLabels[4] = {"GRAVITY", "VL DEC ", "SPRING ", "SHOT   "};
    // The tuning rows hold pointers into this die's body, so the die must stay at its address
    // while they are in use.
    float* values[4] = {&b.gravity, &b.velocity_decay, &b.spring, &b.shot};
    for (int32_t i = 0; i < 4; i++) {
        MgTune_AddItem(0, 0, i, kLabels[i], 12, i, kMgTuneF32, 3, 3, values[i], &gMgHubDieTuneBounds[0],
                       &gMgHubDieTuneBounds[1]);
    }
    MgOrbitCam_Init(&die->view, 1274, 945, -1018, 7139, 56434, 0);
    Sprite_LoadFile(434);
    ModelArchive_LoadFile(152);
    // The root must be ready before it is linked under the scene and before the actor pool is
    // attached to it.
    GraphNode_InitGroup(nullptr, &die->root);
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        // When all four leading entries are zero no scene is built; scene and camera stay null,
        // and Draw and ActorStep test for that.
        if ((gMgHubDieSceneGeo[0] | gMgHubDieSceneGeo[1] | gMgHubDieSceneGeo[2] | gMgHubDieSceneGeo[3]) != 0) {
            die->scene = Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(gMgHubDieSceneGeo));
        }
        die->model = static_cast<GraphNode*>(ModelArchive_BuildGeo(arena, 152, 0));
        if (die->scene != nullptr) {
            die->camera = GraphNode_FindCamera(die->scene);
            if (die->camera != nullptr) {
                GraphNode_SetCallback(&die->camera->node, reinterpret_cast<uint64_t>(&CameraHook), 0);
            }
            MgHub_LinkUnderLayers(die->scene, arena, &die->root);
        }
        Heap_TrimArena(arena);
    }
    MgActorPool_InitWithRoot(&die->root, &die->actors, die->actor_slot, 2);
}

// Puts the die in the hand, phase 1. From there Update goes through 2 launch, 3 rolling, 4 showing
// the face and 5 done.
void MgHubDie_Start(MgHubDie* die, int32_t player) {
    gMgHubDie = die;
    die->face = kNoFace;
    die->phase = 1;
    die->frames = 0;
    die->player = uint8_t(player);
    die->throw_mark = 0;
    // Rewrites only axes, centre and corners, so values changed in the tuning rows last from one
    // throw to the next.
    MgHubDieBody_Reset(&die->body);
    MgActor_DespawnAll(&die->actors);
    if (MgActor* a = MgActor_Spawn(&die->actors, ActorStep)) {
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, die->model);
        a->model.node.option |= 0x10;  // placed by its matrix
        a->model.position = {-1000, 0, 1000};
        a->model.scale = {1.2f, 1.2f, 1.2f};
        a->model.node.flags |= kNodeActive;
    }
}

// Returns 1 from the update after the one that enters phase 5, so MgHubDie_IsDone turns true one
// update sooner.
int32_t MgHubDie_Update(MgHubDie* die) {
    gMgHubDie = die;
    // Cleared on each update, so MgHubDie_WasThrown holds for just the update in which the die was
    // released.
    die->thrown = 0;
    die->frames++;
    MgHubDieBody& b = die->body;
    const int32_t fps = Video_GetFrameRate();
    int32_t done = 0;
    switch (die->phase) {
        case 1: {
            for (int32_t s = Substeps(8); s > 0; s--) {
                HeldStep(*die);
            }
            bool release;
            if (die->context != nullptr && (die->context->humans >> die->player & 1) != 0) {
                release = (Input_Pressed(die->player & 3) & 0x8000) != 0;
            } else {
                // The limit is drawn anew each frame from 15 to 45, so a computer player can let
                // go from frame 16 and has done so by frame 46 at the latest.
                release = int32_t(Rand_Next() % 31 + 15) < die->frames;
            }
            if (release) {
                die->phase = 2;
                die->thrown = 1;
                die->throw_mark = 1;
            }
            break;
        }
        case 2:
            // The wall period and the ten-second limit are both counted from the throw, not from
            // picking up the die.
            die->frames = 0;
            // All corners get the same push, so the die flies off without losing its spin. With
            // shot at 1.09 it is 3.27 sideways, 21.8 up and -0.763 in depth.
            for (MgHubDieCorner& c : b.corner) {
                c.velocity.x += 3 * b.shot;
                c.velocity.y += 20 * b.shot;
                c.velocity.z += -0.7f * b.shot;
            }
            die->phase = 3;
            break;
        case 3: {
            for (int32_t s = Substeps(20); s > 0; s--) {
                RollingStep(*die);
            }
            Vec3f mean{0, 0, 0};
            for (const MgHubDieCorner& c : b.corner) {
                mean.x += c.velocity.x / 8;
                mean.y += c.velocity.y / 8;
                mean.z += c.velocity.z / 8;
            }
            // This is the speed of the mean velocity, in which pure spin cancels out. A slow value
            // alone does not mean the die lies flat, so FaceUp checks the lean as well.
            b.rest_speed = std::sqrt(mean.x * mean.x + mean.y * mean.y + mean.z * mean.z);
            uint8_t face = b.rest_speed < 0.025f ? MgHubDieBody_FaceUp(&b) : kNoFace;
            // A die that finds no face up in ten seconds (on an edge, or a die of no shape) shows
            // the face nearest to up rather than hold the board for ever.
            if (face == kNoFace && die->frames >= int32_t(std::lround(10.0 * fps))) {
                face = MgHubDieBody_NearestFace(&b);
            }
            if (face != kNoFace) {
                die->face = face;
                die->phase = 4;
                die->frames = 0;
                Sound_Play(kSoundRequestHubDieFace);
            }
            break;
        }
        case 4:
            // Shows the face for a third of a second: 10 frames at 30 a second, 16 at 50, 20 at
            // 60.
            if (die->frames >= fps / 3) {
                die->phase = 5;
            }
            break;
        case 5:
            done = 1;
            break;
        default:
            break;
    }
    // Runs last, so the model takes the body and phase computed in this frame.
    MgActor_UpdateAll(&die->actors);
    return done;
}

void MgHubDie_Draw(MgHubDie* die) {
    gMgHubDie = die;
    // Clears the depth of the whole screen, so nothing drawn earlier can hide the die.
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
    if (die->scene != nullptr) {
        Scene_DrawRoot(die->scene);
    }
}

void MgHubDie_Free(MgHubDie* die) {
    MgActorPool_ReleaseFrom(&die->root, &die->actors);
    // With the scene forgotten, a later Draw clears the depth and draws nothing.
    die->scene = nullptr;
    die->camera = nullptr;
    die->model = nullptr;
}

bool MgHubDie_IsDone(const MgHubDie* die) {
    return die->phase == 5;
}
bool MgHubDie_WasThrown(const MgHubDie* die) {
    return die->thrown == 1;
}
int32_t MgHubDie_GetPhase(const MgHubDie* die) {
    return die->phase;
}

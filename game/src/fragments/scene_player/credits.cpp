// The credits parade's runner: the screen, the shot engine with its task lists, the camera, the
// lights, the name labels and the two path followers.
#include "fragments/scene_player/credits.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "fragments/menu_library/dialog_draw.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/sched.h"
#include "graphics/sprite.h"
#include "kernel/video.h"
#include "models/geo.h"
#include "models/model_loader.h"
#include "data/model_table.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "host/address/image_bytes.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

using namespace FrontEndDraw;

// Plays a list of shots, each driven by two lists of four function pointers looked up from the
// fragment's tables. A frame runs list A, advances shot_frame, runs list B and then draws the
// scene graph with the sprite and names on top. Credits_CheckShotEnd, reached through a task,
// moves the labels and, at the end of a shot, detaches the models and loads the next shot's lists.
// Everything works on this one record, so Credits_SetUpScene has to fill it before the first
// frame. Table reads are checked, and a row that cannot be read gives zeros, empty tasks or
// nothing drawn.
CreditsScene gCredits;

namespace {

constexpr uint32_t kRegionTag = 0x00454E44;
constexpr uint32_t kShotList = 0x82913178;
constexpr uint32_t kShotTable = 0x82913210;
constexpr uint32_t kTaskTableA = 0x82912F84;
constexpr uint32_t kTaskTableB = 0x829130A8;
constexpr uint32_t kTaskTableASize = 500;
constexpr uint32_t kTaskTableBSize = 208;
constexpr uint32_t kDurations = 0x82916E64;
constexpr uint32_t kLabelTiming = 0x82916EB8;
constexpr uint32_t kLabelPositions = 0x82913784;
constexpr uint32_t kLights = 0x82916B80;
constexpr uint32_t kSceneLayout = 0x82912E80;
constexpr uint32_t kReplacement = 0x82912F80;
constexpr uint32_t kNameList = 0x82912F18;
constexpr uint32_t kOutlineList = 0x82912F48;
constexpr uint32_t kColour1 = 0x82916AA4, kShade1 = 0x82916AD4, kColour2 = 0x82916AF8, kShade2 = 0x82916B48;
constexpr int32_t kSpriteFile = 193;
constexpr int32_t kBackdropModel = 166;

// The cast restores the sign: bytes FF FE read as -2. Building values from single bytes makes the
// result independent of the host's byte order.
int16_t Be16(const uint8_t* p) {
    return int16_t(p[0] << 8 | p[1]);
}
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
float BeFloat(const uint8_t* p) {
    const uint32_t bits = Be32(p);
    float f;
    // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0f.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A row is 34 bytes: 14 species of two bytes from byte 0, then the row numbers of list A at byte
// 30 and of list B at byte 32. Any other shot number gives null, which callers must test.
const uint8_t* ShotRow(int32_t shot) {
    return shot >= 0 && shot < kCreditsShots ? lift_get_image_bytes(kShotTable + 34u * uint32_t(shot), 34) : nullptr;
}

// The keyframe k (0-based) of a colour of n channels.
float Key(uint32_t base, int32_t channels, int32_t k, int32_t c) {
    // Keyframes lie one after another, four bytes a channel: with 4 channels, keyframe 2, channel
    // 1 is at byte 4 * (4 * 2 + 1) = 36.
    const uint8_t* p = lift_get_image_bytes(base + uint32_t(4 * (channels * k + c)), 4);
    return p != nullptr ? BeFloat(p) : 0.0f;
}

void SetKey(float* colour, uint32_t base, int32_t channels, int32_t k) {
    for (int32_t c = 0; c < channels; c++) {
        colour[c] = Key(base, channels, k, c);
    }
}

// Steps each channel toward keyframe `to` by |to - from| / n.
void StepKey(float* colour, uint32_t base, int32_t channels, int32_t from, int32_t to, int32_t n) {
    for (int32_t c = 0; c < channels; c++) {
        const float target = Key(base, channels, to, c);
        // The step comes from the distance between the keyframes, not from the current colour, so
        // n calls cover the span only if the colour starts at `from`. A channel going from 0 to
        // 110 with n = 11 moves 10 a call.
        const float step = std::fabs(target - Key(base, channels, from, c)) / float(n);
        colour[c] = Math_StepTowardF(colour[c], target, step, step);
    }
}

// Expects to be called with each frame number in turn, since every span starts from the colour the
// span before it reached. shade1 is finished at frame 14, colour2 and shade2 at 24; colour1 is
// moved by Credits_UpdateLabels instead.
void FollowFrame(CreditsLabel* l) {
    const int32_t f = l->frame;
    if (f == 0) {
        SetKey(l->shade1, kShade1, 3, 0);
        SetKey(l->colour2, kColour2, 4, 0);
        SetKey(l->shade2, kShade2, 3, 0);
        return;
    }
    if (f <= 11) {
        StepKey(l->shade1, kShade1, 3, 0, 1, 11);
    } else if (f <= 14) {
        StepKey(l->shade1, kShade1, 3, 1, 2, 3);
    }
    if (f > 24) {
        return;
    }
    if (f <= 5) {
        StepKey(l->colour2, kColour2, 4, 0, 1, 5);
    } else if (f <= 11) {
        StepKey(l->colour2, kColour2, 4, 1, 2, 6);
        StepKey(l->shade2, kShade2, 3, 0, 1, 6);
    } else if (f <= 13) {
        StepKey(l->colour2, kColour2, 4, 2, 3, 2);
        StepKey(l->shade2, kShade2, 3, 1, 2, 2);
    } else {
        // Frames 14 to 24 are eleven calls for ten steps; the last finds the target already
        // reached, so repeating frame 24 changes nothing.
        StepKey(l->colour2, kColour2, 4, 3, 4, 10);
        StepKey(l->shade2, kShade2, 3, 2, 3, 10);
    }
}

int32_t StartFrame(const uint8_t* timing, int32_t rate) {
    const int32_t start = Be16(timing);
    // The fraction is dropped: a start of 33 becomes frame 26 at 50 frames per second.
    return rate == 50 ? int32_t(float(start) * 0.8f) : start;
}

// The task-list runners' guard: a runner named in a task list runs nothing inside a run.
bool g_in_runner = false;

void RunList(CreditsTask* list) {
    CreditsScene& s = gCredits;
    s.task_index = 0;
    int32_t before;
    // The index lives in the scene and is read again after each task, so a task can steer the run:
    // one that stores 3 ends the list after itself. The mask keeps any stored value inside the
    // four entries. Entries are read as they are reached, so a task may also replace them.
    do {
        if (CreditsTask t = list[s.task_index & 3]) {
            t();
        }
        before = s.task_index;
        s.task_index = before + 1;
    } while (before < 3);
}

// A task from the console address in a table row; helpers and addresses without a routine run
// the empty routine.
CreditsTask Resolve(uint32_t address) {
    LinkFunction f = lift_find_code(address);
    // These take arguments, and a task is called with none, so running one from a list would act
    // on undefined values.
    const LinkFunction helpers[] = {reinterpret_cast<LinkFunction>(&Credits_SetAnimationLoopEnd),
                                    reinterpret_cast<LinkFunction>(&Credits_RequestSlot),
                                    reinterpret_cast<LinkFunction>(&Credits_PlaceCopies),
                                    reinterpret_cast<LinkFunction>(&Credits_FillSlotFromShot),
                                    reinterpret_cast<LinkFunction>(&Credits_FillSlotFromItems),
                                    reinterpret_cast<LinkFunction>(&Credits_ModelOffset),
                                    reinterpret_cast<LinkFunction>(&Credits_RotationMatrix),
                                    reinterpret_cast<LinkFunction>(&Credits_Light1Callback),
                                    reinterpret_cast<LinkFunction>(&Credits_Light2Callback),
                                    reinterpret_cast<LinkFunction>(&Credits_AmbientCallback)};
    bool helper = false;
    for (LinkFunction h : helpers) {
        helper = helper || f == h;
    }
    if (f == nullptr || helper) {
        std::fprintf(stderr, "[credits] task 0x%08X has no routine of its own; it does nothing\n", address);
        return &Credits_Empty;
    }
    return reinterpret_cast<CreditsTask>(f);
}

void LoadList(CreditsTask* list, uint32_t table, uint32_t size, int32_t row) {
    for (int32_t i = 0; i < 4; i++) {
        // Four addresses make a 16-byte row. The size check is made per entry: in the 500-byte
        // table, row 31 begins at 496, so its first entry is read and the other three become
        // empty.
        const uint32_t at = uint32_t(row) * 16u + 4u * uint32_t(i);
        const uint8_t* p = row >= 0 && at + 4 <= size ? lift_get_image_bytes(table + at, 4) : nullptr;
        list[i] = p != nullptr ? Resolve(Be32(p)) : &Credits_Empty;
    }
}

// The lights of the current shot; a shot beyond the table keeps the last row's.
const uint8_t* LightRow() {
    const int32_t shot = gCredits.shot < 0 ? 0 : gCredits.shot >= kCreditsLightRows ? kCreditsLightRows - 1 : gCredits.shot;
    // Bytes 0 to 8 hold three colours: light 0, light 1 and ambient. Pitch and yaw follow in
    // pairs, at 10 and 12 for light 0 and at 14 and 16 for light 1.
    return lift_get_image_bytes(kLights + 18u * uint32_t(shot), 18);
}

// Acts only on event 2. The kind is checked before each cast, so a callback attached to another
// sort of node changes nothing.
int32_t Light(int32_t event, GraphNode* node, int32_t which) {
    if (event != 2 || node == nullptr) {
        return 0;
    }
    const uint8_t* row = LightRow();
    if (row == nullptr) {
        return 0;
    }
    if (which == 2) {
        if (node->kind == kNodeAmbient) {
            auto* a = reinterpret_cast<AmbientNode*>(node);
            a->r = row[6];
            a->g = row[7];
            a->b = row[8];
        }
        return 0;
    }
    if (node->kind != kNodeLight) {
        return 0;
    }
    auto* l = reinterpret_cast<LightNode*>(node);
    const uint8_t* c = row + 3 * which;
    l->color = uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | 0xFF;
    // The row's angles are added to those between the camera's target and eye, so the lights turn
    // with the camera; without a camera they stand alone.
    int16_t pitch = 0, yaw = 0;
    if (const CameraNode* cam = gCredits.camera) {
        float distance = 0.0f;
        Vec3f_DistAngles(&cam->target, &cam->eye, &distance, &pitch, &yaw);
    }
    // Angles wrap at 16 bits: 0xF000 + 0x2000 gives 0x1000.
    l->pitch = uint16_t(pitch + Be16(row + 10 + 4 * which));
    l->yaw = uint16_t(yaw + Be16(row + 12 + 4 * which));
    return 0;
}

}  // namespace

int32_t Credits_RowSpecies(int32_t e) {
    const uint8_t* row = ShotRow(gCredits.shot);
    return row != nullptr && e >= 0 && e < kCreditsEntries ? Be16(row + 2 * e) : 0;
}

int32_t Credits_LabelCount(int32_t shot) {
    return shot >= 36 && shot <= 38 ? 1 : kCreditsEntries;
}

int32_t Credits_Duration(int32_t shot) {
    const uint8_t* p = shot >= 0 && shot < kCreditsShots ? lift_get_image_bytes(kDurations + 2u * uint32_t(shot), 2) : nullptr;
    const int32_t d = p != nullptr ? Be16(p) : 0;
    // 150 becomes 124 at 50 frames per second. This factor is not the 0.8 used for label starts,
    // so the two must not be merged.
    return gCredits.rate == 50 ? int32_t(float(d) * 0.83f) : d;
}

void Credits_LoadTaskLists() {
    const uint8_t* row = ShotRow(gCredits.shot);
    // -1 stands for a row that cannot be read and makes LoadList fill all four entries with the
    // empty routine.
    LoadList(gCredits.list_a, kTaskTableA, kTaskTableASize, row != nullptr ? Be16(row + 30) : -1);
    LoadList(gCredits.list_b, kTaskTableB, kTaskTableBSize, row != nullptr ? Be16(row + 32) : -1);
}

void Credits_ResetLabels() {
    for (CreditsLabel& l : gCredits.labels) {
        l = CreditsLabel{};
        // The outline copies start this far from the name; at 0.66 an update they close in on it
        // in 16 updates.
        l.spread = 10.0f;
    }
}

void Credits_UpdateLabels() {
    CreditsScene& s = gCredits;
    for (int32_t i = 0; i < Credits_LabelCount(s.shot); i++) {
        const int32_t species = Credits_RowSpecies(i);
        // Timing rows are indexed by species - 1, so species 0, an empty entry, has none and its
        // label is skipped.
        const uint8_t* timing = species > 0 ? lift_get_image_bytes(kLabelTiming + 4u * uint32_t(species - 1), 4) : nullptr;
        if (timing == nullptr) {
            continue;
        }
        CreditsLabel& l = s.labels[i];
        const int32_t start = StartFrame(timing, s.rate);
        if (l.state == 0) {
            // Only an exact match starts a label, so shot_frame must pass through every value; a
            // skipped start frame means the name is not shown in that shot.
            if (s.shot_frame == start) {
                l.state = 1;
                l.frame = 0;
                l.spread = Math_StepTowardF(l.spread, 0.0f, 0.66f, 0.66f);
                SetKey(l.colour1, kColour1, 4, 0);
                FollowFrame(&l);
            }
            continue;
        }
        // colour1 below goes by the old frame number, while FollowFrame goes by the new one.
        const int32_t f = l.frame;
        l.frame = uint8_t(f + 1);
        l.spread = Math_StepTowardF(l.spread, 0.0f, 0.66f, 0.66f);
        if (f == 0) {
            SetKey(l.colour1, kColour1, 4, 0);
        } else if (f >= 11 && f <= 13) {
            StepKey(l.colour1, kColour1, 4, 0, 1, 3);
        } else if (f >= 25 && f <= 28) {
            StepKey(l.colour1, kColour1, 4, 1, 2, 4);
        }
        // Holding frame 24 until start + 110 keeps the name up, since no colour moves there.
        // Afterwards the frame runs on to 29 and waits, so colour1 still gets its four closing
        // steps before the label ends at start + 120.
        if (s.shot == 39) {
            if (s.shot_frame <= start + 110 && l.frame > 24) {
                l.frame = 24;
            }
            if (l.frame > 29) {
                l.frame = 29;
            }
        }
        FollowFrame(&l);
        // Outside shot 39 a label ends on its 30th update after the start. Its spread and colours
        // stay as they are; Credits_ResetLabels is what clears them.
        if (s.shot == 39 ? s.shot_frame == start + 120 : l.frame >= 30) {
            l.state = 0;
            l.frame = 0;
        }
    }
}

void Credits_DrawLabels() {
    CreditsScene& s = gCredits;
    for (int32_t i = 0; i < Credits_LabelCount(s.shot); i++) {
        const int32_t species = Credits_RowSpecies(i);
        const CreditsLabel& l = s.labels[i];
        const uint8_t* timing = species > 0 ? lift_get_image_bytes(kLabelTiming + 4u * uint32_t(species - 1), 4) : nullptr;
        // Byte 2 of the timing row picks one of four positions, six bytes each, of which the first
        // two values are x and y. A larger number draws no name.
        const uint8_t* p = timing != nullptr && timing[2] < 4 ? lift_get_image_bytes(kLabelPositions + 6u * timing[2], 6) : nullptr;
        if (l.state != 1 || p == nullptr) {
            continue;
        }
        const char* name = Text_GetSpeciesName(species);
        if (name == nullptr) {
            continue;
        }
        const int32_t x = Be16(p), y = Be16(p + 2) - 8;
        const int32_t w = Text_MeasureFormat(4, 0, "%s", name) / 2;
        // Drops the fraction and keeps the low eight bits, so 254.7 gives 254.
        auto byte = [](float v) { return int32_t(v) & 0xFF; };
        Text_Begin();
        Text_SetFont(4, 0);
        CallList(kNameList);
        Sync();
        Env(Rgba(byte(l.shade1[0]), byte(l.shade1[1]), byte(l.shade1[2]), 255));
        Prim(Rgba(byte(l.colour1[0]), byte(l.colour1[1]), byte(l.colour1[2]), byte(l.colour1[3])));
        Text_DrawFormat(x - w, y, "%s", name);
        Text_End();
        Text_Begin();
        Text_SetFont(4, 0);
        CallList(kOutlineList);
        Sync();
        Env(Rgba(byte(l.shade2[0]), byte(l.shade2[1]), byte(l.shade2[2]), 255));
        Prim(Rgba(byte(l.colour2[0]), byte(l.colour2[1]), byte(l.colour2[2]), byte(l.colour2[3])));
        // A spread of 10 puts the copies 12 pixels to each side and 10 above and below; at 0 all
        // four fall on the name itself.
        const int32_t dx = int32_t(1.2f * l.spread), dy = int32_t(l.spread);
        Text_DrawFormat(x - w - dx, y, "%s", name);
        Text_DrawFormat(x - w + dx, y, "%s", name);
        Text_DrawFormat(x - w, y - dy, "%s", name);
        Text_DrawFormat(x - w, y + dy, "%s", name);
        Text_End();
    }
}

void Credits_CheckShotEnd() {
    CreditsScene& s = gCredits;
    // Labels move only through this call, so a shot whose tasks never reach this function neither
    // shows names nor ends.
    Credits_UpdateLabels();
    const int32_t d = Credits_Duration(s.shot);
    // With a duration of 200 the fade starts at frame 200 and the shot changes at 212. Both tests
    // are for equality and rely on shot_frame rising by one a frame.
    if (s.shot_frame == d) {
        Screen_FadeOut(8);
    }
    if (s.shot_frame != d + 12) {
        return;
    }
    s.position++;
    const uint8_t* next = s.position < kCreditsShots ? lift_get_image_bytes(kShotList + 2u * uint32_t(s.position), 2) : nullptr;
    if (next == nullptr) {
        // The list ran out without the stop routine: the parade ends after its last shot.
        s.running = 0;
        return;
    }
    s.shot = Be16(next);
    for (int32_t i = 0; i < 4; i++) {
        Obj3D_Detach(&s.slots[i].object);
        s.slots[i].used = 0;
    }
    // A runner may be in the middle of a list here. It reads entries as it reaches them, so its
    // remaining positions already run the next shot's tasks in this same frame.
    Credits_LoadTaskLists();
    s.sprite_flag = 0;
    for (ModelObject& o : s.backdrop) {
        Obj3D_Detach(&o);
    }
}

// The current frame still finishes; Credits_Run sees the flag when it next tests its loop.
void Credits_Stop() {
    gCredits.running = 0;
}

void Credits_Empty() {}
void func_82908638() {}
void func_829086F0() {}
void func_8290A2F4() {}
void func_8290DF64() {}

// A list can name its own runner; without the guard list A would then call itself without end.
void Credits_RunListA() {
    if (!g_in_runner) {
        g_in_runner = true;
        RunList(gCredits.list_a);
        g_in_runner = false;
    }
}

void Credits_RunListAAndCount() {
    if (!g_in_runner) {
        g_in_runner = true;
        RunList(gCredits.list_a);
        // Inside the guard, so a task naming this routine cannot count a frame twice and make
        // shot_frame jump over the equality tests for label starts and shot ends.
        gCredits.shot_frame++;
        g_in_runner = false;
    }
}

void Credits_RunListB() {
    if (!g_in_runner) {
        g_in_runner = true;
        RunList(gCredits.list_b);
        g_in_runner = false;
    }
}

void Credits_DrawTask() {
    if (!g_in_runner) {
        g_in_runner = true;
        Credits_DrawFrame();
        g_in_runner = false;
    }
}

void Credits_StepFrame() {
    g_in_runner = true;
    RunList(gCredits.list_a);
    // Counting between the lists means list A sees frame n and list B sees n + 1 in the same pass.
    gCredits.shot_frame++;
    RunList(gCredits.list_b);
    g_in_runner = false;
}

void Credits_RunFrame() {
    Credits_StepFrame();
    // Credits_StepFrame lowered the guard on its way out, so it is raised again to keep the list
    // runners idle during the drawing.
    g_in_runner = true;
    Credits_DrawFrame();
    g_in_runner = false;
}

void Credits_OverlaySprite() {
    CreditsScene& s = gCredits;
    // The same shots in which Credits_LabelCount allows only one name.
    if (s.shot >= 36 && s.shot <= 38 && s.sprite_flag != 0) {
        CallList(kTextureSetUp);
        if (SpriteImage* image = Sprite_Get(kSpriteFile, 0)) {
            Sprite_Draw(s.sprite_x, s.sprite_y, image, 0, 0);
        }
    }
}

void Credits_OverlaySpriteAndLabels() {
    // The sprite goes first, so names are drawn over it.
    Credits_OverlaySprite();
    Credits_DrawLabels();
}

void Credits_OverlaySpriteAndLabels2() {
    Credits_OverlaySpriteAndLabels();
}

void Credits_DrawFrame() {
    Screen_BeginDraw();
    Credits_DrawFrameList();
    Screen_PresentFrame();
}

void Credits_DrawFrameList() {
    Gfx_ClearScreen(&gGfxWritePos, 1);
    Scene_NextFrame();
    // Without a scene graph the cleared screen still gets its sprite and names.
    if (gCredits.root != nullptr) {
        Scene_DrawRoot(gCredits.root);
    }
    Credits_OverlaySpriteAndLabels();
}

int32_t Credits_Light1Callback(int32_t event, GraphNode* node) {
    return Light(event, node, 0);
}
int32_t Credits_Light2Callback(int32_t event, GraphNode* node) {
    return Light(event, node, 1);
}
int32_t Credits_AmbientCallback(int32_t event, GraphNode* node) {
    return Light(event, node, 2);
}

void Credits_SetUpScene() {
    CreditsScene& s = gCredits;
    // Takes all the free heap, so both graphs can be built without knowing their sizes; the trim
    // afterwards gives the unused part back. Trimming before the second build could leave it
    // without room.
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    s.root = arena != nullptr ? Geo_BuildGraph(arena, kSceneLayout) : nullptr;
    s.backdrop_graph = arena != nullptr ? static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, kBackdropModel)) : nullptr;
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    Scene_InitRoots();
    Credits_InitSlots();
    s.position = 0;
    const uint8_t* first = lift_get_image_bytes(kShotList, 2);
    s.shot = first != nullptr ? Be16(first) : 0;
    for (int32_t i = 0; i < 4; i++) {
        s.slots[i].used = 0;
    }
    Credits_LoadTaskLists();
    // Needs the finished graph. Light reads this pointer each time it sets a light's direction.
    s.camera = GraphNode_FindCamera(s.root);
    Credits_CameraStart();
}

uint32_t Credits_Run() {
    CreditsScene& s = gCredits;
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(0x18000, 0);
    ScreenContext* screen = Screen_Create(0, 1, 3, 1, 2, 1);
    Text_CreatePrinter(6, 0);
    Archive_OpenCommon(33);
    Sprite_LoadFile(kSpriteFile);
    ModelArchive_LoadFile(kBackdropModel);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    // Must be known before the first frame, since label starts and shot durations are scaled by
    // it.
    s.rate = Video_GetFrameRate();
    Credits_SetUpScene();
    Screen_Open(screen);
    Screen_PresentBlankFrames(20);
    Music_Play(81);
    Screen_FadeIn(16);
    s.running = 1;
    while (s.running == 1) {
        Input_ReadPads();
        Credits_RunFrame();
    }
    // The fade-out's frames are whole frames: the parade moves on under the fade.
    Screen_FadeOut(16);
    Sound_StopMusic(16);
    // `running` is not tested here, so all 16 frames run even when a task has called Credits_Stop.
    for (int32_t i = 0; i < 16; i++) {
        Credits_RunFrame();
    }
    // A model a refill asked for may still be on its way into a buffer of the region: it is taken
    // up before the region goes. The objects live on past the scene in the resident roots; their
    // models go with the region.
    for (CreditsSlot& slot : s.slots) {
        // Slots without a loader have nothing to wait for and are only detached.
        if (ModelLoader* l = slot.loader) {
            if ((l->pending & kRequestModel) != 0) {
                ModelLoader_WaitModel(l);
            }
            if ((l->pending & kRequestParts) != 0) {
                ModelLoader_WaitParts(l);
            }
            if ((l->pending & kRequestCurves) != 0) {
                ModelLoader_WaitCurves(l);
            }
        }
        Obj3D_Detach(&slot.object);
    }
    for (ModelObject& o : s.backdrop) {
        Obj3D_Detach(&o);
    }
    Scene_InitRoots();
    Screen_Close();
    Text_FreePrinter();
    Gfx_FreeDisplayLists();
    Archive_ForgetCommon();
    // Comes last, because the steps above still use what was allocated in the region.
    Heap_PopRegion(kRegionTag);
    return 0;
}

// The two paths: a smooth curve through each path's four control points (the fragment's table of
// them has no known address, so it reads as zeros), 10 steps a span.
void Credits_ResetPaths() {
    gCredits.paths[0] = {10, 0};
    gCredits.paths[1] = {10, 0};
}

void Credits_StepPath(Vec3f* position, int32_t path) {
    if (path < 0 || path > 1 || position == nullptr) {
        return;
    }
    CreditsPath& p = gCredits.paths[path];
    // A count of zero or less would break the divisions below, so it falls back to 10.
    const int32_t segments = p.segments > 0 ? p.segments : 10;
    constexpr int32_t kSpans = 3;
    // Advances before computing, so the first call already gives t = 0.1 at 10 steps a span. The
    // 30th call reaches the last point, and later calls stay there.
    if (p.progress < kSpans * segments) {
        p.progress++;
    }
    // Progress 14 is span 1 at t = 0.4. At 30 the plain division would give span 3, which does not
    // exist, so the end is expressed as span 2 with t = 1.
    const int32_t span = p.progress >= kSpans * segments ? kSpans - 1 : p.progress / segments;
    const float t = p.progress >= kSpans * segments ? 1.0f : float(p.progress % segments) / float(segments);
    auto point = [path](int32_t k) {
        // The curve needs a neighbour on either side of its span; at the ends the outermost point
        // is used twice, so span 0 works from points 0, 0, 1 and 2.
        k = k < 0 ? 0 : k > 3 ? 3 : k;
        const float* q = gCreditsPathPoints + 12 * path + 3 * k;
        return Vec3f{q[0], q[1], q[2]};
    };
    const Vec3f a = point(span - 1), b = point(span), c = point(span + 1), d = point(span + 2);
    auto curve = [t](float p0, float p1, float p2, float p3) {
        const float t2 = t * t, t3 = t2 * t;
        // A Catmull-Rom curve: it gives p1 at t = 0 and p2 at t = 1, so neighbouring spans meet
        // exactly on the control points, and p0 and p3 only shape the bend.
        return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3);
    };
    position->x = curve(a.x, b.x, c.x, d.x);
    position->y = curve(a.y, b.y, c.y, d.y);
    position->z = curve(a.z, b.z, c.z, d.z);
}

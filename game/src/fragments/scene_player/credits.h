// The credits parade: up to 42 shots of a 3D scene, each with up to 14 species whose models walk,
// slide, spin or fly through the picture while their names fade in and out. The shot list, the
// shot table (species, task-table rows), durations, label timings, lights and the models' places
// are read in place from the fragment's bytes (big-endian); each shot runs two task lists of four
// routines named by console address (a set-up routine in list A replaces itself after its first
// frame; every motion routine ends with Credits_CheckShotEnd). Ten model slots, slots 0-3 with a
// loader each, 4-9 copies of slot 0's model. The parade takes no input and ends when a task runs
// Credits_Stop or the shot list runs out. Game's main thread only.
//
// The credits parade (`Credits_Run`, entry kind 2) in region 0x00454E44 on a 320x240 screen: the
// shot engine (task lists A and B of four routines each, resolved by console address; an address
// without a routine, or one of the helpers that take arguments, runs the empty routine with one
// "[credits]" line), the shot ends (durations x 0.83 at 50 frames per second; a shot list that runs
// out without `Credits_Stop` ends the parade; the 16 frames of the closing fade-out are whole
// frames, so the parade moves on under the fade), the name labels (start frames x 0.8 at 50; only
// label 0 in shots 36-38; shot 39 holds frame 24), the lights (a shot beyond the 41 rows keeps the
// last row's) and the two path followers (a smooth curve through four control points, 10 steps a
// span; the points have no address and read as zeros). The shot table, timings, keyframes and
// lights are read in place from the fragment's bytes.
#pragma once

#include <cstdint>

#include "models/scene_graph.h"

struct ModelLoader;
struct CameraNode;

constexpr int32_t kCreditsShots = 42;
constexpr int32_t kCreditsEntries = 14;
constexpr int32_t kCreditsSlots = 10;
constexpr int32_t kCreditsLightRows = 41;
constexpr int32_t kCreditsPlacementRows = 39;
constexpr int32_t kCreditsItemCount = 26;

struct CreditsLabel {
    uint8_t state;  // 0 waiting, 1 shown
    uint8_t frame;
    float spread;
    float colour1[4], shade1[3], colour2[4], shade2[3];
};

struct CreditsSlot {
    ModelLoader* loader;  // slots 0-3
    ModelObject object;
    Vec3f position;
    int16_t rotation[3];
    float lift;
    uint16_t counter;
    uint8_t used;
    uint8_t path;
};

// A path follower: its segments per span and its progress along the path's control points.
struct CreditsPath {
    int32_t segments;
    int32_t progress;
};

using CreditsTask = void (*)();

struct CreditsScene {
    int32_t running;
    int32_t task_index;
    int16_t shot_frame;
    int16_t elevation, azimuth, distance;
    int16_t sprite_x, sprite_y, sprite_target_x, sprite_flag;
    int16_t shot;
    int16_t position;
    uint8_t fill;
    int32_t rate;  // 50 or 60 frames per second
    CreditsTask list_a[4];
    CreditsTask list_b[4];
    GraphNode* root;
    CameraNode* camera;
    GraphNode* backdrop_graph;
    CreditsLabel labels[kCreditsEntries];
    CreditsSlot slots[kCreditsSlots];
    ModelObject backdrop[3];
    CreditsPath paths[2];
};

extern CreditsScene gCredits;

// The scene (entry kind 2 of the scene player); answers 0.
uint32_t Credits_Run();
void Credits_SetUpScene();
// One frame: task list A, the shot frame counter, task list B (Credits_StepFrame), the picture.
void Credits_StepFrame();
void Credits_RunFrame();
void Credits_DrawFrame();
// The frame's list between its begin and its present: the clear, the scene, the sprite and labels.
void Credits_DrawFrameList();
void Credits_CheckShotEnd();
void Credits_Stop();
void Credits_LoadTaskLists();
void Credits_ResetLabels();
void Credits_UpdateLabels();
void Credits_DrawLabels();
// The labels that shot `shot` updates and draws: only label 0 in shots 36-38.
int32_t Credits_LabelCount(int32_t shot);
// A shot's duration in frames at the scene's rate (the whole part of D x 0.83 at 50).
int32_t Credits_Duration(int32_t shot);
// Species at entry e of the current shot's row (0: none).
int32_t Credits_RowSpecies(int32_t e);

// The model slots.
void Credits_InitSlots();
void Credits_LoadShotModels(int32_t count);
void Credits_LoadItemModels(int32_t count);
void Credits_PlaceSlotFromShot(int32_t slot, int32_t entry);
void Credits_PlaceSlotFromItems(int32_t slot, int32_t index);
void Credits_PlaceCopyFromShot(int32_t slot, int32_t entry);
void Credits_UpdateSlotMatrix(int32_t slot);
void Credits_InitBackdrop();
// The refill of the motion routines over slots 0 to n - 1 whose motion `ended` says has ended.
void Credits_Refill(int32_t n, bool (*ended)(CreditsSlot*), bool hide);

void Credits_ResetPaths();
void Credits_StepPath(Vec3f* position, int32_t path);

// Light callbacks of the scene's geo layout.
int32_t Credits_Light1Callback(int32_t event, GraphNode* node);
int32_t Credits_Light2Callback(int32_t event, GraphNode* node);
int32_t Credits_AmbientCallback(int32_t event, GraphNode* node);

// The routines the task tables name (console addresses in game/link/fragment67.json).
void Credits_Empty();
void func_82908638();
void func_829086F0();
void func_8290A2F4();
void func_8290DF64();
void Credits_SetUpFourWithPaths();
void Credits_SetUpThreeWithPaths();
void Credits_SetUpTwo();
void Credits_SetUpFourFading();
void Credits_SetUpThreeCounting();
void Credits_SetUpThreeAlone();
void Credits_SetUpGroup();
void Credits_SetUpWithBackdrop();
void Credits_SetUpItems();
void Credits_SlideLeftSpinning();
void Credits_SlideRightSpinning();
void Credits_SlideRight();
void Credits_SlideLeft();
void Credits_RiseTurning();
void Credits_SinkTurning();
void Credits_ComeForward();
void Credits_WalkAlongAngle();
void Credits_FlyOut();
void Credits_FadeInOut();
void Credits_WalkIn();
void Credits_WalkInOpposite();
void Credits_ComeInWithBackdrop();
void Credits_ThreeInTurn();
void Credits_FollowPaths();
void Credits_Group();
void Credits_Items();
void Credits_CameraStart();
void Credits_CameraHigh();
void Credits_CameraFront();
void Credits_CameraLeft();
void Credits_CameraRight();
void Credits_CameraNear();
void Credits_CameraAboveLeft();
void Credits_CameraBelowRight();
void Credits_CameraAbove();
void Credits_CameraFront2();
void Credits_CameraFar();
void Credits_CameraClose();
void Credits_CameraWide();
void Credits_CameraGroup();
void Credits_OverlaySpriteAndLabels();
void Credits_OverlaySpriteAndLabels2();
void Credits_OverlaySprite();
void Credits_RunListA();
void Credits_RunListAAndCount();
void Credits_RunListB();
void Credits_DrawTask();
int32_t Credits_FillAtRowEnd();
int32_t Credits_FillAtItemsEnd();
int32_t Credits_CanRefill();
void Credits_FreeSlots();
// Helpers the task tables can name but that take arguments: named there, they run as the empty
// routine with one "[credits]" line.
int32_t Credits_SetAnimationLoopEnd(ModelObject* object, int32_t a);
void Credits_RequestSlot(int32_t slot, int32_t species);
void Credits_PlaceCopies(int32_t n);
void Credits_FillSlotFromShot(int32_t slot, int32_t entry);
void Credits_FillSlotFromItems(int32_t slot, int32_t index);
int32_t Credits_ModelOffset(int32_t model, float out[3]);
void Credits_RotationMatrix(float m[4][4], const int16_t* angles);

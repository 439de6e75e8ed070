// The box dash (fragment61, mini-game 11): four players ride a ring that turns around a prize box;
// in each of five rounds the box opens once, after up to three feints, and a player who presses A
// dashes to it: a single prize, a pile of coins taken one a frame, or a bomb that blows everyone
// inside out of the ring. Its game record (a host record at its console place, filled from the
// window's template at each reset), the rounds, the box and the prizes, the players' movement,
// the computer players' plans and the final count. Game main thread only.
//
// A dash before the opening frame + 4 bounces off the box; B lunges. A single prize is 1000 or 500
// points, shared in full by every taker; coins are 100 each, one a frame for each player inside; a
// bomb blows everyone inside out to radius 180. The last round holds three coin piles; the final
// count picks the highest scores (all four equal: no winner). Entered as fragment61(0, context)
// (game/link/fragment61.json) in heap region "ZAZU", it answers 0 or 1 (the leave choices), 2
// (board play finished) or 3 (demo play over). The game record gBoxDashGame is filled from the
// window's 1,204-byte template at each reset; gBoxDash holds the words of the run; beside them the
// prize pool.
//
// Cartridge values are checked where they divide or index: a glide of one frame or less ends on its
// first step at its end values, an approach step of 0 or less puts a player on the ring at once, an
// icon count above 5 counts as 5, a sixth icon adds none (its coins go to the fifth icon's number),
// a reaction above 999 shows 999.
#pragma once

#include <cstdint>

#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_pages.h"

struct MgContext;
struct InputPad;
struct MgCamMatrices;
struct SpriteImage;
struct GraphNode;
struct MgPuffPool;
struct MgPlayerTags;
struct HeapArena;

struct BoxDashPoint {
    float x, z;
};

struct BoxDashPlan {
    int32_t a_press[4];
    int32_t b_press[4];
    int32_t react_a;
    int32_t hold_a;
};

struct BoxDashGame {
    int32_t round;
    int32_t kind_before, kind_last;
    int32_t prize_kind;      // 0 a single prize, 1 a coin pile, 2 a bomb
    int32_t prize_variant;   // kind 0: 0 the 1000 prize, 1 the 500 prize
    BoxDashPoint pos[4];
    int32_t player_state[4];
    int32_t box_state;
    float radius[4];         // 130 on the ring
    float angle[4];
    int32_t level;
    int32_t unused_6c;
    int32_t feint_count;
    int32_t unused_74[4];
    int32_t feint_frame[3];
    int32_t unused_90;
    int32_t sign_alpha;
    BoxDashPoint prev_pos[4];
    int32_t last_state[4];
    int32_t next_state[4];
    float bounce_step[4];
    int16_t facing[4];
    int16_t facing_goal[4];
    float ring_angle;
    float seat_offset[4];
    float from_radius[4], to_radius[4];
    int32_t glide_frames[4], glide_count[4];
    float from_angle[4], to_angle[4];
    float glide_radius[4];
    int32_t score[4];
    int32_t shown_score[4];
    int32_t tally_running, tally_done;
    int32_t icon_new[4];
    int32_t icon_count[4];       // 0..5
    int32_t icon_kind[4][5];     // 0 the 1000 prize, 1 the 500 prize, 2 coins
    int32_t coins_pending[4];
    int32_t icon_number[4][5];
    int32_t winner[4];
    int32_t frame;
    int32_t open_frame;
    BoxDashPlan plan[4];
    int32_t unused_32c;
    uint32_t tally_color_a, tally_color_b;
    int32_t tally_color_frame;
    int32_t box_open;
    int32_t unused_340;
    int32_t bomb_timer;
    int32_t pile[3];
    int32_t round_over;
    int32_t settled;
    int32_t banner_ready;
    int32_t results_running;
    int32_t dust_phase[4];
    int32_t press_a[4], press_b[4];
    int32_t label_timer[4];
    int32_t reaction[4];
    uint8_t camera[128];
    int32_t camera_hold;
    float label_anchor[4][3];
    float label_screen[4][3];
    int32_t cheer_frames;
    uint8_t sound_pos[4][2];
    int32_t coin_sound_done[4];
    int32_t unused_4b4;
};
static_assert(sizeof(BoxDashGame) == 1208, "the game record's size");

// The run's words the rules read beside the record.
struct BoxDashWords {
    int32_t state;         // the frame-loop state
    int32_t is_60hz;
    MgContext* context;
    uint16_t box_stamp;    // the scene frame of the box callback's last run
    int32_t box_frame;     // the box animation's frame (host: the box carries no animation)
    int32_t box_anim_state;  // the box state whose animation runs
    int32_t tally_wait, tally_step;
    int32_t anim_frame[4];   // each player's animation frame (host clock)
    int32_t anim_state[4];   // the player state whose animation runs
    uint16_t label_stamp;    // the scene frame the label timers last counted down on
    GraphNode* stage;        // the stage's graph (null when the window holds no layout)
    // The effects' graphs (one for each shadow slot), with their materials; null without a layout.
    GraphNode* shadow_graph[4];
    GraphNode* glow_graph;
    GraphNode* sign_graph;
};

extern BoxDashGame gBoxDashGame;
extern BoxDashWords gBoxDash;
// The prize pool (3 actors) and each slot's value word: slot x 10 + variant x 100 + kind x 1000 +
// phase (0 offered, 1 sinking back).
extern MgActorPool gBoxDashPrizes;
extern MgActor gBoxDashPrizeActors[3];
extern int32_t gBoxDashPrizeValue[3];
// The coin piles' picture frame (9 - coins left).
extern int32_t gBoxDashPileFrame[3];
extern MgResultBanner gBoxDashBanner;
extern MgMarkerSet gBoxDashMarkers;
// Shows the result banner with the winners (the entry's; null shows nothing).
extern void (*gBoxDashShowResult)();
extern MgDemo gBoxDashDemo;

// A new game: the record from the template, the players' places from their radius and angle, the
// level from the context (2 when all four are human).
void BoxDash_ResetGame();
void BoxDash_StepRoundSetup();
void BoxDash_SetupRound();
void BoxDash_StepRoundStart();
void BoxDash_StepPlay();
void BoxDash_StepRoundEnd();
void BoxDash_StepTally();
void BoxDash_StepResults();
// The box's state machine, once per scene frame `scene_frame`.
void BoxDash_BoxCallback(uint16_t scene_frame);
void BoxDash_SpawnPrize(int32_t slot, int32_t kind, int32_t variant, int32_t phase);
void BoxDash_PrizeUpdate();
void BoxDash_UpdatePools();
int32_t BoxDash_IsSpotTaken(float angle);
float BoxDash_FindFreeSpot(float angle);
int32_t BoxDash_CountPlayersInBox(int32_t* mask);
// The ring's turn this frame (double precision, stored as single, kept in 0..2pi), then the
// players' movement.
void BoxDash_TurnRing(double step);
// The players' movement, once a frame in the run states.
void BoxDash_MovePlayers();
// One player's movement by its state (the pad already read).
void BoxDash_MovePlayer(int32_t p);
void BoxDash_TurnPlayer(int32_t p, int32_t mode);
// One eased glide step of state 8 or 22 toward `ring` (130 or 87.5); answers true on the last.
bool BoxDash_GlideStep(int32_t p, float ring);
// E(t) = (sin(90 t degrees) + 1 - cos(90 t degrees)) / 2 from the resident sine table.
float BoxDash_Ease(float t);
// A player's state when its animation has finished (the player callback's table).
void BoxDash_FinishAnimation(int32_t p);
// A celebration's icon: the icon of the win is committed (five at most).
void BoxDash_CommitIcon(int32_t p);
// True for a player driven by its plan.
bool BoxDash_IsComputer(int32_t p);
void BoxDash_PlanComputer(BoxDashPlan* plan);
InputPad* BoxDash_ReadPlayerPad(int32_t p);
void BoxDash_ReactToLunges(int32_t f);
// The reaction value shown for a dash r frames after the opening (-1: none), 999 at most.
int32_t BoxDash_ReactionValue(int32_t r, int32_t q);
// The player callback's share once a scene frame: the host animation clock, the per-state extras
// (the bounce from inside the box, the won icon and its coins) and the animation's end.
void BoxDash_StepPlayerAnimation(int32_t p);

// The displays' sprites, taken at set-up (the overlay's sprite table), and the two lists made then.
struct BoxDashSprites {
    SpriteImage* sign[5];
    SpriteImage* human_plate[4];
    SpriteImage* computer_plate[4];
    SpriteImage* icon[3];  // by icon kind: the 1000 prize, the 500 prize, coins
    SpriteImage* icon_digit[10];
    SpriteImage* count_digit[10];
    SpriteImage* points;
    SpriteImage* label;
    SpriteImage* label_digit[10];
    const void* sign_list;
    const void* shadow_list;
};
extern BoxDashSprites gBoxDashSprites;
// The effect pools: shadows (4), the box glow (1), the round sign (1), pickups (39), the blast (10)
// and smoke (33).
extern MgActorPool gBoxDashShadows, gBoxDashGlow, gBoxDashSign, gBoxDashPickups, gBoxDashBlasts, gBoxDashSmoke;
// The smoke's and the round sign's group nodes at their console places (the stage links them); the
// other effect pools hang under the first scene root.
extern GraphNode gBoxDashSmokeGroup, gBoxDashSignGroup;

// Camera, displays and effects.
MgCamMatrices* BoxDash_Camera();
int32_t BoxDash_CameraCallback(int32_t event, GraphNode* node);
int32_t BoxDash_FaceCamera(int32_t event, GraphNode* node);
int32_t BoxDash_FaceCameraMirrored(int32_t event, GraphNode* node);
void BoxDash_LoadSprites();
// The corner plates and markers, the final count while the tally runs, and the icon rows.
void BoxDash_DrawHud();
int32_t BoxDash_DrawUpperPrizeRows(int32_t event, GraphNode* node);
void BoxDash_DrawReactionLabels();
// The final count's colour cycle: a step a drawn frame; the blend of its two colours at h.
void BoxDash_StepTallyColours();
uint32_t BoxDash_TallyBlend(uint32_t a, uint32_t b, float h);
// Player i's final-count colours (primitive; environment through env).
uint32_t BoxDash_CountColour(int32_t i, uint32_t* env);
// The label timers count down once a scene frame.
void BoxDash_StepLabelTimers(uint16_t scene_frame);
bool BoxDash_LabelShown(int32_t p);
// labelScreen := the label's anchor projected by the camera's matrices.
void BoxDash_PlaceLabel(int32_t p);
void BoxDash_InitEffects();
void BoxDash_EndEffects();
void BoxDash_UpdateEffects();
MgActor* BoxDash_SpawnShadow(int32_t p);
int32_t BoxDash_ShadowCallback(int32_t event, GraphNode* node);
void BoxDash_ShadowUpdate();
MgActor* BoxDash_SpawnBoxGlow();
void BoxDash_BoxGlowUpdate();
MgActor* BoxDash_SpawnRoundSign();
void BoxDash_RoundSignUpdate();
MgActor* BoxDash_SpawnPickup(int32_t type, int32_t variant, int32_t mask, int32_t takers, float x, float y, float z);
void BoxDash_PickupUpdate();
MgActor* BoxDash_SpawnBlast(int32_t kind);
void BoxDash_BlastUpdate();
MgActor* BoxDash_SpawnSmoke(float x, float y, float z, int32_t value);
void BoxDash_SmokeUpdate();
// One of the bomb's puffs at a distance and direction of two draws.
MgActor* BoxDash_SpawnBombPuff(float distance, uint32_t direction_draw);
// The dash's puffs (99) and the player tags.
extern MgPuffPool gBoxDashPuffs;
extern MgPlayerTags gBoxDashTags;
// The dust puff behind player p's dash, in the dash's colour and picture pace; null when the pool
// is full.
MgActor* BoxDash_SpawnDashPuff(int32_t p);
// A tag's height for a player in `state` at its animation's next frame: the bounce's (14) and the
// cheer's (13) height tables, 55 otherwise.
float BoxDash_TagHeight(int32_t state, int32_t frame);
// The four tags white with `alpha` (0 hides them); each tag over its player at its height.
void BoxDash_SetTagAlpha(uint8_t alpha);
void BoxDash_PlaceTags();
// The scene: the background picture, the stage graph from the window's layout (none when the
// window holds none) with the game's camera, drawn each frame after the background (`step`: the
// scene frame advances).
void BoxDash_LoadBackground();
void BoxDash_BuildScene();
void BoxDash_DrawScene(bool step);
void BoxDash_EndScene();
int32_t BoxDash_RoundSignMaterial(int32_t event, GraphNode* node);
int32_t BoxDash_ShadowMaterial(int32_t event, GraphNode* node);
int32_t BoxDash_GlowMaterial(int32_t event, GraphNode* node);

// The models. The prizes', pickups', blast's and smoke's are the first geos of their files, one
// graph a file that every actor of a pool shows through a link node of its own; the box's is file
// 150's; each player's creature is file 143 in the player's colour, which its pre-game model and its
// play model take in turn.
enum BoxDashModel {
    kBoxDashBomb,
    kBoxDashPile,
    kBoxDashCoin,
    kBoxDashPrize1000,
    kBoxDashPrize500,
    kBoxDashBlastRing,
    kBoxDashSpark,
    kBoxDashSmokeModel,
    kBoxDashBox,
    kBoxDashModelCount
};
inline constexpr int32_t kBoxDashModelFiles[kBoxDashModelCount] = {151, 216, 211, 209, 213, 203, 204, 207, 150};
inline constexpr int32_t kBoxDashCreatureFile = 143;
struct BoxDashModels {
    GraphNode* files[kBoxDashModelCount];
    GraphNode* creature[4];
};
extern BoxDashModels gBoxDashModels;
// The four players' play models (scale 1/6, the player callback with the player's number), their
// pre-game models under the page's root and the box's model (scale 0.5).
extern ModelObject gBoxDashPlayerModels[4], gBoxDashPreGameModels[4], gBoxDashBoxModel;
// The files' first geos in the set-up's arena (null without one), then each player's creature in an
// arena of its own.
void BoxDash_BuildFileModels(HeapArena* arena);
void BoxDash_BuildCreatures();
// The models' objects: the players' and the box's in the scene (without their models), the
// pre-game models placed on the page.
void BoxDash_AddModels();
// Player p's pre-game model in the player's column of the page: scale 1/6, height 50, its creature
// with animation 0 from a random frame below 30.
void BoxDash_SetUpPreGameModel(int32_t p);
// Each frame of the fade from the page: the pre-game models loop animation 7, restarted at a random
// frame below 6 when the next frame would be 1.
void BoxDash_StepPreGameModels();
// The page's models give way to the play models; the box takes animation 1 from frame 30.
void BoxDash_GivePlayModels();
void BoxDash_DetachPlayModels();
void BoxDash_EndModels();
// The actor shows the model (nothing for an actor of no model pool, or without the graph).
void BoxDash_ShowModel(MgActor* a, BoxDashModel model);
// The play model's node callback (value: the player): the colour word (darkened while thrown out),
// and on a draw the player's place and facing.
int32_t BoxDash_PlayerCallback(int32_t event, GraphNode* node);

uint32_t fragment61(uint64_t, uint64_t context);

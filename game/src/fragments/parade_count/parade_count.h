// The parade counting game (fragment59, mini-game 7): in each of five rounds a question names the
// creatures to count, a parade walks (or pops up) across the stage, every player presses A once
// for each creature of the asked kind, and exact or close counts score. Its records (host records
// at their console places, filled from the window's rows of game_link.h at each reset), the
// question draw, the parade's build and walk, counting and the computer players, the reveal, the
// final tally and the winners. Game main thread only.
//
// Counts exact or one or two off score 10/5/1 in rounds 0-1, 20/10/5 in rounds 2-3 and 40/20/10 in
// round 4; a count of 0 never scores; the highest totals win. Entered as fragment59(0, context)
// (game/link/fragment59.json) in heap region "ZAZU", it answers 0 or 1 (the leave choices), 2
// (board play finished) or 3 (demo play over).
//
// The state words gParadeState are filled from the window's 408-byte block at each reset; beside
// them the round record gParadeRound, the run record gParadeRun, the players' winner and
// second-form words, the words of the program's own (gParade), the parade's actor pool, and the
// platforms and scene creatures (host objects).
//
// The window's rows are the kinds' parameters and shapes, the question tables, the initial block,
// the depth gaps, the camera values and table, the platforms' frame rows, the threshold rows and
// offsets, the digit pictures and the sign's shrink factor.
#pragma once

#include <cstdint>

#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_overlay/mg_overlay.h"
#include "models/scene_graph.h"

struct MgContext;

// The game's state words, in the order of the cartridge's 408-byte initial block.
struct ParadeState {
    int32_t frames_since_press[4];
    int32_t press_count[4];        // 0..99
    int32_t unused_32;
    int32_t parade_frame;
    int32_t score[4];
    int32_t pending_points[4];     // points still to count in (or tower steps to show)
    int32_t round;                 // 0..4
    int32_t state_frame;
    int32_t loser[4];
    float spin_angle[4];           // degrees
    int32_t digit_mode;            // 0 scores, 1 counts, 2 nothing
    int32_t count_bonus;
    int32_t level;                 // 0..3
    int32_t all_human;
    int32_t in_view_tally;
    int32_t all_in_view;
    int32_t in_view_now;
    int32_t unused_140[57];
    int32_t finale_marks;
    int32_t mark_pending[4];
    int32_t pulse_mark_handle;
    int32_t intro_music_frame;
    int32_t intro_jingle_started;
    int32_t main_music_started;
    int32_t tick_echo;
};
static_assert(sizeof(ParadeState) == 408, "the state block's size");

struct ParadeCreature {
    float x;       // start across the stage; larger is further right
    float depth;
    int32_t variant;  // 0..2: the member of the question's family
    int32_t kind;     // 0..16
    int32_t phase;    // the animation phase, or the pop-up time of kinds 3 and 4
};

struct ParadeRound {
    ParadeCreature creature[40];
    int32_t count;
    int32_t live_actors;
    int32_t unused_808;
    int32_t question_index;
    int32_t sub_kind;
    int32_t computer_target[4];
    int32_t computer_divisor[4];
    int32_t class_used[7];  // classes 1..7
    int32_t easy_used[6];   // round 2's easy questions 0..2, then round 3's
    int32_t easy_question;
};
static_assert(sizeof(ParadeRound) == 908, "the round record's size");

struct ParadeRun {
    int32_t state;
    int32_t result;
    MgDemo demo;
};

// What the scene shows of each player: the platform's texture frame and height, and the creature's
// animation (the objects carry places and turns).
struct ParadePlayerLook {
    int32_t platform_frame;  // entry of the player's frame row: 1 idle, 3 pressed
    int32_t creature_anim;   // 0 idle, 1 fall, 2 cheer, 3 disappointment
    int32_t creature_tex_anim;
    int32_t anim_left;       // frames until the animation is finished (held ones stay at 0)
    int32_t anim_hold;       // 1: the animation holds on its last frame
    int32_t reaction_delay;
};

// The words of the program's own and the host-only ones.
struct ParadeWords {
    int32_t is_60hz;
    int32_t reveal_exact;      // this round has an exact count
    int32_t reveal_pointless;  // nobody scores this round
    int32_t step_loser;  // the final show's step counters
    int32_t freeze;
    int32_t leave_view;
    uint32_t warned;           // "[minigame]" lines given this game (bits)
};

constexpr int32_t kParadeActors = 80;
constexpr int32_t kParadeKinds = 17;

extern ParadeState gParadeState;
extern int32_t gParadeSecondForm[4];
extern ParadeRound gParadeRound;
extern int32_t gParadeWinner[4];
extern ParadeRun gParadeRun;
extern ParadeWords gParade;
extern ParadePlayerLook gParadeLooks[4];
extern MgContext* gParadeContext;
extern MgIntroPage gParadePage;
extern MgResultBanner gParadeBanner;
extern MgMarkerSet gParadeMarkers;
// The parade's 80 actors (a creature and its shadow each), the platforms and the scene creatures.
extern MgActorPool gParadePool;
extern MgActor gParadeActors[kParadeActors];
extern ModelObject gParadePlatforms[4];
extern ModelObject gParadeCreatures[4];
// Each creature actor's published place for the players' head turning.
struct ParadeSample {
    int32_t active;
    float x, depth;
};
extern ParadeSample gParadeSamples[40];

uint32_t fragment59(uint64_t, uint64_t context);

// A new game: the state from the cartridge's block, the parade cleared, the platforms back at
// height 10, the level from the context (1 when all four are human).
void ParadeCount_ResetGame();
// The platform and the creature objects at their set-up places.
void ParadeCount_InitPlayers();
void ParadeCount_SetupRound();
void ParadeCount_RollCreatureCount();
int32_t ParadeCount_GetAnswer();
int32_t ParadeCount_ChooseComputerTarget(int32_t player);
uint8_t ParadeCount_PointsForCount(int32_t count);
void ParadeCount_SpawnCreature(int32_t i);
void ParadeCount_UpdateWalker();
void ParadeCount_StepQuestion();
void ParadeCount_StepCounting();
void ParadeCount_DriveComputerPresses();
void ParadeCount_StepReveal();
void ParadeCount_StepFinal();
// The highest totals win (ties make several winners); outside demo play the result banner shows
// them through gParadeShowResult (the entry's; null shows nothing).
void ParadeCount_ShowWinners();
extern void (*gParadeShowResult)();
// True for a computer player (every player in demo play).
bool ParadeCount_IsComputer(int32_t player);
// The kind a question table entry names: -1 outside 0..16 (one "[minigame]" line a game).
int32_t ParadeCount_CheckKind(int32_t kind);
// r(n): the next guRandom value modulo n; 0 for n of 0 or less (the draw still made).
int32_t ParadeCount_Random(int32_t n);
// Starts a creature's animation (cheer 2, disappointment 3, fall 1) and its texture animation.
void ParadeCount_StartAnim(int32_t player, int32_t anim, int32_t tex_anim, int32_t hold);
// Degrees to a 16-bit angle (x 182.04167, rounded half away from zero).
uint16_t ParadeCount_Angle(float degrees);
// The camera values take set `set` of the camera table, or ease from one set to another.
void ParadeCount_SetCamera(int32_t set);
void ParadeCount_EaseCamera(int32_t from, int32_t to, int32_t frame, int32_t frames);
// State 4: the camera sweeps from set 0 to set 1 over 135 frames; the jingle at frame 25.
void ParadeCount_StepOpeningSweep();

// What the game shows, as numbers the drawing takes.
// The question page's layout: 0 one kind, 1 two, 2 three, 3 round 4's "all of them".
int32_t ParadeCount_GetQuestionLayout();
// The kinds the layout's pictures show, in slot order; answers how many (0 for layout 3).
int32_t ParadeCount_QuestionKinds(int32_t kinds[3]);
// A kind's text frame; -1 for the kinds never asked for (7, 14) and outside 0-16.
int32_t ParadeCount_TextFrame(int32_t kind);
// Plate a's sprite of bank 415 (player a / 3; a mod 3: hundreds, tens, units), -1 hidden.
int32_t ParadeCount_DigitSprite(int32_t plate);
// The counting word's frame for the answer's last digit.
int32_t ParadeCount_CountingWord(int32_t answer);
// A walker's frame index in a list of `frames` frames (odd phases of kinds 5, 6, 7, 15, 16 run
// backwards); a pop-up's place in its 24-frame list, -1 outside its window.
int32_t ParadeCount_WalkFrame(int32_t kind, int32_t phase, int32_t frames);
int32_t ParadeCount_PopUpFrame(int32_t phase);
// The finish sign's scale for this frame (states 6 and 7; other states leave it).
extern float gParadeSignScale;
void ParadeCount_UpdateFinishSign();
// The question sign's x on question frame `frame` (-1 while it is not shown).
int32_t ParadeCount_QuestionSignX(int32_t frame);
// The panels of the reveal (state 7) and of the final tally (states 8, 10), setting what the digit
// plates show; answers the panels shown (bits below).
enum ParadePanel : uint32_t {
    kParadePanelReveal = 1,   // script 133's panel
    kParadePanelFinal = 2,    // script 125's panel
    kParadePanelAnswer = 4,
    kParadePanelBanner = 8,
};
uint32_t ParadeCount_StepPanels();

// The eight UI trees, in the scripts' load order: question layouts 0-3, the one- and two-digit
// answers, the final tally's and the reveal's panels (null where a script is missing).
struct UiNode;
constexpr int32_t kParadeTrees = 8;
extern UiNode* gParadeTrees[kParadeTrees];
void ParadeCount_LoadScripts();
void ParadeCount_BuildTrees();
void ParadeCount_ColorQuestionNodes(int32_t layout);
// The question layout's round header and text frames set on its tree; answers the layout.
int32_t ParadeCount_SetQuestionNodes();
// State 5 from its second frame on: the layout's tree and the sliding sign.
void ParadeCount_DrawQuestion();
// The answer's digits and counting word set on its tree (one or two digits); answers the tree's
// index.
int32_t ParadeCount_SetAnswerNodes();
void ParadeCount_DrawAnswer();
// The panels that ParadeCount_StepPanels answered, and the answer.
void ParadeCount_DrawPanels(uint32_t shown);

// The question pictures: three 40x40 portrait slots (null outside the game's stay) and the pose
// table they take their poses from.
struct PortraitSet;
extern PortraitSet* gParadePortraits;
extern void* gParadePoseTable;
// The species a kind's picture shows; 0 for kinds 7 and 14 (never asked for) and outside 0-16.
int32_t ParadeCount_PictureSpecies(int32_t kind);
void ParadeCount_InitPortraits();
void ParadeCount_ForgetPortraits();
// The question's first frame: the slots take the species and poses of the kinds shown; answers how
// many kinds are shown.
int32_t ParadeCount_SetPortraits();
// True while a slot's model is loading (the question page waits for it).
bool ParadeCount_PortraitLoading();
void ParadeCount_UpdatePortraits();
// The slots' images at the layout's picture places (layout 3 draws none).
void ParadeCount_DrawPortraits(int32_t layout);
// The scene: the stage graph (null when the window holds no layout at its place) with its camera,
// the stage's three models, the platforms' and the players' creature models (null for a species
// other than 173 and 174), and the frame each platform and creature callback last ran in.
struct CameraNode;
struct ParadeScene {
    GraphNode* stage;
    GraphNode* digits[12];  // the digit plates' graphs, their lists drawn by ParadeCount_DrawDigit
    Gfx* digit_quad;   // sprite 0 of bank 415's quad
    GraphNode* sign;   // the finish sign's graph, its list drawn by ParadeCount_DrawFinishSign
    Gfx* sign_quad;    // sprite 19 of bank 416's quad
    GraphNode* stage_models[3];
    GraphNode* platforms[4];
    GraphNode* creatures[4];
    LinkNode group_link;
    LinkNode library_link;  // the library's scene root (the player tags) beside the first root
    uint16_t last_platform[4];
    uint16_t last_creature[4];
};
extern ParadeScene gParadeScene;
extern ModelObject gParadeStageObjects[3];
// The digit plates: plate a shows digit a mod 3 (hundreds, tens, units) of player a / 3.
constexpr int32_t kParadeDigitPlates = 12;
extern MgActorPool gParadeDigitPool;
extern MgActor gParadeDigitActors[kParadeDigitPlates];
// Builds the scene at set-up, the game's own group (the parade, the stage models, the marks)
// linked beside the stage's first scene root; the platforms and creatures join the first root.
void ParadeCount_BuildScene(GraphNode* group);
void ParadeCount_ForgetScene();
// The creatures on the stage (from the end of the pre-game page on) or off it.
void ParadeCount_ShowCreatures(bool shown);
// The camera's eye from the camera values: (0, sin(angle) x distance + 400 + height,
// cos(angle) x distance), looking at (0, height, 0).
Vec3f ParadeCount_CameraEye();
int32_t ParadeCount_UpdateCamera(int32_t event, CameraNode* camera);
// Each frame once: the platform's texture frame from the player's frame row.
int32_t ParadeCount_UpdatePlatform(int32_t event, GraphNode* node);
// Each frame once: outside state 6 the creature sits on its platform's seat (attach point 3) with
// the platform's turn.
int32_t ParadeCount_UpdatePlayerCreature(int32_t event, GraphNode* node);

// The digit plates: spawned at set-up in plate order (a plate is the slot it takes), each frame
// placed on its platform's point a mod 3 with the platform's turn, and drawn (event 5) as
// ParadeCount_DigitSprite says: counts in 0xFFC800FF, scores in white, nothing when hidden.
void ParadeCount_SpawnDigitPlate(int32_t plate);
// Each frame: the digit plates and the finish sign.
void ParadeCount_UpdateSceneActors();
void ParadeCount_UpdateDigitPlate();
int32_t ParadeCount_DigitPlateOf(const ModelObject* o);
int32_t ParadeCount_DrawDigit(int32_t event);
// The finish sign: one actor at (0, 0, 50) taking gParadeSignScale on all three axes each frame
// (0 hides it), drawn (event 5) as sprite 19 of bank 416 in 0xFFBEF0FF over 0x460028FF.
extern MgActorPool gParadeSignPool;
extern MgActor gParadeSignActor[1];
void ParadeCount_SpawnFinishSign();
void ParadeCount_UpdateFinishSignActor();
int32_t ParadeCount_DrawFinishSign(int32_t event);

// The HUD creature icons (console 0x86919040): under the pre-game page's root, placed in their
// players' columns at height 50 and scale 1/15, each showing its player's creature (animation 0
// from a random frame 0..19) until the creatures go onto the stage. The page root is not drawn as
// a scene: the icons' animations are stepped once a frame.
extern ModelObject gParadeHudIcons[4];
void ParadeCount_AddHudIcons();
// The icon takes its player's creature back (after a reset has taken it off the stage).
void ParadeCount_ResetHudIcon(int32_t player);
void ParadeCount_StepHudIcons();
// START: every icon cheers (animation 2 from frame 11); during the fade an icon whose animation
// has finished holds at frame 10.
void ParadeCount_CheerHudIcons();
void ParadeCount_HoldHudIcons();
// The creatures leave the icons for the stage: animation 0 from a random frame 0..19 and texture
// animation 0.
void ParadeCount_HudIconsToStage();
// The two player-tag sets on the library's scene root (the stage draws it beside the first scene
// root): set A before the platforms at scale 1, with the players' markers on its tags; set B high
// above them at scale 2.
struct MgPlayerTags;
extern MgPlayerTags gParadeTagsA;
extern MgPlayerTags gParadeTagsB;
void ParadeCount_CreateTags(const MgContext* context);
void ParadeCount_ReleaseHud();
// In states 3, 4, 6, 7 and 8 each scene creature restarts its texture animation (frame 0) with a
// chance of 1 in 300 a frame.
void ParadeCount_Blink(int32_t state);

// The final show's pulsing mark over a player's platform, once, when the final count is over and
// the player's total is exactly 100.
void ParadeCount_ShowMark(int32_t player);

// The mini-game hub (fragment63): the mini-game mode runs it whenever it has no game to run; it
// shows the menus, lets the players choose who plays, the computer level and the game, sets up
// the quiz, and answers the mode with a game 0-11, 254 (the quiz) or 255 (leave the mode).
//
// One state record (gMgHubState) is set up afresh by every run; gMgHub points at it while a run
// lasts and is null otherwise. Its pages follow one pattern: Init (sprites, models, records in the
// hub's heap regions), Start, Update once a frame (a small answer, one fixed value while nothing
// happened), Draw, and a despawn. Every heap region that held page actors is popped through
// MgHub_PopPageRegion, which clears the scene roots first. Game main thread only.
//
// Much of the hub's data has no known console address and reads as zeros in the program: the
// presenter's tables, the hand's layouts, the quiz cards' layout, places and labels, the
// controller figure's images, the cursors' layout (so no trees and no hand are drawn); the die's
// corners, faces and scene layout (with zero tables the die takes face 0 by the ten-second rule);
// the winner show's scene, drop and confetti layouts, species table, camera distances and confetti
// colours; the board screen's tables (the scoreboard's and tokens' layouts, the panels' places, the
// token spin, the badges' layout, places and colours) and the creature list's formats. The tests'
// overlay of the map (tests/map/) places them in the synthetic minigame-hub area, and the die's
// tests put a cube in its tables.
#pragma once

#include <cstdint>

#include "data/minigame.h"
#include "fragments/double_math/mg_anim.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_canvas.h"
#include "fragments/minigame_library/mg_pad.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/minigame_library/mg_tween.h"
#include "port/dl/dl.h"
#include "graphics/text.h"

struct GfxImage;
struct MgHubCard;
struct ModelLoader;
struct ScreenContext;
struct SpriteImage;
struct UiNode;

// Phases.
constexpr uint32_t kMgHubMenu = 0;
constexpr uint32_t kMgHubPlayers = 1;
constexpr uint32_t kMgHubCreatureLoad = 2;
constexpr uint32_t kMgHubLevel = 3;
constexpr uint32_t kMgHubSelect = 4;
constexpr uint32_t kMgHubBoard = 5;
constexpr uint32_t kMgHubQuizSetup = 6;

// Answers to the mode.
constexpr uint32_t kMgHubQuiz = 254;
constexpr uint32_t kMgHubLeave = 255;

// Loop states.
constexpr int32_t kMgHubFadingIn = 0;
constexpr int32_t kMgHubRunning = 1;
constexpr int32_t kMgHubLeaving = 2;

// A card of a menu page: its face image redrawn every frame and shown by its actor's model.
struct MgHubItemImage {
    int32_t frames;  // frames highlighted without a break
    int32_t entry;
    Gfx* list;
    GfxImage* image;
    MgTween motion;
};

struct MgHubMenu {
    int32_t state;  // 0 entering, 1 choosing, 2 chosen
    uint32_t cursor;  // row + 2 x column
    MgActorPool items;
    MgActor item_slots[4];
    MgHubItemImage item[4];
    GraphNode* model;
    MgContext* context;
    uint8_t row;
    uint8_t column;
};

struct MgHubTag {
    int32_t port;
    Gfx* list;
    void* pixels;
    float swing;  // 16-bit angle units, 0-4095
    float pulse;  // 0-1
};

struct MgHubCart {
    Gfx* list;
    void* pixels;  // null: no picture
    uint8_t port;
};

struct MgHubPlayers {
    uint32_t state;  // 0 entering, 1 choosing, 2 leaving forward, 3 leaving back
    int32_t cursor;  // 0 the players panel, 1 the start panel
    MgActorPool panels;
    MgActor panel_slots[2];
    MgHubItemImage panel[2];
    MgActorPool tags;
    MgActor tag_slots[4];
    MgHubTag tag[4];
    MgActorPool carts;
    MgActor cart_slots[4];
    MgHubCart cart[4];
    GraphNode* tag_scene;
    GraphNode* tag_root;  // where the tags and cartridge pictures hang in the tag scene
    GraphNode* panel_model;
    GraphNode* tag_model;
    GraphNode* cart_model;
    MgContext* context;
};

struct MgHubLevelCard {
    int32_t number;
    GfxImage* image;
    Gfx* list;
    MgTween motion;
};

struct MgHubLevel {
    uint32_t state;  // 0 entering, 1 choosing, 2 chosen, 3 backing out
    int32_t cursor;  // card from the top; level = 3 - cursor
    MgActorPool cards;
    MgActor card_slots[4];
    MgHubLevelCard card[4];
    GraphNode* model;
    MgContext* context;
    uint8_t unlocks[8];
};

struct MgHubGameCard {
    MgTween motion;
    Gfx* list;
    GfxImage* image;
    uint8_t game;
};

struct MgHubMascot {
    int32_t game;  // -1 none
    int32_t slot;
    MgTween motion;
    ModelLoader* loader;
    const uint8_t* description;  // null: none shown
};

struct MgHubMark {
    int32_t kind;  // 0 tag, 1 frame
    MgActor* actor;
    MgActor* at;  // the card (tag) or the tag (frame)
    SpriteImage* image;
    Gfx* list;
    MgTween motion;
};

struct MgHubTitle {
    SpriteImage* image;
    uint8_t alpha;
};

struct MgHubSelect {
    int32_t frames;
    uint32_t state;  // 0 intro, 1 picking, 2 decided, 3 backed out
    uint32_t cursor;
    uint32_t target;
    MgActorPool cards;
    MgActor card_slots[13];
    MgActorPool mascots;
    MgActor mascot_slots[2];
    MgActorPool marks;
    MgActor mark_slots[2];
    Gfx* strip_list;
    GfxImage* strip_image;
    MgTween strip_motion;
    MgHubTitle title[12];
    MgPanel panel;
    MgHubGameCard* card;
    MgHubMascot* mascot;
    MgHubMark* mark;
    GraphNode* strip_model;
    GraphNode* card_model;
    GraphNode* mark_model;
    MgContext* context;
    uint32_t free_choice;
    uint32_t player;  // 0xFFFFFFFF: no human, the computer picks
    uint32_t spin_frames;
    uint32_t spin_steps;
    uint32_t spin_min;
    uint32_t roulette_phase;
    uint8_t flags;  // bit 7: the picking player pressed A
    uint16_t walked;  // the cards the computer's cursor has stood on in this pick
};

struct MgHubCardRecord {
    int32_t index;
    uint8_t grey;
    MgTween motion;
};

struct MgHubCards {
    uint32_t cursor;  // card i stands for choice 2 - i
    uint32_t state;   // 0 arriving, 1 choosing, 2 leaving
    uint32_t result;  // 1-3 the card, 4 back
    MgCanvasPool cards;
    int32_t page;
    MgHubCardRecord* card;
    GraphNode* model;
};

struct MgHubQuizSetup {
    uint32_t state;  // 1 first chooser, 3 player selection, 4 second chooser
    MgHubCards first;
    MgHubPlayers players;
    MgHubCards second;
    MgContext* context;
};

// The winner show's stage slot of a creature kind.
struct MgHubAwardSlot {
    const MgCreatureEntry* entry;
    int32_t colour;
    uint8_t flags;  // bit 7 plays its special animation, bit 6 shown
};
constexpr uint8_t kMgHubAwardSpecial = 0x80;
constexpr uint8_t kMgHubAwardShown = 0x40;

// A flying token: whose panel it goes to, where it started and how long it flies.
struct MgHubToken {
    int32_t player;
    bool award;  // an award stops at the goal
    int32_t length;
    MgTween motion;
};

struct MgHubTokenPool {
    MgActorPool pool;
    MgActor slots[9];
    MgHubToken token[9];
    GraphNode* model;
    Gfx* list;
};

// A piece of the show's confetti pool: a confetti piece (fading with the phases, or of the
// second batch, which does not) or the drop object (falling, then rising away).
struct MgHubAwardPiece {
    int32_t kind;
    const uint8_t* colour;  // its colour of the show's table (r, g, b, a)
    float speed;            // the drop object's
    uint16_t spin;
    float drift;
    float sway;
    float fall;
};

// The winner show: the winner's creatures on stage one after another with the won tokens circling
// them, two lights, confetti and the drop object.
struct MgHubAward {
    MgContext* context;
    MgHubAwardSlot slot[kMgKinds];
    int32_t token_count;  // 0-9
    float ring_angle;     // degrees
    Vec3f token_place[9];
    int32_t current;   // the slot last brought on stage
    int32_t on_stage;  // the slot on stage in this round of the clock, -1 none
    int32_t brought;   // the slot whose creature the stage holds, -1 none
    int32_t frames;
    int32_t phase;       // 0 wait, 1 appear, 2 show, 3 vanish, 4 finish, 5 done
    int32_t next_phase;  // queued, -1 none
    float progress;
    GraphNode* scene;  // null when the data gives none
    GraphNode root;    // the pools hang here, under the scene's layers
    GraphNode* drop_model;
    GraphNode* confetti_model;
    GraphNode* light_model_a;  // model file 220
    GraphNode* light_model_b;  // model file 221, the light cone
    MgActorPool confetti;  // 32 pieces and the drop object
    MgActor confetti_slot[33];
    MgHubAwardPiece piece[33];
    MgActorPool creature;
    MgActor creature_slot;
    ModelLoader* loader;
    const uint32_t* species_row;  // the species table's row of the creature on stage
    bool playing_special;
    MgActorPool lights;
    MgActor light_slot[2];
    MgActor* light_actor;  // the cone
    uint8_t light_restart;
    MgHubTokenPool tokens;  // the circling tokens
};

// The die's simulated body: three unit axes (rows of its model matrix), its centre, and eight
// corners pulled toward their rigid places.
struct MgHubDieCorner {
    Vec3f position;
    Vec3f velocity;
};
struct MgHubDieBody {
    Vec3f axis[3];
    float centre[4];
    MgHubDieCorner corner[8];
    float rest_speed;
    float gravity;
    float velocity_decay;
    float spring;
    float shot;
};

// The board's die: held over the table by the turn's player, thrown, read when it rests.
struct MgHubDie {
    uint8_t face;   // 0-5 the face on top, 255 none yet
    uint8_t phase;  // 0 off, 1 held, 2 throw, 3 rolling, 4 settled, 5 done
    uint8_t player;
    uint8_t thrown;  // 1 only in the frame the die left the hand
    int32_t frames;
    MgContext* context;
    MgHubDieBody body;
    MgCamMatrices sound_camera;
    MgOrbitCam view;
    uint8_t throw_mark;  // the throw's sound is still to play
    GraphNode* scene;        // the die's own scene, null when the data gives none
    CameraNode* camera;      // its camera, placed at the orbit camera's eye
    GraphNode* model;        // model file 152
    GraphNode root;          // the die actor hangs here, under the scene's layers
    MgActorPool actors;
    MgActor actor_slot[2];
};

// A token slot of a scoreboard panel.
struct MgHubScoreCell {
    uint8_t flags;  // bit 0 filled, bit 1 being gained, bit 2 being lost, bit 3 shown
    uint16_t tint;
    uint8_t shade;
    uint8_t fade;
};
constexpr uint8_t kMgHubCellFilled = 0x01;
constexpr uint8_t kMgHubCellGain = 0x02;
constexpr uint8_t kMgHubCellLoss = 0x04;
constexpr uint8_t kMgHubCellShown = 0x08;

struct MgHubScorePanel {
    int32_t* tokens;
    MgHubScoreCell cell[9];
    MgPanel frame;
    int32_t mark;  // image of sprite file 434
    int32_t frames;
    uint8_t colour[4];
    uint8_t player;
    uint8_t marked;  // bit 7: a candidate of the roulette
};

// The board's scoreboard: one 3D card per player with its tokens, a slowing roulette that picks a
// player, and tokens flying between the cards (the counts change only when a token arrives).
struct MgHubScores {
    int32_t idle;
    MgContext* context;
    GraphNode* panel_model;
    MgCanvasPool panels;
    MgHubScorePanel panel[4];
    MgTween motion[4];
    MgActor* card[4];
    MgHubTokenPool tokens;
    int32_t mode;  // 0 roulette, 1 roulette shown, 2 transfer, 3 award, 4 idle
    int32_t moved;
    int32_t counter;
    int32_t steps_done;
    int32_t steps_total;
    uint8_t highlight;  // the chosen player, 255 none
    MgMarkerSet* markers;  // the board's, drawn on each panel (null: none)
};

// A sprite of a painted face: file, image, place.
struct MgHubSpritePlace {
    int32_t file;
    int32_t image;
    int32_t x;
    int32_t y;
};

// A round card's face: its card of the dealt set, background (file 350), number (its position),
// the type mark (file 351, -1 none) and the free-choice mark (file 355).
struct MgHubCardFace {
    const MgHubCard* card;
    int32_t background;
    int32_t position;
    int32_t type_mark;
    int32_t free_mark;
    MgTween motion;
};

struct MgHubCardRow {
    int32_t idle;  // 1 when no card moved in the last update
    MgContext* context;
    GraphNode* model;
    MgCanvasPool canvases;
    const MgHubCard* deal;
    int32_t help;  // the help page of the dealt set (11-16)
    MgHubCardFace* face;
    MgActor* actor[6];
};

struct MgHubGoalDial {
    uint32_t state;  // 0 entering, 1 turning, 2 confirmed, 3 backed out
    int32_t style;   // 0 draws the digits
    int32_t* value;
    int32_t min;
    int32_t max;
    float roll;  // the digit strip, eased toward value x 32
    GraphNode* model;
    MgCanvasPool canvas;
    int32_t frames;
    MgActor* actor;
    MgTween motion;
};

// A badge of the board: its kind (the slot, 0 the goal, 1-3 captions, 4-7 player marks), its quad,
// motion and the marks' cycling colour.
struct MgHubBadge {
    int32_t kind;
    Gfx* list;
    MgTween motion;
    uint8_t colour[4];
};

struct MgHubBadges {
    MgContext* context;
    MgActorPool actors;
    MgActor* slots;
    MgHubBadge* records;
    MgActor* badge[8];
    GraphNode* model;
};

// The board of token rounds (phase 5 of the hub). The rules live in the context, so that a board
// run survives the games between its rounds; the record only shows them.
struct MgHubBoard {
    uint32_t answer;   // 0 running, 1 a game was chosen, 2 left before the first round, 3 finished
    uint32_t state;
    uint32_t sub;      // step of a round
    uint32_t mode;     // step of the settlement
    uint32_t next;     // settlement step after the round's outcome
    uint32_t outcome;  // kind of ending 0-5
    int32_t game;      // the round card the die chose
    MgContext* context;
    int32_t help;      // help page of the step
    uint32_t frames;
    MgHubDie die;
    int32_t player;    // the player the settlement shows
    MgHubGoalDial dial;
    MgHubCardRow cards;
    MgHubScores scores;
    MgHubBadges badges;
    MgHubSelect select;
    MgHubAward award;
    uint8_t sequence[2];  // progress along the two secret button sequences
    uint8_t screen_open;  // the board screen's pieces are built (region "CMLB")
    MgMarkerSet markers;  // the players' goal markers the score panels draw
};

// The hub's creature list (a diagnostic page no phase shows): bit 0 of the flags shows it.
struct MgHubCreatureList {
    uint8_t flags;
    int32_t value;
};

// Outcomes of a board's ending (which texts the winner show gives).
constexpr uint32_t kMgHubOutcomeComputer = 5;
constexpr uint32_t kMgHubOutcomeNoCart = 4;

struct MgHubTree {
    UiNode* tree;
    uint8_t value;  // alpha (figures) or shown (pages, hints, banner)
};

struct MgHubFace {
    int32_t blink_frame;
    int32_t counter;
    uint8_t blink;
    int32_t mouth_image;
    int32_t mouth_counter;
    int32_t mouth_shape;
    uint8_t mouth;
    int32_t idle_image;
    int32_t idle_sequence;
    uint8_t idle;
};

// A player cursor of the controller page (its actor's flags: bit 28 shown, bit 29 turning back,
// bit 30 popping): its clock, turn in degrees and size.
struct MgHubCursor {
    int32_t frames;
    float turn;
    float scale;  // 0-1
};
constexpr uint32_t kMgHubCursorShown = 1u << 28;
constexpr uint32_t kMgHubCursorTurnBack = 1u << 29;
constexpr uint32_t kMgHubCursorPop = 1u << 30;

// A player's controller figure on the controller page.
struct MgHubControllerFigure {
    int32_t count;
    int32_t state;  // 0 the stick at rest, 1 moving, 2 a flourish, 3 and 4 the stick being reset
};

struct MgHubHud {
    const char* text;
    int16_t text_pos;
    uint8_t text_flags;  // bit 0 reading
    int32_t speaker;     // -1 none, 0 figure A, 1 figure B
    int32_t page;        // -1 none, 0-49
    int32_t hints;       // -1 none, 0-3
    int32_t banner;      // -1 hidden, 0 shown
    MgHubTree figure[2];
    MgHubTree page_tree[50];
    MgHubTree hint_tree[4];
    MgHubTree banner_tree;
    int32_t preload_flags;
    MgHubFace face_a1;
    MgHubFace face_a2;
    MgHubFace face_b;
    int32_t frames;
    uint8_t player;
    uint16_t number;
    TextInlineImage inline_images[9];
    MgContext* context;
    char player_name[16];  // variable 21 keeps a pointer to it while the hub runs
    // What this frame shows (the requests only take effect once the speaker stands).
    int32_t shown_page;
    int32_t shown_hints;
    int32_t shown_banner;
    // The controller page's player cursors, in a scene of their own drawn over the pages.
    MgActorPool cursors;
    MgActor cursor_slots[4];
    MgHubCursor cursor[4];
    MgHubControllerFigure controller[4];
    GraphNode cursor_root;
    GraphNode* cursor_scene;
    GraphNode* cursor_model;
    SpriteImage* cursor_image;
    Gfx* cursor_list;
};

struct MgHubPointer {
    uint32_t flags;  // bit 0 shown, bit 1 flown off, bit 2 bobbing clock runs
    int32_t style;
    MgActor* target;
    Vec3f offset;
    Vec3f bob;
    GraphNode root;
    GraphNode* scene;
    MgActorPool actors;
    MgActor slot;
    GraphNode* model;
    SpriteImage* look_image[2];
    Gfx* look_list[2];
    MgTween move;
    uint32_t frames;
};

struct MgHubState {
    MgContext* context;
    const void* backdrop_picture[3];
    int32_t backdrop;
    uint32_t backdrop_prev;
    uint32_t backdrop_fade;
    uint32_t result;
    GraphNode* scene;
    uint32_t phase;
    MgHubMenu menu;
    MgHubPlayers players;
    MgHubLevel level;
    MgHubSelect select;
    MgHubBoard board;
    MgHubQuizSetup quiz_setup;
    MgHubHud hud;
    uint32_t hud_on_top;
    MgHubPointer pointer;
    MgCamMatrices camera;
    MgFader fader;
    MgPadReader pad;
    int32_t loop_state;
    ScreenContext* screen;
    CameraNode* camera_node;
};

extern MgHubState gMgHubState;
extern MgHubState* gMgHub;
extern MgHubHud* gMgHubHud;
extern MgHubPointer* gMgHubPointer;
// The hub's four group roots (the library's default root is the fifth scene root).
extern GraphNode gMgHubRoots[4];

uint32_t func_87E01424(uint64_t unused, uint64_t context);
// The cross-check trace's state dump (SEL_phase, SEL_menu, SEL_nav and the board's SEL_state to
// SEL_diephase); false outside a hub run or for another key.
bool MgHub_ReadValues(const char* key, int64_t* values, size_t count);

// ---- Entry and phases ----
void MgHub_SetBackdrop(int32_t kind);
void MgHub_DrawBackdrop();
void MgHub_SetHudUnder();
void MgHub_SetHudOnTop();
void MgHub_StartFade(int32_t kind, int32_t target, int32_t frames);
MgPadReader* MgHub_GetPadReader();
void MgHub_GetSoundPan(const Vec3f* position, int8_t out[2]);
int32_t MgHub_CountHumans(const MgContext* context);
int32_t MgHub_FirstHuman(const MgContext* context);
void MgHub_EnsureMusic();
void MgHub_DrawScene();
void MgHub_ClearSceneRoots();
// Pops a region that held page actors, the scene roots cleared first.
void MgHub_PopPageRegion(uint32_t tag);
void MgHub_Update();
void MgHub_Draw();
void MgHub_EnterMenu();
void MgHub_EnterPlayers();
void MgHub_EnterLevel();
void MgHub_EnterSelect();
void MgHub_EnterBoard();
void MgHub_EnterQuizSetup(int32_t submode);
void MgHub_OpenMenuPages();
void MgHub_CloseMenuPages();
void MgHub_Leave();

// ---- Shared page pieces ----
// A model from a layout of the hub's data: its first list node gets the callback (a plain list
// node when the layout is empty).
GraphNode* MgHub_BuildModel(HeapArena* arena, const uint8_t* layout, GraphCallback callback);
// The material callback of a model whose actor's data is an `MgCanvas`: the canvas's image and list
// over the current material (nothing of the canvas while it has no image or list).
int32_t MgHub_CanvasMaterial(int32_t event, GraphNode* node);
// Links root under the deepest camera, scene or layers node of a graph built from a scene layout.
void MgHub_LinkUnderLayers(GraphNode* scene, HeapArena* arena, GraphNode* root);
// The card's grey level in the actor's three colour bytes (alpha 255).
void MgHub_SetGrey(MgActor* actor, int32_t grey);
int32_t MgHub_GetGrey(const MgActor* actor);
void MgHub_Scatter(MgTween* tween, ModelObject* model);
// The faces' drawing into their images: the fill, the 2D set-up with its modes, then the caller's
// sprites; MgHub_EndFace closes the sprites.
void MgHub_BeginFace(GfxImage* image, int32_t width, int32_t height, int32_t words);
void MgHub_EndFace();
// Material callbacks (event 5): tinted by the actor's grey or untinted.
int32_t MgHub_TintedMaterial(int32_t event, GraphNode* node);
int32_t MgHub_PlainMaterial(int32_t event, GraphNode* node);
// The helps of a page: speaking figure, help page, hint bar.
void MgHub_ShowHelp(const int32_t* entry);
void MgHub_HideHelp();

// ---- Main menu ----
void MgHubMenu_Init(MgHubMenu* menu, MgContext* context);
void MgHubMenu_Start(MgHubMenu* menu);
uint32_t MgHubMenu_Update(MgHubMenu* menu);
void MgHubMenu_Draw(MgHubMenu* menu);
void MgHubMenu_Finish(MgHubMenu* menu);
void MgHubMenu_SetHelp(MgHubMenu* menu);

// ---- Player selection ----
void MgHubPlayers_Init(MgHubPlayers* page, MgContext* context);
void MgHubPlayers_Start(MgHubPlayers* page);
uint32_t MgHubPlayers_Update(MgHubPlayers* page);
void MgHubPlayers_Draw(MgHubPlayers* page);
void MgHubPlayers_Despawn(MgHubPlayers* page);
bool MgHubPlayers_QuizReady(const MgHubPlayers* page);

// ---- Level page ----
void MgHubLevel_Init(MgHubLevel* page, MgContext* context);
void MgHubLevel_Start(MgHubLevel* page);
uint32_t MgHubLevel_Update(MgHubLevel* page);
void MgHubLevel_Draw(MgHubLevel* page);
void MgHubLevel_Despawn(MgHubLevel* page);
bool MgHubLevel_TopUnlocked(const MgHubLevel* page);

// ---- Game select ----
void MgHubSelect_Open(MgHubSelect* page, MgContext* context);
void MgHubSelect_Start(MgHubSelect* page, uint32_t player);
uint32_t MgHubSelect_Update(MgHubSelect* page);
void MgHubSelect_Draw(MgHubSelect* page);
void MgHubSelect_Close(MgHubSelect* page);
uint32_t MgHubSelect_PickRandom(MgHubSelect* page);
// One frame of the roulette (the picking state without a free choice).
void MgHubSelect_StepRoulette(MgHubSelect* page);
void MgHubSelect_MarkPlayed(MgHubSelect* page, uint32_t bits);
int32_t MgHubSelect_CountPlayed(const MgHubSelect* page);
// The computer's direction from the cursor toward the target (up, down, left, right as 0-3).
int32_t MgHubSelect_ComputerDirection(uint32_t cursor, uint32_t target);
// A computer player's buttons for this frame of its walk to the target (A once there).
uint16_t MgHubSelect_ComputerButtons(MgHubSelect* page);
// The neighbour of a game in a direction; the game itself for an entry above 11.
uint32_t MgHubSelect_Neighbour(uint32_t game, int32_t direction);

// ---- Quiz set-up ----
void MgHubQuizSetup_Start(MgHubQuizSetup* setup, MgContext* context);
uint32_t MgHubQuizSetup_Update(MgHubQuizSetup* setup);
void MgHubQuizSetup_Close(MgHubQuizSetup* setup);
void MgHubQuizSetup_Draw(MgHubQuizSetup* setup);
void MgHubCards_Open(MgHubCards* cards, int32_t choice, int32_t page);
void MgHubCards_Close(MgHubCards* cards);
uint32_t MgHubCards_Update(MgHubCards* cards);

// ---- Board play ----
// Frames of the seconds at the television's rate (rounded half away from zero).
int32_t MgHub_FramesFor(float seconds);
void MgHubBoard_Start(MgHubBoard* board, MgContext* context);
// 0 running, 1 a game was chosen, 2 left before the first round, 3 finished.
uint32_t MgHubBoard_Update(MgHubBoard* board);
void MgHubBoard_Draw(MgHubBoard* board);
void MgHubBoard_OpenScreen(MgHubBoard* board);
void MgHubBoard_CloseScreen(MgHubBoard* board);
void MgHubBoard_OpenDial(MgHubBoard* board);
void MgHubBoard_CloseDial(MgHubBoard* board);
void MgHubBoard_SetRunning(MgHubBoard* board, uint32_t stage);
void MgHubBoard_StartRound(MgHubBoard* board, uint32_t sub);
void MgHubBoard_StartSettlement(MgHubBoard* board);

// ---- Badges ----
// The goal badge's image of sprite file 359 (goals 5-9), -1 for a goal outside them.
int32_t MgHubBadges_GoalImage(int32_t goal);
void MgHubBadges_Init(MgHubBadges* badges, MgContext* context);
void MgHubBadges_Update(MgHubBadges* badges);
void MgHubBadges_Free(MgHubBadges* badges);
bool MgHubBadges_IsMoving(const MgHubBadges* badges);
void MgHubBadges_GoalAway(MgHubBadges* badges);
void MgHubBadges_CaptionAway(MgHubBadges* badges, int32_t kind);
void MgHubBadges_GoalHome(MgHubBadges* badges);
void MgHubBadges_CaptionHome(MgHubBadges* badges, int32_t kind);
void MgHubBadges_AllHome(MgHubBadges* badges);
// The player's mark to his scoreboard card.
void MgHubBadges_ToPanel(MgHubBadges* badges, int32_t player, const MgActor* card);
void MgHubBadges_MarksBack(MgHubBadges* badges);

// ---- Creature list ----
// The first four characters (one or two bytes each) of a 12-byte nickname field; their count.
int32_t MgHubCreatureList_ShortName(const char* nickname, char* out);
// The data's format when it takes exactly what the kinds name, else the fallback.
const char* MgHubCreatureList_Format(const char* format, const char* kinds, const char* fallback);
void MgHubCreatureList_ToggleOnStart(MgHubCreatureList* list);
void MgHubCreatureList_SetValue(MgHubCreatureList* list, int32_t value);
void MgHubCreatureList_Draw(const MgHubCreatureList* list, const MgContext* context);

// ---- Board rules ----
void MgHubBoard_ResetPlayers(MgContext* context);
void MgHubBoard_UpdateLeaders(MgContext* context);
bool MgHubBoard_LeaderWon(MgContext* context);
int32_t MgHubBoard_MaxTokens(const MgContext* context);
int32_t MgHubBoard_FirstWinner(const MgContext* context);
int32_t MgHubBoard_CountWinners(const MgContext* context);
int32_t MgHubBoard_FirstAtGoal(const MgContext* context);
void MgHubBoard_ClearReachBits(MgContext* context);
void MgHubBoard_UpdateReachBits(MgContext* context);
// The round the die's face deals: the card of the standing set at that face.
void MgHubBoard_TakeCard(MgHubBoard* board);
int32_t MgHubBoard_PredictGoal(const MgContext* context);
void MgHubBoard_PrepareWinner(MgContext* context);
// The round's settlement as its type decides it: mode, next step and help page; the caption badge
// that goes away (0 none).
int32_t MgHubBoard_SettleByType(MgHubBoard* board);
// Leaves the round's outcome (settlement step 4): the streak, then the step named by next.
void MgHubBoard_LeaveOutcome(MgHubBoard* board);
// Ends the board for the player who reached the goal: the unlock of the top level, the rewards
// and the outcome.
void MgHubBoard_StartEnding(MgHubBoard* board, int32_t player);
bool MgHubBoard_RaiseFriendship(MgHubBoard* board, int32_t player);
void MgHubBoard_AddPrize(MgHubBoard* board, int32_t port);
bool MgHubBoard_IsSecondGenCart(int32_t port);
void MgHubBoard_CheckSequences();
void MgHubBoard_SaveUnlock(uint8_t bits);
// The card set the standings deal (1-6) and its help page (11-16).
int32_t MgHubCardRow_ChooseSet(const MgContext* context);
// The six cards of set 1-6 (a round card: tokens at stake, type 0-2, free choice of the game).
const MgHubCard* MgHubCardRow_Set(int32_t set);
// A face's sprites in drawing order; the count.
int32_t MgHubCard_Layout(const MgHubCardFace* card, MgHubSpritePlace* out);
void MgHubCardRow_Init(MgHubCardRow* row, MgContext* context);
int32_t MgHubCardRow_Update(MgHubCardRow* row);  // 1 while a card moves
void MgHubCardRow_Render(MgHubCardRow* row);
void MgHubCardRow_Despawn(MgHubCardRow* row);
void MgHubCardRow_HideAll(MgHubCardRow* row);
bool MgHubCardRow_IsIdle(const MgHubCardRow* row);
void MgHubCardRow_Deal(MgHubCardRow* row);
void MgHubCardRow_Spread(MgHubCardRow* row);
// Every card to its row place but card n: shown in front, or shrunk into the corner.
void MgHubCardRow_Arrange(MgHubCardRow* row, int32_t n, bool shown);
void MgHubCardRow_ShowChosen(MgHubCardRow* row, int32_t n);
void MgHubCardRow_ToRow(MgHubCardRow* row, int32_t n);
void MgHubCardRow_AllToRow(MgHubCardRow* row);
void MgHubCardRow_EnterRow(MgHubCardRow* row, int32_t n);
void MgHubCardRow_FlyAway(MgHubCardRow* row);
void MgHubCardRow_FlyAwayOne(MgHubCardRow* row, int32_t n);

// ---- Goal dial ----
void MgHubGoalDial_Setup(MgHubGoalDial* dial, int32_t style, int32_t* value, int32_t max, int32_t min);
void MgHubGoalDial_Start(MgHubGoalDial* dial);
// 2 running, 1 confirmed, 0 backed out.
uint32_t MgHubGoalDial_Update(MgHubGoalDial* dial);
void MgHubGoalDial_Render(MgHubGoalDial* dial);
void MgHubGoalDial_Despawn(MgHubGoalDial* dial);

// ---- Scoreboard ----
void MgHubScores_Init(MgHubScores* scores, MgContext* context);
// 1 while busy, 0 when the board may go on.
int32_t MgHubScores_Update(MgHubScores* scores);
void MgHubScores_Draw(MgHubScores* scores);
void MgHubScores_Free(MgHubScores* scores);
void MgHubScores_Show(MgHubScores* scores);
void MgHubScores_HideAll(MgHubScores* scores);
void MgHubScores_Refresh(MgHubScores* scores, int32_t player);
int32_t MgHubScores_FirstWinner(const MgHubScores* scores);
void MgHubScores_MarkGain(MgHubScores* scores, int32_t player, int32_t n);
void MgHubScores_MarkLoss(MgHubScores* scores, int32_t player, int32_t n);
// 1 when more than one player leads.
int32_t MgHubScores_PickLeaders(MgHubScores* scores);
void MgHubScores_PickLowest(MgHubScores* scores);
void MgHubScores_StartTransfer(MgHubScores* scores);
void MgHubScores_StartAward(MgHubScores* scores);
void MgHubScores_StartIdle(MgHubScores* scores);
void MgHubScores_PlaceRow(MgHubScores* scores);
void MgHubScores_PlaceRowSlow(MgHubScores* scores);
void MgHubScores_PlaceSide(MgHubScores* scores);
void MgHubScores_PlaceSideOrAside(MgHubScores* scores);
void MgHubScores_Lift(MgHubScores* scores);
void MgHubScores_RaiseFinished(MgHubScores* scores);

// ---- Die ----
extern MgHubDie* gMgHubDie;
// The winner show's camera.
extern MgOrbitCam gMgHubAwardCamera;
void MgHubDie_Init(MgHubDie* die, MgContext* context);
void MgHubDie_Start(MgHubDie* die, int32_t player);
// 1 in the frame the finished die is handled.
int32_t MgHubDie_Update(MgHubDie* die);
// Clears the depth over the screen and draws the die's scene.
void MgHubDie_Draw(MgHubDie* die);
// Removes the die actor and unhooks it from its scene.
void MgHubDie_Free(MgHubDie* die);
bool MgHubDie_IsDone(const MgHubDie* die);
bool MgHubDie_WasThrown(const MgHubDie* die);
int32_t MgHubDie_GetPhase(const MgHubDie* die);
void MgHubDieBody_Reset(MgHubDieBody* body);
// The face whose axis stands within 0.99 of up (255 none), and the one nearest to up (0 for a die
// whose axes are all level).
uint8_t MgHubDieBody_FaceUp(const MgHubDieBody* body);
uint8_t MgHubDieBody_NearestFace(const MgHubDieBody* body);

// ---- Winner show ----
void MgHubAward_Init(MgHubAward* show, MgContext* context);
void MgHubAward_SetEntry(MgHubAward* show, int32_t player, int32_t kind, const MgCreatureEntry* entry,
                         bool special, bool shown);
void MgHubAward_Start(MgHubAward* show, int32_t tokens);
// 32 more confetti pieces, which keep their alpha whatever the phase.
void MgHubAward_StartConfetti(MgHubAward* show);
// The drop object falls in depth from (0, 30, 500).
void MgHubAward_StartDrop(MgHubAward* show);
void MgHubAward_Draw(MgHubAward* show);
// Removes the stage's actors and unhooks them from its scene.
void MgHubAward_Free(MgHubAward* show);
void MgHubAward_Finish(MgHubAward* show);
int32_t MgHubAward_GetPhase(const MgHubAward* show);
int32_t MgHubAward_NextSlot(const MgHubAward* show);
void MgHubAward_Update(MgHubAward* show);
// The fading of the phase every piece of the show follows: alpha and shade 0-255.
uint8_t MgHubAward_Alpha(const MgHubAward* show);
uint8_t MgHubAward_Shade(const MgHubAward* show);

// ---- Presenter ----
void MgHubHud_Init(MgHubHud* hud, MgContext* context);
void MgHubHud_InitScene();
void MgHubHud_InitInlineImages();
void MgHubHud_SetHeader(int32_t n);
void MgHubHud_SetMessage(int32_t n);
void MgHubHud_SetButtons(int32_t n);
void MgHubHud_SetBlink(int32_t n);
void MgHubHud_SetPlayerName(int32_t player);
void MgHubHud_SetGoalVars(int32_t goal);
void MgHubHud_SetQuizVars(int32_t kind);
void MgHubHud_Update();
void MgHubHud_Draw();
// The text reader: the next character (a two-byte one as its two bytes), 0 at the end.
int32_t MgHubHud_ReadChar(MgHubHud* hud);
// The digit images of the number: hundreds, tens, ones (10 blank).
void MgHubHud_Digits(uint16_t number, int32_t out[3]);
// The mouth shape of a character.
int32_t MgHubHud_ShapeOf(int32_t c);
// The controller page's step for a human player (its figure's "DG_" node draws it): the stick
// and the L + R and stick-reset holds; the figure's image of this frame.
int32_t MgHubHud_StepController(int32_t player);

// ---- Pointing hand ----
void MgHubPointer_Init(MgHubPointer* hand);
void MgHubPointer_Show();
void MgHubPointer_Hide();
void MgHubPointer_SetStyle(int32_t style);
void MgHubPointer_MoveTo(MgActor* actor, float dx, float dy, float dz, int32_t frames);
void MgHubPointer_FlyOff();
void MgHubPointer_StartCount();
void MgHubPointer_StopCount();
bool MgHubPointer_IsIdle();
bool MgHubPointer_IsSettled();
void MgHubPointer_Update();
void MgHubPointer_Draw();

// The exchange overlay (fragment34): the partner picker, in which the player chooses the
// cartridge to trade with, and the link scene behind the whole exchange (two cartridges joined by
// a cable, the chosen creatures rising, travelling along the cable and dropping on the other
// side, then each side's evolution check). The exchange's entry and dispatcher are the other
// lab share's (exchange_share.h); they set the scene's states, step it once a frame and wait on
// its queries. The exchange's words are host globals at their console addresses
// (game/link/fragment34.json). Game main thread only.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "kernel/video.h"
#include "fragments/lab_library/lab_library.h"

// ---- The partner picker ----

// A Transfer Pak port as the cartridge layer reports it.
struct ExchangePortRecord {
    uint8_t loadError;
    uint8_t kind;
    uint8_t flag8;  // the save's current map is one of the listed maps
    uint8_t flag9;
    uint16_t trainerId;
    char trainerName[14];
};
static_assert(sizeof(ExchangePortRecord) == 20);

// Object states: 0 hidden, 1 at home, 2 flying in, 3 idle, 4 flying to the partner's home, 5
// fading, 6 leaving.
struct ExchangeCartObject {
    int32_t state;
    int16_t port;    // -1 none
    int32_t status;  // Exchange_ClassifyPort
    int16_t x, y;
    int16_t homeX;
    uint16_t swayAngle, bobAngle;
    int16_t timer;
    int16_t roll;
    uint16_t alpha;
    float widthFactor, heightFactor, depthFactor;
    uint8_t visible;
    int16_t skin;
};

struct ExchangePicker {
    LabPulse highlight;
    uint32_t focus;    // 0 while a message box is up
    uint32_t visible;  // set when a message box is dismissed
};

enum ExchangePickerState : uint32_t {
    kExchangePickerClosed = 0,
    kExchangePickerChoosing = 1,
    kExchangePickerChosen = 2,
    kExchangePickerConfirm = 3,
};

extern ExchangePortRecord gExchangePorts[4];
extern ExchangePicker* gExchangePicker;
extern uint32_t gExchangePickerState;
extern int16_t gExchangePickerTimer;
extern ExchangeCartObject gExchangeCartObjects[4];
extern uint8_t gExchangeObjectCount;
extern int8_t gExchangeCursor;  // 0-2 the bottom row's objects 1-3, -1 none
extern uint8_t gExchangeChoice;  // 0 yes, 1 no
extern int8_t gExchangeOwnPort;
extern uint8_t gExchangePartnerPort;  // 255 none
// Set when the picker should open without a cursor; the pointer's wave phase.
extern uint32_t gExchangeStartWord;
extern uint16_t gExchangePointerPhase;
// From the cartridge image (game_link.h): the objects' sway speeds gExchangeSwaySpeeds (4), the
// pictures' rise, parked and arrival x gExchangePositions (side 0 then 1) and the pictures' frame
// table gExchangeFrameTable (16 images of sprite file 325, frames 12-15 mirrored).

void Exchange_ReadPortRecords();
// 0 may trade; 1-4 present but refused (message file 52 entries 9-12); -1 no cartridge model.
int32_t Exchange_ClassifyPort(int32_t port);
int16_t Exchange_SkinOf(int32_t kind, int32_t status);
void Exchange_InitPicker();
ExchangePicker* Exchange_OpenPicker();
void Exchange_OpenPickerFrames();
int32_t Exchange_GetPort(int32_t k);
void Exchange_SetupCartObjects();
void Exchange_ResetCartObjects();
void Exchange_SetCartState(int32_t object, int32_t state);
void Exchange_UpdateCartObjects();
void Exchange_WobbleCart(int32_t object);
void Exchange_PickerUpdate();
void Exchange_PickerInput();
void Exchange_PickerDraw();
void Exchange_PickerOpened();
void Exchange_PickerClosed();
void Exchange_OpenConfirm();
void Exchange_ConfirmUpdate();
void Exchange_ConfirmDraw();
void Exchange_ConfirmClosed();

// ---- The link scene ----

struct ExchangeSceneBlock {
    uint32_t state;  // 0-17
    int16_t x, y;    // camera
    int16_t pulseLeftX, pulseRightX, pulseY;
    uint16_t flags;
    float zoom;
    uint16_t brightness;
    uint16_t strength;
    int16_t timer;
};
// Layer flags.
constexpr uint16_t kExchangeGlow = 1 << 0, kExchangeCableEnds = 1 << 1, kExchangeCable = 1 << 2,
                   kExchangePulse = 1 << 3, kExchangeFlow = 1 << 4, kExchangeLit = 1 << 5;

struct ExchangePicture {
    uint32_t state;  // 0-8
    uint16_t baseX;
    uint16_t x;
    int16_t y;
    int16_t clipX, clipY, clipW, clipH;
    int16_t startTimer;
    uint16_t phase;
    float scale;
    float frame;
    float frameSpeed;
    int16_t speed;  // of a fall or a rise
};

struct ExchangeTravel {
    uint32_t state;  // 0-3
    int16_t x, y, timer;
    uint16_t angle;
    int16_t velocity;
    int16_t alpha;
    uint16_t trailCount;
    struct {
        int16_t x, y, life;
    } trail[10];
};

struct ExchangeEvolveHandOff {
    uint8_t side;
    CreatureRecord* creature;
    uint8_t target;
};

// The flowing cable's texture: a 32 x 32 RGBA16 image drawn anew each frame the cable flows
// from two tiles of sprite file 329, one scrolled by the phase (falling 2.5 texels a frame), the
// other by the two offsets (0.75 and 5.75 a frame), all modulo 32. No image (no room) leaves the
// cable unlit by the flow: it is drawn without it.
struct ExchangeFlow {
    GfxImage* image;
    float offsetS, offsetT;
    float phase;
};

extern ExchangeSceneBlock gExchangeScene;
extern ExchangeFlow gExchangeFlow;
extern ExchangePicture gExchangePictures[2];
extern ExchangeTravel gExchangeTravel[2];
extern ExchangeEvolveHandOff gExchangeEvolve;
extern int16_t gExchangeClip[4];

void Exchange_InitScene();
void Exchange_SetSceneState(uint32_t s);
bool Exchange_QueryScene(int32_t k);
void Exchange_UpdateScene();
// The scene clip filled black, the backdrop at the brightness and, unless the picker runs, the
// pulse, the pictures, the travelling copies with their trails (clip 240, 80, 162 x 80), the glow,
// the cable's ends and the cable (flowing while layer bit 4 is on); the full clip again.
void Exchange_DrawScene();
void Exchange_MakeFlowImage();
void Exchange_RenderFlowTexture();
void Exchange_SetClip(int16_t x, int16_t y, int16_t w, int16_t h);
void Exchange_StartEvolution(int32_t side);
void Exchange_EvolveOpened();
void Exchange_EvolveFinished();
void Exchange_EvolveClosed();
void Exchange_SetPictureState(int32_t side, uint32_t state);
void Exchange_UpdatePictures();
void Exchange_SetTravelState(int32_t side, uint32_t state);
void Exchange_UpdateTravel();

// The evolution screen (the growth overlay's entry): a creature changing into its evolved species
// in one lab panel, then learning the moves of its new level, with the yes/no menus and the
// forget list for a full move list. Opened by the exchange (cause 0) and the PC (causes 1-7).
// Game main thread only, inside the caller's panel loop.
//
// The evolution screen: the wait, the whitening wave, the hold (B cancels a level-gain change, A
// skips the rest), the species change (the nickname renamed only when it was the species' name, the
// HP raised by the gain, a trade's held item taken for the six item targets), the result, the
// learning with the yes/no menus and the forget list, and the first-generation warning. The
// target's animation byte is read only inside its archive 0 entry. The model view is reached
// through `gEvolveViewOps` (the tests put a fake there). A start that cannot open (no record, no
// panel), or a start of causes 1-7 with nothing to show, opens nothing, leaves the creature as it
// is and runs the caller's finish and closed callbacks at the next `Evolve_Poll`.
#pragma once

#include <cstdint>

#include "fragments/lab_growth/evolve.h"

struct ModelView;

// How the screen reaches its model view; the tests put fakes in place.
struct EvolveViewOps {
    ModelView* (*create)(int32_t width, int32_t height);
    void (*setCreature)(ModelView* view, const CreatureRecord* c);
    void* (*render)(ModelView* view);
    // The target animation on the view's model (speed 0 until the change is done).
    void (*loadAnimation)(ModelView* view, int32_t animation);
    void (*setAnimationSpeed)(ModelView* view, int32_t speed);  // 16.16
    void (*startAnimation)(ModelView* view, int32_t animation);
    bool (*animationFinished)(ModelView* view);
    int32_t (*playingAnimation)(ModelView* view);
    void (*setControl)(ModelView* view, uint8_t bits, bool on);
    void (*setBackground)(ModelView* view, void (*background)(ModelView* view));
    bool (*videoIdle)();
};
extern EvolveViewOps gEvolveViewOps;
// The real model view's operations.
EvolveViewOps Evolve_DefaultViewOps();

// The sprite file of the learning messages' blinking arrow, loaded by Evolve_Open.
constexpr int32_t kEvolveArrowSprites = 53;

enum EvolveFlag : uint8_t {
    kEvolveCancellable = 0x01,
    kEvolveCancelled = 0x02,
    kEvolveChanged = 0x04,
    kEvolveFirstAnimDone = 0x08,
};

struct EvolveScreen {
    LabPanel* panel;
    EvolveYesNo yesNo;
    EvolveMoveList forget;
    EvolutionCause cause;
    ModelView* view;
    void* image;
    CreatureRecord* creature;
    char name[32];         // the nickname when the screen started
    char trainerName[14];  // the port's player name, bounded
    char moveText[kEvolveMoveText];
    uint8_t port;
    int32_t warnFirstGen;
    int32_t state;
    int32_t next;
    uint8_t flags;
    uint8_t colour[3];
    uint8_t settle;
    int8_t dx, dy;
    LabCallback finish;
    uint8_t target;
    int8_t targetAnimation;
    const uint8_t* learnCursor;
    uint8_t pendingMove;
    uint8_t arrowFrame;
    int16_t timer;
    int8_t step;
    int16_t amplitude;
    uint16_t phase;
    uint16_t frequency;
    int32_t confirmSound, cancelSound;
    int16_t t1, t2, t3, t4, t5;
    uint16_t phaseStep;
    uint32_t notOpened;  // the panel could not open: the finish and closed callbacks are due
};
extern EvolveScreen* gEvolveScreen;
// From the cartridge image (game_link.h): the arrow's frames gEvolveArrowFrames (12 entries of
// sprite file 53).

// The registered entry: the name buffer (the nickname when the screen started).
char* fragment38();
// False when the scratch heap has no room for the screen's record.
bool Evolve_Open();
uint8_t Evolve_Start(EvolutionCause cause, CreatureRecord* c, uint8_t port, int32_t warnFirstGen, LabCallback opened,
                     LabCallback closed, LabCallback finish, uint8_t delay);
void Evolve_FindTarget(EvolutionCause cause, const CreatureRecord* c, uint8_t port);
bool Evolve_NeedsFirstGenWarning();
void Evolve_Close();
void Evolve_Finish();
void Evolve_Update();
void Evolve_Draw();
// Called once a frame by the callers: a screen that could not open runs its finish and closed
// callbacks here, one frame after its start, so that the caller goes on.
void Evolve_Poll();
void Evolve_OpenYesNo(int32_t layout);
void Evolve_OpenForgetList();
void Evolve_ContinueLearning();
void Evolve_YesNoUpdate();
void Evolve_YesNoDraw();
void Evolve_YesNoOpened();
void Evolve_YesNoClosed();
void Evolve_ForgetListUpdate();
void Evolve_ForgetListDraw();
void Evolve_ForgetListOpened();

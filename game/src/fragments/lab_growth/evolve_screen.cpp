// The evolution screen: set-up, the per-frame states (the wait, the whitening wave, the hold,
// the new form, the result, the move dialogue), the species change, the yes/no menus and the
// forget list.
#include "fragments/lab_growth/evolve_screen.h"

#include <cstdio>
#include <cstring>

#include "data/model_table.h"
#include "data/species.h"
#include "gbcart/gbcart.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "kernel/video.h"
#include "models/model_views.h"
#include "models/objects.h"
#include "sound/game_sound.h"

// Runs one creature's change as a state machine kept in a single scratch-heap record, which
// gEvolveScreen points at. Evolve_Open makes the record, Evolve_Start fills it and opens the
// panel, the panel's Evolve_Update steps it, Evolve_Finish calls back to the caller and
// Evolve_Close frees it. Messages are reached through state 0, a timed wait that then enters
// `next`. While a menu or the forget list is up, its own update callback chooses the following
// state. If no panel opens, the callbacks are queued for Evolve_Poll instead.
EvolveScreen* gEvolveScreen;

namespace {

constexpr uint32_t kRegion = HeapTag("EVOV");
constexpr uint32_t kArchiveRegion = HeapTag("EXCL");
constexpr int32_t kMessageFile = 69;
constexpr uint16_t kA = 0x8000, kB = 0x4000;
// Offset of the animation byte within a species' entry in archive 0.
constexpr uint32_t kAnimationByte = 0x13B0;

// A start whose screen could not open: its callbacks run at the next poll.
struct Deferred {
    LabCallback finish = nullptr;
    LabCallback closed = nullptr;
    bool due = false;
};
Deferred g_deferred;
// Static and therefore zeroed, so fragment38 has an empty string to return when there is no
// screen.
char g_noName[32];

uint16_t Pressed() {
    return Input_Pressed(0);
}

// Half the frame rate: 60 frames a second gives 30 steps, which lasts one second when the screen
// is updated on every second frame. The other durations use the same factor.
int16_t OneSecond() {
    return int16_t(int32_t(float(Video_GetFrameRate()) * 0.5f));
}

int16_t Frames(int32_t seconds) {
    return int16_t(int32_t(float(Video_GetFrameRate()) * float(seconds) * 0.5f));
}

bool FourMoves(const EvolveScreen* s) {
    return Evolve_CountMoves(s->creature) == 4;
}

// Leaves `step` alone, and state 0 subtracts it from the timer, so it must be positive here.
// ChangeSpecies and ToResult both put it back to 1 after the wave has used other values.
void Wait(EvolveScreen* s, int32_t next, int16_t timer) {
    s->state = 0;
    s->next = next;
    s->timer = timer;
}

// The next state for a pending move: the trying-to-learn message when the list is full or the
// warning holds, else learnt at once.
int32_t StateForPendingMove(const EvolveScreen* s) {
    // The warning test reads pendingMove, creature and warnFirstGen from gEvolveScreen, so those
    // must be set before this is called.
    return FourMoves(s) || Evolve_NeedsFirstGenWarning() ? 7 : 6;
}

void FormatPending(EvolveScreen* s) {
    if (s->pendingMove != 0) {
        Evolve_FormatMoveName(s->moveText, s->pendingMove);
    }
}

// Reads a single byte from the target's archive entry and returns it signed. A failed open, a
// target outside the archive or an entry too short gives animation 0.
int8_t TargetAnimation(int32_t target) {
    Heap_PushRegion(kArchiveRegion);
    int8_t animation = 0;
    RomArchive* archive = Archive_Open(RomTable_GetOffset(0), 0, kArchiveIndexOnly, 1);
    if (archive != nullptr && target >= 1 && uint32_t(target - 1) < archive->count) {
        // Entries count from 0 and species from 1, hence the shift; the check above also rejects
        // target 0.
        const RomArchiveEntry& entry = archive->entries[target - 1];
        if (entry.size > kAnimationByte) {
            uint8_t byte = 0;
            const uint32_t at = archive->base + entry.offset + kAnimationByte;
            // The end address is exclusive, so this reads exactly one byte.
            Rom_Read(&byte, at, at + 1, 0);
            animation = int8_t(byte);
        }
    }
    if (archive != nullptr) {
        Archive_Close(archive);
    }
    Heap_PopRegion(kArchiveRegion);
    return animation;
}

// Makes the evolution permanent in the creature's record, then prepares the reveal. The old
// maximum HP and the old species name must be read before the species and stats are overwritten.
void ChangeSpecies(EvolveScreen* s) {
    CreatureRecord* c = s->creature;
    const uint16_t oldMax = c->max_hp;
    const char* oldName = Text_GetSpeciesName(c->species);
    // A nickname equal to the old species name counts as no nickname and follows the species; any
    // other text is kept. The bounded compare copes with a name that fills the field without a
    // terminator.
    if (oldName != nullptr && std::strncmp(c->nickname, oldName, sizeof c->nickname) == 0) {
        const char* newName = Text_GetSpeciesName(s->target);
        std::snprintf(c->nickname, sizeof c->nickname, "%s", newName != nullptr ? newName : "");
    }
    c->species = s->target;
    Creature_CalcStats(c);
    // Adds the gain in maximum HP to the current HP, so damage taken stays the same: 20 of 40 with
    // a new maximum of 55 becomes 35 of 55.
    c->hp = uint16_t(c->hp + c->max_hp - oldMax);
    // Clearing the target tells AfterMoveMessage that no change is still to come; otherwise
    // learning a move afterwards would start the wave again.
    s->target = 0;
    // Starts over with the new species' learnset at the same level. Moves already known, including
    // any learnt just before the change, are skipped.
    s->pendingMove = uint8_t(Evolve_FirstLearnableMove(&s->learnCursor, c, s->port));
    FormatPending(s);
    // A trade uses up the held item for these six targets. The four trade targets that need no
    // item leave it in place.
    if (s->cause == 0) {
        switch (c->species) {
        case 186:
        case 199:
        case 208:
        case 212:
        case 230:
        case 233: c->held_item = 0; break;
        default: break;
        }
    }
    // Blocks until the video is idle before the model in the view is replaced.
    while (!gEvolveViewOps.videoIdle()) {
    }
    gEvolveViewOps.setCreature(s->view, c);
    gEvolveViewOps.loadAnimation(s->view, s->targetAnimation);
    // Holds the new form's animation still during the reveal; state 3 sets it to full speed when
    // its timer ends.
    gEvolveViewOps.setAnimationSpeed(s->view, 0);
    gEvolveViewOps.setControl(s->view, kViewAutoTurn, false);
    s->state = 3;
    s->timer = s->t4;
    s->step = 1;
    s->flags |= kEvolveChanged;
}

// Reached both after a reveal and after a cancelled wave. Clearing the wave values leaves the
// picture undistorted, and step 1 undoes the reversed count of a cancel.
void ToResult(EvolveScreen* s) {
    s->state = 4;
    s->timer = s->t5;
    s->step = 1;
    s->amplitude = 0;
    s->phase = 0;
    s->frequency = 0;
}

// Runs once as a wait ends, so music, sounds and the move itself happen on entry to a state and
// not on each update spent in it.
void EnterFromWait(EvolveScreen* s) {
    s->state = s->next;
    switch (s->state) {
    case 1:
        s->timer = s->t1;
        s->step = 1;
        Music_Start(48);
        Sound_PlayEventEffect(kSoundEventEvolveStart);
        break;
    case 5:
        s->timer = int16_t(int32_t(float(Video_GetFrameRate()) * 0.4f * 0.5f));
        Sound_PlayEventEffect(kSoundEventMoveLearned);
        break;
    case 6:
        // The move is written here, not when the menu is answered. With a full list
        // gEvolveForgetSlot must already hold the chosen slot.
        Evolve_PutMove(s->creature, s->pendingMove);
        Music_Start(50);
        break;
    default: break;
    }
}

// The learnt and not-learnt messages: the next move of the level, the pending change, or the end.
void AfterMoveMessage(EvolveScreen* s) {
    // The cursor goes on from the last move offered, so several moves at one level come up one
    // after another.
    s->pendingMove = uint8_t(Evolve_NextLearnableMove(&s->learnCursor, s->creature, s->port));
    if (s->pendingMove != 0) {
        FormatPending(s);
        Wait(s, StateForPendingMove(s), gLabOpenFrames);
        Sound_PlayEventEffect(s->confirmSound);
    } else if (s->target != 0) {
        Sound_PlayEventEffect(s->confirmSound);
        Wait(s, 1, OneSecond());
    } else {
        // No sound is played in this branch because Evolve_Finish plays the confirm sound itself.
        Evolve_Finish();
    }
}

// Advances the current state by one update. States 9 and 11 to 14 have no case: the yes/no menu
// and the forget list move the screen on from them.
void StepState(EvolveScreen* s) {
    const uint16_t pressed = Pressed();
    switch (s->state) {
    case 0:
        s->timer = int16_t(s->timer - s->step);
        if (s->timer <= 0) {
            EnterFromWait(s);
        }
        break;
    case 1:
        s->timer = int16_t(s->timer - s->step);
        // As the timer falls from t1 to 0 the amplitude rises from 0 to 240 and the frequency from
        // 1280 to 4096. With t1 at 600 and the timer at 540 they are 24 and 1562.
        s->amplitude = int16_t((s->t1 - s->timer) * 240 / s->t1);
        s->frequency = uint16_t(4096 - s->timer * 2816 / s->t1);
        s->phase = uint16_t(s->phase + s->phaseStep);
        // An exact match, which the first pass meets because it counts by 1. On leaving the hold
        // the timer is set to this same value but stepped before the test, so the hold is not
        // entered twice.
        if (s->timer == s->t1 - s->t2) {
            s->state = 2;
            s->timer = s->t3;
        } else if (s->timer <= 0) {
            ChangeSpecies(s);
        } else if (s->timer >= s->t1) {
            // Reached when a cancel runs the timer backwards; a forward pass is already below t1
            // after its first step.
            ToResult(s);
        }
        break;
    case 2:
        // The phase keeps moving while amplitude and frequency stay frozen, so the wave still
        // ripples during the hold.
        s->phase = uint16_t(s->phase + s->phaseStep);
        if ((s->flags & kEvolveCancellable) != 0 && (pressed & kB) != 0) {
            s->state = 1;
            s->timer = int16_t(s->t1 - s->t2);
            // Counting up replays the start of the wave in reverse, so the picture settles back
            // over t2 updates with the species unchanged.
            s->step = -1;
            s->flags |= kEvolveCancelled;
            Sound_PlayEventEffect(kSoundEventEvolveCancelled);
            Sound_StopMusic(30);
        } else {
            s->timer = int16_t(s->timer - s->step);
            if (s->timer <= 0 || (pressed & kA) != 0) {
                s->state = 1;
                s->timer = int16_t(s->t1 - s->t2);
                // Speeds up the rest of the wave to last about t4 updates: with t1 600, t2 60 and
                // t4 60 the step is 540 / 60 = 9. The result has to fit in an int8_t.
                s->step = int8_t((s->t1 - s->t2) / s->t4);
            }
        }
        break;
    case 3:
        s->timer = int16_t(s->timer - s->step);
        // Mirrors the end of state 1: amplitude goes from 240 back to 0 and frequency from 4096 to
        // 1280, so there is no jump where the species changes.
        s->amplitude = int16_t(s->timer * 240 / s->t4);
        s->frequency = uint16_t(1280 + s->timer * 2816 / s->t4);
        s->phase = uint16_t(s->phase + s->phaseStep);
        // The tests for 25 and 15 are exact, so they depend on the step of 1 set by ChangeSpecies
        // and on t4 being larger than 25.
        if (s->timer == 25) {
            Sound_StopMusic(30);
        }
        if (s->timer == 15) {
            GbCry_PlaySpecies(s->creature->species);
        }
        if (s->timer <= 0) {
            ToResult(s);
            // 0x10000 is 1.0 in 16.16, normal speed for the animation held still since the change.
            gEvolveViewOps.setAnimationSpeed(s->view, 0x10000);
            Music_Start(49);
        }
        break;
    case 4: {
        const bool changed = (s->flags & kEvolveChanged) != 0;
        // When the target animation has played through once, the view goes over to animation 1 and
        // begins to turn. Checking the id as well keeps the end of some other animation from
        // counting.
        if (changed && (s->flags & kEvolveFirstAnimDone) == 0 && gEvolveViewOps.animationFinished(s->view) &&
            gEvolveViewOps.playingAnimation(s->view) == s->targetAnimation) {
            gEvolveViewOps.startAnimation(s->view, 1);
            gEvolveViewOps.setControl(s->view, kViewAutoTurn, true);
            s->flags |= kEvolveFirstAnimDone;
            break;
        }
        if (s->timer != 0) {
            s->timer = int16_t(s->timer - s->step > 0 ? s->timer - s->step : 0);
            break;
        }
        // With the timer run out, a changed creature still takes no input until its first
        // animation has finished. An unchanged one does not wait for that.
        if (changed && (s->flags & kEvolveFirstAnimDone) == 0) {
            break;
        }
        if (changed && s->pendingMove != 0) {
            if ((pressed & kA) != 0) {
                Sound_PlayEventEffect(s->confirmSound);
                Evolve_ContinueLearning();
                Music_Start(8);
            }
        } else if (pressed >= kB) {
            Evolve_Finish();
            Music_Start(8);
        }
        break;
    }
    case 5:
        if (s->timer > 0) {
            s->timer--;
        }
        if (s->timer <= 0 && pressed >= kB) {
            Evolve_Finish();
        }
        break;
    case 6:
    case 10:
        if ((pressed & kA) != 0) {
            // State 6 changed the music on entry, so it is put back here; state 10 did not.
            if (s->state == 6) {
                Music_Start(8);
            }
            AfterMoveMessage(s);
        }
        break;
    case 7:
        if ((pressed & kA) != 0) {
            Sound_PlayEventEffect(s->confirmSound);
            // A full list leads to the make-room question. With a free slot this message was shown
            // for the first-generation warning, so that question comes next.
            if (FourMoves(s)) {
                Wait(s, 8, gLabOpenFrames);
            } else {
                Wait(s, 12, gLabOpenFrames);
                // The menu opens while the state is still 0, which is why Evolve_YesNoUpdate looks
                // at `next` during a wait.
                Evolve_OpenYesNo(0);
            }
        }
        break;
    case 8:
        if ((pressed & kA) != 0) {
            Sound_PlayEventEffect(s->confirmSound);
            Wait(s, 9, gLabOpenFrames);
            Evolve_OpenYesNo(0);
        }
        break;
    default: break;
    }
}

// ---- The real model view ----

ModelView* DefaultCreate(int32_t width, int32_t height) {
    ModelLoader* loader = ModelLoader_Create(0);
    ModelView* view = loader != nullptr ? ModelView_Create(loader, width, height) : nullptr;
    if (view != nullptr) {
        view->control = uint8_t(view->control & ~kViewPlayerTurns);
    }
    return view;
}
void DefaultSetCreature(ModelView* view, const CreatureRecord* c) {
    if (view != nullptr) {
        ModelView_SetCreature(view, c);
    }
}
void* DefaultRender(ModelView* view) {
    return view != nullptr ? ModelView_Render(view) : nullptr;
}
void DefaultLoadAnimation(ModelView* view, int32_t animation) {
    if (view != nullptr && view->object != nullptr) {
        Obj3D_LoadAnimation(view->loader, view->object, animation);
    }
}
void DefaultSetAnimationSpeed(ModelView* view, int32_t speed) {
    if (view != nullptr && view->object != nullptr) {
        view->object->anim.step = speed;
    }
}
void DefaultStartAnimation(ModelView* view, int32_t animation) {
    if (view != nullptr && view->object != nullptr) {
        Obj3D_SetAnimation(view->object, animation);
    }
}
// A missing view, model or animation header counts as finished, as does a negative position, so
// state 4 is not held up by an animation that cannot run.
bool DefaultAnimationFinished(ModelView* view) {
    return view == nullptr || view->object == nullptr || view->object->anim.header == nullptr ||
           view->object->anim.position < 0;
}
int32_t DefaultPlayingAnimation(ModelView* view) {
    return view != nullptr && view->object != nullptr ? view->object->anim.id : 0;
}
void DefaultSetControl(ModelView* view, uint8_t bits, bool on) {
    if (view != nullptr) {
        view->control = on ? uint8_t(view->control | bits) : uint8_t(view->control & ~bits);
    }
}
void DefaultSetBackground(ModelView* view, ModelViewBackground background) {
    ModelView_SetBackground(view, background);
}

}  // namespace

EvolveViewOps Evolve_DefaultViewOps() {
    // Positional initialisers: the order must match the fields of EvolveViewOps.
    return {DefaultCreate,        DefaultSetCreature,       DefaultRender,           DefaultLoadAnimation,
            DefaultSetAnimationSpeed, DefaultStartAnimation, DefaultAnimationFinished, DefaultPlayingAnimation,
            DefaultSetControl,    DefaultSetBackground,     Video_IsIdle};
}
EvolveViewOps gEvolveViewOps = Evolve_DefaultViewOps();

// The result is never null. With a screen open it points into that screen's record, so it must not
// be kept past Evolve_Close.
char* fragment38() {
    return gEvolveScreen != nullptr ? gEvolveScreen->name : g_noName;
}

// On success the heap region stays pushed until Evolve_Close; on failure it is popped here and
// gEvolveScreen stays null, which Evolve_Start handles.
bool Evolve_Open() {
    Heap_PushRegion(kRegion);
    auto* s = static_cast<EvolveScreen*>(Heap_AllocScratch(sizeof(EvolveScreen)));
    gEvolveScreen = s;
    if (s == nullptr) {
        Heap_PopRegion(kRegion);
        return false;
    }
    // Evolve_Start does not set every field: the panel pointers, and the target for a cause it
    // does not know, rely on this zero fill.
    std::memset(s, 0, sizeof *s);
    Msg_LoadFile(kMessageFile);
    Sprite_LoadFile(kEvolveArrowSprites);
    LabUi_LoadBackdrop(58);
    const float r = float(Video_GetFrameRate());
    // At 60 frames a second t1 is 600, t3 is 300 and t2, t4 and t5 are 60 updates each.
    s->t1 = int16_t(int32_t(r * 20 * 0.5f));
    s->t2 = Frames(2);
    s->t3 = int16_t(int32_t(r * 10 * 0.5f));
    s->t4 = Frames(2);
    s->t5 = Frames(2);
    // At 60 frames a second this is 4096, so the 16-bit phase wraps round once in 16 updates. The
    // division keeps the ripple's pace the same at other frame rates.
    s->phaseStep = uint16_t(LabUi_Round(245760.0f / r));
    s->view = gEvolveViewOps.create(208, 141);
    gEvolveViewOps.setBackground(s->view, LabUi_DrawBackdropForScreen);
    return true;
}

// Returns the target species, or 0 for none. That does not say whether the panel opened; notOpened
// does. The creature pointer is kept and written through later, so the record must outlive the
// screen.
uint8_t Evolve_Start(EvolutionCause cause, CreatureRecord* c, uint8_t port, int32_t warnFirstGen, LabCallback opened,
                     LabCallback closed, LabCallback finish, uint8_t delay) {
    EvolveScreen* s = gEvolveScreen;
    if (s == nullptr) {
        // With no record to hold them, the callbacks go to the static g_deferred, so the caller is
        // still told that the screen is over.
        g_deferred = {finish, closed, true};
        return 0;
    }
    const bool trade = cause == 0;
    s->dx = int8_t(trade ? -26 : 8);
    s->dy = int8_t(trade ? -57 : 0);
    s->colour[0] = uint8_t(trade ? 230 : 220);
    s->colour[1] = uint8_t(trade ? 255 : 220);
    s->colour[2] = uint8_t(trade ? 240 : 180);
    s->confirmSound = trade ? kSoundEventConfirm : kSoundEventLabConfirm;
    s->cancelSound = trade ? kSoundEventBack : kSoundEventLabBack;
    s->cause = cause;
    s->creature = c;
    s->port = port;
    s->warnFirstGen = warnFirstGen;
    s->finish = finish;
    // Copied now because ChangeSpecies may rename the creature. The precision stops the read at
    // the end of the field if the nickname has no terminator.
    std::snprintf(s->name, sizeof s->name, "%.*s", int(sizeof c->nickname), c->nickname);
    char name[32] = {};
    GbCart_CopyTrainerName(port, name);
    std::snprintf(s->trainerName, sizeof s->trainerName, "%.13s", name);
    Evolve_FindTarget(cause, c, port);
    s->settle = 3;
    s->flags = 0;
    s->state = 0;
    s->pendingMove = 0;
    // A level gain offers its moves first and evolves afterwards through AfterMoveMessage. It is
    // also the one cause that B can cancel.
    if (cause == 1) {
        s->flags = kEvolveCancellable;
        s->pendingMove = uint8_t(Evolve_FirstLearnableMove(&s->learnCursor, c, port));
        if (s->pendingMove != 0) {
            FormatPending(s);
            s->next = StateForPendingMove(s);
        } else {
            s->next = 1;
        }
    } else if (cause == 0 && s->target == 0) {
        // A trade with no evolution still opens the screen, on state 5, and waits there for a
        // button.
        s->next = 5;
    } else {
        s->next = 1;
    }
    s->timer = OneSecond();
    s->arrowFrame = 0;
    s->step = 1;
    s->amplitude = 0;
    s->phase = 0;
    s->frequency = 0;
    // Causes 1-7 with nothing to show (no target, and for a level gain no move either) open
    // nothing and leave the creature as it is.
    if (cause >= 1 && cause <= 7 && s->target == 0 && s->pendingMove == 0) {
        s->notOpened = 1;
    } else {
        const uint8_t slot = LabUi_OpenPanel(nullptr, 3, int16_t(s->dx + 159), int16_t(s->dy + 146), 0, 2,
                                             s->colour[0], s->colour[1], s->colour[2], Evolve_Update, Evolve_Draw,
                                             opened, closed, delay, 0);
        // A slot number at or above kLabPanelCount means that no panel was given, and it must not
        // index gLabPanels.
        s->notOpened = slot >= kLabPanelCount ? 1 : 0;
        s->panel = slot < kLabPanelCount ? &gLabPanels[slot] : nullptr;
    }
    if (s->notOpened != 0) {
        // Queued and not called here, so the caller's callbacks do not run while it is still
        // inside Evolve_Start.
        g_deferred = {finish, closed, true};
        return s->target;
    }
    s->panel->w = 376;
    s->panel->h = 303;
    gEvolveViewOps.setCreature(s->view, c);
    GbCry_Start(GbCry_WorkArea());
    LabUi_InitBackdropPulse();
    return s->target;
}

void Evolve_Poll() {
    if (!g_deferred.due) {
        return;
    }
    // Copies and clears the entry before calling out, so a callback that starts another screen can
    // queue a new entry without it being wiped.
    const Deferred d = g_deferred;
    g_deferred = {};
    if (d.finish != nullptr) {
        d.finish();
    }
    if (d.closed != nullptr) {
        d.closed();
    }
}

// Stores the target and its animation in the screen. An unknown cause keeps the target already
// there, and with target 0 the animation number is left as it was.
void Evolve_FindTarget(EvolutionCause cause, const CreatureRecord* c, uint8_t port) {
    EvolveScreen* s = gEvolveScreen;
    if (s == nullptr) {
        return;
    }
    int32_t target = s->target;
    switch (cause) {
    case 0: target = Evolve_FindTradeTarget(c, port); break;
    case 1: target = Evolve_FindLevelTarget(c, 1); break;
    case 2: target = Evolve_ItemKind2Target(c->species); break;
    case 3: target = Evolve_ItemKind3Target(c->species); break;
    case 4: target = Evolve_ItemKind4Target(c->species); break;
    case 5: target = Evolve_ItemKind5Target(c->species); break;
    case 6: target = Evolve_ItemKind6Target(c->species); break;
    case 7: target = Evolve_ItemKind7Target(c->species); break;
    default: break;
    }
    s->target = uint8_t(target);
    if (s->target != 0) {
        s->targetAnimation = TargetAnimation(s->target);
    }
}

bool Evolve_NeedsFirstGenWarning() {
    const EvolveScreen* s = gEvolveScreen;
    // First-generation moves end at 165, so 165 passes and 166 warns. The creature must otherwise
    // fit the first generation, since a warning would add nothing for one that already does not.
    return s != nullptr && s->warnFirstGen != 0 && LabUi_FitsFirstGen(s->creature) && s->pendingMove > 165;
}

// Frees the record before popping the region that Evolve_Open pushed. A second call does nothing,
// which keeps push and pop in balance.
void Evolve_Close() {
    if (gEvolveScreen != nullptr) {
        Heap_FreeScratch(gEvolveScreen);
        gEvolveScreen = nullptr;
        Heap_PopRegion(kRegion);
    }
}

// Needs an open screen: gEvolveScreen is used unchecked. The record is not freed here, and
// `finish` comes last because it may lead to that; the callers in StepState do not touch the
// record afterwards.
void Evolve_Finish() {
    EvolveScreen* s = gEvolveScreen;
    Sound_PlayEventEffect(s->confirmSound);
    GbCry_Stop();
    if (s->panel != nullptr) {
        LabUi_ClosePanel(s->panel->index, 0);
        s->panel->frameOn = 1;
    }
    if (s->finish != nullptr) {
        s->finish();
    }
}

void Evolve_ContinueLearning() {
    EvolveScreen* s = gEvolveScreen;
    Wait(s, StateForPendingMove(s), OneSecond());
}

// The panel's update callback. While `settle` is above 0 and this is the one open panel, updates
// count down and buttons are ignored, so the press that closed a menu does not also answer the
// message beneath.
void Evolve_Update() {
    EvolveScreen* s = gEvolveScreen;
    if (s == nullptr) {
        return;
    }
    if (s->settle != 0 && LabUi_CountOpenPanels() == 1) {
        if (--s->settle == 0) {
            s->panel->frameOn = 0;
        }
        return;
    }
    StepState(s);
}

// ---- Yes/no menu and forget list ----

void Evolve_OpenYesNo(int32_t layout) {
    EvolveScreen* s = gEvolveScreen;
    int16_t x = 0, y = 0;
    uint32_t anchor = 0;
    if (layout == 0) {
        x = int16_t(s->dx + 528), y = int16_t(s->dy + 442), anchor = 8;
    } else if (layout == 1) {
        x = int16_t(s->dx + 528), y = int16_t(s->dy + 345), anchor = 2;
    }
    Evolve_InitYesNoMenu(&s->yesNo);
    const uint8_t slot = LabUi_OpenPanel(&s->yesNo.menu, kLabMenu, x, y, anchor, 1, s->colour[0], s->colour[1],
                                         s->colour[2], Evolve_YesNoUpdate, Evolve_YesNoDraw, Evolve_YesNoOpened,
                                         Evolve_YesNoClosed, 1, 2);
    s->yesNo.panel = slot < kLabPanelCount ? &gLabPanels[slot] : nullptr;
    // Restarts the countdown in Evolve_Update, which resumes once the menu has closed and the main
    // panel is alone again.
    s->settle = 3;
}

// The list is filled from the creature's moves before its panel opens, as the panel's callbacks
// work on s->forget.
void Evolve_OpenForgetList() {
    EvolveScreen* s = gEvolveScreen;
    Evolve_InitMoveList(&s->forget, s->creature, s->dx, s->dy);
    const uint8_t slot = LabUi_OpenPanel(&s->forget, 3, int16_t(s->dx + 339), int16_t(s->dy + 152), 0, 1, s->colour[0],
                                         s->colour[1], s->colour[2], Evolve_ForgetListUpdate, Evolve_ForgetListDraw,
                                         Evolve_ForgetListOpened, LabUi_Nop, 1, 1);
    s->forget.panel = slot < kLabPanelCount ? &gLabPanels[slot] : nullptr;
    if (s->forget.panel != nullptr) {
        s->forget.panel->w = 190;
        s->forget.panel->h = 197;
    }
    s->settle = 3;
}

namespace {

void CloseYesNo() {
    EvolveScreen* s = gEvolveScreen;
    if (s->yesNo.panel != nullptr) {
        LabUi_ClosePanel(s->yesNo.panel->index, 0);
    }
}

// The menu's panel goes at once, so that the next menu takes it without a closing animation.
void DropYesNo() {
    EvolveScreen* s = gEvolveScreen;
    if (s->yesNo.panel != nullptr) {
        s->yesNo.panel->state = kLabPanelClosed;
        s->yesNo.panel = nullptr;
    }
}

// No to making room or to the warning with a full list: the give-up question in a new menu.
int32_t AskGiveUp() {
    // Both menus use s->yesNo, so the old panel has to be let go before Evolve_OpenYesNo sets the
    // record up again.
    DropYesNo();
    Evolve_OpenYesNo(0);
    gEvolveScreen->settle = 3;
    return 11;
}

// Yes to making room: the forget list.
int32_t ToForgetList() {
    CloseYesNo();
    Evolve_OpenForgetList();
    return 13;
}

}  // namespace

// Turns the answer into the next state and opens or closes the panels which that state needs.
// Without A or B it just moves the cursor.
void Evolve_YesNoUpdate() {
    EvolveScreen* s = gEvolveScreen;
    const uint16_t pressed = Pressed();
    if ((pressed & (kA | kB)) == 0) {
        LabUi_StepListCursor(&s->yesNo.menu.cursor, 2, &s->yesNo.menu.disabled);
        return;
    }
    // Yes takes A with the cursor on the first line. B means no wherever the cursor stands, and so
    // does A on the second line.
    const bool yes = (pressed & kA) != 0 && s->yesNo.menu.cursor == 0;
    // During a wait the question on screen belongs to the state about to be entered, so an answer
    // given before the wait ends is still matched to the right case.
    const int32_t state = s->state == 0 ? s->next : s->state;
    if (!yes) {
        Sound_PlayEventEffect(s->cancelSound);
    }
    int32_t next = -1;
    switch (state) {
    case 9:
        if (yes) {
            // The warning comes before the forget list, so a move that would trigger it is
            // confirmed before a slot is chosen.
            if (Evolve_NeedsFirstGenWarning()) {
                next = 12;
                DropYesNo();
                Evolve_OpenYesNo(0);
            } else {
                next = ToForgetList();
            }
        } else {
            next = AskGiveUp();
        }
        break;
    case 11:
        // Yes gives the move up and shows the not-learnt message; no goes back to the
        // trying-to-learn message and starts the questions again.
        next = yes ? 10 : 7;
        CloseYesNo();
        if (yes) {
            Sound_PlayEventEffect(kSoundEventGiveUpLearning);
        }
        break;
    case 12:
        if (FourMoves(s)) {
            next = yes ? ToForgetList() : AskGiveUp();
        } else {
            // With a free slot there is nothing to forget: yes learns the move at once and no
            // leaves it unlearnt.
            next = yes ? 6 : 10;
            CloseYesNo();
        }
        break;
    case 14:
        if (yes) {
            next = 6;
            CloseYesNo();
            if (s->forget.panel != nullptr) {
                LabUi_ClosePanel(s->forget.panel->index, 0);
            }
        } else {
            next = 13;
            CloseYesNo();
            // The list stays on screen with its input off. Evolve_YesNoClosed turns it on again
            // once the menu has closed, so the two do not read the same press.
            s->yesNo.reopen = 1;
        }
        break;
    default: break;
    }
    if (next < 0) {
        return;
    }
    // State 11 has already played its own sound for yes.
    if (yes && state != 11) {
        Sound_PlayEventEffect(s->confirmSound);
    }
    Wait(s, next, gLabOpenFrames);
}

void Evolve_YesNoDraw() {
    EvolveScreen* s = gEvolveScreen;
    if (s != nullptr && s->yesNo.panel != nullptr) {
        Evolve_DrawMenu(s->yesNo.panel, &s->yesNo.menu);
    }
}

void Evolve_YesNoOpened() {
    Input_RestartDpadRepeat();
}

// Acts when the forget question was answered with no; after other answers `reopen` is 0 and the
// list is left alone.
void Evolve_YesNoClosed() {
    EvolveScreen* s = gEvolveScreen;
    if (s != nullptr && s->yesNo.reopen != 0 && s->forget.panel != nullptr) {
        s->forget.panel->updateOn = 1;
        s->yesNo.reopen = 0;
    }
}

void Evolve_ForgetListUpdate() {
    EvolveScreen* s = gEvolveScreen;
    const uint16_t pressed = Pressed();
    if ((pressed & kA) != 0) {
        Sound_PlayEventEffect(s->confirmSound);
        // Stops the list from reading input under the question that opens next, while its panel
        // stays visible.
        s->forget.panel->updateOn = 0;
        // Kept for Evolve_PutMove, which reads it when state 6 is entered. Going back and choosing
        // again overwrites it.
        gEvolveForgetSlot = uint8_t(s->forget.cursor);
        Wait(s, 14, gLabOpenFrames);
        Evolve_OpenYesNo(1);
    } else if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(s->cancelSound);
        LabUi_ClosePanel(s->forget.panel->index, 0);
        // Leaving the list leads to the give-up question, and a no there returns to state 7.
        Wait(s, 11, gLabOpenFrames);
        Evolve_OpenYesNo(0);
    } else if (s->forget.count > 0) {
        if ((pressed & 0x0800) != 0) {
            // Adding the count before subtracting keeps the value from going negative: with 4
            // moves, a step back from 0 gives 3 and a step on from 3 gives 0. The count check
            // above prevents a division by zero.
            s->forget.cursor = int16_t((s->forget.cursor + s->forget.count - 1) % s->forget.count);
        } else if ((pressed & 0x0400) != 0) {
            s->forget.cursor = int16_t((s->forget.cursor + 1) % s->forget.count);
        }
    }
}

void Evolve_ForgetListDraw() {
    if (gEvolveScreen != nullptr) {
        Evolve_DrawMoveList(&gEvolveScreen->forget);
    }
}

void Evolve_ForgetListOpened() {
    Input_RestartDpadRepeat();
}

// The exchange's link scene: the camera's states, the two pictures over the cartridges, the
// glowing copies travelling along the cable, and each side's evolution check.
//
// The link scene: states 0-17 of the camera and the layers, the two pictures (rise, hover, to the
// cable, parked, leave upward, drop in, landed, leave) and the two travelling copies with their
// trails, the queries the dispatcher waits on, and each side's evolution check (the arriving
// creature's unknown moves shown as 252; a screen that cannot open runs its callbacks on the next
// update, so the trade goes on).
#include <cmath>
#include <cstring>

#include "data/creature.h"
#include "fragments/lab_exchange/exchange.h"
#include "fragments/lab_exchange/exchange_share.h"
#include "fragments/lab_growth/evolve_screen.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "kernel/game_math.h"
#include "sound/game_sound.h"

// Steps the link scene once per update: the camera first, then the two pictures, then the two
// travelling copies, because the pictures read the camera's x and timer. Requests enter through
// Exchange_SetSceneState and progress is read back through Exchange_QueryScene. The parts also
// drive each other: a hovering picture moves the camera on, two departed pictures start the
// copies, and a copy that has left the cable drops in the other side's picture. The camera's timed
// states share one timer. While an evolution screen has the focus the camera stands still, but
// pictures and copies keep moving.
ExchangeSceneBlock gExchangeScene;
ExchangePicture gExchangePictures[2];
ExchangeTravel gExchangeTravel[2];
// Filled by Exchange_StartEvolution and read by the opened and finished callbacks, which take no
// arguments and so learn the side and creature from here.
ExchangeEvolveHandOff gExchangeEvolve;
// x, y, width and height of the area the scene may draw in: the full screen, except while an
// evolution narrows it to a small window.
int16_t gExchangeClip[4] = {0, 0, 640, 480};

namespace {

ExchangeSceneBlock& S() {
    return gExchangeScene;
}

// Half away from zero.
int32_t Round(double v) {
    return int32_t(std::lround(v));
}

float Sin(uint16_t angle) {
    return Math_Sin(angle);
}

// Puts the camera at its resting place. State and timer are left alone, so a caller that ends a
// state must set them itself.
void Reset(uint16_t flags) {
    ExchangeSceneBlock& s = S();
    s.x = -20;
    s.y = 24;
    s.pulseLeftX = 180;
    s.pulseRightX = 228;
    s.pulseY = 170;
    s.flags = flags;
    s.zoom = 1.5f;
    s.brightness = 128;
    s.strength = 64;
    Exchange_SetClip(0, 0, 640, 480);
}

bool Active(int side) {
    return gExchangePictures[side].state != 0;
}

bool BothInState(uint32_t state) {
    return gExchangePictures[0].state == state && gExchangePictures[1].state == state;
}

// Entering state 1 sets frameSpeed to 9 and state 2 lowers it by 0.2 an update, clamped to exactly
// 1. The test therefore turns true only about 40 updates after the rise ends.
bool Hovering(int side) {
    const ExchangePicture& p = gExchangePictures[side];
    return p.state == 2 && p.frameSpeed <= 1.0f;
}

bool RunsOut() {
    return S().timer <= 0;
}

// Pictures in state 0 are skipped, so a side with nothing shown does not get one. The scene timer
// must be set to 10 as well, since state 3 glides by the ratio of that timer to startTimer.
void ToTheCable() {
    for (int side = 0; side < 2; side++) {
        if (Active(side)) {
            Exchange_SetPictureState(side, 3);
            gExchangePictures[side].startTimer = 10;
        }
    }
}

// The zoom towards side 0 (state 2) and back (state 4) at distance d.
void ZoomToSideZero(int32_t d) {
    ExchangeSceneBlock& s = S();
    s.x = int16_t(Round(190 - 21.0 * d));
    s.y = int16_t(Round(-43 + 6.7 * d));
    s.zoom = float(1.9 - 0.04 * d);
    s.pulseY = int16_t(Round(167 + 0.3 * d));
}

void Exchange_StepLinkReady() {
    ExchangeSceneBlock& s = S();
    if (gExchangeSaveState == 1) {
        s.flags = uint16_t(s.flags & ~(kExchangeGlow | kExchangePulse));
    } else {
        s.flags = uint16_t(s.flags | kExchangeGlow | kExchangePulse);
    }
    // Both pictures must have left. kExchangeLit makes this happen once: it stays set until side
    // 0's new picture lands, so the copies are not restarted on every update spent in state 10.
    if (BothInState(0) && (s.flags & kExchangeLit) == 0) {
        s.flags = uint16_t(s.flags | kExchangeLit);
        Exchange_SetTravelState(0, 1);
        Exchange_SetTravelState(1, 1);
        Sound_PlayEventEffect(kSoundEventExchangeTravel);
    }
}

void LeaveFromArrival(int side) {
    Exchange_SetPictureState(side, 8);
    ExchangePicture& p = gExchangePictures[side];
    p.y = 160;
    p.scale = 0.75f;
    p.frameSpeed = 1.0f;
}

// Shared by states 5 and 17. The timer stays at 30 until the pictures are gone; only then does the
// fade run.
void Exchange_StepFinish() {
    ExchangeSceneBlock& s = S();
    if (s.state == 17 && !BothInState(0)) {
        return;
    }
    if (s.state == 5) {
        for (int side = 0; side < 2; side++) {
            // Pictures parked at the cable are sent away here; ones already leaving are just
            // waited for.
            if (gExchangePictures[side].state == 4) {
                LeaveFromArrival(side);
            }
        }
        if (Active(0) || Active(1)) {
            return;
        }
    }
    // Clearing the flag on the first pass keeps the end sound from playing again on each update of
    // the fade.
    if ((s.flags & kExchangeFlow) != 0) {
        s.flags = uint16_t(s.flags & ~kExchangeFlow);
        Sound_PlayEventEffect(kSoundEventExchangeEnd);
    }
    s.timer--;
    // Undoes state 1's fade: brightness goes from 35 at timer 29 back to 128 at 0, while strength
    // falls from 126 to 64.
    s.brightness = uint16_t(Round(128 - 96.0 * s.timer / 30));
    s.strength = uint16_t(Round(64 + 64.0 * s.timer / 30));
    if (RunsOut()) {
        s.state = 0;
        // Drops all layer flags, unlike a request for state 0, which switches the glow, the cable,
        // its ends and the pulse on again.
        Reset(0);
    }
}

void StepState() {
    ExchangeSceneBlock& s = S();
    switch (s.state) {
        case 1:
            s.timer--;
            // With the timer running from 29 to 0, the backdrop darkens from 125 to 32 while the
            // pulse strengthens from 66 to 128.
            s.brightness = uint16_t(Round(32 + 96.0 * s.timer / 30));
            s.strength = uint16_t(Round(128 - 64.0 * s.timer / 30));
            if (RunsOut()) {
                // Steps between states write state and timer directly, so the entry work of
                // Exchange_SetSceneState, such as sounds or picture changes, does not run here.
                s.state = 2;
                s.timer = 10;
            }
            break;
        case 2:
            s.timer--;
            ZoomToSideZero(s.timer);
            if (RunsOut()) {
                s.state = 3;
                s.timer = 2;
            }
            break;
        case 3:
        case 7:
            // Stops at 0 because Exchange_QueryScene tests for exactly 0 while the camera waits
            // for the picture to hover.
            if (s.timer > 0) {
                s.timer--;
            }
            if (s.state == 3 && Hovering(0)) {
                s.state = 6;
                s.timer = 10;
            } else if (s.state == 7 && Hovering(1)) {
                s.state = 9;
                s.timer = 10;
                ToTheCable();
            }
            break;
        case 4:
            s.timer--;
            ZoomToSideZero(10 - s.timer);
            if (RunsOut()) {
                s.state = 5;
                s.timer = 30;
            }
            break;
        case 5:
        case 17: Exchange_StepFinish(); break;
        case 6:
            s.timer--;
            // Pans from side 0 to side 1 at the same zoom: x is 190 at timer 10, where state 2
            // ended, and -420 at 0.
            s.x = int16_t(-420 + 61 * s.timer);
            if (RunsOut()) {
                s.state = 7;
                s.timer = 2;
            }
            break;
        case 8:
        case 9: {
            s.timer--;
            const int32_t e = s.timer;
            // Zooms back out from side 1: e = 10 matches the end of state 6 (x -420, y -43, zoom
            // 1.9), and e = 0 is the resting place.
            s.x = int16_t(Round(-20 - 40.0 * e));
            s.y = int16_t(Round(24 - 6.7 * e));
            s.zoom = float(1.5 + 0.04 * e);
            s.pulseY = int16_t(Round(170 - 0.3 * e));
            if (RunsOut()) {
                if (s.state == 8) {
                    s.state = 5;
                    s.timer = 30;
                } else {
                    s.state = 10;
                }
            }
            break;
        }
        case 10: Exchange_StepLinkReady(); break;
        case 11:
            if (BothInState(0)) {
                s.state = 5;
                s.timer = 30;
            }
            break;
        case 12:
        case 14: {
            const bool first = s.state == 12;
            // The timer runs on below 0 to hold the camera at its end point, so it is clamped for
            // the position. From 10 it takes 16 updates to reach -6, the last six of them standing
            // still.
            const int32_t t = s.timer > 0 ? s.timer : 0;
            // State 12 moves x from -20 to 450; state 14 starts at that 450 and ends at -500,
            // where state 16 picks up.
            s.x = int16_t(first ? 450 - 47 * t : -500 + 95 * t);
            s.y = 24;
            s.timer--;
            if (s.timer < -5) {
                // Set before the evolution starts, because starting one takes the focus and stops
                // StepState. When the focus returns, state 13 or 15 is what moves the camera on;
                // with no creature that happens on the next update.
                s.state = first ? 13 : 15;
                Exchange_StartEvolution(first ? 0 : 1);
            }
            break;
        }
        case 13:
        case 15:
            s.state = s.state == 13 ? 14 : 16;
            s.timer = 10;
            break;
        case 16:
            s.timer--;
            s.x = int16_t(-20 - 48 * s.timer);
            s.y = 24;
            if (RunsOut()) {
                s.state = 17;
                s.timer = 30;
                Exchange_SetPictureState(0, 8);
                Exchange_SetPictureState(1, 8);
            }
            break;
        default: break;
    }
}

// The phase wraps in 16 bits, so the movement repeats every 65536 / 2048 = 32 updates.
void Bob(ExchangePicture& p, int16_t around, float amplitude) {
    p.y = int16_t(around + Round(amplitude * Sin(p.phase)));
    p.phase = uint16_t(p.phase + 2048);
}

void StepPicture(int side) {
    ExchangePicture& p = gExchangePictures[side];
    switch (p.state) {
        case 1:
            // From 250 to 190 in steps of 2 takes 30 updates.
            p.y = int16_t(p.y - 2);
            if (p.y <= 190) {
                Exchange_SetPictureState(side, 2);
            }
            break;
        case 2:
            Bob(p, 190, 3.0f);
            p.frameSpeed = p.frameSpeed - 0.2f < 1.0f ? 1.0f : p.frameSpeed - 0.2f;
            break;
        case 3: {
            const int32_t t = S().timer;
            const float s = p.startTimer > 0 ? float(p.startTimer) : 1.0f;
            // The fraction left of the glide. A timer above startTimer counts as finished: when
            // state 8 ends, the timer is already 30 for the fade by the time the picture is
            // stepped, and without this test it would be thrown far off.
            const float f = t <= p.startTimer && t > 0 ? float(t) : 0.0f;
            // Halfway, with timer 5 of 10, side 0 is at 90 and side 1 at 639, with a scale of
            // 0.875.
            p.baseX = uint16_t(side == 0 ? Round(80 + 20.0 * f / s) : Round(566 + 146.0 * f / s));
            p.y = int16_t(210 - Round(20.0 * f / s) + Round((2.0 + f / s) * Sin(p.phase)));
            p.phase = uint16_t(p.phase + 2048);
            p.scale = 0.75f + 0.25f * f / s;
            if (f == 0.0f) {
                Exchange_SetPictureState(side, 4);
            }
            break;
        }
        case 5:
            // Speeds up by one pixel an update: 1, 2, 3 and so on, so from 210 it passes 120 after
            // 13 updates (91 pixels).
            p.y = int16_t(p.y + p.speed - 1);
            p.speed = int16_t(p.speed - 1);
            if (p.y <= 120) {
                p.state = 0;
            }
            break;
        case 6:
            // Falls from 160 with growing speed: ten updates add 55, giving 215, which passes 210
            // and lands it.
            p.speed = int16_t(p.speed + 1);
            p.y = int16_t(p.y + p.speed);
            if (p.y >= 210) {
                Exchange_SetPictureState(side, 7);
            }
            break;
        case 7: Bob(p, 210, 2.0f); break;
        case 8:
            // Spins up from 1 to 9 over about 40 updates while still bobbing, and only then sinks.
            if (p.frameSpeed < 9.0f) {
                Bob(p, 210, 2.0f);
                p.frameSpeed = p.frameSpeed + 0.2f > 9.0f ? 9.0f : p.frameSpeed + 0.2f;
            } else {
                p.y = int16_t(p.y + 2);
                if (p.y >= 260) {
                    p.state = 0;
                }
            }
            break;
        default: break;
    }
    // Keeps the fraction, so slow speeds still add up, and stays within 0 to 16 for the 16-entry
    // frame lookup when drawing.
    p.frame = std::fmod(p.frame + p.frameSpeed, 16.0f);
    p.x = uint16_t(p.baseX + S().x);
}

void StepTravel(int side) {
    ExchangeTravel& t = gExchangeTravel[side];
    // Runs in every state, so the trail goes on fading after the copy has stopped; state 3 relies
    // on trailCount reaching 0.
    for (auto& point : t.trail) {
        if (point.life > 0 && --point.life == 0 && t.trailCount > 0) {
            t.trailCount--;
        }
    }
    switch (t.state) {
        case 1:
            t.timer--;
            t.alpha = int16_t(Round(255 - t.timer * 255.0 / 40));
            if (t.timer <= 0) {
                Exchange_SetTravelState(side, 2);
            }
            break;
        case 2:
            if (t.timer > 0) {
                t.timer--;
            }
            t.angle = uint16_t(t.angle + 512);
            t.alpha = int16_t(Round((0.5 * Math_Cos(t.angle) + 0.5) * 255));
            // The timer alone does not end the pulsing. The angle needs 128 updates for a full
            // turn, so the copy waits until it is fully opaque again and does not jump in
            // brightness when it sets off.
            if (t.timer <= 0 && t.alpha >= 255) {
                Exchange_SetTravelState(side, 3);
            }
            break;
        case 3: {
            const bool onCable = t.x >= 160 && t.x <= 450;
            if (onCable) {
                // Leaves a trail point on every other update, in the first free slot; with no free
                // slot the point is dropped and not counted.
                if ((t.timer++ & 1) == 0) {
                    for (auto& point : t.trail) {
                        if (point.life <= 0) {
                            point = {t.x, t.y, 20};
                            t.trailCount++;
                            break;
                        }
                    }
                }
                // The copies run in opposite directions with growing speed: side 0 from 250 passes
                // 450 after 20 updates, side 1 from 340 passes below 160 after 19.
                t.velocity = int16_t(t.velocity + (side == 0 ? 1 : -1));
                t.x = int16_t(t.x + t.velocity);
            } else if (t.trailCount == 0) {
                t.state = 0;
                // The copy of one side arrives at the other, so the opposite picture drops in,
                // once the last trail point has faded.
                Exchange_SetPictureState(1 - side, 6);
            }
            break;
        }
        default: break;
    }
}

uint16_t PositionOf(int32_t which, int32_t side) {
    return gExchangePositions[which * 2 + side];
}

}  // namespace

void Exchange_InitScene() {
    std::memset(&gExchangeScene, 0, sizeof gExchangeScene);
    // Must follow the memset, which would otherwise wipe the resting values and flags.
    Reset(kExchangeGlow | kExchangeCableEnds | kExchangeCable | kExchangePulse);
    std::memset(gExchangePictures, 0, sizeof gExchangePictures);
    std::memset(gExchangeTravel, 0, sizeof gExchangeTravel);
    Exchange_MakeFlowImage();
}

void Exchange_SetClip(int16_t x, int16_t y, int16_t w, int16_t h) {
    gExchangeClip[0] = x;
    gExchangeClip[1] = y;
    gExchangeClip[2] = w;
    gExchangeClip[3] = h;
}

void Exchange_SetSceneState(uint32_t state) {
    ExchangeSceneBlock& s = S();
    // Requests 19 to 21 act on the pictures only and leave the camera's state as it is, so a
    // picture can be raised while state 3 or 7 waits for it.
    if (state <= 17) {
        s.state = state;
    }
    switch (state) {
        case 0: Reset(kExchangeGlow | kExchangeCableEnds | kExchangeCable | kExchangePulse); break;
        case 1:
            s.timer = 30;
            s.flags = uint16_t(s.flags | kExchangeFlow);
            Sound_PlayEventEffect(kSoundEventExchangeStart);
            break;
        case 2:
        case 4:
        case 6:
        case 12:
        case 14:
        case 16: s.timer = 10; break;
        case 3:
        case 7: s.timer = 2; break;
        case 5:
        case 17: s.timer = 30; break;
        case 8:
        case 9:
            s.timer = 10;
            ToTheCable();
            break;
        case 11:
            Exchange_SetPictureState(0, 8);
            Exchange_SetPictureState(1, 8);
            break;
        case 19:
        case 20:
            // 19 raises side 0's picture and 20 side 1's.
            Exchange_SetPictureState(int32_t(state - 19), 1);
            Sound_PlayEventEffect(kSoundEventExchangeIn);
            break;
        case 21:
            Exchange_SetPictureState(0, 5);
            Exchange_SetPictureState(1, 5);
            break;
        default: break;
    }
}

// Conditions are read as they stand, not remembered: 1 and 2 hold only until the picture hovers
// and the camera moves on. An unknown k gives false.
bool Exchange_QueryScene(int32_t k) {
    const ExchangeSceneBlock& s = S();
    switch (k) {
        case 1: return s.timer == 0 && s.state == 3;
        case 2: return s.timer == 0 && s.state == 7;
        case 3:
        case 10: return s.state == 0;
        case 4: return Hovering(0);
        case 5: return Hovering(1);
        case 6: return s.state == 10;
        case 7:
        case 9: return BothInState(0);
        case 8: return BothInState(7);
        default: return false;
    }
}

void Exchange_UpdateScene() {
    // Kept outside the focus test, so it still runs while the evolution screen holds the camera.
    Evolve_Poll();
    if (gLabShared.screenHasFocus != 0) {
        StepState();
    }
    Exchange_UpdatePictures();
    Exchange_UpdateTravel();
}

void Exchange_SetPictureState(int32_t side, uint32_t state) {
    ExchangePicture& p = gExchangePictures[side & 1];
    p.state = state;
    switch (state) {
        case 1:
            p.baseX = PositionOf(0, side);
            p.x = uint16_t(p.baseX + S().x);
            p.y = 250;
            // The window covers y 174 to 246, so a picture starting at 250 is hidden and rises
            // into view over its lower edge.
            p.clipX = int16_t(p.x - 64);
            p.clipY = 174;
            p.clipW = 128;
            p.clipH = 72;
            p.scale = 1.0f;
            p.frameSpeed = 9.0f;
            break;
        case 2:
            p.y = 190;
            // An empty window means no clipping of its own when the picture is drawn.
            p.clipW = p.clipH = 0;
            break;
        case 3: p.startTimer = S().timer; break;
        case 4:
            p.baseX = PositionOf(1, side);
            p.scale = 0.75f;
            break;
        case 5:
            p.clipX = int16_t(p.x > 64 ? p.x - 64 : 0);
            p.clipY = 194;
            p.clipW = 128;
            p.clipH = 60;
            p.speed = 0;
            break;
        case 6:
            p.baseX = PositionOf(2, side);
            p.x = uint16_t(p.baseX + S().x);
            p.y = 160;
            p.clipX = int16_t(p.x - 64);
            p.clipY = 194;
            p.clipW = 128;
            p.clipH = 60;
            p.scale = 0.75f;
            p.frameSpeed = 1.0f;
            p.speed = 0;
            break;
        case 7:
            // A random frame and phase keep the two landed pictures from turning and bobbing in
            // step.
            p.frame = float(Rand_GetU16() % 16);
            p.phase = Rand_GetU16();
            if (side == 0) {
                // Lets state 10 start the copies again for a further trade. One side is enough, as
                // the flag is shared.
                S().flags = uint16_t(S().flags & ~kExchangeLit);
            }
            break;
        case 8: p.baseX = PositionOf(2, side); break;
        default: break;
    }
}

void Exchange_UpdatePictures() {
    StepPicture(0);
    StepPicture(1);
}

void Exchange_SetTravelState(int32_t side, uint32_t state) {
    ExchangeTravel& t = gExchangeTravel[side & 1];
    t.state = state;
    switch (state) {
        case 1:
            // Side 0 starts at 250 and side 1 at 340, both within the 160 to 450 that state 3
            // treats as the cable.
            t.x = int16_t(250 + 90 * side);
            t.y = 90;
            t.timer = 40;
            t.trailCount = 0;
            std::memset(t.trail, 0, sizeof t.trail);
            break;
        case 2:
            t.timer = 30;
            t.alpha = 255;
            break;
        case 3:
            t.timer = 0;
            t.angle = 0;
            t.velocity = 0;
            t.alpha = 255;
            // Both copies enter this state, so only side 0 plays the sound.
            if (side == 0) {
                Sound_PlayEventEffect(kSoundEventExchangeArrive);
            }
            break;
        default: break;
    }
}

void Exchange_UpdateTravel() {
    StepTravel(0);
    StepTravel(1);
}

void Exchange_StartEvolution(int32_t side) {
    gExchangeEvolve.side = uint8_t(side);
    CreatureRecord* c = Exchange_GetSideCreature(side);
    gExchangeEvolve.creature = c;
    // Cleared first, so that without a creature no target from an earlier evolution remains.
    gExchangeEvolve.target = 0;
    if (c == nullptr) {
        return;
    }
    Evolve_Open();
    // Moves no edition knows arrive as the unknown move.
    for (uint8_t& move : c->moves) {
        // The first empty slot ends the list; later slots are not touched. The change is written
        // into the record c points to.
        if (move == 0) {
            break;
        }
        if (move == 165 || move >= 252) {
            move = 252;
        }
    }
    // Taken before the evolution can change the species in the record.
    gExchangeSides[side].speciesBefore = c->species;
    gExchangeEvolve.target = Evolve_Start(0, c, gExchangeSides[side].port, 0, Exchange_EvolveOpened,
                                          Exchange_EvolveClosed, Exchange_EvolveFinished, 0);
    // Holds the camera until Exchange_EvolveClosed gives the focus back. It is written after
    // Evolve_Start, so the closing callback has to come later than that call or its 1 would be
    // overwritten.
    gLabShared.screenHasFocus = 0;
}

// Shrinks the scene to a 76 x 90 window, at the right for side 0 and at the left for side 1.
void Exchange_EvolveOpened() {
    if (gExchangeEvolve.side == 0) {
        Exchange_SetClip(512, 185, 76, 90);
    } else {
        Exchange_SetClip(45, 185, 76, 90);
    }
}

void Exchange_EvolveFinished() {
    Exchange_SetClip(0, 0, 640, 480);
    gLabShared.screenVisible = 1;
    CreatureRecord* c = gExchangeEvolve.creature;
    // The picture is reloaded only when a target was found, using the species the record holds by
    // now.
    if (gExchangeEvolve.target != 0 && c != nullptr) {
        Picture_LoadForCreature(gExchangeSides[gExchangeEvolve.side].picture, c->species, c);
    }
}

void Exchange_EvolveClosed() {
    gLabShared.screenHasFocus = 1;
    Evolve_Close();
}

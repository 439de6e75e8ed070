// The move relearn scene's state machine (states 0-14), its captions and the cartridge write.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/creature_list.h"
#include "data/species.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/move_relearn_scene/relearn_scene.h"
#include "fragments/move_relearn_scene/scene_models.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "libultra/os_cont.h"
#include "models/objects.h"
#include "models/scene_graph.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

// Drives the scene as a state machine: the caller passes the buttons to RelearnScene_SetInput,
// then calls RelearnScene_Step with a state and gets back the state for the next step.
// RelearnScene_Begin has to run first, because it sets the step rate, the species and the moves
// that later steps read. The phase decides whether the frame count comes from an intro model or is
// counted here, and most state changes hang on that count, on the screen fade or on a button.
// Captions advance at the end of each step, after the state has had its chance to start one.
RelearnScene gRelearnScene;

namespace {

constexpr int32_t kCaptionFile = 73;
constexpr uint16_t kWhite = 0xFFFF;
// Fill colours are 16-bit 5-5-5-1 words, so 1 is black with the alpha bit set.
constexpr uint16_t kBlack = 1;
constexpr int32_t kCreatureListCapacity = 30;

// These keep their values until the next RelearnScene_SetInput, so it has to run before each step
// or an old press counts again.
uint16_t g_pressed;
uint16_t g_held;
float g_stick_x;
float g_stick_y;

// Copying the bits avoids the alignment and aliasing trouble of a pointer cast; the bytes 3F 80 00
// 00 give 1.0.
float BeFloat(const uint8_t* p) {
    const uint32_t bits = uint32_t(SceneBe32(p));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The offset keeps a remainder of 0 from giving move 0, which marks an empty slot: 0 gives 1 and
// 100 gives 101.
int32_t RandomMove() {
    return 1 + int32_t(Rand_Next() % 101);
}

// The state block's camera, light and tuning values from the fragment's initial image.
void ResetStateBlock(RelearnScene* s) {
    const uint8_t* p = gRelearnInitialState;
    s->tuning.light_line = std::clamp(SceneBe32(p + 24), 0, kLightPageNoLine);
    s->tuning.light_number = SceneBe32(p + 28) & 1;
    s->tuning.creature_line = std::clamp(SceneBe32(p + 44), 0, kCreaturePageLastLine);
    s->tuning.near_plane = BeFloat(p + 0xDC);
    s->tuning.far_plane = BeFloat(p + 0xE0);
    for (int32_t n = 0; n < 2; n++) {
        // Each light is a 20-byte record with its colour in the first 4 bytes and two 16-bit
        // values at 16 and 18, so the second record starts at 0xF8.
        const uint8_t* light = p + 0xE4 + 20 * n;
        std::memcpy(s->tuning.lights[n].colour, light, 4);
        s->tuning.lights[n].a_x = SceneBe16(light + 16);
        s->tuning.lights[n].a_y = SceneBe16(light + 18);
    }
    std::memcpy(s->tuning.ambient, p + 0x10C, 3);
    s->paused = false;
    s->move_playing = false;
    s->move_played = false;
    s->music_timer = 0;
    s->fade_step = 0;
    s->frame = 0;
    s->background = false;
    s->creature_loaded = false;
}

// The state changes at once, not when the fade ends: the new state is the one that waits for the
// fade. Only states 0 and 13 read next_state; states 3, 7 and 10 choose their successor
// themselves.
void FadeOutTo(RelearnScene* s, int32_t frames, uint16_t fill, int32_t state, int32_t next) {
    Screen_SetFillColor(fill);
    Screen_FadeOut(frames);
    s->state = state;
    s->next_state = next;
}

void ResetCaption(RelearnScene* s) {
    RelearnCaption& c = s->caption;
    c = {};
    // Index 0 is a real caption, so the cleared record needs -1 to mean none.
    c.index = -1;
    c.x = gRelearnCaptionBox[0];
    c.width = gRelearnCaptionBox[2];
    c.height = gRelearnCaptionBox[3];
}

void SwitchSpecies(RelearnScene* s) {
    const bool r = (g_pressed & R_TRIG) != 0;
    const bool any = (g_pressed & (R_TRIG | L_TRIG | Z_TRIG)) != 0;
    // R steps forward at any time. After more than 20 * rate steps in state 9 (600 at rate 30) L
    // and Z step forward too. Before that L steps back, stopping at 1, and Z keeps the species,
    // which is then loaded again.
    if (r || (any && s->state9_steps > 20 * s->rate)) {
        s->species++;
    } else if ((g_pressed & L_TRIG) && s->species > 1) {
        s->species--;
    }
    if (s->species > kRelearnLastSpecies) {
        s->species = 1;
    }
    s->state9_steps = 0;
    MgParticle_RemoveAll(s->pool);
    s->sparkle_active = false;
    ResetCaption(s);
    Sound_StopMusic(10);
    // State 7 waits for this fade and clears creature_loaded, which makes State8 load the new
    // species.
    FadeOutTo(s, 20, kBlack, 7, 8);
    s->state = 7;
}

// The intro's sound cues at the intro model's frames.
void IntroCues(const RelearnScene* s, int32_t frame) {
    auto cue = [](int32_t n) { Sound_SendStageEvent(n, 0); };
    switch (s->phase) {
        case 1:
            // Cue 6 plays at frames 8, 18, 28 and so on up to 68; without the range test the
            // remainder would also match 78.
            if (frame >= 8 && frame <= 68 && (frame - 8) % 10 == 0) cue(6);
            if (frame == 49) cue(2);
            if (frame == 99) {
                cue(3);
                cue(4);
            }
            if (frame == 149) cue(5);
            break;
        case 2:
            if (frame == 0) cue(7);
            if (frame == 49) cue(9);
            if (frame == 159) cue(10);
            if (frame == 168) cue(8);
            break;
        case 3:
            if (frame == 105) cue(11);
            break;
        default: break;
    }
}

// Switching off comes before switching on, so equal indices work: state 1 passes 0 and 0, and
// model 0 ends active and rewound.
void ReplaceIntro(RelearnScene* s, int32_t from, int32_t to) {
    if (s->intro[from] != nullptr) {
        s->intro[from]->node.flags &= uint8_t(~kNodeActive);
    }
    if (ModelObject* m = s->intro[to]) {
        m->node.flags |= kNodeActive;
        SceneModels().start_animation(m, 0, 0);
        m->anim.position = 0;
    }
}

void Detach(ModelObject* object) {
    if (object != nullptr) {
        object->node.flags &= uint8_t(~kNodeActive);
    }
}

// The entry number outlives its box, since closing resets only box and index, so the entry alone
// does not prove that the caption is visible.
bool CaptionEntryShown(const RelearnScene* s, int32_t entry) {
    return s->caption.index >= 0 && s->caption.entry == entry && s->caption.box != 0;
}

void State8(RelearnScene* s) {
    if (!s->creature_loaded) {
        RelearnScene_LoadCreature(s);
        s->creature_loaded = true;
    }
    if (s->frame == 5) {
        Music_Start(49);
        RelearnScene_StartCaption(s, 3);
        // Any value from 1 up keeps the timer in RelearnScene_Step counting; at rate 30 it starts
        // music 87 when the count reaches 156.
        s->music_timer = 1;
    }
    if (s->frame == 80) {
        RelearnScene_StartCaption(s, 4);
    }
    RelearnScene_UpdateSparkle(s, 1);
    const bool ended = s->creature == nullptr || SceneModels().finished(s->creature);
    // The current animation has to end first. With a slot word of 0-3 the frame must also pass 90;
    // with -1 that wait is dropped, as entries 11-15 are not shown then.
    if (!ended || !(s->frame > 90 || s->slot_word == -1)) {
        return;
    }
    if (s->move_played) {
        SceneModels().start_animation(s->creature, 0, 0);
    } else if (s->settled) {
        // The move waits for settled; until it is set, State8 returns below and tries again on the
        // next step.
        Announcer_PlaySpeciesLine(s->species, 4);
        SceneModels().start_animation(s->creature, s->move_animation, s->tex_animation);
        s->move_playing = true;
        s->move_played = true;
    } else {
        return;
    }
    s->state = 9;
    RelearnScene_StartCaption(s, 4);
    // State 9 times its caption from here, at frame 40 for rate 30.
    s->frame = 0;
}

void State9(RelearnScene* s) {
    s->state9_steps++;
    if (s->frame == s->rate + 10) {
        RelearnScene_StartCaption(s, 5);
    }
    if (s->move_playing && (s->creature == nullptr || SceneModels().finished(s->creature))) {
        SceneModels().start_animation(s->creature, 0, 0);
        // Starts the prompt's fade-in only once the move animation is over; A is ignored until the
        // prompt is fully shown.
        s->caption.prompt_state = 1;
        s->move_playing = false;
    }
    RelearnScene_UpdateSparkle(s, 2);
    if (!s->paused) {
        RelearnScene_SpawnParticles(s);
    }
    const bool a = (g_pressed & A_BUTTON) != 0 && s->caption.prompt_state == 2;
    if (CaptionEntryShown(s, 16) && a) {
        RelearnScene_StartCaption(s, 6);
        Sound_PlayEventEffect(kSoundEventConfirm);
        // Leaves before the entry 17 test, because a still holds this press and could answer the
        // next caption as well.
        return;
    }
    if (CaptionEntryShown(s, 17)) {
        if (a) {
            Sound_PlayEventEffect(kSoundEventConfirm);
            RelearnScene_StartCaption(s, 7);
            s->final_steps = 0;
            // The debug mode has no request to write back, so it goes straight to the closing
            // fade; otherwise state 10 leads to the cartridge write.
            if (s->debug) {
                FadeOutTo(s, 30, kBlack, 13, kRelearnStateEnd);
            } else {
                FadeOutTo(s, 30, kBlack, 10, 10);
            }
            return;
        }
        if (s->debug && (g_pressed & B_BUTTON)) {
            Screen_FadeOut(5);
            Sound_StopMusic(5);
            s->state = 13;
            // State 13 hands over to state 1 after the fade, which replays the scene from the
            // intro with the species unchanged.
            s->next_state = 1;
            return;
        }
    }
    if (s->debug && !s->move_playing && (g_pressed & (R_TRIG | L_TRIG | Z_TRIG))) {
        SwitchSpecies(s);
    }
}

}  // namespace

void RelearnScene_SetInput(uint16_t pressed, uint16_t held, float stick_x, float stick_y) {
    g_pressed = pressed;
    g_held = held;
    g_stick_x = stick_x;
    g_stick_y = stick_y;
}

void RelearnScene_Begin(RelearnScene* s, int32_t video_rate, const RelearnSceneRequest* request) {
    // Any rate but 60 counts as PAL. The scale 1.2 is 30 / 25, so a per-step movement multiplied
    // by it covers the same distance per second at both rates.
    const bool pal = video_rate != 60;
    s->rate = pal ? 25 : 30;
    s->frame_scale = pal ? 1.2f : 1.0f;
    gRelearnFrameScale = s->frame_scale;
    s->debug = request == nullptr;
    if (request != nullptr) {
        s->request = *request;
    } else {
        s->request = {};
        s->request.slot = -1;
        s->request.creature[0] = 1;
    }
    s->species = s->request.creature[0];
    s->slot_word = s->request.slot;
    // Comes last because it reads debug, request and slot_word.
    RelearnScene_PickMoves(s);
}

void RelearnScene_PickMoves(RelearnScene* s) {
    if (s->debug) {
        s->old_move = RandomMove();
        s->new_move = RandomMove();
        s->slot = 0;
        return;
    }
    const uint8_t* moves = s->request.creature + 2;
    s->new_move = s->request.move;
    s->slot = s->slot_word;
    if (s->slot_word >= 0 && s->slot_word <= 3) {
        s->old_move = moves[s->slot_word];
    } else if (s->slot_word == -1) {
        s->slot = 0;
        s->old_move = 0;
        // Moves 33, 45, 0, 0 stop at k = 2: slot becomes 2, the first empty one, and old_move is
        // 45, the last known move. Four full slots give slot 4, which RelearnScene_WriteMove
        // refuses.
        for (int32_t k = 4; k >= 1; k--) {
            if (moves[k - 1] != 0) {
                s->slot = k;
                s->old_move = moves[k - 1];
                break;
            }
        }
    }
}

void RelearnScene_StartCaption(RelearnScene* s, int32_t index) {
    RelearnCaption& c = s->caption;
    // Index 7 is no caption but a request to close: an open box starts closing on the sixth step,
    // and one still opening finishes opening first.
    if (index == 7) {
        if (c.box == 2 || c.box == 1) {
            c.hold = 5;
            c.open_frames = 0;
        }
        return;
    }
    if (index < 0 || index > 6) {
        return;
    }
    const int32_t e = gRelearnCaptionEntries[index];
    bool open_new = false;
    if (s->slot_word == -1) {
        if (e >= 11 && e <= 15) {
            return;
        }
        open_new = e == 16;
    } else {
        open_new = e == 11 || e == 12 || e == 14 || e == 16;
    }
    c.index = index;
    c.entry = e;
    c.y = gRelearnCaptionPositions[index];
    // Otherwise the box stays as it is and only the text, position and hold time change.
    if (open_new || c.box == 0) {
        c.x = gRelearnCaptionBox[0];
        c.width = gRelearnCaptionBox[2];
        c.height = gRelearnCaptionBox[3];
        c.half_width = 12;
        c.box = 1;
        c.open_frames = 0;
        c.frames = 0;
    }
    c.hold = -1;
    if (s->slot_word != -1) {
        if (e == 11) c.hold = 4 * s->rate;
        if (e == 13) {
            c.hold = int32_t(1.3f * float(s->rate));
            // An open box is not reopened for entry 13, so the count has to restart here or
            // earlier steps would shorten the hold. At rate 25 the hold is 32, cut from 32.5.
            c.open_frames = 0;
        }
    }
    if (e == 17) {
        // Sends the prompt out and in again, so A is not accepted for entry 17 until it has faded
        // back to full.
        c.prompt_state = -1;
    }
    const char* species_name = Msg_Get(0, s->species - 1);
    // With slot word -1 these entries have already returned above, so the old_move of 0 of a
    // creature without moves is not looked up as -1.
    if (e == 11 || e == 14) {
        Msg_SetStringVar(25, species_name);
        Msg_SetStringVar(65, Msg_Get(6, s->old_move - 1));
    } else if (e == 16) {
        Msg_SetStringVar(25, species_name);
        Msg_SetStringVar(66, Msg_Get(6, s->new_move - 1));
    }
    if (Msg_FormatInto(c.text, sizeof c.text, kCaptionFile, e) == nullptr) {
        c.text[0] = '\0';
    }
}

void RelearnScene_StepCaption(RelearnScene* s) {
    RelearnCaption& c = s->caption;
    c.frames++;
    switch (c.box) {
        case 1:
            // For a width of 200 the half width goes from 12 to 100 in 11 steps.
            c.half_width = std::min(c.half_width + 8, c.width / 2);
            if (c.half_width >= c.width / 2) c.box = 2;
            break;
        case 2:
            // A negative hold skips the increment too, so open_frames counts only while a hold is
            // running.
            if (c.hold >= 0 && ++c.open_frames > c.hold) {
                c.box = 3;
                c.half_width = c.width / 2;
            }
            break;
        case 3:
            c.half_width -= 16;
            if (c.half_width < 10) {
                c.box = 0;
                c.index = -1;
            }
            break;
        default: break;
    }
    switch (c.prompt_state) {
        case 1:
            // From 0 the prompt needs 26 steps to reach 255; flashing out from 255 takes 3 (155,
            // 55, 0).
            c.prompt_alpha = std::min(c.prompt_alpha + 10, 255);
            if (c.prompt_alpha == 255) c.prompt_state = 2;
            break;
        case -1:
            c.prompt_alpha = std::max(c.prompt_alpha - 100, 0);
            if (c.prompt_alpha == 0) c.prompt_state = 1;
            break;
        default: break;
    }
}

bool RelearnScene_WriteMove(RelearnScene* s, int32_t port) {
    const RelearnSceneRequest& r = s->request;
    const int32_t kind = r.box == 0 ? kGbCartPartyList : kGbCartBoxList;
    const int32_t index = r.box == 0 ? 0 : r.box - 1;
    // The slot is used as a byte offset below, so this check must come first: slot 4 would write
    // byte 6, past the four move bytes 2-5.
    if (s->slot < 0 || s->slot > 3) {
        std::fprintf(stderr, "[relearn] slot %d is no move slot: nothing written\n", s->slot);
        return false;
    }
    // The whole list is read, one creature is changed and the same count is written back, so the
    // other creatures pass through this buffer unchanged.
    static uint8_t elements[kCreatureListCapacity][88];
    CreatureList* list = CreatureList_Open(kind, port, index, kCreatureListRead);
    const int32_t count = list != nullptr ? CreatureList_Read(elements, kCreatureListCapacity, list) : 0;
    if (list != nullptr) {
        CreatureList_Close(list);
    }
    if (count <= 0) {
        std::fprintf(stderr, "[relearn] the cartridge list could not be read: nothing written\n");
        return false;
    }
    if (r.position >= count) {
        std::fprintf(stderr, "[relearn] position %d is past the %d creatures read: nothing written\n", r.position,
                     count);
        return false;
    }
    uint8_t* e = elements[r.position];
    e[2 + s->slot] = uint8_t(s->new_move);
    // Replaces the whole byte, so nothing of the old move's PP carries over to the new one.
    e[24 + s->slot] = uint8_t(Move_GetBasePp(s->new_move));
    list = CreatureList_Open(kind, port, index, kCreatureListWrite);
    if (list == nullptr) {
        std::fprintf(stderr, "[relearn] the cartridge list could not be opened for writing: nothing written\n");
        return false;
    }
    CreatureList_Write(elements, count, list);
    CreatureList_Close(list);
    return true;
}

int32_t RelearnScene_Step(RelearnScene* s, int32_t state) {
    s->state = state;
    if (s->phase >= 1 && s->phase <= 3) {
        if (ModelObject* m = s->intro[s->phase - 1]) {
            if (!s->paused) {
                s->frame = SceneModels().frame(m);
                IntroCues(s, s->frame);
            }
        }
    } else if (s->phase == 4 && !s->paused && state != 7) {
        // State 9 can wait for a button without limit, so the count stops at 20 * rate. That is
        // 500 or 600, above every frame the states test for. It also stands still in state 7 while
        // the screen fades.
        s->frame = std::min(s->frame + 1, 20 * s->rate);
    }
    if (s->debug && (g_pressed & START_BUTTON)) {
        s->paused = !s->paused;
    }
    switch (state) {
        case 0:
            if (Screen_GetFadeState() == 0) s->state = s->next_state;
            break;
        case 1:
            Detach(s->creature);
            Detach(s->sparkle);
            Music_Start(86);
            ResetCaption(s);
            ResetStateBlock(s);
            RelearnScene_ResetCamera(s);
            s->phase = 1;
            MgParticle_RemoveAll(s->pool);
            ReplaceIntro(s, 0, 0);
            s->frame = 0;
            s->state = 2;
            break;
        case 2:
            if (s->frame > 128) FadeOutTo(s, 20, kWhite, 3, 3);
            break;
        case 3:
            if (Screen_GetFadeState() == 1) {
                Screen_FadeIn(10);
                s->phase = 2;
                ReplaceIntro(s, 0, 1);
                s->state = 4;
            }
            break;
        case 4:
            if (s->frame == 1) RelearnScene_StartCaption(s, 0);
            if (s->intro[1] != nullptr && s->frame > 50) RelearnScene_FadeLights(s, 21);
            if (s->frame > 198) s->state = 5;
            break;
        case 5:
            s->phase = 3;
            s->frame = 0;
            ReplaceIntro(s, 1, 2);
            s->state = 6;
            break;
        case 6:
            if (s->frame == 40) RelearnScene_StartCaption(s, 1);
            if (s->frame == 100) RelearnScene_StartCaption(s, 2);
            if (s->frame >= 109) {
                Sound_StopMusic(40);
                FadeOutTo(s, 40, kWhite, 7, 8);
            }
            break;
        case 7:
            if (Screen_GetFadeState() == 1) {
                s->frame = 0;
                s->phase = 4;
                s->background = true;
                s->first_frame = true;
                // Replaces the near plane that state 1 took from the initial image; a replay
                // through state 1 loads that value again.
                s->tuning.near_plane = 100.0f;
                Detach(s->intro[2]);
                s->state = 8;
                // Clearing these three makes State8 load the creature and play its move again,
                // both after the intro and after a species change.
                s->creature_loaded = false;
                s->move_played = false;
                s->move_playing = false;
                RelearnScene_ApplySpeciesTuning(s, s->species);
                RelearnScene_ApplySpeciesTuning2(s, s->species);
                Screen_FadeIn(35);
                RelearnScene_ResetLights(s);
            }
            break;
        case 8: State8(s); break;
        case 9: State9(s); break;
        case 10:
            // The 20 steps give the confirm effect time to sound before the voices are faded. The
            // write in state 11 then waits until no voice is active and the screen fade is done.
            if (++s->final_steps >= 20) {
                const bool sounding = Audio_CountActiveVoices() > 0;
                if (sounding) {
                    Sound_FadeOutAll(2);
                } else if (Screen_GetFadeState() == 1) {
                    Detach(s->creature);
                    Detach(s->sparkle);
                    MgParticle_RemoveAll(s->pool);
                    s->background = false;
                    s->state = 11;
                    Screen_FadeIn(3);
                }
            }
            break;
        case 11:
            // Without a write nothing went to the cartridge, so the dialog is not run either.
            s->save_due = RelearnScene_WriteMove(s, s->request.port - 1);
            // The state moves on whatever the write returned, so the list is written at most once
            // per pass.
            s->state = 12;
            break;
        case 12:
            // With save_due false the dialog is not called at all; otherwise it is stepped until
            // it returns something other than 0.
            if (!s->save_due || CartSave_Update(&s->dialog, s->request.port - 1) != 0) {
                FadeOutTo(s, 5, kBlack, 13, kRelearnStateEnd);
            }
            break;
        case 13:
            if (Screen_GetFadeState() == 1) {
                s->state = s->next_state;
                // Only a debug replay fades back in; at the end of the scene the screen stays
                // faded out.
                if (s->state != kRelearnStateEnd && s->debug) Screen_FadeIn(10);
            }
            break;
        default: break;
    }
    if (s->music_timer >= 1) {
        if (++s->music_timer > 5 * s->rate + 5) {
            Music_Start(87);
            s->music_timer = 0;
        }
    }
    if (s->paused) {
        if (s->phase == 4) {
            Tuning_EditCreaturePage(&s->tuning, &s->place, g_pressed, g_held);
            // The page edits the stored placement, so the position is copied to the model to show
            // the change while paused.
            if (s->creature != nullptr) s->creature->position = s->place.position;
        } else {
            Tuning_EditLightPage(&s->tuning, g_pressed, g_held, g_stick_x, g_stick_y);
        }
    }
    // Runs while paused too, and a caption started in this step already gets its first step here:
    // its half width goes from 12 to 20.
    RelearnScene_StepCaption(s);
    return s->state;
}

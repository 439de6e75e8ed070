// The game's sound front end: event numbers and effect numbers on the effect player (player 2),
// jingles and inputs of player 4, the cry player's inputs (player 3), the ambience sets, the
// indexed effects and player 1's event sequence. Everything goes out as queued audio commands.
#pragma once

#include <cstdint>

#include "sound/sound_events.h"
#include "sound/sound_requests.h"

// What the event and effect layer keeps between calls (toggles and latches live for the whole run).
struct EventEffectState {
    uint8_t effect_toggle;      // the effect player channel (0/1) of the alternating effects
    uint8_t rotation;           // 0-2, the counter of the rotating effects
    uint8_t rotating_channel;   // 3-5, the channel the last rotating effect used
    int32_t last_effect;
    uint8_t effect42_latch;     // effect 42 started by event 120; cleared by events 112 and 121
    uint8_t pitch_latch;        // set by effect 62, cleared by effects 60 and 61
    uint8_t effect107_flag;
    uint8_t jingle_toggle;      // the player 4 channel (0/1) of the next jingle
    uint8_t player1_mode;       // 1 event sequence, 2 move sounds
    uint8_t event_toggle;       // player 1's channel (0/1) for events
    int32_t last_event;
    uint8_t event271_count;     // Music_Start sets it to 0 or 3, event 1 to 2
    uint8_t player4_toggle;     // player 4 channels 4 and 5
    uint8_t player4_running;    // channel 6 of player 4 started
    uint8_t cry_line_flag;      // set by cry player input 1
    uint8_t port_event_toggle;
    int32_t last_port_event;
};
extern EventEffectState gEventEffects;

// Plays a sound event: one of the numbers the game names its interface and battle sounds by (the
// list with a name for each number the screens play: sound/sound_events.def). The number is mapped to
// an effect on the effect player, a jingle on player 4, a stop of a looping effect, or an input of
// player 1's event sequence; a few events also start or end a loop or keep a latch (the fields of
// gEventEffects). An unknown number, 0 among them, or one above 350, plays nothing; it still takes
// player 1 back to its event sequence when move sounds had it. The screens, the battle's
// presentation and the commentary call it on the game's threads (never on the audio thread, and
// never two at once: the console's threads hold the run token in turn); it only queues audio
// commands, which the audio thread applies at its next frame.
void Sound_PlayEventEffect(int32_t event);
void Sound_StartEffect(int32_t effect, int32_t flag, int32_t kind);
void Sound_StopEffect(int32_t effect);
void Sound_PlayJingle(int32_t n);
void Sound_StartAmbience(int32_t set);
void Sound_StopAmbience(int32_t set);
void Sound_SendCryPlayerInput(int32_t n);
// The quiz's cues: inputs of the quiz sequence's channels on player 4 (value: a seat, a count or
// a timer number; count: the answer cue count, 4 picks the second group of per-seat bytes).
void Sound_SendJinglePlayerInput(int32_t cue, int32_t value, int32_t count);
void Sound_QuizSequence(int32_t mode);
void Sound_PlayIndexedEffect(int32_t kind, int32_t index, int32_t side);
void Sound_PlayPortEventEffect(int32_t event);

// The request layer: 16-bit sound ids (bits 12-15 bank, 8-11 channel or slot, 0-7 index) turned into
// input for the effect player's channels, 15 slots for sounds requested every frame, the control
// ids 4093-4095 and the music player's tempo ramp. The calls take the ids by name (the list with a
// name for each id the game plays: sound/sound_requests.def).
struct EffectChannelState {
    uint8_t byte0;
    uint8_t byte1;
    uint8_t pan;
    float pitch;
    uint8_t busy;      // the channel's input port 2 as last read: 1 while it sounds
    uint8_t priority;
};
struct ActiveSoundSlot {
    uint8_t state;     // 0 free, 1 started, 2 running, 3 requested again, 4 held
    uint8_t channel;
    uint8_t hold_count;
    uint8_t hold_limit;
    uint16_t entry;
    uint8_t touched;   // requested this frame
};
struct SoundRequestState {
    EffectChannelState channels[16];
    ActiveSoundSlot slots[15];
    uint8_t next_channel;
    uint8_t effect_player_running;
    uint8_t tempo_request;
    uint16_t ramp_counter;
    uint8_t ramp_step;
};
extern SoundRequestState gSoundRequests;

void Sound_Play(SoundRequest id);
void Sound_PlayWithOption(SoundRequest id, int32_t option);
void Sound_PlayVariantAt(SoundRequest id, int32_t variant, const void* position);
void Sound_PlayAt(SoundRequest id, const void* position);
void Sound_PlayPitchedAt(SoundRequest id, int32_t variant, const void* position, float pitch);
void Sound_PlayForSide(SoundRequest id, int32_t side);
int32_t Sound_HandleControlId(SoundRequest id);
void Sound_RestartEffectPlayer();
void Sound_StopEffectPlayer();
void Sound_ResetEffectState();
void Sound_StopEffectsAndSilenceMusic();
void Sound_RestartEffectsAndRestoreMusic();
void Sound_RestartEffectsAndPlayCue();
void Sound_UnmuteAll();
int32_t Music_GetCurrentTrack();
void Sound_RequestTempoRamp(int32_t level);
// The per-frame step: the tempo ramp, the busy bytes and the slots' lifetimes.
void Sound_UpdateEffectSlots();
float Sound_RandomPitchFactor(int32_t kind);

// Audio scenes and music (scene_music.cpp): the scene's heap settings and fixed players, music
// tracks on player 0 with the layered tracks 62, 7 and 76, the battle music by stage.
struct SceneMusicState {
    int32_t sceneKind;
    int32_t currentSet = -1;     // the audio heap settings last requested
    uint8_t sceneLoading;
    uint8_t applyFixedPlayers;
    uint8_t ambienceStarted;
    int16_t stageKind;
    int32_t stageType;
    int32_t stageArg;
    int16_t musicOverride = -1;
    int16_t ambienceOverride = -1;
    uint8_t stageEventVariant;   // output mode 4
    uint8_t layer62, layer7, layer76;
    uint8_t layer83Alt;          // a battle on stage type 15: track 83 plays track 97
};
extern SceneMusicState gSceneMusic;

void Sound_StartScene(int32_t kind, int32_t stageType, int32_t stageArg);
bool Sound_IsSceneLoaded();
void Sound_ApplySceneVolumes();
int32_t Sound_StageRecordIndex(int32_t stageType, int32_t stageArg);
// The stage music index of a stage (may be negative); Music_StageTrack reads entry 0 for an index
// outside its table.
int32_t Sound_StageMusicIndex(int32_t stageType, int32_t stageArg);
int32_t Music_StageTrack(int32_t index);
int32_t Sound_SetStageMusicIndex(int32_t index);
void Music_Start(int32_t track);
void Music_PreviewTrack(int32_t track);
int32_t Music_GetLastTrack();
// 97 tracks, 1-97.
int32_t Music_GetTrackCount();
// Track 1-97 on the music player (sequence 39 + track) at its volume; other numbers do nothing.
void Music_StartSequence(int32_t track);
void Music_StartSequence1();
float Music_GetTrackVolume(int32_t track);
void Sound_StopMusic(int32_t time);
void Sound_FadeOutAll(int32_t time);
void Sound_SetOutputMode(int32_t mode);
void Sound_SetJinglePlayer(int32_t state);
void Sound_SetMuted(int32_t on);
bool Sound_IsJinglePlaying();
void Sound_PrepareReset();
int32_t Audio_CountActiveVoices();
// Player 1's mode: 1 the event sequence, 2 move sounds.
void Sound_SetMoveSoundMode(int32_t mode);
void sound_scene_reset_for_tests();

// Move sounds, cries and stage events (move_sounds.cpp): move sounds on player 1, sampled cries
// from the cartridge's cry block and Game Boy cries on player 3, the stage's events on player 2,
// species lines for the announcer and the positioned effect source.
struct MoveSoundState {
    uint32_t speciesTable;       // absolute cartridge offset of the cry species table
    uint8_t cache[2][160];
    uint16_t cacheSpecies[2];    // 0 empty
    uint8_t cacheNext;
    uint8_t lastCrySide = 255;
    int32_t loadedCrySequence;
    int32_t announcerVariant;
    int32_t loadedMoveSequence = -1;
    int32_t fadeDelay = -1;
    int32_t fadeTime;
    uint8_t stageFlag;
    uint8_t gbRunning;
    uint8_t gbBuffer;
};
extern MoveSoundState gMoveSounds;

void Cry_InitTable();
void Cry_Play(int32_t side, int32_t species, int32_t variant, int32_t kind, int32_t value);
void Cry_Stop(int32_t time);
void Cry_ResetCache();
void Cry_SetLoadedSequence(int32_t sequence);
int32_t Cry_FindCached(int32_t species);
int32_t Cry_ReserveCacheEntry(int32_t species);
void Cry_PlayAnnouncerVariant(int32_t variant);
void Sound_PlayMoveEffect(int32_t move, int32_t species, int32_t kind);
void Sound_StopMoveEffect();
void Sound_UpdateMoveFade();
void Sound_SetMoveFade(int32_t delay, int32_t time);
void Sound_FadeOutMoveEffect(int32_t time);
void Sound_SendMoveStop();
bool Sound_MoveOverlapsCry(int32_t move);
// The Game Boy cry feed's work area: the emulation's state, then three 8 KiB output buffers.
constexpr uint32_t kGbCryStateSize = 9088;
constexpr uint32_t kGbCryBufferSize = 8192;
void* GbCry_WorkArea();
void GbCry_Start(void* workArea);
void GbCry_Stop();
void GbCry_PlaySpecies(int32_t species);
int32_t GbCry_IsPlaying();
bool GbCry_IsRunning();
// The synthesis' sample provider for the Game Boy cry instrument (custom function 255).
void* GbCry_FeedSamples(const void* sample, int32_t count, int32_t restart, int32_t voice);
void GbCry_InstallInstrument();
void Sound_SendStageEvent(int32_t kind, int32_t value);
void Sound_StopStageEvent(int32_t kind);
void Announcer_PlaySpeciesLine(int32_t species, int32_t kind);
int32_t Sound_GetSpeciesStageByte(int32_t species, int32_t index);
struct EffectSourceResult {
    int32_t pan, depth;
};
EffectSourceResult Sound_SetEffectSource(int32_t index, int32_t angle, int32_t distance);
void sound_moves_reset_for_tests();

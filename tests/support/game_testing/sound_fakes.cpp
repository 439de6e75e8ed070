// Recording fakes of the sound driver's calls for the tests of the game's other parts: the audio
// thread only blocks, and every other call is recorded by name, its numbers after it; the sound
// events and requests by their names (SoundLine). Sound tests link the real driver and leave this
// file out (game_testing_base).
#include "kernel_testing.h"

#include <cmath>
#include <cstdio>

#include "game_testing/sound_names.h"
#include "kernel/game_os.h"
#include "pending_fakes.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

using KernelTesting::Recorder;

namespace {

// One slot is enough because the audio thread's loop below is what reads this queue, and it does
// nothing with what arrives.
OSMesgQueue g_audio_queue;
OSMesg g_audio_slot[1];

// All three numbers go to snprintf every time, and those the format has no %d for are ignored, so
// Note("Music_Play %d", 5) records "Music_Play 5". Formats may hold at most three conversions, all
// for int32_t, and a line is cut at 127 characters.
void Note(const char* format, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
    char line[128];
    std::snprintf(line, sizeof line, format, a, b, c);
    Recorder::Get().Add(line);
}

// An unset hook is an empty std::function, which tests false, so the request is then only
// recorded. Callers add their line to the Recorder first, so the hook already finds it there.
void PlayNote(SoundRequest id, int32_t variant) {
    if (const auto& hook = KernelTesting::TheFakes().on_sound_play) {
        hook(id, variant);
    }
}

} // namespace

void AudioThread_Start() {
    Recorder::Get().Add("audio-start");
    // The queue has to exist before the thread starts, because the thread's first receive may run
    // at once.
    Os_CreateMesgQueue(&g_audio_queue, g_audio_slot, 1);
    ultra_create_thread(&KernelTesting::g_audio_thread, 4,
                        [](void*) {
                            KernelTesting::NoteRounding(4);
                            // The loop keeps the thread's entry from returning: if a message does
                            // arrive it is dropped (null destination) and the thread blocks again.
                            for (;;) {
                                Os_RecvMesg(&g_audio_queue, nullptr, OS_MESG_BLOCK);
                            }
                        },
                        nullptr, nullptr, 80);
    ultra_start_thread(&KernelTesting::g_audio_thread);
}
int32_t Sound_OnPreReset() {
    Recorder::Get().Add("audio-prereset");
    return 0;
}
// Leaves no line in the Recorder, so a test can't tell from the record that it was called.
int32_t func_8003539C() {
    return 0;
}
int32_t Sound_SetScene(int32_t scene, int32_t a, int32_t b) {
    Note("Sound_SetScene %d %d %d", scene, a, b);
    return 1;
}
// Only records: music_track stays as it was, so a test that needs Music_GetCurrentTrack to follow
// the new track must set that field itself.
int32_t Music_Play(int32_t track) {
    Note("Music_Play %d", track);
    return 0;
}
void Music_Start(int32_t track) {
    Note("Music_Start %d", track);
}
void Music_StartSequence(int32_t track) {
    Note("Music_StartSequence %d", track);
}
// A fixed answer, neither recorded nor scriptable.
int32_t Music_GetTrackCount() {
    return 97;
}
void Music_ForgetTrack() {
    Note("Music_ForgetTrack");
}
void Sound_FadeOutAllInFrames(int32_t frames) {
    Note("Sound_FadeOutAllInFrames %d", frames);
}
void Sound_StopMusic(int32_t time) {
    Note("Sound_StopMusic %d", time);
}
// Every call hands out the same 16 bytes, zero at first and never cleared between tests in one
// process. Writing past 16 bytes would overrun the array.
void* GbCry_WorkArea() {
    static uint8_t area[16];
    return area;
}
void GbCry_Start(void*) {
    Note("GbCry_Start");
}
void GbCry_Stop() {
    Note("GbCry_Stop");
}
void GbCry_PlaySpecies(int32_t species) {
    Note("GbCry_PlaySpecies %d", species);
}
// Each poll uses up one scripted answer and adds no line of its own. With the script {1, 1} two
// polls see a cry playing and the third gets the fallback 0, which ends a loop waiting for
// silence.
int32_t GbCry_IsPlaying() {
    return int32_t(KernelTesting::TheFakes().Next("GbCry_IsPlaying", 0));
}
void Sound_FadeOutAll(int32_t time) {
    Note("Sound_FadeOutAll %d", time);
}
// Scripted like GbCry_IsPlaying: one answer per call, then 0 voices.
int32_t Audio_CountActiveVoices() {
    return int32_t(KernelTesting::TheFakes().Next("Audio_CountActiveVoices", 0));
}
void Sound_ForgetScene() {
    Note("Sound_ForgetScene");
}
// Returns at once without blocking or looking at the voice count script.
int32_t Sound_WaitVoicesSilent() {
    Note("Sound_WaitVoicesSilent");
    return 0;
}
// Answers 1 for flag 0 and 0 for any other flag.
int32_t AudioThread_SetPaused(int32_t flag) {
    Note("AudioThread_SetPaused %d", flag);
    return flag == 0;
}
void Sound_StopMoveEffect() {
    Note("Sound_StopMoveEffect");
}
void Sound_PlayMoveEffect(int32_t move, int32_t species, int32_t kind) {
    Note("Sound_PlayMoveEffect %d %d %d", move, species, kind);
}
// The unnamed third argument is left out of the line, so the last number recorded is the kind: (1,
// 33, 7, 2) gives "Announcer_ReactToEvent 1 33 2".
void Announcer_ReactToEvent(int32_t side, int32_t move, int32_t, int32_t kind) {
    Note("Announcer_ReactToEvent %d %d %d", side, move, kind);
}
void Announcer_PlaySpeciesLine(int32_t species, int32_t kind) {
    Note("Announcer_PlaySpeciesLine %d %d", species, kind);
}
// Note takes three numbers, so kind and value don't reach the record, and two calls that differ
// only in them give the same line.
void Cry_Play(int32_t side, int32_t species, int32_t variant, int32_t kind, int32_t value) {
    Note("Cry_Play %d %d %d", side, species, variant);
    (void)kind;
    (void)value;
}
// The result is the same pair whatever the angle and distance, so only the recorded line shows
// what was asked.
EffectSourceResult Sound_SetEffectSource(int32_t index, int32_t angle, int32_t distance) {
    Note("Sound_SetEffectSource %d %d %d", index, angle, distance);
    return {64, 64};
}
// The event effects: recorded with the event's name (game_testing/sound_names.h: SoundLine).
void Sound_StopEffect(int32_t effect) {
    Note("Sound_StopEffect %d", effect);
}
void Sound_StartEffect(int32_t effect, int32_t flag, int32_t kind) {
    Note("Sound_StartEffect %d %d %d", effect, flag, kind);
}
void Sound_PlayJingle(int32_t n) {
    Note("Sound_PlayJingle %d", n);
}
void Sound_StartAmbience(int32_t set) {
    Note("Sound_StartAmbience %d", set);
}
void Sound_StopAmbience(int32_t set) {
    Note("Sound_StopAmbience %d", set);
}
void Sound_SendCryPlayerInput(int32_t n) {
    Note("Sound_SendCryPlayerInput %d", n);
}
void Sound_SendJinglePlayerInput(int32_t cue, int32_t value, int32_t count) {
    Note("Sound_SendJinglePlayerInput %d %d %d", cue, value, count);
}
void Sound_QuizSequence(int32_t mode) {
    Note("Sound_QuizSequence %d", mode);
}
void Sound_PlayIndexedEffect(int32_t kind, int32_t index, int32_t side) {
    Note("Sound_PlayIndexedEffect %d %d %d", kind, index, side);
}
// Doesn't call on_sound_effect; a test that watches through that hook sees Sound_PlayEventEffect
// alone.
void Sound_PlayPortEventEffect(int32_t event) {
    Recorder::Get().Add(SoundLine("Sound_PlayPortEventEffect", SoundEvent(event)));
}
void Sound_PlayEventEffect(int32_t event) {
    // Recorded before the hook runs, so the line is kept even if the hook doesn't return, as when
    // it calls EndTest.
    Recorder::Get().Add(SoundLine("Sound_PlayEventEffect", SoundEvent(event)));
    if (const auto& hook = KernelTesting::TheFakes().on_sound_effect) {
        hook(SoundEvent(event));
    }
}
// The effect requests: recorded with the request's name, and passed to the fakes' on_sound_play
// (the mini-games' recorder).
void Sound_Play(SoundRequest id) {
    Recorder::Get().Add(SoundLine("Sound_Play", id));
    PlayNote(id, 0);
}
// The hook gets the option in the same parameter that carries the variant or the side for the
// other forms, and 0 for the forms without one.
void Sound_PlayWithOption(SoundRequest id, int32_t option) {
    Recorder::Get().Add(SoundLine("Sound_PlayWithOption", id, option));
    PlayNote(id, option);
}
void Sound_PlayForSide(SoundRequest id, int32_t side) {
    Recorder::Get().Add(SoundLine("Sound_PlayForSide", id, side));
    PlayNote(id, side);
}
// The position is neither read nor recorded, so any pointer will do here, null included.
void Sound_PlayVariantAt(SoundRequest id, int32_t variant, const void*) {
    Recorder::Get().Add(SoundLine("Sound_PlayVariantAt", id, variant));
    PlayNote(id, variant);
}
void Sound_PlayAt(SoundRequest id, const void*) {
    Recorder::Get().Add(SoundLine("Sound_PlayAt", id));
    PlayNote(id, 0);
}
// The pitch in hundredths.
void Sound_PlayPitchedAt(SoundRequest id, int32_t variant, const void*, float pitch) {
    // lround gives the nearest whole hundredth, so a pitch of 1.5 is recorded as 150 and the text
    // doesn't depend on float formatting. The hook isn't given the pitch.
    Recorder::Get().Add(SoundLine("Sound_PlayPitchedAt", id, variant, std::lround(pitch * 100.0f)));
    PlayNote(id, variant);
}
void Sound_RequestTempoRamp(int32_t level) {
    Note("Sound_RequestTempoRamp %d", level);
}
// Recorded by name like the play requests, but on_sound_play isn't called.
int32_t Sound_HandleControlId(SoundRequest id) {
    Recorder::Get().Add(SoundLine("Sound_HandleControlId", id));
    return 0;
}
void Sound_RestartEffectsAndPlayCue() {
    Note("Sound_RestartEffectsAndPlayCue");
}
void Sound_UnmuteAll() {
    Note("Sound_UnmuteAll");
}
int32_t Music_GetCurrentTrack() {
    return KernelTesting::TheFakes().music_track;
}
int32_t Sound_SetStageMusicIndex(int32_t stage) {
    Note("Sound_SetStageMusicIndex %d", stage);
    return 0;
}
void Sound_Reset() {
    Note("Sound_Reset");
}
int32_t Sound_GetOutputModeForOption(int32_t option) {
    Note("Sound_GetOutputModeForOption %d", option);
    // The fallback is the option itself: unscripted, option 2 answers mode 2.
    return int32_t(KernelTesting::TheFakes().Next("Sound_GetOutputModeForOption", option));
}
void Sound_SetOutputMode(int32_t mode) {
    Note("Sound_SetOutputMode %d", mode);
}
void Announcer_SetCommentaryEnabled(int32_t flag) {
    Note("Announcer_SetCommentaryEnabled %d", flag);
}
void Announcer_NoteChosenMove(int32_t side, int32_t move) {
    Note("Announcer_NoteChosenMove %d %d", side, move);
}
void Sound_SendStageEvent(int32_t event, int32_t value) {
    Note("Sound_SendStageEvent %d %d", event, value);
}
void Sound_StopStageEvent(int32_t kind) {
    Note("Sound_StopStageEvent %d", kind);
}
// The pointer is left out of the line, which therefore reads the same whichever battle is bound.
void Announcer_BindBattle(void*) {
    Note("Announcer_BindBattle");
}
void Announcer_SetTimer(int32_t, int32_t) {}
void Announcer_TurnEvent(int32_t kind) {
    Note("Announcer_TurnEvent %d", kind);
}
void Announcer_OnPresentationStart() {
    Note("Announcer_OnPresentationStart");
}
void Announcer_OnBattleWon() {
    Note("Announcer_OnBattleWon");
}
void Announcer_OnBattleEndQuiet() {
    Note("Announcer_OnBattleEndQuiet");
}
// Fixed, so code that waits for the announcer to finish goes on at once; Announcer_IsBusyAtEnd is
// the one a test can script to hold things up.
bool Announcer_IsSpeaking() {
    return false;
}
bool Announcer_IsBusyAtEnd() {
    return KernelTesting::TheFakes().Next("Announcer_IsBusyAtEnd", 0) != 0;
}
void Announcer_OnSendOut(int32_t side, int32_t species) {
    Note("Announcer_OnSendOut %d %d", side, species);
}
void Announcer_OnRecall(int32_t side) {
    Note("Announcer_OnRecall %d", side);
}
void Announcer_OnFaint(int32_t side) {
    Note("Announcer_OnFaint %d", side);
}
void Announcer_CollectMessage(int32_t message) {
    Note("Announcer_CollectMessage %d", message);
}
// Leaves no trace, unlike Announcer_CollectMessage, so a test can check the messages collected but
// not the reaction to them.
void Announcer_ReactToMessages(int32_t) {}

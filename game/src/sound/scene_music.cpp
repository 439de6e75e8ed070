// Audio scenes and music: a scene change asks the audio heap for the scene's settings and then
// starts the scene's fixed players; music tracks start on player 0 with their table volume, the
// three layered tracks switch channel mutes instead of restarting, and the battle music follows
// the stage. Everything is queued audio commands.
#include <initializer_list>

#include "game_link.h"
#include "sound/commentary.h"
#include "sound/driver.h"
#include "sound/game_sound.h"
#include "sound/sound_commands.h"

using SoundCmd::FadeOut;
using SoundCmd::StartSequence;
using SoundCmd::Volume;

// Scene and music state shared by the functions below. A scene change runs in a fixed order:
// Sound_StartScene records the scene and asks for the settings, Sound_IsSceneLoaded is polled
// until it returns true, and Sound_ApplySceneVolumes then starts the players.
SceneMusicState gSceneMusic;

namespace {

// A stage record is three bytes, so the array size divided by 3 gives the number of records.
constexpr int kStageRecordCount = int(sizeof gSoundStageRecords / 3);
constexpr int kStageTrackCount = int(sizeof gMusicStageTracks);
// Highest track number; it bounds PlayTrack, the volume lookup and the public start functions, so
// they must grow together with the volume table.
constexpr int kLastTrack = 97;

SceneMusicState& S() {
    return gSceneMusic;
}

void Tempo(uint32_t step) {
    AudioCmd_QueueInt(0x49000000u, step);
}

// An index outside the table, including the -1 that Sound_StageRecordIndex returns, falls back to
// record 0. Byte 0 is the settings set, byte 1 the stage kind, byte 2 the commentary; index 31
// starts at byte 93.
const uint8_t* StageRecord(int32_t index) {
    return &gSoundStageRecords[(index >= 0 && index < kStageRecordCount ? index : 0) * 3];
}

// Starts a track (0-97) on player 0 with its table volume times the given factor.
void PlayTrack(int32_t track, float factor, int32_t tempo = -1) {
    if (track < 0 || track > kLastTrack) {
        return;
    }
    // Tracks sit behind the first 39 sequences: track 0 is sequence 39 and track 97 is sequence
    // 136.
    StartSequence(0, uint32_t(39 + track));
    Volume(0, Music_GetTrackVolume(track) * factor);
    // Negative means no tempo command at all, while 0 is a real step and is sent.
    if (tempo >= 0) {
        Tempo(uint32_t(tempo));
    }
}

// Queues one command per channel with the channel number in bits 8-15: muting channel 10 sends
// 0x08000A00 with value 1. A channel in neither list keeps the mute state it had.
void SendMutes(std::initializer_list<int> muted, std::initializer_list<int> unmuted) {
    for (int c : muted) {
        AudioCmd_QueueByte(0x08000000u | uint32_t(c) << 8, 1);
    }
    for (int c : unmuted) {
        AudioCmd_QueueByte(0x08000000u | uint32_t(c) << 8, 0);
    }
}

// A layered track: started once (its flag set, the other layers' flags cleared), then only its
// channels' mutes change; variant B swaps the muted and the sounding groups.
void Layered(uint8_t SceneMusicState::*flag, int32_t track, bool variant_b, std::initializer_list<int> muted,
             std::initializer_list<int> sounding) {
    SceneMusicState& s = S();
    using Flag = uint8_t SceneMusicState::*;
    // Clearing the other layers' flags makes a later return to one of those tracks start it again,
    // since this track takes over player 0.
    for (Flag f : {&SceneMusicState::layer62, &SceneMusicState::layer7, &SceneMusicState::layer76}) {
        if (f != flag) {
            s.*f = 0;
        }
    }
    // With the flag already set the sequence plays on without a restart, so going from track 62 to
    // 102 only sends mutes. On a fresh start the mutes are queued after the start command.
    if (!(s.*flag)) {
        PlayTrack(track, gMusicVolumeFactor);
        s.*flag = 1;
    }
    if (variant_b) {
        SendMutes(sounding, muted);
    } else {
        SendMutes(muted, sounding);
    }
}

// Same scheme as Layered, but tracks 76 and 104 differ in tempo instead of mutes. Going from 104
// to 76 only queues step 0 in place of step 20, and the music keeps its position.
void Layered76(uint32_t tempo, bool twice) {
    SceneMusicState& s = S();
    s.layer62 = s.layer7 = 0;
    if (s.layer76) {
        Tempo(tempo);
        return;
    }
    PlayTrack(76, gMusicVolumeFactor, int32_t(tempo));
    s.layer76 = 1;
    // PlayTrack has queued the step once already; this repeats it directly behind, on a fresh
    // start only.
    if (twice) {
        Tempo(tempo);
    }
}

// Uses the stage that Sound_StartScene stored for scene kind 8. Type 19 is tested first, then
// types 16 and 17 and argument 40, and the rest go through the stage track table.
void BattleMusic() {
    SceneMusicState& s = S();
    Sound_SendStageEvent(3, 0);
    if (s.stageType == 19) {
        PlayTrack(66, gMusicVolumeFactor);
    } else if (s.stageType == 16 || s.stageType == 17 || s.stageArg == 40) {
        PlayTrack(23, gMusicVolumeFactor);
    } else {
        // Remembered for later: when Music_Start is asked for track 83, this flag makes it play
        // track 97 instead.
        s.layer83Alt = s.stageType == 15;
        int32_t arg = s.stageArg;
        // Argument 11 has table entries for types 10 to 15 only; elsewhere Sound_StageMusicIndex
        // would answer -2. Treating it as 10 selects the first entry of the type's row, so type 3
        // with argument 11 gives index 27.
        if (arg == 11 && !(s.stageType >= 10 && s.stageType <= 15)) {
            arg = 10;
        }
        PlayTrack(Music_StageTrack(Sound_StageMusicIndex(s.stageType, arg)), gMusicVolumeFactor);
    }
}

}  // namespace

// Maps a stage to its record in gSoundStageRecords. Arguments 10, 40 and 11 win over the type, so
// the ranges under type 10 don't see them: there "arg <= 10" matches 8 and 9, and "arg <= 12"
// matches 12. The result -1 means no record and ends up as record 0 in StageRecord.
int32_t Sound_StageRecordIndex(int32_t type, int32_t arg) {
    if (arg == 10) return 31;
    if (arg == 40) return 33;
    if (arg == 11) return 32;
    if (type >= 0 && type <= 9) return type;
    switch (type) {
        case 10:
            if (arg < 2) return 10;
            if (arg <= 4) return 11;
            if (arg <= 7) return 12;
            if (arg <= 10) return 13;
            if (arg <= 12) return 14;
            if (arg == 13) return 15;
            if (arg <= 17) return 16;
            if (arg <= 20) return 17;
            if (arg <= 23) return 18;
            return -1;
        case 11: return 19;
        case 12: return 20;
        // Arguments 0 to 7 take records 21 to 28, directly before type 14's record 29.
        case 13: return arg < 8 ? arg + 21 : -1;
        case 14: return 29;
        case 15: return 30;
        case 18: return 34;
        case 19: return 35;
        default: return -1;
    }
}

// Index into gMusicStageTracks. Types 0 to 10 start nine entries apart, so type 3 with argument 4
// gives 27 + 4 = 31; types that return directly have one entry whatever the argument.
int32_t Sound_StageMusicIndex(int32_t type, int32_t arg) {
    int32_t base;
    if (type >= 0 && type <= 10) {
        base = 9 * type;
    } else {
        switch (type) {
            case 11: base = 113; break;
            case 13: base = 119; break;
            case 16: base = -1; break;
            case 17: base = -2; break;
            case 12: return 118;
            case 14: return 127;
            case 15: return 128;
            case 18: return 131;
            default: return 132;
        }
    }
    // This tests the stored stage type, not the parameter, so the scene's stage must be stored
    // before the call, as it is when BattleMusic runs.
    const bool tower = S().stageType >= 10 && S().stageType <= 15;
    // Outside types 10 to 15, argument 10 means the first entry of the row. Negative results stand
    // for no entry, and Music_StageTrack reads entry 0 for them.
    switch (arg) {
        case 10: return base + (tower ? 10 : 0);
        case 11: return tower ? base + 11 : -2;
        case 40: return -3;
        default: return base + arg;
    }
}

int32_t Music_StageTrack(int32_t index) {
    return gMusicStageTracks[index >= 0 && index < kStageTrackCount ? index : 0];
}

void Sound_StartScene(int32_t kind, int32_t stageType, int32_t stageArg) {
    SceneMusicState& s = S();
    Announcer_TurnEvent(0);
    *Sound_HoldCounter(1) = 0;
    *Sound_HoldCounter(3) = 0;
    FadeOut(4, 0);
    // Kind 11 runs as kind 2, but the original number is kept because 11 forces a settings reset
    // even when the set is already the current one.
    const int32_t given = kind;
    if (kind == 11) {
        kind = 2;
    }
    if (kind > 30) {
        return;
    }
    int32_t set;
    // Picks the settings set for the heap. Kinds that are not listed leave the stored scene as it
    // was, though player 4 has been faded and the hold counters cleared by then.
    switch (kind) {
        case 0: set = 0; break;
        case 6: set = 6; break;
        case 1: case 2: case 5: case 7: case 9: case 10: set = 1; break;
        case 3: case 4: set = 5; break;
        case 12: set = 7; break;
        case 13: set = 8; break;
        case 30: set = 2; break;
        case 8: {
            const uint8_t* record = StageRecord(Sound_StageRecordIndex(stageType, stageArg));
            // An override of -1 means none, and the stage record decides. Sound_SetStageMusicIndex
            // sets the overrides and Sound_ApplySceneVolumes drops them, so they serve one scene
            // change.
            set = s.musicOverride != -1 ? s.musicOverride : record[0];
            s.stageKind = int16_t(s.ambienceOverride != -1 ? s.ambienceOverride : record[1]);
            s.stageType = stageType;
            s.stageArg = stageArg;
            Announcer_SetSceneCommentary(record[2]);
            Announcer_SetBattleStage(stageType, stageArg);
            break;
        }
        default: return;
    }
    s.sceneKind = kind;
    // When the set stays the same there is no reset, and applyFixedPlayers is left alone. Going
    // from kind 1 to kind 2, both set 1, therefore keeps the ambience playing.
    if (given != 11 && set == s.currentSet) {
        s.sceneLoading = 0;
        return;
    }
    s.currentSet = set;
    s.sceneLoading = 1;
    // A reset needs the fixed players started anew and the ambience started again, so both flags
    // are prepared together with the request.
    s.applyFixedPlayers = 1;
    s.ambienceStarted = 0;
    AudioCmd_RequestReset(set);
}

// Polls the reset asked for by Sound_StartScene. Unsent commands are discarded on each call, even
// when nothing is loading, so the new scene's commands belong after this has returned true.
bool Sound_IsSceneLoaded() {
    SceneMusicState& s = S();
    AudioCmd_DiscardUnsent();
    if (!s.sceneLoading) {
        return true;
    }
    // Zero means still in progress; any other result ends the wait.
    if (AudioCmd_PollResetDone() == 0) {
        return false;
    }
    s.sceneLoading = 0;
    return true;
}

// Runs in two parts: the first on every call, chosen by the scene kind, and the second once after
// each requested settings reset.
void Sound_ApplySceneVolumes() {
    SceneMusicState& s = S();
    s.sceneLoading = 0;
    s.musicOverride = -1;
    s.ambienceOverride = -1;
    StartSequence(1, 0);
    Volume(1, 0.63f);
    Sound_SetMoveSoundMode(1);
    const int32_t k = s.sceneKind;
    // Starts the ambience once; it is started again only after a reset request or Sound_FadeOutAll
    // has cleared the flag.
    auto ambience = [&s] {
        if (!s.ambienceStarted) {
            StartSequence(2, 4);
            Volume(2, 0.63f);
        }
        s.ambienceStarted = 1;
    };
    switch (k) {
        case 0: StartSequence(2, 6); Volume(2, 0.648f); break;
        case 1: case 4: ambience(); break;
        case 2: case 3: case 5: case 7: case 9: case 10:
            StartSequence(4, 5);
            Volume(4, 0.63f);
            ambience();
            break;
        case 12: StartSequence(3, 8); Volume(3, 0.72f); break;
        default: break;
    }
    if (k == 3 || k == 4 || k == 6) {
        StartSequence(3, 3);
        Volume(3, 0.765f);
        // The queued start on player 3 has to go out before GbCry_Start runs, hence the flush
        // here.
        AudioCmd_Flush();
        GbCry_Start(GbCry_WorkArea());
    }
    // Without a new reset the fixed players are still in place, so the second part is skipped.
    if (!s.applyFixedPlayers) {
        return;
    }
    s.applyFixedPlayers = 0;
    switch (k) {
        case 0: StartSequence(2, 6); break;
        case 8:
            StartSequence(4, 2);
            Volume(2, 1.0f);
            StartSequence(2, 1);
            Volume(2, 0.63f);
            StartSequence(1, 10);
            StartSequence(1, 0);
            Volume(1, 0.63f);
            Sound_SetMoveSoundMode(1);
            [[fallthrough]];
        // Scene kind 8 falls in here too, so both kinds reset the cry cache, put sequence 35 on
        // player 3 and report that sequence to the cry code.
        case 30:
            Cry_ResetCache();
            StartSequence(3, 35);
            Cry_SetLoadedSequence(35);
            break;
        case 12:
            StartSequence(4, 2);
            Volume(2, 1.0f);
            break;
        default: break;
    }
}

// Chooses the record whose set and stage kind the next scene of kind 8 will use instead of its
// own; an index outside the table uses entry 14. Call it after the previous scene's
// Sound_ApplySceneVolumes, which would clear the choice.
int32_t Sound_SetStageMusicIndex(int32_t index) {
    const int32_t n = int32_t(sizeof gSoundStageRecordIndex);
    const int32_t record = gSoundStageRecordIndex[index >= 0 && index < n ? index : 14];
    const uint8_t* r = StageRecord(record);
    S().musicOverride = r[0];
    S().ambienceOverride = r[1];
    return record;
}

float Music_GetTrackVolume(int32_t track) {
    if (track < 0 || track > kLastTrack) {
        return 0.0f;
    }
    uint8_t v = gMusicTrackVolumes[track];
    // Values from 128 on are not volumes but refer to the second table: 130 reads entry 2 there. A
    // final value of 127 is full volume, 1.0.
    if (v >= 128) {
        v = gMusicTrackVolumesHigh[v & 0x7F];
    }
    return float(v) / 127.0f;
}

void Music_Start(int32_t track) {
    // Track 300 leaves the music and the battle announcer state as they are.
    if (track == 300) {
        return;
    }
    SceneMusicState& s = S();
    EventEffectState& e = gEventEffects;
    Announcer_ResetBattle();
    if (e.effect107_flag) {
        Sound_StartEffect(0x10014, 0, 0);
        e.effect107_flag = 0;
    }
    // Track 83 sets the count to 0, tracks 62, 69 and 85 keep it, and other tracks set it to 3.
    if (track == 83) {
        e.event271_count = 0;
    } else if (track != 62 && track != 69 && track != 85) {
        e.event271_count = 3;
    }
    const float f = gMusicVolumeFactor;
    switch (track) {
        // Tracks 102 and 103 are not tracks of their own but variant B of 62 and 7. For track 62
        // the channels 5 to 7 are in neither group, so their mutes stay untouched.
        case 62: case 102:
            Layered(&SceneMusicState::layer62, 62, track == 102, {8, 10, 11, 12, 13, 14, 15}, {0, 1, 2, 3, 4, 9});
            return;
        case 7: case 103:
            Layered(&SceneMusicState::layer7, 7, track == 103, {12, 13}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
            return;
        case 76: Layered76(0, false); return;
        case 104: Layered76(20, true); return;
        default: break;
    }
    // Any other track replaces the layered one on player 0, so all three flags go and the next
    // request for a layered track starts it from the beginning.
    s.layer62 = s.layer7 = s.layer76 = 0;
    switch (track) {
        case 70: PlayTrack(70, f, 4); break;
        // Numbers 100 and 101 lie above the table and stand for tracks 34 and 54 with a tempo step
        // of their own.
        case 100: PlayTrack(34, f, 17); break;
        case 101: PlayTrack(54, f, 40); break;
        case 81: s.layer83Alt = 0; PlayTrack(81, f); break;
        case 83: PlayTrack(s.layer83Alt ? 97 : 83, f); break;
        case 90: BattleMusic(); break;
        case 87: e.cry_line_flag = 0; PlayTrack(87, f); break;
        case 49: Sound_StopEffect(65); PlayTrack(49, f); break;
        // PlayTrack ignores numbers outside 0 to 97, so such a request starts nothing.
        default: PlayTrack(track, f); break;
    }
}

void Music_PreviewTrack(int32_t track) {
    if (track >= 1 && track <= kLastTrack) {
        PlayTrack(track, gMusicPreviewVolumeFactor);
    }
}

int32_t Music_GetLastTrack() {
    return kLastTrack;
}

// Equal to the last track number because the public functions count tracks from 1.
int32_t Music_GetTrackCount() {
    return kLastTrack;
}

void Music_StartSequence(int32_t track) {
    if (track >= 1 && track <= kLastTrack) {
        PlayTrack(track, gMusicVolumeFactor);
    }
}

void Music_StartSequence1() {
    StartSequence(0, 1);
}

// The given time is sent as three times its value: 20 becomes 60. The layer flags are cleared so
// that a layered track asked for next is started and not merely remuted.
void Sound_StopMusic(int32_t time) {
    FadeOut(0, uint32_t(time * 3));
    AudioCmd_Flush();
    S().layer62 = S().layer7 = S().layer76 = 0;
}

// Resets the announcer before fading players 0 to 4, and clears ambienceStarted so that the next
// Sound_ApplySceneVolumes can start the ambience again.
void Sound_FadeOutAll(int32_t time) {
    Announcer_ResetBattleAndStage();
    Announcer_Silence();
    Announcer_ResetLines();
    for (uint32_t p = 0; p <= 4; p++) {
        FadeOut(p, uint32_t(time * 3));
    }
    S().ambienceStarted = 0;
}

// Modes outside 0 to 4 are ignored. Mode 4 also selects the other variant of the stage events.
void Sound_SetOutputMode(int32_t mode) {
    if (mode < 0 || mode > 4) {
        return;
    }
    S().stageEventVariant = mode == 4;
    AudioCmd_QueueInt(0xF0000000u, uint32_t(mode));
}

// State 0 starts the jingle, 1 stops player 4, and 2 does both in that order; other values do
// nothing.
void Sound_SetJinglePlayer(int32_t state) {
    if (state == 1 || state == 2) {
        FadeOut(4, 0);
    }
    if (state == 0 || state == 2) {
        StartSequence(4, 7);
        Volume(4, 0.63f);
    }
}

void Sound_SetMuted(int32_t on) {
    AudioCmd_QueueInt(on ? 0xF1FF0000u : 0xF2FF0000u, 0);
}

// Player 4 is the one Sound_SetJinglePlayer uses; it counts as playing while its layer has samples
// left.
bool Sound_IsJinglePlaying() {
    return AudioDriver_GetLayerSamplesLeft(4, 0, 0) != 0;
}

void Sound_PrepareReset() {
    AudioCmd_PreReset();
}

int32_t Audio_CountActiveVoices() {
    return AudioDriver_CountActiveVoices();
}

void Sound_SetMoveSoundMode(int32_t mode) {
    gEventEffects.player1_mode = uint8_t(mode);
}

void sound_scene_reset_for_tests() {
    gSceneMusic = SceneMusicState{};
}

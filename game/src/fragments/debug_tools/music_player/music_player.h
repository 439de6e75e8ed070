// The music player (fragment73, heap region "BGMP"): any of the game's 97 music tracks by number (1
// to Music_GetTrackCount) on the sound system's music player (Music_StartSequence: sequence 39 +
// track), with a species model beside the menu that dances while a track plays and stands idle
// otherwise. Left and right pick the track and wrap, A (re)starts the selected one, B stops only a
// playing one (Sound_StopMusic(40)); leaving fades all sound out over 10 frames. The model is
// species 172 in a 128x128 view drawn twice, at (192, 280) and (320, 280); at the end of each loop
// its animation switches to 7 (dance) while a track plays and back to 0 (idle). Game main thread
// only.
#pragma once

#include <cstdint>

struct ModelLoader;
struct ModelView;

constexpr int32_t kMusicPlayerIdle = 0, kMusicPlayerDance = 7;

struct MusicPlayerState {
    int32_t row;        // 0 the track, 1 leave
    int32_t selected;   // 1..count
    int32_t playing;    // 0 none, else the track last started
    int32_t count;
    int32_t dance;      // the model's animation: idle or dance
    ModelLoader* loader;
    ModelView* view;
    const void* image;  // the view's RGBA16 frame image, 128 x 128
    const void* background;
};

extern MusicPlayerState gMusicPlayer;

// The entry (its arguments are not read): runs the whole tool, answers 0.
uint32_t fragment73(uint64_t unused_a, uint64_t unused_b);
void MusicPlayer_InitModel();
void MusicPlayer_Run();
// One frame's buttons (d-pad pressed-or-repeated, A and B newly pressed): 1 to leave.
int32_t MusicPlayer_HandleInput(uint16_t repeated, uint16_t pressed);
// The loop's state: 0 fading in, 1 running, 2 fading out, 3 done.
int32_t MusicPlayer_Step(int32_t state, uint16_t repeated, uint16_t pressed);
// The animation the model switches to when its current one has ended (it is restarted either way).
int32_t MusicPlayer_NextDance(int32_t dance, bool playing);
void MusicPlayer_DrawFrame();
void MusicPlayer_DrawMenu();
void MusicPlayer_DrawModelImage(int32_t x, int32_t y);

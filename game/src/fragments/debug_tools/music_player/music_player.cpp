// fragment73: the music player's menu, model and loop.
#include "fragments/debug_tools/music_player/music_player.h"

#include <cstring>

#include "fragments/debug_tools/frame/tool_frame.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/model_views.h"
#include "models/objects.h"
#include "models/scene_graph.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

// Runs a full-screen music menu with a model that changes its animation according to whether a
// track is playing. fragment73 sets up the frame, files and model, then MusicPlayer_Run reads the
// pads, draws and steps the state until it reaches 3. All parts share gMusicPlayer, where the
// selected track and the playing track are kept apart, so browsing does not disturb the music. The
// menu still works when the loader or the view could not be created.
MusicPlayerState gMusicPlayer;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr int32_t kMessages = 66;
constexpr int32_t kTitle = 9, kTrackRow = 40, kLeaveRow = 41, kPlaying = 42, kStopped = 43;
constexpr int32_t kSpecies = 172;
constexpr uint32_t kSpriteSetupList = 0x80094E38;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

void DrawMessage(int32_t x, int32_t y, int32_t align, int32_t entry) {
    char text[64];
    if (Msg_FormatInto(text, sizeof text, kMessages, entry) != nullptr) {
        // Ends the text even if the formatted message filled the whole buffer, at the cost of its
        // 64th character.
        text[sizeof text - 1] = 0;
        Text_DrawAligned(x, y, align, text);
    }
}

}  // namespace

void MusicPlayer_InitModel() {
    MusicPlayerState& s = gMusicPlayer;
    s.loader = ModelLoader_Create(1);
    ModelLoader_Init();
    s.row = 0;
    s.playing = 0;
    s.selected = 1;
    s.count = Music_GetTrackCount();
    s.dance = kMusicPlayerIdle;
    // The view is built on the loader, so the loader has to come first. When either is null the
    // model is left out, and the drawing code checks for that.
    s.view = s.loader != nullptr ? ModelView_Create(s.loader, 128, 128) : nullptr;
    if (s.view == nullptr) {
        return;
    }
    ModelView_SetClearColor(s.view, 0);
    s.view->control = uint8_t(s.view->control & ~(kViewPlayerTurns | kViewAutoTurn));
    ModelView_SetSpecies(s.view, kSpecies);
    // Multiplies the scale the view already holds, so running this line again would shrink the
    // model further, to 0.36 of it.
    s.view->scale *= 0.6f;
    if (CameraNode* c = GraphNode_FindCamera(s.view->root)) {
        Vec3f_AddPolar(&c->target, &c->eye, 1250.0f, 1820, 0);
    }
}

// Returns 1 only when A is pressed on the leave row. The row moves first, so Down and A in the
// same frame act on the leave row at once.
int32_t MusicPlayer_HandleInput(uint16_t repeated, uint16_t pressed) {
    MusicPlayerState& s = gMusicPlayer;
    const int32_t row = s.row;
    if (repeated & kUp) {
        s.row = 0;
    } else if (repeated & kDown) {
        s.row = 1;
    }
    if (s.row != row) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    // Returning here keeps left, right and B from touching the track while the leave row is
    // chosen.
    if (s.row == 1) {
        if (pressed & kA) {
            Sound_PlayEventEffect(kSoundEventConfirm);
            return 1;
        }
        return 0;
    }
    const int32_t selected = s.selected;
    if (repeated & kLeft) {
        // Tracks count from 1 and wrap at both ends: with 50 tracks, left from 1 gives 50 and
        // right from 50 gives 1.
        s.selected = s.selected <= 1 ? s.count : s.selected - 1;
    } else if (repeated & kRight) {
        s.selected = s.selected >= s.count ? 1 : s.selected + 1;
    }
    if (s.selected != selected) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    // A starts the selected track even if it is already playing, and it wins over B. B does
    // nothing when no track is playing, and otherwise clears the number that the menu and the
    // model's animation depend on.
    if (pressed & kA) {
        Music_StartSequence(s.selected);
        s.playing = s.selected;
    } else if ((pressed & kB) && s.playing != 0) {
        s.playing = 0;
        Sound_StopMusic(40);
    }
    return 0;
}

// State 0 waits for the opening fade, 1 is the menu, 2 waits for the closing fade and 3 ends the
// loop. Buttons count only in state 1, so a second A during the fade cannot start it again.
int32_t MusicPlayer_Step(int32_t state, uint16_t repeated, uint16_t pressed) {
    switch (state) {
        case 0: return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1:
            if (MusicPlayer_HandleInput(repeated, pressed) == 1) {
                Screen_FadeOut(5);
                Sound_FadeOutAllInFrames(10);
                return 2;
            }
            return 1;
        case 2: return Screen_GetFadeState() == 1 ? 3 : 2;
        default: return 3;
    }
}

// Changes the animation only when it disagrees with the music: idle with a track playing turns to
// the dance, and anything else without a track turns to idle.
int32_t MusicPlayer_NextDance(int32_t dance, bool playing) {
    if (dance != kMusicPlayerIdle && !playing) {
        return kMusicPlayerIdle;
    }
    if (dance == kMusicPlayerIdle && playing) {
        return kMusicPlayerDance;
    }
    return dance;
}

void MusicPlayer_DrawModelImage(int32_t x, int32_t y) {
    const auto* pixels = static_cast<const uint8_t*>(gMusicPlayer.image);
    if (pixels == nullptr) {
        return;
    }
    for (int32_t band = 0; band < 8; band++) {
        // The 128 by 128 image goes out in strips of 16 rows because texture memory holds 4096
        // bytes, exactly 128 * 16 pixels of 2 bytes. Strip 3 starts at byte 12288 and is drawn 48
        // rows down.
        Gfx_DrawImageRGBA16(x, y + 16 * band, 128, 16, pixels + 128 * 16 * 2 * band, 128, 0);
    }
}

void MusicPlayer_DrawMenu() {
    const MusicPlayerState& s = gMusicPlayer;
    Text_Begin();
    Text_SetFont(0x10, 0);
    Text_UseDualTexture();
    Text_SetColor(0, 0, 255, 255);
    Text_SetColor2(255, 255, 255, 255);
    DrawMessage(320, 120, 1, kTitle);
    Text_UseSingleTexture();
    Text_SetFont(0x08, 0);
    Msg_SetNumberVar(3, s.selected);
    const int32_t rows[2][2] = {{kTrackRow, 190}, {kLeaveRow, 214}};
    for (int32_t r = 0; r < 2; r++) {
        if (r == s.row) {
            Text_SetColor(255, 255, 0, 255);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
        DrawMessage(160, rows[r][1], 0, rows[r][0]);
    }
    Text_SetColor(255, 255, 255, 255);
    // Message variable 3 held the selected track for the rows above and now takes the playing one.
    // DrawMessage formats its text at once, so each value must be set just before the messages
    // that use it.
    Msg_SetNumberVar(3, s.playing);
    Text_SetLineSpacing(22);
    DrawMessage(320, 280, 3, s.playing != 0 ? kPlaying : kStopped);
    Text_End();
}

void MusicPlayer_DrawFrame() {
    MusicPlayerState& s = gMusicPlayer;
    ModelObject* object = s.view != nullptr ? s.view->object : nullptr;
    // The animation is switched only once the current one has finished, so starting or stopping a
    // track shows on the model with a delay.
    if (object != nullptr && Anim_IsFinished(object)) {
        s.dance = MusicPlayer_NextDance(s.dance, s.playing != 0);
        Obj3D_LoadAnimation(s.loader, object, -1);
        // Loaded even when the choice is unchanged, since the animation has just ended and has to
        // be started again.
        Obj3D_LoadAnimation(s.loader, object, s.dance);
    }
    // Rendered once before the screen's own drawing begins; both copies below are drawn from this
    // one image.
    s.image = s.view != nullptr ? ModelView_Render(s.view) : nullptr;
    Screen_BeginDraw();
    if (s.background != nullptr) {
        Gfx_DrawBackground(s.background);
    }
    ToolFrame_CallList(kSpriteSetupList);
    Emit(0xE200001C, 0x0F0A7008);  // skip pixels of alpha 0
    MusicPlayer_DrawModelImage(192, 280);
    MusicPlayer_DrawModelImage(320, 280);
    MusicPlayer_DrawMenu();
    ToolFrame_CallList(kSpriteSetupList);
    // The pointer's step of 24 matches the distance between the menu rows at 190 and 214.
    Window_DrawBobbingPointer(120, 194 + 24 * s.row);
    Screen_PresentFrame();
}

void MusicPlayer_Run() {
    int32_t state = 0;
    while (state != 3) {
        Input_ReadPads();
        // Drawing comes before the step, so a button's effect on the menu appears in the next
        // frame.
        MusicPlayer_DrawFrame();
        state = MusicPlayer_Step(state, ToolFrame_Repeated(), ToolFrame_Pressed());
    }
}

uint32_t fragment73(uint64_t, uint64_t) {
    MusicPlayerState& s = gMusicPlayer;
    std::memset(&s, 0, sizeof s);
    ToolFrame frame;
    frame.tag = HeapTag("BGMP");
    frame.common = 7;
    frame.font_bits = 0x18;
    ToolFrame_Begin(frame);
    Sprite_LoadFile(121);
    Msg_LoadFile(kMessages);
    s.background = Archive_GetRomt8File(22);
    MusicPlayer_InitModel();
    ToolFrame_Open(frame);
    MusicPlayer_Run();
    ToolFrame_End(frame);
    // Clears the loader, view, image and background pointers once the frame has ended, so none of
    // them outlives the run in the global state.
    std::memset(&s, 0, sizeof s);
    return 0;
}

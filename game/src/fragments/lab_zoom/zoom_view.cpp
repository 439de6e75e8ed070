// fragment33: the zoom view's entry, set-up, running loop, model update and leaving.
#include "fragments/lab_zoom/zoom_view.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "data/species.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "models/model_scene.h"
#include "models/scene_graph.h"
#include "fragments/lab_book_library/book_library.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

ZoomView* gZoomView;
GraphNode* gZoomModelNode;

namespace {

constexpr uint32_t kRegionTag = HeapTag("ZOOM");
constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000;
constexpr int32_t kMessageFile = 40;
// Angles are 16 bits wide, so 256 a frame makes a full turn in 65536 / 256 = 256 frames.
constexpr int16_t kSpinSpeed = 256;
constexpr int16_t kKeptIdleFrames = 120;

ScreenContext* g_screen;

uint16_t Pressed() {
    return Input_Pressed(0);
}

ModelObject* Object(ZoomView* z) {
    return z != nullptr ? z->view.object : nullptr;
}

void SetAnimationStep(ZoomView* z, int32_t step) {
    if (ModelObject* o = Object(z)) {
        o->anim.step = step;
    }
}

// The scene from the overlay's geo layout (or the host's model-view scene when the image's
// window holds none), with the camera of a 320 x 240 screen.
void BuildScene(ZoomView* z) {
    // The arena first takes all the free heap, since the scene's size is not known before it is
    // built, and is trimmed afterwards to give the rest back.
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    // The build reports the model's node through ZoomView_TakeModelNode. Clearing the pointer
    // first means that a scene without such a node gives a null object, not the node of an earlier
    // view.
    gZoomModelNode = nullptr;
    z->view.root = ModelScene_Build(arena, gZoomGeoLayout, std::size(gZoomGeoLayout), ZoomView_TakeModelNode);
    z->view.object = reinterpret_cast<ModelObject*>(gZoomModelNode);
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    GraphNode* first = z->view.root != nullptr ? z->view.root->first_child : nullptr;
    if (first != nullptr && first->kind == kNodeCamera) {
        auto* camera = reinterpret_cast<CameraNode*>(first);
        Camera_SetViewport(camera, 0, 0, 320, 240);
        Camera_SetPerspective(camera, 30.0f, 100.0f, 12800.0f);
    }
}

// The species' model, which the lab's loader already holds, attached at once. Without a loader
// (no book flow around the view) the model object keeps no model but takes the same placement.
void ShowSpecies(ZoomView* z) {
    ModelView* v = &z->view;
    v->request = 0;
    v->subject = 0;
    // This also clears the turning flags that ZoomView_Setup has just set; ZoomView_Run sets them
    // when its loop starts.
    v->control = 0;
    if (v->loader != nullptr) {
        ModelView_UseSpecies(v, z->species);
    } else if (ModelObject* o = v->object) {
        v->countdown = 0;
        v->speed = kSpinSpeed;
        o->rotation = {ModelViewDefaultRotation[0], ModelViewDefaultRotation[1], ModelViewDefaultRotation[2]};
    }
}

// Must run after ShowSpecies, which would otherwise put the default orientation and speed over the
// kept ones. With nothing kept, those defaults stand.
void RestoreFromBook(ZoomView* z) {
    BookZoomState kept{};
    ModelObject* o = Object(z);
    if (o == nullptr || !Book_RestoreZoomState(&kept)) {
        return;
    }
    o->anim.position = kept.frame;
    o->rotation = {kept.rotation[0], kept.rotation[1], kept.rotation[2]};
    z->view.speed = kept.spinSpeed;
    z->view.countdown = kept.idleTimer;
}

void KeepInBook(ZoomView* z) {
    const ModelObject* o = Object(z);
    if (o == nullptr) {
        return;
    }
    const BookZoomState kept{o->anim.position, {o->rotation.x, o->rotation.y, o->rotation.z}, z->view.speed,
                             z->view.countdown};
    // The state is a local of this function, so the pointer is good for the length of the call and
    // no longer.
    fragment35(&kept);
}

}  // namespace

// Numbers from 254 up stand for forms of 201: 253 stays 253, while 254 and 278 both give 201.
int32_t ZoomView_ShownSpecies(int32_t species) {
    return species < 254 ? species : 201;
}

int32_t ZoomView_TakeModelNode(int32_t event, GraphNode* node) {
    if (event == 0) {
        gZoomModelNode = node;
    }
    return 0;
}

ZoomView* ZoomView_Setup(int32_t species) {
    Msg_LoadFile(kMessageFile);
    for (uint16_t file : {60, 270, 269, 268, 332}) {
        Sprite_LoadFile(file);
    }
    auto* z = static_cast<ZoomView*>(Heap_AllocScratch(sizeof(ZoomView)));
    gZoomView = z;
    if (z == nullptr) {
        std::fprintf(stderr, "[lab] no room for the zoom view of species %d; it returns at once\n", int(species));
        return nullptr;
    }
    std::memset(z, 0, sizeof *z);
    z->species = uint16_t(species);
    // Types, name and cry come from the shown species, but z->species keeps the form's own number,
    // which is the one ZoomView_Draw asks the entry status for.
    const int32_t shown = ZoomView_ShownSpecies(species);
    z->type1 = uint8_t(Species_GetType1(shown));
    z->type2 = uint8_t(Species_GetType2(shown));
    const char* help = Msg_Get(kMessageFile, 16);
    z->helpText = help != nullptr ? help : "";
    const int32_t w = Text_MeasureString(1, 0, z->helpText);
    // All positions count back from a fixed right end. For a text 100 wide the box starts at 160
    // and is 132 wide, ending at 291; the text starts at 183 and the button's icon at 169.
    z->helpTextX = int16_t(283 - w);
    z->helpBoxX = int16_t(260 - w);
    z->helpBoxW = int16_t(w + 32);
    z->helpShadeX = int16_t(262 - w);
    z->helpShadeW = int16_t(w + 28);
    z->buttonIconX = int16_t(269 - w);
    // Six seconds in frames: 360 at 60 Hz and 300 at 50 Hz.
    z->idleFrames = int16_t(int32_t(float(Video_GetFrameRate()) * 12.0f * 0.5f));
    ModelView* v = &z->view;
    v->control = kViewPlayerTurns | kViewAutoTurn;
    v->load = 1;
    v->clear_color = 1;
    v->width = 320;
    v->height = 240;
    v->scale = 1.0f;
    v->loader = gLabModelLoader;
    BuildScene(z);
    ShowSpecies(z);
    RestoreFromBook(z);
    // The model holds still during the fade-in.
    SetAnimationStep(z, 0);
    z->inputDelay = 0;
    z->channelsBefore = 0;
    return z;
}

void ZoomView_ResetOrientation(ZoomView* z) {
    z->view.countdown = 0;
    z->view.speed = kSpinSpeed;
    if (ModelObject* o = Object(z)) {
        o->rotation = {ModelViewDefaultRotation[0], ModelViewDefaultRotation[1], ModelViewDefaultRotation[2]};
    }
}

// Steering stops the spin and restarts the idle time in every frame it lasts, so the wait runs
// from the release of the pad. Left and right together leave the yaw alone but still count as
// steering. Otherwise ModelView_AutoRotateStep runs the countdown down and then brings the spin
// back up to speed.
void ZoomView_UpdateModel(ZoomView* z) {
    ModelView* v = &z->view;
    ModelObject* o = v->object;
    bool spin = (v->control & kViewAutoTurn) != 0;
    if ((v->control & kViewPlayerTurns) != 0 && o != nullptr &&
        ModelView_RotateByPad(0, &o->rotation.x, &o->rotation.y) != 0) {
        v->speed = 0;
        v->countdown = z->idleFrames;
        spin = false;
    }
    if (spin) {
        ModelView_AutoRotateStep(v);
    }
    if (o != nullptr) {
        o->scale = {v->scale, v->scale, v->scale};
    }
}

// Returns true when the view is to close. The channels of the previous frame show when a cry ends:
// if they go from 0x30 to 0, that frame and the next two return false whatever is pressed, and the
// fourth takes buttons again.
bool ZoomView_Step(uint8_t channels) {
    ZoomView* z = gZoomView;
    if (z->channelsBefore != 0 && channels == 0) {
        // A cry has just ended: the next two frames take no button.
        z->channelsBefore = 0;
        z->inputDelay = 2;
        return false;
    }
    z->channelsBefore = channels;
    if (z->inputDelay > 0) {
        z->inputDelay--;
        return false;
    }
    const uint16_t pressed = Pressed();
    if (channels != 0) {
        // During a cry START still resets the orientation, but without its sound effect; A and B
        // are ignored.
        if ((pressed & kStart) != 0) {
            ZoomView_ResetOrientation(z);
        }
        return false;
    }
    // B is tested first and wins over the others; with A and START pressed together the cry plays
    // and the orientation stays.
    if ((pressed & kB) != 0) {
        return true;
    }
    if ((pressed & kA) != 0) {
        GbCry_PlaySpecies(ZoomView_ShownSpecies(z->species));
    } else if ((pressed & kStart) != 0) {
        Sound_PlayEventEffect(kSoundEventLabReset);
        ZoomView_ResetOrientation(z);
    }
    return false;
}

void ZoomView_Run() {
    ZoomView* z = gZoomView;
    z->view.control |= kViewPlayerTurns | kViewAutoTurn;
    // The step is 16.16 fixed point: 0x10000 moves the animation on by one frame for each frame
    // drawn, after the stillness of the fade-in.
    SetAnimationStep(z, 0x10000);
    for (;;) {
        const uint8_t channels = uint8_t(GbCry_IsPlaying() & 0xFF);
        Input_ReadPads();
        if (ZoomView_Step(channels)) {
            break;
        }
        ZoomView_Draw();
    }
    Sound_PlayEventEffect(kSoundEventLabBack);
    ZoomView_Draw();
}

void ZoomView_Leave() {
    ZoomView* z = gZoomView;
    // With both flags off and the step at 0, the draws of the fade-out leave the rotation, speed
    // and countdown as they are, so the state kept at the end matches the last picture.
    z->view.control &= uint8_t(~(kViewPlayerTurns | kViewAutoTurn));
    SetAnimationStep(z, 0);
    // The book's music plays on: the fade-out is the picture's alone.
    const int32_t n = int32_t(float(Video_GetFrameRate()) * gZoomFadeOut * 0.5f);
    Screen_FadeOut(n);
    for (int32_t i = 0; i < n; i++) {
        Input_ReadPads();
        ZoomView_Draw();
    }
    // A countdown of 360 is kept as 120, so the next view does not wait the full idle time again;
    // one of 50 is kept as it is.
    if (z->view.countdown > kKeptIdleFrames) {
        z->view.countdown = kKeptIdleFrames;
    }
    KeepInBook(z);
}

uint32_t fragment33(uint64_t, uint64_t species) {
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(81920, 0);
    g_screen = Screen_Create(0, 1, 3, 1, 2, 1);
    Archive_OpenCommon(3);
    // The printer has to exist before ZoomView_Setup, which measures the help text, and until the
    // last ZoomView_Draw, which lays that text out with it.
    gLabShared.textPrinter = Text_CreatePrinter(1, 0);
    // If the set-up finds no room, the screen is never opened and control goes straight to the
    // releases below, which run in both cases.
    if (ZoomView_Setup(int32_t(species)) != nullptr) {
        Screen_Open(g_screen);
        Screen_PresentBlankFrames(2);
        LabUi_FadeFrames(true, gZoomFadeIn, [] { ZoomView_Draw(); });
        ZoomView_Run();
        ZoomView_Leave();
        Screen_Close();
        Heap_FreeScratch(gZoomView);
        gZoomView = nullptr;
    }
    Text_FreePrinter();
    gLabShared.textPrinter = nullptr;
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(kRegionTag);
    return 0;
}

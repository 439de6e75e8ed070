// The mini-game overlays' shared skeleton: set-up order, run loop, frame step, pause, leave,
// drawing by state and tear-down.
#include "fragments/minigame_overlay/mg_overlay.h"

#include "data/minigame.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0001;

void StopMusic(int32_t time) {
    Sound_StopMusic(time);
}

void PlaySound(int32_t id) {
    Sound_Play(id);
}

void EventEffect(int32_t event) {
    Sound_PlayEventEffect(event);
}

bool IsDemo(const MgOverlayFlow& flow) {
    return flow.context != nullptr && flow.context->kind == kMgKindDemo;
}

void Call(void (*step)()) {
    if (step != nullptr) {
        step();
    }
}

void FadeTo(uint16_t colour, int32_t frames) {
    gMgOverlayServices.set_fill(colour);
    gMgOverlayServices.fade_out(frames);
}

void StepState(MgOverlayFlow& flow) {
    const MgOverlay& o = *flow.overlay;
    const MgOverlayStates& s = o.states;
    const MgOverlayServices& lib = gMgOverlayServices;
    int32_t& state = *flow.state;
    if (state == s.opening) {
        if (IsDemo(flow) && o.demo_fade_in != 0) {
            lib.fade_in(o.demo_fade_in);
            lib.countdown_start();
            state = s.countdown;
        } else if (lib.fade_state() == 0) {
            if (IsDemo(flow)) {
                lib.countdown_start();
                state = s.countdown;
            } else {
                state = s.page;
            }
        }
    } else if (state == s.page) {
        const int32_t answer = lib.page_answer(flow.page);
        if (answer == 1) {
            FadeTo(kWhite, 20);
            Call(o.start_chosen);
            lib.stop_music(40);
            lib.play_sound(53003);
            state = s.to_play;
        } else if (answer == 2) {
            *flow.result = 0;
            *flow.leave_view = kMgViewPage;
            FadeTo(kWhite, 10);
            lib.event_effect(3);
            state = s.leave_fade;
        }
    } else if (state == s.to_play) {
        Call(o.to_play_step);
        if (lib.fade_state() == 1) {
            Call(o.play_ready);
            lib.fade_in(20);
            lib.countdown_start();
            state = s.countdown;
        }
    } else if (state == s.countdown) {
        if (MgOverlay_StepPause(flow)) {
            Call(o.countdown_step);
        }
    } else if (state == s.play) {
        if (MgOverlay_StepPause(flow)) {
            Call(o.play_step);
        }
    } else if (state == s.banner) {
        Call(o.banner_step);
        if (lib.result_update(flow.banner) == 1) {
            if (flow.context->kind == kMgKindBoard) {
                FadeTo(kWhite, 10);
                *flow.result = 2;
                *flow.leave_view = kMgViewGame;
                state = s.leave_fade;
            } else {
                lib.after_menu_reset();
                state = s.after_menu;
            }
        }
    } else if (state == s.after_menu) {
        const int32_t answer = lib.after_menu_update();
        if (answer == 1) {
            FadeTo(kBlack, 10);
            *flow.leave_view = kMgViewAfterMenu;
            state = s.replay_fade;
        } else if (answer == 2 || answer == 3) {
            *flow.result = answer - 2;
            *flow.leave_view = kMgViewAfterMenu;
            FadeTo(kWhite, 10);
            state = s.leave_fade;
        }
    } else if (state == s.replay_fade) {
        if (lib.fade_state() == 1) {
            Call(o.replay_reset);
            state = s.replay_restart;
            lib.fade_in(10);
        }
    } else if (state == s.replay_restart) {
        state = s.opening;
    } else if (state == s.leave_fade) {
        if (lib.fade_state() == 1) {
            state = s.end;
        }
    } else if (state != s.end && o.custom_step != nullptr) {
        state = o.custom_step(state);
    }
}

}  // namespace

MgOverlayServices MgOverlay_LibraryServices() {
    MgOverlayServices s{};
    s.fade_state = Screen_GetFadeState;
    s.set_fill = Screen_SetFillColor;
    s.fade_in = Screen_FadeIn;
    s.fade_out = Screen_FadeOut;
    s.page_answer = MgIntro_ReadStartOrBack;
    s.pause_update = MgPause_Update;
    s.pause_open = MgPause_IsPaused;
    s.countdown_update = MgCountdown_Update;
    s.countdown_start = MgCountdown_Start;
    s.result_update = MgResult_Update;
    s.after_menu_reset = MgAfterMenu_Reset;
    s.after_menu_update = MgAfterMenu_Update;
    s.demo_update = MgDemo_Update;
    s.marker_update = MgMarker_Update;
    s.stop_music = StopMusic;
    s.play_sound = PlaySound;
    s.event_effect = EventEffect;
    return s;
}

MgOverlayServices gMgOverlayServices = MgOverlay_LibraryServices();

float MgOverlay_FrameRateFactor(const MgOverlay& overlay) {
    if (overlay.pal_factor == 0.0f) {
        return 1.0f;
    }
    const float factors[2] = {overlay.pal_factor, 1.0f};
    return factors[Video_GetFrameRate() == 60 ? 1 : 0];
}

bool MgOverlay_StepPause(MgOverlayFlow& flow) {
    if (IsDemo(flow)) {
        return true;
    }
    *flow.freeze = 1;
    const int32_t answer = gMgOverlayServices.pause_update();
    if (answer == 0 || answer == 2) {
        *flow.freeze = 0;
    } else if (answer == 3 || answer == 4) {
        *flow.state = flow.overlay->states.leave_fade;
        MgOverlay_Leave(flow, answer - 3, kMgViewPause);
        return false;
    }
    return true;
}

void MgOverlay_Leave(MgOverlayFlow& flow, int32_t result, int32_t leave_view) {
    *flow.result = result;
    *flow.leave_view = leave_view;
    *flow.state = flow.overlay->states.leave_fade;
    FadeTo(kWhite, 10);
}

int32_t MgOverlay_Step(MgOverlayFlow& flow) {
    const MgOverlayServices& lib = gMgOverlayServices;
    if (IsDemo(flow) && lib.demo_update(flow.demo) != 0) {
        *flow.state = flow.overlay->states.end;
        *flow.result = 3;
    }
    if (lib.pause_open() == 0) {
        lib.countdown_update();
    }
    StepState(flow);
    lib.marker_update(flow.markers);
    Call(flow.overlay->after_step);
    return *flow.state;
}

uint32_t MgOverlay_Views(const MgOverlayFlow& flow) {
    const MgOverlayStates& s = flow.overlay->states;
    const int32_t state = *flow.state;
    uint32_t views = 0;
    if (state == s.opening || state == s.page || state == s.to_play) {
        views = IsDemo(flow) ? 0 : kMgDrawPage;
    } else if (state == s.countdown || state == s.play) {
        views = kMgDrawHud | kMgDrawPause;
    } else if (state == s.after_menu) {
        views = kMgDrawHud | kMgDrawAfterMenu;
    } else if (state == s.banner) {
        views = kMgDrawHud | kMgDrawBanner;
    } else if (state == s.leave_fade || state == s.replay_fade) {
        switch (*flow.leave_view) {
        case kMgViewPage: views = kMgDrawPage; break;
        case kMgViewGame: views = kMgDrawHud; break;
        case kMgViewAfterMenu: views = kMgDrawHud | kMgDrawAfterMenu; break;
        case kMgViewPause: views = kMgDrawHud | kMgDrawPause; break;
        default: break;
        }
    }
    if (IsDemo(flow)) {
        views |= kMgDrawDemo;
    }
    return views;
}

void MgOverlay_Draw(MgOverlayFlow& flow, void (*draw_scene)()) {
    Screen_BeginDraw();
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
    Call(draw_scene);
    const uint32_t views = MgOverlay_Views(flow);
    if ((views & kMgDrawPage) != 0) {
        MgIntro_Draw(flow.page);
    }
    if ((views & kMgDrawHud) != 0) {
        Call(flow.overlay->draw_hud);
    }
    if ((views & kMgDrawPause) != 0) {
        MgPause_Draw();
    }
    if ((views & kMgDrawAfterMenu) != 0) {
        MgAfterMenu_Draw();
    }
    if ((views & kMgDrawBanner) != 0) {
        MgResult_Draw(flow.banner);
    }
    if ((views & kMgDrawDemo) != 0) {
        MgDemo_Draw(flow.demo);
    }
    Screen_PresentFrame();
}

uint32_t MgOverlay_Run(MgOverlayFlow& flow, MgContext* context) {
    const MgOverlay& o = *flow.overlay;
    if (o.push_first != 0) {
        Heap_PushRegion(o.heap_tag);
    }
    flow.context = context;
    if (context->kind == kMgKindDemo) {
        Sound_HandleControlId(4095);
    }
    if (o.push_first == 0) {
        Heap_PushRegion(o.heap_tag);
    }
    Gfx_AllocDisplayLists(0x20000, 0);
    flow.screen = Screen_Create(0, o.push_first != 0 ? 0 : 1, o.frame_buffers, 1, 2, 1);
    Archive_OpenCommon(o.archive_bits);
    if (o.push_first != 0) {
        MgResult_Init(flow.banner, context);
        MgIntro_Init(o.layout, flow.page, context);
    } else {
        MgIntro_Init(o.layout, flow.page, context);
        MgResult_Init(flow.banner, context);
    }
    Call(o.load);
    const uint32_t fonts =
        o.printer_fonts == 255 ? 255 : (flow.page->preload | flow.banner->asset_flags | o.printer_fonts);
    Text_CreatePrinter(int32_t(fonts), 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    MgCountdown_Init();
    if (o.stopwatch != 0) {
        MgTimer_Init();
    }
    MgAfterMenu_Init(context);
    Call(o.setup);
    Screen_Open(flow.screen);
    Screen_PresentBlankFrames(2);
    if (context->kind == kMgKindDemo) {
        Call(o.demo_models);
    }
    Screen_FadeIn(10);
    const int32_t end = o.states.end;
    while (*flow.state != end) {
        if (o.order == kMgLoopDrawThenStep) {
            Call(o.pre_input);
            Input_ReadPads();
            Call(o.draw_frame);
            MgOverlay_Step(flow);
        } else {
            Input_ReadPads();
            MgOverlay_Step(flow);
            Call(o.draw_frame);
        }
    }
    Screen_Close();
    if (o.push_first != 0) {
        Input_ResetPads();
    }
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(o.heap_tag);
    MgGame_EndMusic(context);
    Sound_HandleControlId(4094);
    return uint32_t(*flow.result);
}

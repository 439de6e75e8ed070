// The mini-games' shared skeleton: set-up steps, run loop, frame step by the game's rules, pause,
// leave, drawing by state and tear-down.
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
#include "models/scene_draw.h"
#include "sound/game_sound.h"

namespace {

// Runs a mini-game from set-up to tear-down, with the game described by a table of state numbers,
// rules and optional callbacks. MgOverlay_Run opens the screen and data inside a heap region, then
// loops until *flow.state is the table's end state. In each frame MgOverlay_Step reads the menus
// and fades through gMgOverlayServices and moves the state on, and MgOverlay_Draw picks what to
// show from that same state. Leaving takes two stages: MgOverlay_Leave stores the result and
// starts a fade, and the end state follows when the fade is done.
constexpr uint16_t kWhite = 0xFFFF;
// Colours are 16-bit with alpha in the lowest bit, so this is opaque black, where 0 is black with
// no alpha.
constexpr uint16_t kBlack = 0x0001;

// StepState reaches this and the next two through the services table, not directly.
void StopMusic(int32_t time) {
    Sound_StopMusic(time);
}

void PlaySound(SoundRequest id) {
    Sound_Play(id);
}

void EventEffect(int32_t event) {
    Sound_PlayEventEffect(event);
}

// The context is null until MgOverlay_Open stores it; such a flow counts as no demo.
bool IsDemo(const MgOverlayFlow& flow) {
    return flow.context != nullptr && flow.context->kind == kMgKindDemo;
}

// A null entry in the game's table means the game has nothing to do at that point.
void Call(void (*step)()) {
    if (step != nullptr) {
        step();
    }
}

// The fill colour is set first, so the fade runs to it from its first frame.
void FadeTo(uint16_t colour, int32_t frames) {
    gMgOverlayServices.set_fill(colour);
    gMgOverlayServices.fade_out(frames);
}

// The kMgFlowNext countdown's pause menu, read only while no fade runs: true when the countdown's
// own step runs this frame.
bool CountdownPause(MgOverlayFlow& flow) {
    const MgOverlayServices& lib = gMgOverlayServices;
    // A running fade leaves the menu unread but does not hold the countdown.
    if (lib.fade_state() != 0) {
        return true;
    }
    const int32_t answer = lib.pause_update();
    // Answers 3 and 4 leave with result 0 and 1.
    if (answer == 3 || answer == 4) {
        MgOverlay_Leave(flow, answer - 3, kMgViewPause);
        return false;
    }
    // Answer 1 holds the countdown step unless the game's table asks for it to go on.
    return answer != 1 || flow.overlay->pause_keeps_countdown != 0;
}

// The kMgFlowNext play: the game's step while the pause menu answers 0 or 2.
void PlayWithPause(MgOverlayFlow& flow) {
    const int32_t answer = gMgOverlayServices.pause_update();
    if (answer == 0 || answer == 2) {
        // Answer 1 matches neither branch, so the game stands still while the menu is up.
        Call(flow.overlay->play_step);
    } else if (answer == 3 || answer == 4) {
        MgOverlay_Leave(flow, answer - 3, kMgViewPause);
    }
}

// The word is read back by the kMgFlowNext views and by nothing else here. Flows under the other
// rules may leave the pointer null; kMgFlowNext needs it set.
void SetDrawWord(MgOverlayFlow& flow, uint8_t word) {
    if (flow.draw_word != nullptr) {
        *flow.draw_word = word;
    }
}

// One branch runs per call. The state numbers come from the game's table, hence comparisons in
// place of a switch; if two names share a number, the earlier branch takes it. state refers to
// *flow.state itself, so a callback that writes the state is seen at once.
void StepState(MgOverlayFlow& flow) {
    const MgOverlay& o = *flow.overlay;
    const MgOverlayStates& s = o.states;
    const MgOverlayServices& lib = gMgOverlayServices;
    const bool next_rules = o.rules == kMgFlowNext;
    int32_t& state = *flow.state;
    if (state == s.opening) {
        SetDrawWord(flow, kMgShowPage);
        // With a fade-in of its own a demo starts at once; without one it waits for the running
        // fade. Either way it skips the page.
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
        Call(o.page_step);
        const int32_t answer = lib.page_answer(flow.page);
        if (answer == 1) {
            // The fade starts here, and to_play then waits for it to cover the screen.
            FadeTo(kWhite, 20);
            Call(o.start_chosen);
            lib.stop_music(40);
            lib.play_sound(kSoundRequestStart);
            state = s.to_play;
        } else if (answer == 2) {
            MgOverlay_Leave(flow, 0, kMgViewPage);
            lib.event_effect(3);
        }
    } else if (state == s.to_play) {
        Call(o.to_play_step);
        if (lib.fade_state() == 1) {
            // The screen is covered at this point, so play_ready can change the scene unseen
            // before the fade back in.
            Call(o.play_ready);
            lib.fade_in(20);
            lib.countdown_start();
            state = s.countdown;
        }
    } else if (state == s.countdown) {
        SetDrawWord(flow, 0);
        // This branch and the play branch do not move the state on themselves; going from
        // countdown to play and from play to banner is left to the game's callbacks.
        if (next_rules ? CountdownPause(flow) : MgOverlay_StepPause(flow)) {
            Call(o.countdown_step);
        }
    } else if (state == s.play) {
        if (next_rules) {
            PlayWithPause(flow);
        } else if (MgOverlay_StepPause(flow)) {
            Call(o.play_step);
        }
    } else if (state == s.banner) {
        Call(o.banner_step);
        if (lib.result_update(flow.banner) == 1) {
            // A board game has no after-game menu: it leaves at once with result 2.
            if (flow.context->kind == kMgKindBoard) {
                MgOverlay_Leave(flow, 2, kMgViewGame);
            } else {
                if (!next_rules) {
                    lib.after_menu_reset();
                }
                state = s.after_menu;
            }
        }
        // Runs on the frame that leaves the banner as well, when the state has already changed.
        Call(o.banner_after);
    } else if (state == s.after_menu) {
        SetDrawWord(flow, kMgShowAfterMenu);
        Call(o.after_menu_step);
        const int32_t answer = lib.after_menu_update();
        if (answer == 1) {
            // A replay fades out under the view stored below, and *flow.next records that the fade
            // leads back to the opening.
            FadeTo(next_rules ? 0 : kBlack, 10);
            if (flow.leave_view != nullptr) {
                *flow.leave_view = kMgViewAfterMenu;
            }
            if (flow.next != nullptr) {
                *flow.next = s.opening;
            }
            state = s.replay_fade;
        } else if (answer == 2 || answer == 3) {
            // Answers 2 and 3 become results 0 and 1.
            MgOverlay_Leave(flow, answer - 2, kMgViewAfterMenu);
        }
    } else if (state == s.replay_fade && (flow.next == nullptr || *flow.next == s.opening)) {
        // When a game gives replay_fade and leave_fade the same number, *flow.next tells them
        // apart: MgOverlay_Leave stores the end state there, this branch is passed over, and
        // leave_fade below takes it.
        Call(o.replay_fade_step);
        if (lib.fade_state() == 1) {
            if (next_rules) {
                state = s.replay_restart;  // the next state is taken before the reset
            }
            // Under the other rules the reset still sees replay_fade. The assignment after it
            // overrides any state the reset stored.
            Call(o.replay_reset);
            state = s.replay_restart;
            lib.fade_in(10);
        }
    } else if (state == s.replay_restart) {
        // This state lasts one step; the opening then waits for the fade-in to finish.
        state = s.opening;
    } else if (state == s.leave_fade) {
        if (lib.fade_state() == 1) {
            state = s.end;
        }
    } else if (state != s.end && o.custom_step != nullptr) {
        // States the table does not name belong to the game, which answers with the next one. The
        // end state is kept out, so a finished game is not started again from here.
        state = o.custom_step(state);
    }
}

}  // namespace

// Fills the table with the library's own functions. It covers what stepping asks for; drawing,
// set-up and tear-down call the library directly, apart from the pause test.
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

// Read afresh at each step, so replacing an entry takes effect at the next call.
MgOverlayServices gMgOverlayServices = MgOverlay_LibraryServices();

// A pal_factor of 0 means the game does not scale. Otherwise 60 frames a second gives 1, and any
// other rate gives the factor: with 1.2, a 50-frame display gets 1.2.
float MgOverlay_FrameRateFactor(const MgOverlay& overlay) {
    if (overlay.pal_factor == 0.0f) {
        return 1.0f;
    }
    const float factors[2] = {overlay.pal_factor, 1.0f};
    return factors[Video_GetFrameRate() == 60 ? 1 : 0];
}

// Sets *flow.freeze before the menu is read and clears it on answers 0 and 2. On answer 1 it stays
// set but the function still returns true, so the game's step goes on being called while paused
// and has to look at freeze itself. False comes back only when the player leaves. A demo returns
// before freeze is touched.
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

// The game does not stop here: StepState turns leave_fade into the end state once the fade is
// done. leave_view keeps the screen the player left on show during that fade, and next stops the
// fade being taken for a replay.
void MgOverlay_Leave(MgOverlayFlow& flow, int32_t result, int32_t leave_view) {
    *flow.result = result;
    if (flow.leave_view != nullptr) {
        *flow.leave_view = leave_view;
    }
    *flow.state = flow.overlay->states.leave_fade;
    if (flow.next != nullptr) {
        *flow.next = flow.overlay->states.end;
    }
    FadeTo(kWhite, 10);
}

int32_t MgOverlay_Step(MgOverlayFlow& flow) {
    const MgOverlay& o = *flow.overlay;
    const MgOverlayServices& lib = gMgOverlayServices;
    const bool next_rules = o.rules == kMgFlowNext;
    // A demo that is over ends before the frame's step, and StepState then does nothing in the end
    // state. Under kMgFlowNext the test comes after the step and overrides whatever state and
    // result it left.
    if (!next_rules && IsDemo(flow) && lib.demo_update(flow.demo) != 0) {
        *flow.state = o.states.end;
        *flow.result = 3;
    }
    Call(o.before_step);
    // The countdown moves before the state step, so the game's callbacks see this frame's count.
    // An open pause menu holds it.
    if (lib.pause_open() == 0) {
        lib.countdown_update();
    }
    StepState(flow);
    lib.marker_update(flow.markers);
    if (next_rules && lib.demo_update(flow.demo) != 0) {
        *flow.result = 3;
        *flow.state = o.states.end;
    }
    Call(o.after_step);
    // Read last, since after_step may have changed it.
    return *flow.state;
}

namespace {

// The kMgFlowNext views: the draw word's page or after-game menu, the HUD without the page, the
// banner in its state, the pause menu while open.
uint32_t NextRulesViews(const MgOverlayFlow& flow) {
    const MgOverlay& o = *flow.overlay;
    const uint8_t word = *flow.draw_word;
    uint32_t views = 0;
    // The page hides the HUD unless the game's table asks for both.
    if ((word & kMgShowPage) == 0 || o.hud_with_page != 0) {
        views |= kMgDrawHud;
    }
    // A game without a banner_shown test has its banner shown for the whole state.
    if (*flow.state == o.states.banner && (o.banner_shown == nullptr || o.banner_shown())) {
        views |= kMgDrawBanner;
    }
    if ((word & kMgShowPage) != 0) {
        views |= kMgDrawPage;
    }
    if ((word & kMgShowAfterMenu) != 0) {
        views |= kMgDrawAfterMenu;
    }
    if (gMgOverlayServices.pause_open() != 0) {
        views |= kMgDrawPause;
    }
    return views;
}

}  // namespace

uint32_t MgOverlay_Views(const MgOverlayFlow& flow) {
    const MgOverlayStates& s = flow.overlay->states;
    const int32_t state = *flow.state;
    uint32_t views = 0;
    // A game with its own step does its own choosing, so even the demo view is left out.
    if (flow.overlay->own_step != nullptr) {
        return 0;
    }
    if (flow.overlay->rules == kMgFlowNext) {
        views = NextRulesViews(flow);
    } else if (state == s.opening || state == s.page || state == s.to_play) {
        views = IsDemo(flow) ? 0u : uint32_t(kMgDrawPage);
    } else if (state == s.countdown || state == s.play) {
        // The pause view is asked for whether or not the menu is open.
        views = kMgDrawHud | kMgDrawPause;
    } else if (state == s.after_menu) {
        views = kMgDrawHud | kMgDrawAfterMenu;
    } else if (state == s.banner) {
        views = kMgDrawHud | kMgDrawBanner;
    } else if (state == s.leave_fade || state == s.replay_fade) {
        // The state no longer tells which screen was up, so the stored view does. These rules
        // therefore need flow.leave_view set.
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

// The scene and draw_scene come first and the chosen views go over them, all between
// Screen_BeginDraw and Screen_PresentFrame.
void MgOverlay_Draw(MgOverlayFlow& flow, void (*draw_scene)()) {
    const MgOverlay& o = *flow.overlay;
    Screen_BeginDraw();
    if (o.rules == kMgFlowNext) {
        Gfx_ClearScreen(&gGfxWritePos, o.clear_colour);
    }
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
    if (flow.scene_root != nullptr) {
        // With the menu open the scene is still drawn but not advanced, so it stands still behind
        // it.
        if (gMgOverlayServices.pause_open() == 0) {
            Scene_NextFrame();
        }
        // flow.scene_root points at the game's own root pointer, which may be null while there is
        // no scene.
        if (*flow.scene_root != nullptr) {
            Scene_DrawRoot(*flow.scene_root);
        }
    }
    Call(draw_scene);
    // In this order; the views of one state never overlap but for the HUD under the page, the
    // pause menu, the after-game menu or the banner.
    const uint32_t views = MgOverlay_Views(flow);
    if ((views & kMgDrawHud) != 0) {
        Call(o.draw_hud);
    }
    if ((views & kMgDrawBanner) != 0) {
        MgResult_Draw(flow.banner);
    }
    if ((views & kMgDrawPage) != 0) {
        MgIntro_Draw(flow.page);
    }
    if ((views & kMgDrawAfterMenu) != 0) {
        MgAfterMenu_Draw();
    }
    if ((views & kMgDrawPause) != 0) {
        MgPause_Draw();
    }
    if ((views & kMgDrawDemo) != 0) {
        MgDemo_Draw(flow.demo);
    }
    Screen_PresentFrame();
}

// True on event 2 alone, the moment of the go sound, so a caller can start play on it.
bool MgOverlay_CountdownSounds(SoundRequest count_sound, SoundRequest go_sound) {
    if (MgCountdown_GetEvent() == 1) {
        Sound_Play(count_sound);
    } else if (MgCountdown_GetEvent() == 2) {
        Sound_Play(go_sound);
        return true;
    }
    return false;
}

namespace {

// MgOverlay_Open walks the list until kMgSetupEnd, so a list needs that entry last. The page and
// banner come before the printer because its fonts are gathered from both.
constexpr MgSetupStep kPageFirst[] = {kMgSetupScreen,  kMgSetupArchive, kMgSetupPage,    kMgSetupBanner, kMgSetupLoad,
                                      kMgSetupPrinter, kMgSetupSegment, kMgSetupLibrary, kMgSetupGame,   kMgSetupEnd};
// Taken when push_first is set; it differs from the list above in the order of page and banner.
constexpr MgSetupStep kBannerFirst[] = {kMgSetupScreen,  kMgSetupArchive, kMgSetupBanner,  kMgSetupPage, kMgSetupLoad,
                                        kMgSetupPrinter, kMgSetupSegment, kMgSetupLibrary, kMgSetupGame, kMgSetupEnd};

void CreatePrinter(uint32_t fonts) {
    Text_CreatePrinter(int32_t(fonts), 0);
}

void SetupStep(MgOverlayFlow& flow, MgSetupStep step) {
    const MgOverlay& o = *flow.overlay;
    MgContext* context = flow.context;
    switch (step) {
    case kMgSetupScreen:
        // 0 in the game's table asks for the default size.
        Gfx_AllocDisplayLists(o.display_lists != 0 ? o.display_lists : 0x20000, 0);
        flow.screen = Screen_Create(0, o.push_first != 0 ? 0 : 1, o.frame_buffers, 1, 2, 1);
        break;
    case kMgSetupArchive: Archive_OpenCommon(o.archive_bits); break;
    case kMgSetupPage: MgIntro_Init(o.layout, flow.page, context); break;
    case kMgSetupBanner: MgResult_Init(flow.banner, context); break;
    case kMgSetupLoad: Call(o.load); break;
    case kMgSetupPrinter:
        // 255 is passed on alone. Otherwise the bits are joined: a page with 1, a banner with 4
        // and a game with 2 ask for 7.
        CreatePrinter(o.printer_fonts == 255 ? 255 : flow.page->preload | flow.banner->asset_flags | o.printer_fonts);
        break;
    case kMgSetupPagePrinter: CreatePrinter(flow.page->preload | o.printer_fonts); break;
    case kMgSetupFontPrinter: CreatePrinter(o.printer_fonts); break;
    case kMgSetupSegment: Seg_LoadFile(1, 0x446E30, 0x447D00, 0); break;
    case kMgSetupLibrary:
        MgCountdown_Init();
        if (o.stopwatch != 0) {
            MgTimer_Init();
        }
        MgAfterMenu_Init(context);
        break;
    case kMgSetupStickPads:
        // Slots without a pad are null and are passed over.
        for (InputPad* pad : Input_PlayerPad) {
            if (pad != nullptr) {
                Input_EnableStickAsDpad(pad);
            }
        }
        break;
    case kMgSetupGame: Call(o.setup); break;
    case kMgSetupEnd: break;
    }
}

}  // namespace

void MgOverlay_Open(MgOverlayFlow& flow, MgContext* context) {
    const MgOverlay& o = *flow.overlay;
    flow.context = context;
    const MgSetupStep* steps = o.setup_order != nullptr ? o.setup_order : o.push_first != 0 ? kBannerFirst : kPageFirst;
    for (; *steps != kMgSetupEnd; steps++) {
        SetupStep(flow, *steps);
    }
    Screen_Open(flow.screen);
}

uint32_t MgOverlay_Run(MgOverlayFlow& flow, MgContext* context) {
    const MgOverlay& o = *flow.overlay;
    // The region is pushed before or after the demo's sound call, depending on the game, but in
    // both cases before MgOverlay_Open, so what the set-up allocates falls inside it.
    if (o.push_first != 0) {
        Heap_PushRegion(o.heap_tag);
    }
    if (context->kind == kMgKindDemo) {
        Sound_HandleControlId(kSoundRequestRestartEffects);
    }
    if (o.push_first == 0) {
        Heap_PushRegion(o.heap_tag);
    }
    MgOverlay_Open(flow, context);
    Screen_PresentBlankFrames(2);
    if (context->kind == kMgKindDemo) {
        Call(o.demo_models);
    }
    Screen_FadeIn(10);
    const int32_t end = o.states.end;
    // A state that is already at the end skips the loop and goes straight to the tear-down.
    while (*flow.state != end) {
        // In this order a frame shows the state left by the step before, and the end state itself
        // is not drawn. The other order draws after the step, the last one included.
        if (o.order == kMgLoopDrawThenStep) {
            Call(o.pre_input);
            Input_ReadPads();
            Call(o.draw_frame);
        } else {
            Input_ReadPads();
        }
        // An own step replaces MgOverlay_Step whole, so pause, countdown, markers and demo end are
        // then the game's to handle.
        if (o.own_step != nullptr) {
            *flow.state = o.own_step(*flow.state);
        } else {
            MgOverlay_Step(flow);
        }
        if (o.order == kMgLoopStepThenDraw) {
            Call(o.draw_frame);
        }
    }
    // The screen closes before the printer, archive and display lists it draws from are given up,
    // and the region they were made in is popped after them.
    Screen_Close();
    if (o.push_first != 0) {
        Input_ResetPads();
    }
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(o.heap_tag);
    MgGame_EndMusic(context);
    Sound_HandleControlId(kSoundRequestStopEffects);
    // Without a result pointer the answer is 0, the same as a stored result of 0.
    return flow.result != nullptr ? uint32_t(*flow.result) : 0;
}

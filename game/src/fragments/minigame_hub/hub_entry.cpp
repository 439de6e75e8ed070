// The hub's entry (its heap region "MGSE", the seed through the cross-check hook, the screen), the
// set-up by play_mode (0 the menu, 1 the game select, 2 the board, 3-4 the menu, 5-6 the quiz
// set-up), the frame loop, the phase machine, the creature load and the backdrop with its
// nine-frame cross-fade. The layouts cannot name the five scene roots (their places in the data are
// not known): the hub links them under its scene's deepest layers node (MgHub_LinkUnderLayers,
// which the hand's and the player page's tag scenes use too: a model hung beside the layer group is
// never drawn). The hub's four group roots are an overlay variable of "fragment63": each load of
// the image finds them empty (a run that leaves for a game from the board's select leaves its pools
// hung under them, in the heap it pops).
#include <algorithm>
#include <cstring>

#include "data/save.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_context.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/overlay_variables.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "pending/pending.h"
#include "port/runtime/clock.h"
#include "sound/game_sound.h"

using namespace MgCommands;

// The one state of the hub, which the functions below reach directly. It is static, so it outlives
// the heap region of a run; its pointers into that region do not.
MgHubState gMgHubState;
GraphNode gMgHubRoots[4];
// Empty at every load of the image: what the last run hung under them lived in its heap.
OVERLAY_VARIABLE("fragment63", gMgHubRoots);

namespace {

constexpr int32_t kSplitSprite = 418;

// Bits 0 to 3 of humans stand for the four players. With all four human the level page is left
// out, both on the way forward and on the way back.
bool AllHuman(const MgContext* c) {
    return (c->humans & 15) == 15;
}

// Links the five scene roots under the deepest layers node of the hub's scene (their places in
// the hub's data are not known, so the layout cannot name them).
void LinkRoots(GraphNode* scene, HeapArena* arena) {
    MgHub_LinkUnderLayers(scene, arena, &gSceneRoot1);
    for (GraphNode& root : gMgHubRoots) {
        MgHub_LinkUnderLayers(scene, arena, &root);
    }
}

void Setup(MgHubState& h) {
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        // A layout whose first four bytes are all zero is taken as absent and not built. A plain
        // group then serves as the scene, so that LinkRoots still has a node to hang the roots
        // under.
        if ((gMgHubMainGeo[0] | gMgHubMainGeo[1] | gMgHubMainGeo[2] | gMgHubMainGeo[3]) != 0) {
            h.scene = Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(gMgHubMainGeo));
        }
        if (h.scene == nullptr) {
            h.scene = GraphNode_InitGroup(arena, nullptr);
        }
        LinkRoots(h.scene, arena);
        Heap_TrimArena(arena);
    }
    // May be null, as may the scene when no arena was free. MgHub_Update and MgHub_DrawScene test
    // for this and skip their work.
    h.camera_node = h.scene != nullptr ? GraphNode_FindCamera(h.scene) : nullptr;
    MgPad_Init(&h.pad, h.context);
    h.pad.count = 0;
    Sprite_LoadFile(kSplitSprite);
    for (const void*& picture : h.backdrop_picture) {
        picture = Archive_GetRomt8File(18);
    }
    h.backdrop = 0;
    h.backdrop_prev = 0;
    h.backdrop_fade = 0;
    // The roots are made empty groups before the HUD, the pointer and the pages are set up, since
    // those may hang models under them. The links made above hold the roots' addresses, so later
    // children are reached through them.
    Scene_InitRoots();
    for (GraphNode& root : gMgHubRoots) {
        GraphNode_InitGroup(nullptr, &root);
    }
    MgHubHud_InitScene();
    h.hud_on_top = 1;
    MgHubPointer_Init(&h.pointer);
    switch (h.context->play_mode) {
        case 0:
            // The pages must be opened first: this initialises h.menu, which MgHub_EnterMenu then
            // starts.
            MgHub_OpenMenuPages();
            MgHub_EnterMenu();
            Music_Start(72);
            break;
        case 1:
            h.backdrop = 1;
            // A fade of 9 counts as finished, so the select's backdrop stands at once.
            // MgHub_SetBackdrop would restart the cross-fade from backdrop 0.
            h.backdrop_fade = 9;
            h.phase = kMgHubSelect;
            MgHubSelect_Open(&h.select, h.context);
            MgHubSelect_Start(&h.select, uint32_t(MgHub_FirstHuman(h.context)));
            MgHub_EnsureMusic();
            break;
        case 2:
            h.backdrop = 1;
            h.backdrop_fade = 9;
            MgHub_EnterBoard();
            break;
        case 3:
        case 4:
            MgHub_OpenMenuPages();
            MgHub_EnterMenu();
            MgHub_EnsureMusic();
            break;
        case 5:
        case 6:
            h.phase = kMgHubQuizSetup;
            MgHubQuizSetup_Start(&h.quiz_setup, h.context);
            MgHub_EnsureMusic();
            break;
        default:
            break;
    }
}

// After the level or the creature load: board or free play go on; other kinds stay.
bool GoOnFromLevel(MgHubState& h) {
    if (h.context->kind == 1) {
        // The menu pages' heap region is popped before the next page makes its own allocations,
        // which keeps the regions nested.
        MgHub_CloseMenuPages();
        MgHub_EnterBoard();
        return true;
    }
    if (h.context->kind == 0) {
        MgHub_CloseMenuPages();
        MgHub_EnterSelect();
        return true;
    }
    return false;
}

void StartCreatureLoad(MgHubState& h) {
    const MgContext* c = h.context;
    const uint32_t usable = GbCart_GetUsableMask();
    for (int p = 0; p < 4; p++) {
        // The message is needed only when a cartridge will really be read: the player is human,
        // the slot is not loaded yet and the port is usable. With humans 0b0011 and usable 0b0010,
        // port 0 fails the last test and port 1, if not loaded, sets it. One match is enough.
        if ((c->humans & (1 << p)) != 0 && (c->slots[p].flags & kMgCartLoaded) == 0 && (usable & (1u << p)) != 0) {
            MgHubHud_SetMessage(6);
            MgHubHud_SetButtons(0);
            break;
        }
    }
    h.phase = kMgHubCreatureLoad;
    // The pad reader's count serves as the frame counter of the creature load phase and must start
    // at 0 here.
    h.pad.count = 0;
}

void StepCreatureLoad(MgHubState& h) {
    const int32_t old = h.pad.count++;
    // The first four updates (old 0 to 3) only wait, so the message is on screen before the load
    // runs in the fifth.
    if (old < 4) {
        return;
    }
    MgCtx_LoadCreatures(h.context, h.context->humans, 1);
    if (!AllHuman(h.context)) {
        MgHub_EnterLevel();
    } else {
        GoOnFromLevel(h);
    }
}

// Keeps the result for the entry to return and starts a short fade. From then on the loop only
// draws, so no phase is updated again and the result stays as set.
void LeaveFor(MgHubState& h, uint32_t result) {
    h.result = result;
    h.loop_state = kMgHubLeaving;
    Screen_FadeOut(5);
}

// Paints one full-screen backdrop: 0 a picture, 1 a sprite with its mirror image, 2 plain black.
// An alpha below 255 is put into the colour registers first, so that it can be laid over the
// backdrop already drawn.
void DrawBackdropKind(MgHubState& h, int32_t kind, int32_t alpha) {
    switch (kind) {
        case 0:
            if (alpha < 255) {
                Emit(0xFB000000u, 0xFFFFFF00u | uint32_t(alpha));
            }
            if (h.backdrop_picture[0] != nullptr) {
                Gfx_DrawBackground(h.backdrop_picture[0]);
            }
            break;
        case 1: {
            CallList(kSprite2dSetup);
            if (alpha < 255) {
                Emit(0xFB000000u, 0xFFFFFF00u | uint32_t(alpha));
            }
            // The sprite holds only the left half; the right half is the same image flipped and
            // drawn from x 160.
            SpriteImage* half = Sprite_Get(kSplitSprite, 0);
            if (half != nullptr) {
                Sprite_Draw(0, 0, half, 0, 0);
                Sprite_DrawFlags(160, 0, half, 0, kSpriteFlipX, 0);
            }
            CallList(kSpriteClose);
            break;
        }
        case 2:
            CallList(kSprite2dSetup);
            if (alpha < 255) {
                // Black is blended through a primitive rectangle while fading, and written as a
                // plain fill once opaque.
                Emit(0xFA000000u, uint32_t(alpha));
                Gfx_DrawPrimRect(0, 0, 320, 240, 0, 0, 0);
            } else {
                Gfx_FillRect(&gGfxWritePos, 0, 0, 320, 240, 0x0001);
            }
            break;
        default:
            break;
    }
}

}  // namespace

// The deepest camera, scene or layers node down the first such child of each level: a model
// drawn from a scene layout has to hang under its layer group to be drawn at all.
void MgHub_LinkUnderLayers(GraphNode* scene, HeapArena* arena, GraphNode* root) {
    // Starts from the scene itself, so the root is still linked when no child of a fitting kind
    // exists.
    GraphNode* at = scene;
    for (GraphNode* n = scene; n != nullptr;) {
        GraphNode* next = nullptr;
        for (GraphNode* c = n->first_child; c != nullptr;) {
            if (c->kind == kNodeCamera || c->kind == kNodeScene || c->kind == kNodePerspLayers) {
                next = c;
                break;
            }
            c = c->next;
            // Siblings form a ring, so the walk ends when it is back at the first child; without
            // this test a level that has no match would loop forever.
            if (c == n->first_child) {
                break;
            }
        }
        if (next == nullptr) {
            break;
        }
        at = next;
        n = next;
    }
    if (at != nullptr && root != nullptr) {
        // The scene gets a link node from the arena instead of the root itself. Whatever is hung
        // under the root later is drawn through the link, and the root must stay valid as long as
        // the scene is drawn.
        GraphNode_AddChild(at, &GraphNode_InitLink(arena, nullptr, root)->node);
    }
}

// Runs the hub from set-up to teardown and returns the choice made, a game's number, kMgHubQuiz or
// kMgHubLeave. All that a run allocates belongs to the region pushed first and popped last.
uint32_t func_87E01424(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    Heap_PushRegion(HeapTag("MGSE"));
    Save_OpenBank(3);
    Sound_HandleControlId(kSoundRequestRestartEffects);
    Rand_SetSeed(xcheck_random(4, "func_87E01424", uint32_t(clock_get_time())));
    for (InputPad* pad : Input_PlayerPad) {
        if (pad != nullptr) {
            Input_EnableStickAsDpad(pad);
        }
    }
    Gfx_AllocDisplayLists(0x20000, 0);
    MgHubState& h = gMgHubState;
    // Every field the entry does not set keeps what the last run left (load-time contents).
    h.screen = Screen_Create(0, 0, 2, 1, 2, 1);
    gMgHub = &h;
    h.context = context;
    h.result = 0;
    h.scene = nullptr;
    h.phase = kMgHubMenu;
    h.loop_state = kMgHubFadingIn;
    MgFade_Init(&h.fader, h.screen);
    Archive_OpenCommon(295);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    MgHubHud_Init(&h.hud, context);
    // The HUD must be initialised before this, as it supplies the preload flags for the text
    // printer.
    Text_CreatePrinter(0x02 | h.hud.preload_flags, 0);
    MgCartSave_Open();
    MgHubHud_InitInlineImages();
    // The first page is built before the screen opens and fades in, so the first drawn frame is
    // complete.
    Setup(h);
    Screen_Open(h.screen);
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(5);
    h.loop_state = kMgHubFadingIn;
    for (;;) {
        // The pads are read only while the cartridge save's result is -1; at other times the pages
        // get no fresh input, while drawing goes on.
        if (MgCartSave_GetResult() == -1) {
            Input_ReadPads();
        }
        // While fading in, the hub is drawn but not updated, until the fade state is 0. Once
        // running, a phase may set the leaving state. After that it is drawn until the fade state
        // is 1, with one last frame before the loop ends.
        if (h.loop_state == kMgHubFadingIn) {
            if (Screen_GetFadeState() == 0) {
                h.loop_state = kMgHubRunning;
            }
        } else if (h.loop_state == kMgHubRunning) {
            MgHub_Update();
        } else if (Screen_GetFadeState() == 1) {
            MgHub_Draw();
            break;
        }
        MgHub_Draw();
    }
    Screen_Close();
    Input_ResetPads();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("MGSE"));
    // These globals must not keep pointing at the hub once its region is gone. The result can
    // still be read, since h is static.
    gMgHub = nullptr;
    gMgHubHud = nullptr;
    gMgHubPointer = nullptr;
    return h.result;
}

// Steps the current phase. Each page's update returns a number: one value means it is still open,
// the others say where to go, and the page is closed before the next phase is entered.
void MgHub_Update() {
    MgHubState& h = gMgHubState;
    if (h.camera_node != nullptr) {
        // The camera is brought up to date first because the pages' updates may ask
        // MgHub_GetSoundPan for a pan, which is worked out from it.
        MgCam_BuildMatrices(&h.camera, h.camera_node);
    }
    MgContext* c = h.context;
    switch (h.phase) {
        case kMgHubMenu: {
            const uint32_t a = MgHubMenu_Update(&h.menu);
            // 5 means the menu is still open. 0 and 1 go on to the players page with play_mode 1
            // or 2, 2 and 3 to the quiz set-up with submode 0 or 2, and any other value leaves the
            // hub.
            if (a == 5) {
                break;
            }
            MgHubMenu_Finish(&h.menu);
            switch (a) {
                case 0:
                    c->play_mode = 1;
                    MgHub_EnterPlayers();
                    break;
                case 1:
                    c->play_mode = 2;
                    MgHub_EnterPlayers();
                    break;
                case 2:
                    MgHub_CloseMenuPages();
                    MgHub_EnterQuizSetup(0);
                    break;
                case 3:
                    MgHub_CloseMenuPages();
                    MgHub_EnterQuizSetup(2);
                    break;
                default:
                    MgHub_Leave();
                    break;
            }
            break;
        }
        case kMgHubPlayers: {
            const uint32_t a = MgHubPlayers_Update(&h.players);
            if (a == 2) {
                break;
            }
            MgHubPlayers_Despawn(&h.players);
            // The cartridge watch runs only while the players page is open: MgHub_EnterPlayers
            // resumes it, and it is suspended here whether the page was confirmed or cancelled.
            MgCtx_SuspendCartWatch(c);
            if (a == 0) {
                StartCreatureLoad(h);
            } else {
                MgHub_EnterMenu();
            }
            break;
        }
        case kMgHubCreatureLoad:
            StepCreatureLoad(h);
            break;
        case kMgHubLevel: {
            const uint32_t a = MgHubLevel_Update(&h.level);
            if (a == 5) {
                break;
            }
            MgHubLevel_Despawn(&h.level);
            // 0 to 3 confirm a level and go on; any other closing value goes back to the players
            // page.
            if (a <= 3) {
                GoOnFromLevel(h);
            } else {
                MgHub_EnterPlayers();
            }
            break;
        }
        case kMgHubSelect: {
            const uint32_t a = MgHubSelect_Update(&h.select);
            if (a == 1) {
                MgHubSelect_Close(&h.select);
                MgHub_OpenMenuPages();
                // Going back takes the same path as going forward: the level page comes first
                // unless all four players are human.
                if (AllHuman(c)) {
                    MgHub_EnterPlayers();
                } else {
                    MgHub_EnterLevel();
                }
                MgHub_SetBackdrop(0);
            } else if (a == 0) {
                if (c->kind == 1) {
                    MgHubSelect_Close(&h.select);
                    MgHub_CloseMenuPages();
                    MgHub_EnterBoard();
                } else {
                    LeaveFor(h, uint32_t(uint8_t(c->game)));
                }
            }
            break;
        }
        case kMgHubBoard: {
            const uint32_t a = MgHubBoard_Update(&h.board);
            // 1 leaves for the chosen game, 2 steps back to the page that fits the kind of play,
            // and 3 returns to the main menu. For 2 and 3 the menu pages are opened again, because
            // they were closed on the way to the board.
            if (a == 1) {
                LeaveFor(h, uint32_t(uint8_t(c->game)));
            } else if (a == 2) {
                MgHub_OpenMenuPages();
                if (c->kind == 1) {
                    if (!AllHuman(c)) {
                        MgHub_EnterLevel();
                    } else {
                        MgHub_EnterPlayers();
                    }
                } else if (c->kind == 0) {
                    MgHub_EnterSelect();
                } else {
                    MgHub_EnterMenu();
                }
            } else if (a == 3) {
                MgHub_OpenMenuPages();
                MgHub_EnterMenu();
                MgHubPointer_StartCount();
            }
            break;
        }
        case kMgHubQuizSetup: {
            const uint32_t a = MgHubQuizSetup_Update(&h.quiz_setup);
            if (a == 0) {
                // 0 means the set-up is still open. 2 starts the quiz; any other value returns to
                // the menu, whose pages have to be opened again.
                break;
            }
            MgHubQuizSetup_Close(&h.quiz_setup);
            if (a == 2) {
                LeaveFor(h, kMgHubQuiz);
            } else {
                MgHub_OpenMenuPages();
                MgHub_EnterMenu();
            }
            break;
        }
        default:
            break;
    }
    // The HUD and the pointer are updated after the phase, so messages, buttons and pointer moves
    // set by a page take effect in the same frame.
    MgHubHud_Update();
    MgHubPointer_Update();
    MgFade_Update(&h.fader);
}

// Draws from back to front: backdrop, page and models, pointer, fade picture. The HUD goes either
// beneath the page or over everything including the fade, as hud_on_top says. The creature load
// has no page of its own, so only the common layers appear.
void MgHub_Draw() {
    MgHubState& h = gMgHubState;
    Screen_BeginDraw();
    MgHub_DrawBackdrop();
    // Depth is cleared after the backdrop, so that no model is hidden by depth left there.
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
    if (h.hud_on_top == 0) {
        MgHubHud_Draw();
    }
    switch (h.phase) {
        case kMgHubMenu:
            MgHubMenu_Draw(&h.menu);
            MgHub_DrawScene();
            break;
        case kMgHubPlayers:
            MgHubPlayers_Draw(&h.players);
            MgHub_DrawScene();
            break;
        case kMgHubLevel:
            MgHubLevel_Draw(&h.level);
            MgHub_DrawScene();
            break;
        case kMgHubSelect:
            MgHubSelect_Draw(&h.select);
            MgHub_DrawScene();
            break;
        case kMgHubQuizSetup:
            MgHubQuizSetup_Draw(&h.quiz_setup);
            MgHub_DrawScene();
            break;
        case kMgHubBoard:
            MgHubBoard_Draw(&h.board);
            break;
        default:
            break;
    }
    MgHubPointer_Draw();
    MgFade_DrawPicture(&h.fader);
    if (h.hud_on_top == 1) {
        MgHubHud_Draw();
    }
    MgCartSave_Draw();
    Screen_PresentFrame();
}

void MgHub_SetBackdrop(int32_t kind) {
    MgHubState& h = gMgHubState;
    // Asking for the current backdrop again does nothing, so pages can call this freely without
    // restarting the fade.
    if (kind != h.backdrop) {
        h.backdrop_prev = uint32_t(h.backdrop);
        h.backdrop = kind;
        h.backdrop_fade = 0;
    }
}

// Draws the old backdrop opaque and the new one over it with rising alpha: step 0 gives 0, step 4
// gives 113 and step 8 gives 226. From step 9 on only the new one is drawn, at 255.
void MgHub_DrawBackdrop() {
    MgHubState& h = gMgHubState;
    if (h.backdrop_fade >= 9) {
        DrawBackdropKind(h, h.backdrop, 255);
        return;
    }
    DrawBackdropKind(h, int32_t(h.backdrop_prev), 255);
    DrawBackdropKind(h, h.backdrop, int32_t(h.backdrop_fade * 255 / 9));
    h.backdrop_fade = std::min(h.backdrop_fade + 1, 9u);
}

void MgHub_SetHudUnder() {
    gMgHubState.hud_on_top = 0;
}
void MgHub_SetHudOnTop() {
    gMgHubState.hud_on_top = 1;
}

void MgHub_StartFade(int32_t kind, int32_t target, int32_t frames) {
    MgFade_Start(&gMgHubState.fader, kind, target, frames);
}

MgPadReader* MgHub_GetPadReader() {
    return &gMgHubState.pad;
}

void MgHub_GetSoundPan(const Vec3f* position, int8_t out[2]) {
    MgCam_GetSoundPan(&gMgHubState.camera, position, out);
}

int32_t MgHub_CountHumans(const MgContext* c) {
    int32_t n = 0;
    for (int p = 0; p < 4; p++) {
        n += (c->humans >> p) & 1;
    }
    return n;
}

// Returns the lowest human player, or -1 when there is none.
int32_t MgHub_FirstHuman(const MgContext* c) {
    for (int p = 0; p < 4; p++) {
        if ((c->humans & (1 << p)) != 0) {
            return p;
        }
    }
    return -1;
}

// Leaves track 72 alone when it is already playing, so moving between pages does not start it
// over.
void MgHub_EnsureMusic() {
    if (Music_GetCurrentTrack() != 72) {
        Music_Start(72);
    }
}

void MgHub_DrawScene() {
    Scene_NextFrame();
    if (gMgHubState.scene != nullptr) {
        Scene_DrawRoot(gMgHubState.scene);
    }
}

// Empties the static roots. They outlive the pages, while the models hung under them live in a
// page's heap region.
void MgHub_ClearSceneRoots() {
    MgScene_UnlinkChildren(&gSceneRoot1);
    for (GraphNode& root : gMgHubRoots) {
        MgScene_UnlinkChildren(&root);
    }
}

// The roots must be emptied before the pop, or they would still lead the next scene draw into
// freed memory. Page regions should be closed through here and not with Heap_PopRegion alone.
void MgHub_PopPageRegion(uint32_t tag) {
    MgHub_ClearSceneRoots();
    Heap_PopRegion(tag);
}

// Needs the menu pages to be open, as it only starts the menu and does not initialise it.
void MgHub_EnterMenu() {
    MgHubState& h = gMgHubState;
    h.phase = kMgHubMenu;
    MgHubMenu_Start(&h.menu);
    MgHub_SetBackdrop(0);
}

void MgHub_EnterPlayers() {
    MgHubState& h = gMgHubState;
    MgCtx_ResumeCartWatch(h.context);
    MgHubPlayers_Start(&h.players);
    h.phase = kMgHubPlayers;
}

void MgHub_EnterLevel() {
    MgHubState& h = gMgHubState;
    h.phase = kMgHubLevel;
    MgHubLevel_Start(&h.level);
}

void MgHub_EnterSelect() {
    MgHubState& h = gMgHubState;
    h.phase = kMgHubSelect;
    MgHubSelect_Open(&h.select, h.context);
    MgHubSelect_Start(&h.select, uint32_t(MgHub_FirstHuman(h.context)));
    MgHub_SetBackdrop(1);
}

void MgHub_EnterBoard() {
    MgHubState& h = gMgHubState;
    h.phase = kMgHubBoard;
    MgHubBoard_Start(&h.board, h.context);
}

void MgHub_EnterQuizSetup(int32_t submode) {
    MgHubState& h = gMgHubState;
    // The submode is stored before the set-up starts, because the set-up is handed the context.
    h.context->quiz_submode = submode;
    h.phase = kMgHubQuizSetup;
    MgHubQuizSetup_Start(&h.quiz_setup, h.context);
}

// Opens a heap region for the menu, players and level pages together. They stay initialised while
// the player moves between them, until MgHub_CloseMenuPages pops the region with the same tag.
void MgHub_OpenMenuPages() {
    MgHubState& h = gMgHubState;
    Heap_PushRegion(HeapTag("MFMS"));
    Sprite_LoadFile(260);
    Sprite_LoadFile(424);
    MgHubMenu_Init(&h.menu, h.context);
    MgHubPlayers_Init(&h.players, h.context);
    MgHubLevel_Init(&h.level, h.context);
}

void MgHub_CloseMenuPages() {
    MgHub_PopPageRegion(HeapTag("MFMS"));
}

// Leaves the hub without a game. Unlike LeaveFor it also stops the music, over the same 15 frames
// as the fade.
void MgHub_Leave() {
    MgHubState& h = gMgHubState;
    h.result = kMgHubLeave;
    h.loop_state = kMgHubLeaving;
    Screen_FadeOut(15);
    Sound_StopMusic(15);
}

// The options screen's entry and screen runs, its drawing and the idle model.
//
// The entry `Options_Main` (`game/link/fragment22.json`) in regions "OPTN" and "optn": the screen
// runs, the rule editor (fragment82, after fragment36) between them and the reopening with the rule
// editor's row moving back into place; the block of custom rule sets kept when the screen starts
// and put back after a leave without saving; without the bars' sprite file 247 there is no menu and
// the screen leaves as if left unchanged. The drawing (background, scene, bars, texts, pointer,
// questions) and the idle model (species 178 in a 128x128 model view, shown as a textured square
// after 15 seconds without A, B, up or down). The square's node callback has no known console
// address, so the synthetic image's geo layouts are empty.
#include <cstring>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/menu_library/dialog_draw.h"
#include "fragments/options/options.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/geo.h"
#include "models/model_views.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"
#include "port/lang/lang_options.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

using namespace FrontEndDraw;

// Carries the options screen from entry to leave. Options_Main opens the save data and loops on a
// step word: 0 runs the screen, 1 runs the rule editor first, and a negative value ends the loop.
// Each run rebuilds the menu, the model view and the scene, then reads the pads, updates and draws
// once a frame until the menu's result has been acted on. What must outlive a run, such as the
// options bytes, the values at entry and the copy of the rules, is kept in variables outside it.
OptionsIdleModel gOptionsIdle;

namespace {

constexpr int32_t kMessageFile = 26;
constexpr int32_t kBackgroundFile = 339;
constexpr int32_t kBarFile = 247;
constexpr uint32_t kSceneLayout = 0x827031CC;
constexpr uint32_t kQuadLayout = 0x8270321C;
constexpr uint32_t kQuadList = 0x82703250;
constexpr int32_t kIdleSpecies = 178;
constexpr int32_t kCustomRulesBlock = 24;

// The fragment's words (the step word, the returning flag, the result, the write flag).
int32_t g_step = 0;
// Makes the next run start the menu in mode 1, before the picture appears, instead of after the
// fade-in.
int32_t g_returning = 0;
// The value Options_Main returns: 1 after an erase, otherwise 0.
uint32_t g_result = 0;
int32_t g_write = 0;
// The menu works on these bytes through a pointer, so the choices pass from one run to the next.
uint8_t g_options[16];
OptionsAtEntry g_at_entry;

// Options_SetUpScreen sets these again in every run. They must not be used between runs, when the
// inner heap region is released.
ModelLoader* g_loader = nullptr;
ModelView* g_view = nullptr;
void* g_view_image = nullptr;
GraphNode* g_scene = nullptr;
GraphNode* g_quad_graph = nullptr;
ModelObject g_model;

// Reads a big-endian signed value: bytes 0x01 0x2C give 300, and 0xFF 0xFF gives -1.
int16_t Be16(const uint8_t* p) {
    return int16_t(p[0] << 8 | p[1]);
}

// A negative entry stands for no text. It becomes null here, which Draw skips.
const char* Message(int32_t entry) {
    return entry >= 0 ? Msg_Get(kMessageFile, entry) : nullptr;
}

// The custom rule sets' block as it was when the screen started: what the rule editor changed is
// put back when the player leaves without saving, so that no later bank write stores it.
struct BlockCopy {
    // Kept so that the copy goes back only into the place it was taken from.
    uint8_t* address = nullptr;
    std::vector<uint8_t> bytes;
};
BlockCopy g_rules_copy;

void KeepRules() {
    // The old copy is dropped first, so if the block cannot be found there is nothing to put back
    // later.
    g_rules_copy = BlockCopy{};
    const uint32_t size = Save_GetBlockSize(kCustomRulesBlock);
    if (uint8_t* p = Save_GetBlockAddress(0, kCustomRulesBlock, 0); p != nullptr && size > 0) {
        g_rules_copy.address = p;
        g_rules_copy.bytes.assign(p, p + size);
    }
}

void PutBackRules() {
    uint8_t* p = Save_GetBlockAddress(0, kCustomRulesBlock, 0);
    // Nothing is written if the block now sits at another address or no copy was taken.
    if (p != nullptr && p == g_rules_copy.address && !g_rules_copy.bytes.empty()) {
        std::memcpy(p, g_rules_copy.bytes.data(), g_rules_copy.bytes.size());
    }
}

// Picks x from 0 to 639, y from 0 to 479 and a tilt from all 65536 angles. The tilt is optional,
// so a caller may pass null.
void NewPlace(OptionsIdleModel* m, int16_t* tilt) {
    guRandom();
    m->x = int16_t(guRandom() % 640);
    m->y = int16_t(guRandom() % 480);
    const int16_t t = int16_t(guRandom() & 0xFFFF);
    if (tilt != nullptr) {
        *tilt = t;
    }
}

void Options_DrawBackground() {
    SpriteImage* s = Sprite_Get(kBackgroundFile, 0);
    const uint8_t* pixels = s != nullptr ? static_cast<const uint8_t*>(Sprite_GetPixels(s)) : nullptr;
    if (pixels == nullptr) {
        return;
    }
    CallList(kTextureSetUp);
    RenderMode(kOpaqueMode);
    Env(Rgba(255, 255, 230, 255));
    // The image is drawn in two halves of 64 lines, each loaded once and repeated every 128 lines:
    // the first at 0, 128, 256, 384, the second at 64, 192, 320, 448. A half takes width * 32
    // bytes, which is 64 lines at four bits a pixel.
    for (int32_t half = 0; half < 2; half++) {
        Gfx_LoadTextureBlock(pixels + size_t(s->width) * 32 * half, s->format, s->size, s->width, 64, 1, 0, 0, 2, 7,
                             0, 0, 0);
        for (int32_t y = 64 * half; y < 480; y += 128) {
            Gfx_TexRect(0, y, 640, 64, 0, 0, 1024, 1024, 0);
        }
    }
}

void Options_DrawElementBar(const OptionsElement& e) {
    SpriteImage* s = Sprite_Get(kBarFile, 0);
    if (s == nullptr) {
        return;
    }
    // Bars are never fully opaque: an element alpha of 255 gives 160, and 204 gives 128.
    const int32_t alpha = e.alpha * 160 / 255;
    // Three colour bytes for each kind, so the numeric values of the kinds fix the order of this
    // table.
    const uint8_t* c = gOptionsBarColours + 3 * e.kind;
    CallList(kTextureSetUp);
    Env(Rgba(c, alpha));
    Sprite_Draw(e.x, e.y, s, 0, 0);
    const int32_t w = s->width, h = s->height;
    if (e.bar_width > w) {
        // Fills the rest of a wide bar by repeating the sprite's last column. The start is in 1/32
        // texels, so a width of 64 gives 2016, texel 63, and the horizontal step of 0 stays there.
        // It uses the texture that Sprite_Draw has just loaded.
        Gfx_TexRect(e.x + w, e.y, e.bar_width - w, h, 32 * w - 32, 0, 0, 1024, 0);
    }
}

// The text goes through "%s" so that a percent sign in a message is not taken as a format.
void Draw(int32_t x, int32_t y, int32_t align, const char* text) {
    if (text != nullptr) {
        Text_DrawAlignedFormat(x, y, align, "%s", text);
    }
}

// Each entry is two bytes, so index 2 reads bytes 4 and 5. A missing table or a negative index
// gives -1, which Message turns into no text. The upper end is not tested: the index must lie
// within the table.
int32_t LabelAt(const uint8_t* table, int32_t index) {
    return table != nullptr && index >= 0 ? Be16(table + 2 * index) : -1;
}

void Options_DrawElement(const OptionsElement& e, const uint8_t* rgb) {
    Text_Begin();
    if (e.kind == kOptionsTitle) {
        Text_SetFont(8, 0);
        Text_SetColor(255, 255, 255, e.alpha);
        Draw(e.x + 30, e.y + 6, 0, Message(4));
        Text_End();
        return;
    }
    Text_SetFont(16, 0);
    Text_SetColor(rgb[0], rgb[1], rgb[2], e.alpha);
    const int32_t lx = e.x + 64, vx = e.x + 294, ty = e.y + 4;
    if (e.kind == kOptionsEraseChoice) {
        Draw(lx, ty, 0, Message(e.index >= 0 && e.index < 2 ? gOptionsEraseLabels[e.index] : -1));
    } else if (e.kind == kOptionsSaveChoice) {
        Draw(lx, ty, 0, Message(e.index >= 0 && e.index < 3 ? gOptionsSaveLabels[e.index] : -1));
    } else if (e.index == 6) {
        Draw(lx, ty, 0, lang_subtitles_label());
        // The subtitles row has no table of its own and borrows the voice row's, where entry 0 is
        // on and entry 1 is off.
        const OptionsElement* voice = Options_FindElement(kOptionsRow, 1);
        Draw(vx, ty, 2, Message(LabelAt(voice != nullptr ? voice->value_labels : nullptr, e.value)));
    } else if (e.index == 5) {
        Draw(lx, ty, 0, lang_text_language_label());
        Draw(vx, ty, 2, lang_text_language_name(e.value));
    } else if (e.index >= 0 && e.index <= 4) {
        Draw(lx, ty, 0, Message(gOptionsRowLabels[e.index]));
        // With several announcer languages the values are languages and their names come from the
        // language settings. Off then has a value such as 3, which is past the two-entry on and
        // off labels, so entry 1 is used for it.
        const bool several = e.index == 1 && lang_announcer_language_count() >= 2;
        if (several && e.value != Options_VoiceOffValue()) {
            Draw(vx, ty, 2, lang_announcer_language_name(e.value));
        } else if (e.value_labels != nullptr) {
            Draw(vx, ty, 2, Message(LabelAt(e.value_labels, several ? 1 : e.value)));
        }
    }
    Text_End();
}

void Options_DrawQuestions(const OptionsMenu& m) {
    if (m.erase_alpha <= 0 && m.save_alpha <= 0) {
        return;
    }
    Text_Begin();
    Text_SetFont(8, 0);
    if (m.erase_alpha > 0) {
        Text_SetColor(255, 255, 0, m.erase_alpha);
        Text_SetLineSpacing(26);
        // The second erase question has its own message. It replaces the first at full opacity,
        // since only the question number changes between states 4 and 5.
        Draw(581, 346, 2, Message(m.question == 1 ? 18 : 9));
    }
    if (m.save_alpha > 0) {
        Text_SetColor(255, 255, 0, m.save_alpha);
        Draw(581, 328, 2, Message(19));
    }
    Text_End();
}

// One run of the screen: set-up, fade-in, the frames until the menu's result is acted on.
void Options_RunScreen() {
    Archive_OpenCommon(3);
    Msg_LoadFile(kMessageFile);
    Sprite_LoadFile(kBackgroundFile);
    Sprite_LoadFile(121);
    Options_InitMenu(g_options, &g_at_entry);
    Options_SetUpScreen();
    // After the rule editor the menu starts before the fade-in, so its row is already in place
    // when the picture appears.
    if (g_returning != 0) {
        Options_StartMenu(1);
    }
    Screen_EmitSegments();
    if (Screen_GetFadeState() != 0) {
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(5);
    }
    int32_t phase = 0;
    // Phase 0 waits for the fade-in, 1 for the menu's result, 2 for the fade-out, and 3 ends the
    // run. The result is read in phase 1 alone, so it is acted on once although the menu keeps
    // reporting it.
    while (phase != 3) {
        Input_ReadPads();
        const uint16_t pressed = Input_Pressed(0);
        const uint16_t repeated = Input_Repeated(0);
        Options_UpdateMenu(pressed, repeated);
        Options_UpdateIdleModel(pressed);
        Options_DrawFrame();
        switch (phase) {
            case 0:
                if (Screen_GetFadeState() == 0) {
                    if (g_returning == 0) {
                        Options_StartMenu(0);
                    }
                    phase = 1;
                }
                break;
            case 1: {
                // Without the bars' sprites there is no menu: the screen leaves as if left unchanged.
                const int32_t result = (gOptionsMenu.flags & kOptionsSetUp) != 0 ? Options_GetResult() : kOptionsLeave;
                // Ends the run without a fade-out. Step 1 makes Options_Main run the rule editor
                // before the next run.
                if (result == kOptionsRuleEditor) {
                    g_step = 1;
                    g_returning = 1;
                    phase = 3;
                    break;
                }
                if (result == kOptionsErased) {
                    g_result = 1;
                } else if (result == kOptionsLeaveAndWrite) {
                    // Just notes the request: Options_Main writes the banks once the screen is
                    // closed.
                    g_write = 1;
                } else if (result != kOptionsLeave) {
                    break;
                }
                // Must not happen after an erase, where the old copy would bring the erased rule
                // sets back, nor after a save, where it would undo the edits.
                if (result == kOptionsLeave) {
                    PutBackRules();
                }
                g_step = -1;
                g_returning = 0;
                Screen_FadeOut(5);
                Sound_StopMusic(10);
                phase = 2;
                break;
            }
            case 2:
                if (Screen_GetFadeState() == 1) {
                    phase = 3;
                }
                break;
            default: break;
        }
    }
    // Options_Main releases the inner heap region right after this returns, so the graphics work
    // has to be finished first.
    Screen_WaitGfxReady();
}

}  // namespace

void Options_ResetIdleModel(OptionsIdleModel* m, int32_t frame_rate) {
    *m = OptionsIdleModel{};
    // The limit is in frames: 15 seconds at 60 frames a second is 900.
    m->limit = int16_t(frame_rate * 15);
    m->x = 320;
    m->y = 240;
}

// Returns the animation to load, or -1 to leave the current one running. While waiting it counts
// frames without a touch, and any touch starts the count again. While the model is shown, a touch
// hides it and the wait begins anew.
int32_t Options_StepIdleModel(OptionsIdleModel* m, uint16_t pressed, bool finished, int16_t* tilt) {
    const bool touched = (pressed & kOptionsIdleMask) != 0;
    if (m->idle == 0) {
        if (touched) {
            m->timer = 0;
        } else if (++m->timer >= m->limit) {
            m->idle = 1;
            m->timer = 0;
            NewPlace(m, tilt);
        }
        return -1;
    }
    if (touched) {
        m->idle = 0;
        m->timer = 0;
        return -1;
    }
    if (!finished) {
        return -1;
    }
    // Each finished animation flips the toggle: from 0 to 1 returns 2, and from 1 to 0 returns 0
    // and picks a new place. The model thus moves after every second animation.
    if (m->toggle == 1) {
        m->toggle = 0;
        NewPlace(m, tilt);
    } else {
        m->toggle = 1;
    }
    return 2 * m->toggle;
}

void Options_SetUpScreen() {
    ModelLoader_Init();
    g_loader = ModelLoader_Create(1);
    // Without a loader there is no view. The rest of the screen still works, as each later use of
    // the view tests for null.
    g_view = g_loader != nullptr ? ModelView_Create(g_loader, 128, 128) : nullptr;
    g_view_image = nullptr;
    if (g_view != nullptr) {
        ModelView_SetClearColor(g_view, 0);
        // Clears the two turning bits, so neither the player nor the view itself turns the model.
        g_view->control = uint8_t(g_view->control & ~(kViewPlayerTurns | kViewAutoTurn));
        ModelView_SetSpecies(g_view, kIdleSpecies);
        g_view->scale *= gOptionsModelScale;
        if (CameraNode* c = GraphNode_FindCamera(g_view->root)) {
            Vec3f_AddPolar(&c->target, &c->eye, 1250.0f, 0x71C, 0);
        }
    }
    Scene_InitRoots();
    // The arena takes all the heap that is free, so it comes after the model view's own set-up.
    // Trimming gives back what the two graphs did not use and must wait until both are built.
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    g_scene = arena != nullptr ? Geo_BuildGraph(arena, kSceneLayout) : nullptr;
    g_quad_graph = arena != nullptr ? Geo_BuildGraph(arena, kQuadLayout) : nullptr;
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    // The object is a global used again in each run, so its old state is cleared before it joins
    // the new scene.
    std::memset(&g_model, 0, sizeof g_model);
    Scene_AddObject(&g_model);
    Options_ResetIdleModel(&gOptionsIdle, Video_GetFrameRate());
    Obj3D_Init(&g_model, 0, -1, g_quad_graph);
}

void Options_UpdateIdleModel(uint16_t pressed) {
    ModelObject* shown = g_view != nullptr ? g_view->object : nullptr;
    const bool finished = shown != nullptr && Anim_IsFinished(shown);
    // The current tilt goes in and comes back unchanged unless a new place is picked, so the
    // square does not jump between picks.
    int16_t tilt = g_model.rotation.z;
    const int32_t animation = Options_StepIdleModel(&gOptionsIdle, pressed, finished, &tilt);
    g_model.rotation.z = tilt;
    if (animation >= 0 && shown != nullptr) {
        Obj3D_LoadAnimation(g_loader, shown, -1);
        Obj3D_LoadAnimation(g_loader, shown, animation);
    }
    g_model.node.option = uint8_t(gOptionsIdle.idle == 0 ? g_model.node.option | kObjectHidden
                                                         : g_model.node.option & ~kObjectHidden);
    // Turns screen coordinates, with y downwards from the top left, into scene coordinates around
    // the centre: (320, 240) gives (0, 0) and (0, 0) gives (-320, 240).
    g_model.position = {float(gOptionsIdle.x - 320), float(240 - gOptionsIdle.y), -579.0f};
}

void Options_DrawFrame() {
    // The model is rendered to its image before the frame's drawing begins, because the square's
    // callback uses that image while the scene is drawn.
    g_view_image = g_view != nullptr ? ModelView_Render(g_view) : nullptr;
    Screen_BeginDraw();
    Options_DrawFrameList();
    Screen_PresentFrame();
}

void Options_DrawFrameList() {
    // Back to front: the background covers the whole screen, then comes the scene with the model's
    // square, and the menu lies on top.
    Options_DrawBackground();
    if (g_scene != nullptr) {
        Scene_DrawRoot(g_scene);
    }
    Options_DrawMenu();
}

void Options_DrawMenu() {
    const OptionsMenu& m = gOptionsMenu;
    if ((m.flags & kOptionsSetUp) == 0) {
        return;
    }
    for (const OptionsElement& e : m.elements) {
        if (e.kind == kOptionsFree || e.animation == kOptionsHidden) {
            continue;
        }
        // Indices repeat between kinds, so the kind must match as well. With input off nothing is
        // selected, which hides the pointer and the highlight during transitions.
        const bool selected = (m.flags & kOptionsInput) != 0 && e.kind == m.cursor_kind &&
                              m.cursor_target != nullptr && e.index == *m.cursor_target;
        Options_DrawElementBar(e);
        Options_DrawElement(e, selected ? gOptionsSelectedColour : gOptionsTextColour);
        if (selected) {
            CallList(kTextureSetUp);
            Window_DrawBobbingPointer(e.x + 27, e.y + 4);
        }
    }
    Options_DrawQuestions(m);
}

int32_t Options_ModelQuadCallback(int32_t event, void* node) {
    (void)node;
    // Acts on event 5 alone, and only once a view image exists.
    if (event == 5 && g_view_image != nullptr) {
        Options_DrawModelQuad(g_view_image);
        Render_ApplyMaterial();
    }
    return 0;
}

void Options_DrawModelQuad(const void* image) {
    // Eight strips of four vertices. They come from the display list's own memory because the
    // graphics processor reads them later, after this function has returned.
    auto* v = static_cast<GfxVertex*>(Gfx_AllocListTail(32 * sizeof(GfxVertex)));
    if (v == nullptr || image == nullptr) {
        return;
    }
    CallList(kQuadList);
    const auto* pixels = static_cast<const uint8_t*>(image);
    // The 128x128 image is drawn in strips of 16 lines, since 128 * 16 pixels of two bytes are
    // 4096 bytes, all that texture memory holds. Strip 0 spans y 64 to 48 and strip 7 spans -48 to
    // -64.
    for (int32_t strip = 0; strip < 8; strip++) {
        GfxVertex* q = v + 4 * strip;
        const int32_t top = 64 - 16 * strip;
        Gfx_SetVertex(q + 0, -64, top, 0, 0, 0, 255, 255, 255, 255);
        Gfx_SetVertex(q + 1, -64, top - 16, 0, 0, 512, 255, 255, 255, 255);
        // Texture coordinates are in 1/32 texels: 4096 is 128 texels across and 512 is 16 down.
        Gfx_SetVertex(q + 2, 64, top - 16, 0, 4096, 512, 255, 255, 255, 255);
        Gfx_SetVertex(q + 3, 64, top, 0, 4096, 0, 255, 255, 255, 255);
        Gfx_LoadTextureBlock(pixels + 4096 * strip, 0, 2, 128, 16, 0, 0, 2, 2, 0, 0, 0, 0);
        // Loads the strip's four vertices into slots 0 to 3. The next command draws two triangles
        // from them, 0-1-2 and 0-2-3, with each index stored doubled.
        Emit(0x01004008, uint64_t(reinterpret_cast<uintptr_t>(q)));
        Emit(0x06000204, 0x00000406);
    }
}

uint32_t Options_Main(uint64_t, uint64_t) {
    g_result = 0;
    g_write = 0;
    Heap_PushRegion(HeapTag("OPTN"));
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Text_CreatePrinter(28, 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Save_OpenAllBanks();
    Settings_GetOptions(g_options);
    // Taken once, before the loop, so that changes made over several runs are still compared with
    // the values at entry.
    g_at_entry = {0, g_options[0], int16_t(g_options[1] & 1)};
    KeepRules();
    Screen_Open(screen);
    g_step = 0;
    g_returning = 0;
    while (g_step >= 0) {
        // Each pass has its own region, so whatever the rule editor and the screen allocate in it
        // is released together at the end.
        Heap_PushRegion(HeapTag("optn"));
        if (g_step == 1) {
            Frag_LoadImage(kLinkRange_fragment36);
            // A nonzero return marks the rules as edited. The mark is not cleared when the editor
            // is opened again, so leaving will ask about saving.
            if (Frag_RunImage(kLinkRange_fragment82, 0, 0) != 0) {
                g_at_entry.rules_edited = 1;
            }
            // Lets the same pass go on to run the screen once the rule editor has returned.
            g_step = 0;
        }
        if (g_step == 0) {
            Options_RunScreen();
        }
        Heap_PopRegion(HeapTag("optn"));
    }
    Screen_Close();
    // Reached with the flag set only after a save answer. An erase has already written the banks
    // itself.
    if (g_write != 0) {
        Save_WriteAllBanks();
    }
    Archive_ForgetCommon();
    Text_FreePrinter();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("OPTN"));
    return g_result;
}

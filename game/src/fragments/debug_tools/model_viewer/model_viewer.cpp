// fragment69: the model viewer's set-up, pages, survey, drawing and loop.
#include <cstring>

#include "data/model_table.h"
#include "fragments/debug_tools/frame/tool_frame.h"
#include "fragments/debug_tools/model_viewer/model_viewer.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/model_scene.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kZ = 0x2000, kStart = 0x1000, kL = 0x0020, kR = 0x0010;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCLeft = 0x0002, kCRight = 0x0001;
// Species 151 is the entry species, the first top row of the model list and the species that the
// survey returns to when it ends.
constexpr int32_t kPages = 12, kFirstSpecies = 151;
constexpr uint32_t kPictureBytes = 40 * 40 * 2, kPictureSlots = 280;
constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr int32_t kBigSum = 155649;  // bytes from which the sum line turns red (152 KiB + 1)

struct PopupBox {
    int16_t x, y, width, height;
};
// Indexed by pop-up number, so the order must stay list, save prompt, quit prompt. Sizes are those
// of a fully grown window; the list's 180 lines hold ten rows, the last at 16 + 14 * 9 = 142 below
// the top edge.
constexpr PopupBox kPopupBoxes[3] = {{50, 50, 130, 180}, {50, 50, 180, 74}, {50, 50, 180, 50}};

TextInlineImage g_inline[16];

// Rounds up: 0 gives 0, 1 and 1024 give 1, 1025 gives 2. A sum must be added in bytes before it is
// converted, since two sizes of 1025 bytes show as 2K each but together as 3K.
int32_t KiB(int32_t bytes) {
    return (bytes + 1023) / 1024;
}

// Callers hand the result straight to a %s format, so a species without a name gets a placeholder
// instead of a null pointer. Language 0 takes the second string, as in Twin.
const char* SpeciesName(int32_t species) {
    const char* name = Text_GetSpeciesName(species);
    if (name != nullptr) {
        return name;
    }
    return Game_GetLanguage() != 0 ? "DummyMon" : "\xA4\xC0\xA4\xDF\xA1\xBC\xA4\xAF\xA4\xF3";
}

const char* Twin(const char* english, const char* japanese) {
    return Game_GetLanguage() != 0 ? english : japanese;
}

// The colour stays set after the call, so a caller that highlights one row must call this with
// false before it draws plain text again.
void Highlight(bool on) {
    if (on) {
        Text_SetColor(255, 255, 0, 255);
    } else {
        Text_SetColor(255, 255, 255, 255);
    }
}

// Made for steps of one, not a modulo: anything below 0 lands on the last index and anything past
// the end on 0, so with count 5, -1 gives 4 and 5 gives 0. An empty range gives 0.
int32_t Wrap(int32_t v, int32_t count) {
    return count <= 0 ? 0 : v < 0 ? count - 1 : v >= count ? 0 : v;
}

// Restarts both selected animations from their indices. Index -1 is loaded before the chosen one,
// as at the other places that start an animation, and playing_anim or playing_tex becomes -1 when
// the load fails, which the page texts and UpdatePlayMode take as nothing playing.
void StartAnimations() {
    ModelViewerState& s = gModelViewer;
    if (s.object == nullptr || s.loader == nullptr) {
        return;
    }
    Obj3D_LoadAnimation(s.loader, s.object, -1);
    Obj3D_SetTexAnim(s.object, -1);
    s.playing_anim = Obj3D_LoadAnimation(s.loader, s.object, s.anim_index) ? s.anim_index : -1;
    s.playing_tex = Obj3D_SetTexAnim(s.object, s.tex_index) ? s.tex_index : -1;
}

// Lifts the model by four units per step of its height byte, so a byte of 30 puts it at y = 120. A
// table offset of -150 or lower in Y leaves the model at 0.
void ModelViewer_SetHeight(int32_t species) {
    ModelViewerState& s = gModelViewer;
    if (s.object == nullptr) {
        return;
    }
    float offset[3];
    ModelDb_GetOffset(species, offset);
    s.object->position.y = offset[1] > -150.0f ? float(4 * ModelDb_GetHeightByte(species)) : 0.0f;
}

// Installed on the model object by ModelViewer_Setup. It has no pad argument, so it reads the
// pressed buttons from the tool frame itself, and the toggle depends on the scene sending event 2.
int32_t ModelViewer_ObjectCallback(int32_t event, GraphNode* node) {
    if (event == 2 && (ToolFrame_Pressed() & kZ) != 0) {
        gModelViewer.shadow = !gModelViewer.shadow;
    }
    (void)node;
    return 0;
}

// Text callback for an inline image: draws it at half its width and height, 6 lines below the
// mark, so a 32x32 image covers 16x16. A missing image or a failed texture load leaves a gap and
// does not stop the text.
void ModelViewer_DrawButtonIcon(TextInlineImage* entry, TextInlineMark* mark) {
    SpriteImage* image = entry != nullptr ? entry->image : nullptr;
    if (image == nullptr || mark == nullptr || Sprite_LoadTexture(image) == 0) {
        return;
    }
    Gfx_TexRect(mark->x, mark->y + 6, image->width / 2, image->height / 2, 0, 0, 2048, 2048, 0);
}

// The slot numbers here are what the <TEX,n> tags in the page texts name, so changing the order
// changes the icons beside them: <TEX,3> shows sprite 4 of file 51, <TEX,7> sprite 1 of file 50.
// Both sprite files must be loaded before this runs.
void SetUpInlineImages() {
    Text_ClearInlineImages(g_inline, 16);
    Text_SetInlineImageTable(g_inline, 16);
    const int32_t sprites51[7] = {0, 1, 7, 4, 3, 5, 6};
    for (int32_t i = 0; i < 7; i++) {
        Text_SetInlineImage(i, Sprite_Get(51, sprites51[i]), &ModelViewer_DrawButtonIcon, 0);
    }
    Text_SetInlineImage(7, Sprite_Get(50, 1), &ModelViewer_DrawButtonIcon, 0);
    Text_SetInlineImage(8, Sprite_Get(50, 0), &ModelViewer_DrawButtonIcon, 0);
}

// Takes a pending request to the loader: a new species with variant 0, or the colour pages'
// variant (the colour-table flag off); a busy loader is asked again the next frame.
void IssueRequests() {
    ModelViewerState& s = gModelViewer;
    if (s.loader == nullptr) {
        return;
    }
    if (s.request && ModelLoader_RequestModelEx(s.loader, s.species, s.requested_variant, s.color_flag)) {
        s.request = false;
    }
    // requested_variant moves only when the loader accepts, so a variant stepped several times
    // while the loader is busy leads to one request for the latest value, not one for each step.
    if (s.page >= 4 && s.page <= 6 && s.variant != s.requested_variant) {
        s.color_flag = 0;
        if (ModelLoader_RequestModelEx(s.loader, s.species, s.variant, 0)) {
            s.requested_variant = s.variant;
        }
    }
}

// Left and right only move the selection; the running animation goes on until A, L or a play mode
// starts another. That is why anim_index and playing_anim are kept apart.
void ModelViewer_PageAnimation(uint16_t repeated, uint16_t pressed) {
    ModelViewerState& s = gModelViewer;
    const int32_t count = s.object != nullptr ? Obj3D_CountAnimations(s.object, 0) : 0;
    // While the animations are frozen or being stepped the page takes no input, because A then
    // belongs to the single-frame step.
    if (count <= 0 || s.step != -1) {
        return;
    }
    if (repeated & kLeft) {
        s.anim_index = Wrap(s.anim_index - 1, count);
    } else if (repeated & kRight) {
        s.anim_index = Wrap(s.anim_index + 1, count);
    }
    if (pressed & kA) {
        // A goes back to playing once. A loop or alternation has to be chosen again with C-left or
        // C-right, and takes effect when the current animation ends, in UpdatePlayMode.
        s.play_mode = 0;
        Obj3D_LoadAnimation(s.loader, s.object, -1);
        s.playing_anim = Obj3D_LoadAnimation(s.loader, s.object, s.anim_index) ? s.anim_index : -1;
        // Cries are asked for species 1 to 251 only; the viewer's other species numbers play the
        // animation silently. The animation index goes along with the species.
        if (s.species >= 1 && s.species <= 251) {
            Cry_Play(0, s.species, s.anim_index, 0, 0);
        }
    }
    if (pressed & kCLeft) {
        s.play_mode = 1;
    } else if (pressed & kCRight) {
        s.play_mode = 2;
    }
}

// Works as the animation page does but without play modes, and it also takes input while the scene
// is frozen.
void ModelViewer_PageTexAnim(uint16_t repeated, uint16_t pressed) {
    ModelViewerState& s = gModelViewer;
    const int32_t count = s.object != nullptr ? Obj3D_CountAnimations(s.object, 1) : 0;
    if (count <= 0) {
        return;
    }
    if (repeated & kLeft) {
        s.tex_index = Wrap(s.tex_index - 1, count);
    } else if (repeated & kRight) {
        s.tex_index = Wrap(s.tex_index + 1, count);
    }
    if (pressed & kA) {
        Obj3D_SetTexAnim(s.object, -1);
        s.playing_tex = Obj3D_SetTexAnim(s.object, s.tex_index) ? s.tex_index : -1;
    }
}

void PageHueButtons(uint16_t pressed) {
    ModelViewerState& s = gModelViewer;
    // The low 16 bits are signed: 0x0040 gives 1 and 0xFFC0 gives -1, so hues from -11,456 to
    // 11,520 become -179 to 180. HandlePage runs ModelViewer_PageHue first, so the value includes
    // this frame's step.
    const int32_t h = int16_t(s.variant & 0xFFFF) / 64;
    if (s.species > 151 && (pressed & kCLeft)) {
        ModelDb_SetRange(s.species, 0, h);
    } else if (s.species > 151 && (pressed & kCRight)) {
        ModelDb_SetRange(s.species, 1, h);
    }
    // Stores the whole variant, with L and S as well as H, and does so for any species, while the
    // two range limits are set above 151 only. With Z held the same press also opens the save
    // prompt, after the value is stored.
    if (pressed & kA) {
        ModelDb_SetAltColorId(s.species, int32_t(s.variant));
    }
}

// Left counts down with no lower stop on all three pages, so 0 becomes 255; right differs by page.
// The byte is null when there is no model object.
void ModelViewer_PageByte(uint8_t* byte, uint16_t repeated, int32_t page) {
    if (byte == nullptr) {
        return;
    }
    const int32_t v = *byte;
    if (page == 8) {
        if (repeated & kLeft) *byte = uint8_t(v - 1);
        else if (repeated & kRight) *byte = uint8_t(v + 1);
    } else if (page == 9) {
        if (repeated & kLeft) *byte = uint8_t(v - 1);
        else if (repeated & kRight) *byte = uint8_t(v == 0 ? 1 : v == 255 ? 0 : 2);
    } else {
        if (repeated & kLeft) *byte = uint8_t(v - 1);
        else if (repeated & kRight) *byte = uint8_t(v == 255 ? 0 : v >= 15 ? 15 : v + 1);
    }
}

void ModelViewer_PageColorTable(uint16_t repeated) {
    ModelViewerState& s = gModelViewer;
    const int32_t flag = (repeated & kLeft) ? 0 : (repeated & kRight) ? 1 : s.color_flag;
    // Only a real change asks for the model again, so holding a direction does not reload it on
    // each repeat. The request keeps the current requested_variant.
    if (flag != s.color_flag) {
        s.color_flag = flag;
        s.request = true;
    }
}

// Page 1's play modes at the end of the playing animation: 1 loops it, 2 alternates it with 0.
void UpdatePlayMode() {
    ModelViewerState& s = gModelViewer;
    if (s.page != 1 || s.playing_anim < 0 || s.object == nullptr || !Anim_IsFinished(s.object)) {
        return;
    }
    // In mode 0 next stays -1 and the finished animation is left as it is.
    int32_t next = -1;
    if (s.play_mode == 1) {
        next = s.playing_anim;
    } else if (s.play_mode == 2) {
        // With animation 3 selected the order is 3, 0, 3, 0. The selection is read afresh each
        // time, so moving it changes the partner of animation 0; selecting 0 simply repeats it.
        next = s.playing_anim == 0 ? s.anim_index : 0;
    }
    if (next >= 0) {
        Obj3D_LoadAnimation(s.loader, s.object, -1);
        s.playing_anim = Obj3D_LoadAnimation(s.loader, s.object, next) ? next : -1;
    }
}

void DrawPageLines() {
    const ModelViewerState& s = gModelViewer;
    const int32_t x = s.page == 0 || s.page == 7 ? 30 : 20;
    const int32_t alt = ModelDb_GetAltColorId(s.species);
    // Used only as a test that a model object exists; the cases below read the fields through the
    // object.
    const uint8_t* bytes = s.object != nullptr ? &s.object->fade : nullptr;
    switch (s.page) {
        case 0: Text_DrawFormat(x, 50, "%3d %s", s.species, SpeciesName(s.species)); break;
        case 1:
            if (s.playing_anim >= 0 && s.object != nullptr) {
                // The position is 16.16 fixed point and the shift leaves whole frames: 0x000A8000
                // shows as 10. The number on the left is the selection, which may differ from the
                // animation that is running.
                Text_DrawFormat(x, 50, "%2d : %3d", s.anim_index, s.object->anim.position >> 16);
            } else {
                Text_DrawFormat(x, 50, "%2d", s.anim_index);
            }
            if (s.step != -1) {
                Text_DrawAligned(x, 64, 0, Twin("<TEX,0> Slow-Motion", "<TEX,0> \xE3\x81\x93\xE3\x81\xBE\xE3\x81\x8A\xE3\x81\x8F\xE3\x82\x8A"));
            }
            break;
        case 2:
            if (s.playing_tex >= 0 && s.object != nullptr) {
                Text_DrawFormat(x, 50, "%2d : %3d", s.tex_index, s.object->tex_anim.frame);
            } else {
                Text_DrawFormat(x, 50, "%2d : ---", s.tex_index);
            }
            break;
        case 3: {
            // The order must match kSurveySum, kSurveyModel and kSurveyAnim, which index the same
            // records. Before a survey the records are zero, so the lines show species 0 with 0K.
            const char* formats[3] = {"Sum %d : %s : %dK", "Model %d : %s : %dK", "Anime %d : %s : %dK"};
            for (int32_t i = 0; i < 3; i++) {
                Text_DrawFormat(x, 50 + 20 * i, formats[i], s.records[i][0], SpeciesName(s.records[i][0]),
                                KiB(s.records[i][1]));
            }
            break;
        }
        case 4:
            Text_DrawFormat(x, 50, "%3d", int16_t(s.variant & 0xFFFF) / 64);
            Text_DrawFormat(x, 64, "MIN %3d", ModelDb_GetRange(s.species, 0));
            Text_DrawFormat(x, 78, "MAX %3d", ModelDb_GetRange(s.species, 1));
            Text_DrawAligned(x, 92, 0, Twin("<TEX,3>Set MIN", "<TEX,3>\xE3\x81\x95\xE3\x81\x84\xE3\x81\x97\xE3\x82\x87\xE3\x81\x86\xE3\x81\xA1\xE3\x81\xAE\xE3\x82\xBB\xE3\x83\x83\xE3\x83\x88"));
            Text_DrawAligned(x, 106, 0, Twin("<TEX,5>Set MAX", "<TEX,5>\xE3\x81\x95\xE3\x81\x84\xE3\x81\xA0\xE3\x81\x84\xE3\x81\xA1\xE3\x81\xAE\xE3\x82\xBB\xE3\x83\x83\xE3\x83\x88"));
            Text_DrawAligned(x, 120, 0, Twin("<TEX,0>Set Rare Vintari Color", "<TEX,0>\xE3\x83\xAC\xE3\x82\xA2\xE3\x83\xB4\xE3\x82\xA3\xE3\x83\xB3\xE3\x82\xBF\xE3\x83\xAA\xE3\x81\xAE\xE3\x81\x84\xE3\x82\x8D\xE3\x82\x92\xE3\x82\xBB\xE3\x83\x83\xE3\x83\x88"));
            break;
        case 5: Text_DrawFormat(x, 50, "%3d", int8_t(s.variant >> 24)); break;
        case 6: Text_DrawFormat(x, 50, "%3d", int8_t(s.variant >> 16)); break;
        case 7:
            if (s.xz_node == nullptr) {
                Text_DrawAligned(x, 50, 0, Twin("Can not Control", "\xE3\x81\xA1\xE3\x82\x87\xE3\x81\x86\xE3\x81\x9B\xE3\x81\x84\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"));
                break;
            }
            Highlight(s.xz_select == 0);
            Text_DrawFormat(x, 50, "X %4d", s.xz_node->x);
            Highlight(s.xz_select == 1);
            Text_DrawFormat(x, 64, "Z %4d", s.xz_node->z);
            Highlight(false);
            Text_DrawAligned(x, 78, 0, Twin("<TEX,3>Change X-Z", "<TEX,3>X-Z\xE3\x81\xAE\xE3\x81\x8D\xE3\x82\x8A\xE3\x81\x8B\xE3\x81\x88"));
            Text_DrawAligned(x, 92, 0, Twin("<TEX,0>Write All Data to ROM", "<TEX,0>\xE3\x81\x9C\xE3\x82\x93\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\xE3\x82\x92\xE3\x83\xAD\xE3\x83\xA0\xE3\x81\xAB\xE3\x81\x8B\xE3\x81\x8D\xE3\x81\x93\xE3\x82\x80"));
            break;
        case 8: if (bytes != nullptr) Text_DrawFormat(x, 50, "%3d", s.object->fade); break;
        case 9: if (bytes != nullptr) Text_DrawFormat(x, 50, "%d", s.object->env_mode); break;
        case 10:
            Text_DrawFormat(x, 50, "%d", s.color_flag);
            // The stored id has the same layout as the variant. 0xF8080040 shows H 1, L -8 and S
            // 8; the narrowing casts give L and S their signs.
            Text_DrawFormat(x, 64, "H %3d", int16_t(alt & 0xFFFF) / 64);
            Text_DrawFormat(x, 78, "L %3d", int8_t(uint32_t(alt) >> 24));
            Text_DrawFormat(x, 92, "S %3d", int8_t(uint32_t(alt) >> 16));
            break;
        default: if (bytes != nullptr) Text_DrawFormat(x, 50, "%d", s.object->pattern); break;
    }
}

void ModelViewer_DrawInfo() {
    const ModelViewerState& s = gModelViewer;
    Text_Begin();
    Text_SetLineSpacing(14);
    Text_SetFont(0x20, 0);
    Text_UseSingleTexture();
    Text_SetColor(255, 255, 255, 255);
    DrawPageLines();
    // Sets white again, so the size lines do not depend on the colour that a page left behind.
    Text_SetColor(255, 255, 255, 255);
    const int32_t model = s.loader != nullptr ? s.loader->model_size : 0;
    const int32_t anime = s.loader != nullptr ? s.loader->curves_size : 0;
    Text_DrawFormat(30, 180, "MODEL %3dK", KiB(model));
    Text_DrawFormat(30, 192, "ANIME %3dK", KiB(anime));
    // KiB rounds up, so the red line starts exactly where the number passes the limit: 155,648
    // bytes still show as 152K, 155,649 as 153K. Without a loader the sum is 0 and this branch is
    // taken.
    if (model + anime < kBigSum) {
        Text_DrawFormat(30, 204, "Sum %3dK/%3dK", KiB(model + anime), s.loader != nullptr ? KiB(s.loader->model_buffer_size) : 0);
    } else {
        Text_DrawFormat(30, 204, "<COL1,PUSH,255,0,0,255>Sum %3dK/%3dK<COL1,POP>", KiB(model + anime), 152);
    }
    Text_DrawAligned(30, 216, 0, Twin("<TEX,7>Message ON/OFF", "<TEX,7>\xE3\x83\xA1\xE3\x83\x83\xE3\x82\xBB\xE3\x83\xBC\xE3\x82\xB8\xE3\x81\xAE\xE3\x82\xAA\xE3\x83\xB3\xE3\x82\xAA\xE3\x83\x95"));
    Text_End();
}

// Draws the windows in number order, so a higher number lies on top. ModelViewer_AnimatePopups
// moves grow between 0 and 8 and this function only reads it.
void ModelViewer_DrawPopups() {
    static const uint8_t kTop[3] = {0, 0, 30}, kBottom[3] = {0, 0, 150};
    const ModelViewerState& s = gModelViewer;
    for (int32_t n = 0; n < 3; n++) {
        const ModelViewerPopup& p = s.popups[n];
        const PopupBox& b = kPopupBoxes[n];
        if (p.grow <= 0) {
            continue;
        }
        // The window grows from its centre: at grow 4 the 130x180 list is 65x90 and starts at (82,
        // 95). Multiplying before dividing keeps the small steps from rounding to zero.
        const int32_t w = b.width * p.grow / 8, h = b.height * p.grow / 8;
        Window_DrawGradient(b.x + (b.width - w) / 2, b.y + (b.height - h) / 2, w, h, kTop, kBottom);
        // Text is laid out for the full box and would run over the edges of a smaller one, so it
        // waits for the last growth step.
        if (p.grow != 8) {
            continue;
        }
        Text_Begin();
        Text_SetFont(0x20, 0);
        Text_SetColor(255, 255, 255, 255);
        Text_UseDualTexture();
        if (n == kPopupQuit) {
            Text_SetColor2(255, 0, 0, 255);
        } else {
            Text_SetColor2(0, 255, 0, 255);
        }
        if (n == kPopupSave) {
            Text_DrawAligned(b.x + 10, b.y + 4, 0, Twin("Save current data to ROM?", "\xA5\xC7\xA1\xBC\xA5\xBF\xA4\xF2\xA5\xED\xA5\xE0\xA4\xCB\xA5\xBB\xA1\xBC\xA5\xD6\xA4\xB7\xA4\xDE\xA4\xB9"));
        } else if (n == kPopupQuit) {
            Text_DrawAligned(b.x + 10, b.y + 4, 0, Twin("Quit ?", "\xA4\xB7\xA4\xE5\xA4\xA6\xA4\xEA\xA4\xE7\xA4\xA6\xA4\xB7\xA4\xDE\xA4\xB9\xA4\xAB\xA1\xA9"));
        }
        // The titles use the two-colour mode with their second colour; the rows go back to the
        // single-texture mode, where Highlight's one colour is enough.
        Text_UseSingleTexture();
        if (n == kPopupList) {
            for (int32_t i = 0; i < 10; i++) {
                const int32_t species = ModelViewer_ListSpecies(i);
                Highlight(i == s.list_cursor);
                Text_DrawFormat(b.x + 10, b.y + 16 + 14 * i, "%3d %s", species, SpeciesName(species));
            }
        } else {
            // The rows' texts are data of the image at addresses not known; the cursor row shows.
            const int32_t rows[2] = {n == kPopupSave ? 40 : 20, n == kPopupSave ? 54 : 32};
            for (int32_t i = 0; i < 2; i++) {
                Highlight(i == p.cursor);
                Text_DrawFormat(b.x + 10, b.y + rows[i], "%d", i);
            }
        }
        Text_End();
    }
}

}  // namespace

void ModelViewer_SetCamera() {
    ModelViewerState& s = gModelViewer;
    if (s.camera == nullptr) {
        return;
    }
    // Every distance is divided by the zoom while the view angle stays at 30, so the clip range
    // follows the eye. At zoom 2 the target is 125 up, the eye 825 away and the range 50 to 6,400.
    // The zoom must not be zero.
    const Vec3f target = {0.0f, 250.0f / s.zoom, 0.0f};
    Vec3f eye;
    Vec3f_AddPolar(&target, &eye, 1650.0f / s.zoom, s.pitch, s.yaw);
    Camera_LookAt(s.camera, eye.x, eye.y, eye.z, target.x, target.y, target.z, 0);
    Camera_SetPerspective(s.camera, 30.0f, 100.0f / s.zoom, 12800.0f / s.zoom);
}

int32_t ModelViewer_HandlePage(uint16_t held, uint16_t repeated, uint16_t pressed) {
    ModelViewerState& s = gModelViewer;
    // The page changes before its handler runs, so a left, right or A in the same frame acts on
    // the new page.
    if (repeated & kUp) {
        s.page = s.page == 0 ? kPages - 1 : s.page - 1;
    } else if (repeated & kDown) {
        s.page = s.page == kPages - 1 ? 0 : s.page + 1;
    }
    uint8_t* bytes[3] = {nullptr, nullptr, nullptr};
    if (s.object != nullptr) {
        bytes[0] = &s.object->fade;
        bytes[1] = &s.object->env_mode;
        bytes[2] = &s.object->pattern;
    }
    // Page 3 has no handler of its own: its A is answered below as 2, and ModelViewer_Step starts
    // the survey from that.
    switch (s.page) {
        case 0: ModelViewer_PageModel(repeated); break;
        case 1: ModelViewer_PageAnimation(repeated, pressed); break;
        case 2: ModelViewer_PageTexAnim(repeated, pressed); break;
        case 4: ModelViewer_PageHue(repeated); PageHueButtons(pressed); break;
        case 5: ModelViewer_PageL(repeated); break;
        case 6: ModelViewer_PageS(repeated); break;
        case 7: ModelViewer_PageXZ(repeated, pressed); break;
        case 8: ModelViewer_PageByte(bytes[0], repeated, 8); break;
        case 9: ModelViewer_PageByte(bytes[1], repeated, 9); break;
        case 10: ModelViewer_PageColorTable(repeated); break;
        case 11: ModelViewer_PageByte(bytes[2], repeated, 11); break;
        default: break;
    }
    // The page has already acted on A at this point; the answer lets the state machine open a
    // window as well. A wins when A and B are pressed together.
    if (pressed & kA) {
        return (held & kZ) ? 3 : 2;
    }
    return (pressed & kB) ? 1 : 0;
}

void ModelViewer_AttachModel(bool wait, bool reset) {
    ModelViewerState& s = gModelViewer;
    if (s.loader == nullptr || s.object == nullptr) {
        return;
    }
    // Polling returns at once, and 0 means nothing new to install, which is the usual answer in
    // the frame loop. Set-up and the survey wait instead, because they use the model right
    // afterwards.
    const int32_t installed = wait ? ModelLoader_WaitModel(s.loader) : ModelLoader_PollModel(s.loader);
    if (installed == 0) {
        return;
    }
    // The object leaves its old graph before it is set up again with the new one.
    Obj3D_Detach(s.object);
    Obj3D_Init(s.object, 0, s.species, ModelLoader_GetModelGraph(s.loader));
    // A recoloured model on pages 4 to 6 comes through here: the indices, the variant and the
    // camera stay as they are, so stepping a colour does not disturb the view, but both animations
    // stop.
    if (!reset) {
        Obj3D_LoadAnimation(s.loader, s.object, -1);
        Obj3D_SetTexAnim(s.object, -1);
        s.playing_anim = s.playing_tex = -1;
        return;
    }
    s.play_mode = 0;
    // The indices must be 0 before StartAnimations, which reads them; an index from the previous
    // species may not exist in this one.
    s.anim_index = s.tex_index = 0;
    StartAnimations();
    ModelViewer_AfterAttach(true);
    ModelViewer_SetHeight(s.species);
    ModelViewer_SetCamera();
}

void ModelViewer_ClearSurvey() {
    ModelViewerState& s = gModelViewer;
    s.survey_species = 0;
    s.survey_anim = 0;
    s.survey_model = s.survey_largest_anim = 0;
    // Sizes of zero let the first measured model and animation take the records.
    std::memset(s.records, 0, sizeof s.records);
}

// Measures one animation per call, so the loop keeps drawing while the survey runs. The first call
// for a species also loads its model and measures it together with animation 0. A model of 60,000
// bytes with animations of 20,000, 35,000 and 30,000 takes three calls and enters the sum as
// 95,000.
bool ModelViewer_SurveyStep() {
    ModelViewerState& s = gModelViewer;
    auto keep = [&](int32_t which, int32_t bytes) {
        // Strictly larger, so on a tie the lower species number keeps the record.
        if (bytes > s.records[which][1]) {
            s.records[which][0] = s.survey_species;
            s.records[which][1] = bytes;
        }
    };
    auto next_species = [&]() {
        // Adds the largest single animation, not the total, since the loader is measured with one
        // animation at a time. This must run before the species number moves on, because keep
        // stores that number.
        keep(kSurveySum, s.survey_model + s.survey_largest_anim);
        s.survey_anim = 0;
        s.survey_species++;
    };
    if (s.survey_species > kModelViewerLastSpecies || s.loader == nullptr) {
        s.species = kFirstSpecies;
        s.requested_variant = 0;
        s.color_flag = 0;
        // Only asks for the model; the frame loop issues the request and attaches it, which also
        // resets the animations and the camera.
        s.request = true;
        return false;
    }
    if (s.survey_anim == 0) {
        s.species = s.survey_species;
        s.requested_variant = 0;
        s.color_flag = 0;
        // Drops a pending page request, which would otherwise load a model again in the next frame
        // while this one is being measured.
        s.request = false;
        ModelLoader_RequestModelEx(s.loader, s.species, 0, 0);
        ModelViewer_AttachModel(true, true);
        s.survey_model = s.loader->model_size;
        s.survey_largest_anim = 0;
        keep(kSurveyModel, s.survey_model);
    }
    const int32_t count = s.object != nullptr ? Obj3D_CountAnimations(s.object, 0) : 0;
    // Reached when the species has no animations, or no object exists: its sum is then the model
    // alone. Other species move on at the end of the call.
    if (s.survey_anim >= count) {
        next_species();
        return true;
    }
    Obj3D_LoadAnimation(s.loader, s.object, -1);
    // A failed load adds nothing to the records, but the index still advances below, so the survey
    // cannot stick on one animation.
    if (Obj3D_LoadAnimation(s.loader, s.object, s.survey_anim)) {
        const int32_t bytes = s.loader->curves_size;
        keep(kSurveyAnim, bytes);
        s.survey_largest_anim = bytes > s.survey_largest_anim ? bytes : s.survey_largest_anim;
    }
    if (++s.survey_anim >= count) {
        next_species();
    }
    return true;
}

// Returns the next state, and the same number means stay. States 0 and 6 only wait for the screen
// fade, 5 repeats until the survey ends, and numbers without a case go to ModelViewer_StepPopups.
int32_t ModelViewer_Step(int32_t state, uint16_t held, uint16_t repeated, uint16_t pressed) {
    ModelViewerState& s = gModelViewer;
    switch (state) {
        case 0: return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1: {
            const int32_t result = ModelViewer_HandlePage(held, repeated, pressed);
            // A result of 2 opens something on pages 0 and 3 only; elsewhere the page handler has
            // already used the A press and the state stays 1.
            if (result == 2 && s.page == 3) {
                ModelViewer_ClearSurvey();
                return 5;
            }
            if (result == 2 && s.page == 0) {
                ModelViewer_OpenPopup(kPopupList);
                return 3;
            }
            if (result == 3) {
                ModelViewer_OpenPopup(kPopupSave);
                return 4;
            }
            if (result == 1) {
                ModelViewer_ResetPopupCursor(kPopupQuit);
                ModelViewer_OpenPopup(kPopupQuit);
                return 7;
            }
            return 1;
        }
        case 5: return ModelViewer_SurveyStep() ? 5 : 1;
        case 6: return Screen_GetFadeState() == 1 ? 8 : 6;
        default: return ModelViewer_StepPopups(state, repeated, pressed);
    }
}

void ModelViewer_Draw(uint16_t pressed) {
    Screen_BeginDraw();
    ModelViewer_DrawList(pressed);
    Screen_PresentFrame();
}

void ModelViewer_DrawList(uint16_t pressed) {
    ModelViewerState& s = gModelViewer;
    Gfx_ClearScreen(&gGfxWritePos, 0x5295);
    // -1 advances the scene each frame and 0 holds it. A count of 1 drops to 0 and advances once,
    // so the scene freezes again in the next frame. The scene is drawn in either case, so the
    // camera can still move round a frozen model.
    if (s.step != 0) {
        if (s.step > 0) {
            s.step--;
        }
        Scene_NextFrame();
    }
    if (s.root != nullptr) {
        Scene_DrawRoot(s.root);
    }
    ToolFrame_CallList(kSpriteSetupList);
    // Species numbers reach 280 but the slots end at 279, so the last species is drawn without a
    // picture. Species 151 starts at byte 3,200 * 151 = 483,200.
    if (s.pictures != nullptr && s.species >= 0 && s.species < int32_t(kPictureSlots)) {
        Gfx_DrawImageRGBA16(160, 30, 40, 40, s.pictures + kPictureBytes * uint32_t(s.species), 40, 0);
    }
    if (pressed & kR) {
        s.messages = !s.messages;
    }
    if (s.messages) {
        ModelViewer_DrawInfo();
    }
    // Last, so that the windows cover the texts, and outside the overlay switch, so that a prompt
    // shows even with the messages off.
    ModelViewer_DrawPopups();
}

namespace {

// ModelScene_Build reports the object's node through this callback, which is how the viewer gets
// its pointer. The cast relies on the graph node being the first member of ModelObject.
int32_t CaptureObject(int32_t event, GraphNode* node) {
    if (event == 0 && node != nullptr) {
        gModelViewer.object = reinterpret_cast<ModelObject*>(node);
    }
    return 0;
}

}  // namespace

void ModelViewer_Setup() {
    ModelViewerState& s = gModelViewer;
    // The viewer's own layout lies in the fragment's data at an address not known: the scene is
    // the host's model scene (camera, light, one model object), with the camera the viewer sets.
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize() - 64), 0);
    s.root = ModelScene_Build(arena, nullptr, 0, &CaptureObject);
    // The arena claimed nearly the whole free heap for a scene of unknown size. Trimming it once
    // the scene is built gives the rest back for what is created later.
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    s.camera = GraphNode_FindCamera(s.root);
    if (s.camera != nullptr) {
        Camera_SetViewport(s.camera, 0, 0, 320, 240);
    }
    s.page = 0;
    s.list_order = 0;
    s.list_top = kFirstSpecies;
    s.list_cursor = 0;
    s.species = kFirstSpecies;
    s.variant = s.requested_variant = 0;
    s.xz_select = 0;
    s.color_flag = 0;
    // Must be set by hand: the zero left by the clearing in fragment69 would mean a frozen scene.
    s.step = -1;
    s.messages = s.shadow = true;
    // The zoom has to be in place before ModelViewer_SetCamera, which divides by it.
    s.zoom = ModelDb_GetScale(kFirstSpecies);
    s.pitch = ObjectDefaultRotation[0];
    s.yaw = ObjectDefaultRotation[1];
    ModelViewer_SetCamera();
    Scene_InitRoots();
    if (s.object != nullptr) {
        GraphNode_SetCallback(&s.object->node, reinterpret_cast<uint64_t>(&ModelViewer_ObjectCallback), 0);
    }
    ModelViewer_SetHeight(kFirstSpecies);
    s.loader = ModelLoader_Create(5);
    ModelLoader_Init();
    s.play_mode = 0;
    if (s.loader != nullptr) {
        // Waits for the model here, so the first drawn frame already shows it. The attach also
        // starts animation 0 and sets the height and the camera again.
        ModelLoader_RequestModelEx(s.loader, kFirstSpecies, 0, 0);
        ModelViewer_AttachModel(true, true);
    }
    ModelViewer_ResetXZTable();
    SetUpInlineImages();
    ModelViewer_ResetPopups();
}

uint32_t fragment69(uint64_t, uint64_t) {
    ModelViewerState& s = gModelViewer;
    // Clears values left from an earlier run. The null checks throughout the viewer rely on its
    // pointers starting as null.
    std::memset(&s, 0, sizeof s);
    ToolFrame frame;
    frame.tag = HeapTag("MDLV");
    frame.hi_res = 0;
    frame.screen_flag = 1;
    frame.frame_buffers = 3;
    frame.depth = 1;
    frame.common = 11;
    frame.font_bits = 0x3F;
    ToolFrame_Begin(frame);
    // Both files must be loaded before ModelViewer_Setup, which takes the button images from them.
    Sprite_LoadFile(51);
    Sprite_LoadFile(50);
    // 280 slots of 3,200 bytes are 896,000 bytes. If the allocation fails the viewer still runs,
    // without pictures.
    s.pictures = static_cast<uint8_t*>(Heap_Alloc(kPictureBytes * kPictureSlots, 0));
    if (s.pictures != nullptr) {
        std::memset(s.pictures, 0, kPictureBytes);
        for (uint32_t n = 1; n < kPictureSlots; n++) {
            Picture_LoadForCreature(s.pictures + kPictureBytes * n, int32_t(n), nullptr);
        }
    }
    ModelViewer_Setup();
    ToolFrame_Open(frame);
    ModelViewer_Run();
    ToolFrame_End(frame);
    // The values stay for a look after the run; what lived in the tool's heap does not.
    s.root = nullptr;
    s.camera = nullptr;
    s.object = nullptr;
    s.loader = nullptr;
    s.pictures = nullptr;
    s.xz_node = nullptr;
    return 0;
}

// The frame loop, until the state machine reaches 8.
void ModelViewer_Run() {
    ModelViewerState& s = gModelViewer;
    int32_t state = 0;
    while (state != 8) {
        Input_ReadPads();
        // Taken once after the pads are read, so the page, the windows, the camera and the state
        // machine act on the same buttons within a frame.
        const uint16_t held = ToolFrame_Held(), pressed = ToolFrame_Pressed(), repeated = ToolFrame_Repeated();
        IssueRequests();
        // Pages 4 to 6 attach without a reset, because the arriving model is the same species in a
        // new colour and a reset would put the variant being edited back to 0.
        ModelViewer_AttachModel(false, s.page < 4 || s.page > 6);
        UpdatePlayMode();
        ModelViewer_AnimatePopups(repeated, pressed);
        enh_pause_analog_to_digital(3);
        const InputPad& pad = Input_ReadPad(0);
        if ((pressed & kL) && s.object != nullptr) {
            StartAnimations();
        }
        ModelViewer_UpdateCamera(held, pressed, pad.x, pad.y);
        ModelViewer_SetCamera();
        ModelViewer_Draw(pressed);
        // Runs after drawing, so a page step or a newly opened window shows in the next frame,
        // while camera movement shows in this one.
        state = ModelViewer_Step(state, held, repeated, pressed);
    }
}

// Node animation records: a record bound to a UI node through its callback; each frame the screen
// requests what the node does in that frame (stand at a place, follow another node, be stretched
// between nodes, open as a label box, swing, be drawn turned or mirrored), and the node's next
// drawing consumes the request.
#include <algorithm>
#include <cstring>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "host/dl/dl.h"

using namespace AcademyCommands;

// Kind 5 writes this in screen pixels and kind 9 reads it as its clip rectangle. The kind-5 node
// therefore has to be drawn before the clipped node, or the clip uses the box left from an earlier
// drawing.
AcademyBox gAcademyBox;

namespace {

constexpr uint32_t kSpriteSetupList = 0x80094E38;

// The red byte is the highest: 0xFF8000C0 becomes 255, 128, 0, 192.
void SetColour(uint8_t out[4], uint32_t rgba) {
    out[0] = uint8_t(rgba >> 24);
    out[1] = uint8_t(rgba >> 16);
    out[2] = uint8_t(rgba >> 8);
    out[3] = uint8_t(rgba);
}

uint64_t Callback(void (*f)(int32_t, UiNode*)) {
    return uint64_t(reinterpret_cast<uintptr_t>(f));
}

// A sprite's column 0 stretched over (x0, y0)-(x1, y1): no horizontal step, one texel per pixel
// vertically; `t` and `dtdy` (5.10) give the vertical start and direction.
void DrawStretched(SpriteImage* sprite, const uint8_t prim[4], const uint8_t env[4], int32_t x0, int32_t y0,
                   int32_t x1, int32_t y1, int32_t t = 0, int32_t dtdy = 1024) {
    // A label box that has not begun to open has equal left and right edges, so it ends here and
    // emits no commands.
    if (sprite == nullptr || x1 <= x0 || y1 <= y0) {
        return;
    }
    AcademyLib_ResetRenderMode();
    Prim(Rgba(prim));
    Env(Rgba(env));
    Sprite_LoadTexture(sprite);
    // Corners are passed in quarter pixels: pixel 50 becomes 200.
    TexRectQ(x0 * 4, y0 * 4, x1 * 4, y1 * 4, 0, t, 0, dtdy);
}

void Reset(AcademyNodeAnim* r, UiNode* node) {
    *r = {};
    r->node = node;
}

// A missing tag still gives back a cleared record, with a null node and no callback, so no drawing
// consumes its requests. The node keeps the record's address, so the record must live as long as
// the node can be drawn.
AcademyNodeAnim* Bind(UiNode* tree, uint32_t tag, AcademyNodeAnim* record, int32_t kind) {
    UiNode* node = AcademyLib_FindNode(tree, tag);
    Reset(record, node);
    record->kind = uint16_t(kind);
    if (node != nullptr) {
        Ui_SetNodeCallback(node, Callback(AcademyLib_NodeAnimCallback), uint64_t(reinterpret_cast<uintptr_t>(record)));
    }
    return record;
}

// Anchor positions are screen coordinates, while node x and y are relative to the draw origin, so
// the origin is taken off. An anchor at 100 with offset 20 and origin 0 puts the node at 120.
void Follow(AcademyNodeAnim* r, const int16_t origin[2]) {
    if (r->anchor == nullptr) {
        return;
    }
    r->node->x = int16_t(r->anchor->position[0] + r->offset[0] - origin[0]);
    r->node->y = int16_t(r->anchor->position[1] + r->offset[1] - origin[1]);
}

// Stores the request without drawing and leaves `started` alone. The sprite pointer is kept until
// the node's next drawing, so the image must stay loaded until then.
void SetSpriteRequest(AcademyNodeAnim* r, int32_t kind, AcademyNodeAnim* anchor, int32_t dx, int32_t dy, int32_t a,
                      int32_t b, int32_t c, int32_t d, uint32_t rgba1, uint32_t rgba2, SpriteImage* sprite) {
    r->kind = uint16_t(kind);
    r->anchor = anchor;
    r->offset[0] = int16_t(dx);
    r->offset[1] = int16_t(dy);
    r->box[0] = int16_t(a);
    r->box[1] = int16_t(b);
    r->box[2] = int16_t(c);
    r->box[3] = int16_t(d);
    SetColour(r->color1, rgba1);
    SetColour(r->color2, rgba2);
    r->sprite = sprite;
}

// Keeps the anchor centred on where it stood while its box is `width` wide.
void Recentre(AcademyNodeAnim* r, int32_t width) {
    AcademyNodeAnim* a = r->anchor;
    if (a == nullptr || a->node == nullptr) {
        return;
    }
    // Computed from the recorded starting x, not the present one, so calling it every frame does
    // not make the anchor drift. With this record's home 16 pixels right of the anchor's, width 16
    // shifts the anchor by 0 and width 76 by (76 - 16) / 2 = 30 to the left.
    a->node->x = int16_t(a->own[0] - (width + a->home[0] - r->home[0]) / 2);
}

}  // namespace

void AcademyLib_ResetRenderMode() {
    // Command 0xDE calls another display list, and drawing carries on here when that list ends.
    Emit(0xDE000000, Pointer(dl_resolve_display_list(kSpriteSetupList)));
}

UiNode* AcademyLib_FindNode(UiNode* tree, uint32_t tag) {
    return tree != nullptr ? Ui_FindNode(tree, tag) : nullptr;
}

// `kind` matters at event 0 alone, where 6 and 10 select special set-up; the callback then clears
// it. Later kinds come from the per-frame requests.
AcademyNodeAnim* AcademyLib_AttachNodeAnim(UiNode* tree, uint32_t tag, AcademyNodeAnim* record, int32_t kind) {
    return Bind(tree, tag, record, kind);
}

AcademyNodeAnim* AcademyLib_AttachNodeAnimColor(UiNode* tree, uint32_t tag, AcademyNodeAnim* record, uint32_t rgba) {
    Bind(tree, tag, record, 0);
    if (record->node != nullptr) {
        UiImageNode* image = ACADEMY_IMAGE(record->node);
        SetColour(image->prim, rgba);
        image->combine = 1;
    }
    return record;
}

AcademyNodeAnim* AcademyLib_AttachNodeAnimColors(UiNode* tree, uint32_t tag, AcademyNodeAnim* record, uint32_t rgba1,
                                                 uint32_t rgba2) {
    Bind(tree, tag, record, 0);
    if (record->node != nullptr) {
        UiImageNode* image = ACADEMY_IMAGE(record->node);
        SetColour(image->prim, rgba1);
        SetColour(image->env, rgba2);
        image->combine = 2;
    }
    return record;
}

// Event 0 records the starting state; any other event carries out the pending request.
void AcademyLib_NodeAnimCallback(int32_t event, UiNode* node) {
    auto* r = reinterpret_cast<AcademyNodeAnim*>(uintptr_t(node->value));
    if (r == nullptr) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    // Taken before the switch moves the node, so a record anchored to this one sees a move made
    // below after this node's next callback.
    r->position[0] = int16_t(origin[0] + node->x);
    r->position[1] = int16_t(origin[1] + node->y);
    if (event == 0) {
        r->started = 0;
        // Kind-10 requests carry no sprite, so it is looked up here from the image node. The
        // node's own drawing is turned off because the record draws the sprite itself.
        if (r->kind == 10) {
            const UiImageNode* image = ACADEMY_IMAGE(node);
            r->sprite = Sprite_Get(image->file, image->number);
            node->flags &= uint8_t(~kUiDraws);
        } else if (r->kind == 6) {
            r->phase = 0;
        } else {
            // The node stays hidden until a request has had one drawing to place it; otherwise it
            // would flash at its place in the layout.
            node->flags &= uint8_t(~kUiDraws);
        }
        // `home` is the starting place on the screen and `own` the same place relative to the
        // origin. Recentre needs both, and kind 6 swings around own[0].
        r->home[0] = r->position[0];
        r->home[1] = r->position[1];
        r->own[0] = node->x;
        r->own[1] = node->y;
        r->kind = 0;
        return;
    }
    // From the second drawing on the node shows again, even without a new request. Kind 6 was
    // never hidden, and kind 10 must not draw its plain image along with the turned one.
    if (r->started != 0 && r->kind != 6 && r->kind != 10) {
        node->flags |= kUiDraws;
    }
    const AcademyNodeAnim* a = r->anchor;
    switch (r->kind) {
        case 1:
            node->x = int16_t(r->target[0] - origin[0]);
            node->y = int16_t(r->target[1] - origin[1]);
            break;
        case 2: Follow(r, origin); break;
        case 3:
            Follow(r, origin);
            if (a != nullptr) {
                Gfx_DrawPrimRectAlpha(a->position[0] + r->box[0], a->position[1] + r->box[1], r->offset[0] + r->box[2],
                                      r->offset[1] + r->box[3], r->color1[0], r->color1[1], r->color1[2],
                                      r->color1[3]);
            }
            break;
        case 4:
            // The node moves first, then the sprite fills the gap from the anchor to it. box[0]
            // and box[1] shift the top left corner, box[2] and box[3] the bottom right. Anchor x
            // 100, box[0] 16, offset 60 and box[2] 0 fill columns 116 to 159.
            Follow(r, origin);
            if (a != nullptr) {
                DrawStretched(r->sprite, r->color1, r->color2, a->position[0] + r->box[0], a->position[1] + r->box[1],
                              a->position[0] + r->offset[0] + r->box[2], a->position[1] + r->offset[1] + r->box[3]);
            }
            break;
        case 5:
            if (a != nullptr) {
                node->x = int16_t(a->position[0] + r->current_width - origin[0]);
                node->y = int16_t(a->position[1] - origin[1]);
                if (r->started != 0) {
                    // The fill runs from the right side of the anchor's cap to this node's left
                    // edge. Anchor x 70, cap 16 and current width 76 give 86 to 146.
                    gAcademyBox = {int16_t(a->position[0] + r->cap_width), a->position[1],
                                   int16_t(a->position[0] + r->current_width), int16_t(a->position[1] + r->bar_height)};
                    DrawStretched(r->fill, r->color1, r->color2, gAcademyBox.left, gAcademyBox.top, gAcademyBox.right,
                                  gAcademyBox.bottom);
                }
            }
            break;
        case 6:
            // The integer division by 16 followed by the shift clears the angle's low four bits:
            // phase 3 with step 100 gives 300, then 18, then 288. The phase advances once per
            // drawing, so the speed follows the frame rate.
            node->x = int16_t(float(r->amplitude) *
                                  Math_Sin(uint16_t((uint32_t(r->phase & r->mask) * r->step / 16) << 4)) +
                              float(r->own[0]));
            r->phase++;
            break;
        // The right edge comes from this node's own position, not from offset[0], and the node is
        // not moved. Kind 8 starts at texel row box[3] (32 units per texel) and steps upwards,
        // which turns the sprite upside down.
        case 7:
        case 8:
            if (a != nullptr) {
                const int32_t y1 = a->position[1] + r->offset[1] + r->box[3];
                DrawStretched(r->sprite, r->color1, r->color2, a->position[0] + r->box[0], a->position[1] + r->box[1],
                              r->position[0] + r->box[2], y1, r->kind == 8 ? r->box[3] * 32 : 0,
                              r->kind == 8 ? -1024 : 1024);
            }
            break;
        case 9:
            // The first drawing is skipped and leaves the scissor alone. Later ones narrow it to
            // the box, and it is not restored here, so it also holds for what is drawn afterwards.
            if (r->started == 0) {
                node->flags &= uint8_t(~kUiDraws);
            } else {
                node->flags |= kUiDraws;
                AcademyLib_SetScissorCorners(gAcademyBox.left, gAcademyBox.top, gAcademyBox.right, gAcademyBox.bottom);
            }
            break;
        case 10: AcademyLib_DrawOrientedSprite(r); break;
        default: break;
    }
    r->started = 1;
    r->kind = 0;
}

void AcademyLib_SetAnimSprite(AcademyNodeAnim* r, AcademyNodeAnim* anchor, int32_t dx, int32_t dy, int32_t a, int32_t b,
                              int32_t c, int32_t d, uint32_t rgba1, uint32_t rgba2, SpriteImage* sprite) {
    SetSpriteRequest(r, 4, anchor, dx, dy, a, b, c, d, rgba1, rgba2, sprite);
}

void AcademyLib_SetAnimSpriteMirror(AcademyNodeAnim* r, AcademyNodeAnim* anchor, int32_t dx, int32_t dy, int32_t a,
                                    int32_t b, int32_t c, int32_t d, uint32_t rgba1, uint32_t rgba2,
                                    SpriteImage* sprite) {
    SetSpriteRequest(r, 7, anchor, dx, dy, a, b, c, d, rgba1, rgba2, sprite);
}

void AcademyLib_SetAnimSpriteFlipped(AcademyNodeAnim* r, AcademyNodeAnim* anchor, int32_t dx, int32_t dy, int32_t a,
                                     int32_t b, int32_t c, int32_t d, uint32_t rgba1, uint32_t rgba2,
                                     SpriteImage* sprite) {
    SetSpriteRequest(r, 8, anchor, dx, dy, a, b, c, d, rgba1, rgba2, sprite);
}

void AcademyLib_SetAnimStretchCentred(AcademyNodeAnim* r, AcademyNodeAnim* anchor, int32_t width, int32_t dy,
                                      int32_t a, int32_t b, int32_t c, int32_t d, uint32_t rgba1, uint32_t rgba2,
                                      SpriteImage* sprite) {
    const bool again = r->started != 0;
    SetSpriteRequest(r, 4, anchor, width, dy, a, b, c, d, rgba1, rgba2, sprite);
    // Before the first drawing the anchor is left where it stands.
    if (again) {
        Recentre(r, width);
    }
}

void AcademyLib_SetAnimBoxCentred(AcademyNodeAnim* r, AcademyNodeAnim* anchor, int32_t width, int32_t a, int32_t b,
                                  int32_t c, int32_t d, int32_t e, SpriteImage* fill) {
    const bool again = r->started != 0;
    r->kind = 5;
    r->anchor = anchor;
    // `width` is the final width and `b` the width shown now; the caller advances `b`. Recentre
    // gets the final width, so the anchor goes straight to its end place while the box opens.
    r->target_width = int16_t(width);
    r->width_step = int16_t(a);
    r->current_width = int16_t(b);
    r->cap_width = int16_t(c);
    r->bar_height = int16_t(d);
    r->offset[1] = int16_t(e);
    r->fill = fill;
    if (again) {
        Recentre(r, width);
    }
}

void AcademyLib_SetAnimTextWidthBar(AcademyNodeAnim* r, AcademyNodeAnim* anchor, UiNode* text, SpriteImage* fill) {
    r->kind = 5;
    r->anchor = anchor;
    r->fill = fill;
    if (anchor == nullptr || anchor->node == nullptr || text == nullptr) {
        return;
    }
    // The first call measures and hides the text; opening begins with the second. A cap of 16 and
    // a text of 60 give target 76 and step 10, so successive calls leave widths 16, 26, 36 and so
    // on up to 76.
    if (r->started == 0) {
        const UiImageNode* cap_node = ACADEMY_IMAGE(anchor->node);
        SpriteImage* cap = Sprite_Get(cap_node->file, cap_node->number);
        const UiTextNode* t = ACADEMY_TEXT(text);
        const char* message = Msg_Get(t->message_file, t->message_entry);
        // The message goes in through "%s", so a percent sign in it is measured as text and not
        // read as a format.
        const int32_t text_width = message != nullptr ? Text_MeasureFormat(t->font, 0, "%s", message) : 0;
        r->cap_width = int16_t(cap != nullptr ? Sprite_GetWidth(cap) : 0);
        r->target_width = int16_t(r->cap_width + text_width);
        r->current_width = r->cap_width;
        r->width_step = int16_t((r->target_width - r->cap_width) / 6);
        r->bar_height = int16_t(fill != nullptr ? Sprite_GetHeight(fill) : 0);
        // Set here as well as in the callback, so the next call goes on to opening even if no
        // drawing came between.
        r->started = 1;
        text->flags &= uint8_t(~kUiDraws);
        return;
    }
    text->flags |= kUiDraws;
    // The step is a sixth of the text's width, so a text narrower than 6 pixels has a step of 0:
    // taken as it stands its box would never open while the text already shows. It opens by a
    // pixel a frame instead.
    if (r->current_width < r->target_width) {
        // The limit absorbs the remainder of the division by 6: a text of 64 has step 10, and the
        // seventh step adds the last 4 pixels.
        r->current_width = int16_t(std::min<int32_t>(r->current_width + std::max<int32_t>(r->width_step, 1),
                                                     r->target_width));
    }
    // Uses the current width, so the box spreads to both sides from its centre as it opens.
    Recentre(r, r->current_width);
}

// The record must have been attached with kind 10, since that is where its sprite is set.
void AcademyLib_SetAnimOrientedSprite(AcademyNodeAnim* r, uint32_t rgba1, uint32_t rgba2, int32_t orientation) {
    r->kind = 10;
    SetColour(r->color1, rgba1);
    SetColour(r->color2, rgba2);
    r->orientation = uint16_t(orientation);
}

void AcademyLib_DrawOrientedSprite(AcademyNodeAnim* r) {
    SpriteImage* sprite = r->sprite;
    if (sprite == nullptr || r->orientation > 6) {
        return;
    }
    Prim(Rgba(r->color1));
    Env(Rgba(r->color2));
    Sprite_LoadTexture(sprite);
    const int32_t w = Sprite_GetWidth(sprite), h = Sprite_GetHeight(sprite);
    const int32_t x = r->position[0], y = r->position[1];
    // Orientations 1, 4 and 5 swap the texture axes, so the rectangle swaps its sides too: a 32 x
    // 16 sprite covers 16 x 32 pixels. A reversed axis starts at its far end and steps by -1024,
    // one texel back per pixel; for width 32 the start is 32 * 32 = 1024.
    switch (r->orientation) {
        case 0: Sprite_Draw(x, y, sprite, 0, 0); break;
        case 1: TexRectQ(x * 4, y * 4, (x + h) * 4, (y + w) * 4, 0, 0, 1024, 1024, true); break;
        case 2: TexRectQ(x * 4, y * 4, (x + w) * 4, (y + h) * 4, w * 32, 0, -1024, 1024); break;
        case 3: TexRectQ(x * 4, y * 4, (x + w) * 4, (y + h) * 4, 0, h * 32, 1024, -1024); break;
        case 4: TexRectQ(x * 4, y * 4, (x + h) * 4, (y + w) * 4, w * 32, 0, -1024, 1024, true); break;
        case 5: TexRectQ(x * 4, y * 4, (x + h) * 4, (y + w) * 4, 0, h * 32, 1024, -1024, true); break;
        case 6:
            // Covers the node's size instead of the sprite's, still at one texel per pixel, so the
            // picture is not scaled to fit.
            TexRectQ(x * 4, y * 4, (x + r->node->width) * 4, (y + r->node->height) * 4, 0, 0, 1024, 1024);
            break;
        default: break;
    }
}

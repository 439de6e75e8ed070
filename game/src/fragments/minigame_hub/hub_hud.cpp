// The presenter overlay: two speaking figures (fading by 32), fifty help pages (shown only once the
// speaker's alpha passed 222), four hint bars and the player banner, with the text reader that
// flaps the speaker's mouth and stops at the terminator, the faces and the inline images of the
// texts. The trainer name is kept in the record with '<' and '>' made round brackets, since the
// text layer has no escape for them. Also the controller page (page 5, tree 168): each human's
// badge and controller figure (the stick, the L + R hold that shows the player's cursor, the stick
// reset) and the four cursors in a scene of the hub's camera layout of their own, drawn after the
// presenter.
#include <algorithm>
#include <cstring>

#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "data/save_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

// Keeps one record of what the hub overlay should show and turns it into drawn trees once a frame.
// The setters store the wanted speaker, page, hint bar and banner; MgHubHud_Update derives the
// alphas, the shown values, the face images and the cursor steps from them, and MgHubHud_Draw
// draws what that left. Node callbacks run while the trees are handled and reach the record
// through gMgHubHud, so MgHubHud_Init comes first and MgHubHud_InitScene before the controller
// page is chosen. The controller figures are stepped by their draw callback, not by the update.
MgHubHud* gMgHubHud;

namespace {

// Rows of the file-number table: the two figures, the pages, the hint bars, the banner.
constexpr int32_t kFigureRow = 0;
// The fifty pages fill rows 2 to 51 and the four hint bars rows 52 to 55. A change in either count
// moves the rows after it and must be matched in the loops that use 50 and 4.
constexpr int32_t kPageRow = 2;
constexpr int32_t kHintRow = 52;
constexpr int32_t kBannerRow = 56;

// Packs four characters with the last in the low byte, so adding a small number changes only the
// final digit: Tag("DG_1") + 2 is Tag("DG_3"). The casts to uint8_t keep a character above 127
// from being sign-extended over its neighbours.
constexpr uint32_t Tag(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// A row without a file, or a file that can't be fetched, gives null. Callers store that null, so
// whatever walks or draws a tree has to test for it. Preload flags are gathered by OR over
// repeated calls.
UiNode* BuildTree(int32_t file, int32_t* flags) {
    if (file <= 0) {
        return nullptr;
    }
    void* script = Archive_GetRomt3File(file);
    if (script == nullptr) {
        return nullptr;
    }
    uint32_t out = 0;
    Archive_PreloadUiScriptAssets(script, &out);
    *flags |= int32_t(out);
    return MgUi_BuildTree(script);
}

// Every node of a tree takes the alpha: images as they are, panels and texts only when opaque.
void ApplyAlpha(UiNode* n, uint8_t alpha) {
    const uint8_t opaque = alpha == 255 ? 255 : 0;
    switch (n->kind) {
        case 2: {
            auto* p = reinterpret_cast<UiPanelNode*>(n);
            p->fill1[3] = p->fill2[3] = p->frame[3] = opaque;
            break;
        }
        case 3: {
            auto* i = reinterpret_cast<UiImageNode*>(n);
            i->prim[3] = i->env[3] = alpha;
            break;
        }
        case 4: {
            auto* t = reinterpret_cast<UiTextNode*>(n);
            t->color1[3] = t->color2[3] = opaque;
            break;
        }
        default:
            break;
    }
    // Siblings may end in null or be linked in a ring, and the walk stops at both. Without the
    // comparison with the first child a ring would recurse without end.
    UiNode* first = n->child;
    UiNode* c = first;
    while (c != nullptr) {
        ApplyAlpha(c, alpha);
        c = c->next;
        if (c == first) {
            break;
        }
    }
}

void ApplyAlphaTree(UiNode* tree, uint8_t alpha) {
    if (tree == nullptr) {
        return;
    }
    ApplyAlpha(tree, alpha);
}

const uint8_t* MouthList(int32_t figure, int32_t shape, int32_t* length) {
    // A row is eight bytes: a length, then up to seven images, with six rows per figure. Figure 1,
    // shape 2 is row 8, at byte 64. Clamping the length to 1 to 7 keeps it usable as a divisor and
    // keeps the index within the row.
    const uint8_t* row = &gMgHubMouthShapes[(figure * 6 + std::clamp(shape, 0, 5)) * 8];
    *length = std::clamp(int32_t(row[0]), 1, 7);
    return row + 1;
}

// True for about one call in n; n is a divisor and must not be 0.
bool Chance(uint32_t n) {
    return Rand_Next() % n == 0;
}

// Face A1 or B: eyes and mouth on one counter.
void StepFace(MgHubFace& f, bool steady, bool speaking, int32_t figure, MgHubHud& hud) {
    // Seven eye frames of two counts each: counter 2 gives frame 1, and counter 12 gives frame 6,
    // which ends the blink. The mouth below advances and resets this same counter, so a blink
    // during speech can run faster or go back to its first frames.
    if (steady && f.blink != 0) {
        f.counter++;
        f.blink_frame = (f.counter % 14) / 2;
        if (f.blink_frame >= 6) {
            f.blink = 0;
        }
    } else {
        // Reached when no blink is running, and also when the figures stop being steady, which
        // cuts a blink short. A blink started here begins counting on the next step.
        f.blink_frame = 0;
        f.blink = 0;
        if (Chance(61)) {
            f.blink = 1;
            f.counter = 0;
        }
    }
    // Image -1 makes DrawImage draw nothing. The reader isn't called on this path, so the text
    // position waits until the speaker is steady again.
    if (!(steady && speaking)) {
        f.mouth_image = -1;
        f.mouth = 0;
        return;
    }
    // Each image lasts two counts. With a length of 3 and no blink, counters 0 and 1 show the
    // first image, 2 and 3 the second, 4 and 5 the third; at 5 the mouth is released and the next
    // step reads a new character.
    if (f.mouth != 0) {
        int32_t length = 1;
        const uint8_t* list = MouthList(figure, f.mouth_shape, &length);
        f.counter++;
        f.mouth_image = list[(f.counter % (2 * length)) / 2];
        if (f.counter >= 2 * length - 1) {
            f.mouth = 0;
        }
        return;
    }
    const int32_t c = MgHubHud_ReadChar(&hud);
    // No text or its end: mouth stays 0, so the reader is asked again on the next step and speech
    // starts as soon as a text is set.
    if (c == 0) {
        f.mouth_image = -1;
        return;
    }
    f.mouth_shape = MgHubHud_ShapeOf(c);
    f.mouth = 1;
    f.counter = 0;
    int32_t length = 1;
    f.mouth_image = MouthList(figure, f.mouth_shape, &length)[0];
}

void StepFaceA2(MgHubFace& f, bool steady) {
    if (steady && f.blink != 0) {
        f.counter++;
        // Slower than StepFace: three counts a frame, with the blink ending at counter 18, which
        // is frame 6.
        f.blink_frame = (f.counter % 21) / 3;
        if (f.counter % 21 > 17) {
            f.blink = 0;
        }
    } else {
        f.blink_frame = 0;
        f.blink = 0;
        if (Chance(61)) {
            f.blink = 1;
            f.counter = 0;
        }
    }
    if (steady && f.idle != 0) {
        // A row holds a length and up to seven images, three counts each. With a length of 4,
        // counter 7 gives (7 % 12) / 3 = 2, the third image. The blink above moves the same
        // counter, and starting an idle sequence sets it back to 0 for both.
        const uint8_t* seq = &gMgHubIdleSequences[std::clamp(f.idle_sequence, 0, 2) * 8];
        const int32_t length = std::clamp(int32_t(seq[0]), 1, 7);
        f.counter++;
        f.idle_image = seq[1 + (f.counter % (3 * length)) / 3];
        if (f.counter >= 3 * length - 1) {
            f.idle = 0;
        }
    } else {
        f.idle_image = -1;
        f.idle = 0;
        if (Chance(21)) {
            f.idle = 1;
            f.counter = 0;
            f.idle_sequence = int32_t(Rand_Next() % 3);
        }
    }
}

// An image of the node's sprite file in the node's own colours, at the draw origin plus the node's
// offset.
void DrawImage(const UiNode* node, int32_t image, float scale) {
    // The node is cast without a look at its kind, so callbacks that draw through here belong on
    // image nodes only.
    const auto* n = reinterpret_cast<const UiImageNode*>(node);
    SpriteImage* s = image >= 0 ? Sprite_Get(n->file, image) : nullptr;
    if (s == nullptr) {
        return;
    }
    Ui_SetImageCombine(n);
    int16_t origin[2] = {0, 0};
    Ui_GetDrawOrigin(origin);
    if (scale == 1.0f) {
        Sprite_Draw(origin[0] + node->x, origin[1] + node->y, s, 0, 0);
    } else if (Sprite_LoadTexture(s) != 0) {
        // The texture step is the inverse of the scale, with 1024 meaning one texel per pixel. At
        // 0.6 a 40-pixel-wide image is drawn 24 wide with a step of 1707, so the whole image still
        // fits the smaller rectangle.
        Gfx_TexRect(origin[0] + node->x, origin[1] + node->y, int32_t(scale * float(s->width) + 0.5f),
                    int32_t(scale * float(s->height) + 0.5f), 0, 0, int32_t(1024.0f / scale + 0.5f),
                    int32_t(1024.0f / scale + 0.5f), 0);
    }
}

// Face parts by node: part 0 and 1 the eyes, part 2 the mouth (face A2: its idle image).
struct FacePart {
    MgHubFace* face;
    int32_t part;
    int32_t eyes;  // which face's eye tables: 0 A1, 1 A2, 2 B
};
// Indexed by the slot number that AttachFace hands over as the callback's value: 0 to 2 for face
// A1, 3 to 5 for A2, 6 to 8 for B. The entries point into the hub record and are good only as long
// as it lives.
FacePart g_parts[9];

void FaceCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~0x02);
        return;
    }
    // The remainder keeps the index inside the table whatever the node's value is, and a null face
    // marks a slot that was never attached.
    const FacePart& p = g_parts[node->value % 9];
    if (p.face == nullptr) {
        return;
    }
    int32_t image = -1;
    if (p.part == 2) {
        image = p.eyes == 1 ? p.face->idle_image : p.face->mouth_image;
    } else {
        // Seven images per eye and two eyes per face: the second eye of face B at blink frame 3 is
        // entry (2 * 2 + 1) * 7 + 3 = 38.
        image = gMgHubBlinkImages[(p.eyes * 2 + p.part) * 7 + std::clamp(p.face->blink_frame, 0, 6)];
    }
    DrawImage(node, image, 1.0f);
}

void AttachFace(UiNode* tree, const char (&tag)[5], MgHubFace* face, int32_t part, int32_t eyes, int32_t slot) {
    g_parts[slot] = {face, part, eyes};
    if (UiNode* node = Ui_FindNode(tree, Tag(tag))) {
        Ui_SetNodeCallback(node, reinterpret_cast<uint64_t>(FaceCallback), uint64_t(slot));
    }
}

bool IsHuman(const MgHubHud& hud, int32_t player) {
    // The humans field has one bit per player. Without a context nobody counts as human, so the
    // badges and controller figures stay undrawn.
    return hud.context != nullptr && (hud.context->humans & (1 << (player & 3))) != 0;
}

// ---- The controller page ----

constexpr int32_t kControllerPage = 5;
// The page number decides when cursors are spawned, while this file number decides which tree gets
// the badge and figure callbacks. The two have to name the same page.
constexpr int32_t kControllerTree = 168;
constexpr int32_t kCursorSprite = 368;
constexpr uint16_t kButtonsLR = 0x0030;
constexpr uint16_t kStickReset = 0x00B0;  // L + R + the reset bit, nothing else
constexpr float kCursorPlaces[4] = {-64, -20, 24, 68};
constexpr float kCursorY = -38;
// The controller figure's images by state in the hub's table: the loop of state 1, then the
// images of states 2, 3 and 4.
constexpr int32_t kFigureLength[5] = {1, 8, 6, 5, 9};
// Each start is the previous start plus the previous length: 8, then 8 + 6 = 14, then 14 + 5 = 19.
// Changing one length shifts the later starts. State 0 doesn't read the table.
constexpr int32_t kFigureFirst[5] = {0, 0, 8, 14, 19};

float SinDegrees(float degrees) {
    return Math_Sin(uint16_t(MgAngle_FromFloat(degrees)));
}

MgActor* LiveCursor(MgHubHud& hud, int32_t player) {
    // Null until MgHubHud_InitScene has given the pool its slots, and null for a slot with no live
    // actor. The slot number doubles as the player number.
    MgActor* a = hud.cursors.slots != nullptr ? &hud.cursor_slots[player & 3] : nullptr;
    return a != nullptr && (a->flags & kMgActorLive) != 0 ? a : nullptr;
}

// A cursor's step: turning back for five frames, then popping for five, growing while shown.
void CursorStep() {
    MgActor* a = gMgCurrentActor;
    if (a == nullptr || a->data == nullptr) {
        return;
    }
    MgHubCursor& c = *static_cast<MgHubCursor*>(a->data);
    if ((a->flags & kMgHubCursorTurnBack) != 0) {
        // Over frames 0 to 4 the angle falls from 90 to 0 degrees, passing about 26 at frame 2.
        // The pop that follows climbs from 0 back to 90 over its five frames and then drops to 0.
        c.turn = (1 - SinDegrees(float(c.frames) * 22.5f)) * 90;
        if (++c.frames >= 5) {
            a->flags &= ~kMgHubCursorTurnBack;
            // A stick reset during a pop starts the turn with the pop flag still set; in that case
            // the sound isn't played again.
            if ((a->flags & kMgHubCursorPop) == 0) {
                Sound_Play(kSoundRequestMenuCursor);
            }
            a->flags |= kMgHubCursorPop;
            c.frames = 0;
        }
    } else if ((a->flags & kMgHubCursorPop) != 0) {
        if (c.frames < 5) {
            c.turn = 90 * SinDegrees(float(c.frames) * 22.5f);
            c.frames++;
        } else {
            c.turn = 0;
            a->flags &= ~kMgHubCursorPop;
        }
    }
    // A quarter per step, so four steps take a cursor from hidden to full size. A change of the
    // shown flag halfway carries on from the current scale instead of jumping.
    c.scale = std::clamp(c.scale + ((a->flags & kMgHubCursorShown) != 0 ? 0.25f : -0.25f), 0.0f, 1.0f);
    a->model.scale = {c.scale, c.scale, 1};
    a->model.rotation.y = int16_t(MgAngle_FromFloat(c.turn));
}

int32_t CursorDrawHook(int32_t event, GraphNode*) {
    MgHubHud* hud = gMgHubHud;
    if (event != 5 || hud == nullptr) {
        return 0;
    }
    // The list was built against kMgSpriteSegmentAddress instead of the real pixel address, so the
    // sprite's pixels have to be written to the stream before the call into the list. With either
    // pointer null the commands are left out, and the material is still applied.
    if (hud->cursor_image != nullptr && hud->cursor_list != nullptr) {
        Gfx_Append(&gGfxWritePos, 0xE7000000u, 0);
        Gfx_Append(&gGfxWritePos, 0xFCFFFFFFu, 0xFFFCF238u);
        Gfx_Append(&gGfxWritePos, 0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(hud->cursor_image)));
        Gfx_Append(&gGfxWritePos, 0xDE000000u, reinterpret_cast<uint64_t>(hud->cursor_list));
    }
    Render_ApplyMaterial();
    return 0;
}

void SpawnCursors(MgHubHud& hud) {
    if (hud.cursors.slots == nullptr) {
        return;
    }
    for (int32_t p = 0; p < 4; p++) {
        // All four are spawned, human or not. A computer player's cursor stays at scale 0, since
        // ControllerFigureCallback steps human players only. If the pool runs out, the remaining
        // players simply have no live cursor.
        MgActor* a = MgActor_Spawn(&hud.cursors, CursorStep);
        if (a == nullptr) {
            break;
        }
        // The actor's place in cursor_slots picks its state here and its x position below, so
        // these arrays must stay parallel.
        a->data = &hud.cursor[a - hud.cursor_slots];
        *static_cast<MgHubCursor*>(a->data) = {};
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, hud.cursor_model);
        a->model.position = {kCursorPlaces[a - hud.cursor_slots], kCursorY, 0};
        a->model.scale = {0, 0, 1};
        a->model.rotation = {0, 0, 0};
    }
}

void RemoveCursors(MgHubHud& hud) {
    if (hud.cursors.slots != nullptr) {
        MgActor_DespawnAll(&hud.cursors);
    }
}

// "DG_1"-"DG_4": the player's controller figure.
void ControllerFigureCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~0x02);
        return;
    }
    MgHubHud* hud = gMgHubHud;
    const auto player = int32_t(node->value & 3);
    if (event != 1 || hud == nullptr || !IsHuman(*hud, player)) {
        return;
    }
    // Drawing also steps the figure, so a second node for the same player would make it run at
    // double speed.
    DrawImage(node, MgHubHud_StepController(player), 1.0f);
}

// "DGP1"-"DGP4": a human player's badge, image player + 6 at 0.6 scale.
void BadgeCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~0x02);
        return;
    }
    MgHubHud* hud = gMgHubHud;
    const auto player = int32_t(node->value & 3);
    if (event == 1 && hud != nullptr && IsHuman(*hud, player)) {
        DrawImage(node, player + 6, 0.6f);
    }
}

void InlineCallback(TextInlineImage* entry, TextInlineMark*) {
    MgHubHud* hud = gMgHubHud;
    if (hud == nullptr) {
        return;
    }
    // The position in the record's own array tells which image is wanted, so the entry must come
    // from hud->inline_images.
    const int32_t index = int32_t(entry - hud->inline_images);
    int32_t file = 356, image = 0;
    // Halving the frame count holds each image for two updates. The cycles lie end to end in one
    // table: 13 entries, then three runs of 25 starting at 13, 38 and 63.
    const int32_t t = hud->frames / 2;
    int32_t digits[3];
    MgHubHud_Digits(hud->number, digits);
    switch (index) {
        case 0: image = gMgHubInlineCycles[t % 13]; break;
        case 1: file = 357; image = gMgHubInlineCycles[13 + t % 25]; break;
        case 2: file = 357; image = gMgHubInlineCycles[38 + t % 25]; break;
        case 3: image = gMgHubInlineCycles[63 + t % 25]; break;
        case 4: file = 369; break;
        case 5: file = 437; image = IsHuman(*hud, hud->player) ? hud->player + 4 : hud->player; break;
        // Entries 6 to 8 are the hundreds, tens and units. An empty leading place has the value
        // 10, so the digit table needs an eleventh entry.
        default: file = 440; image = gMgHubDigitImages[digits[std::clamp(index - 6, 0, 2)]]; break;
    }
    entry->image = Sprite_Get(file, image);
}

}  // namespace

// Steps one player's figure and returns the image to draw, or -1 without a record. State 0 is
// rest, 1 loops while the stick is off centre, 2 is an occasional break from that loop, and 3
// followed by 4 plays after a stick reset.
int32_t MgHubHud_StepController(int32_t player) {
    MgHubHud* hud = gMgHubHud;
    if (hud == nullptr) {
        return -1;
    }
    MgHubControllerFigure& f = hud->controller[player & 3];
    const InputPad& pad = Input_ReadPad(player & 3);
    const uint16_t held = pad.held;
    // States 3 and 4 ignore the stick and run to their end. A centred stick ends state 1 or 2 at
    // once.
    if (f.state <= 2) {
        enh_pause_analog_to_digital(3);
        if (pad.x == 0 && pad.y == 0) {
            f.state = 0;
        } else if (f.state == 0) {
            f.state = 1;
            f.count = 0;
        }
    }
    if (MgActor* cursor = LiveCursor(*hud, player)) {
        const bool shown = (held & kButtonsLR) == kButtonsLR;
        // The flag is flipped only when the hold changes, so the sound plays once per change and
        // not on every step of the hold.
        if (shown != ((cursor->flags & kMgHubCursorShown) != 0)) {
            cursor->flags ^= kMgHubCursorShown;
            Sound_Play(kSoundRequestMenuCursor);
            hud->cursor[player & 3].frames = 0;
        }
        // An exact match: one more button held and there is no reset. The flag test keeps a
        // running turn from being restarted, but if held keeps this value, a new turn starts once
        // the last one is over.
        if (held == kStickReset && (cursor->flags & kMgHubCursorTurnBack) == 0) {
            cursor->flags |= kMgHubCursorTurnBack;
            hud->cursor[player & 3].frames = 0;
            Sound_Play(kSoundRequestMenuConfirm);
        }
    }
    if (held == kStickReset && f.state <= 2) {
        f.state = 3;
        f.count = 0;
    }
    // The figure's image by state, two frames an image.
    int32_t image = 0;
    if (f.state >= 1 && f.state <= 4) {
        int32_t i = f.count / 2;
        if (f.state == 1) {
            i %= kFigureLength[1];
        }
        // Two counts an image: state 3 at count 7 gives i = 3, entry 14 + 3 = 17.
        image = gMgHubControllerFigure[kFigureFirst[f.state] + std::min(i, kFigureLength[f.state] - 1)];
        f.count++;
        // The count has just been raised, so an odd value means the first of image 5's two steps:
        // count 10 gives i = 5 and becomes 11. That makes one roll per pass of the loop, won 20
        // times in 101.
        if (f.state == 1 && i == 5 && f.count % 2 == 1 && Rand_Next() % 101 < 20) {
            f.state = 2;
            f.count = 0;
        } else if (f.state >= 2 && f.count >= 2 * kFigureLength[f.state]) {
            // State 2 returns to the loop, 3 goes on to 4, and 4 goes to rest. A stick reset thus
            // takes 10 + 18 = 28 steps.
            f.state = f.state == 2 ? 1 : f.state == 3 ? 4 : 0;
            f.count = 0;
        }
    }
    return image;
}

// Returns the next character and moves past it, or 0 when there is no active text. Bit 0 of
// text_flags means a text is being read.
int32_t MgHubHud_ReadChar(MgHubHud* hud) {
    if (hud->text == nullptr || (hud->text_flags & 1) == 0) {
        return 0;
    }
    const auto* s = reinterpret_cast<const uint8_t*>(hud->text);
    int32_t at = hud->text_pos;
    const uint8_t c = s[at];
    if (c == 0) {
        // The text pointer is kept while the flag is cleared; MgHubHud_Update compares against it
        // and so doesn't start the same text again.
        hud->text_flags &= uint8_t(~1);
        return 0;
    }
    if (c >= 0x80) {
        if (s[at + 1] == 0) {  // cut by the terminator: nothing past the text
            hud->text_pos = int16_t(at + 1);
            hud->text_flags &= uint8_t(~1);
            return 0;
        }
        hud->text_pos = int16_t(at + 2);
        // Bytes A1 A3 become 0xA1A3, the form in which MgHubHud_ShapeOf compares two-byte
        // characters.
        return int32_t(c) << 8 | s[at + 1];
    }
    if (c == '<') {
        int32_t end = at + 1;
        while (s[end] != 0 && s[end] != '>') {
            end++;
        }
        if (s[end] == 0) {  // no closing '>': the text ends here
            hud->text_pos = int16_t(end);
            hud->text_flags &= uint8_t(~1);
            return 0;
        }
        hud->text_pos = int16_t(end + 1);
        // A whole tag counts as one line feed, which MgHubHud_ShapeOf maps to shape 0. For "<X>a"
        // the position moves by 3 and the next call returns 'a'.
        return 10;
    }
    hud->text_pos = int16_t(at + 1);
    return c;
}

int32_t MgHubHud_ShapeOf(int32_t c) {
    if (c == 32 || c == 10 || c == 0xA1A1) {
        return 0;
    }
    if (c == '!' || c == '.' || c == '?' || c == 0xA1A3 || c == 0xA1A9 || c == 0xA1AA) {
        return 1;
    }
    // Other characters spread over shapes 2 to 5: 'a' is 97, 97 % 4 = 1, shape 3. The result must
    // stay below 6, the number of rows per figure.
    return c % 4 + 2;
}

void MgHubHud_Digits(uint16_t number, int32_t out[3]) {
    // 10 marks a leading place without a digit: 7 gives 10, 10, 7; 42 gives 10, 4, 2; 105 gives 1,
    // 0, 5.
    out[0] = number % 1000 < 100 ? 10 : (number / 100) % 10;
    out[1] = number < 10 ? 10 : (number / 10) % 10;
    out[2] = number % 10;
}

void MgHubHud_Init(MgHubHud* hud, MgContext* context) {
    gMgHubHud = hud;
    hud->context = context;
    // -1 means none. The speaker and page setters ignore a value equal to the current one, so
    // starting at -1 lets the first real choice through.
    hud->speaker = hud->page = hud->hints = hud->banner = -1;
    hud->shown_page = hud->shown_hints = hud->shown_banner = -1;
    hud->face_a1 = hud->face_a2 = hud->face_b = MgHubFace{0, 0, 0, -1, 0, 0, 0, -1, 0, 0};
    hud->player = 0;
    hud->number = 0;
    hud->frames = 0;
    hud->preload_flags = 0;
    // These are the sprite files that InlineCallback and MgHubHud_InitScene later fetch images
    // from; a new file used there belongs in this list too.
    for (uint16_t file : {356, 357, 369, 368, 437, 440}) {
        Sprite_LoadFile(file);
    }
    for (int k = 0; k < 2; k++) {
        hud->figure[k] = {BuildTree(gMgHubHudFiles[kFigureRow + k], &hud->preload_flags), 0};
        ApplyAlphaTree(hud->figure[k].tree, 0);
    }
    for (int i = 0; i < 50; i++) {
        hud->page_tree[i] = {BuildTree(gMgHubHudFiles[kPageRow + i], &hud->preload_flags), 0};
    }
    for (int i = 0; i < 4; i++) {
        hud->hint_tree[i] = {BuildTree(gMgHubHudFiles[kHintRow + i], &hud->preload_flags), 0};
        if (hud->hint_tree[i].tree != nullptr) {
            // Two colours per bar, so bar 2 takes entries 4 and 5. The last bar marks its coloured
            // nodes with a different tag.
            MgUi_SetNodeColors(hud->hint_tree[i].tree, i == 3 ? Tag("DF_C") : Tag("DM_C"), gMgHubHintColours[2 * i],
                               gMgHubHintColours[2 * i + 1]);
        }
    }
    hud->banner_tree = {BuildTree(gMgHubHudFiles[kBannerRow], &hud->preload_flags), 0};
    if (hud->banner_tree.tree != nullptr) {
        MgUi_SetNodeColors(hud->banner_tree.tree, Tag("DB_C"), gMgHubBannerColours[0], gMgHubBannerColours[1]);
    }
    // The face parts by the figures' file numbers.
    for (int k = 0; k < 2; k++) {
        UiNode* tree = hud->figure[k].tree;
        const int32_t file = gMgHubHudFiles[kFigureRow + k];
        if (tree == nullptr) {
            continue;
        }
        if (file == 149) {
            AttachFace(tree, "PLM1", &hud->face_a1, 0, 0, 0);
            AttachFace(tree, "PRM1", &hud->face_a1, 1, 0, 1);
            AttachFace(tree, "PMM1", &hud->face_a1, 2, 0, 2);
            AttachFace(tree, "BLM1", &hud->face_a2, 0, 1, 3);
            AttachFace(tree, "BRM1", &hud->face_a2, 1, 1, 4);
            AttachFace(tree, "BMM1", &hud->face_a2, 2, 1, 5);
        } else if (file == 150) {
            AttachFace(tree, "KLM1", &hud->face_b, 0, 2, 6);
            AttachFace(tree, "KRM1", &hud->face_b, 1, 2, 7);
            AttachFace(tree, "KMM1", &hud->face_b, 2, 2, 8);
        }
    }
    for (int i = 0; i < 50; i++) {
        UiNode* tree = hud->page_tree[i].tree;
        if (tree == nullptr || gMgHubHudFiles[kPageRow + i] != kControllerTree) {
            continue;
        }
        for (uint32_t p = 0; p < 4; p++) {
            // p serves twice: it picks the tag's last digit and is the value the callback reads
            // back as the player.
            MgUi_SetCallbackByTag(tree, Tag("DGP1") + p, reinterpret_cast<uint64_t>(BadgeCallback), p);
            MgUi_SetCallbackByTag(tree, Tag("DG_1") + p, reinterpret_cast<uint64_t>(ControllerFigureCallback), p);
        }
    }
    // The cursors' root hangs in a scene of the hub's camera layout of their own, drawn last.
    GraphNode_InitGroup(nullptr, &hud->cursor_root);
    hud->cursor_scene = nullptr;
    // Leaves the slots null, which turns spawning, removing, looking up and updating cursors into
    // no-ops until MgHubHud_InitScene.
    hud->cursors = {};
    for (MgHubControllerFigure& f : hud->controller) {
        f = {};
    }
    // With no geometry or no arena cursor_scene stays null, and MgHubHud_Draw then skips it.
    if ((gMgHubMainGeo[0] | gMgHubMainGeo[1] | gMgHubMainGeo[2] | gMgHubMainGeo[3]) != 0) {
        if (HeapArena* arena = MgHeap_CreateFreeArena()) {
            hud->cursor_scene = Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(gMgHubMainGeo));
            MgHub_LinkUnderLayers(hud->cursor_scene, arena, &hud->cursor_root);
            Heap_TrimArena(arena);
        }
    }
    // MgHubHud_SetGoalVars and MgHubHud_SetQuizVars take their texts from this message file.
    Msg_LoadFile(50);
    hud->text = nullptr;
    hud->text_pos = 0;
    hud->text_flags = 0;
}

void MgHubHud_InitScene() {
    MgHubHud* hud = gMgHubHud;
    if (hud == nullptr) {
        return;
    }
    // Cleared first, so a failed arena leaves null and not a model from an earlier scene.
    hud->cursor_model = nullptr;
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        hud->cursor_model = MgHub_BuildModel(arena, gMgHubCursorGeo, CursorDrawHook);
        Heap_TrimArena(arena);
    }
    hud->cursor_image = Sprite_Get(kCursorSprite, 0);
    hud->cursor_list = MgSprite_MakeDisplayList(hud->cursor_image, kMgSpriteSegmentAddress);
    // From here on cursors can be spawned. If page 5 was set earlier it has none, and setting it
    // again changes nothing because the page is already current.
    MgActorPool_InitWithRoot(&hud->cursor_root, &hud->cursors, hud->cursor_slots, 4);
}

void MgHubHud_InitInlineImages() {
    MgHubHud* hud = gMgHubHud;
    if (hud == nullptr) {
        return;
    }
    // The count of nine matches the indices InlineCallback tells apart. Images start as null and
    // are chosen by the callback.
    Text_SetInlineImageTable(hud->inline_images, 9);
    for (int i = 0; i < 9; i++) {
        Text_SetInlineImage(i, nullptr, InlineCallback, 0);
    }
}

void MgHubHud_SetHeader(int32_t n) {
    MgHubHud* hud = gMgHubHud;
    if (hud == nullptr || n < -1 || n > 1 || n == hud->speaker) {
        return;
    }
    hud->speaker = n;
    hud->text = nullptr;
    hud->text_pos = 0;
    hud->text_flags = 0;
}

void MgHubHud_SetMessage(int32_t n) {
    MgHubHud* hud = gMgHubHud;
    if (hud == nullptr || n < -1 || n > 49 || n == hud->page) {
        return;
    }
    // The early return for an unchanged page means this runs only on entering or leaving the
    // controller page, so the cursors are never spawned twice for one visit.
    if (n == kControllerPage) {
        SpawnCursors(*hud);
    } else if (hud->page == kControllerPage) {
        RemoveCursors(*hud);
    }
    hud->page = n;
    // Forgetting the old text lets the update take up the new page's text even if the old one was
    // still being read, and even if both pages use the same string.
    hud->text = nullptr;
    hud->text_pos = 0;
    hud->text_flags = 0;
}

void MgHubHud_SetButtons(int32_t n) {
    if (gMgHubHud != nullptr && n >= -1 && n <= 3) {
        gMgHubHud->hints = n;
    }
}

void MgHubHud_SetBlink(int32_t n) {
    if (gMgHubHud != nullptr && (n == -1 || n == 0)) {
        gMgHubHud->banner = n;
    }
}

void MgHubHud_SetPlayerName(int32_t player) {
    MgHubHud* hud = gMgHubHud;
    if (hud == nullptr || hud->context == nullptr) {
        return;
    }
    hud->player = uint8_t(player & 3);
    // The two sources have different limits: 12 characters for a trainer name, 15 for a computer
    // name out of its 16-byte row. Neither needs a terminator within its limit, as one is added
    // after the copy, so player_name must hold 16 bytes.
    const char* name;
    size_t limit;
    if (IsHuman(*hud, player)) {
        name = reinterpret_cast<const char*>(&hud->context->slots[player & 3].trainer[2]);
        limit = 12;
    } else {
        name = reinterpret_cast<const char*>(&gMgHubComputerNames[16 * (player & 3)]);
        limit = 15;
    }
    // The name is printed as it stands: its copy lives in the hub's record (the variable keeps
    // the pointer), and the text layer would read a '<' or '>' as markup, so they become round
    // brackets; formats never see it (texts are printed as one "%s" argument).
    size_t i = 0;
    for (; i < limit && name[i] != 0; i++) {
        const char c = name[i];
        hud->player_name[i] = c == '<' ? '(' : c == '>' ? ')' : c;
    }
    hud->player_name[i] = 0;
    Msg_SetStringVar(21, hud->player_name);
}

void MgHubHud_SetGoalVars(int32_t goal) {
    if (goal < 5 || goal > 9) {
        goal = 7;
    }
    // Goals 5 to 9 map to rows of two entries, a number and a message entry: goal 8 is row 3,
    // entries 6 and 7.
    const int32_t row = goal - 5;
    Msg_SetNumberVar(1, goal);
    Msg_SetNumberVar(2, gMgHubGoalRows[2 * row]);
    Msg_SetStringVar(84, Msg_Get(50, gMgHubGoalRows[2 * row + 1]));
}

void MgHubHud_SetQuizVars(int32_t kind) {
    if (kind < 0 || kind > 2) {
        kind = 0;
    }
    Msg_SetStringVar(83, Msg_Get(50, kind == 2 ? 55 : kind == 1 ? 56 : 57));
    if (gMgHubHud != nullptr) {
        // InlineCallback splits this number into the digit images at draw time.
        gMgHubHud->number = uint16_t(Academy_GetTripleByte(kind));
    }
}

void MgHubHud_Update() {
    MgHubHud* hud = gMgHubHud;
    if (hud == nullptr) {
        return;
    }
    hud->frames++;
    bool stands = false;
    for (int k = 0; k < 2; k++) {
        uint8_t& a = hud->figure[k].value;
        if (k == hud->speaker) {
            // Tested before the alpha is raised: a fade from 0 reaches 224 on the seventh update,
            // so the page appears on the eighth, when the alpha becomes 255.
            stands = a > 222;
            a = uint8_t(std::min(int32_t(a) + 32, 255));
        } else {
            a = uint8_t(std::max(int32_t(a) - 32, 0));
        }
        ApplyAlphaTree(hud->figure[k].tree, a);
    }
    // Derived anew on each update, so page, hints and banner vanish as soon as the speaker changes
    // and return once the new one stands.
    hud->shown_page = stands ? hud->page : -1;
    hud->shown_hints = stands ? hud->hints : -1;
    hud->shown_banner = stands ? hud->banner : -1;
    // Steady means that no figure is in mid-fade: each alpha is at 0 or 255.
    bool steady = true;
    for (const MgHubTree& f : hud->figure) {
        steady = steady && (f.value == 0 || f.value == 255);
    }
    // On these two pages the faces are held still even after the fade: no blink, mouth or idle
    // image is stepped.
    if (hud->page == 6 || hud->page == 48) {
        steady = false;
    }
    // Both faces share one reader. Since the speaker is 0 or 1, at most one of them draws
    // characters from it in an update.
    StepFace(hud->face_a1, steady, hud->speaker == 0, 0, *hud);
    StepFaceA2(hud->face_a2, steady);
    StepFace(hud->face_b, steady, hud->speaker == 1, 1, *hud);
    if (steady && (hud->page == 41 || hud->page == 36)) {
        // Has to come after StepFace, which sets blink_frame itself.
        hud->face_a1.blink_frame = 2;
    }
    for (int i = 0; i < 4; i++) {
        hud->hint_tree[i].value = i == hud->shown_hints ? 1 : 0;
    }
    for (int i = 0; i < 50; i++) {
        hud->page_tree[i].value = i == hud->shown_page ? 1 : 0;
    }
    if (hud->shown_page >= 0 && hud->page_tree[hud->shown_page].tree != nullptr) {
        // The text node tagged PAKU names the message that moves the mouth; a page without one
        // leaves it shut. The node is cast unchecked, so the tag must sit on a text node.
        if (UiNode* paku = Ui_FindNode(hud->page_tree[hud->shown_page].tree, Tag("PAKU"))) {
            const auto* t = reinterpret_cast<UiTextNode*>(paku);
            const char* text = Msg_Get(t->message_file, t->message_entry);
            // Strings are compared by address, and a text in progress isn't replaced, so a
            // finished text isn't started over on each update.
            if (text != nullptr && text != hud->text && (hud->text_flags & 1) == 0) {
                hud->text = text;
                hud->text_pos = 0;
                hud->text_flags = 1;
            }
        }
    }
    hud->banner_tree.value = hud->shown_banner == 0 ? 1 : 0;
    // Controller input is read during the draw, so a flag changed there moves the cursor at the
    // next update.
    if (hud->cursors.slots != nullptr) {
        MgActor_UpdateAll(&hud->cursors);
    }
}

void MgHubHud_Draw() {
    MgHubHud* hud = gMgHubHud;
    if (hud == nullptr) {
        return;
    }
    // The order is the layering: figures, hint bars, pages, banner, then the cursor scene on top.
    // For a figure the value is its alpha; for the other trees it is just 0 or 1.
    for (const MgHubTree& f : hud->figure) {
        if (f.tree != nullptr && f.value != 0) {
            Ui_DrawTree(f.tree);
        }
    }
    for (const MgHubTree& t : hud->hint_tree) {
        if (t.tree != nullptr && t.value != 0) {
            Ui_DrawTree(t.tree);
        }
    }
    for (const MgHubTree& t : hud->page_tree) {
        if (t.tree != nullptr && t.value != 0) {
            Ui_DrawTree(t.tree);
        }
    }
    if (hud->banner_tree.tree != nullptr && hud->banner_tree.value != 0) {
        Ui_DrawTree(hud->banner_tree.tree);
    }
    if (hud->cursor_scene != nullptr) {
        Scene_DrawRoot(hud->cursor_scene);
    }
}

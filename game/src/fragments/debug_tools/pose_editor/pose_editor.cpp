// fragment72: the pose editor's menu, pose page, icon batch's frames, drawing and loop.
#include <cstring>

#include "data/model_table.h"
#include "fragments/debug_tools/frame/tool_frame.h"
#include "fragments/debug_tools/pose_editor/pose_editor.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/dma.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/model_views.h"
#include "models/objects.h"
#include "models/portraits.h"
#include "host/dl/dl.h"
#include "sound/game_sound.h"

// Drives an interactive tool from one global state. Each pass of PoseEditor_Run reads the pads,
// places and renders the model, draws the frame and only then lets PoseEditor_Step act on the
// buttons, so a change shows on the next pass. The step hands the buttons to the menu, the pose
// page or the icon batch and answers the next state. The pose page keeps no copy of its values:
// ReadPose and WritePose go to the table in use, and a null s.table stands for the model table. A
// choice works in a heap region that is popped on leaving.
PoseEditorState gPoseEditor;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr int32_t kMessages = 66, kTitle = 8, kPrompt = 19, kFirstLabel = 23, kFirstKind = 34;
constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kPoseTableWrite = 3036;  // the table's bytes the save sends
constexpr int32_t kRowAngle = 4, kRowFrame = 6, kRowSave = 7;
// The region of a choice and the icon grid's corner are data of the tool's image at addresses
// not known: a tag of the host's and the screen's corner.
constexpr uint32_t kChoiceRegion = HeapTag("ICVW");
constexpr int32_t kGridX = 0, kGridY = 0;

struct Mode {
    int32_t table;  // 0 or 1, -1 the model table
    int16_t width, height;
    uint8_t disabled;  // row bits
};
// A bit set in the last field turns that row off: the second entry has bits 4 and 6, so angle and
// frame are skipped. There is no entry for menu item 4, which opens no view.
constexpr Mode kModes[4] = {{0, 118, 144, 0}, {-1, 132, 105, 1 << kRowAngle | 1 << kRowFrame},
                            {-1, 40, 40, 1 << kRowAngle}, {1, 80, 80, 0}};

const char* Message(int32_t entry) {
    const char* text = Msg_Get(kMessages, uint16_t(entry));
    return text != nullptr ? text : "";
}

void Highlight(int32_t r, int32_t g, int32_t b) {
    Text_SetColor(r, g, b, 255);
}

// The species' values as the view shows them: from the table, or from the model table.
struct Pose {
    float scale;
    int32_t turn;
    float offset[3];
    int32_t frame;
};

// The model table has no turn, so p.turn then keeps the 0 from the initialiser.
Pose ReadPose() {
    const PoseEditorState& s = gPoseEditor;
    Pose p{};
    if (s.table != nullptr) {
        p.scale = PoseTable_GetScale(s.table, s.species);
        p.turn = PoseTable_GetTurn(s.table, s.species);
        PoseTable_GetOffset(s.table, s.species, p.offset);
        p.frame = PoseTable_GetAnimFrame(s.table, s.species);
    } else {
        p.scale = ModelDb_GetScale(s.species);
        ModelDb_GetOffset(s.species, p.offset);
        p.frame = ModelDb_GetPoseFrame(s.species);
    }
    return p;
}

// Stores every field, not just the edited one, so p must come from ReadPose for the same species.
// For the model table the turn is dropped.
void WritePose(const Pose& p) {
    PoseEditorState& s = gPoseEditor;
    if (s.table != nullptr) {
        PoseTable_SetScale(s.table, s.species, p.scale);
        PoseTable_SetTurn(s.table, s.species, p.turn);
        PoseTable_SetOffset(s.table, s.species, p.offset);
        PoseTable_SetAnimFrame(s.table, s.species, p.frame);
    } else {
        ModelDb_SetScale(s.species, p.scale);
        ModelDb_SetOffset(s.species, p.offset);
        ModelDb_SetPoseFrame(s.species, p.frame);
    }
}

// The highest frame number that can be chosen: 30 frames give 29. It is 0 while there is no view,
// object or animation header, and also for a count of 0.
int32_t LastFrame() {
    const PoseEditorState& s = gPoseEditor;
    const ModelObject* o = s.view != nullptr ? s.view->object : nullptr;
    if (o == nullptr || o->anim.header == nullptr) {
        return 0;
    }
    const int32_t frames = int32_t(anim_frame_count(o->anim.header));
    return frames > 0 ? frames - 1 : 0;
}

void Save() {
    const PoseEditorState& s = gPoseEditor;
    if (s.table == nullptr) {
        ModelDb_Save();
        return;
    }
    const uint32_t start = RomTable_GetOffset(9);
    if (start != 0) {
        Dma_WriteCart(s.table, start, start + kPoseTableWrite);
    }
}

// The view takes the species' values every frame.
void PlaceView() {
    PoseEditorState& s = gPoseEditor;
    if (s.view == nullptr) {
        return;
    }
    if (ModelView_Poll(s.view) && s.view->object != nullptr) {
        Obj3D_LoadAnimation(s.loader, s.view->object, -1);
        Obj3D_LoadAnimation(s.loader, s.view->object, 0);
    }
    ModelObject* o = s.view->object;
    const Pose p = ReadPose();
    s.view->scale = p.scale;
    if (o != nullptr) {
        o->position = {p.offset[0], p.offset[1], p.offset[2]};
        // Without a pose table p.turn is a plain 0, and storing it would force rotation.y back to
        // 0 every frame.
        if (s.table != nullptr) {
            o->rotation.y = int16_t(p.turn);
        }
        // Mode 1 is the one case left out, as it has no pose table and its frame row is off: its
        // animation is not pinned to a frame.
        if (s.table != nullptr || s.enabled[kRowFrame]) {
            Anim_SetFrame(o, p.frame);
        }
    }
    s.image = ModelView_Render(s.view);
}

void StartIconBatch() {
    PoseEditorState& s = gPoseEditor;
    // The screen is filled for two more frames and then no longer, so the fill does not erase the
    // icons already drawn while the next ones are made.
    s.clear = 2;
    s.batch = PoseEditor_StartIcons(s.kind);
    s.icons = Portrait_Create(s.loader, 1, 160, 160);
    if (s.icons != nullptr) {
        // Bit 0 of this colour is 0, the transparent alpha of RGBA5551, so background pixels do
        // not count as opaque in Icon_Downsample.
        Portrait_SetClearColor(s.icons, 0, 0x7BDE);
        if (s.kind == 1) {
            s.icons->bits |= kPortraitAlternate;
        }
    }
    GfxImage* icon = Gfx_AllocImage(0, 2, 40, 40, 0);
    s.icon = icon != nullptr ? static_cast<uint16_t*>(icon->pixels) : nullptr;
}

// One step of the batch with the slot: the species (and kind 2's colour variant) asked for at
// step 0, its render counted once the slot is idle.
bool StepIcons() {
    PoseEditorState& s = gPoseEditor;
    IconBatch& b = s.batch;
    // The species has to be asked for before PoseEditor_StepIcons below, which moves the batch on
    // to step 1 in this same call.
    if (b.step == 0 && s.icons != nullptr) {
        if (b.kind == 2) {
            // b.index is the icon last written, so the one being made is b.index + 1: 0 to 8 over
            // the nine.
            Portrait_SetNextPattern(b.index + 1);
        }
        Portrait_SetSpecies(s.icons, 0, b.species);
    }
    const bool rendered = s.icons != nullptr && Portrait_IsIdle(s.icons);
    const auto* image = static_cast<const uint16_t*>(s.icons != nullptr ? Portrait_GetImage(s.icons, 0) : nullptr);
    return PoseEditor_StepIcons(b, rendered, image, s.icon);
}

void DrawViewImage() {
    const PoseEditorState& s = gPoseEditor;
    if (s.view == nullptr || s.image == nullptr) {
        return;
    }
    const int32_t w = s.view->width, h = s.view->height;
    // At the widths in kModes a strip holds at most 2048 pixels of 16 bits, the 4 KB of texture
    // memory, with its row count rounded down to even. A width of 118 gives 2048 / 118 = 17, so 16
    // rows.
    int32_t strip = w > 0 ? (2048 / w) & ~1 : 0;
    strip = strip < 2 ? 2 : strip;
    const auto* pixels = static_cast<const uint8_t*>(s.image);
    for (int32_t y = 0; y < h; y += strip) {
        const int32_t rows = y + strip > h ? h - y : strip;
        Gfx_DrawImageRGBA16(100, 100 + y, w, rows, pixels + uint32_t(y) * uint32_t(w) * 2, w, 0);
    }
}

void DrawRows() {
    const PoseEditorState& s = gPoseEditor;
    const Pose p = ReadPose();
    Text_SetFont(0x08, 0);
    for (int32_t r = 0; r < kPoseRows; r++) {
        if (r == s.row) {
            Highlight(255, 255, 0);
        } else if (s.enabled[r]) {
            Highlight(255, 255, 255);
        } else {
            Highlight(128, 128, 128);
        }
        const int32_t y = r == 0 ? 100 : 120 + 20 * r;
        if (r == kRowSave) {
            Text_DrawAligned(320, y, 1, Message(kFirstLabel + 8));
            continue;
        }
        // The species name's label sits between the labels of rows 0 and 1, hence the shift by
        // one: row 0 uses entry 23, the name 24, row 1 entry 25 and row 6 entry 30.
        Text_DrawAligned(400, y, 2, Message(kFirstLabel + (r == 0 ? 0 : r + 1)));
        switch (r) {
            case 0:
                Text_DrawFormat(400, 100, "%03d", s.species);
                Text_DrawAligned(400, 120, 2, Message(kFirstLabel + 1));
                Text_DrawFormat(400, 120, "%s", Text_GetSpeciesName(s.species) != nullptr ? Text_GetSpeciesName(s.species) : "");
                break;
            case 1: case 2: case 3: Text_DrawFormat(400, y, "%4d", int32_t(p.offset[r - 1])); break;
            case kRowAngle: Text_DrawFormat(400, y, "%04X", p.turn & 0xFFFF); break;
            case 5: Text_DrawFormat(400, y, "%5.2f", double(p.scale)); break;
            default: Text_DrawFormat(400, y, "%3d", p.frame); break;
        }
    }
}

}  // namespace

// Expects a mode of 0 to 3, the range of kModes; PoseEditor_Step sends mode 4 to the batch
// instead. The species carries over from the last visit, while the cursor goes back to row 0,
// which no mode turns off.
void PoseEditor_OpenView(int32_t mode) {
    PoseEditorState& s = gPoseEditor;
    const Mode& m = kModes[mode];
    s.table = m.table >= 0 ? s.tables[m.table] : nullptr;
    for (int32_t r = 0; r < kPoseRows; r++) {
        s.enabled[r] = (m.disabled & (1 << r)) == 0;
    }
    s.view = ModelView_Create(s.loader, m.width, m.height);
    if (s.view != nullptr) {
        if (mode == 2) {
            ModelView_SetClearColor(s.view, 0x7BDF);
        }
        // The view neither waits for its loads nor lets the player turn it (nor, but in the
        // encyclopaedia's mode, turns by itself).
        s.view->load = uint8_t(s.view->load & ~1);
        s.view->control = uint8_t(s.view->control & ~(mode == 1 ? kViewPlayerTurns : kViewPlayerTurns | kViewAutoTurn));
        ModelView_SetSpecies(s.view, s.species);
    }
    s.row = 0;
}

// The cursor moves before the change is applied, so down and right in the same frame change the
// row just reached. Offsets follow the held buttons, one unit per frame, while the other values
// follow the repeated ones.
void PoseEditor_HandleRows(uint16_t held, uint16_t repeated, uint16_t pressed) {
    PoseEditorState& s = gPoseEditor;
    const int32_t row = s.row;
    if (repeated & (kUp | kDown)) {
        const int32_t step = (repeated & kUp) ? kPoseRows - 1 : 1;
        // Rows that are off are passed over: in mode 1, down from row 3 lands on 5. Coming back to
        // the starting row ends the loop even if no other row is on.
        do {
            s.row = (s.row + step) % kPoseRows;
        } while (!s.enabled[s.row] && s.row != row);
    }
    if (s.row != row) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    const int32_t by = (repeated & kLeft) ? -1 : (repeated & kRight) ? 1 : 0;
    const int32_t held_by = (held & kLeft) ? -1 : (held & kRight) ? 1 : 0;
    Pose p = ReadPose();
    switch (s.row) {
        case 0: {
            const int32_t species = s.species + by < 1 ? 1 : s.species + by > 253 ? 253 : s.species + by;
            if (species != s.species) {
                s.species = species;
                ModelView_SetSpecies(s.view, species);
            }
            // p was read for the previous species, so going on to WritePose would copy those
            // values to the new one.
            return;
        }
        case 1: case 2: case 3: p.offset[s.row - 1] += float(held_by); break;
        // The mask wraps the angle within 16 bits: 0 minus 64 becomes 0xFFC0, and 1,024 steps make
        // a full turn.
        case kRowAngle: p.turn = (p.turn + 64 * by) & 0xFFFF; break;
        case 5: p.scale += float(by); break;
        case kRowFrame: {
            const int32_t frame = p.frame + by;
            p.frame = frame < 0 ? 0 : frame > LastFrame() ? LastFrame() : frame;
            break;
        }
        default:
            if (pressed & kA) {
                Save();
            }
            return;
    }
    WritePose(p);
}

// The mode is settled first, so the kind changes only if the cursor is on item 4 after this
// frame's move. The kind stops at 0 and 2 instead of wrapping, and A wins when A and B come
// together.
int32_t PoseEditor_HandleMenu(uint16_t repeated, uint16_t pressed) {
    PoseEditorState& s = gPoseEditor;
    const int32_t mode = s.mode;
    if (repeated & kUp) {
        s.mode = s.mode == 0 ? kPoseModes - 1 : s.mode - 1;
    } else if (repeated & kDown) {
        s.mode = s.mode == kPoseModes - 1 ? 0 : s.mode + 1;
    }
    if (s.mode != mode) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    if (s.mode == 4) {
        if ((repeated & kLeft) && s.kind > 0) {
            s.kind--;
        } else if ((repeated & kRight) && s.kind < 2) {
            s.kind++;
        }
    }
    if (pressed & kA) {
        Sound_PlayEventEffect(kSoundEventConfirm);
        return 1;
    }
    if (pressed & kB) {
        Sound_PlayEventEffect(kSoundEventBack);
        return -1;
    }
    return 0;
}

int32_t PoseEditor_Step(int32_t state, uint16_t held, uint16_t repeated, uint16_t pressed) {
    PoseEditorState& s = gPoseEditor;
    switch (state) {
        case 0: return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1: {
            const int32_t answer = PoseEditor_HandleMenu(repeated, pressed);
            if (answer < 0) {
                Screen_FadeOut(5);
                return 4;
            }
            if (answer == 0) {
                return 1;
            }
            // Has to come before the view or the icon set is created, and is matched by one pop on
            // leaving state 2 or 3.
            Heap_PushRegion(kChoiceRegion);
            if (s.mode == 4) {
                StartIconBatch();
                return 3;
            }
            PoseEditor_OpenView(s.mode);
            return 2;
        }
        case 2:
            PoseEditor_HandleRows(held, repeated, pressed);
            // Tested after the rows, so other buttons in the same frame still take effect: A with
            // B on the save row saves and then leaves.
            if (pressed & kB) {
                Sound_PlayEventEffect(kSoundEventBack);
                Heap_PopRegion(kChoiceRegion);
                // PlaceView and PoseEditor_DrawFrame decide by these pointers what to draw, so
                // they must not outlive the region.
                s.view = nullptr;
                s.image = nullptr;
                s.table = nullptr;
                return 1;
            }
            return 2;
        case 3:
            // StepIcons has to stand on the left of the &&: it must run every frame, and on the
            // right it would run only in frames with a new B press. A press before the batch is
            // done is ignored.
            if (StepIcons() && (pressed & kB)) {
                Sound_PlayEventEffect(kSoundEventBack);
                Heap_PopRegion(kChoiceRegion);
                s.icons = nullptr;
                s.icon = nullptr;
                s.clear = -1;
                return 1;
            }
            return 3;
        case 4: return Screen_GetFadeState() == 1 ? 5 : 4;
        default: return 5;
    }
}

void PoseEditor_DrawFrame(int32_t state) {
    PoseEditorState& s = gPoseEditor;
    if (s.icons != nullptr) {
        Portrait_Update(s.icons, 0);
    }
    Screen_BeginDraw();
    if (s.clear != 0) {
        Gfx_ClearScreen(&gGfxWritePos, 0x7BDF);
        // Only a positive count runs down, so 2 fills two frames and -1 never ends.
        if (s.clear > 0) {
            s.clear--;
        }
    }
    if (state == 1) {
        static const uint8_t kTop[3] = {0, 0, 30}, kBottom[3] = {0, 0, 150};
        Window_DrawGradient(120, 120, 400, 180, kTop, kBottom);
        Text_Begin();
        Text_SetFont(0x08, 0);
        Text_UseDualTexture();
        Text_SetColor(255, 255, 255, 255);
        Text_SetColor2(0, 255, 255, 255);
        Text_DrawAligned(140, 140, 0, Message(kPrompt));
        Text_UseSingleTexture();
        // The items' texts come through a table of the tool's data (address not known): their numbers.
        for (int32_t i = 0; i < kPoseModes; i++) {
            if (i == s.mode) {
                Highlight(255, 255, 0);
            } else {
                Highlight(255, 255, 255);
            }
            Text_DrawFormat(140, 180 + 22 * i, "%d", i);
        }
        Text_SetColor(255, 255, 255, 255);
        Text_DrawAligned(500, 268, 2, Message(kFirstKind + s.kind));
        Text_End();
    }
    Gfx_Append(&gGfxWritePos, 0xDE000000,
               uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(kSpriteSetupList))));
    DrawViewImage();
    // An index of -1 means no icon has been made yet, so s.icon holds nothing to show.
    if (state == 3 && s.icon != nullptr && s.batch.index >= 0) {
        int32_t x, y;
        PoseEditor_IconPosition(s.batch.index, kGridX, kGridY, &x, &y);
        Gfx_DrawImageRGBA16(x, y, 40, 40, s.icon, 40, 0);
    }
    Text_Begin();
    Text_UseDualTexture();
    Text_SetColor(0, 0, 255, 255);
    Text_SetColor2(255, 255, 255, 255);
    Text_SetFont(0x10, 0);
    Text_DrawAligned(320, 40, 1, Message(kTitle));
    Text_SetColor2(0, 255, 255, 255);
    Text_SetFont(0x08, 0);
    if (state == 3) {
        const char* name = Text_GetSpeciesName(s.batch.species);
        Text_DrawAlignedFormat(320, 64, 1, "%03d:%s", s.batch.species, name != nullptr ? name : "");
    }
    Text_UseSingleTexture();
    if (s.view != nullptr) {
        DrawRows();
    }
    Text_End();
    Screen_PresentFrame();
}

uint32_t PoseEditor_Run(uint64_t, uint64_t) {
    PoseEditorState& s = gPoseEditor;
    std::memset(&s, 0, sizeof s);
    ToolFrame frame;
    frame.tag = HeapTag("ICMK");
    frame.display_lists = 0x18000;
    frame.font_bits = 24;
    ToolFrame_Begin(frame);
    Msg_LoadFile(kMessages);
    s.species = 152;
    s.clear = -1;
    s.loader = ModelLoader_Create(5);
    s.tables[0] = Portrait_LoadPoseTable(0);
    s.tables[1] = Portrait_LoadPoseTable(1);
    ModelLoader_Init();
    ToolFrame_Open(frame);
    int32_t state = 0;
    while (state != 5) {
        Input_ReadPads();
        PlaceView();
        PoseEditor_DrawFrame(state);
        state = PoseEditor_Step(state, ToolFrame_Held(), ToolFrame_Repeated(), ToolFrame_Pressed());
    }
    ToolFrame_End(frame);
    // The global outlives the tool, so the pointers into what ToolFrame_End closes are cleared
    // here.
    std::memset(&s, 0, sizeof s);
    return 0;
}

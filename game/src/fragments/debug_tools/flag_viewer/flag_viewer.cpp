// fragment75: the progress flag viewer's flags, buttons, texts and entry.
#include "fragments/debug_tools/flag_viewer/flag_viewer.h"

#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/debug_tools/frame/tool_frame.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "graphics/utilities.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "game_link.h"
#include "models/objects.h"

// Edits one block of save data in place through the Academy_ and Progress_ calls, while
// gFlagViewer keeps the cursor, the step patterns, the view values and a backup of the block.
// Setup has to run first: it takes the backup, then clears the talk flags and works out the
// counters and the medal from what is stored. Each frame of the main state draws before it handles
// buttons, so a press shows one frame later. Every edit refreshes its dependent counters before
// the medal and sets edited, by which Finish chooses between restoring the backup and writing the
// bank.
FlagViewerState gFlagViewer;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kCUp = 0x0008, kCDown = 0x0004;
constexpr int32_t kTalkBytes[3] = {20, 11, 11};
constexpr int32_t kFlagBytes = 20;
// The lessons: first list byte and bit count of Battle 1-3.
constexpr int32_t kLessonFirst[3] = {0, 7, 12};
// With kLessonFirst this splits list bytes 0-15 without gaps: 0-6, 7-11 and 12-15.
// FlagViewer_DrawTexts prints the same split with fixed indices, so the two must change together.
constexpr int32_t kLessonBits[3] = {7, 5, 4};
// Where the lines stand (320x240, the debug font's 10-pixel rows).
constexpr int32_t kTextX = 24, kTextY = 40;
constexpr uint16_t kSwirlFile = 153;
constexpr int32_t kSwirlImage = 2;
constexpr uint32_t kSpriteSetupList = 0x80094E38;

// A tile's size rectangle from (s, t) over the image's width and height, in 10.2 units.
void TileSize(int32_t tile, int32_t s, int32_t t, int32_t width, int32_t height) {
    const uint32_t uls = uint32_t(s) & 0xFFF, ult = uint32_t(t) & 0xFFF;
    const uint32_t lrs = (uint32_t(s) + uint32_t(width - 1) * 4) & 0xFFF;
    const uint32_t lrt = (uint32_t(t) + uint32_t(height - 1) * 4) & 0xFFF;
    Gfx_Append(&gGfxWritePos, 0xF2000000 | uls << 12 | ult, uint32_t(tile) << 24 | lrs << 12 | lrt);
}

// 000, 100, 110, 111, 000; any other combination to 000.
void StepTriple(uint8_t* v) {
    // v[0] is the high bit, so 1, 0, 0 packs to 4, steps to 6 and unpacks as 1, 1, 0. Any non-zero
    // byte counts as set.
    const int32_t code = (v[0] != 0 ? 4 : 0) | (v[1] != 0 ? 2 : 0) | (v[2] != 0 ? 1 : 0);
    const int32_t next = code == 0 ? 4 : code == 4 ? 6 : code == 6 ? 7 : 0;
    v[0] = uint8_t(next >> 2 & 1);
    v[1] = uint8_t(next >> 1 & 1);
    v[2] = uint8_t(next & 1);
}

// Shifts a one in from the bottom until the group is full, then empties it: Battle 3 runs 0, 1, 3,
// 7, 15, 0. The class counter is set before the medal update because the medal reads it.
void StepLesson(int32_t group) {
    FlagViewerState& s = gFlagViewer;
    const uint8_t full = uint8_t((1u << kLessonBits[group]) - 1);
    uint8_t& mask = s.masks[group];
    mask = mask == full ? 0 : uint8_t(((mask << 1) | 1) & full);
    for (int32_t i = 0; i < kLessonBits[group]; i++) {
        Academy_SetListByte(kLessonFirst[group] + i, mask >> i & 1);
    }
    Academy_SetCounter(group, mask == full ? 1 : 0);
    FlagViewer_UpdateMedal();
}

uint8_t* Block() {
    return Save_GetBlockAddress(0, 19, 0);
}

}  // namespace

void FlagViewer_SetFlagBit(int32_t bit, int32_t byte_index, int32_t value) {
    // Reads the byte first so that its other bits survive: clearing bit 1 of 0x0F stores 0x0D.
    const int32_t byte = Academy_GetFlagByte(byte_index);
    Academy_SetFlagByte(byte_index, value != 0 ? byte | 1 << bit : byte & ~(1 << bit));
}

void FlagViewer_UpdateTalkCounter(int32_t bit) {
    if (bit < 0 || bit > 2) {
        return;
    }
    // One byte without the bit is enough for 0, and the counter is stored either way, so a counter
    // that was 1 falls back when a flag is cleared.
    int32_t all = 1;
    for (int32_t i = 0; i < kTalkBytes[bit]; i++) {
        if ((Academy_GetFlagByte(i) >> bit & 1) == 0) {
            all = 0;
        }
    }
    Academy_SetCounter(6 + bit, all);
}

void FlagViewer_UpdateMedal() {
    // Bits 0-2 start from zero, so a medal is withdrawn as soon as one of its counters drops. A
    // counter must be exactly 1 to count here.
    int32_t medal = Progress_GetLastByte() & 0xF8;
    for (int32_t c = 0; c < 3; c++) {
        if (Academy_GetCounter(c) == 1 && Academy_GetCounter(3 + c) == 1 && Academy_GetCounter(6 + c) == 1) {
            medal |= 1 << c;
        }
    }
    Progress_SetLastByte(medal);
}

void FlagViewer_Setup() {
    FlagViewerState& s = gFlagViewer;
    s.cursor = 0;
    s.edited = false;
    s.saved_size = 0;
    // The copy must come before the changes below, or Finish would restore the cleared flags. A
    // block larger than the buffer is not copied and saved_size stays 0.
    if (const uint8_t* block = Block(); block != nullptr) {
        const uint32_t size = Save_GetBlockSize(19);
        if (size <= sizeof s.saved) {
            std::memcpy(s.saved, block, size);
            s.saved_size = size;
        }
    }
    // Only bit 0 of each list byte counts: bytes 12-15 holding 1, 1, 0, 0 give mask 3, from which
    // the next press continues.
    for (int32_t g = 0; g < 3; g++) {
        s.masks[g] = 0;
        for (int32_t i = 0; i < kLessonBits[g]; i++) {
            s.masks[g] |= uint8_t((Academy_GetListByte(kLessonFirst[g] + i) & 1) << i);
        }
    }
    // The pattern and the stored bits are zeroed together, so the first press on the talk row goes
    // from 000 to 100. The counters and the medal are then worked out from the cleared bytes.
    s.talk[0] = s.talk[1] = s.talk[2] = 0;
    for (int32_t i = 0; i < kFlagBytes; i++) {
        Academy_SetFlagByte(i, Academy_GetFlagByte(i) & ~7);
    }
    for (int32_t b = 0; b < 3; b++) {
        FlagViewer_UpdateTalkCounter(b);
    }
    FlagViewer_UpdateMedal();
    s.zoom = 5.0f;
    s.pitch = ObjectDefaultRotation[0];
    s.yaw = ObjectDefaultRotation[1];
}

// The cursor follows repeated buttons, but A and B only new presses, so holding A does not keep
// stepping. The cursor moves first, so A in the same frame acts on the new row.
int32_t FlagViewer_HandleInput(uint16_t repeated, uint16_t pressed) {
    FlagViewerState& s = gFlagViewer;
    if ((repeated & kUp) != 0 && s.cursor > 0) {
        s.cursor--;
    }
    if ((repeated & kDown) != 0 && s.cursor < kFlagViewerRows - 1) {
        s.cursor++;
    }
    if ((pressed & kA) != 0) {
        switch (s.cursor) {
            case 0:
                Progress_SetFlags(Progress_GetFlags() == 0 ? 0xFF : 0);
                s.edited = true;
                break;
            case 1:
            case 2:
            case 3:
                StepLesson(s.cursor - 1);
                s.edited = true;
                break;
            // No pattern is kept for this row: counters 3-5 are read back on each press and are
            // themselves the stored state. Row 4 has no case, since StepLesson derives its
            // counters.
            case 5: {
                uint8_t c[3] = {uint8_t(Academy_GetCounter(3)), uint8_t(Academy_GetCounter(4)),
                                uint8_t(Academy_GetCounter(5))};
                StepTriple(c);
                for (int32_t i = 0; i < 3; i++) {
                    Academy_SetCounter(3 + i, c[i]);
                }
                FlagViewer_UpdateMedal();
                s.edited = true;
                break;
            }
            case 6:
                // All twenty bytes get all three bits, although counters 7 and 8 look only at the
                // first eleven.
                StepTriple(s.talk);
                for (int32_t i = 0; i < kFlagBytes; i++) {
                    for (int32_t b = 0; b < 3; b++) {
                        FlagViewer_SetFlagBit(b, i, s.talk[b]);
                    }
                }
                for (int32_t b = 0; b < 3; b++) {
                    FlagViewer_UpdateTalkCounter(b);
                }
                FlagViewer_UpdateMedal();
                s.edited = true;
                break;
            default: break;
        }
    }
    return (pressed & kB) != 0 ? 1 : 0;
}

void FlagViewer_UpdateCamera(uint16_t held, float stick_x, float stick_y) {
    FlagViewerState& s = gFlagViewer;
    if ((held & kCDown) != 0) {
        s.zoom = s.zoom - 0.1f < 0.1f ? 0.1f : s.zoom - 0.1f;
    }
    if ((held & kCUp) != 0) {
        s.zoom = s.zoom + 0.1f > 100.0f ? 100.0f : s.zoom + 0.1f;
    }
    // Yaw wraps through the 16-bit cast, so turning has no end stop. Pitch is summed in 32 bits
    // and clamped before narrowing: 16000 + 2560 stops at 16128 instead of wrapping.
    s.yaw = int16_t(s.yaw - int32_t(stick_x * 32));
    int32_t pitch = s.pitch + int32_t(stick_y * 32);
    s.pitch = int16_t(pitch < -16128 ? -16128 : pitch > 16128 ? 16128 : pitch);
}

void FlagViewer_Finish() {
    FlagViewerState& s = gFlagViewer;
    uint8_t* block = Block();
    // edited stays true even when the values were stepped back to where they began, so such a
    // visit is still written. The backup is used only if its size matches the block's.
    if (!s.edited && block != nullptr && s.saved_size == Save_GetBlockSize(19)) {
        // Nothing was asked for: what opening changed goes back, the flash is not touched.
        std::memcpy(block, s.saved, s.saved_size);
        return;
    }
    // The checksum must cover the final bytes, so it is updated before the bank is written.
    Save_UpdateBlockChecksum(19, 0);
    Save_WriteBank(3);
}

void FlagViewer_DrawTexts() {
    const FlagViewerState& s = gFlagViewer;
    int32_t list[16];
    for (int32_t i = 0; i < 16; i++) {
        list[i] = Academy_GetListByte(i);
    }
    int32_t c[9];
    for (int32_t i = 0; i < 9; i++) {
        c[i] = Academy_GetCounter(i);
    }
    // The 10 pixels left free hold the cursor mark, whose row times 10 must match the line offsets
    // below.
    const int32_t x = kTextX + 10;
    DebugText_Print(x, kTextY, "Item flag = 0x%02X", Progress_GetFlags());
    DebugText_Print(x, kTextY + 10, "Battle 1 = %02X %02X %02X %02X %02X %02X %02X", list[0], list[1], list[2],
                    list[3], list[4], list[5], list[6]);
    DebugText_Print(x, kTextY + 20, "Battle 2 = %02X %02X %02X %02X %02X", list[7], list[8], list[9], list[10],
                    list[11]);
    DebugText_Print(x, kTextY + 30, "Battle 3 = %02X %02X %02X %02X", list[12], list[13], list[14], list[15]);
    DebugText_Print(x, kTextY + 40, "Battle Class 0x%02X, 0x%02X, 0x%02X", c[0], c[1], c[2]);
    DebugText_Print(x, kTextY + 50, "Kentei Class 0x%02X, 0x%02X, 0x%02X", c[3], c[4], c[5]);
    DebugText_Print(x, kTextY + 60, "Ohanashi 0x%02X, 0x%02X, 0x%02X", s.talk[0], s.talk[1], s.talk[2]);
    DebugText_Print(x, kTextY + 70, "MEDAL 0x%02X", Progress_GetLastByte());
    DebugText_Print(kTextX, kTextY + 10 * s.cursor, ">");
}

void FlagViewer_DrawSwirl(int32_t x, int32_t y, int32_t width, int32_t height) {
    FlagViewerState& s = gFlagViewer;
    SpriteImage* image = s.swirl;
    if (image == nullptr) {
        return;
    }
    ToolFrame_CallList(kSpriteSetupList);
    Gfx_Append(&gGfxWritePos, 0xFA000037, 0x0000FFFF);  // primitive (0, 0, 255, 255), LOD fraction 0x37
    Gfx_Append(&gGfxWritePos, 0xFB000000, 0x00FFFFFF);  // environment (0, 255, 255, 255)
    void* pixels = Sprite_GetPixels(image);
    // A 32 x 32 image of 16-bit texels fills 2048 bytes, or 256 TMEM words of 8 bytes, so the
    // second load at 256 starts right behind the first. Shift 14 multiplies s by 4 and shift 15 by
    // 2, so the 32 texels stepped over 64 pixels repeat tile 0 four times across and tile 1 twice.
    Gfx_LoadTextureBlockTmem(pixels, 0, 0, image->format, image->size, image->width, image->height, 1, 0, 0, 0, 5,
                             5, 14, 0);
    Gfx_LoadTextureBlockTmem(pixels, 256, 1, 4, image->size, image->width, image->height, 1, 0, 0, 0, 5, 5, 15, 0);
    // A step of 3 is three quarters of a texel. The 16-bit wrap does not show, because TileSize
    // keeps the low 12 bits and 65536 is a multiple of 4096.
    s.scroll[0] = int16_t(s.scroll[0] + 3);
    s.scroll[1] = int16_t(s.scroll[1] - 1);
    s.scroll[2] = int16_t(s.scroll[2] - 3);
    s.scroll[3] = int16_t(s.scroll[3] + 1);
    TileSize(0, s.scroll[0], s.scroll[1], image->width, image->height);
    TileSize(1, s.scroll[2], s.scroll[3], image->width, image->height);
    Gfx_TexRect(x, y, width, height, 0, 0, 512, 1024, 0);
}

// Each call also moves the swirl on, so FlagViewer_Step draws once per frame, during the fades
// too.
void FlagViewer_Draw() {
    Screen_BeginDraw();
    Gfx_ClearScreen(&gGfxWritePos, 0x5295);
    FlagViewer_DrawSwirl(200, 140, 64, 64);
    FlagViewer_DrawTexts();
    Screen_PresentFrame();
}

int32_t FlagViewer_Step(int32_t state) {
    switch (state) {
        case 0:
            FlagViewer_Draw();
            return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1: {
            const InputPad& pad = Input_ReadPad(0);
            FlagViewer_UpdateCamera(ToolFrame_Held(), pad.x, pad.y);
            FlagViewer_Draw();
            // Buttons are read only in this state, so presses during either fade do nothing. B
            // starts the fade and state 2 keeps drawing until it has ended.
            if (FlagViewer_HandleInput(ToolFrame_Repeated(), ToolFrame_Pressed()) != 0) {
                Screen_FadeOut(5);
                return 2;
            }
            return 1;
        }
        case 2:
            FlagViewer_Draw();
            return Screen_GetFadeState() == 1 ? 3 : 2;
        default: return 3;
    }
}

void FlagViewer_Run() {
    int32_t state = 0;
    while (state != 3) {
        Input_ReadPads();
        state = FlagViewer_Step(state);
    }
}

uint32_t fragment75(uint64_t, uint64_t) {
    FlagViewerState& s = gFlagViewer;
    // Clears the scroll, the edited mark and the sprite pointer left by an earlier run.
    std::memset(&s, 0, sizeof s);
    ToolFrame frame;
    frame.tag = HeapTag("MDLV");
    frame.hi_res = 0;
    frame.screen_flag = 1;
    frame.frame_buffers = 3;
    frame.depth = 1;
    frame.retraces = 3;
    frame.common = 9;
    frame.font_bits = 0x03;
    ToolFrame_Begin(frame);
    // Setup reads the progress block, so the bank is opened before it.
    Save_OpenBank(3);
    s.swirl = Sprite_LoadFile(kSwirlFile) != 0 ? Sprite_Get(kSwirlFile, kSwirlImage) : nullptr;
    FlagViewer_Setup();
    ToolFrame_Open(frame, 5);
    FlagViewer_Run();
    ToolFrame_Close(frame);
    FlagViewer_Finish();
    ToolFrame_End(frame);
    return 0;
}

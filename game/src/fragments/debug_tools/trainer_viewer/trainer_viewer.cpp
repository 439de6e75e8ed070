// fragment74: the trainer picture viewer's reload, buttons and drawing.
#include "fragments/debug_tools/trainer_viewer/trainer_viewer.h"

#include <cstring>

#include "fragments/debug_tools/frame/tool_frame.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/format_check.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "host/dl/dl.h"

TrainerViewerState gTrainerViewer;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr int32_t kArchiveSlot = 9;
constexpr int32_t kMessages = 66, kTitle = 10;
constexpr uint32_t kSpriteSetupList = 0x80094E38;

const char* Message(uint16_t entry) {
    const char* text = Msg_Get(kMessages, entry);
    return text != nullptr ? text : "";
}

int16_t Wrap(int32_t v, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    return int16_t(v < 0 ? count - 1 : v >= count ? 0 : v);
}

}  // namespace

int16_t TrainerViewer_CountTrainers(const RomArchive* archive) {
    return archive != nullptr ? ToolFrame_HeldCount(archive->count) : int16_t(0);
}

void TrainerViewer_Reload() {
    TrainerViewerState& s = gTrainerViewer;
    if (s.archive == nullptr || !s.reload) {
        return;
    }
    s.reload = false;
    if (s.trainer == s.shown_trainer && s.face == s.shown_face) {
        return;
    }
    if (s.trainer < 0 || s.trainer >= s.trainer_count || s.picture == nullptr) {
        return;
    }
    Sprite_ReadFromRom(s.picture, s.trainer, s.face);
    s.shown_trainer = s.trainer;
    s.shown_face = s.face;
    auto* head = static_cast<uint8_t*>(Heap_Alloc(16, 0));
    if (head == nullptr) {
        return;
    }
    const uint32_t start = s.archive->base + s.archive->entries[s.trainer].offset;
    if (Rom_Read(head, start, start + 16, 0)) {
        const uint32_t images = uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
        s.face_count = ToolFrame_HeldCount(images);
    }
    Heap_Free(head);
}

int32_t TrainerViewer_HandleInput(uint16_t repeated, uint16_t pressed) {
    TrainerViewerState& s = gTrainerViewer;
    if ((repeated & kUp) && s.row > 0) {
        s.row--;
    } else if ((repeated & kDown) && s.row < 2) {
        s.row++;
    }
    bool acted = false;
    switch (s.row) {
        case 0:
            if (repeated & kLeft) {
                s.wanted = 0;
            } else if (repeated & kRight) {
                s.wanted = 1;
            }
            if ((pressed & kA) && s.wanted != s.resolution) {
                s.resolution = s.wanted;
                return 1;
            }
            break;
        case 1:
            if (repeated & kLeft) {
                s.trainer = Wrap(s.trainer - 1, s.trainer_count);
            } else if (repeated & kRight) {
                s.trainer = Wrap(s.trainer + 1, s.trainer_count);
            }
            if (pressed & kA) {
                s.face = 0;
                s.reload = true;
                acted = true;
            }
            break;
        default:
            if (repeated & kLeft) {
                s.face = Wrap(s.face - 1, s.face_count);
            } else if (repeated & kRight) {
                s.face = Wrap(s.face + 1, s.face_count);
            }
            if (pressed & kA) {
                s.reload = true;
                acted = true;
            }
            break;
    }
    if ((pressed & kB) && !acted) {
        return 2;
    }
    return 0;
}

void TrainerViewer_DrawFrame() {
    const TrainerViewerState& s = gTrainerViewer;
    const bool hi = s.resolution == 1;
    Screen_BeginDraw();
    Gfx_ClearScreen(&gGfxWritePos, 0x5295);
    Gfx_Append(&gGfxWritePos, 0xDE000000,
               uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(kSpriteSetupList))));
    auto* image = static_cast<SpriteImage*>(s.shown_trainer >= 0 ? s.picture : nullptr);
    if (image != nullptr && image->width > 0 && image->height > 0) {
        if (hi) {
            const auto* pixels = static_cast<const uint8_t*>(Sprite_GetPixels(image));
            const int32_t half = image->height / 2;
            const uint32_t row_bytes = uint32_t(image->width) * 2;
            for (int32_t h = 0; h < 2 && pixels != nullptr && image->size == 2; h++) {
                Gfx_LoadTextureBlock(pixels + row_bytes * half * h, image->format, image->size, image->width, half,
                                     0, 0, 0, 0, 0, 0, 0, 0);
                Gfx_TexRect(172, 240 + 2 * half * h, 2 * image->width, 2 * half, 0, 0, 512, 512, 0);
            }
            Sprite_Draw(340, 240, image, 0, 0);
        } else {
            Sprite_Draw(170, 120, image, 0, 0);
        }
    }
    Text_Begin();
    Text_SetFont(hi ? 16 : 2, 0);
    Text_UseDualTexture();
    Text_SetColor(255, 255, 255, 255);
    Text_SetColor2(0, 0, 255, 255);
    Text_DrawAligned(hi ? 320 : 160, hi ? 40 : 20, 1, Message(kTitle));
    Text_UseSingleTexture();
    Text_SetFont(hi ? 8 : 1, 0);
    const int32_t ys[2][3] = {{35, 46, 57}, {70, 92, 114}};
    const int32_t x = hi ? 320 : 160;
    char format[sizeof gTrainerViewerTrainerFormat + 1];
    for (int32_t r = 0; r < 3; r++) {
        if (r == s.row) {
            Text_SetColor(255, 255, 0, 255);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
        const int32_t y = ys[hi ? 1 : 0][r];
        Text_DrawAligned(x, y, 2, Message(gTrainerViewerRowLabels[r]));
        if (r == 0) {
            Text_DrawAligned(x, y, 0, Message(gTrainerViewerResolutionNames[s.wanted != 0 ? 1 : 0]));
        } else if (r == 1 && Format_Takes(ToolFrame_DataText(gTrainerViewerTrainerFormat, format), "dd", 4)) {
            Text_DrawFormat(x, y, format, s.trainer, s.trainer_count - 1);
        } else if (r == 2 && Format_Takes(ToolFrame_DataText(gTrainerViewerFaceFormat, format), "dd", 4)) {
            Text_DrawFormat(x, y, format, s.face, s.face_count - 1);
        }
    }
    Text_End();
    Screen_PresentFrame();
}

uint32_t TrainerViewer_Run(uint64_t, uint64_t) {
    TrainerViewerState& s = gTrainerViewer;
    std::memset(&s, 0, sizeof s);
    ToolFrame frame;
    frame.tag = HeapTag("TRNV");
    frame.create_screen = false;
    frame.common = 67;
    frame.font_bits = 63;
    ToolFrame_Begin(frame);
    Msg_LoadFile(kMessages);
    s.archive = archive_common_slot(kArchiveSlot);
    s.wanted = 1;
    s.resolution = 1;
    s.reload = true;
    s.shown_trainer = s.shown_face = -1;
    s.trainer_count = TrainerViewer_CountTrainers(s.archive);
    s.picture = Heap_Alloc(kRomImageBytes, 0);
    for (;;) {
        ToolFrame_OpenScreen(frame, HeapTag("disp"), s.resolution == 1);
        int32_t state = 0, answer = 0;
        while (state != 3) {
            Input_ReadPads();
            TrainerViewer_Reload();
            TrainerViewer_DrawFrame();
            if (state == 0) {
                state = Screen_GetFadeState() == 0 ? 1 : 0;
            } else if (state == 1) {
                answer = TrainerViewer_HandleInput(ToolFrame_Repeated(), ToolFrame_Pressed());
                if (answer != 0) {
                    Screen_FadeOut(5);
                    state = answer == 1 ? 3 : 2;
                }
            } else if (state == 2 && Screen_GetFadeState() == 1) {
                state = 3;
            }
        }
        ToolFrame_CloseScreen(frame, HeapTag("disp"));
        if (answer == 2) {
            break;
        }
    }
    ToolFrame_End(frame);
    return 0;
}

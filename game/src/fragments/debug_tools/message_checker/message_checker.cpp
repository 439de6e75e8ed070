// fragment85: the message checker's preparation, input, runs, window and loop.
#include "fragments/debug_tools/message_checker/message_checker.h"

#include <cstring>
#include <initializer_list>

#include "data/species.h"
#include "fragments/debug_tools/frame/tool_frame.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"

MessageCheckerState gMessageChecker;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr int32_t kTexts = 74, kBattle = 16;
constexpr int32_t kFirstBattle = 16, kLastBattle = 191, kFirstFile = 76, kLastFile = 330;
constexpr int32_t kFirstEntry = 3, kLastEntry = 24;
constexpr int32_t kPictureSlot = 9;  // the shared assets' trainer pictures
// The window, its text offsets, the picture's rectangle and the line spacing are data of the
// tool's image at addresses not known: the battle message window's place on a 320x240 screen.
constexpr int32_t kWindowX = 24, kWindowY = 150, kWindowW = 272, kWindowH = 72;
constexpr int32_t kTextX = 8, kTextY = 8, kLineSpacing = 14;
constexpr int32_t kPictureX = 232, kPictureY = 64, kPictureW = 64, kPictureH = 64;
constexpr int32_t kArrowFile = 356;

// Measures with font 2 and spacing 255, the same pair DrawTexts sets before it draws the message,
// so the width matches what appears. The "%s" keeps a percent sign in a message from being read as
// a format.
int32_t Width(const char* text) {
    return text != nullptr ? Text_MeasureFormat(2, 255, "%s", text) : 0;
}

const char* Text74(int32_t entry) {
    const char* text = Msg_Get(kTexts, entry);
    return text != nullptr ? text : "";
}

// A value past one end lands on the other end however far it overshot, which suits steps of one:
// with 16 to 191, 192 gives 16 and 15 gives 191.
int32_t Wrap(int32_t v, int32_t first, int32_t last) {
    return v < first ? last : v > last ? first : v;
}

// The caller stores the new number in trainer_file first and passes the previous one here. The
// lower bound on old_file keeps the message files that MessageChecker_Prepare loaded, all numbered
// below 76, from being unloaded.
void LoadTrainerFile(int32_t old_file) {
    const MessageCheckerState& s = gMessageChecker;
    if (old_file != s.trainer_file && old_file >= kFirstFile) {
        Msg_UnloadFile(old_file);
    }
    Msg_LoadFile(s.trainer_file);
}

// The trainer view's up and down: the entry with focus 1, else the file (loaded at once).
void MoveTrainer(int32_t by) {
    MessageCheckerState& s = gMessageChecker;
    if (s.focus == 1) {
        s.trainer_entry = int16_t(Wrap(s.trainer_entry + by, kFirstEntry, kLastEntry));
        return;
    }
    const int32_t old = s.trainer_file;
    s.trainer_file = int16_t(Wrap(s.trainer_file + by, kFirstFile, kLastFile));
    LoadTrainerFile(old);
}

void MoveBy(int32_t by) {
    MessageCheckerState& s = gMessageChecker;
    switch (s.view) {
        // The sum is a signed int, so moving up from row 0 gives -1 and wraps to 4 before the cast
        // back to unsigned.
        case kCheckerMenu: s.cursor = uint16_t(Wrap(s.cursor + by, 0, 4)); break;
        case kCheckerBattle:
            s.battle_entry = int16_t(Wrap(s.battle_entry + by, kFirstBattle, kLastBattle));
            MessageChecker_Show();
            break;
        case kCheckerTrainer:
            MoveTrainer(by);
            MessageChecker_Show();
            break;
        default: break;  // the checks ignore up and down
    }
}

void Choose() {
    MessageCheckerState& s = gMessageChecker;
    switch (s.cursor) {
        case 0:
            s.view = kCheckerBattle;
            MessageChecker_Show();
            break;
        case 1:
            s.view = kCheckerTrainer;
            // MessageChecker_Prepare loads no trainer file, so the current one must be loaded
            // before MessageChecker_Show can format from it.
            Msg_LoadFile(s.trainer_file);
            MessageChecker_Show();
            break;
        case 2:
            s.view = kCheckBattle;
            s.run = 1;
            s.battle_entry = kFirstBattle;
            break;
        case 3: {
            // Read before trainer_file is reset, or the file last viewed could not be unloaded:
            // coming from file 120, 120 is unloaded and 76 loaded.
            const int32_t old = s.trainer_file;
            s.view = kCheckTrainer;
            s.run = 1;
            s.trainer_file = kFirstFile;
            s.trainer_entry = kFirstEntry;
            LoadTrainerFile(old);
            MessageChecker_Show();
            break;
        }
        default: s.view = kCheckerLeave; break;
    }
}

// Draws from the texture loaded last; image serves only as a null check. The caller must have
// loaded it with Sprite_LoadTexture. A step of 1024 is one texel per pixel, so pieces are not
// scaled.
void DrawPiece(SpriteImage* image, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (image != nullptr && w > 0 && h > 0) {
        Gfx_TexRect(x, y, w, h, 0, 0, 1024, 1024, 0);
    }
}

// Draws the fill first and the border over it; if the border sprite is missing, the fill stands
// alone. The border pieces are placed to meet: with y = 150 and h = 72 the left edge covers rows
// 148 to 217, and the bottom corners and bottom edge start at row 218.
void DrawWindow() {
    const int32_t x = kWindowX, y = kWindowY, w = kWindowW, h = kWindowH;
    SpriteImage* fill = Sprite_Get(31, 0);
    if (fill != nullptr && w > 6 && h > 6 && Sprite_LoadTexture(fill) != 0) {
        DrawPiece(fill, x + 2, y + 2, w - 6, h - 6);
    }
    SpriteImage* frame = Sprite_Get(33, 3);
    if (frame == nullptr || Sprite_LoadTexture(frame) == 0) {
        return;
    }
    DrawPiece(frame, x - 2, y - 2, 4, h - 2);
    DrawPiece(frame, x - 1, y + h - 4, 4, 4);
    DrawPiece(frame, x + 3, y + h - 4, w - 7, 4);
    DrawPiece(frame, x + w - 4, y + h - 4, 4, 4);
    DrawPiece(frame, x + w - 4, y + 2, 4, h - 6);
    DrawPiece(frame, x + w - 5, y - 2, 4, 4);
    DrawPiece(frame, x + 2, y - 2, w - 7, 4);
}

// The picture scaled into its rectangle, in strips of as many rows as fit in 4 KiB of texels.
void DrawPicture() {
    const MessageCheckerState& s = gMessageChecker;
    // shown_file tells whether the buffer holds a complete picture; the pointer alone does not,
    // since the buffer stays allocated between pictures.
    auto* image = static_cast<SpriteImage*>(s.shown_file >= 0 ? s.picture : nullptr);
    if (image == nullptr || image->width == 0 || image->height == 0) {
        return;
    }
    // The strip arithmetic below assumes two bytes per texel, so other sizes go through
    // Sprite_Draw without scaling.
    if (image->size != 2) {
        Sprite_Draw(kPictureX, kPictureY, image, 0, 0);
        return;
    }
    const auto* pixels = static_cast<const uint8_t*>(Sprite_GetPixels(image));
    if (pixels == nullptr) {
        return;
    }
    const int32_t w = image->width, h = image->height;
    // A picture 40 wide takes 80 bytes a row, so 51 rows fit. The fallback of 1 keeps the loop
    // moving when a single row is larger than 4096 bytes.
    const int32_t strip = 4096 / (2 * w) > 0 ? 4096 / (2 * w) : 1;
    const int32_t dsdx = w * 1024 / kPictureW, dtdy = h * 1024 / kPictureH;
    for (int32_t top = 0; top < h; top += strip) {
        const int32_t rows = top + strip > h ? h - top : strip;
        Gfx_LoadTextureBlock(pixels + uint32_t(top) * uint32_t(w) * 2, image->format, image->size, w, rows, 0, 0, 0,
                             0, 0, 0, 0, 0);
        // Both edges come from the same rounded formula, so one strip's bottom is the next one's
        // top and no gap or overlap appears. For a 40x80 picture the strips of 51 and 29 rows
        // cover y 64 to 104 and 104 to 128.
        const int32_t y0 = kPictureY + top * kPictureH / h, y1 = kPictureY + (top + rows) * kPictureH / h;
        Gfx_TexRect(kPictureX, y0, kPictureW, y1 - y0, -16, -16, dsdx, dtdy, 0);
    }
}

void DrawArrow() {
    const uint32_t a = gMessageChecker.arrow;
    // The counter's ten values play frames 0, 1, 2, 1 for 2, 3, 3 and 2 screen frames, a swing
    // there and back.
    const int32_t frame = a < 2 ? 0 : a < 5 ? 1 : a < 8 ? 2 : 1;
    if (SpriteImage* image = Sprite_Get(kArrowFile, frame)) {
        Sprite_Draw(105, 90, image, 0, 0);
    }
}

void DrawTexts() {
    const MessageCheckerState& s = gMessageChecker;
    Text_Begin();
    Text_SetFont(4, 0);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(160, 25, 1, Text74(0));
    Text_SetFont(2, 255);
    Text_SetLineSpacing(kLineSpacing);
    const char* number = s.view == kCheckerBattle || s.view == kCheckerTrainer ? "%s:%3d" : "%s:%2d";
    // The numbers on screen are offset from the file's own: battle entry 16 reads 18, trainer file
    // 76 reads 0 and trainer entry 3 reads 5.
    switch (s.view) {
        case kCheckerMenu:
            for (int32_t i = 0; i < 4; i++) {
                Text_DrawAligned(50, 50 + 14 * i, 0, Text74(1 + i));
            }
            Text_DrawAligned(50, 106, 0, Text74(5));
            break;
        case kCheckerBattle:
        case kCheckBattle:
            Text_DrawAligned(50, 50, 0, Text74(s.view == kCheckerBattle ? 1 : 3));
            Text_DrawFormat(100, 70, number, Text74(8), s.battle_entry + 2);
            break;
        default:
            Text_DrawAligned(50, 50, 0, Text74(s.view == kCheckerTrainer ? 2 : 4));
            Text_DrawFormat(s.trainer_x, 70, "%s:%3d", Text74(7), s.trainer_file - kFirstFile);
            Text_DrawFormat(s.number_x, 70, number, Text74(8), s.trainer_entry + 2);
            break;
    }
    const bool check = s.view == kCheckBattle || s.view == kCheckTrainer;
    // A check that has stopped hides its last message; text 9 is drawn instead.
    if (s.view == kCheckerBattle || s.view == kCheckerTrainer || (check && s.run != 0)) {
        Text_DrawAligned(kWindowX + kTextX, kWindowY + kTextY, 0, s.text);
    }
    if (check && s.run == 0) {
        Text_DrawAligned(130, 90, 0, Text74(9));
    } else if (check && s.run == 2) {
        Text_DrawAligned(130, 90, 0, Text74(6));
    }
    Text_End();
}

}  // namespace

int32_t MessageChecker_Widest(const char* const* texts, int32_t count) {
    // Starting below zero lets an empty text, of width 0, still win over missing ones. So -1 comes
    // back only when every pointer is null or count is 0.
    int32_t best = -1, widest = -1;
    for (int32_t i = 0; i < count; i++) {
        const int32_t w = texts[i] != nullptr ? Width(texts[i]) : -1;
        if (texts[i] != nullptr && w > widest) {
            widest = w;
            best = i;
        }
    }
    return best;
}

// Needs the text printer and shared assets from ToolFrame_Begin. The message files are loaded
// first because the labels and battle texts below are read from them, and the variables are set
// before any message that may use them is formatted.
void MessageChecker_Prepare() {
    for (uint16_t file : {32, 33, 31, kArrowFile, 122}) {
        Sprite_LoadFile(file);
    }
    for (int32_t file : {kTexts, kBattle, 6, 8, 12}) {
        Msg_LoadFile(file);
    }
    Msg_SetStringVar(25, Text74(10));
    Msg_SetStringVar(26, Text74(10));
    Msg_SetStringVar(27, Text74(11));
    Msg_SetStringVar(28, Text74(11));
    // One array serves all four searches. Each fills its first entries again and passes that
    // count, so names left over from a longer list are not compared.
    static const char* names[255];
    for (int32_t m = 0; m < 251; m++) {
        names[m] = Move_GetName(m + 1);
    }
    if (const int32_t w = MessageChecker_Widest(names, 251); w >= 0) {
        Msg_SetStringVar(29, names[w]);
        Msg_SetStringVar(30, names[w]);
    }
    for (int32_t i = 0; i < 255; i++) {
        names[i] = Item_GetName(i + 1);
    }
    if (const int32_t w = MessageChecker_Widest(names, 255); w >= 0) {
        Msg_SetStringVar(42, names[w]);
    }
    // On equal widths the earlier position in this list wins, not the lower entry number: 9 is
    // preferred to 8.
    const int32_t entries[8] = {9, 11, 13, 14, 15, 12, 10, 8};
    for (int32_t i = 0; i < 8; i++) {
        names[i] = Msg_Get(kBattle, entries[i]);
    }
    if (const int32_t w = MessageChecker_Widest(names, 8); w >= 0) {
        Msg_SetStringVar(43, names[w]);
    }
    for (int32_t i = 0; i < 18; i++) {
        names[i] = Type_GetName(Type_FromDisplayIndex(i));
    }
    if (const int32_t w = MessageChecker_Widest(names, 18); w >= 0) {
        Msg_SetStringVar(44, names[w]);
    }
    MessageCheckerState& s = gMessageChecker;
    // Zero also means the menu view, a stopped run and focus on the file. It clears the picture
    // pointer too, so the buffer must be allocated after this function.
    std::memset(&s, 0, sizeof s);
    s.battle_entry = kFirstBattle;
    s.trainer_file = kFirstFile;
    s.trainer_entry = kFirstEntry;
    // File 0 and image 0 are real pictures, so zero cannot stand for none.
    s.picture_file = s.picture_image = -1;
    s.shown_file = s.shown_image = -1;
    // Centres the two number fields on x = 160, with 110 pixels beyond the labels: 80 after the
    // first label and 30 after the second. With labels 40 and 30 wide, b is 90, the fields start
    // at 70 and 190, and the whole spans 70 to 250.
    const int32_t b = (Width(Text74(7)) + Width(Text74(8)) + 110) / 2;
    s.trainer_x = uint16_t(160 - b);
    s.number_x = uint16_t(Width(Text74(7)) - b + 240);
}

// Works from the view and its indices, so callers set those first and, for trainer messages, have
// the file loaded. It only notes which picture is wanted; MessageChecker_LoadPicture reads it when
// the frame is drawn.
void MessageChecker_Show() {
    MessageCheckerState& s = gMessageChecker;
    const bool trainer = s.view == kCheckerTrainer || s.view == kCheckTrainer;
    const int32_t file = trainer ? s.trainer_file : kBattle;
    const int32_t entry = trainer ? s.trainer_entry : s.battle_entry;
    if (Msg_FormatInto(s.text, sizeof s.text, file, entry) == nullptr) {
        s.text[0] = 0;
    }
    // Cleared on each call so that a message without a face does not keep the previous message's
    // picture.
    s.picture_file = s.picture_image = -1;
    if (trainer && std::strstr(s.text, "<FACE") != nullptr) {
        int32_t f = -1, i = -1;
        Text_ScanTags(&f, &i, s.text);
        s.picture_file = f;
        s.picture_image = i;
    }
}

// Directions use the repeating word, so holding one scrolls, while A and B need a fresh press. Up
// goes before down and down before left or right, and A before B; a direction and a button in the
// same frame both take effect, the direction first.
void MessageChecker_HandleInput(uint16_t repeated, uint16_t pressed) {
    MessageCheckerState& s = gMessageChecker;
    if (repeated & kUp) {
        MoveBy(-1);
    } else if (repeated & kDown) {
        MoveBy(1);
    } else if ((repeated & (kLeft | kRight)) && s.view == kCheckerTrainer) {
        s.focus ^= 1;
    }
    if (pressed & kA) {
        if (s.view == kCheckerMenu) {
            Choose();
        } else if ((s.view == kCheckBattle || s.view == kCheckTrainer) && s.run == 2) {
            s.run = 1;
        }
    } else if (pressed & kB) {
        if (s.view == kCheckerMenu) {
            // B in the menu only moves to the last row; leaving still takes A.
            s.cursor = 4;
        } else if (s.view != kCheckerLeave) {
            s.view = kCheckerMenu;
            s.run = 0;
        }
    }
}

// Advances first and then shows and measures. Stepping from trainer file 76, entry 24 leads to
// file 77, entry 3; stepping past the last message puts the indices back to their start, stops the
// run and returns 0.
int32_t MessageChecker_StepRun() {
    MessageCheckerState& s = gMessageChecker;
    if (s.run != 1 || (s.view != kCheckBattle && s.view != kCheckTrainer)) {
        return 0;
    }
    if (s.view == kCheckBattle) {
        if (++s.battle_entry > kLastBattle) {
            s.battle_entry = kFirstBattle;
            s.run = 0;
            return 0;
        }
    } else if (++s.trainer_entry > kLastEntry) {
        s.trainer_entry = kFirstEntry;
        // Kept before the increment so that LoadTrainerFile can unload it.
        const int32_t old = s.trainer_file;
        if (++s.trainer_file > kLastFile) {
            s.trainer_file = kFirstFile;
            s.run = 0;
            LoadTrainerFile(old);
            return 0;
        }
        LoadTrainerFile(old);
    }
    MessageChecker_Show();
    const int32_t width = Width(s.text);
    // A width of exactly 248 goes on; 249 pauses. The pausing call still returns the width, and
    // later calls return 0 until A sets run back to 1.
    if (width > kCheckerWideLimit) {
        s.run = 2;
    }
    return width;
}

void MessageChecker_LoadPicture() {
    MessageCheckerState& s = gMessageChecker;
    if (s.picture_file == s.shown_file && s.picture_image == s.shown_image) {
        return;
    }
    // Forgotten before the read, because a failed read must not leave the old numbers standing for
    // the buffer. After a failure they still differ from the wanted picture, so the next drawn
    // frame tries again.
    s.shown_file = s.shown_image = -1;
    // Without the archive the reader hands back the buffer untouched: nothing to draw then.
    if (s.picture_file < 0 || s.picture == nullptr || archive_common_slot(kPictureSlot) == nullptr) {
        return;
    }
    if (Sprite_ReadFromRom(s.picture, s.picture_file, s.picture_image) != nullptr) {
        s.shown_file = s.picture_file;
        s.shown_image = s.picture_image;
    }
}

// Draws from back to front: window, pointer, picture, arrow, then text, so the message lies over
// the window. The pointer stands 25 pixels left of its text and uses the menu's 14-pixel rows,
// which puts row 4 at y = 106, where DrawTexts places the last label.
void MessageChecker_DrawFrame() {
    MessageCheckerState& s = gMessageChecker;
    Screen_BeginDraw();
    Gfx_ClearScreen(&gGfxWritePos, 1);
    DrawWindow();
    if (s.view == kCheckerMenu) {
        Window_DrawBobbingPointer(25, 50 + 14 * s.cursor);
    } else if (s.view == kCheckerBattle) {
        Window_DrawBobbingPointer(75, 70);
    } else if (s.view == kCheckerTrainer) {
        Window_DrawBobbingPointer((s.focus == 0 ? s.trainer_x : s.number_x) - 25, 70);
    }
    if (s.view == kCheckerTrainer || s.view == kCheckTrainer) {
        MessageChecker_LoadPicture();
        DrawPicture();
    }
    if ((s.view == kCheckBattle || s.view == kCheckTrainer) && s.run == 2) {
        DrawArrow();
    }
    // Advances in every view, so the arrow may appear at any point of its cycle.
    s.arrow = s.arrow >= 9 ? 0 : s.arrow + 1;
    DrawTexts();
    Screen_PresentFrame();
}

uint32_t MessageChecker_Run(uint64_t, uint64_t) {
    ToolFrame frame;
    frame.tag = HeapTag("RCED");
    frame.hi_res = 0;
    frame.screen_flag = 1;
    frame.font_bits = 6;
    frame.common = 67;
    ToolFrame_Begin(frame);
    MessageChecker_Prepare();
    MessageCheckerState& s = gMessageChecker;
    // Allocated after MessageChecker_Prepare, which zeroes the state, and inside the region
    // ToolFrame_Begin pushed.
    s.picture = Heap_Alloc(kRomImageBytes, 0);
    ToolFrame_Open(frame, 10);
    // Input comes before the step, so B stops a run before another message is formatted. The loop
    // ends on the view alone, without the fade-out of ToolFrame_Fade.
    while (s.view != kCheckerLeave) {
        Input_ReadPads();
        MessageChecker_HandleInput(ToolFrame_Repeated(), ToolFrame_Pressed());
        MessageChecker_StepRun();
        MessageChecker_DrawFrame();
    }
    ToolFrame_End(frame);
    // The state outlives the tool, but the buffer went with the region popped in ToolFrame_End, so
    // the pointer must not stay behind.
    s.picture = nullptr;
    return 0;
}

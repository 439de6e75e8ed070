// fragment84: the VS record maker's status, take-in, save, input and page.
#include "fragments/debug_tools/vs_maker/vs_maker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "data/creature_list.h"
#include "data/handheld_text.h"
#include "data/save.h"
#include "data/save_records.h"
#include "fragments/debug_tools/frame/tool_frame.h"
#include "gbcart/carrier.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/dma.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "sound/game_sound.h"

VsMakerState gVsMaker;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr int32_t kMessages = 75;
constexpr int32_t kCards = 25;
constexpr int32_t kCardCapacity = 6;
// The two sides' columns and the status texts (message 75 entries 8-14 for statuses 1-7).
constexpr int32_t kSideX[2] = {60, 320};
constexpr int32_t kFirstStatusText = 7;
// The resident 2D texture-rectangle set-up and closing lists.
constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kSpriteCloseList = 0x80094F50;

const char* Message(int32_t entry) {
    const char* text = Msg_Get(kMessages, entry);
    return text != nullptr ? text : "";
}

template <typename T, size_t N>
bool Zero(const T (&table)[N]) {
    const auto* b = reinterpret_cast<const uint8_t*>(table);
    return std::all_of(b, b + sizeof table, [](uint8_t x) { return x == 0; });
}

// A panel's frame: six texture rectangles from the window frame sheet (sprite 257/4: four 16 x 16
// corners stacked, top left, top right, bottom left, bottom right) under a white primitive
// colour, in the 2D texture set-up. Each left corner's row goes on to its right corner with the
// corner's last column stretched (the sheet is 16 texels wide and its tile clamps), and the sides
// are the top corners' last rows stretched down. Nothing is framed below 32 x 32.
void Frame(int32_t x, int32_t y, int32_t w, int32_t h) {
    SpriteImage* sheet = Sprite_Get(257, 4);
    if (sheet == nullptr || w < 32 || h < 32) {
        return;
    }
    ToolFrame_CallList(kSpriteSetupList);
    Gfx_Append(&gGfxWritePos, 0xFA000000, 0xFFFFFFFFu);
    Sprite_LoadTexture(sheet);
    Gfx_TexRect(x, y, w - 16, 16, 0, 0, 1024, 1024, 0);
    Gfx_TexRect(x + w - 16, y, 16, 16, 0, 16 * 32, 1024, 1024, 0);
    Gfx_TexRect(x, y + 16, 16, h - 32, 0, 15 * 32, 1024, 0, 0);
    Gfx_TexRect(x + w - 16, y + 16, 16, h - 32, 0, 31 * 32, 1024, 0, 0);
    Gfx_TexRect(x, y + h - 16, w - 16, 16, 0, 32 * 32, 1024, 1024, 0);
    Gfx_TexRect(x + w - 16, y + h - 16, 16, 16, 0, 48 * 32, 1024, 1024, 0);
    ToolFrame_CallList(kSpriteCloseList);
}

// Filled 8 pixels inside its frame, then framed.
void Panel(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t fill) {
    Gfx_FillRect(&gGfxWritePos, x + 8, y + 8, w - 16, h - 16, fill);
    Frame(x, y, w, h);
}

}  // namespace

// Buttons in the top left panel, the long name in its own, a battle name and an AI number in each
// side's panel.
const VsWidget kVsWidgetsHost[kVsWidgets] = {
    {0, 1, 0, 90, 95, 4, 1, 0, 0, 0},
    {1, 2, 0, 90, 120, 0, 2, 1, 1, 0},
    {2, 4, 0, 90, 145, 1, 3, 2, 2, 0},
    {3, 3, 0, 90, 170, 2, 4, 3, 3, 0},
    {4, 6, 0, 320, 212, 3, 5, 4, 4, kVsValueLongName},
    {5, 5, 0, 90, 250, 4, 6, 7, 7, kVsValueBattleName1},
    {6, 7, 0, 150, 280, 5, 0, 8, 8, kVsValueAi1},
    {5, 5, 0, 350, 250, 4, 8, 5, 5, kVsValueBattleName2},
    {6, 7, 0, 410, 280, 7, 0, 6, 6, kVsValueAi2},
};

// The team editor's nine rows, then the Latin letters, digits and signs.
const std::array<uint16_t, 14 * 15> kVsMakerKeysHost = [] {
    constexpr uint16_t kLatin[5 * 15] = {
        0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
        0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x002E, 0x002C, 0x002D, 0x0027,
        0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
        0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x0021, 0x003F, 0x0026, 0x002F,
        0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x0020, 0x0028, 0x0029, 0x002B, 0x003A,
    };
    std::array<uint16_t, 14 * 15> keys{};
    std::copy(std::begin(kRegTeamKeys), std::end(kRegTeamKeys), keys.begin());
    std::copy(std::begin(kLatin), std::end(kLatin), keys.begin() + 9 * 15);
    return keys;
}();

char* VsMaker_WidgetText(const VsWidget& w, uint32_t* size) {
    VsMakerState& s = gVsMaker;
    if (w.type == 4 && w.value == kVsValueLongName) {
        *size = kVsLongNameSize;
        return s.long_name;
    }
    if (w.type == 5 && (w.value == kVsValueBattleName1 || w.value == kVsValueBattleName2)) {
        *size = kVsBattleNameSize;
        return s.sides[w.value - kVsValueBattleName1].battle_name;
    }
    return nullptr;
}

uint8_t* VsMaker_WidgetAi(const VsWidget& w) {
    if (w.type == 6 && (w.value == kVsValueAi1 || w.value == kVsValueAi2)) {
        return &gVsMaker.sides[w.value - kVsValueAi1].ai;
    }
    return nullptr;
}

NameKeyboardKind VsMaker_Keyboard() {
    return {gVsMaker.keys, 14, true};
}

void VsMaker_Reset() {
    VsMakerState& s = gVsMaker;
    s = {};
    s.widgets = Zero(gVsWidgets) ? kVsWidgetsHost : gVsWidgets;
    s.keys = Zero(gVsMakerKeys) ? kVsMakerKeysHost.data() : gVsMakerKeys;
    s.carrier_required = true;
}

void VsMaker_UpdateStatus() {
    VsMakerState& s = gVsMaker;
    if (GbCart_GetKind(0) != kGbCartCarrierKind && s.carrier_required) {
        s.status = 2;
    } else if (!VsRecord_HasVsData(&s.record)) {
        s.status = 3;
    } else if (s.long_name[0] == 0) {
        s.status = 5;
    } else if (s.sides[0].battle_name[0] == 0 || s.sides[1].battle_name[0] == 0) {
        s.status = 6;
    } else if (s.sides[0].ai == 0 || s.sides[1].ai == 0) {
        s.status = 7;
    } else {
        s.status = 0;
    }
}

void VsMaker_DecodeRecord() {
    VsMakerState& s = gVsMaker;
    for (int32_t side = 0; side < 2; side++) {
        VsMakerSide& d = s.sides[side];
        Text_DecodeHandheldName(d.trainer, VsRecord_TrainerName(&s.record, side));
        for (int32_t i = 0; i < 6; i++) {
            Creature_FromStoredWithStats(&d.members[i], VsRecord_Creature(&s.record, side, i));
            d.species[i] = d.members[i].species;
            d.display[i] = Creature_GetDisplaySpecies(&d.members[i]);
            if (d.pictures[i] != nullptr) {
                Picture_LoadForCreature(d.pictures[i], d.display[i], &d.members[i]);
            }
        }
    }
}

void VsMaker_CheckCartridge() {
    VsMakerState& s = gVsMaker;
    s.status = 4;
    const int32_t error = GbCart_GetLoadError(0);
    if (error == 2) {
        s.status = 1;
    } else if (error != 0) {
        return;
    } else if (GbCart_GetKind(0) == kGbCartCarrierKind) {
        GbCart_ReadCarrierData(0, &s.record);
        GbCart_MarkSlotInUse(0);
        if (!VsRecord_HasVsData(&s.record)) {
            s.status = 3;
        } else {
            VsMaker_DecodeRecord();
            VsMaker_UpdateStatus();
        }
    } else {
        s.status = 2;
    }
}

void VsMaker_Initialise() {
    GbCart_InitCarrier(0);
    VsMaker_UpdateStatus();
    Sound_PlayEventEffect(kSoundEventConfirm);
}

void VsMaker_TookIn() {
    VsMakerState& s = gVsMaker;
    s.carrier_required = false;
    s.status = 3;
    if (VsRecord_HasVsData(&s.record)) {
        VsMaker_DecodeRecord();
        VsMaker_UpdateStatus();
    }
    Sound_PlayEventEffect(kSoundEventConfirm);
}

void VsMaker_TakeIn() {
    Rom_Read(&gVsMaker.record, kVsCartRecordStart, kVsCartRecordEnd, 0);
    VsMaker_TookIn();
}

void VsMaker_Save() {
    VsMakerState& s = gVsMaker;
    if (s.status != 0) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    VsRecord& r = s.record;
    std::memcpy(VsRecord_BattleName(&r, 0), s.sides[0].battle_name, kVsBattleNameSize);
    std::memcpy(VsRecord_BattleName(&r, 1), s.sides[1].battle_name, kVsBattleNameSize);
    std::memcpy(VsRecord_LongName(&r), s.long_name, kVsLongNameSize);
    for (int32_t side = 0; side < 2; side++) {
        const uint32_t n = s.sides[side].ai;
        if (n != 0) {
            const uint32_t at = kVsAiTable + kVsAiRecordSize * n;
            Rom_Read(VsRecord_AiRecord(&r, side), at, at + kVsAiRecordSize, 0);
        }
    }
    VsRecord_Seal(&r);
    Dma_WriteCart(&r, kVsCartRecordStart, kVsCartRecordEnd);
    // The record becomes card 1 of the stored battle cards (or the first of an empty list); the
    // others stay.
    Save_OpenBank(3);
    static VsRecord cards[kCardCapacity];
    int32_t count = 0;
    if (CreatureList* list = CreatureList_Open(kCards, 0, 0, kCreatureListRead)) {
        count = CreatureList_Read(cards, kCardCapacity, list);
        CreatureList_Close(list);
    }
    cards[0] = r;
    count = std::max(count, 1);
    if (CreatureList* list = CreatureList_Open(kCards, 0, 0, kCreatureListWrite)) {
        CreatureList_Write(cards, count, list);
        CreatureList_Close(list);
    }
    Save_WriteBank(3);
    Sound_PlayEventEffect(kSoundEventConfirm);
}

void VsMaker_HandleInput(uint16_t repeated, uint16_t pressed, uint16_t held) {
    VsMakerState& s = gVsMaker;
    const VsWidget& w = s.widgets[s.widget];
    if (s.mode == 0) {
        for (uint16_t b : {kUp, kDown, kLeft, kRight}) {
            if ((repeated & b) != 0) {
                const int32_t next = b == kUp ? w.up : b == kDown ? w.down : b == kLeft ? w.left : w.right;
                Sound_PlayEventEffect(kSoundEventCursor);
                // A neighbour past the table keeps the selection.
                if (next < kVsWidgets) {
                    s.widget = next;
                }
                return;
            }
        }
        if ((pressed & kA) == 0) {
            return;
        }
        switch (w.type) {
            case 0: VsMaker_Initialise(); break;
            case 1: VsMaker_Save(); break;
            case 2: VsMaker_TakeIn(); break;
            case 3: s.mode = 3; break;
            case 4:
            case 5: {
                uint32_t size = 0;
                const char* text = VsMaker_WidgetText(w, &size);
                if (text != nullptr) {
                    char copy[kVsLongNameSize + 1] = {};
                    std::memcpy(copy, text, size);
                    NameKeyboard_Open(&s.keyboard, copy, int32_t(size) - 1, w.type == 5);
                    s.mode = 2;
                }
                break;
            }
            case 6:
                if (VsMaker_WidgetAi(w) != nullptr) {
                    s.mode = 1;
                }
                break;
            default: break;
        }
    } else if (s.mode == 1) {
        uint8_t* ai = VsMaker_WidgetAi(w);
        if (ai == nullptr) {
            s.mode = 0;
            return;
        }
        const int32_t step = (repeated & kUp) ? 1 : (repeated & kDown) ? -1 : (repeated & kLeft) ? -10
                                                                       : (repeated & kRight) ? 10 : 0;
        if (step != 0) {
            *ai = uint8_t(*ai + step);
            Sound_PlayEventEffect(kSoundEventValueStep);
        }
        if (pressed & (kA | kB)) {
            Sound_PlayEventEffect(kSoundEventConfirm);
            VsMaker_UpdateStatus();
            s.mode = 0;
        }
    } else if (s.mode == 2) {
        const int32_t result = NameKeyboard_HandleInput(&s.keyboard, VsMaker_Keyboard(), repeated, held);
        uint32_t size = 0;
        char* text = VsMaker_WidgetText(w, &size);
        if (result == 1 && text != nullptr) {
            std::memset(text, 0, size);
            std::memcpy(text, s.keyboard.text, std::min<size_t>(size - 1, std::strlen(s.keyboard.text)));
            VsMaker_UpdateStatus();
            s.mode = 0;
        } else if (result == 2 || (result == 1 && text == nullptr)) {
            Sound_PlayEventEffect(kSoundEventBack);
            s.mode = 0;
        }
    }
}

namespace {

void DrawKeyboard() {
    const VsMakerState& s = gVsMaker;
    const NameKeyboard& k = s.keyboard;
    constexpr int32_t x = 180, y = 110;
    Panel(150, 100, 340, 330, 0x52BF);
    Text_Begin();
    Text_SetFont(8, 0);
    Text_SetColor(255, 255, 255, 255);
    int32_t n = 0;
    for (int32_t i = 0; k.text[i] != 0; n++) {
        const int32_t len = NameText_CharLength(k.text, i);
        if (k.text[i] == '\n') {
            Text_SetColor(255, 128, 100, 255);
            Text_DrawAligned(x - 5 + 20 * n, y, 0, "\xA1\xD7");
            Text_SetColor(255, 255, 255, 255);
        } else {
            const char ch[3] = {k.text[i], len == 2 ? k.text[i + 1] : char(0), 0};
            Text_DrawAligned(x + 18 * n, y, 0, ch);
        }
        i += len;
    }
    Text_SetFont(4, 0);
    for (int32_t r = 0; r < 14; r++) {
        for (int32_t c = 0; c < 15; c++) {
            const uint16_t code = s.keys[r * 15 + c];
            char t[3] = {};
            if (code == 0x212B || code == 0x212C) {
                t[0] = char(0xA1);
                t[1] = char(code == 0x212B ? 0xAB : 0xAC);
            } else if (code < 256) {
                t[0] = char(code);
            } else {
                t[0] = char(code >> 8);
                t[1] = char(code);
            }
            Text_DrawAligned(x - 15 + 20 * c + 5 * (c / 5), y + 30 + 20 * r, 0, t);
        }
    }
    Text_End();
    const int32_t before = NameText_CountBefore(k.text, k.cursor);
    FieldEditor_Bar(x + 18 * before, y + 20, x + 18 * before + 20, y + 22);
    const int32_t kx = x - 15 + 20 * k.column + 5 * (k.column / 5);
    FieldEditor_Bar(kx, y + 46 + 20 * k.row, kx + 16, y + 48 + 20 * k.row);
}

}  // namespace

void VsMaker_DrawPage() {
    Screen_BeginDraw();
    VsMaker_DrawContent();
    Screen_PresentFrame();
}

void VsMaker_DrawContent() {
    VsMakerState& s = gVsMaker;
    if (s.mode == 2) {
        DrawKeyboard();
        return;
    }
    Gfx_ClearScreen(&gGfxWritePos, 137);
    static const struct {
        int16_t x, y, w, h;
        uint16_t fill;
    } kPanels[7] = {{60, 75, 145, 125, 0x52BF},  {200, 75, 400, 125, 0x52BF}, {140, 195, 360, 50, 0x52BF},
                    {60, 240, 265, 200, 0x5CBF}, {320, 240, 265, 200, 0x07D9}, {130, 255, 110, 60, 0x0BFB},
                    {390, 255, 110, 60, 0x0715}};
    for (const auto& p : kPanels) {
        Panel(p.x, p.y, p.w, p.h, p.fill);
    }
    for (int32_t side = 0; side < 2; side++) {
        for (int32_t i = 0; i < 6; i++) {
            if (s.sides[side].pictures[i] != nullptr && s.sides[side].species[i] != 0) {
                Picture_Draw(kSideX[side] + 15 + 38 * i, 350, s.sides[side].pictures[i], 0, 0);
            }
        }
    }
    const VsWidget& current = s.widgets[s.widget];
    Window_DrawBobbingPointer(current.x - 40, current.y);
    Text_Begin();
    Text_SetFont(16, 0);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(320, 45, 1, Message(0));
    if (VsRecord_HasVsData(&s.record)) {
        for (int32_t side = 0; side < 2; side++) {
            Text_DrawAligned(kSideX[side] + 30, 310, 0, s.sides[side].trainer);
            for (int32_t k = 0; k < 3; k++) {
                const int32_t m = VsRecord_Chosen(&s.record, side, k);
                if (m < 6) {
                    Text_DrawFormat(kSideX[side] + 25 + 38 * m, 380, "%d", k + 1);
                }
            }
        }
    }
    Text_SetFont(8, 255);
    Text_SetLineSpacing(22);
    if (s.status >= 1 && s.status <= 7) {
        Text_DrawAligned(220, 100, 0, Message(kFirstStatusText + s.status));
    }
    for (int32_t i = 0; i < kVsWidgets; i++) {
        const VsWidget& w = s.widgets[i];
        uint32_t size = 0;
        char text[kVsLongNameSize + 1] = {};
        if (const char* value = VsMaker_WidgetText(w, &size)) {
            std::memcpy(text, value, size);
        }
        const char* shown = text[0] != 0 ? text : Message(w.label);
        if (w.type <= 3) {
            Text_DrawAligned(w.x, w.y, 0, Message(w.label));
        } else if (w.type == 4) {
            Text_DrawAligned(320, w.y, 1, shown);
        } else if (w.type == 5) {
            Text_DrawAligned(w.x, w.y, 0, shown);
        } else if (const uint8_t* ai = VsMaker_WidgetAi(w)) {
            if (s.mode == 1 && i == s.widget) {
                Text_SetColor(255, 255, 0, 255);
            }
            Text_DrawFormat(w.x, w.y, "%s %3d", Message(w.label), *ai);
            Text_SetColor(255, 255, 255, 255);
        }
    }
    Text_End();
}

uint32_t VsMaker_Run(uint64_t, uint64_t) {
    ToolFrame frame;
    frame.tag = HeapTag("RCED");
    frame.common = 11;
    frame.font_bits = 28;
    ToolFrame_Begin(frame);
    for (uint16_t file : {340, 193, 257, 258, 121, 27, 28, 175}) {
        Sprite_LoadFile(file);
    }
    Msg_LoadFile(6);
    Msg_LoadFile(kMessages);
    VsMaker_Reset();
    VsMakerState& s = gVsMaker;
    for (VsMakerSide& side : s.sides) {
        for (void*& picture : side.pictures) {
            picture = Heap_Alloc(kCreaturePictureBytes, 0);
        }
    }
    VsMaker_CheckCartridge();
    ToolFrame_Open(frame, 10);
    while (s.mode != 3) {
        Input_ReadPads();
        VsMaker_HandleInput(ToolFrame_Repeated(), ToolFrame_Pressed(), ToolFrame_Held());
        VsMaker_DrawPage();
    }
    ToolFrame_End(frame);
    for (VsMakerSide& side : s.sides) {
        for (void*& picture : side.pictures) {
            picture = nullptr;
        }
    }
    return 0;
}

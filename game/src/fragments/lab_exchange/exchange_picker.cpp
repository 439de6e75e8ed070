// The exchange's partner picker: the ports' cartridges as objects (the own one top left, the
// candidates in a row at the bottom), the choice, its confirmation and the refusals of cartridges
// that cannot trade.
//
// The partner picker: the port records and their statuses (0 may trade; 1-4 present but refused
// with message file 52's entries 9-12; -1 no cartridge), one object per usable port (the own one
// first, the others in port order), the objects' flights, sway and fades, the choice with the
// partner's in-use bit, the confirmation (no releases the bit and the candidates fly in again), a
// cartridge pulled while the picker is open leaving the row, and the picker's drawing (boxes,
// names, ids, pointer). The cartridge models of the picker's 3D scene are not drawn: their geo
// layouts are overlay data this build does not have.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "fragments/lab_exchange/exchange.h"
#include "fragments/lab_growth/evolve.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/game_math.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

// Indexed by controller port, unlike gExchangeCartObjects. The table is refilled on setup and
// again on each picker update until the picker closes, so a copied status can go stale within a
// frame.
ExchangePortRecord gExchangePorts[4];
ExchangePicker* gExchangePicker;
// Exchange_ResetCartObjects sets Choosing, A on a usable cartridge sets Chosen, and eight updates
// later Confirm follows. Yes leads to Closed, while no goes back to Choosing once the confirmation
// panel has closed. B while choosing goes straight to Closed.
uint32_t gExchangePickerState;
int16_t gExchangePickerTimer;
// Index 0 is the own cartridge and 1 to 3 are the row at the bottom in port order. A port of -1
// marks a place without a cartridge.
ExchangeCartObject gExchangeCartObjects[4];
// Counts the own place even when no own cartridge was found, so it is at least 1 after setup. It
// does not shrink when a cartridge is pulled, which keeps the other objects in their places.
uint8_t gExchangeObjectCount;
// Zero-based within the row, so the object under it is cursor + 1. At -1 nothing is selected, and
// the picker then answers only to B.
int8_t gExchangeCursor;
uint8_t gExchangeChoice;
int8_t gExchangeOwnPort;
// 255 means no partner. It is filled in when the chosen object's flight ends, not at the button
// press.
uint8_t gExchangePartnerPort = 255;
uint32_t gExchangeStartWord;
uint16_t gExchangePointerPhase;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr int32_t kPickerFile = 52;
constexpr uint8_t kPane[3] = {230, 255, 240};
constexpr int16_t kHomeX = 246, kHomeY = 178, kPartnerHomeX = 519;
constexpr int16_t kRowX[3] = {178, 320, 462};
constexpr int16_t kRowY = 357;
uint16_t g_confirmPhase;
// The bottom-row object chosen as the partner (0 none).
int32_t g_chosen;

uint16_t Pressed() {
    return Input_Pressed(0);
}

ExchangeCartObject& Obj(int32_t i) {
    return gExchangeCartObjects[i];
}

uint16_t AlphaOf(const ExchangeCartObject& o) {
    return o.status == 0 ? 255 : 128;
}

LabPanel* Panel(int32_t i) {
    return &gLabPanels[i];
}

bool PanelOpen(int32_t i) {
    return Panel(i)->state == kLabPanelOpen;
}

void OpenPanel(uint8_t slot, int16_t x, int16_t y, uint16_t w, uint16_t h, LabCallback update, LabCallback draw,
               LabCallback opened, LabCallback closed, uint8_t layer) {
    LabUi_OpenPanelAt(nullptr, 3, x, y, 0, 1, kPane[0], kPane[1], kPane[2], update, draw, opened, closed, 0, layer,
                      slot);
    Panel(slot)->w = w;
    Panel(slot)->h = h;
}

void ClosePanels(std::initializer_list<uint8_t> slots) {
    for (uint8_t slot : slots) {
        LabUi_ClosePanel(slot, 0);
    }
}

// Port and status are kept, so Exchange_ResetCartObjects can bring the object back after a no.
void Hide(ExchangeCartObject& o) {
    o.state = 0;
    o.visible = 0;
}

}  // namespace

void Exchange_ReadPortRecords() {
    for (int32_t port = 0; port < 4; port++) {
        ExchangePortRecord& r = gExchangePorts[port];
        r = ExchangePortRecord{};
        r.loadError = uint8_t(GbCart_GetLoadError(port));
        r.kind = uint8_t(GbCart_GetKind(port));
        r.flag8 = GbCart_TestSlotFlag8(port) ? 1 : 0;
        r.flag9 = GbCart_TestSlotFlag9(port) ? 1 : 0;
        char name[32] = {};
        GbCart_CopyTrainerIdAndName(port, &r.trainerId, name);
        // The cartridge's name field is 12 bytes, not always terminated.
        std::memcpy(r.trainerName, name, 12);
        r.trainerName[12] = 0;
    }
}

// Flag 9 is tested before flag 8, so a loaded cartridge lacking both gives 4, not 3. Load errors
// other than 0, 2, 3 and 5 count as no cartridge.
int32_t Exchange_ClassifyPort(int32_t port) {
    const ExchangePortRecord& r = gExchangePorts[port & 3];
    switch (r.loadError) {
        case 0:
            if (r.flag9 == 0) {
                return 4;
            }
            return r.flag8 != 0 ? 0 : 3;
        case 2: return 1;
        case 3:
        case 5: return 2;
        default: return -1;
    }
}

// Status 1 overrides the kind and takes skin 3. Otherwise the kind is the table index, so kind 4
// gives skin 8, and a kind outside 1 to 6 gives 2.
int16_t Exchange_SkinOf(int32_t kind, int32_t status) {
    if (status == 1) {
        return 3;
    }
    static constexpr int16_t kSkins[7] = {2, 6, 5, 1, 8, 4, 7};
    return kind >= 1 && kind <= 6 ? kSkins[kind] : 2;
}

// Needs gExchangeOwnPort set beforehand. With cartridges in all four ports and the own one in port
// 2, ports 0, 1 and 3 become objects 1, 2 and 3.
void Exchange_SetupCartObjects() {
    for (ExchangeCartObject& o : gExchangeCartObjects) {
        o = ExchangeCartObject{};
        o.port = -1;
    }
    Exchange_ReadPortRecords();
    gExchangeObjectCount = 1;
    for (int32_t port = 0; port < 4; port++) {
        const int32_t status = Exchange_ClassifyPort(port);
        if (status < 0) {
            continue;
        }
        int32_t index = 0;
        if (port != gExchangeOwnPort) {
            // Reached with a full table only if the own port matches none of the four. The fourth
            // candidate is then dropped instead of being written past the array.
            if (gExchangeObjectCount >= 4) {
                continue;
            }
            index = gExchangeObjectCount++;
        }
        ExchangeCartObject& o = Obj(index);
        o.port = int16_t(port);
        o.status = status;
        o.skin = Exchange_SkinOf(gExchangePorts[port].kind, status);
    }
    for (int32_t i = 0; i < gExchangeObjectCount; i++) {
        Obj(i).visible = 0;
    }
}

void Exchange_InitPicker() {
    gExchangePickerState = kExchangePickerClosed;
    gExchangePickerTimer = 0;
    gExchangeOwnPort = int8_t(Mode_GetSelectedPort());
    gExchangePartnerPort = 255;
    gExchangeCursor = 0;
    Exchange_SetupCartObjects();
}

// Runs on each opening and after a no. The in-use bit must be cleared before the partner port is
// overwritten, because that port is the only record here of which slot to release.
void Exchange_ResetCartObjects() {
    if (gExchangePartnerPort != 255) {
        GbCart_ClearSlotInUse(gExchangePartnerPort);
        gExchangePartnerPort = 255;
    }
    g_chosen = 0;
    Exchange_SetCartState(0, 1);
    gExchangePickerState = kExchangePickerChoosing;
    gExchangePickerTimer = 0;
    for (int32_t i = 1; i < 4; i++) {
        ExchangeCartObject& o = Obj(i);
        if (o.port < 0) {
            continue;
        }
        o.x = kRowX[i - 1];
        o.y = kRowY;
        // State 2 takes its opacity from the status, so the objects must have been classified
        // before this call.
        Exchange_SetCartState(i, 2);
    }
}

// Kept apart from panel 0, which stays open during the confirmation. After a no, only these two
// frames need opening again.
void Exchange_OpenPickerFrames() {
    OpenPanel(1, 94, 218, 455, 167, LabUi_Nop, LabUi_Nop, Exchange_PickerOpened, LabUi_Nop, 1);
    OpenPanel(2, 91, 399, 460, 49, LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, 2);
}

ExchangePicker* Exchange_OpenPicker() {
    Exchange_SetupCartObjects();
    auto* p = static_cast<ExchangePicker*>(Heap_AllocScratch(sizeof(ExchangePicker)));
    if (p == nullptr) {
        // Without the record nothing opens and the dispatcher goes on with no partner.
        gExchangePickerState = kExchangePickerClosed;
        gLabShared.screenHasFocus = 1;
        return nullptr;
    }
    std::memset(p, 0, sizeof *p);
    // Set before the panels open, since their update and draw callbacks read the record through
    // this pointer.
    gExchangePicker = p;
    Exchange_ResetCartObjects();
    gExchangeCursor = int8_t(gExchangeStartWord != 0 ? -1 : 0);
    OpenPanel(0, 65, 62, 513, 142, Exchange_PickerUpdate, Exchange_PickerDraw, LabUi_Nop, Exchange_PickerClosed, 0);
    Exchange_OpenPickerFrames();
    const int32_t rate = Video_GetFrameRate();
    // Scales frame counts given for 60 frames a second to the current rate: at 30, a count of 20
    // becomes 10.
    const auto r = [rate](float k) { return uint8_t(LabUi_Round(k * float(rate) / 60.0f)); };
    LabUi_InitPulse(&p->highlight, 0, 170, 70, r(1), r(20), r(1), r(20));
    // Without focus Exchange_Step returns early, so the outer state machine stands still until
    // Exchange_PickerClosed gives the focus back.
    gLabShared.screenHasFocus = 0;
    p->focus = 1;
    return p;
}

// The cast turns the 255 of an empty partner into -1, which the outer state machine takes as a
// reason to leave.
int32_t Exchange_GetPort(int32_t k) {
    return k == 0 ? gExchangeOwnPort : int8_t(gExchangePartnerPort);
}

// The scene behind is switched off only once panel 1 is fully open. Choosing, cancelling and
// accepting each switch it on again.
void Exchange_PickerOpened() {
    gLabShared.screenVisible = 0;
}

// Called when panel 0 has closed, after a yes as well as after B. The outer state machine resumes
// from here and reads the partner port, so that port must be final by now.
void Exchange_PickerClosed() {
    gLabShared.screenHasFocus = 1;
    if (gExchangePicker != nullptr) {
        Heap_FreeScratch(gExchangePicker);
        gExchangePicker = nullptr;
    }
}

// State 0 is hidden, 1 rests in an upper place, 2 unfolds in the row, 3 sways there, 4 flies to
// the partner's place, 5 fades out and 6 folds away. State 3 is entered only from the end of state
// 2, which also records homeX.
void Exchange_SetCartState(int32_t index, int32_t state) {
    ExchangeCartObject& o = Obj(index);
    o.state = state;
    switch (state) {
        case 1:
            o.x = int16_t(index == 0 ? kHomeX : kPartnerHomeX);
            o.y = kHomeY;
            o.swayAngle = o.bobAngle = 0;
            o.widthFactor = o.heightFactor = o.depthFactor = 1.0f;
            o.roll = 0;
            o.alpha = AlphaOf(o);
            o.visible = 1;
            break;
        case 2:
            o.timer = 8;
            o.widthFactor = 0.0f;
            o.heightFactor = o.depthFactor = 1.0f;
            o.roll = 0;
            o.alpha = AlphaOf(o);
            o.visible = 1;
            break;
        case 4:
        case 5:
        case 6: o.timer = 8; break;
        default: break;
    }
}

void Exchange_WobbleCart(int32_t index) {
    ExchangeCartObject& o = Obj(index);
    // The test for a cursor of at least 0 keeps -1 from matching object 0.
    const bool cursor = gExchangeCursor >= 0 && index == gExchangeCursor + 1;
    int32_t speed = gExchangeSwaySpeeds[index & 3];
    uint16_t bobStep = 0x2000;
    float depth = 0.02f, amplitude = 1.0f;
    if (cursor) {
        speed *= 2;
        bobStep = 0x3000;
        depth = 0.06f;
        amplitude = 1.5f;
    }
    const float sway = Math_Sin(o.swayAngle);
    // Computed from homeX rather than from the last x, so the sway cannot drift. The swing reaches
    // 6 pixels either way, or 9 under the cursor.
    o.x = int16_t(o.homeX - int32_t(6.0f * amplitude * sway));
    o.roll = int16_t(1536.0f * amplitude * sway);
    o.heightFactor = 1.0f + depth * Math_Sin(o.bobAngle);
    // Cosine against the height's sine puts depth a quarter turn ahead, so the two stretch at
    // different moments.
    o.depthFactor = 1.0f + depth * Math_Cos(o.bobAngle);
    o.swayAngle = uint16_t(o.swayAngle + speed);
    // The random part adds 0 to 240 to each step, so objects with the same base step slowly fall
    // out of time. The 16-bit angle wraps by itself.
    o.bobAngle = uint16_t(o.bobAngle + bobStep + (Rand_GetU16() % 16) * 16);
}

void Exchange_UpdateCartObjects() {
    for (int32_t i = 0; i < gExchangeObjectCount; i++) {
        ExchangeCartObject& o = Obj(i);
        switch (o.state) {
            case 2:
                o.timer--;
                // The timer has already dropped, so the width goes from 1/8 on the first update to
                // 1 on the eighth.
                o.widthFactor = float(8 - o.timer) / 8.0f;
                if (o.timer <= 0) {
                    o.state = 3;
                    o.homeX = o.x;
                    // Objects 1 and 3 start half a turn away from object 2, so neighbours lean
                    // opposite ways at first.
                    o.swayAngle = o.bobAngle = (i == 1 || i == 3) ? 0x8000 : 0;
                    o.widthFactor = 1.0f;
                }
                break;
            case 3: Exchange_WobbleCart(i); break;
            case 4:
                o.timer--;
                // The remaining distance shrinks by eighths. From homeX 178 with the timer at 4, x
                // is 519 - 341 * 4 / 8 = 349 and y is 178 + 89 = 267; at 0 both land exactly on
                // the partner's place.
                o.x = int16_t(519 - (519 - o.homeX) * o.timer / 8);
                o.y = int16_t(178 + 179 * o.timer / 8);
                if (o.timer <= 0) {
                    Exchange_SetCartState(i, 1);
                    gExchangePartnerPort = uint8_t(o.port);
                }
                break;
            case 5:
                // The object stays in this state, fully transparent, until the confirmation panel
                // has closed and the reset runs. Without the stop at 0 the timer would go negative
                // and the unsigned alpha would wrap to a large value.
                if (o.timer > 0) {
                    o.timer--;
                }
                o.alpha = uint16_t(o.timer * 255 / 8);
                break;
            case 6:
                Exchange_WobbleCart(i);
                o.timer--;
                o.widthFactor = float(o.timer) * 0.125f;
                if (o.timer <= 0) {
                    Hide(o);
                }
                break;
            default: break;
        }
    }
}

// Runs as panel 0's update callback. Records and statuses are refreshed before input is handled,
// so a press is judged by what is in the ports this frame.
void Exchange_PickerUpdate() {
    if (gExchangePickerState == kExchangePickerClosed) {
        return;
    }
    Exchange_ReadPortRecords();
    for (int32_t i = 0; i < gExchangeObjectCount; i++) {
        ExchangeCartObject& o = Obj(i);
        if (o.port < 0) {
            continue;
        }
        o.status = Exchange_ClassifyPort(o.port);
        if (o.status < 0) {
            // The cartridge was pulled or can no longer be read.
            o.port = -1;
            Hide(o);
        }
    }
    if (gExchangePickerState == kExchangePickerChosen) {
        // The flight takes its first step in the same update as the button press, this countdown
        // only in the next. The partner port is therefore set one update before the confirmation
        // opens.
        if (--gExchangePickerTimer <= 0) {
            gExchangePickerState = kExchangePickerConfirm;
            gExchangeChoice = 0;
            Exchange_OpenConfirm();
        }
    } else if (gExchangePickerState == kExchangePickerChoosing && PanelOpen(1) && gExchangePicker != nullptr &&
               gExchangePicker->focus != 0) {
        Exchange_PickerInput();
    }
    // Comes after the input, so a state set by a press moves on in the same update.
    Exchange_UpdateCartObjects();
}

void Exchange_PickerInput() {
    Rand_GetU16();
    const uint16_t pressed = Pressed();
    if ((pressed & kA) != 0 && gExchangeCursor >= 0) {
        const int32_t chosen = gExchangeCursor + 1;
        ExchangeCartObject& o = Obj(chosen);
        // Covers a pulled cartridge, whose place the cursor can still reach, and a row with no
        // candidates, where cursor 0 points at the unused object 1.
        if (o.port < 0 || o.status < 0 || chosen >= gExchangeObjectCount) {
            Sound_PlayEventEffect(kSoundEventRefused);
        } else if (o.status != 0) {
            // Status 1 shows entry 9 and status 4 entry 12. The box is handed the address of the
            // picker's focus flag, and Exchange_PickerUpdate takes input only while that flag is
            // not zero.
            Evolve_OpenMsgBox(Msg_Get(kPickerFile, 8 + o.status), 321, 301, 4, 255, 170, 140, 0, 1,
                              &gExchangePicker->focus, &gExchangePicker->visible, LabUi_Nop, LabUi_Nop);
        } else {
            Sound_PlayEventEffect(kSoundEventPickerClose);
            gExchangePickerState = kExchangePickerChosen;
            gExchangePickerTimer = 8;
            g_chosen = chosen;
            Exchange_SetCartState(chosen, 4);
            for (int32_t i = 1; i < gExchangeObjectCount; i++) {
                if (i != chosen && Obj(i).port >= 0) {
                    Exchange_SetCartState(i, 6);
                }
            }
            // Panel 0 must stay open, because its update callback drives the flight and then opens
            // the confirmation.
            ClosePanels({1, 2});
            gLabShared.screenVisible = 1;
            GbCart_MarkSlotInUse(o.port);
        }
        return;
    }
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventBack);
        // The partner port is still 255 while choosing, so the outer state machine finds no
        // partner and leaves once panel 0 has closed.
        gExchangePickerState = kExchangePickerClosed;
        for (ExchangeCartObject& o : gExchangeCartObjects) {
            Hide(o);
        }
        ClosePanels({0, 1, 2});
        gLabShared.screenVisible = 1;
        return;
    }
    if (gExchangeCursor >= 0 && (pressed & (kLeft | kRight)) != 0) {
        // Object 0 is not in the row, so four objects give a last position of 2. The cursor stops
        // at both ends without wrapping, and left wins if both directions are pressed.
        const int32_t last = gExchangeObjectCount - 2;
        const int32_t next = gExchangeCursor + ((pressed & kLeft) != 0 ? -1 : 1);
        if (next >= 0 && next <= last) {
            gExchangeCursor = int8_t(next);
            Sound_PlayEventEffect(kSoundEventCursor);
        }
    }
}

void Exchange_OpenConfirm() {
    LabUi_OpenPanelAt(nullptr, 3, 197, 241, 0, 1, kPane[0], kPane[1], kPane[2], Exchange_ConfirmUpdate,
                      Exchange_ConfirmDraw, LabUi_Nop, Exchange_ConfirmClosed, 0, 3, 3);
    Panel(3)->w = 249;
    Panel(3)->h = 121;
}

namespace {

// Index 0 is the own cartridge, so it can stand for no choice here. Callers must handle null.
ExchangeCartObject* Chosen() {
    return g_chosen > 0 && g_chosen < gExchangeObjectCount ? &Obj(g_chosen) : nullptr;
}

}  // namespace

// A on the upper line accepts; B, or A on the lower line, declines. Accepting leaves the partner
// port and its in-use bit set for the trade that follows.
void Exchange_ConfirmUpdate() {
    const uint16_t pressed = Pressed();
    ExchangeCartObject* chosen = Chosen();
    if ((pressed & kA) != 0 && gExchangeChoice == 0) {
        LabUi_ClosePanel(3, 0);
        Sound_PlayEventEffect(kSoundEventTradeYes);
        Hide(Obj(0));
        if (chosen != nullptr) {
            Hide(*chosen);
        }
        // Set before panel 0 is closed, so further updates of that panel do nothing while it goes
        // away.
        gExchangePickerState = kExchangePickerClosed;
        LabUi_ClosePanel(0, 0);
        gLabShared.screenVisible = 1;
    } else if ((pressed & (kA | kB)) != 0) {
        LabUi_ClosePanel(3, 0);
        // B can arrive with the choice still on yes. Exchange_ConfirmClosed looks only at this
        // value, so it must be 1 for the decline to take effect.
        gExchangeChoice = 1;
        Sound_PlayEventEffect(kSoundEventBack);
        if (chosen != nullptr) {
            chosen->state = 5;
            chosen->timer = 8;
        }
        if (gExchangePicker != nullptr) {
            LabUi_SetPulseTick(&gExchangePicker->highlight, 0);
        }
    } else if ((pressed & kUp) != 0 && gExchangeChoice == 1) {
        gExchangeChoice = 0;
        Sound_PlayEventEffect(kSoundEventCursor);
    } else if ((pressed & kDown) != 0 && gExchangeChoice == 0) {
        gExchangeChoice = 1;
        Sound_PlayEventEffect(kSoundEventCursor);
    }
}

void Exchange_ConfirmClosed() {
    // Releasing the partner waits for the panel to be gone, which leaves the chosen object time to
    // fade. After a yes the choice is 0 and nothing is reset.
    if (gExchangeChoice == 1) {
        Exchange_ResetCartObjects();
        Exchange_OpenPickerFrames();
    }
}

void Exchange_ConfirmDraw() {
    Text_Begin();
    Text_SetFont(16, 1);
    Text_DrawAligned(216, 254, 0, Msg_Get(kPickerFile, 6));
    Text_DrawAligned(274, 290, 0, Msg_Get(kPickerFile, 7));
    Text_DrawAligned(274, 322, 0, Msg_Get(kPickerFile, 8));
    Text_End();
    if (gExchangePickerState == kExchangePickerConfirm) {
        // The choice moves the pointer from y 290 to 322, matching the two answer lines. The sine
        // sways it by up to 3 pixels.
        Window_DrawPointerAt(234 + int32_t(3.0f * Math_Sin(g_confirmPhase)), 290 + 32 * gExchangeChoice);
    }
    g_confirmPhase = uint16_t(g_confirmPhase + 4096);
}

void Exchange_PickerDraw() {
    ExchangePicker* p = gExchangePicker;
    LabUi_FillSolid(0, 0, 0, 84, 108, 199, 76);
    // The partner's box is plain black from the choice onwards. While choosing, the same rectangle
    // is drawn further down with the pulsing shade.
    if (gExchangePickerState == kExchangePickerChosen || gExchangePickerState == kExchangePickerConfirm) {
        LabUi_FillSolid(0, 0, 0, 357, 108, 199, 76);
    }
    const bool choosing = gExchangePickerState == kExchangePickerChoosing;
    if (choosing && PanelOpen(1)) {
        for (int32_t i = 0; i < 3; i++) {
            // Places with an object are lighter than empty ones. A pulled cartridge leaves its
            // place light, as the count stays the same.
            const uint8_t shade = i + 1 < gExchangeObjectCount ? 60 : 30;
            LabUi_FillSolid(shade, shade, shade, 113 + 142 * i, 235, 130, 130);
        }
        if (p != nullptr) {
            const int16_t alpha = LabUi_StepPulse(&p->highlight);
            // The pulse value is used as a grey level, not as opacity: 170 becomes 56.
            const uint8_t v = uint8_t(alpha / 3);
            LabUi_FillSolid(v, v, v, 357, 108, 199, 76);
        }
    }
    Text_Begin();
    Text_SetFont(8, 1);
    Text_DrawAligned(319, 79, 1, Msg_Get(kPickerFile, 2));
    if (choosing && PanelOpen(2)) {
        Text_DrawAligned(319, 412, 1, Msg_Get(kPickerFile, 3));
    }
    if (choosing && PanelOpen(1)) {
        for (int32_t i = 1; i < gExchangeObjectCount; i++) {
            const ExchangeCartObject& o = Obj(i);
            if (o.port < 0) {
                continue;
            }
            // Matches kRowX, giving 178, 320 and 462, the centres of the three boxes drawn above.
            const int32_t x = 178 + 142 * (i - 1);
            const ExchangePortRecord& r = gExchangePorts[o.port];
            // These two statuses come from load errors, so fixed messages replace the name and id.
            // Statuses 3 and 4 loaded without error and show their trainer although they are
            // refused.
            if (o.status == 1 || o.status == 2) {
                Text_SetFont(8, 1);
                Text_DrawAligned(x, 243, 1, Msg_Get(kPickerFile, 4));
                Text_SetFont(4, 1);
                Text_DrawAlignedFormat(x, 267, 1, "%s %s", Msg_Get(13, 9), Msg_Get(kPickerFile, 5));
            } else {
                Text_SetFont(8, 1);
                Text_DrawAligned(x, 243, 1, r.trainerName);
                Text_SetFont(4, 1);
                Text_DrawAlignedFormat(x, 267, 1, "%s %05d", Msg_Get(13, 9), r.trainerId);
            }
        }
    }
    const auto trainer = [](int32_t x, int32_t port, int32_t alpha) {
        const ExchangePortRecord& r = gExchangePorts[port & 3];
        Text_SetColor(255, 255, 255, alpha);
        Text_SetFont(16, 1);
        Text_DrawAligned(x, 123, 1, r.trainerName);
        Text_SetFont(4, 1);
        Text_DrawAlignedFormat(x, 155, 1, "%s %05d", Msg_Get(13, 9), r.trainerId);
    };
    trainer(150, gExchangeOwnPort, Obj(0).status == 0 ? 255 : 128);
    // The port is set as the flight lands, so the partner's name appears together with the
    // object's arrival.
    if (gExchangePartnerPort != 255) {
        trainer(423, gExchangePartnerPort, 255);
    }
    Text_End();
    if (choosing && PanelOpen(1) && gExchangeCursor >= 0) {
        Window_DrawPointerAt(123 + 142 * gExchangeCursor + int32_t(3.0f * Math_Sin(gExchangePointerPhase)), 317);
    }
    // The 16-bit phase wraps after 16 draws, which is one full sway of the pointer. It advances
    // even in frames where the pointer is not drawn.
    gExchangePointerPhase = uint16_t(gExchangePointerPhase + 4096);
}

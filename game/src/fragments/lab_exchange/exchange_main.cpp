// fragment34: the exchange's entry, its screen loop and the outer state machine that leads the
// player from the welcome through the cartridge choice, both box views, the trade and the save
// choice, giving the link scene its requests and waiting on its answers.
//
// The entry (region VXEX, 81,920 bytes of display lists, the sprite and message files, the screen
// loop with its fades) and the outer states 0-7: the welcome (B leaves, A opens the picker), the
// machine requests (1 start, 19/20 a side's creature goes in, 21 the trade, 12 the evolution
// checks, 4/8/11 back to the choice) and what follows each; the partner's save loaded in region
// "exch" when the partner changes; the swap with its friendship rule (70, except a variant going to
// kinds 4-7 and a plain egg; a variant egg going to kinds 1-3 gets 70).
#include <cstring>

#include "fragments/lab_exchange/exchange.h"
#include "fragments/lab_exchange/exchange_share.h"
#include "fragments/lab_library/lab_library.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "sound/game_sound.h"

uint32_t gExchangeDispatchState;
uint32_t gExchangeFrameCounter;
uint32_t gExchangeSaveState;
ExchangeSide gExchangeSides[2];
uint32_t gExchangeMachineRequest;
uint8_t gExchangeCurrentSide;
int8_t gExchangeLoadedPartner = -1;
uint32_t gExchangeCrossGen;
uint32_t gExchangeTradeAccepted;
uint32_t gExchangeContinue;

namespace {

constexpr uint32_t kRunRegion = HeapTag("VXEX");
constexpr uint32_t kPartnerRegion = HeapTag("exch");
constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kRunSprites[] = {239, 27, 121, 56, 16, 17, 50, 51, 191, 327, 328, 326, 330, 329, 325, 324, 57, 260};
constexpr int32_t kRunMessages[] = {52, 39, 13, 6, 12, 8};

ScreenContext* g_screen;
TextInlineImage g_inlineImages[2];
bool g_partnerRegion;
// The sprites the lab's shared slots take (Part of the lab library's shared state).
SpriteImage* g_sharedSprites[11];

bool ScreenContinues() {
    return gLabShared.screenHasFocus != 0;
}

int32_t FadeFrames() {
    return int32_t(float(Video_GetFrameRate()) * 0.15f);
}

void Leave() {
    gExchangeDispatchState = 7;
    Screen_FadeOut(FadeFrames());
}

void ToCartChoice() {
    gExchangeDispatchState = 2;
    Exchange_SetSceneState(0);
    Exchange_OpenPicker();
}

void LoadRunAssets() {
    for (uint16_t file : kRunSprites) {
        Sprite_LoadFile(file);
    }
    static constexpr int16_t kShared[11][2] = {{16, 1}, {16, 0}, {17, 0}, {50, 0}, {50, 1}, {51, 6},
                                               {51, 3}, {51, 4}, {51, 5}, {191, 5}, {191, 4}};
    for (int32_t i = 0; i < 11; i++) {
        g_sharedSprites[i] = Sprite_Get(kShared[i][0], kShared[i][1]);
    }
    gLabShared.frameTexture = g_sharedSprites[0];
    gLabShared.fillTexture = g_sharedSprites[2];
    gLabShared.arrowVertical = g_sharedSprites[5];
    gLabShared.arrowSmall = g_sharedSprites[6];
    gLabShared.arrowHorizontal = g_sharedSprites[7];
    Text_ClearInlineImages(g_inlineImages, 2);
    Text_SetInlineImageTable(g_inlineImages, 2);
    for (int32_t file : kRunMessages) {
        Msg_LoadFile(file);
    }
}

// State 3: the machine request's condition, then what follows it.
void StepMachine() {
    switch (gExchangeMachineRequest) {
        case 1:
            if (Exchange_QueryScene(1)) {
                Exchange_EnterState(4);
            }
            break;
        case 19:
            if (Exchange_QueryScene(2)) {
                Exchange_EnterState(4);
            }
            break;
        case 4:
        case 8:
        case 11:
            if (Exchange_QueryScene(3)) {
                ToCartChoice();
            }
            break;
        case 20:
            if (Exchange_QueryScene(6)) {
                Exchange_EnterState(5);
            }
            break;
        case 21:
            if (Exchange_QueryScene(8)) {
                Exchange_SwapChosen();
                Exchange_RequestMachine(12);
            }
            break;
        case 12:
            if (Exchange_QueryScene(10)) {
                Exchange_EnterState(6);
            }
            break;
        default: break;
    }
}

// State 4: the box view of the current side has closed.
void BackFromBoxView() {
    const uint8_t side = gExchangeCurrentSide;
    if (gExchangeSides[side].chosen != 0) {
        Exchange_RequestMachine(side == 0 ? 19 : 20);
        gExchangeCurrentSide = uint8_t(1 - side);
    } else if (side == 1) {
        Exchange_RequestMachine(8);
        gExchangeCurrentSide = 0;
    } else {
        Exchange_RequestMachine(4);
    }
}

// Friendship 70 for a received record, unless it is a variant going to a second-generation
// cartridge (kinds 4-7 keep theirs) or a plain egg (its egg cycles stay).
void SetArrivalFriendship(CreatureRecord& r, int32_t kind) {
    const bool variant = (r.flags & kCreatureFlagVariant) != 0;
    const bool egg = (r.flags & kCreatureFlagEgg) != 0;
    if ((variant && kind >= 4 && kind <= 7) || (!variant && egg)) {
        return;
    }
    r.friendship = 70;
}

}  // namespace

bool Exchange_IsFirstGenKind(int32_t kind) {
    return kind >= 1 && kind <= 4;
}

CreatureRecord* Exchange_GetChosenRecord(int32_t side) {
    ExchangeSide& s = gExchangeSides[side & 1];
    const int32_t list = s.chosenList < kExchangeLists ? s.chosenList : 0;
    const int32_t slot = s.chosenSlot < kExchangeListSlots ? s.chosenSlot : 0;
    return &s.lists[list].records[slot];
}

CreatureRecord* Exchange_GetSideCreature(int32_t side) {
    return Exchange_GetChosenRecord(side);
}

void Exchange_SwapChosen() {
    CreatureRecord* a = Exchange_GetChosenRecord(0);
    CreatureRecord* b = Exchange_GetChosenRecord(1);
    const CreatureRecord kept = *a;
    *a = *b;
    *b = kept;
    uint8_t picture[sizeof gExchangeSides[0].picture];
    std::memcpy(picture, gExchangeSides[0].picture, sizeof picture);
    std::memcpy(gExchangeSides[0].picture, gExchangeSides[1].picture, sizeof picture);
    std::memcpy(gExchangeSides[1].picture, picture, sizeof picture);
    for (int32_t side = 0; side < 2; side++) {
        CreatureRecord* r = Exchange_GetChosenRecord(side);
        SetArrivalFriendship(*r, GbCart_GetKind(gExchangeSides[side].port));
        // The evolution check remembers it again when it runs.
        gExchangeSides[side].speciesBefore = r->species;
    }
}

void Exchange_RequestMachine(uint32_t request) {
    gExchangeMachineRequest = request;
    gExchangeDispatchState = 3;
    Exchange_SetSceneState(request);
}

void Exchange_EnterState(uint32_t state) {
    gExchangeDispatchState = state;
    switch (state) {
        case 2: ToCartChoice(); break;
        case 4: {
            const uint8_t side = gExchangeCurrentSide;
            const int32_t slot = Exchange_GetPort(side);
            if (side == 1 && slot != gExchangeLoadedPartner) {
                if (g_partnerRegion) {
                    Heap_PopRegion(kPartnerRegion);
                }
                Heap_PushRegion(kPartnerRegion);
                g_partnerRegion = true;
                gExchangeLoadedPartner = int8_t(slot);
                GbCart_LoadMainExtraAndBoxes(slot);
            }
            Exchange_OpenBoxView(side, slot);
            break;
        }
        case 5: Exchange_OpenConfirm(0); break;
        case 6: Exchange_OpenConfirm(1); break;
        case 7: Screen_FadeOut(FadeFrames()); break;
        default: break;
    }
}

int32_t Exchange_Step() {
    if (!ScreenContinues()) {
        return 1;
    }
    const uint16_t pressed = Input_Pressed(0);
    switch (gExchangeDispatchState) {
        case 0:
            if (Screen_GetFadeState() == 0) {
                gExchangeDispatchState = 1;
            }
            break;
        case 1:
            if ((pressed & kB) != 0) {
                Sound_PlayEventEffect(kSoundEventBack);
                Leave();
            } else if ((pressed & kA) != 0) {
                Sound_PlayEventEffect(kSoundEventConfirm);
                ToCartChoice();
            }
            break;
        case 2: {
            const int32_t partner = Exchange_GetPort(1);
            if (partner < 0) {
                Leave();
                break;
            }
            gExchangeSides[0].port = uint8_t(Exchange_GetPort(0));
            gExchangeSides[1].port = uint8_t(partner);
            gExchangeCrossGen = Exchange_IsFirstGenKind(GbCart_GetKind(Exchange_GetPort(0))) !=
                                        Exchange_IsFirstGenKind(GbCart_GetKind(partner))
                                    ? 1
                                    : 0;
            Exchange_RequestMachine(1);
            break;
        }
        case 3: StepMachine(); break;
        case 4: BackFromBoxView(); break;
        case 5: Exchange_RequestMachine(gExchangeTradeAccepted != 0 ? 21 : 11); break;
        case 6:
            if (gExchangeContinue != 0) {
                ToCartChoice();
            } else {
                GbCart_ClearSlotInUse(gExchangeSides[1].port);
                Leave();
            }
            break;
        case 7: return Screen_GetFadeState() == 1 ? 1 : 0;
        default: break;
    }
    return 1;
}

void Exchange_Frame() {
    // While the cartridges are written the pads rest, except after a failed attempt, when B may
    // give the saving up.
    if (gExchangeSaveState != 3 || Exchange_ConfirmStatus() > 0) {
        Input_ReadPads();
    } else if (InputPad* pad = Input_PlayerPad[0]) {
        pad->pressed = 0;
    }
    Exchange_UpdateScene();
    LabUi_UpdatePanels();
    Screen_BeginDraw();
    if (gLabShared.screenVisible != 0) {
        Exchange_DrawScene();
        if (gExchangeDispatchState == 1) {
            Text_Begin();
            Text_SetColor(255, 255, 255, 255);
            Text_SetFont(16, 2);
            Text_DrawAligned(320, 360, 1, Msg_Get(52, 0));
            Text_End();
        }
    }
    LabUi_DrawPanels();
    Screen_PresentFrame();
    gExchangeFrameCounter++;
}

uint32_t fragment34(uint64_t, uint64_t) {
    Heap_PushRegion(kRunRegion);
    Gfx_AllocDisplayLists(81920, 0);
    g_screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(11);
    gLabShared.textPrinter = Text_CreatePrinter(28, 0);
    Text_SetDirectDraw();
    LoadRunAssets();
    Scene_InitRoots();
    ModelLoader_Create(1);
    gLabShared.screenVisible = 1;
    gLabShared.screenHasFocus = 1;
    gExchangeDispatchState = 0;
    gExchangeFrameCounter = 0;
    gExchangeSaveState = 0;
    gExchangeCurrentSide = 0;
    gExchangeLoadedPartner = -1;
    g_partnerRegion = false;
    std::memset(gExchangeSides, 0, sizeof gExchangeSides);
    Exchange_InitScene();
    Exchange_InitPicker();
    LabUi_ResetPanels();
    Screen_Open(g_screen);
    Screen_FadeIn(FadeFrames());
    do {
        Exchange_Frame();
    } while (Exchange_Step() != 0);
    Screen_PresentBlankFrames(2);
    Screen_Close();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    if (g_partnerRegion) {
        Heap_PopRegion(kPartnerRegion);
        g_partnerRegion = false;
    }
    Heap_PopRegion(kRunRegion);
    return 7;
}

// fragment88: the gift visit's selections, presents, daily counter and gift record.
#include "fragments/lab_gift_select/gift_select.h"

#include <cstring>

#include "data/handheld_text.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "pending/pending.h"
#include "host/runtime/clock.h"

namespace {

// The decorations' codes cover decoration numbers below this.
constexpr uint32_t kCodedDecorations = (kGiftSelRecord - kGiftSelCodes) / 2;

uint8_t* Data() {
    return gGiftSelData;
}

// Each call uses up one random number, so adding, dropping or reordering a draw changes every
// later result from the same seed.
uint8_t Draw() {
    return uint8_t(Rand_Next() & 0xFF);
}

uint8_t Bit(uint8_t value, int32_t k) {
    return uint8_t(value >> k & 1);
}

uint8_t* SelectionA() {
    return Data() + kGiftSelSelectionA;
}

uint8_t* SelectionB() {
    return Data() + kGiftSelSelectionB;
}

// The decoration code of decoration n, its bytes read low first; false beyond the table.
bool DecorationCode(uint32_t n, uint16_t* code) {
    // The gift record starts right after the codes, so a higher number would read record bytes as
    // a code.
    if (n >= kCodedDecorations) {
        return false;
    }
    const uint8_t* c = Data() + kGiftSelCodes + 2 * n;
    *code = uint16_t(c[0] | c[1] << 8);
    return true;
}

}  // namespace

uint32_t fragment88(uint8_t n) {
    // Numbers up to 40 map to n + 676 and later ones to n + 679, so 40 gives 716, 41 gives 720,
    // and 717 to 719 are never returned.
    return n > 40 ? n + 679u : n + 676u;
}

// Returns an index from 0 to 33, steered by the trainer id. Each common result is a pair chosen at
// random, with an id bit choosing within the pair: for id 4321 (low byte 0xE1), k = 5 finds bit 5
// set and gives 11. The rarer groups are 16 to 23, 24 to 31, and 32 or 33.
uint8_t GiftSel_PickItemSelection(uint8_t low, uint8_t high) {
    const uint8_t r1 = Draw(), r2 = Draw();
    if (r1 >= 25) {
        const int32_t k = r2 & 7;
        return uint8_t(2 * k + Bit(low, k));
    }
    const uint8_t r3 = Draw();
    if ((r2 & 0xFE) >= 50) {
        const int32_t k = r3 & 3;
        return uint8_t(16 + 2 * k + Bit(high, k));
    }
    if ((r3 & 0xFE) >= 50) {
        return uint8_t((high >> 4) | 0x18);
    }
    return uint8_t(32 + (high >> 7));
}

// Works like the item pick with the two id bytes in exchanged roles and other odds. It returns 0
// to 34 or 36; the flag matters only when d4 is below 77, where it turns 36 into 34.
uint8_t GiftSel_PickDecorationSelection(uint8_t low, uint8_t high, int32_t flag) {
    const uint8_t d1 = Draw(), d2 = Draw();
    if ((d1 & 0xFC) >= 36) {
        const int32_t k = d2 & 7;
        return uint8_t(2 * k + Bit(high, k));
    }
    const uint8_t d3 = Draw();
    if ((d2 & 0xF8) >= 72) {
        const int32_t k = d3 & 3;
        return uint8_t(16 + 2 * k + Bit(low, k));
    }
    if ((d3 & 0xF8) >= 72) {
        return uint8_t((low >> 4) | 0x18);
    }
    const uint8_t d4 = Draw();
    if (d4 < 77) {
        return flag == 0 ? 36 : 34;
    }
    if (d4 < 154) {
        return 36;
    }
    return uint8_t(32 + (low >> 7));
}

// Byte 0 decides whether a decoration is tried before the item. This function takes high before
// low but the pickers take low first, and as both are plain bytes a mix-up would still compile.
void GiftSel_FillSelection(uint8_t high, uint8_t low, uint8_t* selection, int32_t flag) {
    selection[0] = uint8_t(Rand_Next() & 1);
    selection[1] = GiftSel_PickItemSelection(low, high);
    selection[2] = GiftSel_PickDecorationSelection(low, high, flag);
}

bool GiftSel_TryPrepareSelections(int32_t slot, int32_t flag) {
    Rand_SetSeed(xcheck_random(7, "Tessory_TryPrepareSelections", clock_get_count()));
    uint16_t id = 0;
    char name[32] = {};
    GbCart_CopyTrainerIdAndName(slot, &id, name);
    const uint8_t high = uint8_t(id >> 8), low = uint8_t(id & 0xFF);
    // The counter is also the index of the partner entry, so the id is stored at n before the
    // counter goes to n + 1. Values 0 to 4 are accepted, which makes five gifts; at 5 neither the
    // counter nor the selections change.
    const int32_t n = GbCart_GetGiftCounter(slot);
    if (n > 4) {
        return false;
    }
    GbCart_SetGiftPartner(slot, n, id);
    GbCart_SetGiftCounter(slot, n + 1);
    GiftSel_FillSelection(high, low, SelectionA(), flag);
    GiftSel_FillSelection(high, low, SelectionB(), flag);
    return true;
}

// Falls through in steps: a new decoration if the coin allows it, then the item, then the fallback
// item, so there is always a present. The chosen gift is also marked in the cartridge's data on
// the way.
uint16_t GiftSel_ChooseCartridgePresent(int32_t slot) {
    const uint8_t* a = SelectionA();
    if (a[0] != 0 && a[2] <= 36) {
        const uint8_t n = Data()[kGiftSelDecorations + a[2]];
        uint16_t code = 0;
        if (!GbCart_HasDecoration(slot, n) && DecorationCode(n, &code)) {
            GbCart_SetDecorationReceived(slot, n);
            GbCart_SetEventFlag(slot, int32_t(fragment88(n)));
            if (code != 0) {
                return code;
            }
        }
    }
    if (a[1] <= 36) {
        const uint8_t item = Data()[kGiftSelItems + a[1]];
        GbCart_SetGiftHandout(slot, item);
        if (item != 0) {
            return item;
        }
    }
    return kGiftSelFallbackItem;
}

uint16_t GiftSel_ChooseGamePresent(const uint8_t* owned) {
    const uint8_t* b = SelectionB();
    uint16_t code = 0;
    if (b[0] != 0 && b[2] <= 36 && DecorationCode(Data()[kGiftSelDecorations + b[2]], &code)) {
        // The code's high byte is the decoration's index in the game, so code 0x0512 gives 5 and
        // the present 261. The owned array needs an entry for every such index; an owned
        // decoration falls through to the item.
        const uint8_t i = uint8_t(code >> 8);
        if (owned[i] == 0) {
            return uint16_t(256 + i);
        }
    }
    if (b[1] <= 36 && Data()[kGiftSelItems + b[1]] != 0) {
        return Data()[kGiftSelItems + b[1]];
    }
    return kGiftSelFallbackItem;
}

void GiftSel_StoreGiftRecord(int32_t slot) {
    uint8_t* record = Data() + kGiftSelRecord;
    std::memset(record, 0, kGiftSelRecordSize);
    const char* text = Msg_Get(61, 62);
    Text_EncodeHandheldCopy(record, text != nullptr ? text : "");
    // Set after the text is encoded, since the encoding writes from the start of the same record;
    // other kinds leave byte 11 as it is.
    switch (GbCart_GetKind(slot)) {
        case 5:
        case 7:
            record[11] = 1;
            break;
        case 6:
            record[11] = 2;
            break;
        default:
            break;
    }
    const uint32_t row = Rand_Next() % 3;
    // One of three rows of 36 bytes fills bytes 12 to 47, and the 0xFF goes right behind it at 48.
    std::memcpy(record + 12, Data() + kGiftSelRows + 36 * row, 36);
    record[48] = 0xFF;
    GbCart_StoreGiftRecord(slot, record);
}

void GiftSel_PrepareAndChoose(int32_t slot, uint16_t* cartridgePresent, uint16_t* gamePresent, const uint8_t* owned,
                              int32_t flag) {
    // When the day's gifts are used up neither present is written, so the caller has to give both
    // a starting value.
    if (!GiftSel_TryPrepareSelections(slot, flag)) {
        return;
    }
    GiftSel_StoreGiftRecord(slot);
    *cartridgePresent = GiftSel_ChooseCartridgePresent(slot);
    *gamePresent = GiftSel_ChooseGamePresent(owned);
}

void GiftSel_ResetDailyCounter(int32_t slot, uint8_t today) {
    uint8_t day[3] = {};
    GbCart_ReadGiftDay(slot, day);
    const uint8_t written[3] = {1, today, day[2]};
    GbCart_WriteGiftDay(slot, written);
    // Compared with the day read before the record was overwritten. Day numbers wrap at 140: last
    // reset on 138 and today 2 gives -136, corrected to 4 days.
    int32_t since = int32_t(today) - int32_t(day[1]);
    if (since < 0) {
        since += 140;
    }
    if (since >= day[0]) {
        GbCart_SetGiftCounter(slot, 0);
    }
}

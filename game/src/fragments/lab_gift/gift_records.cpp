// fragment40: the gift tables, the visit history and log, the received flags and the final write.
#include "fragments/lab_gift/gift_records.h"

#include <cstring>

#include "data/creature_list.h"
#include "data/save.h"
#include "data/save_records.h"
#include "data/species.h"
#include "fragments/cart_save/cart_retry.h"
#include "fragments/lab_gift_select/gift_select.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "kernel/assets.h"
#include "kernel/strings.h"

// Keeps what the gift service knows about the trainer in a cartridge slot: identity, past visits,
// gifts already received and the two gifts of this visit. All functions share this one record.
// Gift_SetVisitor must fill the identity before anything compares trainers, and Gift_LoadRecords
// must copy the lists and flags from the console save before the queries or the choice of gifts
// use them. Gift_Finish then chooses the gifts, writes the cartridge and only afterwards updates
// history, log and flags; Gift_ChooseResultNode reads the outcome it leaves.
GiftRecords gGiftRecords;

namespace {

constexpr int32_t kHistoryType = 0x1C;
constexpr int32_t kLogType = 0x1D;
constexpr uint16_t kRecordDecoration = 290;
constexpr uint16_t kOwnMessageDecoration = 291;

GiftRecords& R() {
    return gGiftRecords;
}

// A name of at most 12 bytes, terminated.
void Name12(char* out, const char* in) {
    std::memset(out, 0, 13);
    for (int i = 0; i < 12 && in[i] != 0; i++) {
        out[i] = in[i];
    }
}

// Both sides go through Name12 because a stored name fills its 12 bytes without a terminator when
// it is that long. The id alone does not identify a trainer; the name has to agree too.
bool Matches(uint16_t id, const char* name) {
    char a[13], b[13];
    Name12(a, name);
    Name12(b, R().trainerName);
    return id == R().trainerId && Str_Compare(a, b) == 0;
}

// Counts entries up to the first one with both id and name empty. An id of 0 with a name still
// counts as used, since 0 is also what an unreadable id becomes in Gift_SetVisitor.
template <typename Entry>
uint8_t LeadingUsed(const Entry* entries, int32_t n) {
    int32_t count = 0;
    while (count < n && (entries[count].trainerId != 0 || entries[count].name[0] != 0)) {
        count++;
    }
    return uint8_t(count);
}

// If the list cannot be opened, entries and count stay untouched, so the caller has to clear them
// first, as Gift_LoadRecords does.
template <typename Entry>
void ReadList(int32_t type, Entry* entries, int32_t capacity, uint8_t* count) {
    CreatureList* list = CreatureList_Open(type, 0, 0, kCreatureListRead);
    if (list == nullptr) {
        return;
    }
    int32_t n = CreatureList_Read(entries, capacity, list);
    CreatureList_CloseInvalidate(list);
    // A negative result counts as nothing read, and the clamp keeps the clearing below within the
    // array: with n equal to the capacity it clears zero bytes.
    n = n < 0 ? 0 : n > capacity ? capacity : n;
    std::memset(&entries[n], 0, sizeof(Entry) * size_t(capacity - n));
    *count = LeadingUsed(entries, n);
}

template <typename Entry>
void WriteList(int32_t type, const Entry* entries, int32_t count) {
    CreatureList* list = CreatureList_Open(type, 0, 0, kCreatureListWrite);
    if (list == nullptr) {
        return;
    }
    CreatureList_Write(entries, count, list);
    CreatureList_CloseInvalidate(list);
}

// Fills the 12-byte name field of a list entry, padded with zeros. A 12-character name leaves no
// terminator, so read it back through Name12.
void SetName(char* out) {
    std::memset(out, 0, 12);
    for (int i = 0; i < 12 && R().trainerName[i] != 0; i++) {
        out[i] = R().trainerName[i];
    }
}

// The trainer's log days, newest first.
int32_t TrainerDays(int32_t* days) {
    int32_t n = 0;
    for (int32_t i = R().logCount - 1; i >= 0; i--) {
        if (Matches(R().log[i].trainerId, R().log[i].name)) {
            days[n++] = R().log[i].day;
        }
    }
    return n;
}

// Decoration ids follow on from kGiftFirstDecoration, so the id minus that base is the table
// index. Ids outside the table give null.
const GiftClassRow* DecorationRow(uint16_t gift) {
    const int32_t k = int32_t(gift) - kGiftFirstDecoration;
    return k >= 0 && k < kGiftDecorationCount ? &gGiftDecorationTable[k] : nullptr;
}

}  // namespace

void Gift_SetVisitor(int32_t slot, int32_t day, int32_t hasPlayerRecord) {
    R().slot = slot;
    R().hasPlayerRecord = uint8_t(hasPlayerRecord != 0);
    uint16_t id = 0;
    const int32_t read = GbCart_GetTrainerId(slot);
    id = read < 0 ? 0 : uint16_t(read);
    R().trainerId = id;
    std::memset(R().trainerName, 0, sizeof R().trainerName);
    GbCart_CopyTrainerName(slot, R().trainerName);
    R().trainerName[sizeof R().trainerName - 1] = 0;
    // Both gifts start as the fallback item, so the class and name queries have a defined gift
    // before Gift_Finish chooses.
    R().firstGift = R().secondGift = kGiftSelFallbackItem;
    R().newlyReceived = 0;
    // Clearing the pending marks keeps a write left unfinished for one visitor from being recorded
    // under the next one's name.
    R().recordsPending = 0;
    R().logPending = 0;
}

void Gift_LoadRecords() {
    GiftRecords& r = R();
    r.historyCount = 0;
    std::memset(r.history, 0, sizeof r.history);
    r.logCount = 0;
    std::memset(r.log, 0, sizeof r.log);
    ReadList(kHistoryType, r.history, kGiftHistoryCapacity, &r.historyCount);
    ReadList(kLogType, r.log, kGiftLogCapacity, &r.logCount);
    for (int32_t i = 0; i < kGiftItemCount; i++) {
        r.itemReceived[i] = uint8_t(Gift_GetItemFlag(i) != 0);
    }
    for (int32_t k = 0; k < kGiftDecorationCount; k++) {
        r.decorationReceived[k] = uint8_t(Gift_GetExtraFlag(k) != 0);
    }
}

int32_t Gift_FindItem(uint16_t item) {
    for (int32_t i = 0; i < kGiftItemCount; i++) {
        if (gGiftItemTable[i].id == item) {
            return i;
        }
    }
    // The table size doubles as "not found"; callers must compare against it before indexing.
    return kGiftItemCount;
}

const char* Gift_GetDecorationName(int32_t k) {
    const char* name = k >= 0 && k < kGiftDecorationCount ? Msg_Get(60, gGiftDecorationNames[k]) : nullptr;
    return name != nullptr ? name : "";
}

const char* Gift_GetGiftName(uint16_t gift) {
    if (gift < kGiftFirstDecoration) {
        const char* name = Item_GetName(gift);
        return name != nullptr ? name : "";
    }
    return Gift_GetDecorationName(int32_t(gift) - kGiftFirstDecoration);
}

// Only the second gift decides the class. A gift found in neither table has class 0, which
// Gift_IsCommon therefore counts as common.
int32_t Gift_GetClass() {
    const uint16_t gift = R().secondGift;
    if (gift < kGiftFirstDecoration) {
        const int32_t i = Gift_FindItem(gift);
        return i < kGiftItemCount ? gGiftItemTable[i].giftClass : 0;
    }
    const GiftClassRow* row = DecorationRow(gift);
    return row != nullptr ? row->giftClass : 0;
}

bool Gift_IsCommon() {
    return Gift_GetClass() < 3;
}

int32_t Gift_FirstCommonItem() {
    int32_t i = 0;
    while (i < kGiftItemCount && gGiftItemTable[i].giftClass >= 3) {
        i++;
    }
    return i;
}

int32_t Gift_FirstCommonDecoration() {
    int32_t k = 0;
    while (k < kGiftDecorationCount && gGiftDecorationTable[k].giftClass >= 3) {
        k++;
    }
    return k;
}

// Puts a random gift name into string variable 70 and returns 1, or returns 0 and leaves the
// variable alone when nothing qualifies. With received 0 it names gifts not yet received,
// otherwise received ones except the gift of this visit. Each table is walked from its first row
// of class below 3 and later rows are not checked for class, so rows of class 3 and up must stand
// at the front to stay unnamed.
int32_t Gift_PickNameForMessage(int32_t received) {
    uint16_t candidates[kGiftItemCount + kGiftDecorationCount];
    int32_t n = 0;
    const auto consider = [&](uint16_t id, bool flag) {
        if (received == 0) {
            // The record decoration is left out for a visitor without a player record.
            if (!flag && (id != kRecordDecoration || R().hasPlayerRecord != 0)) {
                candidates[n++] = id;
            }
        } else if (flag && id != R().secondGift) {
            candidates[n++] = id;
        }
    };
    for (int32_t i = Gift_FirstCommonItem(); i < kGiftItemCount; i++) {
        consider(gGiftItemTable[i].id, R().itemReceived[i] != 0);
    }
    for (int32_t k = Gift_FirstCommonDecoration(); k < kGiftDecorationCount; k++) {
        consider(gGiftDecorationTable[k].id, R().decorationReceived[k] != 0);
    }
    if (n == 0) {
        return 0;
    }
    Msg_SetStringVar(70, Gift_GetGiftName(candidates[LabUi_RandomBelow(uint32_t(n))]));
    return 1;
}

// Asks the cartridge's own event flags, whereas Gift_CountReceivedDecorations counts the flags
// loaded from the console save; the two totals can differ.
int32_t Gift_CountOwnedDecorations() {
    int32_t n = 0;
    for (int32_t k = 0; k < kGiftDecorationCount; k++) {
        n += GbCart_IsEventFlagSet(R().slot, gGiftDecorationFlags[k]) ? 1 : 0;
    }
    return n;
}

int32_t Gift_CountReceivedDecorations() {
    int32_t n = 0;
    for (int32_t k = 0; k < kGiftDecorationCount; k++) {
        n += R().decorationReceived[k] != 0 ? 1 : 0;
    }
    return n;
}

// Looks in the history, which Gift_RecordVisit extends, so the answer turns to 0 once Gift_Finish
// has recorded the visit.
int32_t Gift_IsNewTrainer() {
    for (int32_t i = 0; i < R().historyCount; i++) {
        if (Matches(R().history[i].trainerId, R().history[i].name)) {
            return 0;
        }
    }
    return 1;
}

int32_t Gift_VisitedOnDay(int32_t day) {
    for (int32_t i = 0; i < R().historyCount; i++) {
        const GiftHistoryEntry& e = R().history[i];
        // Days are stored in 16 bits, so the argument is narrowed the same way before comparing.
        if (Matches(e.trainerId, e.name) && e.day == uint16_t(day)) {
            return 1;
        }
    }
    return 0;
}

int32_t Gift_NotLoggedOnDay(int32_t day) {
    for (int32_t i = 0; i < R().logCount; i++) {
        const GiftLogEntry& e = R().log[i];
        if (Matches(e.trainerId, e.name) && e.day == uint16_t(day)) {
            return 0;
        }
    }
    return 1;
}

// Sorts the trainer by the pattern of logged days, newest first; the order of the tests matters.
// With today 100: 93 and 86 give 0, 93 and another day 1; 98, 97, 96, 95, 94 give 2; a newest day
// of 97 or earlier otherwise gives 3; 99 and 98 give 4, 99 without 98 gives 5. No entries, a
// newest day of 98 without the run of five, or one of today give 6, so ask before today's visit is
// logged.
int32_t Gift_ClassifyVisits(int32_t today) {
    int32_t d[kGiftLogCapacity];
    const int32_t n = TrainerDays(d);
    if (n == 0) {
        return 6;
    }
    // A single entry from seven days ago fails the count and falls through to 3.
    if (d[0] == today - 7 && n >= 2) {
        return d[1] == today - 14 ? 0 : 1;
    }
    if (d[0] <= today - 2 && n >= 5 && d[1] == d[0] - 1 && d[2] == d[0] - 2 && d[3] == d[0] - 3 &&
        d[4] == d[0] - 4) {
        return 2;
    }
    if (d[0] <= today - 3) {
        return 3;
    }
    if (d[0] == today - 1) {
        return n >= 2 && d[1] == today - 2 ? 4 : 5;
    }
    return 6;
}

void Gift_RecordVisit(int32_t day) {
    GiftRecords& r = R();
    int32_t at = -1;
    for (int32_t i = 0; i < r.historyCount && at < 0; i++) {
        if (Matches(r.history[i].trainerId, r.history[i].name)) {
            at = i;
        }
    }
    if (at < 0) {
        if (r.historyCount < kGiftHistoryCapacity) {
            at = r.historyCount++;
        } else {
            // With the history full, the trainer with the fewest visits gives up its place; on a
            // tie the lowest index goes.
            at = 0;
            for (int32_t i = 1; i < kGiftHistoryCapacity; i++) {
                if (r.history[i].visits < r.history[at].visits) {
                    at = i;
                }
            }
        }
        r.history[at] = GiftHistoryEntry{};
    }
    GiftHistoryEntry& e = r.history[at];
    e.day = uint16_t(day);
    e.trainerId = r.trainerId;
    SetName(e.name);
    // The count stops at 65535 instead of wrapping to 0, which would make the most frequent
    // visitor the first to be replaced.
    if (e.visits != 0xFFFF) {
        e.visits++;
    }
    WriteList(kHistoryType, r.history, r.historyCount);
}

// Adds an entry without looking for one of the same day; Gift_NotLoggedOnDay answers that
// question. A full log drops its oldest entry, which keeps the order by age that TrainerDays
// relies on.
void Gift_AppendLog(int32_t day) {
    GiftRecords& r = R();
    if (r.logCount >= kGiftLogCapacity) {
        std::memmove(&r.log[0], &r.log[1], sizeof(GiftLogEntry) * (kGiftLogCapacity - 1));
        r.logCount = kGiftLogCapacity - 1;
    }
    GiftLogEntry& e = r.log[r.logCount++];
    e = GiftLogEntry{};
    e.day = uint16_t(day);
    e.trainerId = r.trainerId;
    SetName(e.name);
    WriteList(kLogType, r.log, r.logCount);
}

// Sets the save's flag and its copy in memory together. A gift already flagged returns early, so
// newlyReceived becomes 1 only for a first receipt.
void Gift_MarkReceived(uint16_t gift) {
    GiftRecords& r = R();
    if (gift < kGiftFirstDecoration) {
        const int32_t i = Gift_FindItem(gift);
        if (i >= kGiftItemCount || Gift_GetItemFlag(i) != 0) {
            return;
        }
        Gift_SetItemFlag(i, 1);
        r.itemReceived[i] = 1;
    } else {
        const int32_t k = int32_t(gift) - kGiftFirstDecoration;
        if (k >= kGiftDecorationCount || Gift_GetExtraFlag(k) != 0) {
            return;
        }
        Gift_SetExtraFlag(k, 1);
        r.decorationReceived[k] = 1;
    }
    r.newlyReceived = 1;
}

// Call after Gift_Finish, which settles the gifts and newlyReceived. The two special decorations
// win over the class, and variable 70 is not set for them. An item of class 1 gives 38 when new
// and 39 when repeated, class 4 gives 32 or 33; decorations give 45 down to 42 for classes 1 to 4.
// Any other class keeps the caller's node.
int32_t Gift_ChooseResultNode(int32_t node) {
    const GiftRecords& r = R();
    if (r.firstGift == kRecordDecoration || r.secondGift == kRecordDecoration) {
        return 31;
    }
    if (r.firstGift == kOwnMessageDecoration || r.secondGift == kOwnMessageDecoration) {
        return 30;
    }
    Msg_SetStringVar(70, Gift_GetGiftName(r.secondGift));
    const int32_t c = Gift_GetClass();
    if (c < 1 || c > 4) {
        return node;
    }
    if (r.secondGift >= kGiftFirstDecoration) {
        return 46 - c;
    }
    return 40 - 2 * c + (r.newlyReceived == 0 ? 1 : 0);
}

// Returns 0 when the cartridge write fails, with the chosen gifts and pending marks kept. Calling
// again with give 0 retries the write and then records those same gifts; give 1 would choose anew.
// Declining logs the day and saves without touching the cartridge or the history.
int32_t Gift_Finish(int32_t day, int32_t logVisit, int32_t decline, int32_t give) {
    GiftRecords& r = R();
    if (decline != 0) {
        Gift_AppendLog(day);
        Save_SealBank(3);
        Save_WriteBank(3);
        return 1;
    }
    if (give != 0) {
        r.newlyReceived = 0;
        GiftSel_PrepareAndChoose(r.slot, &r.firstGift, &r.secondGift, r.decorationReceived,
                                 int32_t(r.hasPlayerRecord));
        r.recordsPending = 1;
        r.logPending = uint8_t(logVisit != 0);
    }
    // The cartridge first: a gift the console save marks received must be on the cartridge.
    const CartRetryAttempt attempt = give != 0 ? kCartRetryFirst : kCartRetryLater;
    if (CartRetry_WriteAll(r.slot, attempt, kCartRetryReloadAtScreenEnd) == 0) {
        return 0;
    }
    if (r.recordsPending != 0) {
        if (r.logPending != 0) {
            Gift_AppendLog(day);
        }
        Gift_RecordVisit(day);
        Gift_MarkReceived(r.secondGift);
        // Sealing comes after the last change to the lists and flags, so that bank 3 is written
        // with all of them.
        Save_SealBank(3);
        Save_WriteBank(3);
        r.recordsPending = 0;
        r.logPending = 0;
    }
    return 1;
}

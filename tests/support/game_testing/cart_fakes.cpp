// Recording fakes of the cartridge layer (gbcart/gbcart.h) over TheFakes().cart: every game test
// but the layer's own has them (the target game_testing_nocart leaves them out, for the slots' own
// tests), so a screen's test sets up its cartridges as it needs them: slot state, save contents,
// gift fields, clock, and writes, polls and clock sets from scripts. The main block's load and the
// revalidation answer by load_error; with bit 14 of flags the removal poll's mask and count and
// the prize counter are kept. The save-to-cartridge dialog (fragments/cart_save/) runs for real over
// them: a script of "GbCart_WriteAllBlocks" answers fails its writes, one of "GbCart_PollReinsert"
// brings the cartridge back.
#include <cstring>
#include <string>

#include "gbcart/carrier.h"
#include "gbcart/gbcart.h"
#include "gbcart/save_copy.h"
#include "pending_fakes.h"

using KernelTesting::RecordCall;
using KernelTesting::TheFakes;

namespace {

// Slots are numbered 0 to 3, and the per-slot arrays are indexed without further checks once this
// holds.
bool Port(int32_t port) {
    return port >= 0 && port < 4;
}
KernelTesting::FakeCartridges& Cart() {
    return TheFakes().cart;
}
// Kinds 5 and up, so a slot GbCart_InitCarrier has turned into kind 13 passes too.
bool Second(int32_t port) {
    return Port(port) && Cart().kind[port] >= 5;
}
bool HasExtra(int32_t port) {
    return Port(port) && (Cart().flags[port] & 1u << 13) != 0;
}
// Checks nothing itself: callers ask HasExtra first, which covers both the port's range and bit 13
// of its flags.
uint8_t* Extra(int32_t port) {
    return Cart().extra_block[port];
}
// A port out of range reads as a clear flag. GbCart_IsSlotFlag13Clear, the one negated reader,
// therefore answers true for it.
bool Flag(int32_t port, int bit) {
    return Port(port) && (Cart().flags[port] & 1u << bit) != 0;
}
// t holds day, hour, minute, second in that order. A null destination is skipped, so a caller can
// ask for just some of the fields.
void Put(const int32_t* t, uint16_t* day, uint8_t* hour, uint8_t* minute, uint8_t* second) {
    if (day != nullptr) *day = uint16_t(t[0]);
    if (hour != nullptr) *hour = uint8_t(t[1]);
    if (minute != nullptr) *minute = uint8_t(t[2]);
    if (second != nullptr) *second = uint8_t(t[3]);
}
// The species of at least the status, when the test set any status; else the fallback.
int32_t StatusCount(int32_t port, int32_t at_least, int32_t fallback) {
    // With statuses 1, 2 and 3 set, at_least 2 counts two species. With only 1s set it gives 0 and
    // not the fallback, since a single nonzero status is enough to make the table count.
    if (!Port(port)) {
        return 0;
    }
    int32_t n = 0;
    bool any = false;
    for (uint8_t s : Cart().species_status[port]) {
        any = any || s != 0;
        n += s >= at_least ? 1 : 0;
    }
    return any ? n : fallback;
}
// Both clock readers and the unscripted answers of both clock setters depend on this, so
// clock_fails makes reading and setting fail together.
bool ClockReads(int32_t port) {
    return Second(port) && !Cart().clock_fails[port];
}

}  // namespace

void GbCart_InitAllSlots() {
    RecordCall("GbCart_InitAllSlots");
}
uint32_t GbCart_GetUsableMask() {
    // Next gives the test's scripted answer, or the second argument when there is no script; the
    // other scripted fakes work the same way.
    return uint32_t(TheFakes().Next("GbCart_GetUsableMask", Cart().usable_mask));
}
int32_t GbCart_GetPakState(int32_t port) {
    return Port(port) ? Cart().pak_state[port] : 1;
}
int32_t GbCart_GetKind(int32_t port) {
    return Port(port) ? Cart().kind[port] : 0;
}
int32_t GbCart_GetLoadError(int32_t port) {
    // 0 means loaded. A port out of range answers 1, so callers see it as a failed load and not as
    // an empty success.
    return Port(port) ? Cart().load_error[port] : 1;
}
void GbCart_MarkSlotInUse(int32_t port) {
    RecordCall("GbCart_MarkSlotInUse %d", port);
    // The call is recorded even for a port out of range; only the state change is guarded.
    if (Port(port)) Cart().in_use[port] = true;
}
void GbCart_ClearSlotInUse(int32_t port) {
    RecordCall("GbCart_ClearSlotInUse %d", port);
    if (Port(port)) Cart().in_use[port] = false;
}
bool GbCart_IsSlotInUse(int32_t port) {
    return Port(port) && Cart().in_use[port];
}
bool GbCart_TestSlotFlag8(int32_t port) {
    return Flag(port, 8);
}
bool GbCart_TestSlotFlag9(int32_t port) {
    return Flag(port, 9);
}
bool GbCart_TestSlotFlag12(int32_t port) {
    return Flag(port, 12);
}
bool GbCart_TestSlotFlag18(int32_t port) {
    return Flag(port, 18);
}
bool GbCart_TestSlotFlag20(int32_t port) {
    return Flag(port, 20);
}
bool GbCart_TestSlotFlag21(int32_t port) {
    return Flag(port, 21);
}
bool GbCart_IsSlotFlag13Clear(int32_t port) {
    return !Flag(port, 13);
}
int32_t func_8005D948(int32_t port) {
    return Port(port) ? Cart().party_count[port] : 0;
}

void GbCart_LoadMainBlock(int32_t port) {
    // Loading changes no state: whether it worked is what the test has put in load_error.
    RecordCall("GbCart_LoadMainBlock %d", port);
}
void GbCart_LoadExtraBlock(int32_t port) {
    RecordCall("GbCart_LoadExtraBlock %d", port);
}
void GbCart_LoadMainExtraAndBoxes(int32_t port) {
    RecordCall("GbCart_LoadMainExtraAndBoxes %d", port);
}
// The mobile buffers: present on a loaded kind-7 slot; their lists are the fakes' kinds 0x26-0x28.
int32_t GbCart_LoadMobileDataBuffer(int32_t port) {
    RecordCall("GbCart_LoadMobileDataBuffer %d", port);
    return Port(port) && Cart().kind[port] == 7 && Cart().load_error[port] == 0 ? 1 : 0;
}
int32_t GbCart_LoadMobileTeamBuffer(int32_t port) {
    RecordCall("GbCart_LoadMobileTeamBuffer %d", port);
    return Port(port) && Cart().kind[port] == 7 && Cart().load_error[port] == 0 ? 1 : 0;
}
bool GbCart_MobileNeedsPlayerData(int32_t port) {
    // True until mobile_written is set for the slot; the mobile loads above do not set it.
    return Port(port) && Cart().kind[port] == 7 && Cart().load_error[port] == 0 && !Cart().mobile_written[port];
}
int32_t GbCart_LoadMainAndBoxes(int32_t port) {
    RecordCall("GbCart_LoadMainAndBoxes %d", port);
    return GbCart_GetLoadError(port);
}
int32_t GbCart_RevalidateSlot(int32_t port) {
    RecordCall("GbCart_RevalidateSlot %d", port);
    // The sense is turned round from the load error: a load error of 0 gives 1 here, any other
    // gives 0, unless a script answers.
    return int32_t(TheFakes().Next("GbCart_RevalidateSlot", GbCart_GetLoadError(port) == 0 ? 1 : 0));
}
void GbCart_ReloadSlot(int32_t port) {
    RecordCall("GbCart_ReloadSlot %d", port);
}
int32_t GbCart_WriteAllBlocks(int32_t port) {
    // The block writes only record the call and answer, 1 for success by default. They alter none
    // of the slot's contents, so a test checks the recorded calls.
    RecordCall("GbCart_WriteAllBlocks %d", port);
    return int32_t(TheFakes().Next("GbCart_WriteAllBlocks", 1));
}
int32_t GbCart_WriteMainBlock(int32_t port) {
    RecordCall("GbCart_WriteMainBlock %d", port);
    return int32_t(TheFakes().Next("GbCart_WriteMainBlock", 1));
}
int32_t GbCart_WriteBoxes(int32_t port) {
    RecordCall("GbCart_WriteBoxes %d", port);
    return int32_t(TheFakes().Next("GbCart_WriteBoxes", 1));
}
int32_t GbCart_WriteChecksum(int32_t port) {
    RecordCall("GbCart_WriteChecksum %d", port);
    return int32_t(TheFakes().Next("GbCart_WriteChecksum", 1));
}
int32_t GbCart_WriteExtraBlock(int32_t port) {
    RecordCall("GbCart_WriteExtraBlock %d", port);
    return int32_t(TheFakes().Next("GbCart_WriteExtraBlock", 1));
}
void GbCart_SetFatalHandler(GbCartFatalHandler) {}
bool GbCart_HoldsLoadedCart(int32_t port) {
    // The script is asked first, even for a negative port, whose answer is then true whatever the
    // script says.
    return TheFakes().Next("GbCart_HoldsLoadedCart", 1) != 0 || port < 0;
}
void GbCart_RequireSameCart(int32_t port) {
    RecordCall("GbCart_RequireSameCart %d", port);
}
void GbCart_EndAccess(int32_t port) {
    RecordCall("GbCart_EndAccess %d", port);
}
int32_t GbCart_WrittenState(int32_t) {
    return int32_t(TheFakes().Next("GbCart_WrittenState", kGbCartAllWritten));
}
std::string GbCart_SaveFileName(int32_t port) {
    // Port 0 gives "card1.sav"; a slot of kind 0 has no file name and gives an empty string.
    return Port(port) && Cart().kind[port] != 0 ? "card" + std::to_string(port + 1) + ".sav" : std::string();
}
// Answers 0 for success and 1 for failure, the opposite of the block writes. On failure the buffer
// is left as it was.
int32_t GbCart_ReadRam(int32_t port, void* buffer, uint32_t offset, uint32_t size) {
    RecordCall("GbCart_ReadRam %d 0x%X 0x%X", port, offset, size);
    if (!Port(port) || Cart().load_error[port] != 0) {
        return 1;
    }
    const std::vector<uint8_t>& ram = Cart().ram[port];
    auto* out = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < size; i++) {
        // Bytes beyond what the test or an earlier write stored read as 0: with 4 bytes of RAM, a
        // read of 4 from offset 2 gives two stored bytes and two zeros.
        out[i] = size_t(offset) + i < ram.size() ? ram[size_t(offset) + i] : 0;
    }
    return 0;
}
int32_t GbCart_WriteRam(int32_t port, const void* buffer, uint32_t offset, uint32_t size) {
    RecordCall("GbCart_WriteRam %d 0x%X 0x%X", port, offset, size);
    if (!Port(port) || Cart().load_error[port] != 0) {
        return 1;
    }
    // Asked only once the slot is known to be loaded. A nonzero scripted answer is returned with
    // the RAM unchanged.
    const int32_t result = int32_t(TheFakes().Next("GbCart_WriteRam", 0));
    if (result == 0) {
        std::vector<uint8_t>& ram = Cart().ram[port];
        // The RAM grows to fit, with zeros in any gap: 2 bytes written at offset 6 of a 4-byte RAM
        // make it 8 long, with bytes 4 and 5 zero. Growing must come before data() is taken, as it
        // can move the storage.
        if (ram.size() < size_t(offset) + size) {
            ram.resize(size_t(offset) + size, 0);
        }
        std::memcpy(ram.data() + offset, buffer, size);
    }
    return result;
}
void GbCart_PowerOffAll() {
    RecordCall("GbCart_PowerOffAll");
}
GbCartReinsert GbCart_PollReinsert(int32_t port) {
    RecordCall("GbCart_PollReinsert %d", port);
    return GbCartReinsert(TheFakes().Next("GbCart_PollReinsert", 0));
}

// The kept copy is the slot's lists as they were; restoring puts them back (answers from
// "GbCart_RestoreSaveCopy", 1 when unscripted).
namespace {
// Keyed like the cartridge's lists by kind, slot and index, so key[1] is the port. The copies live
// here and not in TheFakes(), and stay until they are replaced or forgotten.
std::map<std::array<int32_t, 3>, std::vector<std::vector<uint8_t>>> g_kept[4];
// Separate from g_kept because a slot without lists has an empty copy, and restoring that must
// still remove lists added since.
bool g_has_kept[4];
}  // namespace
bool GbCart_KeepSaveCopy(int32_t port) {
    RecordCall("GbCart_KeepSaveCopy %d", port);
    if (!Port(port) || Cart().load_error[port] != 0) {
        return false;
    }
    // Without this, a list present in an earlier copy but gone by now would come back on restore.
    g_kept[port].clear();
    for (const auto& [key, entries] : Cart().lists) {
        if (key[1] == port) {
            g_kept[port][key] = entries;
        }
    }
    g_has_kept[port] = true;
    return true;
}
int32_t GbCart_RestoreSaveCopy(int32_t port) {
    RecordCall("GbCart_RestoreSaveCopy %d", port);
    // A scripted 0 leaves both the lists and the copy alone, so a later restore can still succeed.
    // The default 1 is returned even when no copy was kept.
    const int32_t answer = int32_t(TheFakes().Next("GbCart_RestoreSaveCopy", 1));
    if (answer != 0 && Port(port) && g_has_kept[port]) {
        // The slot's present lists go first, so that one made after the copy does not survive it.
        // erase returns the next iterator, since the erased one can no longer be advanced.
        for (auto it = Cart().lists.begin(); it != Cart().lists.end();) {
            it = it->first[1] == port ? Cart().lists.erase(it) : std::next(it);
        }
        for (const auto& [key, entries] : g_kept[port]) {
            Cart().lists[key] = entries;
        }
        // One copy restores once: a second call without a new GbCart_KeepSaveCopy changes nothing.
        g_has_kept[port] = false;
    }
    return answer;
}
void GbCart_ForgetSaveCopy(int32_t port) {
    RecordCall("GbCart_ForgetSaveCopy %d", port);
    if (Port(port)) {
        g_has_kept[port] = false;
        g_kept[port].clear();
    }
}

int32_t GbCart_GetTrainerId(int32_t port) {
    // -1 sets a slot without a loaded save apart from a trainer whose id is 0.
    return Port(port) && Cart().load_error[port] == 0 ? Cart().trainer_id[port] : -1;
}
// The buffer needs 13 bytes: 12 from the slot and a terminator after them. A port out of range
// gives an empty name.
void GbCart_CopyTrainerName(int32_t port, char* buffer) {
    buffer[0] = 0;
    if (Port(port)) {
        std::memcpy(buffer, Cart().trainer_name[port], 12);
        buffer[12] = 0;
    }
}
// Unlike the two functions above, this ignores load_error and writes exactly 12 name bytes, with
// no thirteenth as terminator.
void GbCart_CopyTrainerIdAndName(int32_t port, uint16_t* id, char* name) {
    *id = Port(port) ? Cart().trainer_id[port] : 0;
    std::memcpy(name, Port(port) ? Cart().trainer_name[port] : "\0\0\0\0\0\0\0\0\0\0\0", 12);
}
int32_t GbCart_CountOwnedSpecies(int32_t port) {
    // A status of 2 or more counts as owned. A test that sets no statuses can give the total
    // directly in owned_species.
    return StatusCount(port, 2, Port(port) ? Cart().owned_species[port] : 0);
}
void GbCart_GetBoxName(int32_t port, int32_t box, char* buffer) {
    buffer[0] = 0;
    if (Port(port) && box >= 0 && box < Cart().boxes[port]) {
        // Box 0 is "CBOX1". Box 255 would be "CBOX0", as the number wraps in the byte; the longest
        // name and its terminator fit in the 9 bytes.
        std::snprintf(buffer, 9, "CBOX%d", int(uint8_t(box + 1)));  // a cartridge counts its boxes in a byte
    }
}
int32_t GbCart_GetListGroupCount(int32_t port, int32_t kind) {
    if (!Port(port) || kind < 0x20 || kind > 0x2D) {
        return 0;
    }
    // Kind 0x21 has a list for each box; the other kinds in the range have a single one.
    return kind == 0x21 ? Cart().boxes[port] : 1;
}
int32_t GbCart_SetBoxName(int32_t port, int32_t box, const char* name) {
    // Only recorded: GbCart_GetBoxName goes on giving the made-up names.
    RecordCall("GbCart_SetBoxName %d %d %s", port, box, name);
    return Second(port) ? 1 : 0;
}
// The encyclopaedia: the statuses and letters the test sets; the calls are recorded.
int32_t GbCart_GetSpeciesStatus(int32_t port, int32_t species) {
    return Port(port) && species >= 0 && species < 256 ? Cart().species_status[port][species] : 0;
}
int32_t GbCart_CountSeenSpecies(int32_t port) {
    // With no status set this falls through to the owned count, and from there to owned_species,
    // so seen is never less than owned.
    return StatusCount(port, 1, GbCart_CountOwnedSpecies(port));
}
int32_t GbCart_CountHeldSpecies(int32_t port) {
    return StatusCount(port, 3, 0);
}
void GbCart_MarkSpecies(int32_t port, int32_t species, uint16_t dv, int32_t level) {
    // The statuses stay as the test set them, so the counts above do not move after this call.
    RecordCall("GbCart_MarkSpecies %d %d %d %d", port, species, dv, level);
}
void GbCart_RecountHeldSpecies(int32_t port) {
    RecordCall("GbCart_RecountHeldSpecies %d", port);
}
int32_t GbCart_GetFormLetter(int32_t port) {
    return GbCart_GetFormLetterAt(port, 0);
}
int32_t GbCart_GetFormLetterAt(int32_t port, int32_t i) {
    return Port(port) && i >= 0 && i < 26 ? Cart().form_letters[port][i] : 0;
}
void GbCart_SetEventFlag(int32_t port, int32_t n) {
    RecordCall("GbCart_SetEventFlag %d %d", port, n);
    if (Second(port) && n >= 0 && n <= 2047) {
        // Eight flags to a byte, lowest bit first: flag 10 is bit 2 of byte 1, and flag 2047 is
        // bit 7 of byte 255.
        Cart().event_flags[port][n / 8] |= uint8_t(1u << (n % 8));
    }
}
bool GbCart_IsEventFlagSet(int32_t port, int32_t n) {
    // Numbers past the last flag read as set for any port, even one out of range, while
    // GbCart_SetEventFlag ignores them.
    if (n > 2047) {
        return true;
    }
    return Second(port) && n >= 0 && (Cart().event_flags[port][n / 8] >> (n % 8) & 1) != 0;
}

// The gift fields share the extra block: item at 1508, counter at 1509, five partner ids from
// 1510, 80 decoration bits from 1520, the gift day's 3 bytes from 1530, the record's mark at 1533
// and its 50 bytes from 1534. They lie end to end, so widening one runs into the next.
int32_t GbCart_GetGiftHandout(int32_t port) {
    return HasExtra(port) ? Extra(port)[1508] : 0;
}
void GbCart_SetGiftHandout(int32_t port, int32_t item) {
    RecordCall("GbCart_SetGiftHandout %d %d", port, item);
    if (HasExtra(port)) Extra(port)[1508] = uint8_t(item);
}
int32_t GbCart_GetGiftCounter(int32_t port) {
    return HasExtra(port) ? Extra(port)[1509] : 0;
}
void GbCart_SetGiftCounter(int32_t port, int32_t value) {
    if (HasExtra(port)) Extra(port)[1509] = uint8_t(value);
}
void GbCart_SetGiftPartner(int32_t port, int32_t n, uint16_t id) {
    if (HasExtra(port) && n >= 0 && n <= 4) {
        // High byte first, whatever the host's order: id 0x1234 is stored as 0x12, 0x34. Partner 4
        // takes bytes 1518 and 1519, the last before the decorations.
        Extra(port)[1510 + 2 * n] = uint8_t(id >> 8);
        Extra(port)[1511 + 2 * n] = uint8_t(id);
    }
}
bool GbCart_HasDecoration(int32_t port, int32_t n) {
    // Decoration 79 is bit 7 of byte 1529, just below the gift day.
    return HasExtra(port) && n >= 0 && n < 80 && (Extra(port)[1520 + n / 8] >> (n % 8) & 1) != 0;
}
void GbCart_SetDecorationReceived(int32_t port, int32_t n) {
    if (HasExtra(port) && n >= 0 && n < 80) Extra(port)[1520 + n / 8] |= uint8_t(1u << (n % 8));
}
void GbCart_ReadGiftDay(int32_t port, uint8_t* record) {
    // Without the extra block the record is filled with zeros, so the caller never reads
    // uninitialised bytes.
    for (int i = 0; i < 3; i++) record[i] = HasExtra(port) ? Extra(port)[1530 + i] : 0;
}
void GbCart_WriteGiftDay(int32_t port, const uint8_t* record) {
    if (HasExtra(port)) std::memcpy(&Extra(port)[1530], record, 3);
}
void GbCart_StoreGiftRecord(int32_t port, const uint8_t* record) {
    RecordCall("GbCart_StoreGiftRecord %d", port);
    if (HasExtra(port)) {
        // The mark goes in with the record, which a test can read back from the block. The call is
        // recorded even when there is no block to write to.
        Extra(port)[1533] = 1;
        std::memcpy(&Extra(port)[1534], record, 50);
    }
}

void GbCart_PollRemoval() {
    // Counted instead of recorded, so polling adds nothing to the list of recorded calls.
    Cart().removal_polls++;
}
uint8_t GbCart_SetRemovalPollMask(uint8_t mask) {
    RecordCall("GbCart_SetRemovalPollMask %d", mask);
    // The old mask is returned so that a caller can put it back afterwards.
    const uint8_t previous = Cart().removal_poll_mask;
    Cart().removal_poll_mask = mask;
    return previous;
}
int32_t GbCart_HasPrizeCounter(int32_t port) {
    return Flag(port, 14) ? 1 : 0;
}
uint16_t GbCart_ReadPrizeCounter(int32_t port) {
    // 0 can mean an empty counter or none at all; GbCart_HasPrizeCounter tells them apart.
    return Flag(port, 14) ? Cart().prize[port] : 0;
}
int32_t GbCart_WritePrizeCounter(int32_t port, uint16_t value) {
    if (!Flag(port, 14)) {
        return 0;
    }
    Cart().prize[port] = value;
    return 1;
}
int32_t func_800606F4(int32_t port) {
    return Port(port) ? Cart().extra[port] : 0;
}

int32_t GbCart_ReadRawClock(int32_t port, uint16_t* day, uint8_t* hour, uint8_t* minute, uint8_t* second) {
    // A nonzero answer means failure, and the destinations are then not written.
    if (!ClockReads(port)) {
        return 1;
    }
    Put(Cart().raw_clock[port], day, hour, minute, second);
    return 0;
}
int32_t GbCart_ReadGameClock(int32_t port, uint16_t* day, uint8_t* hour, uint8_t* minute, uint8_t* second) {
    if (!ClockReads(port)) {
        return 1;
    }
    const int32_t* r = Cart().raw_clock[port];
    const int32_t* o = Cart().clock_offset[port];
    int32_t t[4];
    // Each sum takes the carry from the unit below before that unit is reduced. Raw day 1,
    // 23:59:50 with an offset of 15 seconds gives 65 seconds, then 60 minutes, then 24 hours, and
    // ends as day 2, 00:00:05. The sums must not be negative, since / and % round towards zero and
    // borrow nothing.
    t[3] = r[3] + o[3];
    t[2] = r[2] + o[2] + t[3] / 60;
    t[3] %= 60;
    t[1] = r[1] + o[1] + t[2] / 60;
    t[2] %= 60;
    t[0] = r[0] + o[0] + t[1] / 24;
    t[1] %= 24;
    // A day above 16383 answers 2, distinct from the 1 of a clock that cannot be read, and again
    // writes nothing.
    if (t[0] > 0x3FFF) {
        return 2;
    }
    Put(t, day, hour, minute, second);
    return 0;
}
int32_t GbCart_SetGameClock(int32_t port, int32_t day, int32_t hour, int32_t minute, int32_t second) {
    RecordCall("GbCart_SetGameClock %d %d %d %d %d", port, day, hour, minute, second);
    // raw_clock and clock_offset stay as they are, so a later read gives the old time; a test
    // finds the new one in the recorded call.
    return int32_t(TheFakes().Next("GbCart_SetGameClock", ClockReads(port) ? 0 : 1));
}
int32_t GbCart_SetRawClock(int32_t port, int32_t day, int32_t hour, int32_t minute, int32_t second) {
    RecordCall("GbCart_SetRawClock %d %d %d %d %d", port, day, hour, minute, second);
    return int32_t(TheFakes().Next("GbCart_SetRawClock", ClockReads(port) ? 0 : 1));
}

// The cartridge lists, from the fakes' lists (cart.List) and generation marks.
bool GbCart_IsFirstGen(int32_t slot) {
    return slot >= 0 && slot < 4 && TheFakes().cart.first_gen[slot];
}
int32_t GbCart_GetListLength(int32_t kind, int32_t slot, int32_t index) {
    return int32_t(TheFakes().cart.List(kind, slot, index).size());
}
void GbCart_TruncateList(int32_t kind, int32_t slot, int32_t index, int32_t length) {
    auto& list = TheFakes().cart.List(kind, slot, index);
    // Only ever shortens: a negative length, or one not below the present size, changes nothing.
    if (length >= 0 && size_t(length) < list.size()) {
        list.resize(size_t(length));
    }
}
int32_t GbCart_ReadListEntry(int32_t kind, int32_t slot, int32_t index, int32_t entry, void* destination) {
    auto& list = TheFakes().cart.List(kind, slot, index);
    if (entry < 0 || size_t(entry) >= list.size()) {
        return 0;
    }
    // Copies as many bytes as the entry holds, so the destination must have room for the whole
    // entry. 1 means it was read, unlike GbCart_ReadRam, where 0 does.
    std::memcpy(destination, list[size_t(entry)].data(), list[size_t(entry)].size());
    return 1;
}
int32_t GbCart_WriteListEntry(int32_t kind, int32_t slot, int32_t index, int32_t entry, const void* source) {
    auto& list = TheFakes().cart.List(kind, slot, index);
    const auto* bytes = static_cast<const uint8_t*>(source);
    // Reads a full element for the kind from the source, before the entry is checked, so the
    // source must be that long even when the write is refused.
    std::vector<uint8_t> value(bytes, bytes + GbCart_GetListElementSize(kind));
    if (entry >= 0 && size_t(entry) < list.size()) {
        list[size_t(entry)] = value;
        return 1;
    }
    // Appending works only right at the end, so lists have no gaps: with 3 entries, entry 2
    // replaces, entry 3 appends if the capacity allows, and entry 4 is refused.
    if (entry >= 0 && size_t(entry) == list.size() && int32_t(list.size()) < GbCart_GetListCapacity(kind)) {
        list.push_back(value);
        return 1;
    }
    return 0;
}

// The VS carrier (gbcart/carrier.h): initialising makes a loaded slot kind 13; the carrier's data
// reads nothing.
int32_t GbCart_InitCarrier(int32_t port) {
    RecordCall("GbCart_InitCarrier %d", port);
    if (!Port(port) || Cart().load_error[port] != 0) {
        return 0;
    }
    // From here on the slot passes Second, so event flags work on it, but it no longer counts as
    // kind 7 for the mobile buffers.
    Cart().kind[port] = 13;
    return 1;
}
int32_t GbCart_ReadCarrierData(int32_t port, void*) {
    RecordCall("GbCart_ReadCarrierData %d", port);
    // The destination is left untouched, so a caller must go by the 0 and not by its contents.
    return 0;
}
void GbCart_SetTrainerId(int32_t port, uint16_t id) {
    RecordCall("GbCart_SetTrainerId %d %d", port, int(id));
    if (Port(port)) {
        // Stored as well as recorded, so GbCart_GetTrainerId gives the new id on a loaded slot.
        Cart().trainer_id[port] = id;
    }
}

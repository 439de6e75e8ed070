// fragment32: the book record read from the cartridge, the list in its orders, the type search,
// the known neighbours and the scroll bar.
//
// The record read from the cartridge (statuses, counts, the recorded letters of species 201 and the
// forms held in the party and boxes), the list in orders 0-2 and the form orders, the type search,
// the known neighbours and the scroll bar. The cartridge is outside input: the letter list ends at
// 0 or after 26 letters and passes over letters outside 1-26; a status outside 0-3 reads 0; a party
// or box list that does not open is left out. Order 2's length is the number of species listed (not
// the cartridge's seen count).
#include <cmath>
#include <cstring>

#include "data/creature.h"
#include "data/creature_list.h"
#include "data/rules.h"
#include "data/species.h"
#include "fragments/lab_book/book.h"
#include "gbcart/gbcart.h"
#include "kernel/heap.h"
#include "kernel/mode.h"
#include "kernel/video.h"

namespace {

// Turns the cartridge's answers into the book record and the list the player scrolls.
// Book_ReadCartridge fills the statuses, counts and bounds, then Book_InitLists builds the number
// tables and the first list from them, so the two run in that order. The list holds pointers into
// the record's species or form table, which lets sorting and searching rearrange entries without
// touching the tables. Changes of order go through Book_SetListOrder, which also puts the cursor
// back on gBook.species, and a type search swaps in a shorter list with its own cursor.
constexpr int32_t kRows = 7;
constexpr int32_t kPartyKind = 0x20, kBoxKind = 0x21;

// Can be null. The local helpers use the result unchecked and rely on the public calls that reach
// them having tested the record first.
BookRecord* Record() {
    return gBookRecord;
}

// The number a list entry names, forms counted as 201.
int32_t Named(int32_t number) {
    return number >= 254 ? 201 : number;
}

// The sort hands over the list's references themselves.
int32_t Key(const void* p) {
    return Named(*static_cast<const uint16_t*>(p));
}

// The recorded letters, as the cartridge gives them: the list ends at 0 or after 26 letters, and a
// letter outside 1-26 is passed over.
int32_t RecordedLetters(uint8_t* letters) {
    // The buffer needs room for 26 letters. Skipped letters leave no gap: the input 3, 40, 5, 0
    // stores 3 and 5 and returns 2.
    int32_t n = 0;
    const int32_t port = Book_Port();
    for (int32_t i = 0; i < 26; i++) {
        const int32_t letter = GbCart_GetFormLetterAt(port, i);
        if (letter == 0) {
            break;
        }
        if (letter >= 1 && letter <= 26) {
            letters[n++] = uint8_t(letter);
        }
    }
    return n;
}

// Status 3 overwrites the 2 given to recorded letters, so this has to run after those have been
// written.
void MarkHeldForm(const CreatureRecord& c) {
    if (c.species != 201) {
        return;
    }
    const int32_t letter = Creature_GetFormLetter(c.dv);
    if (letter >= 1 && letter <= 26) {
        Record()->formStatus[letter - 1] = 3;
    }
}

void ReadHeldForms(int32_t kind, int32_t index, int32_t capacity) {
    CreatureList* list = CreatureList_Open(kind, Book_Port(), index, kCreatureListRead);
    if (list == nullptr) {
        return;  // a list that does not open is left out
    }
    CreatureRecord c;
    // Reading stops at the capacity or at the first read that does not return one record,
    // whichever comes first, and the list is closed either way.
    for (int32_t k = 0; k < capacity && CreatureList_Read(&c, 1, list) == 1; k++) {
        MarkHeldForm(c);
    }
    CreatureList_Close(list);
}

// Keeps the order in which the letters were recorded: letters 5, 1, 20 list the forms at indices
// 4, 0 and 19, whereas ListAllForms goes by index.
void ListRecordedForms() {
    BookRecord* r = Record();
    uint8_t letters[26];
    const int32_t n = RecordedLetters(letters);
    gBook.length = 0;
    for (int32_t i = 0; i < n; i++) {
        gBook.list[gBook.length++] = &r->forms[letters[i] - 1];
    }
}

void ListAllForms() {
    BookRecord* r = Record();
    gBook.length = 26;
    for (int32_t i = 0; i < 26; i++) {
        gBook.list[i] = &r->forms[i];
    }
}

// Orders 0-2 over the whole record.
void ListOrder(int32_t order) {
    BookRecord* r = Record();
    gBook.length = 0;
    if (order == 0) {
        // Species without a status still take a row here as long as they stand before the last
        // known one. Positions that give no valid species are passed over, so the length can be
        // smaller than lastRegional.
        for (int32_t p = 1; p <= r->lastRegional; p++) {
            const int32_t s = Species_ByOrder(p);
            if (s >= 1 && s <= 251) {
                gBook.list[gBook.length++] = &r->species[s - 1];
            }
        }
    } else if (order == 1) {
        for (int32_t s = 1; s <= r->highestSpecies; s++) {
            gBook.list[gBook.length++] = &r->species[s - 1];
        }
    } else {
        // Only species with a status; the length is what was listed, whatever the seen count says.
        for (int32_t p = 1; p <= 253 && gBook.length < 251; p++) {
            const int32_t s = SpeciesOrder_AtPosition(p);
            if (s >= 1 && s <= 251 && r->status[s - 1] != 0) {
                gBook.list[gBook.length++] = &r->species[s - 1];
            }
        }
    }
}

void InitCursor(LabScrollList* cursor, int32_t count) {
    // The rate only affects the 720 / rate argument, which rounds to 12 at 60 Hz and to 14 at 50
    // Hz (14.4).
    const int32_t rate = Video_GetFrameRate();
    LabUi_InitScrollList(cursor, uint16_t(count), kRows, 64, 30, 15, int16_t(std::lround(720.0 / rate)), 42, 42,
                         0x0F00, kSoundEventLabCursor);
}

// Keeps the current species in the same row when it is in the new list, else the cursor goes up.
void KeepCurrent() {
    LabScrollList* c = gBook.inUse;
    if (gBook.length == 0 || c == nullptr) {
        return;
    }
    const int32_t i = Book_IndexOf(gBook.species);
    if (i >= 0) {
        // Moves top by the same distance as the selection, so the row on screen stays put: top 10
        // and selected 13 with a new index of 40 become 37 and 40, still row 3. A small new index
        // can take top below 0 (index 1 gives -2), hence the settle call afterwards.
        c->top = int16_t(c->top + (i - c->selected));
        c->selected = int16_t(i);
        LabUi_SettleScrollList(c);
    } else {
        LabUi_SetScrollPosition(c, 0, 0);
    }
}

}  // namespace

int32_t Book_Port() {
    const int32_t port = Mode_GetSelectedPort();
    return port >= 0 && port <= 3 ? port : 0;
}

bool Book_FirstGeneration() {
    const int32_t kind = GbCart_GetKind(Book_Port());
    return kind >= 1 && kind <= 4;
}

int32_t Book_ListEntry(int32_t i) {
    return i >= 0 && i < gBook.length && gBook.list[i] != nullptr ? *gBook.list[i] : 0;
}

int32_t Book_EntryUnderCursor() {
    return gBook.inUse != nullptr ? Book_ListEntry(gBook.inUse->selected) : 0;
}

// Compares the stored number itself, so a form entry is found by its form number, not by 201.
int32_t Book_IndexOf(int32_t number) {
    for (int32_t i = 0; i < gBook.length; i++) {
        if (Book_ListEntry(i) == number) {
            return i;
        }
    }
    return -1;
}

void Book_ReadCartridge() {
    BookRecord* r = Record();
    if (r == nullptr) {
        return;
    }
    const int32_t port = Book_Port();
    GbCart_RecountHeldSpecies(port);
    r->lastRegional = 0;
    r->highestSpecies = 0;
    for (int32_t s = 1; s <= 251; s++) {
        const int32_t status = GbCart_GetSpeciesStatus(port, s);
        r->status[s - 1] = uint8_t(status >= 0 && status <= 3 ? status : 0);
    }
    // One loop serves two bounds: p is a regional position for lastRegional and a plain species
    // number for highestSpecies. Both end on the last p that has a status, or stay 0 when nothing
    // is known.
    for (int32_t p = 1; p <= 251; p++) {
        const int32_t s = Species_ByOrder(p);
        if (s >= 1 && s <= 251 && r->status[s - 1] != 0) {
            r->lastRegional = uint8_t(p);
        }
        if (r->status[p - 1] != 0) {
            r->highestSpecies = uint8_t(p);
        }
    }
    // A provisional length that Book_InitLists hands to the main cursor before it builds the real
    // list.
    gBook.length = Book_FirstGeneration() ? r->highestSpecies : r->lastRegional;
    r->seenCount = uint8_t(GbCart_CountSeenSpecies(port));
    r->ownedCount = uint8_t(GbCart_CountOwnedSpecies(port));
    r->heldCount = uint8_t(GbCart_CountHeldSpecies(port));
    std::memset(r->formStatus, 0, sizeof r->formStatus);
    r->formsSeen = 0;
    r->formsHeld = 0;
    // Leaves only after the form fields are zeroed, so nothing from an earlier cartridge remains
    // in them.
    if (Book_FirstGeneration()) {
        return;
    }
    uint8_t letters[26];
    const int32_t n = RecordedLetters(letters);
    for (int32_t i = 0; i < n; i++) {
        r->formStatus[letters[i] - 1] = 2;
    }
    r->formsSeen = uint8_t(n);
    constexpr uint32_t kRegion = HeapTag("UNKN");
    Heap_PushRegion(kRegion);
    ReadHeldForms(kPartyKind, 0, 6);
    const int32_t boxes = GbCart_GetListGroupCount(port, kBoxKind);
    // At most 14 boxes of 20 are read, whatever group count the cartridge reports.
    for (int32_t b = 0; b < (boxes > 14 ? 14 : boxes); b++) {
        ReadHeldForms(kBoxKind, b, 20);
    }
    // Counts letters, not creatures: two held creatures with the same letter add one.
    for (uint8_t s : r->formStatus) {
        r->formsHeld = uint8_t(r->formsHeld + (s == 3 ? 1 : 0));
    }
    Heap_PopRegion(kRegion);
}

void Book_InitLists() {
    BookRecord* r = Record();
    if (r == nullptr) {
        return;
    }
    gBook.inUse = &gBook.cursor;
    // Takes the length left by Book_ReadCartridge, so it has to come before the length is cleared.
    // Book_SetListOrder sets the final count at the end.
    InitCursor(&gBook.cursor, gBook.length);
    gBook.length = 0;
    r->secondaryList = 0;
    for (int32_t n = 1; n <= 251; n++) {
        r->species[n - 1] = uint16_t(n);
    }
    const int32_t letter = Book_FirstGeneration() ? 0 : GbCart_GetFormLetter(Book_Port());
    // The slot of species 201 carries a form number instead of 201, so its list entry names a
    // particular form. Without a usable letter it holds 252.
    r->species[200] = uint16_t(letter >= 1 && letter <= 26 ? Species_FromFormLetter(letter) : 252);
    for (int32_t i = 0; i < 26; i++) {
        // The first form keeps the number 201 and the others run from 254 to 278, which is why
        // numbers from 254 up are turned back into 201 elsewhere.
        r->forms[i] = uint16_t(i == 0 ? 201 : 253 + i);
    }
    Book_SetListOrder(r->listOrder);
}

void Book_SetListOrder(int32_t order) {
    BookRecord* r = Record();
    if (r == nullptr) {
        return;
    }
    // With a search result in place the list is only rearranged, and a single entry needs no
    // sorting. Otherwise the list is rebuilt from the whole record, which would throw a result
    // away.
    if (r->secondaryList != 0 && gBook.length > 1) {
        if (order == 5) {
            ListAllForms();
        } else if (order == 4) {
            if (r->formsSeen > 0) {
                ListRecordedForms();
            }
        } else {
            Book_SortList(order);
        }
    } else if (r->secondaryList == 0) {
        ListOrder(order);
    }
    if (gBook.inUse != nullptr) {
        // The cursor needs the new count before KeepCurrent moves it, because the rebuilt list may
        // be shorter or longer.
        LabUi_SetScrollCount(gBook.inUse, gBook.length, kRows);
    }
    KeepCurrent();
    r->listOrder = order;
}

int Book_CompareBySortByte(const void* a, const void* b) {
    return Species_GetSortByte(Key(a)) - Species_GetSortByte(Key(b));
}
// Both keys come from 16-bit values, so the difference cannot overflow an int.
int Book_CompareByNumber(const void* a, const void* b) {
    return Key(a) - Key(b);
}
int Book_CompareByOrder(const void* a, const void* b) {
    return SpeciesOrder_PositionOf(Key(a)) - SpeciesOrder_PositionOf(Key(b));
}

// Only the pointers change places. Lists shorter than two and orders outside 0-2 are left as they
// are, the latter because the comparison table has three entries.
void Book_SortList(int32_t order) {
    static const LabCompare kCompare[3] = {Book_CompareBySortByte, Book_CompareByNumber, Book_CompareByOrder};
    if (order < 0 || order > 2 || gBook.length < 2) {
        return;
    }
    LabUi_SortPointers(reinterpret_cast<void**>(gBook.list), gBook.length, kCompare[order]);
}

bool Book_SetTypeFilter(int32_t on) {
    BookRecord* r = Record();
    if (r == nullptr) {
        return false;
    }
    const int32_t before = r->secondaryList;
    if (on != r->secondaryList) {
        if (on != 0) {
            r->savedSpecies = gBook.species;
        } else {
            Book_ShowSpecies(r->savedSpecies);
        }
    }
    // Set before the list is built because Book_SetListOrder reads it to choose between sorting
    // the result and relisting the whole record.
    r->secondaryList = on;
    if (on != 0) {
        uint8_t saved = gBook.length;
        // The search writes straight into gBook.list, so the old pointers are kept here for the
        // case where nothing matches.
        uint16_t* savedList[251];
        std::memcpy(savedList, gBook.list, sizeof savedList);
        if (r->listOrder == 4) {
            ListRecordedForms();
        } else {
            const int32_t t1 = Book_GetWheelType(0, 0), t2 = Book_GetWheelType(1, 0);
            // An empty second wheel or the same type on both makes it a one-type search.
            const bool oneType = gBook.wheel[1] == 0 || t1 == t2;
            gBook.length = 0;
            for (int32_t s = 1; s <= 251; s++) {
                if (r->status[s - 1] < 2) {
                    continue;
                }
                const int32_t a = Species_GetType1(s), b = Species_GetType2(s);
                // One type matches either slot of a species. Two types have to fill both slots, in
                // either order: a search for A and B finds A/B and B/A but not plain A. The loop
                // has already dropped statuses below 2.
                const bool match = oneType ? t1 != 255 && (t1 == a || t1 == b)
                                           : (t1 == a && t2 == b) || (t1 == b && t2 == a);
                if (match) {
                    gBook.list[gBook.length++] = &r->species[s - 1];
                }
            }
        }
        if (gBook.length == 0) {
            // No result: the list stays as it was (the caller shows the no-match text).
            gBook.length = saved;
            std::memcpy(gBook.list, savedList, sizeof savedList);
            r->secondaryList = before;
            return false;
        }
        gBook.inUse = &r->secondaryCursor;
        InitCursor(gBook.inUse, gBook.length);
        if (r->listOrder >= 0 && r->listOrder <= 2) {
            Book_SetListOrder(r->listOrder);
        }
        // Comes after the sort because Book_SetListOrder may have moved the cursor to the current
        // species; a new result starts at its first row.
        LabUi_SetScrollPosition(gBook.inUse, 0, 0);
    } else {
        // The search ran on the secondary cursor, so the main one still has its own place to start
        // from.
        gBook.inUse = &gBook.cursor;
        gBook.length = 251;
        if (r->listOrder >= 0 && r->listOrder <= 2) {
            Book_SetListOrder(r->listOrder);
        }
    }
    Book_ShowSpecies(Book_EntryUnderCursor());
    return true;
}

// Returns a distance, not a count of species: with row 10 selected, rows 9 and 8 unknown and row 7
// known, the answer is 3. Zero means there is no known entry that way.
int32_t Book_CountKnownBefore(const LabScrollList* cursor) {
    if (cursor == nullptr) {
        return 0;
    }
    for (int32_t i = cursor->selected - 1; i >= 0; i--) {
        if (BookLib_GetStatus(Book_ListEntry(i)) != 0) {
            return cursor->selected - i;
        }
    }
    return 0;
}

int32_t Book_CountKnownAfter(const LabScrollList* cursor) {
    if (cursor == nullptr) {
        return 0;
    }
    for (int32_t i = cursor->selected + 1; i < gBook.length; i++) {
        if (BookLib_GetStatus(Book_ListEntry(i)) != 0) {
            return i - cursor->selected;
        }
    }
    return 0;
}

void Book_CountNeighbours() {
    gBook.knownAbove = uint8_t(Book_CountKnownBefore(gBook.inUse));
    gBook.knownBelow = uint8_t(Book_CountKnownAfter(gBook.inUse));
}

void Book_UpdateScrollBar(const LabScrollList* cursor) {
    if (cursor == nullptr) {
        return;
    }
    int32_t knob = 63;
    if (cursor->count > kRows) {
        // Spreads the scrollable range over 204 pixels, so the knob runs from 63 to 267. With 251
        // entries and top 122 it is 63 + 122 * 204 / 244 = 165. Lists of up to 7 rows stay at 63,
        // which also keeps the divisor above zero.
        knob = 63 + int32_t(std::lround(double(cursor->top) * 204.0 / double(cursor->count - kRows)));
    }
    if (knob != gBook.knob) {
        gBook.knob = int16_t(knob);
        gBook.scrollBar = 2;
    }
}

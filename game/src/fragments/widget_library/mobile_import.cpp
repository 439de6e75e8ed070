// The mobile-link record importer (mobile_import.h): a cache of 1,024 entries keyed by console
// address and kind, probed from a salted start slot, and the conversion of each kind from its
// big-endian cartridge form.
#include "fragments/widget_library/mobile_import.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "host/address/image_bytes.h"
#include "host/address/lift.h"

namespace {

// The kind is half of the cache key and also the index into kSalts, so a new kind needs a salt of
// its own. It is in the key because one address can be read as several kinds, for instance as a
// rectangle and as a sprite reference, each with its own host record.
enum Kind : uint32_t {
    kWidgetKind = 0,
    kStyleKind,
    kFrameKind,
    kSelectionKind,
    kLabelsKind,
    kImagesKind,
    kWidgetTableKind,
    kRectKind,
    kSpriteRefKind,
    kTextStyleKind,
};
constexpr uint32_t kSlots = 1024;
// One start offset per Kind, in the order of the enum, so that the kinds of one address begin
// their probes at different slots.
constexpr uint32_t kSalts[10] = {0, 567, 110, 677, 220, 787, 330, 897, 440, 1007};
// A list that has not ended by then is cut there.
constexpr uint32_t kListLimit = 256;
// The address of init (4), the embedded style (44) and the address of the style table (4).
constexpr uint32_t kWidgetBytes = 52;
constexpr uint32_t kStyleBytes = 44;
constexpr uint32_t kFrameBytes = 80;
constexpr uint32_t kSelectionBytes = 24;
constexpr uint32_t kItemBytes = 24;
constexpr uint32_t kListRecordBytes = 32;
// A 16-bit key, two bytes that are not read, and the style's 32-bit address.
constexpr uint32_t kTableEntryBytes = 8;

// One cache slot. A failed conversion keeps its key with a null record, so asking again gives null
// at once, without a second attempt or a second line of output.
struct Entry {
    uint32_t address;  // 0: empty
    uint32_t kind;
    void* record;      // null: the conversion failed
};

// Static storage starts as zeros, so every slot begins empty. Entries are never removed one by
// one, which is what lets a probe stop at the first empty slot.
Entry g_cache[kSlots];
bool g_full_reported = false;
// Owns every allocation the importer makes, including those of conversions that failed later; only
// the reset frees them.
std::vector<void*> g_records;
const MobileImportLifter* g_lifter = nullptr;
// Callbacks without host code met so far, and the records whose callbacks, or their parts', lack it.
uint32_t g_missing = 0;
// Holds host pointers, so it has to be cleared whenever the records are freed: a later allocation
// could reuse an address and be taken for incomplete.
std::unordered_set<const void*> g_incomplete;

// Prints nothing on null, for callers that expect to run off the image, such as CountList after
// its first record.
const uint8_t* ImageBytes(uint32_t address, uint32_t length) {
    return g_lifter != nullptr ? g_lifter->bytes(address, length) : lift_get_image_bytes(address, length);
}

// The bytes, or null with the line that says so.
const uint8_t* Bytes(uint32_t address, uint32_t length) {
    const uint8_t* b = ImageBytes(address, length);
    if (b == nullptr) {
        std::fprintf(stderr, "mobile brevast: no image data at 0x%08X (%u bytes)\n", address, length);
    }
    return b;
}

uint32_t Be32(const uint8_t* p) {
    // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more shifted
    // by 24 would reach the sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The value is signed: the bytes FF FE give -2.
int16_t Be16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}

// Address 0 means that the record names no callback, and is not counted. Any other address without
// a host function raises g_missing, which the importers compare before and after a conversion.
// Callback has to be the host function's real type, because the cast checks nothing.
template <typename Callback>
Callback Code(uint32_t address) {
    if (address == 0) {
        return nullptr;
    }
    const LinkFunction f = g_lifter != nullptr ? g_lifter->code(address) : lift_find_code(address);
    if (f == nullptr) {
        std::fprintf(stderr, "mobile brevast: no host function for 0x%08X\n", address);
        g_missing++;
        return nullptr;
    }
    return reinterpret_cast<Callback>(f);
}

// A null from the lifter is stored as it is: unlike a callback, it prints nothing and does not
// raise g_missing.
const WidgetMaterial* Material(uint32_t address) {
    if (address == 0) {
        return nullptr;
    }
    return static_cast<const WidgetMaterial*>(g_lifter != nullptr ? g_lifter->pointer(address) : lift_pointer(address));
}

// A converted part of the record being converted: one that lacks host code counts for it.
template <typename T>
T* Part(T* record) {
    // A cached part does not go through Code again, so g_missing would stay still and the record
    // that contains it would look whole. Raising the count here passes the shortfall on each time
    // the part is reused.
    if (record != nullptr && g_incomplete.count(record) != 0) {
        g_missing++;
    }
    return record;
}

// The record lacks host code when a callback of its own or of a part did since `before`.
void MarkIncomplete(const void* record, uint32_t before) {
    if (record != nullptr && g_missing != before) {
        g_incomplete.insert(record);
    }
}

template <typename T>
T* Allocate(uint32_t count) {
    // Zeroed memory is relied on: fields that a conversion skips read as null or 0, and the extra
    // element of a widget table or an item array serves as its end.
    void* p = std::calloc(count, sizeof(T));
    if (p != nullptr) {
        g_records.push_back(p);
    }
    return static_cast<T*>(p);
}

[[gnu::noinline]] void ReportFull(uint32_t address) {
    if (!g_full_reported) {
        g_full_reported = true;
        std::fprintf(stderr, "mobile brevast: the record cache is full (%u records): 0x%08X and later new records are "
                     "not converted\n", kSlots, address);
    }
}

// The entry of (address, kind), or the empty slot where it would go; null when the cache is full.
[[gnu::always_inline]] inline Entry* Probe(uint32_t address, uint32_t kind) {
    // With address 0x83000100, the product is 256 modulo 1,024, so a rectangle (salt 897) starts
    // at slot 129 and a sprite reference (salt 440) at slot 696. Overflow of the product does no
    // harm, as 1,024 divides 2 to the 32nd.
    uint32_t slot = (address * 433u + kSalts[kind]) % kSlots;
    for (uint32_t i = 0; i < kSlots; i++, slot = (slot + 1) % kSlots) {
        Entry& e = g_cache[slot];
        // An empty slot proves that the key is absent, since an insertion would have taken it.
        // Null is therefore returned only after all slots were seen to hold other keys.
        if (e.address == 0 || (e.address == address && e.kind == kind)) {
            return &e;
        }
    }
    ReportFull(address);
    return nullptr;
}

// False when the cache is full (the record is then none).
bool Enter(uint32_t address, uint32_t kind, void* record) {
    // Probed again rather than reusing the slot found by the earlier lookup: converting the parts
    // in between may have filled it.
    Entry* e = Probe(address, kind);
    if (e == nullptr) {
        return false;
    }
    *e = {address, kind, record};
    return true;
}

// The cached record when (address, kind) was converted before.
[[gnu::always_inline]] inline bool Cached(uint32_t address, uint32_t kind, void** record) {
    Entry* e = Probe(address, kind);
    if (e != nullptr && e->address != 0) {
        *record = e->record;
        return true;
    }
    // A full cache counts as answered, with no record, so the caller returns null instead of
    // converting something that could not be kept.
    if (e == nullptr) {
        *record = nullptr;
        return true;
    }
    return false;
}

// A record that enters the cache as soon as it is allocated, so that references back to it find
// it while it converts: the cached record (done), or a fresh one with its bytes to convert.
template <typename T>
struct Entered {
    T* record;
    const uint8_t* bytes;
    bool done;
};

template <typename T>
Entered<T> EnterFresh(uint32_t address, uint32_t kind, uint32_t length) {
    void* record = nullptr;
    // Address 0 must never reach the cache, where it marks an empty slot.
    if (address == 0 || Cached(address, kind, &record)) {
        return {static_cast<T*>(record), nullptr, true};
    }
    const uint8_t* b = Bytes(address, length);
    T* fresh = b != nullptr ? Allocate<T>(1) : nullptr;
    // Enter comes first in the test so that a null record is entered too; the other order would
    // skip it and the failure would be tried again.
    if (!Enter(address, kind, fresh) || fresh == nullptr) {
        return {nullptr, nullptr, true};
    }
    return {fresh, b, false};
}

// Records of a list counted in steps of `step` bytes up to and including the first whose test
// says it ends it; `ended` tells whether one did.
uint32_t CountList(uint32_t address, uint32_t step, bool (*ends)(const uint8_t*), bool* ended) {
    *ended = false;
    uint32_t n = 0;
    while (n < kListLimit) {
        // Only the first read reports missing bytes. Later ones fail quietly, because the line
        // after the loop covers a list that runs off the image. Four bytes are enough for the end
        // test, so the last record counted may still lie partly outside the image.
        const uint8_t* b = n == 0 ? Bytes(address, 4) : ImageBytes(address + n * step, 4);
        if (b == nullptr) {
            break;
        }
        // Counted before the test, so the ending record is included: three labels and an end give
        // 4.
        n++;
        if (ends(b)) {
            *ended = true;
            return n;
        }
    }
    // With n at 0, Bytes has already printed its line.
    if (n != 0) {
        std::fprintf(stderr, "mobile brevast: the list at 0x%08X has no end within %u records\n", address, n);
    }
    return n;
}

// Bit 7 of the first byte is the sign of the big-endian 16-bit file number, so any negative file
// ends the list.
bool HighBitEnds(const uint8_t* b) {
    return (b[0] & 0x80) != 0;
}

void ConvertLabel(WidgetLabel* l, const uint8_t* b) {
    l->file = Be16(b);
    l->entry = Be16(b + 2);
    l->x = Be16(b + 4);
    l->y = Be16(b + 6);
    l->style.alignment = Be32(b + 8);
    l->style.font = b[12];
    l->style.spacing = b[13];
    l->style.line_spacing = b[14];
    l->style.spare = b[15];
    l->pulse = Be32(b + 16);
    for (int i = 0; i < 3; i++) {
        l->materials[i] = Material(Be32(b + 20 + 4 * i));
    }
}

// The braces fill the fields by position, so their order must stay that of WidgetImage's
// declaration.
void ConvertImage(WidgetImage* image, const uint8_t* b) {
    *image = {Be16(b), Be16(b + 2), Be16(b + 4), Be16(b + 6), Be16(b + 8), Be16(b + 10), Be16(b + 12), Be16(b + 14),
              Be16(b + 16), Be16(b + 18), {}, {}};
    for (int i = 0; i < 3; i++) {
        image->materials[i] = Material(Be32(b + 20 + 4 * i));
    }
}

// A list of 32-byte records, ended by the first whose first byte has bit 7 set; one more record
// than converted, which ends a list that was cut.
template <typename T>
T* ConvertList(uint32_t address, void (*convert)(T*, const uint8_t*)) {
    bool ended = false;
    uint32_t n = CountList(address, kListRecordBytes, HighBitEnds, &ended);
    if (n == 0) {
        return nullptr;
    }
    T* list = Allocate<T>(n + 1);
    if (list == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* b = Bytes(address + i * kListRecordBytes, kListRecordBytes);
        if (b == nullptr) {
            // The list is cut at the record that could not be read: a failure at i = 5 keeps
            // records 0 to 4 and puts the added end at list[5].
            n = i;
            ended = false;
            break;
        }
        convert(&list[i], b);
    }
    // A list that ended already carries its own negative file in the last converted record. One
    // cut at the limit has 256 records and gets its end at list[256].
    if (!ended) {
        list[n].file = -1;
    }
    return list;
}

template <typename T>
[[gnu::noinline]] T* ConvertAndEnterList(uint32_t address, uint32_t kind, void (*convert)(T*, const uint8_t*)) {
    // Entering after the conversion is enough here: labels and images refer only to materials, so
    // nothing can lead back to this list.
    T* list = ConvertList<T>(address, convert);
    return Enter(address, kind, list) ? list : nullptr;
}

// The lookup is inlined into each kind's function; the conversion is out of its way.
template <typename T>
[[gnu::always_inline]] inline T* ImportList(uint32_t address, uint32_t kind, void (*convert)(T*, const uint8_t*)) {
    void* record = nullptr;
    if (address == 0 || Cached(address, kind, &record)) {
        return static_cast<T*>(record);
    }
    return ConvertAndEnterList<T>(address, kind, convert);
}

void ConvertPart(WidgetFramePart* part, const uint8_t* b) {
    part->file = Be16(b);
    part->entry = Be16(b + 2);
    part->left = Be16(b + 4);
    part->top = Be16(b + 6);
    part->right = Be16(b + 8);
    part->bottom = Be16(b + 10);
    part->material = Material(Be32(b + 12));
}

WidgetFrame* ImportFrame(uint32_t address) {
    void* record = nullptr;
    if (address == 0 || Cached(address, kFrameKind, &record)) {
        return static_cast<WidgetFrame*>(record);
    }
    WidgetFrame* frame = nullptr;
    // If the bytes or the memory are lacking, frame stays null and is still entered below, as a
    // known failure.
    if (const uint8_t* b = Bytes(address, kFrameBytes); b != nullptr && (frame = Allocate<WidgetFrame>(1))) {
        ConvertPart(&frame->border, b);
        // Four corners of 8 bytes each fill bytes 16 to 47, between the border and the centre
        // part.
        for (int i = 0; i < 4; i++) {
            const uint8_t* c = b + 16 + 8 * i;
            frame->corners[i] = {Be16(c), Be16(c + 2), Be16(c + 4), Be16(c + 6)};
        }
        ConvertPart(&frame->centre, b + 48);
        frame->centre_s = Be16(b + 64);
        frame->centre_t = Be16(b + 66);
        frame->centre_texel_width = Be16(b + 68);
        frame->centre_texel_height = Be16(b + 70);
        frame->inner_left = Be16(b + 72);
        frame->inner_top = Be16(b + 74);
        frame->inner_right = Be16(b + 76);
        frame->inner_bottom = Be16(b + 78);
    }
    return Enter(address, kFrameKind, frame) ? frame : nullptr;
}

// A style of a widget's table, entered in the cache as soon as it is allocated.
WidgetStyle* ImportTableStyle(uint32_t address) {
    const Entered<WidgetStyle> style = EnterFresh<WidgetStyle>(address, kStyleKind, kStyleBytes);
    if (style.done) {
        return Part(style.record);
    }
    // Only a rise during this style's own conversion marks it. The count is never lowered again,
    // so the widget and the widget table above see the same rise.
    const uint32_t before = g_missing;
    mobile_import_style(style.record, style.bytes);
    MarkIncomplete(style.record, before);
    return style.record;
}

bool NegativeKeyEnds(const uint8_t* b) {
    return (b[0] & 0x80) != 0;
}

// The table itself is not cached: two widgets that name the same address get separate tables, but
// the styles in them are the same cached records.
const WidgetStyleEntry* ImportStyleTable(uint32_t address) {
    if (address == 0) {
        return nullptr;
    }
    bool ended = false;
    const uint32_t n = CountList(address, kTableEntryBytes, NegativeKeyEnds, &ended);
    if (n == 0) {
        return nullptr;
    }
    // An ended table reuses its ending record as the host end; a cut one needs an entry more. Key
    // 2 followed by FFFF gives n = 2 and two entries, of which the loop converts one; a table cut
    // at 256 gets 257.
    const uint32_t entries = ended ? n : n + 1;
    WidgetStyleEntry* table = Allocate<WidgetStyleEntry>(entries);
    if (table == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i + 1 < entries; i++) {
        const uint8_t* b = Bytes(address + i * kTableEntryBytes, kTableEntryBytes);
        if (b == nullptr) {
            // Ends the table early, keeping the styles converted so far.
            table[i].key = -1;
            return table;
        }
        table[i].key = Be16(b);
        table[i].style = ImportTableStyle(Be32(b + 4));
    }
    table[entries - 1].key = -1;
    return table;
}

}  // namespace

// Returns no status: a callback without host code shows only as a rise in g_missing, which the
// caller must compare. It serves both the style embedded in a widget and the separate styles of a
// table, and only the latter are cached, by their caller.
void mobile_import_style(WidgetStyle* s, const uint8_t* b) {
    s->enter = Code<WidgetEnterFn>(Be32(b));
    s->update = Code<WidgetUpdateFn>(Be32(b + 4));
    s->draw = Code<WidgetDrawFn>(Be32(b + 8));
    s->bounds = Code<WidgetBoundsFn>(Be32(b + 12));
    s->rect = {Be16(b + 16), Be16(b + 18), Be16(b + 20), Be16(b + 22)};
    s->blend_id = int32_t(Be32(b + 24));
    s->frame = ImportFrame(Be32(b + 28));
    s->selection = mobile_import_selection(Be32(b + 32));
    s->labels = mobile_import_labels(Be32(b + 36));
    s->images = mobile_import_images(Be32(b + 40));
}

Widget* mobile_import_widget(uint32_t address) {
    const Entered<Widget> w = EnterFresh<Widget>(address, kWidgetKind, kWidgetBytes);
    if (w.done) {
        return Part(w.record);
    }
    const uint32_t before = g_missing;
    w.record->init = Code<WidgetInitFn>(Be32(w.bytes));
    // The embedded style takes bytes 4 to 47, which leaves the table's address at 48.
    mobile_import_style(&w.record->style, w.bytes + 4);
    w.record->table = ImportStyleTable(Be32(w.bytes + 48));
    MarkIncomplete(w.record, before);
    return w.record;
}

// n is not part of the key: a later call for the same address gets the first call's result,
// whatever n it passes.
Widget** mobile_import_widget_table(uint32_t address, uint32_t n) {
    void* record = nullptr;
    if (address == 0 || Cached(address, kWidgetTableKind, &record)) {
        return static_cast<Widget**>(record);
    }
    Widget** table = Allocate<Widget*>(n + 1);
    const uint32_t before = g_missing;
    // The null test covers a failed allocation and also ends the loop once a widget is missing. An
    // entry of address 0 counts as missing, since importing it gives null.
    for (uint32_t i = 0; table != nullptr && i < n; i++) {
        const uint8_t* b = Bytes(address + 4 * i, 4);
        table[i] = b != nullptr ? mobile_import_widget(Be32(b)) : nullptr;
        if (table[i] == nullptr) {
            std::fprintf(stderr, "mobile brevast: the widget table at 0x%08X misses widget %u\n", address, i);
            table = nullptr;
        }
    }
    // A callback without host code would leave its screen without input: no table either.
    if (g_missing != before) {
        table = nullptr;
    }
    // A refused table is entered as null, so asking again gives null without repeating the lines.
    return Enter(address, kWidgetTableKind, table) ? table : nullptr;
}

WidgetSelection* mobile_import_selection(uint32_t address) {
    const Entered<WidgetSelection> entered = EnterFresh<WidgetSelection>(address, kSelectionKind, kSelectionBytes);
    if (entered.done) {
        return Part(entered.record);
    }
    WidgetSelection* s = entered.record;
    const uint8_t* b = entered.bytes;
    const uint32_t items = Be32(b);
    s->count = b[4];
    s->default_item = b[5];
    s->spare10[0] = b[6];
    s->spare10[1] = b[7];
    s->cursor_position = int32_t(Be32(b + 8));
    s->mask_position = int32_t(Be32(b + 12));
    s->flags = Be32(b + 16);
    s->callback = Code<WidgetChoiceFn>(Be32(b + 20));
    // Tells a callback that was not found from one that was never named; only the first makes the
    // selection incomplete. The items hold no callbacks, so this one test covers the whole record.
    if (s->callback == nullptr && Be32(b + 20) != 0) {
        g_incomplete.insert(s);
    }
    if (items == 0) {
        return s;
    }
    // The count is one byte, so this is at most 256 items. The last stays zero, with null labels
    // and images.
    WidgetSelItem* host = Allocate<WidgetSelItem>(uint32_t(s->count) + 1);
    if (host == nullptr) {
        // A count of 0 keeps users from indexing items, which stays null here.
        s->count = 0;
        return s;
    }
    for (uint32_t i = 0; i < s->count; i++) {
        const uint8_t* item = Bytes(items + i * kItemBytes, kItemBytes);
        if (item == nullptr) {
            // Only the items read in full are kept: if item 1 of 2 is missing, the count becomes
            // 1. The loop index stays below a one-byte count, so the cast loses nothing.
            s->count = uint8_t(i);
            break;
        }
        WidgetSelItem& h = host[i];
        h.spare0 = item[0];
        // Four single bytes, so there is no byte order to convert.
        std::memcpy(h.neighbours, item + 1, 4);
        h.spare5 = item[5];
        h.rect = {Be16(item + 6), Be16(item + 8), Be16(item + 10), Be16(item + 12)};
        h.spare14[0] = item[14];
        h.spare14[1] = item[15];
        h.labels = mobile_import_labels(Be32(item + 16));
        h.images = mobile_import_images(Be32(item + 20));
    }
    s->items = host;
    return s;
}

WidgetLabel* mobile_import_labels(uint32_t address) {
    return ImportList<WidgetLabel>(address, kLabelsKind, ConvertLabel);
}

WidgetImage* mobile_import_images(uint32_t address) {
    return ImportList<WidgetImage>(address, kImagesKind, ConvertImage);
}

namespace {

// A small record of n big-endian 16-bit values (a text style: one 32-bit value and four bytes).
template <typename T>
[[gnu::noinline]] T* ConvertAndEnterSmall(uint32_t address, uint32_t kind, uint32_t length,
                                          void (*convert)(T*, const uint8_t*)) {
    T* out = nullptr;
    // The order matters: nothing is allocated for bytes that are missing, and convert runs only
    // with both at hand.
    if (const uint8_t* b = Bytes(address, length); b != nullptr && (out = Allocate<T>(1))) {
        convert(out, b);
    }
    return Enter(address, kind, out) ? out : nullptr;
}

template <typename T>
[[gnu::always_inline]] inline T* ImportSmall(uint32_t address, uint32_t kind, uint32_t length,
                                             void (*convert)(T*, const uint8_t*)) {
    void* record = nullptr;
    if (address == 0 || Cached(address, kind, &record)) {
        return static_cast<T*>(record);
    }
    return ConvertAndEnterSmall<T>(address, kind, length, convert);
}

}  // namespace

WidgetRect* mobile_import_rect(uint32_t address) {
    // The record type is spelled out because it cannot be deduced from a lambda; once it is fixed,
    // the captureless lambda converts to the plain function pointer.
    return ImportSmall<WidgetRect>(address, kRectKind, 8, [](WidgetRect* r, const uint8_t* b) {
        *r = {Be16(b), Be16(b + 2), Be16(b + 4), Be16(b + 6)};
    });
}

WidgetSpriteRef* mobile_import_sprite_ref(uint32_t address) {
    return ImportSmall<WidgetSpriteRef>(address, kSpriteRefKind, 4, [](WidgetSpriteRef* r, const uint8_t* b) {
        *r = {Be16(b), Be16(b + 2)};
    });
}

WidgetTextStyle* mobile_import_text_style(uint32_t address) {
    // The same layout as the style inside a label, at bytes 8 to 15 there.
    return ImportSmall<WidgetTextStyle>(address, kTextStyleKind, 8, [](WidgetTextStyle* t, const uint8_t* b) {
        *t = {Be32(b), b[4], b[5], b[6], b[7]};
    });
}

// The cache is keyed by address, so finding an address from a host record means scanning every
// slot.
uint32_t mobile_widget_index(const Widget* widget, uint32_t base) {
    for (const Entry& e : g_cache) {
        // The null test matters because failed conversions are cached with a null record, which a
        // null widget would otherwise match.
        if (e.address != 0 && e.kind == kWidgetKind && e.record == widget && widget != nullptr) {
            // With base 0x8300D164, the widget at 0x8300D198 is 52 bytes on and gives 1. The base
            // must not lie above the widget, as the unsigned difference would wrap.
            return (e.address - base) / kWidgetBytes;
        }
    }
    return 0xFFFFFFFFu;
}

void* mobile_pass_pointer(void* pointer) {
    return pointer;
}

void mobile_import_set_lifter_for_tests(const MobileImportLifter* lifter) {
    // Only the pointer is kept, so the lifter must outlive its use, and all three of its functions
    // are called without a null test. Records already cached stay as they are, hence the separate
    // reset.
    g_lifter = lifter;
}

// Every pointer handed out before this call dangles afterwards, so cache, records and incomplete
// set have to be emptied together. The lifter stays set.
void mobile_import_reset_for_tests() {
    for (void* p : g_records) {
        std::free(p);
    }
    g_records.clear();
    std::memset(g_cache, 0, sizeof g_cache);
    g_full_reported = false;
    g_missing = 0;
    g_incomplete.clear();
}

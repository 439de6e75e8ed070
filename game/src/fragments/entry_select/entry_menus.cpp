// The entry select's menu records, laid out once as the fragment's data holds them.
#include "fragments/entry_select/entry_menus.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "fragments/entry_select/choice_window.h"

namespace {

// Builds a table of menu records on first use and hands out pointers to them by index. Each
// definition becomes a header with its lines directly behind it, in static storage with room for
// five lines, so a menu's address stays the same from then on. The choice window depends on that:
// it keeps the pointer and compares it to tell one menu from another.
struct MenuStore {
    alignas(ChoiceMenu) uint8_t bytes[offsetof(ChoiceMenu, lines) + 5 * sizeof(ChoiceLine)];
};

struct MenuDef {
    int16_t y;
    int16_t v_anchor;
    int16_t cancel;
    int16_t cancel_sound;
    std::initializer_list<ChoiceLine> lines;
};

const ChoiceMenu* Lay(MenuStore* store, const MenuDef& d) {
    const ChoiceMenu head{0, 0, 320, d.y, 0, d.v_anchor, 22, 22, 64, 40, 8, 0, 30, 0,
                          d.cancel, d.cancel_sound, int16_t(d.lines.size()), 15, {{0, 0, 0, 0}}};
    // The head's single zero line is only filler: this copy stops before it, and the real lines go
    // in at the same offset.
    std::memcpy(store->bytes, &head, offsetof(ChoiceMenu, lines));
    // The list's elements end with the local table in EntrySelect_GetMenu, so they must be copied.
    // At most five lines fit, which kMenuTeam0 uses up.
    std::memcpy(store->bytes + offsetof(ChoiceMenu, lines), d.lines.begin(), d.lines.size() * sizeof(ChoiceLine));
    return reinterpret_cast<const ChoiceMenu*>(store->bytes);
}

}  // namespace

const ChoiceMenu* EntrySelect_GetMenu(int32_t menu) {
    static MenuStore stores[kEntryMenuCount];
    static const ChoiceMenu* menus[kEntryMenuCount] = {};
    if (menu < 0 || menu >= kEntryMenuCount) {
        return nullptr;
    }
    // The first pointer stands for the whole table, as the loop below fills every menu in one
    // call.
    if (menus[0] == nullptr) {
        // The rows must keep the order of EntryMenu, since the index is the enum value. In
        // kMenuAnother, B answers -1 with sound 3, and the two lines answer 1 and -1.
        const MenuDef defs[kEntryMenuCount] = {
            {240, 0, 1, 147, {{33, 147, 1, 1}}},
            {240, 0, 1, 2, {{33, 2, 1, 1}}},
            {240, 0, 1, 2, {{34, 2, 1, 1}}},
            {255, -1, 1, 2, {{35, 2, 1, 1}}},
            {240, 0, -1, 3, {{66, 163, 1, 0}, {67, 3, -1, 0}}},
            {240, 0, -1, 3, {{31, 2, 0, 1}}},
            {255, -1, -1, 3, {{26, 147, 1, 0}, {27, 148, 3, 0}, {28, 149, 4, 0}, {29, 150, 5, 0}, {30, 151, 6, 0}}},
            {255, -1, -1, 3, {{26, 147, 2, 0}, {28, 149, 4, 0}, {29, 150, 5, 0}, {30, 151, 6, 0}}},
            {255, -1, -1, 3, {{26, 147, 1, 0}, {28, 149, 4, 0}, {29, 150, 5, 0}, {30, 151, 6, 0}}},
            {255, -1, -1, 3, {{26, 147, 1, 0}, {27, 148, 3, 0}, {28, 149, 4, 0}, {29, 150, 5, 0}}},
            {255, -1, -1, 3, {{26, 147, 2, 0}, {28, 149, 4, 0}, {29, 150, 5, 0}}},
            {255, -1, -1, 3, {{26, 147, 1, 0}, {28, 149, 4, 0}, {29, 150, 5, 0}}},
            {366, 0, -1, 3, {{82, 147, 3, 0}, {83, 3, -1, 0}, {84, 163, 4, 0}}},
            {200, 0, -1, 3, {{82, 147, 3, 0}, {83, 3, -1, 0}, {84, 163, 4, 0}}},
            {366, 0, -1, 3, {{79, 163, 2, 0}, {80, 163, 4, 0}, {81, 3, -1, 0}}},
            {200, 0, -1, 3, {{79, 163, 2, 0}, {80, 163, 4, 0}, {81, 3, -1, 0}}},
            {240, 0, -1, 3, {{68, 163, 1, 0}, {69, 3, -1, 0}}},
            {240, 0, -1, 2, {{96, 2, -1, 1}}},
            {240, 0, -1, 2, {{57, 2, -1, 1}}},
            {240, 0, -1, 2, {{58, 2, -1, 1}}},
        };
        for (int32_t k = 0; k < kEntryMenuCount; k++) {
            menus[k] = Lay(&stores[k], defs[k]);
        }
    }
    return menus[menu];
}

/*
 * Infers where fragments with no known ROM start lie, by walking the cartridge between two
 * fragments whose starts are given. Each accepted header declares a size, and that size leads to
 * the next header, so one refusal also refuses the rest of that run. fragment_find_in_gaps does
 * the walk and only reports; fragment_place_by_order writes the results into the range cells and a
 * copy of the link tables, then installs the copy. That copy is a single file-wide object, so a
 * later call that places images overwrites the tables installed before.
 */
#include "host/address/fragment_gaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "host/runtime/cart_rom.h"

namespace {

// The size of one fragment's link window, and so the largest size a header may declare.
constexpr uint32_t kSlotWindow = 0x100000;

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Rounds up to the next multiple of 16: 0x1234 becomes 0x1240, and 0x1240 stays.
uint64_t RoundUp16(uint64_t v) {
    return (v + 15) & ~uint64_t(15);
}

std::string Hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(v));
    return text;
}

std::string NameOf(uint32_t number, const FragmentOrderRow* row) {
    return row != nullptr && row->name != nullptr ? row->name : "fragment" + std::to_string(number);
}

// The fragment header at `at`, checked against the run: its declared size, or an empty `why`
// filled with the reason it cannot be the fragment.
struct Header {
    uint32_t declared = 0;
    // Empty when the header is accepted; otherwise declared stays 0.
    std::string why;
};

Header ReadHeader(const uint8_t* image, size_t size, uint64_t at, uint64_t bound, const FragmentOrderRow* row) {
    Header h;
    const std::string where = "the bytes at ROM " + Hex(at);
    // This comes first because the reads below reach byte 31 of the header.
    if (at + 32 > bound || at + 32 > size) {
        h.why = "no room for a header at ROM " + Hex(at) + " before " + Hex(bound);
        return h;
    }
    const uint8_t* p = image + at;
    if (std::memcmp(p, "PERS-SZP", 8) == 0) {
        h.why = where + " are a compressed file, whose stored length its header does not give";
        return h;
    }
    const uint32_t jump = Be32(p);
    if (!link_is_jump_stub(jump) || std::memcmp(p + 8, "FRAGMENT", 8) != 0) {
        h.why = where + " carry no fragment marker";
        return h;
    }
    const uint32_t loadable = Be32(p + 20);
    const uint32_t declared = Be32(p + 28);
    // A size below 32 could not hold the header itself, and one below the loadable size
    // contradicts it.
    if (declared < 32 || declared < loadable || declared > kSlotWindow) {
        h.why = "the header at ROM " + Hex(at) + " declares " + Hex(declared) + " bytes for " + Hex(loadable) +
                " loadable ones";
        return h;
    }
    if (at + declared > bound) {
        h.why = "the header at ROM " + Hex(at) + " declares " + Hex(declared) + " bytes, past " + Hex(bound);
        return h;
    }
    // Keeps only the 1 MiB window of the jump target, to compare with the row's link window.
    const uint32_t window = link_jump_target(0x80000000u, jump) & 0xFFF00000u;
    if (window < 0x81000000u) {
        h.why = "the header at ROM " + Hex(at) + " jumps into window " + Hex(window) + ", no fragment slot's";
        return h;
    }
    // A null row or a zero link address gives nothing to compare, so the window check is skipped.
    if (row != nullptr && row->link_address != 0) {
        if (window != (row->link_address & 0xFFF00000u)) {
            h.why = "the header at ROM " + Hex(at) + " jumps into window " + Hex(window) + ", not its link window " +
                    Hex(row->link_address & 0xFFF00000u);
            return h;
        }
    }
    h.declared = declared;
    return h;
}

}  // namespace

FragmentGapResult fragment_find_in_gaps(const FragmentOrderRow* rows, uint32_t count, const uint8_t* image,
                                        size_t size) {
    FragmentGapResult result;
    std::map<uint32_t, const FragmentOrderRow*> by_number;
    for (uint32_t i = 0; i < count; ++i) {
        if (rows[i].name != nullptr) {
            // The map orders the rows by number whatever their order in the table; of two rows
            // with the same number, the later one stays.
            by_number[rows[i].number] = &rows[i];
        }
    }
    if (image == nullptr) {
        return result;
    }
    // The anchors: the fragments whose start the map gives, by number.
    std::vector<const FragmentOrderRow*> anchors;
    for (const auto& [number, row] : by_number) {
        // A start of 0 means not known.
        if (row->rom_start != 0) {
            anchors.push_back(row);
        }
    }
    // A run needs an anchor at both ends, so fragments before the first anchor or after the last
    // appear in neither list.
    for (size_t a = 0; a + 1 < anchors.size(); ++a) {
        const FragmentOrderRow* anchor = anchors[a];
        const FragmentOrderRow* next = anchors[a + 1];
        const uint64_t bound = next->rom_start;
        const bool end_given = anchor->rom_end != 0;
        const bool gap_follows = next->number > anchor->number + 1;
        if (!gap_follows && end_given) {
            continue;  // nothing between them, nothing to find
        }
        const std::string bound_text = next->name + std::string(" at ") + Hex(bound);
        // The fragments of the run after the anchor, missing numbers included, refused from the
        // first that cannot be accepted on.
        auto refuse_rest = [&](uint32_t from, const std::string& why) {
            // Numbers without a row are passed over, as there is nothing to report them against.
            for (uint32_t n = from; n < next->number; ++n) {
                const auto it = by_number.find(n);
                if (it != by_number.end()) {
                    result.refused.push_back({it->second, why});
                }
            }
        };
        if (bound <= anchor->rom_start || (end_given && anchor->rom_end > bound)) {
            refuse_rest(anchor->number + 1, "the given ranges of " + std::string(anchor->name) + " and " + next->name +
                                                " are not in fragment order");
            continue;
        }
        uint64_t cursor;
        std::string after;
        // A given end that reaches the next anchor leaves no room for the fragments between, so
        // the anchor's declared size is used instead: start 0x1000 with 0x7F8 declared puts the
        // cursor at 0x1800.
        if (end_given && anchor->rom_end < bound) {
            cursor = anchor->rom_end;
            after = "at the end of " + std::string(anchor->name) + "'s range";
        } else {
            const Header h = ReadHeader(image, size, anchor->rom_start, bound, nullptr);
            if (!h.why.empty()) {
                // An anchor whose end was given keeps it; only the fragments after it are refused.
                if (!end_given) {
                    result.refused.push_back({anchor, h.why});
                }
                refuse_rest(anchor->number + 1, std::string(anchor->name) + " before it is not known");
                continue;
            }
            cursor = RoundUp16(anchor->rom_start + uint64_t(h.declared));
            if (!end_given) {
                // Rounding can step past the next anchor, so the end is held to bound.
                result.found.push_back({anchor, anchor->rom_start, uint32_t(std::min<uint64_t>(cursor, bound)),
                                        "its end from its declared " + Hex(h.declared) + " bytes, before " + bound_text});
            }
            after = "after " + std::string(anchor->name) + "'s declared " + Hex(h.declared) + " bytes";
        }
        for (uint32_t n = anchor->number + 1; n < next->number; ++n) {
            const auto it = by_number.find(n);
            // A number with no row must still have a valid header here, because its size is needed
            // to step over it.
            const FragmentOrderRow* row = it != by_number.end() ? it->second : nullptr;
            const Header h = ReadHeader(image, size, cursor, bound, row);
            if (!h.why.empty()) {
                if (row != nullptr) {
                    result.refused.push_back({row, h.why});
                }
                refuse_rest(n + 1, NameOf(n, row) + " before it is not known");
                break;
            }
            const uint64_t end = std::min<uint64_t>(RoundUp16(cursor + uint64_t(h.declared)), bound);
            if (row != nullptr) {
                result.found.push_back({row, uint32_t(cursor), uint32_t(end),
                                        after + ", its own " + Hex(h.declared) + " before " + bound_text});
            }
            after = "after " + NameOf(n, row) + "'s declared " + Hex(h.declared) + " bytes";
            // If this reaches bound while numbers remain, the next ReadHeader finds no room and
            // refuses the rest.
            cursor = end;
        }
    }
    return result;
}

namespace {

// The copy of the tables with the found images' keys replaced, for the run.
struct PlacedTables {
    // Points into the three vectors beside it, which must not change while these tables are
    // installed.
    LinkTables tables{};
    std::vector<GameImageRow> images;
    std::vector<FragmentRegistryRow> registry;
    std::vector<LinkedFunctionRow> linked;
};
PlacedTables g_placed;

}  // namespace

FragmentGapResult fragment_place_by_order(const LinkTables* tables) {
    if (tables == nullptr) {
        return {};
    }
    FragmentGapResult result =
        fragment_find_in_gaps(tables->fragment_order, tables->fragment_order_count, cart_rom_data(), cart_rom_size());
    std::map<uint32_t, uint32_t> keys;  // kLinkRomNotPlaced + image index -> the found start
    for (const FragmentFinding& f : result.found) {
        std::fprintf(stderr, "[fragment] %s: ROM 0x%X-0x%X inferred: %s\n", f.row->name, f.rom_start, f.rom_end,
                     f.how.c_str());
        // Written for each found fragment with range cells, even when no image key changes.
        if (f.row->range != nullptr) {
            f.row->range[0] = f.rom_start;
            f.row->range[1] = f.rom_end;
        }
        // Only images still holding a placeholder key are moved; a negative image index means
        // there is no image to move.
        if (f.row->image >= 0 && uint32_t(f.row->image) < tables->image_count &&
            tables->images[f.row->image].rom_offset >= kLinkRomNotPlaced) {
            keys[tables->images[f.row->image].rom_offset] = f.rom_start;
        }
    }
    for (const FragmentRefusal& r : result.refused) {
        std::fprintf(stderr, "[fragment] %s: not known: %s\n", r.row->name, r.why.c_str());
    }
    // With no key to replace, the installed tables stay as they are.
    if (keys.empty()) {
        return result;
    }
    // The same mapping goes over images, registry and linked functions, so their keys keep
    // matching; keys not in the map pass through.
    auto placed = [&](uint32_t rom) {
        const auto it = keys.find(rom);
        return it != keys.end() ? it->second : rom;
    };
    PlacedTables& p = g_placed;
    p.tables = *tables;
    p.images.assign(tables->images, tables->images + tables->image_count);
    for (GameImageRow& row : p.images) {
        row.rom_offset = placed(row.rom_offset);
    }
    p.registry.clear();
    for (const FragmentRegistryRow* r = tables->registry; r != nullptr && r->name != nullptr; ++r) {
        p.registry.push_back(*r);
        p.registry.back().rom_offset = placed(r->rom_offset);
    }
    // The loop stops before the null-named end row, so the copy needs its own.
    p.registry.push_back({0, 0, nullptr, nullptr});
    p.linked.assign(tables->linked_functions, tables->linked_functions + tables->linked_function_count);
    for (LinkedFunctionRow& row : p.linked) {
        row.rom_offset = placed(row.rom_offset);
    }
    // New keys can leave rows out of order, so they are sorted again by ROM offset, then address.
    std::sort(p.linked.begin(), p.linked.end(), [](const LinkedFunctionRow& a, const LinkedFunctionRow& b) {
        return a.rom_offset != b.rom_offset ? a.rom_offset < b.rom_offset : a.address < b.address;
    });
    // Taken once the vectors are complete, since growth could move their storage.
    p.tables.images = p.images.data();
    p.tables.registry = p.registry.data();
    p.tables.linked_functions = p.linked.data();
    link_install(&p.tables);
    return result;
}

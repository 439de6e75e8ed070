/*
 * Lifts the images in index order with an observer installed, so that the conversion itself turns
 * up the code pointers lacking host code. The misses gather in a local vector and are printed only
 * after lifting ends, with the image and symbol they lie in. Two table scans then add symbols
 * without an address and functions without a host pointer. The closing line prints the same totals
 * the caller gets back.
 */
#include "host/address/link_report.h"

#include <set>
#include <utility>
#include <vector>

#include "host/address/lift.h"
#include "host/address/link_tables.h"

namespace {

struct Miss {
    LiftCodeMiss kind;
    uint32_t where;
    uint32_t value;
};

void collect(LiftCodeMiss kind, uint32_t where, uint32_t value, void* context) {
    static_cast<std::vector<Miss>*>(context)->push_back({kind, where, value});
}

const char* kind_text(LiftCodeMiss kind) {
    switch (kind) {
        case LiftCodeMiss::CodeMember: return "code member";
        case LiftCodeMiss::ValueNoData: return "pointer or value naming no data";
        case LiftCodeMiss::StubTarget: return "J stub target";
    }
    return "?";
}

// The image whose bytes hold address: its data range's, else the image of its window.
const char* image_of(uint32_t address) {
    const DataRangeRow* range = link_find_range(address);
    const char* name = link_image_name(range != nullptr ? int32_t(range->image) : link_image_by_window(address));
    return name != nullptr ? name : "?";
}

// The greatest symbol start at or below address, 0 when none.
uint32_t nearest_symbol(uint32_t address) {
    const LinkTables& t = link_tables();
    // Needs symbol_starts in ascending order: entries before low are <= address, entries from high
    // on are greater. With starts 0x100, 0x200, 0x300 and address 0x250, low ends at 2 and the
    // result is entry 1, 0x200.
    uint32_t low = 0, high = t.symbol_start_count;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (t.symbol_starts[mid] <= address) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low == 0 ? 0 : t.symbol_starts[low - 1];
}

}  // namespace

LinkReportCounts link_report_write(std::FILE* out) {
    const LinkTables& t = link_tables();
    std::vector<Miss> misses;
    lift_set_miss_observer(collect, &misses);
    for (uint32_t i = 0; i < t.image_count; ++i) {
        // Rewrites the lifted copies from the image bytes, so changes made to them since are lost.
        lift_image(int32_t(i));
    }
    // The observer's context points at the local vector, so it must be detached before this
    // function returns.
    lift_set_miss_observer(nullptr, nullptr);

    LinkReportCounts counts{};
    std::set<std::pair<uint32_t, uint32_t>> seen;
    for (const Miss& m : misses) {
        // The kind is not part of the key: a repeat of the same place and value is dropped, and
        // the first kind met is the one printed.
        if (!seen.insert({m.where, m.value}).second) {
            continue;
        }
        ++counts.code_pointers;
        const uint32_t symbol = nearest_symbol(m.where);
        std::fprintf(out, "code pointer 0x%08X at 0x%08X (%s, symbol 0x%08X+0x%X): %s without host code\n", m.value,
                     m.where, image_of(m.where), symbol, m.where - symbol, kind_text(m.kind));
    }
    for (uint32_t i = 0; i < t.unplaced_symbol_count; ++i) {
        std::fprintf(out, "no address yet: %s\n", t.unplaced_symbols[i]);
        ++counts.unplaced;
    }
    for (uint32_t i = 0; i < t.function_count; ++i) {
        if (t.functions[i].function == nullptr) {
            std::fprintf(out, "no host code: function 0x%08X (%s)\n", t.functions[i].address,
                         image_of(t.functions[i].address));
            ++counts.without_host;
        }
    }
    std::fprintf(out, "%u code pointers without host code, %u symbols without an address, %u functions without host code\n",
                 counts.code_pointers, counts.unplaced, counts.without_host);
    return counts;
}

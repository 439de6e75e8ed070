/*
 * Converts flag fields to number lists and back, checks the shape of the box list and places names
 * without touching the bytes behind them.
 */
#include "host/save/GbSaveParts.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace brevast_save {

Json DecodeFlags(const uint8_t* flags, int highest) {
    Json list = Json::array();
    // Numbers start at 1 and bits at 0: number 10 is bit 1 of byte 1.
    for (int n = 1; n <= highest; n++) {
        if (flags[(n - 1) >> 3] & (1u << ((n - 1) & 7))) {
            list.push_back(n);
        }
    }
    return list;
}

void PutFlagSet(uint8_t* flags, size_t size, int highest, const std::set<int64_t>& numbers) {
    std::memset(flags, 0, size);
    for (int64_t n : numbers) {
        if (n >= 1 && n <= highest) {
            flags[(n - 1) >> 3] |= uint8_t(1u << ((n - 1) & 7));
        }
    }
}

void CheckBoxes(const Json& document, size_t count) {
    const Json& boxes = document.at("boxes");
    if (!boxes.is_array() || boxes.size() != count ||
        !std::all_of(boxes.begin(), boxes.end(), [](const Json& b) { return b.is_array(); })) {
        throw Error("boxes must be a list of " + std::to_string(count) + " lists");
    }
}

// Whatever the field held after the 0x50 terminator stays, so leftover bytes there survive a
// rewrite.
void PutNameUpToEnd(uint8_t* field, const uint8_t* name, size_t size) {
    for (size_t i = 0; i < size && i < 11; i++) {
        field[i] = name[i];
        if (name[i] == 0x50) {
            break;
        }
    }
}

}  // namespace brevast_save

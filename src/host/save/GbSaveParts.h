#pragma once

// What the first- and second-generation battery save documents share: the owned and seen flag
// fields, the box-shape check and the
// placing of a name up to its terminator.

#include <cstdint>
#include <set>
#include <vector>

#include "host/save/SaveValue.h"

namespace brevast_save {

// Species 1..highest flagged in a field of (highest + 7) / 8 bytes, bit (n - 1) & 7 of byte
// (n - 1) >> 3; PutFlagSet clears the field and sets the numbers 1..highest of the set (others
// would land outside it or on nothing, so they are ignored).
Json DecodeFlags(const uint8_t* flags, int highest);
void PutFlagSet(uint8_t* flags, size_t size, int highest, const std::set<int64_t>& numbers);

// Refuses a document whose "boxes" is not a list of `count` lists.
void CheckBoxes(const Json& document, size_t count);

// The bytes of an 11-byte name field up to and including its terminator (all of them without one).
void PutNameUpToEnd(uint8_t* field, const uint8_t* name, size_t size);

}  // namespace brevast_save

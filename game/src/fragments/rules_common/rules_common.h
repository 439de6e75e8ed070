// What the rule viewer (fragment83) and the rule editor (fragment82) share: the named accessors of
// a rules record's flag word, the species-set bit routines, the custom rule sets of save block
// type 24 as the editor's working list (loading, saving, the byte-exact change check) and the
// defaults of a new set.
//
// The RulesRecord and the stored form of block type 24 are the data layer's (data/rules.h,
// data/save_entries.h); the flag word is in host order for presets and custom sets alike, so
// every reader goes through the accessors below. Game main thread only.
#pragma once

#include <cstdint>

#include "data/rules.h"

// ---- The flag word, by name ----

inline bool RulesFlags_FewerThanSixAllowed(const RulesRecord* r) { return Rules_TestFlag(r, RulesFlag::FewerThanSix); }
inline bool RulesFlags_SameSpeciesAllowed(const RulesRecord* r) { return Rules_TestFlag(r, RulesFlag::SameSpecies); }
inline bool RulesFlags_SameItemAllowed(const RulesRecord* r) { return Rules_TestFlag(r, RulesFlag::SameItem); }
inline bool RulesFlags_RuleFlagD(const RulesRecord* r) { return Rules_TestFlag(r, RulesFlag::RuleFlagD); }
inline bool RulesFlags_RuleFlagE(const RulesRecord* r) { return Rules_TestFlag(r, RulesFlag::RuleFlagE); }
inline bool RulesFlags_HeldItemsAllowed(const RulesRecord* r) { return Rules_TestFlag(r, RulesFlag::HeldItemsAllowed); }

// ---- Species sets: 32 bytes, species n (1-251) at bit n - 1 from the top bit of byte 0 ----

constexpr int32_t kRulesSpeciesCount = 251;
constexpr uint32_t kRulesSpeciesSetSize = 32;

// 1 when species n is in the set; species 0 (and anything outside 1-256) gives 0.
int32_t RulesBits_Test(const uint8_t* bits, int32_t n);
// Flips species n; species 0 (and anything outside 1-256) changes nothing.
void RulesBits_Toggle(uint8_t* bits, int32_t n);
// Inverts all 32 bytes; the five bits past species 251 flip too and mean nothing.
void RulesBits_InvertAll(uint8_t* bits);
// The species of the set: bytes 0-30 and the top three bits of byte 31.
int32_t RulesBits_Count(const uint8_t* bits);

// ---- The custom rule sets ----

constexpr int32_t kCustomRuleSetMax = 8;
constexpr uint32_t kRuleNameSize = 20;
constexpr int16_t kRulesCustomKind = 14;

// The editor's working list: the count (0-8), then eight records, those past the count all zero.
struct CustomRuleList {
    uint8_t count;
    RulesRecord sets[kCustomRuleSetMax];
};

// The working list, the names shown in the set list and the copy taken when the list was read.
struct CustomRuleWork {
    CustomRuleList list;
    char names[kCustomRuleSetMax][kRuleNameSize];
    CustomRuleList original;
};

// Reads block type 24 of the open save bank 3: at most eight sets whatever the stored count, each
// name cut at 19 characters and a terminator; fills the name table and the comparison copy.
// Returns the count read (0 when the block cannot be opened).
int32_t RuleEditor_LoadList(CustomRuleWork* work);
// Writes the first count sets back in order through a write handle, which seals the element in
// the bank's memory; the flash is written later by whoever saves the bank. False when the block
// cannot be opened.
bool RuleEditor_SaveList(const CustomRuleWork* work);
// 1 when the list differs from the copy taken at load, byte for byte (count and all eight records,
// those past the count included); 0 otherwise.
int32_t CustomRules_Changed(const CustomRuleWork* work);

// The values a new set starts with: limit 300, kind 14, levels 1-100, every species, six needed
// (the lowest three summed), same species and same item off, flag E and held items on, flag D as
// the record had it.
void RuleEditor_SetDefaults(RulesRecord* record);

// The VS record: the session's two-sided team record (TeamPairRecord, the mobile link's battle
// card) as the VS record maker reads and writes it, through accessors on its bytes: per side the
// handheld trainer name, the battle name, the six stored creatures, the AI record and the three
// chosen members; the VS-data byte, the long name (the card's title), the marker and the checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/session.h"

using VsRecord = TeamPairRecord;

constexpr uint32_t kVsRecordSize = 1168;
constexpr uint32_t kVsSideSize = 476;
constexpr uint32_t kVsBattleNameSize = 22;
constexpr uint32_t kVsLongNameSize = 32;
constexpr uint32_t kVsAiRecordSize = 68;
constexpr uint32_t kVsDataByte = 1059;
constexpr uint32_t kVsLongName = 1128;
constexpr uint32_t kVsMarkerOffset = 1164;
constexpr uint32_t kVsChecksumOffset = 1166;
constexpr uint16_t kVsMarker = 0x3350;
constexpr uint16_t kVsChecksumBase = 131;
static_assert(sizeof(VsRecord) == kVsRecordSize);
static_assert(offsetof(TeamPairHalf, second_name) == 13 && offsetof(TeamPairHalf, creatures) == 40);
static_assert(offsetof(TeamPairHalf, side_block) == 400 && offsetof(TeamPairHalf, chosen) == 468);

inline uint8_t* VsRecord_Bytes(VsRecord* r) {
    return reinterpret_cast<uint8_t*>(r);
}
inline const uint8_t* VsRecord_Bytes(const VsRecord* r) {
    return reinterpret_cast<const uint8_t*>(r);
}
// Side s (0, 1): its 10-byte handheld trainer name, battle name, creatures, AI record, chosen.
inline const uint8_t* VsRecord_TrainerName(const VsRecord* r, int32_t s) {
    return r->halves[s & 1].name;
}
inline uint8_t* VsRecord_BattleName(VsRecord* r, int32_t s) {
    return r->halves[s & 1].second_name;
}
inline const CreatureStored* VsRecord_Creature(const VsRecord* r, int32_t s, int32_t i) {
    return &r->halves[s & 1].creatures[i];
}
inline uint8_t* VsRecord_AiRecord(VsRecord* r, int32_t s) {
    return r->halves[s & 1].side_block;
}
inline uint8_t VsRecord_Chosen(const VsRecord* r, int32_t s, int32_t k) {
    return r->halves[s & 1].chosen[k];
}
inline bool VsRecord_HasVsData(const VsRecord* r) {
    return VsRecord_Bytes(r)[kVsDataByte] != 0;
}
inline uint8_t* VsRecord_LongName(VsRecord* r) {
    return VsRecord_Bytes(r) + kVsLongName;
}
inline uint16_t VsRecord_Word(const VsRecord* r, uint32_t offset) {
    uint16_t v;
    std::memcpy(&v, VsRecord_Bytes(r) + offset, sizeof v);
    return v;
}
inline void VsRecord_SetWord(VsRecord* r, uint32_t offset, uint16_t v) {
    std::memcpy(VsRecord_Bytes(r) + offset, &v, sizeof v);
}
inline uint16_t VsRecord_Marker(const VsRecord* r) {
    return VsRecord_Word(r, kVsMarkerOffset);
}
inline uint16_t VsRecord_Checksum(const VsRecord* r) {
    return VsRecord_Word(r, kVsChecksumOffset);
}
// 131 plus the sum of bytes 0-1163, 16 bits.
inline uint16_t VsRecord_ComputeChecksum(const VsRecord* r) {
    uint32_t sum = kVsChecksumBase;
    const uint8_t* p = VsRecord_Bytes(r);
    for (uint32_t i = 0; i < kVsMarkerOffset; i++) {
        sum += p[i];
    }
    return uint16_t(sum);
}
// The marker and the checksum in place.
inline void VsRecord_Seal(VsRecord* r) {
    VsRecord_SetWord(r, kVsMarkerOffset, kVsMarker);
    VsRecord_SetWord(r, kVsChecksumOffset, VsRecord_ComputeChecksum(r));
}

// A Game Boy cartridge as the VS record maker's carrier: its mark and block live in the companion
// file's "VSCR" section (a 32-byte mark, then a 1,184-byte block), never in the battery save, and
// a card whose companion holds the section (mark and length right) reads as kind 13 from
// GbCart_GetKind, while the slot keeps its edition for every part of its save. Game main thread
// only.
#pragma once

#include <cstdint>

constexpr int32_t kGbCartCarrierKind = 13;
constexpr uint32_t kGbCartCarrierMarkSize = 32;
constexpr uint32_t kGbCartCarrierBlockSize = 1184;

// Checks that the port still holds its loaded cartridge (else the fatal cartridge error), then
// writes the section with the mark and a zeroed block: 1 and kind 13 when the file took it, 0
// (the kind unchanged) when it did not or the port holds no loaded cartridge.
int32_t GbCart_InitCarrier(int32_t port);
// A carrier's VS data: reads nothing (the record keeps its contents) and answers 0.
int32_t GbCart_ReadCarrierData(int32_t port, void* record);
// The mark the section begins with.
const uint8_t* GbCart_CarrierMark();

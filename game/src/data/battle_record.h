// The battle record on the session's team pair.
#pragma once

#include <cstdint>

struct BattleParams;

// The battle record (two 476-byte side blocks, the session's team pair) as the order screen writes
// and replays it: a side's three order bytes stored, the record filled from the battle parameters,
// and a side's order byte n (the three, then the bytes after them; -1 past the block).
void BattleRecord_SetOrder(void* record, int32_t side, const int8_t* order);
void BattleRecord_Fill(void* record, const BattleParams* params);
int32_t BattleRecord_GetOrderByte(const void* record, int32_t side, int32_t n);

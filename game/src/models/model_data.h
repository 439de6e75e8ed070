// Reading the game's model data by console address: the bytes at an address only when all of them
// lie inside the blob slot (a loaded model file) or the lifted copy that holds them, and whether
// they are kept big-endian there. Game threads only.
#pragma once

#include <cstdint>

// The host pointer of `bytes` bytes at a console address, or null when the address does not
// resolve or the bytes run past the end of what holds them (host memory is taken as it is).
const uint8_t* ModelData_Span(uint32_t address, uint64_t bytes);
// The bytes readable from there (0 when the address does not resolve).
uint64_t ModelData_Available(uint32_t address);
// True for data kept in the console's byte order (a blob slot or raw lifted bytes).
bool ModelData_IsBigEndian(const void* pointer);

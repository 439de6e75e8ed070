// Cartridge loaders: range reads in 4,096-byte pieces through the DMA thread, file loads that
// recognise compressed files ("PERS-SZP") and pictures ("PRES-JPEG") by their first eight bytes,
// the handle table for 32-bit fields that refer to host memory, and the ROM table of the main
// archives (the archives themselves are archive.h). Every loader answers null on heap exhaustion,
// freeing what it made; a compressed file whose stream breaks answers null with "[rom] compressed
// file: <why>".
#pragma once

#include <cstddef>
#include <cstdint>

#include "heap.h"
#include "libultra/os_message.h"

// False (with one "[dma]" line) when a piece could not be posted.
bool Rom_Read(void* destination, uint32_t start, uint32_t end, uint32_t ignored);
void* Rom_ReadInto(HeapArena* arena, uint32_t start, uint32_t end, uint32_t ignored, uint32_t size, int side);
void* Rom_LoadFile(uint32_t start, uint32_t end, int side, uint32_t ignored);
void* Rom_LoadFileInto(HeapArena* arena, uint32_t start, uint32_t end);

// PERS-SZP header words at 8-20, in host order after Szp_SwapHeader.
struct SzpFile {
    char magic[8];
    uint32_t stream_offset;
    uint32_t decompressed_size;
    uint32_t total_size;
    uint32_t patch_count;
};
void Szp_SwapHeader(void* file);
// Decodes the (swapped) file into destination; the decoder stays inside the file's heap block
// and the destination's block (or total size bytes when the destination is not a heap block).
// False when the stream is malformed.
bool Szp_Decompress(void* file, void* destination);
void* Szp_DecompressInto(HeapArena* arena, void* file_block, void* file, int side);
// Decodes a stream whose input and output bounds are known; false when malformed.
bool Yay0_Decompress(const void* stream, size_t stream_size, void* destination, size_t destination_size);

struct PicFile {
    char magic[8];
    uint32_t stream_offset;
    uint32_t pixel_size;
};
void Jpeg_SwapHeader(void* file);
// Bytes produced (512 per 16x16 macroblock), or 0. stream_size bounds every read.
uint32_t Jpeg_Decode(void* destination, uint32_t length, const void* stream, size_t stream_size);
void* Jpeg_DecodeInto(HeapArena* arena, void* file_block, void* file, int side);

// Handles from 1; 0 for null or when all 65,535 are taken. A released handle is given out again.
uint32_t handle_from_pointer(void* pointer);
void* handle_to_pointer(uint32_t handle);
void handle_release(uint32_t handle);
void handle_reset_for_tests();

// The language code's hook over the table (entries, count); null does nothing.
void RomTable_SetLanguageHook(void (*hook)(uint32_t* table, int count));
void RomTable_Load();
uint32_t RomTable_GetOffset(uint32_t n);
// Word n as the cartridge has it (before the language hook); 0 before the table is loaded.
uint32_t RomTable_GetCartridgeOffset(uint32_t n);

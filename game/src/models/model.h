// The model archive (archive 12, opened never-cached by the shared asset context) and the preload
// table. A model file is a data-only fragment whose console entry routine answers its model
// header; the header's word at 8 names the table of geo layouts, from which the graphics layer
// builds a model's node graph. Geo-table words are read only inside the model file's image.
// Game threads only, under the run token.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/heap.h"

constexpr int32_t kPreloadRows = 227;

struct PreloadRow {
    void* model;
    uint32_t geo_address;
    uint32_t heap_used;
};
struct PreloadTable {
    PreloadRow rows[kPreloadRows];
    uint32_t total;
    uint32_t pad;
};
static_assert(sizeof(PreloadTable) == 3640);

void* ModelArchive_LoadFile(int32_t n);
void* ModelArchive_LoadFileInArena(HeapArena* arena, int32_t n);
uint32_t ModelArchive_GetGeoAddress(int32_t n, int32_t i);
uint32_t ModelArchive_GetFirstGeoAddress(int32_t n);
void* ModelArchive_BuildGeo(HeapArena* arena, int32_t n, int32_t i);
void* ModelArchive_BuildFirstGeo(HeapArena* arena, int32_t n);
void* ModelArchive_BuildGeoTinted(HeapArena* arena, int32_t n, int32_t i, int32_t shift);
void* ModelArchive_BuildFirstGeoTinted(HeapArena* arena, int32_t n, int32_t shift);

PreloadTable* Preload_InitTable(HeapArena* arena, PreloadTable* table);
// The list ends at the first value with bit 15 set, after `count` entries (the list's storage) or
// after kPreloadRows entries, whichever comes first.
void Preload_LoadFiles(PreloadTable* table, const uint16_t* list, size_t count);
void Preload_LoadFile(PreloadTable* table, int32_t n);
uint32_t Preload_GetGeoAddress(const PreloadTable* table, uint32_t n);
void* Preload_GetModel(const PreloadTable* table, uint32_t n);

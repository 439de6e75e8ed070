/*
 * Loads models, parts, curves and extra data on a loader thread and installs the results in a
 * ModelLoader context. A request call allocates a LoaderRequest, posts it to the shared queue and
 * sets the pending bit of its kind; the thread serves it and sends it back on the context's queue
 * for that kind. A poll or wait receives the reply, and ModelLoader_InstallReply updates the
 * context, clears the bit and frees the request. The pending bit limits a context to one request
 * of a kind at a time. Curves go into the space left behind an installed model, so a model has to
 * be installed first.
 */
#include "models/model_loader.h"

#include <cstdio>
#include <cstring>

#include "game_link.h"
#include "kernel/archive.h"
#include "kernel/fragment.h"
#include "kernel/game_os.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "kernel/sched.h"
#include "data/model_table.h"
#include "pending/pending.h"
#include "port/address/address.h"

namespace {

constexpr int32_t kRequestSlots = 8;

OSThread g_thread;
OSMesgQueue g_requests;
OSMesg g_request_slots[kRequestSlots];
uint8_t* g_scratch;
RomArchive* g_models;    // archive 6
RomArchive* g_parts;     // archive 5
RomArchive* g_curves;    // archive 7
RomArchive* g_colors;    // archive 14
RomArchive* g_extra;     // archive 8

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) {
        p[i] = uint8_t(v >> (24 - 8 * i));
    }
}

// Works for a multiple that is not a power of two as well. With 1024, 1025 becomes 2048 and 1024
// stays.
uint32_t RoundUp(uint64_t v, uint32_t to) {
    return uint32_t((v + to - 1) / to * to);
}

// Archive n of the ROM table, index only and never reused; none when the table names none.
RomArchive* Open(uint32_t n) {
    const uint32_t offset = RomTable_GetOffset(n);
    return offset != 0 ? Archive_Open(offset, 0, 1, 1) : nullptr;
}

void ServeModel(LoaderRequest* r) {
    HeapArena* arena = Heap_InitArena(r->destination, r->size);
    void* image = Asset_LoadArchiveEntry(arena, nullptr, g_models, uint32_t(r->number), g_scratch, kLoaderScratchSize);
    auto* m = image != nullptr ? ModelDescriptor_Parse(arena, image, r->hue, r->index, r->color_kind) : nullptr;
    r->result = m;
    // size changes its meaning here: it arrives as the buffer's capacity and goes back as the
    // bytes taken. ModelLoader_InstallReply starts the free space at this figure; 3000 bytes used
    // give 3032, rounded up to 3072.
    r->size = RoundUp(arena->used + 32, 1024);
    // The replacement colour tables of a model without an alternate hue, read through the scratch
    // buffer here on the loader thread, so the buffer has this one user.
    if (m != nullptr && r->color_kind == 1 && m->graphs != nullptr && m->geo_count > 0) {
        // The entry is read straight over the colour data of the first graph, hence the null arena
        // and the ready destination.
        if (void* colors = Model_FindColorData(m->graphs[0])) {
            Asset_LoadArchiveEntry(nullptr, colors, g_colors, uint32_t(r->number), g_scratch, kLoaderScratchSize);
        }
    }
}

// result arrives as the caller's output table and goes back unchanged. The ids end at -1, and the
// first one that cannot be loaded or converted ends the loop early. A null follows the last list
// stored, so the table needs one slot more than there are ids: {5, 9, -1} fills slots 0 and 1 and
// puts the null in slot 2.
void ServeParts(LoaderRequest* r) {
    HeapArena* arena = Heap_InitArena(r->destination, r->size);
    auto** output = static_cast<PartsEntry**>(r->result);
    int32_t i = 0;
    for (; r->data != nullptr && r->data[i] != -1; i++) {
        auto* file = static_cast<uint8_t*>(
            Asset_LoadArchiveEntry(arena, nullptr, g_parts, uint32_t(r->data[i]), g_scratch, kLoaderScratchSize));
        PartsEntry* list = file != nullptr ? parts_list_convert(arena, file + 32) : nullptr;
        if (list == nullptr) {
            break;
        }
        PartsList_BuildGraphs(arena, list);
        output[i] = list;
    }
    if (output != nullptr) {
        output[i] = nullptr;
    }
    r->size = uint32_t(arena->used + 32);
}

// The curve archive of a model: its header and index, read into the arena and brought to host
// order, based at its cartridge address.
RomArchive* CurveArchive(HeapArena* arena, int32_t model) {
    if (g_curves == nullptr || model < 0 || uint32_t(model) >= g_curves->count) {
        return nullptr;
    }
    // Archives are nested here: entry `model` of g_curves is itself an archive, so its cartridge
    // address is the outer base plus that entry's offset.
    const uint32_t at = g_curves->base + g_curves->entries[model].offset;
    auto* head = static_cast<uint8_t*>(Heap_AllocScratch(32));
    if (head == nullptr) {
        return nullptr;
    }
    // The first 32 bytes are read on their own because the count at byte 12 decides how much to
    // allocate: 16 bytes plus 16 for each entry, so 176 for a count of 10.
    const bool read = Rom_Read(head, at, at + 32, 0);
    const uint32_t count = Be32(head + 12);
    // Released before the checks, so that the failing path gives it back too; count has already
    // been copied out.
    Heap_FreeScratch(head);
    // The limit keeps the index to about 1 MiB, so the size computed below cannot overflow.
    if (!read || count > 0x10000) {
        return nullptr;
    }
    auto* a = static_cast<uint8_t*>(Heap_ArenaAlloc(arena, int32_t(16 + 16 * count), 16));
    if (a == nullptr || !Rom_Read(a, at, at + 16 + 16 * count, 0)) {
        return nullptr;
    }
    auto* archive = reinterpret_cast<RomArchive*>(a);
    // The swap has to come before the two lines below: flags are OR-ed in as host values, which
    // needs a word already in host order, and base is replaced by the address this archive was
    // read from.
    Archive_SwapIndex(archive);
    archive->base = at;
    archive->flags |= kArchiveIndexOnly | kArchiveNeverCache;
    return archive;
}

void ServeCurves(LoaderRequest* r) {
    HeapArena* arena = Heap_InitArena(r->destination, r->size);
    const uint8_t* end = r->destination + r->size;
    r->result = nullptr;
    RomArchive* archive = CurveArchive(arena, r->number);
    auto* file = archive != nullptr ? static_cast<uint8_t*>(Asset_LoadArchiveEntry(
                                          arena, nullptr, archive, uint32_t(r->index), g_scratch, kLoaderScratchSize))
                                    : nullptr;
    if (file != nullptr) {
        // The entry's size rounded up to 16 bytes, so 100 becomes 112. The header has to lie
        // inside that range.
        const uint32_t held = (archive->entries[r->index].size + 15) & ~15u;
        const uint32_t offset = Be32(file);
        // The window gives the file a console address and reaches to the end of the destination
        // buffer, not just to the end of the file.
        const uint32_t window = vblob_alloc(file, uint32_t(end - file), 0);
        if (window != 0 && uint64_t(offset) + 28 <= held) {
            uint8_t* header = file + offset;
            // These four words are offsets from the start of the file and become console
            // addresses, still stored big-endian. With a window at 0x30200000, 0x40 becomes
            // 0x30200040. The last word ends at byte 28, which is why the check above asks for 28
            // bytes.
            for (uint32_t at : {12u, 16u, 20u, 24u}) {
                PutBe32(header + at, Be32(header + at) + window);
            }
            r->result = header;
        }
    }
    // Printed before size is overwritten below, so the message shows the buffer's capacity.
    if (r->result == nullptr) {
        std::fprintf(stderr, "[animation-load] curve %d of model %d did not fit in %d bytes\n", r->index, r->number,
                     int32_t(r->size));
    }
    r->size = RoundUp(arena->used + 48, 1024);
}

// Reads straight into the destination without an arena and leaves size as it was requested.
void ServeExtra(LoaderRequest* r) {
    r->result = Asset_LoadArchiveEntry(nullptr, r->destination, g_extra, uint32_t(r->number), g_scratch,
                                       kLoaderScratchSize);
}

void ModelLoader_ThreadMain(void*) {
    Kernel_SetFpuControl();
    for (;;) {
        LoaderRequest* r = nullptr;
        Os_RecvMesg(&g_requests, &r, OS_MESG_BLOCK);
        if (r == nullptr) {
            continue;
        }
        // A request of an unknown kind does no work but is still answered, so a thread waiting for
        // the reply wakes up.
        switch (r->kind) {
            case kRequestModel: ServeModel(r); break;
            case kRequestParts: ServeParts(r); break;
            case kRequestCurves: ServeCurves(r); break;
            case kRequestExtra: ServeExtra(r); break;
            default: break;
        }
        if (r->reply != nullptr) {
            // After this send the request belongs to the receiver, which frees it; r must not be
            // touched again here.
            Os_SendMesg(r->reply, r, OS_MESG_BLOCK);
        }
    }
}

// The kinds are bits in the context's pending mask; this gives the index of the reply queue that
// goes with each bit.
int32_t KindIndex(int16_t kind) {
    return kind == kRequestModel ? 0 : kind == kRequestParts ? 1 : kind == kRequestCurves ? 2 : 3;
}

// A context given back with requests in flight first takes their replies, so the loader thread
// never writes into memory that is free again.
void OnContextFreed(void* data, uint64_t) {
    auto* loader = static_cast<ModelLoader*>(data);
    for (int16_t kind : {kRequestModel, kRequestParts, kRequestCurves, kRequestExtra}) {
        // Only a kind with its bit set has a reply coming; receiving on any other queue would
        // block for good. The result is dropped and just the request is freed.
        if (loader->pending & kind) {
            LoaderRequest* r = nullptr;
            Os_RecvMesg(&loader->queues[KindIndex(kind)], &r, OS_MESG_BLOCK);
            Heap_FreeScratch(r);
            loader->pending &= uint8_t(~kind);
        }
    }
}

// The request is zeroed, so a result that is not filled in reads as null, which
// ModelLoader_InstallReply takes as nothing to install. Whoever receives the reply frees the
// request.
LoaderRequest* NewRequest(ModelLoader* loader, int16_t kind) {
    auto* r = static_cast<LoaderRequest*>(Heap_AllocScratch(sizeof(LoaderRequest)));
    if (r != nullptr) {
        std::memset(r, 0, sizeof *r);
        r->kind = kind;
        r->reply = &loader->queues[KindIndex(kind)];
    }
    return r;
}

// The send blocks while all eight request slots are taken. The loader thread does not look at
// pending, so the bit may be set after the send.
void Post(ModelLoader* loader, LoaderRequest* r) {
    Os_SendMesg(&g_requests, r, OS_MESG_BLOCK);
    loader->pending |= uint8_t(r->kind);
}

// Answers 0 when no reply has arrived. A wait needs a request that was accepted, because with
// nothing in flight no reply would end it.
int32_t Poll(ModelLoader* loader, int16_t kind, bool wait) {
    LoaderRequest* r = nullptr;
    if (Os_RecvMesg(&loader->queues[KindIndex(kind)], &r, wait ? OS_MESG_BLOCK : OS_MESG_NOBLOCK) != 0) {
        return 0;
    }
    return ModelLoader_InstallReply(loader, r);
}

}  // namespace

uint8_t* ModelLoader_Scratch() {
    return g_scratch;
}

RomArchive* ModelLoader_Archive(int32_t n) {
    switch (n) {
        case 5: return g_parts;
        case 6: return g_models;
        case 7: return g_curves;
        case 8: return g_extra;
        case 14: return g_colors;
        default: return nullptr;
    }
}

// The queue has to exist before the thread starts, since receiving from it is the first thing the
// thread's loop does.
void ModelLoader_StartThread() {
    Os_CreateMesgQueue(&g_requests, g_request_slots, kRequestSlots);
    ultra_create_thread(&g_thread, 7, ModelLoader_ThreadMain, nullptr, nullptr, 10);
    ultra_start_thread(&g_thread);
}

void ModelLoader_Init() {
    g_models = Open(6);
    g_parts = Open(5);
    g_curves = Open(7);
    g_colors = Open(14);
    // Stays null until ModelLoader_OpenExtraArchive is called.
    g_extra = nullptr;
    g_scratch = static_cast<uint8_t*>(Heap_Alloc(kLoaderScratchSize, 1));
    Frag_LoadImage(kLinkRange_fragment26);
}

void ModelLoader_OpenExtraArchive() {
    g_extra = Open(8);
    g_scratch = static_cast<uint8_t*>(Heap_Alloc(kLoaderScratchSize, 1));
}

// Makes a context without buffers: the pointers stay null and the requests answer 0 until they are
// filled in. The queue order matches KindIndex. Two slots a queue are enough, as the pending bit
// lets one request of a kind through at a time.
ModelLoader* ModelLoader_InitInPlace(ModelLoader* loader, int32_t flags, int32_t model_buffer_size) {
    std::memset(loader, 0, sizeof *loader);
    loader->flags = uint8_t(flags);
    loader->model_buffer_size = model_buffer_size;
    for (int i = 0; i < 4; i++) {
        Os_CreateMesgQueue(&loader->queues[i], loader->slots[i], 2);
    }
    return loader;
}

namespace {

// The buffers come first and the context last, so that giving the context back (its free
// action waits for the loader) comes before any of its buffers is free.
ModelLoader* Create(int32_t flags, int32_t model_buffer_size, uint8_t fixed) {
    const int32_t copies = (flags & kLoaderDouble) ? 2 : 1;
    uint8_t* models[2] = {};
    uint8_t* extra[2] = {};
    uint8_t* parts = nullptr;
    void* first = nullptr;
    auto take = [&](uint32_t size) {
        void* block = Heap_Alloc(size, 1);
        // Remembers the earliest block taken, which is the one a failed creation hands to
        // Heap_Free.
        if (first == nullptr) {
            first = block;
        }
        return static_cast<uint8_t*>(block);
    };
    bool ok = true;
    for (int i = 0; i < copies && (flags & kLoaderModels); i++) {
        // Once an allocation has failed, ok stays false and no later one is tried.
        ok = ok && (models[i] = take(uint32_t(model_buffer_size))) != nullptr;
    }
    if (ok && (flags & kLoaderParts)) {
        ok = (parts = take(kPartsBufferSize)) != nullptr;
    }
    for (int i = 0; ok && i < copies && (flags & kLoaderExtra); i++) {
        ok = (extra[i] = take(kExtraBufferSize)) != nullptr;
    }
    auto* loader = ok ? static_cast<ModelLoader*>(Heap_AllocWithCallback(sizeof(ModelLoader), 1, 0, OnContextFreed))
                      : nullptr;
    if (loader == nullptr) {
        if (first != nullptr) {
            Heap_Free(first);
        }
        return nullptr;
    }
    // This clears the whole context, so fixed and the buffer pointers have to be stored after it.
    ModelLoader_InitInPlace(loader, flags, model_buffer_size);
    loader->fixed = fixed;
    for (int i = 0; i < 2; i++) {
        loader->model_buffers[i] = models[i];
        loader->extra_buffers[i] = extra[i];
    }
    loader->parts_buffer = parts;
    return loader;
}

}  // namespace

ModelLoader* ModelLoader_Create(int32_t flags) {
    return Create(flags, kModelBufferSize, 0);
}

// Serves two models only, each with its own buffer size: 122880 bytes for 252 and 38912 for 280.
// The fixed mark makes ModelLoader_RequestModelEx refuse every other model.
ModelLoader* ModelLoader_CreateFixed(int32_t model) {
    if (model != 252 && model != 280) {
        return nullptr;
    }
    return Create(kLoaderModels, model == 252 ? 0x1E000 : 0x9800, 1);
}

// A model in this list is loaded again even when the same one is already installed. The list ends
// at -1.
int32_t ModelLoader_IsAlwaysReload(int32_t model) {
    for (int16_t n : ModelAlwaysReload) {
        if (n == -1) {
            break;
        }
        if (n == model) {
            return 1;
        }
    }
    return 0;
}

int32_t ModelLoader_RequestModelEx(ModelLoader* loader, int32_t model, uint32_t hue, int32_t color_flag) {
    // With bit 2 of flags set, the load goes to the buffer that is not current: current 0 gives 1
    // and current 1 gives 0. With it clear, the load goes over the current buffer.
    const int32_t index = loader->current ^ ((loader->flags >> 2) & 1);
    // A context made in place without its buffers has none to load into.
    if ((loader->fixed && model != 252 && model != 280) || (loader->flags & kLoaderModels) == 0 ||
        (loader->pending & kRequestModel) != 0 || loader->model_buffers[index] == nullptr) {
        return 0;
    }
    LoaderRequest* r = NewRequest(loader, kRequestModel);
    if (r == nullptr) {
        return 0;
    }
    r->number = int16_t(model);
    r->index = int16_t(index);
    r->destination = loader->model_buffers[index];
    r->size = uint32_t(loader->model_buffer_size);
    int32_t kind = 0;
    if (color_flag) {
        kind = ModelDb_GetAltColorKind(model);
        // Kind 2 carries the alternate colour id in hue. Kind 1 sets hue to 0, and ServeModel then
        // reads a replacement colour table. Any other kind keeps the caller's hue. This has to be
        // settled before the comparison below, which uses both hue and kind.
        hue = kind == 2 ? uint32_t(ModelDb_GetAltColorId(model)) : kind == 1 ? 0 : hue;
    }
    r->color_kind = int8_t(kind);
    r->hue = hue;
    if (loader->model != nullptr && loader->model->model == uint16_t(model) && loader->hue == hue &&
        loader->color_kind == kind && !ModelLoader_IsAlwaysReload(model)) {
        // The loader thread does not see this request. Its result is still null, so installing the
        // reply clears the pending bit and leaves the model and the current buffer as they are.
        Os_SendMesg(r->reply, r, OS_MESG_BLOCK);  // installed already: answered at once
        loader->pending |= kRequestModel;
        return 1;
    }
    // The new model may overwrite this space, so it is withdrawn before the request is posted.
    // ModelLoader_RequestCurves refuses the buffer until the reply is installed.
    loader->free_space[index] = nullptr;
    loader->free_bytes[index] = 0;
    Post(loader, r);
    return 1;
}

int32_t ModelLoader_RequestModel(ModelLoader* loader, int32_t model, uint32_t hue) {
    return ModelLoader_RequestModelEx(loader, model, hue, 0);
}

// The request holds just the pointers: ids and output have to stay valid until the reply is
// received, because the loader thread reads one and writes the other.
int32_t ModelLoader_RequestParts(ModelLoader* loader, const int16_t* ids, PartsEntry** output) {
    if ((loader->flags & kLoaderParts) == 0 || (loader->pending & kRequestParts) != 0 ||
        loader->parts_buffer == nullptr) {
        return 0;
    }
    LoaderRequest* r = NewRequest(loader, kRequestParts);
    if (r == nullptr) {
        return 0;
    }
    r->result = output;
    r->data = ids;
    r->destination = loader->parts_buffer;
    r->size = kPartsBufferSize;
    Post(loader, r);
    return 1;
}

// Needs the free space that ModelLoader_InstallReply records behind a model. That space does not
// shrink when curves arrive, so a second curve for the same buffer overwrites the first.
int32_t ModelLoader_RequestCurves(ModelLoader* loader, int32_t buffer, int32_t model, int32_t curve) {
    if ((loader->flags & kLoaderModels) == 0 || buffer < 0 || buffer > 1 || (loader->pending & kRequestCurves) != 0 ||
        loader->free_space[buffer] == nullptr || loader->free_bytes[buffer] <= 0) {
        return 0;
    }
    LoaderRequest* r = NewRequest(loader, kRequestCurves);
    if (r == nullptr) {
        return 0;
    }
    r->number = int16_t(model);
    r->index = int16_t(curve);
    r->destination = loader->free_space[buffer];
    r->size = uint32_t(loader->free_bytes[buffer]);
    Post(loader, r);
    return 1;
}

int32_t ModelLoader_RequestExtra(ModelLoader* loader, int32_t model) {
    const int32_t index = loader->current ^ ((loader->flags >> 2) & 1);
    if ((loader->flags & kLoaderExtra) == 0 || (loader->pending & kRequestExtra) != 0 ||
        loader->extra_buffers[index] == nullptr) {
        return 0;
    }
    LoaderRequest* r = NewRequest(loader, kRequestExtra);
    if (r == nullptr) {
        return 0;
    }
    r->number = int16_t(model);
    r->index = int16_t(index);
    r->destination = loader->extra_buffers[index];
    r->size = kExtraBufferSize;
    Post(loader, r);
    return 1;
}

int32_t ModelLoader_InstallReply(ModelLoader* loader, LoaderRequest* r) {
    int32_t known = 1;
    switch (r->kind) {
        case kRequestModel:
            loader->pending &= uint8_t(~kRequestModel);
            // A failed load, or the immediate answer for an installed model, has no result and
            // leaves the previous model in place.
            if (r->result != nullptr) {
                if (loader->flags & kLoaderDouble) {
                    // Switched on arrival and not at the request, so the old model's buffer stays
                    // current while the new one loads.
                    loader->current ^= 1;
                }
                loader->model = static_cast<ModelDescriptor*>(r->result);
                loader->model_size = int32_t(r->size);
                loader->hue = r->hue;
                loader->color_kind = r->color_kind;
                const int32_t b = r->index & 1;
                // With a buffer of 122880 bytes and a model of 102400, the free space starts at
                // 102400 and holds 20480. A model that fills its buffer leaves no room for curves.
                if (loader->model_size < loader->model_buffer_size) {
                    loader->free_space[b] = loader->model_buffers[b] + loader->model_size;
                    loader->free_bytes[b] = loader->model_buffer_size - loader->model_size;
                } else {
                    loader->free_space[b] = nullptr;
                    loader->free_bytes[b] = 0;
                }
            }
            break;
        case kRequestParts:
            loader->pending &= uint8_t(~kRequestParts);
            // This is the output table given with the request, also when the loading stopped
            // early; its null entry shows how far it got.
            loader->parts = static_cast<PartsEntry**>(r->result);
            break;
        case kRequestCurves:
            loader->pending &= uint8_t(~kRequestCurves);
            if (r->result != nullptr) {
                loader->curves = r->result;
                loader->curves_size = int32_t(r->size);
            }
            break;
        case kRequestExtra:
            loader->pending &= uint8_t(~kRequestExtra);
            if (r->result != nullptr) {
                if (loader->flags & kLoaderDouble) {
                    loader->current ^= 1;
                }
            }
            break;
        default:
            known = 0;
            break;
    }
    // Every reply is freed here, one of an unknown kind too, so callers must not use r afterwards.
    Heap_FreeScratch(r);
    return known;
}

int32_t ModelLoader_PollModel(ModelLoader* loader) {
    return Poll(loader, kRequestModel, false);
}
int32_t ModelLoader_PollParts(ModelLoader* loader) {
    return Poll(loader, kRequestParts, false);
}
int32_t ModelLoader_PollCurves(ModelLoader* loader) {
    return Poll(loader, kRequestCurves, false);
}
int32_t ModelLoader_PollExtra(ModelLoader* loader) {
    return Poll(loader, kRequestExtra, false);
}
int32_t ModelLoader_WaitModel(ModelLoader* loader) {
    return Poll(loader, kRequestModel, true);
}
int32_t ModelLoader_WaitParts(ModelLoader* loader) {
    return Poll(loader, kRequestParts, true);
}
int32_t ModelLoader_WaitCurves(ModelLoader* loader) {
    return Poll(loader, kRequestCurves, true);
}
int32_t ModelLoader_WaitExtra(ModelLoader* loader) {
    return Poll(loader, kRequestExtra, true);
}

// The curve request has to wait for the model, since its buffer index and free space exist only
// after the install. When the request is refused or the load fails, the answer is whatever model
// was installed before, possibly null.
ModelDescriptor* ModelLoader_LoadModelSync(ModelLoader* loader, int32_t model) {
    if (ModelLoader_RequestModelEx(loader, model, 0, 0)) {
        ModelLoader_WaitModel(loader);
        ModelDescriptor* m = loader->model;
        if (m != nullptr && m->anim_count > 0 &&
            ModelLoader_RequestCurves(loader, ModelDescriptor_GetBufferIndex(m), model, 0)) {
            ModelLoader_WaitCurves(loader);
        }
    }
    return loader->model;
}

GraphNode* ModelLoader_GetModelGraph(const ModelLoader* loader) {
    const ModelDescriptor* m = loader->model;
    return m != nullptr && m->graphs != nullptr && m->geo_count > 0 ? m->graphs[0] : nullptr;
}

// The low four bits of flags hold the buffer index. The -1 for a null descriptor is rejected by
// ModelLoader_RequestCurves.
int32_t ModelDescriptor_GetBufferIndex(const ModelDescriptor* descriptor) {
    return descriptor != nullptr ? descriptor->flags & 15 : -1;
}

// Loads one list on the calling thread, without a request. The arena starts with the whole free
// heap because the final size is not known, and is trimmed once the graphs are built.
PartsEntry* PartsList_Load(int32_t id) {
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    if (arena == nullptr) {
        return nullptr;
    }
    auto* file = static_cast<uint8_t*>(
        Asset_LoadArchiveEntry(arena, nullptr, g_parts, uint32_t(id), g_scratch, kLoaderScratchSize));
    PartsEntry* list = file != nullptr ? parts_list_convert(arena, file + 32) : nullptr;
    PartsList_BuildGraphs(arena, list);
    Heap_TrimArena(arena);
    return list;
}

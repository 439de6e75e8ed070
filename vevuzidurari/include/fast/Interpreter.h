#pragma once

// The display-list interpreter: it executes the game's display lists (F3D, F3DEX, F3DEX2 and
// S2DEX commands, RDP commands and the system's own commands) into render state, textures and
// draw calls of one rendering API, and presents through one window backend.
//
// Everything here runs on the main thread (the window thread); nothing is guarded. The window
// constructs one interpreter, calls `Init`, then per frame `BeginFrame`, one `gfx_step` per
// display list (or `DrawBlankFrame` for a frame without one) and `EndFrame`; its destructor calls
// `Destroy`. While an interpreter is initialised it is the process's current one.
//
// Addresses in commands: `gfx_resolve_address` turns the raw `w1` into a host pointer. Handlers
// read memory only through values in [2^32, 2^48) ("host pointers"); anything below is an
// unresolved console address and is never dereferenced.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fast/ColorCombiner.h"
#include "fast/Gfx.h"
#include "fast/GfxRenderingAPI.h"
#include "fast/MatrixReplacements.h"

namespace Vev {
class ConsoleVariable;
class ResourceManager;
class IResource;
}  // namespace Vev

namespace Fast {

class Fast3dWindow;
class GfxDebugger;
class GfxWindowBackend;
class Interpreter;

using Mat4 = float[4][4];


constexpr uintptr_t kHostPointerMin = 1ull << 32;
constexpr uintptr_t kHostPointerEnd = 1ull << 48;
inline bool IsHostPointer(uintptr_t a) {
    return a >= kHostPointerMin && a < kHostPointerEnd;
}

struct RGBA {
    uint8_t r, g, b, a;
};

struct LoadedVertex {
    float x, y, z, w;
    float u, v;
    uint8_t r, g, b, a;
    uint8_t clip_rej;
    uint8_t ortho;
    float unadjusted_x;
};
static_assert(sizeof(LoadedVertex) == 36);

// A lookat direction: colour, copy of the colour, direction as signed bytes.
struct LookAtRecord {
    uint8_t col[3];
    uint8_t pad0;
    uint8_t colc[3];
    uint8_t pad1;
    int8_t dir[3];
    uint8_t pad2;
};
static_assert(sizeof(LookAtRecord) == 12);

// A light: colour, kc (non-zero: a positional light is a point light), colour copy, kl, then a
// direction (three signed bytes) or a position (three signed 16-bit values), kq.
struct LightRecord {
    uint8_t col[3];
    uint8_t kc;
    uint8_t colc[3];
    uint8_t kl;
    uint8_t dir_or_pos[6];
    uint8_t kq;
    uint8_t pad;

    int8_t Dir(int i) const { return static_cast<int8_t>(dir_or_pos[i]); }
    int16_t Pos(int i) const {
        int16_t v;
        __builtin_memcpy(&v, dir_or_pos + 2 * i, 2);
        return v;
    }
};
static_assert(sizeof(LightRecord) == 16);

constexpr int kMaxModelviewDepth = 11;
constexpr int kMaxLights = 33;  // 32 and the ambient light
constexpr int kVertexSlots = 84;
constexpr int kGameVertexSlots = 64;

struct RspState {
    float modelview_stack[kMaxModelviewDepth][4][4];
    uint8_t modelview_depth;
    float mp_matrix[4][4];
    float p_matrix[4][4];
    LookAtRecord lookat[2];
    LightRecord lights[kMaxLights];
    float light_coeffs[32][3];
    float lookat_coeffs[2][3];
    uint8_t num_lights;
    bool lights_changed;
    uint32_t geometry_mode;
    int16_t fog_mul, fog_offset;
    uint32_t extra_geometry_mode;
    uint16_t texture_scale_s, texture_scale_t;
    LoadedVertex vertices[kVertexSlots];
};

// Which rectangle of a frame this is, for the 2D interpolation: kind 0 texture (source = where
// the tile's TMEM bytes came from, extra = s << 16 | t), kind 1 fill (extra = the fill colour).
struct RectKey {
    uint64_t source = 0;
    int32_t width = 0, height = 0;  // lrx - ulx, lry - uly in 10.2 units
    uint32_t extra = 0;
    uint8_t kind = 0;
    bool operator==(const RectKey& o) const {
        return source == o.source && width == o.width && height == o.height && extra == o.extra && kind == o.kind;
    }
};

// The S2DEX background record in host layout (coordinates 10.2 unless said otherwise).
struct ObjBackground {
    uint16_t imageX;  // 10.5, in the image
    uint16_t imageW;
    int16_t frameX;
    uint16_t frameW;
    uint16_t imageY;
    uint16_t imageH;
    int16_t frameY;
    uint16_t frameH;
    const void* imagePtr;  // texels, or a resource path
    uint16_t imageLoad;
    uint8_t imageFmt, imageSiz;
    uint16_t imagePal;
    uint16_t imageFlip;  // 1: mirrored horizontally
};

// The S2DEX sprite record: position 10.2, scale 5.10, image size 10.5.
struct ObjSprite {
    int16_t objX;
    uint16_t scaleW;
    uint16_t imageW;
    uint16_t paddingX;
    int16_t objY;
    uint16_t scaleH;
    uint16_t imageH;
    uint16_t paddingY;
};

struct RawTextureInfo {
    uint16_t width = 0;
    uint16_t height = 0;
    float h_byte_scale = 1.0f;
    float v_pixel_scale = 1.0f;
    std::shared_ptr<Vev::IResource> resource;
    uint32_t type = 0;
};

// A texture drawn with a mask and a blended replacement (G_REGBLENDEDTEX), by resource path.
struct BlendedTexture {
    const uint8_t* mask = nullptr;         // one byte per texel: non-zero where the mask is set
    const uint8_t* replacement = nullptr;  // texels in the texture's own format, or null
    size_t mask_size = 0;                  // bytes readable at `mask`, 0 when not known
    size_t replacement_size = 0;           // bytes readable at `replacement`, 0 when not known
};

// Filled by the tile and TMEM code.
struct TileDescriptor {
    uint8_t fmt, siz;
    uint8_t cms, cmt;  // bit 0 mirror, bit 1 clamp
    uint8_t masks, maskt;
    uint8_t shifts, shiftt;
    float uls, ult, lrs, lrt;  // 10.2 fixed point as floats
    uint16_t tmem;
    uint32_t line_size_bytes;
    uint8_t palette;
    uint8_t tmem_index;
};

struct TmemSlot {
    const uint8_t* address = nullptr;
    uintptr_t source_address = 0;
    uint32_t orig_size_bytes = 0;
    uint32_t size_bytes = 0;
    uint32_t full_image_line_size_bytes = 0;
    uint32_t line_size_bytes = 0;
    uint32_t tex_flags = 0;
    RawTextureInfo info;
    bool masked = false;
    bool blended = false;
};

// x and width from the left, y the bottom edge from the top; mapped to output pixels once set.
struct ScreenArea {
    int16_t x, y;
    uint32_t width, height;
};

// A rectangle command's corners on the screen, 10.2 fixed point as the command gives them.
struct RectPlace {
    int32_t ulx, uly, lrx, lry;
    bool operator==(const RectPlace& o) const {
        return ulx == o.ulx && uly == o.uly && lrx == o.lrx && lry == o.lry;
    }
};

struct RdpState {
    // Palettes the CI importers read: [0] indices 0-127 / palettes 0-7, [1] 128-255 / 8-15.
    const uint8_t* palette[2] = {};
    const uint8_t* palette_source[2] = {};  // where each came from (the cache key)
    uint8_t palette_copy[2][256] = {};
    struct {
        const uint8_t* addr = nullptr;
        uint8_t fmt = 0;
        uint32_t siz = 0;
        uint32_t width = 0;
        uint32_t tex_flags = 0;
        RawTextureInfo raw_tex_metadata;
    } texture_image;
    TmemSlot loaded_texture[2];
    TileDescriptor tiles[8] = {};
    bool textures_changed[2] = {};
    uint8_t first_tile_index = 0;
    uint32_t other_mode_l = 0, other_mode_h = 0;
    uint64_t combine_mode = 0;
    bool grayscale = false;
    uint8_t prim_lod_fraction = 0;
    int16_t prim_depth = 0;
    RGBA env_color{}, prim_color{}, fog_color{}, blend_color{}, fill_color{}, grayscale_color{};
    uint8_t key_center[3] = {}, key_scale[3] = {};
    int16_t convert[6] = {};
    ScreenArea viewport{}, scissor{};
    bool viewport_or_scissor_changed = false;
    uintptr_t z_buffer_address = 0;
    struct {
        uintptr_t address = 0;
        uint32_t fmt = 0, siz = 0, width = 0;
    } color_image;
};

struct TextureCacheValue;

struct RenderingState {
    uint8_t depth_test_and_mask = 0;  // bit 0 test, bit 1 write
    bool decal_mode = false;
    bool alpha_blend = false;
    ScreenArea viewport{}, scissor{};
    ShaderProgram* shader_program = nullptr;
    struct {
        const void* entry = nullptr;
        uint8_t cms = 0, cmt = 0;
        bool linear = false;
    } textures[2];
    // The cache entry current on each of the six texture units (null when none).
    TextureCacheValue* current_entry[6] = {};
};

// A run of TMEM bytes filled by one load: a copy of the loaded bytes in console byte order.
// Regions never overlap.
struct TmemRegion {
    uint32_t tmem_start = 0;  // byte address
    uint32_t length = 0;
    const uint8_t* source = nullptr;  // game address of the first byte, or null
    std::vector<uint8_t> bytes;
    bool from_loadblock_dxt0 = false;
    uint32_t arranged_line_size = 0;  // the import's rearrangement, 0 when as loaded
    bool arranged_wide = false;
};

// Key of a converted texture (equal when every field is equal).
struct TextureCacheKey {
    uint64_t address = 0;  // 0 for content-addressed host textures
    uint64_t palette_addresses[2] = {};
    uint8_t fmt = 0, siz = 0, palette = 0;
    uint32_t orig_size_bytes = 0;
    uint64_t content_hash = 0;
    uint64_t metadata_hash = 0;
    bool operator==(const TextureCacheKey& o) const {
        return address == o.address && palette_addresses[0] == o.palette_addresses[0] &&
               palette_addresses[1] == o.palette_addresses[1] && fmt == o.fmt && siz == o.siz &&
               palette == o.palette && orig_size_bytes == o.orig_size_bytes && content_hash == o.content_hash &&
               metadata_hash == o.metadata_hash;
    }
};
struct TextureCacheKeyHash {
    size_t operator()(const TextureCacheKey& k) const noexcept;
};
struct TextureCacheValue {
    uint32_t texture_id = 0;
    uint32_t width = 0, height = 0;
};
constexpr size_t kTextureCacheCapacity = 1024;

// Converted textures by key, at most kTextureCacheCapacity of them, in least-recently-used order.
// Entries live in one pool allocated by `reserve`: an entry's value stays at its address while it
// is cached, and an entry removed leaves its place to the next one inserted, so neither a lookup
// nor an eviction allocates. Each key is hashed once per lookup; the entry keeps its hash.
class TextureCache {
public:
    static constexpr int32_t kNone = -1;

    void reserve();  // allocates the pool and the buckets (done by the first insertion otherwise)
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    size_t count(const TextureCacheKey& key) const { return Find(key, TextureCacheKeyHash{}(key)) != kNone ? 1 : 0; }
    TextureCacheValue& at(const TextureCacheKey& key);  // throws std::out_of_range when absent

    // The entry of `key` (whose hash is `hash`), or kNone.
    int32_t Find(const TextureCacheKey& key, size_t hash) const;
    // Adds `key` (absent, the cache not full) as the most recently used entry.
    int32_t Insert(const TextureCacheKey& key, size_t hash, const TextureCacheValue& value);
    void Remove(int32_t entry);
    void MakeNewest(int32_t entry);
    void Clear();

    int32_t Oldest() const { return oldest_; }
    int32_t Newer(int32_t entry) const { return entries_[entry].newer; }
    const TextureCacheKey& Key(int32_t entry) const { return entries_[entry].key; }
    TextureCacheValue& Value(int32_t entry) { return entries_[entry].value; }

private:
    struct Entry {
        TextureCacheKey key;
        TextureCacheValue value;
        size_t hash = 0;
        int32_t next = kNone;                   // in the bucket's chain, or in the free chain
        int32_t older = kNone, newer = kNone;  // neighbours in the least-recently-used order
    };
    void Unlink(int32_t entry);  // from the order only
    void LinkNewest(int32_t entry);

    std::vector<Entry> entries_;
    std::vector<int32_t> buckets_;  // a power of two of them
    int32_t free_ = kNone;          // entries removed, chained through `next`
    int32_t oldest_ = kNone, newest_ = kNone;
    size_t count_ = 0;
};

// A port frame buffer; sized and kept by the render-to-texture code.
struct FrameBufferEntry {
    uint32_t orig_width = 0, orig_height = 0;
    uint32_t applied_width = 0, applied_height = 0;
    uint32_t native_width = 0, native_height = 0;
    bool resize = false;
    bool aspect_exempt = false;
    bool main_output = false;
};

// An off-screen colour image drawn into a frame buffer, keyed by its game address. The image is
// width x height 16-bit pixels; `stamp` is what its first 16 bytes held when last written or
// compared (a target is intact while they still do).
struct RenderTarget {
    uintptr_t address = 0;
    int32_t fb_id = 0;
    uint32_t width = 0, height = 0;
    uint8_t stamp[16] = {};
};
struct PendingReadback {
    uintptr_t address = 0;
    uint32_t width = 0, height = 0;
    uint8_t stamp[16] = {};
    FramebufferReadRequest* handle = nullptr;
};
// A copy of a screen frame buffer for incremental in-between pictures.
struct FramebufferCopy {
    int32_t id = 0;
    uint32_t msaa = 0;
    uint64_t frame = 0;
};

// The call stack of display lists during a run: one entry per list being run, a call nests a
// list, a branch replaces the current one. Entries keep stable addresses while a handler holds a
// `Gfx**` to the top entry during a call that pushes.
class DisplayListStack {
  public:
    struct DispMarker {
        const char* file;
        int32_t line;
    };

    void Start(Gfx* list);
    void Stop();
    Gfx*& CurrentCommand() { return mCommands.back(); }
    bool Empty() const { return mCommands.empty(); }
    // Lists nested by calls (branches do not count).
    size_t Depth() const { return mCommands.size(); }
    // The first command of the list being run: where it was called or branched into.
    const Gfx* CurrentListStart() const { return mLists.back().start; }
    void Call(Gfx* caller, Gfx* callee);
    // The top entry has already been replaced by the branch target.
    void Branch(Gfx* caller);
    // The same for a jump that leaves no call-path entry.
    void Jump() { mLists.back().start = mCommands.back(); }
    // Ends the list being run, with the call-path entries of the call and branches that led to it.
    Gfx* Return();
    void OpenDisps(const char* file, int32_t line) { mDisps.push_back({file, line}); }
    void CloseDisps() { mDisps.pop_back(); }
    const std::vector<DispMarker>& Disps() const { return mDisps; }
    std::vector<const Gfx*>& CallPath() { return mCallPath; }

  private:
    struct ListRecord {
        const Gfx* start;
        size_t pathEntries;  // entries of mCallPath this list added: its call, then its branches
    };
    std::deque<Gfx*> mCommands;
    std::vector<ListRecord> mLists;  // one per entry of mCommands
    std::vector<const Gfx*> mCallPath;
    std::vector<DispMarker> mDisps;
};

// Per-run render timing (process-wide): milliseconds and counts.
struct RenderTiming {
    double upload_ms, draw_ms, shader_ms;
    uint32_t uploads, draws, shaders;
    size_t triangles;
};

class Interpreter {
  public:
    Interpreter();
    // Virtual only so that the engine's tests can stand in for the few operations they use
    // (dimensions, warm-up, the draw gate); nothing per command is virtual.
    virtual ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Keeps both backends (owned by the caller; they outlive the interpreter) and the shared
    // services, opens the window, initialises the API and sizes the frame buffers.
    void Init(GfxWindowBackend* windowBackend, GfxRenderingAPI* renderingApi, const char* gameName,
              bool startFullScreen, uint32_t width, uint32_t height, int32_t posX, int32_t posY,
              std::shared_ptr<Vev::ConsoleVariable> consoleVariables = nullptr,
              std::shared_ptr<Vev::ResourceManager> resourceManager = nullptr);
    void Destroy();

    void BeginFrame();
    // Runs one display list to its end (see gfx_step).
    void Run(Gfx* list, const MatrixReplacements* replacements = nullptr);
    void DrawBlankFrame();
    void EndFrame();

    GfxRenderingAPI* GetRenderingApi() { return rapi; }
    GfxWindowBackend* GetWindowBackend() { return window_backend; }
    // The current output size.
    virtual void GetDimensions(uint32_t* width, uint32_t* height);
    // The game's native resolution (stored truncated to integers).
    virtual void SetNativeDimensions(float width, float height);
    // Whether the display list has to be drawn even when frames may be dropped (the pre-pass of
    // the dry walks answers it, fast/DryWalks.h).
    virtual bool MustDrawDisplayList(const void* displayList);
    // What the frame interpolation asks before a series of in-between pictures (the dry walks do
    // the work, fast/DryWalks.h): whether the list repaints the whole picture by itself, the 2D
    // rectangle analysis against the previous frame and whether one of the covering rectangles
    // moves, whether an in-between picture can differ from the frame by its rectangles or
    // commands alone (MovesBetweenPictures, after the analysis), whether pictures can be drawn on
    // top of the game frame buffer's content; then the series snapshot: taken at the start
    // (restore: the series draws incrementally), put back before every picture, and the live
    // state put back at the end.
    virtual bool NeedsFullRepaint(const void* displayList);
    virtual void AnalyzeRectangles(const void* displayList);
    virtual bool CoveringRectangleMoves();
    virtual bool MovesBetweenPictures();
    virtual bool DrawsIncrementally();
    virtual void BeginInterpolationSeries(bool restore);
    virtual void RestoreSeriesSnapshot();
    virtual void EndInterpolationSeries();
    void SetResolutionMultiplier(float multiplier);
    // The size the GUI's game view asks the next pictures to be drawn at (0 x 0: the view's size
    // times the resolution multiplier).
    void SetGuiRenderSize(uint32_t width, uint32_t height) {
        gui_render_width = width;
        gui_render_height = height;
    }
    void SetMsaaLevel(uint32_t level);
    void SetGfxDebugger(std::shared_ptr<GfxDebugger> debugger);
    std::shared_ptr<GfxDebugger> GetGfxDebugger() { return debugger; }
    void SetWindow(std::weak_ptr<Fast3dWindow> owner) { window = std::move(owner); }
    std::weak_ptr<Fast3dWindow> GetWindow() { return window; }
    int32_t GetTargetFps();
    void SetTargetFps(int32_t fps);
    void SetMaxFrameLatency(int32_t latency);
    bool MatchesGameViewport();

    // Depth read-back at a window position: queue it, then read it.
    void GetPixelDepthPrepare(float x, float y);
    uint16_t GetPixelDepth(float x, float y);

    // Matrices.
    void Matrix(uint8_t parameters, uintptr_t address);
    void PopMatrix(uint32_t count);
    // Vertex load of n console vertices into slots from `firstSlot`.
    // Slots are cut to 0-63; a negative first slot or an address that is not a host pointer loads
    // nothing.
    void LoadVertices(int32_t n, int32_t firstSlot, uintptr_t address);

    // RSP and RDP state setters.
    void UpdateGeometryMode(uint32_t clear, uint32_t set);
    void UpdateExtraGeometryMode(uint32_t clear, uint32_t set);
    void MoveMem(uint8_t index, uint32_t offset, uintptr_t record);
    void MoveMemF3d(uint8_t index, uintptr_t record);
    void MoveWord(uint8_t index, uint16_t offset, uint64_t value);
    void MoveWordF3d(uint8_t index, uint16_t offset, uint64_t value);
    void SetCombineMode(uint32_t rgb0, uint32_t alpha0, uint32_t rgb1, uint32_t alpha1);
    void SetEnvColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetPrimColor(uint8_t minLevel, uint8_t lodFraction, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetFogColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetBlendColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetGrayscaleColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetFillColor(uint32_t packed);
    void SetOtherModeBits(uint32_t shift, uint32_t length, uint64_t bits);
    void SetOtherMode(uint32_t h, uint32_t l);
    void SetZImage(uintptr_t address);
    void SetTexture(uint16_t scaleS, uint16_t scaleT, uint8_t tile, uint8_t on);

    // Combiner and programs.
    ColorCombiner* LookupColorCombiner(const ColorCombinerKey& key);
    ShaderProgram* LookupOrCreateShaderProgram(uint64_t combinerId, uint64_t options);
    // The option word of the current state (bits 0-7, 12-37 and 58-60) and the combine word to key with.
    OptionWord CurrentOptionWord();

    // Shader warm-up: the start-up hands over the list of programs to build ahead; unless the
    // API builds them itself, each run builds a slice of about 4 ms.
    void SetShaderWarmupList(std::vector<ProgramKey> list);
    // In [0, 1]; the API's own progress when no list is pending.
    float ShaderWarmupProgress();
    void ShaderWarmupStep();
    // The engine's names of the two.
    virtual void SetWarmupList(std::vector<ProgramKey>&& list) { SetShaderWarmupList(std::move(list)); }
    virtual float GetWarmupProgress() { return ShaderWarmupProgress(); }

    // --- Textures, tiles, triangles and rectangles (Textures.cpp, Triangles.cpp, Rectangles.cpp).
    void SetTextureImage(uint32_t fmt, uint32_t siz, uint32_t width, uint32_t texFlags, const RawTextureInfo& info,
                         const uint8_t* address);
    void SetTile(uint8_t tile, uint32_t fmt, uint32_t siz, uint32_t line, uint32_t tmem, uint8_t palette,
                 uint32_t cmt, uint32_t maskt, uint32_t shiftt, uint32_t cms, uint32_t masks, uint32_t shifts);
    void SetTileSize(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    void LoadBlock(uint8_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t dxt);
    void LoadTile(uint8_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt);
    void LoadTlut(uint8_t tile, uint32_t highIndex);
    void DrawTriangle(size_t a, size_t b, size_t c, bool isRect);
    void Flush();
    void SetViewport(uintptr_t viewportRecord);
    void SetScissor(uint32_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    void ScaleAreaToTarget(ScreenArea& area);
    void TextureRectangle(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                          int16_t dsdx, int16_t dtdy, bool flip);
    void FillRectangle(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    // G_IMAGERECT: a width x height 8-bit image in `tile` drawn from (s, t) to (s2, t2) (texels).
    void ImageRectangle(int32_t tile, int32_t width, int32_t height, int32_t ulx, int32_t uly, int32_t s, int32_t t,
                        int32_t lrx, int32_t lry, int32_t s2, int32_t t2);
    void DrawObjectRectangle(uintptr_t sprite);
    void DrawBackground1Cycle(uintptr_t background);
    void DrawBackgroundCopy(uintptr_t background);
    // The pixel data of a texture resource (null when there is none), with its info and flags.
    const uint8_t* LoadTextureResource(const char* path, RawTextureInfo* info, uint32_t* texFlags);
    void TextureCacheClear();
    void TextureCacheInvalidate(uintptr_t address);
    // True on a hit. Either way the entry's texture is selected on `unit` and becomes its current.
    bool TextureCacheLookup(int unit, const TextureCacheKey& key);
    // Makes the texture of `tile` current on `unit` (importing and uploading it on a miss).
    void ImportTexture(int unit, int tile, bool replacement);
    // Converts and uploads the slot's texels into the texture being filled; reads at most
    // `available` bytes from the slot's address.
    void ImportFromSlot(const TileDescriptor& tile, const TmemSlot& slot, const uint8_t* address, uint32_t fmt,
                        uint32_t siz, size_t available);
    // A texture resource's raw texels: colour-indexed ones through the CI importers, 8-bit RGBA
    // ones copied (and cropped) into the upload buffer.
    void ImportTextureRaw(const TileDescriptor& tile, const TmemSlot& slot, const uint8_t* address, size_t available);
    // The mask of a masked texture on `unit` (2 or 3): black, opaque where the mask is set.
    void ImportTextureMask(int unit, int tile);
    // The registration of the slot's resource path (a leading "alt/" ignored), or null.
    const BlendedTexture* FindBlendedTexture(const RawTextureInfo& info) const;
    // Uploads into the texture being filled and records its size there.
    void UploadToFillingEntry(const uint8_t* rgba, uint32_t width, uint32_t height);
    // The region holding TMEM byte `byteAddress`, or null.
    TmemRegion* FindTmemRegion(uint32_t byteAddress);
    // Draws the rectangle in slots 64-67 (two triangles).
    void DrawRectangle(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    // Pieces of one rectangle (the state unchanged between them) are drawn between
    // BeginRectangle and EndRectangle: the pieces after the first reuse its set-up. The corners'
    // texture coordinates are set before each piece.
    void BeginRectangle();
    void DrawRectanglePiece(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    void EndRectangle();
    struct {
        uint32_t other_mode_h = 0, geometry_mode = 0;
        ScreenArea viewport{};
        bool in_triangle_command = false;
        float half_width = 0, half_height = 0;  // of the picture drawn into, in quarter pixels
    } rectangle_saved;
    // A background's record (read only from host memory) and the texels of its image: a host
    // pointer, or the texture resource a path names (with its info and flags). False when either
    // is missing.
    struct Background {
        ObjBackground record;
        RawTextureInfo info;
        uint32_t tex_flags = 0;
        const uint8_t* address = nullptr;
    };
    bool ReadBackground(uintptr_t record, Background* out);

    // --- Render targets and the system's own commands (RenderTargets.cpp, PortCommands.cpp). The
    // members that return a bool answer whether they moved the command pointer.
    void SetColorImage(uint32_t fmt, uint32_t siz, uint32_t widthField, uintptr_t address);
    // On a change of the output or native size: the frame buffers made to follow it.
    void UpdateResizedFramebuffers();
    // Every frame: the screen frame buffers and the in-between pictures' copies used within the
    // last 90 frames take the output size; older copies shrink to 1 x 1 and leave the list.
    void ResizeScreenBuffers();
    void FinishRenderTargets();
    void SetTextureImageByHash(Gfx* cmd, uint32_t fmt, uint32_t siz, uint32_t width, uint64_t hash);
    void SetTextureImageByPath(uint32_t fmt, uint32_t siz, uint32_t width, const char* path);
    void SetFramebuffer(int32_t id);
    void ResetFramebuffer();
    void SetTextureImageFromFramebuffer(int32_t id);
    void LoadVerticesByPath(const char* path, uint32_t n, uint32_t firstSlot, uint32_t offset);
    void LoadVerticesByHash(Gfx* cmd, uint32_t n, int32_t firstSlot, uint64_t hash);
    // Runs `target` next: a branch replaces the list at `cmd` (true: the handler has moved
    // `*cmd`), a call returns after the command.
    bool EnterList(Gfx** cmd, Gfx* target, bool branch);
    bool CallListByPath(Gfx** cmd, const char* path, bool branch);
    bool CallListByHash(Gfx** cmd, bool branch, uint64_t hash);
    bool CallListByIndex(Gfx** cmd, bool branch, uint64_t w1);
    bool BranchZByHash(Gfx** cmd, uint32_t slot, uint32_t depth, uint64_t hash);
    void PushDirectory(const char* path);
    void MatrixByPath(uint8_t parameters, const char* path);
    void MatrixByHash(uint8_t parameters, uint64_t hash);
    void MoveMemByHash(uint8_t index, uint8_t offset, uint8_t adjust, uint64_t hash);
    void CopyFramebuffer(int32_t destination, int32_t source, bool once, bool* copied);
    void ReadFramebuffer(int32_t id, bool swap, uint16_t* destination, uint32_t width, uint32_t height);
    void RegisterBlendedTexture(const char* name, const uint8_t* mask, uintptr_t replacement);
    void PushShader(uintptr_t name);
    void PopShader();
    void SetTileSizeInterp(uint8_t tile, const float values[4]);
    void SetTileSizeLerp(uint8_t tile, const float from[4], const float to[4]);

    // Render targets (RenderTargets.cpp). A frame buffer of the API with its entry; also for the
    // enhancement overlays' off-screen buffers.
    int32_t CreateFrameBuffer(uint32_t origWidth, uint32_t origHeight, uint32_t nativeWidth, uint32_t nativeHeight,
                              bool resize, bool aspectExempt);
    // Fills a frame buffer from the big-endian RGBA 5551 image in game memory.
    void UploadTargetFromMemory(int32_t fb, uintptr_t address, uint32_t width, uint32_t height);
    // Starts the read-back of the current target (deferred until its memory is read).
    void StartTargetReadback();
    void SelectRenderTarget(RenderTarget& target);
    // Draws into port frame buffer `id` from here on, its depth cleared.
    void DrawToPortFramebuffer(int32_t id);
    // The first step of G_SETSCISSOR: a pending colour image becomes a target.
    void CreatePendingTarget(int32_t uly, int32_t lry);

    // ---- State (read by the handlers, the backends' helpers and the tests).
    std::unique_ptr<RspState> rsp;
    std::unique_ptr<RdpState> rdp;
    RenderingState rendering_state{};
    uint32_t run_count = 0;

    std::unique_ptr<uint8_t[]> tex_upload_buffer;  // grows on demand up to S x S x 4
    size_t tex_upload_buffer_size = 0;
    size_t tex_upload_buffer_limit = 0;
    uint8_t* TexUploadBuffer(size_t bytes);  // null when above the limit

    uint32_t window_width = 0, window_height = 0;
    int32_t window_x = 0, window_y = 0;
    float internal_resolution = 1.0f;
    uint32_t current_width = 0, current_height = 0;
    uint32_t gui_render_width = 0, gui_render_height = 0;
    float aspect_ratio = 1.0f;
    uint32_t prev_current_width = 0, prev_current_height = 0;
    uint32_t prev_native_width = 0, prev_native_height = 0;
    bool dimensions_changed = false;
    struct {
        int16_t x = 0, y = 0;
        uint32_t width = 0, height = 0;
    } game_viewport;
    uint32_t native_width = 320, native_height = 240;
    uintptr_t game_texture_id = 0;
    int32_t game_texture_fb = -1;
    uint32_t msaa_level = 1;
    // Whether the rendering API can store RGBA16 blends (its name, asked once at Init), and the
    // option word of the last triangle with what it was made from: a triangle with the same
    // inputs reuses it.
    bool api_supports_rgba16_store = false;
    struct {
        OptionWordInputs inputs{};
        uint8_t texture_bits = 0;  // masked and blended per slot
        bool store_off = false;    // PORT_NO_RGBA16_BLEND_STORE
        bool valid = false;
        OptionWord word{};
    } option_word_memo;

    static constexpr size_t kVertexBufferFloats = 256 * 3 * 48;
    // Emission stores whole groups of four floats, up to three past a vertex's last float.
    static constexpr size_t kVertexBufferSlack = 4;
    std::unique_ptr<float[]> vertex_buffer;
    size_t vertex_buffer_floats = 0;
    size_t vertex_buffer_triangles = 0;

    GfxWindowBackend* window_backend = nullptr;
    GfxRenderingAPI* rapi = nullptr;
    std::shared_ptr<GfxDebugger> debugger;
    std::shared_ptr<Vev::ConsoleVariable> console_variables;
    std::shared_ptr<Vev::ResourceManager> resource_manager;
    std::weak_ptr<Fast3dWindow> window;

    uint64_t segments[16] = {};

    bool fb_active = false;
    int32_t active_fb = 0;  // the port frame buffer drawn into while `fb_active`
    FrameBufferEntry* current_fb_entry = nullptr;
    bool renders_to_framebuffer = false;
    std::map<int32_t, FrameBufferEntry> framebuffers;
    int32_t game_framebuffer = 0;
    int32_t game_framebuffer_msaa_resolved = 0;
    bool drawing_to_target = false;
    bool discard_draws = false;  // set by the render-target code while a target's draws are dropped

    std::set<DepthPoint> pixel_depth_requests;
    DepthPointMap pixel_depth_results;
    int32_t pixel_depth_results_fb = 0;  // the frame buffer the results were read from

    const MatrixReplacements* mtx_replacements = nullptr;

    // The system's own commands.
    bool marker_active = false;
    std::vector<std::pair<int32_t, std::string>> shader_names;
    int32_t next_shader_id = 0;
    std::vector<uint16_t> shader_stack;
    uint32_t interpolation_index = 0;
    uint32_t target_interpolation_index = 0;
    float interpolation_fraction = 1.0f;

    // A game list that opens a frame and whose digest (fast/DryWalks.h) and frame (sizes,
    // settings) equal those of the last two lists run is shown as the last picture again: its
    // frame buffer resolved and presented, no command run. In-between pictures (a picture fraction
    // below 1) are always run. Off: every list is run (the default; the window turns it on).
    bool show_equal_pictures_again = false;
    struct {
        uint64_t digest = 0;
        uint32_t runs = 0;  // lists run in a row with that digest
        int32_t framebuffer = -1;
        std::vector<uintptr_t> screens;
    } last_picture;
    // A list that differs from the picture its screen's frame buffer holds only where its
    // rectangles stand (the rest of its digest, `layout`, is equal) is drawn over that picture,
    // clipped to the area its moved rectangles leave and cover (`damage`, output pixels): the rest
    // is already there. Only for a list that draws into one screen, on a 4:3 output, whose colour
    // a run does not clear. The game turns two or three screens over, each with a frame buffer of
    // its own (`screen_framebuffers`), so each frame buffer keeps what was drawn into it last; a
    // run whose screens are not known (no digest, several screens) forgets them all.
    struct BufferPicture {
        uint64_t layout = 0;
        std::vector<RectPlace> places;
    };
    std::unordered_map<int32_t, BufferPicture> buffer_pictures;
    // The pictures runs draw, numbered, and the last one drawn into a screen (number 0: none
    // known): a list drawn in part is also compared with it, for the window that shows it.
    uint64_t picture_number = 0;
    struct ShownPicture {
        uint64_t number = 0;
        uint64_t layout = 0;
        std::vector<RectPlace> places;
    } shown_picture;
    // Off: every list is drawn whole.
    bool draw_lists_in_part = true;
    int32_t damage_framebuffer = -1;  // the frame buffer given a changed area (-1: none)
    uint64_t pictures_shown_again = 0;
    uint64_t pictures_drawn_in_part = 0;
    bool damage_active = false;
    ScreenArea damage{};
    // The same area in native pixels (left, top, right, bottom): a rectangle wholly outside it
    // (by more than the output's rounding) is not drawn at all while drawing in part.
    int32_t damage_native[4] = {};
    uint64_t rectangles_left_out = 0;
    // The check of both (PORT_CHECK_PARTS): every list is drawn whole, and at the frame's end the
    // window's picture is compared with the one its frame buffer held wherever the list would
    // have left that picture standing, or with the last picture shown where it would have been
    // shown again. Each compared picture is reported as a "[part-check]" line with the number of
    // pixels that differ.
    struct PartCheck {
        int kind = 0;                             // 0 drawn whole, 1 in part, 2 shown again
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // in part: the drawn area, native pixels
        int32_t framebuffer = -1;                 // the frame buffer the picture was drawn in
        uint32_t width = 0, height = 0;           // the size of the pictures read
        std::vector<uint16_t> last, now;
        std::unordered_map<int32_t, std::vector<uint16_t>> held;  // by frame buffer
    } part_check;

    bool defer_finish = false;
    bool redraw_pass = false;
    bool drawing_frame_loop_picture = false;
    bool capture_this_picture = false;

    // Per-run flags.
    bool noop_flag_80 = false;
    bool noop_flag_81 = false;
    // The screen colour image's memory holds the picture (G_NOOP kind 81 before its G_SETCIMG: the
    // CPU drew it), so rectangles that copy that memory onto itself are drawn, not skipped.
    bool screen_memory_current = false;
    int32_t hud_anchor = 0;
    bool scene3d_marked = false;
    bool two_d_lock = false;
    double two_d_lock_area = 0;
    bool wide_backdrop_drawn = false;
    bool margin_clear_done = false;
    int32_t margin_inset = 0;

    // Texture cache: key -> texture.
    TextureCache texture_cache;
    std::vector<uint32_t> free_texture_ids;
    TextureCacheValue* filling_entry = nullptr;  // the entry an upload fills
    int32_t ci_raw_palette = -1;
    // Masked textures and their blended replacements (G_REGBLENDEDTEX), by resource path.
    std::unordered_map<std::string, BlendedTexture> blended_textures;

    // TMEM regions, newest first.
    std::list<TmemRegion> tmem_regions;
    // A few regions carved away, kept with their storage for the next loads.
    std::list<TmemRegion> spare_tmem_regions;

    // Triangle pipeline flags kept across triangles.
    bool widening_rect = false;
    bool last_two_d_clip = false;
    bool last_backdrop = false;
    int32_t last_anchor = 0;
    bool last_clip43 = false;
    bool in_clip_fan = false;
    uint32_t tlut_conversion[128] = {};

    // What the bound program reads (asked once per program), and the clip conventions of the run.
    ShaderProgram* program_info_for = nullptr;
    uint8_t program_inputs = 0;
    bool program_textures[2] = {};

    // What a triangle's vertex floats are made from besides its vertices: worked out from the
    // state by the triangle that brings the rendering API's state up to date, and reused by the
    // triangles of the commands that follow it while only triangle, vertex and matrix commands
    // ran in between (none of them changes that state), and by the second triangle of a
    // rectangle. Any other command, a run's start, and a triangle drawn from outside a triangle
    // command or a rectangle (a test) start again from the state.
    struct TriangleSetup {
        struct Unit {
            // Lanes s and t, the other two unused: the tile's shifts as factors (powers of two:
            // exact), its origin, a sampled render target's offsets, and what the coordinates are
            // divided by, or multiplied by when `reciprocal` (then 1 / width and 1 / height, both
            // powers of two, so that the products are exactly the quotients).
            alignas(16) float shift[4];
            alignas(16) float origin[4];
            alignas(16) float offset[4];
            alignas(16) float divisor[4];
            // The clamps that are emitted, in order, in lanes 2 and 3.
            alignas(16) float clamps[4];
            uint8_t floats;  // 2 and the clamps
            bool target, half, reciprocal;
        } units[2];
        uint8_t unit_list[2];  // the units that are on
        int unit_count;
        // Fog's floats (the fourth 0 when it is the vertex's alpha) and the lane taken from the
        // vertex's colour.
        alignas(16) float fog[4];
        alignas(16) uint32_t fog_alpha_mask[4];
        alignas(16) float gray[4];
        // The colour inputs, four floats each, made per vertex from its colour c (r, g, b, a),
        // its alpha a (four times) and the constant lanes as
        // (c & colour_mask) | (a & alpha_mask) | constant. One channel emits the first three.
        alignas(16) uint32_t input_colour_mask[7][4];
        alignas(16) uint32_t input_alpha_mask[7][4];
        alignas(16) float input_constant[7][4];
        int inputs, channels;
        bool fog_on, grayscale;
        // Made for a rectangle's triangle, under these answers of the 2D clip and backdrop test,
        // which follow the vertices (a set-up kept for reuse has no 2D clip).
        bool is_rect, two_d_clip, backdrop;
        // An input follows the level of detail of the triangle's first vertex.
        bool lod_from_vertex;
        bool valid = false;
    } triangle_setup;
    // The command after the last triangle command or the vertex or matrix command that followed
    // it; whether the triangle being drawn comes from a triangle command or a rectangle.
    const Gfx* triangle_chain_next = nullptr;
    bool triangle_command_active = false;
    // Called by the triangle commands around their triangles, and by the vertex and matrix
    // commands.
    void BeginTriangleCommand(const Gfx* cmd) {
        if (cmd != triangle_chain_next) {
            triangle_setup.valid = false;
        }
        triangle_command_active = true;
    }
    void EndTriangleCommand(const Gfx* cmd) {
        triangle_command_active = false;
        triangle_chain_next = cmd + 1;
    }
    void ContinueTriangleChain(const Gfx* cmd) {
        if (cmd == triangle_chain_next) {
            triangle_chain_next = cmd + 1;
        }
    }

    // Combiner cache.
    std::map<ColorCombinerKey, ColorCombiner> color_combiner_pool;
    std::pair<const ColorCombinerKey, ColorCombiner>* prev_combiner = nullptr;

    // Shader warm-up.
    std::vector<ProgramKey> warmup_list;
    size_t warmup_next = 0;
    uint64_t warmup_start_ns = 0;
    double warmup_building_ms = 0;

    // Sequence numbers per screen colour-image address (render targets advance them).
    std::unordered_map<uintptr_t, uint64_t> cimg_sequences;
    uint64_t cimg_sequence_counter = 0;
    // Screen colour images and their frame buffers; the addresses whose frame buffer this series
    // of in-between pictures has copied.
    std::unordered_map<uintptr_t, int32_t> screen_framebuffers;
    std::set<uintptr_t> series_copied;
    // Render targets by game address, the read-backs not yet stored, the colour image that becomes
    // a target at the next scissor, the one drawn into, the last colour image's width and size.
    std::unordered_map<uintptr_t, RenderTarget> render_targets;
    std::vector<PendingReadback> pending_readbacks;
    uintptr_t pending_cimg = 0;
    uint32_t pending_width = 0;
    bool pending_load = false;
    uintptr_t current_target = 0;
    uint32_t last_cimg_width = 0, last_cimg_siz = 0;
    // The in-between pictures' copies of screen frame buffers, by address; the frame buffers of
    // retired copies, made use of again before new ones are made.
    std::unordered_map<uintptr_t, size_t> fb_copy_index;
    std::vector<FramebufferCopy> fb_copies;
    std::vector<int32_t> retired_fb_copies;
    // Per texture unit: sampling a render target's frame buffer from a row and column of it.
    struct RttSample {
        bool active = false;
        float row = 0, column = 0, width = 1, height = 1;
    } rtt_sample[2];

    // Run timing.
    uint64_t last_run_start_ns = 0;
    double run_gap_ms = 0;

  private:
    void UpdateViewportAndScissor(bool isRect, bool twoDClip);
    // Brings the rendering API's depth, decal, viewport, scissor, texture, program and blend
    // state up to the current state for a triangle whose first vertex is `first`, and works out
    // `triangle_setup` from it.
    void SetUpTriangle(const LoadedVertex& first, bool isRect, bool twoDClip, bool backdrop);
    // The colour source (3 prim, 5 env) that a 2-cycle pass-through of an opaque prim or env
    // colour into a 16-bit picture reads; its channels are capped at 248. 0 when none.
    uint8_t CappedColorSource(uint64_t options) const;
    // Clips against the guard band into slots 68 and up and draws the fan; false when dropped.
    bool ClipTriangle(size_t a, size_t b, size_t c);
    void StartRunSetup(bool blank);
    void FinishRun();
    void ComputeLookatCoeffsForRun();
    // The digest of a list run with these replacements in this frame (0: none; fast/DryWalks.h).
    uint64_t FrameDigest(Gfx* list, const MatrixReplacements* replacements, uint64_t* layout,
                         std::vector<RectPlace>* places);
    // The output area a list with these rectangles changes against a picture drawn with the
    // `held` ones; false when the whole picture must be drawn.
    bool DamageAgainstPicture(const std::vector<RectPlace>& places, const std::vector<RectPlace>& held,
                              ScreenArea* area);
    // The one frame buffer a list with these screens draws into (screen 0: `current`, the one the
    // last list left); -1 when it draws into none, several, or a screen without one yet.
    int32_t ScreenFramebufferOf(const std::vector<uintptr_t>& screens, int32_t current) const;
    // PORT_CHECK_PARTS: reads the window's picture and compares it with the last one (part_check).
    void CheckPartsOfPicture();
    // Presents the last picture again for a list with its digest.
    void ShowLastPictureAgain();
};

// ---- Procedural entry points.

// Runs one display list to its end on `interp` (see Interpreter::Run).
void gfx_step(Interpreter* interp, Gfx* list, const MatrixReplacements* replacements);
// The address rule for a raw 64-bit value taken from a command.
uintptr_t gfx_resolve_address(Interpreter* interp, uint64_t raw);
// The same rule with the current interpreter's segment table (graphics debugger).
uintptr_t gfx_segment_to_host(uintptr_t address);
// The name of the opcode as the loop would dispatch it, or null (logged).
const char* GfxGetOpcodeName(uint8_t opcode);
void gfx_select_ucode(uint32_t id);
uint32_t gfx_current_ucode();
DisplayListStack& gfx_display_list_stack();
// The current interpreter (the last one initialised and not yet destroyed), or null.
Interpreter* gfx_current_interpreter();

// The current interpreter's window, empty when there is none.
std::shared_ptr<Fast3dWindow> GetCurrentWindow();
// The name of the custom shader pushed under that id (G_PUSH_SHADER), or null.
const char* gfx_custom_shader_path(uint16_t shaderId);
// Empties the current interpreter's texture cache: every texture is imported and uploaded again.
void gfx_texture_cache_clear();

// TMEM loads: copies `rows` rows of `rowBytes` (source rows `stride` apart) into a new region at
// TMEM word `tmem` and returns its bytes; returns the source itself when no copy is made (nothing
// to copy, a source that is not a host pointer, more than 4 MiB).
const uint8_t* gfx_tmem_load(uint32_t tmem, const uint8_t* source, uint32_t rowBytes, uint32_t stride, uint32_t rows);
// Removes the byte range [start, start + length) from every region of the current interpreter.
void gfx_tmem_carve(uint32_t start, uint32_t length);
// Game data kept in host byte order: 16- or 32-bit elements.
void gfx_register_word_array(const void* begin, size_t lengthBytes, uint32_t elementSize);
// 2 or 4 when `address` lies in a registered word array (its offset from the array's start in
// `offset`), else 0.
uint32_t gfx_word_array_find(uintptr_t address, uintptr_t* offset);
void gfx_word_arrays_clear_for_tests();
// Game memory whose render-target copies are to be forgotten (any thread).
void gfx_forget_rtt_range(uintptr_t address, size_t length);
// Takes the ranges recorded so far (the render-target code consumes them).
std::vector<std::pair<uintptr_t, uintptr_t>> gfx_take_forgotten_rtt_ranges();
// Render-target hooks the render-to-texture code fills: the target holding `address` (-1: none),
// finishing the pending read-backs, and the 2D interpolation of a rectangle.
int32_t gfx_rtt_find_for_texture(uintptr_t address);
// The intact target whose image holds `address`, with the row and column of the address in it
// (stale targets met on the way are dropped).
bool gfx_rtt_find_for_texture(uintptr_t address, const RenderTarget** target, float* row, float* column);
// Stores every pending read-back into game memory; the second form only when one overlaps
// [start, end).
void gfx_rtt_finish_readbacks();
void gfx_rtt_finish_readbacks_over(uintptr_t start, uintptr_t end);
// Drops the targets in the forgotten ranges.
void gfx_rtt_apply_forgotten();
void gfx_rtt_reset_for_tests();
// `fraction` is that of the picture being drawn; the key names the rectangle across frames.
void gfx_interp2d_adjust_rect(float fraction, const RectKey& key, int32_t* ulx, int32_t* uly, int32_t* lrx,
                              int32_t* lry);
// The pointer is an even host pointer (2^32 up to 2^48) to an archive resource's path ("__NVR__...").
bool gfx_is_resource_path(uintptr_t pointer);
// RGB of alpha-0 texels from their opaque neighbours (W x H, 8-bit RGBA).
void gfx_alpha_bleed(uint8_t* texels, uint32_t width, uint32_t height);
// XXH64 of `length` bytes.
uint64_t gfx_xxh64(const void* data, size_t length, uint64_t seed);
// A new frame buffer of the current interpreter's rendering API (-1 without one).
int32_t gfx_create_framebuffer();

void gfx_matrix_mul(float result[4][4], const float a[4][4], const float b[4][4]);
// Direction of three signed bytes into model space with the top model-view matrix (normalised).
void gfx_transform_light_direction(const float mv[4][4], const int8_t dir[3], float out[3]);

bool gfx_render_timing_enabled();
RenderTiming& gfx_render_timing();
uint64_t gfx_now_ns();
bool gfx_texlog_enabled();
// Whether the last run drew a backdrop over the whole wide picture (the video interface's fill
// test asks).
bool gfx_frame_drew_wide();
// A number that changes whenever a list (or the frame-skip pre-pass) draws into the screen image
// at `address`; 0 when none ever did. The video interface's render stamp of a frame buffer.
uint64_t gfx_cimg_sequence(uintptr_t address);

// Spike threshold in milliseconds (PORT_RENDER_SPIKE_MS; missing, zero or negative: 50).
double gfx_render_spike_threshold_ms();
// Switches are read once; tests call this to have them read again.
void gfx_env_reset_for_tests();
// Tests replace the monotonic clock of timing and warm-up (null: the real one).
void gfx_set_clock_for_tests(uint64_t (*clock)());

// Limits of one run: a run ends after this many commands or at this call depth.
constexpr uint64_t kMaxCommandsPerRun = 2000000;
constexpr size_t kMaxDisplayListDepth = 256;

}  // namespace Fast

// Turns a 32-bit console address into a host pointer, null when it cannot. Installed by the
// engine set-up; may be null.
using GfxAddressHook = void* (*)(uint32_t address);
extern GfxAddressHook gfx_address_hook;

// Called with (combiner id, option word) after every program the interpreter creates (not by the
// warm-up). May be null.
using ShaderCreatedHook = void (*)(uint64_t combinerId, uint64_t options);
extern ShaderCreatedHook shader_created_hook;

namespace Fast {
// The engine's name of the hook.
inline ShaderCreatedHook& ShaderProgramCreatedHook = ::shader_created_hook;
}  // namespace Fast

// True while the frame loop draws a frame that the draw log traces.
extern bool draw_log_frame;
// The number of traced frames so far (the frame loop counts them): the interpreter's per-frame
// de-duplication of draw-log lines starts again when it changes.
extern uint64_t draw_log_frames;

// Set by the interpreter's frame end: the picture just finished is not to be captured.
extern bool gSkipScreenCapture;

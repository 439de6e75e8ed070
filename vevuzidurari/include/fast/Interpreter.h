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
//
// The state is kept in parts by concern, public members of the interpreter each with a type of its
// own: `rsp`, `rdp` and `rendering_state` (fast/RenderState.h), `output` and `targets`
// (fast/FrameBuffers.h), `textures` (fast/TextureStore.h), `triangles` (fast/TrianglePipeline.h),
// `pictures` (fast/PictureReuse.h), and `programs`, `run` and `frame_loop` (below). The backends
// and the shared services it was given are private, reached through the accessors.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fast/ColorCombiner.h"
#include "fast/FrameBuffers.h"
#include "fast/Gfx.h"
#include "fast/GfxRenderingAPI.h"
#include "fast/MatrixReplacements.h"
#include "fast/PictureReuse.h"
#include "fast/RenderState.h"
#include "fast/TextureStore.h"
#include "fast/TrianglePipeline.h"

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

// The combiners and shader programs: the combiner cache, the option word memo of the triangles,
// the programs built ahead by the warm-up, and the custom shaders of G_PUSH_SHADER.
struct ProgramState {
    std::map<ColorCombinerKey, ColorCombiner> color_combiner_pool;
    std::pair<const ColorCombinerKey, ColorCombiner>* prev_combiner = nullptr;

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

    // Shader warm-up.
    std::vector<ProgramKey> warmup_list;
    size_t warmup_next = 0;
    uint64_t warmup_start_ns = 0;
    double warmup_building_ms = 0;

    // Custom shaders by id, and the ids pushed.
    std::vector<std::pair<int32_t, std::string>> shader_names;
    int32_t next_shader_id = 0;
    std::vector<uint16_t> shader_stack;
};

// What the commands set besides the RSP and RDP records: the segment table (kept from run to
// run), the system's own commands' marker and interpolation indices, and the flags every run
// starts again from.
struct RunState {
    uint32_t run_count = 0;  // runs since the last EndFrame
    uint64_t segments[16] = {};
    const MatrixReplacements* mtx_replacements = nullptr;  // those of the run in progress

    // The system's own commands.
    bool marker_active = false;
    uint32_t interpolation_index = 0;
    uint32_t target_interpolation_index = 0;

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
    // What the run drew with a vertex placed under a moved replacement matrix
    // (RspState::vertex_moved): the box its triangles cover in the rendering API's pixels, kept
    // while an opaque rectangle drawn later may still hide it whole; whether any was drawn; and
    // whether one showed where nothing can hide it (into a render target, in a frame buffer
    // sampled or copied afterwards, a branch taken on its depth).
    bool moved_pending = false;
    float moved_box[4] = {};  // x0, y0, x1, y1
    bool moved_drawn = false;
    bool moved_shown = false;

    // Run timing.
    uint64_t last_run_start_ns = 0;
    double run_gap_ms = 0;
};

// What the window and the frame loop set around the runs they make.
struct FrameLoopRequests {
    bool defer_finish = false;  // the window finishes the run itself
    bool redraw_pass = false;   // an in-between picture's run of a game list drawn before
    // A picture of the frame loop, and whether it is kept for a screenshot.
    bool drawing_frame_loop_picture = false;
    bool capture_this_picture = false;
    // Of the picture being drawn: below 1 for an in-between picture.
    float interpolation_fraction = 1.0f;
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
    // Where the system's own commands and texture resources load from (may be null).
    void SetResourceManager(std::shared_ptr<Vev::ResourceManager> resources) {
        resource_manager = std::move(resources);
    }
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
    // Whether the last run showed anything a replacement matrix that differs from the console's
    // own moved: a triangle with a vertex placed under one that no opaque rectangle drawn later
    // hid whole, or a branch taken on such a vertex's depth. Without, a picture of the series
    // with other such replacements and the same fraction is the same picture.
    virtual bool MovedVerticesDrawn();
    virtual bool DrawsIncrementally();
    virtual void BeginInterpolationSeries(bool restore);
    virtual void RestoreSeriesSnapshot();
    virtual void EndInterpolationSeries();
    void SetResolutionMultiplier(float multiplier);
    // The size the GUI's game view asks the next pictures to be drawn at (0 x 0: the view's size
    // times the resolution multiplier).
    void SetGuiRenderSize(uint32_t width, uint32_t height) {
        output.gui_render_width = width;
        output.gui_render_height = height;
    }
    void SetMsaaLevel(uint32_t level);
    void SetGfxDebugger(std::shared_ptr<GfxDebugger> debugger);
    const std::shared_ptr<GfxDebugger>& GetGfxDebugger() const { return debugger; }
    void SetWindow(std::weak_ptr<Fast3dWindow> owner) { window = std::move(owner); }
    std::weak_ptr<Fast3dWindow> GetWindow() { return window; }
    int32_t GetTargetFps();
    void SetTargetFps(int32_t fps);
    void SetMaxFrameLatency(int32_t latency);

    // Depth read-back at a window position: queue it, then read it.
    void GetPixelDepthPrepare(float x, float y);
    uint16_t GetPixelDepth(float x, float y);

    // Matrices.
    void Matrix(uint8_t parameters, uintptr_t address);
    void PopMatrix(uint32_t count);
    // What every run's geometry starts from: model-view depth 1, two lights, the lookat
    // directions (0, 127, 0) and (127, 0, 0) turned into model space.
    void ResetGeometryForRun();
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
    // The region holding TMEM byte `byteAddress`, or null.
    TmemRegion* FindTmemRegion(uint32_t byteAddress);

    // --- Render targets and the system's own commands (RenderTargets.cpp, PortCommands.cpp). The
    // members that return a bool answer whether they moved the command pointer.
    void SetColorImage(uint32_t fmt, uint32_t siz, uint32_t widthField, uintptr_t address);
    void SetTextureImageByHash(Gfx* cmd, uint32_t fmt, uint32_t siz, uint32_t width, uint64_t hash);
    void SetTextureImageByPath(uint32_t fmt, uint32_t siz, uint32_t width, const char* path);
    void SetFramebuffer(int32_t id);
    void ResetFramebuffer();
    void SetTextureImageFromFramebuffer(int32_t id);
    void LoadVerticesByPath(const char* path, uint32_t n, uint32_t firstSlot, uint32_t offset);
    void LoadVerticesByHash(Gfx* cmd, uint32_t n, int32_t firstSlot, uint64_t hash);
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

    // ---- State, in parts by concern (read by the handlers, the backends' helpers and the tests).
    std::unique_ptr<RspState> rsp;
    std::unique_ptr<RdpState> rdp;
    RenderingState rendering_state{};
    OutputState output;
    RunState run;
    FrameLoopRequests frame_loop;
    TargetState targets;
    ProgramState programs;
    TrianglePipeline triangles;
    TextureStore textures;
    PictureReuse pictures;

  private:
    GfxWindowBackend* window_backend = nullptr;
    GfxRenderingAPI* rapi = nullptr;
    std::shared_ptr<GfxDebugger> debugger;
    std::shared_ptr<Vev::ConsoleVariable> console_variables;
    std::shared_ptr<Vev::ResourceManager> resource_manager;
    std::weak_ptr<Fast3dWindow> window;

    // The output size equals the game view's (the window's while the view has no size of its own).
    bool MatchesGameViewport();
    // A slice of the warm-up list, at every run.
    void ShaderWarmupStep();
    // Maps a native-pixel area to output pixels in place.
    void ScaleAreaToTarget(ScreenArea& area);

    // Texture import (Textures.cpp).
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

    // Rectangles and backgrounds (Rectangles.cpp).
    // Draws the rectangle in slots 64-67 (two triangles).
    void DrawRectangle(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    // Pieces of one rectangle (the state unchanged between them) are drawn between
    // BeginRectangle and EndRectangle: the pieces after the first reuse its set-up. The corners'
    // texture coordinates are set before each piece.
    void BeginRectangle();
    void DrawRectanglePiece(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    void EndRectangle();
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

    // Render targets and frame buffers (RenderTargets.cpp, PortCommands.cpp).
    // On a change of the output or native size: the frame buffers made to follow it.
    void UpdateResizedFramebuffers();
    // Every frame: the screen frame buffers and the in-between pictures' copies used within the
    // last 90 frames take the output size; older copies shrink to 1 x 1 and leave the list.
    void ResizeScreenBuffers();
    void FinishRenderTargets();
    // Runs `target` next: a branch replaces the list at `cmd` (true: the handler has moved
    // `*cmd`), a call returns after the command.
    bool EnterList(Gfx** cmd, Gfx* target, bool branch);
    // Fills a frame buffer from the big-endian RGBA 5551 image in game memory.
    void UploadTargetFromMemory(int32_t fb, uintptr_t address, uint32_t width, uint32_t height);
    // Starts the read-back of the current target (deferred until its memory is read).
    void StartTargetReadback();
    void SelectRenderTarget(RenderTarget& target);
    // Draws into port frame buffer `id` from here on, its depth cleared.
    void DrawToPortFramebuffer(int32_t id);
    // The first step of G_SETSCISSOR: a pending colour image becomes a target.
    void CreatePendingTarget(int32_t uly, int32_t lry);

    // Triangles (Triangles.cpp).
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
    // Whether the rectangle being drawn writes every pixel it covers whatever lies below: no depth
    // or alpha test, and a blender that does not read the picture or blends by an alpha the
    // combiner makes 1 (from constants and opaque textures).
    bool RectangleWritesOpaque() const;
    // The box of a triangle about to be drawn, in the rendering API's pixels within the scissor;
    // false when it lies outside.
    bool TriangleBox(const LoadedVertex* const v[3], float box[4]) const;
    // A frame buffer's pixels are read into the picture: what moved in them shows.
    void NoteFramebufferRead() {
        if (run.moved_drawn) {
            run.moved_shown = true;
        }
    }

    // The frame cycle and the pictures not drawn again (Interpreter.cpp).
    void StartRunSetup(bool blank);
    void FinishRun();
    void ComputeLookatCoeffsForRun();
    // The digest of a list run with these replacements in this frame (0: none; fast/DryWalks.h),
    // with its layout, geometry and rectangle places (a layout of 0 when none tells the picture).
    uint64_t FrameDigest(Gfx* list, const MatrixReplacements* replacements, BufferPicture* picture);
    // The output area that `list`, with the layout and places `now`, changes against a picture
    // drawn by a list with the `held` ones; false when the whole picture must be drawn.
    bool DamageAgainstPicture(Gfx* list, const BufferPicture& now, const BufferPicture& held, ScreenArea* area);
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

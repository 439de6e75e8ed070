// The interpreter's life cycle and frame cycle: Init, BeginFrame, the runs, EndFrame, Destroy.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "InterpreterInternal.h"
#include "fast/DryWalks.h"
#include "fast/GfxDebugger.h"
#include "fast/GfxWindowBackend.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/platform/Platform.h"

bool gSkipScreenCapture = false;

namespace Fast {

namespace {

// The most vertices a list may load to be placed for a picture drawn over it later.
constexpr uint32_t kVerticesPlacedAhead = 4096;

uint32_t NativeSizeFromEnv(const char* name, uint32_t fallback) {
    const char* text = Vev::Platform::EnvironmentRaw(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value > 0xFFFFFFFFul) {
        return fallback;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace

Interpreter* gfx_current_interpreter() {
    return g_interp;
}

std::shared_ptr<Fast3dWindow> GetCurrentWindow() {
    return g_interp != nullptr ? g_interp->GetWindow().lock() : nullptr;
}

int32_t gfx_create_framebuffer() {
    GfxRenderingAPI* api = g_interp != nullptr ? g_interp->GetRenderingApi() : nullptr;
    return api != nullptr ? api->CreateFramebuffer() : -1;
}

Interpreter::Interpreter()
    : rsp(std::make_unique<RspState>()), rdp(std::make_unique<RdpState>()) {
    std::memset(rsp.get(), 0, sizeof(RspState));
}

Interpreter::~Interpreter() {
    if (g_interp == this) {
        g_interp = nullptr;
    }
}

void Interpreter::Init(GfxWindowBackend* windowBackend, GfxRenderingAPI* renderingApi, const char* gameName,
                       bool startFullScreen, uint32_t width, uint32_t height, int32_t posX, int32_t posY,
                       std::shared_ptr<Vev::ConsoleVariable> consoleVariables,
                       std::shared_ptr<Vev::ResourceManager> resourceManager) {
    window_backend = windowBackend;
    rapi = renderingApi;
    console_variables = std::move(consoleVariables);
    resource_manager = std::move(resourceManager);
    g_interp = this;

    const char* apiName = rapi->GetName();
    window_backend->Init(gameName, apiName, startFullScreen, width, height, posX, posY);
    // A rendering API started without a window to draw into fails on its first call, for a reason
    // that names neither.
    if (const std::string failure = window_backend->WindowFailure(); !failure.empty()) {
        throw WindowOpenError(failure);
    }
    rapi->Init();
    rapi->UpdateFramebufferParameters(0, width, height, 1, false, true, true, true);
    programs.api_supports_rgba16_store =
        apiName != nullptr && (std::strcmp(apiName, "OpenGL") == 0 || std::strcmp(apiName, "Metal") == 0);
    programs.option_word_memo.valid = false;

    output.internal_resolution = Vev::ReadSetting(console_variables.get(), Vev::FrameworkSetting::kInternalResolution);
    const int32_t msaa = Vev::ReadSetting(console_variables.get(), Vev::FrameworkSetting::kMsaa);
    output.msaa_level = msaa > 0 ? static_cast<uint32_t>(msaa) : 1;
    output.current_width = width;
    output.current_height = height != 0 ? height : 1;
    output.window_width = width;
    output.window_height = height;

    output.game_framebuffer = rapi->CreateFramebuffer();
    output.game_framebuffer_msaa_resolved = rapi->CreateFramebuffer();

    output.native_width = NativeSizeFromEnv("PORT_NATIVE_W", 320);
    output.native_height = NativeSizeFromEnv("PORT_NATIVE_H", 240);

    std::memset(run.segments, 0, sizeof run.segments);
    const int maxSide = std::clamp(rapi->GetMaxTextureSize(), 0, 8192);
    textures.tex_upload_buffer_limit = static_cast<size_t>(maxSide) * static_cast<size_t>(maxSide) * 4;

    g_ucode = UCODE_F3DEX2;
    textures.texture_cache.reserve();
}

void Interpreter::Destroy() {
    textures.tex_upload_buffer.reset();
    textures.tex_upload_buffer_size = 0;
    if (window_backend) {
        window_backend->Destroy();
    }
    TextureCacheClear();
    rdp->texture_image.raw_tex_metadata.resource.reset();
    if (g_interp == this) {
        g_interp = nullptr;
    }
}

void Interpreter::BeginFrame() {
    g_frame_counter++;
    uint32_t w = 0, h = 0;
    int32_t x = 0, y = 0;
    window_backend->GetDimensions(&w, &h, &x, &y);
    output.window_width = w;
    output.window_height = h != 0 ? h : 1;
    output.window_x = x;
    output.window_y = y;
    output.aspect_ratio = static_cast<float>(output.window_width) / static_cast<float>(output.window_height);

    // The game picture fills the window unless the GUI placed it elsewhere.
    const uint32_t viewW = output.game_viewport.width != 0 ? output.game_viewport.width : output.window_width;
    const uint32_t viewH = output.game_viewport.height != 0 ? output.game_viewport.height : output.window_height;
    if (output.gui_render_width != 0 && output.gui_render_height != 0) {
        output.current_width = output.gui_render_width;
        output.current_height = output.gui_render_height;
    } else {
        output.current_width =
            std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(viewW * output.internal_resolution)));
        output.current_height =
            std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(viewH * output.internal_resolution)));
    }

    if (output.current_width != output.prev_current_width || output.current_height != output.prev_current_height ||
        output.native_width != output.prev_native_width || output.native_height != output.prev_native_height) {
        output.dimensions_changed = true;
        UpdateResizedFramebuffers();
    }
    output.prev_current_width = output.current_width;
    output.prev_current_height = output.current_height;
    output.prev_native_width = output.native_width;
    output.prev_native_height = output.native_height;
    output.renders_to_framebuffer = true;

    const bool fills = (output.game_viewport.width == 0 || output.game_viewport.width == output.window_width) &&
                       (output.game_viewport.height == 0 || output.game_viewport.height == output.window_height);
    const bool windowSized = fills && output.msaa_level < 2 && output.internal_resolution == 1.0f &&
                             (output.gui_render_width == 0 || (output.current_width == output.window_width &&
                                                               output.current_height == output.window_height));
    // The screens' frame buffers are made again at another size or number of samples, and then
    // hold none of the pictures drawn into them before: none is drawn over in part. (Each picture's
    // layout tells these sizes too, but a frame buffer not drawn into while the size was another one
    // would still be held with its picture of before at the size it has again.)
    const uint32_t shape[] = {output.window_width, output.window_height, output.current_width, output.current_height,
                              output.game_viewport.width, output.game_viewport.height, output.msaa_level};
    if (!std::equal(std::begin(shape), std::end(shape), std::begin(pictures.buffer_shape))) {
        std::copy(std::begin(shape), std::end(shape), std::begin(pictures.buffer_shape));
        pictures.buffer_pictures.clear();
        pictures.shown_picture = {};
    }
    rapi->UpdateFramebufferParameters(output.game_framebuffer, windowSized ? output.window_width : output.current_width,
                                      windowSized ? output.window_height : output.current_height, output.msaa_level,
                                      false, true, true, true);
    ResizeScreenBuffers();
    if (output.msaa_level > 1 && !MatchesGameViewport()) {
        rapi->UpdateFramebufferParameters(output.game_framebuffer_msaa_resolved, output.current_width,
                                          output.current_height, 1, false, true, false, false);
    }
    output.dimensions_changed = false;
}

void Interpreter::ComputeLookatCoeffsForRun() {
    const float (*mv)[4] = rsp->modelview_stack[rsp->modelview_depth - 1];
    gfx_transform_light_direction(mv, rsp->lookat[0].dir, rsp->lookat_coeffs[0]);
    gfx_transform_light_direction(mv, rsp->lookat[1].dir, rsp->lookat_coeffs[1]);
}

void Interpreter::ResetGeometryForRun() {
    RspState& r = *rsp;
    r.modelview_depth = 1;
    r.num_lights = 2;
    r.lights_changed = true;
    r.lookat[0].dir[0] = 0;
    r.lookat[0].dir[1] = 127;
    r.lookat[0].dir[2] = 0;
    r.lookat[1].dir[0] = 127;
    r.lookat[1].dir[1] = 0;
    r.lookat[1].dir[2] = 0;
    ComputeLookatCoeffsForRun();
}

void Interpreter::StartRunSetup(bool blank) {
    ResetGeometryForRun();

    targets.pixel_depth_requests.clear();
    targets.pixel_depth_results.clear();

    rapi->UpdateFramebufferParameters(0, output.window_width, output.window_height, 1, false, true, true,
                                      !output.renders_to_framebuffer);
    if (++run.run_count == 1) {
        rapi->StartFrame();
    }

    const float noiseScale = output.native_height != 0
                                 ? static_cast<float>(output.current_height) / static_cast<float>(output.native_height)
                                 : 1.0f;
    ShaderWarmupStep();
    const bool toGameFb = output.renders_to_framebuffer && !blank;
    rapi->StartDrawToFramebuffer(toGameFb ? output.game_framebuffer : 0, noiseScale);
    rapi->ClearFramebuffer(!toGameFb || gfx_env().clear_each_frame, true);

    rdp->viewport_or_scissor_changed = true;
    rendering_state.viewport = {};
    rendering_state.scissor = {};
}

void Interpreter::FinishRun() {
    if (frame_loop.defer_finish) {
        return;
    }
    if (output.renders_to_framebuffer) {
        if (output.msaa_level >= 2 && MatchesGameViewport() && output.current_width == output.window_width &&
            output.current_height == output.window_height) {
            // The resolve writes every pixel of the window's picture: its colour is not cleared
            // first.
            rapi->ResolveFramebuffer(0, output.game_framebuffer);
            rapi->StartDrawToFramebuffer(0, 1.0f);
            rapi->ClearFramebuffer(false, true);
            return;
        }
        rapi->StartDrawToFramebuffer(0, 1.0f);
        rapi->ClearFramebuffer(true, true);
        if (output.msaa_level < 2) {
            output.game_texture_id = rapi->GetFramebufferTexture(output.game_framebuffer);
            output.game_texture_fb = output.game_framebuffer;
        } else if (MatchesGameViewport()) {
            rapi->ResolveFramebuffer(0, output.game_framebuffer);
        } else {
            rapi->ResolveFramebuffer(output.game_framebuffer_msaa_resolved, output.game_framebuffer);
            output.game_texture_id = rapi->GetFramebufferTexture(output.game_framebuffer_msaa_resolved);
            output.game_texture_fb = output.game_framebuffer_msaa_resolved;
        }
    } else if (targets.fb_active) {
        targets.fb_active = false;
        targets.current_fb_entry = nullptr;
        rapi->StartDrawToFramebuffer(0, 1.0f);
    }
}

uint64_t Interpreter::FrameDigest(Gfx* list, const MatrixReplacements* replacements, BufferPicture* picture) {
    *picture = {};
    if (!pictures.show_equal_pictures_again || run.run_count != 0 || frame_loop.defer_finish || draw_log_frame ||
        !output.renders_to_framebuffer || (debugger && debugger->IsDebugging())) {
        return 0;
    }
    // An in-between picture (a picture fraction below 1) is told by its list, its replacement
    // matrices and the fraction while no rectangle moves between the pictures of its series (its
    // rectangles stand where the list places them), and while the series does not draw over a
    // copy of the screen put back at its colour image.
    if ((frame_loop.interpolation_fraction < 0.999f && gfx_interp_pictures_move()) ||
        (frame_loop.redraw_pass && gfx_interp_series_incremental())) {
        return 0;
    }
    std::vector<uintptr_t> screens;
    const MatrixReplacements* const running = run.mtx_replacements;
    run.mtx_replacements = replacements;
    uint64_t h = gfx_picture_digest(this, list, &screens, picture);
    run.mtx_replacements = running;
    if (h == 0) {
        return 0;
    }
    // What the run draws with besides the list: the sizes, the settings; the picture fraction
    // (in the digest: a list drawn at another fraction is another picture, though drawn alike).
    uint32_t resolution = 0, fraction = 0;
    std::memcpy(&resolution, &output.internal_resolution, sizeof resolution);
    std::memcpy(&fraction, &frame_loop.interpolation_fraction, sizeof fraction);
    const uint64_t frame[] = {
        output.current_width | static_cast<uint64_t>(output.current_height) << 32,
        output.window_width | static_cast<uint64_t>(output.window_height) << 32,
        output.native_width | static_cast<uint64_t>(output.native_height) << 32,
        output.msaa_level | static_cast<uint64_t>(resolution) << 32,
        gfx_current_ucode(),
        static_cast<uint16_t>(output.game_viewport.x) |
            static_cast<uint64_t>(static_cast<uint16_t>(output.game_viewport.y)) << 16 |
            static_cast<uint64_t>(output.game_viewport.width) << 32,
        output.game_viewport.height | static_cast<uint64_t>(output.gui_render_width) << 32,
        output.gui_render_height | static_cast<uint64_t>(output.renders_to_framebuffer ? 1 : 0) << 32,
        console_variables ? console_variables->Revision() : 0,
    };
    uint64_t l = picture->layout;
    for (uint64_t w : frame) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        l = (l ^ w) * 0x9E3779B97F4A7C15ull;
        l ^= l >> 29;
    }
    h = (h ^ fraction) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    picture->layout = picture->layout == 0 ? 0 : l != 0 ? l : 1;
    pictures.last_picture.screens = std::move(screens);
    return h != 0 ? h : 1;
}

int32_t Interpreter::ScreenFramebufferOf(const std::vector<uintptr_t>& screens, int32_t current) const {
    int32_t fb = -1;
    for (uintptr_t address : screens) {
        int32_t of = current;
        if (address != 0) {
            const auto it = targets.screen_framebuffers.find(address);
            of = it != targets.screen_framebuffers.end() ? it->second : -1;
        }
        if (of < 0 || (fb >= 0 && of != fb)) {
            return -1;
        }
        fb = of;
    }
    return fb;
}

bool Interpreter::DamageAgainstPicture(Gfx* list, const BufferPicture& now, const BufferPicture& held,
                                       ScreenArea* area) {
    // The frame buffer's colour must hold the last picture whole, and the output map plain: no
    // colour cleared at the start, no 4:3 squeeze or margins.
    if (now.layout == 0 || now.layout != held.layout || gfx_env().clear_each_frame || gfx_wider_than_43(*this) ||
        std::fabs(gfx_four_three_factor(*this) - 1.0f) > 0.001f ||
        (output.msaa_level >= 2 && !rapi->DrawsMultisampledPicturesInPart())) {
        return false;
    }
    // Each draw is compared with the one at its place in the list held: a rectangle by its
    // corners and state, a triangle by its state and, once placed, its vertices. Where more than
    // rectangles' corners differ (a state, a triangle, the vertices or matrices), only in a list
    // that paints the whole screen over by itself: what it leaves of the picture below could show
    // through elsewhere.
    const size_t n = now.places.size();
    const bool placed = now.placed && held.placed && now.draws.size() == n && held.draws.size() == n;
    if (held.places.size() != n || (now.geometry != held.geometry && !placed)) {
        return false;
    }
    bool corners = true;  // only rectangles' corners differ
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    auto add = [&](const DrawPlace& p) {
        x0 = std::min(x0, p.ulx);
        y0 = std::min(y0, p.uly);
        x1 = std::max(x1, p.lrx);
        y1 = std::max(y1, p.lry);
    };
    for (size_t i = 0; i < n; i++) {
        const DrawPlace& p = now.places[i];
        const DrawPlace& q = held.places[i];
        // Placed, a rectangle's draw tells the triangles' mark before it, a triangle's its vertices.
        const bool drawn = placed && !(now.draws[i] == held.draws[i]);
        if (p == q && !drawn) {
            continue;
        }
        if (p.ulx != kTriangle) {
            corners = corners && p.content == q.content && (!placed || now.draws[i].content == held.draws[i].content);
            add(p);
            add(q);
        } else if (placed) {
            corners = false;
            add(now.draws[i]);
            add(held.draws[i]);
        } else {
            return false;  // a triangle drawn in another state, its place not known
        }
    }
    if (!corners && !gfx_repaint_covered(this, list)) {
        return false;
    }
    if (x0 > x1 || y0 > y1) {
        return false;  // nothing moved: the list is the last picture's own (drawn whole)
    }
    // Whole pixels with one pixel around them: fill and copy rectangles take their lower-right
    // pixel, and the output's rounding and filtering reach one pixel further.
    const auto nw = static_cast<int32_t>(output.native_width), nh = static_cast<int32_t>(output.native_height);
    const int32_t left = std::max(x0 / 4 - 1, 0), top = std::max(y0 / 4 - 1, 0);
    const int32_t right = std::min(x1 / 4 + 2, nw + 2), bottom = std::min(y1 / 4 + 2, nh + 2);
    if (left == 0 && top == 0 && right >= nw && bottom >= nh) {
        return false;  // all of it
    }
    pictures.part_check.x0 = left;
    pictures.part_check.y0 = top;
    pictures.part_check.x1 = right;
    pictures.part_check.y1 = bottom;
    pictures.damage_native[0] = left;
    pictures.damage_native[1] = top;
    pictures.damage_native[2] = right;
    pictures.damage_native[3] = bottom;
    ScreenArea a;
    a.x = static_cast<int16_t>(left);
    a.y = static_cast<int16_t>(bottom);
    a.width = static_cast<uint32_t>(right - left);
    a.height = static_cast<uint32_t>(bottom - top);
    ScaleAreaToTarget(a);
    *area = a;
    return true;
}

void Interpreter::ShowLastPictureAgain() {
    pictures.damage_active = false;
    targets.pixel_depth_requests.clear();
    targets.pixel_depth_results.clear();
    rapi->UpdateFramebufferParameters(0, output.window_width, output.window_height, 1, false, true, true,
                                      !output.renders_to_framebuffer);
    if (++run.run_count == 1) {
        rapi->StartFrame();
    }
    ShaderWarmupStep();
    // The screens the list draws into count a new picture, as a run would give them.
    for (uintptr_t address : pictures.last_picture.screens) {
        if (address == 0) {
            continue;
        }
        targets.cimg_sequences[address] = ++targets.cimg_sequence_counter;
    }
    pictures.pictures_shown_again++;
    output.game_texture_id = 0;
    output.game_texture_fb = -1;
    FinishRun();
}

bool Interpreter::MovedVerticesDrawn() {
    return run.moved_shown || run.moved_pending;
}

void Interpreter::Run(Gfx* list, const MatrixReplacements* replacements) {
    g_interp = this;
    run.moved_pending = false;
    run.moved_drawn = false;
    run.moved_shown = false;
    BufferPicture picture;
    const uint64_t digest = FrameDigest(list, replacements, &picture);
    // Only a game frame's own picture is shown again, not an in-between one.
    const bool plain = frame_loop.interpolation_fraction >= 0.999f && !frame_loop.redraw_pass &&
                       (replacements == nullptr || replacements->empty());
    const uint64_t again = plain ? digest : 0;
    const bool checking = gfx_env().check_parts;
    pictures.part_check.kind = 0;
    if (again != 0 && again == pictures.last_picture.digest && pictures.last_picture.runs >= 2 &&
        pictures.last_picture.framebuffer == output.game_framebuffer) {
        if (!checking) {
            ShowLastPictureAgain();
            return;
        }
        pictures.pictures_shown_again++;
        pictures.part_check.kind = 2;
    }
    // The frame buffer the list draws into, and the picture it holds (taken out: until this run
    // ends it holds no whole picture of a known list, and a run that throws leaves part of one).
    const std::vector<uintptr_t> screens = digest != 0 ? pictures.last_picture.screens : std::vector<uintptr_t>{};
    const int32_t current = output.renders_to_framebuffer ? output.game_framebuffer : -1;
    const int32_t target = ScreenFramebufferOf(screens, current);
    BufferPicture held;
    if (target >= 0) {
        const auto it = pictures.buffer_pictures.find(target);
        if (it != pictures.buffer_pictures.end()) {
            held = std::move(it->second);
            pictures.buffer_pictures.erase(it);
        }
    } else if (screens.size() != 1 || screens[0] == 0) {
        pictures.buffer_pictures.clear();  // the run may draw into any of them (a screen not known yet: a new one)
    }
    if (pictures.damage_framebuffer >= 0) {
        rapi->SetChangedArea(pictures.damage_framebuffer, 0, 0, 0, 0);  // after a run that threw
        pictures.damage_framebuffer = -1;
    }
    // Where vertices or matrices changed since the picture held (or a triangle's state did), the
    // triangles are placed to tell which draws moved; the walk stops once those reach over the whole
    // screen. A list of few vertices is placed anyway, for the picture drawn over it next; one of
    // many only where it is compared, so that its walk costs nothing while its picture is drawn
    // whole (which it then always is).
    const bool placeable = pictures.draw_lists_in_part && picture.layout != 0;
    const bool inPart = placeable && pictures.part_check.kind == 0;
    const bool alike = held.placed && picture.layout == held.layout && picture.places.size() == held.places.size();
    bool compared = alike && picture.geometry != held.geometry;
    for (size_t i = 0; alike && !compared && i < picture.places.size(); i++) {
        compared = picture.places[i].ulx == kTriangle && !(picture.places[i] == held.places[i]);
    }
    if (placeable && (compared || picture.vertices <= kVerticesPlacedAhead)) {
        const MatrixReplacements* const running = run.mtx_replacements;
        run.mtx_replacements = replacements;
        picture.placed = gfx_place_draws(this, list, &picture.draws, compared ? &held.draws : nullptr);
        run.mtx_replacements = running;
    }
    pictures.damage_active = inPart && DamageAgainstPicture(list, picture, held, &pictures.damage);
    if (pictures.damage_active && checking) {
        pictures.pictures_drawn_in_part++;
        pictures.part_check.kind = 1;
        pictures.damage_active = false;
    }
    if (pictures.damage_active) {
        pictures.pictures_drawn_in_part++;
        pictures.damage_framebuffer = target;
        rapi->SetChangedArea(target, pictures.damage.x, pictures.damage.y, static_cast<int>(pictures.damage.width),
                             static_cast<int>(pictures.damage.height));
    }
    // The change against the picture drawn last (into whichever screen): what the window showing
    // that one needs of this one. The drawing's own area and its check stay the frame buffer's.
    pictures.picture_number++;
    ScreenArea shownDamage{};
    bool shownInPart = false;
    if (pictures.damage_active && pictures.shown_picture.number != 0) {
        const int32_t native[4] = {pictures.damage_native[0], pictures.damage_native[1], pictures.damage_native[2],
                                   pictures.damage_native[3]};
        const int32_t check[4] = {pictures.part_check.x0, pictures.part_check.y0, pictures.part_check.x1,
                                  pictures.part_check.y1};
        shownInPart = DamageAgainstPicture(list, picture, pictures.shown_picture.picture, &shownDamage);
        std::copy(native, native + 4, pictures.damage_native);
        pictures.part_check.x0 = check[0];
        pictures.part_check.y0 = check[1];
        pictures.part_check.x1 = check[2];
        pictures.part_check.y1 = check[3];
    }
    rapi->SetWindowChangedArea(pictures.picture_number, pictures.shown_picture.number, shownDamage.x, shownDamage.y,
                               shownInPart ? static_cast<int>(shownDamage.width) : 0,
                               shownInPart ? static_cast<int>(shownDamage.height) : 0);
    const uint64_t previousDigest = pictures.last_picture.digest;
    const uint32_t previousRuns = pictures.last_picture.runs;
    pictures.last_picture.digest = 0;
    pictures.last_picture.runs = 0;
    // The "[badload]" context never reaches back into a list of an earlier run, freed since.
    g_last_settimg = nullptr;
    g_last_settimg_list = nullptr;
    const GfxEnv& env = gfx_env();
    const bool timing = gfx_render_timing_enabled();
    uint64_t runStart = 0;
    if (timing) {
        runStart = gfx_clock_ns();
        run.run_gap_ms = run.last_run_start_ns != 0 ? static_cast<double>(runStart - run.last_run_start_ns) / 1e6 : 0.0;
        run.last_run_start_ns = runStart;
        gfx_render_timing() = RenderTiming{};
    }

    // Pending read-backs of render targets are stored before the game's memory is read again.
    gfx_rtt_finish_readbacks();
    // The margin of wide outputs: inset when the list repaints the whole screen by itself.
    run.margin_inset =
        4.0 * output.current_height * 1.01 < 3.0 * output.current_width && gfx_repaint_covered(this, list) ? 1 : 0;
    gfx_interp2d_begin_run(frame_loop.interpolation_fraction);

    run.noop_flag_80 = false;
    run.noop_flag_81 = false;
    run.screen_memory_current = false;
    run.hud_anchor = 0;
    run.scene3d_marked = false;
    run.two_d_lock = false;
    run.two_d_lock_area = 0;
    run.wide_backdrop_drawn = false;
    run.margin_clear_done = false;

    if (env.tile1log) {
        std::fprintf(stderr, "[tile1] -- run begin\n");
    }

    run.mtx_replacements = replacements;
    StartRunSetup(false);
    const uint64_t listStart = timing ? gfx_clock_ns() : 0;

    std::shared_ptr<GfxDebugger> heldDebugger = debugger;
    gfx_run_commands(this, list);
    g_last_settimg = nullptr;
    g_last_settimg_list = nullptr;

    if (env.oplog) {
        gfx_oplog_report();
    }
    Flush();
    FinishRenderTargets();

    if (timing && env.trace_render_timing) {
        const uint64_t now = gfx_clock_ns();
        const RenderTiming& t = gfx_render_timing();
        std::fprintf(stderr, "[render] frame %llu setup=%.2f list=%.2f upload=%.2f/%u draw=%.2f/%u shader=%.2f/%u\n",
                     static_cast<unsigned long long>(g_frame_counter), static_cast<double>(listStart - runStart) / 1e6,
                     static_cast<double>(now - listStart) / 1e6, t.upload_ms, t.uploads, t.draw_ms, t.draws,
                     t.shader_ms, t.shaders);
    }

    output.game_texture_id = 0;
    output.game_texture_fb = -1;
    FinishRun();
    pictures.damage_active = false;
    if (pictures.damage_framebuffer >= 0) {
        rapi->SetChangedArea(pictures.damage_framebuffer, 0, 0, 0, 0);
        pictures.damage_framebuffer = -1;
    }
    run.mtx_replacements = nullptr;
    pictures.part_check.framebuffer = output.game_framebuffer;
    // The screen known now if it was not before (the list's first run).
    const int32_t drawn = ScreenFramebufferOf(screens, current);
    if (picture.layout != 0 && drawn >= 0) {
        pictures.shown_picture = {pictures.picture_number, picture};
        pictures.buffer_pictures[drawn] = std::move(picture);
    } else {
        pictures.shown_picture = {};
    }
    pictures.last_picture.digest = again;
    pictures.last_picture.runs = again == 0 ? 0 : again == previousDigest ? previousRuns + 1 : 1;
    pictures.last_picture.framebuffer = output.game_framebuffer;

    if (timing && env.trace_render_spikes) {
        const double threshold = gfx_render_spike_threshold_ms();
        const double renderMs = static_cast<double>(gfx_clock_ns() - runStart) / 1e6;
        if (run.run_gap_ms > threshold || renderMs > threshold) {
            const RenderTiming& t = gfx_render_timing();
            std::fprintf(stderr,
                         "[render-spike] frame %llu gap=%.2f render=%.2f upload=%.2f/%u draw=%.2f/%u shader=%.2f/%u "
                         "triangles=%zu\n",
                         static_cast<unsigned long long>(g_frame_counter), run.run_gap_ms, renderMs, t.upload_ms,
                         t.uploads, t.draw_ms, t.draws, t.shader_ms, t.shaders, t.triangles);
        }
    }
}

void Interpreter::DrawBlankFrame() {
    g_interp = this;
    pictures.part_check.kind = 0;
    pictures.part_check.framebuffer = -1;
    pictures.last_picture.digest = 0;
    pictures.last_picture.runs = 0;
    pictures.buffer_pictures.clear();
    pictures.shown_picture = {};
    pictures.damage_active = false;
    StartRunSetup(true);
    Flush();
    output.game_texture_id = 0;
    output.game_texture_fb = -1;
    FinishRun();
}

void Interpreter::EndFrame() {
    const GfxEnv& env = gfx_env();
    const bool timing = env.trace_render_timing || env.trace_render_spikes;
    const uint64_t t0 = timing ? gfx_clock_ns() : 0;
    run.run_count = 0;
    // The check of pictures drawn in part reads every picture, the in-between ones too.
    gSkipScreenCapture = frame_loop.drawing_frame_loop_picture && !frame_loop.capture_this_picture && !env.check_parts;
    rapi->EndFrame();
    if (env.check_parts) {
        CheckPartsOfPicture();
    }
    const uint64_t t1 = timing ? gfx_clock_ns() : 0;
    window_backend->SwapBuffersBegin();
    rapi->AfterFrame();
    const uint64_t t2 = timing ? gfx_clock_ns() : 0;
    window_backend->SwapBuffersEnd();
    if (!timing) {
        return;
    }
    const uint64_t t3 = gfx_clock_ns();
    const double submit = static_cast<double>(t1 - t0) / 1e6;
    const double present = static_cast<double>(t3 - t1) / 1e6;
    const double swapWait = static_cast<double>(t3 - t2) / 1e6;
    const auto frame = static_cast<unsigned long long>(g_frame_counter);
    if (env.trace_render_timing) {
        std::fprintf(stderr, "[render-end] frame %llu submit=%.2f present=%.2f swap_wait=%.2f\n", frame, submit,
                     present, swapWait);
    }
    if (env.trace_render_spikes && submit + present > gfx_render_spike_threshold_ms()) {
        std::fprintf(stderr, "[render-present-spike] frame %llu submit=%.2f present=%.2f swap_wait=%.2f\n", frame,
                     submit, present, swapWait);
    }
}

void Interpreter::CheckPartsOfPicture() {
    PictureReuse::PartCheck& c = pictures.part_check;
    const int kind = c.kind;
    c.kind = 0;
    c.now.assign(static_cast<size_t>(output.window_width) * output.window_height, 0);
    if (c.now.empty()) {
        return;
    }
    rapi->ReadFramebufferPixels(0, output.window_width, output.window_height, c.now.data());
    if (c.width != output.window_width || c.height != output.window_height) {
        c.held.clear();
        c.last.clear();
    }
    const auto held = c.held.find(c.framebuffer);
    const std::vector<uint16_t>* before = kind == 2 ? &c.last : held != c.held.end() ? &held->second : nullptr;
    if (kind != 0 && before != nullptr && before->size() == c.now.size()) {
        // The area in window pixels, as the drawing's scissor scales it.
        int32_t ax0 = 0, ay0 = 0, ax1 = 0, ay1 = 0;
        if (kind == 1) {
            const double nw = (output.native_width >> 1) * 2.0, nh = (output.native_height >> 1) * 2.0;
            const double rx = nw != 0 ? output.current_width / nw : 1.0,
                         ry = nh != 0 ? output.current_height / nh : 1.0;
            const bool fills = output.game_viewport.width == 0 || (output.game_viewport.width == output.window_width &&
                                                                   output.game_viewport.height == output.window_height);
            const int32_t ox = fills ? 0 : output.game_viewport.x, oy = fills ? 0 : output.game_viewport.y;
            ax0 = static_cast<int32_t>(std::floor(c.x0 * rx)) + ox;
            ax1 = static_cast<int32_t>(std::ceil(c.x1 * rx)) + ox;
            ay0 = static_cast<int32_t>(std::floor(c.y0 * ry)) + oy;
            ay1 = static_cast<int32_t>(std::ceil(c.y1 * ry)) + oy;
        }
        size_t differ = 0;
        int32_t dx0 = INT32_MAX, dy0 = INT32_MAX, dx1 = -1, dy1 = -1;
        for (int32_t y = 0; y < static_cast<int32_t>(output.window_height); y++) {
            const size_t row = static_cast<size_t>(y) * output.window_width;
            for (int32_t x = 0; x < static_cast<int32_t>(output.window_width); x++) {
                if (x >= ax0 && x < ax1 && y >= ay0 && y < ay1) {
                    continue;
                }
                if (c.now[row + x] != (*before)[row + x]) {
                    differ++;
                    dx0 = std::min(dx0, x);
                    dy0 = std::min(dy0, y);
                    dx1 = std::max(dx1, x);
                    dy1 = std::max(dy1, y);
                }
            }
        }
        if (kind == 1) {
            std::fprintf(stderr, "[part-check] in part %d,%d-%d,%d: %zu pixels differ", ax0, ay0, ax1, ay1, differ);
        } else {
            std::fprintf(stderr, "[part-check] again: %zu pixels differ", differ);
        }
        if (differ != 0) {
            std::fprintf(stderr, " within %d,%d-%d,%d", dx0, dy0, dx1 + 1, dy1 + 1);
        }
        std::fprintf(stderr, "\n");
    }
    if (c.framebuffer >= 0) {
        c.held[c.framebuffer] = c.now;
    }
    c.last.swap(c.now);
    c.width = output.window_width;
    c.height = output.window_height;
}

void gfx_step(Interpreter* interp, Gfx* list, const MatrixReplacements* replacements) {
    interp->Run(list, replacements);
}

// ---- Accessors

void Interpreter::GetDimensions(uint32_t* width, uint32_t* height) {
    *width = output.current_width;
    *height = output.current_height;
}

void Interpreter::SetNativeDimensions(float width, float height) {
    output.native_width = static_cast<uint32_t>(width);
    output.native_height = static_cast<uint32_t>(height);
}

void Interpreter::SetResolutionMultiplier(float multiplier) {
    output.internal_resolution = multiplier;
}

void Interpreter::SetMsaaLevel(uint32_t level) {
    output.msaa_level = level;
}

void Interpreter::SetGfxDebugger(std::shared_ptr<GfxDebugger> d) {
    debugger = std::move(d);
}

int32_t Interpreter::GetTargetFps() {
    return window_backend->GetTargetFps();
}

void Interpreter::SetTargetFps(int32_t fps) {
    window_backend->SetTargetFps(fps);
}

void Interpreter::SetMaxFrameLatency(int32_t latency) {
    window_backend->SetMaxFrameLatency(latency);
}

bool Interpreter::MatchesGameViewport() {
    const uint32_t viewW = output.game_viewport.width != 0 ? output.game_viewport.width : output.window_width;
    const uint32_t viewH = output.game_viewport.height != 0 ? output.game_viewport.height : output.window_height;
    return output.current_width == viewW && output.current_height == viewH;
}

// ---- Pixel depth

namespace {

DepthPoint ToFramebufferPoint(Interpreter& in, float x, float y) {
    const FrameBufferEntry* fb = in.targets.fb_active ? in.targets.current_fb_entry : nullptr;
    const float srcW = fb ? static_cast<float>(fb->orig_width) : static_cast<float>(in.output.native_width);
    const float srcH = fb ? static_cast<float>(fb->orig_height) : static_cast<float>(in.output.native_height);
    const float curW = static_cast<float>(in.output.current_width), curH = static_cast<float>(in.output.current_height);
    // Native coordinates scaled to the output height, centred horizontally.
    const float scale = srcH != 0 ? curH / srcH : 1.0f;
    float fx = x * scale + (curW - srcW * scale) / 2;
    float fy = y * scale;
    const bool fills =
        in.output.game_viewport.width == 0 || (in.output.game_viewport.width == in.output.window_width &&
                                               in.output.game_viewport.height == in.output.window_height);
    if (!fills) {
        fx += in.output.game_viewport.x;
        fy += in.output.game_viewport.y;
    }
    return {fx, fy};
}

}  // namespace

void Interpreter::GetPixelDepthPrepare(float x, float y) {
    targets.pixel_depth_requests.insert(ToFramebufferPoint(*this, x, y));
}

uint16_t Interpreter::GetPixelDepth(float x, float y) {
    const DepthPoint p = ToFramebufferPoint(*this, x, y);
    // The frame buffer being drawn: the active port frame buffer, else the game's picture.
    const int32_t id = targets.fb_active               ? targets.active_fb
                       : output.renders_to_framebuffer ? output.game_framebuffer
                                                       : 0;
    if (id != targets.pixel_depth_results_fb) {
        targets.pixel_depth_results.clear();
        targets.pixel_depth_results_fb = id;
    }
    if (auto it = targets.pixel_depth_results.find(p); it != targets.pixel_depth_results.end()) {
        return it->second;
    }
    targets.pixel_depth_requests.insert(p);
    DepthPointMap results = rapi->ReadPixelDepths(id, targets.pixel_depth_requests);
    for (const auto& [point, depth] : results) {
        targets.pixel_depth_results[point] = depth;
    }
    targets.pixel_depth_requests.clear();
    auto it = targets.pixel_depth_results.find(p);
    return it != targets.pixel_depth_results.end() ? it->second : 0;
}

}  // namespace Fast

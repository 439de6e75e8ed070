/*
 * Default behaviour for rendering back ends, plus the hash for depth points. Most defaults do
 * nothing or report a fixed answer; the others fall back on a more general operation of the back
 * end. A framebuffer read is split in two calls, joined by a heap-allocated request.
 */
#include "fast/GfxRenderingAPI.h"

#include <cstring>

namespace Fast {

size_t DepthPointHash::operator()(const DepthPoint& p) const noexcept {
    auto bits = [](float v) -> uint32_t {
        if (v == 0.0f) {
            return 0;  // +0.0 and -0.0 hash alike
        }
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    const uint32_t x = bits(p.first);
    const uint32_t y = bits(p.second);
    // Equal coordinates would all XOR to 0 and collide, so (1, 1) hashes to the bits of 1.0f
    // instead.
    return x != y ? static_cast<size_t>(x ^ y) : static_cast<size_t>(x);
}

GfxRenderingAPI::GfxRenderingAPI() = default;
GfxRenderingAPI::~GfxRenderingAPI() = default;

bool GfxRenderingAPI::StartProgramPrebuild(const std::vector<ProgramKey>&) {
    return false;
}

float GfxRenderingAPI::GetPrebuildProgress() {
    return 1.0f;
}

std::string GfxRenderingAPI::GetProgramCacheStatus() {
    return {};
}

void GfxRenderingAPI::FinishRender() {}

void GfxRenderingAPI::SetChangedArea(int, int, int, int, int) {}

void GfxRenderingAPI::SetWindowChangedArea(uint64_t, uint64_t, int, int, int, int) {}

bool GfxRenderingAPI::DrawsMultisampledPicturesInPart() {
    return true;
}

// The rectangle is ignored: the fallback asks for a whole depth clear.
void GfxRenderingAPI::ClearDepthRegion(int, int, int, int) {
    ClearFramebuffer(false, true);
}

// Only records the arguments; the caller holds the request until CompleteFramebufferRead, which
// does the reading.
FramebufferReadRequest* GfxRenderingAPI::RequestFramebufferRead(int id, uint32_t width, uint32_t height) {
    return new FramebufferReadRequest{id, width, height};
}

// Frees the request, so each one may be completed only once; a null request leaves the output
// untouched.
void GfxRenderingAPI::CompleteFramebufferRead(FramebufferReadRequest* request, uint16_t* rgba5551) {
    if (request == nullptr) {
        return;
    }
    ReadFramebufferPixels(request->id, request->width, request->height, rgba5551);
    delete request;
}

void GfxRenderingAPI::NotifyFramebufferInit(int) {}

uintptr_t GfxRenderingAPI::GetFramebufferDisplayTexture(int id) {
    return GetFramebufferTexture(id);
}

void GfxRenderingAPI::Reserved48() {}

}  // namespace Fast

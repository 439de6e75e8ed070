// Members whose bodies belong to the texture, triangle and rectangle code and to the
// render-to-texture and port-command code. Their commands are decoded by the handlers; until that
// code lands they do nothing, except for the few one-line stores below.

#include "InterpreterInternal.h"

namespace Fast {

// ---- Textures, tiles, triangles, rectangles.

const uint8_t* Interpreter::LoadTextureResource(const char*, RawTextureInfo*, uint32_t*) {
    return nullptr;
}

// ---- Render targets and the system's own commands.

void Interpreter::SetColorImage(uint32_t fmt, uint32_t siz, uint32_t width, uintptr_t address) {
    rdp->color_image = {address, fmt, siz, width + 1};
}
void Interpreter::UpdateResizedFramebuffers() {}
void Interpreter::FinishRenderTargets() {}
void Interpreter::SetTextureImageByHash(Gfx*, uint32_t, uint32_t, uint32_t, uint64_t) {}
void Interpreter::SetTextureImageByPath(uint32_t, uint32_t, uint32_t, const char*) {}
void Interpreter::SetFramebuffer(int32_t) {}
void Interpreter::ResetFramebuffer() {}
void Interpreter::SetTextureImageFromFramebuffer(int32_t) {}
void Interpreter::LoadVerticesByPath(const char*, uint32_t, uint32_t, uint32_t) {}
void Interpreter::LoadVerticesByHash(Gfx*, uint32_t, int32_t, uint64_t) {}
bool Interpreter::CallListByPath(Gfx**, const char*, bool) {
    return false;
}
bool Interpreter::CallListByHash(Gfx**, bool, uint64_t) {
    return false;
}
bool Interpreter::CallListByIndex(Gfx**, bool, uint64_t) {
    return false;
}
bool Interpreter::BranchZByHash(Gfx**, uint32_t, uint32_t, uint64_t) {
    return false;
}
void Interpreter::PushDirectory(const char*) {}
void Interpreter::MatrixByPath(uint8_t, const char*) {}
void Interpreter::MatrixByHash(uint8_t, uint64_t) {}
void Interpreter::MoveMemByHash(uint8_t, uint8_t, uint8_t, uint64_t) {}
void Interpreter::CopyFramebuffer(int32_t, int32_t, bool, bool*) {}
void Interpreter::ReadFramebuffer(int32_t, bool, uint16_t*, uint32_t, uint32_t) {}
void Interpreter::RegisterBlendedTexture(const char*, const uint8_t*, uintptr_t) {}
void Interpreter::PushShader(uintptr_t) {}

void Interpreter::PopShader() {
    if (!shader_stack.empty()) {
        shader_stack.pop_back();
    }
}

void Interpreter::SetTileSizeInterp(uint8_t tile, const float values[4]) {
    TileDescriptor& t = rdp->tiles[tile & 7];
    t.uls = values[0];
    t.ult = values[1];
    t.lrs = values[2];
    t.lrt = values[3];
}

void Interpreter::SetTileSizeLerp(uint8_t tile, const float from[4], const float to[4]) {
    TileDescriptor& t = rdp->tiles[tile & 7];
    float* fields[4] = {&t.uls, &t.ult, &t.lrs, &t.lrt};
    for (int i = 0; i < 4; i++) {
        *fields[i] = from[i] + interpolation_fraction * (to[i] - from[i]);
    }
    rdp->textures_changed[0] = true;
    rdp->textures_changed[1] = true;
}

}  // namespace Fast

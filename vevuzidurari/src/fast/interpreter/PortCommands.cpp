// The system's own commands: archive resources by path or hash, frame buffers, shaders, blended
// textures, the interpolated tile sizes. A path, name, pointer or destination operand is used
// only when it is a host pointer; a frame buffer is bound for sampling only when the interpreter
// made it. The video interface asks whether an address is a frame buffer through
// gfx_vi_is_framebuffer_hook (fast/DryWalks.h), which the engine set-up installs. The resource
// commands are tested on a folder archive in tests/archive_command_test.cpp.

#include <cstring>
#include <string>
#include <vector>

#include "InterpreterInternal.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"

namespace Fast {

namespace {

// The literal 7 in IsResourceName, RegisterBlendedTexture, PushShader and PushDirectory is this
// prefix's length, so the prefix and those numbers have to change together.
constexpr const char* kResourcePrefix = "__NVR__";

// The valid-pointer test of the resource commands: even, at least 0x10000, below 2^48.
bool ValidPointer(uintptr_t p) {
    return (p & 1) == 0 && p >= 0x10000 && p < kHostPointerEnd;
}

bool HostString(const char* s) {
    return IsHostPointer(reinterpret_cast<uintptr_t>(s));
}

bool IsResourceName(const char* s) {
    return HostString(s) && std::strncmp(s, kResourcePrefix, 7) == 0;
}

// The directory stack of G_PUSHCD (process-wide; emptied at the end of every run).
std::vector<std::string>& Directories() {
    static std::vector<std::string> stack;
    return stack;
}

}  // namespace

void gfx_port_end_run() {
    Directories().clear();
}

size_t gfx_directory_depth() {
    return Directories().size();
}

// ---- Resources.

void Interpreter::SetTextureImageByHash(Gfx* cmd, uint32_t fmt, uint32_t siz, uint32_t width, uint64_t hash) {
    if (resource_manager == nullptr) {
        return;
    }
    // LoadTextureResource takes a path, so the hash is first looked up in the archives. An unknown
    // hash returns quietly with the current texture image unchanged; a known path that fails to
    // load is logged below.
    auto archives = resource_manager->GetArchiveManager();
    const char* path = archives != nullptr ? archives->PathForHash(hash) : nullptr;
    if (path == nullptr) {
        return;
    }
    RawTextureInfo info;
    uint32_t flags = 0;
    const uint8_t* data = LoadTextureResource(path, &info, &flags);
    if (data == nullptr) {
        GFX_LOG(err, "gfx_set_timg_nvr_hash_handler_custom", "G_SETTIMG_NVR_HASH: Texture is null");
        return;
    }
    // The command itself is rewritten to hold the pixel address, so its list must be in writable
    // memory. SetTextureImageByPath gets no command and patches nothing.
    cmd->w1 = reinterpret_cast<uint64_t>(data);
    SetTextureImage(fmt, siz, width, flags, info, data);
}

void Interpreter::SetTextureImageByPath(uint32_t fmt, uint32_t siz, uint32_t width, const char* path) {
    if (!HostString(path)) {
        return;
    }
    RawTextureInfo info;
    uint32_t flags = 0;
    const uint8_t* data = LoadTextureResource(path, &info, &flags);
    if (data == nullptr) {
        GFX_LOG(err, "gfx_set_timg_nvr_filepath_handler_custom", "G_SETTIMG_NVR_FILEPATH: Texture is null");
        return;
    }
    SetTextureImage(fmt, siz, width, flags, info, data);
}

void Interpreter::LoadVerticesByPath(const char* path, uint32_t n, uint32_t firstSlot, uint32_t offset) {
    if (!HostString(path) || resource_manager == nullptr) {
        return;
    }
    auto* data = static_cast<const uint8_t*>(resource_manager->LoadResourceDataAtPath(path));
    if (data == nullptr) {
        return;  // no such resource: nothing is loaded
    }
    // The offset counts vertices of 16 bytes: 3 starts 48 bytes into the resource. Widening it
    // before the multiplication keeps a large offset from wrapping at 32 bits.
    LoadVertices(static_cast<int32_t>(n), static_cast<int32_t>(firstSlot),
                 reinterpret_cast<uintptr_t>(data + static_cast<size_t>(offset) * 16));
}

// The command's second word has two meanings. Below 0x100000 it is a byte offset into the
// resource, otherwise the address of the vertices. The first successful run turns the one into the
// other, and later runs of the same list skip the lookup.
void Interpreter::LoadVerticesByHash(Gfx* cmd, uint32_t n, int32_t firstSlot, uint64_t hash) {
    uintptr_t vertices = static_cast<uintptr_t>(cmd->w1);
    if (cmd->w1 < 0x100000) {
        auto* data = resource_manager != nullptr
                         ? static_cast<const uint8_t*>(resource_manager->LoadResourceDataByHash(hash))
                         : nullptr;
        if (data == nullptr) {
            return;
        }
        // An offset of 0x40 becomes the resource's address plus 0x40, so the resource must stay in
        // place for as long as the patched list is used.
        vertices = reinterpret_cast<uintptr_t>(data) + static_cast<uintptr_t>(cmd->w1);
        cmd->w1 = vertices;
    }
    LoadVertices(static_cast<int32_t>(n), firstSlot, vertices);
}

// True means *cmd now points at the target; false means the list stack took the call. The CallList
// methods also return false when nothing was found, so false alone does not tell a call from a
// skipped command.
bool Interpreter::EnterList(Gfx** cmd, Gfx* target, bool branch) {
    if (branch) {
        Gfx* caller = *cmd;
        *cmd = target;
        g_dl_stack.Branch(caller);
        return true;
    }
    g_dl_stack.Call(*cmd, target);
    return false;
}

bool Interpreter::CallListByPath(Gfx** cmd, const char* path, bool branch) {
    if (!HostString(path) || resource_manager == nullptr) {
        return false;
    }
    auto* target = static_cast<Gfx*>(resource_manager->LoadResourceDataAtPath(path));
    if (target == nullptr) {
        return false;
    }
    return EnterList(cmd, target, branch);
}

bool Interpreter::CallListByHash(Gfx** cmd, bool branch, uint64_t hash) {
    auto* target =
        resource_manager != nullptr ? static_cast<Gfx*>(resource_manager->LoadResourceDataByHash(hash)) : nullptr;
    if (target == nullptr) {
        return false;
    }
    // The handler has stepped onto the hash record: the call returns after it.
    return EnterList(cmd, target, branch);
}

// Bits 24 to 27 of the word choose the segment and bits 0 to 19 count commands, not bytes:
// 0x0A000010 is command 16 of segment 10. The mask drops the top four bits.
bool Interpreter::CallListByIndex(Gfx** cmd, bool branch, uint64_t w1) {
    const uint32_t segment = GfxBits(w1, 31, 24) & 0xF;
    const uint64_t index = GfxBits(w1, 19, 0);
    uintptr_t base = static_cast<uintptr_t>(run.segments[segment]);
    // The run's own segment table comes first; the hook is asked only for a segment whose entry is
    // 0. It gets the bare segment number in the top byte, so the index is still added below.
    if (base == 0 && gfx_address_hook != nullptr) {
        base = reinterpret_cast<uintptr_t>(gfx_address_hook(segment << 24));
    }
    Gfx* target = base != 0 ? reinterpret_cast<Gfx*>(base + index * sizeof(Gfx)) : nullptr;
    // Only a call is dropped here. A branch without a target goes on, leaves *cmd null and returns
    // true.
    if (!branch && target == nullptr) {
        return false;
    }
    return EnterList(cmd, target, branch);
}

bool Interpreter::BranchZByHash(Gfx** cmd, uint32_t slot, uint32_t depth, uint64_t hash) {
    // A slot past the vertex buffer has no depth to compare: no branch.
    if (slot >= static_cast<uint32_t>(kVertexSlots)) {
        return false;
    }
    // The depth test reads this vertex, so a moved one can change which list is drawn. That is
    // noted before the test, whether or not the branch is then taken.
    if (rsp->vertex_moved[slot]) {
        run.moved_shown = true;
    }
    // With a depth of 500, a vertex at z 400 branches and one at 600 does not, unless bit 1 of the
    // extra geometry mode forces it.
    const bool branch = static_cast<float>(depth) >= rsp->vertices[slot].z || (rsp->extra_geometry_mode & 2) != 0;
    if (!branch || resource_manager == nullptr) {
        return false;
    }
    auto* target = static_cast<Gfx*>(resource_manager->LoadResourceDataByHash(hash));
    if (target == nullptr) {
        return false;
    }
    return EnterList(cmd, target, true);
}

// Stores the folder part without the prefix: "__NVR__objects/tree/leaf" pushes "objects/tree". A
// name without a separator is pushed whole. The text is copied, so the operand need not outlive
// the call.
void Interpreter::PushDirectory(const char* path) {
    if (!HostString(path)) {
        return;
    }
    std::string p = path;
    if (p.compare(0, 7, kResourcePrefix) == 0) {
        p = p.substr(7);
    }
    const size_t slash = p.find_last_of("/\\");
    Directories().push_back(slash == std::string::npos ? p : p.substr(0, slash));
}

void Interpreter::MatrixByPath(uint8_t parameters, const char* path) {
    if (!HostString(path) || resource_manager == nullptr) {
        return;
    }
    if (void* data = resource_manager->LoadResourceDataAtPath(path)) {
        Matrix(parameters, reinterpret_cast<uintptr_t>(data));
    }
}

void Interpreter::MatrixByHash(uint8_t parameters, uint64_t hash) {
    if (resource_manager == nullptr) {
        return;
    }
    if (void* data = resource_manager->LoadResourceDataByHash(hash)) {
        Matrix(parameters, reinterpret_cast<uintptr_t>(data));
    }
}

// The two microcode families read the operands differently. F3DEX2 uses index and offset and
// ignores adjust; the others use index and adjust and ignore offset.
void Interpreter::MoveMemByHash(uint8_t index, uint8_t offset, uint8_t adjust, uint64_t hash) {
    if (resource_manager == nullptr) {
        return;
    }
    auto source = reinterpret_cast<uintptr_t>(resource_manager->LoadResourceDataByHash(hash));
    if (g_ucode == UCODE_F3DEX2) {
        if (source < 0x10000) {
            return;
        }
        // Records lie 24 bytes apart. Offsets 0 to 47 are the two look-at vectors, of which 12
        // bytes are copied; from 48 on come the lights, 16 bytes each. Offset 72 gives 72 / 24 - 2
        // = 1, the second light, and a slot at or past kMaxLights is not written.
        if (index == G_MV_LIGHT) {
            if (offset < 48) {
                std::memcpy(&rsp->lookat[offset / 24], reinterpret_cast<const void*>(source), 12);
            } else if (offset / 24 - 2 < kMaxLights) {
                std::memcpy(&rsp->lights[offset / 24 - 2], reinterpret_cast<const void*>(source), 16);
            }
            rsp->lights_changed = true;
        } else if (index == G_MV_VIEWPORT) {
            SetViewport(source);
        }
        return;
    }
    if (adjust == 1) {
        source += 8;
    }
    if (index >= 0x80 && index <= 0x94) {
        MoveMemF3d(index, source);
    }
}

void Interpreter::RegisterBlendedTexture(const char* name, const uint8_t* mask, uintptr_t replacement) {
    // Drawing already batched was set up with the old table, so it goes out before the table
    // changes.
    Flush();
    if (!ValidPointer(reinterpret_cast<uintptr_t>(name)) || !IsResourceName(name)) {
        GFX_LOG(err, "gfx_register_blended_texture_handler_custom",
                "NVR_G_REGBLENDEDTEX: Texture is not a valid NVR resource name, unable to register blended texture");
        return;
    }
    const std::string key = name + 7;
    if (mask == nullptr) {
        textures.blended_textures.erase(key);
        return;
    }
    size_t replacementSize = 0;  // not known for a bare pointer
    // The replacement may be a resource name or a bare pixel pointer. A name is swapped for the
    // loaded data and its size; a failed load registers the mask with a null replacement and size
    // 0.
    if (ValidPointer(replacement) && IsResourceName(reinterpret_cast<const char*>(replacement)) &&
        resource_manager != nullptr) {
        auto resource = resource_manager->LoadResourceProcessSync(reinterpret_cast<const char*>(replacement));
        replacement = resource != nullptr ? reinterpret_cast<uintptr_t>(resource->GetRawPointer()) : 0;
        replacementSize = resource != nullptr ? resource->GetPointerSize() : 0;
    }
    textures.blended_textures[key] = {mask, reinterpret_cast<const uint8_t*>(replacement), 0, replacementSize};
}

void Interpreter::PushShader(uintptr_t name) {
    const auto* text = reinterpret_cast<const char*>(name);
    if (!ValidPointer(name) || !IsResourceName(text)) {
        GFX_LOG(err, "gfx_push_shader",
                "G_PUSH_SHADER: Shader is not a valid NVR resource name, unable to register push shader");
        return;
    }
    const std::string proper = text + 7;
    // One name keeps one id: pushing a known shader again reuses its id, and an entry with id -1
    // is passed over. PopShader leaves this table alone, so the id survives the pop.
    for (const auto& [id, known] : programs.shader_names) {
        if (known == proper && id != -1) {
            programs.shader_stack.push_back(static_cast<uint16_t>(id));
            return;
        }
    }
    const int32_t id = programs.next_shader_id++;
    programs.shader_names.emplace_back(id, proper);
    programs.shader_stack.push_back(static_cast<uint16_t>(id));
}

void Interpreter::PopShader() {
    if (!programs.shader_stack.empty()) {
        programs.shader_stack.pop_back();
    }
}

// ---- Frame buffers.

void Interpreter::SetFramebuffer(int32_t id) {
    Flush();
    if (id == 0) {
        // The ratio of output to native height: 960 over 240 gives 4.0, and an unset native height
        // gives 1.0. Frame buffer 0 is taken literally here, while ResetFramebuffer may pick
        // game_framebuffer instead.
        rapi->StartDrawToFramebuffer(
            0, output.native_height != 0 ? static_cast<float>(output.current_height) / output.native_height : 1.0f);
        targets.fb_active = false;
        targets.current_fb_entry = nullptr;
        return;
    }
    DrawToPortFramebuffer(id);
}

void Interpreter::ResetFramebuffer() {
    Flush();
    targets.fb_active = false;
    targets.current_fb_entry = nullptr;
    rapi->StartDrawToFramebuffer(
        output.renders_to_framebuffer ? output.game_framebuffer : 0,
        output.native_height != 0 ? static_cast<float>(output.current_height) / output.native_height : 1.0f);
    // Clearing the remembered viewport and scissor along with raising the flag keeps the old
    // target's values from passing as current.
    rdp->viewport_or_scissor_changed = true;
    rendering_state.viewport = {};
    rendering_state.scissor = {};
}

void Interpreter::SetTextureImageFromFramebuffer(int32_t id) {
    Flush();
    // Only a frame buffer this interpreter made (not the window's picture, not an unknown id).
    if (id == 0 || targets.framebuffers.find(id) == targets.framebuffers.end()) {
        return;
    }
    NoteFramebufferRead();
    rapi->BindFramebufferTexture(id);
    // The frame buffer is bound directly, outside the tile set-up. With the flags left up, the
    // next draw would look the tiles' textures up again and replace the binding.
    rdp->textures_changed[0] = false;
    rdp->textures_changed[1] = false;
}

void Interpreter::CopyFramebuffer(int32_t destination, int32_t source, bool once, bool* copied) {
    Flush();
    NoteFramebufferRead();
    // The flag is optional: without a host pointer the copy runs even when once is set, and
    // nothing is recorded.
    const bool flag = IsHostPointer(reinterpret_cast<uintptr_t>(copied));
    if (once && flag && *copied) {
        return;
    }
    if (source == 0 && output.renders_to_framebuffer) {
        source = output.game_framebuffer;
    }
    int x0 = 0, y0 = 0, x1 = static_cast<int>(output.current_width), y1 = static_cast<int>(output.current_height);
    // Source 0 is still the window here, where the game's picture fills only its viewport: one at
    // 100, 50 of 640 by 480 gives the region 100, 50 to 740, 530.
    if (source == 0 || (output.msaa_level > 1 && output.current_width == output.game_viewport.width &&
                        output.current_height == output.game_viewport.height)) {
        x0 = output.game_viewport.x;
        y0 = output.game_viewport.y;
        x1 = output.game_viewport.x + static_cast<int>(output.game_viewport.width);
        y1 = output.game_viewport.y + static_cast<int>(output.game_viewport.height);
    }
    rapi->CopyFramebufferRegion(destination, source, x0, y0, x1, y1, 0, 0, static_cast<int>(output.current_width),
                                static_cast<int>(output.current_height));
    if (flag) {
        *copied = true;
    }
}

void Interpreter::ReadFramebuffer(int32_t id, bool swap, uint16_t* destination, uint32_t width, uint32_t height) {
    Flush();
    if (!IsHostPointer(reinterpret_cast<uintptr_t>(destination))) {
        return;
    }
    rapi->ReadFramebufferPixels(id, width, height, destination);
    // Swaps the two bytes of each pixel in place: 0x1234 becomes 0x3412.
    if (swap) {
        const size_t n = static_cast<size_t>(width) * height;
        for (size_t i = 0; i < n; ++i) {
            destination[i] = static_cast<uint16_t>(destination[i] << 8 | destination[i] >> 8);
        }
    }
}

// ---- Interpolated tile sizes.

void Interpreter::SetTileSizeInterp(uint8_t tile, const float values[4]) {
    TileDescriptor& t = rdp->tiles[tile & 7];
    t.uls = values[0];
    t.ult = values[1];
    t.lrs = values[2];
    t.lrt = values[3];
}

// Each edge becomes from + fraction * (to - from): 0 to 8 at a fraction of 0.25 gives 2. Both
// changed flags are raised so that the next draw takes up the new size.
void Interpreter::SetTileSizeLerp(uint8_t tile, const float from[4], const float to[4]) {
    TileDescriptor& t = rdp->tiles[tile & 7];
    float* fields[4] = {&t.uls, &t.ult, &t.lrs, &t.lrt};
    for (int i = 0; i < 4; i++) {
        *fields[i] = from[i] + frame_loop.interpolation_fraction * (to[i] - from[i]);
    }
    rdp->textures_changed[0] = true;
    rdp->textures_changed[1] = true;
}

}  // namespace Fast

/*
 * Draws the debugger's display list as a tree, with the interpreter's marker stack, textures and
 * colours above it. Each frame DrawElement starts a new page cache, shows the state panels and
 * hands the list to DrawDisplayList, which recurses into the lists that its commands call.
 * DescribeGfxCommand decodes one command at a time into text, a child list and a stride, and the
 * walk follows those. The chain of command pointers from the top list down identifies a row, and
 * the debugger stores its breakpoint in the same form. Readability has to be checked before a
 * command is decoded.
 */
#include "fast/GfxDebuggerWindow.h"

#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "fast/Fast3dGui.h"
#include "fast/Fast3dWindow.h"
#include "fast/GfxDebugger.h"
#include "fast/Interpreter.h"
#include "fast/Texture.h"
#include "vev/platform/Platform.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"

namespace LUX {

namespace {

using Fast::GfxBits;

// The unit of the readability checks. Where the system's pages are a larger multiple of this, the
// answers stay right and a page is merely asked about more than once.
constexpr size_t kPageSize = 4096;

// What the interpreter would take for a host pointer: even, at least 0x10000, below 2^48.
bool IsHostAddress(uint64_t value) {
    // This tests the shape of the number and nothing more: 0x06000000 passes as well, so memory
    // behind a passing value still has to be checked through PageReader.
    return (value & 1) == 0 && value >= 0x10000 && value < (1ull << 48);
}

// Which pages can be read, as found during one frame's walk (readability is per page, so one
// byte tells).
class PageReader {
  public:
    bool Readable(uintptr_t address) {
        const uintptr_t page = address / kPageSize;
        // Negative answers are cached too, so a bad page costs one system query however many rows
        // point into it.
        if (auto it = mPages.find(page); it != mPages.end()) {
            return it->second;
        }
        const bool readable = Vev::Platform::MemoryReadable(reinterpret_cast<const void*>(page * kPageSize), 1);
        mPages.emplace(page, readable);
        return readable;
    }
    // Whether the `count` commands from `cmd` can be read.
    bool CanRead(const Gfx* cmd, size_t count) {
        const uintptr_t begin = reinterpret_cast<uintptr_t>(cmd);
        const uintptr_t end = begin + count * sizeof(Gfx);
        // Starts at the page holding the first byte and stops before `end`, so commands that
        // straddle a page boundary have both pages checked.
        for (uintptr_t at = begin - begin % kPageSize; at < end; at += kPageSize) {
            if (!Readable(at)) {
                return false;
            }
        }
        return true;
    }

  private:
    std::unordered_map<uintptr_t, bool> mPages;
};

// Kept for one frame's walk only: memory read in one frame may be gone in the next.
PageReader gReader;
// Set by DrawElement around the walk. While it is false, DescribeGfxCommand starts a new page
// cache on each call, so a call from outside the walk does not rely on old answers.
bool gInWalk = false;

// The NUL-terminated text at a host address, read only from readable memory and cut to the
// longest text shown; nothing when the value is not a host address or its memory is not readable.
std::optional<std::string> ReadHostText(uint64_t value) {
    if (!IsHostAddress(value)) {
        return std::nullopt;
    }
    const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(value));
    std::string result;
    while (result.size() < GfxDebuggerWindow::kMaxTextLength) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(text + result.size());
        // Reads go up to the page's end at most, so no byte is touched before its page has been
        // checked. Text starting at page offset 4090 is searched for 6 bytes first, then from the
        // start of the next page.
        const size_t inPage = kPageSize - (at % kPageSize);
        const size_t n = std::min(inPage, GfxDebuggerWindow::kMaxTextLength - result.size());
        if (!gReader.Readable(at)) {
            // An unreadable first page means there is no text; an unreadable later page only cuts
            // the text short.
            if (result.empty()) {
                return std::nullopt;
            }
            break;
        }
        const char* chunk = reinterpret_cast<const char*>(at);
        const void* end = std::memchr(chunk, '\0', n);
        if (end != nullptr) {
            // A NUL as the very first byte gives an empty string, which callers can tell from the
            // "no text" result.
            result.append(chunk, static_cast<const char*>(end) - chunk);
            return result;
        }
        result.append(chunk, n);
    }
    return result;
}

// `w1` as text, or the number when it is no readable text.
std::string TextOrNumber(uint64_t w1) {
    if (auto text = ReadHostText(w1)) {
        return *text;
    }
    return fmt::format("0x{:x}", w1);
}

// Whether the text at a host address begins with "__NVR__".
std::optional<std::string> NvrText(uint64_t w1) {
    auto text = ReadHostText(w1);
    if (text && Vev::ResourceManager::HasNvrPrefix(text->c_str())) {
        return text;
    }
    return std::nullopt;
}

const void* AsPointer(uint64_t value) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(value));
}

// A list that can be walked: at a host address and aligned as commands are.
const Gfx* ListAt(uintptr_t address) {
    // Null makes the row a leaf. Readability is not tested here; DrawDisplayList does that before
    // it reads the first command.
    return IsHostAddress(address) && (address % alignof(Gfx)) == 0 ? reinterpret_cast<const Gfx*>(address) : nullptr;
}

uint64_t HashOf(const Gfx* cmd) {
    // The hash lies in the following command, high half in w0 and low half in w1: 0x12345678 and
    // 0x9ABCDEF0 give 0x123456789ABCDEF0. The masks keep upper bits of a 64-bit word out of the
    // other half. That second command must be readable, so opcodes decoded with this need at least
    // 2 in StepsOf.
    return (static_cast<uint64_t>(cmd[1].w0 & 0xFFFFFFFFull) << 32) | (cmd[1].w1 & 0xFFFFFFFFull);
}

std::string ResourceNameOf(Vev::ResourceManager* resources, uint64_t hash) {
    // A missing manager, a missing archive manager and a hash without a path all end in "UNKNOWN",
    // so a row can still be drawn.
    auto archives = resources != nullptr ? resources->GetArchiveManager() : nullptr;
    const char* name = archives ? archives->PathForHash(hash) : nullptr;
    return name != nullptr ? std::string(name) : std::string("UNKNOWN");
}

const Gfx* ListByHash(Vev::ResourceManager* resources, uint64_t hash) {
    // A null from the load fails ListAt's lower bound, so a list that could not be loaded is shown
    // as a row without children.
    return resources != nullptr ? ListAt(reinterpret_cast<uintptr_t>(resources->LoadResourceDataByHash(hash))) : nullptr;
}

const Gfx* ListByPath(Vev::ResourceManager* resources, const std::string& path) {
    return resources != nullptr ? ListAt(reinterpret_cast<uintptr_t>(resources->LoadResourceDataAtPath(path.c_str())))
                                : nullptr;
}

int32_t SignExtend24(uint64_t word) {
    const uint32_t v = GfxBits(word, 23, 0);
    // Moves bit 23 into the sign position and shifts back: 0xFFFFFF becomes -1 and 0x7FFFFF stays
    // 8388607. Bits above 23 are dropped, so other fields may share the word.
    return static_cast<int32_t>(v << 8) >> 8;
}

uintptr_t Resolve(Fast::Interpreter* interpreter, uint64_t raw) {
    // Without an interpreter there is nothing to resolve with, and the raw word is taken as the
    // address itself.
    return interpreter != nullptr ? Fast::gfx_resolve_address(interpreter, raw) : static_cast<uintptr_t>(raw);
}

std::string PlainRow(uint8_t opcode) {
    const char* name = Fast::GfxGetOpcodeName(opcode);
    return name != nullptr ? fmt::format("{}", name) : fmt::format("UNK: 0x{:X}", static_cast<unsigned>(opcode));
}

// How many commands the opcode occupies (to check they can be read before decoding).
size_t StepsOf(uint8_t opcode) {
    // These counts serve as the extent checked for readability and as the stride to the next row.
    // A case in DescribeGfxCommand that reads cmd[1] or cmd[2] therefore needs its opcode listed
    // here with at least 2 or 3; too small a count would also show operand words as commands.
    switch (opcode) {
        case 0x20: case 0x24: case 0x31: case 0x32: case 0x33: case 0x35: case 0x36: case 0x38: case 0x3E:
        case 0x3F: case 0x42:
            return 2;
        case 0x37: case 0x3C: case 0x45: case 0xE4: case 0xE5:
            return 3;
        case 0x4A:
            return 5;
        default:
            return 1;
    }
}

}  // namespace

// Decodes without drawing. The caller must already know that all StepsOf commands from `cmd` are
// readable, as they are read here directly. A null interpreter or resource manager is accepted and
// gives less detail.
GfxDebuggerRow DescribeGfxCommand(const Gfx* cmd, Fast::Interpreter* interpreter, Vev::ResourceManager* resources) {
    if (!gInWalk) {
        gReader = PageReader();
    }
    GfxDebuggerRow row;
    const uint64_t w0 = cmd->w0;
    const uint64_t w1 = cmd->w1;
    const uint8_t opcode = static_cast<uint8_t>(Fast::GfxOpcode(cmd));
    // For the list opcodes, bit 16 tells a jump from a call: 0xDE010000 does not come back, so its
    // row also ends the current list, while 0xDE000000 continues with the next command.
    const bool branch = (w0 & (1u << 16)) != 0;
    row.steps = StepsOf(opcode);
    switch (opcode) {
        case 0x00: {
            const uint32_t marker = GfxBits(w0, 23, 16);
            // These two markers carry a text address in w1 and a number in the low 16 bits of w0,
            // shown as text:number. Other marker values get the plain opcode row.
            if (marker == 7 || marker == 8) {
                row.text = fmt::format("{}(): {}:{}", marker == 7 ? "gDPNoOpOpenDisp" : "gDPNoOpCloseDisp",
                                       TextOrNumber(w1), GfxBits(w0, 15, 0));
            } else {
                row.text = PlainRow(opcode);
            }
            break;
        }
        case 0x20:
            row.text = fmt::format("G_SETTIMG_NVR_HASH: {}", ResourceNameOf(resources, HashOf(cmd)));
            break;
        case 0x21:
            // The cast shows the id as signed: 0xFFFFFFFF appears as -1.
            row.text = fmt::format("G_SETFB: src FB {}", static_cast<int32_t>(w1 & 0xFFFFFFFFull));
            break;
        case 0x22:
            row.text = "G_RESETFB";
            break;
        case 0x23:
            row.text = fmt::format("G_SETTIMG_FB: src FB {}", static_cast<int32_t>(w1 & 0xFFFFFFFFull));
            break;
        case 0x24:
            row.text = fmt::format("G_VTX_NVR_FILEPATH: {}", TextOrNumber(w1));
            break;
        case 0x25:
            row.text = fmt::format("G_SETTIMG_NVR_FILEPATH: {}", TextOrNumber(w1));
            break;
        case 0x26:
            row.text = fmt::format("G_TRI1_NVR: v00 {}, v01 {}, v02 {}", GfxBits(w0, 15, 0), GfxBits(w1, 31, 16),
                                   GfxBits(w1, 15, 0));
            break;
        case 0x27: {
            const auto path = ReadHostText(w1);
            row.text = fmt::format("G_DL_NVR_FILEPATH{}: {}", branch ? " (branch)" : "",
                                   path ? *path : fmt::format("0x{:x}", w1));
            // The load is tried only with a path that could be read; otherwise the row shows the
            // number and has no child.
            if (path) {
                row.child = ListByPath(resources, *path);
            }
            // A branch ends this list even if its target could not be found, since the commands
            // after it would not be reached.
            row.endsList = branch;
            break;
        }
        case 0x28:
            row.text = fmt::format("G_PUSHCD: filename {}", TextOrNumber(w1));
            break;
        case 0x29:
            row.text = fmt::format("G_MTX_NVR_FILEPATH: {}", TextOrNumber(w1));
            break;
        case 0x31: {
            const uint64_t hash = HashOf(cmd);
            row.text = fmt::format("G_DL_NVR_HASH{}: {}", branch ? " (branch)" : "", ResourceNameOf(resources, hash));
            row.child = ListByHash(resources, hash);
            row.endsList = branch;
            break;
        }
        case 0x32:
            row.text = fmt::format("G_VTX_NVR_HASH: {}", ResourceNameOf(resources, HashOf(cmd)));
            break;
        case 0x33:
            row.text = fmt::format("G_MARKER: {}", ResourceNameOf(resources, HashOf(cmd)));
            break;
        case 0x34:
            if (w1 == 0) {
                row.text = "G_INVALTEXCACHE: clear all entries";
            } else if (auto text = NvrText(w1)) {
                row.text = fmt::format("G_INVALTEXCACHE: {}", *text);
            } else {
                row.text = fmt::format("G_INVALTEXCACHE: 0x{:x}", w1);
            }
            break;
        case 0x35: {
            const uint64_t hash = HashOf(cmd);
            row.text = fmt::format("G_BRANCH_Z_NVR: zval {}, vIdx {}, DL {}", static_cast<uint32_t>(w1),
                                   GfxBits(w0, 7, 0), ResourceNameOf(resources, hash));
            // Unlike the other list rows this one leaves endsList alone: the jump depends on a
            // depth value, so the target and the commands after it are both shown.
            row.child = ListByHash(resources, hash);
            break;
        }
        case 0x36:
            row.text = fmt::format("G_MTX_NVR: {}", ResourceNameOf(resources, HashOf(cmd)));
            break;
        case 0x37:
            // The lower right corner is in the first command, the upper left in the second, and
            // the texture start and steps are 16-bit halves of the third. The tile number sits in
            // bits 24 to 26 of w1, just above lry, which SignExtend24 cuts off.
            row.text = fmt::format("G_TEXRECT_WIDE: ulx {}, uly {}, lrx {}, lry {}, tile {}, s {}, t {}, dsdx {}, dtdy {}",
                                   static_cast<uint32_t>(SignExtend24(cmd[1].w0)),
                                   static_cast<uint32_t>(SignExtend24(cmd[1].w1)), SignExtend24(w0), SignExtend24(w1),
                                   GfxBits(w1, 26, 24), GfxBits(cmd[2].w0, 31, 16), GfxBits(cmd[2].w0, 15, 0),
                                   GfxBits(cmd[2].w1, 31, 16), GfxBits(cmd[2].w1, 15, 0));
            break;
        case 0x38:
            row.text = fmt::format("G_FILLWIDERECT: ulx {}, uly {}, lrx {}, lry {}", SignExtend24(cmd[1].w0),
                                   SignExtend24(cmd[1].w1), SignExtend24(w0), SignExtend24(w1));
            break;
        case 0x39:
            row.text = fmt::format("G_SETGRAYSCALE: Enable {}", static_cast<uint32_t>(w1));
            break;
        case 0x3A:
            row.text = fmt::format("G_EXTRAGEOMETRYMODE: Set {}, Clear {}", static_cast<uint32_t>(w1),
                                   ~GfxBits(w0, 23, 0) | 0xFF000000u);
            break;
        case 0x3B:
            // Two 11-bit ids and a flag are packed in w0: low bits of 0x1003 mean source 3 and
            // destination 2.
            row.text = fmt::format("G_COPYFB: src FB {}, dest FB {}, new frames only {}", GfxBits(w0, 10, 0),
                                   GfxBits(w0, 21, 11), GfxBits(w0, 22, 22));
            break;
        case 0x3C:
            row.text = "G_IMAGERECT";
            break;
        case 0x3D: {
            const int64_t v = static_cast<int32_t>(w1 & 0xFFFFFFFFull);
            // Turns an index in 16-byte units into a segmented address, keeping the top byte:
            // 0x06000012 becomes 0x06000120, then 0x06000121. The added 1 makes the value odd, so
            // that it is not taken for a host pointer.
            const uint64_t address =
                ((static_cast<uint64_t>(v) & ~0xFFFFFFull) | ((static_cast<uint64_t>(v) << 4) & 0x0FFFFFF0ull)) + 1;
            const uintptr_t resolved = Resolve(interpreter, address);
            row.text = fmt::format("G_DL_INDEX{}: 0x{:x} -> {}", branch ? " (branch)" : "", address,
                                   fmt::ptr(reinterpret_cast<const void*>(resolved)));
            row.child = ListAt(resolved);
            row.endsList = branch;
            break;
        }
        case 0x3E:
            // The second command packs pairs into 16-bit halves: x and width in the low halves, y
            // and height in the high ones.
            row.text = fmt::format("G_READFB: src FB {}, byteswap {}, ulx {}, uly {}, width {}, height {}",
                                   GfxBits(w0, 7, 0), (w0 & (1u << 8)) != 0, GfxBits(cmd[1].w0, 15, 0),
                                   GfxBits(cmd[1].w0, 31, 16), GfxBits(cmd[1].w1, 15, 0), GfxBits(cmd[1].w1, 31, 16));
            break;
        case 0x3F: {
            const auto text = NvrText(w1);
            // The prefix is seven characters long, so "__NVR__a/b" is shown as "a/b". Without it
            // the source is printed as a pointer, as the mask and blended image are, and not
            // followed.
            row.text = fmt::format("G_REGBLENDEDTEX: src {}, mask {}, blended {}",
                                   text ? text->substr(7) : fmt::format("{}", fmt::ptr(AsPointer(w1))),
                                   fmt::ptr(AsPointer(cmd[1].w0)), fmt::ptr(AsPointer(cmd[1].w1)));
            break;
        }
        case 0x40:
            row.text = fmt::format("G_SETINTENSITY: red {}, green {}, blue {}, alpha {}", GfxBits(w1, 31, 24),
                                   GfxBits(w1, 23, 16), GfxBits(w1, 15, 8), GfxBits(w1, 7, 0));
            break;
        case 0x42:
            row.text = fmt::format("G_MOVEMEM_HASH: idx {}, offset {}, {}", GfxBits(w1, 31, 24), GfxBits(w1, 23, 16),
                                   ResourceNameOf(resources, HashOf(cmd)));
            break;
        case 0x43:
            row.text = fmt::format("G_PUSH_SHADER: {}", w1 == 0 ? std::string("None") : TextOrNumber(w1));
            break;
        case 0x44:
            row.text = "G_POP_SHADER";
            break;
        case 0xDE: {
            const uintptr_t resolved = Resolve(interpreter, w1);
            // Both the raw word and the resolved pointer are shown, so a segmented address can be
            // compared with where it leads.
            row.text = fmt::format("G_DL{}: 0x{:x} -> {}", branch ? " (branch)" : "", w1,
                                   fmt::ptr(reinterpret_cast<const void*>(resolved)));
            row.child = ListAt(resolved);
            row.endsList = branch;
            break;
        }
        case 0xDF:
            row.text = PlainRow(opcode);
            row.endsList = true;
            break;
        default:
            row.text = PlainRow(opcode);
            break;
    }
    return row;
}

GfxDebuggerWindow::GfxDebuggerWindow(const std::string& visibilityConsoleVariable, const std::string& name,
                                     const std::shared_ptr<Fast::Fast3dWindow>& fastWindow,
                                     std::shared_ptr<Fast::GfxDebugger> debugger,
                                     std::shared_ptr<Vev::ResourceManager> resourceManager)
    : GfxDebuggerWindow(visibilityConsoleVariable, name, fastWindow, std::move(debugger), std::move(resourceManager),
                        ImVec2(-1, -1)) {}

GfxDebuggerWindow::GfxDebuggerWindow(const std::string& visibilityConsoleVariable, const std::string& name,
                                     const std::shared_ptr<Fast::Fast3dWindow>& fastWindow,
                                     std::shared_ptr<Fast::GfxDebugger> debugger,
                                     std::shared_ptr<Vev::ResourceManager> resourceManager, ImVec2 originalSize)
    : Vev::GuiWindow(visibilityConsoleVariable, false, name, originalSize, ImGuiWindowFlags_None),
      mDebugger(std::move(debugger)), mResourceManager(std::move(resourceManager)) {
    // Both members are locked before each use, so this window does not keep the interpreter or the
    // GUI alive. With a null window they stay empty: rows are still decoded, but without address
    // resolution, previews or colours.
    if (fastWindow) {
        mInterpreter = fastWindow->GetInterpreterWeak();
        mGui = std::dynamic_pointer_cast<Fast::Fast3dGui>(fastWindow->GetGui());
    }
}

GfxDebuggerWindow::~GfxDebuggerWindow() = default;

void GfxDebuggerWindow::OnInit(const nlohmann::json& args) {
    GuiWindow::OnInit(args);
}

// Lists the pointers from the top list's command down to the chosen one; an empty path leaves just
// the heading.
std::string GfxDebuggerWindow::BreakPointText(const std::vector<const Gfx*>& path) {
    std::string text = "BreakPoint: ";
    for (const Gfx* address : path) {
        text += fmt::format("/{}", fmt::ptr(address));
    }
    return text;
}

void GfxDebuggerWindow::DrawTexturePreview(const Fast::RawTextureInfo& info, const char* label,
                                           const std::string& textureName, bool breakPointMoved) {
    static const char* const kFormats[] = {"RGBA32", "RGBA16", "CI4", "CI8", "I4", "I8", "IA4", "IA8", "IA16"};
    // Types count from 1: type 1 is "RGBA32", 9 is "IA16", and 0 or 10 falls outside the table and
    // reads "UNKNOWN".
    const char* format = info.type >= 1 && info.type <= 9 ? kFormats[info.type - 1] : "UNKNOWN";
    if (label != nullptr) {
        ImGui::Text("%s: %dx%d; type=%s", label, info.width, info.height, format);
    } else {
        ImGui::Text("%dx%d; type=%s", info.width, info.height, format);
    }
    auto gui = mGui.lock();
    if (!gui) {
        return;
    }
    // Uploading is limited to frames in which the breakpoint moved. In between, the image kept
    // under `textureName` is drawn again, so each preview needs a name of its own.
    if (breakPointMoved && info.resource) {
        if (auto texture = std::dynamic_pointer_cast<Fast::Texture>(info.resource)) {
            gui->UnloadGuiTexture(textureName);
            // Raw texels that are not colour-indexed, and ready images, hold 8-bit RGBA already.
            const bool rgba = (texture->Flags & Fast::kTextureFlagReadyImage) != 0 ||
                              ((texture->Flags & Fast::kTextureFlagRawTexels) != 0 &&
                               texture->Type != Fast::kTextureTypePalette4bpp &&
                               texture->Type != Fast::kTextureTypePalette8bpp);
            // The view borrows the texels from the resource; `texture` keeps them alive until the
            // load returns.
            const Fast::N64TextureView view{info.type, info.width, info.height, rgba ? 1u : 0u,
                                            texture->ImageData.data(), texture->ImageData.size()};
            gui->LoadGuiTexture(textureName, view, {1.0f, 1.0f, 1.0f, 1.0f});
        }
    }
    ImGui::Image(static_cast<ImTextureID>(gui->GetGuiTextureByName(textureName)), ImVec2(100, 100), ImVec2(0, 0),
                 ImVec2(1, 1));
}

void GfxDebuggerWindow::DrawCutRow(size_t depth) {
    // With NoTreePushOnOpen the row opens no tree level, so no TreePop may follow it.
    ImGui::TreeNodeEx(kCutRow, ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen, "%s", kCutRow);
    mDrawnRows.push_back(std::to_string(depth) + "|" + kCutRow);
}

// On entry `path` holds the commands that led to this list, and it is the same again on return.
// `walk` is shared by the whole recursion, so its command limit applies to the frame's entire walk
// and not to each list.
void GfxDebuggerWindow::DrawDisplayList(const Gfx* list, std::vector<const Gfx*>& path, float parentPosition,
                                        Walk& walk) {
    // Stops lists that call themselves. Only this branch is cut: `walk.cut` stays as it is and the
    // caller goes on with its next command.
    if (path.size() >= kMaxWalkDepth) {
        DrawCutRow(path.size());
        return;
    }
    auto interpreter = mInterpreter.lock();
    const Gfx* cmd = list;
    for (int32_t index = 0;; index++) {
        // A nested list may have cut the walk. Each outer level then returns here without adding a
        // cut row of its own.
        if (walk.cut) {
            return;
        }
        // The order matters: the first command must be readable before its opcode can be read, and
        // the opcode tells how many more to check. A 0x37 command at the very end of a page needs
        // the next page too.
        if (walk.commands >= kMaxWalkCommands || !gReader.CanRead(cmd, 1) ||
            !gReader.CanRead(cmd, StepsOf(static_cast<uint8_t>(Fast::GfxOpcode(cmd))))) {
            walk.cut = true;
            DrawCutRow(path.size());
            return;
        }
        walk.commands++;
        const GfxDebuggerRow row = DescribeGfxCommand(cmd, interpreter.get(), mResourceManager.get());

        // The command belongs to its own path, so it is pushed before the breakpoint test. A list
        // called from two places gives different paths, and a breakpoint marks just one of them.
        path.push_back(cmd);
        const bool selected = mDebugger->HasBreakPoint(path);
        // Taken before the row is drawn, so it is the row's top; the child list receives it as the
        // target of "Scroll to parent".
        const float position = ImGui::GetCursorPosY();
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
        if (row.child == nullptr) {
            flags |= ImGuiTreeNodeFlags_Leaf;
        }
        // ImGui keeps the state of each tree level of a window in 32-bit masks, fewer levels than a
        // walk goes down: a deeper row opens without a tree level of its own, indented and inside
        // an id scope of its own (the same ids a tree level would give).
        const bool treeLevel = path.size() <= kTreeLevels;
        if (!treeLevel) {
            flags |= ImGuiTreeNodeFlags_NoTreePushOnOpen;
        }
        if (selected) {
            flags |= ImGuiTreeNodeFlags_Selected;
        }
        // The command's address serves as the ImGui id, kept apart by the enclosing scopes when a
        // list appears twice. `index` counts rows, not commands: after a three-command row 4 comes
        // row 5, three commands further on.
        const bool open = ImGui::TreeNodeEx(cmd, flags, "%p:%4d: %s", static_cast<const void*>(cmd), index,
                                            row.text.c_str());
        mDrawnRows.push_back(std::to_string(path.size() - 1) + "|" + row.text);
        // Hovering and the context popup below both refer to the last item drawn, so no other
        // widget may come between the tree node and these checks.
        if (ImGui::IsItemHovered() && ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
            mDebugger->SetBreakPoint(path);
        }
        if (ImGui::BeginPopupContextItem()) {
            if (ImGui::Selectable("Copy text")) {
                ImGui::SetClipboardText(row.text.c_str());
            }
            if (ImGui::Selectable("Copy address")) {
                ImGui::SetClipboardText(fmt::format("0x{:x}", reinterpret_cast<uintptr_t>(cmd)).c_str());
            }
            // The top list is drawn with parent position 0 and so offers no such entry.
            if (parentPosition > 0 && ImGui::Selectable("Scroll to parent")) {
                // Kept for the next DrawElement, which applies it when the list's child window
                // begins.
                mPendingScroll = parentPosition;
            }
            ImGui::EndPopup();
        }
        // ImGui reports leaf rows as open as well, so the level must be closed below even when
        // there is no child to draw.
        if (open) {
            if (!treeLevel) {
                ImGui::Indent();
                ImGui::PushID(cmd);
            }
            if (row.child != nullptr) {
                // Closed rows are not descended into, so their commands cost no time and do not
                // count towards the limit.
                DrawDisplayList(row.child, path, position, walk);
            }
            if (treeLevel) {
                ImGui::TreePop();
            } else {
                ImGui::PopID();
                ImGui::Unindent();
            }
        }
        // Must come after the child list, which extends this path, and before either way of
        // leaving this row.
        path.pop_back();

        if (row.endsList) {
            return;
        }
        // The same count that was checked for readability above, so operand words are skipped and
        // not decoded as commands.
        cmd += row.steps;
    }
}

void GfxDebuggerWindow::DrawElement() {
    mDrawnRows.clear();
    // The marker stack below reads text through this cache too, so it has to be new before the
    // panels are drawn and not just before the walk.
    gReader = PageReader();
    if (!mDebugger) {
        return;
    }
    if (!mDebugger->IsDebugging()) {
        if (ImGui::Button("Debug")) {
            mDebugger->RequestDebugging();
        }
        return;
    }
    if (ImGui::Button("Resume Game")) {
        mDebugger->ResumeGame();
        // Nothing more is drawn once the game has been told to go on, so the display list is not
        // read after that point.
        return;
    }
    const Gfx* list = mDebugger->GetDisplayList();
    ImGui::Text("dlist: %p", static_cast<const void*>(list));
    const std::string breakPoint = BreakPointText(mDebugger->GetBreakPoint());
    ImGui::TextUnformatted(breakPoint.c_str());

    // Compared with the path seen at the last draw, so the previews upload once per change and not
    // on every frame.
    const bool moved = mDebugger->GetBreakPoint() != mLastBreakPoint;
    if (moved) {
        mLastBreakPoint = mDebugger->GetBreakPoint();
    }

    // ImGui wants EndChild after each BeginChild, whatever it returned; that is why the EndChild
    // calls stand outside these conditions.
    if (ImGui::BeginChild("###State", ImVec2(0, 200), ImGuiChildFlags_Borders)) {
        ImGui::BeginGroup();
        ImGui::Text("Disp Stack");
        if (ImGui::BeginChild("### Disp Stack", ImVec2(400, 0), ImGuiChildFlags_Borders,
                              ImGuiWindowFlags_HorizontalScrollbar)) {
            if (!mInterpreter.expired()) {
                for (const auto& marker : Fast::gfx_display_list_stack().Disps()) {
                    // The file pointer goes through the checked reader: if its memory cannot be
                    // read, the row shows the address in place of a name.
                    const std::string file = TextOrNumber(reinterpret_cast<uintptr_t>(marker.file));
                    const std::string line = fmt::format("{}:{}", file, marker.line);
                    ImGui::TextUnformatted(line.c_str());
                }
            }
        }
        ImGui::EndChild();
        ImGui::EndGroup();
        ImGui::SameLine();

        ImGui::BeginGroup();
        ImGui::Text("Tiles");
        if (ImGui::BeginChild("### Tile", ImVec2(400, 0), ImGuiChildFlags_Borders)) {
            if (auto interpreter = mInterpreter.lock(); interpreter && interpreter->rdp) {
                const auto& rdp = *interpreter->rdp;
                ImGui::Text("Loaded Textures");
                for (int slot = 0; slot < 2; slot++) {
                    const std::string label = std::to_string(slot);
                    DrawTexturePreview(rdp.loaded_texture[slot].info, label.c_str(),
                                       fmt::format("GfxDebuggerWindowLoadedTexture{}", slot), moved);
                }
                ImGui::Text("Texture To Load");
                DrawTexturePreview(rdp.texture_image.raw_tex_metadata, nullptr, "GfxDebuggerWindowTextureToLoad", moved);
            }
        }
        ImGui::EndChild();
        ImGui::EndGroup();
        ImGui::SameLine();

        ImGui::BeginGroup();
        if (auto interpreter = mInterpreter.lock(); interpreter && interpreter->rdp) {
            const auto& rdp = *interpreter->rdp;
            const std::array<std::pair<const char*, Fast::RGBA>, 5> colors = {{{"Env Color", rdp.env_color},
                                                                               {"Prim Color", rdp.prim_color},
                                                                               {"Fog Color", rdp.fog_color},
                                                                               {"Fill Color", rdp.fill_color},
                                                                               {"Grayscale Color", rdp.grayscale_color}}};
            for (const auto& [name, color] : colors) {
                // Scales 0 to 255 to ImGui's 0 to 1, so 51 becomes 0.2. The array is a copy: an
                // edit in the picker does not reach the interpreter. Alpha is left out.
                float rgb[3] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f};
                ImGui::ColorEdit3(name, rgb, ImGuiColorEditFlags_NoInputs);
            }
        }
        ImGui::EndGroup();
    }
    ImGui::EndChild();

    if (ImGui::BeginChild("##Disassembler", ImVec2(0, 0), ImGuiChildFlags_Borders)) {
        // A negative value means no request. SetScrollY acts on the current window, so this must
        // run inside the child; clearing the value leaves the user free to scroll afterwards.
        if (mPendingScroll >= 0.0f) {
            ImGui::SetScrollY(mPendingScroll);
            mPendingScroll = -1.0f;
        }
        if (list != nullptr) {
            std::vector<const Gfx*> path;
            Walk walk;
            // Lets all rows of the walk share one page cache. It must be cleared afterwards, or
            // later calls of DescribeGfxCommand would use this frame's answers.
            gInWalk = true;
            DrawDisplayList(list, path, 0.0f, walk);
            gInWalk = false;
        }
    }
    ImGui::EndChild();
}

}  // namespace LUX

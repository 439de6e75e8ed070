/*
 * Stands in for the GPU behind the interpreter's rendering interface: one fake turns each logged
 * call into a line of text and keeps what it was given, the other drops nearly everything and only
 * counts. Ids for textures and framebuffers come from counters that start at 1, and programs live
 * in maps keyed by combiner id and options, so the pointers handed out stay owned by the fake. In
 * the recording fake a method logs first and then updates the state that later calls rely on: a
 * texture selection decides which id an upload is filed under, and the framebuffer being drawn to
 * decides the answer of a colour clear.
 */
#pragma once

// Rendering APIs for tests and benchmarks.
//
// RecordingRenderingAPI: records every call with its arguments as text ("SetViewport(0,0,320,240)")
// in a CallLog that a FakeWindowBackend may share, so that the order of API and window calls can
// be checked; keeps programs, texture ids, uploads and the drawn vertex floats; its name, clip
// conventions, maximum texture size and prebuild answer are fields.
// NullRenderingAPI: does nothing, cheaply; programs are found again once created.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fast/GfxRenderingAPI.h"

namespace Testing {

// Calls are kept as text in the order they were made, written as the name, an opening bracket,
// arguments parted by commas without spaces, and a closing bracket. The queries find the name by
// looking for the first bracket, so a change of that form has to be made in Add and in the queries
// together.
class CallLog {
  public:
    std::vector<std::string> calls;

    template <typename... Args>
    void Add(const char* name, const Args&... args) {
        // Returning here saves the formatting and keeps the list from growing over a long run. The
        // caller has evaluated its arguments by then, so strings built for the log, such as those
        // from Hex, are still made.
        if (!enabled) {
            return;
        }
        std::ostringstream out;
        out << name << '(';
        // The fold below writes the arguments from left to right and clears this flag after the
        // first, so a comma goes only between arguments. With no arguments it expands to nothing
        // and the entry is just "StartFrame()".
        bool first = true;
        ((out << (first ? "" : ",") << Printable(args), first = false), ...);
        out << ')';
        calls.push_back(out.str());
    }
    // The names of the calls, without their arguments.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const std::string& c : calls) {
            names.push_back(c.substr(0, c.find('(')));
        }
        return names;
    }
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (const std::string& c : calls) {
            // The bracket is part of the comparison so that a name does not match a longer one:
            // counting "CopyFramebuffer" passes over "CopyFramebufferRegion(...)".
            n += c.compare(0, name.size() + 1, name + "(") == 0 ? 1 : 0;
        }
        return n;
    }
    // Whether the named calls occur in this order (other calls may lie between them).
    bool InOrder(const std::vector<std::string>& expected) const {
        // Index of the next expected entry. One pass over the calls is enough, since taking the
        // earliest match leaves the most calls for the rest. A call satisfies at most one entry,
        // so {"Init", "Init"} needs two Init calls, and an empty list is always in order.
        size_t at = 0;
        for (const std::string& c : calls) {
            // An entry may be a bare name or the full text with arguments. The bounds test comes
            // first because calls may go on after the last expected entry was found.
            if (at < expected.size() && (c == expected[at] || c.substr(0, c.find('(')) == expected[at])) {
                at++;
            }
        }
        return at == expected.size();
    }
    void Clear() { calls.clear(); }
    // Gates Add only; entries already recorded stay and can still be queried, and Clear leaves the
    // flag as it is.
    bool enabled = true;

  private:
    // Converts an argument to something the stream prints readably. The constexpr branches matter:
    // each instantiation keeps a single return type, which a plain if would not allow.
    template <typename T>
    static auto Printable(const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            return v ? "true" : "false";
        } else if constexpr (std::is_pointer_v<T>) {
            // An address differs from run to run, so the methods below log whether a program
            // pointer is set instead of the pointer itself.
            return reinterpret_cast<uintptr_t>(v);
        } else if constexpr (std::is_same_v<T, uint8_t>) {
            // A stream prints uint8_t as a character: 65 would come out as "A" without the cast.
            return static_cast<unsigned>(v);
        } else {
            return v;
        }
    }
};

// Everything is public so that a test can set the answers beforehand and look at the state
// afterwards. Setters also store depth, decal and sRGB state in members inherited from the base
// class.
class RecordingRenderingAPI : public Fast::GfxRenderingAPI {
  public:
    // Carries its key, so a test can tell from `current` which program is in use.
    struct Program : Fast::ShaderProgram {
        uint64_t id;
        uint64_t options;
    };
    struct Upload {
        uint32_t texture;
        uint32_t width;
        uint32_t height;
        std::vector<uint8_t> rgba;
    };

    // With a shared log, ownLog stays empty and the shared one must outlive this object. Tests
    // should read through `log`, which refers to whichever is in use.
    explicit RecordingRenderingAPI(CallLog* sharedLog = nullptr) : log(sharedLog ? *sharedLog : ownLog) {}

    CallLog ownLog;
    CallLog& log;
    std::string name = "Recording";
    Fast::GfxClipConventions clip{};
    int maxTextureSize = 4096;
    bool takesPrebuild = false;
    float prebuildProgress = 1.0f;
    std::string cacheStatus;

    std::map<Fast::ProgramKey, std::unique_ptr<Program>> programs;
    std::vector<Fast::ProgramKey> created;  // in creation order
    Program* current = nullptr;
    std::vector<Upload> uploads;
    // The floats of all draws one after another, with no mark between draws; the logged
    // DrawTriangles entries hold the count of each.
    std::vector<float> vertexFloats;
    size_t trianglesDrawn = 0;
    // What GetProgramInputs answers for every program.
    uint8_t programInputs = 0;
    bool programTextures[2] = {false, false};
    uint32_t nextTexture = 1;
    int nextFramebuffer = 1;
    uint32_t selected[6] = {};
    int currentUnit = 0;
    int drawingTo = 0;

    // Looks a program up without adding to the log, so a check does not disturb the recorded
    // calls. Null when the key was not created or has been forgotten.
    Program* Find(uint64_t id, uint64_t options) {
        auto it = programs.find({id, options});
        return it == programs.end() ? nullptr : it->second.get();
    }

    const char* GetName() override {
        log.Add("GetName");
        return name.c_str();
    }
    Fast::GfxAdapterInfo GetAdapterInfo() override {
        log.Add("GetAdapterInfo");
        return {};
    }
    int GetMaxTextureSize() override {
        log.Add("GetMaxTextureSize");
        return maxTextureSize;
    }
    Fast::GfxClipConventions GetClipConventions() override {
        log.Add("GetClipConventions");
        return clip;
    }
    void UnloadProgram(Fast::ShaderProgram* p) override {
        log.Add("UnloadProgram", p != nullptr);
        // The program stays in the map and can still be looked up; it only stops being the current
        // one.
        if (p == current) {
            current = nullptr;
        }
    }
    void LoadProgram(Fast::ShaderProgram* p) override {
        log.Add("LoadProgram", p != nullptr);
        // The cast holds only for programs made by this class's CreateProgram. Null is accepted
        // and leaves no program current.
        current = static_cast<Program*>(p);
    }
    void ForgetPrograms() override {
        log.Add("ForgetPrograms");
        // Frees every program, so `current` must be reset with it. `created` is kept and goes on
        // listing the forgotten keys.
        programs.clear();
        current = nullptr;
    }
    Fast::ShaderProgram* CreateProgram(uint64_t id, uint64_t options) override {
        log.Add("CreateProgram", Hex(id), Hex(options));
        auto p = std::make_unique<Program>();
        p->id = id;
        p->options = options;
        // Taken before the move below, which leaves `p` null.
        current = p.get();
        // Creating the same key again destroys the earlier Program, so pointers to it must not be
        // used afterwards; `created` then lists the key twice.
        programs[{id, options}] = std::move(p);
        created.emplace_back(id, options);
        return current;
    }
    Fast::ShaderProgram* LookupProgram(uint64_t id, uint64_t options) override {
        log.Add("LookupProgram", Hex(id), Hex(options));
        return Find(id, options);
    }
    void GetProgramInputs(Fast::ShaderProgram*, uint8_t* inputCount, bool usedTextures[2]) override {
        log.Add("GetProgramInputs");
        *inputCount = programInputs;
        usedTextures[0] = programTextures[0];
        usedTextures[1] = programTextures[1];
    }
    bool StartProgramPrebuild(const std::vector<Fast::ProgramKey>& list) override {
        log.Add("StartProgramPrebuild", list.size());
        return takesPrebuild;
    }
    float GetPrebuildProgress() override {
        log.Add("GetPrebuildProgress");
        return prebuildProgress;
    }
    std::string GetProgramCacheStatus() override {
        log.Add("GetProgramCacheStatus");
        return cacheStatus;
    }
    uint32_t NewTexture() override {
        log.Add("NewTexture");
        return nextTexture++;
    }
    void SelectTexture(int unit, uint32_t id) override {
        log.Add("SelectTexture", unit, id);
        // A unit outside 0 to 5 is logged but changes nothing, so a following upload still goes to
        // the unit selected before.
        if (unit >= 0 && unit < 6) {
            selected[unit] = id;
            currentUnit = unit;
        }
    }
    void UploadTexture(const uint8_t* rgba, uint32_t width, uint32_t height) override {
        log.Add("UploadTexture", width, height);
        // The pixels are copied, as the caller's buffer need not outlive the call; it must hold
        // width * height * 4 bytes, for example 32 for a 4 x 2 texture. The upload is filed under
        // the id last selected on the current unit, or 0 when none was.
        uploads.push_back({selected[currentUnit], width, height,
                           std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(width) * height * 4)});
    }
    void SetSamplerParameters(int unit, bool linear, uint32_t s, uint32_t t) override {
        log.Add("SetSamplerParameters", unit, linear, s, t);
    }
    void SetDepthTestAndMask(bool test, bool write) override {
        log.Add("SetDepthTestAndMask", test, write);
        mDepthTest = test;
        mDepthWrite = write;
    }
    void SetDecalMode(bool decal) override {
        log.Add("SetDecalMode", decal);
        mDecal = decal;
    }
    void SetViewport(int x, int y, int w, int h) override { log.Add("SetViewport", x, y, w, h); }
    void SetScissor(int x, int y, int w, int h) override { log.Add("SetScissor", x, y, w, h); }
    void SetUseAlpha(bool a) override { log.Add("SetUseAlpha", a); }
    void DrawTriangles(float buffer[], size_t floats, size_t triangles) override {
        log.Add("DrawTriangles", floats, triangles);
        // `floats` is the length of the whole buffer, not the size of one vertex.
        vertexFloats.insert(vertexFloats.end(), buffer, buffer + floats);
        trianglesDrawn += triangles;
    }
    void Init() override { log.Add("Init"); }
    void OnResize() override { log.Add("OnResize"); }
    void StartFrame() override { log.Add("StartFrame"); }
    void EndFrame() override { log.Add("EndFrame"); }
    void FinishRender() override { log.Add("FinishRender"); }
    void AfterFrame() override { log.Add("AfterFrame"); }
    int CreateFramebuffer() override {
        log.Add("CreateFramebuffer");
        return nextFramebuffer++;
    }
    void UpdateFramebufferParameters(int id, uint32_t w, uint32_t h, uint32_t msaa, bool upsideDown,
                                     bool renderTarget, bool hasDepth, bool depthReadable) override {
        log.Add("UpdateFramebufferParameters", id, w, h, msaa, upsideDown, renderTarget, hasDepth, depthReadable);
    }
    void StartDrawToFramebuffer(int id, float noiseScale) override {
        log.Add("StartDrawToFramebuffer", id, noiseScale);
        drawingTo = id;
    }
    void CopyFramebufferRegion(int dst, int src, int sx0, int sy0, int sx1, int sy1, int dx0, int dy0, int dx1,
                               int dy1) override {
        log.Add("CopyFramebufferRegion", dst, src, sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1);
    }
    void CopyFramebuffer(int rec, int dst, int src, int w, int h) override {
        log.Add("CopyFramebuffer", rec, dst, src, w, h);
    }
    void ClearFramebuffer(bool color, bool depth) override { log.Add("ClearFramebuffer", color, depth); }
    void ClearDepthRegion(int x, int y, int w, int h) override { log.Add("ClearDepthRegion", x, y, w, h); }
    bool ClearFramebufferColor(float r, float g, float b, float a) override {
        log.Add("ClearFramebufferColor", r, g, b, a);
        // False while framebuffer 0 is the target, which is also the state before any
        // StartDrawToFramebuffer; true for the others.
        return drawingTo != 0;
    }
    void WriteFramebufferPixels(int id, uint32_t w, uint32_t h, const uint8_t*) override {
        log.Add("WriteFramebufferPixels", id, w, h);
    }
    void ReadFramebufferPixels(int id, uint32_t w, uint32_t h, uint16_t* out) override {
        log.Add("ReadFramebufferPixels", id, w, h);
        // Zeroes are written so that the caller reads defined values; `out` must have room for w *
        // h of them.
        std::fill(out, out + static_cast<size_t>(w) * h, uint16_t{0});
    }
    void ResolveFramebuffer(int dst, int src) override { log.Add("ResolveFramebuffer", dst, src); }
    void SetChangedArea(int id, int x, int y, int w, int h) override { log.Add("SetChangedArea", id, x, y, w, h); }
    void SetWindowChangedArea(uint64_t picture, uint64_t against, int x, int y, int w, int h) override {
        log.Add("SetWindowChangedArea", picture, against, x, y, w, h);
    }
    Fast::DepthPointMap ReadPixelDepths(int id, const std::set<Fast::DepthPoint>& points) override {
        log.Add("ReadPixelDepths", id, points.size());
        Fast::DepthPointMap out;
        for (const auto& p : points) {
            // The depth is made from the point itself, so a test can predict it: (10, 20) gives
            // 30. Sums above 65535 wrap, and the framebuffer plays no part.
            out[p] = static_cast<uint16_t>(p.first + p.second);
        }
        return out;
    }
    uintptr_t GetFramebufferTexture(int id) override {
        log.Add("GetFramebufferTexture", id);
        // The offset keeps these handles apart from small texture ids, which GetGuiTextureHandle
        // returns unchanged: framebuffer 2 gives 0x1002, texture 2 gives 2.
        return 0x1000u + static_cast<uintptr_t>(id);
    }
    void BindFramebufferTexture(int id) override { log.Add("BindFramebufferTexture", id); }
    void DeleteTexture(uint32_t id) override { log.Add("DeleteTexture", id); }
    void SetTextureFilter(int mode) override {
        log.Add("SetTextureFilter", mode);
        filter = mode;
    }
    // Not logged, unlike most of the getters above; the same goes for GetGuiTextureHandle.
    int GetTextureFilter() override { return filter; }
    void EnableSrgbMode() override {
        log.Add("EnableSrgbMode");
        mSrgbMode = true;
    }
    uintptr_t GetGuiTextureHandle(uint32_t id) override { return id; }
    void SetPrimDepth(float depth) override {
        log.Add("SetPrimDepth", depth);
        mPrimDepth = depth;
    }

    int filter = 0;

    // Lower-case digits without prefix or padding, the form expected entries must use: id 255 with
    // options 16 is logged as "CreateProgram(ff,10)".
    static std::string Hex(uint64_t v) {
        std::ostringstream out;
        out << std::hex << v;
        return out.str();
    }
};

// Keeps no log and no current program, so the time measured through it is mostly the caller's.
// Programs and ids are still real enough for the caller to cache and find again.
class NullRenderingAPI : public Fast::GfxRenderingAPI {
  public:
    struct KeyHash {
        // Multiplying one half first makes the order of the halves count; a bare XOR would give
        // (1, 2) and (2, 1) the same hash.
        size_t operator()(const Fast::ProgramKey& k) const noexcept { return k.first * 0x9E3779B97F4A7C15ull ^ k.second; }
    };
    std::unordered_map<Fast::ProgramKey, std::unique_ptr<Fast::ShaderProgram>, KeyHash> programs;
    size_t trianglesDrawn = 0;
    size_t uploads = 0;
    // What GetProgramInputs answers for every program.
    uint8_t programInputs = 0;
    bool programTextures[2] = {false, false};
    uint32_t nextTexture = 1;
    int nextFramebuffer = 1;

    const char* GetName() override { return "Null"; }
    Fast::GfxAdapterInfo GetAdapterInfo() override { return {}; }
    int GetMaxTextureSize() override { return 8192; }
    Fast::GfxClipConventions GetClipConventions() override { return {}; }
    void UnloadProgram(Fast::ShaderProgram*) override {}
    void LoadProgram(Fast::ShaderProgram*) override {}
    void ForgetPrograms() override { programs.clear(); }
    Fast::ShaderProgram* CreateProgram(uint64_t id, uint64_t options) override {
        // Inserts an empty slot for a new key and finds the old one otherwise, so creating a key
        // twice returns the same program, unlike the recording fake. The objects are held by
        // pointer and do not move when the map grows; they last until ForgetPrograms.
        auto& slot = programs[{id, options}];
        if (!slot) {
            slot = std::make_unique<Fast::ShaderProgram>();
        }
        return slot.get();
    }
    Fast::ShaderProgram* LookupProgram(uint64_t id, uint64_t options) override {
        auto it = programs.find({id, options});
        return it == programs.end() ? nullptr : it->second.get();
    }
    void GetProgramInputs(Fast::ShaderProgram*, uint8_t* inputCount, bool usedTextures[2]) override {
        *inputCount = programInputs;
        usedTextures[0] = programTextures[0];
        usedTextures[1] = programTextures[1];
    }
    uint32_t NewTexture() override { return nextTexture++; }
    void SelectTexture(int, uint32_t) override {}
    void UploadTexture(const uint8_t*, uint32_t, uint32_t) override { uploads++; }
    void SetSamplerParameters(int, bool, uint32_t, uint32_t) override {}
    void SetDepthTestAndMask(bool test, bool write) override {
        mDepthTest = test;
        mDepthWrite = write;
    }
    void SetDecalMode(bool decal) override { mDecal = decal; }
    void SetViewport(int, int, int, int) override {}
    void SetScissor(int, int, int, int) override {}
    void SetUseAlpha(bool) override {}
    void DrawTriangles(float[], size_t, size_t triangles) override { trianglesDrawn += triangles; }
    void Init() override {}
    void OnResize() override {}
    void StartFrame() override {}
    void EndFrame() override {}
    void AfterFrame() override {}
    int CreateFramebuffer() override { return nextFramebuffer++; }
    void UpdateFramebufferParameters(int, uint32_t, uint32_t, uint32_t, bool, bool, bool, bool) override {}
    void StartDrawToFramebuffer(int, float) override {}
    void CopyFramebufferRegion(int, int, int, int, int, int, int, int, int, int) override {}
    void CopyFramebuffer(int, int, int, int, int) override {}
    void ClearFramebuffer(bool, bool) override {}
    // Answers false for every framebuffer, where the recording fake does so for 0 alone.
    bool ClearFramebufferColor(float, float, float, float) override { return false; }
    void WriteFramebufferPixels(int, uint32_t, uint32_t, const uint8_t*) override {}
    void ReadFramebufferPixels(int, uint32_t w, uint32_t h, uint16_t* out) override {
        std::fill(out, out + static_cast<size_t>(w) * h, uint16_t{0});
    }
    void ResolveFramebuffer(int, int) override {}
    // The map is empty whatever points were asked for, so a caller cannot count on finding its
    // point in it.
    Fast::DepthPointMap ReadPixelDepths(int, const std::set<Fast::DepthPoint>&) override { return {}; }
    uintptr_t GetFramebufferTexture(int id) override { return static_cast<uintptr_t>(id); }
    void BindFramebufferTexture(int) override {}
    void DeleteTexture(uint32_t) override {}
    void SetTextureFilter(int) override {}
    // Stays 0 even after SetTextureFilter, which drops the mode.
    int GetTextureFilter() override { return 0; }
    void EnableSrgbMode() override { mSrgbMode = true; }
    uintptr_t GetGuiTextureHandle(uint32_t id) override { return id; }
    void SetPrimDepth(float depth) override { mPrimDepth = depth; }
};

}  // namespace Testing

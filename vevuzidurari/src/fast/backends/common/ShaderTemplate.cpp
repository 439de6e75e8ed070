/*
 * Runs shader templates and records which include texts a generation used. RunShaderTemplate
 * points a thread-local at the caller's TemplateRun, and the host functions and include loader
 * reach the formula writer, float count and include list through it. The include list can then be
 * written into a cache record, read back, and compared with the present texts by
 * TemplateIncludesUnchanged before the cached program is used.
 */
#include "ShaderTemplate.h"

#include <atomic>

#include "fast/ShaderDiskCache.h"

#include "vev/resource/Resource.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/type/Shader.h"

namespace Fast {

namespace {

using facet::HostFunction;
using facet::Int;
using facet::IntArray;
using facet::Value;
using facet::VariableTable;

// The generation running on this thread, for the host functions and the include loader.
thread_local TemplateRun* tCurrentRun = nullptr;

// The error keeps its message's address: only literals.
TemplateRun& CurrentRun() {
    if (tCurrentRun == nullptr) {
        throw facet::RuntimeError("A shader host function was called outside a generation");
    }
    return *tCurrentRun;
}

// A null argument counts as not set.
bool IsOne(const Value* v) {
    return v != nullptr && facet::FacetHolds(*v);
}

Value* HostAppendFormula(VariableTable*, Value* inputs, Value* single, Value* multiply, Value* mix, Value* withAlpha,
                         Value* onlyAlpha, Value* alphaInUse, Value* firstCycle) {
    const IntArray& rows = std::get<IntArray>(inputs->variant());
    const TemplateRun& run = CurrentRun();
    if (run.formula == nullptr) {
        throw facet::RuntimeError("append_formula is not offered here");
    }
    FormulaFlags flags;
    flags.single = IsOne(single);
    flags.multiply = IsOne(multiply);
    flags.mix = IsOne(mix);
    flags.withAlpha = IsOne(withAlpha);
    flags.onlyAlpha = IsOne(onlyAlpha);
    flags.alphaInUse = IsOne(alphaInUse);
    flags.firstCycle = IsOne(firstCycle);
    return new Value(run.formula(rows, flags));
}

Value* HostUpdateFloats(VariableTable*, Value* count) {
    const Int n = std::get<Int>(count->variant());
    CurrentRun().floats += static_cast<int64_t>(n);
    return nullptr;
}

std::optional<std::string> LoadInclude(std::string& path) {
    TemplateRun& run = CurrentRun();
    std::optional<std::string> text =
        run.includes != nullptr ? LoadShaderTemplateText(*run.includes, path) : std::nullopt;
    // A failed include is recorded too, with identity 0, so that TemplateIncludesUnchanged notices
    // when the file later appears.
    run.included.push_back({path, text ? TemplateTextIdentity(*text) : 0});
    return text;
}

// Atomic because generations may run on several threads; relaxed order is enough, as the count
// guards no other data.
std::atomic<uint64_t> gGenerations{0};

}  // namespace

std::optional<std::string> LoadShaderTemplateText(const std::shared_ptr<Vev::ResourceManager>& resources,
                                                  const std::string& path) {
    if (resources == nullptr) {
        return std::nullopt;
    }
    auto init = std::make_shared<Vev::ResourceInitData>();
    init->Type = static_cast<uint32_t>(Vev::ResourceType::Shader);
    init->ResourceVersion = 0;  // the shader factory's version: a template file has no header to say it
    const auto resource = resources->LoadResourceAtPath(path, true, init);
    const auto* shader = dynamic_cast<Vev::Shader*>(resource.get());
    // Null both when nothing was loaded and when the resource is of another type.
    if (shader == nullptr) {
        return std::nullopt;
    }
    // The text up to its first zero byte, which the resource keeps when it has one.
    const size_t end = shader->Data.find('\0');
    return end == std::string::npos ? shader->Data : shader->Data.substr(0, end);
}

Value TemplateFlag(bool on) {
    return Value(Int(on ? 1 : 0));
}

// An array that is not two-dimensional reads as all zeros, and numbers past the eighth are
// ignored. With shape 2 by 4, number 5 lands in operands[1][1]; with shape 1 by 4, the second row
// is zero.
void ReadFormulaRows(const IntArray& rows, int32_t operands[2][4]) {
    const size_t count = rows.dimensions.size() == 2 ? rows.dimensions[0] * rows.dimensions[1] : 0;
    for (size_t i = 0; i < 8; i++) {
        operands[i / 4][i % 4] = i < count ? rows.data[i] : 0;
    }
}

Value AppendFormulaFunction() {
    return Value(HostFunction(&HostAppendFormula));
}

Value UpdateFloatsFunction() {
    return Value(HostFunction(&HostUpdateFloats));
}

std::string RunShaderTemplate(const VariableTable& table, const std::string& templateText, TemplateRun& run) {
    // The destructor restores the previous run even when the template throws, so a later host call
    // cannot reach a dead TemplateRun, and a nested generation returns to the outer one.
    struct Current {
        TemplateRun* previous;
        explicit Current(TemplateRun* run) : previous(tCurrentRun) { tCurrentRun = run; }
        ~Current() { tCurrentRun = previous; }
    } current(&run);
    gGenerations.fetch_add(1, std::memory_order_relaxed);
    facet::Processor processor;
    facet::FacetSetVariables(processor, table);
    facet::FacetLoad(processor, templateText);
    // The loader has to be set before FacetGenerate, and it works only while tCurrentRun is set,
    // since it takes the manager from there.
    if (run.includes != nullptr) {
        processor.includeLoader = &LoadInclude;
    }
    return facet::FacetGenerate(processor);
}

uint64_t ShaderTemplateGenerations() {
    return gGenerations.load(std::memory_order_relaxed);
}

uint64_t TemplateTextIdentity(const std::string& text) {
    return ShaderDiskCacheKey({std::string_view(text)});
}

// An include that was missing then and is missing now compares 0 with 0 and counts as unchanged.
// The main template's own text is not checked here.
bool TemplateIncludesUnchanged(const std::shared_ptr<Vev::ResourceManager>& resources,
                               const std::vector<TemplateInclude>& included) {
    for (const TemplateInclude& include : included) {
        const std::optional<std::string> text = LoadShaderTemplateText(resources, include.path);
        if ((text ? TemplateTextIdentity(*text) : 0) != include.identity) {
            return false;
        }
    }
    return true;
}

// Keeps only the low bytes, least significant first: 0x1234 in two bytes gives 34 12. A value too
// large for the width loses its upper part.
void PutRecordWord(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; i++) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

bool GetRecordWord(const std::vector<uint8_t>& record, size_t& at, int bytes, uint64_t& value) {
    // Testing the position first keeps the subtraction from wrapping below zero. On failure
    // neither the position nor the value changes.
    if (at > record.size() || record.size() - at < static_cast<size_t>(bytes)) {
        return false;
    }
    value = 0;
    for (int i = 0; i < bytes; i++) {
        value |= static_cast<uint64_t>(record[at + static_cast<size_t>(i)]) << (8 * i);
    }
    at += static_cast<size_t>(bytes);
    return true;
}

// Each include is a path length, the path without a terminator, and its identity: a list with one
// nine-character path takes 4 + 4 + 9 + 8 = 25 bytes. GetTemplateIncludes must read the same
// layout.
void PutTemplateIncludes(std::vector<uint8_t>& out, const std::vector<TemplateInclude>& included) {
    PutRecordWord(out, included.size(), 4);
    for (const TemplateInclude& include : included) {
        PutRecordWord(out, include.path.size(), 4);
        out.insert(out.end(), include.path.begin(), include.path.end());
        PutRecordWord(out, include.identity, 8);
    }
}

// Appends to the list without clearing it. After a false return the position may have moved and
// the includes read so far remain, so the caller must discard both.
bool GetTemplateIncludes(const std::vector<uint8_t>& record, size_t& at, std::vector<TemplateInclude>& included) {
    constexpr uint64_t kMaxIncludes = 1024;
    uint64_t count = 0;
    if (!GetRecordWord(record, at, 4, count) || count > kMaxIncludes) {
        return false;
    }
    for (uint64_t i = 0; i < count; i++) {
        uint64_t length = 0, identity = 0;
        // The length comes from the record, so it is held against the bytes left before the path
        // is copied.
        if (!GetRecordWord(record, at, 4, length) || record.size() - at < length) {
            return false;
        }
        TemplateInclude include;
        include.path.assign(reinterpret_cast<const char*>(record.data() + at), length);
        at += length;
        if (!GetRecordWord(record, at, 8, identity)) {
            return false;
        }
        include.identity = identity;
        included.push_back(std::move(include));
    }
    return true;
}

}  // namespace Fast

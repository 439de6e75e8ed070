#pragma once

// What the three shader generators (OpenGL's GLSL, Vulkan's GLSL, Direct3D 11's HLSL) share about
// running a facet template: the template's text from the resource manager, the flag values they
// bind, the host functions "append_formula" and "update_floats", and one generation with its
// include loader and vertex float count.
//
// The host functions act on the generation that runs on the calling thread, so generations on
// several threads at once (Vulkan's prebuild workers) keep apart. Each generator binds the
// functions in its own table and says in its TemplateRun what they do for it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/CacheRecords.h"
#include "facet/facet.h"

namespace Vev {
class ResourceManager;
}

namespace Fast {

// The text of the shader resource (type "SHAD") at the path up to its first zero byte, loaded
// synchronously; no value without a manager or when the resource cannot be had.
std::optional<std::string> LoadShaderTemplateText(const std::shared_ptr<Vev::ResourceManager>& resources,
                                                  const std::string& path);

// A template flag: the integer 1 or 0.
facet::Value TemplateFlag(bool on);

// The seven flags of an "append_formula" call, after the combiner rows. Each counts as set only
// when the template passed the integer 1.
struct FormulaFlags {
    bool single = false;
    bool multiply = false;
    bool mix = false;
    bool withAlpha = false;
    bool onlyAlpha = false;
    bool alphaInUse = false;  // the inputs carry alpha (the program uses alpha)
    bool firstCycle = false;
};

// Writes one combiner formula in the generator's language from the rows the template passed.
using FormulaWriter = std::string (*)(const facet::IntArray& rows, const FormulaFlags& flags);

// The first eight numbers of the rows, row after row, as the two cycles' four operands; numbers
// the array lacks read as 0.
void ReadFormulaRows(const facet::IntArray& rows, int32_t operands[2][4]);

// The host functions to bind as "append_formula" (an IntArray, then the seven flags; a first
// argument of another kind raises std::bad_variant_access) and as "update_floats" (one Int, added
// to the run's float count; returns nothing).
facet::Value AppendFormulaFunction();
facet::Value UpdateFloatsFunction();

// One generation's own state.
struct TemplateRun {
    FormulaWriter formula = nullptr;  // what append_formula writes (RuntimeError without one)
    // The manager through which @include lines load; null: the template may include nothing.
    const std::shared_ptr<Vev::ResourceManager>* includes = nullptr;
    int64_t floats = 0;  // the vertex float count: its start, raised by update_floats
    std::vector<TemplateInclude> included;  // every include asked for, in order (appended to)
};

// Fills the template with the table's variables and answers the generated text. Template errors
// leave as facet::SyntaxError / facet::RuntimeError (and std::bad_variant_access from the host
// functions).
std::string RunShaderTemplate(const facet::VariableTable& table, const std::string& templateText, TemplateRun& run);

// The resource manager a rendering API publishes for its templates' @include lines while it lives.
// Main thread only.
struct TemplateIncludes {
    std::shared_ptr<Vev::ResourceManager> resources;

    void Publish(std::shared_ptr<Vev::ResourceManager> manager) { resources = std::move(manager); }
    // Lets go of the manager when it is this one (the API that published it is going away).
    void Release(const Vev::ResourceManager* manager) {
        if (resources.get() == manager) {
            resources.reset();
        }
    }
};

}  // namespace Fast

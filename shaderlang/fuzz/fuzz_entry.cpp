#include "fuzz_entry.h"

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "facet/facet.h"

namespace facet::fuzz {

namespace {

// Host data bound for every input; the arrays outlive each generation.
const bool kFlags[4] = {true, false, false, true};                   // 2 x 2
const std::int32_t kInputs[16] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0}; // 2 x 2 x 4
const float kFloats[3] = {0.5f, -1.0f, 2.25f};

// The processor's own work limits, kept small so that each input stays quick while costly inputs
// still run into them.
constexpr WorkLimits kLimits{200000, std::size_t{1} << 20};
constexpr int kMaxLoads = 8;

std::vector<std::string> gParts;
int gLoads = 0;

std::optional<std::string> Loader(std::string& path) {
    if (++gLoads > kMaxLoads) {
        return std::nullopt;
    }
    if (path.size() == 1 && path[0] >= 'a' && path[0] < 'a' + static_cast<int>(gParts.size()) - 1) {
        return gParts[static_cast<std::size_t>(path[0] - 'a') + 1];
    }
    if (path == "lib") {
        return std::string("@facet(type='lib')\n@if(o_fog) fog @{attr}\n@{cat(\"x\", attr)}\n");
    }
    return std::nullopt;
}

Value* Nothing(VariableTable*) { return nullptr; }
Value* Identity(VariableTable*, Value* v) { return new Value(*v); }
Value* Cat(VariableTable*, Value* a, Value* b) {
    std::string s;
    for (Value* v : {a, b}) {
        if (const auto* str = std::get_if<String>(&v->variant())) {
            s += str->substr(0, 64);
        } else if (const auto* i = std::get_if<Int>(&v->variant())) {
            s += std::to_string(*i);
        }
    }
    return new Value(std::move(s));
}
Value* Touch(VariableTable* table, Value* v) {
    // Changes the table while a generation runs, as host functions may.
    (*table)["touched"] = Value(Int(1));
    if (std::holds_alternative<Int>(v->variant())) {
        (*table)["n"] = *v;
    }
    return nullptr;
}

VariableTable MakeTable() {
    VariableTable t;
    t["o_fog"] = Value(Int(1));
    t["o_alpha"] = Value(Int(0));
    t["n"] = Value(Int(3));
    t["two"] = Value(Int(2));
    t["half"] = Value(Float(0.5f));
    t["attr"] = Value(String("varying"));
    t["o_clamp"] = Value(BoolArray(kFlags, {2, 2}));
    t["o_textures"] = Value(BoolArray(kFlags, {2}));
    t["o_c"] = Value(IntArray(kInputs, {2, 2, 4}));
    t["o_f"] = Value(FloatArray(kFloats, {3}));
    t["nothing"] = Value(HostFunction(&Nothing));
    t["id"] = Value(HostFunction(&Identity));
    t["cat"] = Value(HostFunction(&Cat));
    t["touch"] = Value(HostFunction(&Touch));
    return t;
}

template <typename F> void Guarded(F&& f) {
    try {
        f();
    } catch (const SyntaxError&) {
    } catch (const RuntimeError&) {
    } catch (const std::bad_variant_access&) {
    } catch (const std::out_of_range&) {
    } catch (const std::runtime_error&) {
    }
}

void RunTemplate(const std::string& text) {
    Processor processor;
    FacetSetVariables(processor, MakeTable());
    processor.includeLoader = &Loader;
    Guarded([&] { FacetLoad(processor, text); });
    if (processor.body.empty()) {
        return;
    }
    processor.limits = kLimits;
    gLoads = 0;
    Guarded([&] { FacetGenerate(processor); });
}

} // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The whole input as one expression.
    Guarded([&] {
        Lexer lexer(input);
        Parser parser(FacetLex(lexer));
        VariableTable table = MakeTable();
        FacetEvaluate(table, FacetParseExpression(parser));
    });

    // Parts separated by NUL bytes: the template, then the files "a", "b", ... it may include.
    gParts.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t nul = input.find('\0', start);
        gParts.push_back(input.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
        if (nul == std::string::npos || gParts.size() == 4) {
            break;
        }
        start = nul + 1;
    }
    RunTemplate(gParts[0]);
    // The same text as a body behind a valid header, so that inputs without one reach the
    // processor as well.
    RunTemplate("@facet(type='fuzz')\n" + gParts[0]);
}

} // namespace facet::fuzz

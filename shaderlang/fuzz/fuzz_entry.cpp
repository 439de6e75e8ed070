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
constexpr std::uint64_t kMaxArrayDimension = 4;

// Budget of the render walk: the harness refuses inputs whose loops could run for long, since a
// template may legitimately ask for billions of passes.
constexpr std::uint64_t kMaxRenderCost = 200000;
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

std::uint64_t Trips(const ast::NodePtr& header) {
    if (!header) {
        return 0;
    }
    // A call (id passes a loop binding through) or an if-expression may yield any loop.
    if (header->kind() == ast::NodeKind::FunctionCall || header->kind() == ast::NodeKind::If) {
        return kMaxRenderCost + 1;
    }
    const auto* in = std::get_if<ast::InNode>(&header->node);
    if (!in || !in->right) {
        return 0; // fails before any pass
    }
    switch (in->right->kind()) {
    case ast::NodeKind::Variable:
    case ast::NodeKind::ArrayAccess: return kMaxArrayDimension;
    case ast::NodeKind::Range: {
        const auto& range = std::get<ast::RangeNode>(in->right->node);
        const auto* a = range.start ? std::get_if<ast::IntegerNode>(&range.start->node) : nullptr;
        const auto* b = range.end ? std::get_if<ast::IntegerNode>(&range.end->node) : nullptr;
        if (!a || !b) {
            return kMaxRenderCost + 1;
        }
        return b->value > a->value ? static_cast<std::uint64_t>(b->value - std::int64_t{a->value}) : 0;
    }
    default: return kMaxRenderCost + 1;
    }
}

std::uint64_t Cost(const ChildList& list, unsigned depth);

std::uint64_t Cost(const NodeHandle& node, unsigned depth) {
    if (const auto* ifBlock = std::get_if<IfBlock>(&node->block)) {
        std::uint64_t c = 1 + Cost(ifBlock->children, depth + 1);
        for (const auto& arm : ifBlock->elseifs) {
            c += Cost(std::get<ElseIfBlock>(arm->block).children, depth + 1);
        }
        if (ifBlock->elseBlock) {
            c += Cost(std::get<ElseBlock>(ifBlock->elseBlock->block).children, depth + 1);
        }
        return c;
    }
    if (const auto* loop = std::get_if<ForBlock>(&node->block)) {
        const std::uint64_t trips = Trips(loop->header);
        if (trips > kMaxRenderCost) {
            return kMaxRenderCost + 1;
        }
        const std::uint64_t body = Cost(loop->children, depth + 1);
        return 1 + (body > kMaxRenderCost ? kMaxRenderCost + 1 : trips * body);
    }
    if (std::holds_alternative<ElseIfBlock>(node->block) || std::holds_alternative<ElseBlock>(node->block)) {
        return 0; // counted through their if
    }
    return 1;
}

std::uint64_t Cost(const ChildList& list, unsigned depth) {
    std::uint64_t total = 0;
    if (list) {
        for (const NodeHandle& node : *list) {
            total += Cost(node, depth);
            if (total > kMaxRenderCost) {
                return kMaxRenderCost + 1;
            }
        }
    }
    return total;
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
    bool bounded = false;
    gLoads = 0;
    Guarded([&] {
        Processor probe;
        probe.variables = processor.variables;
        probe.includeLoader = &Loader;
        const NodeHandle root = FacetProcess(probe, processor.body);
        bounded = Cost(FacetChildren(root), 0) <= kMaxRenderCost;
        FacetReleaseNode(root);
    });
    if (!bounded) {
        return;
    }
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

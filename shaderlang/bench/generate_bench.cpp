/*
 * Times template generation with Google Benchmark. One benchmark repeats the whole path of binding
 * variables, loading and generating; the other only turns a prepared body into a node tree and
 * releases it. Both take their text from MakeTemplate, whose expressions use the names bound in
 * the table of BM_GenerateShader. One of those names is AppendFormula, which the template calls
 * during generation to build its combiner expressions.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "facet/facet.h"

namespace {

// Feature record of one combiner setting, as a render backend binds it.
struct Features {
    bool textures[2] = {true, true};
    bool clamp[2][2] = {{true, false}, {false, true}};
    // In this and the next two tables the first index is the template's c; the second picks the
    // formula for rgb (0) or alpha (1).
    bool doSingle[2][2] = {{false, true}, {true, false}};
    bool doMultiply[2][2] = {{true, false}, {false, false}};
    bool doMix[2][2] = {{false, false}, {true, true}};
    bool colorAlphaSame[2] = {false, true};
    std::int32_t c[2][2][4] = {{{1, 2, 3, 4}, {5, 6, 7, 0}}, {{2, 3, 4, 1}, {0, 1, 5, 6}}};
    float weights[4] = {0.25f, 0.5f, 0.75f, 1.0f};
};

facet::Value* AppendFormula(facet::VariableTable*, facet::Value* inputs, facet::Value* single,
    facet::Value* multiply, facet::Value* mix, facet::Value* withAlpha, facet::Value* onlyAlpha,
    facet::Value* optAlpha, facet::Value* first) {
    // Throws std::bad_variant_access unless the first argument is an IntArray; at least four
    // elements are read without a size check here.
    const auto& in = std::get<facet::IntArray>(inputs->variant());
    static const char* const names[] = {"vec3(0.0)", "texVal0", "texVal1", "vInput1", "vInput2",
        "vInput3", "vInput4", "vec3(1.0)"};
    std::string out;
    if (facet::FacetHolds(*single)) {
        out = names[in.data[3] & 7];
    } else if (facet::FacetHolds(*multiply)) {
        // The mask keeps every index within the eight names. For c = 0 the rgb inputs {1, 2, 3, 4}
        // give "texVal0 * vInput1" here.
        out = std::string(names[in.data[0] & 7]) + " * " + names[in.data[2] & 7];
    } else if (facet::FacetHolds(*mix)) {
        // mix(b, a, c) equals (a - b) * c + b, hence operand 1 comes before operand 0.
        out = std::string("mix(") + names[in.data[1] & 7] + ", " + names[in.data[0] & 7] + ", " +
            names[in.data[2] & 7] + ")";
    } else {
        out = std::string("(") + names[in.data[0] & 7] + " - " + names[in.data[1] & 7] + ") * " +
            names[in.data[2] & 7] + " + " + names[in.data[3] & 7];
    }
    // One flag is enough. The template passes c == 0 as the last one, so just the rgb call for c =
    // 1 stays without the suffix.
    if (facet::FacetHolds(*withAlpha) || facet::FacetHolds(*onlyAlpha) || facet::FacetHolds(*optAlpha) ||
        facet::FacetHolds(*first)) {
        out += ".a";
    }
    return new facet::Value(std::move(out));
}

// About 400 lines once rendered, with a few hundred substitutions and conditions.
std::string MakeTemplate() {
    std::string t = "@facet(type='shader', name='bench', version='1')\n\n";
    t += "#version @{version}\n";
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        // An @if with text on its own line takes no @end, unlike the block form below.
        t += "@if(o_fog && (n == " + n + " || o_textures[" + std::to_string(i % 2) +
            "])) @{attr} vec4 vFog" + n + ";\n";
        t += "uniform float uWeight" + n + " = @{w[" + std::to_string(i % 4) + "]};\n";
    }
    // i indexes o_textures and o_clamp, so this range has to match their first dimension in
    // Features.
    t += "@for(i in 0..2)\n  @if(o_textures[i])\n  uniform sampler2D uTex@{i};\n";
    t += "  @if(o_clamp[i][0] || o_clamp[i][1])\n  uniform vec2 uTexClamp@{i};\n  @end\n  @end\n@end\n";
    t += "void main() {\n";
    for (int block = 0; block < 12; ++block) {
        t += "  @for(c in 0..2)\n";
        // o_color_alpha_same is {false, true}: c = 0 makes two append_formula calls here, c = 1
        // makes one in the @elseif, so 12 blocks make 36.
        t += "    @if(!o_color_alpha_same[c] && o_alpha)\n";
        t += "    texel.rgb = @{append_formula(o_c[c], o_do_single[c][0], o_do_multiply[c][0], "
             "o_do_mix[c][0], false, false, true, c == 0)};\n";
        t += "    texel.a = @{append_formula(o_c[c], o_do_single[c][1], o_do_multiply[c][1], "
             "o_do_mix[c][1], true, true, true, c == 0)};\n";
        t += "    @elseif(o_alpha)\n";
        t += "    texel = vec4(@{append_formula(o_c[c], o_do_single[c][0], o_do_multiply[c][0], "
             "o_do_mix[c][0], false, false, false, c == 0)}, 1.0);\n";
        t += "    @else\n    texel = vec4(0.0);\n    @end\n";
        // The block number makes otherwise equal blocks render differently: c = 1, k = 3, block 11
        // gives 18.
        t += "    @for(k in 0..4) acc += texel * @{w[k]} * float(@{(c * 4) + k + " +
            std::to_string(block) + "});\n";
        t += "  @end\n";
    }
    t += "  @if(o_fog) texel.rgb = mix(texel.rgb, vFog0.rgb, vFog0.a);\n";
    t += "  @{out_color} = texel;\n}\n";
    return t;
}

void BM_GenerateShader(benchmark::State& state) {
    // Static storage keeps the element pointers passed to the array values below valid.
    static const Features features;
    const std::string text = MakeTemplate();
    facet::VariableTable table{
        {"version", facet::Value(facet::String("330 core"))},
        {"attr", facet::Value(facet::String("in"))},
        {"out_color", facet::Value(facet::String("fragColor"))},
        {"o_fog", facet::Value(facet::Int(1))},
        {"o_alpha", facet::Value(facet::Int(1))},
        {"n", facet::Value(facet::Int(7))},
        {"o_textures", facet::Value(facet::BoolArray(features.textures, {2}))},
        {"o_clamp", facet::Value(facet::BoolArray(&features.clamp[0][0], {2, 2}))},
        {"o_do_single", facet::Value(facet::BoolArray(&features.doSingle[0][0], {2, 2}))},
        {"o_do_multiply", facet::Value(facet::BoolArray(&features.doMultiply[0][0], {2, 2}))},
        {"o_do_mix", facet::Value(facet::BoolArray(&features.doMix[0][0], {2, 2}))},
        {"o_color_alpha_same", facet::Value(facet::BoolArray(features.colorAlphaSame, {2}))},
        {"o_c", facet::Value(facet::IntArray(&features.c[0][0][0], {2, 2, 4}))},
        {"w", facet::Value(facet::FloatArray(features.weights, {4}))},
        {"append_formula", facet::Value(facet::HostFunction(&AppendFormula))},
    };
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A fresh processor per iteration carries nothing over, and its setup is part of the
        // measured time.
        facet::Processor processor;
        facet::FacetSetVariables(processor, table);
        facet::FacetLoad(processor, text);
        const std::string source = facet::FacetGenerate(processor);
        // Overwritten, not summed, so the counter reports the size of one output.
        bytes = source.size();
        benchmark::DoNotOptimize(source.data());
    }
    state.counters["output_bytes"] = static_cast<double>(bytes);
    state.counters["template_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_GenerateShader)->Unit(benchmark::kMicrosecond);

// The building half alone: lexing and parsing every expression into the block tree.
void BM_BuildTree(benchmark::State& state) {
    // Runs once before the loop, so building the text and FacetLoadFile are not timed.
    const std::string body = facet::FacetLoadFile(MakeTemplate());
    facet::Processor processor;
    for (auto _ : state) {
        const facet::NodeHandle root = facet::FacetProcess(processor, body);
        // Releasing each root inside the loop keeps trees from piling up, but adds its cost to the
        // result.
        facet::FacetReleaseNode(root);
    }
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMicrosecond);

} // namespace

/*
 * Builds the GLSL text of one combiner formula from operand codes. AppendGlslFormula picks the
 * colour or alpha row and the shape of the formula, and CombinerInput turns each code into an
 * expression of the width that shape needs. Nothing is evaluated or kept between calls; the names
 * in the text must be declared by the template.
 */
#include "GlslFormula.h"

#include "fast/CombinerFeatures.h"

namespace Fast {

namespace {

const char* const kNoise = "random(vec3(floor(gl_FragCoord.xy * noise_scale), float(frame_count)))";

bool IsShadeInput(int input) {
    return input >= SHADER_INPUT_1 && input <= SHADER_INPUT_7;
}

// The expression of one combiner input. In the second cycle the two tiles trade places.
std::string CombinerInput(int input, bool firstCycle, bool withAlpha, bool onlyAlpha, bool alphaInUse, bool scalar,
                          int shadeInputs) {
    const char* tex0 = firstCycle ? "texVal0" : "texVal1";
    const char* tex1 = firstCycle ? "texVal1" : "texVal0";
    // Shade inputs beyond what the layout carries read as zero.
    if (IsShadeInput(input) && input > shadeInputs) {
        // SHADER_0 has no case in either switch, so it falls through to the zero of the right
        // width.
        input = SHADER_0;
    }
    if (onlyAlpha) {
        if (IsShadeInput(input)) {
            return "vInput" + std::to_string(input) + ".a";
        }
        switch (input) {
            case SHADER_TEXEL0:
            case SHADER_TEXEL0A:
                return std::string(tex0) + ".a";
            case SHADER_TEXEL1:
            case SHADER_TEXEL1A:
                return std::string(tex1) + ".a";
            case SHADER_1:
                return "1.0";
            case SHADER_COMBINED:
            case SHADER_COMBINEDA:
                return "texel.a";
            case SHADER_NOISE:
                return kNoise;
        }
        return "0.0";
    }
    auto splat = [&](const std::string& s) {
        return withAlpha ? "vec4(" + s + ", " + s + ", " + s + ", " + s + ")" : "vec3(" + s + ", " + s + ", " + s + ")";
    };
    // As the factor c, an alpha can stay a single float, since GLSL spreads it over the vector;
    // elsewhere it is widened to match the other operands.
    auto alphaOf = [&](const std::string& name) { return scalar ? name + ".a" : splat(name + ".a"); };
    if (IsShadeInput(input)) {
        // The input is four wide only when the program uses alpha, so only then must it be cut to
        // three.
        return "vInput" + std::to_string(input) + (!withAlpha && alphaInUse ? ".rgb" : "");
    }
    switch (input) {
        case SHADER_TEXEL0:
            return withAlpha ? tex0 : std::string(tex0) + ".rgb";
        case SHADER_TEXEL0A:
            return alphaOf(tex0);
        case SHADER_TEXEL1:
            return withAlpha ? tex1 : std::string(tex1) + ".rgb";
        case SHADER_TEXEL1A:
            return alphaOf(tex1);
        case SHADER_1:
            return withAlpha ? "vec4(1.0, 1.0, 1.0, 1.0)" : "vec3(1.0, 1.0, 1.0)";
        case SHADER_COMBINED:
            return withAlpha ? "texel" : "texel.rgb";
        case SHADER_NOISE:
            return splat(kNoise);
        case SHADER_COMBINEDA:
            return alphaOf("texel");
    }
    return withAlpha ? "vec4(0.0, 0.0, 0.0, 0.0)" : "vec3(0.0, 0.0, 0.0)";
}

}  // namespace

std::string AppendGlslFormula(const int32_t inputs[2][4], bool single, bool multiply, bool mix, bool withAlpha,
                              bool onlyAlpha, bool alphaInUse, bool firstCycle, int shadeInputs) {
    const int32_t* row = inputs[onlyAlpha ? 1 : 0];
    auto e = [&](int k, bool scalar = false) {
        return CombinerInput(row[k], firstCycle, withAlpha, onlyAlpha, alphaInUse, scalar, shadeInputs);
    };
    if (single) {
        return e(3);
    }
    if (multiply) {
        return e(0) + " * " + e(2, true);
    }
    if (mix) {
        // Equals (a - b) * c + b, so it matches the general formula only when d is b: a = 1, b =
        // 0.2, c = 0.5 gives 0.6.
        return "mix(" + e(1) + ", " + e(0) + ", " + e(2, true) + ")";
    }
    // The sum has no outer parentheses, so a template that places it inside a larger expression
    // must add them.
    return std::string("(") + e(0) + " - " + e(1) + ") * " + e(2, true) + " + " + e(3);
}

}  // namespace Fast

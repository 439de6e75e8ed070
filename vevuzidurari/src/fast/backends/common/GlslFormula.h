#pragma once

// One colour-combiner formula as a GLSL expression, shared by the OpenGL and Vulkan shader
// generators (the templates' host function append_formula). Pure.
//
// The inputs are the cycle's two rows of operand codes (colour, alpha; a, b, c, d). The result is
// d alone for single, a * c for multiply, mix(b, a, c) for mix, else (a - b) * c + d; each operand
// is named by its code: the shade inputs "vInput1" to "vInput<shadeInputs>" (higher codes read as
// zero), "texVal0" and "texVal1" (swapped in the second cycle), "texel" for the combined value,
// constants for 0 and 1 and the noise expression. `onlyAlpha` takes the alpha row and names the
// ".a" parts; without `withAlpha` the colour parts are three-component.

#include <cstdint>
#include <string>

namespace Fast {

std::string AppendGlslFormula(const int32_t inputs[2][4], bool single, bool multiply, bool mix, bool withAlpha,
                              bool onlyAlpha, bool alphaInUse, bool firstCycle, int shadeInputs);

}  // namespace Fast

#pragma once

// The vertex floats of a test quad in the layout a program of given combiner features reads, for
// the tests that draw through a rendering API directly.

#include <vector>

#include "fast/CombinerFeatures.h"

namespace Testing {

// The value of each vertex attribute of a test draw.
struct QuadVertex {
    float z = 0.0f;
    float color[4] = {1, 1, 1, 1};  // every shade input
    float fog[4] = {0, 0, 0, 0};
    float gray[4] = {0, 0, 0, 0};
    float clampS = 1.0f, clampT = 1.0f;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture coordinates at the quad's corners, v0 at y0
};

// Two triangles covering clip space from (x0, y0) to (x1, y1), in the vertex layout of the
// features (the layout the APIs' CreateProgram declares).
inline std::vector<float> QuadFloats(const Fast::CombinerFeatures& f, const QuadVertex& v, float x0 = -1, float y0 = -1,
                                     float x1 = 1, float y1 = 1) {
    const float corners[6][4] = {{x0, y0, v.u0, v.v0}, {x1, y0, v.u1, v.v0}, {x1, y1, v.u1, v.v1},
                                 {x0, y0, v.u0, v.v0}, {x1, y1, v.u1, v.v1}, {x0, y1, v.u0, v.v1}};
    std::vector<float> out;
    for (const auto& c : corners) {
        out.insert(out.end(), {c[0], c[1], v.z, 1.0f});
        for (int t = 0; t < 2; t++) {
            if (!f.used_textures[t]) {
                continue;
            }
            out.insert(out.end(), {c[2], c[3]});
            if (f.clamp[t][0]) {
                out.push_back(v.clampS);
            }
            if (f.clamp[t][1]) {
                out.push_back(v.clampT);
            }
        }
        if (f.fog) {
            out.insert(out.end(), v.fog, v.fog + 4);
        }
        if (f.grayscale) {
            out.insert(out.end(), v.gray, v.gray + 4);
        }
        for (int i = 1; i <= f.num_inputs; i++) {
            out.insert(out.end(), v.color, v.color + (f.alpha ? 4 : 3));
        }
    }
    return out;
}

// The same for a combiner id and option flags.
inline std::vector<float> QuadFloats(uint64_t combinerId, uint64_t optionFlags, const QuadVertex& v, float x0 = -1,
                                     float y0 = -1, float x1 = 1, float y1 = 1) {
    Fast::CombinerFeatures f;
    Fast::DecodeCombinerFeatures(combinerId, optionFlags, &f);
    return QuadFloats(f, v, x0, y0, x1, y1);
}

}  // namespace Testing

#pragma once

// The interpreter's heavy frame, for benchmarks: 500 matrices, 500 lit vertex loads of 32
// vertices, 4,000 triangles, 200 combiner and 200 other-mode changes, in lists nested two calls
// deep. `top` is the list to run; `commands` counts every command of the frame.

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "fast/Interpreter.h"
#include "testing/GfxListBuilder.h"

namespace Testing {

struct HeavyFrameLight {
    uint8_t col[3], kc, colc[3], kl;
    int8_t dir[3];
    uint8_t pad[5];
};

// The console records the heavy frame draws from (and the benchmarks' fuller frames with it): a
// projection, 500 model matrices, 500 loads of 32 vertices with normals, and three lights.
struct HeavyFrameRecords {
    std::vector<Testing::ConsoleMatrix> matrices;
    std::vector<Testing::ConsoleVertex> vertices;
    HeavyFrameLight lights[3];
    Testing::ConsoleMatrix projection;

    HeavyFrameRecords() {
        const float p[4][4] = {{1.2f, 0, 0, 0}, {0, 1.6f, 0, 0}, {0, 0, -1.01f, -1}, {0, 0, -20, 0}};
        projection = Testing::ConsoleMatrix::FromFloats(p);
        for (int i = 0; i < 500; i++) {
            const float a = 0.01f * i;
            const float m[4][4] = {{std::cos(a), 0, -std::sin(a), 0}, {0, 1, 0, 0}, {std::sin(a), 0, std::cos(a), 0},
                                   {static_cast<float>(i % 7), 2, -300, 1}};
            matrices.push_back(Testing::ConsoleMatrix::FromFloats(m));
        }
        for (int i = 0; i < 500 * 32; i++) {
            const int8_t n = static_cast<int8_t>((i * 37) % 255 - 127);
            vertices.push_back({static_cast<int16_t>(i % 200 - 100), static_cast<int16_t>((i * 7) % 150 - 75),
                                static_cast<int16_t>((i * 13) % 90 - 45), 0, static_cast<int16_t>(i % 64 * 32),
                                static_cast<int16_t>(i % 32 * 32),
                                {static_cast<uint8_t>(n), static_cast<uint8_t>(127 - (i % 50)), 40, 255}});
        }
        lights[0] = {{200, 180, 160}, 0, {200, 180, 160}, 0, {40, 80, 60}, {}};
        lights[1] = {{30, 60, 90}, 0, {30, 60, 90}, 0, {-90, 10, 20}, {}};
        lights[2] = {{40, 40, 40}, 0, {40, 40, 40}, 0, {0, 0, 0}, {}};
    }
};

struct HeavyFrame : HeavyFrameRecords {
    std::deque<Testing::GfxList> lists;  // stable addresses
    Testing::GfxList top;
    size_t commands = 0;

    HeavyFrame() {
        // 20 groups, each called through an outer list: 25 matrices and loads with 8 triangles
        // each (200), 10 combiner and 10 other-mode changes.
        const uint32_t combiners[2][4] = {{1, 15, 4, 7}, {3, 15, 4, 7}};
        const uint32_t alpha[4] = {1, 7, 4, 7};
        int matrix = 0, load = 0;
        for (int g = 0; g < 20; g++) {
            Testing::GfxList& inner = lists.emplace_back();
            for (int i = 0; i < 25; i++) {
                inner.Matrix(&matrices[matrix++], Fast::G_MTX_LOAD_F3DEX2 | Fast::G_MTX_PUSH_F3DEX2);
                inner.Vertices(&vertices[32 * load++], 32, 0);
                for (int t = 0; t < 4; t++) {
                    const uint32_t b = 4 * t;
                    inner.Op(Fast::G_TRI2, (b * 2) << 16 | ((b + 1) * 2) << 8 | (b + 2) * 2,
                             ((b + 1) * 2) << 16 | ((b + 3) * 2) << 8 | (b + 2) * 2);
                }
                if (i % 5 == 0) {
                    inner.Combine(combiners[(g + i) % 2], alpha, combiners[(g + i) % 2], alpha);
                    inner.Combine(combiners[(g + i + 1) % 2], alpha, combiners[(g + i + 1) % 2], alpha);
                    inner.OtherModeL(3, 29, 0x00442078u + static_cast<uint32_t>(i));
                    inner.OtherModeH(20, 2, (i % 2) << 20);
                }
                inner.PopMatrix(1);
            }
            inner.End();
            Testing::GfxList& outer = lists.emplace_back();
            outer.Call(inner.data()).End();
        }
        top.Matrix(&projection, Fast::G_MTX_LOAD_F3DEX2 | Fast::G_MTX_PROJECTION_F3DEX2);
        top.GeometryMode(0, Fast::G_LIGHTING | 0x4).NumLights(2).Light(0, &lights[0]).Light(1, &lights[1]).Light(2, &lights[2]);
        top.Texture(0xFFFF, 0xFFFF, 0, true);
        for (size_t i = 1; i < lists.size(); i += 2) {
            top.Call(lists[i].data());
        }
        top.End();
        for (const Testing::GfxList& l : lists) {
            commands += l.size();
        }
        commands += top.size();
    }
};

}  // namespace Testing

@facet(type='fragment', version='1.0.0', name='default', description='Both stages of every OpenGL program: the colour combiner and blender of the console in GLSL', author='Norvane')
@{GLSL_VERSION}
@if(VERTEX_SHADER)
// ---- vertex stage: every attribute adds its size to the host's vertex layout ----
@{attr} vec4 aVtxPos;
@{update_floats(4)}
@for(i in 0..2)
@if(o_textures[i])
@{attr} vec2 aTexCoord@{i};
@{out} vec2 vTexCoord@{i};
@{update_floats(2)}
@if(o_clamp[i][0])
@{attr} float aTexClampS@{i};
@{out} float vTexClampS@{i};
@{update_floats(1)}
@end
@if(o_clamp[i][1])
@{attr} float aTexClampT@{i};
@{out} float vTexClampT@{i};
@{update_floats(1)}
@end
@end
@end
@if(o_fog)
@{attr} vec4 aFog;
@{out} vec4 vFogW;
@{update_floats(4)}
@end
@if(o_grayscale)
@{attr} vec4 aGrayscaleColor;
@{out} vec4 vGrayscaleColor;
@{update_floats(4)}
@end
@for(i in 1..(o_inputs + 1))
@if(o_alpha)
@{attr} vec4 aInput@{i};
@{out} vec4 vInputW@{i};
@{update_floats(4)}
@else
@{attr} vec3 aInput@{i};
@{out} vec3 vInputW@{i};
@{update_floats(3)}
@end
@end
@{out} float vShadeW;

void main() {
@for(i in 0..2)
@if(o_textures[i])
    vTexCoord@{i} = aTexCoord@{i};
@if(o_clamp[i][0]) vTexClampS@{i} = aTexClampS@{i};
@if(o_clamp[i][1]) vTexClampT@{i} = aTexClampT@{i};
@end
@end
@if(o_fog) vFogW = aFog * aVtxPos.w;
@if(o_grayscale) vGrayscaleColor = aGrayscaleColor;
    // Shade and fog are interpolated without perspective, as the console does: weighted by w here
    // and divided by the interpolated w in the fragment stage.
@for(i in 1..(o_inputs + 1))
    vInputW@{i} = aInput@{i} * aVtxPos.w;
@end
    vShadeW = aVtxPos.w;
    gl_Position = aVtxPos;
@if(opengles) gl_Position.z *= 0.3;
}
@else
// ---- fragment stage ----
@if(dual_out)
out vec4 vOutColor;
out vec4 vOutColor1;
@elseif(dual_out_es)
layout(location = 0, index = 0) out vec4 vOutColor;
layout(location = 0, index = 1) out vec4 vOutColor1;
@elseif(single_out)
out vec4 vOutColor;
@elseif(o_rgba16_blend_store)
inout vec4 vOutColor;
@end
@for(i in 0..2)
@if(o_textures[i])
@{attr} vec2 vTexCoord@{i};
@if(o_clamp[i][0]) @{attr} float vTexClampS@{i};
@if(o_clamp[i][1]) @{attr} float vTexClampT@{i};
uniform sampler2D uTex@{i};
@if(o_masks[i]) uniform sampler2D uTexMask@{i};
@if(o_blend[i]) uniform sampler2D uTexBlend@{i};
@end
@end
@if(o_fog) @{attr} vec4 vFogW;
@if(o_grayscale) @{attr} vec4 vGrayscaleColor;
@for(i in 1..(o_inputs + 1))
@if(o_alpha) @{attr} vec4 vInputW@{i};
@else @{attr} vec3 vInputW@{i};
@end
@{attr} float vShadeW;

uniform int frame_count;
uniform float noise_scale;
uniform float framebuffer_height;
@if(o_prim_depth) uniform float prim_depth;
uniform int texture_width[2];
uniform int texture_height[2];
uniform int texture_filtering[2];

const int kBayerDither[16] = int[16](0, 4, 1, 5, 4, 0, 5, 1, 3, 7, 2, 6, 7, 3, 6, 2);
const int kMagicDither[16] = int[16](0, 6, 1, 7, 4, 2, 5, 3, 3, 5, 2, 4, 7, 1, 6, 0);

float random(in vec3 value) {
    float r = dot(sin(value), vec3(12.9898, 78.233, 37.719));
    return fract(sin(r) * 143758.5453);
}

vec4 fromLinear(vec4 linearColor) {
    bvec3 low = lessThan(linearColor.rgb, vec3(0.0031308));
    vec3 lowPart = linearColor.rgb * vec3(12.92);
    vec3 highPart = vec3(1.055) * pow(linearColor.rgb, vec3(1.0 / 2.4)) - vec3(0.055);
    return vec4(mix(highPart, lowPart, vec3(low)), linearColor.a);
}

// The console's three-point filter: the nearest texel and its two neighbours on the far side of
// the diagonal through the sample point, weighted by the distance along each axis.
vec4 threePointSample(in sampler2D tex, in vec2 uv, in vec2 size) {
    vec2 o = fract(uv * size - vec2(0.5));
    if (o.x + o.y >= 1.0) {
        o = o - vec2(1.0);
    }
    vec4 c0 = @{texture}(tex, uv - o / size);
    vec4 c1 = @{texture}(tex, uv - vec2(o.x - sign(o.x), o.y) / size);
    vec4 c2 = @{texture}(tex, uv - vec2(o.x, o.y - sign(o.y)) / size);
    return c0 + abs(o.x) * (c1 - c0) + abs(o.y) * (c2 - c0);
}

vec4 lookupTexture(in int id, in sampler2D tex, in vec2 uv, in vec2 size) {
@if(o_three_point_filtering)
    if (texture_filtering[id] == @{FILTER_THREE_POINT}) {
        return threePointSample(tex, uv, size);
    }
@end
    return @{texture}(tex, uv);
}

void main() {
    float shadeInvW = 1.0 / vShadeW;
@if(o_fog) vec4 fog = vFogW * shadeInvW;
@for(i in 1..(o_inputs + 1))
@if(o_alpha) vec4 vInput@{i} = vInputW@{i} * shadeInvW;
@else vec3 vInput@{i} = vInputW@{i} * shadeInvW;
@end

@for(i in 0..2)
@if(o_textures[i])
    vec2 texSize@{i} = vec2(float(texture_width[@{i}]), float(texture_height[@{i}]));
    vec2 texCoord@{i} = vTexCoord@{i};
@for(j in 0..2)
@if(!(o_tex_coord_precision[i][j] == 0))
@{m = o_tex_coord_precision[i][j]}
    {
        // Coordinate precision of the console's S10.5 texture coordinates.
        float pStep = exp2(float(1 - @{m - ((m / 8) * 8)}));
        float pPhase = float(@{m / 8}) * 0.25;
        float coord = texCoord@{i}[@{j}] * texSize@{i}[@{j}];
        texCoord@{i}[@{j}] = (floor((coord - pPhase) / pStep) * pStep + pPhase) / texSize@{i}[@{j}];
    }
@end
@end
@if(o_clamp[i][0] && o_clamp[i][1])
    texCoord@{i} = clamp(texCoord@{i}, vec2(0.5) / texSize@{i}, vec2(vTexClampS@{i}, vTexClampT@{i}));
@elseif(o_clamp[i][0])
    texCoord@{i}.s = clamp(texCoord@{i}.s, 0.5 / texSize@{i}.s, vTexClampS@{i});
@elseif(o_clamp[i][1])
    texCoord@{i}.t = clamp(texCoord@{i}.t, 0.5 / texSize@{i}.t, vTexClampT@{i});
@end
    vec4 texVal@{i} = lookupTexture(@{i}, uTex@{i}, texCoord@{i}, texSize@{i});
@if(o_masks[i])
    vec2 maskSize@{i} = vec2(textureSize(uTexMask@{i}, 0));
    vec4 maskVal@{i} = lookupTexture(@{i}, uTexMask@{i}, texCoord@{i}, maskSize@{i});
@if(o_blend[i])
    vec4 blendVal@{i} = lookupTexture(@{i}, uTexBlend@{i}, texCoord@{i}, texSize@{i});
@else
    vec4 blendVal@{i} = vec4(0.0, 0.0, 0.0, 0.0);
@end
    texVal@{i} = mix(texVal@{i}, blendVal@{i}, maskVal@{i}.a);
@end
@end
@end

@if(o_alpha)
    vec4 texel;
@else
    vec3 texel;
@end
@for(c in 0..(o_2cyc + 1))
@if(c == 1)
    // The second cycle sees the first one's result within the range the console's adder keeps.
@if(o_alpha)
@if(o_c[c][1][2] == SHADER_COMBINED)
    texel.a = clamp(texel.a, -1.01, 1.01);
@else
    texel.a = clamp(texel.a, -0.51, 1.51);
@end
@end
@if(o_c[c][0][2] == SHADER_COMBINED)
    texel.rgb = clamp(texel.rgb, -1.01, 1.01);
@else
    texel.rgb = clamp(texel.rgb, -0.51, 1.51);
@end
@end
@if(!o_color_alpha_same[c] && o_alpha)
    texel = vec4(@{append_formula(o_c[c], o_do_single[c][0], o_do_multiply[c][0], o_do_mix[c][0], false, false, true, c == 0)}, @{append_formula(o_c[c], o_do_single[c][1], o_do_multiply[c][1], o_do_mix[c][1], true, true, true, c == 0)});
@else
    texel = @{append_formula(o_c[c], o_do_single[c][0], o_do_multiply[c][0], o_do_mix[c][0], o_alpha, false, o_alpha, c == 0)};
@end
@end
    texel = clamp(texel, -0.51, 1.51);
    texel = clamp(texel, 0.0, 1.0);

@if(o_fog) texel.rgb = mix(texel.rgb, fog.rgb, fog.a);
@if(o_texture_edge && o_alpha)
    if (texel.a > 0.19) {
        texel.a = 1.0;
    } else {
        discard;
    }
@end
@if(o_noise && o_alpha)
    texel.a *= floor(clamp(random(vec3(floor(gl_FragCoord.xy * noise_scale), float(frame_count))) + texel.a, 0.0, 1.0));
@end
@if(o_grayscale)
    float intensity = (texel.r + texel.g + texel.b) / 3.0;
    texel.rgb = mix(texel.rgb, vGrayscaleColor.rgb * intensity, vGrayscaleColor.a);
@end

@if(o_alpha)
@if(o_alpha_threshold)
    if (texel.a < 8.0 / 256.0) {
        discard;
    }
@end
@if(o_invisible) texel.a = 0.0;
@if(o_blend_alpha_twice)
    {
        // Two forced blends: the first never passes an opaque pixel unblended, the last does.
        float a8 = floor(texel.a * 255.0 + 0.5);
        float w = floor(a8 / 8.0) / 32.0;
        texel.a = w * (a8 >= 255.0 ? 1.0 : w);
    }
@end
@if(o_standard_blend_alpha_5bit)
    {
        float f8 = floor(texel.a * 255.0 + 0.5);
        float dither = 0.0;
@if(o_standard_alpha_dither_pattern)
        ivec2 p = ivec2(vec2(gl_FragCoord.x, framebuffer_height - gl_FragCoord.y) * noise_scale);
        int index = (p.y & 3) * 4 + (p.x & 3);
@if(o_standard_alpha_dither_bayer)
        dither = float(kBayerDither[index]);
@else
        dither = float(kMagicDither[index]);
@end
@if(o_standard_alpha_dither_invert) dither = 7.0 - dither;
@end
@if(o_standard_alpha_dither_noise)
        dither = floor(random(vec3(floor(gl_FragCoord.xy * noise_scale), float(frame_count))) * 8.0);
@end
        f8 = min(f8 + dither, 255.0);
        texel.a = f8 >= 255.0 ? 1.0 : floor(f8 / 8.0) / 32.0;
    }
@end
@if(o_rgba16_blend_store)
    {
        // Blend into the 5-bit target here: each primitive reads what the previous one stored.
        vec3 d = vec3(0.0);
@if(o_rgba16_dither_pattern)
        ivec2 q = ivec2(gl_FragCoord.xy * noise_scale);
        int qIndex = (q.y & 3) * 4 + (q.x & 3);
@if(o_rgba16_dither_bayer)
        d = vec3(float(kBayerDither[qIndex]));
@else
        d = vec3(float(kMagicDither[qIndex]));
@end
@end
@if(o_rgba16_dither_noise)
        int n = int(floor(random(vec3(floor(gl_FragCoord.xy * noise_scale), float(frame_count))) * 512.0));
        d = vec3(float(n & 7), float((n >> 3) & 7), float((n >> 6) & 7));
@end
        vec3 memory8 = floor(clamp(vOutColor.rgb, 0.0, 1.0) * 255.0 + 0.5);
        vec3 memory5 = floor(memory8 / 8.0) * 8.0;
@if(o_rgba16_dither_enabled) memory5 = min(vec3(248.0), memory5 + 8.0 * step(d + 1.0, memory8 - memory5));
        vec3 source8 = floor(clamp(texel.rgb, 0.0, 1.0) * 255.0 + 0.5);
        vec3 blended8 = floor(source8 * texel.a + memory5 * (1.0 - texel.a));
        vec3 stored5 = floor(blended8 / 8.0) * 8.0;
@if(o_rgba16_dither_enabled) stored5 = min(vec3(248.0), stored5 + 8.0 * step(d + 1.0, blended8 - stored5));
        texel = vec4(stored5 / 255.0, 1.0);
    }
@end
@if(dual_source)
    // The stored alpha is the coverage bit; the second output's alpha drives the colour blend.
@if(o_invisible)
    @{vOutColor} = vec4(texel.rgb, 0.0);
@else
    @{vOutColor} = vec4(texel.rgb, 1.0);
@end
    vOutColor1 = vec4(0.0, 0.0, 0.0, texel.a);
@else
    @{vOutColor} = texel;
@end
@else
    @{vOutColor} = vec4(texel, 1.0);
@end
@if(srgb_mode) @{vOutColor} = fromLinear(@{vOutColor});
@if(o_prim_depth) gl_FragDepth = prim_depth;
}
@end

@facet(type='hlsl', version='1.0.0', name='default', description='Both entry points of every Direct3D 11 program: the colour combiner and blender of the console in HLSL', author='Norvane')
// Direct3D 11 programs: VSMain (vs_4_0) and PSMain (ps_4_0) from this one text.

struct VSInput {
    float4 position : POSITION;
@for(i in 0..2)
@if(o_textures[i])
    float2 uv@{i} : TEXCOORD@{i};
@{update_floats(2)}
@if(o_clamp[i][0])
    float texClampS@{i} : TEXCLAMPS@{i};
@{update_floats(1)}
@end
@if(o_clamp[i][1])
    float texClampT@{i} : TEXCLAMPT@{i};
@{update_floats(1)}
@end
@end
@end
@if(o_fog)
    float4 fog : FOG;
@{update_floats(4)}
@end
@if(o_grayscale)
    float4 grayscale : GRAYSCALE;
@{update_floats(4)}
@end
@for(i in 0..o_inputs)
@if(o_alpha)
    float4 input@{i + 1} : INPUT@{i};
@{update_floats(4)}
@else
    float3 input@{i + 1} : INPUT@{i};
@{update_floats(3)}
@end
@end
};

struct PSInput {
    float4 position : SV_POSITION;
@for(i in 0..2)
@if(o_textures[i])
    float2 uv@{i} : TEXCOORD@{i};
@if(o_clamp[i][0]) float texClampS@{i} : TEXCLAMPS@{i};
@if(o_clamp[i][1]) float texClampT@{i} : TEXCLAMPT@{i};
@end
@end
@if(o_fog) float4 fog : FOG;
@if(o_grayscale) float4 grayscale : GRAYSCALE;
@for(i in 0..o_inputs)
    float4 input@{i + 1} : INPUT@{i};
@end
    float w : SHADEW;
};

struct PSOutput {
    float4 color : SV_TARGET0;
@if(o_alpha) float4 blend : SV_TARGET1;
@if(o_prim_depth) float depth : SV_Depth;
};

@for(i in 0..2)
@if(o_textures[i])
Texture2D g_texture@{i} : register(t@{i});
SamplerState g_sampler@{i} : register(s@{i});
@if(o_masks[i]) Texture2D g_textureMask@{i} : register(t@{i + 2});
@if(o_blend[i]) Texture2D g_textureBlend@{i} : register(t@{i + 4});
@end
@end

cbuffer PerFrameCB : register(b0) {
    uint noise_frame;
    float noise_scale;
}

@if(o_textures[0] || o_textures[1])
struct TextureRecord {
    uint width;
    uint height;
    bool linear_filtering;
};
cbuffer PerDrawCB : register(b1) {
    TextureRecord textures[2];
}
@end

@if(o_prim_depth)
cbuffer PerPrimDepthCB : register(b2) {
    float prim_depth;
}
@end

float random(float3 value) {
    float r = dot(value, float3(12.9898, 78.233, 37.719));
    return frac(sin(r) * 143758.5453);
}

// x wrapped into [low, high), for a scalar or a vector alike. A macro, not overloads: some
// compilers cannot choose between overloads that an argument converts to.
#define wrap(x, low, high) ((low) + ((x) - (low)) - ((high) - (low)) * floor(((x) - (low)) / ((high) - (low))))

@if(srgb_mode)
float4 toSrgb(float4 color) {
    float3 low = color.rgb * 12.92;
    float3 high = 1.055 * pow(color.rgb, 1.0 / 2.4) - 0.055;
    return float4(lerp(high, low, step(color.rgb, 0.0031308) * (1.0 - step(0.0031308, color.rgb))), color.a);
}
@end

@if(o_three_point_filtering && (o_textures[0] || o_textures[1]))
// The console's three-point filter: the nearest texel and its two neighbours on the far side of
// the diagonal through the sample point, weighted by the distance along each axis.
float4 threePoint(Texture2D tex, SamplerState samp, float2 uv, float2 size) {
    float2 offset = frac(uv * size - float2(0.5, 0.5));
    if (offset.x + offset.y >= 1.0) {
        offset = offset - float2(1.0, 1.0);
    }
    float4 c0 = tex.Sample(samp, uv - offset / size);
    float4 c1 = tex.Sample(samp, uv - float2(offset.x - sign(offset.x), offset.y) / size);
    float4 c2 = tex.Sample(samp, uv - float2(offset.x, offset.y - sign(offset.y)) / size);
    return c0 + abs(offset.x) * (c1 - c0) + abs(offset.y) * (c2 - c0);
}
@end

PSInput VSMain(VSInput vin) {
    PSInput result;
    result.position = vin.position;
@for(i in 0..2)
@if(o_textures[i])
    result.uv@{i} = vin.uv@{i};
@if(o_clamp[i][0]) result.texClampS@{i} = vin.texClampS@{i};
@if(o_clamp[i][1]) result.texClampT@{i} = vin.texClampT@{i};
@end
@end
    // Shade and fog are interpolated without perspective, as the console does: weighted by w here
    // and divided by the interpolated w in the pixel shader.
@if(o_fog) result.fog = vin.fog * vin.position.w;
@if(o_grayscale) result.grayscale = vin.grayscale;
@for(i in 0..o_inputs)
@if(o_alpha)
    result.input@{i + 1} = vin.input@{i + 1} * vin.position.w;
@else
    result.input@{i + 1} = float4(vin.input@{i + 1}, 1.0) * vin.position.w;
@end
@end
    result.w = vin.position.w;
    return result;
}

PSOutput PSMain(PSInput input) {
    PSOutput output;
    float4 screenSpace = input.position;
@if(o_fog) input.fog = input.fog / input.w;
@for(i in 0..o_inputs)
    input.input@{i + 1} = input.input@{i + 1} / input.w;
@end

@for(i in 0..2)
@if(o_textures[i])
    float2 tc@{i} = input.uv@{i};
    float2 size@{i} = float2(textures[@{i}].width, textures[@{i}].height);
@for(j in 0..2)
@if(!(o_tex_coord_precision[i][j] == 0))
@{m = o_tex_coord_precision[i][j]}
    {
        // The console's S10.5 coordinate precision before a tile shift enlarges it.
        float pStep = exp2(float(1 - @{m - ((m / 8) * 8)}));
        float pPhase = float(@{m / 8}) * 0.25;
        float coord = tc@{i}[@{j}] * size@{i}[@{j}];
        tc@{i}[@{j}] = (floor((coord - pPhase) / pStep) * pStep + pPhase) / size@{i}[@{j}];
    }
@end
@end
@if(o_clamp[i][0] || o_clamp[i][1])
    uint texW@{i}, texH@{i};
    g_texture@{i}.GetDimensions(texW@{i}, texH@{i});
    float2 texSize@{i} = float2(texW@{i}, texH@{i});
@if(o_clamp[i][0] && o_clamp[i][1])
    tc@{i} = clamp(tc@{i}, 0.5 / texSize@{i}, float2(input.texClampS@{i}, input.texClampT@{i}));
@elseif(o_clamp[i][0])
    tc@{i}.x = clamp(tc@{i}.x, 0.5 / texSize@{i}.x, input.texClampS@{i});
@else
    tc@{i}.y = clamp(tc@{i}.y, 0.5 / texSize@{i}.y, input.texClampT@{i});
@end
@end
    float4 texVal@{i};
@if(o_three_point_filtering)
    if (textures[@{i}].linear_filtering) {
        texVal@{i} = threePoint(g_texture@{i}, g_sampler@{i}, tc@{i}, size@{i});
@if(o_masks[i])
        uint maskW@{i}, maskH@{i};
        g_textureMask@{i}.GetDimensions(maskW@{i}, maskH@{i});
        float4 maskVal@{i} = threePoint(g_textureMask@{i}, g_sampler@{i}, tc@{i}, float2(maskW@{i}, maskH@{i}));
@if(o_blend[i])
        float4 blendVal@{i} = threePoint(g_textureBlend@{i}, g_sampler@{i}, tc@{i}, size@{i});
@else
        float4 blendVal@{i} = float4(0.0, 0.0, 0.0, 0.0);
@end
        texVal@{i} = lerp(texVal@{i}, blendVal@{i}, maskVal@{i}.a);
@end
    } else {
@end
        texVal@{i} = g_texture@{i}.Sample(g_sampler@{i}, tc@{i});
@if(o_masks[i])
@if(o_blend[i])
        float4 plainBlend@{i} = g_textureBlend@{i}.Sample(g_sampler@{i}, tc@{i});
@else
        float4 plainBlend@{i} = float4(0.0, 0.0, 0.0, 0.0);
@end
        texVal@{i} = lerp(texVal@{i}, plainBlend@{i}, g_textureMask@{i}.Sample(g_sampler@{i}, tc@{i}).a);
@end
@if(o_three_point_filtering)
    }
@end
@end
@end

@if(o_alpha)
    float4 texel = float4(0.0, 0.0, 0.0, 0.0);
@else
    float3 texel = float3(0.0, 0.0, 0.0);
@end
@for(c in 0..(o_2cyc + 1))
@if(c == 1)
    // The second cycle sees the first one's result wrapped as the console's adder keeps it.
@if(o_alpha)
@if(o_c[c][1][2] == SHADER_COMBINED)
    texel.a = wrap(texel.a, -1.01, 1.01);
@else
    texel.a = wrap(texel.a, -0.51, 1.51);
@end
@end
@if(o_c[c][0][2] == SHADER_COMBINED)
    texel.rgb = wrap(texel.rgb, -1.01, 1.01);
@else
    texel.rgb = wrap(texel.rgb, -0.51, 1.51);
@end
@end
@if(o_alpha && !o_color_alpha_same[c])
    texel = float4(@{append_formula(o_c[c], o_do_single[c][0], o_do_multiply[c][0], o_do_mix[c][0], false, false, true, c == 0)}, @{append_formula(o_c[c], o_do_single[c][1], o_do_multiply[c][1], o_do_mix[c][1], true, true, true, c == 0)});
@else
    texel = @{append_formula(o_c[c], o_do_single[c][0], o_do_multiply[c][0], o_do_mix[c][0], o_alpha, false, o_alpha, c == 0)};
@end
@end

@if(o_texture_edge && o_alpha)
    if (texel.a > 0.19) {
        texel.a = 1.0;
    } else {
        discard;
    }
@end
    texel = wrap(texel, -0.51, 1.51);
    texel = clamp(texel, 0.0, 1.0);

@if(o_fog)
@if(o_alpha)
    texel.rgb = lerp(texel.rgb, input.fog.rgb, input.fog.a);
@else
    texel = lerp(texel, input.fog.rgb, input.fog.a);
@end
@end
@if(o_grayscale)
    float intensity = (texel.r + texel.g + texel.b) / 3.0;
    texel.rgb = lerp(texel.rgb, input.grayscale.rgb * intensity, input.grayscale.a);
@end
@if(o_alpha && o_noise)
    texel.a *= round(saturate(random(float3(floor(screenSpace.xy * noise_scale), noise_frame)) + texel.a - 0.5));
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
        // Two forced blends with 5-bit factors; the last one passes an opaque pixel unblended.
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
        int2 p = int2(screenSpace.xy * noise_scale);
        int index = (p.y & 3) * 4 + (p.x & 3);
@if(o_standard_alpha_dither_bayer)
        static const float kBayer[16] = {0, 4, 1, 5, 4, 0, 5, 1, 3, 7, 2, 6, 7, 3, 6, 2};
        dither = kBayer[index];
@else
        static const float kMagic[16] = {0, 6, 1, 7, 4, 2, 5, 3, 3, 5, 2, 4, 7, 1, 6, 0};
        dither = kMagic[index];
@end
@if(o_standard_alpha_dither_invert) dither = 7.0 - dither;
@end
@if(o_standard_alpha_dither_noise)
        dither = floor(random(float3(floor(screenSpace.xy * noise_scale), noise_frame)) * 8.0);
@end
        f8 = min(f8 + dither, 255.0);
        texel.a = f8 >= 255.0 ? 1.0 : floor(f8 / 8.0) / 32.0;
    }
@end
    // The second output's alpha drives the colour blend; the stored alpha is the coverage bit.
    output.blend = float4(0.0, 0.0, 0.0, texel.a);
@if(o_invisible)
    output.color = float4(texel.rgb, 0.0);
@else
    output.color = float4(texel.rgb, 1.0);
@end
@else
    output.color = float4(texel, 1.0);
@end
@if(srgb_mode) output.color = toSrgb(output.color);
@if(o_prim_depth) output.depth = prim_depth;
    return output;
}

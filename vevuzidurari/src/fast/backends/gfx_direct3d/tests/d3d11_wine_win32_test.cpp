// Windows only: the generated HLSL through the system's D3DCompile, and the programs' objects on
// a real Direct3D 11 device (under Wine: its Direct3D on Mesa's llvmpipe, with a display).
#include <gtest/gtest.h>

#include <d3d11.h>
#include <d3dcompiler.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "D3D11Refused.h"
#include "HlslShaderGeneration.h"
#include "testing/CombinerCases.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"

namespace {

using namespace Testing::CombinerOption;

using CompileFn = decltype(&D3DCompile);

// Either step can fail and leave compile null, so both tests check it before calling Compile,
// which calls through the pointer unchecked. The members must stay in this order: they are
// initialised as declared, and compile reads module.
struct Compiler {
    HMODULE module = LoadLibraryW(L"D3DCompiler_47.dll");
    CompileFn compile = module ? reinterpret_cast<CompileFn>(GetProcAddress(module, "D3DCompile")) : nullptr;
};

// The cast matches the %lX format and prints a failure code, negative as an HRESULT, as eight hex
// digits. With "0x" and the terminator that takes 11 of the 16 characters.
std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// Reads the HLSL template from the built-in archive alone, with features decoded for no custom
// shader. One text can therefore serve every program the tests build, since they skip the cases
// with a custom shader. A failed load gives an empty string.
std::string TemplateText() {
    auto resources = std::make_shared<Vev::ResourceManager>(nullptr);
    resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(), Vev::GetBuiltinArchiveSize());
    resources->Init(nlohmann::json::object());
    Fast::CombinerFeatures f;
    Fast::DecodeCombinerFeatures(0, kNoCustomShader, &f);
    auto text = Fast::LoadHlslTemplate(resources, f);
    return text ? *text : std::string();
}

// The byte code, or the compiler's message in `error`.
std::vector<uint8_t> Compile(const Compiler& c, const std::string& source, const char* entry, const char* target,
                             std::string* error) {
    // Both blobs start null because D3DCompile may fill either one: a successful compile can still
    // return warnings in messages, and a failure can return none.
    ID3DBlob* code = nullptr;
    ID3DBlob* messages = nullptr;
    const HRESULT hr = c.compile(source.data(), source.size(), nullptr, nullptr, nullptr, entry, target,
                                 Fast::kHlslCompileFlags, 0, &code, &messages);
    std::vector<uint8_t> bytes;
    if (SUCCEEDED(hr) && code != nullptr) {
        const auto* p = static_cast<const uint8_t*>(code->GetBufferPointer());
        // The bytes are copied out because the blob is released below. Callers take an empty
        // vector as failure; on success the error string is left as it was.
        bytes.assign(p, p + code->GetBufferSize());
    } else {
        *error = Hex(hr) + " " +
                 (messages ? std::string(static_cast<const char*>(messages->GetBufferPointer()), messages->GetBufferSize())
                           : std::string());
    }
    if (code) code->Release();
    if (messages) messages->Release();
    return bytes;
}

// Wine's ntdll exports wine_get_version and the one in Windows does not. GetModuleHandleW adds no
// reference, so there is nothing to free.
bool UnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Compiles both entries of every program of the table, with the three-point filter and without;
// the first failure's text, or empty.
std::string CompileTable(const Compiler& c, const std::string& templateText, int* compiled) {
    // A failure does not end the loop, so the count covers the whole table while only the first
    // message is kept. Programs are counted per filter setting: one case adds up to 2.
    std::string firstError;
    *compiled = 0;
    for (const Testing::CombinerCase& k : Testing::CombinerCases()) {
        if (k.customShaderPath != nullptr) {
            continue;  // the same interface as the default; the Linux test covers it
        }
        Fast::CombinerFeatures f;
        Fast::DecodeCombinerFeatures(k.combinerId, k.optionFlags, &f);
        for (const bool threePoint : {true, false}) {
            const auto build = Fast::BuildHlslShader(f, false, threePoint, k.srgb, templateText);
            std::string error;
            // The && stops at the first entry that fails, so the error holds the vertex shader's
            // message if that one was refused, and otherwise the pixel shader's.
            const bool ok = !Compile(c, build.source, "VSMain", "vs_4_0", &error).empty() &&
                            !Compile(c, build.source, "PSMain", "ps_4_0", &error).empty();
            if (ok) {
                (*compiled)++;
            } else if (firstError.empty()) {
                firstError = std::string(k.name) + (threePoint ? "" : " (no three-point filter)") + ": " + error;
            }
        }
    }
    return firstError;
}

TEST(D3D11OnWine, CombinerTableCompilesWithD3DCompile) {
    const Compiler c;
    if (c.compile == nullptr) {
        D3D11_REFUSED("D3DCompiler_47.dll or its D3DCompile is not available here");
    }
    const std::string templateText = TemplateText();
    ASSERT_FALSE(templateText.empty());
    int compiled = 0;
    const std::string error = CompileTable(c, templateText, &compiled);
    if (!error.empty() && UnderWine()) {
        // Wine's own HLSL compiler does not know the whole language yet: its refusal is its own.
        D3D11_REFUSED("Wine's D3DCompile refused " << error << " (" << compiled << " programs compiled)");
    }
    // A message gets this far only outside Wine, where a refused program fails the test and the
    // comparison prints the text.
    EXPECT_EQ(error, "");
}

TEST(D3D11OnWine, ProgramsMakeShadersAndInputLayoutsOnADevice) {
    const Compiler c;
    if (c.compile == nullptr) {
        D3D11_REFUSED("D3DCompiler_47.dll or its D3DCompile is not available here");
    }
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    D3D_FEATURE_LEVEL level{};
    HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                   &device, &level, &context);
    // Without a usable graphics driver the WARP software device takes over. hr is overwritten, so
    // a refusal reports the code of this second attempt.
    if (FAILED(hr)) {
        hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_WARP, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device,
                               &level, &context);
    }
    if (FAILED(hr)) {
        D3D11_REFUSED("the system refused a Direct3D 11 device: HRESULT " << Hex(hr));
    }
    const std::string templateText = TemplateText();
    int compiled = 0;
    const std::string refused = CompileTable(c, templateText, &compiled);
    if (!refused.empty() && UnderWine()) {
        // D3D11_REFUSED returns from the test whether it skips or fails, so the device and context
        // have to be released before it.
        context->Release();
        device->Release();
        D3D11_REFUSED("Wine's D3DCompile refused " << refused);
    }
    for (const Testing::CombinerCase& k : Testing::CombinerCases()) {
        SCOPED_TRACE(k.name);
        if (k.customShaderPath != nullptr) {
            continue;
        }
        Fast::CombinerFeatures f;
        Fast::DecodeCombinerFeatures(k.combinerId, k.optionFlags, &f);
        // Only the three-point variant goes to the device; CompileTable above has already compiled
        // both.
        const auto build = Fast::BuildHlslShader(f, false, true, k.srgb, templateText);
        std::string error;
        const auto vs = Compile(c, build.source, "VSMain", "vs_4_0", &error);
        const auto ps = Compile(c, build.source, "PSMain", "ps_4_0", &error);
        ASSERT_FALSE(vs.empty() || ps.empty()) << error;
        ID3D11VertexShader* vertex = nullptr;
        ID3D11PixelShader* pixel = nullptr;
        // EXPECT rather than ASSERT lets the loop reach its releases after a refusal. The pointers
        // start null, so an object that was not made is skipped there.
        EXPECT_TRUE(SUCCEEDED(device->CreateVertexShader(vs.data(), vs.size(), nullptr, &vertex)));
        EXPECT_TRUE(SUCCEEDED(device->CreatePixelShader(ps.data(), ps.size(), nullptr, &pixel)));
        // The layout the API makes must match what the vertex shader declares.
        const auto layout = Fast::HlslInputLayout(f);
        std::vector<D3D11_INPUT_ELEMENT_DESC> elements;
        for (const auto& e : layout) {
            // The float count picks the format, so 3 floats become R32G32B32_FLOAT, 12 bytes. Any
            // count other than 4, 3 or 2 is described as a single float.
            const DXGI_FORMAT format = e.floats == 4   ? DXGI_FORMAT_R32G32B32A32_FLOAT
                                       : e.floats == 3 ? DXGI_FORMAT_R32G32B32_FLOAT
                                       : e.floats == 2 ? DXGI_FORMAT_R32G32_FLOAT
                                                       : DXGI_FORMAT_R32_FLOAT;
            // The description keeps only a pointer to the semantic's name, so layout must live
            // until CreateInputLayout returns. Offsets follow from the order of the elements:
            // after 4 floats and then 2, the next one starts at byte 24.
            elements.push_back({e.semantic.c_str(), e.index, format, 0, D3D11_APPEND_ALIGNED_ELEMENT,
                                D3D11_INPUT_PER_VERTEX_DATA, 0});
        }
        ID3D11InputLayout* inputLayout = nullptr;
        // Direct3D checks the elements against the input signature inside the vertex shader's byte
        // code, so a semantic the shader reads but the layout lacks fails here.
        hr = device->CreateInputLayout(elements.data(), static_cast<UINT>(elements.size()), vs.data(), vs.size(),
                                       &inputLayout);
        EXPECT_TRUE(SUCCEEDED(hr)) << Hex(hr);
        if (inputLayout) inputLayout->Release();
        if (vertex) vertex->Release();
        if (pixel) pixel->Release();
    }
    context->Release();
    device->Release();
}

}  // namespace

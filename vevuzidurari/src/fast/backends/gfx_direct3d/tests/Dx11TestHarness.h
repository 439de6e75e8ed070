#pragma once

// What the Windows tests of the Direct3D 11 API share: the API on a DXGI window of its own, with
// message boxes recorded rather than shown.

#include <memory>
#include <string>
#include <vector>

#include "GfxRenderingAPIDX11.h"
#include "GfxWindowBackendDXGI.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"

namespace Dx11Test {

inline std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

// Message boxes would wait for a click: the tests record them instead.
inline int RecordBox(HWND, const char* text, const char*, unsigned) {
    Boxes().push_back(text);
    return IDOK;
}

struct Harness {
    std::shared_ptr<Vev::ConsoleVariable> cvars = std::make_shared<Vev::ConsoleVariable>(nullptr);
    std::shared_ptr<Vev::ResourceManager> resources;
    std::unique_ptr<Fast::GfxWindowBackendDXGI> window;
    std::unique_ptr<Fast::GfxRenderingAPIDX11> api;
    std::string refused;  // why the system refused, when it did

    explicit Harness(int width = 320, int height = 240) {
        Fast::SetDxgiMessageBox(&RecordBox);
        resources = std::make_shared<Vev::ResourceManager>(nullptr);
        resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(),
                                     Vev::GetBuiltinArchiveSize());
        resources->Init(nlohmann::json::object());
        window = std::make_unique<Fast::GfxWindowBackendDXGI>(nullptr, nullptr, cvars);
        window->Init("Norvane", "DirectX 11", false, width, height, 100, 100);
        api = std::make_unique<Fast::GfxRenderingAPIDX11>(window.get(), cvars, resources);
        try {
            api->Init();
        } catch (const std::exception& e) {
            refused = std::string(e.what()) + (Boxes().empty() ? "" : ": " + Boxes().back());
        }
    }
};

}  // namespace Dx11Test

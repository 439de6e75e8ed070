#pragma once

// For a Dear ImGui frame without a renderer: every texture the frame asks for is marked made (and
// every one it drops destroyed), so that ImGui does not ask again.

#include <imgui.h>

namespace Testing {

inline void MarkGuiTexturesMade() {
    for (ImTextureData* tex : ImGui::GetPlatformIO().Textures) {
        if (tex->Status == ImTextureStatus_WantCreate || tex->Status == ImTextureStatus_WantUpdates) {
            tex->SetTexID(static_cast<ImTextureID>(1));
            tex->SetStatus(ImTextureStatus_OK);
        } else if (tex->Status == ImTextureStatus_WantDestroy) {
            tex->SetTexID(ImTextureID_Invalid);
            tex->SetStatus(ImTextureStatus_Destroyed);
        }
    }
}

}  // namespace Testing

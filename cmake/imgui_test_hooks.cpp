// The item hooks of Dear ImGui's test interface. They do nothing in the program, where no context
// turns TestEngineHookItems on; a test that turns it on sets gImGuiItemInfoHook to learn each
// item's identity, label and rectangle as it is drawn (tests/support/testing/GuiItems.h).
#include "imgui.h"
#include "imgui_internal.h"

void (*gImGuiItemInfoHook)(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) = nullptr;

void ImGuiTestEngineHook_ItemAdd(ImGuiContext*, ImGuiID, const ImRect&, const ImGuiLastItemData*) {}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) {
    if (gImGuiItemInfoHook != nullptr) {
        gImGuiItemInfoHook(ctx, id, label, flags);
    }
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) {
    return nullptr;
}

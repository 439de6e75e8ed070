#pragma once

// The items of the GUI frames a test draws, by label, through the item hooks of Dear ImGui's test
// interface (compiled into the imgui target): a test finds a button by its label and clicks it
// with the mouse, as a user would.
//
//     Testing::GuiItems items;             // after the GUI's context exists
//     items.Clear();  ... draw a frame ...
//     const Testing::GuiItem* save = items.Find("Save");
//
// One recorder at a time.

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

extern void (*gImGuiItemInfoHook)(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags);

namespace Testing {

struct GuiItem {
    ImGuiID id;
    std::string label;  // as drawn, without its "##" identity part
    ImRect rect;
    bool disabled;
    ImGuiItemStatusFlags flags;

    ImVec2 Centre() const { return rect.GetCenter(); }
};

class GuiItems {
  public:
    GuiItems() {
        Current() = this;
        gImGuiItemInfoHook = &Hook;
        ImGui::GetCurrentContext()->TestEngineHookItems = true;
    }
    ~GuiItems() {
        gImGuiItemInfoHook = nullptr;
        if (ImGui::GetCurrentContext() != nullptr) {
            ImGui::GetCurrentContext()->TestEngineHookItems = false;
        }
        Current() = nullptr;
    }
    GuiItems(const GuiItems&) = delete;
    GuiItems& operator=(const GuiItems&) = delete;

    void Clear() { items.clear(); }
    // The last item drawn with this label (the visible part), or null.
    const GuiItem* Find(const std::string& label) const {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->label == label) {
                return &*it;
            }
        }
        return nullptr;
    }
    // The n-th item (from 0, in drawing order) with this label, or null.
    const GuiItem* FindNth(const std::string& label, int n) const {
        for (const GuiItem& item : items) {
            if (item.label == label && n-- == 0) {
                return &item;
            }
        }
        return nullptr;
    }
    int Count(const std::string& label) const {
        int n = 0;
        for (const GuiItem& item : items) {
            n += item.label == label ? 1 : 0;
        }
        return n;
    }
    // Labels drawn that start with `prefix`, in drawing order.
    std::vector<std::string> LabelsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const GuiItem& item : items) {
            if (item.label.rfind(prefix, 0) == 0) {
                out.push_back(item.label);
            }
        }
        return out;
    }

    std::vector<GuiItem> items;

  private:
    static GuiItems*& Current() {
        static GuiItems* current = nullptr;
        return current;
    }
    static void Hook(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) {
        if (Current() == nullptr || label == nullptr) {
            return;
        }
        std::string text = label;
        if (const size_t hidden = text.find("##"); hidden != std::string::npos) {
            text.resize(hidden);
        }
        const bool disabled = (ctx->LastItemData.ItemFlags & ImGuiItemFlags_Disabled) != 0;
        Current()->items.push_back({id, text, ctx->LastItemData.Rect, disabled, flags});
    }
};

}  // namespace Testing

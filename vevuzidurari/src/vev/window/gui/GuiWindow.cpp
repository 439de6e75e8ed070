/*
 * Gives GUI windows their common life: a visibility flag mirrored in an optional console variable,
 * a size and position held inside the display, and framed groups for their content. OnInit reads
 * the variable into the flag; from then on the flag leads and is written back after drawing or by
 * SetVisibility. Draw opens the ImGui window and calls DrawElement, which a window such as
 * StatsWindow fills in. BeginFramedGroup and EndFramedGroup must come in pairs, because they share
 * a label stack and the second undoes the first's changes to the ImGui window.
 */
#include "vev/window/gui/GuiWindow.h"

#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include <SDL3/SDL_platform.h>

#include <algorithm>
#include <cfloat>

#include "vev/config/ConsoleVariable.h"
#include "vev/core/Context.h"
#include "vev/window/Window.h"
#include "vev/window/gui/GuiBase.h"

namespace Vev {

GuiElement::GuiElement(const std::string& name, bool isVisible) : Component(name, nullptr), mIsVisible(isVisible) {}

GuiElement::~GuiElement() = default;

// Reads no console variable yet: isVisible is just the default until OnInit. Null consoleVariables
// or window are filled from the context there.
GuiWindow::GuiWindow(std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<Window> window,
                     std::string visibilityConsoleVariable, bool isVisible, const std::string& name,
                     ImVec2 originalSize, ImGuiWindowFlags windowFlags)
    : GuiElement(name, isVisible), mVisibilityConsoleVariable(std::move(visibilityConsoleVariable)),
      mOriginalSize(originalSize), mWindowFlags(windowFlags), mConsoleVariables(std::move(consoleVariables)),
      mWindow(std::move(window)) {}

GuiWindow::GuiWindow(const std::string& visibilityConsoleVariable, bool isVisible, const std::string& name,
                     ImVec2 originalSize, ImGuiWindowFlags windowFlags)
    : GuiWindow(nullptr, nullptr, visibilityConsoleVariable, isVisible, name, originalSize, windowFlags) {}

GuiWindow::GuiWindow(const std::string& visibilityConsoleVariable, bool isVisible, const std::string& name,
                     ImVec2 originalSize)
    : GuiWindow(visibilityConsoleVariable, isVisible, name, originalSize, ImGuiWindowFlags_None) {}

// A size of (-1, -1) means none was chosen, and Draw then leaves the first size to ImGui.
GuiWindow::GuiWindow(const std::string& visibilityConsoleVariable, bool isVisible, const std::string& name)
    : GuiWindow(visibilityConsoleVariable, isVisible, name, ImVec2(-1, -1)) {}

GuiWindow::GuiWindow(const std::string& visibilityConsoleVariable, const std::string& name, ImVec2 originalSize,
                     ImGuiWindowFlags windowFlags)
    : GuiWindow(visibilityConsoleVariable, false, name, originalSize, windowFlags) {}

GuiWindow::GuiWindow(const std::string& visibilityConsoleVariable, const std::string& name, ImVec2 originalSize)
    : GuiWindow(visibilityConsoleVariable, false, name, originalSize, ImGuiWindowFlags_None) {}

GuiWindow::GuiWindow(const std::string& visibilityConsoleVariable, const std::string& name)
    : GuiWindow(visibilityConsoleVariable, false, name, ImVec2(-1, -1), ImGuiWindowFlags_None) {}

GuiWindow::~GuiWindow() = default;

void GuiWindow::OnInit(const nlohmann::json& args) {
    GuiElement::OnInit(args);
    if (auto context = GetContext()) {
        if (!mConsoleVariables) {
            mConsoleVariables = context->GetChildren().GetFirst<ConsoleVariable>();
        }
        if (!mWindow) {
            mWindow = context->GetChildren().GetFirst<Window>();
        }
    }
    // Without a variable the flag given to the constructor stands.
    if (!mConsoleVariables || mVisibilityConsoleVariable.empty()) {
        return;
    }
    // The present flag serves as the default, so a window built visible stays visible when its
    // variable is not set.
    mIsVisible = mConsoleVariables->GetInteger(mVisibilityConsoleVariable.c_str(), mIsVisible ? 1 : 0) != 0;
    SyncVisibilityConsoleVariable();
}

// A visible window stores 1 and a hidden one removes its variable, which then reads as 0. Needs
// the window too, since the save request goes through its GUI.
void GuiWindow::SyncVisibilityConsoleVariable() {
    if (mVisibilityConsoleVariable.empty() || !mConsoleVariables || !mWindow) {
        return;
    }
    const char* name = mVisibilityConsoleVariable.c_str();
    // Read before the write below, or the change could no longer be seen. Draw comes through here
    // every frame, and only a real change asks for a save: closing a window gives previous 1
    // against 0 now.
    const int32_t previous = mConsoleVariables->GetInteger(name, 0);
    if (mIsVisible) {
        mConsoleVariables->SetInteger(name, 1);
    } else {
        mConsoleVariables->ClearVariable(name);
    }
    if (previous != (mIsVisible ? 1 : 0)) {
        if (auto gui = mWindow->GetGuiBase()) {
            gui->SaveConsoleVariablesNextFrame();
        }
    }
}

void GuiWindow::SetVisibility(bool visible) {
    mIsVisible = visible;
    SyncVisibilityConsoleVariable();
}

void GuiWindow::Draw() {
    if (!mIsVisible) {
        return;
    }
    if (mOriginalSize.x != -1 || mOriginalSize.y != -1) {
        // Applies only when ImGui has no saved size for this window, so a size the user chose is
        // kept.
        ImGui::SetNextWindowSize(mOriginalSize, ImGuiCond_FirstUseEver);
    }
    // Every GUI window fits the program's window, so that none (the console's command line at its
    // foot, say) lies out of reach in a small window or after the window shrank.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // A display without area would force the window to size zero, so the fitting is left out then.
    const bool fit = display.x > 0.0f && display.y > 0.0f;
    if (fit) {
        ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), display);
    }
    // Begin clears mIsVisible when the close button is clicked. It returns false for a collapsed
    // or fully clipped window, which skips the content, but End has to be called even so.
    if (ImGui::Begin(GetName().c_str(), &mIsVisible, mWindowFlags)) {
        DrawElement();
    }
    if (fit) {
        const ImVec2 pos = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        // Keeps the whole window on the display: 520 wide at x 200 on a 640 wide display has 120
        // to spare and moves to x 120. The inner max keeps the upper bound from falling below 0,
        // which std::clamp does not allow.
        const ImVec2 inside(std::clamp(pos.x, 0.0f, std::max(0.0f, display.x - size.x)),
                            std::clamp(pos.y, 0.0f, std::max(0.0f, display.y - size.y)));
        if (inside.x != pos.x || inside.y != pos.y) {
            ImGui::SetWindowPos(inside);
        }
    }
    ImGui::End();
    // Comes after Begin so that a click on the close button reaches the console variable.
    SyncVisibilityConsoleVariable();
}

// Opens four nested groups: the whole, the framed area, the label's column and the content. The
// border is drawn in EndFramedGroup, once the content's height is known. A negative width takes
// all the width available.
void GuiWindow::BeginFramedGroup(const char* label, ImVec2 size) {
    ImGui::BeginGroup();
    // Read before the pushes below set the spacing to zero.
    const ImVec2 itemSpacing = ImGui::GetStyle().ItemSpacing;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    // With no frame padding this equals the font size. EndFramedGroup measures under the same
    // pushes and so gets the same number, provided the font has not changed.
    const float frameHeight = ImGui::GetFrameHeight();
    ImGui::BeginGroup();

    ImVec2 effectiveSize = size;
    if (size.x < 0.0f) {
        effectiveSize.x = ImGui::GetContentRegionAvail().x;
    }
    ImGui::Dummy(ImVec2(effectiveSize.x, 0.0f));
    ImGui::Dummy(ImVec2(frameHeight * 0.5f, 0.0f));
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::BeginGroup();
    ImGui::Dummy(ImVec2(frameHeight * 0.5f, 0.0f));
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::TextUnformatted(label);
    const ImVec2 labelMin = ImGui::GetItemRectMin();
    const ImVec2 labelMax = ImGui::GetItemRectMax();
    // Kept for EndFramedGroup, which leaves a gap in the border here. A stack lets framed groups
    // be nested.
    mLabelStack.push_back(ImVec4(labelMin.x, labelMin.y, labelMax.x, labelMax.y));
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::Dummy(ImVec2(0.0f, frameHeight + itemSpacing.y));
    ImGui::BeginGroup();
    // The content inside the frame gets the normal style back.
    ImGui::PopStyleVar(2);

    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Narrows the window while the group is open, so the content stops short of the right border.
    // With a 13 pixel font the rectangles lose 6.5 and the size 13; EndFramedGroup adds the same
    // amounts back.
    window->ContentRegionRect.Max.x -= frameHeight * 0.5f;
    window->WorkRect.Max.x -= frameHeight * 0.5f;
    window->InnerRect.Max.x -= frameHeight * 0.5f;
    window->Size.x -= frameHeight;
    const float itemWidth = ImGui::CalcItemWidth();
    ImGui::PushItemWidth(std::max(0.0f, itemWidth - frameHeight));
}

// Needs a matching BeginFramedGroup, as it pops that call's item width, groups and label.
void GuiWindow::EndFramedGroup(float minBottomPadding) {
    ImGui::PopItemWidth();
    const ImVec2 itemSpacing = ImGui::GetStyle().ItemSpacing;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    const float frameHeight = ImGui::GetFrameHeight();

    // These two close the content and the label's column. The third, after the padding, closes the
    // framed area, and the last one the whole.
    ImGui::EndGroup();
    ImGui::EndGroup();
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::Dummy(ImVec2(frameHeight * 0.5f, 0.0f));
    ImGui::Dummy(ImVec2(0.0f, std::max(minBottomPadding, frameHeight * 0.5f - itemSpacing.y)));
    ImGui::EndGroup();

    // The last item is now the framed area just closed, so this is the rectangle to draw the
    // border around.
    const ImVec2 itemMin = ImGui::GetItemRectMin();
    const ImVec2 itemMax = ImGui::GetItemRectMax();
    const ImVec4 label = mLabelStack.back();
    mLabelStack.pop_back();
    ImRect labelRect(label.x, label.y, label.z, label.w);
    labelRect.Min.x -= itemSpacing.x;
    labelRect.Max.x += itemSpacing.x;

    const ImVec2 halfFrame(frameHeight * 0.25f, frameHeight * 0.5f);
    const ImVec2 frameMin(itemMin.x + frameHeight / 8.0f, itemMin.y + halfFrame.y);
    const ImVec2 frameMax(itemMax.x - frameHeight / 8.0f, itemMax.y);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImU32 border = ImGui::GetColorU32(ImGuiCol_Border);
    // Draws the same border four times, clipped to the left of, right of, above and below the
    // label. The top edge runs through the label's height, so it stays blank exactly behind the
    // text.
    for (int side = 0; side < 4; side++) {
        ImVec2 clipMin(-FLT_MAX, -FLT_MAX);
        ImVec2 clipMax(FLT_MAX, FLT_MAX);
        switch (side) {
            case 0: clipMax.x = labelRect.Min.x; break;
            case 1: clipMin.x = labelRect.Max.x; break;
            case 2: clipMax.y = labelRect.Min.y; clipMin.x = labelRect.Min.x; clipMax.x = labelRect.Max.x; break;
            default: clipMin.y = labelRect.Max.y; clipMin.x = labelRect.Min.x; clipMax.x = labelRect.Max.x; break;
        }
        ImGui::PushClipRect(clipMin, clipMax, true);
        drawList->AddRect(frameMin, frameMax, border, frameHeight / 8.0f, 0, 1.0f);
        ImGui::PopClipRect();
    }
    ImGui::PopStyleVar(2);

    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Exact reverse of the narrowing in BeginFramedGroup; a mismatch would shift the layout of
    // everything that follows.
    window->ContentRegionRect.Max.x += frameHeight * 0.5f;
    window->WorkRect.Max.x += frameHeight * 0.5f;
    window->InnerRect.Max.x += frameHeight * 0.5f;
    window->Size.x += frameHeight;
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
    ImGui::EndGroup();
}

StatsWindow::~StatsWindow() {
    if (auto* log = spdlog::default_logger_raw()) {
        log->trace("destruct stats window");
    }
}

void StatsWindow::DrawElement() {
    ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0, 0, 0, 0));
    ImGui::Text("Platform: %s", SDL_GetPlatform());
    const ImGuiIO& io = ImGui::GetIO();
    // DeltaTime is the last frame in seconds, hence the 1000, while Framerate is ImGui's average
    // over recent frames. The two need not agree in a given frame.
    ImGui::Text("Status: %0.3f ms/frame (%0.1f FPS)", io.DeltaTime * 1000.0f, io.Framerate);
    ImGui::PopStyleColor();
}

}  // namespace Vev

#include "vev/window/gui/GameOverlay.h"

#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include <cstdarg>

#include "vev/config/ConsoleVariable.h"
#include "vev/core/Context.h"
#include "vev/resource/ResourceLoader.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/factory/FontFactory.h"
#include "vev/resource/type/Font.h"
#include "vev/window/Window.h"
#include "vev/window/gui/Gui.h"

namespace Vev {

namespace {
constexpr const char* kOverlayWindowName = "GameOverlay";
}

GameOverlay::GameOverlay(std::shared_ptr<Context> context, std::shared_ptr<ResourceManager> resourceManager,
                         std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<Window> window)
    : Component("GameOverlay", std::move(context)), mResourceManager(std::move(resourceManager)),
      mConsoleVariables(std::move(consoleVariables)), mWindow(std::move(window)) {}

GameOverlay::GameOverlay(std::shared_ptr<Context> context) : GameOverlay(std::move(context), nullptr, nullptr, nullptr) {}

GameOverlay::~GameOverlay() {
    if (auto* log = spdlog::default_logger_raw()) {
        log->trace("destruct game overlay");
    }
}

void GameOverlay::OnInit(const nlohmann::json&) {
    RequireDependency(mResourceManager, "ResourceManager");
    RequireDependency(mConsoleVariables, "ConsoleVariable");
    if (!mWindow) {
        throw std::runtime_error("Component 'GameOverlay' requires dependency 'Window' to exist before use");
    }
    if (auto loader = mResourceManager->GetResourceLoader()) {
        loader->RegisterResourceFactory(std::make_shared<ResourceFactoryBinaryFontV0>(),
                                        static_cast<int32_t>(ResourceFormat::Binary), "Font",
                                        static_cast<uint32_t>(ResourceType::Font), 0);
    }
}

void GameOverlay::PostNotification(float duration, const std::string& text) {
    // A counter, so two notifications never share an entry.
    OverlayEntry& entry = mEntries[mNextNotificationId++];
    entry.kind = 2;
    entry.text = text;
    entry.duration = duration;
    entry.remaining = duration;
    mNeedsCleanup = true;
}

void GameOverlay::ClearNotifications() {
    mEntries.clear();
}

ImFont* GameOverlay::CurrentImFont() {
    if (mCurrentFont == "Default") {
        return nullptr;
    }
    return mFonts[mCurrentFont];
}

void GameOverlay::Draw() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(viewport->Size, ImGuiCond_Always);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                       ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                       ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoNavInputs |
                                       ImGuiWindowFlags_NoNavFocus;
    ImGui::Begin(kOverlayWindowName, nullptr, flags);

    if (mNeedsCleanup) {
        for (auto it = mEntries.begin(); it != mEntries.end();) {
            it = it->second.remaining <= 0.0f ? mEntries.erase(it) : std::next(it);
        }
        mNeedsCleanup = false;
    }

    float offset = 0.0f;
    for (auto& [id, entry] : mEntries) {
        if (entry.kind != 2 || entry.remaining <= 0.0f) {
            continue;
        }
        const float width = GetTextWidth(entry.text.c_str());
        const float alpha = entry.remaining / entry.duration;
        DrawShadowedText(viewport->Size.x - width - 40.0f, viewport->Size.y - 40.0f - offset, true,
                         ImVec4(1.0f, 1.0f, 1.0f, alpha), "%s", entry.text.c_str());
        offset += 30.0f;
        entry.remaining -= kFrameStep;
    }
    ImGui::End();
}

void GameOverlay::DrawShadowedText(float x, float y, bool shadow, ImVec4 color, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    DrawText(x, y, shadow, color, text);
}

void GameOverlay::DrawText(float x, float y, bool shadow, ImVec4 color, const char* text) {
    ImFont* font = CurrentImFont();
    if (font != nullptr) {
        ImGui::PushFont(font, 0.0f);
    }
    if (shadow) {
        ImGui::SetCursorPos(ImVec2(x + 1.0f, y + 1.0f));
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, color.w));
        ImGui::TextUnformatted(text);
        ImGui::PopStyleColor();
    }
    ImGui::SetCursorPos(ImVec2(x, y));
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    if (font != nullptr) {
        ImGui::PopFont();
    }
}

ImVec2 GameOverlay::CalcOverlayTextSize(const char* text, const char* textEnd, bool hideTextAfterDoubleHash,
                                        float wrapWidth) {
    ImFont* font = CurrentImFont();
    if (font == nullptr) {
        font = ImGui::GetFont();
    }
    const float size = font == ImGui::GetFont() ? ImGui::GetFontSize() : font->LegacySize;
    const char* end = textEnd;
    if (hideTextAfterDoubleHash) {
        end = ImGui::FindRenderedTextEnd(text, textEnd);
    } else if (end == nullptr) {
        end = text + std::strlen(text);
    }
    if (text == end) {
        return ImVec2(0.0f, size);
    }
    ImVec2 result = font->CalcTextSizeA(size, FLT_MAX, wrapWidth, text, end, nullptr);
    result.x = static_cast<float>(static_cast<int>(result.x + 0.99999f));
    return result;
}

float GameOverlay::GetTextWidth(const char* text) {
    return CalcOverlayTextSize(text, nullptr, false, -1.0f).x;
}

float GameOverlay::GetScreenWidth() {
    return ImGui::GetMainViewport()->Size.x;
}

float GameOverlay::GetScreenHeight() {
    return ImGui::GetMainViewport()->Size.y;
}

uint32_t GameOverlay::GetOverlayWindowId() {
    if (mOverlayWindowId == 0 && ImGui::GetCurrentContext() != nullptr) {
        if (ImGuiWindow* window = ImGui::FindWindowByName(kOverlayWindowName)) {
            mOverlayWindowId = window->ID;
        }
    }
    return mOverlayWindowId;
}

void GameOverlay::LoadFont(const std::string& name, float fontSize, const ResourceIdentifier& identifier) {
    auto initData = std::make_shared<ResourceInitData>();
    initData->Type = static_cast<uint32_t>(ResourceType::Font);
    initData->Identifier = identifier;
    auto resource = mResourceManager ? mResourceManager->LoadResource(identifier, false, initData) : nullptr;
    auto font = std::dynamic_pointer_cast<Font>(resource);
    if (!font || font->Data == nullptr || font->DataSize == 0) {
        spdlog::error("Failed to load font: {}", name);
        return;
    }
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    ImFont* imFont = ImGui::GetIO().Fonts->AddFontFromMemoryTTF(font->Data, static_cast<int>(font->DataSize),
                                                               fontSize, &config);
    mFonts[name] = imFont;
    mFontResources[name] = font;
}

void GameOverlay::LoadFont(const std::string& name, float fontSize, const std::string& path) {
    LoadFont(name, fontSize, ResourceIdentifier(path));
}

void GameOverlay::SetCurrentFont(const std::string& name) {
    ImFont* font = mFonts[name];
    if (font == nullptr) {
        spdlog::error("Failed to set current font: {}", name);
        return;
    }
    mCurrentFont = name;
    if (mConsoleVariables) {
        mConsoleVariables->SetString("gOverlayFont", name.c_str());
    }
    if (mWindow) {
        if (auto gui = mWindow->GetGui()) {
            gui->SaveConsoleVariablesNextFrame();
        }
    }
}

void GameOverlay::DrawFontSelector() {
    ImGui::TextUnformatted("Overlays Text Font");
    if (ImGui::BeginCombo("##TextFont", mCurrentFont.c_str())) {
        // Collect first: choosing a font may enter a name.
        std::vector<std::string> names;
        for (const auto& [fontName, font] : mFonts) {
            names.push_back(fontName);
        }
        for (const auto& fontName : names) {
            if (ImGui::Selectable(fontName.c_str(), fontName == mCurrentFont)) {
                SetCurrentFont(fontName);
            }
        }
        ImGui::EndCombo();
    }
}

}  // namespace Vev

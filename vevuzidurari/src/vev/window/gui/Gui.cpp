/*
 * Runs the ImGui layer that lies over the game: it keeps the GUI windows by name beside a menu and
 * a menu bar, and drives the ImGui frame. OnInit settles the dependencies, adds the built-in
 * windows, creates the ImGui context and last starts the platform and renderer backends. A frame
 * is BeginGuiFrame, then FinishGuiFrame: the first opens the ImGui frame, draws the deck with the
 * GUI windows and places the game view, the second draws the view, renders and saves console
 * variables on request. The mouse and keyboard queries compare ImGui's hovered or active window
 * with the cached id of the game view.
 */
#include "vev/window/gui/Gui.h"

#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include <cstring>

#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/controller/MouseStateManager.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/physicaldevice/SDLAddRemoveDeviceEventHandler.h"
#include "vev/core/Context.h"
#include "vev/debug/Console.h"
#include "vev/resource/ResourceLoader.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"
#include "vev/resource/factory/GuiTextureFactory.h"
#include "vev/window/Window.h"
#include "vev/window/gui/ConsoleWindow.h"
#include "vev/window/gui/GameOverlay.h"
#include "vev/window/gui/GuiWindow.h"

namespace Vev {

namespace {

// The icon font in the built-in archive, merged into the default font.
constexpr const char* kIconFontPath = "fonts/fontawesome-webfont.ttf";
// About 8.67 pixels, two thirds of the 13 pixels of ImGui's built-in font.
constexpr float kIconFontSize = 26.0f / 3.0f;
// Pairs of first and last code point, ended by a zero. ImGui keeps the pointer without copying the
// array, so it needs static storage.
const ImWchar kIconRanges[] = {0xF000, 0xF2E0, 0};

// The game view and the deck: no title, fixed, no background, never brought over the GUI windows.
constexpr ImGuiWindowFlags kGameViewFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                            ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                            ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus;

}  // namespace

Gui::Gui() : Gui(std::vector<std::shared_ptr<GuiWindow>>{}) {}

// The context is copied into the base, not moved, because the body still needs it for the overlay.
// Windows passed in are stored and initialised right here, so their names are taken before OnInit
// looks for the built-in ones.
Gui::Gui(std::vector<std::shared_ptr<GuiWindow>> guiWindows, std::shared_ptr<Context> context,
         std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<Window> window,
         std::shared_ptr<Config> config, std::shared_ptr<ResourceManager> resourceManager,
         std::shared_ptr<GameOverlay> gameOverlay)
    : GuiBase("Gui", context), mGameOverlay(std::move(gameOverlay)), mConsoleVariables(std::move(consoleVariables)),
      mWindow(std::move(window)), mConfig(std::move(config)), mResourceManager(std::move(resourceManager)) {
    // This overlay may receive null dependencies, since OnInit has not looked them up yet. OnInit
    // builds a new one if this one is still uninitialised by then.
    if (!mGameOverlay) {
        mGameOverlay = std::make_shared<GameOverlay>(context, mResourceManager, mConsoleVariables, mWindow);
    }
    for (auto& guiWindow : guiWindows) {
        AddGuiWindow(guiWindow);
    }
}

Gui::~Gui() {
    // The raw default logger is null once spdlog has been shut down, so a Gui destroyed that late
    // skips the message.
    if (auto* log = spdlog::default_logger_raw()) {
        log->trace("destruct gui");
    }
}

// Dependencies given to the constructor win; the context's children fill only the gaps.
void Gui::OnInit(const nlohmann::json&) {
    if (auto context = GetContext()) {
        auto& children = context->GetChildren();
        if (!mConsoleVariables) {
            mConsoleVariables = children.GetFirst<ConsoleVariable>();
        }
        if (!mWindow) {
            mWindow = children.GetFirst<Window>();
        }
        if (!mConfig) {
            mConfig = children.GetFirst<Config>();
        }
        if (!mResourceManager) {
            mResourceManager = children.GetFirst<ResourceManager>();
        }
    }
    RequireDependency(mConsoleVariables, "ConsoleVariable");
    // A missing window ends OnInit here, before the ImGui context exists, so there is no context
    // to tear down.
    if (!mWindow) {
        throw std::runtime_error("Component 'Gui' requires dependency 'Window' to exist before use");
    }
    RequireDependency(mConfig, "Config");
    RequireDependency(mResourceManager, "ResourceManager");

    auto context = GetContext();
    // Built-in windows are added only when their name is free. A caller can thus supply its own
    // "Stats" or "Console", and AddGuiWindow does not log a duplicate.
    if (!GetGuiWindow("Stats")) {
        AddGuiWindow(std::make_shared<StatsWindow>(mConsoleVariables, mWindow, "gStatsEnabled", false, "Stats"));
    }
    if (!GetGuiWindow("SDLAddRemoveDeviceEventHandler")) {
        auto deck = context ? context->GetChildren().GetFirst<ControlDeck>() : nullptr;
        AddGuiWindow(std::make_shared<SDLAddRemoveDeviceEventHandler>(
            mConsoleVariables, mWindow, deck, "gOpenWindows.SDLAddRemoveDeviceEventHandler",
            "SDLAddRemoveDeviceEventHandler"));
    }
    if (!GetGuiWindow("Console")) {
        auto console = RequireDependency(context ? context->GetChildren().GetFirst<Console>() : nullptr, "Console");
        AddGuiWindow(std::make_shared<ConsoleWindow>(mConsoleVariables, mWindow, console, "gConsoleEnabled",
                                                     "Console", ImVec2(520, 600),
                                                     ImGuiWindowFlags_NoFocusOnAppearing));
    }

    // The windows above were initialised before this point, so a GUI window's OnInit must not call
    // ImGui functions that need a context.
    ImGui::CreateContext();
    mImGuiIo = &ImGui::GetIO();
    // Keeps the platform backend from changing the system's mouse cursor.
    mImGuiIo->ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;

    // Has to come before the icon font, because MergeMode merges into the font added last.
    mImGuiIo->Fonts->AddFontDefault();
    std::shared_ptr<File> iconFont;
    if (auto archives = mResourceManager->GetArchiveManager(); archives && archives->HasFile(kIconFontPath)) {
        iconFont = archives->LoadFileAtPath(kIconFontPath);
    }
    if (iconFont && iconFont->Buffer && !iconFont->Buffer->empty()) {
        ImFontConfig config;
        config.MergeMode = true;
        config.PixelSnapH = true;
        // Gives narrow icons the same least width, so that text after them lines up.
        config.GlyphMinAdvanceX = kIconFontSize;
        // The atlas frees the copy it owns.
        const size_t size = iconFont->Buffer->size();
        // The atlas frees this block with ImGui's allocator, so it has to come from IM_ALLOC.
        // Handing over the file's own buffer would free memory that the File still owns.
        void* bytes = IM_ALLOC(size);
        std::memcpy(bytes, iconFont->Buffer->data(), size);
        mImGuiIo->Fonts->AddFontFromMemoryTTF(bytes, static_cast<int>(size), kIconFontSize, &config, kIconRanges);
    } else {
        spdlog::warn("The icon font {} is not in the archives; icons show as boxes", kIconFontPath);
    }

    // ImGui stores only the pointers set below. Both paths are therefore members, and must not be
    // reassigned while the context lives.
    mImGuiIniPath = Context::GetPathInAppDirectory("imgui.ini");
    mImGuiLogPath = Context::GetPathInAppDirectory("imgui_log.txt");
    mImGuiIo->IniFilename = mImGuiIniPath.c_str();
    mImGuiIo->LogFilename = mImGuiLogPath.c_str();

    if (SupportsViewports() && ReadSetting(*mConsoleVariables, FrameworkSetting::kMultiViewports)) {
        // No multi-viewport support in this ImGui; a GUI that had it would enable it here.
    }

    // Gamepad navigation needs both the setting and a visible menu or menu bar, or the pad would
    // move the GUI's focus during play. HandleMenuKeys and UnblockGamepadNavigation keep the same
    // rule.
    if (ReadSetting(*mConsoleVariables, FrameworkSetting::kControlNav) && IsMenuOrMenuBarVisible()) {
        mImGuiIo->ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
    } else {
        mImGuiIo->ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
    }

    // An overlay that was never initialised is replaced, so that the new one gets the dependencies
    // found above.
    if (!mGameOverlay || !mGameOverlay->IsInitialized()) {
        mGameOverlay = std::make_shared<GameOverlay>(context, mResourceManager, mConsoleVariables, mWindow);
    }
    mGameOverlay->SetContext(context);
    GetChildren().Add(mGameOverlay);
    mGameOverlay->Init(nlohmann::json());

    if (auto loader = mResourceManager->GetResourceLoader()) {
        loader->RegisterResourceFactory(std::make_shared<ResourceFactoryBinaryGuiTextureV0>(),
                                        static_cast<int32_t>(ResourceFormat::Binary), "GuiTexture",
                                        static_cast<uint32_t>(ResourceType::GuiTexture), 0);
    }

    // The backends come last, as they attach to the current ImGui context and its io.
    InitPlatformBackend();
    InitRendererBackend();
}

// Ignores null. For a name already in use the first window stays and the new one is logged and
// dropped. The window is stored before its Init, so code run by Init can already find it by name.
void Gui::AddGuiWindow(std::shared_ptr<GuiWindow> guiWindow) {
    if (!guiWindow) {
        return;
    }
    const std::string& name = guiWindow->GetName();
    if (mGuiWindows.count(name) != 0) {
        spdlog::error("ImGui::AddGuiWindow: Attempting to add duplicate window name {}", name);
        return;
    }
    mGuiWindows[name] = guiWindow;
    // Must precede Init, because GuiWindow::OnInit looks up missing console variables and the
    // window through the context. A context the window already has is kept.
    if (!guiWindow->GetContext()) {
        guiWindow->SetContext(GetContext());
    }
    guiWindow->Init(nlohmann::json::object());
}

std::shared_ptr<GuiWindow> Gui::GetGuiWindow(const std::string& name) {
    auto it = mGuiWindows.find(name);
    return it != mGuiWindows.end() ? it->second : nullptr;
}

// An unknown name does nothing. A window must not remove itself from its own Update or Draw, as
// erasing the current entry would invalidate the loop in Gui::Draw.
void Gui::RemoveGuiWindow(const std::string& name) {
    mGuiWindows.erase(name);
}

void Gui::RemoveGuiWindow(const std::shared_ptr<GuiWindow>& guiWindow) {
    if (guiWindow) {
        RemoveGuiWindow(guiWindow->GetName());
    }
}

void Gui::RemoveAllGuiWindows() {
    mGuiWindows.clear();
}

// Null takes the menu bar away. Unlike AddGuiWindow this sets no context, so a menu bar that looks
// things up through one has to bring it along.
void Gui::SetMenuBar(std::shared_ptr<GuiWindow> menuBar) {
    mMenuBar = std::move(menuBar);
    if (mMenuBar) {
        mMenuBar->Init(nlohmann::json::object());
    }
}

void Gui::SetMenu(std::shared_ptr<GuiWindow> menu) {
    mMenu = std::move(menu);
    if (mMenu) {
        mMenu->Init(nlohmann::json::object());
    }
}

void Gui::ShowNotification(float seconds, const std::string& text) {
    if (auto overlay = GetGameOverlay()) {
        // The text goes in as an argument and not as the format, so a percent sign in it stays
        // plain text.
        overlay->AddNotification(seconds, true, "%s", text.c_str());
    }
}

bool Gui::IsMenuOrMenuBarVisible() {
    return (mMenuBar && mMenuBar->IsVisible()) || (mMenu && mMenu->IsVisible());
}

// However many windows ask for a save during a frame, the flag turns that into one write.
void Gui::SaveConsoleVariablesIfRequested() {
    if (mNeedsConsoleVariableSave) {
        if (mConsoleVariables) {
            mConsoleVariables->Save();
        }
        mNeedsConsoleVariableSave = false;
    }
}

// Keeps the GUI from reacting to a captured mouse. ImGui picks the hovered window in NewFrame from
// the flags of the previous frame's windows, so this has to run before NewFrame. It also has to
// run every frame, because Begin overwrites a window's flags with those it is given.
void Gui::ApplyMouseCaptureToWindows() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || !mWindow) {
        return;
    }
    const bool captured = mWindow->IsMouseCaptured();
    const ImGuiID gameView = GetMainGameWindowId();
    const ImGuiID overlay = mGameOverlay ? mGameOverlay->GetOverlayWindowId() : 0;
    for (ImGuiWindow* window : context->Windows) {
        // The game view and the overlay keep whatever flags they have, captured or not.
        if (window->ID == gameView || window->ID == overlay) {
            continue;
        }
        if (captured) {
            window->Flags |= ImGuiWindowFlags_NoMouseInputs;
        } else {
            window->Flags &= ~ImGuiWindowFlags_NoMouseInputs;
        }
    }
}

// Both backends must run before ImGui::NewFrame, which consumes the display size, time and input
// they provide.
void Gui::BeginImGuiFrame() {
    ApplyMouseCaptureToWindows();
    NewRendererFrame();
    NewPlatformFrame();
    ImGui::NewFrame();
}

void Gui::RenderImGuiFrame() {
    ImGui::Render();
    RenderDrawData(ImGui::GetDrawData());
}

// First half of a frame. Draw goes first because it measures and places the game view that
// UpdateGameViewSize follows.
void Gui::BeginGuiFrame() {
    BeginImGuiFrame();
    Draw();
    UpdateGameViewSize();
}

// DrawGameView still needs the open ImGui frame, which RenderImGuiFrame ends. Saving comes last,
// so a window closed in this frame has its variable written in the same frame.
void Gui::FinishGuiFrame() {
    DrawGameView();
    RenderImGuiFrame();
    RenderPlatformWindows();
    SaveConsoleVariablesIfRequested();
}

// Writes the layout at once instead of waiting for ImGui's own timer. Does nothing before OnInit
// or after ShutdownImGui.
void Gui::SaveSettings() {
    if (mImGuiIo == nullptr || ImGui::GetCurrentContext() == nullptr || mImGuiIo->IniFilename == nullptr) {
        return;
    }
    ImGui::SaveIniSettingsToDisk(mImGuiIo->IniFilename);
    mImGuiIo->WantSaveIniSettings = false;
}

// The backends go before the context because their state hangs on it. Clearing mImGuiIo makes a
// second call return at once, and resetting the id lets a later context look its game view up
// afresh.
void Gui::ShutdownImGui() {
    if (mImGuiIo == nullptr || ImGui::GetCurrentContext() == nullptr) {
        return;
    }
    ShutdownPlatformBackend();
    ShutdownRendererBackend();
    ImGui::DestroyContext();
    mImGuiIo = nullptr;
    mMainGameWindowId = 0;
}

bool Gui::IsMenuShown() {
    return IsMenuOrMenuBarVisible();
}

uint32_t Gui::GetGameViewWindowId() {
    return GetMainGameWindowId();
}

bool Gui::IsMouseOverActivePopup() {
    return IsMouseOverTopPopup();
}

// The active window is the one whose item is being held or edited, such as a text field. Activity
// in the game view does not count, while an open modal popup takes the keyboard even with nothing
// active.
bool Gui::IsKeyboardTakenByGui() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr) {
        return false;
    }
    if (context->ActiveIdWindow != nullptr && context->ActiveIdWindow->ID != GetGameViewWindowId()) {
        return true;
    }
    return ImGui::GetTopMostPopupModal() != nullptr;
}

// ImGui reports the topmost window under the mouse, so a GUI window lying over the view makes this
// false.
bool Gui::IsMouseOverGameView() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    return context != nullptr && context->HoveredWindow != nullptr &&
           context->HoveredWindow->ID == GetGameViewWindowId();
}

void Gui::RefreshGamepads() {
    SetupGamepadMode();
}

bool Gui::IsGamepadNavigationEnabled() {
    return mImGuiIo != nullptr && (mImGuiIo->ConfigFlags & ImGuiConfigFlags_NavEnableGamepad) != 0;
}

void Gui::BlockGamepadNavigation() {
    if (mImGuiIo != nullptr) {
        mImGuiIo->ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
    }
}

// Does not simply undo the block: with the setting off or no menu visible, navigation stays off.
void Gui::UnblockGamepadNavigation() {
    if (mImGuiIo != nullptr && ReadSetting(mConsoleVariables.get(), FrameworkSetting::kControlNav) &&
        IsMenuOrMenuBarVisible()) {
        mImGuiIo->ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
    }
}

// The game view exists only after PlaceGameView has run once. Until then this gives 0 and caches
// nothing, so the next call searches again.
uint32_t Gui::GetMainGameWindowId() {
    if (mMainGameWindowId == 0 && ImGui::GetCurrentContext() != nullptr) {
        if (ImGuiWindow* window = ImGui::FindWindowByName(kGameViewWindowName)) {
            mMainGameWindowId = window->ID;
        }
    }
    return mMainGameWindowId;
}

bool Gui::IsMouseOverAnyGuiItem() {
    return ImGui::GetCurrentContext() != nullptr && ImGui::IsAnyItemHovered();
}

// Looks only at the popup opened last; hovering one further down the stack gives false. Its window
// pointer is null between opening the popup and first drawing it.
bool Gui::IsMouseOverTopPopup() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || context->OpenPopupStack.Size == 0 || context->HoveredWindow == nullptr) {
        return false;
    }
    const ImGuiWindow* popup = context->OpenPopupStack.back().Window;
    return popup != nullptr && context->HoveredWindow->ID == popup->ID;
}

// Escape toggles the menu and F1 the menu bar. The gamepad's back button toggles the menu, or the
// menu bar when there is no menu. Escape without a menu toggles nothing.
void Gui::HandleMenuKeys() {
    const bool controlNav = ReadSetting(mConsoleVariables.get(), FrameworkSetting::kControlNav);
    // The false switches off key repeat, so a held key toggles once and does not flicker.
    const bool f1 = ImGui::IsKeyPressed(ImGuiKey_F1, false);
    const bool escape = ImGui::IsKeyPressed(ImGuiKey_Escape, false);
    const bool back = controlNav && ImGui::IsKeyPressed(ImGuiKey_GamepadBack, false);
    if (f1 || escape || back) {
        if ((escape || back) && mMenu) {
            mMenu->ToggleVisibility();
        } else if ((f1 || back) && mMenuBar) {
            mMenuBar->ToggleVisibility();
        }
        if (mWindow) {
            // Runs after the toggle, so the capture is decided on the new visibility.
            if (auto mouse = mWindow->GetMouseStateManager()) {
                mouse->UpdateMouseCapture();
            }
        }
        if (controlNav && IsMenuOrMenuBarVisible()) {
            mImGuiIo->ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
        } else {
            mImGuiIo->ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
        }
    }

    const bool ctrl = ImGui::IsKeyDown(ImGuiKey_LeftCtrl) || ImGui::IsKeyDown(ImGuiKey_RightCtrl);
    if (ctrl && ImGui::IsKeyPressed(ImGuiKey_R, false) && mWindow) {
        // Ctrl+R runs "reset" whether or not the console is visible. If "Console" is missing or
        // another type of window, the cast gives null and nothing happens.
        if (auto gui = mWindow->GetGui()) {
            if (auto console = std::dynamic_pointer_cast<ConsoleWindow>(gui->GetGuiWindow("Console"))) {
                console->RunCommandLine("reset");
            }
        }
    }
}

// Opens the deck over the whole work area, draws menu bar, menu and GUI windows while it is open,
// then places the game view in the space left over.
void Gui::Draw() {
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                             ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus;
    // Begin needs this flag up front, while HandleMenuKeys runs after Begin. A menu bar toggled in
    // this frame changes the deck's layout in the next.
    if (mMenuBar && mMenuBar->IsVisible()) {
        flags |= ImGuiWindowFlags_MenuBar;
    }
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 0.0f);
    ImGui::Begin(kDeckWindowName, nullptr, flags);
    // Begin has read the three style values by now. Popping them here keeps the zero padding and
    // borders out of the GUI windows drawn below.
    ImGui::PopStyleVar(3);
    mMainWindowPos = ImGui::GetWindowPos();
    // The content region: below the menu bar when there is one.
    mDeckContentMin = ImGui::GetCursorScreenPos();
    // Taken before anything moves the cursor. With a menu bar 20 pixels high, a 1280 x 720 work
    // area leaves 1280 x 700.
    mDeckContentSize = ImGui::GetContentRegionAvail();

    HandleMenuKeys();

    if (mMenuBar) {
        mMenuBar->Update();
        mMenuBar->Draw();
    }
    if (mMenu) {
        mMenu->Update();
        mMenu->Draw();
    }
    // Hidden windows are updated too, which lets the console's key bindings fire while it is
    // closed. GuiWindow::Draw itself returns early when hidden.
    for (auto& [name, guiWindow] : mGuiWindows) {
        guiWindow->Update();
        guiWindow->Draw();
    }
    ImGui::End();
    PlaceGameView();
}

// Opens and closes the game view without content, which creates it on the first frame and gives it
// the deck's content rectangle from then on.
void Gui::PlaceGameView() {
    ImGui::SetNextWindowPos(mDeckContentMin);
    ImGui::SetNextWindowSize(mDeckContentSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 0.0f);
    ImGui::Begin(kGameViewWindowName, nullptr, kGameViewFlags);
    ImGui::PopStyleVar(3);
    // Must be read between Begin and End, while the game view is the current window.
    ImGuiWindow* gameView = ImGui::GetCurrentWindow();
    ImGui::End();
    // Behind every GUI window, in front of the deck (whose menu bar lies outside the view).
    ImGui::BringWindowToDisplayBack(gameView);
    // The window sent back last ends up rearmost, so the deck must follow the view; in the other
    // order it would lie over the view.
    if (ImGuiWindow* deck = ImGui::FindWindowByName(kDeckWindowName)) {
        ImGui::BringWindowToDisplayBack(deck);
    }
}

}  // namespace Vev

// Vev::CreateDefaultInstance: the framework's one-call set-up. It builds every framework area, so it
// lives in the library above them all (vev_app).
#include "vev/app/DefaultContext.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>

#include "AppLog.h"
#include "vev/audio/Audio.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/core/Context.h"
#include "vev/core/Events.h"
#include "vev/core/ThreadPool.h"
#include "vev/debug/Console.h"
#include "vev/debug/CrashHandler.h"
#include "vev/log/Logger.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"
#include "vev/window/FileDrop.h"
#include "vev/window/Window.h"

namespace Vev {

namespace {

constexpr const char* kArchiveBoxTitle = "NVR file not found";
constexpr const char* kArchiveBoxText = "Main NVR file not found. Please generate one";

// The platform's error box; the text also goes to standard error, where there is no display to
// show it on (the box is refused at once then).
void ShowErrorBox(const char* title, const char* text) {
    std::fprintf(stderr, "%s: %s\n", title, text);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

}  // namespace

// Every child is added to the context first, in a fixed order, and most are initialised only after
// the last has been added; the logger is the exception. A null result means some step failed, and
// the reason has then been logged or, for the logger itself, printed. The control deck is added
// but not initialised here, so that stays with the caller.
std::shared_ptr<Context> CreateDefaultInstance(const std::string& name, const std::string& shortName,
                                               const std::string& configFilePath,
                                               const std::vector<std::string>& archivePaths,
                                               const std::unordered_set<uint32_t>& validHashes,
                                               uint32_t reservedThreadCount, AudioSettings audioSettings,
                                               std::shared_ptr<Component> window,
                                               std::shared_ptr<ControlDeck> controlDeck) {
    auto context = Context::CreateInstance(name, shortName);
    auto& children = context->GetChildren();

    // The logger comes first because VEV_APP_LOG drops its message when no default logger is
    // installed. A failure here therefore goes to standard output instead.
    try {
        auto logger = std::make_shared<Logger>(name, Context::GetPathInAppDirectory("logs/" + name + ".log"));
        (void)children.Add(logger, false);
        logger->Init(nlohmann::json::object());
    } catch (const std::exception& e) {
        std::cout << "Log initialization failed: " << e.what() << std::endl;
        return nullptr;
    }

    // The cast gives null for a null window and also for a component that is not a Window. The
    // configuration and the file drop receive this typed pointer, while the null check further
    // down looks only at the original one.
    auto asWindow = std::dynamic_pointer_cast<Window>(window);
    auto config = std::make_shared<Config>(Context::GetPathInAppDirectory(configFilePath), asWindow);
    (void)children.Add(config, false);

    // An empty or absent setting falls back to the application folder, and the patches to its
    // "mods" subfolder. Both values matter only when the caller passes no archive paths.
    std::string mainArchive = config->GetString("Game.Main Archive", "");
    if (mainArchive.empty()) {
        mainArchive = Context::GetAppDirectory();
    }
    std::string patchesArchive = config->GetString("Game.Patches Archive", "");
    if (patchesArchive.empty()) {
        patchesArchive = Context::GetAppDirectory() + "/mods";
    }

    (void)children.Add(std::make_shared<ConsoleVariable>(config), false);
    // One processor is left free besides the reserved ones: with 8 processors and 1 reserved, 8 -
    // 1 - 1 gives 6 workers. The cast keeps the subtraction signed, so 2 processors with 1
    // reserved gives 0, which is raised to 1.
    const int threads = std::max(1, ThreadPool::GetActiveProcessorCount() - static_cast<int>(reservedThreadCount) - 1);
    auto threadPool = std::make_shared<ThreadPool>(static_cast<unsigned>(threads));
    (void)children.Add(threadPool, false);
    auto resourceManager = std::make_shared<ResourceManager>(threadPool);
    (void)children.Add(resourceManager, false);

    // The deck is tested before the window, so when both are null only the deck's message is
    // logged.
    if (controlDeck == nullptr) {
        VEV_APP_LOG(spdlog::level::err, "Failed to initialize control deck");
        return nullptr;
    }
    (void)children.Add(controlDeck, false);
    auto crashHandler = std::make_shared<CrashHandler>();
    crashHandler->SetErrorBox([](const char* title, const char* text) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
    });
    (void)children.Add(crashHandler, false);
    auto console = std::make_shared<Console>();
    (void)children.Add(console, false);

    if (window == nullptr) {
        VEV_APP_LOG(spdlog::level::err, "Failed to initialize window");
        return nullptr;
    }
    (void)children.Add(window, false);
    auto audio = std::make_shared<Audio>(audioSettings, config);
    (void)children.Add(audio, false);
    (void)children.Add(std::make_shared<Events>(), false);
    auto fileDrop = std::make_shared<FileDrop>(asWindow);
    (void)children.Add(fileDrop, false);

    nlohmann::json resourceArgs = nlohmann::json::object();
    // The caller's list replaces the configured pair as a whole; the two are not merged. In the
    // fallback the main archive comes before the patches.
    resourceArgs["archivePaths"] =
        archivePaths.empty() ? std::vector<std::string>{mainArchive, patchesArchive} : archivePaths;
    // The set has no defined order, so neither has this array.
    resourceArgs["validHashes"] = std::vector<uint32_t>(validHashes.begin(), validHashes.end());
    // Archives are opened before the console, window, file drop and audio are initialised, so a
    // failure here returns before any of those has started.
    try {
        resourceManager->Init(resourceArgs);
    } catch (const std::exception& e) {
        ShowErrorBox(kArchiveBoxTitle, kArchiveBoxText);
        VEV_APP_LOG(spdlog::level::err, "Failed to initialize ResourceManager: {}", e.what());
        return nullptr;
    }
    auto archiveManager = resourceManager->GetArchiveManager();
    // Init can also return without throwing and still leave no usable archive manager, so that
    // outcome is tested separately and ends the same way.
    if (archiveManager == nullptr || !archiveManager->IsInitialized()) {
        ShowErrorBox(kArchiveBoxTitle, kArchiveBoxText);
        VEV_APP_LOG(spdlog::level::err, "Main NVR file not found!");
        return nullptr;
    }

    // Audio reads its settings from the configuration child during its Init. The bridge is
    // attached last, so a context that failed earlier never reaches that step.
    console->Init(nlohmann::json::object());
    window->Init(nlohmann::json::object());
    fileDrop->Init(nlohmann::json::object());
    audio->Init(nlohmann::json::object());
    context->AttachBridge();
    return context;
}

}  // namespace Vev

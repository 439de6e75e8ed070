/*
 * Builds, ticks and tears down the root of the component tree, and works out where the application
 * keeps its files. CreateInstance makes the context, adds and initialises the given components in
 * order, then attaches the bridge; the destructor detaches the bridge first and saves the
 * configuration last. Tick runs the tickables' actions in phases. The path functions go through
 * UTF-8 helpers, so names outside ASCII survive the trip, and Crc64 stands apart as a string hash.
 */
#include "vev/core/Context.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "CoreLog.h"
#include "vev/config/Config.h"
#include "vev/log/Logger.h"
#include "vev/platform/Platform.h"

namespace Vev {

namespace {

// The steady clock does not jump when the system time is changed, so elapsed times cannot run
// backwards.
int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string EnvOrEmpty(const char* name) {
    return Platform::EnvironmentValue(name);
}

std::filesystem::path AbsoluteNormal(const std::filesystem::path& path) {
    // The overload with an error code does not throw; on failure the path is used as given.
    // Normalising works on the text alone, so a/../b becomes b without looking at the disk or
    // following links.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        absolute = path;
    }
    return absolute.lexically_normal().make_preferred();
}

std::filesystem::path PathFromUtf8(const std::string& text) {
    // Going through u8string marks the bytes as UTF-8. A plain string would be read in the system
    // code page on Windows.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// An error during the check counts as not found instead of throwing.
bool EntryExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(PathFromUtf8(path), error);
}

}  // namespace

Context::Context(std::string name, std::string shortName)
    : Component(name, nullptr), mShortName(std::move(shortName)), mCreationTime(SteadyNowNs()) {}

Context::~Context() {
    if (auto bridge = GetChildren().GetFirst<Bridge>()) {
        bridge->Detach();
    }
    VEV_CORE_LOG(spdlog::level::trace, "destruct context");
    // The window saves its own settings in its teardown (Window::SaveSettingsOnClose), when it
    // closes; by now its size and position may no longer be readable.

    // The logger goes first; the configuration outlives every other component and is written
    // last, after they had their say in their destructors.
    std::shared_ptr<Config> config = GetChildren().GetFirst<Config>();
    if (auto logger = GetChildren().GetFirst<Logger>()) {
        (void)GetChildren().Remove(logger, true);
    }

    GetChildren().RemoveAll(true);

    // The local pointer has kept the configuration alive through RemoveAll, so changes made in
    // other components' destructors are still written.
    if (config) {
        config->Save();
    }
}

std::shared_ptr<Context> Context::CreateInstance(const std::string& name, const std::string& shortName) {
    auto context = std::make_shared<Context>(name, shortName);
    // The context is its own context. This cannot happen in the constructor, because no shared
    // pointer to the object exists until make_shared returns.
    context->SetContext(context);
    return context;
}

std::shared_ptr<Context> Context::CreateInstance(const std::string& name, const std::string& shortName,
                                                 const std::vector<std::shared_ptr<Component>>& components) {
    auto context = CreateInstance(name, shortName);
    // A component is added before its Init, so it is already part of the tree there, but it sees
    // just those listed before it. The order of the vector is thus the order of dependencies.
    for (const auto& component : components) {
        (void)context->GetChildren().Add(component, false);
        if (component) {
            component->Init(nlohmann::json::object());
        }
    }
    context->AttachBridge();
    return context;
}

void Context::AttachBridge() {
    if (auto bridge = GetChildren().GetFirst<Bridge>()) {
        bridge->Attach(std::static_pointer_cast<Context>(GetSharedSelf()));
    }
}

double Context::UpdateElapsedSeconds() {
    // Nanoseconds to seconds: 1500000000 becomes 1.5.
    mElapsedSeconds = static_cast<double>(SteadyNowNs() - mCreationTime) / 1000000000.0;
    return mElapsedSeconds;
}

void Context::TickPhase(int32_t eventId) {
    // Iterates over a copy of shared pointers, so an action may add or remove tickables without
    // upsetting the loop. A newly added one joins from the next phase on.
    const auto snapshot = mTickableList.GetAll();
    for (const auto& tickable : *snapshot) {
        (void)tickable->RunActions(eventId);
    }
}

void Context::Tick() {
    UpdateElapsedSeconds();
    // All tickables finish one phase before the next begins, so work in phase 1 can rely on phase
    // 0 being complete everywhere.
    for (const int32_t phase : { 0, 1, 2 }) {
        TickPhase(phase);
    }
}

// A non-empty vevHome wins over the executable's folder, and with neither there is nothing to fall
// back on, so it throws. With a home of /h, "~" gives /h and "~/data" gives /h/data. Forms such as
// "~name/data", or any tilde without a known home, are taken literally.
std::filesystem::path Context::ResolveAppDirectory(const std::string& vevHome, const std::filesystem::path& homeFolder,
                                                   const std::filesystem::path& executableFolder) {
    if (!vevHome.empty()) {
        std::filesystem::path candidate;
        if (vevHome == "~" && !homeFolder.empty()) {
            candidate = homeFolder;
        } else if (vevHome.size() >= 2 && vevHome[0] == '~' && vevHome[1] == '/' && !homeFolder.empty()) {
            candidate = homeFolder / PathFromUtf8(vevHome.substr(2));
        } else {
            candidate = PathFromUtf8(vevHome);
        }
        return AbsoluteNormal(candidate);
    }
    if (!executableFolder.empty()) {
        return AbsoluteNormal(executableFolder);
    }
    throw std::runtime_error("Cannot locate the launcher folder; set VEV_HOME.");
}

std::string Context::GetAppDirectory() {
    // With a separator at the end, as the application folder is given.
    const std::filesystem::path executableFolder = PathFromUtf8(Platform::ExecutableDirectory()) / "";

    // HOME is preferred, with USERPROFILE as the fallback where HOME is unset, as is usual on
    // Windows.
    std::string home = EnvOrEmpty("HOME");
    if (home.empty()) {
        home = EnvOrEmpty("USERPROFILE");
    }
    const std::string vevHome = EnvOrEmpty("VEV_HOME");

    return PathToUtf8(ResolveAppDirectory(vevHome, PathFromUtf8(home), executableFolder));
}

std::string Context::GetPathInAppDirectory(const std::string& relativePath) {
    return GetAppDirectory() + "/" + relativePath;
}

std::string Context::GetExecutableDirectory() {
    return Platform::ExecutableDirectory();
}

std::string Context::GetPathInExecutableDirectory(const std::string& relativePath) {
    return GetExecutableDirectory() + "/" + relativePath;
}

// The application folder takes precedence over the executable's. The last result is returned
// without a check, so a returned path does not prove that the file exists.
std::string Context::FindFileInAppDirs(const std::string& name) {
    const std::string inApp = GetPathInAppDirectory(name);
    if (EntryExists(inApp)) {
        return inApp;
    }
    const std::string inExecutable = GetPathInExecutableDirectory(name);
    if (EntryExists(inExecutable)) {
        return inExecutable;
    }
    return "./" + name;
}

namespace {

constexpr uint64_t kCrc64Polynomial = 0x42F0E1EBA9EA3693ULL;

// Entry i is what eight shifts make of byte i placed in the top bits. For i = 1 the bit reaches
// the top after seven shifts and drops out on the eighth, so entry 1 is the polynomial itself.
constexpr std::array<uint64_t, 256> MakeCrc64Table() {
    std::array<uint64_t, 256> table{};
    for (uint64_t i = 0; i < 256; i++) {
        uint64_t crc = i << 56;
        for (int bit = 0; bit < 8; bit++) {
            crc = (crc & (1ULL << 63)) != 0 ? (crc << 1) ^ kCrc64Polynomial : crc << 1;
        }
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint64_t, 256> kCrc64Table = MakeCrc64Table();

}  // namespace

// Reads up to the terminating zero, so the text must not be null. The register starts with all
// bits set and is returned without a final inversion; changing either would change every hash.
uint64_t Crc64(const char* text) {
    uint64_t crc = ~0ULL;
    // Read as unsigned char so that bytes above 127 are not sign-extended.
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; p++) {
        // The top byte of the register, mixed with the input byte, selects the table entry, which
        // replaces eight single-bit steps.
        crc = (crc << 8) ^ kCrc64Table[(*p ^ (crc >> 56)) & 0xFF];
    }
    return crc;
}

}  // namespace Vev

// Fuzz entry of the settings file loader: each input is loaded as the settings file (the
// configuration and its console variables), then as the old text settings file that is imported
// once. Loading may refuse a file; it must not crash, and a file the loader wrote back must load
// again without being moved aside as broken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <spdlog/spdlog.h>

#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/platform/Platform.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process, the application folder (VEV_HOME) for every input; in memory where the
// system has such a folder, since every save syncs the file (on a disk that allows a few dozen runs
// a second). It is removed when the fuzzer ends.
const fs::path& Home() {
    // Never destroyed: the clean-up at exit still needs it.
    static const fs::path* const home = [] {
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        auto* dir = new fs::path(base / ("norvane-settings-fuzz-" + std::to_string(Vev::Platform::ProcessId())));
        fs::create_directories(*dir);
        Vev::Platform::SetEnvironment("VEV_HOME", dir->string().c_str());
        // The loader's messages would only slow the fuzzer down.
        spdlog::set_default_logger(nullptr);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Home(), ignored);
        });
        return dir;
    }();
    return *home;
}

void Write(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Clear(const fs::path& home) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(home, error)) {
        fs::remove_all(entry.path(), error);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& home = Home();
    const fs::path settings = home / "settings.json";

    // As the settings file.
    Clear(home);
    Write(settings, data, size);
    {
        auto config = std::make_shared<Vev::Config>(settings.string());
        auto cvars = std::make_shared<Vev::ConsoleVariable>(config);
        config->GetValue("Window.Width");
        config->GetInt("CVars.gSetting", 1);
        config->Contains("a.b.c");
        cvars->GetInteger("gSetting", 0);
        cvars->GetString("gText", "");
        cvars->GetColor("gColor", Vev::CVarColor{});
        cvars->SetInteger("gFuzzed", 1);
        cvars->Save();
        config->SetString("Window.Title", "fuzz");
        if (config->Save()) {
            // What the loader wrote back loads again as it is: a file that does not parse would be
            // moved aside.
            Vev::Config again(settings.string());
            std::error_code error;
            if (!fs::exists(settings, error)) {
                std::abort();
            }
        }
    }

    // As the old text settings file, beside an empty configuration.
    Clear(home);
    Write(home / "cvars.cfg", data, size);
    {
        auto config = std::make_shared<Vev::Config>((home / "none.json").string());
        auto cvars = std::make_shared<Vev::ConsoleVariable>(config);
        cvars->GetFloat("gSetting", 0.0f);
        cvars->GetColor24("gColor", Vev::CVarColor24{});
        cvars->Save();
    }
    return 0;
}

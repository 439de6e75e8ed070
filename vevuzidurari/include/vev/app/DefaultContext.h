#pragma once

// The framework's complete set-up in one call (vev_app, above every framework area): logger,
// configuration (at configFilePath in the application folder), console variables, thread pool,
// resource manager, the given control deck, crash handler, developer console, the given window,
// audio, event system and file drop, in this order; then the archives (archivePaths, or the
// configured "Game.Main Archive" and "Game.Patches Archive") are opened. A missing deck or window,
// or archives that cannot be opened, are logged (and shown in an error message box, also written
// to standard error) and give an empty pointer. The window must be a Vev::Window.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "vev/audio/AudioSettings.h"
#include "vev/core/Context.h"

namespace Vev {

class ControlDeck;

std::shared_ptr<Context> CreateDefaultInstance(const std::string& name, const std::string& shortName,
                                               const std::string& configFilePath,
                                               const std::vector<std::string>& archivePaths,
                                               const std::unordered_set<uint32_t>& validHashes,
                                               uint32_t reservedThreadCount, AudioSettings audioSettings,
                                               std::shared_ptr<Component> window,
                                               std::shared_ptr<ControlDeck> controlDeck);

}  // namespace Vev

#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "vev/core/Component.h"

namespace Vev {

// The control deck as the framework core and the program's start-up use it: it writes the game's
// four pads and can be told to write nothing while anything blocks the game's input. The input
// and controllers subsystem provides the concrete deck (its ports, mappings and devices).
class ControlDeck : public Component {
  public:
    explicit ControlDeck(std::shared_ptr<Context> context = nullptr) : Component("ControlDeck", std::move(context)) {}

    // Writes the current state of the four pads (four 20-byte pad records); writes nothing while
    // the game's input is blocked. May throw std::runtime_error.
    virtual void WriteToPad(void* pads) = 0;

    // The id joins the set of blockers (an id already present stays).
    void BlockGameInput(int32_t blockerId) { mGameInputBlockers[blockerId] = true; }
    // The id leaves the set (nothing when absent).
    void UnblockGameInput(int32_t blockerId) { mGameInputBlockers.erase(blockerId); }
    bool IsBlockingGameInput() const { return !mGameInputBlockers.empty(); }

  protected:
    std::unordered_map<int32_t, bool> mGameInputBlockers;
};

}  // namespace Vev

#pragma once

// The console controller of one port: turns its parts into one pad record per frame. It keeps the
// records it built (newest first, at most 6 after each read) so the game can be handed the input
// of an earlier frame: the console variable gSimulatedInputLag delays by that many frames, at most
// 6; a negative lag means the oldest record kept. Main thread only.

#include <deque>

#include "vev/controller/controldevice/controller/Controller.h"

namespace LUX {

class Controller : public Vev::Controller {
  public:
    Controller(uint8_t portIndex, const std::vector<uint16_t>& bitmasks,
               std::shared_ptr<Vev::ConsoleVariable> consoleVariables, std::shared_ptr<Vev::ControlDeck> controlDeck,
               std::shared_ptr<Vev::Window> window);
    ~Controller() override;

    // Builds this frame's record and merges the delayed one into *pad: buttons are ORed in, a stick
    // byte or gyro value is taken only where *pad holds 0; errno and filler are not touched. A null
    // pad only advances the history.
    void ReadToPad(OSContPad* pad) override;

    static constexpr size_t kMaxHistory = 6;

  private:
    std::shared_ptr<Vev::ConsoleVariable> mConsoleVariables;
    std::deque<OSContPad> mPadHistory;
};

}  // namespace LUX

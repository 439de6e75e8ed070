#pragma once

// Exported crash-handler function: a callback that adds text to crash reports. Without an
// installed crash handler it does nothing.

#include <cstddef>
#include <memory>

namespace Vev {
class CrashHandler;
}

void CrashHandlerBridgeSetInstance(std::shared_ptr<Vev::CrashHandler> handler);
std::shared_ptr<Vev::CrashHandler> CrashHandlerBridgeGetInstance();

extern "C" {
void CrashHandlerRegisterCallback(void (*callback)(char* buffer, size_t* length));
}

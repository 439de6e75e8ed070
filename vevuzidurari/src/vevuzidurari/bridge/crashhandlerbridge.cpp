/*
 * Passes a C report callback on to the installed crash handler. A callback given while no handler
 * is installed is dropped, so the handler must come first.
 */
#include "vev/bridge/crashhandlerbridge.h"

#include "vev/debug/CrashHandler.h"

namespace {
std::shared_ptr<Vev::CrashHandler> gHandler;
}

void CrashHandlerBridgeSetInstance(std::shared_ptr<Vev::CrashHandler> handler) {
    gHandler = std::move(handler);
}

std::shared_ptr<Vev::CrashHandler> CrashHandlerBridgeGetInstance() {
    return gHandler;
}

extern "C" {

void CrashHandlerRegisterCallback(void (*callback)(char* buffer, size_t* length)) {
    if (auto handler = gHandler) {
        handler->RegisterCallback(callback);
    }
}

}  // extern "C"

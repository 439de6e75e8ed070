// POSIX systems' side of a program window: SDL reports the end of the session as
// SDL_EVENT_TERMINATING, so there is nothing to watch.

#include "vev/platform/Platform.h"

namespace Vev::Platform {

void WatchSessionEnd(void*, bool*) {}

}  // namespace Vev::Platform

// POSIX systems' side of the console output: a program inherits its terminal, or the files and
// pipes its standard streams were redirected to, so there is nothing to attach.

#include "vev/platform/Platform.h"

namespace Vev::Platform {

ConsoleOutput AttachConsoleOutput() {
    return ConsoleOutput::Unchanged;
}

}  // namespace Vev::Platform

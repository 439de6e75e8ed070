#include "fast/MessageBoxLines.h"

namespace Fast {

// Windows' message box breaks its lines to the screen itself.
MessageBoxLines MeasureMessageBoxLines() {
    return {};
}

}  // namespace Fast

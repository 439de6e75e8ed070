// POSIX systems have only SDL's pairs: the Direct3D 11 entry is there for its name only.

#include "WindowBackends.h"

namespace Fast {

WindowBackendKind Direct3DWindowBackendKind() {
    WindowBackendKind kind;
    kind.id = 1;
    kind.name = "DirectX 11";
    return kind;
}

}  // namespace Fast

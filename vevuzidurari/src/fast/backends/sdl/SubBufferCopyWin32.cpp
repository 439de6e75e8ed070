#include "fast/SubBufferCopy.h"

// Windows: no copy of a part of the back buffer; the SDL backend always swaps.

namespace Fast {

bool SubBufferCopy::Find(SDL_Window*) {
    mCopy = nullptr;
    return false;
}

void SubBufferCopy::Swapped() {}

bool SubBufferCopy::Copy(int, int, int, int) {
    return false;
}

}  // namespace Fast

#pragma once

// Presents that copy a part of an OpenGL window's back buffer onto the window, where the window
// system offers such a copy: GLX_MESA_copy_sub_buffer on SDL's X11 driver (X11SubBufferCopy.cpp);
// nothing on Windows (SubBufferCopyWin32.cpp), where every present is a swap.
//
// GLX sizes the back buffer again only after a swap, and the X server refuses a copy out of a
// buffer whose size is not the window's (an X error, which ends the program by default). So a copy
// is made only while the window still has the size the last swap left it at, and an error the
// copy meets anyway (the window resized by another client in between) is caught and reported: in
// both cases the caller swaps instead.
//
// Main thread only (the error catch is the display's, for the moment of the copy).

struct SDL_Window;

namespace Fast {

class SubBufferCopy {
  public:
    // Looks for the copy on `window`, whose OpenGL context is current; false where there is none.
    bool Find(SDL_Window* window);
    bool Available() const { return mCopy != nullptr; }
    // After every swap: the window's size, which the back buffer takes from now on.
    void Swapped();
    // Copies the area (window pixels from the bottom left) onto the window. False when nothing was
    // copied: the window's size is not the last swap's, or the X server refused the copy.
    bool Copy(int x, int y, int width, int height);

  private:
    using CopyFunction = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    CopyFunction mCopy = nullptr;
    void* mDisplay = nullptr;
    unsigned long mDrawable = 0;
    int mShmOpcode = -1;
    int mGlxOpcode = -1;
    int mWidth = -1;
    int mHeight = -1;
};

}  // namespace Fast

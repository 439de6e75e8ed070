// Frame buffers of the OpenGL rendering API: creation and sizing, copies, resolves, clears, pixel
// writes and colour and depth read-back, all through frame-buffer blits.

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "GlSwitches.h"
#include "fast/FrameCapture.h"
#include "fast/GfxRenderingAPIOGL.h"
#include "fast/SampleRing.h"

namespace Fast {

// Scissor calls go to GL only when mScissorState says the state differs. Code here that switches
// GL_SCISSOR_TEST directly must put GL back as it found it, or this cache goes stale and a later
// call is skipped wrongly.
void GfxRenderingAPIOGL::ScissorOff() {
    if (mScissorState != 0) {
        mScissorState = 0;
        glDisable(GL_SCISSOR_TEST);
    }
}

// Clears and blits here bracket themselves with ScissorOff and ScissorOn, so they leave the test
// enabled whatever it was before.
void GfxRenderingAPIOGL::ScissorOn() {
    if (mScissorState != 1) {
        mScissorState = 1;
        glEnable(GL_SCISSOR_TEST);
    }
}

namespace {

// The window's own depth buffer among the pending depth clears (a renderbuffer name is never 0,
// and never all ones in practice).
constexpr uint32_t kWindowDepthKey = 0xFFFFFFFFu;

}  // namespace

// Pending depth clears are listed by depth buffer and not by frame buffer id, since multisampled
// frame buffers of equal shape share one pooled renderbuffer: one waiting clear then stands for
// all of them. The key is 0 when nothing is attached. The id is not range-checked.
uint32_t GfxRenderingAPIOGL::DepthKey(size_t id) const {
    return id == 0 ? kWindowDepthKey : mFramebuffers[id].attachedDepth;
}

bool GfxRenderingAPIOGL::DepthClearWaits(size_t id) const {
    return std::find(mPendingDepthClears.begin(), mPendingDepthClears.end(), DepthKey(id)) != mPendingDepthClears.end();
}

// Carries out a depth clear that ClearFramebuffer only noted. It has to run before depth is read
// or partly cleared, otherwise values from before the clear would show through.
void GfxRenderingAPIOGL::ClearPendingDepth(size_t id) {
    if (!DepthClearWaits(id)) {
        return;
    }
    // The early return above guarantees that find succeeds here, so erase never gets the end
    // iterator.
    mPendingDepthClears.erase(std::find(mPendingDepthClears.begin(), mPendingDepthClears.end(), DepthKey(id)));
    if (id != mCurrentFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[id].fbo);
    }
    // glClear obeys both the scissor box and the depth mask, so both are opened up first; with
    // either left in place the clear would miss pixels or write nothing.
    ScissorOff();
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    RestoreDepthMask();
    ScissorOn();
    if (id != mCurrentFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[mCurrentFramebuffer].fbo);
    }
}

// After a clear the depth mask goes back to what the draw path last applied, so that its cache
// stays true: restoring the request instead would leave a later draw with the same request
// writing no depth.
void GfxRenderingAPIOGL::RestoreDepthMask() {
    // 0xFF in mAppliedDepthWrite means that the draw path has applied no mask yet; only then does
    // the requested mDepthWrite decide.
    const bool write = mAppliedDepthWrite == 0xFF ? mDepthWrite : mAppliedDepthWrite != 0;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

// Makes the GL objects at a token 1x1 size and returns the new id, which is 1 or more. Nothing is
// attached to the fbo until UpdateFramebufferParameters gives it a real size. The push_back may
// move the elements of mFramebuffers, so callers must not hold a reference into it across this
// call.
int GfxRenderingAPIOGL::CreateFramebuffer() {
    Framebuffer fb;
    glGenTextures(1, &fb.colorTexture);
    glBindTexture(GL_TEXTURE_2D, fb.colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The glBindTexture above went past the record of bound textures, so the active unit's binding
    // has to be put back.
    RebindActiveUnitTexture();
    glGenRenderbuffers(1, &fb.msaaColorBuffer);
    glGenRenderbuffers(1, &fb.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, fb.depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 1, 1);
    glGenFramebuffers(1, &fb.fbo);
    if (mFramebuffers.empty()) {
        mFramebuffers.push_back(Framebuffer{});  // id 0, the window's own, until Init makes it
    }
    mFramebuffers.push_back(fb);
    return static_cast<int>(mFramebuffers.size() - 1);
}

// Gives the depth buffer shared by all multisampled frame buffers of one width, height and sample
// count: two of 640x480 with 4 samples both get the buffer under (640, 480, 4). Each call first
// deletes pool entries that no frame buffer has attached, so the caller must record the returned
// name in attachedDepth before the next call, or that call would sweep it away.
uint32_t GfxRenderingAPIOGL::PooledMsaaDepth(uint32_t width, uint32_t height, uint32_t level) {
    for (auto it = mMsaaDepthPool.begin(); it != mMsaaDepthPool.end();) {
        const bool attached = std::any_of(mFramebuffers.begin(), mFramebuffers.end(),
                                          [&](const Framebuffer& fb) { return fb.attachedDepth == it->second; });
        if (!attached) {
            // GL may hand out a deleted name again. A pending clear left under the old name would
            // then wipe an unrelated new buffer.
            mPendingDepthClears.erase(std::remove(mPendingDepthClears.begin(), mPendingDepthClears.end(), it->second),
                                      mPendingDepthClears.end());
            glDeleteRenderbuffers(1, &it->second);
            // erase returns the next entry, so the iterator advances only in the other branch.
            it = mMsaaDepthPool.erase(it);
        } else {
            ++it;
        }
    }
    const auto key = std::make_tuple(width, height, level);
    const auto found = mMsaaDepthPool.find(key);
    if (found != mMsaaDepthPool.end()) {
        return found->second;
    }
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(level), GL_DEPTH24_STENCIL8,
                                     static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    mMsaaDepthPool[key] = buffer;
    return buffer;
}

// Saves the colour picture before its texture is given new storage, because glTexImage2D discards
// the old contents. It must run while fb.width and fb.height still hold the old size and with the
// scissor test off. The caller owns the temporary frame buffer and texture until KeepPictureFinish
// deletes them.
void GfxRenderingAPIOGL::KeepPictureCopy(Framebuffer& fb, uint32_t* tempFbo, uint32_t* tempTexture) {
    glGenTextures(1, tempTexture);
    glBindTexture(GL_TEXTURE_2D, *tempTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(fb.width), static_cast<GLsizei>(fb.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, tempFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, *tempFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *tempTexture, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, *tempFbo);
    const auto w = static_cast<GLint>(fb.width);
    const auto h = static_cast<GLint>(fb.height);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The blit needed separate read and draw bindings; this joins them again on fb, which the
    // caller goes on to attach storage to.
    glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
}

// Second half of keeping a picture through a resize: paints the new storage black, then draws the
// saved copy scaled and centred. It expects fb.fbo bound, its new texture attached and the scissor
// test off.
void GfxRenderingAPIOGL::KeepPictureFinish(int id, Framebuffer& fb, uint32_t oldW, uint32_t oldH, uint32_t tempFbo,
                                           uint32_t tempTexture, bool scissorWasOn) {
    const uint32_t W = fb.width;  // already the new size
    const uint32_t H = fb.height;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The picture is a 4:3 area whose height in a w x h frame is min(0.75 w, h); the old frame,
    // scaled by the ratio of those heights, is centred in the new one.
    auto pictureHeight = [](float w, float h) { return std::min(0.75f * w, h); };
    // From 640x480 to 854x480 both picture heights are 480, so s is 1 and ox is (854 - 640) / 2 =
    // 107: the old frame lands in columns 107 to 747 with black on both sides. From 320x240 to
    // 640x480, s is 2 and both offsets are 0.
    const float s = pictureHeight(static_cast<float>(W), static_cast<float>(H)) /
                    pictureHeight(static_cast<float>(oldW), static_cast<float>(oldH));
    const float ox = (static_cast<float>(W) - s * static_cast<float>(oldW)) / 2.0f;
    const float oy = (static_cast<float>(H) - s * static_cast<float>(oldH)) / 2.0f;
    // Clamping crops what falls outside the new frame. From 854x480 to 640x480 ox is -107, so the
    // target runs from 0 to 640 and, mapped back through s, the source from 107 to 747.
    const float cx0 = std::clamp(ox, 0.0f, static_cast<float>(W));
    const float cy0 = std::clamp(oy, 0.0f, static_cast<float>(H));
    const float cx1 = std::clamp(ox + s * static_cast<float>(oldW), 0.0f, static_cast<float>(W));
    const float cy1 = std::clamp(oy + s * static_cast<float>(oldH), 0.0f, static_cast<float>(H));
    // An overlap narrower or lower than one pixel is not drawn, and the frame stays black.
    if (cx1 - cx0 >= 1.0f && cy1 - cy0 >= 1.0f) {
        const int sx0 = static_cast<int>((cx0 - ox) / s + 0.5f);
        const int sy0 = static_cast<int>((cy0 - oy) / s + 0.5f);
        // Rounding could step past the old frame's edge, so the far source corner is capped at the
        // old size.
        const int sx1 = std::min(static_cast<int>((cx1 - ox) / s + 0.5f), static_cast<int>(oldW));
        const int sy1 = std::min(static_cast<int>((cy1 - oy) / s + 0.5f), static_cast<int>(oldH));
        const int dx0 = static_cast<int>(cx0 + 0.5f);
        const int dy0 = static_cast<int>(cy0 + 0.5f);
        const int dx1 = static_cast<int>(cx1 + 0.5f);
        const int dy1 = static_cast<int>(cy1 + 0.5f);
        const int h0 = static_cast<int>(oldH);
        const int h = static_cast<int>(H);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, tempFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb.fbo);
        // The rectangles were worked out with y counted from the top, while GL counts from the
        // bottom, hence the subtraction from each height. GL_LINEAR smooths the change of scale.
        glBlitFramebuffer(sx0, h0 - sy1, sx1, h0 - sy0, dx0, h - dy1, dx1, h - dy0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
        if (GlSwitch::FramebufferLog()) {
            std::fprintf(stderr, "[glfb] %d kept %dx%d -> %ux%u src %d,%d,%d,%d dst %d,%d,%d,%d\n", id,
                         static_cast<int>(oldW), h0, W, H, sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1);
        }
    }
    glDeleteFramebuffers(1, &tempFbo);
    glDeleteTextures(1, &tempTexture);
    // Goes to GL directly because UpdateFramebufferParameters also switched the test off directly;
    // mScissorState never changed and is true again after this.
    if (scissorWasOn) {
        glEnable(GL_SCISSOR_TEST);
    }
    // The buffer now holds a picture worth keeping, so a first-draw clear still waiting for it
    // must not happen.
    mFreshFramebuffers.erase(id);
}

// Brings a frame buffer's storage and attachments to the requested shape, touching only what
// differs from the recorded one. For id 0 it records values only, as the window's storage is not
// made here. An unknown id throws from at(). On return fb.fbo is left bound while
// mCurrentFramebuffer is unchanged, so callers in the middle of drawing must bind the current one
// again.
void GfxRenderingAPIOGL::UpdateFramebufferParameters(int id, uint32_t width, uint32_t height, uint32_t msaaLevel,
                                                     bool upsideDown, bool renderTarget, bool hasDepth, bool) {
    Framebuffer& fb = mFramebuffers.at(static_cast<size_t>(id));
    // A size of 0 becomes 1, so storage is never asked for with an empty side and later divisions
    // by the size stay defined.
    const uint32_t W = std::max(width, 1u);
    const uint32_t H = std::max(height, 1u);
    if (GlSwitch::FramebufferLog() && (W != fb.width || H != fb.height || upsideDown != fb.upsideDown)) {
        std::fprintf(stderr, "[glfb] %d %ux%u msaa %u invertY %d target %d\n", id, width, height, msaaLevel,
                     upsideDown ? 1 : 0, renderTarget ? 1 : 0);
    }
    // The sample count is capped at mMaxMsaa, so the recorded level can be lower than the
    // requested one. SaveRing checks for exactly that.
    const uint32_t level = std::min(msaaLevel, static_cast<uint32_t>(std::max(mMaxMsaa, 1)));
    glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);

    if (id != 0) {
        bool kept = false;
        const uint32_t oldW = fb.width;
        const uint32_t oldH = fb.height;
        uint32_t tempFbo = 0;
        uint32_t tempTexture = 0;
        bool scissorWasOn = false;
        if (W != fb.width || H != fb.height || level != fb.msaaLevel) {
            if (level > 1) {
                // With more than one sample, drawing goes to a renderbuffer and colorTexture is
                // neither resized nor attached.
                glBindRenderbuffer(GL_RENDERBUFFER, fb.msaaColorBuffer);
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(level), GL_RGBA8,
                                                 static_cast<GLsizei>(W), static_cast<GLsizei>(H));
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fb.msaaColorBuffer);
            } else {
                // Dropping from multisampled to single-sampled shrinks the unused renderbuffer to
                // 1x1, which gives its memory back while keeping its name for later.
                if (fb.msaaLevel >= 2) {
                    glBindRenderbuffer(GL_RENDERBUFFER, fb.msaaColorBuffer);
                    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
                }
                // Only a single-sampled render target that already had a real size is carried
                // over. One still at the 1x1 of its creation has no picture to keep, and a change
                // of sample count alone does not count as a resize.
                if (renderTarget && !GlSwitch::NoResizeKeep() && fb.msaaLevel < 2 && fb.width > 1 && fb.height > 1 &&
                    (W != fb.width || H != fb.height)) {
                    kept = true;
                    // Blits and clears are cut by the scissor box, so the test stays off until
                    // KeepPictureFinish has drawn the copy back.
                    scissorWasOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
                    glDisable(GL_SCISSOR_TEST);
                    KeepPictureCopy(fb, &tempFbo, &tempTexture);
                }
                glBindTexture(GL_TEXTURE_2D, fb.colorTexture);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(W), static_cast<GLsizei>(H), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, nullptr);
                RebindActiveUnitTexture();
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fb.colorTexture, 0);
                // New storage has undefined contents. Marking the id makes the next
                // StartDrawToFramebuffer clear it to black.
                if (renderTarget && !kept) {
                    mFreshFramebuffers.insert(id);
                }
            }
            // The pixels are gone or moved, so resolves and window contents recorded against the
            // old version must stop matching.
            fb.colorVersion++;
        }
        if (hasDepth) {
            uint32_t want = 0;
            // The shape is unchanged and depth was there before, so no storage is re-made. The
            // pool lookup then finds the buffer already attached, since attachedDepth kept it from
            // being swept.
            if (W == fb.width && H == fb.height && level == fb.msaaLevel && fb.hasDepth) {
                want = level >= 2 ? PooledMsaaDepth(W, H, level) : fb.depthBuffer;
            } else if (level > 1) {
                glBindRenderbuffer(GL_RENDERBUFFER, fb.depthBuffer);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 1, 1);
                // Letting go of the old depth buffer first allows PooledMsaaDepth to delete it if
                // no other frame buffer uses it. The zero also forces the new one to be attached
                // below.
                fb.attachedDepth = 0;
                want = PooledMsaaDepth(W, H, level);
            } else {
                glBindRenderbuffer(GL_RENDERBUFFER, fb.depthBuffer);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(W),
                                      static_cast<GLsizei>(H));
                want = fb.depthBuffer;
            }
            // A single-sampled buffer that was only resized keeps its renderbuffer name, so its
            // attachment still holds and this step is skipped.
            if (want != fb.attachedDepth) {
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, want);
                fb.attachedDepth = want;
            }
        } else {
            // Without depth, the frame buffer's own storage is cut to 1x1. A pooled buffer is only
            // detached here and is deleted by a later PooledMsaaDepth call once nobody uses it.
            if (fb.hasDepth && fb.attachedDepth == fb.depthBuffer) {
                glBindRenderbuffer(GL_RENDERBUFFER, fb.depthBuffer);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 1, 1);
            }
            if (fb.attachedDepth != 0) {
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
                fb.attachedDepth = 0;
            }
        }
        fb.width = W;
        fb.height = H;
        // Runs only after the new width and height are stored, because KeepPictureFinish takes the
        // target size from fb.
        if (kept) {
            KeepPictureFinish(id, fb, oldW, oldH, tempFbo, tempTexture, scissorWasOn);
        }
    }
    // The recorded shape is updated last: the comparisons above need the old values to tell what
    // changed.
    fb.width = W;
    fb.height = H;
    fb.hasDepth = hasDepth;
    fb.msaaLevel = level;
    fb.upsideDown = upsideDown;
}

// Makes a frame buffer the current one, which the other methods bind again after their own work. A
// noiseScale of 0 keeps the previous factor; otherwise the reciprocal is stored, so 0.5 gives 2.
void GfxRenderingAPIOGL::StartDrawToFramebuffer(int id, float noiseScale) {
    if (noiseScale != 0.0f) {
        mNoiseScale = 1.0f / noiseScale;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers.at(static_cast<size_t>(id)).fbo);
    mCurrentFramebuffer = static_cast<uint64_t>(id);
    // erase reports whether the mark was there, so the clear happens once for each new storage.
    // mCurrentFramebuffer must be set before this, as ClearFramebuffer works on it.
    if (mFreshFramebuffers.erase(id) != 0 && !GlSwitch::NoFreshClear()) {
        ClearFramebuffer(true, false);
    }
}

// Returns the id of a single-sampled scratch buffer of the asked size, made on first use and
// re-made when the size changes. Zero can stand for "not made yet" because CreateFramebuffer never
// returns 0. Both steps can disturb the caller: creation may move mFramebuffers, and resizing
// leaves the scratch buffer bound.
int GfxRenderingAPIOGL::CopyResolveTarget(uint32_t width, uint32_t height) {
    if (mCopyResolveFb == 0) {
        mCopyResolveFb = CreateFramebuffer();
    }
    const Framebuffer& target = mFramebuffers[static_cast<size_t>(mCopyResolveFb)];
    if (target.width != width || target.height != height) {
        const uint64_t current = mCurrentFramebuffer;
        UpdateFramebufferParameters(mCopyResolveFb, width, height, 1, false, false, false, false);
        mCurrentFramebuffer = current;
    }
    return mCopyResolveFb;
}

// Copies a rectangle of colour, scaling it if the two sizes differ. Source rows are given from the
// top and converted here; destination coordinates go to GL as they stand. Ids out of range make it
// return without copying.
void GfxRenderingAPIOGL::CopyFramebufferRegion(int destination, int source, int srcX0, int srcY0, int srcX1,
                                               int srcY1, int dstX0, int dstY0, int dstX1, int dstY1) {
    if (destination < 0 || source < 0 || static_cast<size_t>(destination) >= mFramebuffers.size() ||
        static_cast<size_t>(source) >= mFramebuffers.size()) {
        return;
    }
    RestoreRing(source, false);  // a resolve reads the samples around the area too
    // Copies and not references, because CopyResolveTarget below may add a frame buffer and move
    // the vector's elements.
    const Framebuffer src = mFramebuffers[static_cast<size_t>(source)];
    const Framebuffer dst = mFramebuffers[static_cast<size_t>(destination)];
    const int hs = static_cast<int>(src.height);
    // For a picture 240 high stored bottom row first, rows 10 to 50 from the top become GL rows
    // 190 to 230. An upside-down picture already has its top row at GL row 0.
    int y0 = src.upsideDown ? srcY0 : hs - srcY1;
    int y1 = src.upsideDown ? srcY1 : hs - srcY0;
    // When only one of the two is stored upside down, swapped ends make the blit turn the rows
    // over: 230 to 190 in the example above.
    if (src.upsideDown != dst.upsideDown) {
        std::swap(y0, y1);
    }
    ScissorOff();
    int read = source;
    // A multisampled source can only be blitted onto an identical rectangle of a single-sampled
    // target, or onto a rectangle of the same size and rows' order of a target with as many
    // samples (the samples themselves): for any other copy it is resolved first, into a buffer of
    // this API's own.
    const bool sameRectangle = srcX0 == dstX0 && y0 == dstY0 && srcX1 == dstX1 && y1 == dstY1;
    const bool sameSamples = src.msaaLevel >= 2 && dst.msaaLevel == src.msaaLevel && y1 > y0 && dstY1 > dstY0 &&
                             srcX1 - srcX0 == dstX1 - dstX0 && y1 - y0 == dstY1 - dstY0;
    if (src.msaaLevel >= 2 && !sameSamples && (!sameRectangle || dst.msaaLevel >= 2)) {
        // From here the copy reads the resolved scratch buffer, which has the source's size and
        // row order, so the coordinates worked out above still apply.
        read = CopyResolveTarget(src.width, src.height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFramebuffers[static_cast<size_t>(read)].fbo);
        glBlitFramebuffer(0, 0, static_cast<GLint>(src.width), hs, 0, 0, static_cast<GLint>(src.width), hs,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffers[static_cast<size_t>(read)].fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst.fbo);
    // The window has no colour attachment, so it is read from its back buffer; the frame buffers
    // made here have their picture on attachment 0.
    glReadBuffer(read == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glBlitFramebuffer(srcX0, y0, srcX1, y1, dstX0, dstY0, dstX1, dstY1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    mFramebuffers[static_cast<size_t>(read)].colorVersion++;
    mFramebuffers[static_cast<size_t>(destination)].colorVersion++;
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[mCurrentFramebuffer].fbo);
    if (mCurrentFramebuffer == 0) {
        glReadBuffer(GL_BACK);
    }
    ScissorOn();
}

// The same rectangle is used on both sides, starting at 0,0, so nothing is scaled. The first
// argument is ignored.
void GfxRenderingAPIOGL::CopyFramebuffer(int, int destination, int source, int width, int height) {
    CopyFramebufferRegion(destination, source, 0, 0, width, height, 0, 0, width, height);
}

// Colour is cleared at once, to opaque black, but depth is only put on the pending list, at most
// once per depth buffer, and cleared by ClearPendingDepth. A frame buffer with no depth attached
// has key 0 and is left out.
void GfxRenderingAPIOGL::ClearFramebuffer(bool color, bool depth) {
    if (depth && DepthKey(mCurrentFramebuffer) != 0 && !DepthClearWaits(mCurrentFramebuffer)) {
        mPendingDepthClears.push_back(DepthKey(mCurrentFramebuffer));
    }
    if (!color) {
        return;
    }
    ScissorOff();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ScissorOn();
    mFramebuffers[mCurrentFramebuffer].colorVersion++;
}

// Clears depth inside a box given in GL coordinates, from the bottom left. It reads the scissor
// state and box from GL and puts both back, so neither mScissorState nor the draw path's box goes
// out of date.
void GfxRenderingAPIOGL::ClearDepthRegion(int x, int y, int width, int height) {
    if (DepthClearWaits(mCurrentFramebuffer)) {
        ClearPendingDepth(mCurrentFramebuffer);  // the whole buffer, so the region too
        return;
    }
    const bool wasOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    RestoreDepthMask();
    glScissor(box[0], box[1], box[2], box[3]);
    if (!wasOn) {
        glDisable(GL_SCISSOR_TEST);
    }
}

// Clears the current frame buffer's colour to a given value and leaves depth alone. For the window
// it does nothing and returns false, so the caller can tell that no clear took place.
bool GfxRenderingAPIOGL::ClearFramebufferColor(float red, float green, float blue, float alpha) {
    if (mCurrentFramebuffer == 0) {
        return false;
    }
    ScissorOff();
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
    ScissorOn();
    mFramebuffers[mCurrentFramebuffer].colorVersion++;
    return true;
}

// Uploads a picture straight into the colour texture. rgba8 must hold width * height * 4 bytes,
// top row first, and the size must fit the texture, since glTexSubImage2D does not enlarge it.
// Unlike the read-back, an unknown id throws.
void GfxRenderingAPIOGL::WriteFramebufferPixels(int id, uint32_t width, uint32_t height, const uint8_t* rgba8) {
    if (id < 0 || static_cast<size_t>(id) >= mFramebuffers.size()) {
        throw std::out_of_range("WriteFramebufferPixels: no frame buffer " + std::to_string(id));
    }
    const Framebuffer& fb = mFramebuffers[static_cast<size_t>(id)];
    GLint previous = 0;
    // The binding is asked from GL and put back at the end, so the record of bound textures needs
    // no change.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, fb.colorTexture);
    if (fb.upsideDown) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                        GL_UNSIGNED_BYTE, rgba8);
    } else {
        const size_t row = static_cast<size_t>(width) * 4;
        std::vector<uint8_t> flipped(row * height);
        for (uint32_t r = 0; r < height; r++) {
            // GL wants the bottom row first: with a height of 3, stored row 0 comes from input row
            // 2 and stored row 2 from input row 0.
            std::copy_n(rgba8 + (height - 1 - r) * row, row, flipped.data() + r * row);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                        GL_UNSIGNED_BYTE, flipped.data());
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // Without this, the next StartDrawToFramebuffer could clear the pixels just written.
    mFreshFramebuffers.erase(id);
    mFramebuffers[static_cast<size_t>(id)].colorVersion++;
}

// Reads colour as 16-bit pixels, with five bits each of red, green and blue and one of alpha, top
// row first. rgba5551 must have room for width * height values; it stays untouched when the id is
// out of range. Reading the window also refreshes the full-screen capture.
void GfxRenderingAPIOGL::ReadFramebufferPixels(int id, uint32_t width, uint32_t height, uint16_t* rgba5551) {
    if (id < 0 || static_cast<size_t>(id) >= mFramebuffers.size()) {
        return;
    }
    const Framebuffer& fb = mFramebuffers[static_cast<size_t>(id)];
    glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
    const size_t row = static_cast<size_t>(width) * 4;
    mReadBuffer.resize(row * height);
    // Rows of four-byte pixels are always a multiple of 4 long, so this alignment adds no padding
    // and row is the true stride.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 mReadBuffer.data());
    if (id == 0) {
        gFullScreenCapture.resize(mReadBuffer.size());
        gFullScreenCaptureWidth = width;
        gFullScreenCaptureHeight = height;
        gFullScreenCaptureCurrent = true;
    }
    // Rows come from OpenGL bottom first unless the picture is stored upside down; the output
    // (and the capture) go top row first.
    for (uint32_t r = 0; r < height; r++) {
        const uint8_t* in = mReadBuffer.data() + (fb.upsideDown ? r : height - 1 - r) * row;
        uint16_t* out = rgba5551 + static_cast<size_t>(r) * width;
        for (uint32_t x = 0; x < width; x++, in += 4) {
            // Red 255, green 128, blue 0, alpha 255 gives 31 << 11, 16 << 6, 0 and 1, together
            // 0xFC01. Any alpha above 0 sets the last bit.
            out[x] = static_cast<uint16_t>(((in[0] >> 3) << 11) | ((in[1] >> 3) << 6) | ((in[2] >> 3) << 1) |
                                           (in[3] != 0 ? 1 : 0));
        }
        // The loop above moved in to the end of the row, so it is wound back before the row is
        // read again. The capture keeps all eight bits but stores blue first, then green, red and
        // alpha.
        if (id == 0) {
            in -= row;
            uint8_t* capture = gFullScreenCapture.data() + r * row;
            for (uint32_t x = 0; x < width; x++, in += 4, capture += 4) {
                capture[0] = in[2];
                capture[1] = in[1];
                capture[2] = in[0];
                capture[3] = in[3];
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[mCurrentFramebuffer].fbo);
}

// Limits later drawing and resolves of a picture to one area, in GL coordinates, or lifts the
// limit when width or height is not positive. The window, id 0, is not handled.
void GfxRenderingAPIOGL::SetChangedArea(int id, int x, int y, int width, int height) {
    if (id <= 0 || static_cast<size_t>(id) >= mFramebuffers.size()) {
        return;
    }
    // The old ring has to go back before the area changes, because the new ring is saved from the
    // picture and must contain the right samples.
    RestoreRing(id, true);
    Framebuffer& fb = mFramebuffers[static_cast<size_t>(id)];
    fb.areaLimited = width > 0 && height > 0;
    fb.area[0] = x;
    fb.area[1] = y;
    fb.area[2] = width;
    fb.area[3] = height;
    if (fb.areaLimited) {
        // This may create a frame buffer and so leave fb dangling; nothing may use fb after it.
        SaveRing(id);
    }
}

// The software driver writes some samples of the pixels just outside a scissor's edge (those of
// draws that cross the edge, not of draws that end on it). A multisampled picture drawn over in
// part keeps the samples of a ring of pixels around its area, and gets them back when the area is
// lifted, so that a later resolve over those pixels (a whole one: a picture shown again, a copy)
// shows the picture as it was. The ring is kept in a store of a few rows (SampleRing.h), not in a
// second picture of the whole size.
void GfxRenderingAPIOGL::SaveRing(int id) {
    // Starting from an empty ring means that each early return below leaves RestoreRing with
    // nothing to do.
    mFramebuffers[static_cast<size_t>(id)].ring.clear();
    if (mFramebuffers[static_cast<size_t>(id)].msaaLevel < 2) {
        return;
    }
    if (mFramebuffers[static_cast<size_t>(id)].ringStore < 0) {
        const int created = CreateFramebuffer();
        // The entry is looked up by index again after CreateFramebuffer, which may have moved the
        // vector's elements. For the same reason no reference is taken until the store exists.
        mFramebuffers[static_cast<size_t>(id)].ringStore = created;
    }
    const int storeId = mFramebuffers[static_cast<size_t>(id)].ringStore;
    const uint32_t w = mFramebuffers[static_cast<size_t>(id)].width;
    const uint32_t h = mFramebuffers[static_cast<size_t>(id)].height;
    const uint32_t level = mFramebuffers[static_cast<size_t>(id)].msaaLevel;
    const uint32_t storeW = SampleRingStoreWidth(w, h), storeH = SampleRingStoreHeight(h);
    {
        const Framebuffer& store = mFramebuffers[static_cast<size_t>(storeId)];
        if (store.width != storeW || store.height != storeH || store.msaaLevel != level) {
            const uint64_t current = mCurrentFramebuffer;
            UpdateFramebufferParameters(storeId, storeW, storeH, level, false, false, false, false);
            mCurrentFramebuffer = current;
        }
    }
    Framebuffer& fb = mFramebuffers[static_cast<size_t>(id)];
    const Framebuffer& store = mFramebuffers[static_cast<size_t>(storeId)];
    // The store may have got fewer samples than asked for, as the count is capped. Samples cannot
    // be copied one for one then, so the ring stays empty and the current frame buffer is bound
    // again.
    if (store.msaaLevel != level || store.width != storeW || store.height != storeH) {
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[mCurrentFramebuffer].fbo);
        return;
    }
    fb.ring = SampleRingPieces(static_cast<int>(w), static_cast<int>(h), fb.area[0], fb.area[1], fb.area[2],
                               fb.area[3]);
    // The same area again over a picture not written since its ring was put back: the store
    // holds that ring already.
    const bool held = fb.ringHeldAt != 0 && fb.ringHeldAt == fb.colorVersion && fb.ringShape[0] == w &&
                      fb.ringShape[1] == h && fb.ringShape[2] == level && std::equal(fb.area, fb.area + 4, fb.ringArea);
    // The picture is about to be drawn into, so the mark lapses until the next lifting
    // RestoreRing.
    fb.ringHeldAt = 0;
    fb.ringShape[0] = w;
    fb.ringShape[1] = h;
    fb.ringShape[2] = level;
    std::copy(fb.area, fb.area + 4, fb.ringArea);
    if (!held) {
        CopyRing(fb, store, true);
    }
}

// Copies the kept samples back around the area. With lift false the ring stays recorded, so
// drawing in the area can go on and the ring can be put back again before the next resolve. With
// lift true the ring is dropped, and the version it matched is noted for SaveRing.
void GfxRenderingAPIOGL::RestoreRing(int id, bool lift) {
    if (id <= 0 || static_cast<size_t>(id) >= mFramebuffers.size()) {
        return;
    }
    Framebuffer& fb = mFramebuffers[static_cast<size_t>(id)];
    if (fb.ring.empty() || fb.ringStore < 0) {
        fb.ring.clear();
        return;
    }
    // A picture re-made at another size or samples since has lost what the ring kept.
    if (fb.ringShape[0] == fb.width && fb.ringShape[1] == fb.height && fb.ringShape[2] == fb.msaaLevel &&
        mFramebuffers[static_cast<size_t>(fb.ringStore)].msaaLevel == fb.msaaLevel) {
        CopyRing(fb, mFramebuffers[static_cast<size_t>(fb.ringStore)], false);
        if (lift) {
            fb.ringHeldAt = fb.colorVersion;
        }
    }
    if (lift) {
        fb.ring.clear();
    }
}

// Moves the ring between picture and store, in the direction given by save. The picture's
// colorVersion stays as it is, since putting the ring back only undoes stray writes and existing
// resolves remain valid.
void GfxRenderingAPIOGL::CopyRing(const Framebuffer& picture, const Framebuffer& store, bool save) {
    // Multisampled onto multisampled of the same samples and sizes: the samples themselves.
    ScissorOff();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, save ? picture.fbo : store.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, save ? store.fbo : picture.fbo);
    for (const SampleRingPiece& r : picture.ring) {
        // The piece has the same width and height in the store as in the picture; a multisampled
        // blit may not scale.
        const int sx0 = r.storeX, sy0 = r.storeY, sx1 = sx0 + r.x1 - r.x0, sy1 = sy0 + r.y1 - r.y0;
        if (save) {
            glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, sx0, sy0, sx1, sy1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else {
            glBlitFramebuffer(sx0, sy0, sx1, sy1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[mCurrentFramebuffer].fbo);
    ScissorOn();
}

// Shows a multisampled picture in the window by way of a single-sampled copy: the source is
// resolved into the copy, and the copy is blitted to the window, each only in part where possible.
// It returns false when the picture has no limited area, and ResolveFramebuffer then resolves it
// whole.
bool GfxRenderingAPIOGL::ResolveChangedArea(int source) {
    if (!mFramebuffers[static_cast<size_t>(source)].areaLimited) {
        // A whole resolve does not update the copy, so the copy can no longer be relied on for its
        // pixels outside an area.
        mFramebuffers[static_cast<size_t>(source)].copyCurrent = false;
        return false;
    }
    if (mFramebuffers[static_cast<size_t>(source)].resolvedCopy < 0) {
        const int created = CreateFramebuffer();
        mFramebuffers[static_cast<size_t>(source)].resolvedCopy = created;
    }
    const int copyId = mFramebuffers[static_cast<size_t>(source)].resolvedCopy;
    {
        const Framebuffer& src = mFramebuffers[static_cast<size_t>(source)];
        const Framebuffer& copy = mFramebuffers[static_cast<size_t>(copyId)];
        if (copy.width != src.width || copy.height != src.height) {
            const uint64_t current = mCurrentFramebuffer;
            const uint32_t width = src.width, height = src.height;
            UpdateFramebufferParameters(copyId, width, height, 1, false, false, false, false);
            mCurrentFramebuffer = current;
            // Resizing discards the copy's contents, so the next resolve into it has to cover the
            // whole picture.
            mFramebuffers[static_cast<size_t>(source)].copyCurrent = false;
        }
    }
    Framebuffer& src = mFramebuffers[static_cast<size_t>(source)];
    Framebuffer& copy = mFramebuffers[static_cast<size_t>(copyId)];
    Framebuffer& window = mFramebuffers[0];
    const GLint w = static_cast<GLint>(src.width), h = static_cast<GLint>(src.height);
    // Both corners are clamped, so an area from x = -10 with width 50 becomes columns 0 to 40, and
    // one entirely outside becomes empty.
    const GLint x0 = std::clamp<GLint>(src.area[0], 0, w), y0 = std::clamp<GLint>(src.area[1], 0, h);
    const GLint x1 = std::clamp<GLint>(src.area[0] + src.area[2], 0, w);
    const GLint y1 = std::clamp<GLint>(src.area[1] + src.area[3], 0, h);
    // A back buffer that still holds the copy as it was needs only the area (the copy changes
    // nowhere else); one that holds the picture drawn before this one (another screen's), the
    // area where this picture differs from that one. Otherwise the copy goes whole.
    bool inPart = false;
    GLint wx0 = x0, wy0 = y0, wx1 = x1, wy1 = y1;
    // A partial blit uses the same coordinates on both sides, which holds only if picture and
    // window have the same size.
    if (src.copyCurrent && src.width == window.width && src.height == window.height) {
        // Asked before the copy's version goes up below: the window must hold the copy as it was
        // before this resolve.
        if (WindowHolds(copyId, copy.colorVersion)) {
            inPart = true;
        } else if (mAgainstArea[2] > 0 && mAgainstArea[3] > 0 && WindowShowsPicture(mAgainst)) {
            inPart = true;
            // The window holds a different picture here, so the area to update is where the two
            // differ and not where this one was drawn into.
            wx0 = std::clamp<GLint>(mAgainstArea[0], 0, w);
            wy0 = std::clamp<GLint>(mAgainstArea[1], 0, h);
            wx1 = std::clamp<GLint>(mAgainstArea[0] + mAgainstArea[2], 0, w);
            wy1 = std::clamp<GLint>(mAgainstArea[1] + mAgainstArea[3], 0, h);
        }
    }
    ScissorOff();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy.fbo);
    // An up-to-date copy needs only the drawn area resolved; an empty area leaves the copy
    // unchanged.
    if (src.copyCurrent) {
        if (x1 > x0 && y1 > y0) {
            glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    } else {
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, copy.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window.fbo);
    if (inPart) {
        if (wx1 > wx0 && wy1 > wy0) {
            glBlitFramebuffer(wx0, wy0, wx1, wy1, wx0, wy0, wx1, wy1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            // mPresent needs no test here: inPart is set only after WindowHolds or
            // WindowShowsPicture returned true, and both require it.
            mPresent->AddArea(wx0, wy0, wx1, wy1);
        }
    } else {
        glBlitFramebuffer(0, 0, w, h, 0, 0, static_cast<GLint>(window.width), static_cast<GLint>(window.height),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (mPresent) {
            mPresent->AddWhole();
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[mCurrentFramebuffer].fbo);
    ScissorOn();
    src.copyCurrent = true;
    // The versions go up before they are recorded. WindowNowHolds stores window.colorVersion, so
    // calling it before the increment would make the window look drawn over at once.
    copy.colorVersion++;
    copy.resolvedFrom = source;
    copy.resolvedFromVersion = src.colorVersion;
    mFreshFramebuffers.erase(0);
    window.colorVersion++;
    window.resolvedFrom = source;
    window.resolvedFromVersion = src.colorVersion;
    window.resolvedVersion = window.colorVersion;
    WindowNowHolds(copyId, copy.colorVersion);
    return true;
}

// True only if the back buffer survives a present and still shows frame buffer id at that version,
// with nothing counted as drawn to the window since and its size unchanged.
bool GfxRenderingAPIOGL::WindowHolds(int id, uint64_t version) const {
    const Framebuffer& window = mFramebuffers[0];
    return mPresent && mPresent->backBufferKept && id >= 0 && mWindowHeld == id && mWindowHeldVersion == version &&
           mWindowHeldAt == window.colorVersion && mWindowHeldWidth == window.width &&
           mWindowHeldHeight == window.height;
}

// Like WindowHolds, but asks by the picture number given to SetWindowChangedArea, whichever frame
// buffer it came from. Number 0 never matches.
bool GfxRenderingAPIOGL::WindowShowsPicture(uint64_t picture) const {
    const Framebuffer& window = mFramebuffers[0];
    return mPresent && mPresent->backBufferKept && mWindowHeld >= 0 && picture != 0 && mWindowHeldPicture == picture &&
           mWindowHeldAt == window.colorVersion && mWindowHeldWidth == window.width &&
           mWindowHeldHeight == window.height;
}

// Must be called before the resolve it describes: the resolve reads the area and then records
// picture as what the window shows. A negative width or height becomes 0, which turns off the
// partial update against another picture.
void GfxRenderingAPIOGL::SetWindowChangedArea(uint64_t picture, uint64_t against, int x, int y, int width,
                                              int height) {
    mPicture = picture;
    mAgainst = against;
    mAgainstArea[0] = x;
    mAgainstArea[1] = y;
    mAgainstArea[2] = std::max(width, 0);
    mAgainstArea[3] = std::max(height, 0);
}

// Call it after window.colorVersion has been raised for the blit. Any later rise makes
// mWindowHeldAt differ, and the record stops counting.
void GfxRenderingAPIOGL::WindowNowHolds(int id, uint64_t version) {
    const Framebuffer& window = mFramebuffers[0];
    mWindowHeldPicture = mPicture;
    mWindowHeld = id;
    mWindowHeldVersion = version;
    mWindowHeldAt = window.colorVersion;
    mWindowHeldWidth = window.width;
    mWindowHeldHeight = window.height;
}

// For drawing that reaches the window other than by a resolve. The -1 makes both window tests
// fail, so the next resolve goes whole.
void GfxRenderingAPIOGL::WindowDrawnOver() {
    mWindowHeld = -1;
    if (mPresent) {
        mPresent->AddWhole();
    }
}

// Copies a whole picture into another frame buffer, scaling if the sizes differ, and skips the
// work when the target is known to hold it. Destination 0 is the window, which has its own skip
// test and may be updated in part through ResolveChangedArea.
void GfxRenderingAPIOGL::ResolveFramebuffer(int destination, int source) {
    if (destination == 0 && source > 0 && static_cast<size_t>(source) < mFramebuffers.size()) {
        // A kept back buffer that holds this picture already (or the copy of it made when it was
        // last resolved in part, the picture not drawn into since) needs nothing.
        const Framebuffer& src = mFramebuffers[static_cast<size_t>(source)];
        const int copyId = src.resolvedCopy;
        // All of this must hold for the copy to equal the picture: a changed colorVersion on the
        // source means it was drawn into after the copy was made.
        const bool copyOfThis = src.copyCurrent && copyId > 0 && static_cast<size_t>(copyId) < mFramebuffers.size() &&
                                mFramebuffers[static_cast<size_t>(copyId)].resolvedFrom == source &&
                                mFramebuffers[static_cast<size_t>(copyId)].resolvedFromVersion == src.colorVersion;
        if (!src.areaLimited &&
            (WindowHolds(source, src.colorVersion) ||
             (copyOfThis && WindowHolds(copyId, mFramebuffers[static_cast<size_t>(copyId)].colorVersion)))) {
            return;
        }
    }
    RestoreRing(source, false);  // a resolve reads the samples around the area too
    if (destination == 0 && source > 0 && static_cast<size_t>(source) < mFramebuffers.size() &&
        mFramebuffers[static_cast<size_t>(source)].msaaLevel >= 2 && ResolveChangedArea(source)) {
        return;
    }
    Framebuffer& dst = mFramebuffers.at(static_cast<size_t>(destination));
    const Framebuffer& src = mFramebuffers.at(static_cast<size_t>(source));
    // A resolve of the same picture into a buffer that has not changed since would change
    // nothing. The window's buffer is another one after every present, so it is always drawn.
    if (destination != 0 && dst.resolvedFrom == source && dst.resolvedFromVersion == src.colorVersion &&
        dst.resolvedVersion == dst.colorVersion) {
        return;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst.fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src.fbo);
    ScissorOff();
    glBlitFramebuffer(0, 0, static_cast<GLint>(src.width), static_cast<GLint>(src.height), 0, 0,
                      static_cast<GLint>(dst.width), static_cast<GLint>(dst.height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[mCurrentFramebuffer].fbo);
    ScissorOn();
    mFreshFramebuffers.erase(destination);  // every pixel written: no first-draw clear after it
    // Raised first, so that resolvedVersion below records the version including this blit.
    dst.colorVersion++;
    dst.resolvedFrom = source;
    dst.resolvedFromVersion = src.colorVersion;
    dst.resolvedVersion = dst.colorVersion;
    if (destination == 0) {
        WindowNowHolds(source, src.colorVersion);
        if (mPresent) {
            mPresent->AddWhole();
        }
    }
}

// Returns the depth at each point as a 16-bit value. A single point of a single-sampled buffer is
// read directly. Otherwise each point is blitted into one pixel of a one-row buffer, so that a
// single glReadPixels fetches them all, and multisampled depth, which glReadPixels cannot read,
// becomes readable.
DepthPointMap GfxRenderingAPIOGL::ReadPixelDepths(int id, const std::set<DepthPoint>& points) {
    DepthPointMap depths;
    const Framebuffer& fb = mFramebuffers.at(static_cast<size_t>(id));
    // Comes before the bindings below, because ClearPendingDepth may change them and leaves the
    // current frame buffer bound.
    ClearPendingDepth(static_cast<size_t>(id));
    // Rows of an upside-down picture run from the top: row y of OpenGL is row height - 1 - y.
    auto place = [&](const DepthPoint& p) {
        const int x = static_cast<int>(p.first);
        int y = static_cast<int>(p.second);
        if (fb.upsideDown) {
            y = static_cast<int>(fb.height) - 1 - y;
        }
        return std::make_pair(x, y);
    };
    // The packed value has 24 bits of depth above 8 of stencil. The shift keeps the top 16 depth
    // bits and the mask drops the lowest two of those: 0xFFFFFF00 gives 0xFFFC, and 0x80000000
    // gives 0x8000.
    auto depthOf = [](GLuint v) { return static_cast<uint16_t>((v >> 16) & 0xFFFC); };
    if (points.size() == 1 && fb.msaaLevel <= 1) {
        glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
        const auto [x, y] = place(*points.begin());
        GLuint v = 0;
        glReadPixels(x, y, 1, 1, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, &v);
        depths[*points.begin()] = depthOf(v);
    } else if (!points.empty()) {
        const size_t n = points.size();
        // The row buffer only grows. Later calls with fewer points use its left part, so storage
        // is not re-made for each read.
        if (mDepthReadWidth < n) {
            glDeleteRenderbuffers(1, &mDepthReadRenderbuffer);
            glGenRenderbuffers(1, &mDepthReadRenderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, mDepthReadRenderbuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(n), 1);
            glBindFramebuffer(GL_FRAMEBUFFER, mDepthReadFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      mDepthReadRenderbuffer);
            mDepthReadWidth = n;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mDepthReadFbo);
        ScissorOff();
        int i = 0;
        for (const DepthPoint& p : points) {
            const auto [x, y] = place(p);
            // Depth can only be blitted with GL_NEAREST. Stencil goes along because the pixels are
            // read back as a packed pair.
            glBlitFramebuffer(x, y, x + 1, y + 1, i, 0, i + 1, 1, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                              GL_NEAREST);
            i++;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mDepthReadFbo);
        std::vector<GLuint> values(n);
        glReadPixels(0, 0, static_cast<GLsizei>(n), 1, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, values.data());
        i = 0;
        // A std::set is walked in the same order both times, so column i belongs to the same point
        // as in the blit loop.
        for (const DepthPoint& p : points) {
            depths[p] = depthOf(values[static_cast<size_t>(i++)]);
        }
        ScissorOn();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[mCurrentFramebuffer].fbo);
    return depths;
}

// Makes a frame buffer's colour texture the one selected on unit 0. The GL texture name is the
// index into mTextures, so the table grows to include it: name 12 needs at least 13 entries.
void GfxRenderingAPIOGL::BindFramebufferTexture(int id) {
    const Framebuffer& fb = mFramebuffers.at(static_cast<size_t>(id));
    const uint32_t texture = fb.colorTexture;
    if (mTextures.size() <= texture) {
        mTextures.resize(static_cast<size_t>(texture) + 1);
    }
    // The size is copied on each call, since the frame buffer may have been resized under the same
    // texture name.
    mTextures[texture].width = static_cast<uint16_t>(fb.width);
    mTextures[texture].height = static_cast<uint16_t>(fb.height);
    ActivateUnit(0);
    // mBoundTexture mirrors GL's binding for the unit, so the two change together and a repeated
    // bind is left out.
    if (mBoundTexture[0] != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        mBoundTexture[0] = texture;
    }
    mSelectedTexture[0] = texture;
    mCurrentUnit = 0;
}

}  // namespace Fast

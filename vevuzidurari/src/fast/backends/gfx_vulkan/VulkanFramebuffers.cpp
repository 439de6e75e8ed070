// Frame buffers other than the window's: their images (a single-sample colour texture that is
// sampled, copied and read back; a multisampled image resolved into it at the end of each render
// pass; depth), a resized render target keeping its picture, the clears, copies, resolves, the
// read-backs of colour and depth, writes from the CPU and the GUI's texture ids.
//
// Copies are recorded into the command buffer of the frame buffer that was drawn, behind its
// draws, between full barriers. Ids that come from outside (a display list may name a frame
// buffer) are checked against the table: an unknown one changes nothing and reads nothing.

#include <algorithm>
#include <cstring>

#include "VulkanLog.h"
#include "VulkanState.h"
#include "fast/GfxRenderingAPIVK.h"
#include "fast/SampleRing.h"
#include "vev/platform/Platform.h"
#include "vev/utils/FloatToInt.h"

namespace Fast {

namespace {

// Read once at program start. When set, a resized render target loses its picture: it is remade
// empty and goes into freshFramebuffers, so its first use clears it to black.
const bool kNoResizeKeep = Vev::Platform::EnvironmentHas("PORT_NO_RESIZE_KEEP");
// When set, StartDrawToFramebuffer records no clear for a fresh picture, but the id still leaves
// freshFramebuffers there, because the erase runs before this flag is tested.
const bool kNoFreshClear = Vev::Platform::EnvironmentHas("PORT_NO_FRESH_CLEAR");
// The width of the ring of pixels around a changed area whose samples are kept.
constexpr int64_t kRingPixels = 1;

// Clears outside a pass, blits and CPU writes need the transfer destination bit, read-backs and
// copies the source bit; the attachment bit also serves when the image is the resolve target of a
// multisampled pass.
constexpr VkImageUsageFlags kColourUsage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                                           VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;

// Does nothing when no pass is open, so callers need not test first. Copies, blits and image
// clears are not allowed inside a render pass, which is why they are preceded by this. The command
// buffer stays open for more recording.
void EndRenderPass(VulkanDispatch& vk, FramebufferRecord& fb) {
    if (fb.mInRenderPass) {
        vk.vkCmdEndRenderPass(fb.mCommandBuffer);
        fb.mInRenderPass = false;
    }
}

// Expects packed pixels of 4 bytes and room for count values in out. With bgra set, the first and
// third bytes change places, so both layouts reach ToRgba5551 in the same channel order.
void ConvertTo5551(const uint8_t* pixels, size_t count, bool bgra, uint16_t* out) {
    for (size_t i = 0; i < count; i++) {
        const uint8_t* p = pixels + 4 * i;
        out[i] = bgra ? ToRgba5551(p[2], p[1], p[0], p[3]) : ToRgba5551(p[0], p[1], p[2], p[3]);
    }
}

// Compares with the size in the record, exactly. For a 320x240 picture an area of 320x239 does not
// count as whole, since a clear limited to it would leave a row untouched.
bool CoversWhole(const FramebufferRecord& fb, const VkRect2D& r) {
    return r.offset.x == 0 && r.offset.y == 0 && r.extent.width == fb.mWidth && r.extent.height == fb.mHeight;
}

// The clamp runs in 64 bits because a negative v compared with an unsigned 32-bit limit would turn
// into a huge number. The limit itself is a valid result, as these are end corners: with limit
// 320, -5 gives 0 and 400 gives 320.
int32_t ClampTo(int32_t v, uint32_t limit) {
    return std::clamp<int64_t>(v, 0, limit);
}

}  // namespace

// Submits the frame buffer's commands in the middle of a frame and blocks until the GPU has run
// them. The id must be valid and its command buffer open. Afterwards the record has no command
// buffer, so further recording needs PrepareFramebufferCommands or StartDrawToFramebuffer first.
void VulkanState::SubmitForReadback(int id) {
    FramebufferRecord& fb = framebuffers[static_cast<size_t>(id)];
    EndRenderPass(vk, fb);
    VK_CHECK(vk.vkEndCommandBuffer(fb.mCommandBuffer));
    std::vector<VkCommandBuffer> list;
    // Waiting uploads go ahead in the same batch, since the draws that follow may sample the
    // textures they fill.
    if (uploadCmd != VK_NULL_HANDLE) {
        VK_CHECK(vk.vkEndCommandBuffer(uploadCmd));
        list.push_back(uploadCmd);
        uploadCmd = VK_NULL_HANDLE;
        // New uploads may start at the beginning again: the waits below finish this batch, and an
        // early submission of this slot, before the function returns.
        stagingOffset = 0;
    }
    list.push_back(fb.mCommandBuffer);
    const double start = VulkanNowMs();
    VkSubmitInfo si{};
    si.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    si.commandBufferCount = static_cast<uint32_t>(list.size());
    si.pCommandBuffers = list.data();
    VK_CHECK(vk.vkQueueSubmit(queue, 1, &si, readbackFence));
    VK_CHECK(vk.vkWaitForFences(device, 1, &readbackFence, VK_TRUE, UINT64_MAX));
    // The same fence serves each read-back, and vkQueueSubmit needs it unsignalled, so it is reset
    // as soon as the wait is over.
    VK_CHECK(vk.vkResetFences(device, 1, &readbackFence));
    stats.syncSubmits++;
    stats.syncMs += VulkanNowMs() - start;
    FrameSlot& slot = CurrentSlot();
    // An early submission went to the same queue before this one. Its fence is waited for and
    // reset here, so that the next SubmitOffscreen can hand it to vkQueueSubmit without a wait of
    // its own.
    if (slot.earlySubmitted) {
        VK_CHECK(vk.vkWaitForFences(device, 1, &slot.earlyFence, VK_TRUE, UINT64_MAX));
        VK_CHECK(vk.vkResetFences(device, 1, &slot.earlyFence));
        slot.earlySubmitted = false;
    }
    // A null command buffer is how the other methods see that the frame buffer has no open
    // commands; EndFrame would otherwise end and submit this one a second time.
    fb.mCommandBuffer = VK_NULL_HANDLE;
    fb.mInRenderPass = false;
    // StartDrawToFramebuffer puts the id back when the frame buffer is made current again.
    drawnFramebuffers.erase(std::remove(drawnFramebuffers.begin(), drawnFramebuffers.end(), id),
                            drawnFramebuffers.end());
}

// Copies the colour image into a host-readable buffer, waits for the GPU and converts to 16 bits a
// pixel. The caller has checked the id, and rgba5551 must hold width * height values. Without an
// image, or with a zero size, the output is left as it was.
void VulkanState::ReadColourPixels(int id, uint32_t width, uint32_t height, uint16_t* rgba5551) {
    FramebufferRecord& fb = framebuffers[static_cast<size_t>(id)];
    const TextureRecord& colour = textures[fb.mTextureId];
    if (colour.image == VK_NULL_HANDLE || width == 0 || height == 0) {
        return;
    }
    // Four bytes a pixel; the cast comes first so that the product is formed in 64 bits.
    EnsureReadbackBuffer(readback, static_cast<VkDeviceSize>(width) * height * 4);
    // Without commands of this frame (drawn in an earlier frame, or no frame open) the picture is
    // read through a command buffer of its own.
    const bool ownCommands = !frameBegun || fb.mCommandBuffer == VK_NULL_HANDLE;
    // The early submission also takes the waiting uploads and leaves the off-screen frame buffers
    // without command buffers until they are used again.
    if (ownCommands && frameBegun) {
        // Copies into this picture ride on other frame buffers' commands: those go first.
        SubmitOffscreen();
    }
    // In the frame buffer's own commands the copy lands behind the draws of this frame, which is
    // the picture the caller expects.
    VkCommandBuffer cmd = ownCommands ? BeginOneTimeCommands() : fb.mCommandBuffer;
    if (!ownCommands) {
        EndRenderPass(vk, fb);
    }
    FullBarrier(cmd);
    VkBufferImageCopy region{};
    // Rows in the buffer keep the caller's width even where the image is narrower. Asked for 320
    // pixels of a 256 wide image, the copy fills 256 in each row and the next row starts 320 * 4 =
    // 1280 bytes on, which is the layout the conversion reads.
    region.bufferRowLength = width;
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {std::min(colour.width, width), std::min(colour.height, height), 1};
    vk.vkCmdCopyImageToBuffer(cmd, colour.image, VK_IMAGE_LAYOUT_GENERAL, readback.buffer, 1, &region);
    FullBarrier(cmd);
    if (ownCommands) {
        const double start = VulkanNowMs();
        EndOneTimeCommands(cmd);
        // SubmitForReadback counts its own submit and time, so the statistics are added here for
        // the one-time commands alone.
        stats.syncSubmits++;
        stats.syncMs += VulkanNowMs() - start;
    } else {
        SubmitForReadback(id);
    }
    const auto* pixels = static_cast<const uint8_t*>(MapReadback(readback));
    // The colour images are created in the swapchain's format, so that format decides the byte
    // order here as well.
    ConvertTo5551(pixels, static_cast<size_t>(width) * height, swapchainFormat == VK_FORMAT_B8G8R8A8_UNORM, rgba5551);
}

// Adds a colour texture record and a frame buffer record pointing at it, without images;
// UpdateFramebufferParameters creates those. Both push_back calls may move the tables, so a
// reference into textures or framebuffers taken before this call must not be used after it.
int GfxRenderingAPIVK::CreateFramebuffer() {
    VulkanState& s = *mVk;
    TextureRecord colour;
    colour.sampler = s.GetSampler(true, 0, 0);
    s.textures.push_back(colour);
    FramebufferRecord fb;
    fb.mTextureId = static_cast<uint32_t>(s.textures.size() - 1);
    fb.mSamples = 1;
    s.framebuffers.push_back(fb);
    return static_cast<int>(s.framebuffers.size() - 1);
}

// Remakes the images, views and VkFramebuffer when size, samples, depth or the render target flag
// change, and returns at once when they do not. A change is costly: it submits the frame buffer's
// open commands and waits for the whole device. The two unnamed flags have no effect.
void GfxRenderingAPIVK::UpdateFramebufferParameters(int id, uint32_t width, uint32_t height, uint32_t msaaLevel, bool,
                                                    bool renderTarget, bool hasDepth, bool) {
    VulkanState& s = *mVk;
    VulkanDispatch& vk = s.vk;
    if (id == 0 || !s.ValidFramebuffer(id)) {
        return;  // frame buffer 0 follows the swapchain
    }
    // Vulkan does not allow an image with a zero side, so a size of 0 becomes 1.
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    // The cap keeps the cast to int from going negative: 0xFFFFFFFF would become -1, capped it is
    // 1073741824. The device's supported sample counts go in with the request.
    const uint32_t samples =
        ChooseWarmupSamples(static_cast<int>(std::min<uint32_t>(msaaLevel, 1u << 30)),
                            s.deviceProperties.limits.framebufferColorSampleCounts);
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(id)];
    // The comparison uses the chosen sample count, not the requested level, so two levels that end
    // in the same count do not cause a remake. SaveRing relies on this early return, as it calls
    // here for each changed area it saves.
    if (fb.mWidth == width && fb.mHeight == height && fb.mSamples == samples && fb.mHasDepth == hasDepth &&
        fb.mRenderTarget == renderTarget) {
        return;
    }
    // Commands of this frame still use the old images: they run first.
    if (s.frameBegun && fb.mCommandBuffer != VK_NULL_HANDLE) {
        s.SubmitForReadback(id);
    }
    // Earlier frames may still be running on the GPU with the images, views and VkFramebuffer
    // destroyed below.
    VK_CHECK(vk.vkDeviceWaitIdle(s.device));
    TextureRecord& colour = s.textures[fb.mTextureId];
    const uint32_t oldWidth = colour.width, oldHeight = colour.height;
    // The picture survives only from render target to render target and only when the size
    // changes; a 1 pixel side counts as no picture. A change of samples or depth alone gives keep
    // = false, and the target starts out black again.
    const bool keep = renderTarget && fb.mRenderTarget && !kNoResizeKeep && colour.image != VK_NULL_HANDLE &&
                      !colour.external && oldWidth > 1 && oldHeight > 1 && (oldWidth != width || oldHeight != height);
    VkImage oldImage = VK_NULL_HANDLE;
    VkDeviceMemory oldMemory = VK_NULL_HANDLE;
    VkImageView oldView = VK_NULL_HANDLE;
    // The old handles move into locals and the record's are nulled, so that DestroyTexture does
    // not free the picture the blit below still reads.
    if (keep) {
        oldImage = colour.image;
        oldMemory = colour.memory;
        oldView = colour.view;
        colour.image = VK_NULL_HANDLE;
        colour.memory = VK_NULL_HANDLE;
        colour.view = VK_NULL_HANDLE;
    }
    s.DestroyTexture(colour, false);  // the GUI ids always go; the image too unless kept
    // The window's format is used so that ResolveFramebuffer can reach the swapchain image with
    // vkCmdCopyImage, which copies raw texels and converts nothing.
    s.CreateImage(width, height, VK_SAMPLE_COUNT_1_BIT, s.swapchainFormat, kColourUsage, &colour.image, &colour.memory);
    colour.view = s.CreateImageView(colour.image, s.swapchainFormat, VK_IMAGE_ASPECT_COLOR_BIT);
    colour.width = width;
    colour.height = height;
    // A new image has undefined content. A render target without a kept picture is marked, so that
    // StartDrawToFramebuffer clears it once; a kept one loses the mark, or that clear would wipe
    // the picture copied below.
    if (renderTarget && !keep) {
        s.freshFramebuffers.insert(id);
    } else if (keep) {
        s.freshFramebuffers.erase(id);
    }

    VkCommandBuffer cmd = s.BeginOneTimeCommands();
    // New images begin in the undefined layout. The copies, blits and clears in these methods name
    // the general layout, so each image is moved to it once, here.
    s.TransitionToGeneral(cmd, colour.image, VK_IMAGE_ASPECT_COLOR_BIT);
    if (keep) {
        s.FullBarrier(cmd);
        // Black goes in first because the blit may fill just a part of the new picture, and
        // because KeptPictureBlit may return no region at all. The barriers around the clear keep
        // it ahead of the blit.
        const VkClearColorValue black = {{0.0f, 0.0f, 0.0f, 1.0f}};
        const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vk.vkCmdClearColorImage(cmd, colour.image, VK_IMAGE_LAYOUT_GENERAL, &black, 1, &range);
        s.FullBarrier(cmd);
        if (auto region = KeptPictureBlit(oldWidth, oldHeight, width, height)) {
            // The region gives two corners for each side as x0, y0, x1, y1. Where source and
            // destination differ in size the blit scales, with linear filtering.
            VkImageBlit blit{};
            blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            blit.srcOffsets[0] = {region->src[0], region->src[1], 0};
            blit.srcOffsets[1] = {region->src[2], region->src[3], 1};
            blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            blit.dstOffsets[0] = {region->dst[0], region->dst[1], 0};
            blit.dstOffsets[1] = {region->dst[2], region->dst[3], 1};
            vk.vkCmdBlitImage(cmd, oldImage, VK_IMAGE_LAYOUT_GENERAL, colour.image, VK_IMAGE_LAYOUT_GENERAL, 1, &blit,
                              VK_FILTER_LINEAR);
        }
        s.FullBarrier(cmd);
    }

    // Skips null handles and nulls what it destroyed, so it can run on a record that has no such
    // image. The device has been idle since the wait above and the commands being recorded do not
    // use these images, so they can go at once.
    auto destroy = [&](VkImage& image, VkDeviceMemory& memory, VkImageView& view) {
        if (view != VK_NULL_HANDLE) {
            vk.vkDestroyImageView(s.device, view, nullptr);
        }
        if (image != VK_NULL_HANDLE) {
            vk.vkDestroyImage(s.device, image, nullptr);
            vk.vkFreeMemory(s.device, memory, nullptr);
        }
        image = VK_NULL_HANDLE;
        memory = VK_NULL_HANDLE;
        view = VK_NULL_HANDLE;
    };
    destroy(fb.mDepthImage, fb.mDepthMemory, fb.mDepthView);
    destroy(fb.mMsaaImage, fb.mMsaaMemory, fb.mMsaaView);
    destroy(fb.mMsaaDepthImage, fb.mMsaaDepthMemory, fb.mMsaaDepthView);
    // ReadPixelDepths copies out of this image, which needs the transfer source bit;
    // RecordPendingDepthClear clears it outside a pass, which needs the destination bit.
    if (hasDepth) {
        s.CreateImage(width, height, VK_SAMPLE_COUNT_1_BIT, VK_FORMAT_D32_SFLOAT,
                      VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                          VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                      &fb.mDepthImage,
                      &fb.mDepthMemory);
        fb.mDepthView = s.CreateImageView(fb.mDepthImage, VK_FORMAT_D32_SFLOAT, VK_IMAGE_ASPECT_DEPTH_BIT);
        s.TransitionToGeneral(cmd, fb.mDepthImage, VK_IMAGE_ASPECT_DEPTH_BIT);
    }
    if (samples > 1) {
        const auto count = static_cast<VkSampleCountFlagBits>(samples);
        // Copied from and to (a frame buffer copy, the samples around a changed area).
        s.CreateImage(width, height, count, s.swapchainFormat,
                      VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                          VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                      &fb.mMsaaImage, &fb.mMsaaMemory);
        fb.mMsaaView = s.CreateImageView(fb.mMsaaImage, s.swapchainFormat, VK_IMAGE_ASPECT_COLOR_BIT);
        s.TransitionToGeneral(cmd, fb.mMsaaImage, VK_IMAGE_ASPECT_COLOR_BIT);
        if (hasDepth) {
            // This depth is attached and, for a waiting clear under a limited pass, cleared as an
            // image; it is not copied from, so it has no transfer source bit.
            s.CreateImage(width, height, count, VK_FORMAT_D32_SFLOAT,
                          VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                          &fb.mMsaaDepthImage, &fb.mMsaaDepthMemory);
            fb.mMsaaDepthView = s.CreateImageView(fb.mMsaaDepthImage, VK_FORMAT_D32_SFLOAT, VK_IMAGE_ASPECT_DEPTH_BIT);
            s.TransitionToGeneral(cmd, fb.mMsaaDepthImage, VK_IMAGE_ASPECT_DEPTH_BIT);
        }
    }
    s.EndOneTimeCommands(cmd);
    if (keep) {
        // The blit recorded above reads the old image, so it may be destroyed only once those
        // commands have been ended.
        destroy(oldImage, oldMemory, oldView);
    }

    // The record changes this late because the early return and the test for a kept picture
    // compare with the old values.
    fb.mWidth = width;
    fb.mHeight = height;
    fb.mSamples = samples;
    fb.mHasDepth = hasDepth;
    fb.mRenderTarget = renderTarget;
    // The VkFramebuffer holds the views destroyed above, so it is replaced with them. For a frame
    // buffer that is no render target none is made, and EnsureFramebufferPass refuses to begin a
    // pass on it.
    if (fb.mFramebuffer != VK_NULL_HANDLE) {
        vk.vkDestroyFramebuffer(s.device, fb.mFramebuffer, nullptr);
        fb.mFramebuffer = VK_NULL_HANDLE;
    }
    fb.mRenderPass = VK_NULL_HANDLE;
    if (renderTarget) {
        fb.mRenderPass = s.GetRenderPass(samples, hasDepth);
        std::vector<VkImageView> attachments;
        // The order has to match the attachments of the pass from GetRenderPass. With one sample
        // it is colour, depth. With more it is multisampled colour, resolve target, depth, so a
        // 4-sample target with depth has three attachments and its depth is at index 2.
        if (samples == 1) {
            attachments.push_back(colour.view);
            if (hasDepth) {
                attachments.push_back(fb.mDepthView);
            }
        } else {
            attachments.push_back(fb.mMsaaView);
            attachments.push_back(colour.view);
            if (hasDepth) {
                attachments.push_back(fb.mMsaaDepthView);
            }
        }
        VkFramebufferCreateInfo fci{};
        fci.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
        fci.renderPass = fb.mRenderPass;
        fci.attachmentCount = static_cast<uint32_t>(attachments.size());
        fci.pAttachments = attachments.data();
        fci.width = width;
        fci.height = height;
        fci.layers = 1;
        VK_CHECK(vk.vkCreateFramebuffer(s.device, &fci, nullptr, &fb.mFramebuffer));
    }
    // ClearDepthRegion works with this height, which is otherwise set when a frame buffer is made
    // current; a resize of the current one has to update it too.
    if (s.currentFramebuffer == id) {
        s.currentHeight = static_cast<int32_t>(height);
    }
}

// Makes the frame buffer current for the clears and draws that follow. This happens even with no
// frame open; commands are prepared only inside a frame and for a render target. An unknown id
// leaves the earlier one current.
void GfxRenderingAPIVK::StartDrawToFramebuffer(int id, float noiseScale) {
    VulkanState& s = *mVk;
    if (!s.ValidFramebuffer(id)) {
        return;
    }
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(id)];
    s.currentHeight = static_cast<int32_t>(s.textures[fb.mTextureId].height);
    s.currentFramebuffer = id;
    // SubmitOffscreen and EndFrame walk this list to end and submit command buffers, so a second
    // entry for the same id is avoided.
    if (std::find(s.drawnFramebuffers.begin(), s.drawnFramebuffers.end(), id) == s.drawnFramebuffers.end()) {
        s.drawnFramebuffers.push_back(id);
    }
    // The reciprocal is kept: a scale of 2 is stored as 0.5. Zero means no change, which also
    // avoids the division, and ReadPixelDepths passes it for that reason.
    if (noiseScale != 0.0f) {
        s.noiseScale = 1.0f / noiseScale;
    }
    if (!s.frameBegun || !fb.mRenderTarget) {
        return;
    }
    // The render pass begins with the first draw or clear: a frame buffer made current and left
    // has commands (copies may ride on them) but no pass.
    s.PrepareFramebufferCommands(id);
    // Taken out of the set before the other tests, so the mark is used up by the first start
    // inside a frame whether or not a clear is recorded.
    const bool fresh = s.freshFramebuffers.erase(id) != 0;
    if (fresh && !kNoFreshClear && s.EnsureFramebufferPass(id)) {
        VkClearAttachment clear{};
        clear.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
        clear.colorAttachment = 0;
        clear.clearValue.color = {{0.0f, 0.0f, 0.0f, 1.0f}};
        // Vulkan wants the clear rectangle inside the pass's render area, so the pass's own area
        // is used rather than the picture's size.
        const VkClearRect rect{fb.mPassArea, 0, 1};
        s.vk.vkCmdClearAttachments(fb.mCommandBuffer, 1, &clear, 1, &rect);
    }
}

// Clears the current frame buffer to opaque black and its depth to 1.0, the far end. Colour is
// recorded at once and begins a pass if none is open; a whole depth clear merely sets a flag that
// RecordPendingDepthClear turns into commands later.
void GfxRenderingAPIVK::ClearFramebuffer(bool color, bool depth) {
    VulkanState& s = *mVk;
    if ((!color && !depth) || !s.ValidFramebuffer(s.currentFramebuffer)) {
        return;
    }
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(s.currentFramebuffer)];
    // The clear covers the pass's area: the whole picture unless the pass (begun, or the next one)
    // is limited to a changed area.
    const bool whole = fb.mInRenderPass ? CoversWhole(fb, fb.mPassArea) : !fb.mAreaLimited;
    // While a whole clear is waiting, one limited to an area adds nothing to it and is swallowed
    // as well. Outside a frame, or for a frame buffer that is no render target, the request is
    // dropped instead of being kept for later.
    if (depth && fb.mHasDepth && (fb.mDepthClearPending || whole)) {
        // A clear of the whole depth waits for its first use (and covers any later clear before).
        if (fb.mRenderTarget && s.frameBegun) {
            fb.mDepthClearPending = true;
        }
        depth = false;
    }
    // A depth-only clear of a whole picture ends here with the flag set, before
    // EnsureFramebufferPass could begin a pass for it.
    if (!color && !(depth && fb.mHasDepth)) {
        return;
    }
    if (!s.EnsureFramebufferPass(s.currentFramebuffer)) {
        return;
    }
    VkClearAttachment clears[2]{};
    uint32_t count = 0;
    if (color) {
        clears[count].aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
        clears[count].colorAttachment = 0;
        clears[count].clearValue.color = {{0.0f, 0.0f, 0.0f, 1.0f}};
        count++;
    }
    // Reached with depth still set only when the pass covers a part of the picture and no whole
    // clear is waiting.
    if (depth && fb.mHasDepth) {
        clears[count].aspectMask = VK_IMAGE_ASPECT_DEPTH_BIT;
        clears[count].clearValue.depthStencil = {1.0f, 0};
        count++;
    }
    if (count == 0) {
        return;
    }
    const VkClearRect rect{fb.mPassArea, 0, 1};
    s.vk.vkCmdClearAttachments(fb.mCommandBuffer, count, clears, 1, &rect);
}

// Clears colour alone; the depth and a waiting depth clear stay as they are. The result tells the
// caller whether a clear was recorded: it is false for the window, for an unknown frame buffer and
// when no pass can be begun.
bool GfxRenderingAPIVK::ClearFramebufferColor(float red, float green, float blue, float alpha) {
    VulkanState& s = *mVk;
    if (s.currentFramebuffer == 0 || !s.ValidFramebuffer(s.currentFramebuffer)) {
        return false;
    }
    if (!s.EnsureFramebufferPass(s.currentFramebuffer)) {
        return false;
    }
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(s.currentFramebuffer)];
    VkClearAttachment clear{};
    clear.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    clear.colorAttachment = 0;
    clear.clearValue.color = {{red, green, blue, alpha}};
    const VkClearRect rect{fb.mPassArea, 0, 1};
    s.vk.vkCmdClearAttachments(fb.mCommandBuffer, 1, &clear, 1, &rect);
    return true;
}

// Sets the depth inside a rectangle of the current frame buffer to 1.0. Unlike a whole clear it is
// not put off, so it begins a pass if none is open.
void GfxRenderingAPIVK::ClearDepthRegion(int x, int y, int width, int height) {
    VulkanState& s = *mVk;
    if (!s.ValidFramebuffer(s.currentFramebuffer)) {
        return;
    }
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(s.currentFramebuffer)];
    // The waiting clear is tested before EnsureFramebufferPass, so a region it already covers does
    // not begin a pass.
    if (!fb.mHasDepth || fb.mDepthClearPending || !s.EnsureFramebufferPass(s.currentFramebuffer)) {
        return;  // a pending clear of the whole depth covers the region
    }
    const auto r = ClipDepthClear(x, y, width, height, s.currentHeight, fb.mWidth, fb.mHeight);
    if (!r) {
        return;
    }
    // Within the render pass's area.
    const int64_t x0 = std::max<int64_t>(r->x, fb.mPassArea.offset.x), y0 = std::max<int64_t>(r->y, fb.mPassArea.offset.y);
    // The end corners are added up in 64 bits so that offset plus extent cannot wrap. With a pass
    // area from x = 100 to 200 and a region from 150 to 250, x0 is 150 and x1 is 200, and 50
    // columns are cleared.
    const int64_t x1 = std::min<int64_t>(int64_t{r->x} + r->width, int64_t{fb.mPassArea.offset.x} + fb.mPassArea.extent.width);
    const int64_t y1 = std::min<int64_t>(int64_t{r->y} + r->height, int64_t{fb.mPassArea.offset.y} + fb.mPassArea.extent.height);
    // Region and pass area may not overlap; the differences would then wrap to huge unsigned
    // extents below.
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    VkClearAttachment clear{};
    clear.aspectMask = VK_IMAGE_ASPECT_DEPTH_BIT;
    clear.clearValue.depthStencil = {1.0f, 0};
    const VkClearRect rect{{{static_cast<int32_t>(x0), static_cast<int32_t>(y0)},
                            {static_cast<uint32_t>(x1 - x0), static_cast<uint32_t>(y1 - y0)}},
                           0, 1};
    s.vk.vkCmdClearAttachments(fb.mCommandBuffer, 1, &clear, 1, &rect);
}

// Copies a rectangle between two pictures, scaling it where the sizes differ. It is recorded in
// the source's command buffer, behind its draws, so a source without commands in this frame copies
// nothing. Corners given in reverse order mirror the picture, as vkCmdBlitImage defines.
void GfxRenderingAPIVK::CopyFramebufferRegion(int destination, int source, int srcX0, int srcY0, int srcX1,
                                              int srcY1, int dstX0, int dstY0, int dstX1, int dstY1) {
    VulkanState& s = *mVk;
    VulkanDispatch& vk = s.vk;
    if (!s.frameBegun || !s.ValidFramebuffer(destination) || !s.ValidFramebuffer(source)) {
        return;
    }
    FramebufferRecord& src = s.framebuffers[static_cast<size_t>(source)];
    const TextureRecord& from = s.textures[src.mTextureId];
    const TextureRecord& to = s.textures[s.framebuffers[static_cast<size_t>(destination)].mTextureId];
    if (from.image == VK_NULL_HANDLE || to.image == VK_NULL_HANDLE || src.mCommandBuffer == VK_NULL_HANDLE) {
        return;
    }
    // The corners stay inside both pictures.
    VkImageBlit blit{};
    blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    blit.srcOffsets[0] = {ClampTo(srcX0, from.width), ClampTo(srcY0, from.height), 0};
    blit.srcOffsets[1] = {ClampTo(srcX1, from.width), ClampTo(srcY1, from.height), 1};
    blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    blit.dstOffsets[0] = {ClampTo(dstX0, to.width), ClampTo(dstY0, to.height), 0};
    blit.dstOffsets[1] = {ClampTo(dstX1, to.width), ClampTo(dstY1, to.height), 1};
    // A rectangle that is empty, or became empty by the clamping, is turned away before the pass
    // is interrupted. For example, x from 330 to 400 in a 320 wide source gives 320 and 320.
    if (blit.srcOffsets[0].x == blit.srcOffsets[1].x || blit.srcOffsets[0].y == blit.srcOffsets[1].y ||
        blit.dstOffsets[0].x == blit.dstOffsets[1].x || blit.dstOffsets[0].y == blit.dstOffsets[1].y) {
        return;
    }
    const bool wasInPass = src.mInRenderPass;
    EndRenderPass(vk, src);
    s.FullBarrier(src.mCommandBuffer);
    vk.vkCmdBlitImage(src.mCommandBuffer, from.image, VK_IMAGE_LAYOUT_GENERAL, to.image, VK_IMAGE_LAYOUT_GENERAL, 1,
                      &blit, VK_FILTER_NEAREST);
    s.FullBarrier(src.mCommandBuffer);
    s.stats.copies++;
    // The draws that follow expect the pass they were in, so it is begun again, but only if this
    // copy ended it.
    if (wasInPass) {
        s.BeginFramebufferPass(source);
    }
}

// Copies the top left width by height pixels without scaling. The commands go into the buffer of
// the frame buffer named by recording, which need be neither source nor destination, so the copy
// falls behind what that one has drawn so far.
void GfxRenderingAPIVK::CopyFramebuffer(int recording, int destination, int source, int width, int height) {
    VulkanState& s = *mVk;
    VulkanDispatch& vk = s.vk;
    // Counted before the checks, so requests that are turned away are in the number as well.
    s.stats.copies++;
    if (!s.ValidFramebuffer(recording) || !s.ValidFramebuffer(destination) || !s.ValidFramebuffer(source) ||
        !s.frameBegun || width <= 0 || height <= 0) {
        return;
    }
    FramebufferRecord& dst = s.framebuffers[static_cast<size_t>(destination)];
    FramebufferRecord& src = s.framebuffers[static_cast<size_t>(source)];
    const TextureRecord& from = s.textures[src.mTextureId];
    const TextureRecord& to = s.textures[dst.mTextureId];
    if (from.image == VK_NULL_HANDLE || to.image == VK_NULL_HANDLE) {
        return;
    }
    s.BeginFramebufferPass(recording);
    FramebufferRecord& rec = s.framebuffers[static_cast<size_t>(recording)];
    EndRenderPass(vk, rec);
    VkCommandBuffer cmd = rec.mCommandBuffer;
    s.FullBarrier(cmd);
    VkImageCopy copy{};
    copy.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    // The smallest of both pictures and the request wins, so the copy stays inside both images.
    // The casts are sound because sizes of zero or less returned above.
    copy.extent = {std::min({from.width, to.width, static_cast<uint32_t>(width)}),
                   std::min({from.height, to.height, static_cast<uint32_t>(height)}), 1};
    vk.vkCmdCopyImage(cmd, from.image, VK_IMAGE_LAYOUT_GENERAL, to.image, VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
    // Later draws go to the destination's multisampled image, and the end of their pass resolves
    // it over the single-sample picture. Without this second copy that resolve would bring back
    // the old content. vkCmdCopyImage needs equal sample counts, hence the test.
    if (src.mSamples > 1 && src.mSamples == dst.mSamples && src.mMsaaImage != VK_NULL_HANDLE &&
        dst.mMsaaImage != VK_NULL_HANDLE && from.width == to.width && from.height == to.height) {
        copy.extent = {from.width, from.height, 1};
        vk.vkCmdCopyImage(cmd, src.mMsaaImage, VK_IMAGE_LAYOUT_GENERAL, dst.mMsaaImage, VK_IMAGE_LAYOUT_GENERAL, 1,
                          &copy);
    }
    s.FullBarrier(cmd);
    // A pass is left open on the recording frame buffer whether or not it had one before the call.
    s.BeginFramebufferPass(recording);
}

// Limits the next passes of an off-screen frame buffer to a rectangle, until a call with an empty
// size lifts the limit. The steps depend on their order: the old ring goes back first, then the
// area changes, then the samples around the new area are saved.
void GfxRenderingAPIVK::SetChangedArea(int id, int x, int y, int width, int height) {
    VulkanState& s = *mVk;
    if (id <= 0 || !s.ValidFramebuffer(id)) {
        return;
    }
    RestoreRing(id);
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(id)];
    if (width <= 0 || height <= 0) {
        // A pass already begun keeps its area; it is lifted for the next one.
        fb.mAreaLimited = false;
        return;
    }
    // The next pass covers only the area: one begun already ends here (its content is loaded again).
    EndRenderPass(s.vk, fb);
    const TextureRecord& colour = s.textures[fb.mTextureId];
    // Clips the rectangle to the picture, whose size comes from the colour texture.
    const VulkanPixelRect r = ClipScissor(x, y, width, height, colour.width, colour.height,
                                          static_cast<int32_t>(colour.height));
    fb.mAreaLimited = true;
    // A rectangle clipped away entirely still becomes one pixel, since a render area needs a size
    // above zero.
    fb.mChangedArea = {{r.x, r.y}, {std::max(r.width, 1u), std::max(r.height, 1u)}};
    // That one pixel may lie past the edge: offset 320 plus width 1 in a 320 wide picture gives
    // 321, and the limit is dropped. A negative offset becomes a huge unsigned number and ends the
    // same way.
    if (static_cast<uint64_t>(fb.mChangedArea.offset.x) + fb.mChangedArea.extent.width > fb.mWidth ||
        static_cast<uint64_t>(fb.mChangedArea.offset.y) + fb.mChangedArea.extent.height > fb.mHeight) {
        fb.mAreaLimited = false;
        return;
    }
    SaveRing(id);
}

// Begins the pass on demand and tells whether one is open. It returns false outside a frame or for
// a frame buffer that is no render target, and callers must then record nothing. The id is used as
// an index without a check.
bool VulkanState::EnsureFramebufferPass(int id) {
    FramebufferRecord& fb = framebuffers[static_cast<size_t>(id)];
    if (!fb.mInRenderPass && frameBegun && fb.mRenderTarget) {
        BeginFramebufferPass(id);
    }
    return fb.mInRenderPass;
}

// Turns the flag set by ClearFramebuffer into commands. It has to run before anything that uses
// the depth, as ReadPixelDepths does; without a waiting clear, or with no frame open, it does
// nothing and the flag stays as it is.
void VulkanState::RecordPendingDepthClear(int id) {
    FramebufferRecord& fb = framebuffers[static_cast<size_t>(id)];
    if (!fb.mDepthClearPending || !frameBegun) {
        return;
    }
    fb.mDepthClearPending = false;
    const VkRect2D whole{{0, 0}, {fb.mWidth, fb.mHeight}};
    // In a pass over the whole picture the clear can be recorded right there, without ending the
    // pass. With a 100x50 area in a 320x240 picture this test fails, because vkCmdClearAttachments
    // could reach only those 100x50 pixels.
    if (EnsureFramebufferPass(id) && CoversWhole(fb, fb.mPassArea)) {
        VkClearAttachment clear{};
        clear.aspectMask = VK_IMAGE_ASPECT_DEPTH_BIT;
        clear.clearValue.depthStencil = {1.0f, 0};
        const VkClearRect rect{whole, 0, 1};
        vk.vkCmdClearAttachments(fb.mCommandBuffer, 1, &clear, 1, &rect);
        return;
    }
    // A pass over part of the picture cannot clear the rest: the image is cleared outside it.
    const VkImage image = fb.mSamples > 1 ? fb.mMsaaDepthImage : fb.mDepthImage;
    if (image == VK_NULL_HANDLE) {
        return;
    }
    const bool wasInPass = fb.mInRenderPass;
    // Makes sure there is a command buffer even when no pass could be begun above.
    PrepareFramebufferCommands(id);
    EndRenderPass(vk, fb);
    FullBarrier(fb.mCommandBuffer);
    const VkClearDepthStencilValue far{1.0f, 0};
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    vk.vkCmdClearDepthStencilImage(fb.mCommandBuffer, image, VK_IMAGE_LAYOUT_GENERAL, &far, 1, &range);
    FullBarrier(fb.mCommandBuffer);
    // The draw that asked for the depth still needs its pass, so the one interrupted here is begun
    // again over the same limited area.
    if (wasInPass) {
        BeginFramebufferPass(id);
    }
}

// The software driver writes some samples of the pixels just outside a scissor's edge (those of
// draws that cross the edge, not of draws that end on it). A multisampled picture drawn over in
// part keeps the samples of a ring of pixels around its area, and gets them back when the area is
// lifted, so that a later resolve over those pixels shows the picture as it was. The ring is kept
// in a store of a few rows (SampleRing.h), not in a second picture of the whole size.
void GfxRenderingAPIVK::SaveRing(int id) {
    VulkanState& s = *mVk;
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(id)];
    // Emptied before the tests, so that an early return leaves nothing for RestoreRing to put
    // back.
    fb.mRing.clear();
    if (fb.mSamples < 2 || fb.mMsaaImage == VK_NULL_HANDLE || !s.frameBegun) {
        return;
    }
    // Each picture gets its store the first time it needs one and keeps using it.
    if (fb.mRingStore < 0) {
        const int created = CreateFramebuffer();
        // CreateFramebuffer appends to the table and may move it, so fb is no longer valid from
        // here on; the record is looked up by its id again.
        s.framebuffers[static_cast<size_t>(id)].mRingStore = created;
    }
    const int storeId = s.framebuffers[static_cast<size_t>(id)].mRingStore;
    const uint32_t w = s.framebuffers[static_cast<size_t>(id)].mWidth;
    const uint32_t h = s.framebuffers[static_cast<size_t>(id)].mHeight;
    const uint32_t samples = s.framebuffers[static_cast<size_t>(id)].mSamples;
    // The store's size follows from the picture's size and not from the area, so an area that
    // moves about does not make a new store, with the device wait that would cost.
    const uint32_t storeW = SampleRingStoreWidth(w, h), storeH = SampleRingStoreHeight(h);
    // The store is neither a render target nor has it depth; it is only copied to and from. It has
    // the picture's sample count because vkCmdCopyImage demands equal counts.
    UpdateFramebufferParameters(storeId, storeW, storeH, samples, false, false, false, false);
    FramebufferRecord& src = s.framebuffers[static_cast<size_t>(id)];
    const FramebufferRecord& store = s.framebuffers[static_cast<size_t>(storeId)];
    // If the store did not come out in the expected shape nothing is saved, and the empty ring
    // makes the later restore a no-op.
    if (store.mMsaaImage == VK_NULL_HANDLE || store.mSamples != samples || store.mWidth != storeW ||
        store.mHeight != storeH) {
        return;
    }
    for (const SampleRingPiece& p :
         SampleRingPieces(static_cast<int>(w), static_cast<int>(h), src.mChangedArea.offset.x,
                          src.mChangedArea.offset.y, static_cast<int>(src.mChangedArea.extent.width),
                          static_cast<int>(src.mChangedArea.extent.height))) {
        VkImageCopy c{};
        c.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        c.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        // The end corners x1 and y1 are exclusive: a piece from x0 = 99 to x1 = 100 is one pixel
        // wide.
        c.srcOffset = {p.x0, p.y0, 0};
        c.dstOffset = {p.storeX, p.storeY, 0};
        c.extent = {static_cast<uint32_t>(p.x1 - p.x0), static_cast<uint32_t>(p.y1 - p.y0), 1};
        src.mRing.push_back(c);
    }
    if (src.mRing.empty()) {
        return;
    }
    // Size and samples at the time of saving; RestoreRing compares them before it trusts the
    // offsets.
    src.mRingShape[0] = w;
    src.mRingShape[1] = h;
    src.mRingShape[2] = samples;
    // Gives the frame buffer a command buffer without beginning a pass, which the copy could not
    // be recorded in. SetChangedArea has ended any open one before calling this.
    s.PrepareFramebufferCommands(id);
    VkCommandBuffer cmd = s.framebuffers[static_cast<size_t>(id)].mCommandBuffer;
    const std::vector<VkImageCopy>& ring = s.framebuffers[static_cast<size_t>(id)].mRing;
    s.FullBarrier(cmd);
    s.vk.vkCmdCopyImage(cmd, s.framebuffers[static_cast<size_t>(id)].mMsaaImage, VK_IMAGE_LAYOUT_GENERAL,
                        s.framebuffers[static_cast<size_t>(storeId)].mMsaaImage, VK_IMAGE_LAYOUT_GENERAL,
                        static_cast<uint32_t>(ring.size()), ring.data());
    s.FullBarrier(cmd);
}

// The reverse of SaveRing: copies the saved samples from the store back into the multisampled
// picture, behind the draws made with the limited area.
void GfxRenderingAPIVK::RestoreRing(int id) {
    VulkanState& s = *mVk;
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(id)];
    // The list is moved out before the tests, so a ring is put back at most once, and one that
    // cannot be put back is dropped.
    std::vector<VkImageCopy> back = std::move(fb.mRing);
    fb.mRing.clear();
    if (back.empty() || fb.mRingStore < 0 || fb.mCommandBuffer == VK_NULL_HANDLE || !s.frameBegun) {
        return;
    }
    const FramebufferRecord& store = s.framebuffers[static_cast<size_t>(fb.mRingStore)];
    // A picture re-made at another size or samples since has lost what the ring kept.
    if (store.mMsaaImage == VK_NULL_HANDLE || fb.mMsaaImage == VK_NULL_HANDLE || fb.mRingShape[0] != fb.mWidth ||
        fb.mRingShape[1] != fb.mHeight || fb.mRingShape[2] != fb.mSamples || store.mSamples != fb.mSamples) {
        return;
    }
    // Swapping the offsets turns each saved copy around: picture (99, 10) to store (0, 0) becomes
    // store (0, 0) to picture (99, 10), with the same extent.
    for (VkImageCopy& c : back) {
        std::swap(c.srcOffset, c.dstOffset);
    }
    // The pass ends first: its resolve covers only the area.
    EndRenderPass(s.vk, fb);
    s.FullBarrier(fb.mCommandBuffer);
    s.vk.vkCmdCopyImage(fb.mCommandBuffer, store.mMsaaImage, VK_IMAGE_LAYOUT_GENERAL, fb.mMsaaImage,
                        VK_IMAGE_LAYOUT_GENERAL, static_cast<uint32_t>(back.size()), back.data());
    s.FullBarrier(fb.mCommandBuffer);
}

// Copies the source's single-sample picture to the destination pixel for pixel. Sizes must be
// equal, because vkCmdCopyImage cannot scale; otherwise nothing is recorded.
void GfxRenderingAPIVK::ResolveFramebuffer(int destination, int source) {
    VulkanState& s = *mVk;
    VulkanDispatch& vk = s.vk;
    s.stats.resolves++;
    if (!s.frameBegun || !s.ValidFramebuffer(destination) || !s.ValidFramebuffer(source)) {
        return;
    }
    FramebufferRecord& src = s.framebuffers[static_cast<size_t>(source)];
    const TextureRecord& from = s.textures[src.mTextureId];
    const TextureRecord& to = s.textures[s.framebuffers[static_cast<size_t>(destination)].mTextureId];
    if (from.width != to.width || from.height != to.height || from.image == VK_NULL_HANDLE ||
        to.image == VK_NULL_HANDLE) {
        return;
    }
    VkCommandBuffer cmd;
    // For the window the copy goes into the window's commands. EndFrame ends the source's pass and
    // puts its commands earlier in the batch, so the samples are resolved by the time this copy
    // runs.
    if (destination == 0) {
        // The copy goes outside a render pass; none is begun for it alone.
        s.PrepareFramebufferCommands(0);
        EndRenderPass(vk, s.framebuffers[0]);
        cmd = s.framebuffers[0].mCommandBuffer;
    } else {
        if (src.mCommandBuffer == VK_NULL_HANDLE) {
            return;
        }
        // Ending the source's pass is what resolves its samples into the image copied below, so it
        // must come before the copy.
        EndRenderPass(vk, src);
        cmd = src.mCommandBuffer;
    }
    // The multisample resolve itself happened at the end of the source's render pass.
    s.FullBarrier(cmd);
    VkImageCopy copy{};
    copy.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.extent = {from.width, from.height, 1};
    vk.vkCmdCopyImage(cmd, from.image, VK_IMAGE_LAYOUT_GENERAL, to.image, VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
    s.FullBarrier(cmd);
    s.freshFramebuffers.erase(destination);  // every pixel written: no first-draw clear after it
}

// Replaces the picture from CPU memory through one-time commands of its own, not those of the
// frame buffer. rgba8 must hold width * height * 4 bytes, packed. An unknown id throws
// std::out_of_range from at().
void GfxRenderingAPIVK::WriteFramebufferPixels(int id, uint32_t width, uint32_t height, const uint8_t* rgba8) {
    VulkanState& s = *mVk;
    VulkanDispatch& vk = s.vk;
    FramebufferRecord& fb = s.framebuffers.at(static_cast<size_t>(id));
    const TextureRecord& colour = s.textures[fb.mTextureId];
    if (colour.image == VK_NULL_HANDLE || width == 0 || height == 0) {
        return;
    }
    const VkDeviceSize size = static_cast<VkDeviceSize>(width) * height * 4;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    void* mapped = nullptr;
    // Host-coherent memory makes the CPU's writes visible to the device without an explicit flush.
    s.CreateBuffer(size, VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                   VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, &buffer, &memory,
                   &mapped);
    auto* out = static_cast<uint8_t*>(mapped);
    // The image stores blue first while the input has red first, so the bytes 10, 20, 30, 255 are
    // written as 30, 20, 10, 255.
    if (s.swapchainFormat == VK_FORMAT_B8G8R8A8_UNORM) {
        for (VkDeviceSize i = 0; i < size; i += 4) {
            out[i] = rgba8[i + 2];
            out[i + 1] = rgba8[i + 1];
            out[i + 2] = rgba8[i];
            out[i + 3] = rgba8[i + 3];
        }
    } else {
        std::memcpy(out, rgba8, size);
    }
    VkCommandBuffer cmd = s.BeginOneTimeCommands();
    s.FullBarrier(cmd);
    // Rows keep the caller's width; what lies past the colour texture is not written.
    VkBufferImageCopy region{};
    region.bufferRowLength = width;
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {std::min(width, colour.width), std::min(height, colour.height), 1};
    vk.vkCmdCopyBufferToImage(cmd, buffer, colour.image, VK_IMAGE_LAYOUT_GENERAL, 1, &region);
    s.FullBarrier(cmd);
    s.EndOneTimeCommands(cmd);
    // The buffer is the source of the copy, so it is released only after the commands that read it
    // have been ended.
    vk.vkUnmapMemory(s.device, memory);
    vk.vkDestroyBuffer(s.device, buffer, nullptr);
    vk.vkFreeMemory(s.device, memory, nullptr);
    // The picture now has content; a clear at its first use would wipe it.
    s.freshFramebuffers.erase(id);
}

// Reads the depth under a set of points with a single blocking submit for the whole set. With no
// frame open, no points or an unknown id the map comes back empty; without a depth image or
// commands in this frame each point gets 0.
DepthPointMap GfxRenderingAPIVK::ReadPixelDepths(int id, const std::set<DepthPoint>& points) {
    VulkanState& s = *mVk;
    VulkanDispatch& vk = s.vk;
    DepthPointMap result;
    if (!s.ValidFramebuffer(id) || points.empty() || !s.frameBegun) {
        return result;
    }
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(id)];
    if (fb.mDepthImage == VK_NULL_HANDLE || fb.mCommandBuffer == VK_NULL_HANDLE) {
        for (const DepthPoint& p : points) {
            result[p] = 0;
        }
        return result;
    }
    // A clear still waiting has to be recorded first, or the copy would read the old depth. It may
    // begin a pass, which is why wasInPass is taken after it.
    s.RecordPendingDepthClear(id);
    s.EnsureReadbackBuffer(s.readback, 4 * points.size());
    const bool wasInPass = fb.mInRenderPass;
    EndRenderPass(vk, fb);
    s.FullBarrier(fb.mCommandBuffer);
    std::vector<VkBufferImageCopy> regions;
    regions.reserve(points.size());
    const auto W = static_cast<int64_t>(fb.mWidth), H = static_cast<int64_t>(fb.mHeight);
    for (const DepthPoint& p : points) {
        VkBufferImageCopy region{};
        // Each point takes one 4-byte float, and the size before push_back is its index: the third
        // point lies at byte 8.
        region.bufferOffset = 4 * regions.size();
        region.imageSubresource = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 0, 1};
        const auto x = std::clamp<int64_t>(static_cast<int64_t>(p.first), 0, W - 1);
        // Points count y from the bottom, the image from the top. In a 240 high picture y = 0
        // reads row 239 and y = 239 reads row 0; y = 300 would give -61 and is clamped to row 0.
        const auto y = std::clamp<int64_t>(static_cast<int64_t>(static_cast<float>(H - 1) - p.second), 0, H - 1);
        region.imageOffset = {static_cast<int32_t>(x), static_cast<int32_t>(y), 0};
        region.imageExtent = {1, 1, 1};
        regions.push_back(region);
    }
    vk.vkCmdCopyImageToBuffer(fb.mCommandBuffer, fb.mDepthImage, VK_IMAGE_LAYOUT_GENERAL, s.readback.buffer,
                              static_cast<uint32_t>(regions.size()), regions.data());
    s.FullBarrier(fb.mCommandBuffer);
    s.SubmitForReadback(id);
    const auto* depths = static_cast<const float*>(s.MapReadback(s.readback));
    // The set is walked in the same order as when the regions were built, so the running index
    // finds each point's value. A depth of 0.5 gives 32766 and 1.0 gives 65532.
    size_t i = 0;
    for (const DepthPoint& p : points) {
        // Truncated to an integer, its low 16 bits kept (a sample past 1.0 or not a number, as a
        // multisampled picture's copy may give, is defined too).
        result[p] = static_cast<uint16_t>(Vev::TruncToInt32(depths[i++] * 65532.0f));
    }
    // SubmitForReadback took the command buffer and removed the id from the drawn list; this gives
    // the frame buffer both again. The pass itself waits for the next draw, and the noise scale is
    // left alone.
    if (wasInPass) {
        StartDrawToFramebuffer(id, 0.0f);
    }
    return result;
}

// Gives the GUI an id for the colour texture, or 0 for an unknown frame buffer.
// UpdateFramebufferParameters drops these ids when it remakes the images, so callers should ask
// again rather than keep one across a resize.
uintptr_t GfxRenderingAPIVK::GetFramebufferTexture(int id) {
    VulkanState& s = *mVk;
    if (!s.ValidFramebuffer(id)) {
        return 0;
    }
    return s.GuiTextureHandle(s.textures[s.framebuffers[static_cast<size_t>(id)].mTextureId], false);
}

uintptr_t GfxRenderingAPIVK::GetFramebufferDisplayTexture(int id) {
    VulkanState& s = *mVk;
    if (!s.ValidFramebuffer(id)) {
        return 0;
    }
    return s.GuiTextureHandle(s.textures[s.framebuffers[static_cast<size_t>(id)].mTextureId], true);
}

// Makes unit 0 the active unit and puts the colour texture there. The unit holds an index into
// textures, not a Vulkan handle, so the binding still names the right record after a resize
// remakes its image.
void GfxRenderingAPIVK::BindFramebufferTexture(int id) {
    VulkanState& s = *mVk;
    if (!s.ValidFramebuffer(id)) {
        return;
    }
    s.activeUnit = 0;
    s.unitTextures[0] = s.framebuffers[static_cast<size_t>(id)].mTextureId;
}

}  // namespace Fast

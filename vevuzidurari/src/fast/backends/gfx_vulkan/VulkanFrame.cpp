// The frame cycle: Init, StartFrame, the early submission of off-screen work, EndFrame with its
// submission and present, the window's picture read back one frame late, and the statistics.
// Main thread only. Three frames are in flight; a frame's work goes into the command buffers of
// slot frameIndex and is submitted in one batch at EndFrame: uploads first, then the frame buffers
// in ascending id, then the window's.
//
// A frame buffer's render pass begins with its first draw or clear, not when it is made current,
// and a clear of the whole depth is recorded only before the first draw or depth read that uses it
// (OpenGL waits the same way): a screen a list leaves at its start, or the window's depth under a
// copied picture, costs no pass (a pass on a software driver wakes every raster thread and ends in
// a multisample resolve). A waiting clear met by a pass over only a changed area clears the depth
// image outside the pass (VulkanFramebuffers.DepthClearsWaitForTheirFirstUse).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "VulkanLog.h"
#include "VulkanState.h"
#include "fast/FrameCapture.h"
#include "fast/GfxRenderingAPIVK.h"
#include "fast/Interpreter.h"
#include "fast/VulkanErrors.h"
#include "vev/platform/Platform.h"

namespace Fast {

namespace {

const bool kStats = Vev::Platform::EnvironmentHas("PORT_VK_STATS");
const bool kCacheTrace = kStats || Vev::Platform::EnvironmentHas("PORT_TRACE_PACING") ||
                         Vev::Platform::EnvironmentHas("PORT_TRACE_SHADERS");

}  // namespace

bool VulkanStatsEnabled() {
    return kStats;
}

bool VulkanCacheTraceEnabled() {
    return kCacheTrace;
}

double VulkanNowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void GfxRenderingAPIVK::Init() {
    VulkanState& s = *mVk;
    SetVulkanMainThread(std::this_thread::get_id());
    if (s.device == VK_NULL_HANDLE) {
        VEV_VK_LOG(spdlog::level::critical, "Vulkan: the device could not be created (see the errors above)");
        // Ends the program in the way that makes the next start use OpenGL (no abort, which would
        // repeat at every start).
        throw VulkanFatalError("The Vulkan device could not be created.");
    }
    s.textures.assign(1, TextureRecord{});
    TextureRecord colour;
    colour.sampler = s.GetSampler(true, 0, 0);
    s.textures.push_back(colour);
    FramebufferRecord screen;
    screen.mTextureId = 1;
    screen.mSamples = 1;
    s.framebuffers.assign(1, screen);
    s.CreateSwapchainFramebuffers();
    s.textures[1].external = true;
}

void GfxRenderingAPIVK::OnResize() {
    mVk->swapchainDirty = true;
}

void GfxRenderingAPIVK::StartFrame() {
    mVk->noiseFrame = NextNoiseFrame(mVk->noiseFrame);
}

void GfxRenderingAPIVK::FinishRender() {
    mVk->SubmitOffscreen();
}

void GfxRenderingAPIVK::SubmitOffscreen() {
    mVk->SubmitOffscreen();
}

void GfxRenderingAPIVK::AfterFrame() {}

void GfxRenderingAPIVK::EndFrame() {
    mVk->EndFrame();
}

void VulkanState::SubmitOffscreen() {
    if (!frameBegun) {
        return;
    }
    std::vector<VkCommandBuffer> list;
    if (uploadCmd != VK_NULL_HANDLE) {
        VK_CHECK(vk.vkEndCommandBuffer(uploadCmd));
        list.push_back(uploadCmd);
        uploadCmd = VK_NULL_HANDLE;
    }
    std::sort(drawnFramebuffers.begin(), drawnFramebuffers.end());
    std::vector<int32_t> kept;
    for (int32_t id : drawnFramebuffers) {
        FramebufferRecord& fb = framebuffers[static_cast<size_t>(id)];
        if (id == 0 || fb.mCommandBuffer == VK_NULL_HANDLE) {
            kept.push_back(id);
            continue;
        }
        if (fb.mInRenderPass) {
            vk.vkCmdEndRenderPass(fb.mCommandBuffer);
        }
        VK_CHECK(vk.vkEndCommandBuffer(fb.mCommandBuffer));
        list.push_back(fb.mCommandBuffer);
        fb.mCommandBuffer = VK_NULL_HANDLE;
        fb.mInRenderPass = false;
    }
    drawnFramebuffers = std::move(kept);
    if (list.empty()) {
        return;
    }
    FrameSlot& slot = CurrentSlot();
    if (slot.earlySubmitted) {
        VK_CHECK(vk.vkWaitForFences(device, 1, &slot.earlyFence, VK_TRUE, UINT64_MAX));
        VK_CHECK(vk.vkResetFences(device, 1, &slot.earlyFence));
    }
    VkSubmitInfo si{};
    si.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    si.commandBufferCount = static_cast<uint32_t>(list.size());
    si.pCommandBuffers = list.data();
    VK_CHECK(vk.vkQueueSubmit(queue, 1, &si, slot.earlyFence));
    slot.earlySubmitted = true;
}

void VulkanState::EndFrame() {
    if (!frameBegun) {
        frameEndedUncaptured = true;  // nothing drawn or presented: no picture of this frame
        return;
    }
    std::vector<VkCommandBuffer> list;
    if (uploadCmd != VK_NULL_HANDLE) {
        VK_CHECK(vk.vkEndCommandBuffer(uploadCmd));
        list.push_back(uploadCmd);
        uploadCmd = VK_NULL_HANDLE;
    }
    std::sort(drawnFramebuffers.begin(), drawnFramebuffers.end());
    for (int32_t id : drawnFramebuffers) {
        FramebufferRecord& fb = framebuffers[static_cast<size_t>(id)];
        if (id == 0 || fb.mCommandBuffer == VK_NULL_HANDLE) {
            continue;
        }
        if (fb.mInRenderPass) {
            vk.vkCmdEndRenderPass(fb.mCommandBuffer);
            fb.mInRenderPass = false;
        }
        VK_CHECK(vk.vkEndCommandBuffer(fb.mCommandBuffer));
        list.push_back(fb.mCommandBuffer);
    }
    PrepareFramebufferCommands(0);  // no pass when nothing was drawn into the window
    FramebufferRecord& screen = framebuffers[0];
    if (screen.mInRenderPass) {
        vk.vkCmdEndRenderPass(screen.mCommandBuffer);
        screen.mInRenderPass = false;
    }
    const VkImage image = swapchainImages[imageIndex];
    // The swapchain may have been rebuilt smaller since the capture was asked for.
    captureWidth = std::min(captureWidth, swapchainExtent.width);
    captureHeight = std::min(captureHeight, swapchainExtent.height);
    if (captureRequested && !gSkipScreenCapture && captureWidth > 0 && captureHeight > 0) {
        EnsureReadbackBuffer(screenReadback, static_cast<VkDeviceSize>(captureWidth) * captureHeight * 4);
        FullBarrier(screen.mCommandBuffer);
        VkBufferImageCopy region{};
        region.bufferOffset = 0;
        region.bufferRowLength = 0;  // rows packed
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageOffset = {0, 0, 0};
        region.imageExtent = {captureWidth, captureHeight, 1};
        vk.vkCmdCopyImageToBuffer(screen.mCommandBuffer, image, VK_IMAGE_LAYOUT_GENERAL, screenReadback.buffer, 1,
                                  &region);
        captureRequested = false;
        capturePending = true;
        captureSlot = frameIndex;
        frameEndedUncaptured = false;
    } else {
        frameEndedUncaptured = true;
    }
    VkImageMemoryBarrier toPresent{};
    toPresent.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    toPresent.srcAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    toPresent.dstAccessMask = 0;
    toPresent.oldLayout = VK_IMAGE_LAYOUT_GENERAL;
    toPresent.newLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    toPresent.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    toPresent.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    toPresent.image = image;
    toPresent.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vk.vkCmdPipelineBarrier(screen.mCommandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                            VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0, nullptr, 0, nullptr, 1, &toPresent);
    VK_CHECK(vk.vkEndCommandBuffer(screen.mCommandBuffer));
    list.push_back(screen.mCommandBuffer);

    FrameSlot& slot = CurrentSlot();
    const VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
    VkSubmitInfo si{};
    si.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    si.waitSemaphoreCount = 1;
    si.pWaitSemaphores = &slot.imageAvailable;
    si.pWaitDstStageMask = &waitStage;
    si.commandBufferCount = static_cast<uint32_t>(list.size());
    si.pCommandBuffers = list.data();
    si.signalSemaphoreCount = 1;
    si.pSignalSemaphores = &slot.renderFinished;
    VK_CHECK(vk.vkQueueSubmit(queue, 1, &si, slot.fence));
    slot.fenceSubmitted = true;

    VkPresentInfoKHR present{};
    present.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    present.waitSemaphoreCount = 1;
    present.pWaitSemaphores = &slot.renderFinished;
    present.swapchainCount = 1;
    present.pSwapchains = &swapchain;
    present.pImageIndices = &imageIndex;
    const VkResult presented = vk.vkQueuePresentKHR(queue, &present);
    if (presented == VK_SUBOPTIMAL_KHR || presented == VK_ERROR_OUT_OF_DATE_KHR) {
        swapchainDirty = true;
    } else if (presented != VK_SUCCESS) {
        VEV_VK_ERROR("Vulkan: vkQueuePresentKHR failed ({})", static_cast<int>(presented));
    }

    for (FramebufferRecord& fb : framebuffers) {
        fb.mCommandBuffer = VK_NULL_HANDLE;
        fb.mInRenderPass = false;
        fb.mBoundPipeline = VK_NULL_HANDLE;
        fb.mPushValid = false;
        fb.mBoundVertexBuffer = VK_NULL_HANDLE;
        fb.mDepthBiasSlope = 0.0f;
        fb.mLastDepthState = -1;
        fb.mViewport = VkViewport{};
        fb.mScissor = VkRect2D{};
    }
    drawnFramebuffers.clear();
    frameBegun = false;
    frameIndex = (frameIndex + 1) % 3;

    if (pipelineCacheDirty && VulkanNowMs() - lastCacheSave > 5000.0) {
        int running;
        {
            std::lock_guard lock(prebuildMutex);
            running = prebuildActive;
        }
        if (running == 0) {
            SavePipelineCache(false);
        }
    }
    StatisticsStep();
}

void VulkanState::StatisticsStep() {
    if (!kStats) {
        return;
    }
    if (++stats.frames < 60) {
        return;
    }
    const VulkanFrameStats& c = stats;
    std::fprintf(stderr,
                 "[vkstats] 60 frames: %d programs (%d prebuilt) %.0f ms, %d pipelines %.0f ms, %d sync submits %.0f "
                 "ms, fence waits %.0f ms, acquire %.0f ms, %d command buffers (%d new; pools hold %zu + %zu)\n",
                 c.programs, c.prebuilt, c.programMs, c.pipelines, c.pipelineMs, c.syncSubmits, c.syncMs, c.fenceWaitMs,
                 c.acquireMs, c.commandBuffers, c.commandBuffersNew, frameSlots[0].commandBuffers.size(),
                 frameSlots[2].commandBuffers.size());
    std::fprintf(stderr,
                 "[vkstats] per picture: %.1f draws, %.1f render passes, %.1f barriers, %.2f copies, %.2f resolves, "
                 "%.2f uploads (%.0f KB), %.2f image allocations\n",
                 c.draws / 60.0, c.renderPasses / 60.0, c.barriers / 60.0, c.copies / 60.0, c.resolves / 60.0,
                 c.uploads / 60.0, static_cast<double>(c.uploadBytes) / 60.0 / 1024.0, c.imageAllocations / 60.0);
    stats = VulkanFrameStats{};
}

void GfxRenderingAPIVK::ReadFramebufferPixels(int id, uint32_t width, uint32_t height, uint16_t* rgba5551) {
    VulkanState& s = *mVk;
    if (s.device == VK_NULL_HANDLE || !s.ValidFramebuffer(id)) {
        return;
    }
    if (id != 0) {
        s.ReadColourPixels(id, width, height, rgba5551);
        return;
    }
    const bool bgra = s.swapchainFormat == VK_FORMAT_B8G8R8A8_UNORM;
    if (s.capturePending) {
        FrameSlot& slot = s.frameSlots[s.captureSlot];
        if (slot.fenceSubmitted) {
            VK_CHECK(s.vk.vkWaitForFences(s.device, 1, &slot.fence, VK_TRUE, UINT64_MAX));
        }
        const auto* pixels = static_cast<const uint8_t*>(s.MapReadback(s.screenReadback));
        const size_t count = static_cast<size_t>(s.captureWidth) * s.captureHeight;
        gFullScreenCapture.resize(count * 4);
        for (size_t i = 0; i < count; i++) {
            const uint8_t* p = pixels + 4 * i;
            uint8_t* out = gFullScreenCapture.data() + 4 * i;
            out[0] = bgra ? p[0] : p[2];
            out[1] = p[1];
            out[2] = bgra ? p[2] : p[0];
            out[3] = p[3];
        }
        gFullScreenCaptureWidth = s.captureWidth;
        gFullScreenCaptureHeight = s.captureHeight;
        s.capturePending = false;
    }
    // The capture answers every read until a frame ends without one (a second reader of the same
    // frame gets the same picture); after that it is not the window's picture any more, and the
    // output is left as it is.
    gFullScreenCaptureCurrent = !s.frameEndedUncaptured && !gFullScreenCapture.empty();
    if (gFullScreenCaptureCurrent) {
        const size_t converted = std::min(static_cast<size_t>(width) * height, gFullScreenCapture.size() / 4);
        for (size_t i = 0; i < converted; i++) {
            const uint8_t* p = gFullScreenCapture.data() + 4 * i;  // B, G, R, A
            rgba5551[i] = static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[0] >> 3) << 1) |
                                                (p[3] >> 7));
        }
    }
    s.captureRequested = true;
    s.captureWidth = std::min(s.swapchainExtent.width, width);
    s.captureHeight = std::min(s.swapchainExtent.height, height);
}

}  // namespace Fast

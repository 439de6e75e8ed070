// Textures: ids, the six units, uploads through the frame slot's staging buffer, samplers, the
// GUI's texture ids and the filter mode. Uploads inside a frame are recorded into the frame's one
// upload command buffer (submitted first) and always get a new image, the old one retired to the
// slot's deferred lists; outside a frame an image of the same size is overwritten in place and
// the upload waits.

#include <imgui.h>
#include <imgui_impl_vulkan.h>

#include <cstring>

#include "VulkanState.h"
#include "fast/GfxRenderingAPIVK.h"
#include "fast/Interpreter.h"

namespace Fast {

namespace {
// Four bytes per texel, which the size computed in UploadTexture depends on.
constexpr VkFormat kTextureFormat = VK_FORMAT_R8G8B8A8_UNORM;
}

// Frees what the record owns but keeps the record, so its id stays valid. An external record is
// left untouched, handles included.
void VulkanState::DestroyTexture(TextureRecord& t, bool deferred) {
    if (t.external) {
        return;
    }
    // Both sets refer to the view released below. Zeroing them makes GuiTextureHandle register the
    // next view afresh.
    for (uint64_t* set : {&t.guiSet, &t.guiSetNearest}) {
        if (*set != 0) {
            if (imguiReady) {
                ImGui_ImplVulkan_RemoveTexture(reinterpret_cast<VkDescriptorSet>(*set));
            }
            *set = 0;
        }
    }
    if (t.view != VK_NULL_HANDLE) {
        // Commands already recorded or running may still use the image, so the deferred path hands
        // it to the slot. The direct path needs a GPU that is done with it.
        if (deferred) {
            FrameSlot& slot = CurrentSlot();
            slot.deferredViews.push_back(t.view);
            slot.deferredImages.emplace_back(t.image, t.memory);
        } else {
            vk.vkDestroyImageView(device, t.view, nullptr);
            vk.vkDestroyImage(device, t.image, nullptr);
            vk.vkFreeMemory(device, t.memory, nullptr);
        }
    }
    // With the view null, a second call releases nothing again.
    t.image = VK_NULL_HANDLE;
    t.memory = VK_NULL_HANDLE;
    t.view = VK_NULL_HANDLE;
}

// Registers the texture with ImGui on first use and keeps one set per filter. 0 means there is no
// image yet or ImGui is not running.
uintptr_t VulkanState::GuiTextureHandle(TextureRecord& t, bool nearest) {
    if (t.view == VK_NULL_HANDLE || !imguiReady) {
        return 0;
    }
    uint64_t& set = nearest ? t.guiSetNearest : t.guiSet;
    if (set == 0) {
        set = reinterpret_cast<uint64_t>(ImGui_ImplVulkan_AddTexture(nearest ? imguiSamplerNearest : imguiSampler,
                                                                     t.view, VK_IMAGE_LAYOUT_GENERAL));
    }
    return static_cast<uintptr_t>(set);
}

// rgba8 must hold width * height * 4 bytes. An empty size leaves the present image as it is.
void VulkanState::UploadTexture(TextureRecord& t, const uint8_t* rgba8, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) {
        return;
    }
    // The cast comes first so the product is 64 bits wide: 32768 x 32768 x 4 is 2^32, which would
    // wrap to 0 in 32 bits.
    const VkDeviceSize size = static_cast<VkDeviceSize>(width) * height * 4;
    stats.uploads++;
    stats.uploadBytes += size;
    FrameSlot& slot = CurrentSlot();
    const bool inFrame = frameBegun;
    VkCommandBuffer cmd;
    if (inFrame) {
        BeginUploadCommands();
        cmd = uploadCmd;
    } else {
        // The slot's staging buffer may still be read by the work it carried three frames ago.
        if (slot.fenceSubmitted) {
            VK_CHECK(vk.vkWaitForFences(device, 1, &slot.fence, VK_TRUE, UINT64_MAX));
        }
        if (slot.earlySubmitted) {
            VK_CHECK(vk.vkWaitForFences(device, 1, &slot.earlyFence, VK_TRUE, UINT64_MAX));
        }
        cmd = BeginOneTimeCommands();
    }
    // Inside a frame the uploads run ahead of the draws, so overwriting an image would also change
    // draws recorded earlier that sample it.
    if (inFrame || t.image == VK_NULL_HANDLE || t.width != width || t.height != height) {
        DestroyTexture(t, true);
        CreateImage(width, height, VK_SAMPLE_COUNT_1_BIT, kTextureFormat,
                    VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, &t.image, &t.memory);
        t.view = CreateImageView(t.image, kTextureFormat, VK_IMAGE_ASPECT_COLOR_BIT);
        t.width = width;
        t.height = height;
        // Only a new image needs this; a reused one is still in the general layout named by the
        // copy and the GUI sets.
        TransitionToGeneral(cmd, t.image, VK_IMAGE_ASPECT_COLOR_BIT);
    }
    VkDeviceSize offset = 0;
    if (inFrame) {
        offset = stagingOffset;
        if (offset + size > slot.staging.size) {
            GrowStaging(slot, offset + size);
        }
    } else if (size > slot.staging.size) {
        // The open commands, which may hold the new image's transition, are finished before the
        // buffer grows; the copy then goes into a fresh command buffer.
        EndOneTimeCommands(cmd);
        GrowStaging(slot, size);
        cmd = BeginOneTimeCommands();
    }
    std::memcpy(static_cast<uint8_t*>(slot.staging.mapped) + offset, rgba8, size);
    VkBufferImageCopy region{};
    // The row length stays 0, which tells Vulkan that the rows are tightly packed.
    region.bufferOffset = offset;
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {width, height, 1};
    vk.vkCmdCopyBufferToImage(cmd, slot.staging.buffer, t.image, VK_IMAGE_LAYOUT_GENERAL, 1, &region);
    FullBarrier(cmd);
    if (inFrame) {
        // Rounds the next start up to a multiple of 256: a 10 x 10 texture takes 400 bytes and
        // moves the offset by 512.
        stagingOffset += (size + 255) & ~VkDeviceSize{255};
    } else {
        EndOneTimeCommands(cmd);
    }
}

// The id is the index in textures. The record has no image until its first upload.
uint32_t GfxRenderingAPIVK::NewTexture() {
    mVk->textures.emplace_back();
    return static_cast<uint32_t>(mVk->textures.size() - 1);
}

// Also makes the unit active, which decides where the next UploadTexture goes. unit must be a
// valid index of unitTextures.
void GfxRenderingAPIVK::SelectTexture(int unit, uint32_t textureId) {
    mVk->activeUnit = unit;
    mVk->unitTextures[static_cast<size_t>(unit)] = textureId;
}

void GfxRenderingAPIVK::UploadTexture(const uint8_t* rgba8, uint32_t width, uint32_t height) {
    VulkanState& s = *mVk;
    const uint32_t id = s.unitTextures[static_cast<size_t>(s.activeUnit)];
    if (id < s.textures.size()) {
        s.UploadTexture(s.textures[id], rgba8, width, height);
    }
}

// The sampler is stored with the texture, not the unit, so a texture bound to two units has the
// parameters set last.
void GfxRenderingAPIVK::SetSamplerParameters(int unit, bool linear, uint32_t wrapS, uint32_t wrapT) {
    VulkanState& s = *mVk;
    const uint32_t id = s.unitTextures[static_cast<size_t>(unit)];
    if (id >= s.textures.size()) {
        return;
    }
    TextureRecord& t = s.textures[id];
    t.linear = linear;
    t.filtering = linear ? 0 : 1;
    t.sampler = s.GetSampler(linear, wrapS, wrapT);
}

// The entry stays in the list, so other ids do not shift. A later upload to this id creates a new
// image.
void GfxRenderingAPIVK::DeleteTexture(uint32_t textureId) {
    if (textureId < mVk->textures.size()) {
        mVk->DestroyTexture(mVk->textures[textureId], true);
    }
}

// The mode is stored before the cache is cleared, so whatever is looked up afterwards meets the
// new mode.
void GfxRenderingAPIVK::SetTextureFilter(int mode) {
    mVk->textureFilter = mode;
    gfx_texture_cache_clear();
}

int GfxRenderingAPIVK::GetTextureFilter() {
    return mVk->textureFilter;
}

// The flag is held in both objects and the two must agree.
void GfxRenderingAPIVK::EnableSrgbMode() {
    mSrgbMode = true;
    mVk->srgbMode = true;
}

// Gives the set with the linear GUI sampler; an unknown id gives 0, like a texture without an
// image.
uintptr_t GfxRenderingAPIVK::GetGuiTextureHandle(uint32_t textureId) {
    VulkanState& s = *mVk;
    return textureId < s.textures.size() ? s.GuiTextureHandle(s.textures[textureId], false) : 0;
}

}  // namespace Fast

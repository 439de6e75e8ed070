// Memory, buffers, images, barriers, command buffers, render passes, samplers, descriptor pools,
// staging and deferred destruction. Every image lives in layout GENERAL from its first use on;
// the barriers here move an image there once or only order memory accesses.

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "VulkanLog.h"
#include "VulkanState.h"
#include "vev/platform/Platform.h"

namespace Fast {

// Picks a memory type index that is among the allowed typeBits and has the wanted properties, by
// way of ChooseMemoryType. When nothing fits, the failure is logged and index 0 is returned, so a
// caller can't tell that result from a real match on type 0.
uint32_t VulkanState::FindMemoryType(uint32_t typeBits, VkMemoryPropertyFlags wanted) const {
    if (auto type = ChooseMemoryType(memoryProperties, typeBits, wanted)) {
        return *type;
    }
    VEV_VK_ERROR("Vulkan: no suitable memory type (bits {:x}, props {:x})", typeBits, wanted);
    return 0;
}

// Creates the buffer with an allocation of its own, bound at offset 0. Pass a non-null mapped only
// when wanted includes host-visible memory, since Vulkan can't map any other kind. The mapping is
// left in place, so the pointer stays good until the memory is freed. The caller owns both
// handles.
void VulkanState::CreateBuffer(VkDeviceSize size, VkBufferUsageFlags usage, VkMemoryPropertyFlags wanted,
                               VkBuffer* buffer, VkDeviceMemory* memory, void** mapped) {
    VkBufferCreateInfo bi{};
    bi.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    bi.size = size;
    bi.usage = usage;
    bi.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VK_CHECK(vk.vkCreateBuffer(device, &bi, nullptr, buffer));
    VkMemoryRequirements req{};
    vk.vkGetBufferMemoryRequirements(device, *buffer, &req);
    VkMemoryAllocateInfo ai{};
    ai.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    // The driver may ask for more than the buffer's size because of alignment, so the allocation
    // follows req.size and not size.
    ai.allocationSize = req.size;
    ai.memoryTypeIndex = FindMemoryType(req.memoryTypeBits, wanted);
    VK_CHECK(vk.vkAllocateMemory(device, &ai, nullptr, memory));
    VK_CHECK(vk.vkBindBufferMemory(device, *buffer, *memory, 0));
    if (mapped != nullptr) {
        VK_CHECK(vk.vkMapMemory(device, *memory, 0, VK_WHOLE_SIZE, 0, mapped));
    }
}

// Makes rb hold at least size bytes and never shrinks it. With 4096 bytes in place, a request for
// 1024 returns at once, while one for 8192 replaces the buffer. Replacing loses the old contents
// and makes earlier mapped pointers invalid.
void VulkanState::EnsureReadbackBuffer(ReadbackBuffer& rb, VkDeviceSize size) {
    if (rb.size >= size) {
        return;
    }
    if (rb.buffer != VK_NULL_HANDLE) {
        // The GPU may still be copying into the old buffer, and it is destroyed right here instead
        // of through a slot's deferred lists, so the device has to be idle first.
        VK_CHECK(vk.vkDeviceWaitIdle(device));
        vk.vkDestroyBuffer(device, rb.buffer, nullptr);
        vk.vkFreeMemory(device, rb.memory, nullptr);
        rb = ReadbackBuffer{};
    }
    VkBufferCreateInfo bi{};
    bi.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    bi.size = size;
    bi.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    bi.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VK_CHECK(vk.vkCreateBuffer(device, &bi, nullptr, &rb.buffer));
    VkMemoryRequirements req{};
    vk.vkGetBufferMemoryRequirements(device, rb.buffer, &req);
    const uint32_t type = ChooseReadbackMemoryType(memoryProperties, req.memoryTypeBits).value_or(0);
    // Remembered because the chosen type may be host-visible without being coherent; MapReadback
    // uses this to decide whether an invalidate is needed.
    rb.coherent = (memoryProperties.memoryTypes[type].propertyFlags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) != 0;
    VkMemoryAllocateInfo ai{};
    ai.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    ai.allocationSize = req.size;
    ai.memoryTypeIndex = type;
    VK_CHECK(vk.vkAllocateMemory(device, &ai, nullptr, &rb.memory));
    VK_CHECK(vk.vkBindBufferMemory(device, rb.buffer, rb.memory, 0));
    VK_CHECK(vk.vkMapMemory(device, rb.memory, 0, VK_WHOLE_SIZE, 0, &rb.mapped));
    // Set last, so the early return above can't accept a buffer whose memory isn't bound and
    // mapped yet.
    rb.size = size;
}

// The memory has been mapped since EnsureReadbackBuffer, so this only makes the GPU's writes
// visible to the CPU and hands back the pointer. Call it after the copy has finished on the GPU;
// an invalidate doesn't wait for anything.
void* VulkanState::MapReadback(ReadbackBuffer& rb) {
    if (!rb.coherent) {
        VkMappedMemoryRange range{};
        range.sType = VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE;
        range.memory = rb.memory;
        range.offset = 0;
        // The whole range avoids having to round offset and size to the device's
        // nonCoherentAtomSize.
        range.size = VK_WHOLE_SIZE;
        VK_CHECK(vk.vkInvalidateMappedMemoryRanges(device, 1, &range));
    }
    return rb.mapped;
}

// Creates a single-level, single-layer 2D image in device-local memory of its own. The image
// starts in layout UNDEFINED, so TransitionToGeneral must be recorded before its first use. The
// caller owns both image and memory.
void VulkanState::CreateImage(uint32_t width, uint32_t height, VkSampleCountFlagBits samples, VkFormat format,
                              VkImageUsageFlags usage, VkImage* image, VkDeviceMemory* memory) {
    VkImageCreateInfo ii{};
    ii.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    ii.imageType = VK_IMAGE_TYPE_2D;
    ii.format = format;
    ii.extent = {width, height, 1};
    ii.mipLevels = 1;
    ii.arrayLayers = 1;
    ii.samples = samples;
    ii.tiling = VK_IMAGE_TILING_OPTIMAL;
    ii.usage = usage;
    ii.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    ii.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VK_CHECK(vk.vkCreateImage(device, &ii, nullptr, image));
    VkMemoryRequirements req{};
    vk.vkGetImageMemoryRequirements(device, *image, &req);
    VkMemoryAllocateInfo ai{};
    ai.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    ai.allocationSize = req.size;
    auto type = ChooseMemoryType(memoryProperties, req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!type) {
        // The 1 in the message is the value of VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, the only
        // property asked for here.
        VEV_VK_ERROR("Vulkan: no suitable memory type (bits {:x}, props {:x})", req.memoryTypeBits, 1);
    }
    ai.memoryTypeIndex = type.value_or(0);
    VK_CHECK(vk.vkAllocateMemory(device, &ai, nullptr, memory));
    VK_CHECK(vk.vkBindImageMemory(device, *image, *memory, 0));
    stats.imageAllocations++;
}

// The view covers the one mip level and one layer that CreateImage makes. For a depth image, pass
// the depth aspect along with the depth format.
VkImageView VulkanState::CreateImageView(VkImage image, VkFormat format, VkImageAspectFlags aspect) {
    VkImageViewCreateInfo vi{};
    vi.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    vi.image = image;
    vi.viewType = VK_IMAGE_VIEW_TYPE_2D;
    vi.format = format;
    vi.subresourceRange = {aspect, 0, 1, 0, 1};
    VkImageView view = VK_NULL_HANDLE;
    VK_CHECK(vk.vkCreateImageView(device, &vi, nullptr, &view));
    return view;
}

// For an image's first use only: an old layout of UNDEFINED lets the driver throw away whatever
// the image held. To order accesses to an image that already has contents, use FullBarrier.
void VulkanState::TransitionToGeneral(VkCommandBuffer cmd, VkImage image, VkImageAspectFlags aspect) {
    VkImageMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    // Nothing has written to the image yet, so there are no earlier writes to make available.
    barrier.srcAccessMask = 0;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {aspect, 0, 1, 0, 1};
    vk.vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr,
                            0, nullptr, 1, &barrier);
}

// Makes all earlier commands on the queue finish, and their writes visible, before any later
// command starts. It names no image and changes no layout, which is enough because images stay in
// GENERAL. Record it outside a render pass: the passes from GetRenderPass have no self-dependency,
// which Vulkan requires for a barrier inside a subpass.
void VulkanState::FullBarrier(VkCommandBuffer cmd) {
    VkMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    barrier.srcAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    vk.vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &barrier,
                            0, nullptr, 0, nullptr);
    stats.barriers++;
}

// Hands out the current slot's command buffers in order and allocates a new one only when the
// cursor has reached the end of the list. With five buffers and the cursor at 3, it returns index
// 3 and moves the cursor to 4. The buffer comes back without having been begun; the caller does
// that.
VkCommandBuffer VulkanState::AllocateCommandBuffer() {
    // A negative oomAt means the variable hasn't been read yet, so the environment is looked up
    // just once. Unset or non-numeric text gives 0, which leaves the switch off.
    if (oomAt < 0) {
        const char* text = Vev::Platform::EnvironmentRaw("PORT_DEBUG_VK_OOM");
        oomAt = text != nullptr ? std::atoi(text) : 0;
    }
    if (++commandRequests == oomAt) {
        // The test switch: this request fails as if the driver ran out of memory. On the main
        // thread after Init this throws; otherwise the request goes on.
        VkCheckFailed(VK_ERROR_OUT_OF_HOST_MEMORY, "vkAllocateCommandBuffers (PORT_DEBUG_VK_OOM)", __LINE__);
    }
    FrameSlot& slot = CurrentSlot();
    stats.commandBuffers++;
    if (slot.commandCursor < slot.commandBuffers.size()) {
        return slot.commandBuffers[slot.commandCursor++];
    }
    VkCommandBufferAllocateInfo ai{};
    ai.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    ai.commandPool = slot.commandPool;
    ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    ai.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    VK_CHECK(vk.vkAllocateCommandBuffers(device, &ai, &cmd));
    slot.commandBuffers.push_back(cmd);
    // The cursor moves past the new entry too, so that the next request doesn't hand out the same
    // buffer again.
    slot.commandCursor++;
    stats.commandBuffersNew++;
    return cmd;
}

// Allocates straight from the slot's pool and not through AllocateCommandBuffer, because
// EndOneTimeCommands frees the buffer and a freed handle must not stay in the slot's reuse list.
// These buffers also don't count in the statistics or towards the out-of-memory test switch.
VkCommandBuffer VulkanState::BeginOneTimeCommands() {
    VkCommandBufferAllocateInfo ai{};
    ai.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    ai.commandPool = CurrentSlot().commandPool;
    ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    ai.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    VK_CHECK(vk.vkAllocateCommandBuffers(device, &ai, &cmd));
    VkCommandBufferBeginInfo bi{};
    bi.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    VK_CHECK(vk.vkBeginCommandBuffer(cmd, &bi));
    return cmd;
}

// Submits the commands and blocks until the queue is empty, so their results are ready on return.
// The current slot must be the same as at BeginOneTimeCommands, since the buffer has to go back to
// the pool it came from. Commands recorded elsewhere but not yet submitted run after these.
void VulkanState::EndOneTimeCommands(VkCommandBuffer cmd) {
    VK_CHECK(vk.vkEndCommandBuffer(cmd));
    VkSubmitInfo si{};
    si.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    si.commandBufferCount = 1;
    si.pCommandBuffers = &cmd;
    VK_CHECK(vk.vkQueueSubmit(queue, 1, &si, VK_NULL_HANDLE));
    VK_CHECK(vk.vkQueueWaitIdle(queue));
    vk.vkFreeCommandBuffers(device, CurrentSlot().commandPool, 1, &cmd);
}

// Returns the cached pass for this sample count and depth choice, creating it on first use. The
// lock is held through creation, so two threads asking for the same key can't each create a pass
// and lose one of them.
VkRenderPass VulkanState::GetRenderPass(uint32_t samples, bool withDepth) {
    std::lock_guard lock(renderPassMutex);
    const uint32_t key = RenderPassKey(samples, withDepth);
    if (auto found = renderPasses.find(key); found != renderPasses.end()) {
        return found->second;
    }
    const RenderPassLayout layout = ChooseRenderPassLayout(samples, withDepth);
    std::vector<VkAttachmentDescription> attachments;
    for (const auto& a : layout.attachments) {
        VkAttachmentDescription d{};
        d.format = a.depth ? VK_FORMAT_D32_SFLOAT : swapchainFormat;
        d.samples = static_cast<VkSampleCountFlagBits>(a.samples);
        // Colour and depth are loaded so that a pass can be ended and begun again in a frame
        // without losing what was drawn. A resolve target is overwritten by the resolve, so its
        // old contents needn't be loaded.
        d.loadOp = a.resolve ? VK_ATTACHMENT_LOAD_OP_DONT_CARE : VK_ATTACHMENT_LOAD_OP_LOAD;
        d.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        d.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        d.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        d.initialLayout = VK_IMAGE_LAYOUT_GENERAL;
        d.finalLayout = VK_IMAGE_LAYOUT_GENERAL;
        attachments.push_back(d);
    }
    VkAttachmentReference colour{0, VK_IMAGE_LAYOUT_GENERAL};
    // A negative reference means there is no such attachment. The cast then gives a meaningless
    // index, but the pointer in the subpass stays null and the reference is never read.
    VkAttachmentReference resolve{static_cast<uint32_t>(layout.resolveReference), VK_IMAGE_LAYOUT_GENERAL};
    VkAttachmentReference depth{static_cast<uint32_t>(layout.depthReference), VK_IMAGE_LAYOUT_GENERAL};
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = &colour;
    subpass.pResolveAttachments = layout.resolveReference >= 0 ? &resolve : nullptr;
    subpass.pDepthStencilAttachment = layout.depthReference >= 0 ? &depth : nullptr;
    VkSubpassDependency dependencies[2]{};
    for (int i = 0; i < 2; i++) {
        // Entry 0 orders everything before the pass against the subpass, entry 1 the subpass
        // against everything after it. With full memory access on both sides, work next to a pass
        // needs no extra barrier against it.
        dependencies[i].srcSubpass = i == 0 ? VK_SUBPASS_EXTERNAL : 0;
        dependencies[i].dstSubpass = i == 0 ? 0 : VK_SUBPASS_EXTERNAL;
        // The subpass's side names the graphics stages (all commands are not allowed there); the
        // outside keeps every command.
        dependencies[i].srcStageMask = i == 0 ? VK_PIPELINE_STAGE_ALL_COMMANDS_BIT : VK_PIPELINE_STAGE_ALL_GRAPHICS_BIT;
        dependencies[i].dstStageMask = i == 0 ? VK_PIPELINE_STAGE_ALL_GRAPHICS_BIT : VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
        dependencies[i].srcAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        dependencies[i].dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    }
    VkRenderPassCreateInfo rpi{};
    rpi.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
    rpi.attachmentCount = static_cast<uint32_t>(attachments.size());
    rpi.pAttachments = attachments.data();
    rpi.subpassCount = 1;
    rpi.pSubpasses = &subpass;
    rpi.dependencyCount = 2;
    rpi.pDependencies = dependencies;
    VkRenderPass pass = VK_NULL_HANDLE;
    VK_CHECK(vk.vkCreateRenderPass(device, &rpi, nullptr, &pass));
    renderPasses[key] = pass;
    return pass;
}

// Samplers are cached under the key ChooseSampler returns, which also takes in the current texture
// filter and mirror-clamp support. The cache owns them, so callers must not destroy the result.
// The map is used without a lock, so calls must not overlap.
VkSampler VulkanState::GetSampler(bool linear, uint32_t wrapS, uint32_t wrapT) {
    const SamplerChoice choice = ChooseSampler(linear, wrapS, wrapT, textureFilter, hasMirrorClamp);
    if (auto found = samplers.find(choice.key); found != samplers.end()) {
        return found->second;
    }
    VkSamplerCreateInfo si{};
    si.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    si.magFilter = choice.filter;
    si.minFilter = choice.filter;
    si.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    si.addressModeU = choice.addressU;
    si.addressModeV = choice.addressV;
    si.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    si.borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    VkSampler sampler = VK_NULL_HANDLE;
    VK_CHECK(vk.vkCreateSampler(device, &si, nullptr, &sampler));
    samplers[choice.key] = sampler;
    return sampler;
}

VkDescriptorPool VulkanState::CreateDescriptorPool() {
    // 24576 descriptors for 4096 sets leaves an average of 6 image samplers per set; a pool can
    // run out of either one first.
    VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 24576};
    // No flag for freeing single sets is given, so sets go back only when the whole pool is reset
    // or destroyed.
    VkDescriptorPoolCreateInfo pi{};
    pi.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    pi.maxSets = 4096;
    pi.poolSizeCount = 1;
    pi.pPoolSizes = &size;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VK_CHECK(vk.vkCreateDescriptorPool(device, &pi, nullptr, &pool));
    return pool;
}

// Takes a set from the slot's current pool and moves on to the next when that one is full. With
// two pools and the cursor at 1, a full pool moves the cursor to 2, which equals the list size, so
// the next round creates a third pool and allocates from it.
VkDescriptorSet VulkanState::AllocateTextureSet() {
    FrameSlot& slot = CurrentSlot();
    while (true) {
        if (slot.poolCursor == slot.descriptorPools.size()) {
            slot.descriptorPools.push_back(CreateDescriptorPool());
        }
        VkDescriptorSetAllocateInfo ai{};
        ai.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
        ai.descriptorPool = slot.descriptorPools[slot.poolCursor];
        ai.descriptorSetCount = 1;
        ai.pSetLayouts = &textureSetLayout;
        VkDescriptorSet set = VK_NULL_HANDLE;
        const VkResult result = vk.vkAllocateDescriptorSets(device, &ai, &set);
        if (result == VK_SUCCESS) {
            return set;
        }
        // Only these two results mean that another pool can help. Any other failure is logged and
        // gives a null set, which the caller has to check for.
        if (result != VK_ERROR_OUT_OF_POOL_MEMORY && result != VK_ERROR_FRAGMENTED_POOL) {
            VEV_VK_ERROR("Vulkan: vkAllocateDescriptorSets failed ({})", static_cast<int>(result));
            return VK_NULL_HANDLE;
        }
        slot.poolCursor++;
    }
}

// Opens the upload command buffer on the first call; later calls do nothing for as long as
// uploadCmd is set. Call it before recording any upload.
void VulkanState::BeginUploadCommands() {
    if (uploadCmd != VK_NULL_HANDLE) {
        return;
    }
    uploadCmd = AllocateCommandBuffer();
    VkCommandBufferBeginInfo bi{};
    bi.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    VK_CHECK(vk.vkBeginCommandBuffer(uploadCmd, &bi));
}

// Replaces the slot's staging buffer with a bigger one. The old contents aren't copied over, and
// the mapped pointer changes, so callers must read slot.staging again afterwards.
void VulkanState::GrowStaging(FrameSlot& slot, VkDeviceSize required) {
    if (slot.staging.buffer != VK_NULL_HANDLE) {
        // Copies already recorded may still read from the old buffer, so it is kept until
        // ReleaseDeferred runs for this slot.
        slot.deferredBuffers.push_back(slot.staging.buffer);
        slot.deferredMemories.push_back(slot.staging.memory);
    }
    slot.staging = VulkanBuffer{};
    const VkDeviceSize size = StagingGrowth(required);
    CreateBuffer(size, VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                 VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, &slot.staging.buffer,
                 &slot.staging.memory, &slot.staging.mapped);
    slot.staging.size = size;
    VEV_VK_INFO("Vulkan: grew staging buffer to {} MB", size / 1048576);
}

// Destroys what was put aside for this slot. Call it only when the GPU has finished all work that
// could use these objects. Clearing the lists at the end keeps a second call from destroying the
// same handles twice.
void VulkanState::ReleaseDeferred(FrameSlot& slot) {
    for (auto& [image, memory] : slot.deferredImages) {
        vk.vkDestroyImage(device, image, nullptr);
        vk.vkFreeMemory(device, memory, nullptr);
    }
    for (VkImageView view : slot.deferredViews) {
        vk.vkDestroyImageView(device, view, nullptr);
    }
    for (VkBuffer buffer : slot.deferredBuffers) {
        vk.vkDestroyBuffer(device, buffer, nullptr);
    }
    // Freed after the buffers that were bound to it. Staging memory is still mapped at this point,
    // and freeing it unmaps it.
    for (VkDeviceMemory memory : slot.deferredMemories) {
        vk.vkFreeMemory(device, memory, nullptr);
    }
    for (VkPipeline pipeline : slot.deferredPipelines) {
        vk.vkDestroyPipeline(device, pipeline, nullptr);
    }
    for (VkShaderModule module : slot.deferredModules) {
        vk.vkDestroyShaderModule(device, module, nullptr);
    }
    slot.deferredImages.clear();
    slot.deferredViews.clear();
    slot.deferredBuffers.clear();
    slot.deferredMemories.clear();
    slot.deferredPipelines.clear();
    slot.deferredModules.clear();
}

// Brings the acquired swapchain image into GENERAL. On its first use the image has no defined
// layout or contents; later on it is expected to come back in the layout it was presented in. The
// flags in swapchainImageUsed are per image and must start as false for each new swapchain.
void VulkanState::MoveSwapchainImageToGeneral(VkCommandBuffer cmd) {
    const bool used = swapchainImageUsed[imageIndex];
    VkImageMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.oldLayout = used ? VK_IMAGE_LAYOUT_PRESENT_SRC_KHR : VK_IMAGE_LAYOUT_UNDEFINED;
    barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = swapchainImages[imageIndex];
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vk.vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr,
                            0, nullptr, 1, &barrier);
    swapchainImageUsed[imageIndex] = true;
}

// Makes sure the frame buffer has an open command buffer, without starting a render pass, so
// copies and barriers can be recorded too. A null mCommandBuffer means that nothing has been
// opened yet; otherwise this does nothing. The id is used as an index unchecked and must be valid.
void VulkanState::PrepareFramebufferCommands(int id) {
    FramebufferRecord& fb = framebuffers[static_cast<size_t>(id)];
    if (fb.mCommandBuffer == VK_NULL_HANDLE) {
        fb.mCommandBuffer = AllocateCommandBuffer();
        VkCommandBufferBeginInfo bi{};
        bi.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        VK_CHECK(vk.vkBeginCommandBuffer(fb.mCommandBuffer, &bi));
        // Frame buffer 0 draws to the swapchain image, so the move to GENERAL has to come first in
        // its commands.
        if (id == 0) {
            MoveSwapchainImageToGeneral(fb.mCommandBuffer);
        }
        // Whatever records here is submitted with the frame, also when the frame buffer was not
        // made current (a copy's recording frame buffer).
        if (std::find(drawnFramebuffers.begin(), drawnFramebuffers.end(), id) == drawnFramebuffers.end()) {
            drawnFramebuffers.push_back(id);
        }
    }
}

// Starts the render pass unless one is already open, opening the command buffer first if needed.
// If the frame buffer has no Vulkan framebuffer or pass, it returns with only the command buffer
// ready, so check mInRenderPass before drawing.
void VulkanState::BeginFramebufferPass(int id) {
    FramebufferRecord& fb = framebuffers[static_cast<size_t>(id)];
    if (fb.mInRenderPass) {
        return;
    }
    PrepareFramebufferCommands(id);
    if (fb.mFramebuffer == VK_NULL_HANDLE || fb.mRenderPass == VK_NULL_HANDLE) {
        return;
    }
    VkRenderPassBeginInfo rbi{};
    rbi.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    rbi.renderPass = fb.mRenderPass;
    rbi.framebuffer = fb.mFramebuffer;
    // With a limited area, pixels outside mChangedArea keep their contents, and draws must stay
    // inside it. The area is stored so that it stays known while the pass is open.
    fb.mPassArea = fb.mAreaLimited ? fb.mChangedArea : VkRect2D{{0, 0}, {fb.mWidth, fb.mHeight}};
    rbi.renderArea = fb.mPassArea;
    vk.vkCmdBeginRenderPass(fb.mCommandBuffer, &rbi, VK_SUBPASS_CONTENTS_INLINE);
    fb.mInRenderPass = true;
    stats.renderPasses++;
    // A viewport that was never set covers the whole target. The negative height flips Y: for
    // 320x240 it is y = 240 with height -240, so clip-space +1 lands on row 0 and -1 on row 240.
    if (fb.mViewport.width == 0 && fb.mViewport.height == 0) {
        fb.mViewport = {0.0f, static_cast<float>(fb.mHeight), static_cast<float>(fb.mWidth),
                        -static_cast<float>(fb.mHeight), 0.0f, 1.0f};
    }
    if (fb.mScissor.extent.width == 0 && fb.mScissor.extent.height == 0) {
        fb.mScissor = {{0, 0}, {fb.mWidth, fb.mHeight}};
    }
    vk.vkCmdSetViewport(fb.mCommandBuffer, 0, 1, &fb.mViewport);
    vk.vkCmdSetScissor(fb.mCommandBuffer, 0, 1, &fb.mScissor);
    vk.vkCmdSetDepthBias(fb.mCommandBuffer, 0.0f, 0.0f, 0.0f);
    // From here on the cached state is made to match no real binding, so the next draw sets
    // everything again. A new command buffer inherits nothing from the one before, and a stale
    // entry would make a needed bind look redundant.
    fb.mDepthBiasSlope = 0.0f;
    fb.mLastDepthState = -1;
    fb.mBoundPipeline = VK_NULL_HANDLE;
    fb.mPushValid = false;
    fb.mBoundVertexBuffer = VK_NULL_HANDLE;
    fb.mBoundViews.fill(VK_NULL_HANDLE);
    fb.mBoundSamplers.fill(VK_NULL_HANDLE);
}

}  // namespace Fast

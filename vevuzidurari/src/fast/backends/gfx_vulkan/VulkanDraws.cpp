// The draw path: programs (taken over from the warm-up or built here), depth, decal, viewport,
// scissor and primitive depth, and DrawTriangles with its pipeline per render state, dynamic
// depth state and bias, the six textures' descriptor set, push constants and the slot's vertex
// buffer. Every piece of command-buffer state is set only when it differs from what the frame
// buffer's command buffer holds; a draw never waits for the GPU.

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "VulkanLog.h"
#include "VulkanState.h"
#include "fast/CombinerFeatures.h"
#include "fast/GfxRenderingAPIVK.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"

namespace Fast {

// Hands the program's pipelines and shader modules to the current slot's deferred lists instead of
// destroying them, because draws recorded earlier may still use them. Afterwards the program holds
// no pipelines and null modules, so CreateProgram can refill it or LookupProgram can erase it.
void VulkanState::RetireProgram(VulkanProgram& program) {
    FrameSlot& slot = CurrentSlot();
    for (const auto& [state, pipeline] : program.built.pipelines) {
        if (pipeline != VK_NULL_HANDLE) {
            slot.deferredPipelines.push_back(pipeline);
        }
    }
    program.built.pipelines.clear();
    for (VkShaderModule* module : {&program.built.vs, &program.built.fs}) {
        if (*module != VK_NULL_HANDLE) {
            slot.deferredModules.push_back(*module);
            *module = VK_NULL_HANDLE;
        }
    }
    // Each frame buffer forgets what it has bound, so its next draw sets pipeline, push constants,
    // vertex buffer and dynamic depth state again; no DynamicDepthState code equals -1.
    for (FramebufferRecord& fb : framebuffers) {
        fb.mBoundPipeline = VK_NULL_HANDLE;
        fb.mPushValid = false;
        fb.mBoundVertexBuffer = VK_NULL_HANDLE;
        fb.mLastDepthState = -1;
    }
}

// Returns the program's pipeline for this render state and builds it on first use, in the middle
// of the draw. With dynamic depth, the test, write and decal bits are left out of the key: 4
// samples with depth, test and write are 0x74 in full but 0x14 as the key, so such states share
// one pipeline.
VkPipeline VulkanState::GetPipelineForDraw(VulkanProgram& program, uint32_t fullState, uint32_t samplesAndDepth) {
    const uint32_t key = dynamicDepth ? samplesAndDepth : fullState;
    auto found = program.built.pipelines.find(key);
    if (found == program.built.pipelines.end()) {
        const double start = VulkanNowMs();
        VkPipeline created = CreatePipeline(program.built, key);
        const double ms = VulkanNowMs() - start;
        stats.pipelines++;
        stats.pipelineMs += ms;
        // A failed pipeline stays null: its draws are skipped without another attempt.
        found = program.built.pipelines.emplace(key, created).first;
        if (VulkanCacheTraceEnabled()) {
            std::fprintf(stderr, "[vkcache] pipeline built on first draw: %016" PRIx64 " %016" PRIx64 " %x in %.1f ms\n",
                         program.combinerId, program.optionFlags, fullState, ms);
        }
    }
    // Recorded under the full state even when the key is the reduced one, and once per state until
    // CreateProgram resets the bits. A failed pipeline is not recorded.
    if (found->second != VK_NULL_HANDLE && !program.recordedStates.test(fullState & 0xFF)) {
        program.recordedStates.set(fullState & 0xFF);
        RecordBuiltPipeline(program.combinerId, program.optionFlags, fullState);
    }
    return found->second;
}

void GfxRenderingAPIVK::UnloadProgram(ShaderProgram*) {}

void GfxRenderingAPIVK::LoadProgram(ShaderProgram* program) {
    mVk->currentProgram = static_cast<VulkanProgram*>(program);
}

// Only marks the programs; LookupProgram retires a marked one when it is next asked for, so a
// stale currentProgram can go on drawing until then.
void GfxRenderingAPIVK::ForgetPrograms() {
    for (auto& [id, program] : mVk->programs) {
        program.stale = true;
    }
}

// Takes a prebuilt program or builds one, stores it under its id pair and makes it current. The
// texture filter and sRGB mode of this moment go into the build.
ShaderProgram* GfxRenderingAPIVK::CreateProgram(uint64_t combinerId, uint64_t optionFlags) {
    VulkanState& s = *mVk;
    const double start = VulkanNowMs();
    const bool threePoint = s.textureFilter == 0;
    bool prebuilt = false;
    BuiltProgram built = s.TakeOrBuildProgram(combinerId, optionFlags, threePoint, mSrgbMode, &prebuilt);
    CombinerFeatures f;
    DecodeCombinerFeatures(combinerId, optionFlags, &f);
    if (s.programs.empty()) {
        s.programs.max_load_factor(1.0f);
    }
    auto [it, inserted] = s.programs.try_emplace({combinerId, optionFlags});
    VulkanProgram& p = it->second;
    if (!inserted) {
        // Made again without a lookup in between: the old objects may still be in use this frame.
        s.RetireProgram(p);
    }
    p.combinerId = combinerId;
    p.optionFlags = optionFlags;
    p.numInputs = static_cast<uint8_t>(f.num_inputs);
    // The order matters: two textures, two masks, two blends, where index i here belongs to
    // unitTextures[i] and descriptor binding i in DrawTriangles.
    p.usedTextures = {f.used_textures[0], f.used_textures[1], f.used_masks[0],
                      f.used_masks[1],    f.used_blend[0],    f.used_blend[1]};
    p.stale = false;
    // A program made again starts without recorded states, so its pipelines are passed to
    // RecordBuiltPipeline again.
    p.recordedStates.reset();
    p.built = std::move(built);
    s.currentProgram = &p;
    s.stats.programs++;
    s.stats.prebuilt += prebuilt ? 1 : 0;
    s.stats.programMs += VulkanNowMs() - start;
    return &p;
}

// Finds a program made by CreateProgram. A stale one is retired, erased and answered with null,
// just like an unknown id, so that the caller can make it afresh.
ShaderProgram* GfxRenderingAPIVK::LookupProgram(uint64_t combinerId, uint64_t optionFlags) {
    VulkanState& s = *mVk;
    auto found = s.programs.find({combinerId, optionFlags});
    if (found == s.programs.end()) {
        return nullptr;
    }
    if (!found->second.stale) {
        return &found->second;
    }
    s.RetireProgram(found->second);
    // currentProgram points into the map entry about to be erased. Once it is null, DrawTriangles
    // skips its draws until a program is loaded or created.
    if (s.currentProgram == &found->second) {
        s.currentProgram = nullptr;
    }
    s.programs.erase(found);
    return nullptr;
}

void GfxRenderingAPIVK::GetProgramInputs(ShaderProgram* program, uint8_t* inputCount, bool usedTextures[2]) {
    const auto* p = static_cast<const VulkanProgram*>(program);
    *inputCount = p->numInputs;
    // Only the first two of the six flags are reported; the mask and blend textures are not.
    usedTextures[0] = p->usedTextures[0];
    usedTextures[1] = p->usedTextures[1];
}

// Both values are only stored; the next DrawTriangles turns them into its render state and, with
// dynamic depth, into commands.
void GfxRenderingAPIVK::SetDepthTestAndMask(bool depthTest, bool depthWrite) {
    mDepthTest = depthTest;
    mDepthWrite = depthWrite;
}

void GfxRenderingAPIVK::SetDecalMode(bool decal) {
    mDecal = decal;
}

void GfxRenderingAPIVK::SetUseAlpha(bool) {}

void GfxRenderingAPIVK::SetPrimDepth(float depth) {
    // NaN compares unequal even to itself, so it counts as a change on each call.
    if (depth != mPrimDepth || std::isnan(depth)) {
        mPrimDepthChanged = true;
    }
    mPrimDepth = depth;
}

void GfxRenderingAPIVK::SetViewport(int x, int y, int width, int height) {
    VulkanState& s = *mVk;
    if (!s.ValidFramebuffer(s.currentFramebuffer)) {
        return;
    }
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(s.currentFramebuffer)];
    // y counts from the bottom but Vulkan counts from the top, so the viewport starts at its lower
    // edge and has a negative height. With currentHeight 480, y 40 and height 400 it starts at 440
    // and reaches up to 40.
    fb.mViewport = {static_cast<float>(x), static_cast<float>(s.currentHeight - y), static_cast<float>(width),
                    -static_cast<float>(height), 0.0f, 1.0f};
    // Vulkan demands a width above zero. Outside a render pass the viewport is only kept in the
    // record.
    if (fb.mInRenderPass && width > 0) {
        s.vk.vkCmdSetViewport(fb.mCommandBuffer, 0, 1, &fb.mViewport);
    }
}

void GfxRenderingAPIVK::SetScissor(int x, int y, int width, int height) {
    VulkanState& s = *mVk;
    if (!s.ValidFramebuffer(s.currentFramebuffer)) {
        return;
    }
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(s.currentFramebuffer)];
    const TextureRecord& colour = s.textures[fb.mTextureId];
    // The cut uses the colour texture's size, while the flip of y uses currentHeight.
    const VulkanPixelRect r = ClipScissor(x, y, width, height, colour.width, colour.height, s.currentHeight);
    fb.mScissor = {{r.x, r.y}, {r.width, r.height}};
    if (fb.mInRenderPass) {
        s.vk.vkCmdSetScissor(fb.mCommandBuffer, 0, 1, &fb.mScissor);
    }
}

// Records one draw of triangleCount * 3 vertices into the current frame buffer's command buffer.
// The FramebufferRecord is updated together with each command, because the comparisons of later
// draws rely on it. An early return drops the draw, but state set before it stays in force and on
// record.
void GfxRenderingAPIVK::DrawTriangles(float buffer[], size_t floatCount, size_t triangleCount) {
    VulkanState& s = *mVk;
    VulkanDispatch& vk = s.vk;
    s.stats.draws++;
    VulkanProgram* program = s.currentProgram;
    if (program == nullptr || program->built.vs == VK_NULL_HANDLE || !s.frameBegun ||
        !s.ValidFramebuffer(s.currentFramebuffer)) {
        return;
    }
    s.BeginFramebufferPass(s.currentFramebuffer);
    FramebufferRecord& fb = s.framebuffers[static_cast<size_t>(s.currentFramebuffer)];
    if (!fb.mInRenderPass) {
        return;  // not a render target
    }
    // A pending depth clear is recorded only ahead of a draw that tests or writes depth; other
    // draws leave it pending. The pass is checked again afterwards, since nothing can be drawn
    // outside one.
    if (fb.mDepthClearPending && fb.mHasDepth && (mDepthTest || mDepthWrite)) {
        s.RecordPendingDepthClear(s.currentFramebuffer);
        if (!fb.mInRenderPass) {
            return;
        }
    }
    VkCommandBuffer cmd = fb.mCommandBuffer;

    const uint32_t samplesAndDepth = fb.mSamples | (fb.mHasDepth ? 0x10u : 0u);
    const uint32_t state = DrawRenderState(fb.mSamples, fb.mHasDepth, mDepthTest, mDepthWrite, mDecal);
    const VkPipeline pipeline = s.GetPipelineForDraw(*program, state, samplesAndDepth);
    if (pipeline == VK_NULL_HANDLE) {
        return;
    }
    if (pipeline != fb.mBoundPipeline) {
        vk.vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        fb.mBoundPipeline = pipeline;
    }

    if (s.dynamicDepth) {
        const DynamicDepthState depth = ChooseDynamicDepth(fb.mHasDepth, mDepthTest, mDepthWrite, mDecal);
        // Code packs the three values into one number, so one comparison covers them all: compare
        // op 3 with write and test gives 3 * 4 + 2 + 1 = 15.
        if (depth.Code() != fb.mLastDepthState) {
            vk.vkCmdSetDepthTestEnableEXT(cmd, depth.test ? VK_TRUE : VK_FALSE);
            vk.vkCmdSetDepthWriteEnableEXT(cmd, depth.write ? VK_TRUE : VK_FALSE);
            vk.vkCmdSetDepthCompareOpEXT(cmd, depth.compare);
            fb.mLastDepthState = depth.Code();
        }
    }

    // Draws without decal use slope 0, which also removes the bias left by an earlier decal draw.
    // The setting is read only for decal draws.
    float slope = 0.0f;
    if (mDecal) {
        const int32_t mode = Vev::ReadSetting(s.consoleVariables.get(), Vev::FrameworkSetting::kZFightingMode);
        slope = DecalDepthBiasSlope(mode, s.currentHeight);
    }
    if (slope != fb.mDepthBiasSlope || std::isnan(slope)) {
        vk.vkCmdSetDepthBias(cmd, 0.0f, 0.0f, slope);
        fb.mDepthBiasSlope = slope;
    }

    std::array<VkImageView, 6> views;
    std::array<VkSampler, 6> samplers;
    for (size_t i = 0; i < 6; i++) {
        const uint32_t id = s.unitTextures[i];
        const TextureRecord* t = id < s.textures.size() ? &s.textures[id] : nullptr;
        // Each binding needs a view and a sampler, so a unit that the program does not use, that
        // has an unknown id or that lacks a view gets the dummy texture. A used texture without a
        // sampler keeps its view and borrows the dummy's sampler.
        const bool used = program->usedTextures[i] && t != nullptr && t->view != VK_NULL_HANDLE;
        views[i] = used ? t->view : s.dummyTexture.view;
        samplers[i] = used && t->sampler != VK_NULL_HANDLE ? t->sampler : s.dummyTexture.sampler;
    }
    if (views != fb.mBoundViews || samplers != fb.mBoundSamplers) {
        // Each new combination takes another set, because one already bound in this command buffer
        // must not be rewritten while its draws are outstanding. If none is available the draw is
        // dropped and mBoundViews stays as it was, so the next draw tries again.
        VkDescriptorSet set = s.AllocateTextureSet();
        if (set == VK_NULL_HANDLE) {
            return;
        }
        VkDescriptorImageInfo images[6];
        VkWriteDescriptorSet writes[6];
        for (uint32_t i = 0; i < 6; i++) {
            // The layout named here must be the one the images are in when the shader samples
            // them.
            images[i] = {samplers[i], views[i], VK_IMAGE_LAYOUT_GENERAL};
            writes[i] = VkWriteDescriptorSet{};
            writes[i].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
            writes[i].dstSet = set;
            writes[i].dstBinding = i;
            writes[i].descriptorCount = 1;
            writes[i].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
            writes[i].pImageInfo = &images[i];
        }
        vk.vkUpdateDescriptorSets(s.device, 6, writes, 0, nullptr);
        vk.vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, s.pipelineLayout, 0, 1, &set, 0, nullptr);
        fb.mBoundViews = views;
        fb.mBoundSamplers = samplers;
    }

    VulkanPushConstants push;
    push.frameCount = s.noiseFrame;
    push.noiseScale = s.noiseScale;
    push.primDepth = mPrimDepth;
    for (size_t i = 0; i < 2; i++) {
        const uint32_t id = s.unitTextures[i];
        push.textureFiltering[i] = id < s.textures.size() ? s.textures[id].filtering : 1;
    }
    static_assert(sizeof push == sizeof fb.mPushed);
    // The bytes are compared as a whole, so unchanged values cost no command. mPushValid is false
    // after RetireProgram, which forces a push whatever the bytes say.
    if (!fb.mPushValid || std::memcmp(&push, fb.mPushed.data(), sizeof push) != 0) {
        vk.vkCmdPushConstants(cmd, s.pipelineLayout, VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof push, &push);
        std::memcpy(fb.mPushed.data(), &push, sizeof push);
        fb.mPushValid = true;
    }

    FrameSlot& slot = s.CurrentSlot();
    const uint64_t size = static_cast<uint64_t>(floatCount) * 4;
    // The floats go where a whole number of this program's vertices fits before them, so that the
    // buffer stays bound and the draw names its first vertex.
    const uint64_t stride = static_cast<uint64_t>(program->built.layout.stride) * 4;
    // Rounds the offset up to a multiple of the stride: with 36-byte vertices, offset 100 becomes
    // 108 and the draw starts at vertex 3.
    if (stride != 0) {
        s.vertexOffset = (s.vertexOffset + stride - 1) / stride * stride;
    }
    if (s.vertexOffset + size > s.vertexCapacity) {
        // The frame's earlier draws still read the old buffer: it waits for the slot's next turn.
        slot.deferredBuffers.push_back(slot.vertex.buffer);
        slot.deferredMemories.push_back(slot.vertex.memory);
        // Doubling keeps growth rare, and the second term covers a single large draw: capacity
        // 1000, offset 900 and size 1500 give 2400. The new buffer starts empty at offset 0;
        // earlier vertices are not copied, as their draws keep the old one.
        const uint64_t grown = std::max(2 * s.vertexCapacity, s.vertexOffset + size);
        slot.vertex = VulkanBuffer{};
        // Host-coherent memory lets the copy below reach the GPU without a flush.
        s.CreateBuffer(grown, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT,
                       VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, &slot.vertex.buffer,
                       &slot.vertex.memory, &slot.vertex.mapped);
        slot.vertex.size = grown;
        s.vertexCapacity = grown;
        s.vertexOffset = 0;
        VEV_VK_INFO("Vulkan: grew the vertex buffer to {} MB", grown / 1048576);
    }
    std::memcpy(static_cast<uint8_t*>(slot.vertex.mapped) + s.vertexOffset, buffer, size);
    uint32_t firstVertex = 0;
    // Without a stride the offset cannot be expressed as a first vertex, so the buffer is bound at
    // the byte offset. Clearing mBoundVertexBuffer makes the next draw with a stride bind at
    // offset 0 again.
    if (stride == 0) {
        const VkDeviceSize offset = s.vertexOffset;
        vk.vkCmdBindVertexBuffers(cmd, 0, 1, &slot.vertex.buffer, &offset);
        fb.mBoundVertexBuffer = VK_NULL_HANDLE;
    } else {
        // Also true after the buffer has grown, since the new one has another handle.
        if (fb.mBoundVertexBuffer != slot.vertex.buffer) {
            const VkDeviceSize zero = 0;
            vk.vkCmdBindVertexBuffers(cmd, 0, 1, &slot.vertex.buffer, &zero);
            fb.mBoundVertexBuffer = slot.vertex.buffer;
        }
        firstVertex = static_cast<uint32_t>(s.vertexOffset / stride);
    }
    // Moves past these floats so that later draws do not overwrite vertices the GPU has yet to
    // read.
    s.vertexOffset += size;
    vk.vkCmdDraw(cmd, static_cast<uint32_t>(triangleCount * 3), 1, firstVertex, 0);
}

}  // namespace Fast

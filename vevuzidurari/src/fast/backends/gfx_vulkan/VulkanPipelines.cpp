// Programs (two shader modules and a vertex layout), graphics pipelines per render state, the
// driver's pipeline cache kept in `vulkan_pipeline_cache.bin`, the list of every pipeline a run
// needed (`vulkan_pipelines.txt`, only appended to), and the warm-up that builds programs and
// pipelines ahead on worker threads.
//
// Locks: prebuildMutex guards the queue and the program sets (workers hold it only to take an
// entry and to publish a result); cacheSaveMutex serialises saves and is never taken while
// prebuildMutex is held. Vulkan's pipeline cache is internally synchronised.

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "VulkanLog.h"
#include "VulkanShaderSource.h"
#include "VulkanState.h"
#include "fast/CombinerFeatures.h"
#include "fast/ShaderDiskCache.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"

namespace Fast {

// Runs before any warm-up: it creates pipelineCache, which CreatePipeline and SavePipelineCache
// use, and fills warmupStates, which StartShaderWarmup turns into queue entries. Missing or
// unusable files leave an empty cache and empty lists, so start-up goes on with more to build.
void VulkanState::LoadPipelineCaches() {
    pipelineCachePath = Vev::Context::GetPathInAppDirectory("vulkan_pipeline_cache.bin");
    pipelineListPath = Vev::Context::GetPathInAppDirectory("vulkan_pipelines.txt");

    // Only a regular file of a bounded size is read; a bad one is removed (the next save writes it
    // anew) with one line in the log. One from another driver is simply replaced by the next save.
    std::vector<uint8_t> data;
    const char* fault = ReadCacheFile(pipelineCachePath, 1, kPipelineCacheMaxBytes, data);
    PipelineCacheVerdict verdict =
        JudgePipelineCache(data, deviceProperties.vendorID, deviceProperties.deviceID, deviceProperties.pipelineCacheUUID);
    // A read fault overrides the verdict on the bytes, while an absent file is no fault and keeps
    // the verdict given for the empty data. The other branch supplies a reason for the log when
    // reading worked but the header did not pass.
    if (fault != nullptr && fault != kCacheFileAbsent) {
        verdict = PipelineCacheVerdict::Unreadable;
    } else if (verdict == PipelineCacheVerdict::Unreadable) {
        fault = "its header is damaged";
    }
    if (verdict == PipelineCacheVerdict::Unreadable) {
        std::error_code ignored;
        // The error_code overload does not throw, so a file that cannot be deleted does not stop
        // start-up.
        std::filesystem::remove(pipelineCachePath, ignored);
        VEV_VK_WARN("Vulkan: dropped the pipeline cache {} ({}); it is rebuilt", pipelineCachePath, fault);
    }
    // Data from another driver or device is discarded here too, not just damaged data. Whatever
    // the verdict, pipelineCacheStatus keeps the text while loadedCacheBytes becomes 0.
    if (verdict != PipelineCacheVerdict::Matches) {
        data.clear();
    }
    loadedCacheBytes = data.size();
    pipelineCacheStatus = PipelineCacheVerdictText(verdict);
    if (VulkanCacheTraceEnabled()) {
        std::fprintf(stderr, "[vkcache] pipeline cache %s: %zu KB %s; SPIR-V cache %s\n", pipelineCachePath.c_str(),
                     data.size() / 1024, pipelineCacheStatus.c_str(),
                     Vev::Platform::EnvironmentHas("PORT_NO_SHADER_DISK_CACHE") ? "off" : "on");
    }
    VkPipelineCacheCreateInfo ci{};
    ci.sType = VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO;
    ci.initialDataSize = data.size();
    ci.pInitialData = data.empty() ? nullptr : data.data();
    // The header check cannot vouch for the rest of the data, so the driver may still refuse it.
    // The second attempt passes no initial data, and loadedCacheBytes is reset so that it reports
    // what was really used.
    if (vk.vkCreatePipelineCache(device, &ci, nullptr, &pipelineCache) != VK_SUCCESS) {
        // A cache the driver rejects is created empty instead.
        ci.initialDataSize = 0;
        ci.pInitialData = nullptr;
        loadedCacheBytes = 0;
        VK_CHECK(vk.vkCreatePipelineCache(device, &ci, nullptr, &pipelineCache));
    }
    // Starts the interval of MaybeSavePipelineCache, so the first periodic save comes more than
    // five seconds after loading.
    lastCacheSave = VulkanNowMs();

    std::ifstream list(pipelineListPath, std::ios::binary);
    if (list) {
        const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
        for (const PipelineListKey& key : ParsePipelineList(text)) {
            // knownPipelines keeps the full option flags, matching what RecordBuiltPipeline looks
            // up, so a listed pipeline is not appended a second time. The warm-up map is keyed by
            // the reduced flags, so several list lines can feed one program.
            knownPipelines.insert({key.combinerId, key.optionFlags, key.state});
            auto& states = warmupStates[{key.combinerId, ReduceListOptionFlags(key.optionFlags)}];
            // One listed state can stand for several states to warm up. The search drops repeats
            // and keeps the order in which they were first met, which is also the order a worker
            // later builds them in.
            for (uint32_t s : PipelineListWarmupStates(key.state)) {
                if (std::find(states.begin(), states.end(), s) == states.end()) {
                    states.push_back(s);
                }
            }
        }
    }
}

// Makes the two shader modules and the layout, without pipelines; callers add those through
// CreatePipeline. It runs on warm-up workers as well as on the thread in TakeOrBuildProgram, and
// both release prebuildMutex first, because compiling may take long. A failed compile returns null
// modules instead of throwing.
BuiltProgram VulkanState::BuildProgram(uint64_t combinerId, uint64_t optionFlags, bool threePoint, bool srgb) {
    CombinerFeatures f;
    DecodeCombinerFeatures(combinerId, optionFlags, &f);
    BuiltProgram built;
    built.layout = VulkanVertexLayoutOf(f);
    // CreatePipeline reads this flag to decide on blending. The two flags after it let
    // TakeOrBuildProgram tell whether a program built ahead still fits the current settings.
    built.alpha = f.alpha ? 1 : 0;
    built.threePoint = threePoint ? 1 : 0;
    built.srgb = srgb ? 1 : 0;
    // A program whose entry the cache holds is made without generating its sources (the dump
    // switch asks for them, so it always generates). Without the template the sources' own path
    // below reports it.
    const char* dumpFolder = Vev::Platform::EnvironmentRaw("PORT_VK_DUMP_SHADERS");
    const std::optional<std::string> text = LoadVulkanTemplate(resources);
    // The key takes in the template text and each input that also shapes the result, so a changed
    // template or setting leads to a different entry. Without a template the key is 0, but it is
    // then neither looked up nor stored.
    const uint64_t programKey = text ? VulkanProgramCacheKey(*text, f, threePoint, srgb, hasDualSource) : 0;
    std::vector<uint32_t> vs;
    std::vector<uint32_t> fs;
    if (text && dumpFolder == nullptr && LoadCachedProgram(programKey, vs, fs)) {
        WarnOfCustomShader(f);
    } else {
        const std::string vertex = BuildShaderSource(true, threePoint, srgb, f);
        const std::string fragment = BuildShaderSource(false, threePoint, srgb, f);
        if (dumpFolder != nullptr) {
            char path[1024];
            // Both ids are padded to 16 hex digits, so combiner 0x1a with options 0x3 gives
            // 000000000000001a_0000000000000003.glsl. A file that cannot be opened just skips the
            // dump.
            std::snprintf(path, sizeof path, "%s/%016" PRIx64 "_%016" PRIx64 ".glsl", dumpFolder, combinerId,
                          optionFlags);
            if (FILE* out = std::fopen(path, "w")) {
                std::fprintf(out, "// vertex\n%s\n// fragment\n%s\n", vertex.c_str(), fragment.c_str());
                std::fclose(out);
            }
        }
        // An empty source counts as a failed stage: it yields no words and is caught by the check
        // below, without calling the compiler.
        vs = vertex.empty() ? std::vector<uint32_t>() : CompileGlslToSpirv(vertex, true);
        fs = fragment.empty() ? std::vector<uint32_t>() : CompileGlslToSpirv(fragment, false);
        if (vs.empty() || fs.empty()) {
            VEV_VK_ERROR("Vulkan: shader {:016x}/{:016x} does not compile, its draws are skipped", combinerId,
                         optionFlags);
            // The layout and flags are filled in but vs and fs stay null. CreatePipeline answers
            // such a program with a null pipeline, and the worker still publishes it, so the
            // failure is remembered rather than compiled again at once.
            return built;
        }
        if (text) {
            // Stored under the same key that LoadCachedProgram was asked for, and after both
            // stages compiled, so a failing program does not enter the cache.
            StoreCachedProgram(programKey, vertex, fragment);
        }
    }
    VkShaderModuleCreateInfo smci{};
    smci.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    // Vulkan wants the size in bytes while the vectors hold 32-bit words: 300 words give 1200.
    smci.codeSize = vs.size() * 4;
    smci.pCode = vs.data();
    VK_CHECK(vk.vkCreateShaderModule(device, &smci, nullptr, &built.vs));
    smci.codeSize = fs.size() * 4;
    smci.pCode = fs.data();
    VK_CHECK(vk.vkCreateShaderModule(device, &smci, nullptr, &built.fs));
    return built;
}

// Builds one pipeline for a program and a packed render state. The low four bits are the sample
// count, bit 0x10 selects the render pass variant, and ChoosePipelineDepth reads the depth
// settings. Workers call this at the same time with one shared pipelineCache; the create info
// lives on the stack, so it is private to the call. A null result means that nothing can be drawn
// with it.
VkPipeline VulkanState::CreatePipeline(const BuiltProgram& program, uint32_t state) {
    if (program.vs == VK_NULL_HANDLE || program.fs == VK_NULL_HANDLE) {
        return VK_NULL_HANDLE;
    }
    VkPipelineShaderStageCreateInfo stages[2]{};
    for (int i = 0; i < 2; i++) {
        stages[i].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
        stages[i].stage = i == 0 ? VK_SHADER_STAGE_VERTEX_BIT : VK_SHADER_STAGE_FRAGMENT_BIT;
        stages[i].module = i == 0 ? program.vs : program.fs;
        stages[i].pName = "main";
    }
    // The stride is counted in four-byte units, so a stride of 9 becomes 36 bytes. Attribute
    // offsets are passed on unchanged.
    VkVertexInputBindingDescription binding{0, program.layout.stride * 4u, VK_VERTEX_INPUT_RATE_VERTEX};
    VkVertexInputAttributeDescription attributes[16];
    for (uint32_t i = 0; i < program.layout.count; i++) {
        const auto& a = program.layout.attributes[i];
        attributes[i] = {a.location, a.binding, a.format, a.offset};
    }
    VkPipelineVertexInputStateCreateInfo vertexInput{};
    vertexInput.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
    vertexInput.vertexBindingDescriptionCount = 1;
    vertexInput.pVertexBindingDescriptions = &binding;
    vertexInput.vertexAttributeDescriptionCount = program.layout.count;
    vertexInput.pVertexAttributeDescriptions = attributes;
    VkPipelineInputAssemblyStateCreateInfo assembly{};
    assembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPipelineViewportStateCreateInfo viewport{};
    viewport.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
    // The counts must be given even though the rectangles themselves are dynamic; that is why no
    // viewport or scissor pointers are set.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    // The compare, test and write values chosen here take effect when dynamicDepth is off. With it
    // on, they are also declared dynamic below and Vulkan ignores the static ones.
    const PipelineDepth depth = ChoosePipelineDepth(state, dynamicDepth);
    VkPipelineRasterizationStateCreateInfo raster{};
    raster.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    // With clamping, geometry beyond the near or far plane keeps its pixels with a clamped depth;
    // devices without the feature clip it. The flag may be set only where the feature was enabled.
    raster.depthClampEnable = hasDepthClamp ? VK_TRUE : VK_FALSE;
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.depthBiasEnable = depth.bias ? VK_TRUE : VK_FALSE;
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample{};
    multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    // A sample count of 0 means no multisampling: state 0x10 gives max(1, 0) = 1, while state 0x14
    // gives 4. The render pass below is chosen by the same expression, and the two counts must
    // agree.
    multisample.rasterizationSamples = static_cast<VkSampleCountFlagBits>(std::max(1u, state & 0xF));
    VkPipelineDepthStencilStateCreateInfo depthState{};
    depthState.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    depthState.depthTestEnable = depth.test ? VK_TRUE : VK_FALSE;
    depthState.depthWriteEnable = depth.write ? VK_TRUE : VK_FALSE;
    depthState.depthCompareOp = depth.compare;
    VkPipelineColorBlendAttachmentState blend{};
    blend.colorWriteMask =
        VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    // A program without alpha leaves blending off, so its colour replaces what is in the target.
    if (program.alpha != 0) {
        blend.blendEnable = VK_TRUE;
        blend.colorBlendOp = VK_BLEND_OP_ADD;
        blend.alphaBlendOp = VK_BLEND_OP_ADD;
        // With dual-source blending the factor comes from the alpha of the fragment shader's
        // second output, so the coverage used for blending can differ from the alpha that is
        // written.
        blend.srcColorBlendFactor = hasDualSource ? VK_BLEND_FACTOR_SRC1_ALPHA : VK_BLEND_FACTOR_SRC_ALPHA;
        blend.dstColorBlendFactor =
            hasDualSource ? VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA : VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        // The two modes give different target alpha. For source alpha 0.5 over target alpha 1.0,
        // dual source gives 0.5 + 0.5 = 1.0, and the fallback gives 0.25 + 0.5 = 0.75.
        blend.srcAlphaBlendFactor = hasDualSource ? VK_BLEND_FACTOR_ONE : VK_BLEND_FACTOR_SRC_ALPHA;
        blend.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    }
    VkPipelineColorBlendStateCreateInfo colourBlend{};
    colourBlend.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
    colourBlend.attachmentCount = 1;
    colourBlend.pAttachments = &blend;
    // Whatever is listed here has to be set in the command buffer before drawing. The depth bias
    // amounts are dynamic, but whether bias applies is fixed in the pipeline by depthBiasEnable.
    std::vector<VkDynamicState> dynamics = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                            VK_DYNAMIC_STATE_DEPTH_BIAS};
    // The extended depth states may be named only where the device supports them. Without them, a
    // different depth setting needs another pipeline, hence another render state.
    if (dynamicDepth) {
        dynamics.insert(dynamics.end(), {VK_DYNAMIC_STATE_DEPTH_TEST_ENABLE_EXT, VK_DYNAMIC_STATE_DEPTH_WRITE_ENABLE_EXT,
                                         VK_DYNAMIC_STATE_DEPTH_COMPARE_OP_EXT});
    }
    VkPipelineDynamicStateCreateInfo dynamic{};
    dynamic.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
    dynamic.dynamicStateCount = static_cast<uint32_t>(dynamics.size());
    dynamic.pDynamicStates = dynamics.data();

    VkGraphicsPipelineCreateInfo pi{};
    pi.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    pi.stageCount = 2;
    pi.pStages = stages;
    pi.pVertexInputState = &vertexInput;
    pi.pInputAssemblyState = &assembly;
    pi.pViewportState = &viewport;
    pi.pRasterizationState = &raster;
    pi.pMultisampleState = &multisample;
    pi.pDepthStencilState = &depthState;
    pi.pColorBlendState = &colourBlend;
    pi.pDynamicState = &dynamic;
    pi.layout = pipelineLayout;
    pi.renderPass = GetRenderPass(std::max(1u, state & 0xF), (state & 0x10) != 0);
    pi.subpass = 0;
    // Both structures are declared outside the if so that they outlive it: the driver writes into
    // feedback during the creation call further down.
    VkPipelineCreationFeedbackEXT feedback{};
    VkPipelineCreationFeedbackCreateInfoEXT feedbackInfo{};
    if (hasCreationFeedback) {
        feedbackInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_CREATION_FEEDBACK_CREATE_INFO_EXT;
        feedbackInfo.pPipelineCreationFeedback = &feedback;
        pi.pNext = &feedbackInfo;
    }
    VkPipeline pipeline = VK_NULL_HANDLE;
    const VkResult result = vk.vkCreateGraphicsPipelines(device, pipelineCache, 1, &pi, nullptr, &pipeline);
    pipelinesCreated++;
    // Set even if creation fails, since the driver may have added to the cache anyway. The cost is
    // at most one extra save.
    pipelineCacheDirty = true;
    if (result != VK_SUCCESS) {
        VEV_VK_ERROR("Vulkan: pipeline creation failed ({}) for render state {:x}", static_cast<int>(result), state);
        return VK_NULL_HANDLE;
    }
    // Both bits are required, because the other flags mean nothing unless the driver marked the
    // feedback as valid.
    constexpr VkPipelineCreationFeedbackFlags hit =
        VK_PIPELINE_CREATION_FEEDBACK_VALID_BIT_EXT | VK_PIPELINE_CREATION_FEEDBACK_APPLICATION_PIPELINE_CACHE_HIT_BIT_EXT;
    if (hasCreationFeedback && (feedback.flags & hit) == hit) {
        pipelineCacheHits++;
    }
    return pipeline;
}

// Appends a pipeline to the list the next run warms up from. The set makes this once per key,
// including keys already read from the file by LoadPipelineCaches.
void VulkanState::RecordBuiltPipeline(uint64_t combinerId, uint64_t optionFlags, uint32_t state) {
    pipelineCacheDirty = true;
    if (!knownPipelines.insert({combinerId, optionFlags, state}).second) {
        return;
    }
    if (FILE* out = std::fopen(pipelineListPath.c_str(), "a")) {
        // The line holds three hex fields: combiner 0x1a, options 0x3 and state 0x14 are written
        // as "000000000000001a 0000000000000003 14". Closing the file right away means that a
        // later crash does not lose the line.
        std::fprintf(out, "%016" PRIx64 " %016" PRIx64 " %x\n", combinerId, optionFlags, state);
        std::fclose(out);
    }
}

// Writes the driver's cache to disk if something changed since the last save. With wait false it
// gives up at once when another thread is saving; with wait true it queues behind that save.
// Failures after the dirty flag was cleared set it again, so a later call retries.
void VulkanState::SavePipelineCache(bool wait) {
    std::unique_lock lock(cacheSaveMutex, std::defer_lock);
    if (wait) {
        lock.lock();
    } else if (!lock.try_lock()) {
        return;
    }
    // The flag is cleared before the data is read. A pipeline created by another thread in the
    // meantime sets it again and is covered by the next save; clearing it afterwards would lose
    // that mark.
    if (pipelineCache == VK_NULL_HANDLE || !pipelineCacheDirty.exchange(false)) {
        return;
    }
    // Updated before the outcome is known, so a failing save is also retried no sooner than the
    // periodic interval allows.
    lastCacheSave = VulkanNowMs();
    std::vector<uint8_t> data;
    VkResult result = VK_INCOMPLETE;
    // Workers may add pipelines between the size query and the copy, which then reports
    // VK_INCOMPLETE. The size is asked anew on each of up to four attempts; if the cache still
    // outgrows the buffer, the save is put off.
    for (int attempt = 0; attempt < 4 && result == VK_INCOMPLETE; attempt++) {
        size_t size = 0;
        if (vk.vkGetPipelineCacheData(device, pipelineCache, &size, nullptr) != VK_SUCCESS || size == 0) {
            pipelineCacheDirty = true;
            return;
        }
        data.resize(size);
        result = vk.vkGetPipelineCacheData(device, pipelineCache, &size, data.data());
        // The second call returns the number of bytes really written, which can be less than asked
        // for. Trimming keeps unused zero bytes out of the file.
        data.resize(size);
    }
    if (result != VK_SUCCESS || data.empty()) {
        pipelineCacheDirty = true;
        return;
    }
    // A temporary left at its name by a run that ended mid-save would refuse every later save: a file
    // or a link there (never what it names) is removed first; a folder there still makes the save fail.
    const std::filesystem::path temporary = pipelineCachePath + ".tmp";
    std::error_code staleError;
    const auto stale = std::filesystem::symlink_status(temporary, staleError).type();
    if (stale != std::filesystem::file_type::not_found && stale != std::filesystem::file_type::directory) {
        std::filesystem::remove(temporary, staleError);
    }
    const auto written = Vev::Platform::WriteAndReplace(pipelineCachePath, temporary, data.data(), data.size());
    if (written != Vev::Platform::ReplaceResult::Written) {
        VEV_VK_WARN("Vulkan: could not save the pipeline cache to {}; the previous file was kept", pipelineCachePath);
        pipelineCacheDirty = true;
        return;
    }
    const int saves = ++cacheSaves;
    if (VulkanCacheTraceEnabled()) {
        std::fprintf(stderr, "[vkcache] pipeline cache saved (%d): %zu KB\n", saves, data.size() / 1024);
    }
}

// Cheap enough to call often: it saves when there is something new and more than 5000 ms have
// passed since the last attempt. It does not wait, so a save already running on another thread
// makes it return.
void VulkanState::MaybeSavePipelineCache() {
    if (pipelineCacheDirty && VulkanNowMs() - lastCacheSave > 5000.0) {
        SavePipelineCache(false);
    }
}

// Merges the shipped list into warmupStates, queues the programs and starts the workers on the
// first call that has work. A later call adds to the queue without starting more threads. False
// means that warm-up is switched off or there is no device, and nothing was queued.
bool VulkanState::StartShaderWarmup(const std::vector<ProgramKey>& list) {
    if (device == VK_NULL_HANDLE || Vev::Platform::EnvironmentHas("PORT_VK_NO_PREBUILD")) {
        return false;
    }
    // Held to the end, so workers started below block on it until the queue, totals and settings
    // are complete.
    std::lock_guard lock(prebuildMutex);
    if (resources != nullptr) {
        if (auto archives = resources->GetArchiveManager()) {
            auto file = archives->LoadFileAtPath("port/vulkan_pipeline_warmup.txt");
            if (file && file->Buffer) {
                const std::string text(file->Buffer->begin(), file->Buffer->end());
                for (const PipelineListKey& key : ParseWarmupList(text)) {
                    auto& states = warmupStates[{key.combinerId, ReduceListOptionFlags(key.optionFlags)}];
                    // Shipped entries are reduced in the same way as the user's own list, so both
                    // meet in one entry per program and a state named by both is kept once.
                    const uint32_t s = WarmupListState(key.state);
                    if (std::find(states.begin(), states.end(), s) == states.end()) {
                        states.push_back(s);
                    }
                }
            }
        }
    }
    // States are queued for the sample count now in use, limited by what the device can render to,
    // and not for the count in force when a list was written.
    const int msaa = Vev::ReadSetting(consoleVariables.get(), Vev::FrameworkSetting::kMsaa);
    warmupSamples = ChooseWarmupSamples(msaa, deviceProperties.limits.framebufferColorSampleCounts);

    std::set<VulkanProgramId> queued;
    // Entries from earlier calls stay in the queue even after they are built, since workers
    // advance an index instead of removing them. Seeding the set with them keeps a repeated call
    // from queueing them twice.
    for (const PrebuildEntry& e : prebuildQueue) {
        queued.insert(e.id);
    }
    auto enqueue = [&](VulkanProgramId id) {
        id.second = ReduceListOptionFlags(id.second);
        if (!queued.insert(id).second) {
            return;
        }
        // A program without known states is still queued; the worker then makes its shader modules
        // and no pipelines.
        PrebuildEntry entry{id, {}};
        if (auto found = warmupStates.find(id); found != warmupStates.end()) {
            for (uint32_t s : found->second) {
                const uint32_t converted = QueuedWarmupState(s, warmupSamples, dynamicDepth);
                // Checked again after conversion because different listed states can become equal,
                // for example when they differed in a part that the conversion replaces.
                if (std::find(entry.states.begin(), entry.states.end(), converted) == entry.states.end()) {
                    entry.states.push_back(converted);
                }
            }
        }
        prebuildQueue.push_back(std::move(entry));
    };
    // Workers take the queue from the front, so the caller's programs are built before those known
    // only from the lists.
    for (const ProgramKey& id : list) {
        enqueue(id);
    }
    for (const auto& [id, states] : warmupStates) {
        enqueue(id);
    }
    prebuildTotal = prebuildQueue.size();
    // Copied under the lock for the workers to read. If the settings change later,
    // TakeOrBuildProgram notices the mismatch and rebuilds.
    prebuildThreePoint = textureFilter == 0;
    prebuildSrgb = srgbMode;
    if (prebuildWorkers.empty() && !prebuildQueue.empty()) {
        const int count = ChoosePrebuildWorkerCount(Vev::Platform::EnvironmentRaw("PORT_SHADER_THREADS"),
                                                    Vev::Platform::ProcessorCount());
        prebuildStart = std::chrono::steady_clock::now();
        // Counts the workers still running. It is set before they can pass the lock, so the one
        // that brings it to 0 really is the last.
        prebuildActive = count;
        for (int i = 0; i < count; i++) {
            prebuildWorkers.emplace_back([this] { PrebuildWorker(); });
        }
    }
    return true;
}

// Share of the start-up entries that are finished, for example 3 of 12 gives 0.25. An empty queue
// reports 1, which also avoids dividing by zero.
float VulkanState::GetShaderWarmupProgress() {
    std::lock_guard lock(prebuildMutex);
    if (prebuildTotal == 0 || prebuildDone >= prebuildTotal) {
        return 1.0f;
    }
    return static_cast<float>(prebuildDone) / static_cast<float>(prebuildTotal);
}

// Body of each warm-up thread. The lock is held while choosing an entry and while publishing its
// result, and released for the slow build between them. The loop ends at a stop request or the end
// of the queue, and the last worker to leave writes the cache and the summary.
void VulkanState::PrebuildWorker() {
    auto sinceStartMs = [this] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - prebuildStart).count();
    };
    std::unique_lock lock(prebuildMutex);
    while (!prebuildStop) {
        const uint64_t i = prebuildNext;
        if (i >= prebuildQueue.size()) {
            break;
        }
        // Advanced under the lock, so no two workers take the same index.
        prebuildNext = i + 1;
        // A copy, not a reference: once the lock is released, StartShaderWarmup may append to the
        // queue and move its elements.
        const PrebuildEntry entry = prebuildQueue[i];
        if (programsClaimed.count(entry.id) != 0 || prebuiltPrograms.count(entry.id) != 0 ||
            prebuildInFlight.count(entry.id) != 0) {
            // A skipped entry still counts as done, otherwise the progress could not reach 1.
            // Entries past prebuildTotal are left out of the count.
            if (i < prebuildTotal) {
                prebuildDone++;
            }
            continue;
        }
        // Marks the program before unlocking, so TakeOrBuildProgram waits for this result instead
        // of compiling the same program alongside.
        prebuildInFlight.insert(entry.id);
        const bool threePoint = prebuildThreePoint;
        const bool srgb = prebuildSrgb;
        lock.unlock();
        if (prebuildBeforeBuild) {
            prebuildBeforeBuild();
        }

        BuiltProgram built = BuildProgram(entry.id.first, entry.id.second, threePoint, srgb);
        for (uint32_t s : entry.states) {
            built.pipelines[s] = CreatePipeline(built, s);
        }

        lock.lock();
        // Leaving the in-flight set and entering prebuiltPrograms happen under one hold of the
        // lock. A waiting thread therefore cannot see the program in neither place and build it
        // again.
        prebuildInFlight.erase(entry.id);
        prebuiltPrograms[entry.id] = std::move(built);
        prebuiltCount++;
        if (i < prebuildTotal) {
            prebuildDone++;
            if (prebuildDone == prebuildTotal && VulkanCacheTraceEnabled()) {
                std::fprintf(stderr, "[vkcache] warm-up: start-up part (%zu programs) done in %.0f ms\n",
                             static_cast<size_t>(prebuildTotal), sinceStartMs());
            }
        }
        // Waiters may be after different programs, so all are woken and each checks its own id.
        prebuildCondition.notify_all();
        // Saving takes cacheSaveMutex and writes to disk, so prebuildMutex is given up around it.
        lock.unlock();
        MaybeSavePipelineCache();
        lock.lock();
    }
    // Decremented under the lock, so exactly one worker sees 0. The values for the summary are
    // copied before unlocking, because they are guarded by the same lock.
    if (--prebuildActive == 0) {
        const size_t queueLength = prebuildQueue.size();
        const uint64_t built = prebuiltCount;
        const double ms = sinceStartMs();
        lock.unlock();
        // Waits for a periodic save still running, then writes whatever was added since, so the
        // last pipelines are not left to the five-second interval.
        SavePipelineCache(true);
        if (VulkanCacheTraceEnabled()) {
            char hits[64];
            if (hasCreationFeedback) {
                std::snprintf(hits, sizeof hits, "%d from the pipeline cache", pipelineCacheHits.load());
            } else {
                std::snprintf(hits, sizeof hits, "cache hits not reported by this driver");
            }
            std::fprintf(stderr,
                         "[vkcache] warm-up done: %zu programs queued, %zu built ahead, in %.0f ms; SPIR-V cache %d "
                         "hits, %d compiled; pipelines %d created, %s; pipeline cache saved %d times\n",
                         queueLength, static_cast<size_t>(built), ms, spirvHits.load(), spirvCompiled.load(),
                         pipelinesCreated.load(), hits, cacheSaves.load());
        }
        VEV_VK_INFO("Vulkan warm-up: {} programs, {} built ahead, {:.0f} ms; pipeline cache hits {}/{}", queueLength,
                    built, ms, pipelineCacheHits.load(), pipelinesCreated.load());
        lock.lock();
    }
    // Notify in case the main thread waits for a program no worker will build any more.
    prebuildCondition.notify_all();
}

// Gives the caller a program with any pipelines built ahead, or builds one on the spot. The result
// is moved out of prebuiltPrograms, so its handles then belong to the caller. fromPrebuild is true
// only when the program built ahead was used.
BuiltProgram VulkanState::TakeOrBuildProgram(uint64_t combinerId, uint64_t optionFlags, bool threePoint, bool srgb,
                                             bool* fromPrebuild) {
    const VulkanProgramId id{combinerId, optionFlags};
    *fromPrebuild = false;
    std::unique_lock lock(prebuildMutex);
    // Waits only if a worker is building this very program at the moment. One that is still queued
    // is not waited for; it is claimed below and built here.
    prebuildCondition.wait(lock, [&] { return prebuildInFlight.count(id) == 0; });
    if (auto found = prebuiltPrograms.find(id); found != prebuiltPrograms.end()) {
        BuiltProgram built = std::move(found->second);
        prebuiltPrograms.erase(found);
        lock.unlock();
        // Both settings are part of the shader code, so a program made for other values cannot be
        // adapted.
        if ((built.threePoint != 0) == threePoint && (built.srgb != 0) == srgb) {
            *fromPrebuild = true;
            return built;
        }
        // Built with other filter or colour settings: retired, and built anew.
        FrameSlot& slot = CurrentSlot();
        // The handles go to the current frame slot's deferred lists rather than being destroyed
        // here. Null ones, left by failed builds, are skipped.
        for (const auto& [state, pipeline] : built.pipelines) {
            if (pipeline != VK_NULL_HANDLE) {
                slot.deferredPipelines.push_back(pipeline);
            }
        }
        for (VkShaderModule module : {built.vs, built.fs}) {
            if (module != VK_NULL_HANDLE) {
                slot.deferredModules.push_back(module);
            }
        }
        return BuildProgram(combinerId, optionFlags, threePoint, srgb);
    }
    // Claimed before unlocking, so a worker that reaches this entry during the build below skips
    // it.
    programsClaimed.insert(id);
    lock.unlock();
    return BuildProgram(combinerId, optionFlags, threePoint, srgb);
}

// Must run before the device or the pipeline cache is destroyed, since workers use both. A worker
// sees the flag between entries, so this waits for the programs being built and for the last
// worker's final save. Entries not yet taken are left unbuilt.
void VulkanState::StopPrebuildWorkers() {
    {
        // Setting the flag under the lock orders it with the check at the top of the worker loop.
        // The lock is dropped before joining, because workers need it to publish and leave.
        std::lock_guard lock(prebuildMutex);
        prebuildStop = true;
    }
    prebuildCondition.notify_all();
    for (std::thread& worker : prebuildWorkers) {
        if (worker.joinable()) {
            worker.join();
        }
    }
}

}  // namespace Fast

// Vulkan rendering API benchmark (built, not run by the tests), on lavapipe under Xvfb:
// - VulkanInit against a bare instance and device made through the same loader;
// - the empty frame (NewFrame, EndFrame) in processor time of the main thread;
// - one shader stage compiled by glslang against the same stage from the SPIR-V cache;
// - a pipeline created cold against the same pipeline from the pipeline cache saved by a first run;
// - the warm-up of the shared combiner table with 1 and with 6 workers;
// - the interpreter's heavy frame on Vulkan: the main thread's processor time per frame for
//   recording and submission and the draws per frame, against the same frame on the null API;
// - texture uploads inside a frame in MB/s, against a plain copy of the same bytes;
// - the latency of reading back a 320 x 240 target drawn in the frame.
// Each pair prints its ratio. Mesa's own shader cache is switched off, so "cold" is cold.
//
//     xvfb-run -a build/vevuzidurari/src/fast/backends/gfx_vulkan/vk_bench

#include <SDL3/SDL.h>
#include <SDL3/SDL_vulkan.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "VulkanShaderSource.h"
#include "VulkanState.h"
#include "VulkanTestSupport.h"
#include "fast/CombinerFeatures.h"
#include "fast/Interpreter.h"
#include "testing/CombinerCases.h"
#include "testing/FakeWindowBackend.h"
#include "testing/HeavyFrame.h"
#include "testing/RenderingApiFakes.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void Line(const char* what, double value, const char* unit) {
    std::printf("%-58s %10.3f %s\n", what, value, unit);
}

void Ratio(const char* what, double a, double b) {
    std::printf("ratio %-52s %10.2f\n", what, b > 0 ? a / b : 0.0);
}

// A bare instance and device with one graphics queue, through SDL's loader: the plain peer of VulkanInit.
double BareDeviceMs() {
    const auto start = Clock::now();
    auto getProc = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    auto createInstance = reinterpret_cast<PFN_vkCreateInstance>(getProc(VK_NULL_HANDLE, "vkCreateInstance"));
    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.apiVersion = VK_API_VERSION_1_1;
    VkInstanceCreateInfo ici{};
    ici.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    ici.pApplicationInfo = &app;
    VkInstance instance = VK_NULL_HANDLE;
    createInstance(&ici, nullptr, &instance);
    auto enumerate = reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(getProc(instance, "vkEnumeratePhysicalDevices"));
    auto createDevice = reinterpret_cast<PFN_vkCreateDevice>(getProc(instance, "vkCreateDevice"));
    uint32_t count = 1;
    VkPhysicalDevice gpu = VK_NULL_HANDLE;
    enumerate(instance, &count, &gpu);
    const float priority = 1.0f;
    VkDeviceQueueCreateInfo qci{};
    qci.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    qci.queueCount = 1;
    qci.pQueuePriorities = &priority;
    VkDeviceCreateInfo dci{};
    dci.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    dci.queueCreateInfoCount = 1;
    dci.pQueueCreateInfos = &qci;
    VkDevice device = VK_NULL_HANDLE;
    createDevice(gpu, &dci, nullptr, &device);
    const double ms = Ms(Clock::now() - start);
    auto getDeviceProc = reinterpret_cast<PFN_vkGetDeviceProcAddr>(getProc(instance, "vkGetDeviceProcAddr"));
    reinterpret_cast<PFN_vkDestroyDevice>(getDeviceProc(device, "vkDestroyDevice"))(device, nullptr);
    reinterpret_cast<PFN_vkDestroyInstance>(getProc(instance, "vkDestroyInstance"))(instance, nullptr);
    return ms;
}

std::vector<Fast::ProgramKey> TablePrograms() {
    std::vector<Fast::ProgramKey> programs;
    for (const auto& c : Testing::CombinerCases()) {
        programs.push_back({c.combinerId, c.optionFlags});
    }
    return programs;
}

// The warm-up of the table with `workers` workers, from nothing on disk.
double WarmupMs(int workers) {
    VkTest::AppFolder app;
    std::string list;
    for (const auto& [combiner, options] : TablePrograms()) {
        char line[80];
        std::snprintf(line, sizeof line, "%016llx %016llx 31\n%016llx %016llx 11\n",
                      static_cast<unsigned long long>(combiner), static_cast<unsigned long long>(options),
                      static_cast<unsigned long long>(combiner), static_cast<unsigned long long>(options));
        list += line;
    }
    VkTest::Harness h(160, 120, {{"port/vulkan_pipeline_warmup.txt", list}});
    if (!h.Available() || !h.Start()) {
        return 0;
    }
    setenv("PORT_SHADER_THREADS", std::to_string(workers).c_str(), 1);
    Fast::VulkanState& s = h.api->State();
    const auto start = Clock::now();
    h.api->StartProgramPrebuild({});
    std::unique_lock lock(s.prebuildMutex);
    s.prebuildCondition.wait(lock, [&] { return s.prebuildActive == 0 && s.prebuildDone >= s.prebuildTotal; });
    const double ms = Ms(Clock::now() - start);
    lock.unlock();
    unsetenv("PORT_SHADER_THREADS");
    return ms;
}

// The heavy frame through the interpreter: main-thread processor time per frame (and draws per
// frame) on the API given, after a few frames that build its programs and pipelines.
struct FrameFigures {
    double cpuMs = 0;
    double wallMs = 0;
    double draws = 0;
};
FrameFigures HeavyFrameOn(Fast::GfxRenderingAPI& api, Fast::GfxRenderingAPIVK* vulkan, uint32_t width,
                          uint32_t height) {
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    window.width = width;
    window.height = height;
    Fast::Interpreter interp;
    interp.Init(&window, &api, "Bench", false, width, height, 0, 0);
    Testing::HeavyFrame frame;
    auto run = [&] {
        if (vulkan != nullptr) {
            vulkan->NewFrame();
        }
        interp.BeginFrame();
        interp.Run(frame.top.data());
        interp.EndFrame();
    };
    for (int i = 0; i < 10; i++) {
        run();
    }
    constexpr int kFrames = 60;
    const int draws0 = vulkan != nullptr ? vulkan->State().stats.draws : 0;
    const double cpu0 = ThreadCpuMs();
    const auto start = Clock::now();
    for (int i = 0; i < kFrames; i++) {
        run();
    }
    FrameFigures f;
    f.cpuMs = (ThreadCpuMs() - cpu0) / kFrames;
    f.wallMs = Ms(Clock::now() - start) / kFrames;
    // The statistics window restarts every 60 frames only with PORT_VK_STATS, which is off here.
    f.draws = vulkan != nullptr ? static_cast<double>(vulkan->State().stats.draws - draws0) / kFrames : 0;
    interp.Destroy();
    return f;
}

}  // namespace

int main() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    const auto programs = TablePrograms();

    // VulkanInit against the bare device.
    double initMs = 0, bareMs = 0;
    constexpr int kInits = 5;
    {
        VkTest::AppFolder app;
        for (int i = 0; i < kInits; i++) {
            VkTest::Harness h;
            if (!h.Available()) {
                std::fprintf(stderr, "%s\n", h.SkipReason().c_str());
                return 1;
            }
            const auto start = Clock::now();
            if (!h.api->VulkanInit(h.window.Window())) {
                std::fprintf(stderr, "VulkanInit failed\n");
                return 1;
            }
            initMs += Ms(Clock::now() - start);
            bareMs += BareDeviceMs();
        }
    }
    std::printf("driver: lavapipe under Xvfb; Mesa's shader cache off\n");
    Line("VulkanInit", initMs / kInits, "ms");
    Line("bare instance and device", bareMs / kInits, "ms");
    Ratio("VulkanInit / bare instance and device", initMs, bareMs);

    // The empty frame.
    {
        VkTest::AppFolder app;
        VkTest::Harness h;
        h.Available();
        h.Start();
        for (int i = 0; i < 30; i++) {
            h.api->NewFrame();
            h.api->EndFrame();
        }
        constexpr int kFrames = 600;
        const double cpu0 = ThreadCpuMs();
        const auto start = Clock::now();
        for (int i = 0; i < kFrames; i++) {
            h.api->NewFrame();
            h.api->StartFrame();
            h.api->EndFrame();
        }
        Line("empty frame, main thread's processor time", 1000.0 * (ThreadCpuMs() - cpu0) / kFrames, "us");
        Line("empty frame, wall time", 1000.0 * Ms(Clock::now() - start) / kFrames, "us");
    }

    // One shader stage: glslang against the SPIR-V cache.
    {
        VkTest::AppFolder app;
        const std::string text = VkTest::TemplateText();
        std::vector<std::string> sources;
        for (const auto& [combiner, options] : programs) {
            Fast::CombinerFeatures f;
            Fast::DecodeCombinerFeatures(combiner, options, &f);
            sources.push_back(Fast::GenerateVulkanShaderSource(text, false, true, false, true, f));
        }
        Fast::VulkanState s;
        Fast::ShaderDiskCacheOpen(s.spirvCache, "vulkan-spirv");
        auto start = Clock::now();
        for (const auto& source : sources) {
            s.CompileGlslToSpirv(source, false);
        }
        const double compiled = Ms(Clock::now() - start) / sources.size();
        start = Clock::now();
        for (const auto& source : sources) {
            s.CompileGlslToSpirv(source, false);
        }
        const double cached = Ms(Clock::now() - start) / sources.size();
        Line("fragment shader compiled by glslang", compiled, "ms");
        Line("fragment shader from the SPIR-V cache", cached, "ms");
        Ratio("compiled / from the SPIR-V cache", compiled, cached);
    }

    // A pipeline cold, then from the saved pipeline cache in a new run.
    {
        VkTest::AppFolder app;
        double cold = 0, warm = 0, programsCold = 0, programsWarm = 0;
        for (int run = 0; run < 2; run++) {
            VkTest::Harness h;
            h.Available();
            h.Start();
            Fast::VulkanState& s = h.api->State();
            std::vector<Fast::BuiltProgram> built;
            const auto buildStart = Clock::now();
            for (const auto& [combiner, options] : programs) {
                built.push_back(s.BuildProgram(combiner, options, true, false));
            }
            // The second run finds every program's entry and generates no sources.
            (run == 0 ? programsCold : programsWarm) = Ms(Clock::now() - buildStart) / built.size();
            s.CreatePipeline(built.front(), 0x11);  // the driver's own start-up, outside the timing
            const int hitsBefore = s.pipelineCacheHits.load();
            const auto start = Clock::now();
            for (const auto& program : built) {
                s.CreatePipeline(program, 0x31);
            }
            (run == 0 ? cold : warm) = Ms(Clock::now() - start) / built.size();
            if (run == 1) {
                std::printf("second run: pipeline cache %s, %d of %zu creations reported as cache hits%s\n",
                            s.pipelineCacheStatus.c_str(), s.pipelineCacheHits.load() - hitsBefore, built.size(),
                            s.hasCreationFeedback ? "" : " (no creation feedback)");
            }
            s.SavePipelineCache(true);
        }
        Line("program built from its sources (glslang)", programsCold, "ms");
        Line("program from the SPIR-V cache's program entry", programsWarm, "ms");
        Ratio("program from sources / from its cache entry", programsCold, programsWarm);
        Line("pipeline created cold", cold, "ms");
        Line("pipeline from the saved pipeline cache", warm, "ms");
        Ratio("cold / from the saved pipeline cache", cold, warm);
    }

    // The warm-up of the table (two states per program).
    const double one = WarmupMs(1);
    const double six = WarmupMs(6);
    std::printf("warm-up of %zu programs, 2 pipelines each:\n", programs.size());
    Line("  with 1 worker", one, "ms");
    Line("  with 6 workers", six, "ms");
    Ratio("warm-up 1 worker / 6 workers", one, six);

    // The heavy frame of the interpreter on Vulkan and on the null API.
    {
        VkTest::AppFolder app;
        VkTest::Harness h(640, 480);
        h.Available();
        if (!h.api->VulkanInit(h.window.Window())) {
            return 1;
        }
        const FrameFigures vk = HeavyFrameOn(*h.api, h.api.get(), 640, 480);
        Testing::NullRenderingAPI null;
        const FrameFigures peer = HeavyFrameOn(null, nullptr, 640, 480);
        std::printf("heavy frame (%.0f draws per frame on Vulkan, 640 x 480):\n", vk.draws);
        Line("  Vulkan, main thread's processor time per frame", vk.cpuMs, "ms");
        Line("  Vulkan, wall time per frame (lavapipe draws on its threads)", vk.wallMs, "ms");
        Line("  null API, processor time per frame", peer.cpuMs, "ms");
        Ratio("heavy frame Vulkan / null API (processor time)", vk.cpuMs, peer.cpuMs);
    }

    // Uploads inside a frame, and the read-back of a 320 x 240 target.
    {
        VkTest::AppFolder app;
        VkTest::Harness h(160, 120);
        h.Available();
        h.Start();
        Fast::GfxRenderingAPIVK& api = *h.api;
        constexpr uint32_t kSide = 256, kCount = 64;
        const std::vector<uint8_t> texels(kSide * kSide * 4, 0x5A);
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < kCount; i++) {
            ids.push_back(api.NewTexture());
        }
        double uploadMs = 0, copyMs = 0;
        std::vector<uint8_t> plain(texels.size() * kCount);
        constexpr int kRounds = 10;
        for (int round = 0; round < kRounds + 1; round++) {
            api.NewFrame();
            api.StartFrame();
            auto start = Clock::now();
            for (uint32_t id : ids) {
                api.SelectTexture(0, id);
                api.UploadTexture(texels.data(), kSide, kSide);
            }
            const double ms = Ms(Clock::now() - start);
            api.EndFrame();
            start = Clock::now();
            for (uint32_t i = 0; i < kCount; i++) {
                std::memcpy(plain.data() + i * texels.size(), texels.data(), texels.size());
            }
            const double plainMs = Ms(Clock::now() - start);
            if (round > 0) {  // the first round grows the staging buffers
                uploadMs += ms;
                copyMs += plainMs;
            }
        }
        const double mb = static_cast<double>(texels.size()) * kCount * kRounds / 1048576.0;
        Line("uploads inside a frame (64 of 256 x 256)", mb / (uploadMs / 1000.0), "MB/s");
        Line("plain copy of the same bytes", mb / (copyMs / 1000.0), "MB/s");
        Ratio("plain copy / uploads (MB/s)", uploadMs, copyMs);

        const int target = api.CreateFramebuffer();
        api.UpdateFramebufferParameters(target, 320, 240, 1, false, true, true, true);
        std::vector<uint16_t> pixels(320 * 240);
        double readMs = 0;
        constexpr int kReads = 30;
        for (int i = 0; i < kReads; i++) {
            api.NewFrame();
            api.StartFrame();
            api.StartDrawToFramebuffer(target, 1.0f);
            api.ClearFramebufferColor(0.2f, 0.4f, 0.6f, 1.0f);
            const auto start = Clock::now();
            api.ReadFramebufferPixels(target, 320, 240, pixels.data());
            readMs += Ms(Clock::now() - start);
            api.EndFrame();
        }
        Line("read-back of a 320 x 240 target drawn in the frame", readMs / kReads, "ms");
    }
    return 0;
}

#pragma once

// The recommended picture settings for this computer: the adapter is described (name, vendor,
// integrated or discrete, video and system memory), sorted into five strength tiers by words in
// its name, and the tier's cost budget picks the first of an ordered list of options (internal
// resolution, anti-aliasing samples, smooth motion) that fits both it and a memory budget.
// Main thread only.
//
//   const Port::GpuInfo gpu = Port::DetectGpu();
//   const Port::GraphicsDefaults advice = Port::RecommendGraphics(gpu, 2560, 1440, true);
//   std::string line = Port::DescribeGraphics(gpu, advice);   // "NVIDIA ... (very strong): ..."

#include <cstdint>
#include <string>

namespace Port {

struct GpuInfo {
    std::string name;
    std::string vendorName;  // only the OpenGL backend reports one
    uint32_t vendorId = 0;   // PCI: 0x8086 Intel, 0x1002 AMD, 0x10DE NVIDIA
    bool integrated = false;
    bool discrete = false;
    uint64_t videoMemory = 0;   // bytes; 0 unknown
    uint64_t systemMemory = 0;  // bytes
};

struct GraphicsDefaults {
    int resolutionMode = 1;   // 0 match the window, 1 a multiple of the native picture, 2 fixed lines
    int resolutionValue = 1;  // the multiple or the lines; 0 in mode 0
    int msaa = 1;
    bool smoothMotion = false;
    int tier = 0;
    double megapixelEquivalent = 0.0;
    uint64_t memoryBytes = 0;
};

// The running adapter (engine window, interpreter, rendering API), with the system RAM; the switch
// PORT_DEBUG_GPU ("name[,integrated|,discrete][,video MiB]") stands in for it when set.
GpuInfo DetectGpu();
// Lower-cased A-Z, without "(r)", "(tm)", U+00AE and U+2122.
std::string NormalizeGpuName(const std::string& name);
// 0 very weak .. 4 very strong.
int ClassifyGpu(const GpuInfo& gpu);
// The number (at most six digits) after the first occurrence of the word, skipping anything but
// digits and letters; -1 when the word is missing or a letter or the end comes first.
int NumberAfterWord(const std::string& text, const std::string& word);
GraphicsDefaults RecommendGraphics(const GpuInfo& gpu, int width, int height, bool widescreen);
// For the first open window (its desktop mode when fullscreen is configured), the current aspect
// and a fresh adapter query.
GraphicsDefaults RecommendGraphicsForWindow();
// "name (tier): resolution, anti-aliasing, Smooth motion on|off".
std::string DescribeGraphics(const GpuInfo& gpu, const GraphicsDefaults& advice);
// "very weak", "weak", "medium", "strong", "very strong"; "?" above 4.
const char* GpuTierName(unsigned tier);

}  // namespace Port

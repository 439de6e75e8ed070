// The two slow steps of the cartridge and save path: hashing the 64 MiB cartridge image at start-up
// and writing the 128 KiB FlashRAM image durably.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "port/Sha1.h"
#include "port/runtime/flash.h"
#include "port/save/AtomicSave.h"

namespace {

void BM_Sha1CartridgeImage(benchmark::State& state) {
    std::vector<unsigned char> image(64u << 20);
    // Fills the image with varied bytes that are the same in every run, outside the timed loop.
    for (size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    }
    for (auto _ : state) {
        // Keeps the compiler from dropping a digest that nothing else uses.
        benchmark::DoNotOptimize(sha1_digest(image.data(), image.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_Sha1CartridgeImage)->Unit(benchmark::kMillisecond);

void BM_FlashImageAtomicWrite(benchmark::State& state) {
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/norvane-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path target = std::filesystem::path(tmpl) / "norvane.flash";
    std::vector<unsigned char> image(kFlashSize, 0xFF);
    std::string message;
    // Done before timing starts, so every timed write replaces an existing file.
    WriteSaveFileAtomic(target, image.data(), image.size(), message);  // the run's one backup
    for (auto _ : state) {
        // One flipped bit makes each write's content differ from the one before.
        image[state.iterations() % image.size()] ^= 1;
        if (!WriteSaveFileAtomic(target, image.data(), image.size(), message)) {
            // The break is needed because SkipWithError only marks the run as failed and does not
            // leave the loop.
            state.SkipWithError(message.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
    // With an error code, a failed clean-up does not throw.
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_FlashImageAtomicWrite)->Unit(benchmark::kMillisecond);

}  // namespace

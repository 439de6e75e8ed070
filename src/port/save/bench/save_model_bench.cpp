// Save model benchmark on an image made by the game's own save code: the export into a document
// (and its JSON text), an unchanged import of that text, and one edit with the self-check.
#include <benchmark/benchmark.h>

#include <string>

#include "GameImages.h"
#include "port/save/FlashModel.h"

namespace {

using namespace brevast_save;

const Bytes& Image() {
    static const Bytes image = SaveModelTesting::GameImage();
    return image;
}

void BM_Export(benchmark::State& state) {
    const FlashModel model = FlashModel::FromImage(Image());
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.Export().dump());
    }
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

void BM_UnchangedImport(benchmark::State& state) {
    const std::string text = FlashModel::FromImage(Image()).Export().dump();
    for (auto _ : state) {
        const FlashModel model = FlashModel::Import(Json::parse(text));
        if (model.Image() != Image()) {
            state.SkipWithError("the import changed the image");
            break;
        }
    }
}
BENCHMARK(BM_UnchangedImport)->Unit(benchmark::kMillisecond);

void BM_OneEditAndSelfCheck(benchmark::State& state) {
    const std::string text = FlashModel::FromImage(Image()).Export().dump();
    Json doc = Json::parse(text);
    doc["boxes"][5]["entries"][0]["experience"] = 4321;
    for (auto _ : state) {
        const FlashModel model = FlashModel::Import(doc);
        if (!model.SelfCheck().empty()) {
            state.SkipWithError("the self-check failed");
            break;
        }
    }
}
BENCHMARK(BM_OneEditAndSelfCheck)->Unit(benchmark::kMillisecond);

}  // namespace

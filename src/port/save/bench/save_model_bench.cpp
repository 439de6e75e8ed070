// Save model benchmark on an image made by the game's own save code: the export into a document
// (and its JSON text), an unchanged import of that text, and one edit with the self-check; and on
// full Game Boy saves (a party of six and every box full, with game data): the decode into a
// document, the encode of an unchanged document and of one with every creature changed.
#include <benchmark/benchmark.h>

#include <string>

#include "GameImages.h"
#include "TestGameData.h"
#include "port/save/FlashModel.h"
#include "port/save/Gen1.h"
#include "port/save/Gen1Save.h"
#include "port/save/Gen2.h"
#include "port/save/Gen2Save.h"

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

const SaveModelTesting::WithGameData& Data() {
    static const SaveModelTesting::WithGameData data;
    return data;
}

Json Gen1Mon(int book, int level) {
    return vintari::MakeMon(book, level, nullptr, nullptr, "TAV", 1234, nullptr, nullptr);
}

// A first-generation save with six in the party and twenty in each of the twelve boxes.
const Bytes& FullGen1() {
    static const Bytes bytes = [] {
        Data();
        Bytes b(kGbSaveSize, 0);
        b[0x284C] = 0x80;
        Json party = Json::array(), box = Json::array();
        for (int i = 0; i < 20; i++) {
            (i < 6 ? party : box).push_back(Gen1Mon(i % 2 ? 1 : 151, 10 + i));
            if (i < 6) {
                box.push_back(Gen1Mon(25, 30 + i));
            }
        }
        const Bytes list = EncodeMonList(kGen1PartyLayout, Bytes(kGen1PartyLayout.total, 0), party);
        std::copy(list.begin(), list.end(), b.begin() + 0x2F2C);
        Gen1Save save(b);
        for (int i = 0; i < 12; i++) {
            save.WriteBox(i, box);
        }
        save.FixChecksums({0, 1});
        return save.bytes();
    }();
    return bytes;
}

Json Gen2Mon(int species, int level) {
    Json mon = vintari::MakeGen2Mon({{"species", species}, {"level", level}, {"moves", {{{"move", 1}}, {{"move", 2}}}},
                                      {"ot_name", "MIRA"}})["mon"];
    mon.erase("_info");
    return mon;
}

// A second-generation save (Hemlar/Dovrin layout, with its backup) with six in the party and
// twenty in each of the fourteen boxes.
const Bytes& FullGen2() {
    static const Bytes bytes = [] {
        Data();
        Bytes b(kGbSaveSize, 0);
        b[0x2008] = 99;
        b[0x2D6B] = 0x7F;
        b[0x7E38] = 99;
        b[0x7E6F] = 0x7F;
        Json party = Json::array(), box = Json::array();
        for (int i = 0; i < 20; i++) {
            if (i < 6) {
                party.push_back(Gen2Mon(25, 20 + i));
            }
            box.push_back(Gen2Mon(i % 2 ? 1 : 151, 10 + i));
        }
        EncodeGen2MonList(kGen2PartyLayout, b.data() + 0x288A, party);
        for (int i = 0; i < 14; i++) {
            EncodeGen2MonList(kGen2BoxLayout, b.data() + (i < 7 ? 0x4000 : 0x6000) + (i % 7) * 0x450, box);
        }
        Gen2Save save(b, false);
        save.FixChecksums();
        return save.bytes;
    }();
    return bytes;
}

// Every creature of a document with one more level.
Json EveryCreatureChanged(Json doc) {
    for (Json& mon : doc["party"]) {
        mon["level"] = mon["level"].get<int>() + 1;
    }
    for (Json& box : doc["boxes"]) {
        for (Json& mon : box) {
            mon["level"] = mon["level"].get<int>() + 1;
        }
    }
    return doc;
}

// The plain peer of the decodes and encodes: the document's JSON text written and read again.
void BM_Gen1DocumentTextPeer(benchmark::State& state) {
    Data();
    const Json doc = DecodeGen1Save(Gen1Save(FullGen1()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Json::parse(doc.dump()));
    }
}
BENCHMARK(BM_Gen1DocumentTextPeer)->Unit(benchmark::kMillisecond);

void BM_Gen2DocumentTextPeer(benchmark::State& state) {
    Data();
    const Json doc = DecodeGen2Save(Gen2Save(FullGen2(), false));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Json::parse(doc.dump()));
    }
}
BENCHMARK(BM_Gen2DocumentTextPeer)->Unit(benchmark::kMillisecond);

void BM_Gen1Decode(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeGen1Save(Gen1Save(FullGen1())));
    }
}
BENCHMARK(BM_Gen1Decode)->Unit(benchmark::kMillisecond);

void BM_Gen1EncodeUnchanged(benchmark::State& state) {
    Data();
    const Json doc = DecodeGen1Save(Gen1Save(FullGen1()));
    for (auto _ : state) {
        if (EncodeGen1Save(FullGen1(), doc, doc) != FullGen1()) {
            state.SkipWithError("an unchanged document changed the save");
            break;
        }
    }
}
BENCHMARK(BM_Gen1EncodeUnchanged)->Unit(benchmark::kMillisecond);

void BM_Gen1EncodeEveryCreature(benchmark::State& state) {
    Data();
    const Json doc = DecodeGen1Save(Gen1Save(FullGen1()));
    const Json edited = EveryCreatureChanged(doc);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncodeGen1Save(FullGen1(), doc, edited));
    }
}
BENCHMARK(BM_Gen1EncodeEveryCreature)->Unit(benchmark::kMillisecond);

void BM_Gen2Decode(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeGen2Save(Gen2Save(FullGen2(), false)));
    }
}
BENCHMARK(BM_Gen2Decode)->Unit(benchmark::kMillisecond);

void BM_Gen2EncodeUnchanged(benchmark::State& state) {
    Data();
    const Json doc = DecodeGen2Save(Gen2Save(FullGen2(), false));
    for (auto _ : state) {
        if (Gen2Save(FullGen2(), false).ApplyEdit(doc, doc).bytes != FullGen2()) {
            state.SkipWithError("an unchanged document changed the save");
            break;
        }
    }
}
BENCHMARK(BM_Gen2EncodeUnchanged)->Unit(benchmark::kMillisecond);

void BM_Gen2EncodeEveryCreature(benchmark::State& state) {
    Data();
    const Json doc = DecodeGen2Save(Gen2Save(FullGen2(), false));
    const Json edited = EveryCreatureChanged(doc);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Gen2Save(FullGen2(), false).ApplyEdit(doc, edited).bytes);
    }
}
BENCHMARK(BM_Gen2EncodeEveryCreature)->Unit(benchmark::kMillisecond);

}  // namespace

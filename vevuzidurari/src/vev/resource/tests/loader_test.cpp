/*
 * Feeds byte strings wrapped as File objects to ResourceLoader and checks the init data, reader,
 * body offset and resource that come out. The type is found from a binary header, an XML root
 * element or init data passed by the caller, and then picks the factory that builds the resource.
 * Meta files are parsed separately through ReadResourceInitData. Most failures are expected as
 * null plus a log line, but an empty file, malformed JSON and invalid meta files throw.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "ManagerSupport.h"
#include "vev/core/Context.h"
#include "vev/resource/factory/FontFactory.h"
#include "vev/resource/factory/GuiTextureFactory.h"
#include "vev/resource/type/Font.h"
#include "vev/resource/type/GuiTexture.h"
#include "vev/resource/type/Json.h"
#include "vev/resource/type/Shader.h"
#include "vev/utils/binarytools/BinaryReader.h"

using namespace Vev;
using namespace ResourceTest;

namespace {

constexpr uint32_t kJson = static_cast<uint32_t>(ResourceType::Json);
constexpr uint32_t kShader = static_cast<uint32_t>(ResourceType::Shader);
constexpr uint32_t kGuiTexture = static_cast<uint32_t>(ResourceType::GuiTexture);
constexpr uint32_t kFont = static_cast<uint32_t>(ResourceType::Font);
constexpr int32_t kBinary = static_cast<int32_t>(ResourceFormat::Binary);

// No reader is set here; the loader attaches one during LoadResource. Tests that call a factory
// directly therefore work on a file without a reader.
std::shared_ptr<File> FileOf(const std::string& bytes) {
    auto file = std::make_shared<File>();
    file->Buffer = std::make_shared<std::vector<char>>(bytes.begin(), bytes.end());
    file->IsLoaded = true;
    return file;
}

// Version 0 matches the factories registered in the fixture. ByteOrder is left at its default,
// which the byte order test below relies on.
std::shared_ptr<ResourceInitData> InitData(uint32_t type, int32_t format = kBinary) {
    auto data = std::make_shared<ResourceInitData>();
    data->Type = type;
    data->ResourceVersion = 0;
    data->Format = format;
    return data;
}

std::string Png16x8() {
    std::vector<uint8_t> pixels(16 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); i++) {
        // The pattern lets a decoded byte be checked by its index: byte 13 is 13 * 7 = 91. Larger
        // products wrap modulo 256.
        pixels[i] = static_cast<uint8_t>(i * 7);
    }
    std::string png;
    // The callback receives the address of png as its context and appends the encoded bytes. The
    // last argument is the row stride, 16 pixels of 4 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
        },
        &png, 16, 8, 4, pixels.data(), 16 * 4);
    return png;
}

class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The archive holds only a version entry, since the tests pass their files to the loader
        // directly.
        mImage = MakeZipImage({{"version", Bytes({0, 0, 0, 0, 0})}});
        mManager = MakeManager({{}, {}, &mImage});
        mLoader = mManager->GetResourceLoader();
        // Only the GUI texture and font factories are added by hand; the JSON and shader ones
        // already come with the manager's loader.
        mLoader->RegisterResourceFactory(std::make_shared<ResourceFactoryBinaryGuiTextureV0>(), kBinary,
                                         "GuiTexture", kGuiTexture, 0);
        mLoader->RegisterResourceFactory(std::make_shared<ResourceFactoryBinaryFontV0>(), kBinary, "Font", kFont, 0);
    }

    // The manager is given the address of this buffer. Being declared first, it is destroyed last
    // and outlives the fixture's reference to the manager.
    std::vector<char> mImage;
    std::shared_ptr<ResourceManager> mManager;
    std::shared_ptr<ResourceLoader> mLoader;
};

}  // namespace

TEST_F(LoaderTest, FactoryRegistration) {
    LogCapture log;
    EXPECT_FALSE(mLoader->RegisterResourceFactory(std::make_shared<ResourceFactoryBinaryFontV0>(), kBinary, "Font",
                                                  kFont, 0));
    // The key is format, type and version written one after another: 0, 1179602516 for the font
    // type, and 0.
    EXPECT_TRUE(log.Has("factory with key 011796025160 already exists"));
    // The type number is new, so the refusal comes from the name, which is already bound to
    // another type. The old binding must survive, as the GetResourceType check shows.
    EXPECT_FALSE(mLoader->RegisterResourceFactory(std::make_shared<ResourceFactoryBinaryFontV0>(), kBinary, "Json",
                                                  0x12345678, 0));
    EXPECT_TRUE(log.Has("conflicting types for name Json"));
    EXPECT_EQ(mLoader->GetResourceType("Json"), kJson);
    EXPECT_EQ(mLoader->GetResourceType("Nothing"), 0u);
    EXPECT_NE(mLoader->GetFactory(kBinary, "Shader", 0), nullptr);
    EXPECT_EQ(mLoader->GetFactory(kBinary, kJson, 1), nullptr);
    EXPECT_TRUE(log.Has("GetFactory failed to find an import factory for resource of type JSON as hex: 0x4A534F4E. "
                        "Format: 0, Version: 1"));
    EXPECT_EQ(mLoader->GetFactory(kBinary, "Nothing", 0), nullptr);
    EXPECT_TRUE(log.Has("Could not find resource type for name Nothing"));
}

TEST_F(LoaderTest, BinaryHeaderWithoutCallerInitData) {
    // Big-endian header naming JSON; the body follows at offset 64.
    auto file = FileOf(WithHeader(kJson, "{\"a\": [1, 2]}", 1, true));
    auto resource = mLoader->LoadResource("x.json", file);
    ASSERT_NE(resource, nullptr);
    auto init = resource->GetInitData();
    EXPECT_EQ(init->ByteOrder, 1);
    EXPECT_EQ(init->Type, kJson);
    EXPECT_TRUE(init->IsCustom);
    EXPECT_EQ(init->Identifier.GetPath(), "x.json");
    EXPECT_EQ(file->BodyOffset, 64u);
    // std::get throws if the file holds the XML alternative, so this line also checks that a
    // binary reader was attached.
    auto reader = std::get<std::shared_ptr<BinaryReader>>(file->Reader);
    EXPECT_EQ(reader->GetEndianness(), Endianness::Big);
    EXPECT_EQ(static_cast<Json*>(resource.get())->Data["a"][1], 2);

    LogCapture log;
    // One byte short of the header gives null with a log line, while an empty file throws.
    EXPECT_EQ(mLoader->LoadResource("short", FileOf(std::string(63, '\0'))), nullptr);
    EXPECT_TRUE(log.Has("buffer size too small. File: short. Got 63 bytes and needed 64 bytes."));
    EXPECT_THROW(mLoader->LoadResource("empty", FileOf("")), std::out_of_range);
    EXPECT_EQ(mLoader->LoadResource("nofile", nullptr), nullptr);
    EXPECT_TRUE(log.Has("Failed to load resource: initData is null"));
    // With init data present the missing file itself is reported; without it, the missing init
    // data is reported first.
    EXPECT_EQ(mLoader->LoadResource("nofile", nullptr, InitData(kJson)), nullptr);
    EXPECT_TRUE(log.Has("Failed to load file for resource nofile."));
}

TEST_F(LoaderTest, CallerInitDataKeepsItsByteOrderAndSkipsAMatchingHeader) {
    // The header says big-endian, but the caller's init data decides, so the reader stays
    // little-endian. The header still matches by type and is skipped.
    auto file = FileOf(WithHeader(kJson, "[1]", 1));
    auto resource = mLoader->LoadResource("x", file, InitData(kJson));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(file->BodyOffset, 64u);
    EXPECT_EQ(std::get<std::shared_ptr<BinaryReader>>(file->Reader)->GetEndianness(), Endianness::Little);

    // A picture's first byte is above 1 and a font's type field is not FONT: both start at 0.
    auto png = FileOf(Png16x8());
    ASSERT_NE(mLoader->LoadResource("p.png", png, InitData(kGuiTexture)), nullptr);
    EXPECT_EQ(png->BodyOffset, 0u);
    // The first byte is 0, so only the type field can rule out a header. At 204 bytes the file is
    // long enough to hold one, so its size does not decide the case.
    auto font = FileOf(Bytes({0, 1, 0, 0}) + std::string(200, 'f'));
    ASSERT_NE(mLoader->LoadResource("f.ttf", font, InitData(kFont)), nullptr);
    EXPECT_EQ(font->BodyOffset, 0u);
}

TEST_F(LoaderTest, XmlResources) {
    LogCapture log;
    const std::string xml = "<Json Version=\"3\">" + std::string(100, ' ') + "</Json>";
    auto file = FileOf(xml);
    // The root element gives the type and its attribute the version. No factory is registered for
    // XML format 1, so the load fails after parsing.
    EXPECT_EQ(mLoader->LoadResource("doc.xml", file), nullptr);
    EXPECT_TRUE(log.Has("LoadResource failed to find factory for resource doc.xml"));
    ASSERT_EQ(file->Reader.index(), 0u);
    // A default-constructed variant also has index 0, so the non-null check is what proves that
    // the parsed document was attached.
    EXPECT_NE(std::get<0>(file->Reader), nullptr);
    EXPECT_TRUE(log.Has("resource of type JSON as hex: 0x4A534F4E. Format: 1, Version: 3"));

    EXPECT_EQ(mLoader->LoadResource("bad.xml", FileOf("<a><b></a>")), nullptr);
    EXPECT_TRUE(log.Has("Failed to parse XML file bad.xml. Error:"));
    // Only a declaration: no root element, so type 0 and no factory, without a crash.
    EXPECT_EQ(mLoader->LoadResource("decl.xml", FileOf("<?xml version=\"1.0\"?>")), nullptr);
}

TEST_F(LoaderTest, MetaFiles) {
    struct Case {
        const char* meta;
        const char* path;
        uint32_t type;
        int32_t format;
        bool custom;
        int32_t version;
    };
    // Without a path the resource keeps the name it was asked for, and without a format it is
    // binary, 0. An unknown type name gives type 0 instead of an error.
    const Case cases[] = {
        {R"({"type": "Json", "version": 0})", "a/b", kJson, 0, false, 0},
        {R"({"type": "Shader", "version": 2, "path": "c/d", "isCustom": true})", "c/d", kShader, 0, true, 2},
        {R"({"type": "Json", "version": 0, "format": "XML"})", "a/b", kJson, 1, false, 0},
        {R"({"type": "Mystery", "version": 0, "format": "BIN"})", "a/b", 0, 0, false, 0},
    };
    for (const auto& c : cases) {
        auto init = mLoader->ReadResourceInitData("a/b", FileOf(c.meta));
        EXPECT_EQ(init->Identifier.GetPath(), c.path) << c.meta;
        EXPECT_EQ(init->Type, c.type) << c.meta;
        EXPECT_EQ(init->Format, c.format) << c.meta;
        EXPECT_EQ(init->IsCustom, c.custom) << c.meta;
        EXPECT_EQ(init->ResourceVersion, c.version) << c.meta;
    }
    // In order: no version, not an object, a comment, a numeric type, and a number for isCustom.
    // Comments are refused here although JSON resources accept them.
    for (const char* bad : {"{\"type\": \"Json\"}", "[1]", "{\"type\": \"Json\", \"version\": 0, // c\n}",
                            "{\"type\": 1, \"version\": 0}", "{\"type\": \"Json\", \"version\": 0, \"isCustom\": 1}"}) {
        EXPECT_ANY_THROW(mLoader->ReadResourceInitData("a/b", FileOf(bad))) << bad;
    }
}

TEST_F(LoaderTest, JsonAndShaderFactories) {
    auto jsonFile = FileOf(WithHeader(kJson, "// a comment\n{\"a\": 1 /* inline */}"));
    auto json = mLoader->LoadResource("j", jsonFile);
    ASSERT_NE(json, nullptr);
    EXPECT_EQ((*static_cast<nlohmann::json*>(json->GetRawPointer()))["a"], 1);
    // The size is that of the whole file, not of the parsed value: 64 header bytes plus 34 of body
    // make 98.
    EXPECT_EQ(json->GetPointerSize(), jsonFile->Buffer->size());
    EXPECT_THROW(mLoader->LoadResource("bad", FileOf(WithHeader(kJson, "{\"a\": "))), nlohmann::json::parse_error);

    struct Case {
        std::string body;
        std::string expected;
    };
    // Text ends at the first zero byte, which is kept, so "d" is dropped and the size is 4.
    // Without a zero byte the whole body is taken. The expected string needs its explicit length,
    // or it would stop before the zero.
    for (const Case& c : {Case{"abc", "abc"}, Case{Bytes({0x61, 0x62, 0x63, 0, 0x64}), std::string("abc\0", 4)}}) {
        auto shader = mLoader->LoadResource("s", FileOf(WithHeader(kShader, c.body)));
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(static_cast<Shader*>(shader.get())->Data, c.expected);
        EXPECT_EQ(shader->GetPointerSize(), c.expected.size());
    }
}

TEST_F(LoaderTest, GuiTextureAndFontFactories) {
    const std::string png = Png16x8();
    auto texture = mLoader->LoadResource("t.png", FileOf(png), InitData(kGuiTexture));
    ASSERT_NE(texture, nullptr);
    auto* gui = static_cast<GuiTexture*>(texture.get());
    EXPECT_EQ(gui->Width, 16);
    EXPECT_EQ(gui->Height, 8);
    // DataSize is the size of the encoded picture, not the 16 * 8 * 4 = 512 decoded bytes.
    EXPECT_EQ(gui->DataSize, png.size());
    // Index 13 is the second channel of the fourth pixel. PNG is lossless, so the value must be
    // exactly 91.
    EXPECT_EQ(gui->Data[4 * 3 + 1], static_cast<uint8_t>((4 * 3 + 1) * 7));

    LogCapture log;
    EXPECT_EQ(mLoader->LoadResource("t.png", FileOf("not a picture"), InitData(kGuiTexture)), nullptr);
    EXPECT_TRUE(log.Has("Error loading imgui texture"));

    std::string fontBytes(1000, '\0');
    for (size_t i = 0; i < fontBytes.size(); i++) {
        // Zero bytes recur at 0, 251, 502 and 753, so a copy that stopped at a zero would be
        // noticed.
        fontBytes[i] = static_cast<char>(i % 251);
    }
    fontBytes[0] = 0;
    auto font = mLoader->LoadResource("f.ttf", FileOf(fontBytes), InitData(kFont));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetPointerSize(), 1000u);
    EXPECT_EQ(std::string(static_cast<char*>(font->GetRawPointer()), 1000), fontBytes);

    // A font behind the binary header: only the bytes after it, never past the file's end.
    auto headed = mLoader->LoadResource("f.bin", FileOf(WithHeader(kFont, "FONTDATA")));
    ASSERT_NE(headed, nullptr);
    EXPECT_EQ(headed->GetPointerSize(), 8u);
    EXPECT_EQ(std::string(static_cast<char*>(headed->GetRawPointer()), 8), "FONTDATA");
    // A header with nothing behind it is a failed load, not a font of size zero.
    EXPECT_EQ(mLoader->LoadResource("f.bin", FileOf(WithHeader(kFont, ""))), nullptr);
}

TEST_F(LoaderTest, FactoriesRefuseXmlInitData) {
    LogCapture log;
    ResourceFactoryBinaryFontV0 font;
    ResourceFactoryBinaryGuiTextureV0 texture;
    auto file = FileOf("data");
    for (ResourceFactory* factory : std::initializer_list<ResourceFactory*>{&font, &texture}) {
        // The file has no reader either, so the format must be checked first for the expected
        // message to appear. The texture factory gets the font type as well, which makes no
        // difference to this check.
        EXPECT_EQ(factory->ReadResource(file, InitData(kFont, 1)), nullptr);
    }
    for (uint32_t type : {kJson, kShader}) {
        auto factory = mLoader->GetFactory(kBinary, type, 0);
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(factory->ReadResource(file, InitData(type, 1)), nullptr);
    }
    // One message from each of the four factories: font, texture, JSON and shader.
    EXPECT_EQ(log.Count("resource file format does not match factory format."), 4u);
    // A binary factory needs the binary reader the loader attaches.
    EXPECT_EQ(font.ReadResource(file, InitData(kFont)), nullptr);
    EXPECT_TRUE(log.Has("Failed to load resource: File has Reader (1179602516 - )"));
}

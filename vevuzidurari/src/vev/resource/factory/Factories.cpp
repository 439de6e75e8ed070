/*
 * Turns an already loaded file into a typed resource, with one ReadResource for each kind: JSON,
 * shader text, GUI texture and font. Each first runs the shared check of format and reader and
 * returns null when it fails, so the code after it can take the reader out of the variant without
 * testing again. JSON, shader and font data come through the file's BinaryReader and so begin
 * where that reader stands, while the texture decoder takes the whole buffer.
 */
#include <stb_image.h>

#include <cstring>

#include "ResourceLog.h"
#include "vev/resource/factory/FontFactory.h"
#include "vev/resource/factory/GuiTextureFactory.h"
#include "vev/resource/factory/JsonFactory.h"
#include "vev/resource/factory/ShaderFactory.h"
#include "vev/resource/type/Font.h"
#include "vev/resource/type/GuiTexture.h"
#include "vev/resource/type/Json.h"
#include "vev/resource/type/Shader.h"
#include "vev/utils/binarytools/BinaryReader.h"

namespace Vev {

namespace {

// std::get throws std::bad_variant_access when the variant holds another alternative, so callers
// run FileHasValidFormatAndReader first.
std::shared_ptr<BinaryReader> ReaderOf(const std::shared_ptr<File>& file) {
    return std::get<std::shared_ptr<BinaryReader>>(file->Reader);
}

}  // namespace

// A null file is reported as a failure, but initData must not be null: it is read before the file
// is tested.
bool ResourceFactoryBinary::FileHasValidFormatAndReader(std::shared_ptr<File> file,
                                                        std::shared_ptr<ResourceInitData> initData) {
    if (initData->Format != static_cast<int32_t>(ResourceFormat::Binary)) {
        VEV_RES_ERROR("resource file format does not match factory format.");
        return false;
    }
    // The order matters: the file is tested before its Reader is touched, and the alternative at
    // index 1 may still hold a null pointer, hence the last test.
    if (file != nullptr && file->Reader.index() == 1 && std::get<1>(file->Reader) != nullptr) {
        return true;
    }
    VEV_RES_ERROR("Failed to load resource: File has Reader ({} - {})", initData->Type,
                  initData->Identifier.ToString());
    return false;
}

std::shared_ptr<IResource> ResourceFactoryBinaryJsonV0::ReadResource(std::shared_ptr<File> file,
                                                                    std::shared_ptr<ResourceInitData> initData) {
    if (!FileHasValidFormatAndReader(file, initData)) {
        return nullptr;
    }
    auto json = std::make_shared<Json>(initData);
    json->DataSize = file->Buffer->size();
    std::string text = ReaderOf(file)->ReadCString();
    // The text's terminating zero is not part of the document.
    if (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    // The arguments after the text mean no callback, exceptions on, comments ignored. Malformed
    // text therefore leaves this method as a parse_error exception, not as a null result.
    json->Data = nlohmann::json::parse(text, nullptr, true, true);
    return json;
}

std::shared_ptr<IResource> ResourceFactoryBinaryShaderV0::ReadResource(std::shared_ptr<File> file,
                                                                      std::shared_ptr<ResourceInitData> initData) {
    if (!FileHasValidFormatAndReader(file, initData)) {
        return nullptr;
    }
    auto shader = std::make_shared<Shader>(initData);
    shader->Data = ReaderOf(file)->ReadCString();
    return shader;
}

std::shared_ptr<IResource>
ResourceFactoryBinaryGuiTextureV0::ReadResource(std::shared_ptr<File> file, std::shared_ptr<ResourceInitData> initData) {
    if (!FileHasValidFormatAndReader(file, initData)) {
        return nullptr;
    }
    auto texture = std::make_shared<GuiTexture>(initData);
    // This is the size of the encoded image. The decoded pixels take Width * Height * 4 bytes, so
    // a 2 by 2 image takes 16.
    texture->DataSize = file->Buffer->size();
    texture->Width = 0;
    texture->Height = 0;
    int channels = 0;
    // The final 4 makes stb_image deliver four channels per pixel whatever the image holds;
    // channels receives the image's own count. The pixels are allocated by stb_image and belong to
    // stbi_image_free.
    texture->Data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file->Buffer->data()),
                                          static_cast<int>(file->Buffer->size()), &texture->Width,
                                          &texture->Height, &channels, 4);
    if (texture->Data == nullptr) {
        VEV_RES_ERROR("Error loading imgui texture {}", stbi_failure_reason());
        return nullptr;
    }
    return texture;
}

std::shared_ptr<IResource> ResourceFactoryBinaryFontV0::ReadResource(std::shared_ptr<File> file,
                                                                    std::shared_ptr<ResourceInitData> initData) {
    if (!FileHasValidFormatAndReader(file, initData)) {
        return nullptr;
    }
    auto reader = ReaderOf(file);
    const uint64_t size = file->Buffer->size();
    // The reader stands after a binary header when the file has one: only the bytes after it are
    // the font, so the read stops at the end of the file.
    const uint64_t position = reader->GetPosition();
    // Both values are unsigned, so a position beyond the end would wrap to a huge count without
    // the test. A size of 100 and a position of 64 leave 36.
    const uint64_t available = position < size ? size - position : 0;
    if (available == 0) {
        VEV_RES_ERROR("Font file {} has no data", initData->Identifier.ToString());
        return nullptr;
    }
    auto font = std::make_shared<Font>(initData);
    font->DataSize = available;
    font->Data = new char[available];
    reader->Read(font->Data, static_cast<int32_t>(available));
    return font;
}

}  // namespace Vev

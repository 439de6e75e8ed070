#pragma once

// The flash save model: the 128 KiB image on the game's own layout (save_format) is the data, the
// save document a view of it.
//
//     FlashModel model = FlashModel::FromFile("norvane.flash");
//     Json doc = model.Export();                 // "image" (the eight bank copies) and the view
//     doc["boxes"][3]["box_name"] = "FAVES";
//     FlashModel edited = FlashModel::Import(doc);  // changed elements go through Edit
//     std::string message;
//     edited.Write("norvane.flash", message);
//
// Every edit takes the element's live copy (the primary when valid, else the backup when valid),
// patches it, seals it as the game does and writes the same bytes into both copies, nothing else.
// An element with no valid copy is refused: the game resets it at its next start.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/save_format/save_format.h"
#include "host/save/SaveValue.h"

namespace brevast_save {

constexpr const char* kFlashFormat = "vintabrevast-us-flashram";
constexpr int kFlashVersion = 2;

// The most a save file of the model can hold: a Game Boy battery save of 128 KiB with a clock
// footer (a FlashRAM image is 128 KiB).
constexpr uint64_t kSaveFileLimit = 0x20000 + 0x100;

// The whole file through the platform's regular-file reader: what is no regular file (a folder, a
// pipe, a device) is refused without waiting on it, and so is a file of more than `limit` bytes,
// before it is read; the error is "cannot read <path> (<reason>)".
Bytes ReadFileBytes(const std::string& path, uint64_t limit = kSaveFileLimit);
// The image when it is 0x20000 bytes, else the size error.
Bytes CheckFlashImageSize(Bytes bytes);
// A FlashRAM image file: read with the image's size as its bound, then the size check.
Bytes ReadFlashImageFile(const std::string& path);

enum class CopyStatus { Valid, Pending, Invalid };
// The game's own test: valid marker and sum; the pending marker with the sum's low byte inverted.
CopyStatus StatusOf(const uint8_t* element, uint32_t size);
const char* StatusText(CopyStatus status);

// One element's part of the save document: its view decoded from the live copy (none without one,
// or for a type without a view), its copies' "status" and the "live" copy. The image is 0x20000
// bytes.
Json FlashElementDocument(const Bytes& image, const SaveElement& element);

class FlashModel {
  public:
    static FlashModel FromImage(Bytes image);
    static FlashModel FromFile(const std::string& path) { return FromImage(ReadFlashImageFile(path)); }
    // A blank flash: all 0xFF.
    static FlashModel Blank();
    // The document's image, then every element whose view differs from the image's own sent
    // through Edit. Unknown members, changes to read-only ones and version 1 are refused.
    static FlashModel Import(const Json& document);

    Json Export() const;

    // The edit path: `patch` changes the live copy's bytes (element size, footer included); the
    // result is sealed and written into both copies. Refused without a live copy or when the
    // sealed bytes do not check.
    using Patcher = std::function<void(uint8_t* element, uint32_t size)>;
    void Edit(int32_t type, int32_t box, int32_t index, const Patcher& patch);
    // Copies a valid copy over an invalid one, as the game does when it opens a bank; an element
    // with no valid copy is left for the game's reset.
    void Repair();

    // What would stop a write: an element changed other than into valid, equal copies, or a byte
    // outside the elements changed. Empty when the image may be written.
    std::vector<std::string> SelfCheck() const;
    // The self-check, the check that the file on disk still holds the base image (or is absent),
    // then the atomic write with its backups. False with a sentence in `message`; nothing written.
    bool Write(const std::string& path, std::string& message) const;

    // Elements (of 88) with at least one valid copy.
    int ValidElementCount() const;

    const Bytes& Image() const { return image_; }
    const Bytes& Base() const { return base_; }
    // For tests: the image as edited, bypassing the edit path.
    Bytes& MutableImageForTests() { return image_; }

  private:
    explicit FlashModel(Bytes image) : base_(image), image_(std::move(image)) {}
    Bytes base_;   // as read
    Bytes image_;  // as edited
};

}  // namespace brevast_save

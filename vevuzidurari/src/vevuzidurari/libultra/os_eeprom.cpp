#include "libultra/os_eeprom.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/save/AtomicSave.h"
#include "host/save/PortFile.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"

namespace {

constexpr int kEepromSize = EEPROM_MAXBLOCKS * EEPROM_BLOCK_SIZE;

enum class ReadResult { kOk, kMissingOrShort, kUnreadable };

bool eeprom_path(std::string& path) {
    try {
        path = Vev::Context::GetPathInAppDirectory("default.sav");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool in_bounds(u8 address, int length) {
    return length >= 0 && int{address} * EEPROM_BLOCK_SIZE + length <= kEepromSize;
}

// A file that exists but cannot be read differs from a missing or short one: a write must not
// replace it with zeros. It is read through the platform's regular-file reader, as the other saves
// are: a pipe or a device put in the save's place is refused at once instead of holding the game's
// thread, and no more than the image is read of a longer file.
ReadResult read_image(const std::string& path, u8* image) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!Vev::Platform::ReadRegularFileStart(path.c_str(), kEepromSize, bytes, reason)) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::u8path(path), ec) ? ReadResult::kUnreadable
                                                                           : ReadResult::kMissingOrShort;
    }
    if (bytes.size() != static_cast<size_t>(kEepromSize)) {
        return ReadResult::kMissingOrShort;
    }
    std::memcpy(image, bytes.data(), bytes.size());
    return ReadResult::kOk;
}

}  // namespace

extern "C" {

s32 osEepromProbe(OSMesgQueue* mq) {
    (void)mq;
    return EEPROM_TYPE_4K;
}

s32 osEepromLongRead(OSMesgQueue* mq, u8 address, u8* buffer, int length) {
    (void)mq;
    std::string path;
    if (buffer == nullptr || !in_bounds(address, length) || !eeprom_path(path)) {
        return -1;
    }
    u8 image[kEepromSize];
    if (read_image(path, image) != ReadResult::kOk) {
        return -1;
    }
    std::memcpy(buffer, image + address * EEPROM_BLOCK_SIZE, static_cast<size_t>(length));
    return 0;
}

s32 osEepromRead(OSMesgQueue* mq, u8 address, u8* buffer) {
    return osEepromLongRead(mq, address, buffer, EEPROM_BLOCK_SIZE);
}

s32 osEepromLongWrite(OSMesgQueue* mq, u8 address, u8* buffer, int length) {
    (void)mq;
    std::string path;
    if (buffer == nullptr || !in_bounds(address, length) || !eeprom_path(path)) {
        return -1;
    }
    u8 image[kEepromSize] = {};
    if (!(address == 0 && length == kEepromSize)) {
        u8 current[kEepromSize];
        switch (read_image(path, current)) {
            case ReadResult::kOk:
                std::memcpy(image, current, sizeof image);
                break;
            case ReadResult::kMissingOrShort:
                break;
            case ReadResult::kUnreadable:
                return -1;
        }
    }
    std::memcpy(image + address * EEPROM_BLOCK_SIZE, buffer, static_cast<size_t>(length));
    std::string message;
    // A longer file is cut to the image by this write: its whole is kept first, and the player
    // told where once the write took.
    if (!WriteCutSaveFileAtomic(path, image, sizeof image, "eeprom", message)) {
        RecordSaveError(message);
        return -1;
    }
    save_written_hook();
    return 0;
}

s32 osEepromWrite(OSMesgQueue* mq, u8 address, u8* buffer) {
    return osEepromLongWrite(mq, address, buffer, EEPROM_BLOCK_SIZE);
}

}  // extern "C"

// What the cartridge layer asks of the program around the game: each port's card (the cartridge
// image and its battery save, as the player chose them) and the write of a whole save file. The
// program fills the table before the game boots (through the system's GameHooks); a test fills its
// own. Unset, no port holds a card and files are written by the platform's durable replace through
// "<file>.norvane-tmp" beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct GbCartCard {
    std::string rom;   // the Game Boy cartridge image
    std::string save;  // its battery save
};

struct GbCartHooks {
    // False when the port has no card.
    bool (*card)(int32_t port, GbCartCard* out) = nullptr;
    // Writes the file whole or leaves it as it was: true when the new bytes are in place, else
    // false with a sentence in `message`.
    bool (*write_file)(const std::string& path, const void* data, size_t size, std::string* message) = nullptr;
};
const GbCartHooks& GbCartHooks_Get();
void GbCartHooks_Set(const GbCartHooks& hooks);

bool GbCartHooks_Card(int32_t port, GbCartCard* out);
bool GbCartHooks_WriteFile(const std::string& path, const void* data, size_t size, std::string* message);

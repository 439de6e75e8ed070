// What the kernel's message files ask of the additions: texts in place of a message file's entries
// (the academy host's lines).
// The table is owned here; the additions fill it (enhancements/install.h) at boot. A hook left
// unset answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

struct KernelHooks {
    const char* (*enh_message_override)(int32_t file, int32_t entry) = nullptr;
    int32_t (*enh_message_file_entries)(int32_t file) = nullptr;
};
const KernelHooks& KernelHooks_Get();
void KernelHooks_Set(const KernelHooks& hooks);

const char* KernelHooks_MessageOverride(int32_t file, int32_t entry);
int32_t KernelHooks_MessageFileEntries(int32_t file);

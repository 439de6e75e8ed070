// What the kernel asks above itself: of the additions, texts in place of a message file's entries
// (the academy host's lines); of the cartridge layer, the removal watch after each pad read.
// The table is owned here; the additions (enhancements/install.h) and the flow (flow/hook_install.h)
// fill it at boot. A hook left unset answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

struct KernelHooks {
    const char* (*enh_message_override)(int32_t file, int32_t entry) = nullptr;
    int32_t (*enh_message_file_entries)(int32_t file) = nullptr;
    void (*cart_removal_poll)() = nullptr;
};
const KernelHooks& KernelHooks_Get();
void KernelHooks_Set(const KernelHooks& hooks);

const char* KernelHooks_MessageOverride(int32_t file, int32_t entry);
int32_t KernelHooks_MessageFileEntries(int32_t file);
void KernelHooks_CartRemovalPoll();

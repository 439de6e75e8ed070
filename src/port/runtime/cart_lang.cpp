#include "port/runtime/cart_lang.h"

// No regional image is loaded: every cartridge offset is read from the US image.
int lang_rom_dma_read(uint32_t offset, void* dst, size_t length) {
    (void)offset;
    (void)dst;
    (void)length;
    return 0;
}

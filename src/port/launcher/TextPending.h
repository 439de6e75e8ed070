#pragma once

// Stand-ins for the text and language subsystem until it is built: the launcher's texts are
// English and no regional image is known.

#include <string>

// The text of a port text id in a language; English here, the id itself when unknown. The
// pointer stays valid for the program's life.
const char* port_text(const char* id, const char* language);
// The language code of a known regional cartridge image at the path; always empty here.
std::string lang_rom_language(const std::string& path);

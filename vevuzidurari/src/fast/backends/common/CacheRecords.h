#pragma once

// What the programs' shader disk cache entries keep of a shader template (ShaderTemplate.h runs
// it): the files its @include lines asked for, the identity of a text, and the little-endian words
// of the entries' records. Free of the template language's headers, so that files that include the
// system's own headers (windows.h) can use it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vev {
class ResourceManager;
}

namespace Fast {

// A file an @include line asked for, as the generation found it: what a cached program made from
// the template also depends on.
struct TemplateInclude {
    std::string path;
    uint64_t identity = 0;  // TemplateTextIdentity of its text; 0 when it could not be loaded
};

// How many generations this process has run (any thread): what a cache hit must not raise.
uint64_t ShaderTemplateGenerations();

// The identity of a template's (or an included file's) text, for cache keys: its digest.
uint64_t TemplateTextIdentity(const std::string& text);

// Whether every include still loads to the text it had (a file that was missing is still missing).
bool TemplateIncludesUnchanged(const std::shared_ptr<Vev::ResourceManager>& resources,
                               const std::vector<TemplateInclude>& included);

// Little-endian numbers of the cache entries' records: appends the low `bytes` bytes of the value;
// reads `bytes` bytes at `at` and moves past them (false where the record is cut short).
void PutRecordWord(std::vector<uint8_t>& out, uint64_t value, int bytes);
bool GetRecordWord(const std::vector<uint8_t>& record, size_t& at, int bytes, uint64_t& value);

// The include list as the programs' cache entries keep it: its count (4 bytes), then for each file
// its path's length (4), the path and its text's identity (8). A read fails on a list cut short or
// of more than 1024 files.
void PutTemplateIncludes(std::vector<uint8_t>& out, const std::vector<TemplateInclude>& included);
bool GetTemplateIncludes(const std::vector<uint8_t>& record, size_t& at, std::vector<TemplateInclude>& included);

}  // namespace Fast

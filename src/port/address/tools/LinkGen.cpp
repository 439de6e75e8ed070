// norvane_linkgen: turns the link map (folders of JSON files, one per game image, types in
// types/) into the game's link tables: a .cpp with the constant rows, their counts and every data
// block's zero-initialised typed storage, and a header with the types as C++ structs (layouts
// checked with static_assert), the type indices, each image's link address and ROM range, and the
// named storage.
//
//   norvane_linkgen --name TABLES --cpp OUT.cpp --header OUT.h [--namespace NS]
//                   [--names-only IMAGE_FILE]... MAP_FOLDER_OR_FILE...
//
// A later folder adds rows and fills in what an earlier one left unknown; it may not contradict
// it. A JSON file in place of a folder is that one image, with the types of its folder's types/;
// one after --names-only is read without its host code (a test's link tables bind the host code of
// the libraries it links only, and know the other images by window and ROM range). Every broken rule (a wrong type, a number out of range, JSON nested too deep) ends the run
// with exit code 1 and one line naming the file and the row (or the byte offset), and leaves no
// table behind. main is LinkGenMain.cpp; the reading is a library for the tests and tools.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "LinkGen.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// ---- Errors: "file: row: message" ----
struct Where {
    std::string file;
    std::string row;
    std::string Text() const { return row.empty() ? file : file + ": " + row; }
};

struct MapError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const Where& where, const std::string& message) {
    throw MapError(where.Text() + ": " + message);
}

std::string hex(uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(v));
    return buf;
}

// A row (or the member holding rows' values) must be an object before its members are read.
void need_object(const json& object, const Where& where) {
    if (!object.is_object()) {
        fail(where, "the row is not an object");
    }
}

// A number given as a JSON number or a string ("0x80000400", "4096"); nullopt for null/absent.
std::optional<uint32_t> number(const json& object, const char* key, const Where& where) {
    need_object(object, where);
    if (!object.contains(key) || object[key].is_null()) {
        return std::nullopt;
    }
    const json& v = object[key];
    uint64_t value = 0;
    if (v.is_number_unsigned()) {
        value = v.get<uint64_t>();
    } else if (v.is_number_integer() && v.get<int64_t>() >= 0) {
        value = uint64_t(v.get<int64_t>());
    } else if (v.is_string()) {
        const std::string s = v.get<std::string>();
        size_t used = 0;
        try {
            value = std::stoull(s, &used, 0);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != s.size()) {
            fail(where, std::string("\"") + key + "\" is not a number: " + s);
        }
    } else {
        fail(where, std::string("\"") + key + "\" is not a number");
    }
    if (value > 0xFFFFFFFFull) {
        fail(where, std::string("\"") + key + "\" does not fit 32 bits");
    }
    return static_cast<uint32_t>(value);
}

std::optional<std::string> text(const json& object, const char* key, const Where& where) {
    need_object(object, where);
    if (!object.contains(key) || object[key].is_null()) {
        return std::nullopt;
    }
    if (!object[key].is_string()) {
        fail(where, std::string("\"") + key + "\" is not a string");
    }
    return object[key].get<std::string>();
}

// true or false; false when absent.
bool flag(const json& object, const char* key, const Where& where) {
    need_object(object, where);
    if (!object.contains(key) || object[key].is_null()) {
        return false;
    }
    if (!object[key].is_boolean()) {
        fail(where, std::string("\"") + key + "\" is not true or false");
    }
    return object[key].get<bool>();
}

bool is_identifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) {
        return false;
    }
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A host symbol may be qualified (Ns::name).
bool is_symbol(const std::string& s) {
    size_t start = 0;
    while (true) {
        const size_t at = s.find("::", start);
        if (!is_identifier(s.substr(start, at == std::string::npos ? std::string::npos : at - start))) {
            return false;
        }
        if (at == std::string::npos) {
            return true;
        }
        start = at + 2;
    }
}

// ---- Scalars ----
struct Scalar {
    const char* name;
    uint32_t size;
    const char* cpp;
};
const Scalar kScalars[] = {
    {"u8", 1, "uint8_t"},   {"s8", 1, "int8_t"},   {"u16", 2, "uint16_t"}, {"s16", 2, "int16_t"},
    {"u32", 4, "uint32_t"}, {"s32", 4, "int32_t"}, {"u64", 8, "uint64_t"}, {"s64", 8, "int64_t"},
    {"f32", 4, "float"},    {"f64", 8, "double"},
};
const Scalar* find_scalar(const std::string& name) {
    for (const Scalar& s : kScalars) {
        if (name == s.name) {
            return &s;
        }
    }
    return nullptr;
}

// Sizes and offsets are worked out in 64 bits and must stay within the 32-bit tables.
constexpr uint64_t kMaxSize = 0xFFFFFFFFull;

uint64_t align_up(uint64_t v, uint64_t a) {
    return a <= 1 ? v : (v + a - 1) / a * a;
}

uint32_t checked_size(uint64_t v, const Where& where, const std::string& what) {
    if (v > kMaxSize) {
        fail(where, what + " passes 0xFFFFFFFF bytes");
    }
    return static_cast<uint32_t>(v);
}

// ---- Types ----
enum Kind { kScalar = 0, kPtr = 1, kCode = 2, kPtrVal = 3, kNested = 4, kBits = 5, kBytes = 6 };

struct Field {
    Where where;
    std::string name;
    Kind kind = kScalar;
    std::string type;  // scalar name, pointee (empty: untyped), nested type, bit unit
    uint32_t count = 1;
    std::optional<uint32_t> offset;
    uint32_t bit = 0, bit_width = 0, bytes = 0;
    std::string host_member;
    // Layout
    uint32_t console_offset = 0, host_offset = 0, width = 0, console_stride = 0, host_stride = 0;
    int32_t type_index = -1;
};

struct Type {
    Where where;
    std::string name;
    std::vector<Field> fields;
    std::optional<uint32_t> size;
    std::string host;         // bound C++ type
    std::string host_header;  // header declaring it
    bool command = false;
    bool lift_as = false;
    const Scalar* scalar = nullptr;  // a synthetic type for a scalar used as a data type
    std::string source;              // the definition as read, to compare repeats
    // Layout
    int state = 0;  // 0 new, 1 in progress, 2 done
    uint32_t console_size = 0, host_size = 0, console_align = 1, host_align = 1;
    uint32_t index = 0;
};

// ---- Images ----
struct FunctionRow {
    Where where;
    uint32_t address;
    std::string symbol;
};
struct GlobalRow {
    Where where;
    uint32_t address;
    std::string symbol;
};
struct DataRow {
    Where where;
    std::optional<uint32_t> address;
    std::string type;
    std::optional<uint32_t> count;
    std::string name;
    // The values the storage holds until the lift fills it (a scalar row only); the rest is zero.
    std::vector<double> initial;
};
struct RangeRow {
    Where where;
    uint32_t start, length, offset;
};
struct Image {
    Where where;
    std::string name;
    std::optional<uint32_t> link, rom_start, rom_end;
    std::vector<RangeRow> ranges;
    std::vector<std::string> headers;
    std::string entry;
    std::vector<FunctionRow> functions;
    std::vector<GlobalRow> globals;
    std::vector<DataRow> data;
    std::vector<uint32_t> symbols;
    int32_t index = -1;
    // Linked but without a ROM start: its rows carry kLinkRomNotPlaced + index until the start-up
    // places it (the fragments found by their order in the image).
    bool not_placed = false;
};

struct Map {
    std::map<std::string, Type> types;
    std::map<std::string, Image> images;
};

template <typename T>
void fill(std::optional<T>& into, const std::optional<T>& from, const Where& where, const char* what) {
    if (!from) {
        return;
    }
    if (into && *into != *from) {
        fail(where, std::string(what) + " contradicts an earlier map");
    }
    into = from;
}

void only_keys(const json& j, const std::set<std::string>& keys, const Where& where) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!keys.count(it.key())) {
            fail(where, "unknown key \"" + it.key() + "\"");
        }
    }
}

Field parse_field(const json& j, const Where& where) {
    if (!j.is_object()) {
        fail(where, "a field is an object");
    }
    only_keys(j, {"name", "type", "count", "offset", "to", "unit", "bit", "width", "size", "host_member", "comment"}, where);
    Field f;
    f.where = where;
    f.name = text(j, "name", where).value_or("");
    if (!is_identifier(f.name)) {
        fail(where, "the field needs a name that is a C++ identifier");
    }
    const std::string type = text(j, "type", where).value_or("");
    f.count = number(j, "count", where).value_or(1);
    if (f.count < 1) {
        fail(where, "count must be at least 1");
    }
    f.offset = number(j, "offset", where);
    f.host_member = text(j, "host_member", where).value_or("");
    if (find_scalar(type) != nullptr) {
        f.kind = kScalar;
        f.type = type;
    } else if (type == "ptr") {
        f.kind = kPtr;
        f.type = text(j, "to", where).value_or("");
    } else if (type == "code") {
        f.kind = kCode;
    } else if (type == "ptrval") {
        f.kind = kPtrVal;
    } else if (type == "bits") {
        f.kind = kBits;
        f.type = text(j, "unit", where).value_or("");
        const Scalar* unit = find_scalar(f.type);
        if (unit == nullptr || unit->size > 4 || f.type[0] == 'f') {
            fail(where, "a bit field's unit is u8, u16 or u32 (or signed)");
        }
        f.bit = number(j, "bit", where).value_or(0);
        f.bit_width = number(j, "width", where).value_or(0);
        if (f.bit_width < 1 || uint64_t(f.bit) + f.bit_width > unit->size * 8) {
            fail(where, "the bits do not fit their unit");
        }
        if (f.count != 1) {
            fail(where, "a bit field has no count");
        }
    } else if (type == "bytes") {
        f.kind = kBytes;
        f.bytes = number(j, "size", where).value_or(0);
        if (f.bytes < 1) {
            fail(where, "bytes need a size of at least 1");
        }
    } else if (!type.empty()) {
        f.kind = kNested;
        f.type = type;
    } else {
        fail(where, "the field has no type");
    }
    return f;
}

void add_type(Map& map, const json& j, const Where& where) {
    if (!j.is_object()) {
        fail(where, "a type is an object");
    }
    only_keys(j, {"name", "fields", "size", "host", "header", "command", "lift_as", "comment"}, where);
    Type t;
    t.where = where;
    t.name = text(j, "name", where).value_or("");
    if (!is_identifier(t.name) || find_scalar(t.name) != nullptr ||
        t.name == "ptr" || t.name == "code" || t.name == "ptrval" || t.name == "bits" || t.name == "bytes") {
        fail(where, "the type needs a name that is a C++ identifier and not a built-in kind");
    }
    t.size = number(j, "size", where);
    t.host = text(j, "host", where).value_or("");
    t.host_header = text(j, "header", where).value_or("");
    t.command = flag(j, "command", where);
    t.lift_as = flag(j, "lift_as", where);
    if (!j.contains("fields") || !j["fields"].is_array() || j["fields"].empty()) {
        fail(where, "a type has at least one field");
    }
    std::set<std::string> names;
    for (size_t i = 0; i < j["fields"].size(); ++i) {
        Where fw{where.file, where.row + ".fields[" + std::to_string(i) + "]"};
        Field f = parse_field(j["fields"][i], fw);
        if (!names.insert(f.name).second) {
            fail(fw, "field \"" + f.name + "\" appears twice");
        }
        t.fields.push_back(std::move(f));
    }
    t.source = j.dump();
    auto it = map.types.find(t.name);
    if (it != map.types.end()) {
        // The same definition again is harmless; a different one is a contradiction.
        if (it->second.source != t.source) {
            fail(where, "type \"" + t.name + "\" is already defined differently at " + it->second.where.Text());
        }
        return;
    }
    map.types.emplace(t.name, std::move(t));
}

// No map needs more; parsing, comparing and printing a value recurse as deep as it nests.
constexpr int kMaxNesting = 100;

json parse_map_text(std::string_view text, const std::string& file) {
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) {
                fail(Where{file, "offset " + std::to_string(i)},
                     "nested more than " + std::to_string(kMaxNesting) + " levels deep");
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        fail(Where{file, ""}, std::string("not valid JSON: ") + e.what());
    }
}

json read_map_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
        fail(Where{path.string(), ""}, "cannot be read");
    }
    return parse_map_text(bytes.str(), path.string());
}

void read_types(Map& map, const json& j, const std::string& file) {
    const Where where{file, ""};
    const json& list = j.is_object() && j.contains("types") ? j["types"] : j;
    if (!list.is_array()) {
        fail(where, "a types file holds {\"types\": [...]} or a list of types");
    }
    for (size_t i = 0; i < list.size(); ++i) {
        add_type(map, list[i], Where{file, "types[" + std::to_string(i) + "]"});
    }
}

void read_image(Map& map, const json& j, const std::string& file) {
    const fs::path path(file);
    const Where where{file, ""};
    if (!j.is_object()) {
        fail(where, "an image file holds one object");
    }
    static const std::set<std::string> kKeys = {"name", "link", "rom", "ranges", "headers", "entry",
                                                "functions", "globals", "data", "symbols", "types", "comment"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!kKeys.count(it.key())) {
            fail(where, "unknown key \"" + it.key() + "\"");
        }
    }
    const std::string name = text(j, "name", where).value_or("");
    if (!is_identifier(name)) {
        fail(where, "the image needs a name made of letters, digits and _");
    }
    Image& image = map.images[name];
    if (image.name.empty()) {
        image.name = name;
        image.where = where;
    }
    fill(image.link, number(j, "link", where), Where{path.string(), "link"}, "the link address");
    if (j.contains("rom") && !j["rom"].is_null()) {
        const Where rw{path.string(), "rom"};
        need_object(j["rom"], rw);
        fill(image.rom_start, number(j["rom"], "start", rw), rw, "the ROM start");
        fill(image.rom_end, number(j["rom"], "end", rw), rw, "the ROM end");
    }
    if (const auto entry = text(j, "entry", where)) {
        const Where ew{path.string(), "entry"};
        if (!is_symbol(*entry)) {
            fail(ew, "the entry is not a C++ name");
        }
        if (!image.entry.empty() && image.entry != *entry) {
            fail(ew, "the entry contradicts an earlier map");
        }
        image.entry = *entry;
    }
    auto list = [&](const char* key) -> const json& {
        static const json kEmpty = json::array();
        if (!j.contains(key) || j[key].is_null()) {
            return kEmpty;
        }
        if (!j[key].is_array()) {
            fail(where, std::string("\"") + key + "\" is a list");
        }
        return j[key];
    };
    auto row_where = [&](const char* key, size_t i) { return Where{path.string(), std::string(key) + "[" + std::to_string(i) + "]"}; };
    for (size_t i = 0; i < list("headers").size(); ++i) {
        const json& h = list("headers")[i];
        if (!h.is_string()) {
            fail(row_where("headers", i), "a header is a string");
        }
        if (std::find(image.headers.begin(), image.headers.end(), h.get<std::string>()) == image.headers.end()) {
            image.headers.push_back(h.get<std::string>());
        }
    }
    for (size_t i = 0; i < list("ranges").size(); ++i) {
        const Where rw = row_where("ranges", i);
        const json& r = list("ranges")[i];
        const auto start = number(r, "start", rw), length = number(r, "length", rw), offset = number(r, "offset", rw);
        if (!start || !offset) {
            fail(rw, "a data range needs a start and an offset");
        }
        if (!length) {
            continue;  // not known yet: no row
        }
        if (*length == 0 || uint64_t(*start) + *length > 0x100000000ull) {
            fail(rw, "the range's length is 0 or passes 0xFFFFFFFF");
        }
        // The same range again (a later map restating or widening it) keeps the wider one.
        auto same = std::find_if(image.ranges.begin(), image.ranges.end(),
                                 [&](const RangeRow& r) { return r.start == *start && r.offset == *offset; });
        if (same != image.ranges.end()) {
            if (*length > same->length) {
                same->length = *length;
                same->where = rw;
            }
            continue;
        }
        image.ranges.push_back({rw, *start, *length, *offset});
    }
    for (size_t i = 0; i < list("functions").size(); ++i) {
        const Where fw = row_where("functions", i);
        const json& f = list("functions")[i];
        const auto address = number(f, "address", fw);
        if (!address) {
            continue;  // known by name only: no row yet
        }
        const std::string symbol = text(f, "symbol", fw).value_or("");
        if (!symbol.empty() && !is_symbol(symbol)) {
            fail(fw, "the symbol is not a C++ name");
        }
        auto it = std::find_if(image.functions.begin(), image.functions.end(),
                               [&](const FunctionRow& r) { return r.address == *address; });
        if (it != image.functions.end() && it->where.file == fw.file) {
            fail(fw, "function " + hex(*address) + " is also at " + it->where.Text());
        }
        if (it == image.functions.end()) {
            image.functions.push_back({fw, *address, symbol});
        } else if (!symbol.empty()) {
            if (!it->symbol.empty() && it->symbol != symbol) {
                fail(fw, "function " + hex(*address) + " is " + it->symbol + " at " + it->where.Text());
            }
            it->symbol = symbol;
            it->where = fw;
        }
    }
    for (size_t i = 0; i < list("globals").size(); ++i) {
        const Where gw = row_where("globals", i);
        const json& g = list("globals")[i];
        const auto address = number(g, "address", gw);
        const std::string symbol = text(g, "symbol", gw).value_or("");
        if (!is_symbol(symbol)) {
            fail(gw, "a host-defined global needs its host symbol");
        }
        if (!address) {
            continue;
        }
        image.globals.push_back({gw, *address, symbol});
    }
    for (size_t i = 0; i < list("data").size(); ++i) {
        const Where dw = row_where("data", i);
        const json& d = list("data")[i];
        DataRow row{dw, number(d, "address", dw), text(d, "type", dw).value_or(""), number(d, "count", dw),
                    text(d, "name", dw).value_or(""), {}};
        if (row.type.empty()) {
            fail(dw, "a data symbol needs a type");
        }
        if (row.count && *row.count < 1) {
            fail(dw, "count must be at least 1");
        }
        if (!row.name.empty() && !is_identifier(row.name)) {
            fail(dw, "the name is not a C++ identifier");
        }
        if (!row.address && row.name.empty()) {
            fail(dw, "a data symbol needs an address or a name");
        }
        if (d.contains("initial") && !d["initial"].is_null()) {
            const json& v = d["initial"];
            const json values = v.is_array() ? v : json::array({v});
            for (const json& x : values) {
                if (!x.is_number()) {
                    fail(dw, "\"initial\" holds numbers");
                }
                row.initial.push_back(x.get<double>());
            }
        }
        auto it = image.data.end();
        if (!row.name.empty()) {
            it = std::find_if(image.data.begin(), image.data.end(), [&](const DataRow& r) { return r.name == row.name; });
        }
        if (it == image.data.end() && row.address) {
            it = std::find_if(image.data.begin(), image.data.end(),
                              [&](const DataRow& r) { return r.address && *r.address == *row.address; });
        }
        if (it == image.data.end()) {
            image.data.push_back(row);
            continue;
        }
        if (it->where.file == dw.file) {
            fail(dw, "the symbol is also at " + it->where.Text());
        }
        fill(it->address, row.address, dw, "the address");
        fill(it->count, row.count, dw, "the count");
        if (!row.initial.empty()) {
            if (!it->initial.empty() && it->initial != row.initial) {
                fail(dw, "the initial values contradict " + it->where.Text());
            }
            it->initial = row.initial;
        }
        if (it->type != row.type) {
            fail(dw, "the type contradicts " + it->where.Text());
        }
        if (!row.name.empty()) {
            if (!it->name.empty() && it->name != row.name) {
                fail(dw, "the name contradicts " + it->where.Text());
            }
            it->name = row.name;
        }
    }
    for (size_t i = 0; i < list("symbols").size(); ++i) {
        const Where sw = row_where("symbols", i);
        const json wrapper = {{"address", list("symbols")[i]}};
        const auto v = number(wrapper, "address", sw);
        if (!v) {
            fail(sw, "a symbol is an address");
        }
        image.symbols.push_back(*v);
    }
    for (size_t i = 0; i < list("types").size(); ++i) {
        add_type(map, list("types")[i], row_where("types", i));
    }
}

// A value of a type the reading did not expect still ends the run with the file's name.
template <typename Read>
void read_guarded(const std::string& file, Read&& read) {
    try {
        read();
    } catch (const json::exception& e) {
        fail(Where{file, ""}, std::string("unexpected value: ") + e.what());
    }
}

// The map's types of a folder's types/, read once however many of its images are named.
void read_types_of(Map& map, const fs::path& folder, std::set<fs::path>& types_read) {
    const fs::path types = folder / "types";
    if (!fs::is_directory(types) || !types_read.insert(fs::weakly_canonical(types)).second) {
        return;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(types)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
        read_guarded(p.string(), [&] { read_types(map, read_map_file(p), p.string()); });
    }
}

void read_folder(Map& map, const fs::path& folder, std::set<fs::path>& types_read, bool names_only = false) {
    if (fs::is_regular_file(folder) && folder.extension() == ".json") {
        read_types_of(map, folder.parent_path(), types_read);
        read_guarded(folder.string(), [&] {
            json j = read_map_file(folder);
            if (names_only && j.is_object()) {
                for (const char* key : {"entry", "functions", "globals", "headers"}) {
                    j.erase(key);
                }
            }
            read_image(map, j, folder.string());
        });
        return;
    }
    if (!fs::is_directory(folder)) {
        fail(Where{folder.string(), ""}, "not a folder");
    }
    std::vector<fs::path> images;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            images.push_back(entry.path());
        }
    }
    read_types_of(map, folder, types_read);
    std::sort(images.begin(), images.end());
    for (const auto& p : images) {
        read_guarded(p.string(), [&] { read_image(map, read_map_file(p), p.string()); });
    }
}

// ---- Layout ----

Type& type_of(Map& map, const std::string& name, const Where& where) {
    auto it = map.types.find(name);
    if (it != map.types.end()) {
        return it->second;
    }
    if (const Scalar* s = find_scalar(name)) {
        Type t;
        t.name = name;
        t.scalar = s;
        t.where = where;
        Field f;
        f.name = "value";
        f.kind = kScalar;
        f.type = name;
        t.fields.push_back(f);
        return map.types.emplace(name, std::move(t)).first->second;
    }
    fail(where, "unknown type \"" + name + "\"");
}

void layout(Map& map, Type& t, std::vector<std::string>& order);

void layout_field(Map& map, Field& f, uint32_t* csize, uint32_t* calign, uint32_t* hsize, uint32_t* halign,
                  std::vector<std::string>& order) {
    switch (f.kind) {
        case kScalar: {
            const Scalar* s = find_scalar(f.type);
            *csize = *calign = *hsize = *halign = s->size;
            f.width = s->size;
            break;
        }
        case kPtr:
            if (!f.type.empty()) {
                type_of(map, f.type, f.where);  // must exist; pointers may form cycles
            }
            [[fallthrough]];
        case kCode:
        case kPtrVal:
            *csize = *calign = 4;
            *hsize = *halign = 8;
            f.width = 4;
            break;
        case kNested: {
            Type& inner = type_of(map, f.type, f.where);
            if (inner.state == 1) {
                fail(f.where, "type \"" + f.type + "\" contains itself");
            }
            layout(map, inner, order);
            *csize = inner.console_size;
            *calign = inner.console_align;
            *hsize = inner.host_size;
            *halign = inner.host_align;
            f.width = 0;
            break;
        }
        case kBits: {
            const Scalar* s = find_scalar(f.type);
            *csize = *calign = *hsize = *halign = s->size;
            f.width = s->size;
            break;
        }
        case kBytes:
            *csize = *hsize = f.bytes;
            *calign = *halign = 1;
            f.width = f.bytes;
            break;
    }
}

void layout(Map& map, Type& t, std::vector<std::string>& order) {
    if (t.state == 2) {
        return;
    }
    t.state = 1;
    uint64_t ccur = 0, hcur = 0;
    uint32_t calign = 1, halign = 1;
    const Field* unit = nullptr;  // the bit field that opened the current unit
    uint32_t unit_bits_end = 0;
    for (size_t i = 0; i < t.fields.size(); ++i) {
        Field& f = t.fields[i];
        uint32_t cs = 0, ca = 1, hs = 0, ha = 1;
        layout_field(map, f, &cs, &ca, &hs, &ha, order);
        if (f.kind == kBits && unit != nullptr && unit->type == f.type && !f.offset && f.bit >= unit_bits_end) {
            // Shares the open unit.
            f.console_offset = unit->console_offset;
            f.host_offset = unit->host_offset;
            unit_bits_end = f.bit + f.bit_width;
        } else {
            uint64_t co = align_up(ccur, ca);
            if (f.offset) {
                if (*f.offset < ccur) {
                    fail(f.where, "offset " + hex(*f.offset) + " overlaps the field before");
                }
                co = *f.offset;
            }
            // Host offsets follow the host's alignment, keeping any gap the console layout has.
            const uint64_t ho = align_up(std::max(hcur, co), ha);
            ccur = co + uint64_t(cs) * f.count;
            hcur = ho + uint64_t(hs) * f.count;
            checked_size(std::max(ccur, hcur), f.where, "the type's layout up to this field");
            f.console_offset = uint32_t(co);
            f.host_offset = uint32_t(ho);
            unit = f.kind == kBits ? &f : nullptr;
            unit_bits_end = f.kind == kBits ? f.bit + f.bit_width : 0;
        }
        f.console_stride = cs;
        f.host_stride = hs;
        calign = std::max(calign, ca);
        halign = std::max(halign, ha);
    }
    t.console_align = calign;
    t.host_align = halign;
    uint64_t console_size = align_up(ccur, calign);
    if (t.size) {
        if (*t.size < ccur) {
            fail(t.where, "size " + hex(*t.size) + " is smaller than its fields (" + hex(ccur) + ")");
        }
        console_size = *t.size;
    }
    t.console_size = checked_size(console_size, t.where, "the type's console size");
    t.host_size = checked_size(align_up(std::max(hcur, console_size), halign), t.where, "the type's host size");
    if (t.console_size == 0) {
        fail(t.where, "the type has no size");
    }
    t.state = 2;
    order.push_back(t.name);
}

// Lays out every named type and every scalar used as a data type; the names in layout order.
std::vector<std::string> layout_all(Map& map) {
    for (auto& [name, image] : map.images) {
        for (const DataRow& d : image.data) {
            type_of(map, d.type, d.where);
        }
    }
    std::vector<std::string> order;
    // Laying out may add the synthetic type of a scalar named by a pointer: repeat until none is new.
    for (bool again = true; again;) {
        again = false;
        for (auto& [name, t] : map.types) {
            if (t.state == 0) {
                layout(map, t, order);
                again = true;
            }
        }
    }
    return order;
}

// A symbol's host storage is one array of its type.
void check_storage(const DataRow& d, const Type& t) {
    checked_size(uint64_t(d.count.value_or(1)) * t.host_size, d.where, "the symbol's host storage");
    if (d.initial.empty()) {
        return;
    }
    if (t.scalar == nullptr) {
        fail(d.where, "initial values are for a row of a scalar type");
    }
    if (d.initial.size() > d.count.value_or(1)) {
        fail(d.where, "more initial values than the row's count");
    }
    const bool floating = t.scalar->cpp == std::string("float") || t.scalar->cpp == std::string("double");
    for (double v : d.initial) {
        if (!floating && v != double(int64_t(v))) {
            fail(d.where, "an initial value of an integer row is a whole number");
        }
    }
}

// The initializer of a row's storage: " = {...}" with its initial values, empty without.
std::string initializer(const DataRow& d, const Type& t) {
    if (d.initial.empty()) {
        return "";
    }
    std::ostringstream o;
    o.precision(17);
    o << " = {";
    for (size_t i = 0; i < d.initial.size(); ++i) {
        o << (i ? ", " : "") << t.scalar->cpp << "(" << d.initial[i] << ")";
    }
    o << "}";
    return o.str();
}

// ---- The tables ----

struct Output {
    std::vector<const Image*> images;  // in table order
    std::vector<const Type*> types;    // in index order
};

std::string cpp_type(const Map& map, const Field& f) {
    switch (f.kind) {
        case kScalar:
        case kBits:
            return find_scalar(f.type)->cpp;
        case kPtr:
            if (f.type.empty()) {
                return "void*";
            } else {
                const Type& to = map.types.at(f.type);
                return std::string(to.scalar ? to.scalar->cpp : to.name.c_str()) + "*";
            }
        case kCode:
            return "LinkFunction";
        case kPtrVal:
            return "uint64_t";
        case kNested:
            return f.type;
        case kBytes:
            return "uint8_t";
    }
    return "?";
}

// The ROM key of an image's rows while it is not placed (link_tables.h's kLinkRomNotPlaced): above
// every offset of a 64 MiB cartridge image, plus the image's index.
constexpr uint32_t kRomNotPlaced = 0xF0000000u;

std::string storage_type(const Type& t) {
    return t.scalar != nullptr ? t.scalar->cpp : t.name;
}

int fragment_number(const std::string& name) {
    if (name.rfind("fragment", 0) != 0) {
        return -1;
    }
    size_t i = 8;
    int n = 0;
    bool digits = false;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) {
        if (n > 100000000) {
            return -1;  // no fragment number; ordered by name
        }
        n = n * 10 + (name[i] - '0');
        ++i;
        digits = true;
    }
    return digits ? n : -1;
}

void emit_struct(std::ostream& h, const Map& map, const Type& t) {
    if (!t.host.empty()) {
        h << "static_assert(sizeof(" << t.host << ") == " << t.host_size << ", \"" << t.name
          << ": host size\");\n";
        for (const Field& f : t.fields) {
            if (!f.host_member.empty()) {
                h << "static_assert(offsetof(" << t.host << ", " << f.host_member << ") == " << f.host_offset
                  << ", \"" << t.name << "." << f.name << "\");\n";
            }
        }
        if (t.host != t.name) {
            h << "using " << t.name << " = " << t.host << ";\n";
        }
        h << "\n";
        return;
    }
    // Guarded, so that two table sets with the same types can be included together; the
    // static_asserts after the guard still refuse a different layout under the same name.
    h << "#ifndef NORVANE_LINK_TYPE_" << t.name << "\n#define NORVANE_LINK_TYPE_" << t.name << "\n";
    h << "struct " << t.name << " {\n";
    uint32_t at = 0;  // host bytes laid out so far
    int pad = 0;
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const Field& f = t.fields[i];
        if (f.kind == kBits && i > 0 && t.fields[i - 1].kind == kBits && t.fields[i - 1].host_offset == f.host_offset) {
            continue;  // written with its unit below
        }
        if (f.host_offset > at) {
            h << "    uint8_t pad" << pad++ << "_[" << (f.host_offset - at) << "];\n";
        }
        if (f.kind == kBits) {
            // The whole unit: its fields at their bit positions, filled to its width so that the
            // next member starts after it.
            const uint32_t unit_bits = find_scalar(f.type)->size * 8;
            uint32_t bit = 0;
            for (size_t k = i; k < t.fields.size() && t.fields[k].kind == kBits && t.fields[k].host_offset == f.host_offset;
                 ++k) {
                const Field& b = t.fields[k];
                if (b.bit > bit) {
                    h << "    " << cpp_type(map, b) << " : " << (b.bit - bit) << ";\n";
                }
                h << "    " << cpp_type(map, b) << " " << b.name << " : " << b.bit_width << ";\n";
                bit = b.bit + b.bit_width;
            }
            if (bit < unit_bits) {
                h << "    " << cpp_type(map, f) << " : " << (unit_bits - bit) << ";\n";
            }
            at = f.host_offset + f.width;
            continue;
        }
        h << "    " << cpp_type(map, f) << " " << f.name;
        if (f.kind == kBytes) {
            h << "[" << f.bytes * f.count << "]";
        } else if (f.count > 1) {
            h << "[" << f.count << "]";
        }
        h << ";\n";
        at = f.host_offset + f.host_stride * f.count;
    }
    if (t.host_size > align_up(at, t.host_align)) {
        h << "    uint8_t pad" << pad++ << "_[" << (t.host_size - at) << "];\n";
    }
    h << "};\n#endif\n";
    h << "static_assert(sizeof(" << t.name << ") == " << t.host_size << ", \"" << t.name << ": host size\");\n";
    for (const Field& f : t.fields) {
        if (f.kind != kBits) {
            h << "static_assert(offsetof(" << t.name << ", " << f.name << ") == " << f.host_offset << ", \"" << t.name
              << "." << f.name << "\");\n";
        }
    }
    h << "\n";
}

void write_if_changed(const std::string& path, const std::string& content);

struct Options {
    std::string name;
    std::string cpp;
    std::string header;
    std::string ns;
    std::vector<std::string> folders;
    // Image files read without their host code (entry, functions, globals, headers): a test's
    // tables know every image's window and ROM range, but bind host code only of what it links.
    std::set<std::string> names_only;
};

void generate(const Options& options) {
    Map map;
    std::set<fs::path> types_read;
    for (const auto& folder : options.folders) {
        read_folder(map, folder, types_read, options.names_only.count(folder) != 0);
    }

    // Images: resident, absolute, then by name.
    for (const char* required : {"resident", "absolute"}) {
        if (!map.images.count(required)) {
            fail(Where{options.folders.empty() ? "" : options.folders.back(), ""},
                 std::string("no image \"") + required + "\" in the map");
        }
    }
    const Image& resident = map.images.at("resident");
    if (!resident.link || *resident.link != 0x80000400u || !resident.rom_start || *resident.rom_start != 0) {
        fail(Where{resident.where.file, "link"}, "the resident image is linked at 0x80000400 from ROM 0");
    }
    const Image& absolute = map.images.at("absolute");
    if ((absolute.link && *absolute.link != 0) || !absolute.ranges.empty()) {
        fail(Where{absolute.where.file, "ranges"}, "the absolute image has link address 0 and no data range");
    }
    std::vector<Image*> ordered;
    std::vector<const Image*> without_rom;
    ordered.push_back(&map.images.at("resident"));
    ordered.push_back(&map.images.at("absolute"));
    for (auto& [name, image] : map.images) {
        if (name == "resident" || name == "absolute") {
            continue;
        }
        if (!image.link) {
            // Without its window: no rows, only its constants and its range (0-0 when the map
            // gives none), which a load by range reaches, the slot coming from its header.
            without_rom.push_back(&image);
            continue;
        }
        // A linked image without a ROM start has its rows under a key of its own until the
        // start-up finds it in the image (link_tables.h, kLinkRomNotPlaced).
        image.not_placed = !image.rom_start;
        ordered.push_back(&image);
    }
    std::map<uint32_t, const Image*> by_rom;
    for (size_t i = 2; i < ordered.size(); ++i) {
        const Image* image = ordered[i];
        if (image->not_placed) {
            continue;
        }
        if (*image->rom_start == 0) {
            fail(Where{image->where.file, "rom"}, "only the resident image starts at ROM offset 0");
        }
        const auto [it, fresh] = by_rom.emplace(*image->rom_start, image);
        if (!fresh) {
            fail(Where{image->where.file, "rom"}, "ROM offset " + hex(*image->rom_start) + " is also " + it->second->name + "'s");
        }
        if (image->rom_end && *image->rom_end <= *image->rom_start) {
            fail(Where{image->where.file, "rom"}, "the ROM range ends before it starts");
        }
    }
    Image& abs_image = *ordered[1];
    abs_image.link = abs_image.link.value_or(0);
    abs_image.rom_start = abs_image.rom_start.value_or(0);
    for (size_t i = 0; i < ordered.size(); ++i) {
        ordered[i]->index = int32_t(i);
    }
    // The ROM offset every row of an image names: its start, or its key while not placed.
    auto rom_key = [](const Image& image) {
        return image.not_placed ? kRomNotPlaced + uint32_t(image.index) : *image.rom_start;
    };

    const std::vector<std::string> order = layout_all(map);
    std::vector<Type*> types;
    for (auto& [name, t] : map.types) {
        t.index = uint32_t(types.size());
        types.push_back(&t);
    }
    const Type* command = nullptr;
    for (Type* t : types) {
        for (Field& f : t->fields) {
            if (f.kind == kPtr && !f.type.empty()) {
                f.type_index = int32_t(map.types.at(f.type).index);
            } else if (f.kind == kNested) {
                f.type_index = int32_t(map.types.at(f.type).index);
            }
        }
        if (t->command) {
            if (command != nullptr) {
                fail(t->where, "a second display-list command type (the first is " + command->name + ")");
            }
            command = t;
        }
    }

    // Rows.
    struct FnOut { const FunctionRow* row; const Image* image; };
    std::vector<FnOut> functions;
    std::vector<std::pair<const GlobalRow*, const Image*>> globals;
    struct BlockOut { const DataRow* row; const Image* image; const Type* type; uint32_t count; uint32_t size;
                      uint32_t no_bytes; uint32_t offset; std::string storage; };
    std::vector<BlockOut> blocks;
    std::vector<std::pair<const DataRow*, const Type*>> unplaced;
    std::set<uint32_t> starts;
    for (const Image* image : ordered) {
        for (const FunctionRow& f : image->functions) {
            functions.push_back({&f, image});
        }
        for (const GlobalRow& g : image->globals) {
            globals.push_back({&g, image});
        }
        for (const RangeRow& r : image->ranges) {
            for (const RangeRow& other : image->ranges) {
                if (&other != &r && other.start < r.start + uint64_t(r.length) && r.start < other.start + uint64_t(other.length)) {
                    fail(r.where, "the range overlaps " + other.where.Text());
                }
            }
        }
        for (const DataRow& d : image->data) {
            const Type& t = map.types.at(d.type);
            check_storage(d, t);
            if (!d.address) {
                unplaced.push_back({&d, &t});
                continue;
            }
            BlockOut b{&d, image, &t, d.count.value_or(1), 0, 1, 0, d.name};
            const uint64_t size = uint64_t(b.count) * t.console_size;
            if (size > 0xFFFFFFFFull || uint64_t(*d.address) + size > 0x100000000ull) {
                fail(d.where, "the symbol passes the end of the address space");
            }
            b.size = uint32_t(size);
            for (const RangeRow& r : image->ranges) {
                const uint64_t rend = uint64_t(r.start) + r.length;
                const bool starts_inside = *d.address >= r.start && *d.address < rend;
                if (starts_inside && *d.address + size > rend) {
                    fail(d.where, "the symbol crosses the end of its data range " + r.where.Text());
                }
                if (starts_inside) {
                    b.no_bytes = 0;
                    b.offset = r.offset + (*d.address - r.start);
                    break;
                }
            }
            if (b.storage.empty()) {
                char buf[48];
                std::snprintf(buf, sizeof buf, "link_block_%08X", *d.address);
                b.storage = buf;
            }
            blocks.push_back(b);
        }
    }
    for (const Image* image : without_rom) {
        for (const DataRow& d : image->data) {
            check_storage(d, map.types.at(d.type));
            unplaced.push_back({&d, &map.types.at(d.type)});
        }
    }
    for (auto& [name, image] : map.images) {
        for (const FunctionRow& f : image.functions) starts.insert(f.address);
        for (const GlobalRow& g : image.globals) starts.insert(g.address);
        for (const DataRow& d : image.data) if (d.address) starts.insert(*d.address);
        for (uint32_t s : image.symbols) starts.insert(s);
    }

    std::sort(functions.begin(), functions.end(), [](const FnOut& a, const FnOut& b) { return a.row->address < b.row->address; });
    for (size_t i = 1; i < functions.size(); ++i) {
        if (functions[i].row->address == functions[i - 1].row->address) {
            fail(functions[i].row->where, "function " + hex(functions[i].row->address) + " is also at " +
                                              functions[i - 1].row->where.Text());
        }
    }
    for (const FnOut& f : functions) {
        if (f.image->index != 0 && !f.image->not_placed && *f.image->rom_start == 0) {
            fail(f.row->where, "only the resident image has code at ROM offset 0");
        }
    }
    std::sort(globals.begin(), globals.end(), [](const auto& a, const auto& b) { return a.first->address < b.first->address; });
    for (size_t i = 1; i < globals.size(); ++i) {
        if (globals[i].first->address == globals[i - 1].first->address) {
            fail(globals[i].first->where, "global " + hex(globals[i].first->address) + " is also at " +
                                              globals[i - 1].first->where.Text());
        }
    }
    std::sort(blocks.begin(), blocks.end(), [](const BlockOut& a, const BlockOut& b) { return *a.row->address < *b.row->address; });
    std::set<std::string> storage_names;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0 && uint64_t(*blocks[i - 1].row->address) + blocks[i - 1].size > *blocks[i].row->address) {
            fail(blocks[i].row->where, "the symbol overlaps " + blocks[i - 1].row->where.Text());
        }
        if (!storage_names.insert(blocks[i].storage).second) {
            fail(blocks[i].row->where, "the name \"" + blocks[i].storage + "\" is used twice");
        }
    }
    for (const auto& [row, type] : unplaced) {
        if (!row->name.empty() && !storage_names.insert(row->name).second) {
            fail(row->where, "the name \"" + row->name + "\" is used twice");
        }
    }

    // Headers: every image's, once, in image order.
    std::vector<std::string> includes;
    auto add_include = [&](const std::string& h) {
        if (std::find(includes.begin(), includes.end(), h) == includes.end()) includes.push_back(h);
    };
    for (const Image* image : ordered) for (const auto& h : image->headers) add_include(h);
    for (const Image* image : without_rom) for (const auto& h : image->headers) add_include(h);
    std::vector<std::string> type_headers;
    for (const Type* t : types) {
        if (!t->host_header.empty() &&
            std::find(type_headers.begin(), type_headers.end(), t->host_header) == type_headers.end()) {
            type_headers.push_back(t->host_header);
        }
    }

    // ---- The header ----
    std::ostringstream h;
    h << "// Generated by norvane_linkgen from the link map; do not edit.\n#pragma once\n\n"
      << "#include <cstddef>\n#include <cstdint>\n\n#include \"port/address/link_tables.h\"\n";
    for (const auto& th : type_headers) h << "#include \"" << th << "\"\n";
    h << "\nextern const LinkTables " << options.name << ";\n\n";
    for (const Type* t : types) {
        if (t->scalar == nullptr && t->host.empty()) h << "struct " << t->name << ";\n";
    }
    h << "\n";
    for (const std::string& name : order) {
        const Type& t = map.types.at(name);
        if (t.scalar == nullptr) emit_struct(h, map, t);
    }
    const std::string ns_open = options.ns.empty() ? "" : "namespace " + options.ns + " {\n";
    const std::string ns_close = options.ns.empty() ? "" : "}  // namespace " + options.ns + "\n";
    h << ns_open;
    for (const Type* t : types) {
        if (t->scalar == nullptr) h << "constexpr int32_t kLinkType_" << t->name << " = " << t->index << ";\n";
    }
    auto image_constants = [&](const Image& image) {
        h << "constexpr uint32_t kLinkAddress_" << image.name << " = " << hex(image.link.value_or(0)) << "u;\n";
        // A ROM range not known yet reads as the empty range 0-0, so code can name every image's
        // range and a load of an unknown one fails.
        const bool known = image.rom_start && image.rom_end;
        h << "constexpr uint32_t kRomStart_" << image.name << " = " << hex(known ? *image.rom_start : 0) << "u;\n";
        h << "constexpr uint32_t kRomEnd_" << image.name << " = " << hex(known ? *image.rom_end : 0) << "u;\n";
        if (image.index >= 0) h << "constexpr int32_t kLinkImage_" << image.name << " = " << image.index << ";\n";
    };
    for (const Image* image : ordered) image_constants(*image);
    for (const Image* image : without_rom) image_constants(*image);
    // The same values as data of the tables ({ROM start, ROM end, link address}; 0 where not
    // known): code compiled against this header reads the values of the tables it is linked
    // with, so a later map (a test's overlay) that fills in a range reaches it.
    // They are references to storage that the start-up may fill in (fragment_gaps.h): a range the
    // map does not give can be found in the cartridge image by the fragments' order.
    for (const Image* image : ordered) h << "extern const uint32_t (&kLinkRange_" << image->name << ")[3];\n";
    for (const Image* image : without_rom) h << "extern const uint32_t (&kLinkRange_" << image->name << ")[3];\n";
    auto declare = [&](std::ostream& o, const Type& t, const std::optional<uint32_t>& count, const std::string& name, bool ext,
                       const std::string& init = "") {
        o << (ext ? "extern " : "") << storage_type(t) << " " << name;
        if (count) o << "[" << *count << "]";
        o << init << ";\n";
    };
    for (const BlockOut& b : blocks) {
        if (!b.row->name.empty()) declare(h, *b.type, b.row->count, b.storage, true);
    }
    for (const auto& [row, type] : unplaced) {
        if (!row->name.empty()) declare(h, *type, row->count, row->name, true);
    }
    h << ns_close;

    // ---- The tables ----
    std::ostringstream c;
    c << "// Generated by norvane_linkgen from the link map; do not edit.\n";
    c << "#include \"" << fs::path(options.header).filename().string() << "\"\n\n";
    for (const auto& inc : includes) c << "#include \"" << inc << "\"\n";
    c << "\n" << ns_open;
    for (const BlockOut& b : blocks) {
        c << (b.row->name.empty() ? "static " : "") << "alignas(16) ";
        declare(c, *b.type, b.row->name.empty() ? std::optional<uint32_t>(b.count) : b.row->count, b.storage, false,
                initializer(*b.row, *b.type));
    }
    for (const auto& [row, type] : unplaced) {
        if (!row->name.empty()) {
            c << "alignas(16) ";
            declare(c, *type, row->count, row->name, false, initializer(*row, *type));
        }
    }
    auto range_row = [&](const Image& image) {
        const bool known = image.rom_start && image.rom_end;
        c << "static uint32_t link_range_" << image.name << "[3] = {" << hex(known ? *image.rom_start : 0) << "u, "
          << hex(known ? *image.rom_end : 0) << "u, " << hex(image.link.value_or(0)) << "u};\n";
        c << "const uint32_t (&kLinkRange_" << image.name << ")[3] = link_range_" << image.name << ";\n";
    };
    for (const Image* image : ordered) range_row(*image);
    for (const Image* image : without_rom) range_row(*image);
    c << ns_close << "\nnamespace {\n\n";
    const std::string q = options.ns.empty() ? "" : options.ns + "::";

    c << "const GameImageRow kImages[] = {\n";
    for (const Image* image : ordered)
        c << "    {\"" << image->name << "\", " << hex(*image->link) << "u, " << hex(rom_key(*image)) << "u, "
          << (image->headers.empty() ? 0 : 1) << "},\n";
    c << "};\n\n";

    c << "const GameFunctionRow kFunctions[] = {\n";
    for (const FnOut& f : functions) {
        c << "    {" << hex(f.row->address) << "u, 0, "
          << (f.row->symbol.empty() ? "nullptr" : "reinterpret_cast<LinkFunction>(&" + f.row->symbol + ")") << "},\n";
    }
    if (functions.empty()) c << "    {0, 0, nullptr},\n";
    c << "};\n\n";

    c << "const GameGlobalRow kGlobals[] = {\n";
    for (const auto& [g, image] : globals) c << "    {" << hex(g->address) << "u, 0, (void*)(&" << g->symbol << ")},\n";
    if (globals.empty()) c << "    {0, 0, nullptr},\n";
    c << "};\n\n";

    c << "const uint32_t kSymbolStarts[] = {\n";
    for (uint32_t s : starts) c << "    " << hex(s) << "u,\n";
    if (starts.empty()) c << "    0,\n";
    c << "};\n\n";

    uint32_t range_count = 0;
    c << "const DataRangeRow kRanges[] = {\n";
    for (const Image* image : ordered) {
        for (const RangeRow& r : image->ranges) {
            c << "    {" << hex(r.start) << "u, " << hex(r.length) << "u, " << hex(r.offset) << "u, " << image->index << "},\n";
            ++range_count;
        }
    }
    if (range_count == 0) c << "    {0, 0, 0, 0},\n";
    c << "};\n\n";

    c << "const DataTypeRow kTypes[] = {\n";
    uint32_t member = 0;
    for (const Type* t : types) {
        c << "    {" << t->console_size << ", " << t->host_size << ", " << member << ", " << t->fields.size() << "},  // "
          << t->name << "\n";
        member += uint32_t(t->fields.size());
    }
    if (types.empty()) c << "    {0, 0, 0, 0},\n";
    c << "};\n\n";

    std::vector<uint32_t> index_words;
    for (const Type* t : types) {
        if (t->lift_as) index_words.push_back(t->index);
    }
    if (command != nullptr || !index_words.empty()) {
        index_words.insert(index_words.begin(), command != nullptr ? command->index : 0xFFFFFFFFu);
    }
    c << "const uint32_t kTypeIndexWords[] = {";
    for (uint32_t w : index_words) c << hex(w) << "u, ";
    if (index_words.empty()) c << "0";
    c << "};\n\n";

    c << "const DataMemberRow kMembers[] = {\n";
    for (const Type* t : types) {
        for (const Field& f : t->fields) {
            const int32_t type = (f.kind == kPtr || f.kind == kNested) ? f.type_index : -1;
            const uint32_t count = f.kind == kBytes ? f.count : f.count;
            c << "    {" << int(f.kind) << ", " << f.console_offset << ", " << f.host_offset << ", " << f.width << ", "
              << count << ", " << f.console_stride << ", " << f.host_stride << ", " << type << ", "
              << (f.kind == kBits ? f.bit : 0) << ", " << (f.kind == kBits ? f.bit : 0) << ", "
              << (f.kind == kBits ? f.bit_width : 0) << ", 0},  // " << t->name << "." << f.name << "\n";
        }
    }
    if (member == 0) c << "    {},\n";
    c << "};\n\n";

    c << "const DataBlockRow kBlocks[] = {\n";
    for (const BlockOut& b : blocks) {
        c << "    {" << hex(*b.row->address) << "u, " << hex(b.size) << "u, " << b.count << ", " << b.type->index << ", "
          << b.image->index << ", " << b.no_bytes << ", " << hex(b.offset) << "u, 0, (void*)(&" << q << b.storage << ")},\n";
    }
    if (blocks.empty()) c << "    {},\n";
    c << "};\n\n";

    std::vector<const Image*> registry;
    for (const Image* image : ordered) {
        if (!image->entry.empty()) registry.push_back(image);
    }
    std::stable_sort(registry.begin(), registry.end(), [](const Image* a, const Image* b) {
        const int na = fragment_number(a->name), nb = fragment_number(b->name);
        if (na != nb) return na < nb;
        return a->name < b->name;
    });
    c << "const FragmentRegistryRow kRegistry[] = {\n";
    for (const Image* image : registry) {
        c << "    {" << hex(rom_key(*image)) << "u, " << hex(*image->link) << "u, reinterpret_cast<LinkFunction>(&"
          << image->entry << "), \"" << image->name << "\"},\n";
    }
    c << "    {0, 0, nullptr, nullptr},\n};\n\n";

    std::vector<FnOut> linked;
    for (const FnOut& f : functions) {
        if (!f.row->symbol.empty()) linked.push_back(f);
    }
    std::sort(linked.begin(), linked.end(), [&](const FnOut& a, const FnOut& b) {
        return std::make_pair(rom_key(*a.image), a.row->address) < std::make_pair(rom_key(*b.image), b.row->address);
    });
    c << "const LinkedFunctionRow kLinked[] = {\n";
    for (const FnOut& f : linked) {
        c << "    {" << hex(rom_key(*f.image)) << "u, " << hex(f.row->address) << "u, reinterpret_cast<LinkFunction>(&"
          << f.row->symbol << ")},\n";
    }
    if (linked.empty()) c << "    {0, 0, nullptr},\n";
    c << "};\n\n";

    // The fragments by number, each with what the map gives of its range, for the start-up's
    // finding of the others by their order in the image.
    std::vector<std::pair<int, const Image*>> numbered;
    auto add_numbered = [&](const Image* image) {
        const int n = fragment_number(image->name);
        if (n >= 0 && image->name == "fragment" + std::to_string(n)) numbered.push_back({n, image});
    };
    for (const Image* image : ordered) add_numbered(image);
    for (const Image* image : without_rom) add_numbered(image);
    std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    c << "const FragmentOrderRow kFragmentOrder[] = {\n";
    for (const auto& [n, image] : numbered) {
        c << "    {" << n << ", " << hex(image->rom_start.value_or(0)) << "u, " << hex(image->rom_end.value_or(0)) << "u, "
          << hex(image->link.value_or(0)) << "u, " << image->index << ", " << q << "link_range_" << image->name << ", \""
          << image->name << "\"},\n";
    }
    if (numbered.empty()) c << "    {0, 0, 0, 0, -1, nullptr, nullptr},\n";
    c << "};\n\n";

    std::vector<std::string> unplaced_names;
    for (const auto& [row, type] : unplaced) unplaced_names.push_back(row->name.empty() ? "?" : row->name);
    for (const Image* image : ordered) {
        if (image->not_placed) unplaced_names.push_back("image " + image->name);
    }
    for (const Image* image : without_rom) unplaced_names.push_back("image " + image->name);
    c << "const char* const kUnplaced[] = {\n";
    for (const auto& n : unplaced_names) c << "    \"" << n << "\",\n";
    if (unplaced_names.empty()) c << "    nullptr,\n";
    c << "};\n\n}  // namespace\n\n";

    c << "const LinkTables " << options.name << " = {\n"
      << "    kImages, " << ordered.size() << ",\n"
      << "    kFunctions, " << functions.size() << ",\n"
      << "    kGlobals, " << globals.size() << ",\n"
      << "    kSymbolStarts, " << starts.size() << ",\n"
      << "    kRanges, " << range_count << ",\n"
      << "    kTypes, " << types.size() << ",\n"
      << "    kTypeIndexWords, " << index_words.size() << ",\n"
      << "    kMembers, " << member << ",\n"
      << "    kBlocks, " << blocks.size() << ",\n"
      << "    kRegistry,\n"
      << "    kLinked, " << linked.size() << ",\n"
      << "    kUnplaced, " << unplaced_names.size() << ",\n"
      << "    kFragmentOrder, " << numbered.size() << ",\n"
      << "};\n";

    write_if_changed(options.header, h.str());
    write_if_changed(options.cpp, c.str());
}

// Written whole under a temporary name and then moved over the old file, so that a failed write
// never leaves part of a table behind.
void write_if_changed(const std::string& path, const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream old;
        old << in.rdbuf();
        if (in && old.str() == content) {
            return;
        }
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw MapError(path + ": cannot write");
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        throw MapError(path + ": cannot write");
    }
}

}  // namespace

namespace linkgen {

std::string check_map_file(std::string_view bytes, bool types, const std::string& file) {
    try {
        Map map;
        read_guarded(file, [&] {
            const json j = parse_map_text(bytes, file);
            if (types) {
                read_types(map, j, file);
            } else {
                read_image(map, j, file);
            }
        });
        layout_all(map);
        for (auto& [name, image] : map.images) {
            for (const DataRow& d : image.data) {
                check_storage(d, map.types.at(d.type));
            }
        }
    } catch (const MapError& e) {
        return e.what();
    }
    return "";
}

int run(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "norvane_linkgen: %s needs a value\n", arg.c_str());
                return false;
            }
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--name") ok = value(options.name);
        else if (arg == "--cpp") ok = value(options.cpp);
        else if (arg == "--header") ok = value(options.header);
        else if (arg == "--namespace") ok = value(options.ns);
        else if (arg == "--names-only") {
            std::string file;
            ok = value(file);
            options.folders.push_back(file);
            options.names_only.insert(file);
        } else options.folders.push_back(arg);
        if (!ok) {
            return 2;
        }
    }
    if (options.name.empty() || options.cpp.empty() || options.header.empty() || options.folders.empty()) {
        std::fprintf(stderr, "usage: norvane_linkgen --name TABLES --cpp OUT.cpp --header OUT.h [--namespace NS] "
                             "[--names-only IMAGE_FILE]... MAP_FOLDER_OR_FILE...\n");
        return 2;
    }
    std::string error;
    try {
        generate(options);
        return 0;
    } catch (const MapError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = std::string("stopped: ") + e.what();
    }
    // No table from a map that failed: the build stops at the generator, now and at the next run.
    std::fprintf(stderr, "norvane_linkgen: %s\n", error.c_str());
    std::error_code ignored;
    fs::remove(options.header, ignored);
    fs::remove(options.cpp, ignored);
    return 1;
}

}  // namespace linkgen

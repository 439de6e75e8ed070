// The port text table: translation/port.csv, read once on the first lookup from any thread.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "host/lang/file_or_archive.h"
#include "host/lang/lang.h"
#include "host/lang/lang_internal.h"

namespace {

// Raised inside the once-only load before the file is opened, so a failed read counts as a load
// too.
std::atomic<int> g_loads{0};

struct PortTextTable {
    // Keyed by a row's first cell. The value keeps that cell as well, so an index from columns
    // fits the row as it stands.
    std::map<std::string, std::vector<std::string>> rows;
    std::map<std::string, unsigned> columns;
    unsigned english = 1;
    std::once_flag loaded;
};

PortTextTable& table_storage() {
    static PortTextTable table;
    return table;
}

// Replaces the whole table. Empty input leaves no rows, so lookups fall back to the ids; of two
// rows with one id the later wins.
void fill(PortTextTable& t, const std::string& bytes) {
    t.rows.clear();
    t.columns.clear();
    t.english = 1;
    const auto rows = port_csv_parse(bytes);
    if (rows.empty()) {
        return;
    }
    for (unsigned i = 0; i < rows[0].size(); i++) {
        t.columns[rows[0][i]] = i;
        if (rows[0][i] == "en") {
            t.english = i;
        }
    }
    for (size_t r = 1; r < rows.size(); r++) {
        if (!rows[r].empty()) {
            t.rows[rows[r][0]] = rows[r];
        }
    }
}

// Threads that arrive during the load wait in call_once. A missing file also ends the load
// normally, so it is not tried again.
PortTextTable& table() {
    PortTextTable& t = table_storage();
    std::call_once(t.loaded, [&t] {
        g_loads.fetch_add(1);
        std::string bytes;
        std::string where;
        if (!port_read_file_or_archive("translation/port.csv", kTranslationTableLimit, &bytes, &where)) {
            std::fprintf(stderr, "[port text] %s not found: the port's strings show their ids\n", where.c_str());
            return;
        }
        fill(t, bytes);
    });
    return t;
}

}  // namespace

// Starts with one open row and closes cells at commas and line ends outside quotes; inside quotes
// both are plain text.
std::vector<std::vector<std::string>> port_csv_parse(const std::string& bytes) {
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    bool quoted = false;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; i++) {
        const char c = bytes[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside quotes stands for one quote character; a single one ends
                // the quoting.
                if (i + 1 < n && bytes[i + 1] == '"') {
                    cell += '"';
                    i++;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::move(cell));
            cell.clear();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
                i++;
            }
            rows.back().push_back(std::move(cell));
            cell.clear();
            rows.emplace_back();
        } else {
            cell += c;
        }
    }
    // Closes a last row that has no line end: "a," gives two cells, the second empty. After a
    // final line end the open row is empty and is dropped below.
    if (!cell.empty() || !rows.back().empty()) {
        rows.back().push_back(std::move(cell));
    }
    if (rows.back().empty()) {
        rows.pop_back();
    }
    return rows;
}

// Tries the language's cell, then the English cell, then gives back the id. The pointer leads into
// the table or is the caller's own id, so a refill of the table ends its life. id must not be
// null.
const char* port_text(const char* id, const char* language) {
    PortTextTable& t = table();
    auto row = t.rows.find(id);
    if (row == t.rows.end()) {
        return id;
    }
    const char* code = language != nullptr ? language : "en";
    auto column = t.columns.find(code);
    // These two columns are in the header but are no languages, so a request for them gets
    // English.
    if (column != t.columns.end() && std::strcmp(code, "note") != 0 && std::strcmp(code, "id") != 0 &&
        column->second < row->second.size() && !row->second[column->second].empty()) {
        return row->second[column->second].c_str();
    }
    if (t.english < row->second.size()) {
        return row->second[t.english].c_str();
    }
    return id;
}

const char* port_text_en(const char* id) {
    return port_text(id != nullptr ? id : "", "en");
}

const char* port_text_find(const char* id, const char* language) {
    PortTextTable& t = table();
    if (t.rows.find(id) == t.rows.end()) {
        return nullptr;
    }
    const char* text = port_text(id, language);
    return text[0] != '\0' ? text : nullptr;
}

// Joins the raw cells of one column in id order. An empty cell adds nothing here, where port_text
// would give English.
std::string port_text_language_texts(const char* language) {
    PortTextTable& t = table();
    auto column = t.columns.find(language != nullptr ? language : "en");
    std::string out;
    if (column == t.columns.end()) {
        return out;
    }
    for (const auto& [id, cells] : t.rows) {
        if (id.compare(0, 9, "SUBTITLE_") == 0) {
            continue;
        }
        if (column->second < cells.size()) {
            out += cells[column->second];
        }
    }
    return out;
}

int port_text_from_game(const char* text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    int written = 0;
    const auto put = [&](const char* bytes, int length) {
        // The strict comparison keeps a byte for the final NUL, and a character goes in whole or
        // not at all: at size 3 after one byte, 1 + 2 < 3 fails.
        if (written + length < size) {
            std::memcpy(buffer + written, bytes, size_t(length));
            written += length;
        }
    };
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; p++) {
        const auto b = static_cast<uint8_t>(*p);
        if (b == 0x0A) {
            put(" ", 1);
        } else if (b == 0xA9) {
            put("\xE2\x99\x82", 3);
        } else if (b == 0xBE) {
            put("\xE2\x99\x80", 3);
        } else if (b < 0x20 || (b >= 0x7F && b <= 0x9F)) {
            put("?", 1);
        } else if (b < 0x7F) {
            put(p, 1);
        } else {
            // Latin-1 to two UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            const char two[2] = {char(0xC0 | (b >> 6)), char(0x80 | (b & 0x3F))};
            put(two, 2);
        }
    }
    buffer[written] = '\0';
    return written;
}

void game_text_to_utf8(const char* text, int32_t text_size, char* out, int32_t out_size) {
    char name[256];
    size_t n = 0;
    // The text may fill text_size without a NUL, so it is copied and ended here, at most 255 bytes
    // of it.
    for (; text != nullptr && n < size_t(std::max(text_size, 0)) && n + 1 < sizeof name && text[n] != '\0'; n++) {
        name[n] = text[n];
    }
    name[n] = '\0';
    port_text_from_game(name, out, out_size);
}

void port_text_set_for_tests(const std::string& bytes) {
    // Runs the one-time load first; otherwise a later first lookup would load the file over the
    // test's rows.
    PortTextTable& t = table();
    fill(t, bytes);
}

int port_text_load_count() {
    return g_loads.load();
}

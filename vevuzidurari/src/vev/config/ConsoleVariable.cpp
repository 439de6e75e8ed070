/*
 * Keeps a table of named, typed settings in memory and moves it to and from the CVars section of a
 * Config. Setters build a fresh record and swap it in under mMutex; the typed getters read under
 * the shared side of that lock and fall back to the caller's default. Load fills the table from
 * the JSON document and then from cvars.cfg, while Save writes a snapshot back, at once or when
 * the outermost save batch ends. Methods ending in Locked expect the caller to hold mMutex
 * already. The batch state has its own lock, mBatchMutex.
 */
#include "vev/config/ConsoleVariable.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "ConfigLog.h"
#include "vev/config/Config.h"
#include "vev/core/Context.h"
#include "vev/utils/StringHelper.h"

namespace Vev {

namespace {

using json = nlohmann::json;

// The member keys WriteAll creates below a colour's key; ClearVariable erases the same set, so the
// two must stay in step.
constexpr const char* kColorSuffixes[] = {".A", ".B", ".G", ".R", ".Type"};

std::shared_ptr<CVar> MakeRecord(CVarType type) {
    auto record = std::make_shared<CVar>();
    record->Type = type;
    return record;
}

std::shared_ptr<CVar> MakeInteger(int32_t value) {
    auto record = MakeRecord(CVarType::Integer);
    record->Value.Integer = value;
    return record;
}

std::shared_ptr<CVar> MakeFloat(float value) {
    auto record = MakeRecord(CVarType::Float);
    record->Value.Float = value;
    return record;
}

std::shared_ptr<CVar> MakeColor(CVarColor value) {
    auto record = MakeRecord(CVarType::Color);
    record->Value.Color = value;
    return record;
}

std::shared_ptr<CVar> MakeColor24(CVarColor24 value) {
    auto record = MakeRecord(CVarType::Color24);
    record->Value.Color24 = value;
    return record;
}

// Keeps the low 32 bits instead of clamping, so 4294967295 loads as -1 and 4294967296 as 0.
int32_t Low32(const json& value) {
    if (value.is_number_unsigned()) {
        return static_cast<int32_t>(static_cast<uint32_t>(value.get<uint64_t>()));
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value.get<int64_t>()));
}

// A colour channel: its low 8 bits, a float truncated first. False when the member is missing or
// no number.
bool ReadChannel(const json& object, const char* name, uint8_t& channel) {
    auto it = object.find(name);
    if (it == object.end()) {
        return false;
    }
    // A boolean counts as a channel value too and gives 0 or 1, the same mapping boolean settings
    // get on load.
    if (it->is_boolean()) {
        channel = it->get<bool>() ? 1 : 0;
    } else if (it->is_number_float()) {
        // Going through int64_t first matters: converting -1.0 or 300.0 straight to uint8_t would
        // be undefined, while this way they wrap to 255 and 44.
        channel = static_cast<uint8_t>(static_cast<int64_t>(it->get<double>()));
    } else if (it->is_number_integer()) {
        channel = static_cast<uint8_t>(Low32(*it));
    } else {
        return false;
    }
    return true;
}

// The whole text read as one value by formatted input: leading white space, the number, then
// nothing but white space.
template <typename T>
bool ReadWhole(const std::string& text, T& value) {
    std::istringstream stream(text);
    T parsed{};
    if (!(stream >> parsed)) {
        return false;
    }
    // This rejects partial reads: for "1.5" an int32_t read stops after the 1, the rest is not
    // white space, and the result is false. The end is tested with eof() because std::ws can set
    // the fail bit on a stream that has already reached its end.
    stream >> std::ws;
    if (!stream.eof()) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace

ConsoleVariable::ConsoleVariable(std::shared_ptr<Config> config)
    : Component("ConsoleVariables", nullptr), mConfig(std::move(config)) {
    // The saved values are in the table before an owner can register defaults, so the Register
    // methods leave them alone.
    Load();
    MarkInitialized();
}

ConsoleVariable::~ConsoleVariable() {
    VEV_CONFIG_LOG(spdlog::level::trace, "destruct console variables");
}

// Needs mMutex held in either mode; returns null for an unknown name.
std::shared_ptr<CVar> ConsoleVariable::FindLocked(std::string_view name) const {
    auto it = mVariables.find(name);
    return it == mVariables.end() ? nullptr : it->second;
}

namespace {

// Decides whether a store counts as a change. Records of different types differ even when the
// numbers agree, so Integer 1 and Float 1.0 are not the same.
bool SameValue(const CVar& a, const CVar& b) {
    if (a.Type != b.Type) {
        return false;
    }
    switch (a.Type) {
        case CVarType::Integer:
            return a.Value.Integer == b.Value.Integer;
        case CVarType::Float:
            // Compares bits, not numbers: a NaN stored again with the same bits is no change,
            // while going from 0.0 to -0.0 is one.
            return std::memcmp(&a.Value.Float, &b.Value.Float, sizeof(float)) == 0;
        case CVarType::String:
            return (a.Text ? *a.Text : std::string()) == (b.Text ? *b.Text : std::string());
        case CVarType::Color:
            return std::memcmp(&a.Value.Color, &b.Value.Color, sizeof(CVarColor)) == 0;
        case CVarType::Color24:
            return std::memcmp(&a.Value.Color24, &b.Value.Color24, sizeof(CVarColor24)) == 0;
    }
    return false;
}

}  // namespace

// Needs mMutex held exclusively. It puts a new record in place of the old one and leaves the old
// one untouched, so a pointer handed out by Get, or held in WriteAll's snapshot, keeps showing the
// earlier value. The revision rises for a new name or a different value, but not when an equal
// value is stored again.
void ConsoleVariable::StoreLocked(std::string_view name, std::shared_ptr<CVar> record) {
    auto it = mVariables.find(name);
    if (it == mVariables.end()) {
        mVariables.emplace(std::string(name), std::move(record));
        mRevision.fetch_add(1, std::memory_order_release);
    } else {
        if (!it->second || !record || !SameValue(*it->second, *record)) {
            // The count rises before the record is swapped, but both happen under the exclusive
            // lock: a reader that sees the new revision and then calls a getter waits for the lock
            // and gets the new record.
            mRevision.fetch_add(1, std::memory_order_release);
        }
        it->second = std::move(record);
    }
}

void ConsoleVariable::Store(std::string_view name, std::shared_ptr<CVar> record) {
    std::unique_lock lock(mMutex);
    StoreLocked(name, std::move(record));
}

// Looks the text up in the pool mTexts and adds it when it is new, so equal texts share one
// string. Because it may change the pool, the caller must hold mMutex exclusively. Null is stored
// as an empty text.
std::shared_ptr<CVar> ConsoleVariable::MakeString(const char* value) {
    const std::string_view text = value != nullptr ? value : "";
    auto it = mTexts.find(text);
    if (it == mTexts.end()) {
        auto owned = std::make_shared<const std::string>(text);
        // The key is a view into the pooled string itself. That string lives on the heap behind
        // the shared pointer, so the view stays valid when the map moves its entries; keying by
        // the caller's text would leave a dangling view.
        it = mTexts.emplace(std::string_view(*owned), owned).first;
    }
    auto record = MakeRecord(CVarType::String);
    record->Text = it->second;
    record->Value.String = record->Text->c_str();
    return record;
}

// Hands out the shared record itself, or null when the name is null or unknown. A later Set on the
// same name does not show through this pointer, so call again to see it.
std::shared_ptr<CVar> ConsoleVariable::Get(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    std::shared_lock lock(mMutex);
    return FindLocked(name);
}

// Runs read on the record of name under the shared lock; the default when the name is unknown.
template <typename T, typename Read>
T ConsoleVariable::ReadRecord(const char* name, T defaultValue, Read read) {
    if (name == nullptr) {
        return defaultValue;
    }
    std::shared_lock lock(mMutex);
    auto it = mVariables.find(std::string_view(name));
    return it != mVariables.end() ? read(*it->second) : defaultValue;
}

// There is no conversion between types: with a Float record of 3.0 and a default of 7 this returns
// 7. GetFloat and GetString are just as strict; the two colour getters convert between each
// other's types.
int32_t ConsoleVariable::GetInteger(const char* name, int32_t defaultValue) {
    return ReadRecord(name, defaultValue, [defaultValue](const CVar& record) {
        return record.Type == CVarType::Integer ? record.Value.Integer : defaultValue;
    });
}

float ConsoleVariable::GetFloat(const char* name, float defaultValue) {
    return ReadRecord(name, defaultValue, [defaultValue](const CVar& record) {
        return record.Type == CVarType::Float ? record.Value.Float : defaultValue;
    });
}

const char* ConsoleVariable::GetString(const char* name, const char* defaultValue) {
    // A string points into the text pool, which outlives the record.
    return ReadRecord(name, defaultValue, [defaultValue](const CVar& record) {
        return record.Type == CVarType::String ? record.Value.String : defaultValue;
    });
}

CVarColor ConsoleVariable::GetColor(const char* name, CVarColor defaultValue) {
    return ReadRecord(name, defaultValue, [defaultValue](const CVar& record) {
        if (record.Type == CVarType::Color24) {
            const CVarColor24& c = record.Value.Color24;
            // A colour without alpha reads as fully opaque.
            return CVarColor{c.r, c.g, c.b, 255};
        }
        return record.Type == CVarType::Color ? record.Value.Color : defaultValue;
    });
}

// The counterpart of GetColor: a colour stored with alpha is accepted and its alpha dropped.
CVarColor24 ConsoleVariable::GetColor24(const char* name, CVarColor24 defaultValue) {
    return ReadRecord(name, defaultValue, [defaultValue](const CVar& record) {
        if (record.Type == CVarType::Color) {
            const CVarColor& c = record.Value.Color;
            return CVarColor24{c.r, c.g, c.b};
        }
        return record.Type == CVarType::Color24 ? record.Value.Color24 : defaultValue;
    });
}

void ConsoleVariable::SetInteger(const char* name, int32_t value) {
    if (name != nullptr) {
        Store(name, MakeInteger(value));
    }
}

void ConsoleVariable::SetFloat(const char* name, float value) {
    if (name != nullptr) {
        Store(name, MakeFloat(value));
    }
}

void ConsoleVariable::SetString(const char* name, const char* value) {
    if (name == nullptr) {
        return;
    }
    // Takes the lock itself instead of calling Store, because MakeString touches the text pool and
    // must run under the same exclusive lock. Calling Store from here would lock mMutex a second
    // time and hang.
    std::unique_lock lock(mMutex);
    StoreLocked(name, MakeString(value));
}

void ConsoleVariable::SetColor(const char* name, CVarColor value) {
    if (name != nullptr) {
        Store(name, MakeColor(value));
    }
}

void ConsoleVariable::SetColor24(const char* name, CVarColor24 value) {
    if (name != nullptr) {
        Store(name, MakeColor24(value));
    }
}

// Stores the record that make() builds only when the name is not taken yet; make runs under the
// table's lock, so nothing is built for a name that exists.
template <typename Make>
void ConsoleVariable::RegisterIfAbsent(const char* name, Make make) {
    if (name == nullptr) {
        return;
    }
    // The lookup and the insert share one exclusive lock, so of two threads registering the same
    // name the first wins and the second changes nothing.
    std::unique_lock lock(mMutex);
    if (!FindLocked(name)) {
        StoreLocked(name, make());
    }
}

void ConsoleVariable::RegisterInteger(const char* name, int32_t value) {
    RegisterIfAbsent(name, [&] { return MakeInteger(value); });
}

void ConsoleVariable::RegisterFloat(const char* name, float value) {
    RegisterIfAbsent(name, [&] { return MakeFloat(value); });
}

void ConsoleVariable::RegisterString(const char* name, const char* value) {
    RegisterIfAbsent(name, [&] { return MakeString(value); });
}

void ConsoleVariable::RegisterColor(const char* name, CVarColor value) {
    RegisterIfAbsent(name, [&] { return MakeColor(value); });
}

void ConsoleVariable::RegisterColor24(const char* name, CVarColor24 value) {
    RegisterIfAbsent(name, [&] { return MakeColor24(value); });
}

// Copies the current value, not a link: later changes to one name do not reach the other. An
// unknown source leaves the target as it was.
void ConsoleVariable::CopyVariable(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) {
        return;
    }
    std::unique_lock lock(mMutex);
    auto source = FindLocked(from);
    if (!source) {
        return;
    }
    // A separate record for the target. For a string, the copied pointer stays valid because it
    // refers to the pooled text that both records share.
    StoreLocked(to, std::make_shared<CVar>(*source));
}

// Removes the variable from the table and its key from the configuration. Without a configuration
// it does nothing, not even to the table. It does not call Save.
void ConsoleVariable::ClearVariable(const char* name) {
    if (!mConfig || name == nullptr) {
        return;
    }
    const std::string key = Sprintf("CVars.%s", name);
    std::unique_lock lock(mMutex);
    auto record = FindLocked(name);
    if (record && (record->Type == CVarType::Color || record->Type == CVarType::Color24)) {
        // A colour is stored as several members, so clearing gColor also erases CVars.gColor.R,
        // CVars.gColor.Type and so on. The record's type must be read before the record itself is
        // erased below.
        for (const char* suffix : kColorSuffixes) {
            mVariables.erase(std::string(name) + suffix);
            mConfig->Erase(key + suffix);
        }
    }
    if (auto it = mVariables.find(std::string_view(name)); it != mVariables.end()) {
        mVariables.erase(it);
    }
    // Unlike a store, this counts as a change even when the name was unknown.
    mRevision.fetch_add(1, std::memory_order_release);
    mConfig->Erase(key);
}

// Erases the configuration entries under a prefix and rebuilds the whole table from the
// configuration. Values set since the last write and not covered by a requested save are lost in
// that rebuild.
void ConsoleVariable::ClearBlock(const char* prefix) {
    if (!mConfig || prefix == nullptr) {
        return;
    }
    bool due = false;
    {
        std::lock_guard lock(mBatchMutex);
        // A Save postponed by an open batch must be written now, since Load clears the table that
        // still holds those values. Resetting the flag keeps EndSaveBatch from writing again
        // unless another Save follows.
        due = mSaveDue;
        mSaveDue = false;
    }
    if (due) {
        WriteAll();
    }
    mConfig->EraseBlock(std::string("CVars.") + prefix);
    Load();
}

// Batches nest by depth. With Begin, Begin, Save, End, End, the Save just sets mSaveDue, the first
// End lowers the depth to 1, and the second reaches 0 and writes once.
void ConsoleVariable::BeginSaveBatch() {
    std::lock_guard lock(mBatchMutex);
    mSaveBatchDepth++;
}

void ConsoleVariable::EndSaveBatch() {
    bool due = false;
    {
        std::lock_guard lock(mBatchMutex);
        // An End without a matching Begin is ignored, so the depth cannot go below zero.
        if (mSaveBatchDepth > 0 && --mSaveBatchDepth == 0) {
            due = mSaveDue;
            mSaveDue = false;
        }
    }
    // Writing happens after mBatchMutex is released, so other threads can open batches or request
    // saves while the write runs.
    if (due) {
        WriteAll();
    }
}

void ConsoleVariable::Save() {
    {
        std::lock_guard lock(mBatchMutex);
        if (mSaveBatchDepth > 0) {
            mSaveDue = true;
            return;
        }
    }
    WriteAll();
}

void ConsoleVariable::WriteAll() {
    if (!mConfig) {
        return;
    }
    // Copies the names and shared pointers under the shared lock, then works without it, so
    // getters and setters are not held up by the file write. The pointers keep records alive that
    // are replaced or cleared meanwhile.
    std::vector<std::pair<std::string, std::shared_ptr<CVar>>> snapshot;
    {
        std::shared_lock lock(mMutex);
        snapshot.assign(mVariables.begin(), mVariables.end());
    }
    for (const auto& [name, record] : snapshot) {
        const std::string key = Sprintf("CVars.%s", name.c_str());
        switch (record->Type) {
            case CVarType::Integer:
                mConfig->SetInt(key, record->Value.Integer);
                break;
            case CVarType::Float:
                mConfig->SetFloat(key, record->Value.Float);
                break;
            case CVarType::String:
                mConfig->SetString(key, *record->Text);
                break;
            case CVarType::Color:
                mConfig->SetUInt(key + ".R", record->Value.Color.r);
                mConfig->SetUInt(key + ".G", record->Value.Color.g);
                mConfig->SetUInt(key + ".B", record->Value.Color.b);
                mConfig->SetUInt(key + ".A", record->Value.Color.a);
                // The Type member lets LoadFromJsonLocked tell a colour from an ordinary group of
                // settings; RGBA requires an A channel, RGB does not.
                mConfig->SetString(key + ".Type", "RGBA");
                break;
            case CVarType::Color24:
                mConfig->SetUInt(key + ".R", record->Value.Color24.r);
                mConfig->SetUInt(key + ".G", record->Value.Color24.g);
                mConfig->SetUInt(key + ".B", record->Value.Color24.b);
                mConfig->SetString(key + ".Type", "RGB");
                break;
        }
    }
    mConfig->Save();
}

// Drops the current table and reads everything again. The old text file comes last, so its values
// win over the JSON ones with the same name.
void ConsoleVariable::Load() {
    if (!mConfig) {
        return;
    }
    mConfig->Reload();
    const json document = mConfig->GetDocument();
    {
        std::unique_lock lock(mMutex);
        mVariables.clear();
        mRevision.fetch_add(1, std::memory_order_release);
        if (document.is_object()) {
            auto it = document.find("CVars");
            if (it != document.end()) {
                LoadFromJsonLocked(*it, "");
            }
        } else if (!document.is_null()) {
            VEV_CONFIG_LOG(spdlog::level::warn, "Config file {} holds a {}, not an object; no console variables loaded",
                           mConfig->GetPath(), document.type_name());
        }
    }
    // Must run after the lock above is released, because the import uses the public setters and
    // each of them takes mMutex.
    LoadLegacy();
}

// Adds to the table or overwrites entries in it; unlike Load, it does not clear it first.
void ConsoleVariable::LoadFromJson(const nlohmann::json& item, std::string prefix) {
    std::unique_lock lock(mMutex);
    LoadFromJsonLocked(item, std::move(prefix));
}

// Flattens nested objects into dotted names: {"gA":{"b":1}} gives the integer gA.b. With an empty
// prefix the names start at the member's own key. Needs mMutex held exclusively, through the
// recursion as well.
void ConsoleVariable::LoadFromJsonLocked(const nlohmann::json& item, std::string prefix) {
    if (!prefix.empty()) {
        prefix += ".";
    }
    // Objects, arrays and single values are brought into one list of key and pointer. The pointers
    // refer into item, which must stay unchanged during the loop.
    std::vector<std::pair<std::string, const json*>> members;
    if (item.is_object()) {
        for (auto it = item.begin(); it != item.end(); ++it) {
            members.emplace_back(it.key(), &it.value());
        }
    } else if (item.is_array()) {
        for (size_t i = 0; i < item.size(); i++) {
            // Elements are named by position, so [5,6] with the prefix gList gives gList.0 = 5 and
            // gList.1 = 6.
            members.emplace_back(std::to_string(i), &item[i]);
        }
    } else if (!item.is_null()) {
        members.emplace_back("", &item);
    }

    for (const auto& [key, valuePointer] : members) {
        const json& value = *valuePointer;
        const std::string name = prefix + key;
        switch (value.type()) {
            case json::value_t::object: {
                auto type = value.find("Type");
                if (type == value.end()) {
                    LoadFromJsonLocked(value, name);
                    break;
                }
                // A malformed entry is skipped on its own; the rest of the settings still load.
                if (!type->is_string()) {
                    VEV_CONFIG_LOG(spdlog::level::warn, "Skipping console variable {}: its Type is a {}, not a string",
                                   name, type->type_name());
                    break;
                }
                const std::string& typeName = type->get_ref<const std::string&>();
                if (typeName == "RGBA" || typeName == "RGB") {
                    const bool alpha = typeName == "RGBA";
                    CVarColor color{};
                    const char* bad = nullptr;
                    if (!ReadChannel(value, "R", color.r)) {
                        bad = "R";
                    } else if (!ReadChannel(value, "G", color.g)) {
                        bad = "G";
                    } else if (!ReadChannel(value, "B", color.b)) {
                        bad = "B";
                    } else if (alpha && !ReadChannel(value, "A", color.a)) {
                        bad = "A";
                    }
                    if (bad != nullptr) {
                        VEV_CONFIG_LOG(spdlog::level::warn,
                                       "Skipping console variable {}: colour channel {} is missing or not a number",
                                       name, bad);
                        break;
                    }
                    StoreLocked(name, alpha ? MakeColor(color) : MakeColor24(CVarColor24{color.r, color.g, color.b}));
                } else {
                    // Any other Type text marks an ordinary group: {"gBox":{"Type":"Foo","w":2}}
                    // becomes the string gBox.Type and the integer gBox.w.
                    LoadFromJsonLocked(value, name);
                }
                break;
            }
            case json::value_t::string:
                // Passing a C string ends the text at its first NUL character.
                StoreLocked(name, MakeString(value.get_ref<const std::string&>().c_str()));
                break;
            case json::value_t::boolean:
                StoreLocked(name, MakeInteger(value.get<bool>() ? 1 : 0));
                break;
            case json::value_t::number_integer:
            case json::value_t::number_unsigned:
                StoreLocked(name, MakeInteger(Low32(value)));
                break;
            case json::value_t::number_float:
                StoreLocked(name, MakeFloat(static_cast<float>(value.get<double>())));
                break;
            default:
                break;
        }
    }
}

// Imports cvars.cfg, whose lines have the form name = value, then deletes it. The value's look
// decides its type: a quote makes a string, a # without quotes a colour, otherwise a number.
// Anything else is skipped.
void ConsoleVariable::LoadLegacy() {
    const std::string path = Context::GetPathInAppDirectory("cvars.cfg");
    std::ifstream stream(path, std::ios::binary);
    if (!stream.is_open()) {
        return;
    }
    std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    stream.close();
    // Keeps what comes before the first NUL; without one, find returns npos and substr keeps the
    // whole text.
    content = content.substr(0, content.find('\0'));

    for (const auto& line : SplitString(content, "\n")) {
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string> pieces = SplitString(line, " = ");
        if (pieces.size() < 2) {
            continue;
        }
        const std::string& name = pieces[0];
        const std::string& value = pieces[1];
        if (value.empty()) {
            continue;
        }
        const bool quoted = value.find('"') != std::string::npos;
        if (!quoted && value.find('#') != std::string::npos) {
            std::string hex = StripString(value, "#");
            hex = hex.substr(0, hex.find('\r'));
            unsigned long long number = 0;
            bool valid = true;
            try {
                size_t used = 0;
                number = std::stoull(hex, &used, 16);
                // std::stoull accepts a minus sign and wraps, so -FFFFFFFFFFFFFFFF would come out
                // as 1 and pass the range test; the search for '-' rejects it.
                valid = number <= 0xFFFFFFFFull && hex.find('-') == std::string::npos;
            } catch (const std::exception&) {
                valid = false;
            }
            if (!valid) {
                VEV_CONFIG_LOG(spdlog::level::warn, "Skipping console variable {} in {}: {} is not a colour", name, path,
                               value);
                continue;
            }
            // The highest byte is red and the lowest alpha: #FF800040 gives r 255, g 128, b 0, a
            // 64.
            SetColor(name.c_str(), CVarColor{static_cast<uint8_t>(number >> 24), static_cast<uint8_t>(number >> 16),
                                             static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)});
        }
        if (quoted) {
            SetString(name.c_str(), StripString(value, "\"").c_str());
        }
        float floatValue = 0.0f;
        // Both number reads run on purpose, and the later one wins. "5" is stored as a float and
        // then replaced by the integer 5; "1.5" fails the integer read and stays a float, as does
        // "3000000000", which does not fit int32_t. Quoted and # values fail both reads, so what
        // was stored above remains.
        if (ReadWhole(value, floatValue)) {
            SetFloat(name.c_str(), floatValue);
        }
        int32_t integerValue = 0;
        if (ReadWhole(value, integerValue)) {
            SetInteger(name.c_str(), integerValue);
        }
    }

    std::error_code error;
    // Deleting the file keeps a later Load from importing the old values over newer ones. remove
    // also returns false when the file is already gone, but then error stays clear and nothing is
    // reported.
    if (!std::filesystem::remove(path, error) && error) {
        VEV_CONFIG_LOG(spdlog::level::warn, "Could not delete the imported settings file {}: {}", path,
                       error.message());
    }
}

}  // namespace Vev

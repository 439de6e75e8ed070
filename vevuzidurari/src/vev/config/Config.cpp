#include "vev/config/Config.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "ConfigLog.h"
#include "vev/platform/Platform.h"
#include "vev/utils/StringHelper.h"

namespace Vev {

namespace {

// Two saves never overlap, also of different configurations.
std::mutex& SaveMutex() {
    static std::mutex mutex;
    return mutex;
}

using json = nlohmann::json;

std::string EscapePointerPart(const std::string& part) {
    std::string escaped;
    escaped.reserve(part.size());
    for (char c : part) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// The member of an object, or null when the value is no object or lacks it.
const json* FindMember(const json& value, const std::string& name) {
    if (!value.is_object()) {
        return nullptr;
    }
    auto it = value.find(name);
    return it == value.end() ? nullptr : &*it;
}

// Objects whose members are exactly "0" to "n-1" become arrays again, as the library makes them.
void RestoreArrays(json& value) {
    if (!value.is_object()) {
        return;
    }
    for (auto& [name, member] : value.items()) {
        RestoreArrays(member);
    }
    for (size_t i = 0; i < value.size(); i++) {
        if (!value.contains(std::to_string(i))) {
            return;
        }
    }
    if (value.empty()) {
        return;
    }
    json array = json::array();
    for (size_t i = 0; i < value.size(); i++) {
        array.push_back(std::move(value[std::to_string(i)]));
    }
    value = std::move(array);
}

// The library starts an array at a member named "0" and then fails on a sibling that is no
// index ({"0": 1, "x": 2}, valid in a file): such a document is rebuilt level by level instead,
// so one odd name cannot make every read and every save fail.
json Unflatten(const json& flat) {
    if (!flat.is_object()) {
        return flat;
    }
    try {
        return flat.unflatten();
    } catch (const json::exception&) {
    }
    json nested = json::object();
    for (const auto& [pointer, leaf] : flat.items()) {
        if (pointer.empty()) {
            continue;  // a whole document that is one value; keyed entries take its place
        }
        json* current = &nested;
        const std::vector<std::string> tokens = SplitString(pointer.substr(1), "/");
        for (size_t i = 0; i < tokens.size(); i++) {
            const std::string name = ReplaceString(ReplaceString(tokens[i], "~1", "/"), "~0", "~");
            if (!current->is_object()) {
                *current = json::object();
            }
            current = &(*current)[name];
        }
        *current = leaf;
    }
    RestoreArrays(nested);
    return nested;
}

// The nesting of the text's arrays and objects outside strings, counted before the parser builds
// anything: true while it stays within the bound (a text that is no valid JSON either way is left
// for the parser to report).
bool NestingWithinBound(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                i++;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > Config::kMaxNestingDepth) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            depth--;
        }
    }
    return true;
}

// The sections the program writes, and the type each has.
struct KnownSection {
    const char* name;
    bool object;  // else a number from 0
};
constexpr KnownSection kKnownSections[] = {
    {"CVars", true}, {"Window", true}, {"Game", true}, {"Shortcuts", true}, {"ConfigVersion", false},
};

std::string KindOf(const json& value) {
    switch (value.type()) {
        case json::value_t::object: return "an object";
        case json::value_t::array: return "a list";
        case json::value_t::string: return "a text";
        case json::value_t::boolean: return "true or false";
        case json::value_t::null: return "null";
        default: return "a number";
    }
}

bool HoldsAValue(const json& member) {
    return !(member.is_null() || ((member.is_object() || member.is_array()) && member.empty()));
}

// Empty when the object's known sections have their types and one of the object sections holds a
// value.
std::string SettingsShape(const json& value) {
    for (const KnownSection& known : kKnownSections) {
        const auto it = value.find(known.name);
        if (it != value.end() && !(known.object ? it->is_object() : it->is_number_unsigned())) {
            return std::string("not of the settings' shape (its ") + known.name + " section is " + KindOf(*it) +
                   ", not " + (known.object ? "an object" : "a number from 0") + ")";
        }
    }
    for (const KnownSection& known : kKnownSections) {
        const auto it = value.find(known.name);
        if (known.object && it != value.end() && HoldsAValue(*it)) {
            return "";
        }
    }
    for (const auto& [name, member] : value.items()) {
        if (name != "ConfigVersion" && HoldsAValue(member)) {
            return "not settings (what it holds is in none of the settings' sections: CVars, Window, Game, "
                   "Shortcuts)";
        }
    }
    return "without settings (nothing in it holds a value)";
}

// Reads the whole file; false with the reason when it cannot be opened or a read fails part-way.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& reason) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream.is_open()) {
        reason = "cannot open it for reading";
        return false;
    }
    char chunk[64 * 1024];
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(stream.gcount()));
    }
    if (stream.bad()) {
        reason = "a read failed";
        return false;
    }
    return true;
}

// Follows a chain of symbolic links to the file it names (the name itself when it is no link), so
// that saving replaces the linked file and the user's link stays.
std::filesystem::path ResolveLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hop = 0; hop < 40; hop++) {
        std::error_code error;
        if (!std::filesystem::is_symlink(current, error)) {
            break;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) {
            break;
        }
        current = next.is_absolute() ? next : (current.parent_path() / next);
        current = current.lexically_normal();
    }
    return current;
}

}  // namespace

std::string Config::SettingsFault(const std::string& text, nlohmann::json* document, std::string* detail) {
    if (detail != nullptr) {
        detail->clear();
    }
    if (!NestingWithinBound(text)) {
        // Refused before it can exhaust the stack of whatever walks it afterwards.
        if (detail != nullptr) {
            *detail = "the document is nested deeper than " + std::to_string(kMaxNestingDepth) + " levels";
        }
        return std::to_string(text.size()) + " bytes, nested deeper than " + std::to_string(kMaxNestingDepth) +
               " levels";
    }
    json value;
    try {
        value = json::parse(text, nullptr, true, false);
    } catch (const std::exception& e) {
        if (detail != nullptr) {
            *detail = e.what();
        }
        return std::to_string(text.size()) + " bytes, not valid JSON";
    }
    if (!value.is_object()) {
        return "not a JSON object";
    }
    std::string shape = SettingsShape(value);
    if (shape.empty() && document != nullptr) {
        *document = std::move(value);
    }
    return shape;
}

Config::Config(std::string path, std::shared_ptr<Window> window)
    : Component("Config", nullptr), mPath(std::move(path)), mWindow(std::move(window)) {
    Reload();
    MarkInitialized();
}

Config::~Config() {
    VEV_CONFIG_LOG(spdlog::level::trace, "destruct config");
}

std::string Config::ToJsonPointer(const std::string& key) {
    std::string pointer;
    for (const auto& part : SplitString(key, ".")) {
        pointer += "/";
        pointer += EscapePointerPart(part);
    }
    return pointer;
}

void Config::Reload() {
    if (mPath == "None") {
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(mPath, error)) {
        mFlatDocument = json::object();
        mBrokenFileKept = false;  // nothing left on disk to protect
        return;
    }
    mNestedDocument = json::object();
    mFlatDocument = json::object();
    // Whatever makes the load fail, the file holds the user's settings: it is moved aside (or, when
    // that fails, never overwritten) instead of being replaced by defaults at the next save. What
    // is no settings (SettingsFault: the rule the start-up's repair uses too) fails it.
    try {
        std::string text;
        std::string reason;
        if (!ReadWholeFile(mPath, text, reason)) {
            VEV_CONFIG_LOG(spdlog::level::err, "Failed to parse config file {}: {}", mPath, reason);
        } else {
            json nested;
            std::string detail;
            const std::string fault = SettingsFault(text, &nested, &detail);
            if (fault.empty()) {
                mFlatDocument = nested.flatten();
                mNestedDocument = std::move(nested);
                mBrokenFileKept = false;
                return;
            }
            if (!detail.empty()) {
                VEV_CONFIG_LOG(spdlog::level::err, "Failed to parse config file {}: {}", mPath, detail);
            } else {
                VEV_CONFIG_LOG(spdlog::level::err, "Config file {} is {}: it is not taken as settings", mPath, fault);
            }
        }
    } catch (const std::exception& e) {
        VEV_CONFIG_LOG(spdlog::level::err, "Unexpected error loading config file {}: {}", mPath, e.what());
    }
    mFlatDocument = json::object();
    mNestedDocument = json::object();
    MoveBrokenFileAside();
}

void Config::MoveBrokenFileAside() {
    // The user's settings are in there: keep the file (beside every one broken before it, which
    // stay) instead of letting the next save replace it with defaults.
    size_t earlier = 0;
    std::string reason;
    const std::filesystem::path broken = Platform::SetAsideFile(mPath, ".broken", &earlier, reason);
    if (broken.empty()) {
        mBrokenFileKept = true;
        VEV_CONFIG_LOG(spdlog::level::warn,
                       "Config file {} is damaged and could not be moved aside ({}); it will not be "
                       "overwritten",
                       mPath, reason);
        return;
    }
    mBrokenFileKept = false;
    VEV_CONFIG_LOG(spdlog::level::warn, "Config file {} is damaged; moved it to {}{} and started from defaults",
                   mPath, broken.string(), Platform::BesideEarlierCopies(earlier));
}

void Config::RebuildNested() {
    mNestedDocument = Unflatten(mFlatDocument);
}

bool Config::Save() {
    std::lock_guard lock(SaveMutex());
    // Each start saves several times: the same failure again is logged once, until a save succeeds.
    const auto failed = [this](const std::string& text) {
        if (text != mLastSaveFailure) {
            mLastSaveFailure = text;
            VEV_CONFIG_LOG(spdlog::level::err, "{}", text);
        }
        return false;
    };
    try {
        RebuildNested();
    } catch (const json::exception& e) {
        return failed(
            fmt::format("Failed to save config file {}: {}; the previous file was kept", mPath, e.what()));
    }
    if (mPath == "None") {
        return true;
    }
    if (mBrokenFileKept) {
        return failed(fmt::format("Failed to save config file {}: it is damaged and could not be moved aside; "
                                  "the previous file was kept",
                                  mPath));
    }
    // Text that is not valid UTF-8 is written with replacement characters rather than failing
    // the whole save.
    const std::string text = mNestedDocument.dump(4, ' ', false, json::error_handler_t::replace);
    // A settings file that is a link is saved through to the file it names, the temporary beside it.
    const std::string target = ResolveLinks(std::filesystem::path(mPath)).string();
    const std::string tempPath = target + ".tmp";
    // A stale temporary (or a link left at its name, never what it names) is removed first; the
    // new one is then created exclusively. A folder at that name is left and makes the save fail.
    std::error_code statusError;
    const std::filesystem::file_status stale = std::filesystem::symlink_status(tempPath, statusError);
    if (!statusError && stale.type() != std::filesystem::file_type::not_found &&
        stale.type() != std::filesystem::file_type::directory) {
        std::filesystem::remove(tempPath, statusError);
    }
    long errorCode = 0;
    switch (Platform::WriteAndReplace(std::filesystem::path(target), std::filesystem::path(tempPath), text.data(),
                                      text.size(), {}, &errorCode)) {
        case Platform::ReplaceResult::Written:
            mLastSaveFailure.clear();
            return true;
        case Platform::ReplaceResult::CannotCreate:
            return failed(fmt::format("Failed to save config file {}: cannot create {}", mPath, tempPath));
        case Platform::ReplaceResult::DiskFull:
            return failed(
                fmt::format("Failed to save config file {}: the disk is full; the previous file was kept", mPath));
        case Platform::ReplaceResult::Aborted:
        case Platform::ReplaceResult::WriteFailed:
            return failed(
                fmt::format("Failed to save config file {}: write failed; the previous file was kept", mPath));
        case Platform::ReplaceResult::CannotReplace:
            return failed(fmt::format(
                "Failed to save config file {}: cannot replace it (error {}); the previous file was kept", mPath,
                errorCode));
        case Platform::ReplaceResult::NotRegularFile:
            return failed(fmt::format("Failed to save config file {}: {} is not a regular file and is left alone; "
                                      "the settings are kept in memory",
                                      mPath, target));
    }
    return false;
}

nlohmann::json Config::GetValue(const std::string& key) {
    if (!mFlatDocument.is_object()) {
        return mFlatDocument;
    }
    const json document = Unflatten(mFlatDocument);
    const std::vector<std::string> parts = SplitString(key, ".");
    // Every part must be found in turn: a missing middle part is a missing key, never a shortcut
    // to a key of another level.
    const json* current = &document;
    for (const auto& part : parts) {
        if (part == "*" && !current->is_object() && !current->is_null()) {
            (void)(*current)[part];  // the library's type error for a member of a non-object
        }
        current = FindMember(*current, part);
        if (current == nullptr) {
            return nullptr;
        }
    }
    return *current;
}

std::string Config::GetString(const std::string& key, const std::string& defaultValue) {
    const json value = GetValue(key);
    if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
        return value.get<std::string>();
    }
    return defaultValue;
}

float Config::GetFloat(const std::string& key, float defaultValue) {
    const json value = GetValue(key);
    return value.is_number_float() ? static_cast<float>(value.get<double>()) : defaultValue;
}

bool Config::GetBool(const std::string& key, bool defaultValue) {
    const json value = GetValue(key);
    return value.is_boolean() ? value.get<bool>() : defaultValue;
}

int32_t Config::GetInt(const std::string& key, int32_t defaultValue) {
    const json value = GetValue(key);
    if (value.is_number_unsigned()) {
        return static_cast<int32_t>(static_cast<uint32_t>(value.get<uint64_t>()));
    }
    if (value.is_number_integer()) {
        return static_cast<int32_t>(static_cast<uint32_t>(value.get<int64_t>()));
    }
    return defaultValue;
}

uint32_t Config::GetUInt(const std::string& key, uint32_t defaultValue) {
    const json value = GetValue(key);
    return value.is_number_unsigned() ? static_cast<uint32_t>(value.get<uint64_t>()) : defaultValue;
}

bool Config::Contains(const std::string& key) {
    return !GetValue(key).is_null();
}

void Config::SetFlat(const std::string& key, nlohmann::json value) {
    if (!mFlatDocument.is_object()) {
        mFlatDocument = json::object();
    }
    const std::string pointer = ToJsonPointer(key);
    // One key cannot be a value and a group at once: the newest write wins, so that a variable
    // that changed between a colour and a plain value still saves.
    auto& entries = mFlatDocument.get_ref<json::object_t&>();
    const std::string childPrefix = pointer + "/";
    for (auto it = entries.lower_bound(childPrefix);
         it != entries.end() && it->first.compare(0, childPrefix.size(), childPrefix) == 0;) {
        it = entries.erase(it);
    }
    for (size_t slash = pointer.find('/'); slash != std::string::npos; slash = pointer.find('/', slash + 1)) {
        entries.erase(pointer.substr(0, slash));
    }
    mFlatDocument[pointer] = std::move(value);
}

void Config::SetString(const std::string& key, const std::string& value) {
    SetFlat(key, value);
}

void Config::SetFloat(const std::string& key, float value) {
    SetFlat(key, static_cast<double>(value));
}

void Config::SetBool(const std::string& key, bool value) {
    SetFlat(key, value);
}

void Config::SetInt(const std::string& key, int32_t value) {
    SetFlat(key, static_cast<int64_t>(value));
}

void Config::SetUInt(const std::string& key, uint32_t value) {
    SetFlat(key, static_cast<uint64_t>(value));
}

void Config::Erase(const std::string& key) {
    if (mFlatDocument.is_object()) {
        mFlatDocument.erase(ToJsonPointer(key));
    }
}

void Config::Copy(const std::string& fromKey, const std::string& toKey) {
    if (!mFlatDocument.is_object()) {
        return;
    }
    auto it = mFlatDocument.find(ToJsonPointer(fromKey));
    if (it != mFlatDocument.end()) {
        json value = *it;
        SetFlat(toKey, std::move(value));
    }
}

void Config::SetBlock(const std::string& key, nlohmann::json value) {
    RebuildNested();
    const std::vector<std::string> parts = SplitString(key, ".");
    // Missing groups on the way are created, so a block lands exactly at its key.
    json* current = &mNestedDocument;
    for (const auto& part : parts) {
        if (!current->is_object() && !current->is_null()) {
            current->emplace(part, nullptr);  // raises the library's error: a value holds no members
        }
        current = &(*current)[part];
    }
    *current = std::move(value);
    mFlatDocument = mNestedDocument.flatten();
    Save();
}

void Config::EraseBlock(const std::string& key) {
    RebuildNested();
    const std::vector<std::string> parts = SplitString(key, ".");
    json* current = &mNestedDocument;
    for (size_t i = 0; i + 1 < parts.size() && current != nullptr; i++) {
        current = current->is_object() && current->contains(parts[i]) ? &(*current)[parts[i]] : nullptr;
    }
    if (current != nullptr && current->is_object()) {
        current->erase(parts.back());
    }
    mFlatDocument = mNestedDocument.flatten();
    Save();
}

bool Config::RegisterVersionUpdater(std::shared_ptr<ConfigVersionUpdater> versionUpdater) {
    if (!versionUpdater) {
        return false;
    }
    const uint32_t version = versionUpdater->GetVersion();
    return mVersionUpdaters.emplace(version, std::move(versionUpdater)).second;
}

void Config::RunVersionUpdates() {
    for (const auto& [version, updater] : mVersionUpdaters) {
        const uint32_t current = GetUInt("ConfigVersion", 0);
        if (current < version) {
            updater->Update(this);
            SetUInt("ConfigVersion", version);
        }
    }
    Save();
}

}  // namespace Vev

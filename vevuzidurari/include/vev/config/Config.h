#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "vev/core/Component.h"

namespace Vev {

class Window;
class Config;

// One step of a settings migration: brings a configuration up to its version.
class ConfigVersionUpdater {
  public:
    explicit ConfigVersionUpdater(uint32_t version) : mVersion(version) {}
    virtual ~ConfigVersionUpdater() = default;
    virtual void Update(Config* config) = 0;
    uint32_t GetVersion() const { return mVersion; }

  private:
    uint32_t mVersion;
};

// The settings file. Values are read and written by dotted keys ("Window.Fullscreen.Enabled"),
// one JSON object level per dot. Setters change memory only; Save writes the whole document
// atomically. A file that is no settings (SettingsFault) is moved aside at the load and the
// settings start from defaults. Not thread-safe apart from Save: use it from one thread (the main
// thread).
class Config : public Component {
  public:
    // A configuration at the path "None" is never read or written.
    explicit Config(std::string path, std::shared_ptr<Window> window = nullptr);
    ~Config() override;

    void Reload();
    // Returns false (and logs why) when the file could not be written; the previous file stays.
    bool Save();

    const std::string& GetPath() const { return mPath; }
    std::shared_ptr<Window> GetWindow() const { return mWindow; }
    // The document in the file's shape, as last read or saved.
    nlohmann::json GetDocument() const { return mNestedDocument; }

    nlohmann::json GetValue(const std::string& key);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    bool GetBool(const std::string& key, bool defaultValue = false);
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    uint32_t GetUInt(const std::string& key, uint32_t defaultValue = 0);
    bool Contains(const std::string& key);

    void SetString(const std::string& key, const std::string& value);
    void SetFloat(const std::string& key, float value);
    void SetBool(const std::string& key, bool value);
    void SetInt(const std::string& key, int32_t value);
    void SetUInt(const std::string& key, uint32_t value);

    void Erase(const std::string& key);
    void Copy(const std::string& fromKey, const std::string& toKey);
    // Both save the file.
    void SetBlock(const std::string& key, nlohmann::json value);
    void EraseBlock(const std::string& key);

    // The most levels of lists and objects a settings text nests.
    static constexpr int kMaxNestingDepth = 512;
    // The one rule of what is settings, which the load and the start-up's repair of the file both
    // apply: empty when `text` is settings, JSON (strict: no comments) nested at most
    // kMaxNestingDepth levels, an object whose known sections have their types (CVars, Window, Game
    // and Shortcuts objects, ConfigVersion a number from 0) and one of whose object sections holds
    // a value (a member that is no empty object, list or null); `document`, when given, then gets
    // it. Else the reason, a text that reads after "is": "<n> bytes, nested deeper than 512 levels",
    // "<n> bytes, not valid JSON", "not a JSON object", "not of the settings' shape (its <section>
    // section is <a type>, not <the type>)", "not settings (what it holds is in none of the
    // settings' sections: ...)" or "without settings (nothing in it holds a value)"; the parser's
    // own words (or the bound's) go to `detail` when given (else it is emptied).
    static std::string SettingsFault(const std::string& text, nlohmann::json* document = nullptr,
                                     std::string* detail = nullptr);

    bool RegisterVersionUpdater(std::shared_ptr<ConfigVersionUpdater> versionUpdater);
    void RunVersionUpdates();

    // "Window.Width" -> "/Window/Width". "~" and "/" inside a part are escaped, so every part
    // stays one level named exactly as in the key.
    static std::string ToJsonPointer(const std::string& key);

  private:
    void SetFlat(const std::string& key, nlohmann::json value);
    void RebuildNested();
    void MoveBrokenFileAside();

    nlohmann::json mFlatDocument;
    nlohmann::json mNestedDocument;
    std::string mPath;
    std::shared_ptr<Window> mWindow;
    // A file that did not parse and could not be moved aside: never overwrite it.
    bool mBrokenFileKept = false;
    // The last save failure logged (empty after a save that worked).
    std::string mLastSaveFailure;
    std::map<uint32_t, std::shared_ptr<ConfigVersionUpdater>> mVersionUpdaters;
};

}  // namespace Vev

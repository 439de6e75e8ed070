#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "vev/core/Component.h"

namespace Vev {

class Config;

enum class CVarType : int32_t { Integer = 0, Float = 1, String = 2, Color = 3, Color24 = 4 };

// Plain byte records (they live in a union): value-initialise them, CVarColor{}.
struct CVarColor {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};

struct CVarColor24 {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

// One variable. A published record never changes: a set replaces the table's record, so a
// reader holding one from ConsoleVariable::Get keeps a consistent value.
struct CVar {
    CVarType Type = CVarType::Integer;
    union ValueUnion {
        const char* String = nullptr;  // the widest member: a new record is all zero
        int32_t Integer;
        float Float;
        CVarColor Color;
        CVarColor24 Color24;
    } Value;
    // Keeps the text of a String record alive; Value.String points into it.
    std::shared_ptr<const std::string> Text;
};

// The table of console variables, kept in the "CVars" section of the configuration.
//
// Getters may be called from any thread while the main thread sets, loads and saves: the table
// is guarded by a shared mutex. GetString hands out text that stays valid for the component's
// whole life, also after the variable is set again or cleared.
class ConsoleVariable : public Component {
  public:
    explicit ConsoleVariable(std::shared_ptr<Config> config);
    ~ConsoleVariable() override;

    std::shared_ptr<CVar> Get(const char* name);

    int32_t GetInteger(const char* name, int32_t defaultValue);
    float GetFloat(const char* name, float defaultValue);
    const char* GetString(const char* name, const char* defaultValue);
    CVarColor GetColor(const char* name, CVarColor defaultValue);
    CVarColor24 GetColor24(const char* name, CVarColor24 defaultValue);

    void SetInteger(const char* name, int32_t value);
    void SetFloat(const char* name, float value);
    void SetString(const char* name, const char* value);
    void SetColor(const char* name, CVarColor value);
    void SetColor24(const char* name, CVarColor24 value);

    void RegisterInteger(const char* name, int32_t value);
    void RegisterFloat(const char* name, float value);
    void RegisterString(const char* name, const char* value);
    void RegisterColor(const char* name, CVarColor value);
    void RegisterColor24(const char* name, CVarColor24 value);

    void ClearVariable(const char* name);
    void ClearBlock(const char* prefix);
    void CopyVariable(const char* from, const char* to);

    // Counts the changes of any variable's value (a set to the value it has changes nothing):
    // what reads many variables can tell by one number that none changed since it last looked.
    uint64_t Revision() const { return mRevision.load(std::memory_order_acquire); }

    void Load();
    // Writes every variable into the configuration file; inside a save batch only notes that a
    // write is due.
    void Save();

    // Save batches nest; the end of the outermost one writes once when any Save was asked for
    // meanwhile. ClearBlock writes a due save first (it reloads the file). For operations that save
    // after every step (a controller's default mappings), so the file is written once.
    void BeginSaveBatch();
    void EndSaveBatch();
    class SaveBatch {
      public:
        explicit SaveBatch(std::shared_ptr<ConsoleVariable> consoleVariables)
            : mConsoleVariables(std::move(consoleVariables)) {
            if (mConsoleVariables) {
                mConsoleVariables->BeginSaveBatch();
            }
        }
        ~SaveBatch() {
            if (mConsoleVariables) {
                mConsoleVariables->EndSaveBatch();
            }
        }
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

      private:
        std::shared_ptr<ConsoleVariable> mConsoleVariables;
    };
    // Walks one JSON value of the "CVars" section into the table under the name prefix.
    void LoadFromJson(const nlohmann::json& item, std::string prefix = "");
    // Imports the old text settings file once (it is deleted afterwards).
    void LoadLegacy();

  private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using Table = std::unordered_map<std::string, std::shared_ptr<CVar>, NameHash, std::equal_to<>>;

    // Callers hold the table lock.
    std::shared_ptr<CVar> FindLocked(std::string_view name) const;
    void Store(std::string_view name, std::shared_ptr<CVar> record);
    void StoreLocked(std::string_view name, std::shared_ptr<CVar> record);
    template <typename Make>
    void RegisterIfAbsent(const char* name, Make make);
    template <typename T, typename Read>
    T ReadRecord(const char* name, T defaultValue, Read read);
    std::shared_ptr<CVar> MakeString(const char* value);
    void LoadFromJsonLocked(const nlohmann::json& item, std::string prefix);

    void WriteAll();

    std::shared_ptr<Config> mConfig;
    std::mutex mBatchMutex;
    int mSaveBatchDepth = 0;
    bool mSaveDue = false;
    mutable std::shared_mutex mMutex;
    Table mVariables;
    std::atomic<uint64_t> mRevision{0};
    // Every text ever stored, so pointers from GetString never dangle. Grows only with distinct
    // values.
    std::unordered_map<std::string_view, std::shared_ptr<const std::string>> mTexts;
};

}  // namespace Vev

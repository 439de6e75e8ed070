#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "vev/core/Component.h"
#include "vev/core/TickableComponent.h"

namespace Vev {

// The root of the component graph, one per process. Services are its children and are found by
// type (GetChildren().GetFirst<T>()). It also keeps the program's names, its tickable components
// and the time since it was made, and finds the program's folders.
class Context : public Component {
  public:
    Context(std::string name, std::string shortName);
    ~Context() override;

    static std::shared_ptr<Context> CreateInstance(const std::string& name, const std::string& shortName);
    static std::shared_ptr<Context> CreateInstance(const std::string& name, const std::string& shortName,
                                                   const std::vector<std::shared_ptr<Component>>& components);

    void AttachBridge();

    const std::string& GetShortName() const { return mShortName; }
    TickableList& GetTickableList() { return mTickableList; }
    const TickableList& GetTickableList() const { return mTickableList; }

    double GetElapsedSeconds() const { return mElapsedSeconds; }
    double UpdateElapsedSeconds();

    void TickPhase(int32_t eventId);
    void Tick();

    static std::string GetAppDirectory();
    static std::string GetPathInAppDirectory(const std::string& relativePath);
    static std::string GetExecutableDirectory();
    static std::string GetPathInExecutableDirectory(const std::string& relativePath);
    static std::string FindFileInAppDirs(const std::string& name);
    static std::filesystem::path ResolveAppDirectory(const std::string& vevHome,
                                                     const std::filesystem::path& homeFolder,
                                                     const std::filesystem::path& executableFolder);

  private:
    std::string mShortName;
    int64_t mCreationTime;
    double mElapsedSeconds = 0.0;
    TickableList mTickableList;
};

// A component that the context knows by type: attached after a set-up that adds a list of
// components, detached first when the context is destroyed.
class Bridge : public Component {
  public:
    using Component::Component;
    virtual void Attach(std::shared_ptr<Context> context) {}
    virtual void Detach() {}
};

// CRC-64 (ECMA-182 polynomial, MSB first, initial value all ones, no final inversion) of a
// zero-terminated path: the key of archive resources.
uint64_t Crc64(const char* text);

}  // namespace Vev

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "vev/core/Context.h"
#include "vev/core/Events.h"
#include "vev/window/Window.h"
#include "testing/StubWindow.h"

namespace fs = std::filesystem;

namespace {

// Component that leaves "~name" in the log when it is destroyed. The log is borrowed, so it has to
// outlive the component; a null log turns recording off.
struct Service : Vev::Component {
    Service(const std::string& name, std::vector<std::string>* log) : Vev::Component(name, nullptr), log(log) {}
    ~Service() override {
        if (log != nullptr) {
            log->push_back("~" + GetName());
        }
    }
    std::vector<std::string>* log;
};

// Derived type that lets a lookup tell a Service from something more specific.
struct OtherService : Service {
    using Service::Service;
};

TEST(Context, CreationAndNames) {
    auto context = Vev::Context::CreateInstance("Norvane", "norvane");
    EXPECT_EQ(context->GetName(), "Norvane");
    EXPECT_EQ(context->GetShortName(), "norvane");
    EXPECT_EQ(context->GetContext(), context);
    // Holds only if the child list takes its id first and the tickable list takes the very next
    // one, with no other id drawn in between.
    EXPECT_EQ(context->GetTickableList().GetId(), context->GetChildren().GetId() + 1);
    EXPECT_EQ(context->GetElapsedSeconds(), 0.0);
    // The clock may not have moved since creation, so zero is accepted too.
    EXPECT_GE(context->UpdateElapsedSeconds(), 0.0);
    EXPECT_EQ(context->GetSharedSelf(), context);
}

TEST(Context, LookupByTypeFindsTheFirstAdded) {
    auto context = Vev::Context::CreateInstance("Test", "test");
    auto first = std::make_shared<OtherService>("first", nullptr);
    auto second = std::make_shared<OtherService>("second", nullptr);
    context->GetChildren().Add(std::make_shared<Service>("plain", nullptr));
    context->GetChildren().Add(first);
    context->GetChildren().Add(second);
    // "plain" was added earlier but is not an OtherService, so the search passes over it.
    EXPECT_EQ(context->GetChildren().GetFirst<OtherService>(), first);
    EXPECT_EQ(context->GetChildren().GetFirst<Service>()->GetName(), "plain");
    EXPECT_EQ(context->GetChildren().GetFirst<Vev::Events>(), nullptr);
    context->GetChildren().Remove(first);
    EXPECT_EQ(context->GetChildren().GetFirst<OtherService>(), second);
    // The component was built with a null context; adding it to the child list is what linked it.
    EXPECT_EQ(second->GetContext(), context);
}

TEST(Context, CreateInstanceWithComponentsAddsAndInitialises) {
    auto a = std::make_shared<Service>("a", nullptr);
    auto b = std::make_shared<Service>("b", nullptr);
    auto context = Vev::Context::CreateInstance("Test", "test", {a, b});
    EXPECT_TRUE(a->IsInitialized());
    EXPECT_TRUE(b->IsInitialized());
    EXPECT_EQ(context->GetChildren().GetAll()->size(), 2u);
}

// The log lives outside the inner scope because the children write to it while the context dies.
// The window sits between the two services, so "~b" shows that teardown got past it.
TEST(Context, TeardownReleasesChildrenAndSurvivesAWindowWithoutConfig) {
    std::vector<std::string> log;
    {
        auto context = Vev::Context::CreateInstance("Test", "test");
        context->GetChildren().Add(std::make_shared<Service>("a", &log));
        context->GetChildren().Add(std::make_shared<Testing::StubWindow>());
        context->GetChildren().Add(std::make_shared<Service>("b", &log));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"~a", "~b"}));
}

// The bridge is told of the context when it joins and is told again when the context goes away.
// The log is declared outside the scope so that the detach entry can still be written.
TEST(Context, BridgeIsAttachedAndDetached) {
    struct TestBridge : Vev::Bridge {
        TestBridge(std::vector<std::string>* log) : Vev::Bridge("Bridge", nullptr), log(log) {}
        std::vector<std::string>* log;
        void Attach(std::shared_ptr<Vev::Context> context) override { log->push_back("attach " + context->GetName()); }
        void Detach() override { log->push_back("detach"); }
    };
    std::vector<std::string> log;
    {
        auto context = Vev::Context::CreateInstance("Test", "test", {std::make_shared<TestBridge>(&log)});
    }
    EXPECT_EQ(log, (std::vector<std::string>{"attach Test", "detach"}));
}

TEST(Window, AspectRatio) {
    Testing::StubWindow window;
    window.width = 1920;
    window.height = 1080;
    // The float operands matter: integer division would give 1 instead of about 1.78.
    EXPECT_FLOAT_EQ(window.GetAspectRatio(), 1920.0f / 1080.0f);
    EXPECT_EQ(window.GetName(), "Window");
    EXPECT_EQ(window.GetGuiBase(), nullptr);
}

TEST(Crc64, Vectors) {
    // Empty text gives all ones, not zero.
    EXPECT_EQ(Vev::Crc64(""), 0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(Vev::Crc64("abc"), 0xFB747EC5060B68FDULL);
    EXPECT_NE(Vev::Crc64("ABC"), Vev::Crc64("abc"));
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : mName(name) {
        // Copy the old value before changing anything, since the pointer from getenv may go stale
        // once the variable is set or unset.
        if (const char* old = std::getenv(name)) {
            mOld = old;
            mHad = true;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Objects in nested scopes unwind in reverse, so an inner override of a name gives way to the
    // outer one.
    ~ScopedEnv() {
        if (mHad) {
            setenv(mName.c_str(), mOld.c_str(), 1);
        } else {
            unsetenv(mName.c_str());
        }
    }

  private:
    std::string mName;
    std::string mOld;
    // Tells a variable that was set to an empty string from one that was absent; mOld is empty in
    // both cases.
    bool mHad = false;
};

TEST(Context, ResolveAppDirectoryRules) {
    const fs::path cwd = fs::current_path();
    struct Case {
        std::string vevHome;
        fs::path home;
        fs::path executable;
        fs::path expected;
    };
    // An empty vevHome selects the executable's directory. A lone "~" or a leading "~/" stands for
    // home, but only if home is known: with an empty home, "~" is an ordinary name under the
    // working directory. "~user" and "~\" are ordinary names as well. Other relative values are
    // joined to the working directory, and absolute ones are kept.
    const std::vector<Case> cases = {
        {"", "/home/a", "/opt/app/bin/", "/opt/app/bin/"},
        {"", "/home/a", "/opt/app/./bin/../lib", "/opt/app/lib"},
        {"~", "/home/a", "/opt", "/home/a"},
        {"~", "", "/opt", cwd / "~"},
        {"~/games/x", "/home/a", "/opt", "/home/a/games/x"},
        {"~/", "/home/a", "/opt", "/home/a/"},
        {"~\\games", "/home/a", "/opt", cwd / "~\\games"},
        {"~user/x", "/home/a", "/opt", cwd / "~user/x"},
        {"rel/../other/", "/home/a", "/opt", cwd / "other/"},
        {"/abs/./dir", "/home/a", "", "/abs/dir"},
    };
    for (const auto& c : cases) {
        // Path comparison is sensitive to a trailing slash, so "rel/../other/" must come out as
        // "other/" under the working directory, slash included.
        EXPECT_EQ(Vev::Context::ResolveAppDirectory(c.vevHome, c.home, c.executable), c.expected.lexically_normal())
            << "VEV_HOME=" << c.vevHome;
    }
    // With neither a configured value nor an executable path there is nothing to fall back on, so
    // the call throws.
    EXPECT_THROW(Vev::Context::ResolveAppDirectory("", "/home/a", ""), std::runtime_error);
}

TEST(Context, AppDirectoryFromEnvironment) {
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv vev("VEV_HOME", "~/data");
        EXPECT_EQ(Vev::Context::GetAppDirectory(), "/home/tester/data");
        EXPECT_EQ(Vev::Context::GetPathInAppDirectory("logs/x.log"), "/home/tester/data/logs/x.log");
    }
    {
        // An empty HOME counts as missing, and USERPROFILE is used in its place.
        ScopedEnv emptyHome("HOME", "");
        ScopedEnv profile("USERPROFILE", "/profile");
        ScopedEnv vev("VEV_HOME", "~");
        EXPECT_EQ(Vev::Context::GetAppDirectory(), "/profile");
    }
    {
        ScopedEnv vev("VEV_HOME", nullptr);
        const std::string app = Vev::Context::GetAppDirectory();
        EXPECT_EQ(app.back(), '/');
        EXPECT_TRUE(fs::path(app).is_absolute());
        // The app directory ends in a slash here, so parent_path removes just that slash and
        // leaves the directory itself.
        EXPECT_EQ(fs::path(app).parent_path(), fs::path(Vev::Context::GetExecutableDirectory()));
    }
}

TEST(Context, FindFileInAppDirs) {
    // The process id keeps test runs that overlap from sharing a directory.
    const fs::path root = fs::temp_directory_path() / ("vev_core_find_" + std::to_string(::getpid()));
    fs::create_directories(root / "app");
    fs::create_directories(root / "work");
    // The temporary stream closes at the end of the statement, so the file exists before the
    // lookups start.
    std::ofstream(root / "app" / "inapp.txt") << "x";
    std::ofstream(root / "work" / "onlyhere.txt") << "x";
    const fs::path previous = fs::current_path();
    fs::current_path(root / "work");
    {
        ScopedEnv vev("VEV_HOME", (root / "app").c_str());
        // The app directory is tried first, then the working directory with a "./" prefix. A file
        // found in neither place also comes back as "./name", so the result alone does not prove
        // that the file exists.
        EXPECT_EQ(Vev::Context::FindFileInAppDirs("inapp.txt"), (root / "app").string() + "/inapp.txt");
        EXPECT_EQ(Vev::Context::FindFileInAppDirs("onlyhere.txt"), "./onlyhere.txt");
        EXPECT_EQ(Vev::Context::FindFileInAppDirs("missing.txt"), "./missing.txt");
        // A directory satisfies the lookup just as a regular file does.
        fs::create_directories(root / "app" / "folder");
        EXPECT_EQ(Vev::Context::FindFileInAppDirs("folder"), (root / "app").string() + "/folder");
    }
    const std::string exeDir = Vev::Context::GetExecutableDirectory();
    EXPECT_TRUE(fs::exists(exeDir));
    EXPECT_EQ(Vev::Context::GetPathInExecutableDirectory("a/b"), exeDir + "/a/b");
    // Leave the tree before deleting it, and give later tests the working directory they expect.
    // The checks above use EXPECT, so a failed one still reaches this cleanup.
    fs::current_path(previous);
    fs::remove_all(root);
}

}  // namespace

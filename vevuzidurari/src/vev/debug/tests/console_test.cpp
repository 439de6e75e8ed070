/*
 * Checks how a console splits a line, finds and runs the command, logs the outcome and reports
 * errors. A fixture gives each test a new console and log capture, and registers recording
 * commands whose handlers store their arguments in the fixture. Tests then compare those records,
 * the return values and the captured log text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "vev/debug/Console.h"
#include "testing/LogCapture.h"

namespace {

using Vev::Console;
using Vev::ConsoleArgumentKind;
using Vev::ConsoleCommand;

// Captures what the console logs through the default logger.
class ConsoleTest : public testing::Test {
  protected:
    void SetUp() override {
        mConsole = std::make_shared<Console>();
        mLog = std::make_unique<Testing::LogCapture>();
    }
    void TearDown() override { mLog.reset(); }

    std::string Log() const { return mLog->Text(); }

    // Registers a command that records what it was given and answers with result and text.
    void AddRecorder(const std::string& name, int32_t result, const std::string& text = "") {
        // The handler keeps a pointer to the fixture but copies result and text, since both
        // parameters are gone by the time it runs. It writes output only when the caller passed
        // one.
        ConsoleCommand command;
        command.description = "records " + name;
        command.handler = [this, result, text](std::shared_ptr<Console> console, std::vector<std::string> words,
                                               std::string* output) {
            mSeenConsole = console;
            mWords = words;
            mCalls++;
            if (output != nullptr) {
                *output = text;
            }
            return result;
        };
        mConsole->AddCommand(name, command);
    }

    std::unique_ptr<Testing::LogCapture> mLog;
    std::shared_ptr<Console> mConsole;
    std::shared_ptr<Console> mSeenConsole;
    std::vector<std::string> mWords;
    int mCalls = 0;
};

// Two spaces in a row and a trailing space both give an empty word, so "set  a" becomes three
// words.
TEST_F(ConsoleTest, RunSplitsAtEverySingleSpaceAndHandsOverTheConsoleAndOutput) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    AddRecorder("set", 0);
    const Case cases[] = {
        {"set", {"set"}},
        {"set  a", {"set", "", "a"}},
        {"set a ", {"set", "a", ""}},
        {"set\ta b", {"set\ta", "b"}},  // only spaces separate: this names another command
    };
    for (const Case& c : cases) {
        // Cleared for each line, so a case cannot pass on what the previous one recorded.
        mWords.clear();
        mCalls = 0;
        // Zero is also the result when no command matches, so the call count is what tells the two
        // outcomes apart.
        EXPECT_EQ(mConsole->Run(c.line, nullptr), 0) << c.line;
        if (c.words[0] == "set") {
            EXPECT_EQ(mCalls, 1) << c.line;
            EXPECT_EQ(mWords, c.words) << c.line;
        } else {
            EXPECT_EQ(mCalls, 0) << c.line;
        }
    }
    mConsole->Run("set", nullptr);
    EXPECT_EQ(mSeenConsole, mConsole);
}

// The braces in "bound {}" must come out unchanged, which shows that handler output is not treated
// as a format string.
TEST_F(ConsoleTest, RunReturnsTheHandlersResultAndLogsTheExactTexts) {
    AddRecorder("bind", 3, "bound {}");
    std::string output;
    EXPECT_EQ(mConsole->Run("bind x", &output), 3);
    EXPECT_EQ(output, "bound {}");
    EXPECT_EQ(mConsole->Run("bind y", nullptr), 3);
    // The leading space makes the first word empty, so the lookup uses an empty name and the log
    // line ends right after the colon.
    EXPECT_EQ(mConsole->Run(" bind", nullptr), 0);
    EXPECT_EQ(mConsole->Run("unbind", nullptr), 0);
    EXPECT_EQ(Log(),
              "[info] Command \"bind x\" returned 3 with output: bound {}\n"
              "[info] Command \"bind y\" returned 3\n"
              "[info] Command handler not found: \n"
              "[info] Command handler not found: unbind\n");
}

// The first handler returns 1 and the second 2, so the result of Run shows which of them was kept.
TEST_F(ConsoleTest, DuplicateRegistrationKeepsTheFirstEntryAndWarns) {
    AddRecorder("go", 1);
    ConsoleCommand second;
    second.description = "second";
    second.handler = [](std::shared_ptr<Console>, std::vector<std::string>, std::string*) { return 2; };
    mConsole->AddCommand("go", second);
    EXPECT_EQ(mConsole->GetCommand("go").description, "records go");
    EXPECT_EQ(mConsole->Run("go", nullptr), 1);
    EXPECT_EQ(mConsole->GetCommands().size(), 1u);
    // Searches for the line instead of comparing the whole log, because Run adds a line of its
    // own.
    EXPECT_NE(Log().find("[warning] Attempting to add command go that already exists\n"), std::string::npos);
    EXPECT_TRUE(mConsole->HasCommand("go"));
    EXPECT_FALSE(mConsole->HasCommand("Go"));
}

// Both ways of asking by name must fail with the same message. The explicit std::string selects
// the BuildUsage overload that looks the command up.
TEST_F(ConsoleTest, MissingCommandsThrowOutOfRangeWithTheName) {
    for (const std::function<void()>& call :
         {std::function<void()>([&] { mConsole->GetCommand("nope"); }),
          std::function<void()>([&] { mConsole->BuildUsage(std::string("nope")); })}) {
        try {
            call();
            // Reached only if the call returned normally. The failure is not fatal, so the second
            // call is still tried.
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Command not found: nope");
        }
    }
}

// The last field marks an argument as optional: false gives angle brackets, true gives square
// ones. Each argument is followed by a space, including the last, and no arguments give an empty
// string.
TEST_F(ConsoleTest, BuildUsageBracketsRequiredAndOptionalArguments) {
    ConsoleCommand command;
    EXPECT_EQ(mConsole->BuildUsage(command), "");
    command.arguments = {{"varName", ConsoleArgumentKind::Text, false}, {"value", ConsoleArgumentKind::Number, true}};
    EXPECT_EQ(mConsole->BuildUsage(command), "<varName> [value] ");
    mConsole->AddCommand("set", command);
    EXPECT_EQ(mConsole->BuildUsage(std::string("set")), "<varName> [value] ");
}

TEST_F(ConsoleTest, FailuresOfTheHandlerReachTheCaller) {
    // A default command has an empty std::function as its handler, and calling that throws
    // std::bad_function_call.
    mConsole->AddCommand("empty", ConsoleCommand{});
    EXPECT_THROW(mConsole->Run("empty", nullptr), std::bad_function_call);

    ConsoleCommand throwing;
    throwing.handler = [](std::shared_ptr<Console>, std::vector<std::string>, std::string*) -> int32_t {
        throw std::runtime_error("handler failed");
    };
    mConsole->AddCommand("throw", throwing);
    EXPECT_THROW(mConsole->Run("throw", nullptr), std::runtime_error);

    // A console that no shared pointer owns cannot hand itself to a handler.
    Console unowned;
    // The registered handler would throw std::runtime_error, so seeing std::bad_weak_ptr proves
    // that Run failed before calling it.
    unowned.AddCommand("ok", throwing);
    EXPECT_THROW(unowned.Run("ok", nullptr), std::bad_weak_ptr);
}

}  // namespace

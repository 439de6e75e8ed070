/*
 * Draws a console with output channels, a filter, and a command line with history and completion.
 * Typed and key-bound lines both go through RunCommandLine, which echoes them, runs them on the
 * shared Console and prints the result. Log lines take another route: a tap puts them in a locked
 * queue, and UpdateElement moves them into the "Logs" channel. Selections are indices into the
 * lines of the channel on show, so whatever removes lines must also adjust them. OnInit must run
 * before drawing, as it allocates the text buffers.
 */
#include "vev/window/gui/ConsoleWindow.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <mutex>

#include <spdlog/spdlog.h>

#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/core/Context.h"
#include "vev/debug/Console.h"
#include "vev/log/LogTap.h"
#include "vev/utils/StringHelper.h"

namespace Vev {

// Hand-over point between the log tap and the window. The mutex guards the lines, while enabled is
// atomic so that Push can test it without locking. The window and the tap's closure share
// ownership, so the queue outlives the window for as long as the tap still holds it.
struct ConsoleLogQueue {
    std::atomic<bool> enabled{false};
    std::mutex mutex;
    std::deque<ConsoleOutputLine> lines;

    void Push(int32_t level, std::string_view text) {
        // Tested before locking, so a disabled sink costs a log call one atomic load and no string
        // copy.
        if (!enabled.load(std::memory_order_relaxed)) {
            return;
        }
        std::lock_guard lock(mutex);
        // At the limit the oldest line makes room for the new one, so the queue stays bounded even
        // if UpdateElement is not called for a while.
        if (lines.size() >= ConsoleWindow::kMaxLogLines) {
            lines.pop_front();
        }
        // The stored level later indexes the colour table, so it is forced into 0 to 6; a level of
        // 9 is kept as 6.
        lines.push_back({std::string(text), std::clamp(level, 0, 6)});
    }
};

namespace {

// The queue the log's tap feeds (main thread): a window that goes removes the tap only when it is
// its own.
ConsoleLogQueue* gTappedQueue = nullptr;

// Size of both text buffers, terminator included, so at most 254 characters of text fit. The
// allocation, CopyToBuffer and the input widgets must agree on it.
constexpr size_t kBufferSize = 255;

enum class ValueKind { String, Integer, Float, Color };

// Picks the setter for the "set" command from the value's text alone, not from the type the
// variable already has. For "1.5" the digit gives Integer, the dot turns it into Float, and the
// last digit leaves Float in place. "abc" stops at its first letter and stays String, as does
// empty text. A leading '#' means a colour, whatever follows it.
ValueKind DetectValueKind(const std::string& value) {
    if (!value.empty() && value[0] == '#') {
        return ValueKind::Color;
    }
    ValueKind kind = ValueKind::String;
    for (char c : value) {
        if (c == '.') {
            kind = ValueKind::Float;
        } else if (c >= '0' && c <= '9') {
            if (kind != ValueKind::Float) {
                kind = ValueKind::Integer;
            }
        } else {
            break;
        }
    }
    return kind;
}

void CopyToBuffer(char* buffer, const std::string& text) {
    // Longer text is cut at 254 bytes, leaving room for the terminator.
    const size_t length = std::min(text.size(), kBufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace

ConsoleWindow::ConsoleWindow(std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<Window> window,
                             std::shared_ptr<Console> console, std::string visibilityConsoleVariable,
                             const std::string& name, ImVec2 originalSize, ImGuiWindowFlags windowFlags)
    : GuiWindow(std::move(consoleVariables), std::move(window), std::move(visibilityConsoleVariable), false, name,
                originalSize, windowFlags),
      mConsole(std::move(console)), mLogQueue(std::make_shared<ConsoleLogQueue>()) {}

ConsoleWindow::~ConsoleWindow() {
    spdlog::trace("destruct console window");
    // The queue's address identifies the tap's owner. If another ConsoleWindow was initialised
    // later, the tap is already feeding that window's queue and must stay.
    if (gTappedQueue == mLogQueue.get()) {
        SetLogTap({});
        gTappedQueue = nullptr;
    }
    delete[] mInputBuffer;
    delete[] mFilterBuffer;
}

// Looks up the dependencies the constructor was not given, allocates the buffers, installs the log
// tap and registers the commands. The tap goes in before the check for a console, so a window
// without one still collects log lines.
void ConsoleWindow::OnInit(const nlohmann::json& args) {
    GuiWindow::OnInit(args);
    if (auto context = GetContext()) {
        if (!mConsole) {
            // A console passed to the constructor wins; the context's children are searched only
            // when there was none.
            mConsole = context->GetChildren().GetFirst<Console>();
        }
        if (!mConsoleVariables) {
            mConsoleVariables = context->GetChildren().GetFirst<ConsoleVariable>();
        }
    }
    // One test covers both buffers because they are always allocated together. A second call keeps
    // them and the text they hold. The trailing parentheses zero them, so they begin as empty
    // strings.
    if (mInputBuffer == nullptr) {
        mInputBuffer = new char[kBufferSize]();
        mFilterBuffer = new char[kBufferSize]();
    }
    // Set before the tap is installed, so the first tapped line already meets the configured
    // state.
    mLogQueue->enabled.store(ReadSetting(mConsoleVariables.get(), FrameworkSetting::kSinkEnabled));
    // The closure holds the queue and not the window, so a line logged while the window is being
    // destroyed still has somewhere to go.
    SetLogTap([queue = mLogQueue](int32_t level, std::string_view text) { queue->Push(level, text); });
    gTappedQueue = mLogQueue.get();
    if (!mConsole) {
        return;
    }
    // The command handlers need a weak pointer to this window, which can be had only while a
    // shared pointer owns it.
    if (!std::dynamic_pointer_cast<ConsoleWindow>(GetSharedSelf())) {
        spdlog::error("ConsoleWindow::OnInit: could not obtain shared_ptr to self; console commands will not be "
                      "registered");
        return;
    }
    RegisterCommands();
}

// Compares lower-cased names, so "f5" and "F5" find the same key. A name that matches nothing
// gives ImGuiKey_None.
int32_t ConsoleWindow::FindKey(const std::string& name) {
    const std::string wanted = LowerCaseCopy(name);
    for (int32_t key = ImGuiKey_NamedKey_BEGIN; key < ImGuiKey_NamedKey_END; key++) {
        if (LowerCaseCopy(ImGui::GetKeyName(static_cast<ImGuiKey>(key))) == wanted) {
            return key;
        }
    }
    return ImGuiKey_None;
}

// Shared argument check of the three binding commands. The words count includes the command
// itself, so args[1] is the key name: "unbind" asks for 2 words, the two bind commands for 3. When
// the result is ImGuiKey_None the callers stop and return status, which is 1 only for missing
// words.
int32_t ConsoleWindow::BindingKey(const std::vector<std::string>& args, size_t words, const char* shortLine,
                          std::string* output, int32_t& status) {
    if (args.size() < words) {
        if (output != nullptr) {
            *output += shortLine;
        }
        status = 1;
        return ImGuiKey_None;
    }
    status = 0;
    return FindKey(args[1]);
}

// Adds the window's commands to the shared console. Handlers keep a weak pointer, since the window
// holds the console and a strong one would make a cycle that frees neither; each returns 1 once
// the window is gone. They report through the output string, which may be null, and through the
// return code, where anything but 0 makes RunCommandLine print the usage.
void ConsoleWindow::RegisterCommands() {
    std::weak_ptr<ConsoleWindow> weak = std::dynamic_pointer_cast<ConsoleWindow>(GetSharedSelf());
    using Args = std::vector<std::string>;
    const ConsoleArgumentKind text = ConsoleArgumentKind::Text;

    mConsole->AddCommand(
        "set", {[weak](std::shared_ptr<Console>, Args args, std::string* output) -> int32_t {
                    auto self = weak.lock();
                    if (!self) {
                        return 1;
                    }
                    auto say = [output](const std::string& text) {
                        if (output != nullptr) {
                            *output += text;
                        }
                    };
                    if (args.size() < 3) {
                        say("Not enough arguments.");
                        return 1;
                    }
                    auto cvars = self->mConsoleVariables;
                    if (!cvars) {
                        say("Console variables unavailable.");
                        return 1;
                    }
                    const std::string& name = args[1];
                    const std::string& value = args[2];
                    // A value that does not convert leaves the variable as it was.
                    try {
                        // The conversions throw before any setter is called. For "3000000000" stoi
                        // throws out_of_range, where int has 32 bits; this derives from
                        // logic_error like invalid_argument, so one catch serves both.
                        switch (DetectValueKind(value)) {
                            case ValueKind::Integer:
                                cvars->SetInteger(name.c_str(), std::stoi(value, nullptr, 10));
                                break;
                            case ValueKind::Float:
                                cvars->SetFloat(name.c_str(), std::stof(value));
                                break;
                            case ValueKind::String:
                                cvars->SetString(name.c_str(), value.c_str());
                                break;
                            case ValueKind::Color: {
                                // A lone "#" leaves an empty string, for which stoul throws
                                // invalid_argument, so it is reported as not convertible.
                                const unsigned long number = std::stoul(value.substr(1), nullptr, 16);
                                // Where unsigned long has 64 bits, stoul accepts more than eight
                                // hex digits, so the limit is checked here and reported through
                                // the same catch.
                                if (number > std::numeric_limits<uint32_t>::max()) {
                                    throw std::out_of_range("colour above 32 bits");
                                }
                                CVarColor color{};
                                // Red is the highest byte and alpha the lowest: "#FF8000FF" gives
                                // r 255, g 128, b 0 and a 255. Shorter values fill from the low
                                // end, so "#FF" sets only alpha and leaves the colours at 0.
                                color.r = static_cast<uint8_t>(number >> 24);
                                color.g = static_cast<uint8_t>(number >> 16);
                                color.b = static_cast<uint8_t>(number >> 8);
                                color.a = static_cast<uint8_t>(number);
                                cvars->SetColor(name.c_str(), color);
                                break;
                            }
                        }
                    } catch (const std::logic_error&) {
                        say("Could not convert value: " + value);
                        return 1;
                    }
                    // Reached only after a successful conversion, so a rejected value causes no
                    // save.
                    cvars->Save();
                    return 0;
                },
                "Sets a console variable.",
                {{"varName", text, false}, {"varValue", text, false}}});

    mConsole->AddCommand(
        "get", {[weak](std::shared_ptr<Console>, Args args, std::string* output) -> int32_t {
                    auto self = weak.lock();
                    if (!self) {
                        return 1;
                    }
                    std::string answer;
                    int32_t code = 0;
                    if (args.size() < 2) {
                        answer = "Not enough arguments.";
                        code = 1;
                    } else if (!self->mConsoleVariables) {
                        answer = "Console variables unavailable.";
                        code = 1;
                    } else {
                        const std::string& name = args[1];
                        auto cvar = self->mConsoleVariables->Get(name.c_str());
                        // A missing variable counts as an answer, not a failure: code stays 0, so
                        // the text is printed as info and no usage line follows.
                        if (!cvar) {
                            answer = Sprintf("[LUX] Could not find variable %s", name.c_str());
                        } else {
                            switch (cvar->Type) {
                                case CVarType::Integer:
                                    answer = Sprintf("[LUX] Variable %s is %i", name.c_str(), cvar->Value.Integer);
                                    break;
                                case CVarType::Float:
                                    answer = Sprintf("[LUX] Variable %s is %f", name.c_str(),
                                                     static_cast<double>(cvar->Value.Float));
                                    break;
                                case CVarType::String:
                                    answer = Sprintf("[LUX] Variable %s is %s", name.c_str(),
                                                     cvar->Value.String != nullptr ? cvar->Value.String : "");
                                    break;
                                case CVarType::Color: {
                                    const CVarColor& c = cvar->Value.Color;
                                    const uint32_t number = (static_cast<uint32_t>(c.a) << 24) |
                                                            (static_cast<uint32_t>(c.b) << 16) |
                                                            (static_cast<uint32_t>(c.g) << 8) | c.r;
                                    answer = Sprintf("[LUX] Variable %s is %08X", name.c_str(), number);
                                    break;
                                }
                                default:
                                    // A type without a case of its own is reported by number and
                                    // fails the command.
                                    answer = "[LUX] Loaded CVar with unsupported type: " +
                                             std::to_string(static_cast<int32_t>(cvar->Type));
                                    code = 1;
                                    break;
                            }
                        }
                    }
                    if (output != nullptr) {
                        *output += answer;
                    }
                    return code;
                },
                "Gets a console variable",
                {{"varName", text, false}}});

    mConsole->AddCommand("help", {[weak](std::shared_ptr<Console> console, Args, std::string* output) -> int32_t {
                                      if (!weak.lock()) {
                                          return 1;
                                      }
                                      // Without an output string or a console there is nothing to
                                      // list or nowhere to put it, so the command fails.
                                      if (output == nullptr || !console) {
                                          return 1;
                                      }
                                      std::string text = "Commands:";
                                      for (const auto& [name, command] : console->GetCommands()) {
                                          text += "\n - " + name + ": " + command.description;
                                          if (!command.arguments.empty()) {
                                              text += "\n   - Arguments:";
                                              for (const auto& argument : command.arguments) {
                                                  text += "\n     - Info=" + argument.info;
                                                  switch (argument.kind) {
                                                      case ConsoleArgumentKind::Text:
                                                          text += " Type=Text";
                                                          break;
                                                      case ConsoleArgumentKind::Number:
                                                          text += " Type=Number";
                                                          break;
                                                      default:
                                                          text += " Type=Unknown";
                                                          break;
                                                  }
                                                  if (argument.optional) {
                                                      text += " [Optional]";
                                                  }
                                              }
                                          }
                                      }
                                      *output = text;
                                      return 0;
                                  },
                                  "Shows all the commands",
                                  {}});

    mConsole->AddCommand("clear", {[weak](std::shared_ptr<Console>, Args, std::string*) -> int32_t {
                                       auto self = weak.lock();
                                       if (!self) {
                                           return 1;
                                       }
                                       // Clears whichever channel is selected, which need not be
                                       // "Console" when the command comes from a key binding.
                                       self->ClearChannel(self->GetCurrentChannel());
                                       return 0;
                                   },
                                   "Clear the console history",
                                   {}});

    // A key can carry both a bound line and a toggle, since they live in separate maps. Both are
    // removed, and the two messages are joined by a newline.
    mConsole->AddCommand(
        "unbind", {[weak](std::shared_ptr<Console>, Args args, std::string* output) -> int32_t {
                       auto self = weak.lock();
                       if (!self) {
                           return 1;
                       }
                       int32_t status = 0;
                       const int32_t key = BindingKey(args, 2, "Not enough arguments", output, status);
                       if (key == ImGuiKey_None) {
                           return status;
                       }
                       std::string answer;
                       if (auto it = self->mBindings.find(key); it != self->mBindings.end()) {
                           // The message is built before the erase because it reads the entry the
                           // iterator points to.
                           answer += "Unbound '" + args[1] + " from " + it->second;
                           self->mBindings.erase(it);
                       }
                       if (auto it = self->mBindingToggle.find(key); it != self->mBindingToggle.end()) {
                           if (!answer.empty()) {
                               answer += "\n";
                           }
                           answer += "Unbound toggle '" + args[1] + " from " + it->second;
                           self->mBindingToggle.erase(it);
                       }
                       if (answer.empty()) {
                           answer = "Nothing bound to '" + args[1];
                       }
                       if (output != nullptr) {
                           *output += answer;
                       }
                       return 0;
                   },
                   "Unbinds a key",
                   {{"key", text, false}}});

    mConsole->AddCommand("bind", {[weak](std::shared_ptr<Console>, Args args, std::string* output) -> int32_t {
                                      auto self = weak.lock();
                                      if (!self) {
                                          return 1;
                                      }
                                      int32_t status = 0;
                                      const int32_t key =
                                          BindingKey(args, 3, "Not enough arguments", output, status);
                                      if (key == ImGuiKey_None) {
                                          return status;
                                      }
                                      std::string line;
                                      // The console has already split the line, so the words are
                                      // joined again: "bind F5 set foo 1" stores "set foo 1 " with
                                      // a trailing space.
                                      for (size_t i = 2; i < args.size(); i++) {
                                          line += args[i] + " ";
                                      }
                                      // Binding a key again replaces its earlier line. A toggle on
                                      // the same key stays, and UpdateElement then runs both.
                                      self->mBindings[key] = line;
                                      if (output != nullptr) {
                                          *output += "Binding '" + args[1] + " to " + line;
                                      }
                                      return 0;
                                  },
                                  "Binds key to commands",
                                  {{"key", text, false}, {"cmd", text, false}}});

    mConsole->AddCommand("bind-toggle",
                         {[weak](std::shared_ptr<Console>, Args args, std::string* output) -> int32_t {
                              auto self = weak.lock();
                              if (!self) {
                                  return 1;
                              }
                              int32_t status = 0;
                              const int32_t key = BindingKey(args, 3, "Missing arguments", output, status);
                              if (key == ImGuiKey_None) {
                                  return status;
                              }
                              // Only the variable's name is stored. UpdateElement reads the
                              // current value at each press and builds the "set" line from it.
                              self->mBindingToggle[key] = args[2];
                              // Printed straight to the channel, not into output. Since output
                              // stays empty, RunCommandLine adds its success message after this
                              // line.
                              self->PrintInfo("Binding toggle '%s' to %s", args[1].c_str(), args[2].c_str());
                              return 0;
                          },
                          "Bind key as a bool toggle",
                          {{"key", text, false}, {"cmd", text, false}}});
}

void ConsoleWindow::Append(const std::string& channel, int32_t priority, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Picks the va_list overload: an exact parameter match ranks above the ellipsis, so this call
    // does not recurse into itself.
    Append(channel, priority, fmt, args);
    va_end(args);
}

void ConsoleWindow::Append(const std::string& channel, int32_t priority, const char* fmt, va_list args) {
    // Measuring uses up the list; the text is formatted from a copy made before.
    va_list copy;
    va_copy(copy, args);
    // With no buffer, vsnprintf only returns the length needed, without the terminator. "Hi %d"
    // with 5 gives 4, so 5 bytes are allocated and the last is dropped again by the resize. A
    // negative result means the format could not be processed.
    const int length = vsnprintf(nullptr, 0, fmt, args);
    if (length < 0) {
        va_end(copy);
        spdlog::error("Error during formatting.");
        // Wrapping the literal in std::string selects the overload that does no formatting, so
        // reporting the error cannot fail in the same way again.
        PrintError(std::string("There has been an error during formatting!"));
        return;
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    vsnprintf(text.data(), text.size(), fmt, copy);
    va_end(copy);
    text.resize(static_cast<size_t>(length));
    AppendText(channel, priority, text);
}

void ConsoleWindow::AppendText(const std::string& channel, int32_t priority, const std::string& text) {
    // Naming a channel for the first time creates it. The clamp keeps the priority usable as an
    // index into the colour table.
    mLog[channel].push_back({text, std::clamp(priority, 0, 6)});
}

void ConsoleWindow::PrintInfo(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Priorities index the level names used in DrawElement: 2 is "info" here, and 4 in PrintError
    // is "error".
    Append("Console", 2, fmt, args);
    va_end(args);
}

void ConsoleWindow::PrintError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    Append("Console", 4, fmt, args);
    va_end(args);
}

// Takes the text as it is, so percent signs in user input or command output are not read as format
// specifiers. Anything not written as a literal format should come through here or through its
// PrintError twin.
void ConsoleWindow::PrintInfo(const std::string& text) {
    AppendText("Console", 2, text);
}

void ConsoleWindow::PrintError(const std::string& text) {
    AppendText("Console", 4, text);
}

// Common path for typed lines, key bindings and toggles. The line enters the history before it is
// checked, so a mistyped command can be recalled and corrected. Nonzero codes print the code, any
// output as an error, and the usage; success prints the output or a short confirmation.
void ConsoleWindow::RunCommandLine(const std::string& line) {
    mCmdHint = "None";
    // Ends any history browsing, so the next Up starts again from the newest line.
    mHistoryIndex = -1;
    mHistory.push_back(line);
    PrintInfo("> " + line);

    const std::vector<std::string> words = SplitString(line, " ");
    if (!mConsole || !mConsole->HasCommand(words[0])) {
        PrintError(std::string("[LUX] Command not found"));
        return;
    }
    std::string output;
    const int32_t code = mConsole->Run(line, &output);
    if (code != 0) {
        PrintError(Sprintf("[LUX] Command Failed with code %d", code));
        if (!output.empty()) {
            PrintError(output);
        }
        PrintError("[LUX] Usage: " + words[0] + " " + mConsole->BuildUsage(words[0]));
        return;
    }
    if (!output.empty()) {
        // "clear" gets no confirmation, because that line would be the first thing in the channel
        // it has just emptied.
        PrintInfo(output);
    } else if (line != "clear") {
        PrintInfo(std::string("[LUX] Command Success!"));
    }
}

// Selections are reset along with the lines, since their indices would otherwise point at lines
// that are gone or at new ones added later.
void ConsoleWindow::ClearChannel(const std::string& channel) {
    mLog[channel].clear();
    mSelectedEntries.clear();
    mSelectedId = -1;
}

void ConsoleWindow::ClearAllChannels() {
    // Empties the channels but keeps their entries in the map.
    for (auto& [name, lines] : mLog) {
        lines.clear();
    }
    mSelectedEntries.clear();
    mSelectedId = -1;
}

void ConsoleWindow::ClearKeyBindings() {
    mBindings.clear();
    mBindingToggle.clear();
}

// Enters lines by the same queue as the tap, so they are dropped while the sink is disabled and
// otherwise appear with the next UpdateElement.
void ConsoleWindow::QueueLogLine(int32_t level, std::string_view text) {
    mLogQueue->Push(level, text);
}

// Takes over the queued lines, then trims "Logs" to its limit. The enabled flag is refreshed from
// the setting on each call, so switching the sink takes effect at the next update without a new
// tap.
void ConsoleWindow::MoveQueuedLogLines() {
    mLogQueue->enabled.store(ReadSetting(mConsoleVariables.get(), FrameworkSetting::kSinkEnabled),
                             std::memory_order_relaxed);
    std::deque<ConsoleOutputLine> queued;
    {
        std::lock_guard lock(mLogQueue->mutex);
        // Swapping with an empty deque keeps the lock short: threads that log do not wait while
        // the lines are moved into the channel.
        queued.swap(mLogQueue->lines);
    }
    if (queued.empty()) {
        return;
    }
    auto& logs = mLog["Logs"];
    logs.insert(logs.end(), std::make_move_iterator(queued.begin()), std::make_move_iterator(queued.end()));
    if (logs.size() > kMaxLogLines) {
        const size_t dropped = logs.size() - kMaxLogLines;
        // Lines are appended at the end, so erasing from the front drops the oldest ones.
        logs.erase(logs.begin(), logs.begin() + static_cast<std::ptrdiff_t>(dropped));
        // Selections are line indices: they follow the lines that stay.
        if (mCurrentChannel == "Logs") {
            auto shift = [dropped](int32_t index) {
                // With 3 lines dropped, index 5 becomes 2, while index 1 belonged to a dropped
                // line and becomes -1, meaning no selection.
                return index >= static_cast<int32_t>(dropped) ? index - static_cast<int32_t>(dropped) : -1;
            };
            mSelectedId = mSelectedId >= 0 ? shift(mSelectedId) : -1;
            std::vector<int32_t> kept;
            for (int32_t index : mSelectedEntries) {
                if (shift(index) >= 0) {
                    kept.push_back(shift(index));
                }
            }
            mSelectedEntries = std::move(kept);
        }
    }
}

// The queue is drained before the ImGui check, so log lines keep moving even without an ImGui
// context. Bound lines run first, then toggles.
void ConsoleWindow::UpdateElement() {
    MoveQueuedLogLines();
    if (ImGui::GetCurrentContext() == nullptr) {
        return;
    }
    // Copies: a bound line may bind or unbind keys.
    const auto bindings = mBindings;
    for (const auto& [key, line] : bindings) {
        // The repeat argument is true, so holding the key runs the line again at ImGui's repeat
        // rate.
        if (ImGui::IsKeyPressed(static_cast<ImGuiKey>(key), true)) {
            RunCommandLine(line);
        }
    }
    const auto toggles = mBindingToggle;
    for (const auto& [key, name] : toggles) {
        if (ImGui::IsKeyPressed(static_cast<ImGuiKey>(key), true)) {
            // Any nonzero value toggles to 0 and zero toggles to 1. A variable that cannot be read
            // counts as 0, so its first press sets 1.
            const int32_t value = mConsoleVariables ? mConsoleVariables->GetInteger(name.c_str(), 0) : 0;
            // Going through "set" means a toggle is echoed, added to the history and saved just
            // like a typed command.
            RunCommandLine("set " + name + " " + (value == 0 ? "1" : "0"));
        }
    }
}

// Returns indices into the channel's full line list, in order, so that selections keep their
// meaning when the filter changes. A line must contain the filter text, case included, and reach
// the chosen level: with level 3, priorities 3 to 6 pass.
std::vector<int32_t> ConsoleWindow::VisibleLines() {
    std::vector<int32_t> rows;
    const auto& lines = mLog[mCurrentChannel];
    for (size_t i = 0; i < lines.size(); i++) {
        const auto& line = lines[i];
        if ((mFilter.empty() || line.Text.find(mFilter) != std::string::npos) && line.Priority >= mLevelFilter) {
            rows.push_back(static_cast<int32_t>(i));
        }
    }
    return rows;
}

void ConsoleWindow::CompleteCommand(const std::string& text) {
    mAutoComplete.clear();
    if (mConsole) {
        for (const auto& [name, command] : mConsole->GetCommands()) {
            // Matches anywhere in the name, not only at its start. Empty text matches every
            // command, so completing on an empty field lists them all.
            if (name.find(text) != std::string::npos) {
                mAutoComplete.push_back(name);
            }
        }
    }
    // With no match the list stays closed, and one left open by an earlier completion closes.
    mOpenAutocomplete = !mAutoComplete.empty();
    mCmdHint = "None";
}

// An index of -1 means no history entry is shown. With three entries, Up gives 2, then 1; Down
// then gives 2, and once more gives -1 with empty text. Up on the oldest entry stays there. The
// changed flag separates that empty text, which must clear the field, from a key that does
// nothing.
std::string ConsoleWindow::BrowseHistory(ImGuiKey key, bool* changed) {
    *changed = false;
    if (mHistory.empty()) {
        return {};
    }
    const int32_t last = static_cast<int32_t>(mHistory.size()) - 1;
    if (key == ImGuiKey_UpArrow) {
        if (mHistoryIndex > 0) {
            mHistoryIndex--;
        } else if (mHistoryIndex < 0) {
            mHistoryIndex = last;
        }
    } else if (key == ImGuiKey_DownArrow) {
        if (mHistoryIndex == -1 || mHistoryIndex >= last) {
            mHistoryIndex = -1;
        } else {
            mHistoryIndex++;
        }
    } else {
        return {};
    }
    *changed = true;
    mCmdHint = "None";
    return mHistoryIndex >= 0 ? mHistory[mHistoryIndex] : std::string();
}

// Runs on each edit and closes the completion list, as its candidates belong to the earlier text.
// From three characters on, the hint shows the first command whose name contains the first word.
void ConsoleWindow::EditCommand(const std::string& text) {
    mOpenAutocomplete = false;
    mCmdHint = "None";
    if (text.size() <= 2 || !mConsole) {
        return;
    }
    const std::string word = SplitString(text, " ")[0];
    for (const auto& [name, command] : mConsole->GetCommands()) {
        if (name.find(word) != std::string::npos) {
            mCmdHint = name + " " + mConsole->BuildUsage(name);
            return;
        }
    }
}

std::string ConsoleWindow::ChooseCompletion(const std::string& candidate) {
    std::string usage = mConsole ? mConsole->BuildUsage(candidate) : std::string();
    if (usage == "None") {
        usage = candidate;
    }
    mOpenAutocomplete = false;
    // Cut to what the input buffer can hold beside its terminator.
    return usage.substr(0, kBufferSize - 1);
}

// ImGui takes a plain function here, so DrawElement passes the window through UserData. Completion
// and history have their own event flags; the one other event requested is an edit.
int ConsoleWindow::CommandInputCallback(ImGuiInputTextCallbackData* data) {
    auto* self = static_cast<ConsoleWindow*>(data->UserData);
    // Built from the reported length, giving the handlers a copy that stays valid while the buffer
    // is changed.
    const std::string text(data->Buf, static_cast<size_t>(data->BufTextLen));
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) {
        self->CompleteCommand(text);
    } else if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) {
        bool changed = false;
        const std::string entry = self->BrowseHistory(data->EventKey, &changed);
        if (changed) {
            // While the field is active ImGui works on its own copy of the text, so changes must
            // go through the callback data and not through mInputBuffer.
            data->DeleteChars(0, data->BufTextLen);
            data->InsertChars(0, entry.c_str());
        }
    } else {
        self->EditCommand(text);
    }
    return 0;
}

// Draws the completion list, the toolbar, the output table and the command line, in that order.
// ImGui's push and pop calls must stay paired on every path. Clicks take effect immediately, so a
// channel picked in the toolbar is already the one whose lines are drawn below.
void ConsoleWindow::DrawElement() {
    // Read before the completion window begins, because these calls refer to the current window.
    // They place that list below this window and the hint near the input.
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    bool focusInput = false;

    if (mOpenAutocomplete) {
        // Height allows 20 pixels for each of at most three rows: five candidates give 60.
        // ImGuiCond_Once applies it only the first time, so later lists keep the window's size.
        ImGui::SetNextWindowSize(ImVec2(350, 20.0f * static_cast<float>(std::min<size_t>(mAutoComplete.size(), 3))),
                                 ImGuiCond_Once);
        ImGui::SetNextWindowPos(ImVec2(pos.x + 8, pos.y + size.y - 1));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(3, 3));
        ImGui::Begin("##WndAutocomplete", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
        ImGui::BeginChild("AC_Child", ImVec2(0, 0), ImGuiChildFlags_None, ImGuiWindowFlags_HorizontalScrollbar);
        ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(0.3f, 0.3f, 0.3f, 1.0f));
        if (ImGui::BeginTable("AC_History", 1)) {
            const auto candidates = mAutoComplete;
            for (const auto& candidate : candidates) {
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                std::string label = candidate;
                if (mConsole && mConsole->HasCommand(candidate)) {
                    label += " - " + mConsole->GetCommand(candidate).description;
                }
                if (ImGui::Selectable(label.c_str(), false)) {
                    // Written directly to the buffer before the input widget is submitted below,
                    // which then shows the chosen text.
                    CopyToBuffer(mInputBuffer, ChooseCompletion(candidate));
                    focusInput = true;
                }
            }
            ImGui::EndTable();
        }
        if (ImGui::IsKeyPressed(ImGuiKey_Escape, false)) {
            mOpenAutocomplete = false;
        }
        ImGui::PopStyleColor();
        ImGui::EndChild();
        ImGui::End();
        ImGui::PopStyleVar();
    }

    if (ImGui::BeginPopupContextWindow("Context Menu")) {
        if (ImGui::MenuItem("Copy Text")) {
            const auto& lines = mLog[mCurrentChannel];
            // The selection may date from another channel with more lines, so the index is checked
            // against the channel now on show.
            if (mSelectedId >= 0 && static_cast<size_t>(mSelectedId) < lines.size()) {
                ImGui::SetClipboardText(lines[mSelectedId].Text.c_str());
            }
            mSelectedId = -1;
        }
        ImGui::EndPopup();
    }

    if (ImGui::Button("Clear")) {
        ClearChannel(mCurrentChannel);
    }

    if (ReadSetting(mConsoleVariables.get(), FrameworkSetting::kSinkEnabled)) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(150);
        if (ImGui::BeginCombo("##channel", mCurrentChannel.c_str())) {
            for (const auto& channel : mLogChannels) {
                const bool isSelected = channel == mCurrentChannel;
                if (ImGui::Selectable(channel.c_str(), isSelected)) {
                    mCurrentChannel = channel;
                }
                if (isSelected) {
                    ImGui::SetItemDefaultFocus();
                }
            }
            ImGui::EndCombo();
        }
    } else {
        // With the sink off there is no channel selector, so the view is forced back to "Console"
        // and cannot stay on another channel.
        mCurrentChannel = "Console";
    }

    ImGui::SameLine();
    ImGui::PushItemWidth(150);
    if (mCurrentChannel == "Console") {
        // "Console" has no level selector, so the filter is reset to let every priority through. A
        // level chosen for another channel is therefore lost on switching.
        mLevelFilter = 0;
    } else {
        static const char* const kLevelNames[] = {"trace", "debug", "info", "warning", "error", "critical", "off"};
        if (ImGui::BeginCombo("##level", kLevelNames[std::clamp(mLevelFilter, 0, 6)])) {
            for (int32_t level : mPriorityFilters) {
                const bool isSelected = level == mLevelFilter;
                if (ImGui::Selectable(kLevelNames[level], isSelected)) {
                    mLevelFilter = level;
                }
                if (isSelected) {
                    ImGui::SetItemDefaultFocus();
                }
            }
            ImGui::EndCombo();
        }
    }
    ImGui::PopItemWidth();

    ImGui::SameLine();
    ImGui::PushItemWidth(-1);
    if (ImGui::InputTextWithHint("##input", "Filter", mFilterBuffer, kBufferSize)) {
        // The filter is copied only when the text changes; VisibleLines reads this string, not the
        // buffer.
        mFilter = mFilterBuffer;
    }
    ImGui::PopItemWidth();

    // Height kept free below the scrolling region for the command line; passing it as a negative
    // size makes the region end that far above the bottom.
    const float footerHeight = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("ScrollingRegion", ImVec2(0, -footerHeight), ImGuiChildFlags_None,
                      ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(0.3f, 0.3f, 0.3f, 1.0f));
    if (ImGui::BeginTable("History", 1)) {
        const auto& lines = mLog[mCurrentChannel];
        const int32_t count = static_cast<int32_t>(lines.size());
        if (ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows)) {
            if (ImGui::IsKeyPressed(ImGuiKey_DownArrow, true) && mSelectedId < count - 1) {
                mSelectedId++;
            }
            if (ImGui::IsKeyPressed(ImGuiKey_UpArrow, true) && mSelectedId > 0) {
                mSelectedId--;
            }
        }
        // Filtering comes before the clipper, which needs the final row count. The clipper then
        // submits just the rows in view, so a long channel costs little to draw. The variable row
        // counts filtered rows, while rows[row] is the index into the channel.
        const std::vector<int32_t> rows = VisibleLines();
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(rows.size()));
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; row++) {
                const int32_t i = rows[row];
                const ConsoleOutputLine& line = lines[i];
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                const bool isSelected =
                    mSelectedId == i ||
                    std::find(mSelectedEntries.begin(), mSelectedEntries.end(), i) != mSelectedEntries.end();
                ImGui::PushStyleColor(ImGuiCol_Text, mPriorityColours[line.Priority]);
                // ImGui hides what follows "##" but uses it in the widget's id, so two lines with
                // equal text remain separate rows.
                const std::string label = line.Text + "##" + std::to_string(i);
                if (ImGui::Selectable(label.c_str(), isSelected)) {
                    // Left Ctrl on an unselected line adds it to the group; any other click clears
                    // the group. mSelectedId then becomes this line, or -1 if it was already
                    // selected, so clicking a selected line deselects it.
                    if (ImGui::IsKeyDown(ImGuiKey_LeftCtrl) && !isSelected) {
                        mSelectedEntries.push_back(i);
                    } else {
                        mSelectedEntries.clear();
                    }
                    mSelectedId = isSelected ? -1 : i;
                }
                ImGui::PopStyleColor();
                if (isSelected) {
                    ImGui::SetItemDefaultFocus();
                }
            }
        }
        ImGui::EndTable();
        // Follows new output only when the view is already at the bottom, so someone who has
        // scrolled up to read is not pulled down.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
            ImGui::SetScrollHereY(1.0f);
        }
    }
    ImGui::PopStyleColor();
    ImGui::EndChild();

    // The command line belongs to "Console" alone; other channels leave the footer space empty.
    if (mCurrentChannel == "Console") {
        auto runBuffer = [this]() {
            // Empty input and input that starts with a space are not run.
            if (mInputBuffer[0] != '\0' && mInputBuffer[0] != ' ') {
                RunCommandLine(std::string(mInputBuffer));
            }
        };
        // The field ends 53 pixels before the right edge, leaving room for the Submit button
        // placed 50 pixels from it.
        ImGui::PushItemWidth(-53);
        const float cursorY = ImGui::GetCursorPosY();
        const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue |
                                          ImGuiInputTextFlags_CallbackCompletion |
                                          ImGuiInputTextFlags_CallbackHistory | ImGuiInputTextFlags_CallbackEdit;
        // Returns true on Enter, not on each edit. Edits, history keys and completion arrive
        // through the callback during this call.
        if (ImGui::InputTextWithHint("##CMDInput", ">", mInputBuffer, kBufferSize, flags, CommandInputCallback,
                                     this)) {
            runBuffer();
            mInputBuffer[0] = '\0';
            focusInput = true;
        }
        // Focus goes back to the field after Enter or a chosen completion row.
        if (focusInput) {
            // The -1 means the widget just submitted, so nothing may be drawn between the input
            // field and this call.
            ImGui::SetKeyboardFocusHere(-1);
        }
        if (mCmdHint != "None" && ImGui::IsItemFocused()) {
            // Puts the hint above the field by the distance from the field to the window's bottom.
            // With pos.y 100, size.y 400 and cursorY 370, the field starts at 470 and the hint at
            // 440.
            ImGui::SetNextWindowPos(ImVec2(pos.x, pos.y + size.y - 2.0f * (size.y - cursorY)));
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
            ImGui::TextUnformatted(mCmdHint.c_str());
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
        ImGui::SameLine();
        ImGui::SetCursorPosX(ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX() - 50);
        // The focusInput test keeps a frame that already handled Enter or a chosen completion from
        // also submitting.
        if (ImGui::Button("Submit") && !focusInput && mInputBuffer[0] != '\0' && mInputBuffer[0] != ' ') {
            runBuffer();
            mInputBuffer[0] = '\0';
        }
        ImGui::SetItemDefaultFocus();
        ImGui::PopItemWidth();
    }
}

}  // namespace Vev

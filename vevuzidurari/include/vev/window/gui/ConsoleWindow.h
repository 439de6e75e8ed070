#pragma once

// The developer console ("Console", bound to "gConsoleEnabled"): lines of text sorted into named
// channels, each coloured by its level (0 trace .. 6 off, the log levels), and a command line that
// runs through the console component. OnInit registers the built-in commands set, get, help,
// clear, unbind, bind and bind-toggle; the key bindings they make live here and fire from
// UpdateElement every frame, shown or not.
//
// While "gSinkEnabled" is not 0, every message of the program's log (see LogTap.h) is copied with
// its level into the channel "Logs": the log's worker queues it under a lock, and UpdateElement
// moves the queue into the channel on the main thread each frame. "Logs" keeps the newest
// kMaxLogLines lines; "Console" keeps every line.
//
// Every line that is run is kept in the history and echoed with "> "; echoed lines, command output
// and usage lines are text, never formats. Main thread only.

#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vev/utils/PrintfFormat.h"
#include "vev/window/gui/GuiWindow.h"

namespace Vev {

class Console;
struct ConsoleLogQueue;

struct ConsoleOutputLine {
    std::string Text;
    int32_t Priority = 2;
};

class ConsoleWindow : public GuiWindow {
  public:
    ConsoleWindow(std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<Window> window,
                  std::shared_ptr<Console> console, std::string visibilityConsoleVariable, const std::string& name,
                  ImVec2 originalSize, ImGuiWindowFlags windowFlags);
    ~ConsoleWindow() override;

    static constexpr size_t kMaxLogLines = 10000;

    // One formatted line at the end of a channel (made when new). A format vsnprintf rejects adds
    // nothing but an error line to "Console".
    void Append(const std::string& channel, int32_t priority, const char* fmt, ...) VEV_PRINTF_FORMAT(4, 5);
    void Append(const std::string& channel, int32_t priority, const char* fmt, va_list args);
    // The text as it stands.
    void AppendText(const std::string& channel, int32_t priority, const std::string& text);
    // To "Console" at level 2 (info) or 4 (error); the one-argument forms take plain text.
    void PrintInfo(const char* fmt, ...) VEV_PRINTF_FORMAT(2, 3);
    void PrintError(const char* fmt, ...) VEV_PRINTF_FORMAT(2, 3);
    void PrintInfo(const std::string& text);
    void PrintError(const std::string& text);

    // Runs one line as if typed: into the history, echoed, then run and answered.
    virtual void RunCommandLine(const std::string& line);
    void ClearChannel(const std::string& channel);
    void ClearAllChannels();
    std::string GetCurrentChannel() const { return mCurrentChannel; }
    void ClearKeyBindings();

    static int CommandInputCallback(ImGuiInputTextCallbackData* data);
    // The callback's three events on the field's text. Tab fills the completion list; Up and Down
    // step through the history and give the field's new text; an edit sets the hint.
    void CompleteCommand(const std::string& text);
    std::string BrowseHistory(ImGuiKey key, bool* changed);
    void EditCommand(const std::string& text);
    // A completion row chosen: the field's new text.
    std::string ChooseCompletion(const std::string& candidate);

    // The log's tap: queues one message for "Logs" while "gSinkEnabled" was on at the last frame
    // (or at OnInit). Any thread; at most kMaxLogLines wait, the oldest giving way.
    void QueueLogLine(int32_t level, std::string_view text);

    // What tests and tools read.
    const std::vector<ConsoleOutputLine>& GetLines(const std::string& channel) { return mLog[channel]; }
    const std::vector<std::string>& GetHistory() const { return mHistory; }
    const std::map<int32_t, std::string>& GetKeyBindings() const { return mBindings; }
    const std::map<int32_t, std::string>& GetToggleBindings() const { return mBindingToggle; }
    const std::vector<std::string>& GetCompletions() const { return mAutoComplete; }
    bool IsCompletionOpen() const { return mOpenAutocomplete; }
    const std::string& GetHint() const { return mCmdHint; }
    int32_t GetSelectedLine() const { return mSelectedId; }
    const std::vector<int32_t>& GetExtraSelection() const { return mSelectedEntries; }
    void SetCurrentChannel(const std::string& channel) { mCurrentChannel = channel; }
    void SetLevelFilter(int32_t level) { mLevelFilter = level; }
    void SetFilter(const std::string& filter) { mFilter = filter; }
    // The rows shown under the filter and the level, as line indices of the current channel.
    std::vector<int32_t> VisibleLines();

  protected:
    void OnInit(const nlohmann::json& args) override;
    void DrawElement() override;
    void UpdateElement() override;

  private:
    // The named key whose name matches in any letter case; ImGuiKey_None when none does.
    static int32_t FindKey(const std::string& name);
    // The key named by a binding command's first argument. A line shorter than `words` answers
    // ImGuiKey_None with `status` 1 and `shortLine` added to the output; an unknown key name
    // answers ImGuiKey_None with `status` 0, since binding commands ignore keys that do not exist.
    static int32_t BindingKey(const std::vector<std::string>& args, size_t words, const char* shortLine,
                              std::string* output, int32_t& status);
    void RegisterCommands();
    void MoveQueuedLogLines();

    int32_t mSelectedId = -1;
    int32_t mHistoryIndex = -1;
    std::vector<int32_t> mSelectedEntries;
    std::string mFilter;
    std::string mCurrentChannel = "Console";
    bool mOpenAutocomplete = false;
    char* mInputBuffer = nullptr;
    char* mFilterBuffer = nullptr;
    std::string mCmdHint = "None";
    int32_t mLevelFilter = 0;
    std::map<int32_t, std::string> mBindings;
    std::map<int32_t, std::string> mBindingToggle;
    std::vector<std::string> mHistory;
    std::vector<std::string> mAutoComplete;
    std::map<std::string, std::vector<ConsoleOutputLine>> mLog;
    const std::vector<std::string> mLogChannels = {"Console", "Logs"};
    const std::vector<int32_t> mPriorityFilters = {6, 5, 4, 3, 2, 1, 0};
    const std::vector<ImVec4> mPriorityColours = {
        ImVec4(0.8f, 0.8f, 0.8f, 1.0f),   ImVec4(0.9f, 0.9f, 0.9f, 1.0f),  ImVec4(1.0f, 1.0f, 1.0f, 1.0f),
        ImVec4(1.0f, 0.875f, 0.125f, 1.0f), ImVec4(0.65f, 0.18f, 0.25f, 1.0f), ImVec4(0.95f, 0.11f, 0.25f, 1.0f),
        ImVec4(0.0f, 0.0f, 0.0f, 0.0f)};
    std::shared_ptr<Console> mConsole;
    // Shared with the log's tap, which may still run on the worker while the window goes.
    std::shared_ptr<ConsoleLogQueue> mLogQueue;
};

}  // namespace Vev

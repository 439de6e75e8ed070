/*
 * Keeps commands by name and runs typed lines against them: a line is split on spaces, its first
 * word picks the command, and the handler gets all the words, that name included, plus an optional
 * output string.
 */
#include "vev/debug/Console.h"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "vev/utils/StringHelper.h"

namespace Vev {

Console::Console() : Component("Console", nullptr) {}

Console::~Console() {
    SPDLOG_TRACE("destruct console");
}

void Console::OnInit(const nlohmann::json& args) {}

// The first registration of a name wins; a duplicate is logged and dropped.
void Console::AddCommand(const std::string& name, const ConsoleCommand& command) {
    if (mCommands.find(name) != mCommands.end()) {
        SPDLOG_WARN("Attempting to add command {} that already exists", name);
        return;
    }
    mCommands.emplace(name, command);
}

bool Console::HasCommand(const std::string& name) const {
    return mCommands.find(name) != mCommands.end();
}

// The reference points into the map, so changing it changes the stored command.
ConsoleCommand& Console::GetCommand(const std::string& name) {
    auto it = mCommands.find(name);
    if (it == mCommands.end()) {
        throw std::out_of_range("Command not found: " + name);
    }
    return it->second;
}

std::map<std::string, ConsoleCommand>& Console::GetCommands() {
    return mCommands;
}

// A required a and an optional b give "<a> [b] ", trailing space included.
std::string Console::BuildUsage(const ConsoleCommand& command) {
    std::string usage;
    for (const ConsoleCommandArgument& argument : command.arguments) {
        usage += Sprintf(argument.optional ? "[%s] " : "<%s> ", argument.info.c_str());
    }
    return usage;
}

std::string Console::BuildUsage(const std::string& name) {
    return BuildUsage(GetCommand(name));
}

// A line without words or with an unknown command returns 0, which a handler may return too.
int32_t Console::Run(const std::string& line, std::string* output) {
    const std::vector<std::string> words = SplitString(line, " ");
    if (words.empty()) {
        SPDLOG_INFO("Could not parse command: {}", line);
        return 0;
    }
    auto it = mCommands.find(words[0]);
    if (it == mCommands.end()) {
        SPDLOG_INFO("Command handler not found: {}", words[0]);
        return 0;
    }
    // Handlers receive a shared pointer, so the console itself must be held by one.
    auto self = std::static_pointer_cast<Console>(GetSharedSelfOrThrow());
    const int32_t result = it->second.handler(self, words, output);
    if (output != nullptr) {
        SPDLOG_INFO("Command \"{}\" returned {} with output: {}", line, result, *output);
    } else {
        SPDLOG_INFO("Command \"{}\" returned {}", line, result);
    }
    return result;
}

}  // namespace Vev

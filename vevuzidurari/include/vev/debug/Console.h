#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vev/core/Component.h"

namespace Vev {

class Console;

enum class ConsoleArgumentKind : int32_t {
    Text = 0,
    Number = 1,
};

struct ConsoleCommandArgument {
    std::string info;
    ConsoleArgumentKind kind = ConsoleArgumentKind::Text;
    bool optional = false;
};

// Runs a command: the console, every word of the line (the command name first) and an output text
// the handler may fill (or null). 0 is success, anything else an error code the caller shows.
using ConsoleCommandHandler =
    std::function<int32_t(std::shared_ptr<Console>, std::vector<std::string>, std::string*)>;

struct ConsoleCommand {
    ConsoleCommandHandler handler;
    std::string description;
    std::vector<ConsoleCommandArgument> arguments;
};

// The developer console: the commands by name and the runner of a typed command line. The console
// window registers the commands; this component only keeps and runs them.
class Console : public Component {
  public:
    Console();
    ~Console() override;

    void OnInit(const nlohmann::json& args) override;

    // Adds a copy of the entry; a name already present keeps its first entry (with a warning).
    void AddCommand(const std::string& name, const ConsoleCommand& command);
    bool HasCommand(const std::string& name) const;
    // Throws std::out_of_range "Command not found: <name>" when absent.
    ConsoleCommand& GetCommand(const std::string& name);
    std::map<std::string, ConsoleCommand>& GetCommands();

    // "<required> [optional] " for each argument in order; empty without arguments.
    std::string BuildUsage(const ConsoleCommand& command);
    std::string BuildUsage(const std::string& name);

    // Splits the line at single spaces and runs the command named by the first word. An unknown
    // command is logged and gives 0; the handler's exceptions reach the caller.
    int32_t Run(const std::string& line, std::string* output);

  private:
    std::map<std::string, ConsoleCommand> mCommands;
};

}  // namespace Vev

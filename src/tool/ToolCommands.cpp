#include "tool/ToolCommand.h"

namespace lumo::tool {

const std::vector<TToolCommand>& ToolCommands() {
    static const std::vector<TToolCommand> commands = {};
    return commands;
}

} // namespace lumo::tool

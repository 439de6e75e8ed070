/*
 * Every caller shares one editor object, and opening it only fills in the reason and reports
 * failure.
 */
#include "port/launcher/SaveEditorPending.h"

namespace Port {

SaveEditor& SaveEditor::Instance() {
    static SaveEditor editor;
    return editor;
}

bool SaveEditor::Open(const std::string&, const std::vector<GameBoySlot>&, int, std::string& error) {
    error = "the save editor is not part of this build yet";
    return false;
}

}  // namespace Port

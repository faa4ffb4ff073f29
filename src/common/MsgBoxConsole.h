#pragma once

#include "common/MsgBox.h"

namespace lumo {

// Messages for programs without windows: the text goes to stderr (a "\r" becomes a line
// break) and every question takes its default answer.
class TMsgBoxConsole : public TMsgBox {
public:
    int Show(const TMsgRequest& request) override;
};

} // namespace lumo

#pragma once

#include "common/MsgBox.h"

#include <QPointer>
#include <QWidget>

namespace lumo {

// Shows questions and notices as message dialogs with German buttons, centred on the
// main window. Questions carry the program name as caption, the plain notice the
// application title.
class TMsgBoxWin : public TMsgBox {
public:
    void SetMainWindow(QWidget* window) { FMainWindow = window; }
    int Show(const TMsgRequest& request) override;

    static QString ButtonText(int result);

private:
    QPointer<QWidget> FMainWindow;
};

} // namespace lumo

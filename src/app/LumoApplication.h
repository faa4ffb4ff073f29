#pragma once

#include <QApplication>

namespace lumo {

// The program's application object: an error that reaches the event loop is shown in a
// message box with its German text, and the program goes on.
class TLumoApplication : public QApplication {
    Q_OBJECT
public:
    TLumoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace lumo

#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace lumo {

// Turns the termination requests of the session (SIGTERM, SIGINT) into a Qt signal on
// the user-interface thread, so the program closes exactly as if the user closed it.
class TTerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TTerminationSignals(QObject* parent = nullptr);
    ~TTerminationSignals() override;

signals:
    void TerminationRequested();

private:
    void ReadSignal();
    std::unique_ptr<QSocketNotifier> FNotifier;
};

} // namespace lumo

#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace lumo {

// Starting other programs: the desktop's default application for a file, and programs
// found on the PATH or beside this one. None is waited for. The program uses one global
// instance; a test installs its own that records instead of starting.
class TProgramStarter {
public:
    virtual ~TProgramStarter();

    // Starts a program without waiting for it; false when it could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder = {});
    // Opens a file with the desktop's default application for its type.
    virtual bool OpenWithDefaultApplication(const QString& path);
    // The full path of a program on the PATH; empty when there is none.
    virtual QString FindOnPath(const QString& name);
};

TProgramStarter& Programs();
// Installs a starter and returns the one it replaces.
std::unique_ptr<TProgramStarter> SetPrograms(std::unique_ptr<TProgramStarter> starter);

} // namespace lumo

#include "platform/ProgramStarter.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace lumo {

namespace {

std::unique_ptr<TProgramStarter>& Global() {
    static std::unique_ptr<TProgramStarter> starter = std::make_unique<TProgramStarter>();
    return starter;
}

} // namespace

TProgramStarter::~TProgramStarter() = default;

bool TProgramStarter::StartDetached(const QString& program, const QStringList& arguments,
                                    const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

bool TProgramStarter::OpenWithDefaultApplication(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString TProgramStarter::FindOnPath(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

TProgramStarter& Programs() {
    return *Global();
}

std::unique_ptr<TProgramStarter> SetPrograms(std::unique_ptr<TProgramStarter> starter) {
    std::swap(Global(), starter);
    return starter;
}

} // namespace lumo

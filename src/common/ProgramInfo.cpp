#include "common/ProgramInfo.h"

#include "common/FileNames.h"
#include "common/Version.h"

#include <QFileInfo>

namespace lumo {

namespace {
TProgramInfo& Info() {
    static TProgramInfo info{QString(), QStringLiteral("brimlo"), QString(), BuiltVersionText()};
    return info;
}
} // namespace

const TProgramInfo& ProgramInfo() {
    return Info();
}

void InitProgramInfo(const QString& executablePath, const QString& versionText) {
    TProgramInfo& info = Info();
    const QFileInfo fi(executablePath);
    info.programFile = fi.absoluteFilePath();
    info.programName = fi.completeBaseName();
    info.programFolder = IncludeTrailingSeparator(fi.absolutePath());
    info.versionText = versionText.isEmpty() ? QStringLiteral("0.0") : versionText;
}

QString BuiltVersionText() {
    const QString v = QString::fromLatin1(kVersionText);
    return v.isEmpty() ? QStringLiteral("0.0") : v;
}

} // namespace lumo

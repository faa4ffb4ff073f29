#include "tool/ToolCommand.h"

#include <cstdio>

namespace lumo::tool {

void PrintLine(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void PrintError(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QByteArray bytes = t.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

int UsageError(const QString& text) {
    PrintError(text);
    PrintError(QStringLiteral("Hilfe: brimlo-tool --help"));
    return kExitUsage;
}

} // namespace lumo::tool

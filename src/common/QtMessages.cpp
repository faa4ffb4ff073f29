#include "common/QtMessages.h"

#include <cstdio>

namespace lumo {

Q_LOGGING_CATEGORY(lcLumo, "lumo")

namespace {

void FilterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool own = context.category && qstrcmp(context.category, "lumo") == 0;
    if (!own && type != QtCriticalMsg && type != QtFatalMsg)
        return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

void InstallQtMessageFilter() {
    qInstallMessageHandler(FilterQtMessage);
}

} // namespace lumo

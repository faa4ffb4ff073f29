#include "common/MsgBoxConsole.h"

#include <cstdio>

namespace lumo {

int TMsgBoxConsole::Show(const TMsgRequest& request) {
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
    return request.defaultButton;
}

} // namespace lumo

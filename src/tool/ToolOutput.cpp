#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "platform/FileIdentity.h"
#include "tool/ToolCommand.h"

#include <QFileInfo>
#include <algorithm>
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

namespace {

class TAnsweringMsgBox : public TMsgBox {
public:
    explicit TAnsweringMsgBox(int answer) : FAnswer(answer) {}
    int Show(const TMsgRequest& request) override {
        PrintError(request.text);
        const auto& b = request.buttons;
        return std::find(b.begin(), b.end(), FAnswer) != b.end() ? FAnswer : EscapeResult(request);
    }

private:
    int FAnswer;
};

} // namespace

TScopedAnswer::TScopedAnswer(int answer) : FPrevious(SetMsgBox(std::make_unique<TAnsweringMsgBox>(answer))) {}

TScopedAnswer::~TScopedAnswer() {
    SetMsgBox(std::move(FPrevious));
}

QString RefusedTarget(const QString& source, const QString& target, bool overwrite) {
    if (TFileIdentity::SameFile(source, target))
        return QStringLiteral("%1: Das Ziel ist die Quelldatei selbst; sie wird nicht überschrieben.")
            .arg(NativePath(target));
    if (QFileInfo::exists(target) && !overwrite)
        return QStringLiteral("%1: Die Datei gibt es schon; mit --overwrite wird sie ersetzt.")
            .arg(NativePath(target));
    return {};
}

} // namespace lumo::tool

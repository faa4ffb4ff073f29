#include "tool/ToolArgs.h"

namespace lumo::tool {

TToolArgs::TToolArgs(const QStringList& args, const std::set<QString>& valued,
                     const std::set<QString>& flags) {
    bool onlyPositional = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (onlyPositional || !a.startsWith(QLatin1String("--"))) {
            FPositional << a;
            continue;
        }
        if (a == u"--") {
            onlyPositional = true;
            continue;
        }
        QString name = a.mid(2);
        std::optional<QString> inlineValue;
        if (const qsizetype eq = name.indexOf(u'='); eq >= 0) {
            inlineValue = name.mid(eq + 1);
            name.truncate(eq);
        }
        if (valued.count(name)) {
            if (inlineValue) {
                FValues[name] = *inlineValue;
            } else if (i + 1 < args.size()) {
                FValues[name] = args[++i];
            } else {
                FError = QStringLiteral("Die Option --%1 braucht einen Wert.").arg(name);
                return;
            }
        } else if (flags.count(name) && !inlineValue) {
            FFlags.insert(name);
        } else {
            FError = QStringLiteral("Unbekannte Option: %1").arg(a);
            return;
        }
    }
}

std::optional<QString> TToolArgs::value(const QString& name) const {
    const auto it = FValues.find(name);
    if (it == FValues.end())
        return std::nullopt;
    return it->second;
}

std::optional<int> TToolArgs::jpegQuality() const {
    const auto q = value(QStringLiteral("quality"));
    if (!q)
        return 95;
    bool ok = false;
    const int quality = q->toInt(&ok);
    if (!ok || quality < 1 || quality > 100)
        return std::nullopt;
    return quality;
}

} // namespace lumo::tool

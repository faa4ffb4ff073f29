#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>

namespace lumo::tool {

// Options of a subcommand: "--name value" pairs, "--flag" switches and the plain arguments.
class TToolArgs {
public:
    // `valued` names the options that take a value, `flags` the switches. Unknown options
    // and a missing value make `error` non-empty.
    TToolArgs(const QStringList& args, const std::set<QString>& valued, const std::set<QString>& flags);

    std::optional<QString> value(const QString& name) const;
    // "--quality": the JPEG quality, 95 when not given; nothing when it is not a number from
    // 1 to 100 (kQualityUsage says so).
    std::optional<int> jpegQuality() const;
    bool flag(const QString& name) const { return FFlags.count(name) > 0; }
    const QStringList& positional() const { return FPositional; }
    const QString& error() const { return FError; }

private:
    std::map<QString, QString> FValues;
    std::set<QString> FFlags;
    QStringList FPositional;
    QString FError;
};

inline constexpr const char* kQualityUsage = "--quality erwartet eine Zahl von 1 bis 100.";

} // namespace lumo::tool

#include "search/TextRules.h"

#include "common/Arith.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/TextFile.h"

#include <QFile>
#include <QtNumeric>
#include <limits>

namespace lumo {

std::optional<int32_t> StringToInt32(QStringView t) {
    qsizetype i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < t.size() && (t[i] == u'$' || t[i] == u'x' || t[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size())
        return std::nullopt;
    uint64_t value = 0;
    for (; i < t.size(); ++i) {
        const int d = DigitValue(t[i].unicode(), base);
        if (d < 0)
            return std::nullopt;
        value = value * uint64_t(base) + uint64_t(d);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 16) {
        // Hexadecimal digits give the 32 bits as they are.
        const int32_t bits = int32_t(uint32_t(value));
        return negative ? int32_t(0u - uint32_t(bits)) : bits;
    }
    if (negative) {
        if (value > uint64_t(std::numeric_limits<int32_t>::max()) + 1)
            return std::nullopt;
        return int32_t(-int64_t(value));
    }
    if (value > uint64_t(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return int32_t(value);
}

namespace {

// Position of the "(" opening the trailing group, or -1.
qsizetype TrailingGroupStart(const QString& v) {
    if (!v.endsWith(u')'))
        return -1;
    int depth = 1;
    for (qsizetype i = v.size() - 2; i >= 0; --i) {
        if (v[i] == u')')
            ++depth;
        else if (v[i] == u'(' && --depth == 0)
            return i;
    }
    return -1;
}

} // namespace

QString UnParenText(const QString& value) {
    qsizetype open = TrailingGroupStart(value);
    if (open < 0)
        return value;
    if (open > 0 && value[open - 1] == u' ')
        --open;
    return value.left(open);
}

QString ParenText(const QString& value) {
    const qsizetype open = TrailingGroupStart(value);
    if (open < 0)
        return {};
    qsizetype start = open + 1;
    while (start < value.size() - 1 && value[start] == u' ')
        ++start;
    return value.mid(start, value.size() - 1 - start);
}

QStringList ReadListFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ELumoError(QStringLiteral("Die Listendatei \"%1\" kann nicht gelesen werden: %2")
                             .arg(NativePath(fileName), f.errorString()));
    return SplitTextLines(DecodeTextBytes(f.readAll()));
}

int32_t CheckedAdd(int32_t a, int32_t b) {
    int32_t r;
    if (qAddOverflow(a, b, &r))
        throw ELumoError(QStringLiteral("Ganzzahlüberlauf"));
    return r;
}

int32_t CheckedSub(int32_t a, int32_t b) {
    int32_t r;
    if (qSubOverflow(a, b, &r))
        throw ELumoError(QStringLiteral("Ganzzahlüberlauf"));
    return r;
}

int32_t CheckedMul(int32_t a, int32_t b) {
    int32_t r;
    if (qMulOverflow(a, b, &r))
        throw ELumoError(QStringLiteral("Ganzzahlüberlauf"));
    return r;
}

int32_t CheckedDiv(int32_t a, int32_t b) {
    if (b == 0)
        throw ELumoError(QStringLiteral("Division durch Null"));
    if (a == std::numeric_limits<int32_t>::min() && b == -1)
        throw ELumoError(QStringLiteral("Ganzzahlüberlauf"));
    return a / b;
}

} // namespace lumo

#include "common/FileNames.h"

#include <QCollator>
#include <QDir>
#include <algorithm>

namespace lumo {

namespace {

inline char16_t FoldAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

QCollator& NameCollator() {
    // QCollator is not safe to share between threads; each thread keeps its own.
    thread_local QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

} // namespace

int CompareFileNames(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = FoldAscii(a[i].unicode());
        const char16_t cb = FoldAscii(b[i].unicode());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameFileName(QStringView a, QStringView b) {
    return a.size() == b.size() && CompareFileNames(a, b) == 0;
}

int LocaleCompareNames(const QString& a, const QString& b) {
    const int c = NameCollator().compare(a, b);
    if (c != 0)
        return c;
    return QString::compare(a, b, Qt::CaseSensitive);
}

void SortNamesForDisplay(QStringList& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return LocaleCompareNames(a, b) < 0; });
}

bool IsPathSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

QString IncludeTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || IsPathSeparator(folder.back()))
        return folder;
    return folder + u'/';
}

QString ExcludeTrailingSeparator(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && IsPathSeparator(f.back()))
        f.chop(1);
    return f;
}

QString ExtractFilePath(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathSeparator(path[i]))
            return path.left(i + 1);
    return {};
}

QString ExtractFileName(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathSeparator(path[i]))
            return path.mid(i + 1);
    return path;
}

QString ExtractFileExt(const QString& path) {
    const QString name = ExtractFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString ChangeFileExt(const QString& path, const QString& ext) {
    const QString name = ExtractFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot < 0 ? path : path.left(path.size() - name.size() + dot);
    return stem + ext;
}

QString NativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString ParentFolder(const QString& folder) {
    if (folder.size() < 2)
        return {};
    const qsizetype prev = folder.lastIndexOf(u'/', folder.size() - 2);
    return prev < 0 ? QString() : folder.left(prev + 1);
}

bool PathStartsWith(QStringView path, QStringView folder) {
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    return path.startsWith(folder, Qt::CaseInsensitive);
#else
    return path.startsWith(folder, Qt::CaseSensitive);
#endif
}

} // namespace lumo

#pragma once

#include <QString>
#include <QStringList>

namespace lumo {

// File names compare ignoring the case of ASCII letters; nothing else is folded.
int CompareFileNames(QStringView a, QStringView b);
bool SameFileName(QStringView a, QStringView b);

// Order for lists shown to the user: the locale's collation ignoring case. Names that
// differ only in case get a stable order between them, so neither is ever dropped.
int LocaleCompareNames(const QString& a, const QString& b);
void SortNamesForDisplay(QStringList& names);

// Path pieces. Both '/' and '\\' count as separators when splitting; composed paths use '/'
// (Qt's form, the platform separator here); NativePath() converts for display and storage.
bool IsPathSeparator(QChar c);
QString IncludeTrailingSeparator(const QString& folder);
QString ExcludeTrailingSeparator(const QString& folder);
QString ExtractFilePath(const QString& path); // folder with trailing separator
QString ExtractFileName(const QString& path);
QString ExtractFileExt(const QString& path); // with the dot, as written
QString ChangeFileExt(const QString& path, const QString& ext);
QString NativePath(const QString& path);
// The folder above `folder` (both ending with a separator); empty at the top.
QString ParentFolder(const QString& folder);

// Whether `path` lies in `folder` (which ends with a separator), comparing as the file
// system does: ignoring case where it does, exactly where names differ by case.
bool PathStartsWith(QStringView path, QStringView folder);

} // namespace lumo

#include "albums/AlbumPaths.h"

#include "common/FileNames.h"

#include <QDir>

namespace lumo {

namespace {

bool IsFullPathLine(const QString& line) {
    if (line.startsWith(u'/') || line.startsWith(u'\\'))
        return true;
    return line.size() >= 2 && line[1] == u':' && line[0].isLetter() && line[0].unicode() < 128;
}

} // namespace

QString RelativePicturePath(const QString& base, const QString& path) {
    QString b = IncludeTrailingSeparator(QDir::fromNativeSeparators(base));
    const QString p = QDir::fromNativeSeparators(path);
    QString ups;
    while (!b.isEmpty()) {
        if (PathStartsWith(p, b)) {
            const QString line = QDir::toNativeSeparators(ups + p.mid(b.size()));
            // Only a line that reads back as this picture will do; otherwise (a backslash
            // or drive-like colon inside a name, a blank name) the full path is written.
            if (!line.trimmed().isEmpty() && !line.startsWith(u'\x02') &&
                ResolvePicturePath(base, line) == QDir::cleanPath(p))
                return line;
            break;
        }
        b = ParentFolder(b);
        ups += QLatin1String("../");
    }
    return QDir::toNativeSeparators(p);
}

QString ResolvePicturePath(const QString& base, const QString& line) {
    if (IsFullPathLine(line)) {
        // On a system without drives, a drive or network path was written on another system:
        // its backslashes and ".." are not this system's, so cleaning it here would turn it
        // into a relative path that reads back as another picture. It is kept as written.
        if (QDir::separator() == u'/' && !line.startsWith(u'/'))
            return line;
        return QDir::cleanPath(QDir::fromNativeSeparators(line));
    }
    QString rest = line;
    rest.replace(u'\\', u'/');
    QString b = IncludeTrailingSeparator(QDir::fromNativeSeparators(base));
    while (rest.startsWith(QLatin1String("../"))) {
        rest.remove(0, 3);
        const QString up = ParentFolder(b);
        if (!up.isEmpty())
            b = up;
    }
    return QDir::cleanPath(b + rest);
}

} // namespace lumo

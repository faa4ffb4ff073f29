#include "metadata/KeywordLists.h"

#include "common/AtomicFile.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/FolderWalk.h"
#include "common/TextFile.h"
#include "common/Texts.h"
#include "metadata/ExifCollection.h"
#include "metadata/MetadataCache.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace lumo {

QString KeywordListPath(const QString& albumFolder) {
    return IncludeTrailingSeparator(albumFolder) + QStringLiteral("keywords.txt");
}

QString SubjectListPath(const QString& albumFolder) {
    return IncludeTrailingSeparator(albumFolder) + QStringLiteral("subjects.txt");
}

std::optional<QStringList> ReadKeywordList(const QString& albumFolder) {
    QFile f(KeywordListPath(albumFolder));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return SplitTextLines(QString::fromUtf8(bytes));
}

QStringList SplitKeywords(const QString& value) {
    QStringList parts;
    QString v = value;
    // A line break in the cache value (keywords kept in the description) parts keywords too.
    v.replace(QChar(0x0005), u';');
    qsizetype start = 0;
    while (start <= v.size()) {
        qsizetype end = v.indexOf(u';', start);
        if (end < 0)
            end = v.size();
        const QString part = v.mid(start, end - start);
        if (!part.isEmpty())
            parts << part;
        start = end + 1;
        if (start < v.size() && v[start] == u' ')
            ++start;
    }
    return parts;
}

QStringList KeywordSet(const QStringList& values) {
    QStringList set;
    QSet<QString> seen;
    for (const QString& v : values) {
        const QString folded = v.toCaseFolded();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        set << v;
    }
    // The program speaks German: "Äpfel" sorts beside "Apfel", not after "Zoo".
    QCollator collator(GermanLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(set.begin(), set.end(), [&collator](const QString& a, const QString& b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return set;
}

QByteArray EncodeKeywordFile(const QStringList& lines) {
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

void CollectKeywordLists(const QString& albumFolder,
                         const std::function<void(const QString& folder)>& onFolder) {
    QStringList keywords;
    QStringList subjects;
    TFolderWalk walk(albumFolder);
    while (const auto folder = walk.Next()) {
        if (onFolder)
            onFolder(*folder);
        std::unique_ptr<TExifCollection> collection;
        if (!QFileInfo::exists(TExifCollection::FileNameFor(*folder)) &&
            !QFileInfo::exists(MirrorPath(TExifCollection::FileNameFor(*folder)))) {
            collection = BuildFolderCache(*folder);
        } else {
            auto lock = LockCacheFile(*folder);
            collection = std::make_unique<TExifCollection>(*folder, &TIni::IgnoreOnErrorEncoding);
        }
        for (int i = 0; i < collection->Count(); ++i) {
            const TIniSection& entry = collection->getsections(i);
            keywords << SplitKeywords(entry.getString(u"K"));
            const QString subject = entry.getString(u"S");
            if (!subject.isEmpty())
                subjects << subject;
        }
    }
    for (const auto& [path, lines] : {std::pair{KeywordListPath(albumFolder), KeywordSet(keywords)},
                                      std::pair{SubjectListPath(albumFolder), KeywordSet(subjects)}}) {
        QString error;
        if (!WriteFileAtomically(path, EncodeKeywordFile(lines), &error))
            throw ELumoError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                 .arg(NativePath(path), error));
    }
}

} // namespace lumo

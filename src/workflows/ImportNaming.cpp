/*
 * Plans the target name of each imported photo. ImportDateName derives a name from the capture
 * date or modification time. PlanImportNames walks the photos in order and resolves clashes
 * through TNameSet lookups and WithAddition. Three name sets are kept through the run: the
 * target's earlier names, the names given so far, and both together.
 */
#include "workflows/ImportNaming.h"

#include "common/FileNames.h"
#include "metadata/ExifFile.h"

#include <QFileInfo>
#include <QSet>

namespace lumo {

namespace {

// Names compared as the import compares them: ASCII letters folded.
class TNameSet {
public:
    explicit TNameSet(const QStringList& names) {
        for (const QString& n : names)
            Add(n);
    }
    bool Contains(const QString& name) const { return FNames.contains(Fold(name)); }
    void Add(const QString& name) { FNames.insert(Fold(name)); }

private:
    // Only A to Z are folded, so letters beyond ASCII, such as Ä and ä, stay distinct.
    static QString Fold(const QString& name) {
        QString f = name;
        for (QChar& c : f)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        return f;
    }
    QSet<QString> FNames;
};

QString WithAddition(const QString& name, const QString& addition, const TNameSet& used) {
    const QString ext = ExtractFileExt(name);
    const QString base = name.left(name.size() - ext.size());
    // Example: "a.JPG" with addition "x" tries "a_x.JPG", then "a_001.JPG", "a_002.JPG" and so on;
    // an empty addition starts with the counter.
    const QString s = addition.isEmpty() ? QStringLiteral("#") : addition;
    if (!s.startsWith(u'#')) {
        const QString candidate = base + u'_' + s + ext;
        if (!used.Contains(candidate))
            return candidate;
    }
    for (int i = 1;; ++i) {
        // The number is padded to three digits; past 999 it simply grows, as in "a_1000.JPG".
        const QString candidate = base + u'_' + QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')) + ext;
        if (!used.Contains(candidate))
            return candidate;
    }
}

} // namespace

QString ImportDateName(const QString& path) {
    const QString ext = ExtractFileExt(path);
    if (const QString date = ExifDateText(path, ds_Original, false); !date.isEmpty())
        return date + ext;
    // An invalid modification time, as for a missing file, falls back to the file's own name.
    if (const QDateTime time = QFileInfo(path).lastModified(); time.isValid())
        return time.toString(QStringLiteral("yyMMdd_HHmmss")) + ext;
    return ExtractFileName(path);
}

std::vector<TImportItem> PlanImportNames(const QString& sourceFolder, const QStringList& picts,
                                         const QStringList& taken, const TImportNaming& naming,
                                         const std::function<bool()>& stopped) {
    std::vector<TImportItem> items;
    const QString folder = IncludeTrailingSeparator(sourceFolder);
    const TNameSet before(taken); // what the target held before the import
    TNameSet given({});           // the names given to earlier photos of this import
    TNameSet used(taken);         // both
    for (const QString& name : picts) {
        if (stopped && stopped())
            break;
        if (!naming.rename) {
            items.push_back({name, name});
            continue;
        }
        QString target = ImportDateName(folder + name);
        // Skip concerns only names the target held before; a clash with this import's own names
        // goes to the branch below.
        if (before.Contains(target) && naming.taken == tk_Skip)
            continue;
        if (given.Contains(target)) {
            // Photos of one import never replace each other. "Overwrite" may still replace
            // what was there before, so that importing a card again gives the same names.
            target = WithAddition(target, naming.addition, naming.taken == tk_Overwrite ? given : used);
        } else if (before.Contains(target) && naming.taken == tk_Addition) {
            target = WithAddition(target, naming.addition, used);
        }
        given.Add(target);
        used.Add(target);
        items.push_back({name, target});
    }
    return items;
}

} // namespace lumo

#include "search/PictureSearch.h"

#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/Texts.h"
#include "metadata/MetadataLines.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "search/FolderSearch.h"
#include "search/SectEU.h"
#include "settings/IniSection.h"

namespace lumo {

bool FindPicturesByCondition(const QString& condition, QStringList& list, const QString& folder,
                             const TSearchProgress& progress) {
    TCompiledCondition compiled = CompileCondition(condition, PictureSearchEnvironment());
    if (!compiled.root || !compiled.error.isEmpty()) {
        MsgBox().ErrInfo(compiled.error);
        return false;
    }
    QStringList candidates;
    if (folder.isEmpty())
        candidates = list;
    list = SearchPictures(condition, *compiled.root, candidates, folder, progress);
    return true;
}

QStringList SearchPictures(const QString& condition, TOperand& compiled, const QStringList& candidates,
                           const QString& folder, const TSearchProgress& progress) {
    if (!folder.isEmpty())
        return SearchFolderTree(condition, compiled, folder, progress);
    QStringList matches;
    QString lastFolder;
    for (const QString& path : candidates) {
        if (progress) {
            const QString pictureFolder = ExtractFilePath(path);
            if (pictureFolder != lastFolder) {
                lastFolder = pictureFolder;
                if (!progress(pictureFolder))
                    break;
            }
        }
        if (PictureMatches(compiled, path))
            matches << path;
    }
    return matches;
}

bool PictureMatches(TOperand& condition, const QString& path) {
    TSectEU sect;
    sect.SetName(path);
    TIniSection section;
    section.SetKWSectionLines(ReadPictureMetadataLines(path));
    sect.setSection(&section);
    condition.evaluate(sect);
    return condition.boolValue();
}

const std::vector<TSearchFieldChoice>& SearchFieldChoices() {
    static const std::vector<TSearchFieldChoice> choices = {
        {QStringLiteral("allen Feldern"), QStringLiteral("__")},
        {QStringLiteral("T + S + K + B + C"),
         QStringLiteral("T & \" \" & S & \" \" & D & \" \" & C & \" \" & K")},
        {QStringLiteral("T + S + B + C"), QStringLiteral("T & \" \" & S & \" \" & D & \" \" & C")},
        {QStringLiteral("K= Keywords, \"Markierungen\""), QStringLiteral("K")},
        {QStringLiteral("A= Autor"), QStringLiteral("A")},
        {QStringLiteral("T= Titel"), QStringLiteral("T")},
        {QStringLiteral("S= Subject"), QStringLiteral("S")},
        {QStringLiteral("B= Beschreibung"), QStringLiteral("D")},
        {QStringLiteral("C= Kommentar"), QStringLiteral("C")},
        {QStringLiteral("F= Dateiname des Bildes"), QStringLiteral("F")},
        {QStringLiteral("M= Maker: Modell"), QStringLiteral("M")},
        {QStringLiteral("DO=Datum, original als jjjjmmtt"), QStringLiteral("DO")},
    };
    return choices;
}

QString MinRatingCondition(int minRating) {
    if (minRating < 1 || minRating > 5)
        return {};
    return QStringLiteral(" and R>=") + QString::number(minRating);
}

QString BuildSearchCondition(const QString& text, const QString& fieldExpression, bool ignoreCase,
                             int minRating) {
    QString t = text;
    QString fields = fieldExpression.isEmpty() ? QStringLiteral("__") : fieldExpression;
    if (ignoreCase) {
        t = GermanLocale().toUpper(t);
        fields = u'(' + fields + QStringLiteral(").ToUpper");
    }
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + QStringLiteral("' in ") + fields + MinRatingCondition(minRating);
}

} // namespace lumo

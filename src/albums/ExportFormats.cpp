/*
 * Supplies the fixed format list of the export dialog, parses the dialog's size edits and picks
 * the pictures an export covers; the three functions share no state.
 */
#include "albums/ExportFormats.h"

#include "albums/ClassAList.h"
#include "catalogue/PicList.h"

namespace lumo {

// The list is built once on the first call; its indexes are what kExportUnchanged, kExportUserBox
// and the saved format setting refer to.
const std::vector<TExportFormat>& ExportFormats() {
    static const std::vector<TExportFormat> formats = {
        {QStringLiteral("unverändert"), {}},
        {QStringLiteral("für 1920 x 1080 optimieren (Full HD)"), {1920, 1080}},
        {QStringLiteral("für 1600 x 1200 optimiert"), {1600, 1200}},
        {QStringLiteral("max. 2400 x 1800"), {2400, 1800}},
        {QStringLiteral("max. 800 x 600"), {800, 600}},
        {QStringLiteral("nutzerspezifische Vorgabe"), {}},
    };
    return formats;
}

// Example: "  -12" keeps "-12" and gives −12; "12 " fails at the trailing blank, "+" alone fails
// because no digit follows, and a number too large for int fails in toInt.
std::optional<int> ParseSizeEdit(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    QString number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        number += text[i++];
    const qsizetype digits = i;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        number += text[i];
    }
    if (i == digits)
        return std::nullopt;
    bool ok = false;
    const int value = number.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QStringList PicturesToExport(const TPicList& list, const TClassAList& classA, bool wholeFolder) {
    QStringList pictures;
    for (int i = 0; i < list.Count(); ++i) {
        const QString& path = list.Pictures(i).FFileName;
        if (wholeFolder || classA.isClassA(path))
            pictures << path;
    }
    return pictures;
}

} // namespace lumo

#include "albums/ClassAList.h"

#include "catalogue/PicList.h"
#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/DialogService.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/TextFile.h"
#include "settings/FolderSettings.h"
#include "settings/SettingsKeys.h"

#include <QFile>
#include <QFileInfo>

namespace lumo {

namespace {

const QString kNoList = QString::fromLatin1(keys::kNoClassAList);

bool LessCaseless(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

int TClassAList::Find(const QString& name, bool* found) const {
    const auto it = std::lower_bound(FNames.begin(), FNames.end(), name, LessCaseless);
    *found = it != FNames.end() && it->compare(name, Qt::CaseInsensitive) == 0;
    return int(it - FNames.begin());
}

bool TClassAList::LoadClassAList(const QString& folder, TFolderSettings& settings) {
    FNames.clear();
    FUtf8 = false;
    QString name;
    // Without a chosen list the user may choose one now, as often as it takes.
    while ((name = settings.ClassAListName()) == kNoList) {
        if (MsgBox().YesNo(QStringLiteral("keine ClassA-Liste ausgewählt in \r") + NativePath(folder)) !=
            mr_Yes)
            return false;
        // Cancelling the file dialog means "not now".
        if (!SelectOtherList(folder, settings))
            return false;
    }
    const QString path = IncludeTrailingSeparator(folder) + name;
    if (!QFileInfo::exists(path))
        return false;
    QFile f(path);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    const QStringList lines = SplitTextLines(DecodeTextBytes(bytes));
    if (lines.isEmpty() || lines.front() != kIdentification) {
        MsgBox().Info(QStringLiteral("fehlerhafte Bilderauswahlliste\r") + NativePath(path) +
                      QStringLiteral("\r\rBitte korrigieren oder löschen."));
        settings.SetClassAListName(kNoList);
        return false;
    }
    FUtf8 = bytes.startsWith("\xEF\xBB\xBF");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        bool found = false;
        const int at = Find(lines[i], &found);
        if (!lines[i].isEmpty() && !found)
            FNames.insert(at, lines[i]);
    }
    return true;
}

void TClassAList::SaveClassAList(const QString& folder, TFolderSettings& settings) {
    const QString name = settings.ClassAListName();
    if (name == kNoList) {
        MsgBox().Info(QStringLiteral("keine ClassA-Liste ausgewählt in \r") + NativePath(folder));
        return;
    }
    const QStringList lines = QStringList{kIdentification} + FNames;
    QByteArray bytes = EncodeTextLines(lines);
    if (FUtf8 && !bytes.startsWith("\xEF\xBB\xBF")) {
        QString text;
        for (const QString& line : lines)
            text += line + QLatin1String("\r\n");
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    }
    if (!WriteFileAtomically(IncludeTrailingSeparator(folder) + name, bytes))
        MsgBox().Notice(QStringLiteral("Im aktuellen Ordner kann nicht geschrieben werden,\rsodass keine "
                                       "Auswahlmarkierung gesetzt werden kann."));
}

bool TClassAList::isClassA(const QString& fn) const {
    bool found = false;
    Find(ExtractFileName(fn), &found);
    return found;
}

bool TClassAList::Toggle(const QString& fn) {
    const QString name = ExtractFileName(fn);
    bool found = false;
    const int at = Find(name, &found);
    if (found)
        FNames.removeAt(at);
    else
        FNames.insert(at, name);
    return !found;
}

int TClassAList::NextClassAIndex(const TPicList& list, int index) const {
    for (int i = std::max(0, index); i < list.Count(); ++i)
        if (isClassA(list.Pictures(i).FFileName))
            return i;
    return list.Count();
}

bool TClassAList::SelectOtherList(const QString& folder, TFolderSettings& settings) {
    const auto picked = Dialogs().OpenOrNewFile(QStringLiteral("andere 1A-Auswahl verwenden"), folder,
                                                QStringLiteral("Bilderauswahl (*.1A);;*.txt (*.txt)"));
    if (!picked)
        return false;
    const QString name = ExtractFileName(*picked);
    if (QFileInfo::exists(*picked)) {
        settings.SetClassAListName(name);
        LoadClassAList(folder, settings);
        return true;
    }
    if (MsgBox().YesNo(NativePath(*picked) + QStringLiteral("\rexistiert nicht, neu anlegen?")) != mr_Yes)
        return false;
    settings.SetClassAListName(name);
    if (MsgBox().YesNo(QStringLiteral("Alle momentan ausgewählten übernehmen?\r\rNein: neue Datei enthält "
                                      "zunächst die leere Auswahl.")) != mr_Yes)
        FNames.clear();
    SaveClassAList(folder, settings);
    return true;
}

void TClassAList::StartNewList() {
    MsgBox().Notice(QStringLiteral(
        "unfertig, verwende ersatzweise \"andere 1A-Auswahl verwenden\" mit bisher unbenutztem Dateinamen"));
}

} // namespace lumo

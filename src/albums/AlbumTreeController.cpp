#include "albums/AlbumTreeController.h"

#include "albums/AlbumTree.h"
#include "common/DialogService.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/TextFile.h"
#include "settings/Setting.h"

#include <QDir>

namespace lumo {

TAlbumTreeController::TAlbumTreeController(TAlbumTree& tree, QObject* parent)
    : QObject(parent), FTree(tree) {}

namespace {

TAlbumMenuItem Separator() {
    TAlbumMenuItem item;
    item.separator = true;
    return item;
}

} // namespace

std::vector<TAlbumMenuItem> TAlbumTreeController::DoPopup() const {
    if (FTree.checking())
        return {};
    const TAlbumNode* popUp = FTree.PopUpNode();
    const bool shown = !FShownPicture.isEmpty();
    const bool inAlbum = shown && popUp && popUp->InAlbum(FShownPicture);
    auto item = [](TAlbumCommand c, const char* text, int icon, bool enabled) {
        return TAlbumMenuItem{false, c, QString::fromUtf8(text), icon, enabled};
    };
    return {
        item(TAlbumCommand::AddPicture, "Bild zu diesem Album hinzufügen", 7, shown && popUp && !inAlbum),
        item(TAlbumCommand::RemovePicture, "Bild aus diesem Album entfernen", 6, inAlbum),
        Separator(),
        item(TAlbumCommand::NewChild, "neuer Unterordner", 0, true),
        item(TAlbumCommand::NewSibling, "neuer Nachbarordner", 1, popUp),
        item(TAlbumCommand::Remove, "Ordner entfernen", 5, popUp),
        item(TAlbumCommand::Rename, "Ordner umbenennen", 8, popUp),
        item(TAlbumCommand::Sort, "alphabetisch sortieren", 4, true),
        Separator(),
        item(TAlbumCommand::Export, "Exportieren", 2, popUp && FExport),
        item(TAlbumCommand::Import, "Importieren", 3, popUp),
    };
}

void TAlbumTreeController::Execute(TAlbumCommand command) {
    if (FTree.checking())
        return;
    switch (command) {
    case TAlbumCommand::AddPicture:
        FTree.AddToAlbum(FShownPicture);
        break;
    case TAlbumCommand::RemovePicture:
        FTree.RemoveFromAlbum(FShownPicture);
        break;
    case TAlbumCommand::NewChild:
        NewSubAlbum();
        break;
    case TAlbumCommand::NewSibling:
        NewSiblingAlbum();
        break;
    case TAlbumCommand::Remove:
        RemoveSelectedAlbum();
        break;
    case TAlbumCommand::Rename:
        RenamePopUpAlbum();
        break;
    case TAlbumCommand::Sort:
        SortAlbums();
        break;
    case TAlbumCommand::Export:
        if (FExport && FTree.PopUpNode())
            FExport(FTree.PopUpNode());
        break;
    case TAlbumCommand::Import:
        ImportIntoSelectedAlbum();
        break;
    }
}

bool TAlbumTreeController::ChooseFirstAlbumFolder() {
    if (MsgBox().NoYes(QStringLiteral(
            "In der Baumansicht der Ordner (linke Leiste) muss jetzt\rderjenige Ordner eingestellt sein, der "
            "(zusammen mit all\rseinen Unterordnern) alle Ihre zu verwaltenden Bilder enthält.\r\rWenn das "
            "gerade "
            "nicht der Fall ist, antworten Sie mit \"Nein\",\rstellen dann diesen Ordner ein und versuchen "
            "es noch "
            "einmal.")) != mr_Yes)
        return false;
    const QString folder = FSelectedFolder ? FSelectedFolder() : QString();
    if (folder.isEmpty() || !QDir(folder).exists()) {
        MsgBox().Notice(
            QStringLiteral("Sie müssen in der Baumansicht der Ordner erst\rden Ordner einstellen, der "
                           "alle Ihre Bilder und\rBild-Unterordner enthält bzw. aufnehmen soll."));
        return false;
    }
    const QString base = IncludeTrailingSeparator(QDir::fromNativeSeparators(folder));
    FTree.SetAlbumFolder(base);
    WriteSetting(keys::AlbumsDir, NativePath(base));
    emit AlbumFolderChosen(base);
    return true;
}

void TAlbumTreeController::NewSubAlbum() {
    if (FTree.checking())
        return;
    TAlbumNode* popUp = FTree.PopUpNode();
    if (!popUp && FTree.FileName().isEmpty() && !ChooseFirstAlbumFolder())
        return;
    TAlbumNode* node = FTree.AddAlbum(popUp, QStringLiteral("neu"));
    if (!node)
        return;
    if (popUp)
        FTree.SetExpanded(popUp, true);
    FTree.SetModified();
    FTree.EditName(node);
}

void TAlbumTreeController::NewSiblingAlbum() {
    TAlbumNode* popUp = FTree.PopUpNode();
    if (FTree.checking() || !popUp)
        return;
    if (TAlbumNode* node = FTree.InsertAlbumBefore(popUp, QStringLiteral("neu")))
        FTree.EditName(node);
}

QString TAlbumTreeController::RemoveQuestion(const TAlbumNode& node) {
    const int pictures = node.PictureCount();
    const int albums = node.Count();
    const QString picturePart = pictures > 0 ? QStringLiteral("%1 Bilder").arg(pictures) : QString();
    const QString albumPart = albums > 0 ? QStringLiteral("%1 Unterordner").arg(albums) : QString();
    const QString counts = pictures > 0 && albums > 0 ? albumPart + QStringLiteral(" und ") + picturePart
                                                      : albumPart + picturePart;
    return QStringLiteral("Der Ordner \"") + node.Text() + QStringLiteral("\" enthält  ") + counts +
           QStringLiteral(".\r\r") +
           QStringLiteral("Möchten Sie diesen Ordner dennoch einschließlich aller\r") +
           QStringLiteral("enthaltenen Bildverweise entfernen?\r\r") +
           QStringLiteral("(Die Bilder selbst bleiben jedenfalls erhalten.)");
}

void TAlbumTreeController::RemoveSelectedAlbum() {
    TAlbumNode* node = FTree.Selected();
    if (FTree.checking() || !node)
        return;
    if ((node->PictureCount() > 0 || node->HasChildren()) && MsgBox().NoYes(RemoveQuestion(*node)) != mr_Yes)
        return;
    FTree.DeleteAlbum(node);
}

void TAlbumTreeController::RenamePopUpAlbum() {
    if (!FTree.checking() && FTree.PopUpNode())
        FTree.EditName(FTree.PopUpNode());
}

void TAlbumTreeController::SortAlbums() {
    FTree.SortAlbums();
}

void TAlbumTreeController::ImportIntoSelectedAlbum() {
    if (FTree.checking() || !FTree.Selected())
        return;
    const auto file = Dialogs().OpenFile(QStringLiteral("Dateinamenliste importieren..."), FTree.AlbumDir(),
                                         FilterFromPairs(QStringLiteral("*.alb|*.alb|*.*|*.*")));
    if (!file)
        return;
    QString error;
    const auto lines = ReadTextFileLines(*file, &error);
    if (!lines) {
        MsgBox().ErrInfo(
            QStringLiteral("Die Datei\r%1\rkann nicht gelesen werden:\r%2").arg(NativePath(*file), error));
        return;
    }
    QStringList paths;
    for (const QString& line : *lines)
        paths << QDir::fromNativeSeparators(line);
    FTree.ImportFileList(paths);
}

} // namespace lumo

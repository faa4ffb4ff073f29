/*
 * Runs the file, folder and list dialogs a TFileDialogRequest asks for, choosing by its kind among
 * Qt's static file dialogs, a configured QFileDialog and a list dialog of its own. Every kind
 * collects its choice into one list, and no choice, a cancel or a call off the user-interface
 * thread gives nullopt, so callers never receive an empty list. Folder picks that must not create
 * folders or that show folder information go through a non-native dialog, because only that one
 * reports the highlighted folder as the user moves.
 */
#include "app/DialogServiceWin.h"

#include "common/FileNames.h"
#include "common/UiThread.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace lumo {

namespace {

// A list to choose one entry from; a double click chooses like OK.
std::optional<QString> ChooseFromList(QWidget* parent, const QString& title, const QStringList& entries) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* list = new QListWidget(&dialog);
    list->addItems(entries);
    // The first entry is preselected so OK chooses something; with no entries OK still ends in
    // nullopt through the currentItem check.
    if (!entries.isEmpty())
        list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(480, 360);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return std::nullopt;
    return list->currentItem()->text();
}

// A folder dialog of Qt's own (the platform's dialog tells nothing while the user moves
// around) that shows, below its list, what `folderInfo` says of the folder highlighted, and
// offers no button for new folders unless the request wants one.
std::optional<QString> PickFolderWithInfo(QWidget* parent, const TFileDialogRequest& request) {
    QFileDialog dialog(parent, request.title, request.startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog |
                      (request.createFolders ? QFileDialog::Options() : QFileDialog::ReadOnly));
    if (request.folderInfo) {
        auto* info = new QLabel(&dialog);
        info->setObjectName(QStringLiteral("FolderInfo"));
        info->setWordWrap(true);
        // The label is placed in a new row across all columns only when the dialog's layout is a
        // grid; otherwise it stays a child without a place in the layout.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(info, grid->rowCount(), 0, 1, grid->columnCount());
        const auto show = [&dialog, info, &request](const QString& path) {
            // An empty path falls back to the folder the dialog is in.
            const QString folder = path.isEmpty() ? dialog.directory().absolutePath() : path;
            if (QFileInfo(folder).isDir())
                info->setText(request.folderInfo(IncludeTrailingSeparator(folder)));
        };
        QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, show);
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, show);
        // Fills the label for the start folder before the user highlights anything.
        show(request.startFolder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

std::optional<QStringList> TDialogServiceWin::Run(const TFileDialogRequest& request) {
    if (!OnUiThread()) {
        // Dialogs belong to the user-interface thread; a worker asks through RunOnUiThread.
        // Refused here, the dialog counts as cancelled.
        Q_ASSERT_X(false, "TDialogServiceWin::Run", "file dialog asked for off the user-interface thread");
        return std::nullopt;
    }
    // Without the main window the active window becomes the parent.
    QWidget* parent = FMainWindow ? FMainWindow.data() : QApplication::activeWindow();
    QString start = request.startFolder;
    // A file name is joined to the start folder, so the dialog opens on it preselected.
    if (!request.fileName.isEmpty())
        start = IncludeTrailingSeparator(start) + request.fileName;
    QStringList result;
    switch (request.kind) {
    case TFileDialogKind::OpenFile: {
        const QString f = QFileDialog::getOpenFileName(parent, request.title, start, request.filters);
        if (!f.isEmpty())
            result << f;
        break;
    }
    case TFileDialogKind::OpenFiles:
        result = QFileDialog::getOpenFileNames(parent, request.title, start, request.filters);
        break;
    case TFileDialogKind::SaveFile: {
        const QString f = QFileDialog::getSaveFileName(parent, request.title, start, request.filters);
        if (!f.isEmpty())
            result << f;
        break;
    }
    case TFileDialogKind::OpenOrNewFile: {
        // An open dialog that takes a name typed for a file that does not exist yet.
        QFileDialog dialog(parent, request.title, start, request.filters);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            result << dialog.selectedFiles().front();
        break;
    }
    case TFileDialogKind::ChooseEntry:
        if (auto chosen = ChooseFromList(parent, request.title, request.entries))
            result << *chosen;
        break;
    case TFileDialogKind::PickFolder: {
        // Only a request that may create folders and wants no information uses the platform's
        // folder dialog.
        if (!request.createFolders || request.folderInfo) {
            if (auto chosen = PickFolderWithInfo(parent, request))
                result << *chosen;
            break;
        }
        const QString f = QFileDialog::getExistingDirectory(parent, request.title, start);
        if (!f.isEmpty())
            result << f;
        break;
    }
    }
    // An empty result, from a cancel or nothing chosen, becomes nullopt.
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace lumo

#include "app/DialogServiceWin.h"

#include "common/FileNames.h"

#include <QApplication>
#include <QFileDialog>

namespace lumo {

std::optional<QStringList> TDialogServiceWin::Run(const TFileDialogRequest& request) {
    QWidget* parent = FMainWindow ? FMainWindow.data() : QApplication::activeWindow();
    QString start = request.startFolder;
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
    case TFileDialogKind::PickFolder: {
        const QString f = QFileDialog::getExistingDirectory(parent, request.title, start);
        if (!f.isEmpty())
            result << f;
        break;
    }
    }
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace lumo

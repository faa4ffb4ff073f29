#include "browse/FolderTreeView.h"

#include "common/FileNames.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMouseEvent>

namespace lumo {

TFolderTreeView::TFolderTreeView(QWidget* parent) : QTreeView(parent), FModel(new QFileSystemModel(this)) {
    setObjectName(QStringLiteral("ShellTreeView1"));
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FModel->setReadOnly(false);
    FModel->setRootPath(QDir::rootPath());
    setModel(FModel);
    for (int column = 1; column < FModel->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setAcceptDrops(true);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!FSelecting && current.isValid())
            emit FolderSelected(SelectedPath());
    });
    connect(FModel, &QFileSystemModel::fileRenamed, this,
            [this](const QString& path, const QString& oldName, const QString& newName) {
                emit FolderRenamed(IncludeTrailingSeparator(path) + oldName,
                                   IncludeTrailingSeparator(path) + newName);
            });
}

QString TFolderTreeView::SelectedPath() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    const QString path = FModel->filePath(current);
    return path.isEmpty() ? QString() : IncludeTrailingSeparator(path);
}

bool TFolderTreeView::SelectPath(const QString& folder) {
    const QModelIndex index = FModel->index(ExcludeTrailingSeparator(QDir::fromNativeSeparators(folder)));
    if (!index.isValid())
        return false;
    FSelecting = true;
    setCurrentIndex(index);
    expand(index);
    scrollTo(index);
    FSelecting = false;
    return true;
}

void TFolderTreeView::RefreshFromRoot(const QString& folder) {
    FSelecting = true;
    collapseAll();
    // A fresh root makes the model read the folders again.
    FModel->setRootPath(QString());
    FModel->setRootPath(QDir::rootPath());
    collapseAll();
    FSelecting = false;
    SelectPath(folder);
    scrollTo(currentIndex(), QAbstractItemView::PositionAtTop);
}

QString TFolderTreeView::FolderAt(const QPoint& viewportPos) const {
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? IncludeTrailingSeparator(FModel->filePath(index)) : QString();
}

void TFolderTreeView::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    emit Clicked();
}

} // namespace lumo

#pragma once

#include "browse/NavigationLayout.h"

#include <QWidget>

class QHeaderView;
class QStandardItemModel;

namespace lumo {

// The navigation panel: a three-section header ("Ordner", the grid, "Alben") over the
// folder tree, the grid column and the album tree. The widths come from the main window's
// layout; the album column takes what is left of the panel.
class TNavigationPanel : public QWidget {
    Q_OBJECT
public:
    TNavigationPanel(QWidget* folderColumn, QWidget* gridColumn, QWidget* albumColumn,
                     QWidget* parent = nullptr);

    void SetGridHeaderText(const QString& text);
    QString GridHeaderText() const;
    void SetColumnWidths(int folder, int grid);
    // The columns as they are laid out now.
    TNavWidths Widths() const { return FWidths; }
    QHeaderView* Header() const { return FHeader; }

signals:
    // The user dragged a section's edge (0 folder, 1 grid, 2 albums) to the new width.
    void SectionDragged(int section, int width);
    void FolderHeaderClicked();
    void GridHeaderClicked();
    void AlbumHeaderClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout();
    void OnSectionResized(int section, int oldSize, int newSize);

    QWidget* FColumns[3];
    QHeaderView* FHeader;
    QStandardItemModel* FHeaderModel;
    int FFolder = 250;
    int FGrid = 2 * 106 + 16;
    TNavWidths FWidths;
    bool FApplying = false;
};

} // namespace lumo

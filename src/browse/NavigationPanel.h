#pragma once

#include "browse/NavigationLayout.h"

#include <QWidget>

class QHeaderView;
class QStandardItemModel;

namespace lumo {

// The navigation panel: a three-section header ("Ordner", the grid, "Alben") over the
// folder tree, the grid column and the album tree, the grid column kept to whole cells.
class TNavigationPanel : public QWidget {
    Q_OBJECT
public:
    TNavigationPanel(QWidget* folderColumn, QWidget* gridColumn, QWidget* albumColumn,
                     QWidget* parent = nullptr);

    void SetGridHeaderText(const QString& text);
    QString GridHeaderText() const;
    void SetCellSize(int cellSize, int scrollBarWidth);
    // The wanted widths of folder and grid column (the album column takes the rest).
    void SetColumnWidths(int folder, int grid);
    TNavWidths Widths() const { return FWidths; }
    QHeaderView* Header() const { return FHeader; }

signals:
    // A header section was resized by the user: the layout is to be remembered.
    void ColumnsResized();
    // Resizing the album section asks for the panel to become the sum of the columns.
    void PanelWidthRequested(int width);
    void FolderHeaderClicked();
    void GridHeaderClicked();
    void AlbumHeaderClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout(TNavWidths wanted);
    void OnSectionResized(int section, int oldSize, int newSize);

    QWidget* FColumns[3];
    QHeaderView* FHeader;
    QStandardItemModel* FHeaderModel;
    TNavWidths FWidths;
    int FCellSize = 106;
    int FScrollBarWidth = 16;
    bool FApplying = false;
};

} // namespace lumo

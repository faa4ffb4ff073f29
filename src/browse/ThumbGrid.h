#pragma once

#include "browse/GridGeometry.h"
#include "common/DragMime.h"

#include <QAbstractScrollArea>
#include <QPoint>

namespace lumo {

class TBrowseController;
class TRenameEditor;

// The thumbnail grid: draws the visible cells of the controller's list and forwards keys,
// clicks, hovering and drags to it. Thumbnails arrive from the background as they are made.
class TThumbGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static inline const char* kPictureMime = kGridPictureMime;

    explicit TThumbGrid(TBrowseController& controller, QWidget* parent = nullptr);

    // The colour of cells without a picture and without a mark.
    QColor ButtonFace() const;
    // Paints the visible cells onto any painter (the viewport, or an image in tests).
    void PaintCells(QPainter& p, const QRect& area);

    // In-place renaming: the editor over the current cell's bottom, started with `text`.
    void StartRename(const QString& text);
    void CancelRename();
    TRenameEditor* RenameEditor() const { return FRenameEditor; }

signals:
    void DoubleClicked();
    // Enter in the rename editor: the edited text.
    void RenameAccepted(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBar();
    void UpdateCell(int index);
    void ShowHint(int index, TCellZone zone, const QRect& cell);
    void StartDrag();
    int GridIndexOfDrop(const QPoint& pos) const;

    TBrowseController& FController;
    TRenameEditor* FRenameEditor;
    QPoint DownPoint;
    bool FLeftDown = false;
    bool NowDragging = false;
    int nBefore = -1; // the cell whose hint is shown
    TCellZone FZoneBefore = TCellZone::None;
};

} // namespace lumo

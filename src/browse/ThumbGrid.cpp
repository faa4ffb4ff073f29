#include "browse/ThumbGrid.h"

#include "browse/BrowseController.h"
#include "browse/GridCell.h"
#include "browse/RenameEditor.h"
#include "catalogue/Thumbnails.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>

namespace lumo {

TThumbGrid::TThumbGrid(TBrowseController& controller, QWidget* parent)
    : QAbstractScrollArea(parent), FController(controller),
      FRenameEditor(new TRenameEditor(viewport(), this)) {
    setObjectName(QStringLiteral("DrawGrid1"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    connect(&controller, &TBrowseController::GridChanged, this, [this] {
        // The cell under the editor may hold another picture now.
        CancelRename();
        UpdateScrollBar();
        viewport()->update();
    });
    connect(&controller, &TBrowseController::CellChanged, this, &TThumbGrid::UpdateCell);
    connect(&controller, &TBrowseController::TopRowChanged, this, [this](int row) {
        CancelRename();
        if (verticalScrollBar()->value() != row)
            verticalScrollBar()->setValue(row);
        viewport()->update();
    });
    connect(FRenameEditor, &TRenameEditor::Accepted, this, &TThumbGrid::RenameAccepted);
    connect(&controller, &TBrowseController::ThumbnailReady, this, [this](const QString& file) {
        const int index = FController.PicList().FindPictureByFileName(file);
        if (index >= 0)
            UpdateCell(index);
    });
}

QColor TThumbGrid::ButtonFace() const {
    return palette().color(QPalette::Button);
}

void TThumbGrid::StartRename(const QString& text) {
    const int index = FController.RevealCurrentForEditing();
    if (index < 0)
        return;
    const int height = FRenameEditor->sizeHint().height();
    FRenameEditor->Start(FController.Geometry().RenameEditorRect(index, FController.TopRow(), height), text);
}

void TThumbGrid::CancelRename() {
    FRenameEditor->Cancel();
}

void TThumbGrid::UpdateScrollBar() {
    const TGridGeometry& g = FController.Geometry();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, g.Rows() - g.VisibleRows()));
    bar->setPageStep(g.VisibleRows());
    bar->setSingleStep(1);
    bar->setValue(FController.TopRow());
}

void TThumbGrid::UpdateCell(int index) {
    const QRect r = FController.Geometry().CellRect(index, FController.TopRow());
    if (r.intersects(viewport()->rect()))
        viewport()->update(r);
}

void TThumbGrid::scrollContentsBy(int, int) {
    FController.SetTopRow(verticalScrollBar()->value());
    viewport()->update();
}

void TThumbGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    FController.SetGridSize(viewport()->width(), viewport()->height());
    UpdateScrollBar();
}

void TThumbGrid::PaintCells(QPainter& p, const QRect& area) {
    const TGridGeometry& g = FController.Geometry();
    const int top = FController.TopRow();
    const int count = FController.PicList().Count();
    const QColor face = ButtonFace();
    p.fillRect(area, face);
    // Requests of this paint replace those of earlier ones that were not made yet.
    FController.Thumbnails().BeginRequestRound();
    for (int row = top; row <= top + g.VisibleRows(); ++row) {
        for (int column = 0; column < g.Columns(); ++column) {
            const int index = g.IndexOf(row, column);
            const QRect cell = g.CellRect(index, top);
            if (!cell.intersects(area)) {
                // Still asked for: a partial repaint must not drop the other visible cells'
                // thumbnails from the queue.
                FController.CellThumbnail(index);
                continue;
            }
            if (count == 0 && index == 0)
                DrawEmptyListCell(p, cell, FController.ShowMode(), face);
            else if (index < count)
                DrawGridCell(p, cell, FController.CellInfo(index), TGridIcons::Standard(), face);
        }
    }
    FController.Thumbnails().EndRequestRound();
}

void TThumbGrid::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    PaintCells(p, event->rect());
}

void TThumbGrid::keyPressEvent(QKeyEvent* event) {
    if (FController.KeyPressed(event->key(), event->modifiers()))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void TThumbGrid::mousePressEvent(QMouseEvent* event) {
    if (NowDragging)
        return;
    setFocus();
    const QPoint pos = event->position().toPoint();
    const TGridGeometry& g = FController.Geometry();
    DownPoint = pos;
    FLeftDown = event->button() == Qt::LeftButton;
    QToolTip::hideText();
    nBefore = -1;
    FController.MouseDown(g.CellAt(pos, FController.TopRow()), g.ZoneAt(pos, FController.TopRow()),
                          event->button(), event->modifiers());
    // A press that opened the name editor starts no drag.
    if (FRenameEditor->IsEditing())
        FLeftDown = false;
}

void TThumbGrid::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasLeft = FLeftDown;
    FLeftDown = false;
    if (NowDragging || event->button() != Qt::LeftButton || !wasLeft)
        return;
    const TGridGeometry& g = FController.Geometry();
    FController.MouseUp(g.CellAt(event->position().toPoint(), FController.TopRow()), event->modifiers());
}

void TThumbGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    emit DoubleClicked();
    event->accept();
}

void TThumbGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (FLeftDown && std::abs(pos.x() - DownPoint.x()) <= 2 && std::abs(pos.y() - DownPoint.y()) <= 2)
        return;
    const TGridGeometry& g = FController.Geometry();
    const int index = g.CellAt(pos, FController.TopRow());
    if (index < 0 || index >= FController.PicList().Count()) {
        QToolTip::hideText();
        nBefore = -1;
        return;
    }
    if (FLeftDown && (event->buttons() & Qt::LeftButton)) {
        StartDrag();
        return;
    }
    const TCellZone zone = g.ZoneAt(pos, FController.TopRow());
    // Only a new cell or zone builds a new hint.
    const TCellZone hintZone = zone == TCellZone::Rename ? TCellZone::Picture : zone;
    if (index == nBefore && hintZone == FZoneBefore)
        return;
    nBefore = index;
    FZoneBefore = hintZone;
    ShowHint(index, hintZone, g.CellRect(index, FController.TopRow()));
}

void TThumbGrid::leaveEvent(QEvent* event) {
    nBefore = -1;
    QAbstractScrollArea::leaveEvent(event);
}

void TThumbGrid::ShowHint(int index, TCellZone zone, const QRect& cell) {
    QString text = FController.HintText(index, zone);
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    while (text.endsWith(u'\n'))
        text.chop(1);
    QToolTip::showText(viewport()->mapToGlobal(QPoint(cell.right() - 10, cell.top())), text, viewport(), cell,
                       50000);
}

void TThumbGrid::StartDrag() {
    const int n = FController.BeginDrag();
    if (n < 0)
        return;
    NowDragging = true;
    FLeftDown = false;
    QToolTip::hideText();
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kPictureMime), QByteArray::number(n));
    QList<QUrl> urls;
    for (int i : FController.PicList().SelectedIndexes())
        urls << QUrl::fromLocalFile(FController.PicList().Pictures(i).FFileName);
    mime->setUrls(urls);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    if (const QImage* thumb = FController.CellThumbnail(n))
        drag->setPixmap(QPixmap::fromImage(thumb->scaled(64, 64, Qt::KeepAspectRatio)));
    drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
    NowDragging = false;
    FController.EndDrag();
}

int TThumbGrid::GridIndexOfDrop(const QPoint& pos) const {
    return FController.Geometry().CellAt(pos, FController.TopRow());
}

void TThumbGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this && event->mimeData()->hasFormat(QString::fromLatin1(kPictureMime)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TThumbGrid::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const int target = GridIndexOfDrop(event->position().toPoint());
    if (target >= 0 && target != FController.DraggingIndex())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TThumbGrid::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const int from = FController.DraggingIndex();
    FController.MovePicture(from, GridIndexOfDrop(event->position().toPoint()));
    event->acceptProposedAction();
}

} // namespace lumo

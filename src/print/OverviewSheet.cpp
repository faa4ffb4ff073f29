#include "print/OverviewSheet.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace lumo {

namespace {

QFont ArialPoints(int points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    return font;
}

void DrawHeader(QPainter& painter, const TOverviewLayout& l, const TOverviewContent& c, int pageNr) {
    painter.setFont(OverviewHeaderFont());
    painter.setPen(Qt::black);
    const QFontMetrics metrics(painter.font(), painter.device());
    painter.drawText(QPoint(l.left, l.top + metrics.ascent()), OverviewHeader(c.settings, c.folder, pageNr));
}

// One line of pictures from `first`, at most perLine of them and none from `end` on;
// returns how many it drew.
int DrawLine(QPainter& painter, const TOverviewLayout& l, const TOverviewContent& c, int first, int end,
             int x, int y) {
    painter.setFont(OverviewCaptionFont());
    const QFontMetrics metrics(painter.font(), painter.device());
    const QSize cell(l.picWidth, l.picHeight);
    int drawn = 0;
    const int perLine = std::max(1, c.settings.perLine);
    for (; drawn < perLine && first + drawn < end; ++drawn) {
        const int index = first + drawn;
        const QImage picture = c.picture ? c.picture(index, cell) : QImage();
        if (!picture.isNull())
            painter.drawImage(PictureRect(l, x, y, picture.size(), c.settings.stretch34), picture);
        if (c.caption) {
            // A long caption stops at the next cell instead of running into its caption.
            painter.save();
            painter.setClipRect(
                QRect(x, y + l.picHeight, l.picWidth + kOverviewGap, l.lineHeight - l.picHeight));
            painter.drawText(QPoint(x, y + l.picHeight + metrics.ascent()), c.caption(index));
            painter.restore();
        }
        x += l.picWidth + kOverviewGap;
    }
    return drawn;
}

} // namespace

QFont OverviewHeaderFont() {
    return ArialPoints(12);
}

QFont OverviewCaptionFont() {
    return ArialPoints(6);
}

TOverviewLayout MeasureOverviewOn(QPaintDevice& device, const TPageGeometry& page,
                                  const TOverviewSettings& settings) {
    // The text height of a size is the font's line height on the device.
    const int th6 = QFontMetrics(OverviewCaptionFont(), &device).height();
    const int th12 = QFontMetrics(OverviewHeaderFont(), &device).height();
    return MeasureOverview(page, settings.perLine, settings.marginCm, th6, th12);
}

void DrawOverviewPage(QPainter& painter, const TOverviewLayout& l, const TOverviewContent& c,
                      const TOverviewPageRange& range) {
    DrawHeader(painter, l, c, range.pageNr);
    int y = l.top + l.headerHeight;
    const int x = l.LineStart(range.pageNr, c.settings.alternate);
    const int end = range.first + range.count;
    for (int next = range.first; next < end;) {
        next += DrawLine(painter, l, c, next, end, x, y);
        y += l.lineHeight;
    }
}

void DrawOverviewPreview(QPainter& painter, const TOverviewLayout& l, const TOverviewContent& c) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(0, 0), l.page.size).adjusted(0, 0, -1, -1));
    DrawHeader(painter, l, c, 1);
    int y = l.top + l.headerHeight;
    const int x = l.LineStart(1, c.settings.alternate);
    int next = 0;
    for (int line = 0; line < l.linesPerPage && next < c.pictureCount; ++line) {
        next += DrawLine(painter, l, c, next, c.pictureCount, x, y);
        y += l.lineHeight;
    }
}

} // namespace lumo

#include "browse/GridCell.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace lumo {

namespace {

QFont ArialPixels(int pixels, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Text with its top-left corner at (x, y), as the cell layout measures it.
void TextOut(QPainter& p, int x, int y, const QString& text) {
    p.drawText(x, y + p.fontMetrics().ascent(), text);
}

QImage MakeIcon(const std::function<void(QPainter&)>& draw, int w = 16, int h = 16) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return img;
}

QImage AlbumIcon(int books) {
    return MakeIcon([books](QPainter& p) {
        for (int i = books - 1; i >= 0; --i) {
            const QRectF r(1.5 + 3 * i, 3.5 - 2 * i, 10, 11);
            p.setPen(QPen(QColor(60, 40, 20), 1));
            p.setBrush(i == 0 ? QColor(190, 90, 40) : QColor(120, 150, 200));
            p.drawRoundedRect(r, 1.5, 1.5);
            p.drawLine(QPointF(r.left() + 2.5, r.top()), QPointF(r.left() + 2.5, r.bottom()));
        }
    });
}

QImage ExifIcon() {
    return MakeIcon([](QPainter& p) {
        p.setPen(QPen(QColor(30, 60, 120), 1));
        p.setBrush(QColor(230, 240, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(QColor(30, 60, 120), 2));
        p.drawLine(QPointF(8, 7), QPointF(8, 12));
        p.drawPoint(QPointF(8, 4.5));
    });
}

// A curved arrow for the camera's orientation: turn left (8), right (6) or half (3).
QImage RotateIcon(int code) {
    return MakeIcon([code](QPainter& p) {
        p.setPen(QPen(QColor(20, 110, 20), 2));
        const QRectF arc(3, 3, 10, 10);
        const int span = code == 3 ? 270 : 180;
        const bool clockwise = code != 8;
        p.drawArc(arc, 90 * 16, (clockwise ? -span : span) * 16);
        QPointF tip = clockwise ? (code == 3 ? QPointF(3, 8) : QPointF(8, 13)) : QPointF(8, 13);
        QPainterPath head;
        head.moveTo(tip + QPointF(-3, -2));
        head.lineTo(tip);
        head.lineTo(tip + QPointF(3, -2));
        p.drawPath(head);
    });
}

QImage CheckMark() {
    return MakeIcon(
        [](QPainter& p) {
            p.setPen(QPen(QColor(255, 255, 255), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(6, 20);
            tick.lineTo(14, 29);
            tick.lineTo(32, 6);
            p.drawPath(tick);
            p.setPen(QPen(QColor(0, 150, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
        },
        38, 36);
}

} // namespace

const TGridIcons& TGridIcons::Standard() {
    static const TGridIcons icons{AlbumIcon(1),  AlbumIcon(2),  ExifIcon(), RotateIcon(3),
                                  RotateIcon(6), RotateIcon(8), CheckMark()};
    return icons;
}

QColor CellBackground(bool current, bool classA, const QColor& buttonFace) {
    if (current)
        return classA ? QColor(48, 136, 48) : QColor(96, 112, 160);
    return classA ? QColor(170, 204, 102) : buttonFace;
}

TFittedName FitCellName(const QString& name, int maxWidth,
                        const std::function<int(const QString&, int)>& measure) {
    for (int size : {16, 14, 12})
        if (measure(name, size) <= maxWidth)
            return {size, name};
    QString text = name;
    while (!text.isEmpty() && measure(text + QStringLiteral("..."), 12) > maxWidth)
        text.chop(1);
    return {12, text + QChar(0x2026)};
}

void DrawGridCell(QPainter& p, const QRect& cell, const TCellInfo& info, const TGridIcons& icons,
                  const QColor& buttonFace) {
    p.save();
    p.setClipRect(cell);
    const int L = cell.left();
    const int T = cell.top();
    const int R = cell.left() + cell.width();
    const int B = cell.top() + cell.height();
    const int size = cell.width();
    const bool folderView = info.mode == sm_Folder;
    const QColor background = CellBackground(info.current, folderView && info.classA, buttonFace);
    p.fillRect(cell, background);

    if (!info.thumbnail.isNull())
        p.drawImage(L + (size - info.thumbnail.width()) / 2, T + (size - info.thumbnail.height()) / 2,
                    info.thumbnail);
    if (info.albums == 1)
        p.drawImage(R - 17, B - 17, icons.oneAlbum);
    else if (info.albums >= 2)
        p.drawImage(R - 17, B - 17, icons.severalAlbums);
    if (info.exif)
        p.drawImage(R - 18, T + 1, icons.exif);
    const QImage* rotate = info.rotateInfo == 3   ? &icons.rotate3
                           : info.rotateInfo == 6 ? &icons.rotate6
                           : info.rotateInfo == 8 ? &icons.rotate8
                                                  : nullptr;
    if (rotate)
        p.drawImage(L, T + (size - 6) - 31, *rotate);

    // The name, on its own background so it reads over any thumbnail.
    const TFittedName fitted = FitCellName(info.name, R - L - 19, [](const QString& text, int pixels) {
        return QFontMetrics(ArialPixels(pixels, true)).horizontalAdvance(text);
    });
    p.setFont(ArialPixels(fitted.pixelSize, true));
    const QFontMetrics nameMetrics = p.fontMetrics();
    const int h = nameMetrics.height();
    p.fillRect(QRect(L + 1, B - 2 - h, nameMetrics.horizontalAdvance(fitted.text), h), background);
    p.setPen(info.current ? Qt::white : Qt::black);
    TextOut(p, L + 1, B - 2 - h, fitted.text);

    if (info.rating > 0) {
        const QString stars(std::min(info.rating, 5), u'*');
        const int y = B - 2 - 2 * h;
        p.setFont(ArialPixels(24));
        p.setPen(QColor(64, 64, 64));
        for (int dx : {3, 4, 5})
            for (int dy : {-4, -2})
                TextOut(p, L + dx, y + dy, stars);
        p.setPen(QColor(255, 255, 0));
        TextOut(p, L + 4, y - 3, stars);
    }
    if (folderView) {
        p.setFont(ArialPixels(16));
        p.setPen(info.current ? QColor(255, 144, 144) : QColor(176, 64, 64));
        TextOut(p, L + 1, T + 1, info.classA ? QStringLiteral("1A") : QStringLiteral("[ ]"));
    }
    if (info.selected)
        p.drawImage(R - 40, B - 52, icons.checkMark);
    p.restore();
}

void DrawEmptyListCell(QPainter& p, const QRect& cell, TShowMode mode, const QColor& buttonFace) {
    p.save();
    p.fillRect(cell, CellBackground(false, false, buttonFace));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    p.setFont(f);
    p.setPen(QColor(64, 64, 64));
    const QStringList lines =
        mode == sm_Album          ? QStringList{QStringLiteral("Dieses Album"), QStringLiteral("enthält"),
                                       QStringLiteral("keine Bilder")}
        : mode == sm_SearchResult ? QStringList{QStringLiteral("Es wurden"), QStringLiteral("keine Bilder"),
                                                QStringLiteral("gefunden")}
                                  : QStringList{QStringLiteral("Dieser Ordner"), QStringLiteral("enthält"),
                                                QStringLiteral("keine Bilder")};
    const int h = p.fontMetrics().height();
    for (int i = 0; i < lines.size(); ++i)
        TextOut(p, cell.left() + 10, cell.top() + 10 + i * h, lines[i]);
    p.restore();
}

} // namespace lumo

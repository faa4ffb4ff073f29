/*
 * Holds the crop's geometry and pixel work: it maps the frame to picture pixels, sizes the preview
 * and places a fitted part. It also builds the result bitmap, stamps the date and finds free file
 * names for the result. It scales a picture by a percentage taken from a text. The functions share
 * no state, and each takes its sizes from the caller.
 */
#include "edit/CropPicture.h"

#include "common/Arith.h"
#include "common/FileNames.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace lumo {

QRect InnerRectInPicture(const TCropRect& inner, QSize frame, QSize picture, QPoint relation) {
    // A frame with no area cannot be mapped, so the whole picture is the part.
    if (frame.width() <= 0 || frame.height() <= 0)
        return QRect(QPoint(0, 0), picture);
    const int l = MulDiv(inner.left, picture.width(), frame.width());
    const int r = MulDiv(inner.right, picture.width(), frame.width());
    const int t = MulDiv(inner.top, picture.height(), frame.height());
    const int b = MulDiv(inner.bottom, picture.height(), frame.height());
    // Without a fixed relation, or for an empty mapped width, the plain mapped rectangle is
    // returned.
    if (relation.x() <= 0 || relation.y() <= 0 || r - l <= 0)
        return QRect(l, t, r - l, b - t);
    int w = std::min(r - l, picture.width());
    // The height follows from the width: w 4000 with relation (4000, 2769) gives h 2769.
    int h = MulDiv(w, relation.y(), relation.x());
    // When the height would leave the picture, the full height is taken and the width derived from
    // it.
    if (h > picture.height() || h < 0) {
        h = picture.height();
        w = std::min(MulDiv(h, relation.x(), relation.y()), picture.width());
    }
    // The part is centred on the mapped rectangle's centre and pushed back inside the picture
    // where it would overhang.
    const int left = std::clamp((l + r - w) / 2, 0, std::max(0, picture.width() - w));
    const int top = std::clamp((t + b - h) / 2, 0, std::max(0, picture.height() - h));
    return QRect(left, top, w, h);
}

QSize CropPreviewSize(QSize box, QSize picture, bool resultBeside) {
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    // Beside the result the preview gets half the box minus 10 pixels.
    int w = resultBeside ? box.width() / 2 - 10 : box.width();
    int h = MulDiv(w, picture.height(), picture.width());
    if (h > box.height()) {
        h = box.height();
        w = MulDiv(h, picture.width(), picture.height());
    }
    return {std::max(w, 0), std::max(h, 0)};
}

QRect FitDestination(QSize selection, QSize target) {
    const int sw = selection.width(), sh = selection.height();
    const int tw = target.width(), th = target.height();
    // A selection relatively wider than the target fills the width. 400 x 100 into 200 x 100
    // compares 100 < 200 and gives QRect(0, 25, 200, 50).
    if (sh < MulDiv(sw, th, tw)) {
        const int c = MulDiv(tw, sh, sw);
        return QRect(0, (th - c) / 2, tw, c);
    }
    const int c = MulDiv(th, sw, sh);
    return QRect((tw - c) / 2, 0, c, th);
}

QImage CropResult(const QImage& picture, const QRect& part, QSize fitTarget) {
    const QRect inside = part.intersected(picture.rect());
    // Without a valid fit size the part is copied 1:1, clipped to the picture.
    if (!fitTarget.isValid() || fitTarget.isEmpty())
        return picture.copy(inside).convertToFormat(QImage::Format_RGB888);
    QImage result(fitTarget, QImage::Format_RGB888);
    // The fill gives the black bars around the fitted part, and it stays black when the part is
    // empty.
    result.fill(Qt::black);
    if (inside.isEmpty())
        return result;
    QPainter p(&result);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(FitDestination(inside.size(), fitTarget), picture, inside);
    return result;
}

int DateStampBase(int bitmapHeight, int targetHeight) {
    // Picture pixels per centimetre times 2.54: a 2000-pixel height printed 10 cm high gives 200,
    // then 508, so the font is 84 pixels.
    if (targetHeight >= 900 && targetHeight <= 7500)
        return MulDiv(MulDiv(bitmapHeight, 100, targetHeight), 254, 100);
    return MulDiv(bitmapHeight, 1, 8);
}

void StampDate(QImage& bitmap, const QString& text, int targetHeight) {
    if (bitmap.isNull() || text.isEmpty())
        return;
    // QPainter cannot paint into indexed or 1-bit images, so these are converted first.
    if (bitmap.format() == QImage::Format_Indexed8 || bitmap.format() == QImage::Format_Mono)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB888);
    const int a = DateStampBase(bitmap.height(), targetHeight);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, a / 6));
    QPainter p(&bitmap);
    p.setFont(font);
    const QFontMetrics fm(font);
    // The text ends six blanks' width before the right edge, and one third of a line above the
    // bottom.
    const int x = bitmap.width() - fm.horizontalAdvance(text + QStringLiteral("      "));
    const int y = bitmap.height() - MulDiv(fm.height(), 4, 3);
    const int d = a / 120 + 1;
    // The text's cell begins at (x, y), as text is placed by its top-left corner.
    const auto draw = [&](int px, int py) {
        p.drawText(px, py + fm.ascent(), text);
    };
    // Four dark copies shifted by d around the spot form the outline. The yellow text drawn last
    // lies on top.
    p.setPen(QColor(64, 64, 64));
    draw(x, y - d);
    draw(x - d, y);
    draw(x, y + d);
    draw(x + d, y);
    p.setPen(QColor(255, 255, 0));
    draw(x, y);
}

namespace {

QString UniqueName(const QString& path, const QString& separator) {
    if (!QFile::exists(path))
        return path;
    const QString ext = ExtractFileExt(path);
    const QString stem = path.left(path.size() - ext.size());
    // "a.jpg" becomes "a_00.jpg", then "a_01.jpg". The width of 2 is a minimum, so 100 and beyond
    // get three digits.
    for (int n = 0;; ++n) {
        const QString candidate =
            stem + separator + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) + ext;
        if (!QFile::exists(candidate))
            return candidate;
    }
}

} // namespace

QString UniqueCropName(const QString& path) {
    return UniqueName(path, QStringLiteral("_"));
}

QString UniqueReducedName(const QString& path) {
    return UniqueName(path, QString());
}

int LeadingPercentage(const QString& text) {
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c.unicode() - u'0');
        // Reading stops once the value passes 100000, so a long digit run cannot overflow.
        if (value > 100000)
            break;
    }
    return value;
}

QImage ScaledToPercent(const QImage& picture, int percent) {
    // Each side keeps at least one pixel, so a tiny percentage still gives a picture.
    const int w = std::max(1, MulDiv(picture.width(), percent, 100));
    const int h = std::max(1, MulDiv(picture.height(), percent, 100));
    return picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace lumo

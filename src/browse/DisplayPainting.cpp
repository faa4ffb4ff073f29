#include "browse/DisplayPainting.h"

#include "common/Arith.h"
#include "common/FileNameDate.h"
#include "common/FileNames.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifFile.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace lumo {

QRect PictureTargetRect(const QSize& bitmap, const QSize& surface, bool oneToOne, int zoom) {
    if (oneToOne)
        return QRect(QPoint(0, 0), bitmap);
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        return QRect(QPoint(0, 0), surface);
    const QSize fitted = FittedSize(bitmap, surface);
    if (zoom > 1)
        return QRect(QPoint(0, 0), fitted);
    return QRect(QPoint((surface.width() - fitted.width()) / 2, (surface.height() - fitted.height()) / 2),
                 fitted);
}

void PaintPictureSurface(QPainter& p, const QSize& surface, const QImage& picture, const QSize& pictureSize,
                         bool hasPicture, bool oneToOne, int zoom, const QColor& background) {
    const QRect target = PictureTargetRect(pictureSize, surface, oneToOne, zoom);
    if (!hasPicture) {
        p.fillRect(target, background);
        return;
    }
    p.fillRect(QRect(QPoint(0, 0), surface), background);
    p.setRenderHint(QPainter::SmoothPixmapTransform, target.width() < picture.width());
    p.drawImage(target, picture);
}

QStringList CaptionLines(const QString& texts, const QString& keywords, const QString& date) {
    QStringList lines;
    if (!texts.isEmpty()) {
        QString t = texts;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        lines = t.split(u'\n');
    }
    lines << kCaptionMarker;
    if (!keywords.isEmpty()) {
        QString current;
        for (qsizetype i = 0; i < keywords.size(); ++i) {
            const QChar c = keywords[i];
            if ((c == u',' || c == u';') && i + 1 < keywords.size()) {
                lines << current;
                current.clear();
                if (keywords[i + 1] == u' ' || keywords[i + 1] == u'\r' || keywords[i + 1] == u'\n')
                    ++i;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                lines << current;
                current.clear();
                if (c == u'\r' && i + 1 < keywords.size() && keywords[i + 1] == u'\n')
                    ++i;
                continue;
            }
            current += c;
        }
        lines << current;
    }
    if (!date.isEmpty())
        lines << QString() << date;
    return lines;
}

QStringList BreakCaptionLine(const QString& line, int maxWidth,
                             const std::function<int(const QString&)>& measure) {
    QStringList out;
    QString rest = line;
    while (measure(rest) > maxWidth) {
        qsizetype chosen = -1;
        qsizetype first = -1;
        for (qsizetype i = 9; i < rest.size(); ++i) {
            if (rest[i] != u' ' && rest[i] != u'-')
                continue;
            if (first < 0)
                first = i;
            if (measure(rest.left(i + 1)) <= maxWidth)
                chosen = i;
        }
        if (first < 0 || first + 1 >= rest.size())
            break;
        if (chosen < 0)
            chosen = first;
        if (chosen + 1 >= rest.size())
            break;
        out << rest.left(chosen + 1);
        rest = rest.mid(chosen + 1);
    }
    out << rest;
    return out;
}

namespace {

QFont CaptionFont(int points) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(std::max(1, points));
    return f;
}

void OutlinedText(QPainter& p, int x, int y, const QString& text, const QColor& color) {
    const int baseline = y + p.fontMetrics().ascent();
    p.setPen(Qt::black);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0)
                p.drawText(x + dx, baseline + dy, text);
    p.setPen(color);
    p.drawText(x, baseline, text);
}

} // namespace

void DrawCaptionBlock(QPainter& p, const QRect& rect, const QString& texts, int size, const QString& author,
                      const QString& date, const QString& keywords) {
    if (texts.isEmpty() && keywords.isEmpty() && date.isEmpty())
        return;
    p.save();
    const QFont big = CaptionFont(size);
    // The line height of the text at size S, not the ink of one letter: descenders and the
    // umlauts on capitals need the room between the lines.
    const QFontMetrics measureMetrics(big, p.device());
    const int h = measureMetrics.ascent() + measureMetrics.descent() + 1;
    QStringList lines;
    for (const QString& line : CaptionLines(texts, keywords, date))
        lines << BreakCaptionLine(line, rect.width() / 7,
                                  [&](const QString& t) { return measureMetrics.horizontalAdvance(t); });
    const int x = rect.left() + 5;
    int y = rect.top() + rect.height() - h - 10;
    QColor color = Qt::white;
    if (!author.isEmpty()) {
        p.setFont(CaptionFont(size * 2 / 4));
        OutlinedText(p, x, y, author, color);
        y -= h;
    }
    p.setFont(CaptionFont(size * 5 / 6));
    for (qsizetype i = lines.size() - 1; i >= 0; --i, y -= h) {
        if (lines[i] == kCaptionMarker) {
            color = QColor(255, 255, 0);
            p.setFont(big);
            continue;
        }
        OutlinedText(p, x, y, lines[i], color);
    }
    p.restore();
}

QString PictureDateText(const QString& file, bool withoutTime, bool dotted, bool exifFirst) {
    if (file.isEmpty())
        return {};
    if (exifFirst) {
        const QString exif = ExifDateText(file, ds_Original, dotted);
        if (!exif.isEmpty())
            return exif;
    }
    QString name = ExtractFileName(file);
    name.chop(ExtractFileExt(name).size());
    const QString fromName = FileNameDateText(name, withoutTime, dotted);
    if (!fromName.isEmpty() || exifFirst)
        return fromName;
    return ExifDateText(file, ds_Original, true);
}

} // namespace lumo

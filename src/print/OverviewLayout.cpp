#include "print/OverviewLayout.h"

#include "common/Arith.h"

#include <QLocale>
#include <QRect>
#include <algorithm>

namespace lumo {

std::optional<double> ParseMarginCm(const QString& text) {
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

TOverviewLayout MeasureOverview(const TPageGeometry& page, int perLine, double marginCm, int textHeight6,
                                int textHeight12) {
    TOverviewLayout l;
    l.page = page;
    perLine = std::max(1, perLine);
    l.left = std::max(0, CmToPagePixels(std::max(0.0, marginCm), page.dpiX, page.offset.x()));
    l.altStart = 0;
    // 283 twips: half a centimetre.
    l.top = std::max(0, MulDiv(283, page.dpiY, 1440) - page.offset.y());
    l.cellWidth = (page.size.width() - l.left - 1) / perLine;
    l.picWidth = std::max(1, l.cellWidth - kOverviewGap);
    l.picHeight = MulDiv(l.picWidth, 576, 720);
    l.textHeight6 = textHeight6;
    l.textHeight12 = textHeight12;
    l.lineHeight = MulDiv(textHeight6, 3, 2) + l.picHeight;
    l.headerHeight = 2 * textHeight12;
    l.lineLimit = page.size.height() - (2 * textHeight6 + l.picHeight);
    l.linesPerPage = std::max(0, (page.size.height() - l.top - l.headerHeight) / std::max(1, l.lineHeight));
    return l;
}

QRect PictureRect(const TOverviewLayout& l, int x, int y, QSize picture, bool stretch34) {
    const int pw = l.picWidth;
    const int ph = l.picHeight;
    const int w = std::max(1, picture.width());
    const int h = std::max(1, picture.height());
    if (stretch34)
        return QRect(x, y, pw, ph);
    // Narrower than the 5:4 cell: full height, centred across; otherwise full width, centred down.
    if (qint64(w) * 576 < qint64(h) * 720) {
        const int drawn = MulDiv(w, ph, h);
        return QRect(x + (pw - drawn) / 2, y, drawn, ph);
    }
    const int drawn = MulDiv(h, pw, w);
    return QRect(x, y + (ph - drawn) / 2, pw, drawn);
}

std::vector<TOverviewPageRange> PaginateOverview(const TOverviewLayout& l, int perLine, int pictures) {
    perLine = std::max(1, perLine);
    std::vector<TOverviewPageRange> pages;
    int next = 0;
    while (next < pictures) {
        TOverviewPageRange page{int(pages.size()) + 1, next, 0};
        int y = l.top + l.headerHeight;
        // At least one line per page, so a page too small for one still makes progress.
        do {
            const int inLine = std::min(perLine, pictures - next);
            page.count += inLine;
            next += inLine;
            y += l.lineHeight;
        } while (next < pictures && y < l.lineLimit);
        pages.push_back(page);
    }
    return pages;
}

QString OverviewHeader(const TOverviewSettings& settings, const QString& folder, int pageNr) {
    const QString tape = QStringLiteral("Band: ") + settings.tapeName;
    const QString dir = QStringLiteral("    Verzeichnis ") + folder;
    const QString page = QStringLiteral("Seite %1").arg(pageNr);
    if (settings.alternate && pageNr % 2 == 0)
        return page + QStringLiteral("    ") + tape + dir;
    return tape + dir + QStringLiteral("    ") + page;
}

} // namespace lumo

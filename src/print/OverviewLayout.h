#pragma once

#include "print/PrintUnits.h"

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace lumo {

// What the user chose on the page "Übersicht".
struct TOverviewSettings {
    QString tapeName = QStringLiteral("A");
    int perLine = 6;        // pictures side by side
    double marginCm = 1.8;  // binding margin
    bool alternate = false; // the binding margin changes sides on even pages
    bool stretch34 = false; // pictures fill their cell
};

// The binding margin typed as a decimal number with the user's decimal separator; nothing
// when the text is no number ("Fehlerhafte Angabe der Heftrandbreite").
std::optional<double> ParseMarginCm(const QString& text);

inline constexpr int kOverviewGap = 8; // between cells, in device pixels

// Where an overview sheet puts things, in device pixels of the printable area. Measured
// from the page, the settings and the heights of the two fonts (Arial 6 and 12 pt) on the
// printer.
struct TOverviewLayout {
    TPageGeometry page;
    int left = 0;        // L: binding margin
    int altStart = 0;    // A: where lines start on even pages when the margin alternates
    int top = 0;         // T
    int cellWidth = 0;   // w
    int picWidth = 0;    // PW
    int picHeight = 0;   // PH (a 5:4 cell)
    int textHeight6 = 0; // TH6
    int textHeight12 = 0;
    int lineHeight = 0;   // one line of pictures with its captions
    int headerHeight = 0; // 2 x TH12
    int lineLimit = 0;    // a printed line may start while y is below this
    int linesPerPage = 0; // lines of the preview page

    // x where a page's lines start.
    int LineStart(int pageNr, bool alternate) const { return alternate && pageNr % 2 == 0 ? altStart : left; }
};

// The layout for a page; `perLine` at least 1, a negative margin counts as 0.
TOverviewLayout MeasureOverview(const TPageGeometry& page, int perLine, double marginCm, int textHeight6,
                                int textHeight12);

// The rectangle a picture of `pictureSize` is drawn into inside its cell at (x, y): the
// whole cell when stretched, otherwise the picture's own proportions, centred.
QRect PictureRect(const TOverviewLayout& layout, int x, int y, QSize pictureSize, bool stretch34);

// One printed page: its number and the pictures it holds, first and count.
struct TOverviewPageRange {
    int pageNr = 1;
    int first = 0;
    int count = 0;
};

// How many pictures go on each printed page: lines of `perLine` while a line fits above
// the line limit; no empty page at the end.
std::vector<TOverviewPageRange> PaginateOverview(const TOverviewLayout& layout, int perLine, int pictures);

// The header line of a page: odd pages (and all without alternation) begin with the tape,
// even pages with alternation with the page number.
QString OverviewHeader(const TOverviewSettings& settings, const QString& folder, int pageNr);

} // namespace lumo

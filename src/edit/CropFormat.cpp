/*
 * Parses the format list's entries into TFormatEntry and chooses portrait or landscape.
 * TCropTarget turns the chosen format and the controls' states into a target size, the largest
 * centred part of the picture and the label texts. ApplyTargetFormat must run first to fix
 * TargetFmt and the enable flags. RecalcTargetSize then orients TargetFmt and fits it into the
 * picture, and TargetLabel reads what both left behind.
 */
#include "edit/CropFormat.h"

namespace lumo {

QStringList CropFormatEntries() {
    return {
        QStringLiteral("unverändertes Verhältnis"),
        QStringLiteral("1920x1080 Pixel"),
        QStringLiteral("768x576 Pixel"),
        QStringLiteral("9x12 cm (dm0,08 €)"),
        QStringLiteral("9x13 cm"),
        QStringLiteral("10,1x13,3 cm (dm 0,09 €)"),
        QStringLiteral("10,1x15,4 cm (dm 0,09 €)"),
        QStringLiteral("10x15 cm"),
        QStringLiteral("11x17 cm (dm 0,14 )"),
        QStringLiteral("12,7x17,6 cm (dm 0,15 €)"),
        QStringLiteral("20,3x30cm (dm 0,49 €)"),
        QStringLiteral("30x45 cm (dm 1,29 €) "),
        QStringLiteral("40x60 cm (dm 5,99 €)"),
        QStringLiteral("50x75 cm (dm 6,99 €)"),
        QStringLiteral("16x9"),
        QStringLiteral("4x3"),
        QStringLiteral("nutzerdefiniertes Verhältnis"),
        QStringLiteral("frei wählbar"),
    };
}

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A number with up to two decimals in hundredths, from `pos` on; `pos` ends on the first
// character not read.
int ReadHundredths(const QString& s, qsizetype& pos) {
    // Digits are accumulated as a whole number. "12,7" reads 12, then 1200 + 70 = 1270, and
    // "10,15" gives 1015.
    int whole = 0;
    while (pos < s.size() && IsDigit(s[pos]))
        whole = whole * 10 + (s[pos++].unicode() - u'0');
    int value = whole * 100;
    if (pos < s.size() && s[pos] == u',') {
        ++pos;
        if (pos < s.size() && IsDigit(s[pos]))
            value += (s[pos++].unicode() - u'0') * 10;
        if (pos < s.size() && IsDigit(s[pos]))
            value += s[pos++].unicode() - u'0';
        // The third decimal only rounds; it stays unread.
        if (pos < s.size() && IsDigit(s[pos]) && s[pos] >= u'5')
            ++value;
    }
    return value;
}

} // namespace

TFormatEntry ParseFormatEntry(const QString& text, QPoint previous) {
    TFormatEntry e;
    // Starting from `previous` keeps the format in force for an entry of an unknown first letter
    // or an empty text.
    e.prop = previous;
    const QChar first = text.isEmpty() ? QChar() : text[0];
    if (IsDigit(first)) {
        qsizetype pos = 0;
        const int x = ReadHundredths(text, pos);
        // The width is stored before the "x" is checked, so a malformed size still carries the
        // number that was read.
        e.prop.setX(x);
        if (pos >= text.size() || text[pos] != u'x') {
            e.kind = TFormatEntry::fe_Malformed;
            e.apply = false;
            return e;
        }
        ++pos;
        int y = ReadHundredths(text, pos);
        while (pos < text.size() && text[pos] == u' ')
            ++pos;
        int xx = x;
        // Without "cm" both numbers are whole: "1920x1080 Pixel" reads 192000 and 108000, giving
        // 1920 x 1080. "9x13 cm" stays 900 x 1300 hundredths.
        if (pos >= text.size() || text[pos] != u'c') {
            xx /= 100;
            y /= 100;
        }
        e.kind = TFormatEntry::fe_Size;
        e.prop = QPoint(xx, y);
        e.fitEnabled = true;
        return e;
    }
    // The letters match the fixed entries "frei wählbar", "nutzerdefiniertes Verhältnis" and
    // "unverändertes Verhältnis". An empty text falls to the last branch with apply still true.
    if (first == u'f') {
        e.kind = TFormatEntry::fe_Free;
        e.prop = QPoint(0, 2);
        e.fitEnabled = false;
    } else if (first == u'n') {
        e.kind = TFormatEntry::fe_UserDefined;
        e.prop = QPoint(0, 1);
    } else if (first == u'u') {
        e.kind = TFormatEntry::fe_Unchanged;
        e.prop = QPoint(0, 0);
        e.fitEnabled = false;
    } else {
        e.kind = TFormatEntry::fe_Malformed;
    }
    return e;
}

TFormatKind OrientationFor(TOrientationChoice choice, QSize picture) {
    switch (choice) {
    case oc_Portrait:
        return fm_portrait;
    case oc_Landscape:
        return fm_landscape;
    case oc_Automatic:
        break;
    }
    // A square picture counts as portrait here, unlike in AdaptedOrientation.
    return picture.height() < picture.width() ? fm_landscape : fm_portrait;
}

TFormatKind AdaptedOrientation(TOrientationChoice choice, QSize preview) {
    if (choice != oc_Automatic)
        return OrientationFor(choice, preview);
    return preview.width() >= preview.height() ? fm_landscape : fm_portrait;
}

namespace {

// A text that is not an integer after trimming, including an empty one, gives `fallback`.
int EditNumber(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

void TCropTarget::ApplyTargetFormat(const TControls& c, QSize picture) {
    // All flags are cleared first, so each branch below turns on only what its format needs.
    EditsEnabled = false;
    PixelEnabled = false;
    StoreUserSize = false;
    // Fitting takes the format as the exact target size and frees the frame's relation.
    if (Fitting(c)) {
        EditsEnabled = true;
        Relation = QPoint(0, 0);
        TargetFmt = FormatProp;
        return;
    }
    // An entry of two numbers is used as it stands.
    if (FormatProp.x() != 0) {
        TargetFmt = FormatProp;
        return;
    }
    // With x at 0, y selects the picture's own ratio (0), the edits' ratio (1) or a free part (2).
    // Any other y leaves TargetFmt as it was.
    switch (FormatProp.y()) {
    case 0:
        TargetFmt = QPoint(picture.width(), picture.height());
        break;
    case 1:
        TargetFmt = QPoint(EditNumber(c.widthText, 9), EditNumber(c.heightText, 13));
        UserSize = QSize(TargetFmt.x(), TargetFmt.y());
        StoreUserSize = true;
        EditsEnabled = true;
        PixelEnabled = true;
        break;
    case 2:
        TargetFmt = QPoint(0, 0);
        break;
    default:
        break;
    }
}

QSize TCropTarget::FitSize(const TControls& c) const {
    // TargetFmt is (0, 1) only when ApplyTargetFormat copied a user-defined FormatProp while
    // fitting, so the edits give the size.
    if (TargetFmt == QPoint(0, 1))
        return QSize(EditNumber(c.widthText, 9), EditNumber(c.heightText, 13));
    return QSize(TargetFmt.x(), TargetFmt.y());
}

void TCropTarget::RecalcTargetSize(const TControls& c, QSize picture) {
    if (Fitting(c)) {
        Relation = QPoint(0, 0);
        ResultSize = FitSize(c);
        newWidth = ResultSize.width();
        newHeight = ResultSize.height();
        return;
    }
    int x = TargetFmt.x(), y = TargetFmt.y();
    // The larger side is turned to match the orientation: (900, 1300) in landscape becomes (1300,
    // 900). The result is stored back into TargetFmt.
    if ((FFormatKind == fm_landscape && x < y) || (FFormatKind == fm_portrait && y < x))
        std::swap(x, y);
    TargetFmt = QPoint(x, y);
    const int W = picture.width(), H = picture.height();
    if (H == 0)
        return;
    if (x <= 0 || y <= 0) {
        newWidth = W;
        newHeight = H;
    } else if (double(x) / double(y) >= double(W) / double(H)) {
        newWidth = W;
        newHeight = int(qint64(W) * y / x);
    } else {
        newHeight = H;
        newWidth = int(qint64(H) * x / y);
    }
    // The frame gets the computed part's relation for a size or user-defined entry and the
    // picture's own for "unchanged". For a free part it gets (0, 0).
    if (FormatProp.x() != 0)
        Relation = QPoint(newWidth, newHeight);
    else if (FormatProp.y() == 0)
        Relation = QPoint(W, H);
    else if (FormatProp.y() == 1)
        Relation = QPoint(newWidth, newHeight);
    else
        Relation = QPoint(0, 0);
    // The part is centred: in the example (0, (3000 - 2769) / 2) = (0, 115).
    FOffset = QPoint((W - newWidth) / 2, (H - newHeight) / 2);
    ResultSize = QSize(newWidth, newHeight);
}

bool TCropTarget::PixelSized(const TControls& c) const {
    return (PixelEnabled && c.pixelChecked) || Fitting(c) || c.entryText.contains(QStringLiteral("Pixel"));
}

namespace {

QString Centimetres(int hundredths) {
    // Hundredths become a two-decimal text with a comma: 1270 gives "12,70".
    return QString::number(hundredths / 100.0, 'f', 2).replace(u'.', u',');
}

} // namespace

QString TCropTarget::TargetLabel(const TControls& c) const {
    const int x = TargetFmt.x(), y = TargetFmt.y();
    if (PixelSized(c)) {
        // TargetFmt is shown when both of its values are positive. Otherwise the computed part's
        // size is shown, for example the picture's own size for "unchanged".
        const bool own = x > 0 && y > 0;
        return QStringLiteral("Zielformat: %1 x %2 Pixel").arg(own ? x : newWidth).arg(own ? y : newHeight);
    }
    if (c.entryText.contains(QStringLiteral(" cm")))
        return QStringLiteral("Zielformat: %1 x %2 cm").arg(Centimetres(y), Centimetres(x));
    if (y != 0)
        return QStringLiteral("Zielformat: %1 x %2").arg(x).arg(y);
    return {};
}

QString SelectionLabel(QSize selection, QSize picture) {
    return QStringLiteral("ausgewählt: %1x%2 von: %3x%4")
        .arg(selection.width())
        .arg(selection.height())
        .arg(picture.width())
        .arg(picture.height());
}

QString SourceLabel(QSize preview) {
    return QStringLiteral("jetzt gezeigt: %1 x %2").arg(preview.width()).arg(preview.height());
}

} // namespace lumo

#pragma once

#include "print/OverviewSheet.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPrinter;

namespace lumo {

class TOverviewPreview;

// The page "Übersicht": the settings of the overview sheets ("&Bandname: ", "Bilder
// &nebeneinander:", "&Heftrand:", "Heftrand &alternierend:", "strech auf 3:4 ") and a
// preview of the first page in A4 proportions; `Print` is the command "&Drucken".
class TOverviewPage : public QWidget {
    Q_OBJECT
public:
    // What the page works on: the pictures of the list on display.
    struct TSource {
        std::function<QStringList()> files;
        std::function<QString()> folder;
        // The picture the preview shows in a cell (the thumbnail when it is ready).
        std::function<QImage(int index)> thumbnail;
        // Asked between the pictures of a print: false stops it (Escape).
        std::function<bool()> keepGoing;
    };

    TOverviewPage(QPrinter& printer, TSource source, QWidget* parent = nullptr);

    // The settings as the controls give them; an unreadable margin gives nothing.
    TOverviewSettings Settings(std::optional<double>* margin = nullptr) const;
    // Prints the sheets of the list on display after the print dialog; returns the pages printed.
    int Print();
    // Draws the preview anew (the list or a thumbnail changed).
    void RepaintPreview();
    // The preview page as the box shows it, `box` pixels wide and high.
    QImage PreviewImage(QSize box) const;
    bool Printing() const { return FPrinting; }

    QLineEdit* TapeName() const { return FTapeName; }
    QLineEdit* PerLine() const { return FPerLine; }
    QLineEdit* Margin() const { return FMargin; }
    QCheckBox* Alternate() const { return FAlternate; }
    QCheckBox* Stretch() const { return FStretch; }
    QWidget* Preview() const;

private:
    void PerLineEntered();

    QPrinter& FPrinter;
    TSource FSource;
    int FPrintHoriCount;
    bool FPrinting = false;
    QLineEdit* FTapeName;
    QLineEdit* FPerLine;
    QLineEdit* FMargin;
    QCheckBox* FAlternate;
    QCheckBox* FStretch;
    TOverviewPreview* FPreview;
};

// The box of the preview inside a panel of `panel`: A4 proportions (210 : 297), as large as
// fits, centred.
QRect PreviewBox(QSize panel);

} // namespace lumo

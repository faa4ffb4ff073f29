#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace lumo {

// The fixed entries of the format list of the page "Formatieren, Scannen", in their order.
QStringList CropFormatEntries();

// What a typed or chosen format entry says.
struct TFormatEntry {
    enum TKind {
        fe_Size,        // two numbers: `prop` is the size (centimetres in hundredths, else whole)
        fe_Unchanged,   // "u…": the picture's own ratio, `prop` (0, 0)
        fe_UserDefined, // "n…": the ratio of the two edits, `prop` (0, 1)
        fe_Free,        // "f…": any part, `prop` (0, 2)
        fe_Malformed,   // the warning sound; see `prop`
    } kind = fe_Malformed;
    // fe_Malformed: the width when the first number could be read (in hundredths, as read)
    // and the height given in, else the previous value unchanged.
    QPoint prop;
    // Whether "Einpassen" may be used with this entry.
    bool fitEnabled = true;
    // A malformed entry of two numbers stops before the target is applied; any other one
    // (a letter nobody knows) is applied with the previous format.
    bool apply = true;
};

// Reads an entry by its first character. A digit starts a size: a number with up to two
// decimals after a comma, held in hundredths (a third decimal rounds the second, 5 and
// above up, and is not read), then "x", then the second number; unless the next character
// after blanks is "c" both are whole numbers (divided by 100). `previous` is the format in
// force, kept where the entry does not say otherwise.
TFormatEntry ParseFormatEntry(const QString& text, QPoint previous);

enum TFormatKind { fm_portrait, fm_landscape };

// The orientation choice of the group "Zielformat:".
enum TOrientationChoice { oc_Automatic = 0, oc_Portrait = 1, oc_Landscape = 2 };

// "automatisch" on a click: landscape only when the picture is wider than high.
TFormatKind OrientationFor(TOrientationChoice choice, QSize picture);
// "automatisch" when the page adapts to a new picture: landscape when the preview is at
// least as wide as high (so a square counts as landscape here).
TFormatKind AdaptedOrientation(TOrientationChoice choice, QSize preview);

// The target of the page: which format is in force and how large the largest part of the
// picture with that relation is. Holds no window; the page feeds it the states of its
// controls and reads back what to enable and show.
class TCropTarget {
public:
    // The controls ApplyTargetFormat and RecalcTargetSize read.
    struct TControls {
        bool fitChecked = false; // "Einpassen"
        bool fitEnabled = true;
        bool pixelChecked = false; // "Pixel"
        QString widthText = QStringLiteral("13"), heightText = QStringLiteral("9");
        QString entryText; // the format entry's text
    };

    QPoint FormatProp;       // the chosen format (see TFormatEntry::prop)
    QPoint TargetFmt{13, 9}; // the width and height in force
    TFormatKind FFormatKind = fm_landscape;
    int newWidth = 0, newHeight = 0; // the largest part with the target relation
    QPoint FOffset;                  // its centred position in the picture
    QPoint Relation;                 // the crop frame's width : height, (0, 0) free
    QSize ResultSize;                // the result picture prepared by RecalcTargetSize

    // What ApplyTargetFormat leaves enabled.
    bool EditsEnabled = false;
    bool PixelEnabled = false;
    // ApplyTargetFormat with a user-defined ratio: the edits' numbers to remember.
    bool StoreUserSize = false;
    QSize UserSize{13, 9};

    // Fixes TargetFmt from FormatProp, the check boxes and the edits (a non-numeric edit
    // counts as width 9 and height 13).
    void ApplyTargetFormat(const TControls& c, QSize picture);
    // Orients TargetFmt, finds the largest centred part, the frame's relation and the result
    // size. Nothing changes for a picture without height.
    void RecalcTargetSize(const TControls& c, QSize picture);

    // "Einpassen" checked and enabled.
    static bool Fitting(const TControls& c) { return c.fitChecked && c.fitEnabled; }
    // The exact pixel size is wanted: "Pixel" enabled and checked, or fitting, or the entry
    // names "Pixel".
    bool PixelSized(const TControls& c) const;
    // The fitted target's size: TargetFmt, or the edits for a user-defined ratio.
    QSize FitSize(const TControls& c) const;
    // "Zielformat: …" for the label (empty when there is nothing to say).
    QString TargetLabel(const TControls& c) const;
};

// "ausgewählt: " sw "x" sh " von: " W "x" H.
QString SelectionLabel(QSize selection, QSize picture);
// "jetzt gezeigt: " w " x " h.
QString SourceLabel(QSize preview);

} // namespace lumo

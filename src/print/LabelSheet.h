#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace lumo {

class TIniStream;

inline const QString kLabelFormsFileName = QStringLiteral("LabForms.dat");
inline const QString kLabelJobTitle = QStringLiteral("Lumo Etikett");

// The label size of a form, in hundredths of a millimetre.
struct TEtikett {
    int FWidth = 0;
    int FHeight = 0;
};

// One label of the sheet: where it sits (hundredths of a millimetre from the sheet's
// top-left edge) and the picture printed on it (empty: none).
struct TEtiItem {
    QPoint FOrigin;
    QString FPictFileName;
    QImage FBmp; // the label as the sheet image shows it, made on demand
};

// The forms of a label forms file, in file order.
QStringList LabelFormNames(const TIniStream& forms);

// The current sheet: a form's labels, the pictures chosen for them, and the scale of the
// sheet image on screen (a 212 x 299 mm area).
class TEtiPage {
public:
    const QString& Name() const { return FName; }
    const TEtikett& Etikett() const { return FEtikett; }
    int Count() const { return int(FItems.size()); }
    const TEtiItem& Item(int index) const { return FItems[size_t(index)]; }

    // Loads a form: W and H and the labels 1, 2, ... up to the first missing or "0,0" one; every
    // label starts without a picture. Returns what was wrong with the form (German, naming
    // the file and the entry), empty when nothing was.
    QStringList LoadForm(TIniStream& forms, const QString& name, const QString& fileName);

    // -- the sheet image
    // Fits the sheet image into a panel of `available` pixels (at least 50 x 60); returns
    // the image's size and sets the zoom.
    QSize FitImage(QSize available);
    int ZoomNom() const { return FZoomNom; }
    int ZoomDenom() const { return FZoomDenom; }
    // A label's rectangle on screen, edges included.
    QRect ScreenRect(int index) const;
    // The label under a screen point, the first in form order; −1 when none.
    int ItemAtPos(int x, int y) const;
    // A click: the label gets `fileName`, or loses it when it already has it.
    void ToggleLabelPicture(int index, const QString& fileName);
    void SetLabelPicture(int index, const QString& fileName);
    bool GetAtLeast1LabelFilled() const;
    // Draws the sheet image: grey with a black border, each label white with a black
    // outline and its picture stretched over it. `picture` gives a label's picture at a size.
    void Draw(QPainter& painter, QSize image,
              const std::function<QImage(const QString& file, QSize size)>& picture);

private:
    QString FName;
    TEtikett FEtikett;
    std::vector<TEtiItem> FItems;
    int FZoomNom = 10000;
    int FZoomDenom = 100;
};

// Where a label is printed, in device pixels of the printable area, for a printer of
// `dpiX` x `dpiY` whose printable area starts `offsetHmm` from the sheet's edge.
QRect LabelPrintRect(QPoint origin, const TEtikett& etikett, int dpiX, int dpiY, QPoint offsetHmm);

// The size of an empty picture for a label at `dpi`, turned by 90° when asked.
QSize NewLabelPictureSize(const TEtikett& etikett, int dpi, bool rotated);

// Draws every label that has a picture onto one page, each picture stretched over its
// label (`picture` decodes it for the label's size). Returns the number of labels printed.
int DrawLabelsOnPage(QPainter& painter, const TEtiPage& page, int dpiX, int dpiY, QPoint physicalOffset,
                     const std::function<QImage(const QString& file, QSize size)>& picture);

// The forms file the program reads: the user's own copy in the settings folder when there
// is one, else the one installed with the program; empty when neither exists.
QString LabelFormsFile();
// The user's own copy (which "edit forms" makes first).
QString UserLabelFormsFile();
// The file installed with the program.
QString InstalledLabelFormsFile();

} // namespace lumo

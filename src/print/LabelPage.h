#pragma once

#include "print/LabelSheet.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QPrinter;

namespace lumo {

class TIni;
class TLabelSheetView;

// The page "Etikettendruck": the label form, the sheet image whose labels a click gives the
// current picture (or takes it away), printing the chosen labels on one page, and a new
// empty picture of a label's size for an editor.
class TLabelPage : public QWidget {
    Q_OBJECT
public:
    struct TSource {
        std::function<QString()> currentPicture; // the picture on display
        // A label's picture at a size on screen (the thumbnail will do); empty: decoded.
        std::function<QImage(const QString& file, QSize size)> screenPicture;
        // Opens a file with the desktop's application for it; empty: QDesktopServices.
        std::function<void(const QString& file)> openFile;
    };

    TLabelPage(QPrinter& printer, TSource source, QWidget* parent = nullptr);
    ~TLabelPage() override;

    // Opens the forms file and the remembered form; the first time the page is shown.
    void FirstShow();
    void LoadForm(const QString& name);
    TEtiPage& Sheet() { return FPage; }
    // A label's picture on screen: the source's quick one, else decoded for the size.
    QImage ScreenPicture(const QString& file, QSize size) const;
    // A click on the sheet image at a point of it.
    void ClickAt(QPoint point);
    // "Drucken": every label with a picture on one page; returns the labels printed.
    int Print();
    // The new empty label picture: a save dialog, a white JPEG of the label's size at the
    // chosen resolution, then the desktop's editor. Returns the file written, empty when none.
    QString NewLabelPicture();
    // Copies the forms to the user's settings folder (once) and opens that copy in the desktop's editor.
    void EditForms();

    QComboBox* Forms() const { return FForms; }
    QComboBox* Resolution() const { return FResolution; }
    QCheckBox* Rotated() const { return FRotated; }
    QWidget* SheetView() const;

private:
    void OpenFile(const QString& file) const;

    QPrinter& FPrinter;
    TSource FSource;
    TEtiPage FPage;
    std::unique_ptr<TIni> FFormsFile;
    bool FShown = false;
    QComboBox* FForms;
    QComboBox* FResolution;
    QCheckBox* FRotated;
    TLabelSheetView* FSheetView;
};

} // namespace lumo

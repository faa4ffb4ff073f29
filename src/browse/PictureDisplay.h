#pragma once

#include "common/PictureFormat.h"
#include "metadata/ExifDataEx.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

class QPainter;

namespace lumo {

class TPicList;

// The view command in force: at start neither (which shows the picture fitted), then the
// fit or the one-to-one command the user chose last.
enum class TViewCommand { None, Fit, OneToOne };

// How the display draws: background colours, the caption and its parts.
struct TDisplayOptions {
    QColor background;                        // behind the picture ("FullBG", default the button face)
    QColor transparentBackground = Qt::white; // behind GIF, PNG and metafiles ("WmfBG")
    bool showCaption = true;                  // "ShowExifOnDispTab"
    int captionSize = 14;                     // "ExifFontSizeFS"
    bool captionKeywords = true;              // "ExifShowKeywords"
    bool captionDate = true;                  // "ShowDateFS"

    static TDisplayOptions FromSettings();
};

// The picture display: the current picture decoded once into a 32-bit work bitmap, the way
// it is viewed (fitted, one to one, zoomed) and the caption of its metadata texts. It draws
// onto any painter; the widget only hosts the surface and its scroll bars.
class TPictureDisplay : public QObject {
    Q_OBJECT
public:
    explicit TPictureDisplay(QObject* parent = nullptr);
    ~TPictureDisplay() override;

    // With background decoding the work bitmap of a newly shown picture arrives a moment
    // later (the previous one stays on screen meanwhile), so the window never waits for a
    // full-size decode; a newer picture makes an older decode moot. Off by default.
    void SetBackgroundDecoding(bool on) { FBackground = on; }
    bool DecodePending() const { return FDecodePending; }
    // Waits for a pending decode and takes its result (for whatever needs the pixels now).
    void WaitForPicture();

    void SetOptions(const TDisplayOptions& options);
    const TDisplayOptions& Options() const { return FOptions; }
    // The area metafiles are rendered to fit (the full-screen window, else 1920 x 1080).
    void SetScreenSize(const QSize& size) { FScreenSize = size; }

    const QImage& Bitmap() const { return FBmp32; }
    // False in the no-picture state (a 1 x 1 bitmap).
    bool HasPicture() const { return FBmp32.width() > 1 || FBmp32.height() > 1; }
    const QString& FileName() const { return FFileName; }
    TPictureFormat PictFormat() const { return FPictFormat; }
    bool IsMetaFile() const { return FIsMetaFile; }
    int CurrentPictNr() const { return FCurrentPictNr; }
    const TExifDataEx& Metadata() const { return FExif; }
    QString Texts() const { return FTexts; }
    QString Keywords() const { return FKeywords; }
    QString Author() const { return FAuthor; }
    QString DateText() const { return FDateText; }

    // Shows the list's picture at `index` (clamped to the last); the empty state below 0.
    // The same picture with an unchanged file is not decoded again.
    void ShowPicture(TPicList& list, int index);
    // Decodes a file into the work bitmap (nothing for the path already shown).
    void SetFileName(const QString& path);
    // Decodes the shown file again.
    void ReloadCurrent();

    bool PictureModified() const { return FPictureModified; }
    void SetPictureModified(bool modified);
    // Abandons an unsaved change of the work bitmap; always true.
    bool SaveIfModified();

    // -- view
    int Zoom() const { return Paintbox1Zoom; }
    bool OneToOne() const { return FViewCommand == TViewCommand::OneToOne; }
    TViewCommand ViewCommand() const { return FViewCommand; }
    void SetFitView();
    void SetOneToOne();
    // Shift-click: doubles the zoom of the fitted view up to 16 (leaving one to one); false
    // when it is there already.
    bool ZoomIn();

    // Paints the surface of that size: background, picture and caption.
    void Paint(QPainter& p, const QSize& surface) const;

signals:
    void Changed();                           // repaint
    void PictureChanged(const QString& path); // a newly decoded picture (or none)
    void ViewChanged();                       // fit, one to one or zoom changed
    void PictureModifiedChanged(bool modified);
    // The metadata was restored from its side file: the thumbnails are to be made again.
    void MetadataRestored(const QString& path);

private:
    void Decode();
    void TakeDecoded(quint64 generation, QImage image);
    void ReadMetadata();
    void ClearPicture();

    TDisplayOptions FOptions;
    QSize FScreenSize = QSize(1920, 1080);
    QImage FBmp32;
    QString FFileName;
    TPictureFormat FPictFormat = pf_other;
    bool FIsMetaFile = false;
    int FCurrentPictNr = -1;
    int Paintbox1Zoom = 1;
    TViewCommand FViewCommand = TViewCommand::None;
    bool FPictureModified = false;
    TExifDataEx FExif;
    QString FTexts, FKeywords, FAuthor, FDateText;
    bool FBackground = false;
    bool FDecodePending = false;
    quint64 FGeneration = 0;
    QThreadPool FDecodePool; // one decode at a time; last, so it is gone first
};

} // namespace lumo

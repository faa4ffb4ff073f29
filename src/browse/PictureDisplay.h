#pragma once

#include "browse/DisplayDecoder.h"
#include "common/PictureFormat.h"
#include "metadata/ExifDataEx.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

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
//
// A fitted view needs no more pixels than its panel shows: once the panel size is known, a
// JPEG is decoded reduced (DCT scaling) to the smallest size that still fills it, and at
// full resolution only when that is needed (one to one, zoomed, or whoever asks for
// `Bitmap()`). With background decoding the neighbours in the direction of travel are
// decoded ahead into a small cache, so stepping through a folder shows them at once.
class TPictureDisplay : public QObject {
    Q_OBJECT
public:
    explicit TPictureDisplay(QObject* parent = nullptr);
    ~TPictureDisplay() override;

    // With background decoding the work bitmap of a newly shown picture arrives a moment
    // later (the previous one stays on screen meanwhile), so the window never waits for a
    // decode; a newer picture makes an older decode moot. Off by default.
    void SetBackgroundDecoding(bool on) { FBackground = on; }
    bool DecodePending() const { return FDecodePending; }
    // Waits for a pending decode and makes sure the work bitmap has the picture's full
    // pixels (for whatever needs the pixels now).
    void WaitForPicture();
    // The size the fitted picture is drawn in, in device pixels; the display decodes no more
    // than that needs. Empty (the default): always full pixels.
    void SetPanelSize(const QSize& size);
    QSize PanelSize() const { return FPanelSize; }
    // The full screen shows the picture fitted into `box` as well (empty: it is closed): the
    // display then decodes as much as either view needs, the neighbours ahead too.
    void SetFullScreenBox(const QSize& box);
    // Decodes the shown picture's full pixels in the background (Changed follows), for a
    // view zoomed beyond the pixels it has; the view command stays as it is.
    void RequestFullPixels();
    // Another folder or list: the decode-ahead stops and the cache is emptied.
    void CancelDecodeAhead();
    TDisplayDecoder& Decoder() { return FDecoder; }

    void SetOptions(const TDisplayOptions& options);
    const TDisplayOptions& Options() const { return FOptions; }
    // The area metafiles are rendered to fit (the full-screen window, else 1920 x 1080).
    void SetScreenSize(const QSize& size);

    // The work bitmap with the picture's full pixels: a picture shown reduced is decoded in
    // full first (editing, copying and printing need every pixel).
    const QImage& Bitmap();
    // The bitmap as drawn: the full picture or, fitted, a reduced decode of it.
    const QImage& ShownBitmap() const { return FBmp32; }
    // The DCT reduction of the shown bitmap: 1 full pixels, else 2, 4 or 8.
    int ShownScale() const { return FBmp32Scale; }
    // The picture's own size (the work bitmap's size at full pixels).
    QSize PictureSize() const { return FPictureSize; }
    // False in the no-picture state (a 1 x 1 bitmap).
    bool HasPicture() const { return FPictureSize.width() > 1 || FPictureSize.height() > 1; }
    const QString& FileName() const { return FFileName; }
    // The file the shown bitmap was decoded from; differs from FileName while its decode
    // is on the way.
    const QString& ShownFileName() const { return FShownFile; }
    // That file as it was when the shown bitmap was decoded from it.
    const TFileVersion& ShownFileVersion() const { return FShownVersion; }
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

    // The program stored new metadata into `path`: when it is the picture shown, its texts
    // are read again (MetadataChanged follows); the pixels stay.
    void MetadataStored(const QString& path);

    bool PictureModified() const { return FPictureModified; }
    void SetPictureModified(bool modified);
    // An edit of the shown picture: `picture` (full pixels) becomes the work bitmap and the
    // picture counts as modified; a decode still on its way is dropped. The file stays as it
    // is until the picture is stored.
    void SetEditedBitmap(const QImage& picture);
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
    // The shown picture's metadata was read again after the program stored it.
    void MetadataChanged(const QString& path);
    // The metadata was restored from its side file: the thumbnails are to be made again.
    void MetadataRestored(const QString& path);

private:
    void Decode();
    // Full pixels unless the fitted view in the panel needs fewer.
    QSize DecodeBox() const;
    // Decodes more pixels of the shown picture when a view in `box` needs them (empty: full
    // pixels).
    void EnsureResolution(const QSize& box);
    void TakeDecoded(const TDisplayPicture& picture);
    void PictureReady(const TDisplayPicture& picture);
    void StartDecodeAhead();
    void ReadMetadata();
    void ClearPicture();

    TDisplayOptions FOptions;
    QSize FScreenSize = QSize(1920, 1080);
    QImage FBmp32;
    int FBmp32Scale = 1;
    QSize FPictureSize;
    QString FShownFile; // the file FBmp32 holds; differs from FFileName while decoding
    TFileVersion FShownVersion;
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
    QSize FPanelSize;
    QSize FFullScreenBox;
    int FDirection = 1;       // of the last step through the list
    QStringList FNeighbours;  // decoded ahead once the current picture is there
    TDisplayDecoder FDecoder; // last, so its decodes stop first
};

} // namespace lumo

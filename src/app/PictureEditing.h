#pragma once

#include "edit/EditSource.h"
#include "edit/EditedPictureStore.h"
#include "edit/Orientation.h"
#include "edit/UneditedCopy.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

class QLabel;

namespace lumo {

class TBrowseController;
class TDisplayView;
class TFileCommands;
class TFullScreenLink;
class TJpgQuality;
class TPictureDisplay;
class TRotationLineOverlay;

// The main window's orientation commands and the storing of the edited current picture:
// the fixed turns and mirrors of the selection (each stored at once), "Alle drehen wie in
// Kamera", the free rotation by a line the user draws over the display, and "Bild
// speichern". What is turned and how it is stored lives in the edit library; this class
// runs it on the shown picture and keeps the window's views in step.
class TPictureEditing : public QObject {
    Q_OBJECT
public:
    TPictureEditing(TBrowseController& browse, TPictureDisplay& display, TDisplayView& view,
                    TFullScreenLink& fullScreen, TFileCommands& files, TJpgQuality& quality,
                    TUneditedCopy& unedited, QObject* parent = nullptr);
    ~TPictureEditing() override;

    // A fixed turn or mirror of the shown picture, or of each selected one; each is stored.
    void ExecuteTurn(TOrientationOp op);
    // "Alle drehen wie in Kamera".
    void RotateAllLikeCamera();
    // "Bild speichern": stores the edited picture; false when nothing was written.
    bool SavePicture();

    // "Bild drehen...": shows the help text and waits for a line.
    void StartFreeRotation();
    // Escape: the help text goes, no line is expected any more.
    void CancelFreeRotation();
    bool WaitingForLine() const;
    QLabel* HelpText() const { return FHelp; }
    TRotationLineOverlay* LineOverlay() const { return FLine; }
    // Turns the shown picture by `degrees` in memory (counter-clockwise on the screen).
    void TurnShownPictureBy(double degrees);

    // The unedited copy taken before the first in-memory edit; null when none.
    const QImage& Bmp32LikeFile() const { return FBmp32LikeFile.Image(); }
    TEditedPictureStore& Store() { return FStore; }

signals:
    // The free rotation is done: the tab "Formatieren, Scannen" is to be shown.
    void FormatPageWanted();
    // The shown picture was changed in memory (whether or not it was stored then): what shows
    // it follows.
    void PictureEdited();
    // The grid's cells are to be drawn again (the rotation icons changed).
    void GridRepaintNeeded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TurnShownPicture(TOrientationOp op);
    // A turn of the unedited picture in its file; false when it is to be turned in memory.
    bool TurnShownFile(TOrientationOp op);
    // Stores the display's work bitmap into its file; false when nothing was written. A file
    // that changed since its pixels were read, or whose picture is cut off, is asked about.
    bool StoreShownPicture();
    // The file changed under the edited picture: take the new one, store a copy beside it or
    // keep the edits in memory, as the user answers.
    bool StoreAfterFileChanged(const QString& path, const TPixelOrigin& origin);
    void AfterStore(const QString& oldPath, const TEditStoreResult& result);
    void LineDrawn(const QPoint& up);

    TBrowseController& FBrowse;
    TPictureDisplay& FDisplay;
    TDisplayView& FView;
    TFullScreenLink& FFullScreen;
    TFileCommands& FFiles;
    TEditedPictureStore FStore;
    TUneditedCopy& FBmp32LikeFile;
    TEditSource FSource;     // the file the shown pixels came from, while they are edited
    QLabel* FHelp = nullptr; // MemoHelp
    TRotationLineOverlay* FLine = nullptr;
    QPoint FDownPoint;
    bool FDown = false;
};

} // namespace lumo

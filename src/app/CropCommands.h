#pragma once

#include "edit/CropStore.h"

#include <QObject>
#include <QString>
#include <functional>

class QComboBox;
class QWidget;

namespace lumo {

class TBrowseController;
class TCropPage;
class TFileCommands;
class TJpgQuality;
class TPictureDisplay;

// The commands that make new pictures from the shown one: "Ausschnitt speichern" (the
// crop of the page "Formatieren, Scannen" under the name the page's check boxes choose)
// and "jetzt verringern" under "Auflösung verringern:" on the page "Extras". The pictures
// are made and written by the edit library; this class picks the names through the message
// box and dialog services and keeps the list, the grid and the display in step.
class TCropCommands : public QObject {
    Q_OBJECT
public:
    TCropCommands(TBrowseController& browse, TPictureDisplay& display, TCropPage& page, TJpgQuality& quality,
                  QObject* parent = nullptr);

    // In an album: the album's path for the question, and how a file is added to it (true
    // when it was). Outside albums both stay unset.
    void SetAlbum(std::function<QString()> albumPath, std::function<bool(const QString&)> addToAlbum);

    // ActionFileSaveCroppped; the name of the file written, empty when nothing was.
    QString SaveCropped();
    // "jetzt verringern" with the percentage text of the box.
    QString ReduceResolution(const QString& percentText);

    // The group "Auflösung verringern:" for the page "Extras".
    QWidget* MakeReduceBox(QWidget* parent);

private:
    std::optional<QString> CropTargetName(bool& replacing);
    // Where the display's pixels stand: as stored (their tag applies) or upright.
    TCropPixels CropPixels() const;
    // The same for the crop page's result, which it may have turned upright.
    TCropPixels CroppedPixels() const;

    TBrowseController& FBrowse;
    TPictureDisplay& FDisplay;
    TCropPage& FPage;
    TJpgQuality& FQuality;
    std::function<QString()> FAlbumPath;
    std::function<bool(const QString&)> FAddToAlbum;
};

} // namespace lumo

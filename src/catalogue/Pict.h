#pragma once

#include "common/FileStamp.h"

#include <QString>
#include <cstdint>

namespace lumo {

class TPicList;

// Flags of a picture record, one byte.
enum TPictFlag : uint8_t {
    pf_selected = 1 << 0, // selected in the grid
    pf_ExifDetected = 1 << 1, // the metadata presence test has run
    pf_hasExif = 1 << 2, // its result, valid while pf_ExifDetected is set
};
using TPictFlags = uint8_t;

// One picture file of the list on display: name, file stamp and flags. Pixels live in the
// thumbnail cache and the display.
class TPict {
public:
    TPict(TPicList* owner, const QString& fileName);
    // With the stamp already known (from a folder listing).
    TPict(TPicList* owner, const QString& fileName, TFileStamp stamp);

    TPicList* FOwner;
    QString FFileName;
    TFileStamp FDate;
    TPictFlags FFlags = 0;
    // The orientation the camera recorded, as last determined by "Alle drehen wie in Kamera"
    // (1 upright, 3, 6, 8); back to 1 once the picture was turned.
    uint8_t FRotateInfo = 1;

    bool GetSelected() const { return FFlags & pf_selected; }
    // Runs the metadata presence test once and caches the answer in the flags.
    bool hasExif();
    void ClearExifFlags();
    // Re-reads the file stamp; true when it changed.
    bool FileDateChanged();
    // The date caption of printed sheets from a name "Bild'20170523_14-30.jpg".
    QString getRarovavezazDateTimeFromFileName() const;
};

} // namespace lumo

#pragma once

#include <QString>
#include <cstdint>

namespace lumo {

// The picture type of a file, decided by its extension alone.
enum TPictureFormat : uint8_t {
    pf_other = 0,
    pf_jpg = 1,
    pf_bmp = 2,
    pf_gif = 3,
    pf_emf = 4, // ".WMF" and ".EMF"
    pf_ico = 5,
    pf_png = 6,
    pf_tif = 7, // never returned by GetPictType
};

// Upper-cased extension of the file name including the dot; empty without one.
QString UpperExtension(const QString& fileName);

TPictureFormat GetPictType(const QString& fileName);

} // namespace lumo

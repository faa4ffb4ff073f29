#pragma once

#include "edit/EditedPictureStore.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace lumo {

// Where the pixels of a crop come from: the file's pixels as stored (the source's orientation
// tag still applies to them, so it goes into a JPEG target too) or a picture already turned
// upright in memory (the target gets Orientation 1).
enum TCropPixels { cp_AsStored, cp_Upright };

// Writing the result of a crop into its target name. `source` is the picture the crop was
// taken from (its metadata goes into a JPEG target, its bits per pixel into a GIF target).
// In pixel-exact mode (`exactSize` valid) the result is first stretched to exactly that
// size and written by the writers by type, with "Das Speichern im Format … wird derzeit
// nicht unterstützt." for other types; otherwise JPEG, 24-bit BMP and GIF are written and
// any other type gets "Format … wird derzeit nicht unterstützt.". A JPEG is encoded at the
// quality the question settles (cancelled: nothing written) with the source's metadata,
// the orientation `pixels` asks for, a new embedded thumbnail and the Software entry. The folder's metadata
// cache follows every write. Throws ELumoError naming the file when reading or writing fails.
TEditStoreResult StoreCrop(const QImage& result, const QString& target, const QString& source,
                           TCropPixels pixels, QSize exactSize,
                           const TEditedPictureStore::TQualityQuestion& askQuality);

// The picture of lowered resolution stored as a JPEG with the source's metadata (see above).
TEditStoreResult StoreReduced(const QImage& reduced, const QString& target, const QString& source,
                              TCropPixels pixels, const TEditedPictureStore::TQualityQuestion& askQuality);

// "Format " + extension + " wird derzeit nicht unterstützt."
QString CropFormatUnsupportedText(const QString& extension);

} // namespace lumo

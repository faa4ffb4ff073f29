#pragma once

#include "edit/EditedPictureStore.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace lumo {

// Writing the result of a crop into its target name. `source` is the picture the crop was
// taken from (its metadata goes into a JPEG target, its bits per pixel into a GIF target).
// In pixel-exact mode (`exactSize` valid) the result is first stretched to exactly that
// size and written by the writers by type, with "Das Speichern im Format … wird derzeit
// nicht unterstützt." for other types; otherwise JPEG, 24-bit BMP and GIF are written and
// any other type gets "Format … wird derzeit nicht unterstützt.". A JPEG is encoded at the
// quality the question settles (cancelled: nothing written) with the source's metadata,
// Orientation 1, a new embedded thumbnail and the Software entry. The folder's metadata cache
// follows every write. Throws ELumoError naming the file when reading or writing fails.
TEditStoreResult StoreCrop(const QImage& result, const QString& target, const QString& source,
                           QSize exactSize, const TEditedPictureStore::TQualityQuestion& askQuality);

// The picture of lowered resolution stored as a JPEG with the source's metadata (see above).
TEditStoreResult StoreReduced(const QImage& reduced, const QString& target, const QString& source,
                              const TEditedPictureStore::TQualityQuestion& askQuality);

// "Format " + extension + " wird derzeit nicht unterstützt."
QString CropFormatUnsupportedText(const QString& extension);

} // namespace lumo

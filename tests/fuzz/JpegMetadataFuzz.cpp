// Fuzz target: the input is a JPEG stream. Everything the program computes from a file's
// own numbers runs on it: the marker walk, the metadata segments, the record, the metadata
// lines of the cache and the report at every level. Whatever the bytes, nothing may trap,
// overflow or read out of bounds; errors are German messages (ELumoError).
#include "common/Errors.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifDataEx.h"
#include "metadata/MetadataReport.h"
#include "metadata/TiffPeek.h"

#include <cstdint>

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TScopedScriptedMsgBox quiet;
    const QByteArray jpeg(reinterpret_cast<const char*>(data), qsizetype(size));
    ReadJpegLayout(jpeg);
    const TJpegMetadata found = FindJpegMetadata(jpeg);
    QByteArray tiff = found.exifTiff;
    HideMakerNote(tiff);
    ReplaceMetadataSegments(jpeg, kExifSignature + QByteArray("II*\0\x08\0\0\0\0\0", 10), QByteArray());
    SameCompressedData(jpeg, jpeg);
    try {
        TExifDataEx record;
        record.LoadFromJpegData(jpeg);
        for (int level = 0; level <= 2; ++level)
            MetadataSummaryText(record, level);
        MetadataReportLines(record, true, true);
        record.Title();
        record.Author();
        record.Comments();
        record.getKeywordsEx();
        record.Rating();
        record.Orientation();
        record.Date(TExifDate::Original);
        if (record.HasThumbnail())
            ReadJpegLayout(record.ThumbnailData());
    } catch (const ELumoError&) {
    }
    return 0;
}

#include "catalogue/Pict.h"

#include "common/FileNames.h"
#include "metadata/ExifFile.h"

namespace lumo {

TPict::TPict(TPicList* owner, const QString& fileName) : TPict(owner, fileName, FileStamp(fileName)) {}

TPict::TPict(TPicList* owner, const QString& fileName, TFileStamp stamp)
    : FOwner(owner), FFileName(fileName), FDate(stamp) {}

bool TPict::hasExif() {
    if (!(FFlags & pf_ExifDetected)) {
        FFlags |= pf_ExifDetected;
        if (HasExifData(FFileName))
            FFlags |= pf_hasExif;
    }
    return FFlags & pf_hasExif;
}

void TPict::ClearExifFlags() {
    FFlags &= TPictFlags(~(pf_ExifDetected | pf_hasExif));
}

bool TPict::FileDateChanged() {
    const TFileStamp now = FileStamp(FFileName);
    if (now == FDate)
        return false;
    FDate = now;
    return true;
}

QString TPict::getRarovavezazDateTimeFromFileName() const {
    const QString name = ExtractFileName(FFileName);
    const qsizetype apostrophe = name.indexOf(u'\'');
    if (apostrophe < 0)
        return name;
    const QString r = name.mid(apostrophe + 1);
    // Positions counted from 1; a range past the end yields what exists.
    const auto part = [&r](int from, int to) { return r.mid(from - 1, to - from + 1); };
    return part(7, 8) + u'.' + part(5, 6) + u'.' + part(1, 4) + u' ' + part(10, 14);
}

} // namespace lumo

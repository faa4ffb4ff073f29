#include "metadata/ExifCollection.h"

#include "common/Errors.h"
#include "common/FileNames.h"

namespace lumo {

TExifCollection::TExifCollection(const QString& folder, TEncodingErrorHandler onEncodingError)
    : TIni(FileNameFor(folder), TIniEncoding::UTF8, std::move(onEncodingError), true) {}

TExifCollection::~TExifCollection() {
    if (FModified)
        SaveToFile(FFileName, FEncoding);
    FModified = false; // nothing left for the base to save
}

QString TExifCollection::FileNameFor(const QString& folder) {
    return IncludeTrailingSeparator(folder) + QStringLiteral("ExifCol.txt");
}

void TExifCollection::SaveToFile(const QString& fn, std::optional<TIniEncoding> encoding) {
    try {
        TIni::SaveToFile(fn, encoding);
    } catch (const ELumoError&) {
        FModified = false; // the next check builds it again
    }
}

void TExifCollection::PutEntry(const QString& pictureName, const QStringList& lines) {
    const QString name = SectionFor(pictureName);
    auto section = std::make_unique<TIniSection>();
    section->SetKWSectionLines(lines);
    if (const TIniSection* existing = getSectionByName(name)) {
        const auto& a = existing->Lines();
        const auto& b = section->Lines();
        const bool same = a.size() == b.size() &&
                          std::equal(a.begin(), a.end(), b.begin(), [](const TIniLine& x, const TIniLine& y) {
                              return x.key == y.key && x.value == y.value;
                          });
        if (same)
            return;
    }
    AddSection(name, std::move(section));
}

bool TExifCollection::RemoveEntry(const QString& pictureName) {
    const QString name = SectionFor(pictureName);
    if (!getSectionByName(name))
        return false;
    ClearSection(name);
    return true;
}

} // namespace lumo

#pragma once

#include <QImage>
#include <QString>

namespace lumo {

// The shown picture as its file holds it, taken before the first edit in memory (a free
// rotation, a tonal adjustment). The adjustments start from it again, and "zurück zum
// (letzten) gespeicherten Stand" returns to it. The turns and the adjustments share one copy,
// so that going back undoes both. It belongs to one file.
class TUneditedCopy {
public:
    // Keeps `picture` as the copy of `file`, unless one of that file is kept already.
    void Keep(const QString& file, const QImage& picture);
    // A picture was loaded: a copy of another file goes.
    void PictureLoaded(const QString& file);
    void Clear();

    // Null when there is none.
    const QImage& Image() const { return FImage; }
    bool IsOf(const QString& file) const { return !FImage.isNull() && FFile == file; }

private:
    QImage FImage;
    QString FFile;
};

} // namespace lumo

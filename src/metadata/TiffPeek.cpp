#include "metadata/TiffPeek.h"

#include <QtEndian>

namespace lumo {

namespace {
constexpr quint16 kExifIfdPointer = 0x8769;
constexpr quint16 kMakerNote = 0x927C;
constexpr quint16 kHidden = 0xFFFE; // no tag of that number exists
} // namespace

void HideMakerNote(QByteArray& tiff) {
    const qsizetype n = tiff.size();
    if (n < 8)
        return;
    uchar* t = reinterpret_cast<uchar*>(tiff.data());
    const bool le = t[0] == 'I' && t[1] == 'I';
    if (!le && !(t[0] == 'M' && t[1] == 'M'))
        return;
    const auto r16 = [&](qsizetype at) { return le ? qFromLittleEndian<quint16>(t + at) : qFromBigEndian<quint16>(t + at); };
    const auto r32 = [&](qsizetype at) { return le ? qFromLittleEndian<quint32>(t + at) : qFromBigEndian<quint32>(t + at); };
    const auto entries = [&](qsizetype ifd, auto&& visit) {
        if (ifd < 8 || ifd + 2 > n)
            return;
        const int count = r16(ifd);
        for (int i = 0; i < count; ++i) {
            const qsizetype e = ifd + 2 + 12 * qsizetype(i);
            if (e + 12 > n)
                return;
            visit(e);
        }
    };
    entries(qsizetype(r32(4)), [&](qsizetype e) {
        if (r16(e) != kExifIfdPointer)
            return;
        entries(qsizetype(r32(e + 8)), [&](qsizetype f) {
            if (r16(f) == kMakerNote) {
                if (le)
                    qToLittleEndian<quint16>(kHidden, t + f);
                else
                    qToBigEndian<quint16>(kHidden, t + f);
            }
        });
    });
}

} // namespace lumo

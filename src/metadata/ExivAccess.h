#pragma once

// Internal to the metadata library: small helpers over the codec's types.
#include <QByteArray>
#include <exiv2/exiv2.hpp>

namespace lumo {

// The raw bytes of a tag's value in the given byte order.
inline QByteArray DatumBytes(const Exiv2::Exifdatum& d, Exiv2::ByteOrder order) {
    QByteArray bytes(qsizetype(d.size()), '\0');
    if (!bytes.isEmpty())
        d.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), order);
    return bytes;
}

} // namespace lumo

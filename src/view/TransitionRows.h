#pragma once

#include <QtGlobal>
#include <cstring>

// Block copies of whole rows and of runs within rows, shared by the wipes and the bands.
namespace lumo::transition_rows {

// Rows first..last (inclusive) of a `width`-pixel frame; nothing when last < first.
inline void CopyRows(const quint32* from, quint32* to, int width, int first, int last) {
    if (last < first)
        return;
    const size_t offset = size_t(first) * size_t(width);
    std::memcpy(to + offset, from + offset, size_t(last - first + 1) * size_t(width) * sizeof(quint32));
}

// `count` pixels from column `left` of rows first..last.
inline void CopyRuns(const quint32* from, quint32* to, int width, int first, int last, int left, int count) {
    if (count <= 0)
        return;
    for (int row = first; row <= last; ++row) {
        const size_t offset = size_t(row) * size_t(width) + size_t(left);
        std::memcpy(to + offset, from + offset, size_t(count) * sizeof(quint32));
    }
}

inline void CopyAll(const quint32* from, quint32* to, int width, int height) {
    std::memcpy(to, from, size_t(width) * size_t(height) * sizeof(quint32));
}

} // namespace lumo::transition_rows

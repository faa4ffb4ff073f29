#pragma once

// Byte searches over cache files, sixteen bytes at a time where the processor allows it
// (SSE2 is part of every x86-64), byte by byte elsewhere. Each gives exactly what the
// plain loop beside it gives.

#include <QByteArrayView>
#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define LUMO_BYTESCAN_SSE2 1
#endif

namespace lumo {

inline bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// The first CR or LF in [p, end), or end.
inline const char* FindLineBreak(const char* p, const char* end) {
#ifdef LUMO_BYTESCAN_SSE2
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned m =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        if (m)
            return p + std::countr_zero(m);
    }
#endif
    while (p < end && !IsLineBreak(*p))
        ++p;
    return p;
}

// The first place of `needle` (not empty) in [from, end), or end. Candidates are the places
// where the needle's first and last bytes both fit; only they are compared in full.
inline const char* FindBytes(const char* from, const char* end, QByteArrayView needle) {
    const qsizetype k = needle.size();
    if (end - from < k)
        return end;
    const char* const lastStart = end - k;
    const char* p = from;
#ifdef LUMO_BYTESCAN_SSE2
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    for (; lastStart - p >= 15; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k - 1));
        unsigned m =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (m) {
            const char* candidate = p + std::countr_zero(m);
            if (k <= 2 || memcmp(candidate + 1, needle.data() + 1, size_t(k - 2)) == 0)
                return candidate;
            m &= m - 1;
        }
    }
#endif
    for (; p <= lastStart; ++p)
        if (*p == needle.front() && memcmp(p, needle.data(), size_t(k)) == 0)
            return p;
    return end;
}

// One pass over [begin, end): calls hit(p) for every byte that equals `a` or `b`, high(p) for
// every byte from 0x80 on (`a` and `b` are ASCII), and found(p) for every place where
// `needle` begins (overlapping places included; none for an empty needle). Each kind comes
// in order of place.
template <typename Hit, typename High, typename Found>
void ScanBytes(const char* begin, const char* end, char a, char b, QByteArrayView needle, Hit&& hit,
               High&& high, Found&& found) {
    const qsizetype k = needle.size();
    const char* p = begin;
    const auto isNeedleAt = [&](const char* q) {
        return k > 0 && end - q >= k && *q == needle.front() && memcmp(q, needle.data(), size_t(k)) == 0;
    };
#ifdef LUMO_BYTESCAN_SSE2
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i first = _mm_set1_epi8(k > 0 ? needle.front() : '\0');
    const __m128i last = _mm_set1_epi8(k > 0 ? needle.back() : '\0');
    const qsizetype reach = 16 + std::max<qsizetype>(k, 1) - 1; // bytes one step reads
    for (; end - p >= reach; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb));
        __m128i places = _mm_setzero_si128();
        if (k > 0) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k - 1));
            places = _mm_and_si128(_mm_cmpeq_epi8(v, first), _mm_cmpeq_epi8(w, last));
        }
        // Most blocks hold nothing of interest: one test passes them.
        if (!_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(hits, places), v)))
            continue;
        for (unsigned m = unsigned(_mm_movemask_epi8(hits)); m; m &= m - 1)
            hit(p + std::countr_zero(m));
        for (unsigned h = unsigned(_mm_movemask_epi8(v)); h; h &= h - 1)
            high(p + std::countr_zero(h));
        for (unsigned n = unsigned(_mm_movemask_epi8(places)); n; n &= n - 1) {
            const char* q = p + std::countr_zero(n);
            if (k <= 2 || memcmp(q + 1, needle.data() + 1, size_t(k - 2)) == 0)
                found(q);
        }
    }
#endif
    for (; p < end; ++p) {
        if (*p == a || *p == b)
            hit(p);
        else if (static_cast<unsigned char>(*p) >= 0x80)
            high(p);
        if (isNeedleAt(p))
            found(p);
    }
}

} // namespace lumo

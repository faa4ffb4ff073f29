// The block-wise byte searches must give what a plain loop gives, wherever a byte of
// interest falls against the blocks and the end.
#include "search/ByteScan.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace lumo;

namespace {

// Buffers made of few distinct bytes, so that every kind of place occurs often.
QByteArray RandomBytes(std::mt19937& random, int size) {
    static const char alphabet[] = {'[', '$', '\r', '\n', 'G', 'a', 'b', 'i', 'x', '\xC3', '\xB6', '\x80'};
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = alphabet[random() % sizeof alphabet];
    return bytes;
}

} // namespace

TEST(ByteScan, BlocksGiveWhatThePlainLoopGives) {
    std::mt19937 random(20261212);
    const QByteArray needles[] = {"", "G", "Ga", "Gab", "Gabi", "GabiGabiGabiGabiGabi", "\xC3\xB6", "[$"};
    for (int round = 0; round < 400; ++round) {
        const QByteArray bytes = RandomBytes(random, round % 157);
        const char* const begin = bytes.constData();
        const char* const end = begin + bytes.size();
        for (const QByteArray& needle : needles) {
            std::vector<const char*> hits, highs, found;
            ScanBytes(
                begin, end, '[', '$', needle, [&](const char* p) { hits.push_back(p); },
                [&](const char* p) { highs.push_back(p); }, [&](const char* p) { found.push_back(p); });
            std::vector<const char*> plainHits, plainHighs, plainFound;
            for (const char* p = begin; p < end; ++p) {
                if (*p == '[' || *p == '$')
                    plainHits.push_back(p);
                if (uchar(*p) >= 0x80)
                    plainHighs.push_back(p);
                if (!needle.isEmpty() && QByteArrayView(p, end - p).startsWith(needle))
                    plainFound.push_back(p);
            }
            ASSERT_EQ(hits, plainHits) << round;
            ASSERT_EQ(highs, plainHighs) << round;
            ASSERT_EQ(found, plainFound) << round << " " << needle.toStdString();
            if (!needle.isEmpty())
                for (qsizetype from = 0; from <= bytes.size(); ++from) {
                    const qsizetype plain = bytes.indexOf(needle, from);
                    ASSERT_EQ(FindBytes(begin + from, end, needle) - begin, plain < 0 ? bytes.size() : plain);
                }
        }
        for (qsizetype from = 0; from <= bytes.size(); ++from) {
            const char* p = begin + from;
            while (p < end && *p != '\r' && *p != '\n')
                ++p;
            ASSERT_EQ(FindLineBreak(begin + from, end), p) << round << " from " << from;
        }
    }
}

/*
 * Tests three conversions: a device-independent bitmap in memory into a 32-bit RGB image, a SANE
 * frame into such a bitmap, and a SANE status into a condition code. Dib, B and Grey256 build each
 * bitmap byte by byte, so every case sets the header form, bit depth, colour table and row padding
 * exactly. Pixels flattens the result top row first with the alpha byte dropped, so an image
 * compares with a plain list of 0xRRGGBB values. Both table-driven tests run every case and tag
 * each failure with the case's name.
 */
#include "scan/DibBitmap.h"

#include "common/Errors.h"
#include "scan/SaneDsm.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace lumo;

namespace {

// A bitmap in memory written byte by byte: header, colour table, rows as given (bottom row
// first, padding included).
QByteArray Dib(int headerSize, int width, int height, int bits, int used, const QByteArray& table,
               const QByteArray& rows) {
    // Every field not written below (compression, image size, resolution, important colours) stays
    // zero. The first four bytes hold the header size, and that size is what tells the 12-byte
    // form from the 40-byte one.
    QByteArray d(headerSize, '\0');
    qToLittleEndian<quint32>(quint32(headerSize), d.data());
    // The 12-byte form has 16-bit width, height, planes and bit count at offsets 4, 6, 8 and 10.
    // The 40-byte form has signed 32-bit width and height at 4 and 8, planes at 12, bit count at
    // 14 and colours used at 32.
    if (headerSize == 12) {
        qToLittleEndian<quint16>(quint16(width), d.data() + 4);
        qToLittleEndian<quint16>(quint16(height), d.data() + 6);
        qToLittleEndian<quint16>(1, d.data() + 8);
        qToLittleEndian<quint16>(quint16(bits), d.data() + 10);
    } else {
        qToLittleEndian<qint32>(width, d.data() + 4);
        qToLittleEndian<qint32>(height, d.data() + 8);
        qToLittleEndian<quint16>(1, d.data() + 12);
        qToLittleEndian<quint16>(quint16(bits), d.data() + 14);
        qToLittleEndian<quint32>(quint32(used), d.data() + 32);
    }
    // No offset to the pixels is written, so the rows begin directly after the colour table.
    return d + table + rows;
}

// Each int is narrowed to one byte, so 255 becomes the byte 0xFF.
QByteArray B(std::initializer_list<int> bytes) {
    QByteArray a;
    for (int b : bytes)
        a.append(char(b));
    return a;
}

// The pixels top row first, as 0xRRGGBB.
std::vector<unsigned> Pixels(const QImage& image) {
    std::vector<unsigned> p;
    // Masking with 0xFFFFFF drops the alpha byte, so expected values need not include it.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            p.push_back(image.pixel(x, y) & 0xFFFFFF);
    return p;
}

// There are 256 entries of blue, green, red and a reserved byte, each entry equal to its index, so
// index i is grey i and the table is 1024 bytes long.
QByteArray Grey256() {
    QByteArray t;
    for (int i = 0; i < 256; ++i)
        t += B({i, i, i, 0});
    return t;
}

} // namespace

TEST(DibBitmap, Conversion) {
    // Each case gives the bitmap bytes, the expected size and the expected pixels top row first.
    const struct {
        const char* name;
        QByteArray dib;
        int width, height;
        std::vector<unsigned> pixels;
    } cases[] = {
        // 3 pixels of 3 bytes = 9, padded to 12; bottom row first.
        {"24 bits, odd width",
         Dib(40, 3, 2, 24, 0, {},
             B({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0})),
         3,
         2,
         {0x0C0B0A, 0x0F0E0D, 0x121110, 0x030201, 0x060504, 0x090807}},
        {"32 bits", Dib(40, 2, 1, 32, 0, {}, B({1, 2, 3, 0, 4, 5, 6, 0})), 2, 1, {0x030201, 0x060504}},
        // 8 bits with a table of two used colours.
        {"8 bits, table of used colours",
         Dib(40, 3, 1, 8, 2, B({0, 0, 255, 0, 255, 0, 0, 0}), B({1, 0, 1, 0})),
         3,
         1,
         {0x0000FF, 0xFF0000, 0x0000FF}},
        // Without a colour table the byte is the grey value; width 5 pads each row to 8.
        {"8-bit grey without table, odd width",
         Dib(40, 5, 2, 8, 0, {}, B({1, 2, 3, 4, 5, 0, 0, 0, 6, 7, 8, 9, 10, 0, 0, 0})),
         5,
         2,
         {0x060606, 0x070707, 0x080808, 0x090909, 0x0A0A0A, 0x010101, 0x020202, 0x030303, 0x040404,
          0x050505}},
        {"8 bits, full grey table",
         Dib(40, 2, 1, 8, 0, Grey256(), B({0x40, 0xC0, 0, 0})),
         2,
         1,
         {0x404040, 0xC0C0C0}},
        // Set bits white, most significant bit first, whatever the table says.
        {"1 bit",
         Dib(40, 10, 1, 1, 0, B({0, 0, 255, 0, 255, 0, 0, 0}), B({0xA0, 0x40, 0, 0})),
         10,
         1,
         {0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFF}},
        // The old header: bit count from it, table entries of three bytes.
        {"old 12-byte header",
         Dib(
             12, 2, 1, 8, 0,
             [] {
                 // Each old-style entry is three bytes: blue i, green 0, red 255 − i. Index 0
                 // gives 0xFF0000 and index 255 gives 0x0000FF, as expected.
                 QByteArray t;
                 for (int i = 0; i < 256; ++i)
                     t += B({i, 0, 255 - i});
                 return t;
             }(),
             B({0, 255, 0, 0})),
         2,
         1,
         {0xFF0000, 0x0000FF}},
        {"4 bits stay undrawn",
         Dib(40, 2, 1, 4, 0, QByteArray(64, '\x7f'), B({0x12, 0, 0, 0})),
         2,
         1,
         {0, 0}},
    };
    // In the 24-bit case the first stored row is the bottom one, and its bytes 1, 2, 3 are blue,
    // green, red. They become 0x030201, which is why that value appears in the second half of the
    // expected list. A converter exception ends only its own case, and the loop goes on with the
    // next.
    for (const auto& k : cases) {
        QImage image;
        try {
            image = DibToBitmap32(k.dib);
        } catch (const ELumoError& e) {
            ADD_FAILURE() << k.name << ": " << e.Message().toStdString();
            continue;
        }
        // RGB32 is required whatever the source depth, including the 1-bit and 8-bit cases.
        EXPECT_EQ(image.size(), QSize(k.width, k.height)) << k.name;
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << k.name;
        EXPECT_EQ(Pixels(image), k.pixels) << k.name;
    }
}

// The whole bitmap is 64 bytes: a 40-byte header and two rows of 12. The cut lengths are 0,
// shorter than the 12-byte form (11), a cut header (39), a header with no rows (40) and one byte
// short of the last row (63). Each must throw.
TEST(DibBitmap, TruncatedMemoryIsAnError) {
    const QByteArray whole = Dib(40, 3, 2, 24, 0, {}, QByteArray(24, '\1'));
    EXPECT_NO_THROW(DibToBitmap32(whole));
    for (int size : {0, 11, 39, 40, 63})
        EXPECT_THROW(DibToBitmap32(whole.left(size)), ELumoError) << size;
}

// Each frame lists pixels per line, lines, bytes per line, bit depth, whether it is colour, and
// the data, in the order the cases use them. Frames come top line first, so the expected pixels
// follow the data order.
TEST(DibBitmap, SaneFramesBecomeBitmaps) {
    const struct {
        const char* name;
        TScanFrame frame;
        std::vector<unsigned> pixels;
    } cases[] = {
        {"grey, odd width",
         {3, 2, 3, 8, false, B({0, 100, 200, 50, 150, 250})},
         {0x000000, 0x646464, 0xC8C8C8, 0x323232, 0x969696, 0xFAFAFA}},
        {"colour", {2, 1, 6, 8, true, B({255, 0, 0, 0, 0, 255})}, {0xFF0000, 0x0000FF}},
        // SANE's line art: a set bit is black.
        {"line art",
         {9, 1, 2, 1, false, B({0x80, 0x80})},
         {0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0}},
        // Colour line art: a byte each of red, green and blue per 8 pixels, set bits light.
        {"colour line art",
         {9, 1, 6, 1, true, B({0x80, 0x00, 0x80, 0x80, 0x80, 0x00})},
         {0xFF00FF, 0, 0, 0, 0, 0, 0, 0, 0xFFFF00}},
        // 16-bit samples keep their high byte.
        {"16-bit grey",
         {2, 1, 4, 16, false,
          [] {
              // The samples are stored in host byte order. The low bytes 0xFF and 0x00 differ from
              // the high bytes 0x12 and 0xAB, so keeping the wrong byte shows in the result.
              QByteArray a(4, '\0');
              reinterpret_cast<quint16*>(a.data())[0] = 0x12FF;
              reinterpret_cast<quint16*>(a.data())[1] = 0xAB00;
              return a;
          }()},
         {0x121212, 0xABABAB}},
        // bytes per line beyond the pixels are skipped.
        {"padded lines", {1, 2, 4, 8, false, B({7, 99, 99, 99, 9, 99, 99, 99})}, {0x070707, 0x090909}},
    };
    // Each frame passes through FrameToDib and then DibToBitmap32, so one check covers both
    // conversions. There is no try here, so a throw fails the whole test.
    for (const auto& k : cases)
        EXPECT_EQ(Pixels(DibToBitmap32(FrameToDib(k.frame))), k.pixels) << k.name;
}

// The mapping is many to one: no documents, cover open and I/O error all give 23, and end of file,
// cancelled and other all give 1.
TEST(DibBitmap, SaneStatusesAsConditionCodes) {
    const struct {
        const char* name;
        TSaneStatus status;
        int condition;
    } cases[] = {
        {"good", TSaneStatus::Good, 0},
        {"unsupported", TSaneStatus::Unsupported, 9},
        {"device busy", TSaneStatus::DeviceBusy, 4},
        {"invalid", TSaneStatus::Invalid, 10},
        {"jammed", TSaneStatus::Jammed, 20},
        {"no documents", TSaneStatus::NoDocuments, 23},
        {"cover open", TSaneStatus::CoverOpen, 23},
        {"I/O error", TSaneStatus::IoError, 23},
        {"no memory", TSaneStatus::NoMemory, 2},
        {"access denied", TSaneStatus::AccessDenied, 16},
        {"end of file", TSaneStatus::EndOfFile, 1},
        {"cancelled", TSaneStatus::Cancelled, 1},
        {"other", TSaneStatus::Other, 1},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ConditionOfSaneStatus(k.status), k.condition) << k.name;
}

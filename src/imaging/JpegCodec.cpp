/*
 * Decodes and encodes JPEG through libjpeg, using libjpeg-turbo's extended colour spaces to read
 * and write 32-bit QImage rows directly. libjpeg reports fatal errors by calling error_exit, which
 * here longjmps back to a setjmp armed at the start of each stage. Each stage function therefore
 * works on a plain job struct that holds no C++ objects, and after a jump it destroys the libjpeg
 * object and reports failure. Decoding runs ReadHeader, then the caller picks the scale, then
 * SetUpOutput, allocation of the image and ReadPixels, in that order; encoding is the single stage
 * Compress.
 */
#include "imaging/JpegCodec.h"

#include "common/Arith.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/WholeFile.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace lumo {

namespace {

// Pictures beyond this many pixels are refused instead of exhausting memory.
constexpr qint64 kMaxPixels = 400LL * 1000 * 1000;

// pub must come first: libjpeg keeps a pointer to it, which the callbacks cast back to the whole
// struct.
struct TErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];
};

// Stores the text so the caller can report it after the stage returns its failure.
void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<TErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Negative levels are warnings, for example on damaged data. Only the first warning is kept as
// text, while num_warnings counts them all.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return; // trace messages
    auto* err = reinterpret_cast<TErrorManager*>(cinfo->err);
    if (err->warning[0] == 0)
        (*cinfo->err->format_message)(cinfo, err->warning);
    cinfo->err->num_warnings++;
}

// error_exit and emit_message replace libjpeg's defaults, which print to stderr and would end the
// process on a fatal error.
void InitErrors(TErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.message[0] = 0;
    err.warning[0] = 0;
}

// CMYK and YCCK as Adobe writes them (inverted) to 32-bit pixels.
void CmykRowToBgra(const JSAMPLE* in, uchar* out, JDIMENSION width, bool inverted) {
    // With the Adobe marker, the samples are stored inverted, 255 meaning no ink, and are used as
    // they are; otherwise they are inverted first. Each output channel is then its sample times
    // the key over 255: c 255 with k 128 gives red 128. Bytes go out as blue, green, red, 255.
    for (JDIMENSION x = 0; x < width; ++x) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[0] = uchar(y * k / 255);
        out[1] = uchar(m * k / 255);
        out[2] = uchar(c * k / 255);
        out[3] = 255;
        in += 4;
        out += 4;
    }
}

// The libjpeg part runs in a frame without C++ objects, so the error jump skips no destructor.
struct TDecodeJob {
    const unsigned char* data;
    unsigned long size;
    int scaleDenom; // chosen by the caller between ReadHeader and SetUpOutput
    // Polled once per row, and may be null.
    const std::atomic<bool>* cancel;
    QImage* image; // allocated by the caller once the size is known
    TErrorManager err;
    jpeg_decompress_struct cinfo;
    // Row buffer for four CMYK samples per pixel, set only when the output colour space is CMYK.
    JSAMPLE* cmykRow;
};

// cinfo.err must be set before jpeg_create_decompress, so that errors during creation already land
// on this setjmp. On failure the decompressor is destroyed and err.message holds the text.
bool ReadHeader(TDecodeJob& job) {
    InitErrors(job.err);
    job.cinfo.err = &job.err.pub;
    if (setjmp(job.err.jump)) {
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    jpeg_create_decompress(&job.cinfo);
    jpeg_mem_src(&job.cinfo, job.data, job.size);
    jpeg_read_header(&job.cinfo, TRUE);
    return true;
}

// Each stage needs its own setjmp, because the jump buffer from ReadHeader belongs to a frame that
// has returned.
bool SetUpOutput(TDecodeJob& job) {
    if (setjmp(job.err.jump)) {
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    // Scales by 1/scaleDenom, which is 1, 2, 4 or 8 after DecodeJpeg's checks.
    job.cinfo.scale_num = 1;
    job.cinfo.scale_denom = unsigned(job.scaleDenom);
    job.cinfo.dct_method = JDCT_ISLOW;
    // CMYK and YCCK are decoded to raw CMYK and converted row by row in CmykRowToBgra. Every other
    // colour space is written by libjpeg directly in Format_RGB32's byte order for the platform.
    if (job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK)
        job.cinfo.out_color_space = JCS_CMYK;
    else
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        job.cinfo.out_color_space = JCS_EXT_BGRA;
#else
        job.cinfo.out_color_space = JCS_EXT_ARGB;
#endif
    // The output width and height are known after this call, before decompression starts, so the
    // caller can size the image.
    jpeg_calc_output_dimensions(&job.cinfo);
    return true;
}

enum TReadResult { rr_Failed, rr_Done, rr_Cancelled };

// Decodes into job.image; rr_Failed (with err.message set) on a fatal error.
TReadResult ReadPixels(TDecodeJob& job) {
    // Rearmed for this stage, for the same reason as in SetUpOutput.
    if (setjmp(job.err.jump)) {
        jpeg_destroy_decompress(&job.cinfo);
        return rr_Failed;
    }
    jpeg_start_decompress(&job.cinfo);
    const bool cmyk = job.cinfo.out_color_space == JCS_CMYK;
    // saw_Adobe_marker, set while the header was read, tells whether the CMYK samples are stored
    // inverted.
    const bool inverted = job.cinfo.saw_Adobe_marker;
    // Reads one row per call, so cancellation is checked between rows and each row lands directly
    // in its image line.
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        // A relaxed load is enough, because the flag only asks for a stop and carries no other
        // data.
        if (job.cancel && job.cancel->load(std::memory_order_relaxed)) {
            jpeg_destroy_decompress(&job.cinfo);
            return rr_Cancelled;
        }
        uchar* line = job.image->scanLine(int(job.cinfo.output_scanline));
        JSAMPROW row = cmyk ? job.cmykRow : line;
        jpeg_read_scanlines(&job.cinfo, &row, 1);
        if (cmyk)
            CmykRowToBgra(job.cmykRow, line, job.cinfo.output_width, inverted);
    }
    // jpeg_finish_decompress can still jump on an error in the trailing data, which then yields
    // rr_Failed even though all rows were read.
    jpeg_finish_decompress(&job.cinfo);
    jpeg_destroy_decompress(&job.cinfo);
    return rr_Done;
}

[[noreturn]] void ThrowDecodeError(const char* detail) {
    throw ELumoError(
        QStringLiteral("Die JPEG-Daten können nicht gelesen werden (%1).").arg(QString::fromLatin1(detail)));
}

} // namespace

// Returns the largest of 8, 4 and 2 whose rounded-up scaled size still covers `wanted` in both
// directions, or else 1. For 4000×3000 with 600×450 wanted: 8 gives 500×375, too small, and 4
// gives 1000×750, so the result is 4.
int JpegScaleDenomFor(const QSize& full, const QSize& wanted) {
    for (int d : {8, 4, 2}) {
        const int w = (full.width() + d - 1) / d;
        const int h = (full.height() + d - 1) / d;
        if (w >= wanted.width() && h >= wanted.height())
            return d;
    }
    return 1;
}

// Returns the largest size with the picture's aspect ratio inside `box`. For 4000×3000 in 800×800,
// width 800 gives height 600, which fits, so the result is 800×600. A picture with no area returns
// the box itself.
QSize FittedSize(const QSize& picture, const QSize& box) {
    if (picture.width() <= 0 || picture.height() <= 0)
        return box;
    int a = box.width();
    int b = MulDiv(picture.height(), a, picture.width());
    if (b > box.height()) {
        b = box.height();
        a = MulDiv(picture.width(), b, picture.height());
    }
    return QSize(a, b);
}

// Scales only down to the fitted size, not to the whole box, so a wide picture in a square box is
// not reduced more than its fit allows.
int JpegScaleDenomForFit(const QSize& full, const QSize& box) {
    if (box.isEmpty() || full.isEmpty())
        return 1;
    return JpegScaleDenomFor(full, FittedSize(full, box));
}

TJpegDecoded DecodeJpeg(QByteArrayView data, const TJpegDecodeOptions& options) {
    // Values other than 1, 2, 4 and 8 fall back to 1, which means full size.
    int scaleDenom = options.scaleDenom;
    if (scaleDenom != 1 && scaleDenom != 2 && scaleDenom != 4 && scaleDenom != 8)
        scaleDenom = 1;
    // Fewer than 4 bytes cannot hold even the start and end markers.
    if (data.size() < 4)
        ThrowDecodeError("keine JPEG-Datei");
    // Zero-initialised, so pointers such as cmykRow and cancel are null unless set.
    TDecodeJob job{};
    job.data = reinterpret_cast<const unsigned char*>(data.data());
    job.size = static_cast<unsigned long>(data.size());
    job.cancel = options.cancel;
    // When ReadHeader fails it has already destroyed the decompressor, so the throw needs no
    // cleanup.
    if (!ReadHeader(job))
        ThrowDecodeError(job.err.message);
    const QSize fullSize(int(job.cinfo.image_width), int(job.cinfo.image_height));
    // A non-empty fitInto takes precedence over scaleDenom.
    job.scaleDenom = options.fitInto.isEmpty() ? scaleDenom : JpegScaleDenomForFit(fullSize, options.fitInto);
    if (!SetUpOutput(job))
        ThrowDecodeError(job.err.message);
    const qint64 w = job.cinfo.output_width;
    const qint64 h = job.cinfo.output_height;
    // The limit applies to the scaled output, so a huge picture can still be decoded reduced:
    // 40000×40000 at 1/8 is 5000×5000.
    if (w <= 0 || h <= 0 || w * h > kMaxPixels) {
        jpeg_destroy_decompress(&job.cinfo);
        throw ELumoError(QStringLiteral("Das Bild ist mit %1 × %2 Pixeln zu groß oder leer.").arg(w).arg(h));
    }
    QImage image(int(w), int(h), QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&job.cinfo);
        throw ELumoError(
            QStringLiteral("Für ein Bild mit %1 × %2 Pixeln reicht der Speicher nicht.").arg(w).arg(h));
    }
    // The buffer lives in this C++ frame, outside the libjpeg stages, and must outlive ReadPixels.
    QByteArray cmykRow;
    if (job.cinfo.out_color_space == JCS_CMYK) {
        cmykRow.resize(qsizetype(w) * 4);
        job.cmykRow = reinterpret_cast<JSAMPLE*>(cmykRow.data());
    }
    // Rows a damaged scan never reaches stay grey rather than uninitialised.
    image.fill(QColor(128, 128, 128));
    job.image = &image;
    const TReadResult read = ReadPixels(job);
    if (read == rr_Failed)
        ThrowDecodeError(job.err.message);
    // A cancelled decode returns a null image, but still reports the full size and the denominator
    // that was used.
    if (read == rr_Cancelled)
        return TJpegDecoded{QImage(), {}, fullSize, job.scaleDenom};
    TJpegDecoded result{std::move(image), {}, fullSize, job.scaleDenom};
    // Warnings do not fail the decode; the picture is returned together with the text of the first
    // warning.
    if (job.err.warning[0] != 0)
        result.warning = QStringLiteral("Die JPEG-Daten sind unvollständig oder beschädigt (%1).")
                             .arg(QString::fromLatin1(job.err.warning));
    return result;
}

// A failure in ReadWholeFile propagates unchanged; only decoding errors get the native path put in
// front.
TJpegDecoded DecodeJpegFile(const QString& path, const TJpegDecodeOptions& options) {
    const QByteArray data = ReadWholeFile(path);
    try {
        return DecodeJpeg(data, options);
    } catch (const ELumoError& e) {
        throw ELumoError(NativePath(path) + QStringLiteral(": ") + e.Message());
    }
}

namespace {

// Holds plain fields only, like TDecodeJob, so the error jump in Compress skips no destructor.
struct TEncodeJob {
    const QImage* image;
    int quality;
    QSize dotsPerInch; // the JFIF density; empty: the encoder's default
    TErrorManager err;
    jpeg_compress_struct cinfo;
    unsigned char* buffer;
    unsigned long size;
};

// jpeg_mem_dest's manager allocates the output and fills buffer and size. The caller frees the
// buffer whatever the outcome.
bool Compress(TEncodeJob& job) {
    InitErrors(job.err);
    job.cinfo.err = &job.err.pub;
    if (setjmp(job.err.jump)) {
        jpeg_destroy_compress(&job.cinfo);
        return false;
    }
    jpeg_create_compress(&job.cinfo);
    jpeg_mem_dest(&job.cinfo, &job.buffer, &job.size);
    job.cinfo.image_width = JDIMENSION(job.image->width());
    job.cinfo.image_height = JDIMENSION(job.image->height());
    // Grayscale8 rows are one byte per pixel. All other input is RGB32, read as four bytes per
    // pixel with the padding byte ignored, in the platform's byte order.
    if (job.image->format() == QImage::Format_Grayscale8) {
        job.cinfo.input_components = 1;
        job.cinfo.in_color_space = JCS_GRAYSCALE;
    } else {
        job.cinfo.input_components = 4;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        job.cinfo.in_color_space = JCS_EXT_BGRX;
#else
        job.cinfo.in_color_space = JCS_EXT_XRGB;
#endif
    }
    // Must run after the input colour space is set, since jpeg_set_defaults derives the JPEG
    // colour space from it, and before the quality and density settings that override the
    // defaults.
    jpeg_set_defaults(&job.cinfo);
    // TRUE limits the quantisation table values to the baseline range of 1 to 255.
    jpeg_set_quality(&job.cinfo, job.quality, TRUE);
    if (!job.dotsPerInch.isEmpty()) {
        // Density unit 1 means dots per inch in the JFIF header.
        job.cinfo.density_unit = 1;
        job.cinfo.X_density = UINT16(job.dotsPerInch.width());
        job.cinfo.Y_density = UINT16(job.dotsPerInch.height());
    }
    jpeg_start_compress(&job.cinfo, TRUE);
    while (job.cinfo.next_scanline < job.cinfo.image_height) {
        // libjpeg takes non-const rows, but only reads them when compressing.
        JSAMPROW row = const_cast<JSAMPROW>(job.image->constScanLine(int(job.cinfo.next_scanline)));
        jpeg_write_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_compress(&job.cinfo);
    jpeg_destroy_compress(&job.cinfo);
    return true;
}

} // namespace

QByteArray EncodeJpeg(const QImage& image, int quality, QSize dotsPerInch) {
    if (quality < 1 || quality > 100)
        throw ELumoError(QStringLiteral("Die JPEG-Qualität %1 liegt nicht zwischen 1 und 100.").arg(quality));
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw ELumoError(QStringLiteral("Ein leeres Bild kann nicht als JPEG gespeichert werden."));
    // JPEG libraries limit each dimension to 65500.
    if (image.width() > 65500 || image.height() > 65500)
        throw ELumoError(QStringLiteral("Das Bild ist für das JPEG-Format zu groß."));
    // Only RGB32 and Grayscale8 pass unchanged; every other format, including ARGB32, is converted
    // to RGB32, the layout Compress expects.
    const bool keep = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_Grayscale8;
    const QImage pixels = keep ? image : image.convertToFormat(QImage::Format_RGB32);
    TEncodeJob job{};
    job.image = &pixels;
    job.quality = quality;
    // The density must fit the 16-bit JFIF fields; outside 1..65535 it stays empty and the
    // encoder's default density is used.
    if (dotsPerInch.width() >= 1 && dotsPerInch.height() >= 1 && dotsPerInch.width() <= 65535 &&
        dotsPerInch.height() <= 65535)
        job.dotsPerInch = dotsPerInch;
    const bool ok = Compress(job);
    QByteArray out;
    if (ok)
        out = QByteArray(reinterpret_cast<const char*>(job.buffer), qsizetype(job.size));
    // Freed in both outcomes; std::free does nothing for a null pointer.
    std::free(job.buffer);
    if (!ok)
        throw ELumoError(QStringLiteral("Das Bild kann nicht als JPEG gespeichert werden (%1).")
                             .arg(QString::fromLatin1(job.err.message)));
    return out;
}

} // namespace lumo

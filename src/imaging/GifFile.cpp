/*
 * Reads and writes whole GIF files in memory through giflib's callback interface, so callers pass
 * in and get back byte arrays. ReadGifData slurps every picture and extension into a GifFileType
 * owned by TGifFilePtr. WriteGifData writes such a structure back record by record and then
 * patches two header bytes from the file it came from. RebuildGifOnSource joins the two: it reads
 * a freshly encoded still GIF, grafts the source file's extensions onto it while merging the
 * graphic control block, and writes the result.
 */
#include "imaging/GifFile.h"

#include "common/Errors.h"

#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace lumo {

namespace {

struct TMemoryReader {
    QByteArrayView data;
    qsizetype at = 0;
};

// giflib hands back the TMemoryReader given to DGifOpen as UserData. Each call copies at most what
// is left, so a request past the end gets a short count.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<TMemoryReader*>(gif->UserData);
    const int n = int(std::min<qsizetype>(length, reader->data.size() - reader->at));
    std::memcpy(buffer, reader->data.data() + reader->at, size_t(n));
    reader->at += n;
    return n;
}

// The QByteArray given to EGifOpen as UserData grows by each block, and returning the full length
// tells giflib that every byte was taken.
int WriteToMemory(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

ELumoError ReadError(int code) {
    return ELumoError(QStringLiteral("Das GIF-Bild kann nicht gelesen werden (%1).")
                          .arg(QString::fromLatin1(GifErrorString(code))));
}

ELumoError WriteError(int code) {
    return ELumoError(QStringLiteral("Das GIF-Bild kann nicht geschrieben werden (%1).")
                          .arg(QString::fromLatin1(GifErrorString(code))));
}

// giflib keeps each sub-block of an extension as its own entry, with CONTINUE_EXT_FUNC_CODE on
// every entry after the first. A leader is written only for an entry that starts an extension, and
// a trailer follows the entry after which no continuation comes. An application entry, a
// continuation and a comment entry thus give: leader, block, block, trailer, leader, block,
// trailer.
bool PutExtensions(GifFileType* out, int count, const ExtensionBlock* blocks) {
    for (int i = 0; i < count; ++i) {
        const ExtensionBlock& block = blocks[i];
        if (block.Function != CONTINUE_EXT_FUNC_CODE && EGifPutExtensionLeader(out, block.Function) != GIF_OK)
            return false;
        if (EGifPutExtensionBlock(out, block.ByteCount, block.Bytes) != GIF_OK)
            return false;
        if ((i == count - 1 || blocks[i + 1].Function != CONTINUE_EXT_FUNC_CODE) &&
            EGifPutExtensionTrailer(out) != GIF_OK)
            return false;
    }
    return true;
}

// Replaces the extension list with a copy of `blocks` (which may point into the old list).
void SetExtensions(int& count, ExtensionBlock*& list, const std::vector<ExtensionBlock>& blocks) {
    // The new list is built completely before the old one is freed, because `blocks` may point
    // into the old list's bytes. On an allocation failure, the partial copy is freed and the old
    // list stays untouched.
    int newCount = 0;
    ExtensionBlock* newList = nullptr;
    for (const ExtensionBlock& b : blocks)
        if (GifAddExtensionBlock(&newCount, &newList, b.Function, unsigned(b.ByteCount), b.Bytes) != GIF_OK) {
            GifFreeExtensions(&newCount, &newList);
            throw ELumoError(QStringLiteral("Für das GIF-Bild ist nicht genug Speicher frei."));
        }
    GifFreeExtensions(&count, &list);
    count = newCount;
    list = newList;
}

} // namespace

// The close result is discarded, since a deleter has no way to report it.
void TGifClose::operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
}

// The reader lives on this stack frame, so all reading from `data` happens inside DGifSlurp below.
TGifFilePtr ReadGifData(QByteArrayView data) {
    TMemoryReader reader{data};
    int error = 0;
    TGifFilePtr gif(DGifOpen(&reader, ReadFromMemory, &error));
    if (!gif)
        throw ReadError(error);
    // After DGifOpen succeeds, errors are read from the structure, which the smart pointer closes
    // when the exception leaves.
    if (DGifSlurp(gif.get()) != GIF_OK)
        throw ReadError(gif->Error);
    if (gif->ImageCount < 1)
        throw ELumoError(QStringLiteral("Die GIF-Datei enthält kein Bild."));
    return gif;
}

QByteArray WriteGifData(GifFileType& gif, QByteArrayView like) {
    QByteArray out;
    int error = 0;
    GifFileType* writer = EGifOpen(&out, WriteToMemory, &error);
    if (!writer)
        throw WriteError(error);
    // Reads the writer's error code before EGifCloseFile releases the writer, and returns the
    // exception for the caller to throw.
    const auto fail = [&] {
        const int code = writer->Error;
        int ignored = 0;
        EGifCloseFile(writer, &ignored);
        return WriteError(code);
    };
    // Writes GIF89a exactly when giflib reports that version for the structure, which it derives
    // from the extension codes held.
    EGifSetGifVersion(writer, std::strcmp(EGifGetGifVersion(&gif), GIF89_STAMP) == 0);
    if (EGifPutScreenDesc(writer, gif.SWidth, gif.SHeight, gif.SColorResolution, gif.SBackGroundColor,
                          gif.SColorMap) != GIF_OK)
        throw fail();
    for (int i = 0; i < gif.ImageCount; ++i) {
        SavedImage& image = gif.SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        if (!PutExtensions(writer, image.ExtensionBlockCount, image.ExtensionBlocks))
            throw fail();
        if (EGifPutImageDesc(writer, d.Left, d.Top, d.Width, d.Height, d.Interlace, d.ColorMap) != GIF_OK)
            throw fail();
        // A picture's rows lie one after another, Width bytes each.
        const auto line = [&](int y) {
            return image.RasterBits + size_t(y) * size_t(d.Width);
        };
        if (d.Interlace) {
            // The four passes of an interlaced picture: every 8th row from 0 and from 4, every
            // 4th from 2, every 2nd from 1.
            static const int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
            // The lines must be written in file order, so an interlaced picture is fed pass by
            // pass. For 10 rows, that order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
            for (int pass = 0; pass < 4; ++pass)
                for (int y = offsets[pass]; y < d.Height; y += steps[pass])
                    if (EGifPutLine(writer, line(y), d.Width) != GIF_OK)
                        throw fail();
        } else {
            for (int y = 0; y < d.Height; ++y)
                if (EGifPutLine(writer, line(y), d.Width) != GIF_OK)
                    throw fail();
        }
    }
    // File-level extensions go after the last picture, just before the trailer that EGifCloseFile
    // writes.
    if (!PutExtensions(writer, gif.ExtensionBlockCount, gif.ExtensionBlocks))
        throw fail();
    if (EGifCloseFile(writer, &error) != GIF_OK)
        throw WriteError(error);
    // The logical screen descriptor: packed fields at 10, aspect ratio at 12.
    if (like.size() >= 13 && out.size() >= 13) {
        // Byte 12 is the pixel aspect ratio, copied from `like` over whatever giflib wrote.
        out[12] = like[12];
        // Without a global table, the low 3 bits of the packed byte only state a table size. They
        // are taken from `like`, while the flag and colour resolution bits stay as written.
        if (!gif.SColorMap)
            out[10] = char((uchar(out[10]) & 0xF8) | (uchar(like[10]) & 0x07));
    }
    return out;
}

// Any read failure, including a file without pictures, counts as 0.
int GifPictureCount(QByteArrayView data) {
    try {
        return ReadGifData(data)->ImageCount;
    } catch (const ELumoError&) {
        return 0;
    }
}

QByteArray RebuildGifOnSource(QByteArrayView encoded, QByteArrayView source) {
    // Both inputs are parsed fully, and a failure in either throws before anything is built.
    TGifFilePtr fresh = ReadGifData(encoded);
    TGifFilePtr from = ReadGifData(source);
    if (from->ImageCount != 1)
        throw ELumoError(
            QStringLiteral("Das GIF-Bild ist animiert (%1 Bilder); nur das erste wurde bearbeitet. "
                           "Es kann so nicht gespeichert werden, die Datei bleibt unverändert.")
                .arg(from->ImageCount));
    // The source's extensions before the picture, its timing and disposal with the new
    // picture's transparency.
    const SavedImage& newImage = fresh->SavedImages[0];
    const ExtensionBlock* newControl = nullptr;
    // If the new picture has several graphic control blocks, the last one wins.
    for (int i = 0; i < newImage.ExtensionBlockCount; ++i)
        if (newImage.ExtensionBlocks[i].Function == GRAPHICS_EXT_FUNC_CODE)
            newControl = &newImage.ExtensionBlocks[i];
    std::vector<ExtensionBlock> blocks;
    std::vector<QByteArray> storage; // the merged control block's bytes
    // Reserving one element keeps the merged bytes in place, so the pointer stored in `block`
    // stays valid until SetExtensions copies them.
    storage.reserve(1);
    bool controlDone = false;
    const SavedImage& oldImage = from->SavedImages[0];
    for (int i = 0; i < oldImage.ExtensionBlockCount; ++i) {
        ExtensionBlock block = oldImage.ExtensionBlocks[i];
        // Only the source's first 4-byte control block is merged; any later ones are copied as
        // they are.
        if (block.Function == GRAPHICS_EXT_FUNC_CODE && block.ByteCount == 4 && !controlDone) {
            QByteArray merged(reinterpret_cast<const char*>(block.Bytes), 4);
            const bool transparent = newControl && newControl->ByteCount == 4 && (newControl->Bytes[0] & 1);
            // Bit 0 of the packed byte is the transparency flag, taken from the new picture. The
            // other bits, such as disposal, and the delay in bytes 1 and 2 stay the source's. Byte
            // 3 is the transparent index, or 0 when there is none.
            merged[0] = char((merged[0] & 0xFE) | (transparent ? 1 : 0));
            merged[3] = transparent ? char(newControl->Bytes[3]) : char(0);
            storage.push_back(merged);
            block.Bytes = reinterpret_cast<GifByteType*>(storage.back().data());
            controlDone = true;
        }
        blocks.push_back(block);
    }
    // When the source picture has no control block, the new one is put in front, so the
    // transparency survives.
    if (!controlDone && newControl)
        blocks.insert(blocks.begin(), *newControl);
    SetExtensions(fresh->SavedImages[0].ExtensionBlockCount, fresh->SavedImages[0].ExtensionBlocks, blocks);
    // The source's file-level extensions replace the encoder's. `blocks` and `trailing` point into
    // `from`, which lives until this function returns, after SetExtensions has copied them.
    std::vector<ExtensionBlock> trailing(from->ExtensionBlocks,
                                         from->ExtensionBlocks + from->ExtensionBlockCount);
    SetExtensions(fresh->ExtensionBlockCount, fresh->ExtensionBlocks, trailing);
    // `source` supplies the aspect ratio and, without a global table, the table-size bits of the
    // header.
    return WriteGifData(*fresh, source);
}

} // namespace lumo

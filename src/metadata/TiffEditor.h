#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace lumo {

// The directories of an Exif block that the program writes into.
enum class TTiffDir { Ifd0, Exif, Gps, Interop, Ifd1 };

// One directory entry's new value.
struct TTiffValue {
    uint16_t type = 0; // TIFF type 1..13
    uint32_t count = 0;
    QByteArray bytes; // the value in the block's byte order
    // The thumbnail pointer (IFD1 0x0201): `bytes` is ignored; the entry receives the offset
    // at which `pointed` is placed.
    bool pointer = false;
    QByteArray pointed;
};

// Changes entries of an Exif block (a TIFF structure) without moving or altering any byte
// of what the camera and other programs wrote: maker notes whose offsets count from the
// start of the block (or point anywhere near it, after an editor moved them), the previews
// they point to and the values of unknown tags therefore read as before. Changed directories
// and values go into the program's own part after that data, which each write lays out
// anew, so repeated writes do not make the block grow. Zero padding after the camera's data
// is used; the camera's part itself gets shorter only when asked (SetReclaimCameraTail).
class TTiffEditor {
public:
    // `base` is the block as loaded, empty for a new one; `bigEndianIfNew` gives the byte
    // order of a new block; `ownLayout` tells that this program wrote the base (its Software
    // tag carries the program's mark), so its part after the first directory is its own.
    TTiffEditor(QByteArray base, bool bigEndianIfNew, bool ownLayout = false);

    bool BigEndian() const { return FBigEndian; }

    // Replaces every entry of `tag` in `dir` by `values`; no values remove the tag. A
    // directory that ends up empty is removed (IFD0 excepted); a missing one is created with
    // its pointer.
    void Set(TTiffDir dir, uint16_t tag, std::vector<TTiffValue> values);
    // Removes a directory, its entries and the data they point to.
    void RemoveDir(TTiffDir dir);
    // On: where the camera's part ends with data a change gives up (a thumbnail, typically),
    // the block is cut shorter there. Off by default: maker notes written with odd offsets
    // may point into those bytes.
    void SetReclaimCameraTail(bool on) { FReclaimTail = on; }

    // The edited block; the base itself when nothing changes. Throws ELumoError (German)
    // when the header or a directory that has to change cannot be read, or when the block
    // would change the reading of a value that reaches past its end.
    QByteArray Result() const;

private:
    struct TChange {
        TTiffDir dir;
        uint16_t tag;
        std::vector<TTiffValue> values;
        bool removeDir = false;
    };
    QByteArray FBase;
    bool FBigEndian = false;
    bool FOwnLayout = false;
    bool FReclaimTail = false;
    std::vector<TChange> FChanges;
};

// Size in bytes of one value of a TIFF type; 0 for unknown types.
int TiffTypeSize(uint16_t type);

} // namespace lumo

#include "metadata/TiffEditor.h"

#include "common/Errors.h"

#include <QtEndian>
#include <algorithm>
#include <array>

namespace lumo {

namespace {

constexpr uint16_t kExifPointer = 0x8769;
constexpr uint16_t kGpsPointer = 0x8825;
constexpr uint16_t kInteropPointer = 0xA005;
constexpr uint16_t kThumbOffset = 0x0201;
constexpr uint16_t kThumbLength = 0x0202;
constexpr uint16_t kMakerNote = 0x927C;
constexpr int kDirCount = 5;
constexpr uint16_t kLong = 4;

int Idx(TTiffDir d) {
    return int(d);
}

QString DirName(TTiffDir d) {
    static const char* names[kDirCount] = {"IFD0", "Exif", "GPS", "Interop", "IFD1"};
    return QString::fromLatin1(names[Idx(d)]);
}

// A stretch of the block in use by one directory, one entry's value or the thumbnail.
struct TRange {
    qsizetype begin;
    qsizetype end;
    int owner;
};

struct TEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    QByteArray field; // the four bytes of the value field as the block holds them
    int owner = -1;
    qsizetype dataAt = -1; // the value outside the entry, in the base
    qsizetype dataSize = 0;
    qsizetype pointedAt = -1; // the thumbnail, in the base
    qsizetype pointedSize = 0;
    bool fresh = false; // gets `value`
    TTiffValue value;
    qsizetype newDataAt = -1;
    qsizetype newPointedAt = -1;
    qsizetype beyondAt = -1; // a value that reaches past the end of the block (damaged)
};

struct TDir {
    bool present = false;
    bool inBase = false;
    bool valid = true;
    qsizetype offset = -1;
    int oldCount = 0;
    int owner = -1;
    std::vector<TEntry> entries;
    QByteArray next = QByteArray(4, '\0');
    bool rewrite = false;
    bool removed = false;
    qsizetype newOffset = -1;
};

class TOrder {
public:
    explicit TOrder(bool big) : FBig(big) {}
    uint16_t R16(const char* p) const {
        const auto* u = reinterpret_cast<const uchar*>(p);
        return FBig ? qFromBigEndian<quint16>(u) : qFromLittleEndian<quint16>(u);
    }
    uint32_t R32(const char* p) const {
        const auto* u = reinterpret_cast<const uchar*>(p);
        return FBig ? qFromBigEndian<quint32>(u) : qFromLittleEndian<quint32>(u);
    }
    void W16(char* p, uint16_t v) const {
        auto* u = reinterpret_cast<uchar*>(p);
        FBig ? qToBigEndian<quint16>(v, u) : qToLittleEndian<quint16>(v, u);
    }
    void W32(char* p, uint32_t v) const {
        auto* u = reinterpret_cast<uchar*>(p);
        FBig ? qToBigEndian<quint32>(v, u) : qToLittleEndian<quint32>(v, u);
    }
    QByteArray Field32(uint32_t v) const {
        QByteArray f(4, '\0');
        W32(f.data(), v);
        return f;
    }
    // A pointer or length held in a value field of type SHORT or LONG.
    uint32_t FieldValue(const TEntry& e) const {
        return e.type == 3 ? R16(e.field.constData()) : R32(e.field.constData());
    }

private:
    bool FBig;
};

struct TParsed {
    bool headerOk = false;
    bool big = false;
    std::array<TDir, kDirCount> dirs;
    std::vector<TRange> ranges;
    int owners = 1; // 0 is the header
    // Zero bytes after everything the directories refer to, the maker note included: the
    // padding some cameras fill their segment with.
    qsizetype paddingBegin = -1;
    qsizetype makerNoteEnd = 0;
};

bool Overlaps(const TRange& r, qsizetype begin, qsizetype end) {
    return r.begin < end && begin < r.end;
}

// True when nothing but `owner` uses any byte of [begin, end).
bool Exclusive(const std::vector<TRange>& ranges, qsizetype begin, qsizetype end, int owner) {
    for (const TRange& r : ranges)
        if (r.owner != owner && Overlaps(r, begin, end))
            return false;
    return true;
}

void ReadDir(const QByteArray& b, const TOrder& order, TParsed& p, TTiffDir which, qsizetype offset) {
    TDir& d = p.dirs[Idx(which)];
    if (offset == 0)
        return;
    d.present = true;
    d.inBase = true;
    d.offset = offset;
    d.owner = p.owners++;
    const qsizetype size = b.size();
    if (offset < 8 || offset + 2 > size) {
        d.valid = false;
        return;
    }
    const int n = order.R16(b.constData() + offset);
    const qsizetype end = offset + 2 + 12 * qsizetype(n) + 4;
    if (end > size) {
        d.valid = false;
        return;
    }
    for (int i = 0; i < kDirCount; ++i) {
        const TDir& other = p.dirs[i];
        if (i != Idx(which) && other.inBase && other.valid && other.offset >= 0) {
            const qsizetype otherEnd = other.offset + 2 + 12 * qsizetype(other.oldCount) + 4;
            if (other.offset < end && offset < otherEnd) {
                d.valid = false; // two directories in one place: a damaged or looping chain
                return;
            }
        }
    }
    d.oldCount = n;
    d.next = b.mid(end - 4, 4);
    p.ranges.push_back({offset, end, d.owner});
    for (int i = 0; i < n; ++i) {
        const char* e = b.constData() + offset + 2 + 12 * i;
        TEntry entry;
        entry.tag = order.R16(e);
        entry.type = order.R16(e + 2);
        entry.count = order.R32(e + 4);
        entry.field = QByteArray(e + 8, 4);
        entry.owner = p.owners++;
        const qint64 total = qint64(TiffTypeSize(entry.type)) * entry.count;
        if (total > 4) {
            const qsizetype at = order.R32(e + 8);
            if (at >= 8 && at + total <= size) {
                entry.dataAt = at;
                entry.dataSize = qsizetype(total);
                p.ranges.push_back({at, at + qsizetype(total), entry.owner});
            } else if (at >= 8 && at < size + 0x10000) {
                entry.beyondAt = at;
            }
        }
        d.entries.push_back(entry);
    }
}

TEntry* FindEntry(TDir& d, uint16_t tag) {
    for (TEntry& e : d.entries)
        if (e.tag == tag)
            return &e;
    return nullptr;
}

TParsed Parse(const QByteArray& b) {
    TParsed p;
    if (b.size() < 8)
        return p;
    if (b.startsWith(QByteArray("II*\0", 4)))
        p.big = false;
    else if (b.startsWith(QByteArray("MM\0*", 4)))
        p.big = true;
    else
        return p;
    p.headerOk = true;
    const TOrder order(p.big);
    p.ranges.push_back({0, 8, 0});
    ReadDir(b, order, p, TTiffDir::Ifd0, order.R32(b.constData() + 4));
    TDir& ifd0 = p.dirs[Idx(TTiffDir::Ifd0)];
    if (!ifd0.present || !ifd0.valid)
        return p;
    const auto subDir = [&](TDir& parent, uint16_t tag, TTiffDir child) {
        if (TEntry* e = FindEntry(parent, tag); e && e->count == 1 && (e->type == kLong || e->type == 13))
            ReadDir(b, order, p, child, order.R32(e->field.constData()));
    };
    subDir(ifd0, kExifPointer, TTiffDir::Exif);
    subDir(ifd0, kGpsPointer, TTiffDir::Gps);
    TDir& exif = p.dirs[Idx(TTiffDir::Exif)];
    if (exif.present && exif.valid)
        subDir(exif, kInteropPointer, TTiffDir::Interop);
    ReadDir(b, order, p, TTiffDir::Ifd1, order.R32(ifd0.next.constData()));
    TDir& ifd1 = p.dirs[Idx(TTiffDir::Ifd1)];
    if (ifd1.present && ifd1.valid) {
        TEntry* offset = FindEntry(ifd1, kThumbOffset);
        TEntry* length = FindEntry(ifd1, kThumbLength);
        if (offset && length) {
            const qsizetype at = order.FieldValue(*offset);
            const qsizetype n = order.FieldValue(*length);
            if (at >= 8 && n > 0 && at + n <= b.size()) {
                offset->pointedAt = at;
                offset->pointedSize = n;
                p.ranges.push_back({at, at + n, offset->owner});
            } else if (at >= 8 && n > 0 && at < b.size() + 0x10000) {
                offset->beyondAt = at; // a cut-off thumbnail
            }
        }
    }
    if (exif.present && exif.valid)
        if (const TEntry* note = FindEntry(exif, kMakerNote); note && note->dataAt >= 0)
            p.makerNoteEnd = note->dataAt + note->dataSize;
    qsizetype used = 0;
    for (const TRange& r : p.ranges)
        used = std::max(used, r.end);
    if (used < b.size() && std::all_of(b.begin() + used, b.end(), [](char c) { return c == '\0'; }))
        p.paddingBegin = used;
    return p;
}

ELumoError Damaged(TTiffDir d) {
    return ELumoError(
        QStringLiteral("Die Exif-Daten der Datei sind beschädigt: Das Verzeichnis %1 kann nicht "
                       "gelesen werden. Die Datei bleibt unverändert.")
            .arg(DirName(d)));
}

} // namespace

int TiffTypeSize(uint16_t type) {
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4:  // LONG
    case 9:  // SLONG
    case 11: // FLOAT
    case 13: // IFD
        return 4;
    case 5:  // RATIONAL
    case 10: // SRATIONAL
    case 12: // DOUBLE
        return 8;
    default:
        return 0;
    }
}

TTiffEditor::TTiffEditor(QByteArray base, bool bigEndianIfNew, bool ownLayout)
    : FBase(std::move(base)), FBigEndian(bigEndianIfNew), FOwnLayout(ownLayout) {
    if (FBase.startsWith(QByteArray("MM\0*", 4)))
        FBigEndian = true;
    else if (FBase.startsWith(QByteArray("II*\0", 4)))
        FBigEndian = false;
}

void TTiffEditor::Set(TTiffDir dir, uint16_t tag, std::vector<TTiffValue> values) {
    FChanges.push_back({dir, tag, std::move(values), false});
}

void TTiffEditor::RemoveDir(TTiffDir dir) {
    FChanges.push_back({dir, 0, {}, true});
}

namespace {

// Where the program's own part of a block begins: everything from there on is laid out anew
// by each write, everything before it is never changed (the header's first-directory offset
// excepted). Another writer's block is the camera's from its first byte to the last one
// anything refers to; zero padding after that is free. A block this program wrote (its
// first directory moved behind all other data, the maker note included) is its own from its
// first directory on.
qsizetype OwnPartBegin(const TParsed& p, const QByteArray& base, bool ownLayout) {
    if (base.isEmpty())
        return 8;
    const TDir& ifd0 = p.dirs[Idx(TTiffDir::Ifd0)];
    if (ownLayout && ifd0.inBase && ifd0.valid && ifd0.offset > 8 && ifd0.offset >= p.makerNoteEnd) {
        const bool straddled = std::any_of(p.ranges.begin(), p.ranges.end(), [&](const TRange& r) {
            return r.begin < ifd0.offset && r.end > ifd0.offset;
        });
        if (!straddled)
            return ifd0.offset;
    }
    return p.paddingBegin >= 0 ? p.paddingBegin : base.size();
}

bool AllZero(const QByteArray& b, qsizetype begin, qsizetype end) {
    for (qsizetype i = begin; i < end; ++i)
        if (b[i] != '\0')
            return false;
    return true;
}

} // namespace

QByteArray TTiffEditor::Result() const {
    if (FChanges.empty())
        return FBase;
    TParsed p;
    if (FBase.isEmpty()) {
        p.headerOk = true;
        p.big = FBigEndian;
        p.ranges.push_back({0, 8, 0});
    } else {
        p = Parse(FBase);
        if (!p.headerOk)
            throw ELumoError(
                QStringLiteral("Die Exif-Daten der Datei sind beschädigt: Ihr Kopf kann nicht gelesen "
                               "werden. Die Datei bleibt unverändert."));
    }
    const TOrder order(p.big);
    auto& dirs = p.dirs;
    TDir& ifd0 = dirs[Idx(TTiffDir::Ifd0)];
    if (FBase.isEmpty()) {
        ifd0.present = true;
        ifd0.rewrite = true;
        ifd0.owner = p.owners++;
    }

    // The own part is laid out anew: what lies there becomes a fresh copy.
    const qsizetype own = OwnPartBegin(p, FBase, FOwnLayout);
    for (TDir& d : dirs) {
        if (!d.present || !d.valid)
            continue;
        if (d.inBase && d.offset >= own)
            d.rewrite = true;
        for (TEntry& e : d.entries) {
            if (e.pointedAt >= own) {
                e.fresh = true;
                e.value = {e.type, e.count, e.field, true, FBase.mid(e.pointedAt, e.pointedSize)};
                d.rewrite = true;
            } else if (e.dataAt >= own) {
                e.fresh = true;
                e.value = {e.type, e.count, FBase.mid(e.dataAt, e.dataSize), false, {}};
                d.rewrite = true;
            }
        }
    }

    std::vector<TEntry> dropped; // entries whose data is no longer referred to
    const auto parentOf = [](TTiffDir d) {
        return d == TTiffDir::Interop ? TTiffDir::Exif : TTiffDir::Ifd0;
    };
    const auto usable = [&](TTiffDir d) {
        const TDir& dir = dirs[Idx(d)];
        if (dir.inBase && !dir.valid)
            throw Damaged(d);
        if (!dir.present && d != TTiffDir::Ifd0) {
            const TTiffDir parent = parentOf(d);
            const TDir& pd = dirs[Idx(parent)];
            if (pd.inBase && !pd.valid)
                throw Damaged(parent);
        }
    };

    // The entries as they will be.
    for (const TChange& c : FChanges) {
        TDir& d = dirs[Idx(c.dir)];
        if (c.removeDir) {
            if (d.present && d.valid)
                for (TEntry& e : d.entries)
                    dropped.push_back(e);
            d.entries.clear();
            d.removed = d.present;
            d.rewrite = false;
            continue;
        }
        usable(c.dir);
        if (!d.present || d.removed) {
            d.present = true;
            d.removed = false;
            if (d.owner < 0)
                d.owner = p.owners++;
        }
        d.rewrite = true;
        std::vector<size_t> existing;
        for (size_t i = 0; i < d.entries.size(); ++i)
            if (d.entries[i].tag == c.tag)
                existing.push_back(i);
        const size_t both = std::min(existing.size(), c.values.size());
        for (size_t i = 0; i < both; ++i) {
            TEntry& e = d.entries[existing[i]];
            e.fresh = true;
            e.value = c.values[i];
        }
        for (size_t i = existing.size(); i-- > both;) {
            dropped.push_back(d.entries[existing[i]]);
            d.entries.erase(d.entries.begin() + qsizetype(existing[i]));
        }
        for (size_t i = both; i < c.values.size(); ++i) {
            TEntry e;
            e.tag = c.tag;
            e.fresh = true;
            e.value = c.values[i];
            e.owner = p.owners++;
            // Entries stay in ascending order of their tags, after any of the same number.
            auto at = std::find_if(d.entries.begin(), d.entries.end(),
                                   [&](const TEntry& x) { return x.tag > c.tag; });
            d.entries.insert(at, e);
        }
    }
    for (int i = 1; i < kDirCount; ++i)
        if (dirs[i].present && dirs[i].rewrite && dirs[i].entries.empty())
            dirs[i].removed = true;
    TDir& exif = dirs[Idx(TTiffDir::Exif)];
    TDir& interop = dirs[Idx(TTiffDir::Interop)];
    if (exif.removed && interop.present && !interop.removed) {
        if (interop.valid)
            for (TEntry& e : interop.entries)
                dropped.push_back(e);
        interop.entries.clear();
        interop.removed = true;
    }

    // Pointers to the sub-directories: added for new ones, removed with removed ones; a
    // directory that moves makes its parent move too.
    const auto keepPointer = [&](TTiffDir parentDir, uint16_t tag, TTiffDir childDir) {
        TDir& parent = dirs[Idx(parentDir)];
        const TDir& child = dirs[Idx(childDir)];
        if (child.present && !child.removed && !FindEntry(parent, tag)) {
            usable(parentDir);
            TEntry e;
            e.tag = tag;
            e.type = kLong;
            e.count = 1;
            e.field = QByteArray(4, '\0');
            e.owner = p.owners++;
            auto at = std::find_if(parent.entries.begin(), parent.entries.end(),
                                   [&](const TEntry& x) { return x.tag > tag; });
            parent.entries.insert(at, e);
        } else if (child.removed && !parent.removed) {
            parent.entries.erase(std::remove_if(parent.entries.begin(), parent.entries.end(),
                                                [&](const TEntry& x) { return x.tag == tag; }),
                                 parent.entries.end());
        }
        if ((child.present && child.rewrite) || child.removed) {
            if (!parent.removed)
                usable(parentDir);
            parent.rewrite = !parent.removed;
        }
    };
    keepPointer(TTiffDir::Exif, kInteropPointer, TTiffDir::Interop);
    keepPointer(TTiffDir::Ifd0, kExifPointer, TTiffDir::Exif);
    keepPointer(TTiffDir::Ifd0, kGpsPointer, TTiffDir::Gps);
    const TDir& ifd1 = dirs[Idx(TTiffDir::Ifd1)];
    if ((ifd1.present && ifd1.rewrite) || ifd1.removed)
        ifd0.rewrite = true;

    // What the camera's part gives back: only where it ends that part can the block be cut
    // shorter (a thumbnail given up or replaced, typically). Nothing else of it is touched.
    std::vector<TRange> freed;
    const auto release = [&](qsizetype begin, qsizetype end, int owner) {
        if (begin >= 0 && end > begin && end <= own && Exclusive(p.ranges, begin, end, owner))
            freed.push_back({begin, end, owner});
    };
    for (const TEntry& e : dropped) {
        release(e.dataAt, e.dataAt + e.dataSize, e.owner);
        release(e.pointedAt, e.pointedAt + e.pointedSize, e.owner);
    }
    for (const TDir& d : dirs) {
        if (d.inBase && d.valid && (d.removed || d.rewrite))
            release(d.offset, d.offset + 2 + 12 * qsizetype(d.oldCount) + 4, d.owner);
        if (d.removed)
            continue;
        for (const TEntry& e : d.entries) {
            if (!e.fresh)
                continue;
            release(e.dataAt, e.dataAt + e.dataSize, e.owner);
            release(e.pointedAt, e.pointedAt + e.pointedSize, e.owner);
        }
    }
    qsizetype keep = own;
    for (bool more = FReclaimTail; more;) {
        more = false;
        for (const TRange& r : freed) {
            // A few zero bytes between values are alignment.
            if (r.begin < keep && r.end <= keep && r.end >= keep - 3 && AllZero(FBase, r.end, keep)) {
                keep = r.begin;
                more = true;
            }
        }
    }
    QByteArray out = FBase.isEmpty()
                         ? (p.big ? QByteArray("MM\0*\0\0\0\0", 8) : QByteArray("II*\0\0\0\0\0", 8))
                         : FBase.left(keep);

    // The own part: directories first, then values, then the thumbnail.
    const auto append = [&](const QByteArray& bytes) {
        if (out.size() & 1)
            out.append('\0');
        const qsizetype at = out.size();
        out.append(bytes);
        return at;
    };
    for (TDir& d : dirs)
        if (d.present && !d.removed && d.rewrite)
            d.newOffset = append(QByteArray(2 + 12 * qsizetype(d.entries.size()) + 4, '\0'));
    for (TDir& d : dirs) {
        if (!d.present || d.removed)
            continue;
        for (TEntry& e : d.entries) {
            if (!e.fresh)
                continue;
            e.type = e.value.type;
            e.count = e.value.count;
            if (!e.value.pointer)
                e.field = e.value.bytes.size() > 4 ? order.Field32(uint32_t(append(e.value.bytes)))
                                                   : e.value.bytes.leftJustified(4, '\0');
        }
    }
    for (TDir& d : dirs) {
        if (!d.present || d.removed)
            continue;
        for (TEntry& e : d.entries)
            if (e.fresh && e.value.pointer)
                e.field = order.Field32(uint32_t(append(e.value.pointed)));
    }

    // Where the directories are now.
    const auto placeOf = [](const TDir& d) {
        return d.rewrite ? d.newOffset : d.offset;
    };
    if (ifd0.rewrite)
        order.W32(out.data() + 4, uint32_t(ifd0.newOffset));
    const auto pointTo = [&](TTiffDir parentDir, uint16_t tag, TTiffDir childDir) {
        TDir& parent = dirs[Idx(parentDir)];
        const TDir& child = dirs[Idx(childDir)];
        if (!child.present || child.removed || parent.removed || !parent.rewrite)
            return;
        if (TEntry* e = FindEntry(parent, tag))
            e->field = order.Field32(uint32_t(placeOf(child)));
    };
    pointTo(TTiffDir::Exif, kInteropPointer, TTiffDir::Interop);
    pointTo(TTiffDir::Ifd0, kExifPointer, TTiffDir::Exif);
    pointTo(TTiffDir::Ifd0, kGpsPointer, TTiffDir::Gps);
    if (ifd1.removed)
        ifd0.next = QByteArray(4, '\0');
    else if (ifd1.present && ifd1.valid)
        ifd0.next = order.Field32(uint32_t(placeOf(ifd1)));

    for (const TDir& d : dirs) {
        if (!d.present || d.removed || !d.rewrite)
            continue;
        char* t = out.data() + d.newOffset;
        order.W16(t, uint16_t(d.entries.size()));
        for (size_t i = 0; i < d.entries.size(); ++i) {
            const TEntry& e = d.entries[i];
            char* at = t + 2 + 12 * i;
            order.W16(at, e.tag);
            order.W16(at + 2, e.type);
            order.W32(at + 4, e.count);
            std::copy(e.field.begin(), e.field.end(), at + 8);
        }
        std::copy(d.next.begin(), d.next.end(), t + 2 + 12 * d.entries.size());
    }

    // A value that reached past the end was unreadable; a block of another length would
    // make it read other bytes.
    if (out.size() != FBase.size() && !FBase.isEmpty()) {
        for (int i = 0; i < kDirCount; ++i) {
            if (!dirs[i].present || dirs[i].removed)
                continue;
            for (const TEntry& e : dirs[i].entries)
                if (e.beyondAt >= 0 && !e.fresh && e.beyondAt < std::max(out.size(), FBase.size()))
                    throw ELumoError(
                        QStringLiteral("Die Exif-Daten der Datei sind beschädigt: Der Wert des Eintrags "
                                       "0x%1 im Verzeichnis %2 reicht über ihr Ende hinaus, darum können "
                                       "sie nicht erweitert werden. Die Datei bleibt unverändert.")
                            .arg(e.tag, 4, 16, QLatin1Char('0'))
                            .arg(DirName(TTiffDir(i))));
        }
    }
    return out;
}

} // namespace lumo

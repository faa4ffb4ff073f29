#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QVariantMap& m, std::ostream* os) {
    *os << '{';
    for (auto it = m.begin(); it != m.end(); ++it)
        *os << it.key().toStdString() << ": \"" << it.value().toString().toStdString() << "\" ";
    *os << '}';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[';
    for (const QString& s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << ']';
}

namespace lumo::test {

// Lets the event loop run for `ms` milliseconds: queued calls, timers and decodes arrive.
void Settle(int ms = 300);

// The shared folder of real test files ("real/jpeg_camera/..."); empty when absent.
QString TestDataDir();
// A file below the real test files; the test is skipped by the caller when empty.
QString RealFile(const QString& relative);
// All files of one folder below "real/", sorted by name.
QStringList RealFiles(const QString& folder);

// The folder the program binaries were built into.
QString BinDir();

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& data);

// Runs a program and returns its exit code (-1 when it could not start); output collected.
struct TProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
TProcessResult RunProgram(const QString& program, const QStringList& args, int timeoutMs = 60000);
bool HaveProgram(const QString& program);

// Copies a file into a folder (writable, same name unless `name` is given); returns the copy.
QString CopyInto(const QString& folder, const QString& file, const QString& name = {});

// Segments of a JPEG stream before the first scan: marker byte and payload.
struct TJpegSegment {
    int marker;
    QByteArray payload;
    bool operator==(const TJpegSegment& o) const { return marker == o.marker && payload == o.payload; }
};
inline void PrintTo(const TJpegSegment& s, std::ostream* os) {
    *os << "marker " << std::hex << s.marker << std::dec << ", " << s.payload.size() << " bytes \""
        << s.payload.left(16).toPercentEncoding().toStdString() << "...\"";
}
QList<TJpegSegment> JpegSegments(const QByteArray& jpeg);

// Hand-built JPEG segments for fixtures. One segment as it stands in a stream: marker,
// length, payload.
QByteArray JpegSegmentBytes(int marker, const QByteArray& payload);
// An ICC profile split evenly over `parts` APP2 "ICC_PROFILE" chunks, numbered 1..parts.
QList<QByteArray> IccChunks(const QByteArray& profile, int parts);
// A Photoshop APP13 segment whose IPTC block holds a caption and keywords.
QByteArray IptcSegment(const QByteArray& caption, const QList<QByteArray>& keywords);
// The stream with `segments` inserted after its SOI and a JFIF APP0 directly after it.
QByteArray InsertAfterJfif(const QByteArray& jpeg, const QByteArray& segments);

// Runs exiftool on files and returns one JSON object per file (keys without group names).
QList<QVariantMap> ExifToolRead(const QStringList& files, const QStringList& tags);

// Ends the test program with a message when the scope is not left within `seconds`: a
// test of a former hang fails at once and says why, instead of waiting for the time-out.
class TWatchdog {
public:
    TWatchdog(const char* what, int seconds);
    ~TWatchdog();
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

private:
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FLeft = false;
    std::thread FThread;
};

// Sets an environment variable for the lifetime of the guard (programs started meanwhile
// inherit it).
class TScopedEnv {
public:
    TScopedEnv(const char* name, const QByteArray& value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    bool FHad;
    QByteArray FOld;
};

// The folder SANE takes its configuration from in this test program ("dll.conf", "test.conf"),
// private to it: SANE_CONFIG_DIR is set at the first call for the rest of the run, as SANE
// reads where its configuration lives once per process.
QString SaneConfigDir();

// A desktop of folders of its own below `root`: the user's config and data folders
// ("config", "data") and a system data folder ("system") in which another picture viewer,
// "other.desktop", is installed and is the desktop's own choice for every picture type.
class TPrivateDesktop {
public:
    explicit TPrivateDesktop(const QString& root);

    QString config, data, system;
    // The user's "mimeapps.list" as it is now.
    QString MimeApps() const;
    // What `xdg-mime query default` says for a type.
    static QString DefaultOf(const QString& type);

private:
    TScopedEnv FConfigHome, FConfigDirs, FDataHome, FDataDirs, FDesktop;
};

} // namespace lumo::test

// Skips the current test when the shared real test files are not present.
#define LUMO_REQUIRE_TESTDATA()                                                                              \
    do {                                                                                                     \
        if (::lumo::test::TestDataDir().isEmpty())                                                           \
            GTEST_SKIP() << "shared test data not found";                                                    \
    } while (0)

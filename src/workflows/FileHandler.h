#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <atomic>
#include <optional>
#include <vector>

namespace lumo {

// How the handling of one file ended, as the end event reports it.
enum TSuccess { tc_success, tc_fail, tc_cancel, tc_skipped, tc_hold };

// Results of CopyFile and CopyPictureFile: done (copied, or skipped by the option or the
// user's answer), not copied, or the user asked to end the whole run.
enum TCopyResult { cr_Done = 0, cr_Failed = 1, cr_CancelAll = 2 };

// The copy service: copies one file at a time, decides by an option what to do with a
// target that exists, skips identical files, keeps the source's modification time and
// counts what it did. It also creates folder paths. The program uses one shared instance
// (Instance), on one thread at a time.
//
// A copy is written to a hidden temporary file beside the target (TTemporaryFile), given
// the source's time, put on the disk and renamed over the target only when complete: a
// failed or cancelled copy leaves no partial file, and a target the user agreed to
// overwrite is replaced only by a complete copy. Leftovers of earlier runs in the target's
// folder are removed before the first copy into it. Why a copy failed is kept in German
// (LastError).
//
// Copy options:
//   0  ask when the target exists
//   1  copy without asking
//   2  never copy (counted as skipped)
//   3, 4  compare: skip identical files, ask when the target is newer or differs in size at
//      an equal time, copy without asking over an older target
//   6  compare: never ask, copy when not identical
// Any other option asks like 0.
class TFileHandler : public QObject {
    Q_OBJECT
public:
    // A placeholder stands in for a file kept elsewhere: exactly 24 bytes, beginning with
    // this text. It is never copied.
    static inline const QByteArray kPlaceholderMark = QByteArrayLiteral("DUMMY$#$");
    static constexpr qint64 kPlaceholderSize = 24;
    static constexpr qint64 kBlockSize = 4 * 1024 * 1024;

    explicit TFileHandler(QObject* parent = nullptr);
    ~TFileHandler() override;

    // The shared instance, made on first use.
    static TFileHandler& Instance();

    // Copies s to t by the option; the target's time becomes the source's, or
    // `minTargetDate` when that is later. Questions go through the message box service.
    int CopyFile(const QString& s, const QString& t, const std::optional<QDateTime>& minTargetDate,
                 int option);
    // Option 0's question before copying over an existing target (none after "Alle"):
    // cr_Done when the user keeps the target, cr_CancelAll when the run is to end (both
    // counted as skipped), or −1 to copy. A caller that asks here on the user-interface
    // thread may then copy with option 1 elsewhere.
    int AskOverwrite(const QString& s, const QString& t);
    // Creates the folder and every missing parent (a trailing separator is ignored),
    // reporting each one made through OnFolderCreated. True when the folder exists
    // afterwards; false only for an empty path. Throws ELumoError with the text
    // ID + ": " (when given) + folder + "\rkann nicht angelegt werden (" + error number + ")"
    // and a line with the German reason.
    bool ForceDirectories(const QString& dir, const QString& id = {});

    static bool IsPlaceholder(const QString& path);

    // -- the run
    // "Alle" was answered: the questions of the run's further files count as answered Ja.
    bool CopyAll() const { return FCopyAll; }
    void SetCopyAll(bool on) { FCopyAll = on; }
    // Ends the copy under way after its current block (as cancelled, result 2).
    void RequestCancel() { FCancelRequested = true; }

    // -- counters
    int FilesCopied() const { return FFilesCopied; }
    int FilesSkipped() const { return FFilesSkipped; }
    qint64 BytesCopied() const { return FBytesCopied; }
    qint64 BytesSkipped() const { return FBytesSkipped; }
    // Bytes of the file being copied so far.
    qint64 BytesNowHandled() const { return FBytesNowHandled; }
    qint64 BytesDownloaded() const { return FBytesDownloaded; }
    void AddBytesDownloaded(qint64 bytes) { FBytesDownloaded += bytes; }
    qint64 BytesHandledTotal() const {
        return FBytesCopied + FBytesSkipped + FBytesNowHandled + FBytesDownloaded;
    }
    // A nested run keeps its own counts and copy-all flag: saved and cleared here, given
    // back by PopCounters.
    void PushCountersAndClear();
    void PopCounters();

    const QString& SourceFileName() const { return FSourceFileName; }
    const QString& TargetFileName() const { return FTargetFileName; }
    // Why the last file was not copied (German, "Der Datenträger ist voll."); empty after a
    // copy or skip.
    const QString& LastError() const { return FLastError; }

signals:
    void OnFileCopyStart();
    void OnFileCopyEnd(lumo::TSuccess success);
    // After every block written.
    void OnFileCopyProgress();
    void OnFolderCreated(const QString& folderName);

private:
    enum class TComparison { Identical, Placeholder, TargetOlder, TargetNewer, SameTimeOtherSize, NoTarget };
    TComparison Compare(const QString& s, const QString& t) const;
    // The overwrite question of the comparing options; a TCopyResult, or −1 to copy.
    int AskAfterComparison(const QString& s, const QString& t, TComparison comparison);
    int WriteCopy(const QString& s, const QString& t, const std::optional<QDateTime>& minTargetDate);
    int Skip(qint64 bytes, int result);
    int Fail(const QString& reason);
    // Writing the copy failed: "… nicht kopiert" with the reason, shown on the
    // user-interface thread.
    int WriteFailed(const QString& s, const QString& reason);
    int Cancel();

    struct TCounters {
        int filesCopied = 0;
        int filesSkipped = 0;
        qint64 bytesCopied = 0;
        qint64 bytesSkipped = 0;
        qint64 bytesNowHandled = 0;
        qint64 bytesDownloaded = 0;
        bool copyAll = false;
    };

    int FFilesCopied = 0;
    int FFilesSkipped = 0;
    qint64 FBytesCopied = 0;
    qint64 FBytesSkipped = 0;
    qint64 FBytesNowHandled = 0;
    qint64 FBytesDownloaded = 0;
    bool FCopyAll = false;
    std::atomic<bool> FCancelRequested{false};
    std::vector<TCounters> FCounterStack;
    QString FSourceFileName;
    QString FTargetFileName;
    QString FLastError;
    std::vector<char> FBuffer;
};

// The copy entry point of the program: CopyFile of the shared instance without a least
// target date. Returns a TCopyResult.
int CopyPictureFile(const QString& source, const QString& target, int option);

} // namespace lumo

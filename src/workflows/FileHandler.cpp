/*
 * Implements the shared copy service. CopyFile resets the per-file state and checks the source. It
 * then uses the option, Compare and the two question methods to choose a skip, a failure, a cancel
 * or a call to WriteCopy, which streams the file through a temporary beside the target. Skip,
 * Fail, Cancel and the end of WriteCopy each emit OnFileCopyEnd once; only Skip and a finished
 * copy change the counters. FCopyAll carries an "Alle" answer across files until
 * PushCountersAndClear saves and resets it. ForceDirectories stands apart and creates folder
 * chains.
 */
#include "workflows/FileHandler.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/SystemErrors.h"
#include "common/TemporaryFiles.h"
#include "common/UiThread.h"
#include "platform/FileSystemServices.h"
#include "platform/ProgramStarter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace lumo {

namespace {

// The two-panel file manager that shows two folders side by side for comparing, if one is
// installed: its path and the arguments for the two folders.
struct TComparisonProgram {
    QString path;
    QStringList arguments;
};

// Looks up doublecmd first, then krusader, on the search path, and the first one found wins;
// nullopt when neither is found.
std::optional<TComparisonProgram> FindComparisonProgram(const QString& left, const QString& right) {
    if (const QString p = Programs().FindOnPath(QStringLiteral("doublecmd")); !p.isEmpty())
        return TComparisonProgram{p, {QStringLiteral("-L"), left, QStringLiteral("-R"), right}};
    if (const QString p = Programs().FindOnPath(QStringLiteral("krusader")); !p.isEmpty())
        return TComparisonProgram{p, {QStringLiteral("--left"), left, QStringLiteral("--right"), right}};
    return std::nullopt;
}

// Local time with a two-digit year and milliseconds after a comma, as shown in the questions.
QString TimeText(const QDateTime& t) {
    return t.toLocalTime().toString(QStringLiteral("dd.MM.yy HH:mm:ss,zzz"));
}

// Compare uses these for file systems that store times in steps: 6000 ms lies on a two-second
// boundary, while 5000 ms lies only on a whole second.
bool OnTwoSecondBoundary(qint64 ms) {
    return ms % 2000 == 0;
}

bool OnWholeSecond(qint64 ms) {
    return ms % 1000 == 0;
}

} // namespace

TFileHandler::TFileHandler(QObject* parent) : QObject(parent) {}

TFileHandler::~TFileHandler() = default;

// A function-local static, so it is built on the first call and lives until the program exits.
TFileHandler& TFileHandler::Instance() {
    static TFileHandler instance;
    return instance;
}

// The size is checked before opening, so only 24-byte files are read, and only as many bytes as
// the mark has; a missing or unreadable file is no placeholder.
bool TFileHandler::IsPlaceholder(const QString& path) {
    QFile f(path);
    if (f.size() != kPlaceholderSize || !f.open(QIODevice::ReadOnly))
        return false;
    return f.read(kPlaceholderMark.size()) == kPlaceholderMark;
}

// Counts the file and its whole size as skipped, so BytesHandledTotal advances as if it had been
// copied. It passes on the result the caller chose, so a skip can return cr_Done, cr_Failed or
// cr_CancelAll.
int TFileHandler::Skip(qint64 bytes, int result) {
    ++FFilesSkipped;
    FBytesSkipped += bytes;
    emit OnFileCopyEnd(tc_skipped);
    return result;
}

// Changes no counter; the reason stays readable through LastError until the next CopyFile clears
// it.
int TFileHandler::Fail(const QString& reason) {
    FLastError = reason;
    emit OnFileCopyEnd(tc_fail);
    return cr_Failed;
}

int TFileHandler::WriteFailed(const QString& s, const QString& reason) {
    // A copy on a worker (the export, the import) is reported by its run.
    if (OnUiThread())
        MsgBox().ErrInfo(NativePath(s) + QStringLiteral("\rnicht kopiert\r") + reason);
    return Fail(reason);
}

// Ends the file without counting it, unlike a cancel answered in AskOverwrite, which goes through
// Skip.
int TFileHandler::Cancel() {
    emit OnFileCopyEnd(tc_cancel);
    return cr_CancelAll;
}

// Resets the per-file state before OnFileCopyStart, so listeners read the new names and an empty
// LastError; a missing source or a folder fails before the option is looked at.
int TFileHandler::CopyFile(const QString& s, const QString& t, const std::optional<QDateTime>& minTargetDate,
                           int option) {
    FBytesNowHandled = 0;
    FSourceFileName = s;
    FTargetFileName = t;
    FLastError.clear();
    emit OnFileCopyStart();
    const QFileInfo source(s);
    if (!source.exists())
        return Fail(QStringLiteral("Die Quelldatei existiert nicht."));
    if (source.isDir())
        return Fail(QStringLiteral("Die Quelle ist ein Ordner."));
    const qint64 size = source.size();

    switch (option) {
    case 1:
        break;
    // Option 2 skips even when the target does not exist, counting the source's size.
    case 2:
        return Skip(size, cr_Done);
    case 3:
    case 4:
    case 6: {
        // NoTarget and TargetOlder fall through to the break below and are copied without a
        // question.
        const TComparison comparison = Compare(s, t);
        if (comparison == TComparison::Identical)
            return Skip(size, cr_Done);
        if (comparison == TComparison::Placeholder) {
            // Nothing to keep up to date: the placeholder is simply not copied.
            const QFileInfo target(t);
            // With no target, no question is asked: the file simply fails.
            if (!target.exists())
                return Fail(QStringLiteral("Die Quelle ist nur eine Platzhalterdatei."));
            const QString text = NativePath(t) + QStringLiteral("\rvom ") + TimeText(target.lastModified()) +
                                 QStringLiteral("\rkann nicht aktualisiert werden, weil\r") + NativePath(s) +
                                 QStringLiteral("\rvom ") + TimeText(source.lastModified()) +
                                 QStringLiteral("\rlediglich eine Platzhalterdatei ist.");
            if (MsgBox().IgnoreCancel(text) == mr_Cancel)
                return Cancel();
            // Ignore moves on to the next file: this one counts as skipped but is reported as not
            // copied.
            return Skip(size, cr_Failed);
        }
        // An older target is copied over without asking, and so is everything with 6.
        const bool ask =
            comparison == TComparison::TargetNewer || comparison == TComparison::SameTimeOtherSize;
        if (ask && option != 6 && !FCopyAll) {
            const int result = AskAfterComparison(s, t, comparison);
            // −1 means write the copy; any other value is already the file's result.
            if (result >= 0)
                return result;
        }
        break;
    }
    default:
        // Options 0, 5 and any unlisted value land here.
        if (const int result = AskOverwrite(s, t); result >= 0)
            return result;
        break;
    }
    return WriteCopy(s, t, minTargetDate);
}

// Returns −1 without asking when the target is missing or "Alle" was answered earlier; Yes, and
// any answer not listed, also give −1.
int TFileHandler::AskOverwrite(const QString& s, const QString& t) {
    if (!QFileInfo::exists(t) || FCopyAll)
        return -1;
    switch (MsgBox().YesNoAllCancel(NativePath(t) + QStringLiteral(" jünger!\rTrotzdem kopieren?"))) {
    case mr_Cancel:
        return Skip(QFileInfo(s).size(), cr_CancelAll);
    case mr_No:
        return Skip(QFileInfo(s).size(), cr_Done);
    case mr_All:
        FCopyAll = true;
        return -1;
    default:
        return -1;
    }
}

// The placeholder test comes before the target check, so a placeholder source is reported even
// when the target is missing.
TFileHandler::TComparison TFileHandler::Compare(const QString& s, const QString& t) const {
    const QFileInfo source(s);
    const QFileInfo target(t);
    if (source.size() == kPlaceholderSize && IsPlaceholder(s))
        return TComparison::Placeholder;
    if (!target.exists())
        return TComparison::NoTarget;
    const qint64 sourceMs = source.lastModified().toMSecsSinceEpoch();
    const qint64 targetMs = target.lastModified().toMSecsSinceEpoch();
    const bool sameSize = source.size() == target.size();
    if (sameSize && sourceMs == targetMs)
        return TComparison::Identical;
    if (sameSize) {
        // File systems that keep whole or even seconds only: a time rounded there counts
        // as older than the source, so the file is copied without asking.
        const qint64 diff = targetMs - sourceMs;
        // Example: source 5000 ms (whole second, not two-second), target 5300 ms, diff 300, gives
        // TargetOlder instead of TargetNewer.
        if (!OnTwoSecondBoundary(targetMs) && OnWholeSecond(sourceMs) && std::abs(diff) < 1000)
            return TComparison::TargetOlder;
        // Example: source 4500 ms, target 6000 ms on a two-second boundary, diff 1500, gives
        // TargetOlder; a diff of 2001 would fall through to TargetNewer.
        if (OnTwoSecondBoundary(targetMs) && diff > 0 && diff <= 2000)
            return TComparison::TargetOlder;
    }
    // For different sizes, or the same size outside the rounding cases, the times alone decide.
    if (targetMs > sourceMs)
        return TComparison::TargetNewer;
    if (targetMs == sourceMs)
        return TComparison::SameTimeOtherSize;
    return TComparison::TargetOlder;
}

// The loop shows the question again after the comparison program is started and looks the program
// up anew each round; only Cancel, No, All and the default answer leave it.
int TFileHandler::AskAfterComparison(const QString& s, const QString& t, TComparison comparison) {
    const QFileInfo source(s);
    const QFileInfo target(t);
    const QString reason = comparison == TComparison::TargetNewer
                               ? QStringLiteral("\rist jünger!")
                               : QStringLiteral("\rhat eine andere Dateigröße.");
    const QString text =
        NativePath(t) + reason + QStringLiteral("\r\rSoll die vorhandene Datei\r") + NativePath(t) +
        QStringLiteral("\rvom\r  ") + TimeText(target.lastModified()) + QStringLiteral(" (") +
        QString::number(target.size()) + QStringLiteral(" Bytes)\rdurch die\r") + NativePath(s) +
        QStringLiteral("\rvom\r  ") + TimeText(source.lastModified()) + QStringLiteral(" (") +
        QString::number(source.size()) + QStringLiteral(" Bytes)\rüberschrieben werden?");
    for (;;) {
        const auto program = FindComparisonProgram(ExcludeTrailingSeparator(ExtractFilePath(s)),
                                                   ExcludeTrailingSeparator(ExtractFilePath(t)));
        switch (MsgBox().YesNoAllCancel(text, program.has_value())) {
        case mr_Retry:
            if (!Programs().StartDetached(program->path, program->arguments))
                MsgBox().ErrInfo(NativePath(program->path) + QStringLiteral("\rnicht gefunden."));
            continue;
        case mr_Cancel:
            return Cancel();
        case mr_No:
            return Skip(source.size(), cr_Done);
        case mr_All:
            FCopyAll = true;
            return -1;
        default:
            return -1;
        }
    }
}

int TFileHandler::WriteCopy(const QString& s, const QString& t,
                            const std::optional<QDateTime>& minTargetDate) {
    // Options 0 and 1 reach here without Compare, so the placeholder test is repeated.
    if (IsPlaceholder(s))
        return Fail(QStringLiteral("Die Quelle ist nur eine Platzhalterdatei."));
    const QFileInfo target(t);
    // Fails before anything is opened or written if the target is a folder or a read-only file.
    if (target.isDir())
        return Fail(SystemErrorText(EISDIR));
    if (target.exists() && !target.isWritable())
        return Fail(QStringLiteral("Die Zieldatei ist schreibgeschützt."));
    QFile in(s);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(FileErrorText(in, LastErrorNumber()));
    RemoveTemporaryLeftoversOnce(ExtractFilePath(t));
    TTemporaryFile part(t);
    if (!part.IsOpen())
        return Fail(part.ErrorText());
    QFile& out = part.File();
    // The owner, group and other bits of the file replaced; the "user" bits only say what
    // this process may do and would set the owner's bits.
    if (target.exists())
        out.setPermissions(target.permissions() &
                           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser));
    // Allocated on the first copy only and reused for every later file, at 4 MiB per block.
    if (FBuffer.empty())
        FBuffer.resize(size_t(kBlockSize));
    for (;;) {
        const qint64 n = in.read(FBuffer.data(), qint64(FBuffer.size()));
        if (n < 0)
            return Fail(FileErrorText(in, LastErrorNumber()));
        if (n == 0)
            break;
        if (out.write(FBuffer.data(), n) != n) {
            // The system error is recorded on the temporary before its text is taken for the
            // report.
            part.Failed(LastErrorNumber());
            return WriteFailed(s, part.ErrorText());
        }
        FBytesNowHandled += n;
        emit OnFileCopyProgress();
        // exchange clears the request while reading it, so only the copy under way is cancelled;
        // returning here without Commit leaves the target untouched.
        if (FCancelRequested.exchange(false))
            return Cancel();
    }
    // If the source's time is earlier than minTargetDate, the copy gets minTargetDate; without
    // minTargetDate, the source's time is kept.
    QDateTime time = QFileInfo(s).lastModified();
    if (minTargetDate && *minTargetDate > time)
        time = *minTargetDate;
    if (!out.setFileTime(time, QFileDevice::FileModificationTime))
        return Fail(FileErrorText(out, LastErrorNumber()));
    // On disk before it replaces anything, with the time it is to keep. A full disk may
    // show only here.
    if (!part.Commit())
        return WriteFailed(s, part.ErrorText());
    // FBytesNowHandled moves into FBytesCopied, so BytesHandledTotal counts the file's bytes only
    // once.
    ++FFilesCopied;
    FBytesCopied += FBytesNowHandled;
    FBytesNowHandled = 0;
    emit OnFileCopyEnd(tc_success);
    return cr_Done;
}

// Parents are made first by recursion, which throws on its own failure; the recursion stops at a
// path whose parent is empty or equals the path itself, such as the root.
bool TFileHandler::ForceDirectories(const QString& dir, const QString& id) {
    const QString folder = ExcludeTrailingSeparator(QDir::fromNativeSeparators(dir));
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = ExtractFilePath(folder);
    if (!parent.isEmpty() && ExcludeTrailingSeparator(parent) != folder)
        ForceDirectories(parent, id);
    int error = 0;
    if (!FileSystem().MakeFolder(folder, &error)) {
        if (QFileInfo(folder).isDir())
            return true; // made meanwhile by someone else
        throw ELumoError((id.isEmpty() ? QString() : id + QStringLiteral(": ")) + NativePath(folder) +
                         QStringLiteral("\rkann nicht angelegt werden (%1)\r").arg(error) +
                         SystemErrorText(error));
    }
    emit OnFolderCreated(folder);
    return true;
}

// The cancel request is cleared but not saved, so PopCounters does not bring it back.
void TFileHandler::PushCountersAndClear() {
    FCounterStack.push_back(TCounters{FFilesCopied, FFilesSkipped, FBytesCopied, FBytesSkipped,
                                      FBytesNowHandled, FBytesDownloaded, FCopyAll});
    FFilesCopied = FFilesSkipped = 0;
    FBytesCopied = FBytesSkipped = FBytesNowHandled = FBytesDownloaded = 0;
    FCopyAll = false;
    FCancelRequested = false;
}

void TFileHandler::PopCounters() {
    // An empty stack leaves every counter as it is.
    if (FCounterStack.empty())
        return;
    const TCounters c = FCounterStack.back();
    FCounterStack.pop_back();
    FFilesCopied = c.filesCopied;
    FFilesSkipped = c.filesSkipped;
    FBytesCopied = c.bytesCopied;
    FBytesSkipped = c.bytesSkipped;
    FBytesNowHandled = c.bytesNowHandled;
    FBytesDownloaded = c.bytesDownloaded;
    FCopyAll = c.copyAll;
}

int CopyPictureFile(const QString& source, const QString& target, int option) {
    return TFileHandler::Instance().CopyFile(source, target, std::nullopt, option);
}

} // namespace lumo

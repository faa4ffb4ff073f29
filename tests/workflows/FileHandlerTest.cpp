/*
 * Runs TFileHandler::CopyFile and its companions on real files in a temporary source and target
 * folder. Message boxes are scripted and program starts are recorded instead of run, so a test can
 * queue answers and read back the questions asked. CopyFile takes a source, a target, an optional
 * least date and a numbered option. From the target as it finds it, the option decides whether to
 * copy, skip or ask. Results are checked through the return code, the OnFileCopyEnd signals, the
 * counters and the files. PushCountersAndClear and PopCounters bracket runs, so counters and the
 * run-wide "Alle" answer start fresh and come back afterwards.
 */
#include "workflows/FileHandler.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "platform/FileSystemServices.h"
#include "platform/ProgramStarter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A whole, even second: no file system rounds it.
const QDateTime T0(QDate(2020, 5, 1), QTime(12, 0, 0));

// The file is opened for read and write because setFileTime needs an open QFile. A failing ASSERT
// ends only this helper, not the calling test.
void SetTime(const QString& path, const QDateTime& time) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

QDateTime Time(const QString& path) {
    return QFileInfo(path).lastModified();
}

// Records the programs it is asked to start instead of starting them.
class TRecordingStarter : public TProgramStarter {
public:
    QString onPath; // what FindOnPath("doublecmd") finds
    QStringList started;
    // Records "program arg1 arg2" as a single string and reports success, so the comparison test
    // can check the whole command line.
    bool StartDetached(const QString& program, const QStringList& arguments, const QString&) override {
        started << program + u' ' + arguments.join(u' ');
        return true;
    }
    bool OpenWithDefaultApplication(const QString& path) override {
        started << path;
        return true;
    }
    // Only "doublecmd" can be found, and only when onPath is set. With the default empty onPath no
    // comparison program exists, so the questions offer no Wiederholen.
    QString FindOnPath(const QString& name) override { return name == u"doublecmd" ? onPath : QString(); }
};

class TScopedStarter {
public:
    // The raw pointer is taken before the unique_ptr moves into SetPrograms, so tests can still
    // reach the recorder through operator->. The destructor passes whatever SetPrograms returned
    // back to it.
    TScopedStarter() {
        auto s = std::make_unique<TRecordingStarter>();
        FStarter = s.get();
        FPrevious = SetPrograms(std::move(s));
    }
    ~TScopedStarter() { SetPrograms(std::move(FPrevious)); }
    TRecordingStarter* operator->() { return FStarter; }

private:
    TRecordingStarter* FStarter;
    std::unique_ptr<TProgramStarter> FPrevious;
};

// A source folder and a target folder; no comparison program is installed.
class Copy : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir must come before from and to, which read
    // dir.path() as they are initialized.
    QTemporaryDir dir;
    QString from = dir.path() + QStringLiteral("/quelle/");
    QString to = dir.path() + QStringLiteral("/ziel/");
    TScopedScriptedMsgBox box;
    TScopedStarter starter;
    TFileHandler handler;
    // Collects every OnFileCopyEnd result in order. Tests clear it when they want only one copy's
    // results.
    QList<TSuccess> ends;

    Copy() {
        QDir().mkpath(from);
        QDir().mkpath(to);
        QObject::connect(&handler, &TFileHandler::OnFileCopyEnd, [this](TSuccess s) { ends << s; });
    }
    // Writes the content and sets the modification time, then returns the path, so a call can
    // stand directly as a source or target argument.
    QString Put(const QString& path, const QByteArray& content, const QDateTime& time) {
        WriteAll(path, content);
        SetTime(path, time);
        return path;
    }
    // Hidden files a copy may have left behind in the target folder.
    QStringList Leftovers() {
        // Keeps only names that start with a dot, so files the test wrote itself never count as
        // leftovers.
        return QDir(to)
            .entryList(QDir::Files | QDir::Hidden)
            .filter(QRegularExpression(QStringLiteral("^\\.")));
    }
};

// The state the target is put into before a copy: absent, a day older, a day newer, same time with
// another length, or identical content and time.
enum class TTarget { Missing, Older, Newer, SameTimeOtherSize, Identical };

} // namespace

// The option table: 0 copies only to a missing target and asks otherwise. 1 always copies. 2 never
// copies, even to a missing target. 3 and 4 copy to a missing or older target, ask when the target
// is newer or has the same time but another size, and skip identical targets silently. 6 copies
// unless the target is identical. No answer is queued, so every question ends with the file
// skipped.
TEST_F(Copy, EachOptionDecidesByTheTargetAsItFindsIt) {
    const QByteArray content = "the source picture";
    const struct {
        int option;
        TTarget target;
        bool copied;
        const char* asked; // the question's text after the target's path; null: no question
    } cases[] = {
        {0, TTarget::Missing, true, nullptr},
        {0, TTarget::Older, false, " jünger!\rTrotzdem kopieren?"},
        {0, TTarget::Newer, false, " jünger!\rTrotzdem kopieren?"},
        {0, TTarget::SameTimeOtherSize, false, " jünger!\rTrotzdem kopieren?"},
        {0, TTarget::Identical, false, " jünger!\rTrotzdem kopieren?"},
        {1, TTarget::Missing, true, nullptr},
        {1, TTarget::Older, true, nullptr},
        {1, TTarget::Newer, true, nullptr},
        {1, TTarget::SameTimeOtherSize, true, nullptr},
        {1, TTarget::Identical, true, nullptr},
        {2, TTarget::Missing, false, nullptr},
        {2, TTarget::Older, false, nullptr},
        {2, TTarget::Newer, false, nullptr},
        {2, TTarget::Identical, false, nullptr},
        {3, TTarget::Missing, true, nullptr},
        {3, TTarget::Older, true, nullptr},
        {3, TTarget::Newer, false, "\rist jünger!\r\rSoll die vorhandene Datei\r"},
        {3, TTarget::SameTimeOtherSize, false,
         "\rhat eine andere Dateigröße.\r\rSoll die vorhandene Datei\r"},
        {3, TTarget::Identical, false, nullptr},
        {4, TTarget::Missing, true, nullptr},
        {4, TTarget::Older, true, nullptr},
        {4, TTarget::Newer, false, "\rist jünger!\r\rSoll die vorhandene Datei\r"},
        {4, TTarget::SameTimeOtherSize, false,
         "\rhat eine andere Dateigröße.\r\rSoll die vorhandene Datei\r"},
        {4, TTarget::Identical, false, nullptr},
        {6, TTarget::Missing, true, nullptr},
        {6, TTarget::Older, true, nullptr},
        {6, TTarget::Newer, true, nullptr},
        {6, TTarget::SameTimeOtherSize, true, nullptr},
        {6, TTarget::Identical, false, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString what = QStringLiteral("option %1, target %2").arg(c.option).arg(int(c.target));
        // A separate name per row keeps targets from earlier rows out of the way.
        const QString name = QStringLiteral("p%1.jpg").arg(n++);
        const QString s = Put(from + name, content, T0);
        const QString t = to + name;
        QByteArray before;
        switch (c.target) {
        case TTarget::Missing:
            break;
        case TTarget::Older:
            Put(t, "old", T0.addDays(-1));
            before = "old";
            break;
        case TTarget::Newer:
            Put(t, "newer", T0.addDays(1));
            before = "newer";
            break;
        case TTarget::SameTimeOtherSize:
            Put(t, "same time, other size", T0);
            before = "same time, other size";
            break;
        case TTarget::Identical:
            Put(t, content, T0);
            before = content;
            break;
        }
        // Each row starts with no recorded questions, no end signals and zeroed counters. The
        // counters pushed here are popped at the end of the row.
        box->Clear();
        ends.clear();
        handler.PushCountersAndClear();
        // A skip also returns cr_Done. Only the counters, the end signal and the target tell a
        // copy from a skip.
        EXPECT_EQ(handler.CopyFile(s, t, std::nullopt, c.option), cr_Done) << what.toStdString();
        if (c.copied) {
            EXPECT_EQ(ReadAll(t), content) << what.toStdString();
            // A copied target takes the source's time T0, not the time of copying.
            EXPECT_EQ(Time(t), T0) << what.toStdString();
            EXPECT_EQ(handler.FilesCopied(), 1) << what.toStdString();
            EXPECT_EQ(handler.BytesCopied(), content.size()) << what.toStdString();
            EXPECT_EQ(ends, QList<TSuccess>{tc_success}) << what.toStdString();
        } else {
            // A skip never creates or changes the target, and the source's size counts as skipped
            // bytes.
            EXPECT_EQ(QFileInfo::exists(t), c.target != TTarget::Missing) << what.toStdString();
            if (c.target != TTarget::Missing)
                EXPECT_EQ(ReadAll(t), before) << what.toStdString();
            EXPECT_EQ(handler.FilesCopied(), 0) << what.toStdString();
            EXPECT_EQ(handler.FilesSkipped(), 1) << what.toStdString();
            EXPECT_EQ(handler.BytesSkipped(), content.size()) << what.toStdString();
            EXPECT_EQ(ends, QList<TSuccess>{tc_skipped}) << what.toStdString();
        }
        if (c.asked) {
            ASSERT_EQ(box->Requests().size(), 1u) << what.toStdString();
            // Only the row's text right after the target's native path is compared, and the rest
            // of the question is not checked here.
            EXPECT_TRUE(box->Texts().front().startsWith(NativePath(t) + QString::fromUtf8(c.asked)))
                << what.toStdString() << " " << box->Texts().front().toStdString();
        } else {
            EXPECT_TRUE(box->Texts().isEmpty()) << what.toStdString();
        }
        // Rows that copy and rows that skip must both leave no hidden file behind.
        EXPECT_TRUE(Leftovers().isEmpty()) << what.toStdString();
        handler.PopCounters();
    }
}

TEST_F(Copy, TheComparingQuestionNamesBothFilesWithTimesAndSizes) {
    const QString s = Put(from + QStringLiteral("a.jpg"), "12345", T0.addMSecs(250));
    const QString t = Put(to + QStringLiteral("a.jpg"), "1234567", T0.addDays(1).addMSecs(500));
    EXPECT_EQ(handler.CopyFile(s, t, std::nullopt, 3), cr_Done);
    const QString expected =
        NativePath(t) + QStringLiteral("\rist jünger!\r\rSoll die vorhandene Datei\r") + NativePath(t) +
        QStringLiteral("\rvom\r  02.05.20 12:00:00,500 (7 Bytes)\rdurch die\r") + NativePath(s) +
        QStringLiteral("\rvom\r  01.05.20 12:00:00,250 (5 Bytes)\rüberschrieben werden?");
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Texts().front(), expected);
    EXPECT_EQ(box->Requests().front().operation, QStringLiteral("YesNoAllCancel"));
    EXPECT_EQ(box->Requests().front().defaultButton, mr_No);
    EXPECT_EQ(box->Requests().front().buttons, (std::vector<int>{mr_Yes, mr_No, mr_Cancel, mr_All}))
        << "no Wiederholen without a comparison program";
}

// Ja copies. Abbrechen returns cr_CancelAll, keeps the target and counts the file as skipped. Alle
// copies and sets CopyAll, after which later files of the run are copied without a question under
// options 0 and 3.
TEST_F(Copy, AnswersToTheQuestions) {
    const QString s1 = Put(from + QStringLiteral("1.jpg"), "new one", T0);
    const QString t1 = Put(to + QStringLiteral("1.jpg"), "old", T0.addDays(1));
    box->QueueAnswer(mr_Yes);
    EXPECT_EQ(handler.CopyFile(s1, t1, std::nullopt, 0), cr_Done);
    EXPECT_EQ(ReadAll(t1), QByteArray("new one")) << "Ja copies";

    const QString s2 = Put(from + QStringLiteral("2.jpg"), "new two", T0);
    const QString t2 = Put(to + QStringLiteral("2.jpg"), "old", T0.addDays(1));
    box->QueueAnswer(mr_Cancel);
    EXPECT_EQ(handler.CopyFile(s2, t2, std::nullopt, 0), cr_CancelAll) << "Abbrechen ends the run";
    EXPECT_EQ(ReadAll(t2), QByteArray("old"));
    EXPECT_EQ(handler.FilesSkipped(), 1);
    box->QueueAnswer(mr_Cancel);
    EXPECT_EQ(handler.CopyFile(s2, t2, std::nullopt, 3), cr_CancelAll);
    EXPECT_EQ(ReadAll(t2), QByteArray("old"));

    // Alle: this and every following file of the run without asking, by any option.
    box->Clear();
    box->QueueAnswer(mr_All);
    EXPECT_EQ(handler.CopyFile(s2, t2, std::nullopt, 0), cr_Done);
    EXPECT_EQ(ReadAll(t2), QByteArray("new two"));
    EXPECT_TRUE(handler.CopyAll());
    const QString s3 = Put(from + QStringLiteral("3.jpg"), "new three", T0);
    const QString t3 = Put(to + QStringLiteral("3.jpg"), "old", T0.addDays(1));
    const QString s4 = Put(from + QStringLiteral("4.jpg"), "new four", T0);
    const QString t4 = Put(to + QStringLiteral("4.jpg"), "old", T0.addDays(1));
    EXPECT_EQ(handler.CopyFile(s3, t3, std::nullopt, 0), cr_Done);
    EXPECT_EQ(handler.CopyFile(s4, t4, std::nullopt, 3), cr_Done);
    EXPECT_EQ(ReadAll(t3), QByteArray("new three"));
    EXPECT_EQ(ReadAll(t4), QByteArray("new four"));
    EXPECT_EQ(box->Requests().size(), 1u) << "only the first file was asked about";

    // A new run asks again.
    handler.PushCountersAndClear();
    EXPECT_FALSE(handler.CopyAll());
    Put(t4, "old", T0.addDays(1));
    EXPECT_EQ(handler.CopyFile(s4, t4, std::nullopt, 0), cr_Done);
    EXPECT_EQ(ReadAll(t4), QByteArray("old"));
    EXPECT_EQ(box->Requests().size(), 2u);
    handler.PopCounters();
    EXPECT_TRUE(handler.CopyAll());
}

// Once a comparison program is found, the question gains Retry. Retry starts the program with -L
// on the source folder and -R on the target folder, both without a trailing separator. The same
// question then comes again, this time answered Yes.
TEST_F(Copy, WiederholenShowsBothFoldersInTheComparisonProgramAndAsksAgain) {
    starter->onPath = QStringLiteral("/opt/bin/doublecmd");
    const QString s = Put(from + QStringLiteral("a.jpg"), "abc", T0);
    const QString t = Put(to + QStringLiteral("a.jpg"), "abcd", T0.addSecs(60));
    box->QueueAnswer(mr_Retry);
    box->QueueAnswer(mr_Yes);
    EXPECT_EQ(handler.CopyFile(s, t, std::nullopt, 4), cr_Done);
    ASSERT_EQ(box->Requests().size(), 2u);
    EXPECT_EQ(box->Requests().front().buttons,
              (std::vector<int>{mr_Yes, mr_No, mr_Cancel, mr_All, mr_Retry}));
    EXPECT_EQ(starter->started,
              QStringList{QStringLiteral("/opt/bin/doublecmd -L ") + ExcludeTrailingSeparator(from) +
                          QStringLiteral(" -R ") + ExcludeTrailingSeparator(to)});
    EXPECT_EQ(ReadAll(t), QByteArray("abc"));
}

TEST_F(Copy, APlaceholderIsNeverCopied) {
    // The placeholder is exactly 24 bytes. Below, a 25-byte file and one with a changed character
    // are copied as normal.
    const QByteArray placeholder = QByteArray("DUMMY$#$").leftJustified(24, 'x');
    const QString s = Put(from + QStringLiteral("p.jpg"), placeholder, T0);
    // Without a target, a placeholder fails under options 1, 0 and 3 without any question, and no
    // target file is made.
    EXPECT_EQ(handler.CopyFile(s, to + QStringLiteral("p.jpg"), std::nullopt, 1), cr_Failed);
    EXPECT_FALSE(QFileInfo::exists(to + QStringLiteral("p.jpg")));
    EXPECT_EQ(handler.CopyFile(s, to + QStringLiteral("p.jpg"), std::nullopt, 0), cr_Failed);
    EXPECT_EQ(handler.CopyFile(s, to + QStringLiteral("p.jpg"), std::nullopt, 3), cr_Failed);
    EXPECT_EQ(ends, (QList<TSuccess>{tc_fail, tc_fail, tc_fail}));
    EXPECT_TRUE(box->Texts().isEmpty()) << "nothing there to keep up to date";

    // Comparing: the user is told and may go on or end the run.
    const QString t = Put(to + QStringLiteral("p.jpg"), "the real picture", T0.addDays(-1));
    // With a target present and a comparing option, the IgnoreCancel question names both files
    // with their times. With no answer queued it returns cr_Failed. This is the only one of the
    // four failures counted as skipped.
    EXPECT_EQ(handler.CopyFile(s, t, std::nullopt, 3), cr_Failed) << "Ignorieren is the default";
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Requests().front().operation, QStringLiteral("IgnoreCancel"));
    EXPECT_EQ(box->Texts().front(), NativePath(t) + QStringLiteral("\rvom 30.04.20 12:00:00,000") +
                                        QStringLiteral("\rkann nicht aktualisiert werden, weil\r") +
                                        NativePath(s) + QStringLiteral("\rvom 01.05.20 12:00:00,000") +
                                        QStringLiteral("\rlediglich eine Platzhalterdatei ist."));
    EXPECT_EQ(handler.FilesSkipped(), 1);
    // Cancel ends the run with cr_CancelAll, also under option 6, and the real picture stays in
    // the target.
    box->QueueAnswer(mr_Cancel);
    EXPECT_EQ(handler.CopyFile(s, t, std::nullopt, 6), cr_CancelAll);
    EXPECT_EQ(ReadAll(t), QByteArray("the real picture"));

    // Only the exact form is a placeholder.
    const QString longer = Put(from + QStringLiteral("l.jpg"), placeholder + 'y', T0);
    const QString other =
        Put(from + QStringLiteral("o.jpg"), QByteArray("DUMMY$#!").leftJustified(24, 'x'), T0);
    EXPECT_EQ(handler.CopyFile(longer, to + QStringLiteral("l.jpg"), std::nullopt, 1), cr_Done);
    EXPECT_EQ(handler.CopyFile(other, to + QStringLiteral("o.jpg"), std::nullopt, 3), cr_Done);
    EXPECT_TRUE(QFileInfo::exists(to + QStringLiteral("o.jpg")));
}

TEST_F(Copy, TimesRoundedByFileSystemsCountAsOlder) {
    // Same size, another content: whether the comparing option copies without asking.
    const struct {
        const char* what;
        qint64 sourceMs, targetMs; // after T0
        bool copiedWithoutAsking;
    } cases[] = {
        {"2-second medium, 1 s later", 1000, 2000, true},
        {"2-second medium, 2 s later", 0, 2000, true},
        {"2-second medium, 4 s later", 0, 4000, false},
        {"2-second medium, 1.5 s later", 500, 2000, true},
        {"whole-second source, target 0.5 s later", 0, 500, true},
        {"whole-second source, target 0.999 s later", 1000, 1999, true},
        {"whole-second source, target 1.5 s later", 0, 1500, false},
        {"odd second 1 s later", 0, 1000, false},
        {"3 s later", 0, 3000, false},
        {"source within a second, target 0.5 s later", 250, 750, false},
        {"target older", 3000, 0, true},
    };
    // In every replaced row the target ends either on an even second at most two seconds after the
    // source, or less than a second after a source on a whole second. For example, source T0+1.0 s
    // with target T0+2.0 s is replaced. T0 with T0+1.0 s (an odd second) and T0+0.25 s with
    // T0+0.75 s (source not whole) are asked about. Both contents are six bytes, so size never
    // decides.
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("f%1.jpg").arg(n++);
        const QString s = Put(from + name, "source", T0.addMSecs(c.sourceMs));
        const QString t = Put(to + name, "target", T0.addMSecs(c.targetMs));
        box->Clear();
        EXPECT_EQ(handler.CopyFile(s, t, std::nullopt, 3), cr_Done) << c.what;
        // A replaced target holds "source". An asked row ends skipped because no answer is queued.
        EXPECT_EQ(ReadAll(t) == "source", c.copiedWithoutAsking) << c.what;
        EXPECT_EQ(box->Requests().empty(), c.copiedWithoutAsking) << c.what;
    }
}

// The third argument is a least date. A later date replaces the source's time on the copy, and an
// earlier one leaves the source's time with its milliseconds. A missing source and a folder as the
// source both fail.
TEST_F(Copy, TheCopyKeepsTheSourcesTimeOrALaterLeastDate) {
    const QDateTime odd = T0.addMSecs(1234);
    const QString s = Put(from + QStringLiteral("a.jpg"), "abc", odd);
    EXPECT_EQ(handler.CopyFile(s, to + QStringLiteral("a.jpg"), std::nullopt, 1), cr_Done);
    EXPECT_EQ(Time(to + QStringLiteral("a.jpg")), odd);
    EXPECT_EQ(handler.CopyFile(s, to + QStringLiteral("b.jpg"), T0.addDays(3), 1), cr_Done);
    EXPECT_EQ(Time(to + QStringLiteral("b.jpg")), T0.addDays(3));
    EXPECT_EQ(handler.CopyFile(s, to + QStringLiteral("c.jpg"), T0.addDays(-3), 1), cr_Done);
    EXPECT_EQ(Time(to + QStringLiteral("c.jpg")), odd);
    EXPECT_EQ(
        handler.CopyFile(from + QStringLiteral("fehlt.jpg"), to + QStringLiteral("d.jpg"), std::nullopt, 1),
        cr_Failed);
    EXPECT_EQ(handler.CopyFile(from, to + QStringLiteral("e.jpg"), std::nullopt, 1), cr_Failed) << "a folder";
}

TEST_F(Copy, BigFilesGoInBlocksAndAreCounted) {
    // Two whole blocks plus 1000 bytes, filled from a fixed seed, so the last step is a partial
    // block and the content repeats on every run.
    QByteArray big(int(TFileHandler::kBlockSize * 2 + 1000), Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    const QString s = Put(from + QStringLiteral("big.jpg"), big, T0);
    QList<qint64> progress;
    QObject::connect(&handler, &TFileHandler::OnFileCopyProgress,
                     [&] { progress << handler.BytesNowHandled(); });
    int starts = 0;
    QObject::connect(&handler, &TFileHandler::OnFileCopyStart, [&] { ++starts; });
    EXPECT_EQ(handler.CopyFile(s, to + QStringLiteral("big.jpg"), std::nullopt, 0), cr_Done);
    EXPECT_EQ(ReadAll(to + QStringLiteral("big.jpg")), big);
    // After each block, progress reports this file's bytes so far: kBlockSize, then 2 ×
    // kBlockSize, then the full size. After the copy BytesNowHandled is back to 0, while
    // BytesHandledTotal keeps the size.
    EXPECT_EQ(progress, (QList<qint64>{TFileHandler::kBlockSize, 2 * TFileHandler::kBlockSize, big.size()}));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(handler.BytesCopied(), big.size());
    EXPECT_EQ(handler.BytesNowHandled(), 0);
    EXPECT_EQ(handler.BytesHandledTotal(), big.size());
    EXPECT_EQ(handler.SourceFileName(), s);

    // A skip under option 2 still adds the file's size to BytesHandledTotal. PopCounters then
    // brings back the earlier run's one copied file and zero skipped.
    handler.PushCountersAndClear();
    EXPECT_EQ(handler.BytesHandledTotal(), 0);
    EXPECT_EQ(handler.CopyFile(s, to + QStringLiteral("big.jpg"), std::nullopt, 2), cr_Done);
    EXPECT_EQ(handler.FilesSkipped(), 1);
    EXPECT_EQ(handler.BytesHandledTotal(), big.size());
    handler.PopCounters();
    EXPECT_EQ(handler.FilesCopied(), 1);
    EXPECT_EQ(handler.FilesSkipped(), 0);
}

TEST_F(Copy, AWriteThatFailsHalfwayLeavesNoPartAndTheOldTarget) {
    QByteArray big(int(TFileHandler::kBlockSize * 2), 'p');
    const QString s = Put(from + QStringLiteral("big.jpg"), big, T0);
    const QString t = Put(to + QStringLiteral("big.jpg"), "the old target", T0.addDays(-1));
    // Files may not grow beyond one and a half blocks: the second block is written short.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = rlim_t(TFileHandler::kBlockSize * 3 / 2);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int result = handler.CopyFile(s, t, std::nullopt, 1);
    // The old limit is restored right after the call, so nothing the checks write is bound by it.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, cr_Failed);
    EXPECT_EQ(ReadAll(t), QByteArray("the old target"));
    EXPECT_EQ(Time(t), T0.addDays(-1));
    // The half-written copy must be gone, the target must keep its content and its time, and the
    // reason must show once in the box and once as LastError.
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
    EXPECT_EQ(box->Texts(), QStringList{NativePath(s) + QStringLiteral("\rnicht kopiert\r") +
                                        QStringLiteral("Die Datei ist zu groß für den Datenträger.")});
    EXPECT_EQ(handler.LastError(), QStringLiteral("Die Datei ist zu groß für den Datenträger."));
    EXPECT_EQ(ends, QList<TSuccess>{tc_fail});
    EXPECT_EQ(handler.FilesCopied(), 0);
}

// A disk that fills up shows when the copy is put on it: the copy fails with the reason in
// German, and the old target stays.
TEST_F(Copy, AFullDiskIsNamedAsTheReason) {
    // Only FlushToDisk is overridden. It fails with errno set to ENOSPC, which the handler reports
    // as the German text checked below.
    class TFullDisk : public TFileSystemServices {
    public:
        bool FlushToDisk(QFileDevice&) override {
            errno = ENOSPC;
            return false;
        }
    };
    const QString s = Put(from + QStringLiteral("a.jpg"), "the new one", T0);
    const QString t = Put(to + QStringLiteral("a.jpg"), "the old target", T0.addDays(-1));
    // Whatever SetFileSystem returned is put back right after the call, before the checks.
    auto previous = SetFileSystem(std::make_unique<TFullDisk>());
    const int result = handler.CopyFile(s, t, std::nullopt, 1);
    SetFileSystem(std::move(previous));
    EXPECT_EQ(result, cr_Failed);
    EXPECT_EQ(handler.LastError(), QStringLiteral("Der Datenträger ist voll."));
    EXPECT_EQ(box->Texts(),
              QStringList{NativePath(s) + QStringLiteral("\rnicht kopiert\rDer Datenträger ist voll.")});
    EXPECT_EQ(ReadAll(t), QByteArray("the old target"));
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
}

TEST_F(Copy, ACancelledCopyLeavesNoPartAndTheOldTarget) {
    QByteArray big(int(TFileHandler::kBlockSize * 2), 'p');
    const QString s = Put(from + QStringLiteral("big.jpg"), big, T0);
    const QString t = Put(to + QStringLiteral("big.jpg"), "the old target", T0.addDays(-1));
    // Cancelling from inside the first progress signal ends the copy with cr_CancelAll and
    // tc_cancel, with the old target intact and no hidden part left.
    QObject::connect(&handler, &TFileHandler::OnFileCopyProgress, [&] { handler.RequestCancel(); });
    EXPECT_EQ(handler.CopyFile(s, t, std::nullopt, 1), cr_CancelAll);
    EXPECT_EQ(ReadAll(t), QByteArray("the old target"));
    EXPECT_TRUE(Leftovers().isEmpty());
    EXPECT_EQ(ends, QList<TSuccess>{tc_cancel});
}

TEST_F(Copy, ForceDirectoriesMakesEveryMissingFolderOrSaysWhichNot) {
    QStringList created;
    QObject::connect(&handler, &TFileHandler::OnFolderCreated, [&](const QString& f) { created << f; });
    const QString deep = dir.path() + QStringLiteral("/a/b/c/");
    // Each folder made is signalled parent first and without a trailing separator. A second call
    // finds them all and signals nothing, and an empty path gives false.
    EXPECT_TRUE(handler.ForceDirectories(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_EQ(created, (QStringList{dir.path() + QStringLiteral("/a"), dir.path() + QStringLiteral("/a/b"),
                                    dir.path() + QStringLiteral("/a/b/c")}));
    created.clear();
    EXPECT_TRUE(handler.ForceDirectories(deep));
    EXPECT_TRUE(created.isEmpty());
    EXPECT_FALSE(handler.ForceDirectories(QString()));

    WriteAll(dir.path() + QStringLiteral("/datei"), "x");
    // A file where a folder should be makes ForceDirectories throw ELumoError. The message names
    // the file's native path, after the optional caption and ": ". The same message without a
    // caption comes when the file lies further up the path.
    try {
        handler.ForceDirectories(dir.path() + QStringLiteral("/datei/"), QStringLiteral("Export"));
        ADD_FAILURE() << "a file in the way";
    } catch (const ELumoError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Export: ") +
                                   NativePath(dir.path() + QStringLiteral("/datei")) +
                                   QStringLiteral("\rkann nicht angelegt werden (17)\r"
                                                  "Es gibt bereits eine Datei dieses Namens."));
    }
    try {
        handler.ForceDirectories(dir.path() + QStringLiteral("/datei/unter"));
        ADD_FAILURE() << "below a file";
    } catch (const ELumoError& e) {
        EXPECT_EQ(e.Message(), NativePath(dir.path() + QStringLiteral("/datei")) +
                                   QStringLiteral("\rkann nicht angelegt werden (17)\r"
                                                  "Es gibt bereits eine Datei dieses Namens."))
            << "the folder that cannot be made is named";
    }
}

TEST_F(Copy, CopyPictureFileUsesTheSharedService) {
    const QString s = Put(from + QStringLiteral("a.jpg"), "abc", T0);
    // CopyPictureFile works through the shared TFileHandler::Instance, whose counters it changes.
    // Pushing first and popping after gives the shared instance its earlier counters back.
    TFileHandler& shared = TFileHandler::Instance();
    shared.PushCountersAndClear();
    EXPECT_EQ(CopyPictureFile(s, to + QStringLiteral("a.jpg"), 0), cr_Done);
    EXPECT_EQ(shared.FilesCopied(), 1);
    // A second copy onto the now identical target is skipped under option 3.
    EXPECT_EQ(CopyPictureFile(s, to + QStringLiteral("a.jpg"), 3), cr_Done) << "identical";
    EXPECT_EQ(shared.FilesSkipped(), 1);
    shared.PopCounters();
    EXPECT_EQ(&shared, &TFileHandler::Instance());
}

// A copy replacing a file keeps that file's permissions, also when it had no write
// permission (which binds everyone but the superuser: for them the copy fails instead).
TEST_F(Copy, AReplacedTargetKeepsItsPermissions) {
    // Option 6 replaces the target because the contents differ. Its masked permission bits must
    // still be read-only afterwards, whether the copy succeeded or failed.
    const QDateTime time = QDateTime::currentDateTime().addDays(-1);
    const QString s = Put(from + QStringLiteral("a.jpg"), "neu", time);
    const QString t = Put(to + QStringLiteral("a.jpg"), "alt, länger", time.addDays(-2));
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(t, readOnly));
    const int result = handler.CopyFile(s, t, std::nullopt, 6);
    if (::geteuid() == 0) {
        EXPECT_EQ(result, cr_Done);
        EXPECT_EQ(ReadAll(t), QByteArray("neu"));
    } else {
        EXPECT_EQ(result, cr_Failed);
    }
    EXPECT_EQ(QFile::permissions(t) & 0xF0FF, readOnly & 0xF0FF);
}

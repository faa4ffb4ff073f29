#include "search/PictureSearch.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/PictureFiles.h"
#include "common/Texts.h"
#include "metadata/ExifCollection.h"
#include "metadata/MetadataCache.h"
#include "metadata/MetadataLines.h"
#include "search/CacheScan.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "search/SectEU.h"
#include "settings/IniSection.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace lumo {

namespace {

bool HasCache(const QString& folder) {
    const QString file = TExifCollection::FileNameFor(folder);
    return QFileInfo::exists(file) || QFileInfo::exists(MirrorPath(file));
}

// Matches a folder's cache file straight from its bytes; nothing when the folder has no such
// file or it is not in the plain form (the slow way then applies). The bytes go into the
// worker's own buffer, which keeps its memory from file to file.
std::optional<QStringList> MatchFolderFast(const QString& folder, TOperand& condition, QByteArray& buffer) {
    QFile f(TExifCollection::FileNameFor(folder));
    auto lock = LockCacheFile(folder);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = f.size();
    if (buffer.capacity() < size)
        buffer.reserve(size + size / 4);
    buffer.resize(size);
    if (f.read(buffer.data(), size) != size)
        return std::nullopt;
    return MatchingCacheRecords(buffer, condition, folder);
}

std::unique_ptr<TExifCollection> LoadOrBuildCache(const QString& folder) {
    if (!HasCache(folder))
        return BuildFolderCache(folder);
    auto lock = LockCacheFile(folder);
    return std::make_unique<TExifCollection>(folder);
}

} // namespace

bool FindPicturesByCondition(const QString& condition, QStringList& list, const QString& folder,
                             const TSearchProgress& progress) {
    TCompiledCondition compiled = CompileCondition(condition, PictureSearchEnvironment());
    if (!compiled.root || !compiled.error.isEmpty()) {
        MsgBox().ErrInfo(compiled.error);
        return false;
    }
    TSectEU sect;
    if (folder.isEmpty()) {
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            if (!PictureMatches(*compiled.root, list[i]))
                list.removeAt(i);
        return true;
    }
    list.clear();
    const QString top = IncludeTrailingSeparator(folder);
    QStringList folders = {top};
    folders << SubfoldersDepthFirst(top, false);

    // The cache files are read and matched on all cores, each worker with its own copy of
    // the condition (its nodes keep their values while they are evaluated). This thread takes
    // the folders in order: it reports each, merges its matches, and does itself what needs
    // the slow way (a cache to build, a file not in the plain form).
    const int workers = std::clamp(QThread::idealThreadCount(), 1, 8);
    std::vector<std::unique_ptr<TOperand>> copies;
    for (int i = 0; i < workers; ++i)
        copies.push_back(CompileCondition(condition, PictureSearchEnvironment()).root);
    const size_t n = size_t(folders.size());
    std::vector<std::optional<QStringList>> fast(n);
    std::vector<char> done(n, 0);
    std::vector<QString> errors(n);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    for (auto& copy : copies) {
        pool.start([&, root = copy.get()] {
            QByteArray buffer;
            for (size_t i; !stop && (i = next++) < n;) {
                std::optional<QStringList> names;
                QString error;
                try {
                    names = MatchFolderFast(folders[qsizetype(i)], *root, buffer);
                } catch (const ELumoError& e) {
                    error = e.Message();
                } catch (const std::exception& e) {
                    // Whatever it was, this folder is done, so the search never waits forever.
                    error = QString::fromLocal8Bit(e.what());
                }
                std::lock_guard lock(mutex);
                fast[i] = std::move(names);
                errors[i] = std::move(error);
                done[i] = 1;
                finished.notify_all();
            }
        });
    }
    struct TStopWorkers {
        std::atomic<bool>& stop;
        QThreadPool& pool;
        ~TStopWorkers() {
            stop = true;
            pool.waitForDone();
        }
    } stopWorkers{stop, pool};

    for (size_t i = 0; i < n; ++i) {
        const QString& d = folders[qsizetype(i)];
        if (progress && !progress(d))
            break;
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done[i] != 0; });
        }
        if (!errors[i].isEmpty())
            throw ELumoError(errors[i]);
        if (fast[i]) {
            list << *fast[i];
            continue;
        }
        const auto cache = LoadOrBuildCache(d);
        for (int j = 0; j < cache->Count(); ++j) {
            const QString& section = cache->getSectionNames(j);
            if (!section.startsWith(QLatin1String("P_")))
                continue;
            const QString name = section.mid(2);
            sect.SetName(name);
            sect.setSection(&cache->getsections(j));
            compiled.root->evaluate(sect);
            if (compiled.root->boolValue())
                list << d + name;
        }
    }
    return true;
}

bool PictureMatches(TOperand& condition, const QString& path) {
    TSectEU sect;
    sect.SetName(path);
    TIniSection section;
    section.SetKWSectionLines(ReadPictureMetadataLines(path));
    sect.setSection(&section);
    condition.evaluate(sect);
    return condition.boolValue();
}

const std::vector<TSearchFieldChoice>& SearchFieldChoices() {
    static const std::vector<TSearchFieldChoice> choices = {
        {QStringLiteral("allen Feldern"), QStringLiteral("__")},
        {QStringLiteral("T + S + K + B + C"),
         QStringLiteral("T & \" \" & S & \" \" & D & \" \" & C & \" \" & K")},
        {QStringLiteral("T + S + B + C"), QStringLiteral("T & \" \" & S & \" \" & D & \" \" & C")},
        {QStringLiteral("K= Keywords, \"Markierungen\""), QStringLiteral("K")},
        {QStringLiteral("A= Autor"), QStringLiteral("A")},
        {QStringLiteral("T= Titel"), QStringLiteral("T")},
        {QStringLiteral("S= Subject"), QStringLiteral("S")},
        {QStringLiteral("B= Beschreibung"), QStringLiteral("D")},
        {QStringLiteral("C= Kommentar"), QStringLiteral("C")},
        {QStringLiteral("F= Dateiname des Bildes"), QStringLiteral("F")},
        {QStringLiteral("M= Maker: Modell"), QStringLiteral("M")},
        {QStringLiteral("DO=Datum, original als jjjjmmtt"), QStringLiteral("DO")},
    };
    return choices;
}

QString MinRatingCondition(int minRating) {
    if (minRating < 1 || minRating > 5)
        return {};
    return QStringLiteral(" and R>=") + QString::number(minRating);
}

QString BuildSearchCondition(const QString& text, const QString& fieldExpression, bool ignoreCase,
                             int minRating) {
    QString t = text;
    QString fields = fieldExpression.isEmpty() ? QStringLiteral("__") : fieldExpression;
    if (ignoreCase) {
        t = GermanLocale().toUpper(t);
        fields = u'(' + fields + QStringLiteral(").ToUpper");
    }
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + QStringLiteral("' in ") + fields + MinRatingCondition(minRating);
}

} // namespace lumo

// Building the metadata caches of a folder tree of camera JPEGs, and searching 100,000
// cached records spread over 100 folders. bench/cache_search_vs_tools.sh compares them with
// exiftool and grep on the same files in the same run.
#include "metadata/ExifCollection.h"
#include "metadata/MetadataCache.h"
#include "search/CacheScan.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "search/PictureSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

QString Env(const char* name) {
    return qEnvironmentVariable(name);
}

void BM_BuildFolderCaches(benchmark::State& state) {
    const QString tree = Env("LUMO_BENCH_TREE");
    if (tree.isEmpty()) {
        state.SkipWithError("LUMO_BENCH_TREE not set");
        return;
    }
    QStringList folders = {tree + u'/'};
    for (const QString& d : QDir(tree).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << tree + u'/' + d + u'/';
    int64_t pictures = 0;
    for (const QString& f : folders)
        pictures += QDir(f).entryList({QStringLiteral("*.jpg")}, QDir::Files).size();
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& f : folders)
            QFile::remove(f + QStringLiteral("ExifCol.txt"));
        state.ResumeTiming();
        for (const QString& f : folders)
            lumo::CheckFolderCache(f, nullptr, {});
    }
    state.counters["ms_per_file"] = benchmark::Counter(
        double(pictures) * 1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildFolderCaches)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Search100000CachedRecords(benchmark::State& state) {
    const QString tree = Env("LUMO_BENCH_CACHES");
    if (tree.isEmpty()) {
        state.SkipWithError("LUMO_BENCH_CACHES not set");
        return;
    }
    qsizetype hits = 0;
    for (auto _ : state) {
        QStringList result;
        lumo::FindPicturesByCondition(QStringLiteral("'Gabi' in K"), result, tree);
        hits = result.size();
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_Search100000CachedRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same records already in memory, on one thread: what the scanner itself costs,
// without reading files or spreading the work.
void BM_ScanCachedRecordsInMemory(benchmark::State& state) {
    const QString tree = Env("LUMO_BENCH_CACHES");
    if (tree.isEmpty()) {
        state.SkipWithError("LUMO_BENCH_CACHES not set");
        return;
    }
    std::vector<QByteArray> files;
    int64_t bytes = 0;
    for (const QString& d : QDir(tree).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tree + u'/' + d + QStringLiteral("/ExifCol.txt"));
        if (f.open(QIODevice::ReadOnly)) {
            files.push_back(f.readAll());
            bytes += files.back().size();
        }
    }
    auto condition =
        lumo::CompileCondition(QStringLiteral("'Gabi' in K"), lumo::PictureSearchEnvironment()).root;
    qsizetype hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const QByteArray& file : files)
            hits += lumo::MatchingCacheRecords(file, *condition).value_or(QStringList()).size();
    }
    state.counters["hits"] = double(hits);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_ScanCachedRecordsInMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

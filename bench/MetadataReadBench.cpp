// Reading the metadata of camera JPEGs the way the metadata cache does.
// bench/metadata_vs_exiftool.sh compares it with exiftool on the same files.
#include "metadata/MetadataLines.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

QStringList Pictures() {
    const QString folder = qEnvironmentVariable("LUMO_BENCH_FOLDER",
                                                QStringLiteral(LUMO_BENCH_DATA "/jpeg_camera"));
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, QDir::Files))
        files << dir.filePath(name);
    return files;
}

void BM_ReadPictureMetadataLines(benchmark::State& state) {
    const QStringList files = Pictures();
    if (files.isEmpty()) {
        state.SkipWithError("no pictures");
        return;
    }
    for (auto _ : state) {
        for (const QString& f : files)
            benchmark::DoNotOptimize(lumo::ReadPictureMetadataLines(f));
    }
    state.SetItemsProcessed(state.iterations() * files.size());
    state.counters["ms_per_file"] = benchmark::Counter(double(files.size()) * 1e-3,
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadPictureMetadataLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Making thumbnails of camera JPEGs (with and without their embedded thumbnails, both cores
// busy as in the grid), and reading a folder's thumbnail file of 1,000 entries.
// bench/thumbnails_vs_vips.sh compares the first two with vipsthumbnail in the same run.
#include "catalogue/ThumbMaker.h"
#include "catalogue/Thumbnails.h"
#include "imaging/JpegCodec.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <benchmark/benchmark.h>

namespace {

QStringList Pictures() {
    const QString folder = qEnvironmentVariable("LUMO_BENCH_FOLDER", QStringLiteral(LUMO_BENCH_DATA "/jpeg_camera"));
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files))
        files << dir.filePath(name);
    return files;
}

void MakeAll(benchmark::State& state, bool allowExif) {
    const QStringList files = Pictures();
    if (files.isEmpty()) {
        state.SkipWithError("no pictures");
        return;
    }
    for (auto _ : state) {
        const QList<QImage> thumbs = QtConcurrent::blockingMapped(
            files, [allowExif](const QString& f) { return lumo::MakeThumb(f, 100, allowExif); });
        benchmark::DoNotOptimize(thumbs);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
    state.counters["ms_per_file"] = benchmark::Counter(double(files.size()) * 1e-3,
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void BM_ThumbnailsEmbedded(benchmark::State& state) {
    MakeAll(state, true);
}
BENCHMARK(BM_ThumbnailsEmbedded)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ThumbnailsDecoded(benchmark::State& state) {
    MakeAll(state, false);
}
BENCHMARK(BM_ThumbnailsDecoded)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// A revisited folder of 1,000 pictures: its thumbnail file is read and every thumbnail drawn.
void BM_RevisitFolderOf1000(benchmark::State& state) {
    QTemporaryDir dir;
    QImage img(1200, 800, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    const QByteArray jpeg = lumo::EncodeJpeg(img, 90);
    QStringList files;
    for (int i = 0; i < 1000; ++i) {
        const QString path = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(jpeg);
        files << path;
    }
    {
        lumo::TThumbnails cache(100);
        for (const QString& f : files)
            cache.GetThumbBmp(f, true);
    } // writes Thumbnails.thm
    for (auto _ : state) {
        lumo::TThumbnails cache(100);
        for (const QString& f : files)
            benchmark::DoNotOptimize(cache.PeekThumb(f, true));
        if (cache.PendingCount() != 0)
            state.SkipWithError("thumbnails were made instead of read");
    }
}
BENCHMARK(BM_RevisitFolderOf1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

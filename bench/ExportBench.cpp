// Exporting full-size camera photos to "max. 800 x 600" as "Beste Bilder exportieren" does:
// the same export run the dialog starts (all cores, JPEG at quality 95, every file written
// through a temporary file). Prints the wall time of the whole export and per picture; the
// script export_vs_vips.sh compares it with vips and ImageMagick on the same files.
//
// Usage: bench_export [source folder of JPEGs] [target folder] [box width=800] [box height=600]
//   Without folders: the shared camera photos, 200 of them (the 30 repeated), into a
//   temporary folder.
#include "albums/ExportRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace lumo;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString target = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path() + QStringLiteral("/ziel");
    const QSize box(argc > 3 ? atoi(argv[3]) : 800, argc > 4 ? atoi(argv[4]) : 600);
    if (source.isEmpty()) {
        // 200 pictures: the shared camera photos, repeated under new names.
        source = scratch.path() + QStringLiteral("/fotos");
        QDir().mkpath(source);
        const QDir real(QStringLiteral(LUMO_BENCH_DATA "/jpeg_camera"));
        const QStringList files = real.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        if (files.isEmpty()) {
            std::fprintf(stderr, "no camera photos in %s\n", qPrintable(real.path()));
            return 2;
        }
        for (int i = 0; i < 200; ++i)
            QFile::copy(real.filePath(files[i % files.size()]),
                        source + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
    }
    QDir().mkpath(target);

    TExportJob job;
    const QDir from(source);
    for (const QString& name : from.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")}, QDir::Files, QDir::Name))
        job.sources << from.filePath(name);
    job.targetFolder = target;
    job.box = box;

    QElapsedTimer timer;
    timer.start();
    TExportRun run(job);
    QEventLoop loop;
    QObject::connect(&run, &TExportRun::Finished, &loop, &QEventLoop::quit);
    run.Start();
    if (run.Running())
        loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("pictures: %lld\n", static_cast<long long>(job.sources.size()));
    std::printf("exported: %d\n", run.Count());
    std::printf("total_ms: %.1f\n", ms);
    std::printf("ms_per_picture: %.2f\n", ms / std::max<qsizetype>(1, job.sources.size()));
    return run.Count() == job.sources.size() ? 0 : 1;
}

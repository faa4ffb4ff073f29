// Renders the program's SVG icon into a PNG of one size, for the size folders of the icon
// theme. Usage: brimlo-icon-render ICON.svg SIZE OUT.png
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    // Shapes and gradients only: no fonts, so no display and no graphical application.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int size = args.size() == 4 ? args[2].toInt() : 0;
    if (size <= 0) {
        std::fputs("Aufruf: brimlo-icon-render ICON.svg GRÖSSE AUSGABE.png\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "Das Symbol %s ist kein gültiges SVG.\n", qPrintable(args[1]));
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
    }
    if (!image.convertToFormat(QImage::Format_ARGB32).save(args[3], "PNG")) {
        std::fprintf(stderr, "%s kann nicht geschrieben werden.\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}

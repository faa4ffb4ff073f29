#include "print/OverviewPage.h"

#include "common/Arith.h"
#include "common/BusyCursor.h"
#include "common/Errors.h"
#include "common/MsgBox.h"
#include "print/OverviewPrint.h"
#include "print/PrintDialogService.h"
#include "settings/Setting.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

namespace lumo {

QRect PreviewBox(QSize panel) {
    const int w = panel.width();
    const int h = std::max(1, panel.height());
    QSize box = w * 297 / h <= 210 ? QSize(w, MulDiv(w, 297, 210)) : QSize(MulDiv(h, 210, 297), h);
    return QRect(QPoint((w - box.width()) / 2, (panel.height() - box.height()) / 2), box);
}

// Draws the preview page into its box; everything else is the page's.
class TOverviewPreview : public QWidget {
public:
    explicit TOverviewPreview(TOverviewPage& page) : FPage(page) {
        setObjectName(QStringLiteral("OverviewPreview"));
        setMinimumSize(105, 148);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect box = PreviewBox(size());
        painter.drawImage(box.topLeft(), FPage.PreviewImage(box.size()));
    }

private:
    TOverviewPage& FPage;
};

// A label that reports clicks: clicking "Bilder &nebeneinander:" repaints the preview.
class TOverviewClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onClick)
            onClick();
        QLabel::mousePressEvent(event);
    }
};

TOverviewPage::TOverviewPage(QPrinter& printer, TSource source, QWidget* parent)
    : QWidget(parent), FPrinter(printer), FSource(std::move(source)),
      FPrintHoriCount(std::max(1, ReadSetting(keys::PicPerLine))) {
    setObjectName(QStringLiteral("TabSheetOverview"));
    FTapeName = new QLineEdit(QStringLiteral("A"));
    FTapeName->setObjectName(QStringLiteral("EditTape"));
    FTapeName->setToolTip(QStringLiteral("Bezeichnung des  DV-Bandes angeben"));
    FPerLine = new QLineEdit(QString::number(FPrintHoriCount));
    FPerLine->setObjectName(QStringLiteral("EditPicPerLine"));
    FPerLine->setToolTip(QStringLiteral("Wieviel Bilder sollen nebeneinander gedruckt werden?"));
    FMargin = new QLineEdit(QLocale().toString(1.8, 'f', 1));
    FMargin->setObjectName(QStringLiteral("EditMargin"));
    FMargin->setToolTip(QStringLiteral("Breite des Heftrandes"));
    FAlternate = new QCheckBox;
    FAlternate->setObjectName(QStringLiteral("CheckAlternate"));
    FStretch = new QCheckBox(QStringLiteral("strech auf 3:4 "));
    FStretch->setObjectName(QStringLiteral("CheckStretch34"));
    FPreview = new TOverviewPreview(*this);

    auto* form = new QFormLayout;
    auto* tapeLabel = new QLabel(QStringLiteral("&Bandname: "));
    tapeLabel->setBuddy(FTapeName);
    form->addRow(tapeLabel, FTapeName);
    auto* perLineLabel = new TOverviewClickLabel(QStringLiteral("Bilder &nebeneinander:"));
    perLineLabel->setBuddy(FPerLine);
    perLineLabel->onClick = [this] {
        RepaintPreview();
    };
    form->addRow(perLineLabel, FPerLine);
    auto* marginRow = new QHBoxLayout;
    marginRow->addWidget(FMargin);
    marginRow->addWidget(new QLabel(QStringLiteral("cm")));
    auto* marginLabel = new QLabel(QStringLiteral("&Heftrand:"));
    marginLabel->setBuddy(FMargin);
    form->addRow(marginLabel, marginRow);
    auto* alternateLabel = new QLabel(QStringLiteral("Heftrand &alternierend:"));
    alternateLabel->setBuddy(FAlternate);
    form->addRow(alternateLabel, FAlternate);
    form->addRow(QString(), FStretch);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(FPreview, 1);

    connect(FTapeName, &QLineEdit::textChanged, this, &TOverviewPage::RepaintPreview);
    connect(FMargin, &QLineEdit::textChanged, this, &TOverviewPage::RepaintPreview);
    connect(FStretch, &QCheckBox::toggled, this, &TOverviewPage::RepaintPreview);
    connect(FAlternate, &QCheckBox::toggled, this, &TOverviewPage::RepaintPreview);
    connect(FPerLine, &QLineEdit::editingFinished, this, &TOverviewPage::PerLineEntered);
}

QWidget* TOverviewPage::Preview() const {
    return FPreview;
}

TOverviewSettings TOverviewPage::Settings(std::optional<double>* margin) const {
    TOverviewSettings s;
    s.tapeName = FTapeName->text();
    s.perLine = FPrintHoriCount;
    const std::optional<double> cm = ParseMarginCm(FMargin->text());
    if (margin)
        *margin = cm;
    s.marginCm = cm.value_or(-1);
    s.alternate = FAlternate->isChecked();
    s.stretch34 = FStretch->isChecked();
    return s;
}

void TOverviewPage::PerLineEntered() {
    bool ok = false;
    const int n = FPerLine->text().trimmed().toInt(&ok);
    // What is no count of pictures gives way to the count in force.
    if (!ok || n < 1) {
        FPerLine->setText(QString::number(FPrintHoriCount));
        return;
    }
    WriteSetting(keys::PicPerLine, n);
    if (n != FPrintHoriCount) {
        FPrintHoriCount = n;
        RepaintPreview();
    }
}

void TOverviewPage::RepaintPreview() {
    FPreview->update();
}

QImage TOverviewPage::PreviewImage(QSize box) const {
    QImage image(box.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (FPrinting)
        return image; // the printer is busy: the white page only
    const TPageGeometry page = PageGeometryOf(FPrinter);
    if (page.size.isEmpty())
        return image;
    // The page is drawn in the printer's pixels and fonts, scaled into the box.
    image.setDotsPerMeterX(qRound(page.dpiX / 0.0254));
    image.setDotsPerMeterY(qRound(page.dpiY / 0.0254));
    TOverviewSettings settings = Settings();
    settings.marginCm = std::max(0.0, settings.marginCm); // an unreadable margin counts as 0 here
    TOverviewContent content;
    content.settings = settings;
    content.folder = FSource.folder ? FSource.folder() : QString();
    const QStringList files = FSource.files ? FSource.files() : QStringList();
    content.pictureCount = int(files.size());
    content.picture = [this](int index, QSize) {
        return FSource.thumbnail ? FSource.thumbnail(index) : QImage();
    };
    content.caption = [files](int index) {
        return OverviewCaption(files[index]);
    };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(double(box.width()) / page.size.width(), double(box.height()) / page.size.height());
    DrawOverviewPreview(painter, MeasureOverviewOn(FPrinter, page, settings), content);
    return image;
}

int TOverviewPage::Print() {
    const QStringList files = FSource.files ? FSource.files() : QStringList();
    if (files.isEmpty())
        return 0;
    if (!PrintDialogs().Run(FPrinter, QStringLiteral("Drucken")))
        return 0;
    std::optional<double> margin;
    const TOverviewSettings settings = Settings(&margin);
    if (!margin || *margin < 0) {
        MsgBox().ErrInfo(QStringLiteral("Fehlerhafte Angabe der Heftrandbreite"));
        return 0;
    }
    int pages = 0;
    {
        TBusyCursor busy;
        FPrinting = true;
        RepaintPreview();
        try {
            pages = PrintOverview(
                FPrinter, OverviewContentOf(files, settings, FSource.folder ? FSource.folder() : QString()),
                [this] {
                    QCoreApplication::processEvents();
                    return !FSource.keepGoing || FSource.keepGoing();
                });
        } catch (const ELumoError& e) {
            FPrinting = false;
            RepaintPreview();
            MsgBox().ErrInfo(e.Message());
            return pages;
        }
        FPrinting = false;
    }
    RepaintPreview();
    return pages;
}

} // namespace lumo

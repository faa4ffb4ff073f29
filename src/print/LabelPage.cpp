#include "print/LabelPage.h"

#include "common/BusyCursor.h"
#include "common/DialogService.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "imaging/JpegCodec.h"
#include "print/OverviewPrint.h"
#include "print/PdfOutput.h"
#include "print/PrintDialogService.h"
#include "settings/Ini.h"
#include "settings/Setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace lumo {

// The sheet image: it sizes the sheet to its panel and forwards clicks.
class TLabelSheetView : public QWidget {
public:
    TLabelSheetView(TLabelPage& page) : FPage(page) {
        setObjectName(QStringLiteral("PaintBoxEtiPage"));
        setToolTip(
            QStringLiteral("Durch Anklicken wählen Sie, ob das jeweilige Etikett gedruckt werden soll."));
        setMinimumSize(50, 60);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    QSize ImageSize() const { return FImage; }

protected:
    void resizeEvent(QResizeEvent*) override { FImage = FPage.Sheet().FitImage(size()); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        FPage.Sheet().Draw(painter, FImage,
                           [this](const QString& file, QSize size) { return Picture(file, size); });
    }
    void mousePressEvent(QMouseEvent* event) override { FPage.ClickAt(event->position().toPoint()); }

private:
    QImage Picture(const QString& file, QSize size) const;

    TLabelPage& FPage;
    QSize FImage{50, 60};
};

namespace {

const int kResolutions[] = {300, 400, 600};

} // namespace

TLabelPage::TLabelPage(QPrinter& printer, TSource source, QWidget* parent)
    : QWidget(parent), FPrinter(printer), FSource(std::move(source)) {
    setObjectName(QStringLiteral("TabSheetLabels"));
    FForms = new QComboBox;
    FForms->setObjectName(QStringLiteral("ComboBoxPageKind"));
    FForms->setToolTip(QStringLiteral("Etikettenformat auswählen"));
    auto* edit = new QPushButton(QStringLiteral("Formate..."));
    edit->setToolTip(QStringLiteral("Etikettenformate editieren"));
    FSheetView = new TLabelSheetView(*this);
    FResolution = new QComboBox;
    FResolution->setObjectName(QStringLiteral("ComboBoxEtiDpi"));
    for (int dpi : kResolutions)
        FResolution->addItem(QString::number(dpi));
    FRotated = new QCheckBox(QStringLiteral("90° gedreht"));
    FRotated->setToolTip(QStringLiteral("Soll das Etikett zum Bearbeiten 90° gedreht erscheinen?"));
    auto* create = new QPushButton(QStringLiteral("Erzeugen"));
    create->setToolTip(QStringLiteral("neues leeres Bild passender Größe erzeugen und bearbeiten"));
    auto* print = new QPushButton(QStringLiteral("Drucken"));
    print->setObjectName(QStringLiteral("ButtonPrintLabels"));
    print->setToolTip(QStringLiteral("Ausgewählte Etiketten drucken"));

    auto* newLabel = new QGroupBox(QStringLiteral("Neues Etikett:"));
    auto* newRow = new QHBoxLayout(newLabel);
    newRow->addWidget(FResolution);
    newRow->addWidget(new QLabel(QStringLiteral("dpi")));
    newRow->addWidget(FRotated);
    newRow->addWidget(create);
    auto* top = new QHBoxLayout;
    top->addWidget(FForms, 1);
    top->addWidget(edit);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(newLabel);
    bottom->addStretch(1);
    bottom->addWidget(print);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FSheetView, 1);
    layout->addLayout(bottom);

    connect(FForms, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (FShown && !name.isEmpty())
            LoadForm(name);
    });
    connect(FResolution, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (FShown)
            WriteSetting(keys::EtiDpi, index);
    });
    connect(FRotated, &QCheckBox::toggled, this, [this](bool on) {
        if (FShown)
            WriteSetting(keys::NewEti90, on);
    });
    connect(edit, &QPushButton::clicked, this, &TLabelPage::EditForms);
    connect(create, &QPushButton::clicked, this, [this] { NewLabelPicture(); });
    connect(print, &QPushButton::clicked, this, [this] { Print(); });
}

TLabelPage::~TLabelPage() = default;

QWidget* TLabelPage::SheetView() const {
    return FSheetView;
}

void TLabelPage::FirstShow() {
    if (FShown)
        return;
    const QString file = LabelFormsFile();
    if (file.isEmpty()) {
        MsgBox().ErrInfo(QStringLiteral("Die Datei mit den Etikettenformaten \"%1\" fehlt.")
                             .arg(NativePath(InstalledLabelFormsFile())));
    } else {
        try {
            FFormsFile =
                std::make_unique<TIni>(file, TIniEncoding::UTF8, &TIni::IgnoreOnErrorEncoding, false);
        } catch (const ELumoError& e) {
            MsgBox().ErrInfo(e.Message());
        }
    }
    const QStringList names = FFormsFile ? LabelFormNames(*FFormsFile) : QStringList();
    FForms->addItems(names);
    const QString remembered = ReadSetting(keys::SelEti);
    const int chosen = std::max(0, int(names.indexOf(remembered)));
    FResolution->setCurrentIndex(std::clamp(ReadSetting(keys::EtiDpi), 0, FResolution->count() - 1));
    FRotated->setChecked(ReadSetting(keys::NewEti90));
    FShown = true;
    if (!names.isEmpty()) {
        FForms->setCurrentIndex(chosen);
        LoadForm(names[chosen]);
    }
}

void TLabelPage::LoadForm(const QString& name) {
    if (!FFormsFile)
        return;
    const QStringList problems = FPage.LoadForm(*FFormsFile, name, FFormsFile->FileName());
    WriteSetting(keys::SelEti, name);
    FPage.FitImage(FSheetView->size());
    FSheetView->update();
    if (!problems.isEmpty())
        MsgBox().ErrInfo(problems.join(QStringLiteral("\r")));
}

QImage TLabelPage::ScreenPicture(const QString& file, QSize size) const {
    if (FSource.screenPicture) {
        QImage quick = FSource.screenPicture(file, size);
        if (!quick.isNull())
            return quick;
    }
    try {
        return LoadPictureForCell(file, size);
    } catch (const ELumoError&) {
        // Painting goes on: a picture that cannot be read shows as a pale red label, and
        // printing it names the error.
        QImage broken(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        broken.fill(QColor(255, 210, 210));
        return broken;
    }
}

void TLabelPage::ClickAt(QPoint point) {
    const int index = FPage.ItemAtPos(point.x(), point.y());
    if (index < 0)
        return;
    FPage.ToggleLabelPicture(index, FSource.currentPicture ? FSource.currentPicture() : QString());
    FSheetView->update();
}

int TLabelPage::Print() {
    if (!FPage.GetAtLeast1LabelFilled()) {
        MsgBox().Info(QStringLiteral("Es muss für mindestens Etikett ein Bild ausgewählt werden."));
        return 0;
    }
    if (!PrintDialogs().Run(FPrinter, QStringLiteral("Drucken")))
        return 0;
    FPrinter.setDocName(kLabelJobTitle);
    TBusyCursor busy;
    int printed = 0;
    try {
        TPdfOutput pdf(FPrinter);
        QPainter painter;
        if (!painter.begin(&FPrinter)) {
            MsgBox().ErrInfo(QStringLiteral("Der Druck kann nicht begonnen werden."));
            return 0;
        }
        const TPageGeometry page = PageGeometryOf(FPrinter);
        try {
            printed = DrawLabelsOnPage(painter, FPage, page.dpiX, page.dpiY, page.offset, LoadPictureForCell);
        } catch (const ELumoError&) {
            painter.end(); // a PDF file is not left half done
            throw;
        }
        painter.end();
        pdf.Commit();
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
    }
    return printed;
}

QString TLabelPage::NewLabelPicture() {
    const auto chosen = Dialogs().SaveFile(QStringLiteral("Neues Etikett"), ReadSetting(keys::EtiDir),
                                           QString(), FilterFromPairs(QStringLiteral("*.jpg|*.jpg")));
    if (!chosen)
        return {};
    QString file = *chosen;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".jpg");
    WriteSetting(keys::EtiDir, NativePath(IncludeTrailingSeparator(QFileInfo(file).absolutePath())));
    const QSize size =
        NewLabelPictureSize(FPage.Etikett(), FResolution->currentText().toInt(), FRotated->isChecked());
    if (size.isEmpty()) {
        MsgBox().ErrInfo(QStringLiteral("Das Etikettenformat \"%1\" hat keine Größe.").arg(FPage.Name()));
        return {};
    }
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(EncodeJpeg(blank, 75)) < 0) {
        MsgBox().ErrInfo(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                             .arg(NativePath(file), out.errorString()));
        return {};
    }
    out.close();
    OpenFile(file);
    return file;
}

void TLabelPage::EditForms() {
    // The installed forms cannot be written: the user edits a copy of their own.
    const QString own = UserLabelFormsFile();
    if (!QFileInfo::exists(own)) {
        QDir().mkpath(QFileInfo(own).absolutePath());
        const QString installed = InstalledLabelFormsFile();
        if (QFileInfo::exists(installed))
            QFile::copy(installed, own);
        else
            QFile(own).open(QIODevice::WriteOnly);
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
    }
    OpenFile(own);
}

void TLabelPage::OpenFile(const QString& file) const {
    if (FSource.openFile)
        FSource.openFile(file);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

QImage TLabelSheetView::Picture(const QString& file, QSize size) const {
    return FPage.ScreenPicture(file, size);
}

} // namespace lumo

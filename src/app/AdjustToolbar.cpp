/*
 * Builds the tonal-adjustment toolbar and wires each control to one TPictureAdjusting, held by
 * reference, which must outlive the toolbar. Buttons, sliders and the gradation window call the
 * adjusting object through Run, which shows a busy cursor and turns an ELumoError into a message
 * instead of letting it leave the slot. The histogram view repaints on the adjusting object's
 * HistogramChanged signal and passes left and right clicks on as the dark and bright limit. The
 * gradation window is made on the first ShowGradation and reused after that.
 */
#include "app/AdjustToolbar.h"

#include "app/Form10.h"
#include "app/PictureAdjusting.h"
#include "common/BusyCursor.h"
#include "common/Errors.h"
#include "common/MsgBox.h"
#include "edit/AdjustmentPainting.h"
#include "edit/ToneAdjustments.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>

namespace lumo {

namespace {

constexpr int kHistogramWidth = 258; // levels at 1..256, the bright limit drawn 2 further
constexpr int kHistogramHeight = 64;

// The histogram: drawn from the adjusting state, clicks set the limits.
class THistogramView : public QWidget {
public:
    // Keeps only a reference to the adjusting state, so the histogram never holds a copy of its
    // data.
    explicit THistogramView(TPictureAdjusting& adjusting, QWidget* parent)
        : QWidget(parent), FAdjusting(adjusting) {
        setObjectName(QStringLiteral("PaintBoxHistogram"));
        setFixedSize(kHistogramWidth, kHistogramHeight);
        setToolTip(QStringLiteral("Helligkeitsverteilung (Farben einzeln):\nSie können den zu spreizenden "
                                  "Bereich bestimmen:\nKlicken Sie mit der linken Maustaste,\num die linke "
                                  "(dunkle) Begrenzung einzustellen,\nmit der rechten Maustaste,\num die "
                                  "rechte (helle) Begrenzung einzustellen."));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Reads the histogram and the foreground channel on every paint, so an update() is enough
        // to show a change.
        PaintHistogram(p, size(), FAdjusting.Histogram(), FAdjusting.ColorChannelInForeGround());
    }
    // Middle and other buttons are ignored; the x position goes unchanged in widget pixels, and
    // true means the left (dark) limit.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
            FAdjusting.HistogramClicked(event->position().toPoint().x(), event->button() == Qt::LeftButton);
    }

private:
    TPictureAdjusting& FAdjusting;
};

// The button is a child of `parent`, which owns and deletes it; the object name lets the button be
// found by name.
QToolButton* MakeButton(QWidget* parent, const QString& caption, const QString& hint, const char* name) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setToolTip(hint);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    return b;
}

} // namespace

TAdjustToolbar::TAdjustToolbar(TPictureAdjusting& adjusting, QAction* save, QAction* rotateFree,
                               QWidget* parent)
    : QWidget(parent), FAdjusting(adjusting) {
    setObjectName(QStringLiteral("AdjustToolbar"));
    // Three short rows of buttons and sliders with the histogram beside them, so that the
    // page stays usable when narrow.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);

    // The main window's commands keep their enabled state and handler on the buttons.
    const auto commandButton = [this, grid](QAction* command, int column) {
        // A null command leaves its grid cell empty; for example, without `rotateFree`, column 3
        // of row 0 stays blank.
        if (!command)
            return;
        auto* button = new QToolButton(this);
        button->setDefaultAction(command);
        button->setAutoRaise(true);
        grid->addWidget(button, 0, column);
    };
    // Row 0 takes "save" in column 0 and "rotate" in column 3; revert and gradation fill columns 1
    // and 2 further down.
    commandButton(save, 0);
    commandButton(rotateFree, 3);
    FRevert = MakeButton(this, QStringLiteral("zurück"),
                         QStringLiteral("zurück zum (letzten) gespeicherten Stand"), "ButtonRevert");
    FStretch =
        MakeButton(this, QStringLiteral("Kontrast"), QStringLiteral("Kontrast optimieren"), "ButtonContrast");
    FContrast = new QSlider(Qt::Horizontal, this);
    FContrast->setObjectName(QStringLiteral("TrackBarContrast"));
    FContrast->setRange(0, TPictureAdjusting::kContrastMax);
    // The value is set before any connection is made, so this start position does not run an
    // adjustment.
    FContrast->setValue(adjusting.ContrastPosition());
    FContrast->setFixedWidth(80);
    FContrast->setToolTip(QStringLiteral("Maß der Kontrasterhöhung: 1‰ der Pixel darf begrenzt werden"));
    FGradationButton =
        MakeButton(this, QStringLiteral("Gradation"), QStringLiteral("Gradationskurve"), "ButtonGradation");
    FMonochrome = MakeButton(this, QStringLiteral("s/w"),
                             QStringLiteral("In Schwarzweiß-Foto umwandeln (Grauwerte)"), "ButtonBlackWhite");
    FTone = new QSlider(Qt::Horizontal, this);
    FTone->setObjectName(QStringLiteral("TrackBarTone"));
    FTone->setRange(0, kMaxTone);
    FTone->setValue(adjusting.TonePosition());
    FTone->setFixedWidth(50);
    FTone->setToolTip(QStringLiteral("Farbtemperatur für s/w-Umwandlung (schwarz/weiß...sepia)"));
    grid->addWidget(FRevert, 0, 1);
    grid->addWidget(FGradationButton, 0, 2);
    grid->addWidget(FStretch, 1, 0);
    // The contrast slider spans columns 1 to 3 of row 1, under revert, gradation and rotate.
    grid->addWidget(FContrast, 1, 1, 1, 3);
    grid->addWidget(FMonochrome, 2, 0);
    auto* toneRow = new QHBoxLayout;
    toneRow->setSpacing(2);
    toneRow->addWidget(FTone);
    // The tone row holds the tone slider, and the loop below appends the four channel buttons
    // after it.
    grid->addLayout(toneRow, 2, 1, 1, 3);

    const QString colourHint = QStringLiteral("Diese Farbkurve im Vordergrund zeigen.\nKontrastverbesserung "
                                              "farbkanalweise (autom. Weißabgleich)");
    const QString totalHint =
        QStringLiteral("alle Farbkanäle zusammen\nKontrastverbesserung für alle Kanäle proportional");
    // Indexed by channel, like FChannels, so ch_red through ch_total must be the values 0 to 3.
    const char* colours[4] = {"#ff0000", "#00a000", "#0000ff", "#000000"};
    for (int c = ch_red; c <= ch_total; ++c) {
        QToolButton* b = MakeButton(this, QStringLiteral("•"), c == ch_total ? totalHint : colourHint,
                                    ("ButtonChannel" + std::to_string(c)).c_str());
        b->setCheckable(true);
        // Auto-exclusive acts among checkable buttons with the same parent, so checking one
        // channel unchecks the other three.
        b->setAutoExclusive(true);
        // The clicked signal is not emitted by setChecked, so this start state does not call
        // SetColorChannelInForeGround.
        b->setChecked(c == adjusting.ColorChannelInForeGround());
        b->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: bold; }").arg(colours[c]));
        connect(b, &QToolButton::clicked, this,
                [this, c] { FAdjusting.SetColorChannelInForeGround(TColorChannel(c)); });
        FChannels[c] = b;
        toneRow->addWidget(b);
    }
    FHistogram = new THistogramView(adjusting, this);
    // The histogram spans all three rows in column 4; column 5 takes the spare width so the
    // controls stay on the left.
    grid->addWidget(FHistogram, 0, 4, 3, 1, Qt::AlignTop);
    grid->setColumnStretch(5, 1);

    connect(&adjusting, &TPictureAdjusting::HistogramChanged, FHistogram, qOverload<>(&QWidget::update));
    connect(FRevert, &QToolButton::clicked, this, [this] { Run([this] { FAdjusting.RevertToStored(); }); });
    connect(FStretch, &QToolButton::clicked, this, [this] { Run([this] { FAdjusting.StretchContrast(); }); });
    connect(FMonochrome, &QToolButton::clicked, this,
            [this] { Run([this] { FAdjusting.ConvertToMonochrome(); }); });
    connect(FGradationButton, &QToolButton::clicked, this, &TAdjustToolbar::ShowGradation);
    connect(FContrast, &QSlider::valueChanged, this, [this](int position) {
        // Skips a position the adjusting state already has, so the adjustment does not run again
        // for a value that is already in effect.
        if (position == FAdjusting.ContrastPosition())
            return;
        FContrast->setToolTip(TPictureAdjusting::ContrastHint(position));
        // Hides a tooltip that may be showing, so the old hint does not stay on screen after the
        // slider moves.
        QToolTip::hideText();
        Run([this, position] { FAdjusting.ContrastSliderChanged(position); });
    });
    connect(FTone, &QSlider::valueChanged, this,
            [this](int position) { Run([this, position] { FAdjusting.ToneSliderChanged(position); }); });
}

TAdjustToolbar::~TAdjustToolbar() = default;

// The busy cursor lasts for the whole adjustment; only ELumoError is caught, and any other
// exception passes on to the caller.
void TAdjustToolbar::Run(const std::function<void()>& adjustment) {
    TBusyCursor busy;
    try {
        adjustment();
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
    }
}

void TAdjustToolbar::ShowGradation() {
    if (!FForm10) {
        // Parented to the top-level window, not the toolbar, so it is a separate window that the
        // top-level window owns.
        FForm10 = new TForm10(FAdjusting.Gradation(), window());
        FForm10->FOnChange = [this] {
            Run([this] { FAdjusting.ApplyGradation(); });
        };
    }
    // Showing and raising also bring back a window that already exists but is hidden or behind
    // others.
    FForm10->show();
    FForm10->raise();
}

} // namespace lumo

#include "view/FormFull.h"

#include "settings/Setting.h"
#include "view/FormFullScrH.h"
#include "view/FullScreenLink.h"
#include "view/FullScreenMonitors.h"
#include "view/SlideShow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

namespace lumo {

namespace {

// The surface the controller paints every frame onto.
class TFullScreenSurface : public QWidget {
public:
    TFullScreenSurface(TFullScreenController& controller, QWidget* parent)
        : QWidget(parent), FController(controller) {
        setObjectName(QStringLiteral("PaintBox1"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        FController.Paint(p);
    }

private:
    TFullScreenController& FController;
};

const char* const kHelpLines[] = {
    "In der Vollbilddarstellung kann man",
    "- mit der linken Maustaste schieben",
    "   (falls nicht das gesamte Bild sichtbar ist)",
    "- mit der linken Maustaste bei gedrückter Umschalttaste",
    "   zoomen durch  Aufwärts- bzw. Abwärtsbewegen",
    "- mit Doppelklick 1:2 vergrößern,",
    "    bei gehaltener Umschalttaste 2:1",
    "- mit Einfachklick den Zielpunkt für das animierte Zoomen ",
    "   bestimmen.",
    "Mit dem eingeblendeten Steuerfenster können langsame",
    "fortlaufende Bewegungen des Bildes veranlasst werden.",
};

QList<QRect> MonitorBounds() {
    QList<QRect> bounds;
    for (QScreen* s : QGuiApplication::screens())
        bounds << s->geometry();
    return bounds;
}

bool IsCaptionSizeKey(int key, Qt::KeyboardModifiers modifiers, int which) {
    return key == which && modifiers == (Qt::ControlModifier | Qt::KeypadModifier);
}

} // namespace

TFormFull::TFormFull(TFullScreenLink& link, int monitor) : QWidget(nullptr), FLink(link) {
    setObjectName(QStringLiteral("FormFull"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The program ends with its main window, whatever the full screen does.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("Vollbild"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(ReadSetting(keys::FullBG)));
    setPalette(pal);
    setAutoFillBackground(true);

    PaintBox1 = new TFullScreenSurface(FController, this);
    PaintBox1->installEventFilter(this);
    connect(&FController, &TFullScreenController::Invalidate, PaintBox1, qOverload<>(&QWidget::update));

    QStringList help;
    for (const char* line : kHelpLines)
        help << QString::fromUtf8(line);
    MemoFullscrHelp = new QLabel(help.join(u'\n'), this);
    MemoFullscrHelp->setObjectName(QStringLiteral("MemoFullscrHelp"));
    MemoFullscrHelp->setStyleSheet(QStringLiteral(
        "QLabel { background: #fffff0; color: black; padding: 8px; border: 1px solid gray; }"));
    MemoFullscrHelp->adjustSize();
    MemoFullscrHelp->move(20, 20);
    MemoFullscrHelp->hide();
    MemoFullscrHelp->installEventFilter(this);

    MakeMenus();
    FFormFullScrH = new TFormFullScrH(*this);
    PlaceOnMonitor(monitor);
}

TFormFull::~TFormFull() {
    // The palette is a window of its own; it goes with the full screen.
    delete FFormFullScrH;
}

void TFormFull::MakeMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* end = PopupMenu1->addAction(QStringLiteral("Vollbild beenden"));
    end->setObjectName(QStringLiteral("Vollbildbeenden1"));
    end->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(end, &QAction::triggered, this, &TFormFull::Vollbildbeenden1Click);
    MeSwitchMonitor = PopupMenu1->addAction(QStringLiteral("auf anderem Bildschirm zeigen"));
    MeSwitchMonitor->setObjectName(QStringLiteral("MeSwitchMonitor"));
    connect(MeSwitchMonitor, &QAction::triggered, this, &TFormFull::MeSwitchMonitorClick);
    MeSwapMonitors = PopupMenu1->addAction(QStringLiteral("Monitore tauschen"));
    MeSwapMonitors->setObjectName(QStringLiteral("MeSwapMonitors"));
    connect(MeSwapMonitors, &QAction::triggered, this, &TFormFull::MeSwapMonitorsClick);
    PopupMenu1->addSeparator();
    MeDiaPause = PopupMenu1->addAction(QStringLiteral("Diashow anhalten"));
    MeDiaPause->setObjectName(QStringLiteral("MeDiaPause"));
    // Pausing belongs to the slide show; without it the item is unavailable.
    MeDiaPause->setEnabled(FLink.SlideShow() != nullptr);
    connect(MeDiaPause, &QAction::triggered, this, &TFormFull::MeDiaPauseClick);
    QAction* palette = PopupMenu1->addAction(QStringLiteral("Steuerfenster zeigen"));
    palette->setObjectName(QStringLiteral("MeAnimCtrl"));
    connect(palette, &QAction::triggered, this, &TFormFull::MeAnimCtrlClick);
    PopupMenu1->addSeparator();
    QAction* del = PopupMenu1->addAction(QStringLiteral("Bild löschen"));
    del->setObjectName(QStringLiteral("MeDelPict"));
    del->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(del, &QAction::triggered, this, &TFormFull::MeDelPictClick);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TFormFull::PopupMenu1Popup);
    // The shortcuts work while the menu is closed.
    addAction(end);
    addAction(del);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* bigger = PopupMenu2->addAction(QStringLiteral("größere Schrift"));
    bigger->setObjectName(QStringLiteral("MeExifFontSizePlus"));
    bigger->setShortcut(
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
    connect(bigger, &QAction::triggered, this, &TFormFull::MeExifFontSizePlusClick);
    QAction* smaller = PopupMenu2->addAction(QStringLiteral("kleinere Schrift"));
    smaller->setObjectName(QStringLiteral("MeExifFontSizeMinus"));
    smaller->setShortcut(
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));
    connect(smaller, &QAction::triggered, this, &TFormFull::MeExifFontSizeMinusClick);
    PopupMenu2->addSeparator();
    const auto check = [this](const char* text, const char* name, bool checked) {
        QAction* a = PopupMenu2->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setChecked(checked);
        connect(a, &QAction::triggered, this, [this, a](bool on) { CaptionCheckClicked(a, on); });
        return a;
    };
    MeShowExifTexts = check("Exif-Texte zeigen", "MeShowExifTexts", ReadSetting(keys::TextOnFullScreen));
    MeExifShowKeywords =
        check("Schlüsselwörter zeigen", "MeExifShowKeywords", ReadSetting(keys::ExifShowKeywords));
    MeShowDate = check("Datum einblenden", "MeShowDate", ReadSetting(keys::ShowDateFS));
    MeShowAuthor = check("Autor anzeigen", "MeShowAuthor", ReadSetting(keys::ShowAuthorFS));
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TFormFull::PopupMenu2Popup);
}

void TFormFull::UpdatePict(const TFullScreenPicture& picture) {
    FController.UpdatePict(picture);
}

void TFormFull::PlaceOnMonitor(int index) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    FMonitor = std::clamp(index, 0, int(screens.size()) - 1);
    QScreen* screen = screens[FMonitor];
    const QRect bounds = screen->geometry();
    setScreen(screen);
    setGeometry(bounds);
    PaintBox1->setGeometry(rect());
    FController.SetScreenSize(bounds.size());
}

void TFormFull::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PaintBox1->setGeometry(rect());
    FController.SetScreenSize(size());
}

void TFormFull::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    FController.SetVisible(true);
    FLink.FormShown(true);
    // Shown over the full screen once that is up.
    QTimer::singleShot(0, FFormFullScrH, [palette = FFormFullScrH] { palette->ShowOnTop(); });
}

void TFormFull::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    FController.SetVisible(false);
    // Moving between monitors hides the window only for a moment.
    if (!FDontDestroy && FLink.SlideShow())
        FLink.SlideShow()->SetSlideShowState(sl_stopped);
    FLink.SetChecked(false);
    FFormFullScrH->hide();
    FLink.FormShown(false);
    close();
}

void TFormFull::closeEvent(QCloseEvent* event) {
    event->accept();
    if (FDontDestroy)
        return;
    // Destroyed once the events under way are done; the link's reference clears itself.
    deleteLater();
}

void TFormFull::keyPressEvent(QKeyEvent* event) {
    FormKeyDown(event->key(), event->modifiers());
    event->accept();
}

void TFormFull::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (IsCaptionSizeKey(key, modifiers, Qt::Key_Plus)) {
        MeExifFontSizePlusClick();
        return;
    }
    if (IsCaptionSizeKey(key, modifiers, Qt::Key_Minus)) {
        MeExifFontSizeMinusClick();
        return;
    }
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        FLink.setCurrentPictNr(FLink.CurrentPictNr() - 1);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        FLink.setCurrentPictNr(FLink.CurrentPictNr() + 1);
        break;
    case Qt::Key_End:
        FLink.setCurrentPictNr(2147483647);
        break;
    case Qt::Key_Home:
        FLink.setCurrentPictNr(0);
        break;
    default:
        break;
    }
}

bool TFormFull::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MemoFullscrHelp && event->type() == QEvent::MouseButtonPress) {
        MemoFullscrHelpClick();
        return true;
    }
    if (watched != PaintBox1)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        switch (FController.MouseDown(mouse->button(), pos)) {
        case TFullScreenController::TMouseAction::CaptionMenu:
            SetMenuPoint(mouse->globalPosition().toPoint());
            PopupMenu2->popup(mouse->globalPosition().toPoint());
            break;
        case TFullScreenController::TMouseAction::MainMenu:
            SetMenuPoint(mouse->globalPosition().toPoint());
            PopupMenu1->popup(mouse->globalPosition().toPoint());
            break;
        case TFullScreenController::TMouseAction::None:
            break;
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        FController.MouseMove(mouse->position().toPoint(), mouse->buttons(), mouse->modifiers());
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            FController.DoubleClick(mouse->modifiers());
        return true;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        FController.Wheel(wheel->position().toPoint(), wheel->angleDelta().y() / 120);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TFormFull::Vollbildbeenden1Click() {
    // A playing slide show stops first; the next Escape leaves the full screen.
    if (FLink.SlideShowPlaying()) {
        FLink.SlideShow()->SetSlideShowState(sl_stopped);
        return;
    }
    hide();
}

void TFormFull::MeDiaPauseClick() {
    if (FLink.SlideShow())
        FLink.SlideShow()->MeDiaPauseClick();
}

void TFormFull::MeSwitchMonitorClick() {
    const int count = int(QGuiApplication::screens().size());
    const int target = OtherMonitor(NearestMonitor(MonitorBounds(), FMenuPoint), count);
    FDontDestroy = true;
    hide();
    PlaceOnMonitor(target);
    FLink.SetChecked(true);
    UpdatePict(FLink.CurrentPicture());
    show();
    activateWindow();
    FDontDestroy = false;
}

void TFormFull::MeSwapMonitorsClick() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const TMonitorSwap swap = SwapMonitors(NearestMonitor(MonitorBounds(), FMenuPoint), int(screens.size()));
    QWidget& main = FLink.MainWindow();
    main.hide();
    FDontDestroy = true;
    hide();
    main.showNormal();
    QApplication::processEvents();
    PlaceOnMonitor(swap.fullScreen);
    if (swap.mainWindow < screens.size())
        main.setGeometry(screens[swap.mainWindow]->availableGeometry());
    main.show();
    show();
    FLink.SetChecked(true);
    UpdatePict(FLink.CurrentPicture());
    FDontDestroy = false;
}

void TFormFull::MeAnimCtrlClick() {
    FFormFullScrH->ShowOnTop();
}

void TFormFull::MeDelPictClick() {
    FLink.DeleteCurrentPicture();
}

void TFormFull::MeExifFontSizePlusClick() {
    FLink.ChangeCaptionSize(2);
}

void TFormFull::MeExifFontSizeMinusClick() {
    FLink.ChangeCaptionSize(-2);
}

void TFormFull::PopupMenu1Popup() {
    const bool several = QGuiApplication::screens().size() > 1;
    MeSwitchMonitor->setVisible(several);
    MeSwapMonitors->setVisible(several);
    MeDiaPause->setText(FLink.SlideShowPlaying() ? QStringLiteral("Dia-Show anhalten\tLeer")
                                                 : QStringLiteral("Dia-Show fortsetzen\tLeer"));
}

void TFormFull::PopupMenu2Popup() {
    MeShowExifTexts->setChecked(ReadSetting(keys::TextOnFullScreen));
    MeExifShowKeywords->setChecked(ReadSetting(keys::ExifShowKeywords));
    MeShowDate->setChecked(ReadSetting(keys::ShowDateFS));
}

void TFormFull::CaptionCheckClicked(QAction* item, bool checked) {
    if (item == MeShowExifTexts)
        WriteSetting(keys::TextOnFullScreen, checked);
    else if (item == MeExifShowKeywords)
        WriteSetting(keys::ExifShowKeywords, checked);
    else if (item == MeShowDate)
        WriteSetting(keys::ShowDateFS, checked);
    else if (item == MeShowAuthor)
        WriteSetting(keys::ShowAuthorFS, checked);
    FLink.updateFullForm(true);
}

void TFormFull::ToggleHelp() {
    MemoFullscrHelp->setVisible(!MemoFullscrHelp->isVisible());
    if (MemoFullscrHelp->isVisible())
        MemoFullscrHelp->raise();
}

void TFormFull::MemoFullscrHelpClick() {
    MemoFullscrHelp->hide();
}

} // namespace lumo

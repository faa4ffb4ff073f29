/*
 * Builds the control palette of the full screen as a 4 by 4 grid of tool buttons, each cell 23 by
 * 22 pixels. The eight shift arrows sit around the centre transition button, the slow zoom and
 * unzoom buttons and the help button fill the fourth column, and a playing label takes the bottom
 * row. The shift and zoom buttons share one non-exclusive button group. Its idToggled signal runs
 * ButtonToggled, which keeps at most one of them down and starts or stops the matching movement in
 * the owning TFormFull's controller. The centre button pops up a menu of transition choices and
 * two resampling-quality items, whose choices go to the controller and the settings. Keys pressed
 * on the palette are passed on to the full-screen window.
 */
#include "view/FormFullScrH.h"

#include "settings/Setting.h"
#include "view/FormFull.h"
#include "view/FullScreenLink.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>

namespace lumo {

namespace {

// The palette's grid.
constexpr int kCellW = 23;
constexpr int kCellH = 22;

// Where the shift button of each tag sits (column, row) around the centre.
const QPoint kShiftCells[8] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
// Each vector is the centre cell (1,1) minus the cell at the same index of kShiftCells, so it
// points opposite to that button's arrow; e.g. tag 1 at (0,0) gives (1,1), and tag 4 at (2,1)
// gives (-1,0).
const QPoint kShiftVectors[8] = {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};

// Group ids 9 and 10 follow the shift tags 1 to 8, so all ten buttons in the group have distinct
// ids.
constexpr int kZoomId = 9;
constexpr int kUnzoomId = 10;

// A transparent 16 by 16 base on which every palette icon is drawn.
QPixmap BlankIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    return pm;
}

// An arrow from the middle towards the button's place.
QIcon ArrowIcon(const QPoint& cell) {
    QPixmap pm = BlankIcon();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(8, 8);
    // d is the cell's offset from the centre cell, and atan2 gives its angle for rotating the
    // path, which is drawn pointing along +x. E.g. cell (2,1) gives d=(1,0), 0 degrees, an arrow
    // to the right; cell (0,0) gives (-1,-1), -135 degrees, which is up-left in Qt's y-down
    // coordinates.
    const QPointF d(cell.x() - 1, cell.y() - 1);
    p.rotate(qRadiansToDegrees(std::atan2(d.y(), d.x())));
    QPainterPath arrow;
    // The tip is at (7,0), the head spans y -5..5 at x=0, and the shaft runs back to x=-6, all
    // around the translated centre (8,8).
    arrow.moveTo(7, 0);
    arrow.lineTo(0, -5);
    arrow.lineTo(0, -2);
    arrow.lineTo(-6, -2);
    arrow.lineTo(-6, 2);
    arrow.lineTo(0, 2);
    arrow.lineTo(0, 5);
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(40, 40, 40));
    return QIcon(pm);
}

// The horizontal bar is always drawn; the vertical bar is added only for plus.
QIcon SignIcon(bool plus) {
    QPixmap pm = BlankIcon();
    QPainter p(&pm);
    p.fillRect(QRect(3, 7, 10, 2), QColor(40, 40, 40));
    if (plus)
        p.fillRect(QRect(7, 3, 2, 10), QColor(40, 40, 40));
    return QIcon(pm);
}

QIcon TransitionIcon() {
    QPixmap pm = BlankIcon();
    QPainter p(&pm);
    p.fillRect(QRect(2, 2, 8, 8), QColor(60, 60, 160));
    p.fillRect(QRect(6, 6, 8, 8), QColor(200, 160, 40));
    return QIcon(pm);
}

QIcon HelpIcon() {
    QPixmap pm = BlankIcon();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(1, 1, 14, 14));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pm);
}

// Places the button in grid cell (column,row) at kCellW by kCellH. With NoFocus, a click never
// moves keyboard focus onto a button.
QToolButton* Button(QWidget* parent, int column, int row, const QIcon& icon, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setGeometry(column * kCellW, row * kCellH, kCellW, kCellH);
    b->setIcon(icon);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Tags outside 1..8, including the zoom ids 9 and 10, give the null vector (0,0).
QPoint TFormFullScrH::ShiftVectorOf(int tag) {
    return tag >= 1 && tag <= 8 ? kShiftVectors[tag - 1] : QPoint();
}

TFormFullScrH::TFormFullScrH(TFormFull& full)
    : QWidget(&full, Qt::Tool | Qt::WindowStaysOnTopHint), FFull(full) {
    setObjectName(QStringLiteral("FormFullScrH"));
    setWindowTitle(QStringLiteral("FullScrControl"));
    // With this attribute off, closing the palette is not counted when Qt decides whether the last
    // window closing quits the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(4 * kCellW, 4 * kCellH);

    FMoves = new QButtonGroup(this);
    FMoves->setExclusive(false); // at most one down, enforced in ButtonToggled
    for (int tag = 1; tag <= 8; ++tag) {
        const QPoint cell = kShiftCells[tag - 1];
        // Tag t sits at kShiftCells[t-1] and is registered under id t, so the id that
        // ButtonToggled receives can be passed straight to ShiftVectorOf.
        QToolButton* b = Button(this, cell.x(), cell.y(), ArrowIcon(cell), true);
        b->setObjectName(QStringLiteral("SpeedButtonShift%1").arg(tag));
        FShift[tag - 1] = b;
        FMoves->addButton(b, tag);
    }
    auto* zoom = Button(this, 3, 0, SignIcon(true), true);
    zoom->setObjectName(QStringLiteral("SpeedButtonSlowZoom"));
    zoom->setToolTip(QStringLiteral("langsam Zoomen"));
    FSlowZoom = zoom;
    FMoves->addButton(zoom, kZoomId);
    auto* unzoom = Button(this, 3, 1, SignIcon(false), true);
    unzoom->setObjectName(QStringLiteral("SpeedButtonSlowUnzoom"));
    unzoom->setToolTip(QStringLiteral("langsam wegzoomen"));
    FSlowUnzoom = unzoom;
    FMoves->addButton(unzoom, kUnzoomId);
    // idToggled fires both when a button goes down and when it comes up.
    connect(FMoves, &QButtonGroup::idToggled, this, &TFormFullScrH::ButtonToggled);

    auto* centre = Button(this, 1, 1, TransitionIcon(), false);
    centre->setObjectName(QStringLiteral("ImageTransition"));
    centre->setToolTip(QStringLiteral("Überblendung wählen"));
    FTransitionImage = centre;
    auto* help = Button(this, 3, 2, HelpIcon(), false);
    help->setObjectName(QStringLiteral("ImageHelp"));
    FHelpImage = help;
    connect(help, &QToolButton::clicked, &FFull, &TFormFull::ToggleHelp);

    FLabelPlaying = new QLabel(QStringLiteral("•"), this);
    FLabelPlaying->setObjectName(QStringLiteral("LabelPlaying"));
    FLabelPlaying->setAlignment(Qt::AlignCenter);
    // The playing label spans all four columns of the bottom row.
    FLabelPlaying->setGeometry(0, 3 * kCellH, 4 * kCellW, kCellH);

    FTransitionMenu = new QMenu(this);
    FTransitionMenu->setObjectName(QStringLiteral("PopupMenuTransitions"));
    auto* transis = new QActionGroup(this);
    const struct {
        const char* caption;
        TTransi transi;
    } items[] = {
        {"hart", tr_none},           {"weich", tr_soft},        {"horizontal öffnen", tr_outH},
        {"verikal öffnen", tr_outV}, {"aus der Mitte", tr_out}, {"von oben", tr_down},
        {"von unten", tr_up},        {"zufällig", tr_random},   {"Standardfolge", tr_prog},
    };
    for (const auto& item : items) {
        // A separator sets the random and standard-sequence choices apart from the fixed
        // transitions.
        if (item.transi == tr_random)
            FTransitionMenu->addSeparator();
        QAction* a = FTransitionMenu->addAction(QString::fromUtf8(item.caption));
        a->setCheckable(true);
        transis->addAction(a);
        // FTransiItems is indexed by the TTransi value, so TransiMenuCheck can check an item by
        // choice number.
        FTransiItems[item.transi] = a;
        const TTransi transi = item.transi;
        // Stores the choice in the controller, which persists it, then rechecks the menu from that
        // same value.
        connect(a, &QAction::triggered, this, [this, transi] {
            FFull.Controller().SetCurrentTransi(transi);
            TransiMenuCheck(transi);
        });
    }
    FTransitionMenu->addSeparator();
    auto* qualities = new QActionGroup(this);
    // ExclusiveOptional keeps at most one quality checked and lets a click on the checked item
    // uncheck it; QualityClicked then gets checked=false.
    qualities->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const char* qualityCaptions[] = {"Bild verbessert", "Bild startk verbessert"};
    for (int i = 0; i < 2; ++i) {
        QAction* a = FTransitionMenu->addAction(QString::fromUtf8(qualityCaptions[i]));
        a->setCheckable(true);
        qualities->addAction(a);
        FQualityItems[i] = a;
        connect(a, &QAction::triggered, this, [this, i](bool checked) { QualityClicked(i, checked); });
    }
    // The stored choice shows as the first item; the bitmaps themselves start with draft.
    FQualityItems[0]->setChecked(!ReadSetting(keys::Resampler).isEmpty());
    // The menu starts out showing the choice the controller read from the settings.
    TransiMenuCheck(FFull.Controller().CurrentTransi());
    // The menu opens 30 pixels right of and below the centre button's top-left corner, in global
    // coordinates.
    connect(centre, &QToolButton::clicked, this,
            [this, centre] { FTransitionMenu->popup(centre->mapToGlobal(QPoint(30, 30))); });
}

QAbstractButton* TFormFullScrH::ShiftButton(int tag) const {
    return tag >= 1 && tag <= 8 ? FShift[tag - 1] : nullptr;
}

void TFormFullScrH::PlaceAtWorkArea() {
    QScreen* first = QGuiApplication::primaryScreen();
    if (!first)
        return;
    // availableGeometry leaves out task bars. QRect's right and bottom are inclusive, hence the
    // +1: for a work area 0..1919 and a 100-pixel-wide frame, x = 1920 - 100 - 20 = 1800.
    const QRect work = first->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(work.right() + 1 - outer.width() - 20, work.bottom() + 1 - outer.height() - 20);
}

void TFormFullScrH::ShowOnTop() {
    if (QScreen* first = QGuiApplication::primaryScreen())
        setScreen(first);
    show();
    // Placed once shown, when its frame is known.
    PlaceAtWorkArea();
    raise();
}

void TFormFullScrH::TransiMenuCheck(int transi) {
    // E.g. 130 becomes 2 and checks the third item; any value at or above kTransiCount unchecks
    // every item.
    transi %= 128;
    for (int i = 0; i < kTransiCount; ++i)
        FTransiItems[i]->setChecked(i == transi);
}

void TFormFullScrH::ButtonToggled(int id, bool down) {
    TFullScreenController& c = FFull.Controller();
    // Coming up only matters for the button recorded as down; then the movement stops.
    if (!down) {
        if (id == FDownId) {
            FDownId = -1;
            c.StopMove();
        }
        return;
    }
    // One of the group down: the one down before comes up.
    const int previous = FDownId;
    FDownId = id;
    if (previous >= 0 && previous != id)
        if (QAbstractButton* b = FMoves->button(previous)) {
            // The blocker keeps the old button's release from reaching ButtonToggled, so StopMove
            // is not called and the new movement simply replaces the old one.
            const QSignalBlocker quiet(FMoves);
            b->setChecked(false);
        }
    // The zoom ids start slow zoom or unzoom, and any other id starts a shift along its tag's
    // vector.
    if (id == kZoomId)
        c.StartSlowZoom();
    else if (id == kUnzoomId)
        c.StartSlowUnzoom();
    else
        c.StartShift(ShiftVectorOf(id));
}

void TFormFullScrH::QualityClicked(int index, bool checked) {
    TFullScreenController& c = FFull.Controller();
    // Unchecking gives nearest-neighbour scaling and an empty stored value, which leaves the first
    // item unchecked at the next start. Index 0 stores "Draft" and index 1 stores "Kernel".
    if (!checked) {
        c.SetQuality(sq_Nearest);
        WriteSetting(keys::Resampler, QString());
    } else if (index == 0) {
        c.SetQuality(sq_Draft);
        WriteSetting(keys::Resampler, QStringLiteral("Draft"));
    } else {
        c.SetQuality(sq_Linear);
        WriteSetting(keys::Resampler, QStringLiteral("Kernel"));
    }
    // The link is told to update the full form, and the paint box is repainted so that the new
    // quality shows.
    FFull.Link().updateFullForm(true);
    FFull.PaintBox()->update();
}

void TFormFullScrH::keyPressEvent(QKeyEvent* event) {
    // Escape ends the full screen; every other key goes to the window's key handling with its
    // modifiers. The event is accepted either way.
    if (event->key() == Qt::Key_Escape)
        FFull.Vollbildbeenden1Click();
    else
        FFull.FormKeyDown(event->key(), event->modifiers());
    event->accept();
}

} // namespace lumo

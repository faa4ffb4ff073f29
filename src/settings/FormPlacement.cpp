#include "settings/FormPlacement.h"

#include "common/Arith.h"
#include "settings/UserSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace lumo {

QRect FitIntoDesktop(const QRect& window, const QRect& desktop) {
    QRect r = window;
    r.setWidth(std::min(r.width(), desktop.width()));
    r.setHeight(std::min(r.height(), desktop.height()));
    if (r.right() > desktop.right())
        r.moveLeft(desktop.right() - r.width() + 1);
    if (r.bottom() > desktop.bottom())
        r.moveTop(desktop.bottom() - r.height() + 1);
    if (r.left() < desktop.left())
        r.moveLeft(desktop.left());
    if (r.top() < desktop.top())
        r.moveTop(desktop.top());
    return r;
}

int ToStoredUnits(int value, int dpi) {
    return dpi == 96 ? value : MulDiv(value, 96, dpi);
}

int FromStoredUnits(int value, int dpi) {
    return dpi == 96 ? value : MulDiv(value, dpi, 96);
}

QString PlacementSection(const QWidget& form) {
    QString name = QString::fromLatin1(form.metaObject()->className());
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon >= 0)
        name = name.mid(colon + 1);
    if (name.startsWith(u'T'))
        name.remove(0, 1);
    return name;
}

QRect DesktopRect() {
    QRect desktop;
    for (const QScreen* s : QGuiApplication::screens())
        desktop = desktop.united(s->geometry());
    if (desktop.isEmpty() && QGuiApplication::primaryScreen())
        desktop = QGuiApplication::primaryScreen()->geometry();
    return desktop;
}

int RestoreFormPlacement(QWidget& form, int dpi) {
    if (!HasSettings())
        return ws_Normal;
    return RestoreFormPlacement(form, Settings(), dpi, DesktopRect());
}

int RestoreFormPlacement(QWidget& form, TUserSettings& settings, int dpi, const QRect& desktop) {
    const QString sect = PlacementSection(form);

    // The font keys are only ever read: they take effect when someone put them in the file.
    QFont font = form.font();
    const QString family = settings.readString(sect, QStringLiteral("Font"), QString());
    if (!family.isEmpty())
        font.setFamily(family);
    const int size = settings.readInteger(sect, QStringLiteral("Fontsize"), 0);
    if (size > 0)
        font.setPointSize(std::max(1, MulDiv(size, 96, dpi)));
    int style = settings.readInteger(sect, QStringLiteral("Fontstyle"), -1);
    if (style != -1) {
        if (style > 15 || style < 0)
            style = 0;
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        font.setStrikeOut(style & 8);
    }
    if (font != form.font())
        form.setFont(font);

    QRect r(form.pos(), form.size());
    r.moveLeft(FromStoredUnits(settings.readInteger(sect, QStringLiteral("Left"), ToStoredUnits(r.left(), dpi)), dpi));
    r.moveTop(FromStoredUnits(settings.readInteger(sect, QStringLiteral("Top"), ToStoredUnits(r.top(), dpi)), dpi));
    r.setWidth(FromStoredUnits(settings.readInteger(sect, QStringLiteral("Width"), ToStoredUnits(r.width(), dpi)), dpi));
    r.setHeight(
        FromStoredUnits(settings.readInteger(sect, QStringLiteral("Height"), ToStoredUnits(r.height(), dpi)), dpi));
    const int state = settings.readInteger(sect, QStringLiteral("WinState"), ws_Normal) == ws_Maximized
                          ? ws_Maximized
                          : ws_Normal;
    if (!desktop.isEmpty())
        r = FitIntoDesktop(r, desktop);

    form.move(r.topLeft());
    form.resize(r.size());
    form.setWindowState(state == ws_Maximized ? (form.windowState() | Qt::WindowMaximized)
                                              : (form.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized)));
    return state;
}

void SaveFormPlacement(const QWidget& form, int dpi, int parts) {
    if (HasSettings())
        SaveFormPlacement(form, Settings(), dpi, parts);
}

void SaveFormPlacement(const QWidget& form, TUserSettings& settings, int dpi, int parts) {
    const QString sect = PlacementSection(form);
    if (parts & pp_Font) {
        const QFont f = form.font();
        settings.writeString(sect, QStringLiteral("Font"), f.family());
        settings.writeInteger(sect, QStringLiteral("Fontsize"), std::abs(f.pointSize()));
        settings.writeInteger(sect, QStringLiteral("Fontstyle"), (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) |
                                                                     (f.underline() ? 4 : 0) |
                                                                     (f.strikeOut() ? 8 : 0));
        settings.writeInteger(sect, QStringLiteral("CharSet"), 0);
    }
    const bool visible = form.isVisible();
    const Qt::WindowStates ws = form.windowState();
    const bool normal = !(ws & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    if ((parts & pp_StateAndSize) && visible) {
        const int state = (ws & Qt::WindowMinimized) ? ws_Minimized
                          : (ws & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? ws_Maximized
                                                                                 : ws_Normal;
        settings.writeInteger(sect, QStringLiteral("WinState"), state);
        if (normal) {
            settings.writeInteger(sect, QStringLiteral("Width"), ToStoredUnits(form.width(), dpi));
            settings.writeInteger(sect, QStringLiteral("Height"), ToStoredUnits(form.height(), dpi));
        }
    }
    if ((parts & pp_Position) && visible && normal) {
        settings.writeInteger(sect, QStringLiteral("Left"), ToStoredUnits(form.x(), dpi));
        settings.writeInteger(sect, QStringLiteral("Top"), ToStoredUnits(form.y(), dpi));
    }
}

} // namespace lumo

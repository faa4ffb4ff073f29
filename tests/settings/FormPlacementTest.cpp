#include "settings/FormPlacement.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace lumo;

TEST(FormPlacement, FitsIntoTheDesktop) {
    const QRect desktop(0, 0, 1920, 1080);
    const struct {
        QRect in, out;
        const char* what;
    } cases[] = {
        {{3000, 100, 800, 600}, {1120, 100, 800, 600}, "beyond the right edge"},
        {{100, 900, 800, 600}, {100, 480, 800, 600}, "beyond the bottom edge"},
        {{-50, -20, 800, 600}, {0, 0, 800, 600}, "left of and above the desktop"},
        {{10, 10, 2500, 1500}, {0, 0, 1920, 1080}, "larger than the desktop"},
        {{100, 100, 800, 600}, {100, 100, 800, 600}, "inside"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitIntoDesktop(c.in, desktop), c.out) << c.what;
    // Two screens side by side form one desktop.
    EXPECT_EQ(FitIntoDesktop({2500, 0, 800, 600}, QRect(0, 0, 3840, 1080)), QRect(2500, 0, 800, 600));
    EXPECT_EQ(FitIntoDesktop({100, 0, 800, 600}, QRect(-1920, 0, 3840, 1080)), QRect(100, 0, 800, 600));
}

TEST(FormPlacement, SizesAreStoredIn96DpiUnits) {
    EXPECT_EQ(ToStoredUnits(1200, 144), 800);
    EXPECT_EQ(FromStoredUnits(800, 144), 1200);
    EXPECT_EQ(ToStoredUnits(1201, 96), 1201);
}

TEST(FormPlacement, RestoreAppliesStoredValuesButNeverAMinimizedState) {
    TUserSettingsFile s{QString()};
    QWidget w;
    const QString sect = PlacementSection(w);
    EXPECT_EQ(sect, QStringLiteral("QWidget")) << "only a leading T is dropped";
    s.writeInteger(sect, QStringLiteral("Left"), 3000);
    s.writeInteger(sect, QStringLiteral("Top"), 50);
    s.writeInteger(sect, QStringLiteral("Width"), 800);
    s.writeInteger(sect, QStringLiteral("Height"), 500);
    s.writeInteger(sect, QStringLiteral("WinState"), 1);
    EXPECT_EQ(RestoreFormPlacement(w, s, 96, QRect(0, 0, 1920, 1080)), int(ws_Normal));
    EXPECT_EQ(w.pos(), QPoint(1120, 50));
    EXPECT_EQ(w.size(), QSize(800, 500));
    EXPECT_FALSE(w.windowState() & Qt::WindowMinimized);

    s.writeInteger(sect, QStringLiteral("WinState"), 2);
    EXPECT_EQ(RestoreFormPlacement(w, s, 96, QRect(0, 0, 1920, 1080)), int(ws_Maximized));
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

TEST(FormPlacement, SavingAMaximizedWindowChangesOnlyItsState) {
    TUserSettingsFile s{QString()};
    QWidget w;
    const QString sect = PlacementSection(w);
    w.move(40, 30);
    w.resize(700, 400);
    w.show();
    SaveFormPlacement(w, s, 96, pp_StateAndSize | pp_Position);
    EXPECT_EQ(s.readInteger(sect, QStringLiteral("Width"), 0), 700);
    EXPECT_EQ(s.readInteger(sect, QStringLiteral("WinState"), -1), 0);
    const int left = s.readInteger(sect, QStringLiteral("Left"), -1);

    w.setWindowState(Qt::WindowMaximized);
    SaveFormPlacement(w, s, 96, pp_StateAndSize | pp_Position);
    EXPECT_EQ(s.readInteger(sect, QStringLiteral("WinState"), -1), 2);
    EXPECT_EQ(s.readInteger(sect, QStringLiteral("Width"), 0), 700);
    EXPECT_EQ(s.readInteger(sect, QStringLiteral("Left"), -2), left);

    TUserSettingsFile fresh{QString()};
    QWidget hidden;
    SaveFormPlacement(hidden, fresh, 96, pp_StateAndSize | pp_Position);
    EXPECT_EQ(fresh.readInteger(sect, QStringLiteral("WinState"), -1), -1) << "a hidden window stores nothing";
}

TEST(FormPlacement, ScaledWindowsAreStoredIn96DpiUnits) {
    TUserSettingsFile s{QString()};
    QWidget w;
    w.resize(1200, 600);
    w.show();
    SaveFormPlacement(w, s, 144, pp_StateAndSize);
    EXPECT_EQ(s.readInteger(PlacementSection(w), QStringLiteral("Width"), 0), 800);
}

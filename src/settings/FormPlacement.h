#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace lumo {

class TUserSettings;

// Which parts of a window's placement to store.
enum TPlacementPart { pp_StateAndSize = 1, pp_Position = 2, pp_Font = 4 };

// Window states as stored: 0 normal, 1 minimized, 2 maximized.
enum TStoredWinState { ws_Normal = 0, ws_Minimized = 1, ws_Maximized = 2 };

// Moves and shrinks a window rectangle into the desktop (the bounding rectangle of all
// screens): at most as large as the desktop, pulled back from the right and bottom edges,
// then never left of or above it.
QRect FitIntoDesktop(const QRect& window, const QRect& desktop);

// Stored sizes are in 96-DPI units.
int ToStoredUnits(int value, int dpi);
int FromStoredUnits(int value, int dpi);

// The settings section of a window: its class name without namespace and leading "T".
QString PlacementSection(const QWidget& form);

// The bounding rectangle of all screens.
QRect DesktopRect();

// Applies stored font, size, position and state to a window before it is shown and
// returns the state applied (a minimized state is never restored). `dpi` is the window's
// pixels per inch; with Qt's device-independent geometry that is 96.
int RestoreFormPlacement(QWidget& form, int dpi = 96);
int RestoreFormPlacement(QWidget& form, TUserSettings& settings, int dpi, const QRect& desktop);

// Stores what `parts` selects (sum of TPlacementPart). Size and position are written only
// for a visible window in the normal state, so closing a maximized window changes only
// its state.
void SaveFormPlacement(const QWidget& form, int dpi, int parts);
void SaveFormPlacement(const QWidget& form, TUserSettings& settings, int dpi, int parts);

} // namespace lumo

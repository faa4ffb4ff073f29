#pragma once

#include <QString>

namespace lumo {

// Where the program keeps per-user files. Each folder ends with a separator; an empty
// text means the platform could not tell.
QString RoamingDataFolder(); // XDG config folder: the user settings live here
QString LocalDataFolder(); // XDG data folder: an older settings file is taken over from here
QString PicturesFolder(); // the user's pictures folder
QString RuntimeFolder(); // private per-user folder for sockets and locks

} // namespace lumo

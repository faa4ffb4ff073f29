#pragma once

#include "settings/Ini.h"

namespace lumo {

// The settings of one picture folder, in its "Lumo_Folder.ini" (UTF-8). A folder on a
// medium that cannot be written keeps them at the mirror path instead.
class TFolderSettings : public TIni {
public:
    // A stand-in bound to no file, used until the first folder is opened.
    TFolderSettings();
    // `dir` is the folder path (with or without trailing separator).
    explicit TFolderSettings(const QString& dir);

    static QString FileNameFor(const QString& dir);

    // Position of the current picture in the folder's list when it was last shown.
    int PictIdx();
    void SetPictIdx(int index);
    // File name of the chosen 1A list; ":" when none is chosen.
    QString ClassAListName();
    void SetClassAListName(const QString& name);
};

} // namespace lumo

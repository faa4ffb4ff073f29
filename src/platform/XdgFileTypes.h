#pragma once

#include "platform/FileTypeRegistry.h"

#include <QHash>
#include <QStringList>

namespace lumo {

// The freedesktop registration: the program's desktop entry (`desktopFile`, "brimlo.desktop")
// names the picture types it opens; `xdg-mime default` makes it the user's default for a type
// and `xdg-mime query default` tells which entry is the default. The program that was the
// default before is remembered where the desktop looks for it: behind this program's entry in
// the same line of the user's "mimeapps.list" (in the XDG config folder), which names the
// defaults in the order they are tried. Taking the default back removes only this program's
// entry, so that program is the default again. Everything happens in the user's own folders;
// the XDG_CONFIG_HOME and XDG_DATA_HOME of the process are honoured.
class TXdgFileTypes : public TFileTypeRegistry {
public:
    // `programFile` is the program a desktop entry written by `Register` starts when no
    // entry of that name is installed (a program run from its build folder).
    TXdgFileTypes(QString desktopFile, QString programFile);

    // The media types of an extension, the desktop's canonical name first and then the
    // aliases a desktop entry should name too; empty for an extension the program does not open.
    static QStringList MediaTypes(const QString& extension);

    // Registered: `xdg-mime query default` names the entry, and the user's own list names it
    // as the default, so the mark shows the user's choice. (Without any choice the desktop may
    // still pick the program on its own, as the first of those that open the type; that
    // cannot be taken back, so it is not shown as a choice.)
    bool IsRegistered(const QString& extension) override;
    // Writes a desktop entry into the user's applications folder first when none of that name
    // can be found, since the desktop ignores a default naming an entry it does not know. The
    // default before (the user's own choice for the type, else the desktop's) stays named
    // behind this program's entry.
    bool Register(const QString& extension) override;
    bool Unregister(const QString& extension) override;

    // The installed desktop entry of that name, searched in XDG_DATA_HOME and XDG_DATA_DIRS;
    // empty when there is none.
    QString FindDesktopEntry() const;
    // The text of the entry written for a program that is not installed: hidden from the
    // menus, starting `programFile` with the picture as its argument.
    static QByteArray UserDesktopEntry(const QString& programFile);
    // Whether a "mimeapps.list" text names `desktopFile` among the defaults of `type`.
    static bool NamesDefault(const QByteArray& mimeapps, const QString& desktopFile, const QString& type);
    // The entries a "mimeapps.list" text names as the defaults of `type`, in order, without
    // `desktopFile`; empty when it names none.
    static QStringList OtherDefaults(const QByteArray& mimeapps, const QString& desktopFile,
                                     const QString& type);
    // Puts `previous` behind `desktopFile` in the defaults line of each type of `previous`
    // whose line names `desktopFile` first; every other line stays as it was.
    static QByteArray WithPreviousDefaults(const QByteArray& mimeapps, const QString& desktopFile,
                                           const QHash<QString, QStringList>& previous);
    // Removes `desktopFile` from the default of each of `types` in a "mimeapps.list" text;
    // every other line stays as it was. Returns the text unchanged when it names none.
    static QByteArray WithoutDefault(const QByteArray& mimeapps, const QString& desktopFile,
                                     const QStringList& types);

private:
    bool EnsureDesktopEntry();

    QString FDesktopFile;
    QString FProgramFile;
};

} // namespace lumo

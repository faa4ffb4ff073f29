#pragma once

#include <QStringList>

namespace lumo {

// The desktop's choice of the program that opens a kind of picture file by default, for the
// current user. Extensions are given without their dot ("jpg").
class TFileTypeRegistry {
public:
    virtual ~TFileTypeRegistry();

    // Whether files with this extension open with this program by default.
    virtual bool IsRegistered(const QString& extension) = 0;
    // Makes this program the user's default for the extension, replacing whatever program
    // was the default before. False when the desktop could not be told.
    virtual bool Register(const QString& extension) = 0;
    // Takes this program back as the user's default; the program that was the default when
    // it was made so is the default again. False when the user's list could not be rewritten.
    virtual bool Unregister(const QString& extension) = 0;
};

// The extensions the program offers to open by default, without dots, in the order the
// options show them.
const QStringList& RegistrableExtensions();

} // namespace lumo

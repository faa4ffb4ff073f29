#include "common/SystemErrors.h"

#include <QFileDevice>
#include <cerrno>

namespace lumo {

QString SystemErrorText(int errorNumber) {
    return SystemErrorText(std::error_code(errorNumber, std::generic_category()));
}

QString SystemErrorText(const std::error_code& error) {
    using std::errc;
    const std::error_condition c = error.default_error_condition();
    if (c == errc::no_space_on_device)
        return QStringLiteral("Der Datenträger ist voll.");
#ifdef EDQUOT
    if (error.category() == std::generic_category() && error.value() == EDQUOT)
        return QStringLiteral("Der zugeteilte Speicherplatz auf dem Datenträger ist erschöpft.");
#endif
    if (c == errc::permission_denied || c == errc::operation_not_permitted)
        return QStringLiteral("Keine Berechtigung für diesen Zugriff.");
    if (c == errc::read_only_file_system)
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    if (c == errc::no_such_file_or_directory)
        return QStringLiteral("Die Datei oder der Ordner existiert nicht.");
    if (c == errc::filename_too_long)
        return QStringLiteral("Der Name ist zu lang.");
    if (c == errc::device_or_resource_busy || c == errc::text_file_busy)
        return QStringLiteral("Die Datei wird gerade benutzt.");
    if (c == errc::file_exists)
        return QStringLiteral("Es gibt bereits eine Datei dieses Namens.");
    if (c == errc::is_a_directory)
        return QStringLiteral("An dieser Stelle steht ein Ordner.");
    if (c == errc::not_a_directory)
        return QStringLiteral("Ein Teil des Pfades ist kein Ordner.");
    if (c == errc::directory_not_empty)
        return QStringLiteral("Der Ordner ist nicht leer.");
    if (c == errc::cross_device_link)
        return QStringLiteral("Das Ziel liegt auf einem anderen Datenträger.");
    if (c == errc::io_error)
        return QStringLiteral("Der Datenträger meldet einen Lese- oder Schreibfehler.");
    if (c == errc::file_too_large)
        return QStringLiteral("Die Datei ist zu groß für den Datenträger.");
    if (c == errc::too_many_files_open || c == errc::too_many_files_open_in_system)
        return QStringLiteral("Es sind zu viele Dateien geöffnet.");
    if (c == errc::no_such_device || c == errc::no_such_device_or_address)
        return QStringLiteral("Der Datenträger ist nicht (mehr) angeschlossen.");
    if (c == errc::invalid_argument || c == errc::illegal_byte_sequence)
        return QStringLiteral("Der Name oder die Angabe ist für den Datenträger ungültig.");
    if (c == errc::not_enough_memory)
        return QStringLiteral("Der Arbeitsspeicher reicht nicht aus.");
    return QStringLiteral("Systemfehler %1.").arg(error.value());
}

int LastErrorNumber() {
    return errno;
}

QString FileErrorText(const QFileDevice& file, int errorNumber) {
    if (errorNumber != 0)
        return SystemErrorText(errorNumber);
    switch (file.error()) {
    case QFileDevice::ReadError:
        return QStringLiteral("Die Datei kann nicht gelesen werden.");
    case QFileDevice::WriteError:
        return QStringLiteral("Die Datei kann nicht geschrieben werden.");
    case QFileDevice::OpenError:
        return QStringLiteral("Die Datei kann nicht geöffnet werden.");
    case QFileDevice::ResourceError:
        return QStringLiteral("Dem System fehlen die Mittel dafür (Speicher oder Datenträger voll).");
    case QFileDevice::AbortError:
        return QStringLiteral("Der Vorgang wurde abgebrochen.");
    case QFileDevice::TimeOutError:
        return QStringLiteral("Der Datenträger antwortet nicht.");
    case QFileDevice::RemoveError:
        return QStringLiteral("Die Datei kann nicht gelöscht werden.");
    case QFileDevice::RenameError:
        return QStringLiteral("Die Datei kann nicht umbenannt werden.");
    case QFileDevice::PositionError:
        return QStringLiteral("In der Datei kann nicht positioniert werden.");
    case QFileDevice::ResizeError:
        return QStringLiteral("Die Dateigröße kann nicht geändert werden.");
    case QFileDevice::PermissionsError:
        return QStringLiteral("Die Zugriffsrechte können nicht gesetzt werden.");
    case QFileDevice::CopyError:
        return QStringLiteral("Die Datei kann nicht kopiert werden.");
    case QFileDevice::FatalError:
    case QFileDevice::UnspecifiedError:
    case QFileDevice::NoError:
        break;
    }
    return QStringLiteral("Unbekannter Dateifehler.");
}

} // namespace lumo

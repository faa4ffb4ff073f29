/*
 * Checks that system error numbers, given as plain numbers or as std::error_code, turn into fixed
 * German texts. An unknown number reads 'Systemfehler N.'. A failed QFile is described from the
 * error number, or from its own error kind when the number is 0.
 */
#include "common/SystemErrors.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace lumo;

// The reasons a user meets when files are written, each in German; none of the system's
// English texts gets through.
TEST(SystemErrors, TheCommonReasonsReadInGerman) {
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {ENOSPC, "Der Datenträger ist voll."},
        {EACCES, "Keine Berechtigung für diesen Zugriff."},
        {EPERM, "Keine Berechtigung für diesen Zugriff."},
        {EROFS, "Der Datenträger ist schreibgeschützt."},
        {ENOENT, "Die Datei oder der Ordner existiert nicht."},
        {ENAMETOOLONG, "Der Name ist zu lang."},
        {EBUSY, "Die Datei wird gerade benutzt."},
        {ETXTBSY, "Die Datei wird gerade benutzt."},
        {EEXIST, "Es gibt bereits eine Datei dieses Namens."},
        {EIO, "Der Datenträger meldet einen Lese- oder Schreibfehler."},
        {EXDEV, "Das Ziel liegt auf einem anderen Datenträger."},
        {9999, "Systemfehler 9999."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemErrorText(c.number), QString::fromUtf8(c.text)) << c.number;
        // std::errc carries the same numbers, so both overloads must give the same text for every
        // row.
        EXPECT_EQ(SystemErrorText(std::make_error_code(std::errc(c.number))), QString::fromUtf8(c.text))
            << c.number;
    }
}

TEST(SystemErrors, AFileThatCannotBeOpenedGivesTheSystemsReason) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("missing/x.jpg")));
    ASSERT_FALSE(f.open(QIODevice::ReadOnly));
    // With an error number, its system text wins over the generic open-failure text expected
    // below.
    EXPECT_EQ(FileErrorText(f, LastErrorNumber()),
              QStringLiteral("Die Datei oder der Ordner existiert nicht."));
    // Without an error number the kind of failure still reads in German.
    EXPECT_EQ(FileErrorText(f, 0), QStringLiteral("Die Datei kann nicht geöffnet werden."));
}

#include "metadata/ExifFile.h"
#include "metadata/MetadataEditor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;

TEST(MetadataRules, SoftwareEntryIsAppendedOnceAndReplacedAfterwards) {
    const QString m = QStringLiteral("Vandor Lumo ");
    const QString v = QStringLiteral("1.2.3.4");
    const struct {
        const char* current;
        const char* expected;
    } cases[] = {
        {"", "Vandor Lumo  1.2.3.4"},
        {"Ver.1.00", "Ver.1.00; Vandor Lumo  1.2.3.4"},
        {"Ver.1.00  ;; ", "Ver.1.00; Vandor Lumo  1.2.3.4"},
        {"Ver.1.00; Vandor Lumo  0.9.0.0", "Ver.1.00; Vandor Lumo  1.2.3.4"},
        {"Vandor Lumo  0.9.0.0; GIMP 2.10", " GIMP 2.10; Vandor Lumo  1.2.3.4"},
        {"A; Vandor Lumo  0.9; B", "A;  B; Vandor Lumo  1.2.3.4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoftwareEntryText(QString::fromUtf8(c.current), m, v), QString::fromUtf8(c.expected)) << c.current;
    const QString once = SoftwareEntryText(QStringLiteral("Cam"), m, v);
    EXPECT_EQ(SoftwareEntryText(once, m, v), once) << "storing again replaces the entry";
}

TEST(MetadataRules, InputsAreNormalised) {
    EXPECT_EQ(NormaliseInput(QStringLiteral(" \t Ein   Titel \r\n")), QStringLiteral("Ein Titel"));
    EXPECT_EQ(TrimInput(QStringLiteral("\r\n a\r\n\r\n  b  \n")), QStringLiteral("a\r\n\r\n  b"));
    EXPECT_EQ(NormaliseKeywords(QStringLiteral("a;  b ;")), QStringLiteral("a; b "));
    EXPECT_EQ(NormaliseKeywords(QStringLiteral("x, y,")), QStringLiteral("x, y"));
    EXPECT_EQ(NormaliseKeywords(QString(256, u'k')).size(), 255);
}

TEST(MetadataRules, KeywordLengthIsCountedInUtf8Bytes) {
    EXPECT_EQ(KeywordExcessBytes(QString(255, u'a')), 0);
    EXPECT_EQ(KeywordExcessBytes(QString(255, u'a') + u';'), 0) << "a final separator does not count";
    EXPECT_EQ(KeywordExcessBytes(QString(150, QChar(0xE4))), 45) << "300 bytes";
    EXPECT_EQ(KeywordExcessBytes(QStringLiteral("  ") + QString(256, u'a') + QStringLiteral("  ")), 1);
}

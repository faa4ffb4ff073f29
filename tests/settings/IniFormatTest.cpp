// The file format of the INI store: file text in, file text out.
#include "settings/Ini.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using lumo::test::ReadAll;
using lumo::test::WriteAll;

namespace {

// Loads `in` from a file without encoding and writes the store to a second file.
QByteArray RoundTrip(const QByteArray& in) {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("in.ini"));
    const QString dst = dir.filePath(QStringLiteral("out.ini"));
    WriteAll(src, in);
    // No encoding is forced, so the bytes decide: the cases show that a leading byte-order mark
    // selects UTF-8 and is written back, and that bytes without one come back unchanged.
    TIni ini(src, TIniEncoding::None, &TIni::IgnoreOnErrorEncoding, false);
    // Saving under a second name keeps the output apart from the input file.
    ini.SaveToFile(dst);
    return ReadAll(dst);
}

} // namespace

// Layout common to every case: each section, the unnamed one first and without header, is followed
// by an empty line, and a last line lacking a line end gets CR LF. Sections are sorted ignoring
// case, so "a]b" comes before "Opt" though 'O' precedes 'a' in ASCII; after ;$C, "B" comes before
// "b".
TEST(IniFormat, FileTextInFileTextOut) {
    // In a file a header's name is everything after '[' minus one ']' at the very end, so "[Opt"
    // is Opt and "[a]b" is a]b. A value wrapped in two apostrophes loses them, and if that leaves
    // it empty the line goes, like "a="; a lone apostrophe stays.
    const struct {
        const char* what;
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"sections are written sorted by name", "[b]\r\nx=1\r\n[a]\r\ny=2\r\n", "[a]\r\ny=2\r\n\r\n[b]\r\nx=1\r\n\r\n"},
        {"without lines before the first header there is no unnamed section", "[a]\r\nq=2\r\n",
         "[a]\r\nq=2\r\n\r\n"},
        {"lines before the first header are written first, without header", "z=1\r\n[a]\r\nq=2", "z=1\r\n\r\n[a]\r\nq=2\r\n\r\n"},
        {"comments and bare lines keep their place", "[s]\r\n;c1\r\nk=v\r\nbare text\r\n;c2\r\n",
         "[s]\r\n;c1\r\nk=v\r\nbare text\r\n;c2\r\n\r\n"},
        {"a key with \"=\" alone disappears", "[s]\r\na=\r\nb=1\r\n", "[s]\r\nb=1\r\n\r\n"},
        {"apostrophes around a value are removed", "[s]\r\na='x y'\r\nb=''\r\nc='\r\nd='x\r\n",
         "[s]\r\na=x y\r\nc='\r\nd='x\r\n\r\n"},
        {"blanks around the key go, the blank after = stays", "[s]\r\n  a  = x\r\n", "[s]\r\na= x\r\n\r\n"},
        {"tabs around the key stay", "[s]\r\n\ta=1\r\n", "[s]\r\n\ta=1\r\n\r\n"},
        {"repeated sections merge ignoring case", "[b]\r\nk=1\r\n[B]\r\nj=2\r\n", "[b]\r\nk=1\r\nj=2\r\n\r\n"},
        {";$C makes names case-sensitive and is not written back", ";$C\r\n[b]\r\nk=1\r\n[B]\r\nj=2\r\n",
         "[B]\r\nj=2\r\n\r\n[b]\r\nk=1\r\n\r\n"},
        {"a header without ] and one with text after ]", "[Opt\r\na=1\r\n[a]b\r\nc=2\r\n",
         "[a]b]\r\nc=2\r\n\r\n[Opt]\r\na=1\r\n\r\n"},
        {"empty lines vanish; CR, LF and CR LF all end lines", "[s]\r\n\r\na=1\n\nb=2\rc=3\r\n\r\n",
         "[s]\r\na=1\r\nb=2\r\nc=3\r\n\r\n"},
        {"a blank before ; makes an ordinary line", "[s]\r\n ;x\r\n", "[s]\r\n ;x\r\n\r\n"},
        {"a line starting with = is a bare line", "[s]\r\n=abc\r\n", "[s]\r\nabc\r\n\r\n"},
        {"duplicate keys are kept", "[s]\r\nk=1\r\nk=2\r\n", "[s]\r\nk=1\r\nk=2\r\n\r\n"},
        {"a section header alone is not written", "[empty]\r\n[s]\r\nk=1\r\n", "[s]\r\nk=1\r\n\r\n"},
        {"Windows-1252 without mark stays Windows-1252", "[s]\r\nk=\xFC\x80\r\n", "[s]\r\nk=\xFC\x80\r\n\r\n"},
        {"a byte-order mark selects UTF-8 and is written back", "\xEF\xBB\xBF[s]\r\nk=\xC3\xBC\r\n",
         "\xEF\xBB\xBF[s]\r\nk=\xC3\xBC\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundTrip(c.in), c.out) << c.what;
}

TEST(IniFormat, EmptyValuesAndEmptyStores) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("a.ini"));
    WriteAll(fn, "[s]\r\nk=1\r\n[t]\r\nj=2\r\n");
    {
        TIni ini(fn);
        // A null value deletes k, leaving section s without lines.
        ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QString());
        EXPECT_TRUE(ini.Modified());
        ini.Save();
    }
    EXPECT_EQ(ReadAll(fn), QByteArray("[t]\r\nj=2\r\n\r\n")) << "a section left without lines is not written";
    {
        TIni ini(fn);
        // A section whose lines all have empty values is written as its header.
        auto section = std::make_unique<TIniSection>();
        // Lines set directly keep their empty line, so u is saved as a bare header, whereas a
        // header read from a file without lines is dropped.
        section->SetSectionLines({QString()}, true);
        ini.AddSection(QStringLiteral("u"), std::move(section));
        ini.Save();
    }
    EXPECT_EQ(ReadAll(fn), QByteArray("[t]\r\nj=2\r\n\r\n[u]\r\n\r\n"));
    {
        TIni ini(fn);
        // Removing the last key leaves no section, so Save deletes the file rather than write an
        // empty one.
        ini.WriteString(QStringLiteral("t"), QStringLiteral("j"), QString());
        ini.Save();
    }
    EXPECT_FALSE(QFileInfo::exists(fn)) << "an empty store deletes its file";
    {
        TIni ini(fn);
        ini.WriteString(QStringLiteral("t"), QStringLiteral("j"), QString());
        ini.SaveToFile(fn);
    }
    EXPECT_FALSE(QFileInfo::exists(fn)) << "and does not create one";
}

TEST(IniFormat, WritingTheSameValueChangesNothing) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("a.ini"));
    WriteAll(fn, "[s]\r\nk=1\r\n");
    TIni ini(fn);
    // Section and key match ignoring case, and an equal value leaves the store unmodified.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1"));
    EXPECT_FALSE(ini.Modified());
    // A different value marks it even through the integer writer; ReadString then gives the
    // decimal text.
    ini.WriteInteger(QStringLiteral("s"), QStringLiteral("k"), 2);
    EXPECT_TRUE(ini.Modified());
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("k"), {}), QStringLiteral("2"));
}

// Written lines stay verbatim in memory, but a save and reload applies the file rules: the empty
// line and "key=" vanish, apostrophes and blanks around the key go, "a=b=c" splits at its first
// '=' only, and "[hdr" opens a new section that takes "after".
TEST(IniFormat, SectionLinesRoundTripWithTheirKnownLosses) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("a.ini"));
    const QStringList written = {QStringLiteral("plain"), QString(), QStringLiteral("key="),
                                 QStringLiteral("k='v'"), QStringLiteral("  sp  =x"), QStringLiteral(";comment"),
                                 QStringLiteral("a=b=c"), QStringLiteral("[hdr"), QStringLiteral("after")};
    {
        TIni ini(fn, TIniEncoding::UTF8, {}, false);
        ini.WriteSectionLines(QStringLiteral("L"), written, true);
        QStringList back;
        ini.ReadSectionLines(QStringLiteral("L"), back, true);
        EXPECT_EQ(back, written) << "in memory the lines are verbatim";
        ini.Save();
    }
    TIni ini(fn, TIniEncoding::UTF8, {}, false);
    QStringList back;
    ini.ReadSectionLines(QStringLiteral("L"), back, true);
    EXPECT_EQ(back, (QStringList{QStringLiteral("plain"), QStringLiteral("k=v"), QStringLiteral("sp=x"),
                                 QStringLiteral(";comment"), QStringLiteral("a=b=c")}));
    ini.ReadSectionLines(QStringLiteral("hdr"), back, false);
    EXPECT_EQ(back, QStringList{QStringLiteral("after")}) << "a line starting with [ became a header";
    // Passing false leaves comment lines out.
    ini.ReadSectionLines(QStringLiteral("L"), back, false);
    EXPECT_FALSE(back.contains(QStringLiteral(";comment")));
    // Only lines with a key give names, so "plain" and the comment add none.
    ini.ReadSectionLineNames(QStringLiteral("L"), back);
    EXPECT_EQ(back, (QStringList{QStringLiteral("k"), QStringLiteral("sp"), QStringLiteral("a")}));
}

TEST(IniFormat, SectionOperations) {
    TIni ini{QString()};
    // Section x appears as "[x]y]" and "[X]"; its lines join under the first spelling, and "d=5"
    // after the nameless "[none" lands in the unnamed section.
    ini.ReadFromString(QStringLiteral("[x]y]\r\nb=2\r\na=1\r\nb=2\r\nb=3\r\n;$C\r\n[X]\r\nc=4\r\n[none\r\nd=5"));
    QStringList names;
    ini.ReadSectionNames(names);
    // In a text the header ends at the first "]" and ";$C" means nothing; "[none" has no name.
    EXPECT_EQ(names, (QStringList{QString(), QStringLiteral("x")}));
    TIniSection* x = ini.getSectionByName(u"X");
    ASSERT_NE(x, nullptr);
    // The lines are joined with a single CR, duplicates and the ;$C line included.
    EXPECT_EQ(x->GetSectionText(), QStringLiteral("b=2\ra=1\rb=2\rb=3\r;$C\rc=4"));
    x->DelDupLines();
    EXPECT_EQ(x->GetSectionText(), QStringLiteral(";$C\ra=1\rb=2\rb=3\rc=4")) << "sorted by key, exact twins dropped";
    // Lookup ignores case and, with b holding 2 and 3, gives the first.
    EXPECT_EQ(x->getString(u"B"), QStringLiteral("2"));
    EXPECT_EQ(ini.getSectionByName(u"")->getString(u"d"), QStringLiteral("5"));
    auto clone = x->Clone();
    EXPECT_EQ(clone->GetSectionText(), x->GetSectionText());
}

// Edits of single XMP properties: the property changes, every other character stays.
#include "metadata/XmpEditor.h"

#include "support/TestSupport.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace lumo;

namespace {

const QString kDc = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString kXmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
const QString kTiff = QStringLiteral("http://ns.adobe.com/tiff/1.0/");
const QString kMs = QStringLiteral("http://ns.microsoft.com/photo/1.0");

// A packet around one rdf:Description's attributes and content.
QByteArray Packet(const char* attributes, const char* content, const char* padding = "\n") {
    return QByteArray("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Kamera 1.0\">\n"
                      " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                      "  <rdf:Description rdf:about=\"uuid:faf5bdd5-ba3d-11da-ad31-d33d75182f1b\"\n"
                      "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                      "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
                      "    xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"") +
           attributes + ">" + content +
           "</rdf:Description>\n"
           " </rdf:RDF>\n"
           "</x:xmpmeta>" +
           padding + "<?xpacket end=\"w\"?>";
}

} // namespace

TEST(XmpEditor, PropertiesKeepTheirFormAndEverythingElseStays) {
    const struct {
        const char* what;
        QByteArray packet;
        TXmpName property;
        QStringList items;
        bool found;
        QByteArray expected;
    } cases[] = {
        {"attribute",
         Packet(" xmp:Rating=\"2\" xmp:Label=\"Rot\"", ""),
         {kXmp, "Rating"},
         {"5"},
         true,
         Packet(" xmp:Rating=\"5\" xmp:Label=\"Rot\"", "")},
        {"attribute removed",
         Packet(" xmp:Rating=\"2\" xmp:Label=\"Rot\"", ""),
         {kXmp, "Rating"},
         {},
         true,
         Packet(" xmp:Label=\"Rot\"", "")},
        {"language alternative",
         Packet("", "\n   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Alt</rdf:li><rdf:li "
                    "xml:lang=\"de\">Alt</rdf:li>"
                    "</rdf:Alt></dc:title>\n  "),
         {kDc, "title"},
         {"Grüße & <Ω>"},
         true,
         Packet(
             "",
             "\n   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Grüße &amp; &lt;Ω&gt;</rdf:li></rdf:Alt>"
             "</dc:title>\n  ")},
        {"bag, one item per keyword",
         Packet("", "<dc:subject>\n <rdf:Bag>\n  <rdf:li>alt</rdf:li>\n </rdf:Bag>\n</dc:subject>"),
         {kDc, "subject"},
         {"Köln", "Dom"},
         true,
         Packet("", "<dc:subject><rdf:Bag><rdf:li>Köln</rdf:li><rdf:li>Dom</rdf:li></rdf:Bag></dc:subject>")},
        {"element removed with its indentation",
         Packet("", "\n   <dc:creator><rdf:Seq><rdf:li>A</rdf:li></rdf:Seq></dc:creator>\n   "
                    "<tiff:Model>X</tiff:Model>\n  "),
         {kDc, "creator"},
         {},
         true,
         Packet("", "\n   <tiff:Model>X</tiff:Model>\n  ")},
        {"simple element, line breaks kept",
         Packet("", "<tiff:Model>X</tiff:Model>"),
         {kTiff, "Model"},
         {"a\r\nb"},
         true,
         Packet("", "<tiff:Model>a&#xD;\nb</tiff:Model>")},
        {"attribute with a line break",
         Packet(" tiff:Model=\"X\"", ""),
         {kTiff, "Model"},
         {"a\r\nb"},
         true,
         Packet(" tiff:Model=\"a&#xD;&#xA;b\"", "")},
        {"self-closing element",
         Packet("", "<tiff:Model/>"),
         {kTiff, "Model"},
         {"Y"},
         true,
         Packet("", "<tiff:Model>Y</tiff:Model>")},
        {"name in lower case",
         Packet("", "<tiff:artist>Alt</tiff:artist>"),
         {kTiff, "Artist"},
         {"Neu"},
         true,
         Packet("", "<tiff:artist>Neu</tiff:artist>")},
        {"both Microsoft namespaces",
         Packet(
             " xmlns:MicrosoftPhoto_1_=\"http://ns.microsoft.com/photo/1.0/\" MicrosoftPhoto_1_:Rating=\"63\""
             " xmlns:MicrosoftPhoto=\"http://ns.microsoft.com/photo/1.0\" MicrosoftPhoto:Rating=\"75\"",
             ""),
         {kMs, "Rating", true},
         {"1"},
         true,
         Packet(
             " xmlns:MicrosoftPhoto_1_=\"http://ns.microsoft.com/photo/1.0/\" MicrosoftPhoto_1_:Rating=\"1\""
             " xmlns:MicrosoftPhoto=\"http://ns.microsoft.com/photo/1.0\" MicrosoftPhoto:Rating=\"1\"",
             "")},
        {"property of a nested structure is not the top-level one",
         Packet("", "<xmp:Thumb><rdf:Description><dc:title>innen</dc:title></rdf:Description></xmp:Thumb>"),
         {kDc, "title"},
         {"x"},
         false,
         Packet("", "<xmp:Thumb><rdf:Description><dc:title>innen</dc:title></rdf:Description></xmp:Thumb>")},
        {"absent property: nothing added",
         Packet(" xmp:Label=\"Rot\"", ""),
         {kXmp, "Rating"},
         {"3"},
         false,
         Packet(" xmp:Label=\"Rot\"", "")},
        {"not well-formed: left alone",
         QByteArray("<x:xmpmeta><rdf:RDF"),
         {kXmp, "Rating"},
         {"3"},
         false,
         QByteArray("<x:xmpmeta><rdf:RDF")},
        {"trailing NUL kept",
         Packet(" xmp:Rating=\"2\"", "") + '\0',
         {kXmp, "Rating"},
         {"4"},
         true,
         Packet(" xmp:Rating=\"4\"", "") + '\0'},
    };
    for (const auto& c : cases) {
        QByteArray packet = c.packet;
        EXPECT_EQ(EditXmpProperty(packet, c.property, c.items), c.found) << c.what;
        EXPECT_EQ(packet, c.expected) << c.what << "\n" << packet.toStdString();
    }
}

TEST(XmpEditor, Utf16PacketsStayUtf16) {
    for (const auto encoding : {QStringConverter::Utf16BE, QStringConverter::Utf16LE}) {
        QStringEncoder encode(encoding);
        const QByteArray packet = encode(QString::fromUtf8(Packet(" xmp:Rating=\"2\"", "")));
        QByteArray edited = packet;
        ASSERT_TRUE(EditXmpProperty(edited, {kXmp, "Rating"}, {"4"}));
        QStringEncoder again(encoding);
        EXPECT_EQ(edited, QByteArray(again(QString::fromUtf8(Packet(" xmp:Rating=\"4\"", "")))));
    }
}

TEST(XmpEditor, PaddingGoesOnlyBeforeTheClosingInstruction) {
    const QByteArray padded =
        Packet(" xmp:Rating=\"2\"", "", ("\n" + QByteArray(2000, ' ') + "\n").constData());
    const QByteArray stripped = WithoutXmpPadding(padded);
    EXPECT_EQ(stripped, Packet(" xmp:Rating=\"2\"", ""));
    EXPECT_EQ(WithoutXmpPadding(stripped), stripped);
    EXPECT_EQ(WithoutXmpPadding("<x:xmpmeta/>   "), QByteArray("<x:xmpmeta/>   "))
        << "no wrapper, nothing to take";
}

#include "metadata/XmpEditor.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace lumo {

namespace {

const QString kRdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");

bool Matches(const TXmpName& p, QStringView nsUri, QStringView name) {
    // Some writers spell the names in lower case ("tiff:artist"); readers take them as one.
    if (name.compare(p.name, Qt::CaseInsensitive) != 0)
        return false;
    return p.uriPrefix ? nsUri.startsWith(p.nsUri) : nsUri == p.nsUri;
}

bool IsRdf(const QXmlStreamReader& r, const char* name) {
    return r.namespaceUri() == kRdf && r.name() == QLatin1String(name);
}

QString Escape(const QString& text, bool attribute) {
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += attribute ? QStringLiteral("&quot;") : QStringLiteral("\"");
            break;
        case '\r': // XML readers turn a bare CR into LF
            out += QStringLiteral("&#xD;");
            break;
        case '\n':
            out += attribute ? QStringLiteral("&#xA;") : QStringLiteral("\n");
            break;
        case '\t':
            out += attribute ? QStringLiteral("&#x9;") : QStringLiteral("\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

struct TEdit {
    qsizetype begin;
    qsizetype end;
    QString text;
};

// An attribute as written in a start tag: where its name begins, where its value sits.
struct TAttributeSpan {
    QString qualifiedName;
    qsizetype begin; // the white space before the name
    qsizetype valueBegin;
    qsizetype valueEnd; // the closing quote
};

std::vector<TAttributeSpan> AttributesOf(const QString& s, qsizetype tagBegin, qsizetype tagEnd) {
    std::vector<TAttributeSpan> spans;
    qsizetype i = tagBegin + 1;
    while (i < tagEnd && !s[i].isSpace() && s[i] != u'>' && s[i] != u'/')
        ++i;
    while (i < tagEnd) {
        const qsizetype space = i;
        while (i < tagEnd && s[i].isSpace())
            ++i;
        if (i >= tagEnd || s[i] == u'>' || s[i] == u'/')
            break;
        const qsizetype nameBegin = i;
        while (i < tagEnd && !s[i].isSpace() && s[i] != u'=')
            ++i;
        const QString name = s.mid(nameBegin, i - nameBegin);
        while (i < tagEnd && s[i].isSpace())
            ++i;
        if (i >= tagEnd || s[i] != u'=')
            break;
        ++i;
        while (i < tagEnd && s[i].isSpace())
            ++i;
        if (i >= tagEnd || (s[i] != u'"' && s[i] != u'\''))
            break;
        const QChar quote = s[i];
        const qsizetype valueBegin = i + 1;
        const qsizetype close = s.indexOf(quote, valueBegin);
        if (close < 0 || close >= tagEnd)
            break;
        spans.push_back({name, space, valueBegin, close});
        i = close + 1;
    }
    return spans;
}

QString PrefixOf(QStringView qualifiedName) {
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon < 0 ? QString() : qualifiedName.first(colon).toString();
}

} // namespace

bool EditXmpProperty(QByteArray& packet, const TXmpName& property, const QStringList& items) {
    // UTF-8 as the format wants it in JPEG files; UTF-16 as a few writers made it anyway.
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (packet.size() >= 2 && packet[0] == '\0' && packet[1] != '\0')
        encoding = QStringConverter::Utf16BE;
    else if (packet.size() >= 2 && packet[0] != '\0' && packet[1] == '\0')
        encoding = QStringConverter::Utf16LE;
    else if (packet.startsWith("\xFE\xFF"))
        encoding = QStringConverter::Utf16BE;
    else if (packet.startsWith("\xFF\xFE"))
        encoding = QStringConverter::Utf16LE;
    const qsizetype unit = encoding == QStringConverter::Utf8 ? 1 : 2;
    // Trailing NULs (some writers end the packet with one) are kept but not parsed.
    qsizetype textEnd = packet.size() - packet.size() % unit;
    while (textEnd >= unit && QByteArrayView(packet).sliced(textEnd - unit, unit).count('\0') == unit)
        textEnd -= unit;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString s = decoder.decode(QByteArrayView(packet).first(textEnd));
    if (decoder.hasError())
        return false;

    const QString joined = items.join(QStringLiteral("; "));
    std::vector<TEdit> edits;
    bool found = false;
    QXmlStreamReader r(s);
    // Element path: 0 outside rdf:RDF, then rdf:RDF, the top-level rdf:Description, a property.
    struct TOpen {
        bool rdfRoot = false;
        bool description = false; // a top-level rdf:Description
        bool property = false;    // a property we edit
        qsizetype begin = 0;
        qsizetype startEnd = 0;
        QString qualifiedName;
        QString rdfPrefix;
        QString arrayKind; // "Alt", "Bag", "Seq" of its first child
        QString arrayPrefix;
        bool otherChild = false; // a struct or anything else we do not rewrite
        bool resource = false;   // rdf:resource or rdf:parseType on the property element
    };
    std::vector<TOpen> stack;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        const qsizetype offset = qsizetype(r.characterOffset());
        if (token == QXmlStreamReader::StartElement) {
            TOpen open;
            open.qualifiedName = r.qualifiedName().toString();
            open.startEnd = offset;
            // '<' never occurs inside a tag, so the last one before its end is its start.
            open.begin = s.lastIndexOf(u'<', offset - 1);
            const bool parentIsRoot = !stack.empty() && stack.back().rdfRoot;
            const bool parentIsDescription = !stack.empty() && stack.back().description;
            if (IsRdf(r, "RDF")) {
                open.rdfRoot = true;
            } else if (parentIsRoot && IsRdf(r, "Description")) {
                open.description = true;
                open.rdfPrefix = PrefixOf(open.qualifiedName);
                const auto spans = AttributesOf(s, open.begin, offset);
                for (const QXmlStreamAttribute& a : r.attributes()) {
                    if (!Matches(property, a.namespaceUri(), a.name()))
                        continue;
                    found = true;
                    for (const TAttributeSpan& span : spans) {
                        if (span.qualifiedName != a.qualifiedName())
                            continue;
                        if (items.isEmpty())
                            edits.push_back({span.begin, span.valueEnd + 1, QString()});
                        else
                            edits.push_back({span.valueBegin, span.valueEnd, Escape(joined, true)});
                    }
                }
            } else if (parentIsDescription && Matches(property, r.namespaceUri(), r.name())) {
                open.property = true;
                open.rdfPrefix = stack.back().rdfPrefix;
                for (const QXmlStreamAttribute& a : r.attributes())
                    if (a.namespaceUri() == kRdf && (a.name() == u"resource" || a.name() == u"parseType"))
                        open.resource = true;
            } else if (!stack.empty() && stack.back().property) {
                TOpen& prop = stack.back();
                if (prop.arrayKind.isEmpty() && !prop.otherChild &&
                    (IsRdf(r, "Alt") || IsRdf(r, "Bag") || IsRdf(r, "Seq"))) {
                    prop.arrayKind = r.name().toString();
                    prop.arrayPrefix = PrefixOf(open.qualifiedName);
                } else if (prop.arrayKind.isEmpty()) {
                    prop.otherChild = true;
                }
            }
            stack.push_back(open);
        } else if (token == QXmlStreamReader::EndElement) {
            if (stack.empty())
                break;
            const TOpen open = stack.back();
            stack.pop_back();
            if (!open.property)
                continue;
            found = true;
            const bool selfClosing = offset == open.startEnd;
            if (items.isEmpty()) {
                // The element goes with the white space that led up to it.
                qsizetype begin = open.begin;
                while (begin > 0 && s[begin - 1].isSpace())
                    --begin;
                edits.push_back({begin, offset, QString()});
                continue;
            }
            if (open.otherChild && !open.resource)
                continue; // a structure in place of a text: not ours to flatten
            QString inner;
            if (open.arrayKind == u"Alt") {
                const QString p = open.arrayPrefix.isEmpty() ? QString() : open.arrayPrefix + u':';
                inner = u'<' + p + QStringLiteral("Alt><") + p +
                        QStringLiteral("li xml:lang=\"x-default\">") +
                        Escape(items.join(QStringLiteral("; ")), false) + QStringLiteral("</") + p +
                        QStringLiteral("li></") + p + QStringLiteral("Alt>");
            } else if (!open.arrayKind.isEmpty()) {
                const QString p = open.arrayPrefix.isEmpty() ? QString() : open.arrayPrefix + u':';
                inner = u'<' + p + open.arrayKind + u'>';
                for (const QString& item : items)
                    inner += u'<' + p + QStringLiteral("li>") + Escape(item, false) + QStringLiteral("</") +
                             p + QStringLiteral("li>");
                inner += QStringLiteral("</") + p + open.arrayKind + u'>';
            } else {
                inner = Escape(joined, false);
            }
            if (selfClosing || open.resource) {
                edits.push_back({open.begin, offset,
                                 u'<' + open.qualifiedName + u'>' + inner + QStringLiteral("</") +
                                     open.qualifiedName + u'>'});
            } else {
                const qsizetype endTag = s.lastIndexOf(u'<', offset - 1);
                edits.push_back({open.startEnd, endTag, inner});
            }
        }
    }
    if (r.hasError() || edits.empty())
        return found && !r.hasError();
    std::sort(edits.begin(), edits.end(), [](const TEdit& a, const TEdit& b) { return a.begin > b.begin; });
    QString text = s;
    for (const TEdit& e : edits)
        text.replace(e.begin, e.end - e.begin, e.text);
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    packet = QByteArray(encoder.encode(text)) + packet.mid(textEnd);
    return true;
}

QByteArray WithoutXmpPadding(const QByteArray& packet) {
    const qsizetype close = packet.lastIndexOf("<?xpacket end");
    if (close < 0)
        return packet;
    qsizetype begin = close;
    while (begin > 0 && (packet[begin - 1] == ' ' || packet[begin - 1] == '\t' || packet[begin - 1] == '\r' ||
                         packet[begin - 1] == '\n'))
        --begin;
    if (close - begin <= 1)
        return packet;
    QByteArray out = packet;
    out.replace(begin, close - begin, "\n");
    return out;
}

} // namespace lumo

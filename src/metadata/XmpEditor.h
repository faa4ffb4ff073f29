#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lumo {

// A property of the XMP data model: its namespace and name. Some writers spell a namespace
// in more than one way ("http://ns.microsoft.com/photo/1.0" with and without the final
// slash); `uriPrefix` then matches every namespace that begins with `nsUri`. Names match
// regardless of letter case, as some writers put "tiff:artist".
struct TXmpName {
    QString nsUri;
    QString name;
    bool uriPrefix = false;
};

// Sets or removes every occurrence of a top-level property in the text of an XMP packet;
// every other character of the packet stays as it was (the toolkit's own re-encoding would
// rename namespaces, move rdf:about into xmpMM:InstanceID and add padding). The property
// keeps its form: a language alternative gets one "x-default" item, a bag or sequence one
// item per entry of `items`, a simple value the items joined by "; ". No items removes the
// property. Returns true when the packet held the property; a packet that is not well-formed
// UTF-8 XML is left alone and gives false.
bool EditXmpProperty(QByteArray& packet, const TXmpName& property, const QStringList& items);

// The packet without the white space padding before its closing "<?xpacket end" instruction.
QByteArray WithoutXmpPadding(const QByteArray& packet);

} // namespace lumo

// Fuzz target: the INI store's loader, writer and typed reads on arbitrary bytes.
#include "settings/Ini.h"

#include <cstdint>

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (TIniEncoding enc : {TIniEncoding::None, TIniEncoding::UTF8}) {
        TIniStream store;
        store.SetEncoding(enc);
        store.LoadFromBytes(bytes);
        const QByteArray saved = store.SaveToBytes(enc);
        // Whatever was loaded must load again from what was written.
        TIniStream again;
        again.LoadFromBytes(saved);
        for (int i = 0; i < store.Count() && i < 8; ++i) {
            const QString name = store.getSectionNames(i);
            const TIniSection& s = store.getsections(i);
            for (int j = 0; j < s.Count() && j < 8; ++j) {
                const QString key = s.Line(j).key;
                store.ReadInteger(name, key, 0);
                store.ReadInt64(name, key, 0);
                store.ReadBool(name, key, false);
                store.ReadDouble(name, key, 0);
                try {
                    store.ReadPoint(name, key, QStringLiteral("0,0"));
                } catch (const std::exception&) {
                }
                store.WriteString(name, key, QString());
            }
            s.GetSectionText();
        }
        store.DelDupLines();
        store.SaveToList();
    }
    TIni fromText{QString()};
    fromText.ReadFromString(QString::fromUtf8(bytes));
    fromText.SaveToList();
    return 0;
}

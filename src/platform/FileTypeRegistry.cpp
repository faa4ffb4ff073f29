#include "platform/FileTypeRegistry.h"

namespace lumo {

TFileTypeRegistry::~TFileTypeRegistry() = default;

const QStringList& RegistrableExtensions() {
    static const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                        QStringLiteral("bmp"), QStringLiteral("png"),  QStringLiteral("emf"),
                                        QStringLiteral("wmf")};
    return extensions;
}

} // namespace lumo

#include "search/SectEU.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "settings/IniSection.h"

namespace lumo {

QString TSectEU::GetData() {
    return FSect ? FSect->GetSectionText() : QString();
}

QString TSectEU::getValue(const QString& Keyword, const QString&) {
    if (Keyword == u"F")
        return ExtractFileName(FName);
    return getValueExpl(Keyword);
}

QString TSectEU::getValueExpl(const QString& Keyword) {
    return FSect ? FSect->getString(Keyword) : QString();
}

void TSectEU::SetData(const QString&) {
    throw ELumoError(QStringLiteral("TSectEU.setData ist nicht vorgesehen"));
}

} // namespace lumo

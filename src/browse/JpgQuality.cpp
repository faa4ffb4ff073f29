#include "browse/JpgQuality.h"

#include "common/MsgBox.h"
#include "settings/Setting.h"

namespace lumo {

std::optional<int> TJpgQuality::AskJpgQuality() {
    const int quality = ReadSetting(keys::JpgQuality);
    if (quality >= kAskBelow || FCompressionDontAsk)
        return quality;
    switch (MsgBox().YesNoAllCancel(
        QStringLiteral("Die Qualität für das Speichern von .jpg-Dateien ist auf weniger als 90%\r"
                       "eingestellt. Soll wirklich mit dieser geringen Qualtät gespeichert werden?\r\r"
                       "Nein: Qualität auf 95% einstellen\r"
                       "Abbruch: erst selbst neu einstellen\r"
                       "Alle: wie Ja, und in dieser Sitzung nicht wieder fragen"))) {
    case mr_Yes:
        return quality;
    case mr_No:
        WriteSetting(keys::JpgQuality, kProposed);
        if (FOnQualityChanged)
            FOnQualityChanged(kProposed);
        return kProposed;
    case mr_All:
        FCompressionDontAsk = true;
        return quality;
    default:
        return std::nullopt;
    }
}

} // namespace lumo

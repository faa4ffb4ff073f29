#include "common/ErrorHandler.h"

#include "common/Errors.h"
#include "common/MsgBox.h"
#include "common/UiThread.h"

#include <new>

namespace lumo {

QString UnhandledErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ELumoError& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Nicht genügend Arbeitsspeicher für diesen Vorgang.");
    } catch (const std::exception& e) {
        return QStringLiteral("Unerwarteter Fehler: ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler.");
    }
}

void ShowUnhandledError(std::exception_ptr error) {
    const QString text = UnhandledErrorText(error);
    if (OnUiThread())
        MsgBox().ErrInfo(text);
    else
        PostToUiThread([text] { MsgBox().ErrInfo(text); });
}

bool DeliverGuarded(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (...) {
        ShowUnhandledError(std::current_exception());
        return true;
    }
}

} // namespace lumo

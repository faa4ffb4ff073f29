#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace lumo {

// The German text for an error nobody caught: an ELumoError's own text, otherwise a
// sentence saying what kind of error it was.
QString UnhandledErrorText(std::exception_ptr error);

// What the program does with an error that reaches its event loop: it shows the text with
// the message box service (on the user-interface thread; from a worker it is handed over)
// and the program goes on.
void ShowUnhandledError(std::exception_ptr error);

// Runs one delivery of an event. An exception it throws is shown (ShowUnhandledError) and
// the event counts as handled, so no error ends the program.
bool DeliverGuarded(const std::function<bool()>& deliver);

} // namespace lumo

#pragma once

#include <functional>

namespace lumo {

// True on the user-interface thread, and when there is no application object at all.
bool OnUiThread();

// Runs `fn` on the user-interface thread and waits for it. Work threads use it for the
// questions and dialogs they need; on the user-interface thread itself (or without an
// application object) `fn` runs directly. The user-interface thread must not be waiting
// for the calling worker meanwhile unless it keeps handling events (see the background
// check's StopAndWait).
void RunOnUiThread(const std::function<void()>& fn);

// Hands `fn` to the user-interface thread without waiting for it; it runs when that thread
// next handles events (directly when called there without an application object).
void PostToUiThread(std::function<void()> fn);

} // namespace lumo

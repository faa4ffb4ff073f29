#pragma once

#include <functional>

namespace lumo {

// Runs `fn` on the user-interface thread and waits for it. Work threads use it for the
// questions and dialogs they need; on the user-interface thread itself (or without an
// application object) `fn` runs directly.
void RunOnUiThread(const std::function<void()>& fn);

} // namespace lumo

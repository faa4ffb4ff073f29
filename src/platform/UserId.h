#pragma once

#include <QString>

namespace lumo {

// The current user's numeric id as text (the login name may be unset).
QString CurrentUserId();

} // namespace lumo

#pragma once

#include "search/ExpressionEnvironment.h"

namespace lumo {

// The environment of the picture search: the standard methods, no additions.
class TExpressionEnvironmentExif : public TExpressionEnvironment {
public:
    using TExpressionEnvironment::TExpressionEnvironment;
};

// The one environment every picture search compiles in.
TExpressionEnvironmentExif& PictureSearchEnvironment();

} // namespace lumo

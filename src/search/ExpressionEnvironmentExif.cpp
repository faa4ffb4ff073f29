/*
 * Hands out one shared picture-search environment, built on first use.
 */
#include "search/ExpressionEnvironmentExif.h"

namespace lumo {

TExpressionEnvironmentExif& PictureSearchEnvironment() {
    static TExpressionEnvironmentExif env;
    return env;
}

} // namespace lumo

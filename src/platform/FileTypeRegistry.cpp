#include "platform/FileTypeRegistry.h"

namespace lumo {

TFileTypeRegistry::~TFileTypeRegistry() = default;

} // namespace lumo

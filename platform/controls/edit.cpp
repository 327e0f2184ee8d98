#include "platform/controls/controls.h"

namespace controls {

// FIXME: the real control replaces this plain window.
void registerEditClass() { registerPlainClass("EDIT"); }

}  // namespace controls

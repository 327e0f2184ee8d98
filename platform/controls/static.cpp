#include "platform/controls/controls.h"

namespace controls {

// FIXME: the real control replaces this plain window.
void registerStaticClass() { registerPlainClass("STATIC"); }

}  // namespace controls

#include "platform/controls/controls.h"

namespace controls {

// FIXME: the real control replaces this plain window.
void registerScrollBarClass() { registerPlainClass("SCROLLBAR"); }

}  // namespace controls

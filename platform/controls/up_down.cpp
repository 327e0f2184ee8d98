#include "platform/controls/controls.h"

namespace controls {

// FIXME: the real control replaces this plain window.
void registerUpDownClass() { registerPlainClass("msctls_updown32"); }

}  // namespace controls

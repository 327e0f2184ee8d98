#include "platform/controls/controls.h"

namespace controls {

// FIXME: the real control replaces this plain window.
void registerTrackbarClass() { registerPlainClass("msctls_trackbar32"); }

}  // namespace controls

#include "platform/controls/controls.h"

namespace controls {

// FIXME: the real control replaces this plain window.
void registerListBoxClass() { registerPlainClass("LISTBOX"); }

}  // namespace controls

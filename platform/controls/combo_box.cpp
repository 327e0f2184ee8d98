#include "platform/controls/controls.h"

namespace controls {

// FIXME: the real control replaces this plain window.
void registerComboBoxClass() { registerPlainClass("COMBOBOX"); }

}  // namespace controls

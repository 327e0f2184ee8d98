#include "platform/controls/controls.h"

namespace controls {

// FIXME: the real control replaces this plain window.
void registerDateTimePickerClass() { registerPlainClass("SysDateTimePick32"); }

}  // namespace controls

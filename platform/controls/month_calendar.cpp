#include "platform/controls/controls.h"

namespace controls {

// FIXME: the real control replaces this plain window.
void registerMonthCalendarClass() { registerPlainClass("SysMonthCal32"); }

}  // namespace controls

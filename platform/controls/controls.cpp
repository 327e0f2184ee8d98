/*
 * Registers the six standard control classes together, while InitCommonControlsEx registers only
 * the common-control classes whose ICC bits are set, the two date classes sharing one bit.
 */
#include "platform/controls/controls.h"

#include "platform/winapi.h"

namespace controls {

void registerStandardClasses() {
    registerStaticClass();
    registerButtonClass();
    registerEditClass();
    registerScrollBarClass();
    registerListBoxClass();
    registerComboBoxClass();
}

}  // namespace controls

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    // A null structure registers nothing and reports failure.
    if (!init) return FALSE;
    if (init->dwICC & ICC_UPDOWN_CLASS) controls::registerUpDownClass();
    if (init->dwICC & ICC_BAR_CLASSES) controls::registerTrackbarClass();
    if (init->dwICC & ICC_DATE_CLASSES) {
        controls::registerMonthCalendarClass();
        controls::registerDateTimePickerClass();
    }
    return TRUE;
}

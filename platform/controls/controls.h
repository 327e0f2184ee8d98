// Registration of the predefined window classes: the standard controls are
// there from start-up, the common controls once InitCommonControlsEx asks.
#pragma once

namespace controls {

void registerStandardClasses();

void registerStaticClass();
void registerButtonClass();
void registerEditClass();
void registerScrollBarClass();
void registerListBoxClass();
void registerComboBoxClass();
void registerUpDownClass();
void registerTrackbarClass();
void registerDateTimePickerClass();
void registerMonthCalendarClass();

}  // namespace controls

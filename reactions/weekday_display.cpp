#include "window/test_frame.h"

// "Zeige Tage": the picker's weekday through the calendar-time class, which
// counts 1 = Sunday, then the calendar's own weekday, which counts 0 = Sunday.
// A picker date the calendar time cannot hold reads as weekday 0, "Fehler".
void CTestFrame::OnShowDays() {
    const CString pickerDays[8] = {"Fehler", "So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    const CString calendarDays[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

    CTime pickerDate;
    m_datePicker.GetTime(pickerDate);
    CString result = pickerDays[pickerDate.GetDayOfWeek()] + ", ";

    SYSTEMTIME calendarDate{};
    m_calendar.GetCurSel(&calendarDate);
    result += calendarDays[calendarDate.wDayOfWeek % 7];
    m_daysLabel.SetWindowText(result);
}

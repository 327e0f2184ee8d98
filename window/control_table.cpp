// The gallery: every control in creation order, which is also the tab order
// and the stacking order, with its font and its first state.
#include "window/test_frame.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Every label shares this ID, so no label can be named by ID in a script: controlWithId rejects an
// ID that more than one child has.
constexpr UINT kLabel = 0xFFFF;

// Pairs a display string with the item data stored beside it in a combo or list box.
struct Name {
    const char* text;
    DWORD_PTR value;
};

// Letters beyond ASCII are cp1252 codes in octal (see CMakeLists.txt): "\304nne" is Änne.
constexpr Name kComboNames[] = {{"Caesar", 42}, {"Alice", 43}, {"Bert", 44}, {"\304nne", 45}};
constexpr Name kListNames[] = {{"Heinz", 46}, {"Berta", 53}, {"Egon", 13}, {"Herta", 76}, {"Paul", 64}};

}  // namespace

void CTestFrame::CreateControls() {
    m_wrapLabel.Create("CStatic mit extrem viel Text, damit er umbricht", kChild | SS_CENTER,
                       RECT{40, 10, 140, 50}, this, kLabel);
    m_wrapLabel.SetFont(&m_font, FALSE);
    m_noWrapLabel.Create("CStatic ohne Umbruch mit arg viel Text", kChild | SS_LEFTNOWORDWRAP,
                         RECT{40, 60, 140, 100}, this, kLabel);
    m_noWrapLabel.SetFont(&m_font, FALSE);

    // Disabled from the start; dialog navigation passes over a disabled control even when it has
    // WS_TABSTOP.
    m_disabledButton.Create("Knopf", kChild | BS_PUSHBUTTON | WS_TABSTOP, RECT{40, 110, 140, 130}, this, 100);
    m_disabledButton.SetFont(&m_font, FALSE);
    m_disabledButton.EnableWindow(FALSE);

    // BS_3STATE, unlike the BS_AUTOCHECKBOX below, does not change its own state on a click; any
    // change comes from OnTriStateClicked, mapped to ID 101.
    m_triStateCheck.Create("Salz", kChild | BS_3STATE | WS_TABSTOP, RECT{40, 140, 140, 160}, this, 101);
    m_triStateCheck.SetFont(&m_font, FALSE);
    m_autoCheck.Create("Zucker", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, RECT{40, 170, 140, 190}, this, 102);
    m_autoCheck.SetFont(&m_font, FALSE);

    // Ameisen carries WS_GROUP so the three auto radios form one group; the box drawn around them
    // is created after them, which puts it later in the tab and stacking order.
    m_antsRadio.Create("Ameisen", kChild | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP,
                       RECT{50, 225, 130, 245}, this, 201);
    m_antsRadio.SetFont(&m_font, FALSE);
    m_bearsRadio.Create("B\344ren", kChild | BS_AUTORADIOBUTTON | WS_TABSTOP, RECT{50, 250, 130, 270}, this,
                        202);
    m_bearsRadio.SetFont(&m_font, FALSE);
    m_zebrasRadio.Create("Zebras", kChild | BS_AUTORADIOBUTTON | WS_TABSTOP, RECT{50, 275, 130, 295}, this,
                         203);
    m_zebrasRadio.SetFont(&m_font, FALSE);
    m_optionsGroup.Create("Optionen", kChild | BS_GROUPBOX, RECT{40, 200, 140, 300}, this, 103);
    m_optionsGroup.SetFont(&m_font, FALSE);
    // Checks ID 202 and clears 201 and 203, so the second radio starts selected.
    CheckRadioButton(201, 203, 202);

    m_choiceLabel.Create("---", kChild | SS_SUNKEN, RECT{40, 320, 140, 360}, this, kLabel);
    m_choiceLabel.SetFont(&m_font, FALSE);
    m_showChoiceButton.Create("Zeige Auswahl", kChild | BS_PUSHBUTTON | WS_TABSTOP, RECT{40, 370, 140, 390},
                              this, 300);
    m_showChoiceButton.SetFont(&m_font, FALSE);

    // ES_WANTRETURN keeps Enter in this edit as a new line instead of letting dialog navigation
    // take it.
    m_sourceEdit.Create(kChild | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                            ES_AUTOHSCROLL | ES_WANTRETURN,
                        RECT{160, 10, 260, 160}, this, 301);
    m_sourceEdit.SetFont(&m_font, FALSE);
    m_sourceEdit.SetWindowText("Auch Copy und Paste!");
    // Read-only but still selectable, so its text can be copied but not changed.
    m_targetEdit.Create(kChild | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY,
                        RECT{160, 170, 260, 230}, this, 302);
    m_targetEdit.SetFont(&m_font, FALSE);
    m_targetEdit.SetWindowText("Auch HIER Copy!");
    m_showTextButton.Create("Zeige Text", kChild | BS_PUSHBUTTON | WS_TABSTOP, RECT{160, 240, 260, 260}, this,
                            303);
    m_showTextButton.SetFont(&m_font, FALSE);
    m_numberEdit.Create(kChild | WS_BORDER, RECT{160, 270, 260, 290}, this, 304);
    m_numberEdit.SetFont(&m_font, FALSE);

    // The up-down, trackbar and date classes must be registered before m_spin, the sliders and the
    // two date controls below are created.
    INITCOMMONCONTROLSEX commonControls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&commonControls);

    // With UDS_ALIGNRIGHT the up-down moves to the right edge of its buddy once SetBuddy runs, so
    // this rectangle does not decide where it ends up; UDS_SETBUDDYINT writes the position into
    // m_numberEdit, which starts out showing 13 of the range 1 to 42.
    m_spin.Create(kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, RECT{1, 2, 3, 4}, this, 305);
    m_spin.SetBuddy(&m_numberEdit);
    m_spin.SetRange(1, 42);
    m_spin.SetPos(13);

    m_positionLabel.Create("---", kChild | SS_SUNKEN, RECT{160, 300, 260, 320}, this, kLabel);
    m_positionLabel.SetFont(&m_font, FALSE);

    // Arrow keys move this slider by 1 and Page Up/Down by 5 within 1 to 42, starting at 13; the
    // FALSE arguments skip redrawing.
    m_sliderA.Create(kChild | WS_TABSTOP, RECT{160, 330, 260, 360}, this, 306);
    m_sliderA.SetRangeMin(1, FALSE);
    m_sliderA.SetRangeMax(42, FALSE);
    m_sliderA.SetPos(13);
    m_sliderA.SetLineSize(1);
    m_sliderA.SetPageSize(5);
    // TBS_AUTOTICKS with a frequency of 7 puts ticks at 1, 8, 15 and so on up to 42; its steps are
    // 2 and 7.
    m_sliderB.Create(kChild | WS_TABSTOP | TBS_AUTOTICKS | TBS_TOP, RECT{160, 367, 260, 397}, this, 307);
    m_sliderB.SetRangeMin(1, FALSE);
    m_sliderB.SetRangeMax(42, FALSE);
    m_sliderB.SetPos(13);
    m_sliderB.SetTicFreq(7);
    m_sliderB.SetLineSize(2);
    m_sliderB.SetPageSize(7);

    m_scrollBar.Create(kChild | WS_TABSTOP | SBS_HORZ, RECT{160, 404, 260, 420}, this, 308);
    m_scrollBar.SetScrollRange(1, 42, FALSE);
    m_scrollBar.SetScrollPos(13, FALSE);

    m_nameCombo.Create(kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_SORT | CBS_DROPDOWNLIST,
                       RECT{280, 10, 380, 80}, this, 309);
    m_nameCombo.SetFont(&m_font, FALSE);
    // CBS_SORT puts each string where it sorts, so the index AddString returns is where its data
    // must go: Caesar lands at 0, then Alice takes 0 and pushes Caesar to 1.
    for (const Name& name : kComboNames)
        m_nameCombo.SetItemData(m_nameCombo.AddString(name.text), name.value);
    // Selects whichever name sorted first, not the first one added.
    m_nameCombo.SetCurSel(0);

    m_nameList.Create(kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_MULTIPLESEL | LBS_SORT,
                      RECT{280, 60, 380, 120}, this, 310);
    m_nameList.SetFont(&m_font, FALSE);
    // LBS_MULTIPLESEL lets each click toggle an item; none is selected at the start.
    for (const Name& name : kListNames) m_nameList.SetItemData(m_nameList.AddString(name.text), name.value);

    m_namesLabel.Create("---", kChild | SS_SUNKEN | WS_TABSTOP, RECT{280, 130, 380, 170}, this, kLabel);
    m_namesLabel.SetFont(&m_font, FALSE);
    m_showNamesButton.Create("Zeige Auswahl", kChild | BS_PUSHBUTTON | WS_TABSTOP, RECT{280, 180, 380, 200},
                             this, 311);
    m_showNamesButton.SetFont(&m_font, FALSE);

    m_datePicker.Create(kChild | WS_TABSTOP | DTS_SHORTDATEFORMAT, RECT{280, 210, 380, 230}, this, 312);
    m_calendar.Create(kChild | WS_TABSTOP, RECT{280, 240, 500, 360}, this, 313);

    m_daysLabel.Create("---", kChild | SS_SUNKEN | WS_TABSTOP, RECT{280, 370, 380, 390}, this, kLabel);
    m_daysLabel.SetFont(&m_font, FALSE);
    m_showDaysButton.Create("Zeige Tage", kChild | BS_PUSHBUTTON | WS_TABSTOP, RECT{280, 400, 380, 420}, this,
                            314);
    m_showDaysButton.SetFont(&m_font, FALSE);

    m_closeButton.Create("Schlie\337en", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{400, 10, 500, 30}, this,
                         400);
    m_closeButton.SetFont(&m_font, FALSE);
    // Taken last, after every control exists, so the close button starts with the keyboard focus.
    m_closeButton.SetFocus();
}

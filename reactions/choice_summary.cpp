// The tri-state box steps through its states on every click, and the left
// "Zeige Auswahl" sums up both boxes and the chosen animal.
#include "window/test_frame.h"

// A three-state box does not move itself; its parent decides the next state.
void CTestFrame::OnTriStateClicked() {
    switch (m_triStateCheck.GetCheck()) {
        case BST_UNCHECKED:
            m_triStateCheck.SetCheck(BST_CHECKED);
            break;
        case BST_CHECKED:
            m_triStateCheck.SetCheck(BST_INDETERMINATE);
            break;
        case BST_INDETERMINATE:
            m_triStateCheck.SetCheck(BST_UNCHECKED);
            break;
        default:
            break;
    }
}

void CTestFrame::OnShowChoice() {
    CString text = "Auswahl: ";
    text += m_triStateCheck.GetCheck() == BST_CHECKED ? "Salz " : " ";
    text += m_autoCheck.GetCheck() == BST_CHECKED ? "Zucker " : " ";
    switch (GetCheckedRadioButton(201, 203)) {
        case 201:
            text += "Ameisen";
            break;
        case 202:
            text += "B\344ren";  // Bären, in cp1252
            break;
        case 203:
            text += "Zebras";
            break;
        default:
            break;
    }
    m_choiceLabel.SetWindowText(text);
}

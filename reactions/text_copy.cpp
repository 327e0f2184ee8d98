#include "window/test_frame.h"

// "Zeige Text" copies the editable field into the read-only one, line breaks
// and all.
void CTestFrame::OnShowText() {
    CString text;
    m_sourceEdit.GetWindowText(text);
    m_targetEdit.SetWindowText(text);
}

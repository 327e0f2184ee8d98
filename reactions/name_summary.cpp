#include "window/test_frame.h"

namespace {

constexpr int kMaxSelected = 10;

}  // namespace

// The right "Zeige Auswahl": the chosen combo name, then the selected list
// names in the list's own order.
void CTestFrame::OnShowNames() {
    CString result;
    m_nameCombo.GetLBText(m_nameCombo.GetCurSel(), result);

    int selected[kMaxSelected] = {};
    m_nameList.GetSelItems(kMaxSelected, selected);
    int count = m_nameList.GetSelCount();
    if (count > kMaxSelected) count = kMaxSelected;

    CString names[kMaxSelected];
    for (int i = 0; i < count; ++i) m_nameList.GetText(selected[i], names[i]);
    for (int i = 0; i < count; ++i) {
        result += " ";
        result += names[i];
    }
    m_namesLabel.SetWindowText(result);
}

/*
 * CTestFrame holds one member per control of the gallery, each created in CreateControls and
 * living as long as the frame, plus a font the text controls share. Its message map ties painting,
 * horizontal scrolling and button clicks to the protected handlers.
 */
#pragma once

#include "platform/framework/afxcmn.h"

class CTestFrame : public CFrameWnd {
public:
    CTestFrame();
    ~CTestFrame() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    /* Run once from the constructor, after the frame window exists, because every control needs it
       as parent. */
    void CreateControls();

    void OnPaint();
    void OnHScroll(UINT code, UINT thumbPosition, CWnd* control);
    void OnTriStateClicked();
    void OnShowChoice();
    void OnShowText();
    void OnShowNames();
    void OnShowDays();
    void OnCloseClicked();

    CFont m_font;
    CStatic m_wrapLabel;
    CStatic m_noWrapLabel;
    CButton m_disabledButton;
    CButton m_triStateCheck;
    CButton m_autoCheck;
    CButton m_optionsGroup;
    CButton m_antsRadio;
    CButton m_bearsRadio;
    CButton m_zebrasRadio;
    CButton m_showChoiceButton;
    CStatic m_choiceLabel;
    CEdit m_sourceEdit;
    CEdit m_targetEdit;
    CButton m_showTextButton;
    CEdit m_numberEdit;
    CSpinButtonCtrl m_spin;
    CStatic m_positionLabel;
    CSliderCtrl m_sliderA;
    CSliderCtrl m_sliderB;
    CScrollBar m_scrollBar;
    CComboBox m_nameCombo;
    CListBox m_nameList;
    CStatic m_namesLabel;
    CButton m_showNamesButton;
    CDateTimeCtrl m_datePicker;
    CMonthCalCtrl m_calendar;
    CStatic m_daysLabel;
    CButton m_showDaysButton;
    CButton m_closeButton;

    DECLARE_MESSAGE_MAP()
};

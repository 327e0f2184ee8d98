/*
 * Declares the application class, whose one global instance starts the program.
 */
#pragma once

#include "platform/framework/afxwin.h"

class CTestApp : public CWinApp {
public:
    ~CTestApp() override;
    BOOL InitInstance() override;
};

extern CTestApp theApp;

// The module's application object.
#pragma once

#include "ZynModuleApp.h"

class CZyd4GSMApp : public CZynWinApp {
public:
    CZyd4GSMApp();
    // Initialises the module's object module (it offers no classes of its own).
    bool InitInstance() override;
    // Terminates the object module.
    int ExitInstance() override;
};

extern CZyd4GSMApp theApp;
extern CZynAtlModule _Module;

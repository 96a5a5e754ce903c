#include "module/Zyd4GSMApp.h"

namespace {
// Values the object module is initialised with: structure size, version and
// version identifier of the object-module layout the module was built for.
struct ObjectModuleVersion {
    unsigned structSize;
    unsigned version;
    const char* versionId;
};
const ObjectModuleVersion kObjectModuleVersion = {132, 0x300, "{B62F5910-6528-11D1-9611-0000F81E0D0D}"};
}  // namespace

CZynAtlModule _Module;
CZyd4GSMApp theApp;

CZyd4GSMApp::CZyd4GSMApp() : CZynWinApp(nullptr) {}

bool CZyd4GSMApp::InitInstance() {
    // The object map is empty; the result is not examined.
    (void)_Module.Init(nullptr, this, &kObjectModuleVersion);
    return CZynWinApp::InitInstance();
}

int CZyd4GSMApp::ExitInstance() {
    _Module.Term();
    return CZynWinApp::ExitInstance();
}

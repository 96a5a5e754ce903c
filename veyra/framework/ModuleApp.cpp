#include "ZynModuleApp.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<CZynWinApp*>& Apps() {
    static std::vector<CZynWinApp*>* apps = new std::vector<CZynWinApp*>;  // never destroyed
    return *apps;
}
}  // namespace

CZynWinApp::CZynWinApp(const char* appName) : m_AppName(appName ? appName : "") { Apps().push_back(this); }

CZynWinApp::~CZynWinApp() {
    auto& apps = Apps();
    apps.erase(std::remove(apps.begin(), apps.end(), this), apps.end());
}

bool CZynWinApp::InitInstance() { return true; }

int CZynWinApp::ExitInstance() { return 0; }

int32_t CZynAtlModule::Init(const void*, void*, const void*) {
    m_Initialised = true;
    return 0;
}

void CZynAtlModule::Term() { m_Initialised = false; }

bool ZynStartModuleApps() {
    bool ok = true;
    for (CZynWinApp* app : Apps()) {
        if (app->m_Started) continue;
        if (app->InitInstance()) {
            app->m_Started = true;
        } else {
            app->ExitInstance();
            ok = false;
        }
    }
    return ok;
}

void ZynStopModuleApps() {
    auto& apps = Apps();
    for (auto it = apps.rbegin(); it != apps.rend(); ++it) {
        if (!(*it)->m_Started) continue;
        (*it)->ExitInstance();
        (*it)->m_Started = false;
    }
}

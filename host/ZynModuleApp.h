// The application object of a module, and the host calls that start and stop it.
//
// A module constructs one application object while it loads; the object
// registers itself with the host. After the module's static initialisers
// have run, the host runs InitInstance; before it unloads, ExitInstance.
#pragma once

#include <cstdint>
#include <string>

class CZynWinApp {
public:
    explicit CZynWinApp(const char* appName = nullptr);
    virtual ~CZynWinApp();
    CZynWinApp(const CZynWinApp&) = delete;
    CZynWinApp& operator=(const CZynWinApp&) = delete;

    virtual bool InitInstance();
    virtual int ExitInstance();

    const std::string& GetAppName() const { return m_AppName; }
    bool IsStarted() const { return m_Started; }

private:
    friend bool ZynStartModuleApps();
    friend void ZynStopModuleApps();
    std::string m_AppName;
    bool m_Started = false;
};

// The module's object module: offers no classes of its own.
class CZynAtlModule {
public:
    // objectMap may be null (an empty map); the result is 0.
    int32_t Init(const void* objectMap, void* instance, const void* libraryId);
    void Term();
    bool IsInitialised() const { return m_Initialised; }

private:
    bool m_Initialised = false;
};

// Runs InitInstance of every application object not yet started; false when one answers false
// (that one is then stopped with ExitInstance).
bool ZynStartModuleApps();
// Runs ExitInstance of every started application object.
void ZynStopModuleApps();

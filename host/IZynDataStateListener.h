// Components that watch a stream's data state during a load.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ZynTypes.h"

class IZynDataState;
class IZyaObjectPropertiesConnectedAccessor;

struct DiscriminatorInfo {
    ZynAttrId m_DiscriminatorId = 0;
    std::string m_Name;
};

// What a listener needs for a stream: whether it takes part and which attributes.
struct ListenerRequirements {
    std::set<ZynAttrId> m_RequiredAttributes;
    bool m_Active = false;
    std::map<ZynAttrId, DiscriminatorInfo> m_Discriminators;
};

class IZynDataStateListener {
public:
    virtual IZynDataStateListener* Clone() const = 0;
    virtual ~IZynDataStateListener() = default;
    // Called when the stream begins; false when the listener cannot start.
    virtual bool OnBegin(IZynDataState* ds) = 0;
    // Called after each message of the stream has been decoded.
    virtual void OnNewData(IZynDataState* ds) = 0;
    // Called after the stream's last message.
    virtual int32_t OnEnd(IZynDataState* ds) = 0;
    // Whether the listener takes part for a stream (m_Active) and what it needs.
    virtual const ListenerRequirements* GetRequirements(IZynDataState* ds) = 0;
    virtual void OnAfterLastMessage(IZynDataState*) {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual int32_t GetLoadPerfInfoToXML(std::string&) { return 0; }

    void SetFactoryInfo(const char* className, int64_t type, uint32_t compileDate, bool flag);
    const std::string& GetFactoryClassName() const { return m_FactoryClassName; }
    int64_t GetFactoryType() const { return m_FactoryType; }
    uint32_t GetFactoryCompileDate() const { return m_FactoryCompileDate; }
    bool GetFactoryFlag() const { return m_FactoryFlag; }

protected:
    IZyaObjectPropertiesConnectedAccessor* m_pObjectProperties = nullptr;
    friend class CListenerFactory;

private:
    std::string m_FactoryClassName;
    int64_t m_FactoryType = 0;
    uint32_t m_FactoryCompileDate = 0;
    bool m_FactoryFlag = false;
};

// The host's listener factory: prototypes from which working instances are cloned.
class CListenerFactory {
public:
    // Takes a prototype; the factory keeps it for the life of the process.
    void AddToFactory(IZynDataStateListener* prototype);
    const std::vector<IZynDataStateListener*>& GetPrototypes() const { return m_Prototypes; }
    // A working instance of prototype n, with the settings accessor set.
    std::unique_ptr<IZynDataStateListener> CreateInstance(size_t n) const;

private:
    std::vector<IZynDataStateListener*> m_Prototypes;
};

CListenerFactory& GetListenerFactory();

// "Mmm dd yyyy" (the compiler's date text) as yyyymmdd; 0 for an empty or bad text.
uint32_t zyYlmConvertCompileDateToDWord(const char* compileDate);

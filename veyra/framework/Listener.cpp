#include <cstdio>
#include <cstring>

#include "IZyaObjectProperties.h"
#include "IZynDataStateListener.h"

void IZynDataStateListener::SetFactoryInfo(const char* className, int64_t type, uint32_t compileDate, bool flag) {
    m_FactoryClassName = className ? className : "";
    m_FactoryType = type;
    m_FactoryCompileDate = compileDate;
    m_FactoryFlag = flag;
}

void CListenerFactory::AddToFactory(IZynDataStateListener* prototype) {
    if (prototype) m_Prototypes.push_back(prototype);
}

std::unique_ptr<IZynDataStateListener> CListenerFactory::CreateInstance(size_t n) const {
    if (n >= m_Prototypes.size()) return nullptr;
    std::unique_ptr<IZynDataStateListener> l(m_Prototypes[n]->Clone());
    if (l) l->m_pObjectProperties = GetObjectProperties();
    return l;
}

CListenerFactory& GetListenerFactory() {
    static CListenerFactory* factory = new CListenerFactory;  // never destroyed
    return *factory;
}

uint32_t zyYlmConvertCompileDateToDWord(const char* compileDate) {
    if (!compileDate || !*compileDate) return 0;
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char mon[4] = {0};
    int day = 0, year = 0;
    if (std::sscanf(compileDate, "%3s %d %d", mon, &day, &year) != 3) return 0;
    for (int m = 0; m < 12; ++m) {
        if (std::strcmp(mon, kMonths[m]) == 0) {
            if (day < 1 || day > 31 || year < 1900 || year > 9999) return 0;
            return static_cast<uint32_t>(year * 10000 + (m + 1) * 100 + day);
        }
    }
    return 0;
}

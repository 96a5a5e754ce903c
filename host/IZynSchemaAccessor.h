// The host's attribute schema: attribute names, identifiers and value types.
#pragma once

#include <cstdint>
#include <string>

#include "ZynRetVal.h"
#include "ZynTypes.h"

struct CZynSchemaEntry {
    ZynAttrId m_Id = 0;
    std::string m_Name;        // schema name, such as "ATTR_ID_GSM_SERVRXLEVFULL"
    std::string m_ShortName;   // short display name, such as "ServRxLevFull" (may be empty)
    int16_t m_ValueType = ZYN_VT_INT32;
    bool m_IsArray = false;
    bool m_Dynamic = false;    // added at run time, not in the host's table
    bool IsAnArray() const { return m_IsArray; }
};

class IZynSchemaAccessor {
public:
    virtual ~IZynSchemaAccessor() = default;
    // Identifier of an attribute name. A name the schema does not hold gets a
    // stable identifier of its own on first request (and a warning in the host log).
    virtual ZynAttrId GetAttributeId(const char* name) const = 0;
    // True when the schema holds the name (a name first seen at run time included).
    virtual bool AttributeExists(const char* name) const = 0;
    // Entry of an identifier or a name, or null.
    virtual const CZynSchemaEntry* GetSchemaEntry(ZynAttrId id) const = 0;
    virtual const CZynSchemaEntry* FindEntry(const char* name) const = 0;
    virtual const CZynSchemaEntry* FindByShortName(const char* shortName) const = 0;
    // Adds (or finds) a dynamic attribute and gives its identifier.
    virtual ZynAttrId AddDynamicAttribute(const char* name, int16_t valueType, bool isArray) const = 0;
};

class IZynSchemaAccessor2 : public IZynSchemaAccessor {
public:
    // Name of an identifier, or the empty text.
    virtual std::string GetAttributeName(ZynAttrId id) const = 0;
    virtual size_t GetNumEntries() const = 0;
};

// The host's schema accessor; valid from before the first module initialiser.
IZynSchemaAccessor2* GetSchemaDefsDynamic();

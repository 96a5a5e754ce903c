// Code-to-name tables of the protocol libraries.
#pragma once

#include <cstddef>

namespace veyra::proto {

struct Name {
    int m_Code;
    const char* m_Text;
};

// The name of a code, or null when the table lacks it.
template <size_t N>
const char* Find(const Name (&table)[N], int code) {
    for (const Name& n : table)
        if (n.m_Code == code) return n.m_Text;
    return nullptr;
}

}  // namespace veyra::proto

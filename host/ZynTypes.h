// Basic types, result codes and constants of the host framework.
#pragma once

#include <cstddef>
#include <cstdint>

// Result of every operation that the host calls.
typedef int32_t ZysRetc;

enum : int32_t {
    ZYS_OK = 0,                    // handled / success
    ZYS_NO_MORE_MESSAGES = 1,      // no further message
    ZYS_NOT_HANDLED = 2,           // record kind not handled by this handler
    ZYS_SKIP = 221,                // skip this line or record
    ZYS_END_OR_LENGTH = 307,       // a read ran past the end of the data
    ZYS_CANNOT_OPEN = 1001,        // file cannot be opened or is shorter than its header
    ZYS_NO_HEADER = 1002,          // file header missing or unreadable
    ZYS_NO_STREAM = 1003,          // no stream found or created
    ZYS_NOT_THIS_FORMAT = 1004,    // not this format, or a bad record
    ZYS_STREAM_NOT_CREATED = 1008, // the stream object was not created
    ZYS_NO_DATA = 1100,            // the item holds no data
    ZYS_HEX_STATE_1 = 1101,
    ZYS_HEX_STATE_2 = 1102,
    ZYS_HEX_STATE_3 = 1103,
    ZYS_CANCELLED = 1200,          // load cancelled by the user
    ZYS_DECODE_AGAIN = 1201,       // decode this message again in a new slot
    ZYS_VALUE_NOT_HELD = 6002      // data state: no value held
};

// Attribute identifiers, element indexes and data-state times.
typedef int32_t ZynAttrId;
typedef int32_t ZynAttrIndex;
typedef int32_t ZynTime;

// Time argument of the data state that stands for the message being decoded.
constexpr ZynTime ZYN_TIME_CURRENT = 0x7fffffff;
// Time argument of the data state that addresses the stream-level store.
constexpr ZynTime ZYN_TIME_STREAM = 0;

// Line end of every text the module builds.
extern const char* const ConstCRLFStr;

// Position value that means "no position".
constexpr double ZYN_NO_POSITION = -10000.0;

// Message class preset before decoding: "Other Message Types".
constexpr int32_t ZYN_MSGCLASS_OTHER = 167;

// printf-style format checking for the text helpers.
#if defined(__GNUC__)
#define ZYN_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define ZYN_PRINTF(fmtIndex, firstArg)
#endif

// Pieces of the text-log readers that other readers and segment tables share.
#pragma once

#include <cstdint>

#include "CDataFile.h"
#include "CZynGenericHsMessage.h"
#include "ZynTypes.h"

class CZynFrameSegment;

// Reader Init that prepares the data file (opening it and running its
// ReadFileInfo) and then reads the whole file at once. A non-zero result of
// the preparation is returned and nothing is read.
ZysRetc InitThenProcessFile(CDataFile& dataFile, const char* path, const char* options);

// Segment-row condition: true while bits of the message remain after the bit
// position (message length in bytes x 8 > position, compared signed).
bool SegmentBitsRemain(int32_t bitPosition, const CZynFrameSegment* segment, const CZynGenericHsMessage& msg);

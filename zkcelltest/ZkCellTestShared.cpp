#include "zkcelltest/ZkCellTestShared.h"

ZysRetc InitThenProcessFile(CDataFile& dataFile, const char* path, const char* options) {
    ZysRetc r = dataFile.DataFileInit(path, options);
    if (r != ZYS_OK) return r;
    return dataFile.ProcessFile(true);
}

bool SegmentBitsRemain(int32_t bitPosition, const CZynFrameSegment*, const CZynGenericHsMessage& msg) {
    return static_cast<int64_t>(msg.GetMsgLen()) * 8 > static_cast<int64_t>(bitPosition);
}

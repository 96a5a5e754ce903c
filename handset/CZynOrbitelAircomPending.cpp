// Temporary weak definitions of the Aircom record decoders: definitions replaced by CZynOrbitelAircom.cpp.
#include "handset/CZynDecodeHsGSMOrbitel.h"

__attribute__((weak)) void CZynDecodeHsGSMOrbitel::DecodeAircomDedicated(const COrbitelRecord& r) {
    r.m_Exp.m_MsgClass = 2;
    if (r.m_Exp.m_WantTitle) r.m_Exp.m_Title = "Aircom Dedicated";
}
__attribute__((weak)) void CZynDecodeHsGSMOrbitel::DecodeAircomIdle(const COrbitelRecord& r) {
    r.m_Exp.m_MsgClass = 1;
    if (r.m_Exp.m_WantTitle) r.m_Exp.m_Title = "Aircom Idle";
}
__attribute__((weak)) void CZynDecodeHsGSMOrbitel::DecodeAircomCellInfo(const COrbitelRecord& r) {
    r.m_Exp.m_MsgClass = 56;
}
__attribute__((weak)) void CZynDecodeHsGSMOrbitel::DecodeAircomRFScan(const COrbitelRecord& r) {
    r.m_Exp.m_MsgClass = 295;
    if (r.m_Exp.m_WantTitle || r.m_Exp.m_WantDetail) r.m_Exp.m_Title = "Aircom RF Scan";
}

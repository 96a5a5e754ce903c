#include "zkcelltest/CZynDecodeHsMultiTechZKCellTest.h"

#include <cstring>
#include <vector>

#include "DataFile/GSM/ZkCellTestLineFields.h"
#include "attributes/ZydSharedAttributes.h"
#include "module/ZydRegistration.h"

using namespace zkcelltest;

namespace {

struct KindRow {
    const char* code;  // with its comma
    int16_t kind;
};

// First match wins; each code is compared with its comma.
const KindRow kKinds[] = {
    {"SS,", 2},   {"MK,", 3},   {"GP,", 4},   {"CN,", 5},   {"CA,", 6},   {"CB,", 7},   {"VA,", 8},
    {"VB,", 9},   {"PH,", 12},  {"PE,", 14},  {"IA,", 10},  {"IB,", 11},  {"ID,", 16},  {"NB,", 17},
    {"MR,", 18},  {"PC,", 19},  {"PS,", 20},  {"IPA,", 21}, {"IPB,", 22}, {"IPC,", 23}, {"IPD,", 24},
    {"IPE,", 25}, {"IPF,", 26}, {"SCA,", 27}, {"SCB,", 28}, {"SPA,", 29}, {"SPB,", 30}, {"SPC,", 31},
    {"SPD,", 32}, {"SPE,", 33}, {"SPF,", 34}, {"HO,", 35},  {"HC,", 36},  {"MC,", 37},  {"AL,", 38},
};

struct RenderRow {
    int16_t kind;
    const char* title;
    int32_t msgClass;
};

const RenderRow kRenderers[] = {
    {2, "System Mode", 111},
    {3, "Marker", 106},
    {4, "GPS Data", 101},
    {5, "Select Ch. Data", 110},
    {6, "Control Ch. Coverage: System A", 99},
    {7, "Control Ch. Coverage: System B", 100},
    {8, "Voice Ch. Coverage: System A", 102},
    {9, "Voice Ch. Coverage: System B", 103},
    {10, "Interference: System A", 104},
    {11, "Interference: System B", 105},
    {12, "Voice Ch. Info.", 107},
    {14, "Call Ended", 109},
};

const RenderRow* FindRenderer(int16_t kind) {
    for (const RenderRow& r : kRenderers)
        if (r.kind == kind) return &r;
    return nullptr;
}

const CZynDeviceMsgClassInfo kClasses[] = {
    {"Ctrl Ch.A Coverage", 99, 1, 0, 0, "", -1, 0},        {"Ctrl Ch.B Coverage", 100, 1, 0x8000, 0, "", -1, 0},
    {"Ctrl Ch. Info", 108, 1, 0x800000, 0, "", -1, 0},     {"End of Call", 109, 1, 0x808000, 0, "", -1, 0},
    {"GPS Data", 101, 1, 0, 0, "", -1, 0},                 {"Interference A", 104, 1, 0x8000, 0, "", -1, 0},
    {"Interference B", 105, 1, 0x800000, 0, "", -1, 0},    {"Marker", 106, 1, 0x808000, 0, "", -1, 0},
    {"Select Ch. Data", 110, 1, 0, 0, "", -1, 0},          {"System Mode", 111, 1, 0x8000, 0, "", -1, 0},
    {"Voice Ch.A Coverage", 102, 1, 0x800000, 0, "", -1, 0}, {"Voice Ch.B Coverage", 103, 1, 0x808000, 0, "", -1, 0},
    {"Voice Ch. Info", 107, 1, 0x8000, 0, "", -1, 0},      {"Others", 167, 1, 0, 0, "", -1, 0},
};

// Transmit power (dBm) of an analogue power level.
double TxPowerOfLevel(int level) {
    static const double kDbm[8] = {35.0, 32.0, 28.0, 24.0, 20.0, 16.0, 12.0, 8.0};
    const int low = level & 0xFF;
    return low < 8 ? kDbm[low] : 0.0;
}

// The magnitude an RSSI field holds, as the (negative) level.
int NegatedInt(int32_t v) { return v == INT32_MIN ? INT32_MAX : -v; }

// Separators of a line for field access: the commas before the last
// character, then the last character itself.
void FindSeparators(std::string_view line, std::vector<uint32_t>& seps, int& commas) {
    seps.clear();
    commas = 0;
    if (line.empty()) return;
    const size_t last = line.size() - 1;
    for (size_t i = 0; i < last; ++i)
        if (line[i] == ',') {
            seps.push_back(static_cast<uint32_t>(i));
            ++commas;
        }
    if (line[last] == ',') ++commas;
    seps.push_back(static_cast<uint32_t>(last));
}

// Field n over the separators; false when the line has no such field.
bool FieldView(std::string_view line, const std::vector<uint32_t>& seps, int n, std::string_view& field) {
    if (n < 0 || static_cast<size_t>(n) >= seps.size()) return false;
    const size_t begin = n == 0 ? 0 : seps[static_cast<size_t>(n) - 1] + 1;
    const size_t end = seps[static_cast<size_t>(n)] + 1 == line.size() ? line.size() : seps[static_cast<size_t>(n)];
    field = line.substr(begin, end - begin);
    return true;
}

std::string FieldText(std::string_view line, const std::vector<uint32_t>& seps, int n) {
    std::string_view f;
    if (!FieldView(line, seps, n, f)) return std::string();
    if (f.empty()) return "n/a";
    return std::string(f);
}

}  // namespace

// One record being decoded: the line, its separators, and where the results go.
struct CZynDecodeHsMultiTechZKCellTest::Record {
    std::string_view line;
    std::vector<uint32_t> seps;
    int commas = 0;
    IZynDataState* ds = nullptr;
    bool write = false;  // a data state that takes values
    CZynExpandedMessage& exp;
    bool detail = false;

    Record(std::string_view l, IZynDataState* d, CZynExpandedMessage& e) : line(l), ds(d), exp(e) {
        FindSeparators(line, seps, commas);
        write = ds && !ds->IsReadOnly();
        detail = exp.m_WantDetail;
    }
    std::string Text(int n) const { return FieldText(line, seps, n); }
    std::string_view View(int n) const {
        std::string_view f;
        return FieldView(line, seps, n, f) ? f : std::string_view();
    }
    int Int(int n) const { return ZkAtoi(View(n)); }
    double Double(int n) const { return ZkAtof(View(n)); }
    int Rssi(int n) const { return NegatedInt(ZkAtoi(View(n))); }
    int DataFields() const { return commas - 3; }
    // The number of whole groups of size fields among the data fields.
    int Groups(int size) const {
        const int n = DataFields() / size;
        return n > 0 ? n : 0;
    }
};

CZynDecodeHsMultiTechZKCellTest::CZynDecodeHsMultiTechZKCellTest(const CZynDeviceTypeInfo& info)
    : CZynDecodeHsMultiTech(info) {}

CZynDecodeHsMultiTechZKCellTest::~CZynDecodeHsMultiTechZKCellTest() = default;

int16_t CZynDecodeHsMultiTechZKCellTest::ClassifyRecord(std::string_view line) {
    for (const KindRow& k : kKinds)
        if (ZkStartsWith(line, k.code)) return k.kind;
    return kOther;
}

std::string CZynDecodeHsMultiTechZKCellTest::GetCommaField(std::string_view line, int n) {
    std::vector<uint32_t> seps;
    int commas;
    FindSeparators(line, seps, commas);
    return FieldText(line, seps, n);
}

int CZynDecodeHsMultiTechZKCellTest::CountFieldsAfter(std::string_view line, int k) {
    int commas = 0;
    for (char c : line)
        if (c == ',') ++commas;
    return commas - k;
}

void CZynDecodeHsMultiTechZKCellTest::GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) {
    CZynDecodeDevice::GetSupportedMsgClassInfo(classes);
    AddSupportedMsgClassInfo(classes, kClasses, static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0])));
}

ZysRetc CZynDecodeHsMultiTechZKCellTest::DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                      CZynExpandedMessage& exp, IZydCellRefs_Search* cells) {
    if (CZynDecodeDevice::DecodeMessage(msg, ds, exp, cells) == ZYS_OK) return ZYS_OK;
    // The record is the text up to its NUL, within the message.
    const char* text = msg.GetText();
    const std::string_view line(text, strnlen(text, msg.GetMsgLen()));
    if (exp.m_WantRaw) exp.m_Raw.assign(line);
    if (msg.GetMsgLen() == 0) return ZYS_OK;

    const int16_t kind = ClassifyRecord(line);
    Record r(line, ds, exp);
    const RenderRow* render = FindRenderer(kind);
    if (render && (exp.m_WantTitle || exp.m_WantDetail)) exp.m_Title = render->title;
    switch (kind) {
        case kSystemMode: DecodeSystemMode(r); break;
        case kMarker: DecodeMarker(r); break;
        case kGpsData: DecodeGpsData(r); break;
        case kSelectChannel: DecodeSelectChannelData(r); break;
        case kCtrlCoverageA: DecodeControlChannelCoverage(r, false); break;
        case kCtrlCoverageB: DecodeControlChannelCoverage(r, true); break;
        case kVoiceCoverageA: DecodeVoiceChannelCoverage(r, false); break;
        case kVoiceCoverageB: DecodeVoiceChannelCoverage(r, true); break;
        case kInterferenceA: DecodeInterference(r, false); break;
        case kInterferenceB: DecodeInterference(r, true); break;
        case kVoiceChannelInfo: DecodeVoiceChannelInfo(r); break;
        case kCallEnded: DecodeCallEnded(r); break;
        default:
            if (exp.m_WantTitle || exp.m_WantDetail) exp.m_Title = zyFormat("MsgTypeCode: %d", static_cast<int>(kind));
            break;
    }
    exp.m_MsgClass = render ? render->msgClass : ZYN_MSGCLASS_OTHER;
    if (ds) {
        ds->SetIntValue(ATTR_ID_MSG_GROUP, 0);
        ds->SetUShortValue(ATTR_ID_MSG_CODE, static_cast<uint16_t>(kind));
    }
    return ZYS_OK;
}

void CZynDecodeHsMultiTechZKCellTest::DecodeSystemMode(Record& r) {
    if (!r.detail) return;
    const int n = r.DataFields();
    for (int i = 0; i < n; ++i)
        r.exp.AppendDetail(i == 0 ? "X: %s" : ", %s", r.Text(4 + i).c_str());
}

void CZynDecodeHsMultiTechZKCellTest::DecodeMarker(Record& r) {
    if (r.detail) r.exp.AppendDetail("Marker Number: %d\r\n", r.Int(4));
}

void CZynDecodeHsMultiTechZKCellTest::DecodeGpsData(Record& r) {
    // Latitude DDMM.MMM, longitude DDDMM.MMM: the last six characters are the minutes.
    const std::string_view latText = r.View(4), lonText = r.View(6);
    const size_t latMin = latText.size() > 6 ? latText.size() - 6 : 0;
    const size_t lonMin = lonText.size() > 6 ? lonText.size() - 6 : 0;
    double lat = ZkAtof(latText.substr(0, 2)) + ZkAtof(latText.substr(latMin)) / 60.0;
    double lon = ZkAtof(lonText.substr(0, lonMin)) + ZkAtof(lonText.substr(lonMin)) / 60.0;
    const std::string ns = r.Text(5), ew = r.Text(7);
    if (ns == "S") lat = -lat;
    if (ew == "W") lon = -lon;
    const int satellites = r.Int(8);
    const double pdop = r.Double(9), heading = r.Double(10), speed = r.Double(11);
    r.exp.SetLocation(lon, lat, 100);
    if (r.write) {
        r.ds->SetDoubleValue(ATTR_ID_LOCATION_SPEED_KPH, speed);
        r.ds->SetDoubleValue(ATTR_ID_LOCATION_HEADING, heading);
        r.ds->SetByteValue(ATTR_ID_LOCATION_NUM_SAT, static_cast<uint8_t>(satellites));
    }
    if (r.detail) {
        r.exp.AppendDetail("Latitude: %f%s, Longitude: %f%s, Heading: %.2f (deg), Speed: %.2f (km/h)\r\n", lat,
                           ns.c_str(), lon, ew.c_str(), heading, speed);
        r.exp.AppendDetail("Number of Satellite(s): %d, PDOP: %.1f\r\n", satellites, pdop);
    }
}

void CZynDecodeHsMultiTechZKCellTest::DecodeSelectChannelData(Record& r) {
    if (!r.detail) return;
    r.exp.AppendDetail("Chan\tRSSI (dBm)\tSAT\tDCC\r\n");
    const int groups = r.Groups(4);
    for (int j = 0; j < groups; ++j) {
        const int f = 4 + 4 * j;
        r.exp.AppendDetail("%d\t%d\t\t%d\t%d\r\n", r.Int(f), r.Rssi(f + 1), r.Int(f + 2), r.Int(f + 3));
    }
}

void CZynDecodeHsMultiTechZKCellTest::DecodeControlChannelCoverage(Record& r, bool systemB) {
    const ZynAttrId chan = systemB ? ATTR_ID_ZKSAM_CCB_CH_SET : ATTR_ID_ZKSAM_CCA_CH_SET;
    const ZynAttrId rssi = systemB ? ATTR_ID_ZKSAM_CCB_RSSI_SET : ATTR_ID_ZKSAM_CCA_RSSI_SET;
    const ZynAttrId dcc = systemB ? ATTR_ID_ZKSAM_CCB_DCC_SET : ATTR_ID_ZKSAM_CCA_DCC_SET;
    if (r.detail) r.exp.AppendDetail("Chan\tRSSI (dBm)\tDCC\r\n");
    const int groups = r.Groups(3);
    for (int j = 0; j < groups; ++j) {
        const int f = 4 + 3 * j;
        const int channel = r.Int(f), level = r.Rssi(f + 1), code = r.Int(f + 2);
        if (r.write) {
            r.ds->SetUShortValue(chan, static_cast<uint16_t>(channel), j);
            r.ds->SetDoubleValue(rssi, level, j);
            r.ds->SetByteValue(dcc, static_cast<uint8_t>(code), j);
        }
        if (r.detail) r.exp.AppendDetail("%d\t%d\t\t%d\r\n", channel, level, code);
    }
}

void CZynDecodeHsMultiTechZKCellTest::DecodeVoiceChannelCoverage(Record& r, bool systemB) {
    const ZynAttrId grp = systemB ? ATTR_ID_ZKSAM_VCB_GRP_SET : ATTR_ID_ZKSAM_VCA_GRP_SET;
    const ZynAttrId sat = systemB ? ATTR_ID_ZKSAM_VCB_SAT_SET : ATTR_ID_ZKSAM_VCA_SAT_SET;
    const ZynAttrId rssi = systemB ? ATTR_ID_ZKSAM_VCB_RSSI_SET : ATTR_ID_ZKSAM_VCA_RSSI_SET;
    const ZynAttrId sd = systemB ? ATTR_ID_ZKSAM_VCB_SD_SET : ATTR_ID_ZKSAM_VCA_SD_SET;
    const ZynAttrId num = systemB ? ATTR_ID_ZKSAM_VCB_NUM_CH_SET : ATTR_ID_ZKSAM_VCA_NUM_CH_SET;
    if (r.detail) r.exp.AppendDetail("Set\tName\tSAT\tRSSI (dBm)\tS.D.\tNumber of channnels\r\n");
    const int groups = r.Groups(6);
    for (int j = 0; j < groups; ++j) {
        const int f = 4 + 6 * j;
        const int set = r.Int(f), satValue = r.Int(f + 2), level = r.Rssi(f + 3), deviation = r.Int(f + 4),
                  channels = r.Int(f + 5);
        if (r.write) {
            r.ds->SetByteValue(grp, static_cast<uint8_t>(set), j);
            r.ds->SetByteValue(sat, static_cast<uint8_t>(satValue), j);
            r.ds->SetDoubleValue(rssi, level, j);
            r.ds->SetDoubleValue(sd, deviation, j);
            r.ds->SetByteValue(num, static_cast<uint8_t>(channels), j);
        }
        if (r.detail)
            r.exp.AppendDetail("%d\t%s\t%d\t%d\t\t%d\t%d\r\n", set, r.Text(f + 1).c_str(), satValue, level, deviation,
                               channels);
    }
}

void CZynDecodeHsMultiTechZKCellTest::DecodeInterference(Record& r, bool systemB) {
    // Each entry has twelve fields and the next entry follows it.
    constexpr int kEntryFields = 12;
    const int entries = r.Groups(kEntryFields);
    if (entries > 0 && r.write) {
        const ZynAttrId lu = systemB ? ATTR_ID_ZKSAM_IB_LU : ATTR_ID_ZKSAM_IA_LU;
        const ZynAttrId c2i = systemB ? ATTR_ID_ZKSAM_IB_C2I : ATTR_ID_ZKSAM_IA_C2I;
        const ZynAttrId chan = systemB ? ATTR_ID_ZKSAM_IB_CHAN : ATTR_ID_ZKSAM_IA_CHAN;
        const ZynAttrId rssi = systemB ? ATTR_ID_ZKSAM_IB_RSSI : ATTR_ID_ZKSAM_IA_RSSI;
        const ZynAttrId sat = systemB ? ATTR_ID_ZKSAM_IB_SAT : ATTR_ID_ZKSAM_IA_SAT;
        r.ds->SetByteValue(lu, r.Text(4) == "L" ? 0 : 1);
        r.ds->SetDoubleValue(c2i, r.Int(5));
        r.ds->SetUShortValue(chan, static_cast<uint16_t>(r.Int(13)));
        r.ds->SetDoubleValue(rssi, r.Rssi(14));
        r.ds->SetByteValue(sat, static_cast<uint8_t>(r.Int(15)));
    }
    if (!r.detail) return;
    r.exp.AppendDetail(
        "L/U\tC/I (dB)\tSet\tName\tChan\tRSSI (dBm)\tSAT\tiSet\tiName\tiChan\tiRSSI (dBm)\tiSAT\r\n");
    for (int i = 0; i < entries; ++i) {
        const int f = 4 + kEntryFields * i;
        const std::string luText = r.Text(f), name = r.Text(f + 3), iName = r.Text(f + 8);
        if (systemB)
            r.exp.AppendDetail("%s\t%d\t\t%d\t%s\t%d\t%d\t\t%d\t%d\t%s\t%d\t%d\t\t%d\r\n", luText.c_str(), r.Int(f + 1),
                               r.Int(f + 2), name.c_str(), r.Int(f + 4), r.Rssi(f + 5), r.Int(f + 6), r.Int(f + 7),
                               iName.c_str(), r.Int(f + 9), r.Rssi(f + 10), r.Int(f + 11));
        else
            r.exp.AppendDetail("%s\t%d \t\t%d\t%s\t%d\t%d\t\t%d\t%d\t%s\t%d\t%d\t\t%d\r\n", luText.c_str(),
                               r.Int(f + 1), r.Int(f + 2), name.c_str(), r.Int(f + 4), r.Rssi(f + 5), r.Int(f + 6),
                               r.Int(f + 7), iName.c_str(), r.Int(f + 9), r.Rssi(f + 10), r.Int(f + 11));
    }
}

void CZynDecodeHsMultiTechZKCellTest::DecodeVoiceChannelInfo(Record& r) {
    const int b = r.commas >= 19 ? 12 : 4;
    const int cell = r.Int(b), channel = r.Int(b + 2), level = r.Rssi(b + 6), power = r.Int(b + 7);
    const int origChannel = r.Int(b + 10), origDcc = r.Int(b + 11), origLevel = r.Rssi(b + 12), flag = r.Int(b + 13);
    const std::string cellName = r.Text(b + 1), ts = r.Text(b + 3), satText = r.Text(b + 4), dvcc = r.Text(b + 5),
                      ber = r.Text(b + 8), st = r.Text(b + 9);
    const double txPower = TxPowerOfLevel(power);
    if (r.write) {
        IZynDataState* ds = r.ds;
        ds->SetUShortValue(ATTR_ID_ANALOG_CHANNEL, static_cast<uint16_t>(channel));
        ds->SetDoubleValue(ATTR_ID_ANALOG_RSSI, level);
        if (!st.empty() && st != "n/a") {
            ds->SetByteValue(ATTR_ID_ANALOG_SIGNAL_TONE, static_cast<uint8_t>(ZkAtoi(st)));
            ds->SetByteValue(ATTR_ID_ANALOG_POWER_ATTEN, static_cast<uint8_t>(power));
            ds->SetDoubleValue(ATTR_ID_ANALOG_TX_POWER, txPower);
        }
        if (!ts.empty() && ts != "n/a") {
            ds->SetUShortValue(ATTR_ID_ZKSAM_DVCC, static_cast<uint16_t>(ZkAtoi(dvcc)));
            ds->SetDoubleValue(ATTR_ID_ZKSAM_BER, ZkAtof(ber));
        }
        // Call state: the channel mode as earlier messages left it (2: on a voice channel).
        ZynRetVal mode;
        const bool onVoice = ds->GetLastValue(mode, ATTR_ID_ANALOG_CHAN_MODE, 0, ZYN_TIME_CURRENT) == ZYS_OK &&
                             mode.IsHeld() && mode.IsNumeric() && mode.AsInt() == 2;
        if (!onVoice) ds->SetByteValue(ATTR_ID_ANALOG_IN_CALL, 1);
        ds->SetByteValue(ATTR_ID_ANALOG_CHAN_MODE, 2);
        if (onVoice) {
            ZynRetVal last;
            const bool held = ds->GetLastValue(last, ATTR_ID_ANALOG_CHANNEL, 0, ZYN_TIME_CURRENT) == ZYS_OK &&
                              last.IsHeld();
            if (!held || static_cast<uint16_t>(last.AsUInt()) != static_cast<uint16_t>(channel))
                ds->SetByteValue(ATTR_ID_ANALOG_HANDOFF, 1);
        }
    }
    if (r.detail) {
        r.exp.AppendDetail("Cell: %d, Cell Name: %s, Channel: %d, TS: %s,\r\n", cell, cellName.c_str(), channel,
                           ts.c_str());
        r.exp.AppendDetail(
            "SAT: %s, DVCC: %s, RSSI: %d dBm, Power Level: %d, Tx Power: %.1f dBm, BER: %s, ST: %s\r\n",
            satText.c_str(), dvcc.c_str(), level, power, txPower, ber.c_str(), st.c_str());
        r.exp.AppendDetail("Originating Control Ch: %d, DCC: %d, RSSI: %d dBm, Flag: %d\r\n", origChannel, origDcc,
                           origLevel, flag);
    }
}

void CZynDecodeHsMultiTechZKCellTest::DecodeCallEnded(Record& r) {
    const std::string text = r.Text(r.commas >= 7 ? 12 : 4);
    if (r.write) {
        r.ds->SetByteValue(ATTR_ID_ANALOG_CALL_RELEASED, 1);
        r.ds->SetByteValue(ATTR_ID_ANALOG_CHAN_MODE, 1);
    }
    if (r.detail) r.exp.AppendDetail("%s\r\n", text.c_str());
}

namespace {

ZYD_REGISTER_DEVICE_TYPE(RegisterZynDecodeHsMultiTechZKCellTest, 24, 0, 0, 0, 0x10002200, "ZKSAM", "ZKCellTest", 0,
                         ZydCreateDecodeDevice<CZynDecodeHsMultiTechZKCellTest>);

}  // namespace

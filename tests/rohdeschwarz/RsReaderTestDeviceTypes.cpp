// Test-only registration of the device types that the Rohde & Schwarz GSM,
// UMTS and LTE decoder owns, so that the reader's streams find their rows
// (stream-type flags, names) in the decode-device factory. The product
// registers them with its own decoder; here they decode with the common
// Rohde & Schwarz records only.
#include "module/ZydRegistration.h"
#include "rohdeschwarz/RsCommonTestDevice.h"

namespace {

const ZydDeviceTypeRow kRows[] = {
    {28, 0, 0, 0, 0x10000805ULL, "Aeg 902", "Aeg", 0},
    {1104, 0, 14, 0, 0x10200805ULL, "Sagem OT 96MGPRS", "Sagem OT 96MGPRS", 0},
    {1093, 0, 14, 0, 0x10000805ULL, "Sagem OT 35", "Sagem OT 35", 0},
    {1094, 0, 14, 0, 0x10000805ULL, "Sagem OT 75/2", "Sagem OT 75/2", 0},
    {1106, 0, 14, 0, 0x10000805ULL, "Sagem OT 75/1", "Sagem OT 75/1", 0},
    {1105, 0, 14, 0, 0x10000805ULL, "Sagem OT 76M", "Sagem OT 76M", 0},
    {1095, 0, 14, 0, 0x10000805ULL, "Sagem OT 160", "Sagem OT 160", 0},
    {1096, 0, 14, 0, 0x10200805ULL, "Sagem OT 190", "Sagem OT 190", 0},
    {1131, 0, 14, 0, 0x10200805ULL, "Sagem OT 290", "Sagem OT 290", 0},
    {1097, 0, 14, 0, 0x10000805ULL, "GSM Demodulator K7", "GSM Demodulator K7", 0},
    {1098, 0, 14, 0, 0x10000805ULL, "C/I Analyser", "C/I Analyser", 0},
    {1099, 0, 14, 0, 0x10000805ULL, "C/I Mobile", "C/I Mobile", 0},
    {1100, 0, 14, 0, 0x10000805ULL, "ESV", "ESV", 0},
    {1101, 0, 14, 0, 0x10000805ULL, "Sagem", "Sagem", 0},
    {1120, 0, 14, 0, 0x10200805ULL, "Nokia", "Rhode&Schwarz", 0},
    {1121, 0, 14, 0, 0x10000805ULL, "Motorola", "Rhode&Schwarz", 0},
    {1102, 0, 0, 0, 0x10000805ULL, "RSTM 900", "Rhode&Schwarz", 0},
    {1092, 0, 0, 0, 0x10000805ULL, "RSTM 1800", "Rhode&Schwarz", 0},
    {1103, 0, 0, 0, 0x10000800ULL, "RS ", "Rhode&Schwarz", 0},
    {1111, 0, 15, 0, 0x52000800ULL, "Qualcomm UMTS ", "Rhode&Schwarz", 0},
    {1112, 0, 15, 0, 0x52000800ULL, "Nokia UMTS ", "Rhode&Schwarz", 0},
    {1113, 0, 15, 0, 0x52000800ULL, "TM UMTS ", "Rhode&Schwarz", 0},
    {1110, 0, 15, 0, 0x10800800ULL, "Generic UMTS ", "Rhode&Schwarz", 0},
    {1130, 0, 0, 0, 0x14000800ULL, "DQA ", "Rhode&Schwarz", 0},
    {1122, 0, 15, 0, 0x52000800ULL, "Samsung UMTS", "Rhode&Schwarz", 0},
    {1123, 0, 15, 0, 0x10000801ULL, "Samsung GSM", "Rhode&Schwarz", 0},
    {1132, 0, 15, 0, 0x10800800ULL, "R&S UMTS Scanner", "Rhode&Schwarz", 0},
    {1108, 0, 14, 0, 0x10000805ULL, "Sagem OT 260", "Sagem OT 260", 0},
    {1134, 0, 0, 0, 0x10000000ULL, "SQA ", "Rhode&Schwarz", 0},
    {1144, 0, 22, 0, 0x400010000800ULL, "LTE Scanner ", "Rhode&Schwarz", 0},
    {1290, 0, 22, 0, 0x100200010000000ULL, "LTE Handset ", "Rhode&Schwarz", 0},
};

ZydDeviceTypeRegistrar g_RsReaderTestTypes(kRows, sizeof kRows / sizeof kRows[0],
                                           ZydCreateDecodeDevice<RsCommonTestDevice>);

}  // namespace

// Scan-table sorting and GSM channel numbering.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZydDecodeDeviceUtils.h"

namespace {

using namespace NZynDecodeDeviceUtils;

TEST(CWScanSort, StrongestFirstAndTiesKeepTheirOrder) {
    // index = original position, so the order among equal levels is visible.
    std::vector<CWScanMeasurementStruct> t = {
        {0, 10, 0, -80, 0}, {1, 11, 0, -60, 0}, {2, 12, 0, -80, 0}, {3, 13, 0, -140, 0},
        {4, 14, 0, -60, 0}, {5, 15, 0, -30, 0}, {6, 16, 0, -80, 0},
    };
    CWScanSortByRxLev(t.data(), static_cast<int32_t>(t.size()));
    const int32_t expectIndex[] = {5, 1, 4, 0, 2, 6, 3};
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].m_Index, expectIndex[i]) << i;
        EXPECT_EQ(t[i].m_Channel, 10 + expectIndex[i]) << i;  // whole entries move
    }
}

TEST(CWScanSort, SortsOnlyTheCountAndAcceptsEmpty) {
    std::vector<CWScanMeasurementStruct> t = {{0, 1, 0, -90, 0}, {1, 2, 0, -50, 0}, {2, 3, 0, -10, 0}};
    CWScanSortByRxLev(t.data(), 2);
    EXPECT_EQ(t[0].m_Index, 1);
    EXPECT_EQ(t[1].m_Index, 0);
    EXPECT_EQ(t[2].m_Index, 2);  // beyond the count: untouched
    CWScanSortByRxLev(t.data(), 0);
    CWScanSortByRxLev(t.data(), -5);
    CWScanSortByRxLev(nullptr, 3);
    EXPECT_EQ(t[0].m_Index, 1);
}

struct ChannelCase {
    int32_t arfcn;
    bool pcs;
    ZynGsmBand band;
    double downlink;
    double uplink;
};

const ChannelCase kChannels[] = {
    {0, false, ZYN_GSM_BAND_E900, 935.0, 890.0},
    {1, false, ZYN_GSM_BAND_P900, 935.2, 890.2},
    {124, false, ZYN_GSM_BAND_P900, 959.8, 914.8},
    {975, false, ZYN_GSM_BAND_E900, 925.2, 880.2},
    {1023, false, ZYN_GSM_BAND_E900, 934.8, 889.8},
    {955, false, ZYN_GSM_BAND_R900, 921.2, 876.2},
    {940, false, ZYN_GSM_BAND_ER900, 918.2, 873.2},
    {128, false, ZYN_GSM_BAND_850, 869.2, 824.2},
    {251, false, ZYN_GSM_BAND_850, 893.8, 848.8},
    {512, false, ZYN_GSM_BAND_DCS1800, 1805.2, 1710.2},
    {885, false, ZYN_GSM_BAND_DCS1800, 1879.8, 1784.8},
    {512, true, ZYN_GSM_BAND_PCS1900, 1930.2, 1850.2},
    {810, true, ZYN_GSM_BAND_PCS1900, 1989.8, 1909.8},
    {811, true, ZYN_GSM_BAND_DCS1800, 1865.0, 1770.0},  // above the PCS channels: DCS still
    {259, false, ZYN_GSM_BAND_450, 460.6, 450.6},
    {306, false, ZYN_GSM_BAND_480, 489.0, 479.0},
    {438, false, ZYN_GSM_BAND_750, 777.2, 747.2},
};

TEST(GsmChannels, ChannelToFrequencyAndBand) {
    for (const ChannelCase& c : kChannels) {
        EXPECT_EQ(GsmChannelBand(c.arfcn, c.pcs), c.band) << c.arfcn;
        EXPECT_DOUBLE_EQ(GsmChannelToFrequency(c.arfcn, false, c.pcs), c.downlink) << c.arfcn;
        EXPECT_DOUBLE_EQ(GsmChannelToFrequency(c.arfcn, true, c.pcs), c.uplink) << c.arfcn;
    }
    for (int32_t bad : {-1, 125, 127, 252, 886, 939, 1024, 100000}) {
        EXPECT_EQ(GsmChannelBand(bad), ZYN_GSM_BAND_NONE) << bad;
        EXPECT_LT(GsmChannelToFrequency(bad), 0.0) << bad;
    }
    EXPECT_STREQ(GsmBandName(ZYN_GSM_BAND_E900), "E-GSM 900");
    EXPECT_STREQ(GsmBandName(ZYN_GSM_BAND_NONE), "");
}

TEST(GsmChannels, FrequencyToChannelRoundTrips) {
    for (const ChannelCase& c : kChannels) {
        // Downlink frequencies of GSM 900 and DCS 1800 are unambiguous in the
        // default order; those of GSM 850 and PCS 1900 in the americas order.
        const bool americas = c.band == ZYN_GSM_BAND_850 || c.band == ZYN_GSM_BAND_PCS1900;
        bool uplink = true;
        ZynGsmBand band = ZYN_GSM_BAND_NONE;
        EXPECT_EQ(GsmFrequencyToChannel(c.downlink, &uplink, &band, americas), c.arfcn) << c.downlink;
        EXPECT_FALSE(uplink) << c.downlink;
        EXPECT_EQ(band, c.band) << c.downlink;
    }
}

TEST(GsmChannels, FrequencyToChannelOverlapsRasterAndOutside) {
    struct Case {
        double mhz;
        bool americas;
        int32_t arfcn;
        bool uplink;
        ZynGsmBand band;
    };
    const Case cases[] = {
        {890.2, false, 1, true, ZYN_GSM_BAND_P900},
        {890.0, false, 0, true, ZYN_GSM_BAND_E900},
        {880.2, false, 975, true, ZYN_GSM_BAND_E900},   // E-GSM uplink before GSM 850 downlink
        {880.2, true, 183, false, ZYN_GSM_BAND_850},    // and the other way round
        {1850.2, false, 737, false, ZYN_GSM_BAND_DCS1800},
        {1850.2, true, 512, true, ZYN_GSM_BAND_PCS1900},
        {1710.2, false, 512, true, ZYN_GSM_BAND_DCS1800},
        {935.24, false, 1, false, ZYN_GSM_BAND_P900},   // within 100 kHz of the raster
        {2100.0, false, -1, false, ZYN_GSM_BAND_NONE},
        {0.0, false, -1, false, ZYN_GSM_BAND_NONE},
        {-935.2, false, -1, false, ZYN_GSM_BAND_NONE},
    };
    for (const Case& c : cases) {
        bool uplink = !c.uplink;
        ZynGsmBand band = ZYN_GSM_BAND_750;
        EXPECT_EQ(GsmFrequencyToChannel(c.mhz, &uplink, &band, c.americas), c.arfcn) << c.mhz;
        EXPECT_EQ(uplink, c.uplink) << c.mhz;
        EXPECT_EQ(band, c.band) << c.mhz;
    }
    EXPECT_EQ(GsmFrequencyToChannel(960.5), -1);
    EXPECT_EQ(GsmFrequencyToChannel(935.2), 1);  // the outputs are optional
}

}  // namespace

// Presence-mask readers and the offset-index search of the final file header.
#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <vector>

#include "CZynGenericHsMessage.h"
#include "builders/RohdeSchwarzBuilder.h"
#include "rohdeschwarz/RohdeSchwarzRecord.h"

namespace {

using B = RohdeSchwarzRecordBuilder;
using FB = RohdeSchwarzRecordBuilder::FieldBytes;
namespace rs = RohdeSchwarzRecord;

std::vector<uint8_t> Words(const std::vector<uint16_t>& words, size_t lead = 0) {
    std::vector<uint8_t> b(lead, 0xEE);
    for (uint16_t w : words) {
        b.push_back(static_cast<uint8_t>(w));
        b.push_back(static_cast<uint8_t>(w >> 8));
    }
    return b;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> v(static_cast<size_t>(to - from + 1));
    std::iota(v.begin(), v.end(), from);
    return v;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct MaskCase {
    const char* name;
    std::vector<uint16_t> words;
    std::vector<int> listFields;  // what the list form gives
    int listWords;                // words it reads
    std::vector<int> arrayFields; // what the array form gives with a limit of 75
    int arrayWords;
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class PresenceMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(PresenceMask, ListAndArrayForms) {
    const MaskCase& c = GetParam();
    const size_t lead = 10;  // the mask of a record that starts the message
    CZynGenericHsMessage msg;
    const auto bytes = Words(c.words, lead);
    msg.SetContent(bytes.data(), bytes.size());

    std::vector<int> list{99};  // the list form appends
    const int listEnd = rs::ReadFieldPresenceList(msg, static_cast<int>(lead), list);
    EXPECT_EQ(listEnd, static_cast<int>(lead) + 2 * c.listWords);
    EXPECT_EQ(list, Concat({99}, c.listFields));

    // Room for the limit plus one word more, and guard cells after it.
    int array[rs::kFieldPresenceRoom + 8];
    std::fill(std::begin(array), std::end(array), -7);
    int count = -1;
    const int arrayEnd =
        rs::ReadFieldPresenceArray(msg, static_cast<int>(lead), array, rs::kFieldPresenceMax, count);
    EXPECT_EQ(arrayEnd, static_cast<int>(lead) + 2 * c.arrayWords);
    ASSERT_EQ(count, static_cast<int>(c.arrayFields.size()));
    EXPECT_EQ(std::vector<int>(array, array + count), c.arrayFields);
    for (int i = rs::kFieldPresenceRoom; i < rs::kFieldPresenceRoom + 8; ++i) EXPECT_EQ(array[i], -7);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresenceMask,
    ::testing::Values(
        MaskCase{"TwoWords", {0x0003, 0x0002}, {1, 16}, 2, {1, 16}, 2},
        MaskCase{"StopsAtClearBitZero", {0x0002, 0xFFFF}, {1}, 1, {1}, 1},
        MaskCase{"EmptyWordsAddNothing", {0x0001, 0x0000, 0x0004}, {}, 2, {}, 2},
        MaskCase{"FiveWordsGive1To75", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFE}, Range(1, 75), 5, Range(1, 75), 5},
        // 74 numbers after five words: the limit is not reached, so the sixth
        // word is read whole and the array holds 89 numbers; the list goes on.
        MaskCase{"LimitTestedBetweenWords",
                 {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x7FFF, 0xFFFF, 0x0002},
                 Concat(Concat(Range(1, 74), Range(76, 90)), {91}), 7,
                 Concat(Range(1, 74), Range(76, 90)), 6},
        // Bit 0 set in the last word of the message: reading stops at the end.
        MaskCase{"MaskRunsOffTheMessage", {0x0003, 0x0005}, {1, 17}, 2, {1, 17}, 2}),
    [](const ::testing::TestParamInfo<MaskCase>& i) { return std::string(i.param.name); });

TEST(PresenceMaskBounds, ReadsOnlyWholeWordsInsideTheBuffer) {
    const std::vector<uint8_t> b = {0xFF, 0xFF, 0x03};  // one whole word, then one byte
    std::vector<int> list;
    EXPECT_EQ(rs::ReadFieldPresenceList(b.data(), b.size(), 0, list), 2);
    EXPECT_EQ(list, Range(1, 15));

    int array[rs::kFieldPresenceRoom];
    int count = -1;
    for (int pos : {-4, 3, 100}) {
        list.clear();
        EXPECT_EQ(rs::ReadFieldPresenceList(b.data(), b.size(), pos, list), pos);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(rs::ReadFieldPresenceArray(b.data(), b.size(), pos, array, 75, count), pos);
        EXPECT_EQ(count, 0);
    }
    // From pos 1 the last two bytes make one word.
    list.clear();
    EXPECT_EQ(rs::ReadFieldPresenceList(b.data(), b.size(), 1, list), 3);
}

TEST(PresenceMaskBounds, SmallLimitStopsAfterTheWordThatReachesIt) {
    const auto b = Words({0xFFFF, 0xFFFF});
    int array[1 + 14];
    int count = 0;
    EXPECT_EQ(rs::ReadFieldPresenceArray(b.data(), b.size(), 0, array, 1, count), 2);
    EXPECT_EQ(std::vector<int>(array, array + count), Range(1, 15));
    EXPECT_EQ(rs::ReadFieldPresenceArray(b.data(), b.size(), 0, array, 0, count), 2);  // taken as 1
    EXPECT_EQ(count, 15);
}

// A file header with the given fields and the index offsets in field 27.
std::vector<uint8_t> Header(std::vector<B::Field> fields) { return B::Build(1300, 0, std::move(fields)); }

uint64_t Find(const std::vector<uint8_t>& rec, uint64_t pos, uint32_t len) {
    CZynGenericHsMessage msg;
    msg.SetContent(rec.data(), rec.size());
    return rs::FindNextHeaderIndexOffset(msg, pos, len);
}

struct IndexCase {
    const char* name;
    std::vector<uint32_t> offsets;
    uint64_t expected;  // for P = 1000, L = 500
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class HeaderIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(HeaderIndex, SmallestOffsetInsideTheHeaderElseItsLastByte) {
    const auto rec = Header({{1, B::Time(0)}, {27, B::OffsetIndex(GetParam().offsets)}});
    EXPECT_EQ(Find(rec, 1000, 500), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderIndex,
                         ::testing::Values(IndexCase{"OneInside", {900, 1200, 1600}, 1200},
                                           IndexCase{"NoneInside", {900, 1600}, 1499},
                                           IndexCase{"BoundsAreExclusive", {1000, 1499}, 1499},
                                           IndexCase{"SmallestOfSeveral", {1400, 1100, 1300}, 1100},
                                           IndexCase{"FirstByteAfterStart", {1001}, 1001},
                                           IndexCase{"EmptyIndex", {}, 1499}),
                         [](const ::testing::TestParamInfo<IndexCase>& i) { return std::string(i.param.name); });

TEST(HeaderIndexWalk, PassesEveryFieldKindBeforeTheIndex) {
    // Each field before 27 with contents whose sizes come from their counts,
    // and the no-content fields 5, 6 and 11 that take no rounding after them.
    const auto rec = Header({
        {1, B::Time(5)},
        {2, B::DeviceTable({{0, 1104, 1, 2, "Sagem OT 96MGPRS"}, {1, 1000, 0, 1, "GPS"}})},
        {3, B::FileInfo(0, "comment")},
        {4, FB().U32(7)},
        {5, B::Bytes{}},
        {6, B::Bytes{}},
        {7, FB().Zeros(256)},
        {8, FB().U32(12).Text("mode", 8)},
        {9, FB().U32(0)},
        {10, FB().U32(6).Zeros(2)},
        {11, B::Bytes{}},
        {12, FB().U32(1).Zeros(68)},
        {13, FB().U32(100).Text("user", 512)},
        {14, FB().U16(3).U8(0)},
        {15, FB().U32(5).U8(1)},
        {16, FB().U32(2).U32(0).Zeros(64)},
        {17, FB().U32(1).U32(0).Zeros(20)},
        {18, FB().Text("block", 128)},
        {19, FB().U32(3).Text("ab")},
        {20, FB().Text("ws", 256).U32(2).Zeros(2)},
        {21, FB().U32(0).U32(0)},
        {22, FB().U16(2).U16('a').U16('b')},
        {23, FB().U32(1).U32(9)},
        {24, FB().U32(1)},
        {25, FB().U32(1).U64(3)},
        {26, FB().U32(24).U32(0).F64(1.0).F64(2.0)},
        {27, B::OffsetIndex({1300, 1100})},
        {28, FB().U32(0).U32(0)},
    });
    EXPECT_EQ(Find(rec, 1000, 500), 1100u);
}

TEST(HeaderIndexWalk, AnswersZeroWhenThereIsNothingToResumeFrom) {
    // Not a file header.
    EXPECT_EQ(Find(B::Build(1000, 0, {{1, B::Time(0)}, {27, B::OffsetIndex({1200})}}), 1000, 500), 0u);
    // No index.
    EXPECT_EQ(Find(Header({{1, B::Time(0)}, {4, FB().U32(1)}}), 1000, 500), 0u);
    // A field before the index claims more bytes than the record holds.
    auto big = Header({{1, B::Time(0)}, {2, B::DeviceTable({})}, {27, B::OffsetIndex({1200})}});
    // Head 10, two mask words, field 1 at 16, field 2 at 20.
    B::PutU32(big, 20, 0x01000000);  // device count
    EXPECT_EQ(Find(big, 1000, 500), 0u);
    // Shorter than a record head.
    EXPECT_EQ(Find(std::vector<uint8_t>{0xFE, 0xAF, 0, 0}, 1000, 500), 0u);
}

TEST(HeaderIndexWalk, CutIndexGivesTheEntriesItHolds) {
    auto rec = Header({{1, B::Time(0)}, {27, B::OffsetIndex({1400, 1100})}});
    // Field 1 at 16, field 27 at 24: a count of 1000 entries, but only two are there.
    B::PutU32(rec, 24, 1000);
    EXPECT_EQ(Find(rec, 1000, 500), 1100u);
    // The message ends inside the second entry.
    auto cut = Header({{1, B::Time(0)}, {27, B::OffsetIndex({1400, 1100})}});
    B::TruncateTail(cut, 4 + 8);
    EXPECT_EQ(Find(cut, 1000, 500), 1400u);
}

TEST(RecordBuilder, LaysOutHeadMaskPaddingAndTrailer) {
    // Kind 1000 rounds to 8 before field 9: 10 + 2 (mask) + 4 (field 1) = 16; field 9 at 16.
    const auto rec = B::Build(1000, 3, {{9, FB().U32(20).Zeros(16)}, {1, B::Time(7)}});
    ASSERT_EQ(rec.size(), 16u + 20 + 4);
    rs::Head head;
    ASSERT_TRUE(rs::ReadHead(rec.data(), rec.size(), 0, head));
    EXPECT_EQ(head.m_Magic, rs::kMagic);
    EXPECT_EQ(head.m_Device, 3);
    EXPECT_EQ(head.m_Length, rec.size());
    EXPECT_EQ(head.m_Kind, 1000);
    EXPECT_EQ(B::GetU32(rec, rec.size() - 4), rec.size());
    EXPECT_EQ(B::GetU32(rec, 12), 7u);
    EXPECT_EQ(B::GetU32(rec, 16), 20u);
    // Laid out at 4 in its message, field 1 needs no padding and field 9 four bytes of it.
    EXPECT_EQ(B::Build(1000, 3, {{1, B::Time(7)}, {9, FB().U32(20).Zeros(16)}}, 4).size(), 16u + 4 + 20 + 4);
    EXPECT_EQ(B::MaskWordsOf({1, 16}), (std::vector<uint16_t>{0x0003, 0x0002}));
    EXPECT_EQ(B::MaskWordsOf({15}), (std::vector<uint16_t>{0x8000}));
    EXPECT_EQ(B::MaskWordsOf({}), (std::vector<uint16_t>{0x0000}));
}

}  // namespace

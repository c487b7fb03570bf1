// The preset file reader alone: small files written by the tests on a temporary folder, read into a
// sink that records every value, against the layout's rules. Good files, each field's rule broken,
// files cut at every byte, a record that claims more than the file holds, empty and missing files.

#include "Panel/UI/DriverCommon/PresetFileReader.h"

#include "Panel/UI/tests/PresetFileBuilder.h"

#include "NBFramework/TestSupport/TempFolder.h"

#include <windows.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using NB::LPresetFileReader;
using NB::PresetFileReadResult;
using NB::Variant;
using namespace PresetFileBuilder;

// Every value the reader handed over, in order.
class LRecordingSink : public NB::IPresetValueSink
{
public:
    struct Applied
    {
        int32_t mID;
        Variant mValue;
        bool mQualified;
    };

    void ApplyPresetValue(const NB::ParamDescriptor& descriptor, const Variant& value) override
    {
        mApplied.push_back({descriptor.mID, value, !descriptor.mQualifier.IsEmpty()});
    }

    std::vector<Applied> mApplied;
};

Variant PresetText(const char* text)
{
    Variant value;
    value.SetString(text);
    return value;
}

Variant Blob(const std::string& bytes)
{
    Variant value;
    value.SetBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return value;
}

Variant EmptyArray()
{
    Variant value;
    value.SetArray(nullptr, 0);
    return value;
}

struct Expected
{
    int32_t mID;
    Variant mValue;
};

class PresetFileReaderTest : public ::testing::Test
{
protected:
    // Writes bytes as a file of the test folder and reads it.
    PresetFileReadResult ReadBytes(const std::string& bytes)
    {
        EXPECT_TRUE(mFolder.WriteFile(L"preset.bin", bytes));
        return LPresetFileReader::Read(NB::String(mFolder.PathOf(L"preset.bin").c_str()), mSink);
    }

    void ExpectApplied(const std::vector<Expected>& expected, const char* name)
    {
        ASSERT_EQ(expected.size(), mSink.mApplied.size()) << name;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i].mID, mSink.mApplied[i].mID) << name << ", value " << i;
            EXPECT_EQ(expected[i].mValue.GetTypeCode(), mSink.mApplied[i].mValue.GetTypeCode())
                << name << ", value " << i;
            EXPECT_TRUE(expected[i].mValue == mSink.mApplied[i].mValue) << name << ", value " << i;
            EXPECT_FALSE(mSink.mApplied[i].mQualified) << name << ", value " << i;
        }
    }

    NBTest::TempFolder mFolder{L"presets"};
    LRecordingSink mSink;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Whole files against the rules of the layout

TEST_F(PresetFileReaderTest, ReadsEachFileByTheLayoutsRules)
{
    const std::string first = Record(40, UInt8Value(77));
    const std::string second = Record(0, Int8Value(-5));
    struct Case
    {
        const char* name;
        std::string bytes;
        int32_t result;
        std::vector<Expected> applied;
    };
    const Case cases[] = {
        // Good files.
        {"header alone", Header(), 0, {}},
        {"one value of each kind",
         Header() + Record(1, Value(NB::VariantTypeBool, Bytes({1}))) + Record(2, Int8Value(-7)) +
             Record(3, Value(NB::VariantTypeUInt8, Bytes({200}))) +
             Record(4, Value(NB::VariantTypeInt16, U32(0xFFFE).substr(0, 2))) + Record(5, UInt16Value(513)) +
             Record(6, Int32Value(-70000)) + Record(7, Value(NB::VariantTypeUInt32, U32(4000000000u))) +
             Record(8, Value(NB::VariantTypeFloat, U32(0x3FC00000))) +
             Record(9, Value(NB::VariantTypeDouble, U32(0) + U32(0x40040000))) +
             Record(10, Value(NB::VariantTypeInt64, U32(1) + U32(0x80000000))) +
             Record(11, Value(NB::VariantTypeUInt64, U32(2) + U32(3))) +
             Record(12, Value(NB::VariantTypeBlob, Bytes({0, 9, 0}))) +
             Record(13, Value(NB::VariantTypeString, std::string("Snare\0", 6))) +
             Record(14, Value(NB::VariantTypeEmpty, "")) + Record(15, Value(NB::VariantTypeArray, "")),
         0,
         {{1, Variant(true)},
          {2, Variant(int8_t(-7))},
          {3, Variant(uint8_t(200))},
          {4, Variant(int16_t(-2))},
          {5, Variant(uint16_t(513))},
          {6, Variant(int32_t(-70000))},
          {7, Variant(uint32_t(4000000000u))},
          {8, Variant(1.5f)},
          {9, Variant(2.5)},
          {10, Variant(int64_t(0x8000000000000001))},
          {11, Variant(uint64_t(0x0000000300000002))},
          {12, Blob(Bytes({0, 9, 0}))},
          {13, PresetText("Snare")},
          {14, Variant()},
          {15, EmptyArray()}}},
        {"text up to its NUL",
         Header() + Record(39, Value(NB::VariantTypeString, std::string("Kick\0junk", 9))),
         0,
         {{39, PresetText("Kick")}}},
        {"an array value", Header() + Record(45, Value(NB::VariantTypeArray, Int8Value(3) + Int8Value(4))), 0,
         {{45,
           [] {
               Variant items[] = {Variant(int8_t(3)), Variant(int8_t(4))};
               Variant array;
               array.SetArray(items, 2);
               return array;
           }()}}},
        {"value shorter than its record", Header() + Record(40, UInt8Value(5) + "pad"), 0,
         {{40, Variant(uint8_t(5))}}},
        {"first and last ids of the parameter space",
         Header() + Record(0, Int8Value(1)) + Record(35309, Int8Value(2)),
         0,
         {{0, Variant(int8_t(1))}, {35309, Variant(int8_t(2))}}},
        // The header.
        {"version 0", Header(0) + first, -1, {}},
        {"version 2", Header(2) + first, -2, {}},
        {"version far above", Header(0xFFFFFFFF) + first, -2, {}},
        {"identity (1, 0)", Header(1, 1, 0) + first, -4, {}},
        {"identity (0, 1)", Header(1, 0, 1), -4, {}},
        {"identity checked before version 0", Header(0, 1, 0), -4, {}},
        {"identity checked before version 2", Header(2, 0, 7), -4, {}},
        // A record's own fields.
        {"record length 12", Header() + Record(40, "", 0, 12) + first, -3, {}},
        {"record length 15", Header() + Record(40, "abc", 0, 15), -3, {}},
        {"record length 3", Header() + U32(3) + first, -3, {}},
        {"record length 0", Header() + U32(0) + first, -3, {}},
        {"reserved word 1", Header() + Record(40, Int8Value(1), 1), -3, {}},
        {"id past the parameter space", Header() + Record(35310, Int8Value(1)), -3, {}},
        {"id of the parameter block", Header() + Record(-8, TextValue("block")), -3, {}},
        {"id of the echo", Header() + Record(-4, Int32Value(1)), -3, {}},
        {"id -1", Header() + Record(-1, Int8Value(1)), -3, {}},
        // The value record.
        {"type 6 with 2 bytes", Header() + Record(40, Value(NB::VariantTypeInt32, Bytes({1, 2}))), -3, {}},
        {"type 2 with 2 bytes", Header() + Record(40, Value(NB::VariantTypeInt8, Bytes({1, 2}))), -3, {}},
        {"count 2", Header() + Record(40, Value(NB::VariantTypeInt8, Bytes({1}), 2)), -3, {}},
        {"count 0", Header() + Record(40, Value(NB::VariantTypeInt8, Bytes({1}), 0)), -3, {}},
        {"type 12", Header() + Record(40, Value(NB::VariantTypePointer, U32(1) + U32(2))), -3, {}},
        {"type 13", Header() + Record(40, Value(NB::VariantTypeConstPointer, U32(1) + U32(2))), -3, {}},
        {"type 17", Header() + Record(40, Value(17, Bytes({1}))), -3, {}},
        {"type 0 with data", Header() + Record(40, Value(NB::VariantTypeEmpty, Bytes({1}))), -3, {}},
        {"type 3 without data", Header() + Record(40, Value(NB::VariantTypeUInt8, "")), -3, {}},
        {"text without NUL", Header() + Record(39, Value(NB::VariantTypeString, "Kick")), -3, {}},
        {"value length below 12",
         Header() + Record(40, Value(NB::VariantTypeInt8, Bytes({1}), 1, 11)),
         -3,
         {}},
        {"value longer than its record",
         Header() + Record(40, Value(NB::VariantTypeInt8, Bytes({1}), 1, 14)),
         -3,
         {}},
        // A malformed record refuses the whole file: the good records before it are not applied.
        {"third record malformed", Header() + first + second + Record(41, Int8Value(1), 1) + first, -3, {}},
        {"last record cut short", Header() + first + second + second.substr(0, 15), -3, {}},
    };
    for (const Case& test : cases)
    {
        mSink.mApplied.clear();
        const PresetFileReadResult read = ReadBytes(test.bytes);
        EXPECT_EQ(test.result, read.mResult) << test.name << ": " << read.mReason;
        EXPECT_EQ(test.result == 0, std::string(read.mReason).empty()) << test.name;
        ExpectApplied(test.applied, test.name);
    }
}

TEST_F(PresetFileReaderTest, ARefusedRecordIsReportedAtItsOwnOffset)
{
    const std::string first = Record(40, UInt8Value(77));
    const PresetFileReadResult read = ReadBytes(Header() + first + Record(41, Int8Value(1), 1));
    EXPECT_EQ(-3, read.mResult);
    EXPECT_EQ(12u + first.size(), read.mOffset);
    EXPECT_STREQ("the reserved word of a record is not 0", read.mReason);
}

// ---------------------------------------------------------------------------------------------
// Cut, empty, missing and hostile files

// Every length a copy of a good file can be cut to: a cut at a record boundary is a shorter good file
// and applies the records before it; a cut anywhere else is refused whole and applies nothing.
TEST_F(PresetFileReaderTest, AFileCutBetweenRecordBoundariesAppliesNothing)
{
    const std::string first = Record(40, UInt8Value(77));
    const std::string second = Record(39, Value(NB::VariantTypeString, std::string("Floor Tom\0", 10)));
    const std::string file = Header() + first + second;
    const size_t firstEnd = 12 + first.size();
    for (size_t cut = 0; cut < file.size(); ++cut)
    {
        mSink.mApplied.clear();
        const PresetFileReadResult read = ReadBytes(file.substr(0, cut));
        const bool atBoundary = cut == 12 || cut == firstEnd;
        EXPECT_EQ(atBoundary ? 0 : -3, read.mResult) << "cut at " << cut << ": " << read.mReason;
        const size_t applied = cut == firstEnd ? 1 : 0;
        EXPECT_EQ(applied, mSink.mApplied.size()) << "cut at " << cut;
        if (!atBoundary)
        {
            EXPECT_EQ(cut < 12 ? 0u : cut < firstEnd ? 12u : firstEnd, read.mOffset) << "cut at " << cut;
        }
    }
}

TEST_F(PresetFileReaderTest, EmptyAndMissingFilesAndFoldersAreRefused)
{
    EXPECT_EQ(-3, ReadBytes("").mResult);
    EXPECT_EQ(-3, LPresetFileReader::Read(NB::String(mFolder.PathOf(L"missing.bin").c_str()), mSink).mResult);
    EXPECT_EQ(-3, LPresetFileReader::Read(NB::String(mFolder.Path().c_str()), mSink).mResult);
    EXPECT_EQ(-3, LPresetFileReader::Read(NB::String(), mSink).mResult);
    EXPECT_TRUE(mSink.mApplied.empty());
}

// The highest address-space use of the process so far. Storage taken and given back within one read
// still shows here.
SIZE_T PeakVirtualSize()
{
    using QueryFunction = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    VM_COUNTERS counters = {};
    if (query == nullptr ||
        query(GetCurrentProcess(), ProcessVmCounters, &counters, sizeof counters, nullptr) != 0)
        return 0;
    return counters.PeakVirtualSize;
}

// A length that claims far more than the file holds is refused from the file's size alone: reading
// it must not first take storage of the claimed size, which a hostile file could make gigabytes.
TEST_F(PresetFileReaderTest, ARecordLongerThanTheRestOfTheFileTakesNoStorage)
{
    const std::string first = Record(40, UInt8Value(77));
    // The largest first: storage taken for it would raise the peak above anything before.
    const uint32_t claims[] = {0xFFFFF000u, 0x7FFFF000u, 0x40000000u,
                               static_cast<uint32_t>(first.size() + 1)};
    const SIZE_T peakBefore = PeakVirtualSize();
    ASSERT_NE(0u, peakBefore);
    for (const uint32_t claim : claims)
    {
        mSink.mApplied.clear();
        const PresetFileReadResult read = ReadBytes(Header() + first + Record(41, Int8Value(1), 0, claim));
        EXPECT_EQ(-3, read.mResult) << claim;
        EXPECT_EQ(12u + first.size(), read.mOffset) << claim;
        EXPECT_STREQ("a record passes the end of the file", read.mReason) << claim;
        EXPECT_TRUE(mSink.mApplied.empty()) << claim;
    }
    // Far below the smallest hostile claim (1 GB), far above what reading small files may use.
    EXPECT_LT(PeakVirtualSize() - peakBefore, SIZE_T(256) << 20);
}

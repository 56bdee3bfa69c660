/*
 * Checks CTimeItem, one time rule made of enable and include flags, a start date and time whose
 * parts may each be a wildcard, a TimeLast duration and an optional day-of-week set. Date text is
 * month/day/year and time text is hour:minute:second. Each part is read into an integer and
 * written back in padded signed decimal, with a star for a wildcard. Cases cover round trips, how
 * odd texts parse, the raw start record, day-list checks, imports that fail and reset the item,
 * and exports that fail and leave it alone.
 */
#include "TimeItem.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

const char* const kItem =
    "<Time Enable=\"1\" Include=\"1\" StartDate=\"12/*/2005\" StartTime=\"08:30:*\" TimeLast=\"3600\" "
    "StartDayOfWeek=\"1-5\"/>";
const char* const kNewItem = "<Time Enable=\"0\" Include=\"0\" StartDate=\"*/*/*\" StartTime=\"*:*:*\" TimeLast=\"0\"/>";

// The record is six int32 parts, 24 bytes in all, in the order year, month, day, hour, minute,
// second, and the getter returns the number of bytes copied.
std::array<int32_t, 6> StartOf(const ITimeItem& item)
{
    TimeItemDateTime start{};
    EXPECT_EQ(item.GetStartDateTime(&start, sizeof start), 24u);
    return {start.year, start.month, start.day, start.hour, start.minute, start.second};
}

// This is the value a wildcard part reads as.
constexpr int32_t kAny = TIME_ANY;

TEST(TimeItem, NewItemWritesEveryPartAsAny)
{
    CTimeItem item;
    EXPECT_EQ(ExportText(item), kNewItem);
    EXPECT_EQ(Text(item.Dump()),
              "\n==============time element dump==========\nEnable: FALSE\nInclude:\tFALSE"
              "\nStartDate:\t9999/9999/9999\nStartTime:\t9999:9999:9999\nTimeLast:\t0");
    CInlineString days("old");
    // With no day list the getter returns -2 and still empties the output text.
    EXPECT_EQ(item.GetStartDayOfWeek(&days), -2);
    EXPECT_EQ(Text(days), "");
}

TEST(TimeItem, RoundTrips)
{
    ExpectRoundTrip<CTimeItem>(kItem);
    ExpectRoundTrip<CTimeItem>(kNewItem);
    // 4294967295, the largest 32-bit unsigned value, must survive the round trip.
    ExpectRoundTrip<CTimeItem>("<Time Enable=\"0\" Include=\"1\" StartDate=\"01/31/1999\" StartTime=\"23:59:59\" "
                               "TimeLast=\"4294967295\" StartDayOfWeek=\"6,0\"/>");
    // An empty day list is present and written again.
    ExpectRoundTrip<CTimeItem>("<Time Enable=\"0\" Include=\"0\" StartDate=\"*/*/*\" StartTime=\"*:*:*\" "
                               "TimeLast=\"0\" StartDayOfWeek=\"\"/>");
    // Without a start date and time every part is any value.
    ExpectRoundTrip<CTimeItem>("<Time Enable=\"1\" Include=\"0\" TimeLast=\"5\"/>",
                               "<Time Enable=\"1\" Include=\"0\" StartDate=\"*/*/*\" StartTime=\"*:*:*\" "
                               "TimeLast=\"5\"/>");
}

TEST(TimeItem, StartDateAndTimeTexts)
{
    struct Case
    {
        const char* date;  // nullptr: no attribute
        const char* time;
        std::array<int32_t, 6> start;  // year, month, day, hour, minute, second
        const char* written;           // StartDate and StartTime as written back
    } const cases[] = {
        {"12/*/2005", "08:30", {2005, 12, kAny, 8, 30, kAny}, "StartDate=\"12/*/2005\" StartTime=\"08:30:*\""},
        // A fourth part starts again at the first field.
        {"1/2/3/4", "1:2:3:4", {3, 4, 2, 4, 2, 3}, "StartDate=\"04/02/0003\" StartTime=\"04:02:03\""},
        {"1/*/3/*", nullptr, {3, 1, kAny, kAny, kAny, kAny}, "StartDate=\"01/*/0003\" StartTime=\"*:*:*\""},
        // A part of five characters keeps only its fifth.
        {"12345/6/7", "123456:7", {7, 5, 6, 56, 7, kAny}, "StartDate=\"05/06/0007\" StartTime=\"56:07:*\""},
        // Empty and non-numeric parts read as atoi reads them.
        {"", "x:9y:", {kAny, 0, kAny, 0, 9, 0}, "StartDate=\"00/*/*\" StartTime=\"00:09:00\""},
        // Nothing tests the ranges; every value is written in signed decimal, so that it reads back the same.
        {"13/99/0", "-1:100:-30", {0, 13, 99, -1, 100, -30}, "StartDate=\"13/99/0000\" StartTime=\"-1:100:-30\""},
        {"-1/-99/-1", "-999", {-1, -1, -99, -999, kAny, kAny}, "StartDate=\"-1/-99/-001\" StartTime=\"-999:*:*\""},
        {"**/*5/1", nullptr, {1, kAny, kAny, kAny, kAny, kAny}, "StartDate=\"*/*/0001\" StartTime=\"*:*:*\""},
    };
    for (const Case& c : cases)
    {
        std::string xml = "<Time Enable=\"0\" Include=\"0\"";
        if (c.date != nullptr)
            xml += std::string(" StartDate=\"") + c.date + "\"";
        if (c.time != nullptr)
            xml += std::string(" StartTime=\"") + c.time + "\"";
        xml += " TimeLast=\"0\"/>";
        SCOPED_TRACE(xml);
        CTimeItem item;
        ImportText(item, xml);
        EXPECT_EQ(StartOf(item), c.start);
        // Export then import must give the same record, so each written text reads back unchanged.
        const std::string written = ExportText(item);
        EXPECT_EQ(written, std::string("<Time Enable=\"0\" Include=\"0\" ") + c.written + " TimeLast=\"0\"/>");
        CTimeItem again;
        ImportText(again, written);
        EXPECT_EQ(StartOf(again), c.start);
    }
}

TEST(TimeItem, StartDateTimeRecord)
{
    CTimeItem item;
    const TimeItemDateTime start{2024, 2, 29, 9999, 15, 9999};
    // Parts given as 9999 read back as any and are written as stars.
    item.SetStartDateTime(&start);
    EXPECT_EQ(StartOf(item), (std::array<int32_t, 6>{2024, 2, 29, kAny, 15, kAny}));
    EXPECT_NE(ExportText(item).find("StartDate=\"02/29/2024\" StartTime=\"*:15:*\""), std::string::npos);

    int32_t parts[6] = {-1, -1, -1, -1, -1, -1};
    // A size of 8 copies only year and month, leaving parts[2] at -1; a size of 100 is capped at
    // 24, and a null destination copies nothing.
    EXPECT_EQ(item.GetStartDateTime(parts, 8), 8u);  // year and month only
    EXPECT_EQ(parts[0], 2024);
    EXPECT_EQ(parts[1], 2);
    EXPECT_EQ(parts[2], -1);
    EXPECT_EQ(item.GetStartDateTime(parts, 100), 24u);
    EXPECT_EQ(item.GetStartDateTime(nullptr, 24), 0u);

    const TimeItemDateTime wide{12345, -1, 100, 0, 0, 0};
    item.SetStartDateTime(&wide);
    EXPECT_NE(ExportText(item).find("StartDate=\"-1/100/12345\" StartTime=\"00:00:00\""), std::string::npos);
    // The dump prints month -1 as the unsigned 4294967295, while the export writes it signed.
    EXPECT_NE(Text(item.Dump()).find("\nStartDate:\t4294967295/100/12345\nStartTime:\t0:0:0\n"), std::string::npos);
    // The known record is restored, so the null case below can show that nothing changed.
    item.SetStartDateTime(&start);

    const auto thrown = Catch([&] { item.SetStartDateTime(nullptr); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "fail to set start datetime due to bad point");
    EXPECT_EQ(thrown->file, "TimeItem.cpp");
    EXPECT_EQ(StartOf(item), (std::array<int32_t, 6>{2024, 2, 29, kAny, 15, kAny}));
}

TEST(TimeItem, StartDayOfWeekSetter)
{
    CTimeItem item;
    EXPECT_EQ(item.SetStartDayOfWeek("6,0"), 0);
    CInlineString days;
    EXPECT_EQ(item.GetStartDayOfWeek(&days), 0);
    EXPECT_EQ(Text(days), "6,0");
    // A null output is refused with -1, unlike the -2 for an absent day list.
    EXPECT_EQ(item.GetStartDayOfWeek(nullptr), -1);

    // Refused texts leave the item as it was.
    struct Case
    {
        const char* text;
        const char* message;
    } const cases[] = {
        {"0-7", "Fail to set time attribute StartDayOfWeek due to the value is out of range"},
        {"1,9", "Fail to set time attribute StartDayOfWeek due to the value is out of range"},
        {"mon", "CIntegerSet: Input is not a valid string"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MessageOf([&] { item.SetStartDayOfWeek(c.text); }), c.message) << c.text;
        EXPECT_EQ(item.GetStartDayOfWeek(&days), 0);
        EXPECT_EQ(Text(days), "6,0");
    }

    // Null removes the day list and returns 0, so the export matches a new item again.
    EXPECT_EQ(item.SetStartDayOfWeek(nullptr), 0);
    EXPECT_EQ(item.GetStartDayOfWeek(&days), -2);
    EXPECT_EQ(Text(days), "");
    EXPECT_EQ(ExportText(item), kNewItem);

    item.SetStartDayOfWeek("0-6");
    // Reset also removes the day list.
    item.Reset();
    EXPECT_EQ(item.GetStartDayOfWeek(&days), -2);
    EXPECT_EQ(ExportText(item), kNewItem);
}

TEST(TimeItem, ImportFailuresResetTheItem)
{
    const std::string outOfRange = "Fail to import time attribute StartDayOfWeek due to the value is out of range";
    struct Case
    {
        std::string xml;
        const char* message;
    } const cases[] = {
        {"<Time Include=\"0\" TimeLast=\"0\"/>", "get time attribute value failed"},
        {"<Time Enable=\"1\" TimeLast=\"0\"/>", "get time attribute value failed"},
        {"<Time Enable=\"1\" Include=\"0\"/>", "get time attribute value failed"},
        {"<Time Enable=\"x\" Include=\"0\" TimeLast=\"0\"/>", "get time attribute value failed"},
        {"<Time Enable=\"1\" Include=\"0\" TimeLast=\"\"/>", "get time attribute value failed"},
        {"<Time Enable=\"1\" Include=\"1\" StartDate=\"1/2/3\" TimeLast=\"9\" StartDayOfWeek=\"0-7\"/>",
         outOfRange.c_str()},
        {"<Time Enable=\"1\" Include=\"1\" TimeLast=\"9\" StartDayOfWeek=\"1,x\"/>",
         "CIntegerSet: Input is not a valid string"},
    };
    for (const Case& c : cases)
    {
        CTimeItem item;
        // Loading kItem first means the new-item text after a failure shows the item was reset,
        // not left untouched.
        ImportText(item, kItem);
        const auto thrown = Catch([&] { ImportText(item, c.xml); });
        ASSERT_TRUE(thrown) << c.xml;
        EXPECT_EQ(thrown->message, c.message) << c.xml;
        EXPECT_EQ(ExportText(item), kNewItem) << c.xml;
    }

    const FailingRead reads[] = {
        {Op::kGetAttribute, "StartDate", -1, "get time attribute value failed"},
        {Op::kGetAttribute, "StartTime", -104, "get time attribute value failed"},
        {Op::kGetAttribute, "StartDayOfWeek", -1, "Fail to import time attribute StartDayOfWeek"},
        {Op::kGetAttribute, "StartDayOfWeek", -108, "Fail to import time attribute StartDayOfWeek"},
    };
    ExpectImportFailures<CTimeItem>(kItem, reads, kNewItem);
}

TEST(TimeItem, FailedExportLeavesTheItemAsItWas)
{
    CTimeItem item;
    ImportText(item, kItem);
    const FailingCall calls[] = {
        {Op::kCreateElement, "Time", "create time element failed"},
        {Op::kSetAttribute, "Enable", "set time attribute failed"},
        {Op::kSetAttribute, "StartDate", "set time attribute failed"},
        {Op::kSetAttribute, "TimeLast", "set time attribute failed"},
        {Op::kSetAttribute, "StartDayOfWeek", "set time attribute StartDayOfWeek failed"},
    };
    ExpectExportFailures(item, calls);
}

TEST(TimeItem, Copy)
{
    CTimeItem item;
    ImportText(item, kItem);
    const auto copy = CopyOf<CTimeItem>(static_cast<const ITimeItem&>(item));
    EXPECT_EQ(ExportText(*copy), kItem);
    copy->ImportFromConfig(copy.get());
    EXPECT_EQ(ExportText(*copy), kItem);
    EXPECT_EQ(MessageOf([&] { copy->ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(ExportText(*copy), kItem);
    // The copy takes absence too.
    CTimeItem fresh;
    copy->ImportFromConfig(&fresh);
    // An empty day list and wildcard parts are copied too, so the copy loses the day list it had.
    EXPECT_EQ(ExportText(*copy), kNewItem);
}

}  // namespace

#include "TimeItem.h"

#include "ElementKit.h"
#include "IntegerSetText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace rbkit;

namespace {

constexpr const char* kSetFailed = "set time attribute failed";
constexpr const char* kGetFailed = "get time attribute value failed";

// Days of the week are 0 to 6.
constexpr IntegerSetRule kSetDays{
    .max = 6,
    .outOfRange = "Fail to set time attribute StartDayOfWeek due to the value is out of range",
};
constexpr IntegerSetRule kReadDays{
    .max = 6,
    .outOfRange = "Fail to import time attribute StartDayOfWeek due to the value is out of range",
    .failed = "Fail to import time attribute StartDayOfWeek",
    .resetWhenRefused = true,
};

const char* TrueFalse(int32_t value)
{
    return value != 0 ? "TRUE" : "FALSE";
}

// One part of "StartDate" or "StartTime": "*" for any value, else signed decimal zero-padded to its
// field. The reader keeps four characters of a part, so every value it can give (-999 to 9999) is
// written in at most four and reads back the same; a larger one, which only a setter can store, cannot.
CInlineString Part(const CInlineString& text, int32_t value, int width, const char* separator)
{
    if (value == TIME_ANY)
        return text + "*" + separator;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", width, static_cast<int>(value));
    return text + digits + separator;
}

// Reads "StartDate" or "StartTime": the text is split at each separator (one more stands after its
// end), the parts going in turn to fields[0], [1] and [2], a fourth starting again at fields[0]. A part
// is gathered in a four-character buffer that starts again at its fifth character; a part beginning
// with "*" leaves its field alone, any other is read as atoi reads it (an empty part gives 0).
void ReadParts(const CInlineString& text, char separator, int32_t* const (&fields)[3])
{
    char part[5] = {};
    size_t length = 0;
    size_t field = 0;
    const size_t end = text.GetLength();
    for (size_t i = 0; i <= end; ++i)
    {
        const char c = i < end ? text.GetText()[i] : separator;
        if (c != separator)
        {
            if (length == 4)
                length = 0;
            part[length++] = c;
            part[length] = '\0';
            continue;
        }
        if (part[0] != '*')
            *fields[field] = std::atoi(part);
        field = (field + 1) % 3;
        length = 0;
        part[0] = '\0';
    }
}

uint32_t Unsigned(int32_t value)
{
    return static_cast<uint32_t>(value);
}

}  // namespace

// The set's ranges stay; they no longer count.
void CTimeItem::Reset()
{
    m_start = kAnyTime;
    m_enable = 0;
    m_include = 0;
    m_timeLast = 0;
    m_startDayOfWeekPresent = false;
}

void CTimeItem::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    const TimeItemDateTime& s = m_start;
    ElementOut out(dm, parent, "Time", "create time element failed");
    out.Int("Enable", m_enable, kSetFailed)
        .Int("Include", m_include, kSetFailed)
        .Text("StartDate", Part(Part(Part(CInlineString(), s.month, 2, "/"), s.day, 2, "/"), s.year, 4, ""),
              kSetFailed)
        .Text("StartTime", Part(Part(Part(CInlineString(), s.hour, 2, ":"), s.minute, 2, ":"), s.second, 2, ""),
              kSetFailed)
        .Int("TimeLast", m_timeLast, kSetFailed);
    if (m_startDayOfWeekPresent)
    {
        CInlineString days;
        m_startDayOfWeek.AppendText(days, false);
        out.Text("StartDayOfWeek", days, "set time attribute StartDayOfWeek failed");
    }
    out.Close();
}

// Enable, Include and TimeLast are required; no part of the start has its range tested.
void CTimeItem::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    const auto required = [&](const char* attribute, int32_t* value) {
        if (in.Int(attribute, value) != Got::kValue)
            in.Fail(kGetFailed);
    };
    required("Enable", &m_enable);
    required("Include", &m_include);
    CInlineString text;
    if (in.Text("StartDate", &text, IfFailed(kGetFailed)) == Got::kValue)
        ReadParts(text, '/', {&m_start.month, &m_start.day, &m_start.year});
    if (in.Text("StartTime", &text, IfFailed(kGetFailed)) == Got::kValue)
        ReadParts(text, ':', {&m_start.hour, &m_start.minute, &m_start.second});
    required("TimeLast", &m_timeLast);
    if (ReadIntegerSetText(in, "StartDayOfWeek", kReadDays, nullptr, &m_startDayOfWeek) == Got::kValue)
        m_startDayOfWeekPresent = true;
}

ITimeItem* CTimeItem::CreateNew() const
{
    return new (std::nothrow) CTimeItem;
}

void CTimeItem::ImportFromConfig(const ITimeItem* other)
{
    if (other == nullptr)
        Fail("failed to import due to bad point");
    if (other == this)
        return;
    Reset();
    SetEnable(other->GetEnable());
    SetInclude(other->GetInclude());
    TimeItemDateTime start = kAnyTime;
    other->GetStartDateTime(&start, sizeof start);
    SetStartDateTime(&start);
    SetTimeLast(other->GetTimeLast());
    CInlineString days;
    if (other->GetStartDayOfWeek(&days) == 0)
        SetStartDayOfWeek(days.GetText());
}

CInlineString CTimeItem::Dump() const
{
    const TimeItemDateTime& s = m_start;
    return CInlineString("\n==============time element dump==========\nEnable: ") + TrueFalse(m_enable) +
           "\nInclude:\t" + TrueFalse(m_include) + "\nStartDate:\t" + Unsigned(s.month) + "/" + Unsigned(s.day) +
           "/" + Unsigned(s.year) + "\nStartTime:\t" + Unsigned(s.hour) + ":" + Unsigned(s.minute) + ":" +
           Unsigned(s.second) + "\nTimeLast:\t" + Unsigned(m_timeLast);
}

void CTimeItem::SetStartDateTime(const TimeItemDateTime* start)
{
    if (start == nullptr)
        Fail("fail to set start datetime due to bad point");
    m_start = *start;
}

// A NULL buffer gets nothing.
uint32_t CTimeItem::GetStartDateTime(void* buffer, uint32_t size) const
{
    if (buffer == nullptr)
        return 0;
    const uint32_t copied = std::min<uint32_t>(size, sizeof m_start);
    std::memcpy(buffer, &m_start, copied);
    return copied;
}

// NULL makes the days absent. A text the set refuses, or a day above 6, leaves the item as it was.
int32_t CTimeItem::SetStartDayOfWeek(const char* days)
{
    if (days == nullptr)
    {
        m_startDayOfWeekPresent = false;
        return 0;
    }
    CIntegerSet parsed;
    CheckIntegerSetText(days, kSetDays, NoReset, &parsed);
    m_startDayOfWeek = parsed;
    m_startDayOfWeekPresent = true;
    return 0;
}

// A NULL out gives -1.
int32_t CTimeItem::GetStartDayOfWeek(CInlineString* days) const
{
    if (days == nullptr)
        return -1;
    days->Empty();
    if (!m_startDayOfWeekPresent)
        return -2;
    m_startDayOfWeek.AppendText(*days, false);
    return 0;
}

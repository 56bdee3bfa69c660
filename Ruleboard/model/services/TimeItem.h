// A time item: one schedule entry of a time group. A start date and time in which any part may be left
// open (9999), a duration, and the days of the week on which it starts; it can be switched off and can
// include or exclude its time.
#pragma once

#include "DmIo.h"
#include "IntegerSet.h"

#include <cstdint>

// The start of a time item as it travels through the interface. 9999 in a part means any value.
struct TimeItemDateTime
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
};
static_assert(sizeof(TimeItemDateTime) == 24);

// A date or time part left open.
constexpr int32_t TIME_ANY = 9999;

class ITimeItem
{
public:
    virtual ~ITimeItem() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual ITimeItem* CreateNew() const = 0;
    virtual void ImportFromConfig(const ITimeItem* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual void SetEnable(int32_t enable) = 0;
    virtual int32_t GetEnable() const = 0;
    virtual void SetInclude(int32_t include) = 0;
    virtual int32_t GetInclude() const = 0;
    virtual void SetStartDateTime(const TimeItemDateTime* start) = 0;
    // Copies the first min(size, 24) bytes of the start into buffer and gives their number.
    virtual uint32_t GetStartDateTime(void* buffer, uint32_t size) const = 0;
    virtual void SetTimeLast(int32_t timeLast) = 0;
    virtual int32_t GetTimeLast() const = 0;
    virtual int32_t SetStartDayOfWeek(const char* days) = 0;
    virtual int32_t GetStartDayOfWeek(CInlineString* days) const = 0;
};

class CTimeItem final : public ITimeItem
{
public:
    CTimeItem() = default;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ITimeItem* CreateNew() const override;
    void ImportFromConfig(const ITimeItem* other) override;
    CInlineString Dump() const override;
    void SetEnable(int32_t enable) override { m_enable = enable; }
    int32_t GetEnable() const override { return m_enable; }
    void SetInclude(int32_t include) override { m_include = include; }
    int32_t GetInclude() const override { return m_include; }
    void SetStartDateTime(const TimeItemDateTime* start) override;
    uint32_t GetStartDateTime(void* buffer, uint32_t size) const override;
    void SetTimeLast(int32_t timeLast) override { m_timeLast = timeLast; }
    int32_t GetTimeLast() const override { return m_timeLast; }
    int32_t SetStartDayOfWeek(const char* days) override;
    int32_t GetStartDayOfWeek(CInlineString* days) const override;

private:
    static constexpr TimeItemDateTime kAnyTime = {TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY};

    TimeItemDateTime m_start = kAnyTime;
    int32_t m_enable = 0;
    int32_t m_include = 0;
    bool m_startDayOfWeekPresent = false;
    int32_t m_timeLast = 0;  // the duration, stored as given
    // Counts only while present; Reset leaves its ranges.
    CIntegerSet m_startDayOfWeek;
};

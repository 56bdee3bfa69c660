// A trigger condition says when a rule applies: the screensaver state, the application group of the
// local application and the time group (both by name), and an optional traffic condition. What it
// leaves out matches anything.
#pragma once

#include "DmIo.h"
#include "Opt.h"
#include "OwnedList.h"
#include "TrafficCondition.h"

#include <cstdint>

class ITriggerCondition
{
public:
    virtual ~ITriggerCondition() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual ITriggerCondition* CreateNew() const = 0;
    virtual void ImportFromConfig(const ITriggerCondition* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetScreenSaverOn(int32_t* on) const = 0;
    virtual void SetScreenSaverOn(const int32_t* on) = 0;
    virtual int32_t GetLocalApplication(CInlineString* group) const = 0;
    virtual void SetLocalApplication(const CInlineString* group) = 0;
    virtual int32_t GetTimes(CInlineString* group) const = 0;
    virtual void SetTimes(const CInlineString* group) = 0;
    virtual int32_t GetTrafficCondition(ITrafficCondition** condition) const = 0;
    virtual void SetTrafficCondition(const ITrafficCondition* condition) = 0;
};

class CTriggerCondition final : public ITriggerCondition
{
public:
    CTriggerCondition() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    // Only the first child of each name is read.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ITriggerCondition* CreateNew() const override;
    // A NULL source leaves the condition reset.
    void ImportFromConfig(const ITriggerCondition* other) override;
    CInlineString Dump() const override;
    int32_t GetScreenSaverOn(int32_t* on) const override { return m_screenSaverOn.GetStrict(on); }
    // NULL makes it absent.
    void SetScreenSaverOn(const int32_t* on) override { m_screenSaverOn.SetOrUnmark(on); }
    // The group names: -2 when empty; NULL empties them.
    int32_t GetLocalApplication(CInlineString* group) const override { return rbkit::GetText(m_localApplication, group); }
    void SetLocalApplication(const CInlineString* group) override { m_localApplication.Assign(rbkit::TextOf(group)); }
    int32_t GetTimes(CInlineString* group) const override { return rbkit::GetText(m_times, group); }
    void SetTimes(const CInlineString* group) override { m_times.Assign(rbkit::TextOf(group)); }
    // The held condition itself (0), or -2 when there is none.
    int32_t GetTrafficCondition(ITrafficCondition** condition) const override;
    // Holds a copy; a failing copy leaves the held condition. NULL removes it.
    void SetTrafficCondition(const ITrafficCondition* condition) override;

private:
    rbkit::OwnedChild<ITrafficCondition> m_trafficCondition;
    CInlineString m_localApplication;  // empty: none
    CInlineString m_times;             // empty: none
    rbkit::Opt<int32_t> m_screenSaverOn;
};

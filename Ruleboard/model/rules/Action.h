// An action: what the security engine does with traffic a rule matches (pass, drop, deny or ask) and
// whether the event raises an alert, is logged, logs the raw traffic or notifies the user.
#pragma once

#include "DmIo.h"
#include "Opt.h"

#include <cstdint>

// The interface the rule model uses for an action. Each Get fills its out-parameter and returns a
// status, which ImportFromConfig reads as "has a value" when it is 0.
class IAction
{
public:
    virtual ~IAction() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IAction* CreateNew() const = 0;
    virtual void ImportFromConfig(const IAction* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual void SetAlert(int32_t value) = 0;
    virtual int32_t GetAlert(int32_t* value) const = 0;
    virtual void SetEnable(int32_t value) = 0;
    virtual int32_t GetEnable(int32_t* value) const = 0;
    virtual void SetLogEvent(int32_t value) = 0;
    virtual int32_t GetLogEvent(int32_t* value) const = 0;
    virtual void SetLogRawTraffic(int32_t value) = 0;
    virtual int32_t GetLogRawTraffic(int32_t* value) const = 0;
    virtual void SetPacketProcess(int32_t code) = 0;
    virtual int32_t GetPacketProcess(int32_t* code) const = 0;
    virtual void SetEnableConfirmOnceButton(int32_t value) = 0;
    virtual int32_t GetEnableConfirmOnceButton(int32_t* value) const = 0;
    virtual void SetNotification(int32_t value) = 0;
    virtual int32_t GetNotification(int32_t* value) const = 0;
    virtual void SetEnableNotificationOnceButton(int32_t value) = 0;
    virtual int32_t GetEnableNotificationOnceButton(int32_t* value) const = 0;
};

// PacketProcess codes.
constexpr int32_t PACKET_PROCESS_PASS = 0;
constexpr int32_t PACKET_PROCESS_DROP = 1;
constexpr int32_t PACKET_PROCESS_DENY = 2;
constexpr int32_t PACKET_PROCESS_ASK = 3;

// The only action type shown, and the type that action groups create for their children.
class CAction final : public IAction
{
public:
    CAction() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IAction* CreateNew() const override;
    void ImportFromConfig(const IAction* other) override;
    CInlineString Dump() const override;
    // The inline setters store any value without a check; only SetPacketProcess limits its input
    // to the four codes.
    void SetAlert(int32_t value) override { m_alert.Set(value); }
    int32_t GetAlert(int32_t* value) const override;
    void SetEnable(int32_t value) override { m_enable.Set(value); }
    int32_t GetEnable(int32_t* value) const override;
    void SetLogEvent(int32_t value) override { m_logEvent.Set(value); }
    int32_t GetLogEvent(int32_t* value) const override;
    void SetLogRawTraffic(int32_t value) override { m_logRawTraffic.Set(value); }
    int32_t GetLogRawTraffic(int32_t* value) const override;
    void SetPacketProcess(int32_t code) override;
    int32_t GetPacketProcess(int32_t* code) const override;
    void SetEnableConfirmOnceButton(int32_t value) override { m_enableConfirmOnceButton.Set(value); }
    int32_t GetEnableConfirmOnceButton(int32_t* value) const override;
    void SetNotification(int32_t value) override { m_notification.Set(value); }
    int32_t GetNotification(int32_t* value) const override;
    void SetEnableNotificationOnceButton(int32_t value) override { m_enableNotificationOnceButton.Set(value); }
    int32_t GetEnableNotificationOnceButton(int32_t* value) const override;

private:
    // The static attribute tables that ExportToDm and ImportFromDm share; they are defined in
    // Action.cpp.
    struct Attributes;

    // Enable starts with 1; the other seven start default-constructed.
    rbkit::Opt<int32_t> m_enable{1};
    rbkit::Opt<int32_t> m_alert;
    rbkit::Opt<int32_t> m_logEvent;
    rbkit::Opt<int32_t> m_logRawTraffic;
    rbkit::Opt<int32_t> m_packetProcess;
    rbkit::Opt<int32_t> m_enableConfirmOnceButton;
    rbkit::Opt<int32_t> m_notification;
    rbkit::Opt<int32_t> m_enableNotificationOnceButton;
};

// How the agent tells the user about events: on or off, a sound, a flashing tray icon, reports of
// blocked local applications and of security events, and the texts shown with those reports.
#pragma once

#include "DmIo.h"

#include <cstdint>

// Each setter takes a pointer; CUserNotification::ImportFromConfig passes NULL for a value the
// source lacks, so a setter has to accept NULL.
class IUserNotification
{
public:
    // The virtual destructor lets an owner delete through the interface pointer that CreateNew
    // returns.
    virtual ~IUserNotification() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    // CUserNotification allocates with nothrow new, so the result can be NULL, and it belongs to
    // the caller.
    virtual IUserNotification* CreateNew() const = 0;
    virtual void ImportFromConfig(const IUserNotification* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetSound(int32_t* sound) const = 0;
    virtual void SetSound(const int32_t* sound) = 0;
    virtual int32_t GetFlashingTrayIcon(int32_t* flashing) const = 0;
    virtual void SetFlashingTrayIcon(const int32_t* flashing) = 0;
    virtual int32_t GetNotifyLocalAppBlocking(int32_t* notify) const = 0;
    virtual void SetNotifyLocalAppBlocking(const int32_t* notify) = 0;
    // Text getters and setters follow the same pointer conventions as the integers.
    virtual int32_t GetLocalAppBlockingAdditionalText(CInlineString* text) const = 0;
    virtual void SetLocalAppBlockingAdditionalText(const CInlineString* text) = 0;
    virtual int32_t GetNotifySecurityEvent(int32_t* notify) const = 0;
    virtual void SetNotifySecurityEvent(const int32_t* notify) = 0;
    virtual int32_t GetSecurityEventAdditonalText(CInlineString* text) const = 0;
    virtual void SetSecurityEventAdditonalText(const CInlineString* text) = 0;
};

// Final; methods not defined inline here are in UserNotification.cpp.
class CUserNotification final : public IUserNotification
{
public:
    CUserNotification() = default;

    // Reset clears all seven fields, both texts included.
    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IUserNotification* CreateNew() const override;
    void ImportFromConfig(const IUserNotification* other) override;
    CInlineString Dump() const override;
    // Getters use GetStrict, without the -1 fallback that CTrojanProtection's integer getters
    // pass.
    int32_t GetEnable(int32_t* enable) const override { return m_enable.GetStrict(enable); }
    // SetOrUnmark receives the pointer unchanged, NULL included, and that is how an absent value
    // travels through ImportFromConfig.
    void SetEnable(const int32_t* enable) override { m_enable.SetOrUnmark(enable); }
    int32_t GetSound(int32_t* sound) const override { return m_sound.GetStrict(sound); }
    void SetSound(const int32_t* sound) override { m_sound.SetOrUnmark(sound); }
    int32_t GetFlashingTrayIcon(int32_t* flashing) const override { return m_flashingTrayIcon.GetStrict(flashing); }
    void SetFlashingTrayIcon(const int32_t* flashing) override { m_flashingTrayIcon.SetOrUnmark(flashing); }
    int32_t GetNotifyLocalAppBlocking(int32_t* notify) const override
    {
        return m_notifyLocalAppBlocking.GetStrict(notify);
    }
    void SetNotifyLocalAppBlocking(const int32_t* notify) override { m_notifyLocalAppBlocking.SetOrUnmark(notify); }
    int32_t GetLocalAppBlockingAdditionalText(CInlineString* text) const override
    {
        return m_localAppBlockingAdditionalText.GetStrict(text);
    }
    void SetLocalAppBlockingAdditionalText(const CInlineString* text) override
    {
        m_localAppBlockingAdditionalText.SetOrUnmark(text);
    }
    int32_t GetNotifySecurityEvent(int32_t* notify) const override { return m_notifySecurityEvent.GetStrict(notify); }
    void SetNotifySecurityEvent(const int32_t* notify) override { m_notifySecurityEvent.SetOrUnmark(notify); }
    int32_t GetSecurityEventAdditonalText(CInlineString* text) const override
    {
        return m_securityEventAdditonalText.GetStrict(text);
    }
    void SetSecurityEventAdditonalText(const CInlineString* text) override
    {
        m_securityEventAdditonalText.SetOrUnmark(text);
    }

private:
    // Each Opt is built with the braced value: Enable, Sound, NotifyLocalAppBlocking and
    // NotifySecurityEvent start at 1, FlashingTrayIcon at 0, and the two texts are built without
    // one.
    rbkit::Opt<int32_t> m_enable{1};
    rbkit::Opt<int32_t> m_sound{1};
    rbkit::Opt<int32_t> m_flashingTrayIcon{0};
    rbkit::Opt<int32_t> m_notifyLocalAppBlocking{1};
    rbkit::Opt<CInlineString> m_localAppBlockingAdditionalText;  // written when present and not empty
    rbkit::Opt<int32_t> m_notifySecurityEvent{1};
    rbkit::Opt<CInlineString> m_securityEventAdditonalText;      // written when present and not empty
};

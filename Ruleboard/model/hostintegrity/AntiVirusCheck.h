// The profile's host-integrity requirement: switches and a text for the check as a whole and an
// ordered list of antivirus groups. Only carried: nothing evaluates it.
#pragma once

#include "AntiVirusGroup.h"
#include "DmIo.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>

// Interface through which a check is exported, imported and copied. ImportFromConfig accepts any
// implementation of it, and each scalar travels as a getter that fills an out pointer and a setter
// that takes a pointer.
class IAntiVirusCheck
{
public:
    virtual ~IAntiVirusCheck() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    // The result is a new, empty check of the same implementation.
    virtual IAntiVirusCheck* CreateNew() const = 0;
    virtual void ImportFromConfig(const IAntiVirusCheck* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* out) const = 0;
    virtual void SetEnable(const int32_t* value) = 0;
    virtual int32_t GetEnablePrompt(int32_t* out) const = 0;
    virtual void SetEnablePrompt(const int32_t* value) = 0;
    virtual int32_t GetAdditionalText(CInlineString* out) const = 0;
    virtual void SetAdditionalText(const CInlineString* value) = 0;
    virtual uint32_t GetAntiVirusGroupCount() const = 0;
    virtual IAntiVirusGroup* GetAntiVirusGroupAt(uint32_t index) const = 0;
    virtual void AddAntiVirusGroup(const IAntiVirusGroup* group) = 0;
    virtual void InsertAntiVirusGroupAt(uint32_t index, const IAntiVirusGroup* group) = 0;
    virtual void RemoveAntiVirusGroupAt(uint32_t index) = 0;
    virtual void RemoveAllAntiVirusGroups() = 0;
    // The time is unsigned here, but the document carries it as a signed 32-bit attribute, and
    // import casts it back.
    virtual int32_t GetMaxHistoryTime(uint32_t* out) const = 0;
    virtual void SetMaxHistoryTime(const uint32_t* value) = 0;
    virtual int32_t GetCheckProfileOnHistoryExpired(int32_t* out) const = 0;
    virtual void SetCheckProfileOnHistoryExpired(const int32_t* value) = 0;
};

// Each scalar is held in an Opt so that an attribute missing from the document stays unset rather
// than becoming zero. Groups are held in an owned list filled through the CAntiVirusGroup factory.
class CAntiVirusCheck final : public IAntiVirusCheck
{
public:
    CAntiVirusCheck() = default;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    // Allocates with nothrow new, so a failed allocation yields NULL, and the caller owns the
    // result.
    IAntiVirusCheck* CreateNew() const override;
    void ImportFromConfig(const IAntiVirusCheck* other) override;
    CInlineString Dump() const override;
    int32_t GetEnable(int32_t* out) const override { return m_enable.GetStrict(out); }
    void SetEnable(const int32_t* value) override { m_enable.SetOrUnmark(value); }
    int32_t GetEnablePrompt(int32_t* out) const override { return m_enablePrompt.GetStrict(out); }
    void SetEnablePrompt(const int32_t* value) override { m_enablePrompt.SetOrUnmark(value); }
    int32_t GetAdditionalText(CInlineString* out) const override { return m_additionalText.GetStrict(out); }
    void SetAdditionalText(const CInlineString* value) override { m_additionalText.SetOrUnmark(value); }
    uint32_t GetAntiVirusGroupCount() const override { return m_groups.Count(); }
    IAntiVirusGroup* GetAntiVirusGroupAt(uint32_t index) const override;
    void AddAntiVirusGroup(const IAntiVirusGroup* group) override;
    // The given group is copied into a new CAntiVirusGroup at the index.
    void InsertAntiVirusGroupAt(uint32_t index, const IAntiVirusGroup* group) override;
    void RemoveAntiVirusGroupAt(uint32_t index) override;
    // Drops every group. ImportFromDm refuses a check without groups, so a check emptied this way
    // cannot be read back after export.
    void RemoveAllAntiVirusGroups() override { m_groups.Clear(); }
    int32_t GetMaxHistoryTime(uint32_t* out) const override { return m_maxHistoryTime.GetStrict(out); }
    void SetMaxHistoryTime(const uint32_t* value) override { m_maxHistoryTime.SetOrUnmark(value); }
    int32_t GetCheckProfileOnHistoryExpired(int32_t* out) const override
    {
        return m_checkProfileOnHistoryExpired.GetStrict(out);
    }
    void SetCheckProfileOnHistoryExpired(const int32_t* value) override
    {
        m_checkProfileOnHistoryExpired.SetOrUnmark(value);
    }

private:
    // Written through Int on every export, as are EnablePrompt and CheckProfileOnHistoryExpired.
    rbkit::Opt<int32_t> m_enable;
    rbkit::Opt<int32_t> m_enablePrompt;
    // Written only when it holds a value.
    rbkit::Opt<CInlineString> m_additionalText;
    // Unsigned, unlike the other numbers, so export and Dump handle it by hand.
    rbkit::Opt<uint32_t> m_maxHistoryTime;
    // The only field built with an initial value, 1.
    rbkit::Opt<int32_t> m_checkProfileOnHistoryExpired{1};
    // Read from every child element whatever its name, and it must hold at least one group after
    // import.
    rbkit::OwnedList<IAntiVirusGroup> m_groups;
};

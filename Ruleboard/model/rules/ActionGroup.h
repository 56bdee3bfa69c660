// An action group: a named, described, ordered list of actions that security rules name in their
// "Actions" link.
#pragma once

#include "Action.h"
#include "DmIo.h"
#include "OwnedList.h"

#include <cstdint>

class IActionGroup
{
public:
    virtual ~IActionGroup() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IActionGroup* CreateNew() const = 0;
    virtual void ImportFromConfig(const IActionGroup* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual int32_t GetDescription(CInlineString* description) const = 0;
    virtual void SetDescription(const char* description) = 0;
    virtual uint32_t GetCount() const = 0;
    virtual IAction* GetAt(uint32_t index) const = 0;
    virtual void Add(const IAction* action) = 0;
    virtual void InsertAt(uint32_t index, const IAction* action) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
    virtual void SetEnableAt(uint32_t index, int32_t enable) = 0;
};

class CActionGroup final : public IActionGroup
{
public:
    // Longest name or description a setter takes, in bytes.
    static constexpr uint32_t kMaxText = 1023;

    CActionGroup() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IActionGroup* CreateNew() const override;
    void ImportFromConfig(const IActionGroup* other) override;
    CInlineString Dump() const override;
    const char* GetName() const override { return m_name.GetText(); }
    void SetName(const char* name) override;
    int32_t GetDescription(CInlineString* description) const override;
    void SetDescription(const char* description) override;
    uint32_t GetCount() const override { return m_actions.Count(); }
    IAction* GetAt(uint32_t index) const override;
    void Add(const IAction* action) override;
    void InsertAt(uint32_t index, const IAction* action) override;
    void RemoveAt(uint32_t index) override;
    void RemoveAll() override { m_actions.Clear(); }
    void SetEnableAt(uint32_t index, int32_t enable) override;

private:
    rbkit::OwnedList<IAction> m_actions;
    CInlineString m_name;  // always written, even when empty
    CInlineString m_description;
    // Set only by import and copy when they find a description; an empty one is then written.
    bool m_descriptionPresent = false;
};

// A time group: a named, described, ordered list of time items that trigger conditions name in their
// "Times" link.
#pragma once

#include "DmIo.h"
#include "OwnedList.h"
#include "TimeItem.h"

#include <cstdint>

// Interface through which a time group is used; Add and InsertAt take const items, which
// CTimeGroup copies.
class ITimeGroup
{
public:
    virtual ~ITimeGroup() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    // Gives an empty group of the same concrete type; CTimeGroup's returns null when allocation
    // fails.
    virtual ITimeGroup* CreateNew() const = 0;
    virtual void ImportFromConfig(const ITimeGroup* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual const char* GetName() const = 0;
    // CTimeGroup ignores a null name, keeping the one it has; SetDescription does the same.
    virtual void SetName(const char* name) = 0;
    virtual const char* GetDescription() const = 0;
    virtual void SetDescription(const char* description) = 0;
    // Counts only the items, not the name or description.
    virtual uint32_t GetCount() const = 0;
    virtual ITimeItem* GetAt(uint32_t index) const = 0;
    virtual void Add(const ITimeItem* item) = 0;
    virtual void InsertAt(uint32_t index, const ITimeItem* item) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
    // Sets the enable flag of the item at index; CTimeGroup ignores an index past the end.
    virtual void SetEnableAt(uint32_t index, int32_t enable) = 0;
};

// Concrete group over an OwnedList of items and two texts.
class CTimeGroup final : public ITimeGroup
{
public:
    CTimeGroup() = default;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ITimeGroup* CreateNew() const override;
    void ImportFromConfig(const ITimeGroup* other) override;
    CInlineString Dump() const override;
    const char* GetName() const override { return m_name.GetText(); }
    void SetName(const char* name) override;
    const char* GetDescription() const override { return m_description.GetText(); }
    void SetDescription(const char* description) override;
    uint32_t GetCount() const override { return m_items.Count(); }
    ITimeItem* GetAt(uint32_t index) const override;
    void Add(const ITimeItem* item) override;
    void InsertAt(uint32_t index, const ITimeItem* item) override;
    void RemoveAt(uint32_t index) override;
    // Empties only the items; Reset also empties the name and description.
    void RemoveAll() override { m_items.Clear(); }
    void SetEnableAt(uint32_t index, int32_t enable) override;

private:
    // The items in order; GetAt, RemoveAt and SetEnableAt index into it from 0.
    rbkit::OwnedList<ITimeItem> m_items;
    CInlineString m_name;         // always written
    CInlineString m_description;  // written when not empty
};

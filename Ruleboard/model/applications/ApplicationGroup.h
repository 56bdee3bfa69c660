// An application group: a named, described, ordered list of applications. Rules and conditions refer
// to a group by its Name.
#pragma once

#include "ApplicationItem.h"
#include "DmIo.h"
#include "OwnedList.h"

#include <cstdint>

// A named list of applications. Add and InsertAt store a copy of the given item, so the caller
// keeps its own object.
class IApplicationGroup
{
public:
    virtual ~IApplicationGroup() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IApplicationGroup* CreateNew() const = 0;
    // Replaces name, description and applications with copies of other's. Importing the group into
    // itself changes nothing.
    virtual void ImportFromConfig(const IApplicationGroup* other) = 0;
    virtual CInlineString Dump() const = 0;
    // Never NULL; empty when unset.
    virtual const char* GetName() const = 0;
    // NULL keeps the current name. Any other text, empty included, replaces it.
    virtual void SetName(const char* name) = 0;
    virtual const char* GetDescription() const = 0;
    virtual void SetDescription(const char* description) = 0;
    virtual uint32_t GetCount() const = 0;
    // The item stays held by the group. An index out of range gives null.
    virtual IApplicationItem* GetAt(uint32_t index) const = 0;
    virtual void Add(const IApplicationItem* application) = 0;
    virtual void InsertAt(uint32_t index, const IApplicationItem* application) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
    // Sets the Enable of one held item. An index out of range changes nothing.
    virtual void SetEnableAt(uint32_t index, int32_t enable) = 0;
};

class CApplicationGroup final : public IApplicationGroup
{
public:
    CApplicationGroup() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IApplicationGroup* CreateNew() const override;
    void ImportFromConfig(const IApplicationGroup* other) override;
    CInlineString Dump() const override;
    const char* GetName() const override { return m_name.GetText(); }
    void SetName(const char* name) override;
    const char* GetDescription() const override { return m_description.GetText(); }
    void SetDescription(const char* description) override;
    uint32_t GetCount() const override { return m_applications.Count(); }
    IApplicationItem* GetAt(uint32_t index) const override;
    void Add(const IApplicationItem* application) override;
    void InsertAt(uint32_t index, const IApplicationItem* application) override;
    void RemoveAt(uint32_t index) override;
    // Unlike Reset, RemoveAll keeps the name and description.
    void RemoveAll() override { m_applications.Clear(); }
    void SetEnableAt(uint32_t index, int32_t enable) override;

private:
    // Each entry is a copy made through CApplicationItem, never the caller's pointer.
    rbkit::OwnedList<IApplicationItem> m_applications;
    CInlineString m_name;         // always written, even empty
    CInlineString m_description;  // written when not empty
};

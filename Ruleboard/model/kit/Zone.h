// The zones: an element holding an ordered list of groups of one kind and nothing else. A zone class
// is its traits; this template does the rest.
//
// A traits struct names:
//   Interface, IGroup, Group          the zone's interface, its groups' interface and concrete class
//   kSite                             a Site defined as Site::current() in the zone's source file
//   kElement, kCreateFailed           the element name and the message when it cannot be created
//   kExportGroup                      how a group's failing export is answered
//   kChildBy, kEnumFailed             how a child's handle is obtained, and the message when it is not
//   kImportGroup                      how a group's failing import is answered
//   kNullSource                       ImportFromConfig of NULL: a message, or nullptr for "leaves the zone empty"
//   kCopyGroup, kAddGroup, kInsertGroup   how a failing copy is answered in ImportFromConfig, Add, InsertAt
//   kGetAt, kRemoveAt                 the index policies
//   kDumpHeader, kDumpAfterGroup      the dump's first text and the text after each group
//   kFindIndexByName, NameIndex       whether the zone offers FindIndexByName, and its index type
#pragma once

#include "DmIo.h"
#include "Dump.h"
#include "OwnedList.h"

#include <strings.h>

#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace rbkit {

// The operations every zone interface declares, in the system's order; a zone with FindIndexByName
// adds it after these. Self is the zone's interface, IGroup its groups' interface.
template <class Self, class IGroup, class ExportResult = int32_t>
class ZoneInterface
{
public:
    virtual ~ZoneInterface() = default;
    virtual void Reset() = 0;
    virtual ExportResult ExportToDm(IDataMan* dm, DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, DmHandle h) = 0;
    virtual Self* CreateNew() const = 0;
    virtual void ImportFromConfig(const Self* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual IGroup* GetAt(uint32_t index) const = 0;
    virtual void Add(const IGroup* group) = 0;
    virtual void InsertAt(uint32_t index, const IGroup* group) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
    // Deletes the groups at indexes (ascending; those at or beyond the count are ignored). The zones
    // made with ZoneCore do it in one pass; a zone written by hand may keep this form.
    virtual void RemoveAtEach(std::span<const uint32_t> indexes)
    {
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
            if (*it < GetCount())
                RemoveAt(*it);
    }
};

template <class Traits>
class ZoneCore : public Traits::Interface
{
public:
    using Interface = typename Traits::Interface;
    using IGroup = typename Traits::IGroup;
    using ExportResult = decltype(std::declval<const Interface&>().ExportToDm(nullptr, DmHandle{}));

    ~ZoneCore() override = default;

    void Reset() override { m_groups.Clear(); }

    ExportResult ExportToDm(IDataMan* dm, DmHandle parent) const override
    {
        ElementOut out(dm, parent, Traits::kElement, Traits::kCreateFailed, Traits::kSite);
        out.Children(m_groups, Traits::kExportGroup, Traits::kSite);
        const int32_t closed = out.Close();
        if constexpr (std::is_void_v<ExportResult>)
            (void)closed;
        else
            return closed;
    }

    void ImportFromDm(IDataMan* dm, DmHandle h) override
    {
        Reset();
        ElementIn in(dm, h, this);
        in.Children(m_groups, New<typename Traits::Group>, Traits::kChildBy, Traits::kEnumFailed,
                    Traits::kImportGroup, Traits::kSite);
    }

    void ImportFromConfig(const Interface* other) override
    {
        if (other == this)
            return;
        if (other == nullptr)
        {
            if (Traits::kNullSource != nullptr)
                Fail(Traits::kNullSource, Traits::kSite);
            Reset();
            return;
        }
        Reset();
        m_groups.CopyFrom(*other, New<typename Traits::Group>, Traits::kCopyGroup, [this] { Reset(); },
                          Traits::kSite);
    }

    CInlineString Dump() const override
    {
        return DumpChildren(CInlineString() + Traits::kDumpHeader, m_groups, Traits::kDumpAfterGroup);
    }

    uint32_t GetCount() const override { return m_groups.Count(); }
    IGroup* GetAt(uint32_t index) const override { return m_groups.GetAt(index, Traits::kGetAt, Traits::kSite); }
    void Add(const IGroup* group) override
    {
        m_groups.AddCopy(group, New<typename Traits::Group>, Traits::kAddGroup, [this] { Reset(); }, Traits::kSite);
    }
    void InsertAt(uint32_t index, const IGroup* group) override
    {
        m_groups.InsertCopy(index, group, New<typename Traits::Group>, Traits::kInsertGroup, [this] { Reset(); },
                            Traits::kSite);
    }
    void RemoveAt(uint32_t index) override { m_groups.RemoveAt(index, Traits::kRemoveAt, Traits::kSite); }
    void RemoveAll() override { m_groups.Clear(); }
    void RemoveAtEach(std::span<const uint32_t> indexes) override { m_groups.RemoveEach(indexes); }

protected:
    OwnedList<IGroup> m_groups;
};

template <class Traits>
class ZoneWithFind : public ZoneCore<Traits>
{
public:
    // The first group whose Name equals name, ignoring letter case: its index and 0; else -2.
    int32_t FindIndexByName(const char* name, typename Traits::NameIndex* index) const override
    {
        for (uint32_t i = 0; i < this->m_groups.Count(); ++i)
        {
            const char* groupName = this->m_groups.Item(i)->GetName();
            if (name != nullptr && groupName != nullptr && strcasecmp(groupName, name) == 0)
            {
                if (index != nullptr)
                    *index = static_cast<typename Traits::NameIndex>(i);
                return 0;
            }
        }
        return -2;
    }
};

// The concrete zone: class CSomeZone final : public Zone<CSomeZone, SomeZoneTraits> {};
template <class Self, class Traits>
class Zone : public std::conditional_t<Traits::kFindIndexByName, ZoneWithFind<Traits>, ZoneCore<Traits>>
{
public:
    typename Traits::Interface* CreateNew() const override { return new (std::nothrow) Self; }
};

}  // namespace rbkit

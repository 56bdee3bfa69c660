// A named group whose children are made through the element factory: a name kept by Reset and required
// on export, an optional description, and an ordered list of children of one interface. Each operation
// that makes children holds one loader for its whole length. A group class is its traits.
//
// A traits struct names:
//   Interface, IChild                  the group's interface and its children's interface
//   kCreate                            the loader's create operation for a child
//   kSite                              a Site defined as Site::current() in the group's source file
//   kElement, kCreateFailed, kNameNull, kNameWriteFailed, kDescriptionWriteFailed, kExportChild
//                                      export: element, its messages, how a failing child is answered
//   kNameEmpty, kNameReadFailed, kDescriptionReadFailed, kEnumFailed, kImportChild
//                                      import messages and how a failing child is answered
//   kNullSource, kCopyChild, kAddChild, kInsertChild
//                                      copy messages and patterns
//   kSetNameFailed, kSetDescriptionFailed  setter messages
//   kDumpHeader, kDumpAfterDescription the dump's first text and the text after the description
#pragma once

#include "DmIo.h"
#include "Dump.h"
#include "Opt.h"
#include "OwnedList.h"
#include "QorClassLoader.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace rbkit {

template <class Self, class Traits>
class LoadedGroup : public Traits::Interface
{
public:
    using Interface = typename Traits::Interface;
    using IChild = typename Traits::IChild;
    using ExportResult = decltype(std::declval<const Interface&>().ExportToDm(nullptr, DmHandle{}));
    static constexpr size_t kMaxText = 1023;

    // The name and the description's text stay.
    void Reset() override
    {
        m_description.ClearPresence();
        RemoveAll();
    }

    // A failure leaves the group as it was: an unnamed group, or one whose attributes cannot be written,
    // is refused, not emptied.
    ExportResult ExportToDm(IDataMan* dm, DmHandle parent) const override
    {
        ElementOut out(dm, parent, Traits::kElement, Traits::kCreateFailed, Traits::kSite);
        if (m_name.GetLength() == 0)
            Fail(Traits::kNameNull, Traits::kSite);
        out.Text("Name", m_name, Traits::kNameWriteFailed, Traits::kSite);
        if (m_description.IsPresent())
            out.Text("Description", m_description.Value(), Traits::kDescriptionWriteFailed, Traits::kSite);
        out.Children(m_children, Traits::kExportChild, Traits::kSite);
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
        if (in.Text("Name", &m_name, IfFailed(Traits::kNameReadFailed), Traits::kSite) != Got::kValue ||
            m_name.GetLength() == 0)
            in.Fail(Traits::kNameEmpty, Traits::kSite);
        CInlineString description;
        if (in.Text("Description", &description, IfFailed(Traits::kDescriptionReadFailed), Traits::kSite) ==
            Got::kValue)
            m_description.Set(description);
        // The loader is needed only when there are children to make.
        if (CountChildren(dm, h) == 0)
            return;
        QorLoaderScope loader;
        in.Children(m_children, loader.Maker(Traits::kCreate), ChildBy::kOpenElement, Traits::kEnumFailed,
                    Traits::kImportChild, Traits::kSite);
    }

    Interface* CreateNew() const override { return new (std::nothrow) Self; }

    void ImportFromConfig(const Interface* other) override
    {
        if (other == this)
            return;
        if (other == nullptr)
            Fail(Traits::kNullSource, Traits::kSite);
        QorLoaderScope loader;
        Reset();
        const auto reset = [this] { Reset(); };
        // The source's texts as they are: the setters' length limit is for what a user types, and a name
        // or description read from a profile may be longer.
        m_name.Assign(TextOf(other->GetName()));
        if (const char* description = other->GetDescription(); description != nullptr)
            m_description.Set(description);
        m_children.CopyFrom(*other, loader.Maker(Traits::kCreate), Traits::kCopyChild, reset, Traits::kSite);
    }

    CInlineString Dump() const override
    {
        const CInlineString text =
            DumpValue(CInlineString(Traits::kDumpHeader) + "Name: " + m_name, "\nDescription: ", m_description, "None");
        return DumpChildren(text + Traits::kDumpAfterDescription, m_children, "\n");
    }

    uint32_t GetCount() const override { return m_children.Count(); }
    IChild* GetAt(uint32_t index) const override { return m_children.GetAt(index, OnBadIndex::kThrow, Traits::kSite); }
    void Add(const IChild* child) override
    {
        QorLoaderScope loader;
        m_children.AddCopy(child, loader.Maker(Traits::kCreate), Traits::kAddChild, NoReset, Traits::kSite);
    }
    void InsertAt(uint32_t index, const IChild* child) override
    {
        QorLoaderScope loader;
        m_children.InsertCopy(index, child, loader.Maker(Traits::kCreate), Traits::kInsertChild, NoReset,
                              Traits::kSite);
    }
    void RemoveAt(uint32_t index) override { m_children.RemoveAt(index, OnBadIndex::kThrow, Traits::kSite); }
    void RemoveAll() override { m_children.Clear(); }

    const char* GetName() const override { return m_name.GetText(); }
    // Any text up to the limit, the empty one included.
    void SetName(const char* name) override
    {
        if (name == nullptr || std::strlen(name) > kMaxText)
            Fail(Traits::kSetNameFailed, Traits::kSite);
        m_name.Assign(name);
    }
    const char* GetDescription() const override
    {
        return m_description.IsPresent() ? m_description.Value().GetText() : nullptr;
    }
    // Emptied and absent first; NULL leaves it so.
    void SetDescription(const char* description) override
    {
        m_description.Clear();
        if (description == nullptr)
            return;
        if (std::strlen(description) > kMaxText)
            Fail(Traits::kSetDescriptionFailed, Traits::kSite);
        m_description.Set(description);
    }

private:
    CInlineString m_name;
    Opt<CInlineString> m_description;  // written when present, even when empty
    OwnedList<IChild> m_children;
};

}  // namespace rbkit

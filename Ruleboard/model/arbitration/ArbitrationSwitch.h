// The arbitration switch of a profile and the control mode of a location are one form: a value with
// its presence and optionally a link naming the arbitration rule group that applies. They differ only
// in names and texts, which each class gives as its traits:
//   Interface, Self                   the interface and the concrete class
//   kSite                             a Site defined as Site::current() in the class's source file
//   kElement, kAttribute              the element and the value's attribute
//   kCreateFailed, kSetFailed, kGetFailed, kNullSource   the class's own messages
//   kDumpHeader, kDumpLabel           the dump's texts
//   kGetValue                         the interface's getter of the value, for copies
#pragma once

#include "ArbitrationRuleGroupLink.h"
#include "DmIo.h"
#include "Dump.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>
#include <new>

template <class Traits>
class ArbitrationSwitch : public Traits::Interface
{
public:
    using Interface = typename Traits::Interface;

    void Reset() override
    {
        m_value.Clear();
        m_link.Clear();
    }

    // A failing link passes its own exception on; the object stays as it was.
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override
    {
        if (dm == nullptr || parent == static_cast<rbkit::DmHandle>(DM_INVALID_HANDLE))
            rbkit::Fail("fail to export to profile due to bad parameter", Traits::kSite);
        rbkit::ElementOut out(dm, parent, Traits::kElement, Traits::kCreateFailed, Traits::kSite);
        out.Int(Traits::kAttribute, m_value, Traits::kSetFailed, Traits::kSite)
            .Child(m_link.Get(), rbkit::PassOn(), Traits::kSite);
        return out.Close();
    }

    // Only the first link is read.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override
    {
        Reset();
        rbkit::ElementIn in(dm, h, this);
        in.Int(Traits::kAttribute, &m_value, Traits::kGetFailed, Traits::kSite);
        if (rbkit::ChildIn link = in.FirstChild("ArbitrationRuleGroupLink"))
            in.Child(m_link, rbkit::New<CArbitrationRuleGroupLink>, link.Handle(), kLinkFailed,
                     rbkit::WrapAndReset(kLinkFailed), Traits::kSite);
    }

    Interface* CreateNew() const override { return new (std::nothrow) typename Traits::Self; }

    void ImportFromConfig(const Interface* other) override
    {
        if (other == nullptr)
            rbkit::Fail(Traits::kNullSource, Traits::kSite);
        if (other == this)
            return;
        Reset();
        int32_t value = 0;
        SetValue((other->*Traits::kGetValue)(&value) == 0 ? &value : nullptr);
        IArbitrationRuleGroupLink* link = nullptr;
        SetArbitrationRuleGroupLink(other->GetArbitrationRuleGroupLink(&link) == 0 ? link : nullptr);
    }

    CInlineString Dump() const override
    {
        const CInlineString text = rbkit::DumpValue(CInlineString(Traits::kDumpHeader), Traits::kDumpLabel,
                                                    m_value, "Not set");
        const IArbitrationRuleGroupLink* link = m_link.Get();
        return link != nullptr ? text + link->Dump() : text;
    }

    // The held link stays owned by this object.
    int32_t GetArbitrationRuleGroupLink(IArbitrationRuleGroupLink** link) const override
    {
        if (link == nullptr)
            return -1;
        if (m_link.Get() == nullptr)
            return -2;
        *link = m_link.Get();
        return 0;
    }

    // Copies first: a link that cannot be copied leaves the held one. NULL leaves none.
    void SetArbitrationRuleGroupLink(const IArbitrationRuleGroupLink* link) override
    {
        m_link.SetCopyOf(link, rbkit::New<CArbitrationRuleGroupLink>, nullptr, Traits::kSite);
    }

protected:
    int32_t GetValue(int32_t* value) const { return m_value.GetStrict(value); }
    // NULL: absent, the value kept.
    void SetValue(const int32_t* value) { m_value.SetOrUnmark(value); }

private:
    static constexpr const char* kLinkFailed = "failed to import ArbitrationRuleGroupLink from DM";

    rbkit::Opt<int32_t> m_value;
    rbkit::OwnedChild<IArbitrationRuleGroupLink> m_link;
};

// Small elements that carry two integer switches as attributes and nothing else. The form is common;
// each class states its policy: names, messages, which results are bad values, what a NULL copy
// source does, how each value behaves without presence, and its dump texts.
//
// A traits struct names:
//   Interface             the element's interface; its first value's accessors are GetEnable / SetEnable
//   kSite                 a Site defined as Site::current() in the class's source file
//   kPolicy               the SwitchPolicy below
//   kGetSecond, kSetSecond   the interface's accessors of the second value
#pragma once

#include "DmIo.h"
#include "Dump.h"
#include "Opt.h"

#include <new>

namespace rbkit {

// How a value lives with its presence.
enum class SwitchKind : uint8_t
{
    kOptional,   // a getter gives -2 while absent; a NULL setter keeps the number and marks it absent
    kDefaultOn,  // 1 while absent; a getter always gives 0 with the value; a NULL setter stores 1, absent
    kRequired,   // no presence: always written, must be read; a getter always gives 0; NULL is refused
};

// How a value shows in the dump.
enum class SwitchDump : uint8_t
{
    kNumber,            // label and the number in signed decimal, or label and the absent text
    kTrueFalse,         // label and "TRUE" or "FALSE" by the value
    kOnOffWhenPresent,  // label and "On \n" or "Off \n" by the value; nothing while absent
};

struct SwitchValue
{
    const char* attribute;
    SwitchKind kind;
    const char* setFailed;  // export: the write failed
    const char* badValue;   // import: a bad value (a required value: any failure)
    SwitchDump dump;
    const char* dumpLabel;
    const char* dumpAbsent;
};

struct SwitchPolicy
{
    const char* element;
    const char* createFailed;
    SwitchValue first;
    SwitchValue second;
    bool emptyIsBadValue;      // an empty value (-108) fails the import as a malformed one (-104) does
    const char* badParameter;  // export with no data manager or the invalid parent -6; nullptr: not tested
    const char* nullSource;    // ImportFromConfig(NULL)
    bool resetOnNullSource;    // whether the object resets before that throw
    const char* dumpHeader;
    const char* nullOut;       // a getter's NULL out, a required value's NULL setter
};

template <class Self, class Traits>
class SwitchPair : public Traits::Interface
{
public:
    using Interface = typename Traits::Interface;

    void Reset() override
    {
        m_first.Clear();
        m_second.Clear();
    }

    // A failed write leaves the object as it was.
    int32_t ExportToDm(IDataMan* dm, DmHandle parent) const override
    {
        if (kPolicy.badParameter != nullptr && (dm == nullptr || parent == static_cast<DmHandle>(DM_INVALID_HANDLE)))
            Fail(kPolicy.badParameter, Traits::kSite);
        ElementOut out(dm, parent, kPolicy.element, kPolicy.createFailed, Traits::kSite);
        Write(out, kPolicy.first, m_first);
        Write(out, kPolicy.second, m_second);
        out.Close();
        return 0;
    }

    int32_t ImportFromDm(IDataMan* dm, DmHandle h) override
    {
        Reset();
        ElementIn in(dm, h, this);
        Read(in, kPolicy.first, m_first);
        Read(in, kPolicy.second, m_second);
        return 0;
    }

    Interface* CreateNew() const override { return new (std::nothrow) Self; }

    // Through the source's getters and this object's setters; a value the source reports absent is set
    // with NULL.
    void ImportFromConfig(const Interface* other) override
    {
        if (other == this)
            return;
        if (other == nullptr)
        {
            if (kPolicy.resetOnNullSource)
                Reset();
            Fail(kPolicy.nullSource, Traits::kSite);
        }
        Reset();
        CopyValue<Interface>(*other, *this, &Interface::GetEnable, &Interface::SetEnable);
        CopyValue<Interface>(*other, *this, Traits::kGetSecond, Traits::kSetSecond);
    }

    CInlineString Dump() const override
    {
        return DumpOne(DumpOne(CInlineString(kPolicy.dumpHeader), kPolicy.first, m_first), kPolicy.second, m_second);
    }

    int32_t GetEnable(int32_t* enable) const override { return Get(kPolicy.first, m_first, enable); }
    void SetEnable(const int32_t* enable) override { Set(kPolicy.first, m_first, enable); }

protected:
    SwitchPair() = default;

    int32_t GetSecond(int32_t* out) const { return Get(kPolicy.second, m_second, out); }
    void SetSecond(const int32_t* value) { Set(kPolicy.second, m_second, value); }

private:
    static constexpr const SwitchPolicy& kPolicy = Traits::kPolicy;

    static Opt<int32_t> Initial(const SwitchValue& value)
    {
        return Opt<int32_t>(value.kind == SwitchKind::kDefaultOn ? 1 : 0);
    }

    static void Write(ElementOut& out, const SwitchValue& form, const Opt<int32_t>& value)
    {
        if (form.kind == SwitchKind::kRequired)
            out.Int(form.attribute, value.Value(), form.setFailed, Traits::kSite);
        else
            out.Int(form.attribute, value, form.setFailed, Traits::kSite);
    }

    static void Read(ElementIn& in, const SwitchValue& form, Opt<int32_t>& value)
    {
        const Got got = in.Int(form.attribute, &value);
        const bool bad = got == Got::kBadValue && (kPolicy.emptyIsBadValue || in.LastResult() == DM_BAD_VALUE_FORMAT);
        if (bad || (got != Got::kValue && form.kind == SwitchKind::kRequired))
            in.Fail(form.badValue, Traits::kSite);
    }

    static int32_t Get(const SwitchValue& form, const Opt<int32_t>& value, int32_t* out)
    {
        if (form.kind == SwitchKind::kOptional)
            return value.GetStrict(out, kPolicy.nullOut, Traits::kSite);
        if (out == nullptr)
            Fail(kPolicy.nullOut, Traits::kSite);
        *out = value.Value();
        return 0;
    }

    static void Set(const SwitchValue& form, Opt<int32_t>& value, const int32_t* from)
    {
        switch (form.kind)
        {
        case SwitchKind::kOptional:
            value.SetOrUnmark(from);
            break;
        case SwitchKind::kDefaultOn:
            value.SetFrom(from);
            break;
        case SwitchKind::kRequired:
            if (from == nullptr)
                Fail(kPolicy.nullOut, Traits::kSite);
            value.Set(*from);
            break;
        }
    }

    static CInlineString DumpOne(const CInlineString& text, const SwitchValue& form, const Opt<int32_t>& value)
    {
        switch (form.dump)
        {
        case SwitchDump::kNumber:
            break;
        case SwitchDump::kTrueFalse:
            return text + form.dumpLabel + (value.Value() != 0 ? "TRUE" : "FALSE");
        case SwitchDump::kOnOffWhenPresent:
            return value.IsPresent() ? text + form.dumpLabel + (value.Value() != 0 ? "On \n" : "Off \n") : text;
        }
        return DumpValue(text, form.dumpLabel, value, form.dumpAbsent);
    }

    Opt<int32_t> m_first = Initial(kPolicy.first);
    Opt<int32_t> m_second = Initial(kPolicy.second);
};

}  // namespace rbkit

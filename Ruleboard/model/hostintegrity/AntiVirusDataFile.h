// One file of an antivirus product requirement, with a date and a number of days for its validity.
// Nothing gives the values a meaning: the date is free text and the days have no range.
#pragma once

#include "DmIo.h"
#include "Opt.h"

#include <cstdint>

// Interface through which an entry is exported, imported and copied. Each value travels as a
// getter that fills an out pointer and a setter that takes a pointer.
class IAntiVirusDataFile
{
public:
    virtual ~IAntiVirusDataFile() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    // The result is a new, empty entry of the same implementation.
    virtual IAntiVirusDataFile* CreateNew() const = 0;
    virtual void ImportFromConfig(const IAntiVirusDataFile* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetValidDate(CInlineString* out) const = 0;
    virtual void SetValidDate(const CInlineString* value) = 0;
    virtual int32_t GetFileName(CInlineString* out) const = 0;
    virtual void SetFileName(const CInlineString* value) = 0;
    virtual int32_t GetValidDays(int32_t* out) const = 0;
    virtual void SetValidDays(const int32_t* value) = 0;
};

// Each value is held in an Opt, so a value missing from the element stays unset rather than
// becoming empty or zero.
class CAntiVirusDataFile final : public IAntiVirusDataFile
{
public:
    CAntiVirusDataFile() = default;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    // Allocates with nothrow new, so a failed allocation yields NULL, and the caller owns the
    // result.
    IAntiVirusDataFile* CreateNew() const override;
    void ImportFromConfig(const IAntiVirusDataFile* other) override;
    CInlineString Dump() const override;
    int32_t GetValidDate(CInlineString* out) const override { return m_validDate.GetStrict(out); }
    void SetValidDate(const CInlineString* value) override { m_validDate.SetOrUnmark(value); }
    int32_t GetFileName(CInlineString* out) const override { return m_fileName.GetStrict(out); }
    void SetFileName(const CInlineString* value) override { m_fileName.SetOrUnmark(value); }
    int32_t GetValidDays(int32_t* out) const override { return m_validDays.GetStrict(out); }
    void SetValidDays(const int32_t* value) override { m_validDays.SetOrUnmark(value); }

private:
    // Written to the FileName attribute only when set.
    rbkit::Opt<CInlineString> m_fileName;
    // Kept as text and never parsed.
    rbkit::Opt<CInlineString> m_validDate;
    // Carries any int32_t, negative values included.
    rbkit::Opt<int32_t> m_validDays;
};

/*
 * Implements the executable authentication record: reading it from and writing it to an
 * ExecFileAuthInfo element, copying it from another record, and dumping it. ImportFromDm and
 * ImportFromConfig both begin with Reset. On import, FileName, CheckSum, Version and Date are
 * required, while the two access times and the size are optional, with 0 standing for absent. The
 * application group is an owned child made as a CApplicationGroup; it is read before the fields on
 * import and written before them on export.
 */
#include "AppAuthInfo.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {

// An optional 64-bit value: a missing or empty text leaves 0; a text that cannot be read resets the
// record and throws failed.
uint64_t ReadOptional64(ElementIn& in, const char* attribute, const char* failed)
{
    CInlineString text;
    // For example, a Size of "4096" gives 4096, while an absent Size gives 0, which export then
    // omits again.
    return in.Text(attribute, &text, IfFailed(failed)) == Got::kValue ? ParseDecimal64(text.GetText()) : 0;
}

}  // namespace

// Clears every field, the group included; the checksum goes back to a default CChecksum.
void CAppAuthInfo::Reset()
{
    m_fileName.Empty();
    m_version.Empty();
    m_date = 0;
    m_firstAccessTime = 0;
    m_lastAccessTime = 0;
    m_size = 0;
    m_checkSum = CChecksum();
    m_fileDescription.Clear();
    m_group.Clear();
}

int32_t CAppAuthInfo::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "ExecFileAuthInfo", "create ExecFileAuthInfo failed");
    // An empty FileName throws before any attribute is written, the group included.
    if (m_fileName.GetLength() == 0)
        Fail("Invalid Value: ExecFileAuthInfo-FileName");
    out.Child(m_group.Get(), Wrap("fail to Export Application group from profile"));
    out.Text("FileName", m_fileName, "create ExecFileAuthInfo-FileName failed");
    TextIfPresent(out, "FileDescription", m_fileDescription, "create ExecFileAuthInfo-FileDescription failed");
    out.Bytes("CheckSum", m_checkSum.bytes, sizeof m_checkSum.bytes, "create ExecFileAuthInfo-CheckSum failed")
        .Text("Version", m_version, "create ExecFileAuthInfo-Version failed")
        .Text("Date", Decimal64Text(m_date), "create ExecFileAuthInfo-Date failed");
    // 0 doubles as absent, so a time or size of 0 is not written and reads back as 0 all the same.
    if (m_firstAccessTime != 0)
        out.Text("FirstAccessTime", Decimal64Text(m_firstAccessTime), "create ExecFileAuthInfo-FirstAccessTime failed");
    if (m_lastAccessTime != 0)
        out.Text("LastAccessTime", Decimal64Text(m_lastAccessTime), "create ExecFileAuthInfo-LastAccessTime failed");
    if (m_size != 0)
        out.Text("Size", Decimal64Text(m_size), "create ExecFileAuthInfo-Size failed");
    return out.Close();
}

void CAppAuthInfo::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    {
        ChildIn group = in.FirstChild("ApplicationGroup");
        // An element with no children, or a bad path, fails the import; any other result without a
        // group just leaves the record without one.
        if (group.Result() == DM_NO_CHILD_NODES || group.Result() == DM_INVALID_PATH)
            in.Fail("get element <ApplicationGroup> failed due to bad value");
        if (group)
            in.Child(m_group, New<CApplicationGroup>, group.Handle(), "fail to import ApplicationGroup from DM",
                     WrapAndReset("fail to import ApplicationGroup from DM"));
    }

    // A missing FileName keeps the group read above.
    switch (in.Text("FileName", &m_fileName, IfFailed("get ExecFileAuthInfo-FileName failed")))
    {
    case Got::kMissing:
        Fail("get ExecFileAuthInfo-FileName length failed");
    default:
        break;
    }
    ReadPresentText(in, "FileDescription", &m_fileDescription, IfFailed("Import FileDescription failed"));
    CInlineString text;
    // Any result other than a value fails, so the checksum is required.
    if (in.Bytes("CheckSum", m_checkSum.bytes, sizeof m_checkSum.bytes) != Got::kValue)
        in.Fail("get ExecFileAuthInfo-CheckSum failed");
    if (in.Text("Version", &m_version, IfFailed("get ExecFileAuthInfo-Version failed")) == Got::kMissing)
        in.Fail("get ExecFileAuthInfo-Version failed");
    // A missing Date fails; a present one is parsed as decimal into m_date.
    if (in.Text("Date", &text, IfFailed("get ExecFileAuthInfo-Date failed")) == Got::kMissing)
        in.Fail("get ExecFileAuthInfo-Date length failed");
    m_date = ParseDecimal64(text.GetText());
    m_firstAccessTime = ReadOptional64(in, "FirstAccessTime", "Import FirstAccessTime failed");
    m_lastAccessTime = ReadOptional64(in, "LastAccessTime", "Import LastAccessTime failed");
    m_size = ReadOptional64(in, "Size", "Import Size failed");
}

IAppAuthInfo* CAppAuthInfo::CreateNew() const
{
    return new (std::nothrow) CAppAuthInfo;
}

// FileDescription keeps the source's presence. A NULL source leaves the record reset.
void CAppAuthInfo::ImportFromConfig(const IAppAuthInfo* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    IApplicationGroup* group = nullptr;
    // The group is copied only when the source has one, and a failed copy resets the record.
    if (other->GetApplicationGroup(&group) == 0)
        RunChildStep(WrapAndReset("fail to import application group"), [&] { SetApplicationGroup(group); }, NoReset,
                     [this] { Reset(); });
    SetFileName(other->GetFileName());
    // Passing nullptr for an absent description keeps it absent, and an empty present one stays
    // present.
    SetFileDescription(other->HasFileDescription() ? other->GetFileDescription() : nullptr);
    SetCheckSum(other->GetCheckSum());
    SetVersion(other->GetVersion());
    SetDate(other->GetDate());
    SetSize(other->GetSize());
    SetFirstAccessTime(other->GetFirstAccessTime());
    SetLastAccessTime(other->GetLastAccessTime());
}

// The access times are not dumped; FileDescription shows present or not.
CInlineString CAppAuthInfo::Dump() const
{
    const CInlineString text = CInlineString("===========ExecFileAuthInfo dump========\n") + "FileName:\t" +
                               m_fileName + "\n" + "Version:  " + m_version + "\n" + "Date:  " + Decimal64Text(m_date) +
                               "\n" + "Size:  " + Decimal64Text(m_size) + "\n" + "MD5 checksum: " + m_checkSum + "\n" +
                               "FileDescription: " + m_fileDescription.Value();
    const IApplicationGroup* group = m_group.Get();
    return group != nullptr ? text + group->Dump() : text;
}

void CAppAuthInfo::SetFileDescription(const char* description)
{
    // nullptr clears presence, while an empty text makes FileDescription present, which export
    // then writes.
    if (description == nullptr)
        m_fileDescription.Clear();
    else
        m_fileDescription.Set(CInlineString(description));
}

// Returns -1 for a null out pointer and -2 when no group is held, leaving *group untouched in both
// cases; 0 hands out the held group.
int32_t CAppAuthInfo::GetApplicationGroup(IApplicationGroup** group) const
{
    if (group == nullptr)
        return -1;
    if (m_group.Get() == nullptr)
        return -2;
    *group = m_group.Get();
    return 0;
}

// Copies first: a group that cannot be copied leaves the held one.
void CAppAuthInfo::SetApplicationGroup(const IApplicationGroup* group)
{
    m_group.SetCopyOf(group, New<CApplicationGroup>);
}

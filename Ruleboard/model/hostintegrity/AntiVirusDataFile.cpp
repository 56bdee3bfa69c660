/*
 * Moves one data-file entry between a DataFile element, another IAntiVirusDataFile and dump text.
 * All three values are optional: import resets first and requires none of them, so an element
 * without attributes imports as an empty entry.
 */
#include "AntiVirusDataFile.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CAntiVirusDataFile::Reset()
{
    m_fileName.Clear();
    m_validDate.Clear();
    m_validDays.Clear();
}

void CAntiVirusDataFile::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "DataFile", "create Antivirusdatafile  element failed");
    // Both texts are written only when they hold a value, while ValidDays goes through Int with
    // the Opt itself.
    TextIfPresent(out, "FileName", m_fileName, "set filename attribute failed");
    TextIfPresent(out, "ValidDate", m_validDate, "set validdate attribute failed");
    out.Int("ValidDays", m_validDays, "set validdays attribute failed");
    out.Close();
}

void CAntiVirusDataFile::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Resetting first means a value the element lacks ends up cleared instead of keeping an
    // earlier one.
    Reset();
    ElementIn in(dm, h, this);
    ReadPresentText(in, "FileName", &m_fileName, IfFailed("get <AntiVirusDataFile > attribute Name failed"));
    ReadPresentText(in, "ValidDate", &m_validDate, IfFailed("get <AntiVirusDataFile > attribute validdate failed"));
    in.Int("ValidDays", &m_validDays, "get <AntiVirus> attribute validdays failed due to bad value");
}

IAntiVirusDataFile* CAntiVirusDataFile::CreateNew() const
{
    return new (std::nothrow) CAntiVirusDataFile;
}

void CAntiVirusDataFile::ImportFromConfig(const IAntiVirusDataFile* other)
{
    // This is checked before Reset, because resetting would wipe the source before it is copied.
    if (other == this)
        return;
    Reset();
    // The null check follows Reset, so a null source leaves this entry cleared.
    if (other == nullptr)
        Fail("failed to import due to bad point");
    CopyValue<IAntiVirusDataFile>(*other, *this, &IAntiVirusDataFile::GetFileName, &IAntiVirusDataFile::SetFileName);
    CopyValue<IAntiVirusDataFile>(*other, *this, &IAntiVirusDataFile::GetValidDate, &IAntiVirusDataFile::SetValidDate);
    CopyValue<IAntiVirusDataFile>(*other, *this, &IAntiVirusDataFile::GetValidDays, &IAntiVirusDataFile::SetValidDays);
}

CInlineString CAntiVirusDataFile::Dump() const
{
    CInlineString text("====== AntiVirusFileData    Dump ======\n");
    // The file name is dumped under the label "Name".
    text = DumpValue(text, "\nName: ", m_fileName, " not set");
    text = DumpValue(text, "\nValidDate: ", m_validDate, " not set");
    return DumpValue(text, "\nValidDays: ", m_validDays, " not set");
}

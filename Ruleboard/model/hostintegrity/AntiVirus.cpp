/*
 * Carries one antivirus requirement between three forms: document elements through ExportToDm and
 * ImportFromDm, another IAntiVirus through ImportFromConfig, and text through Dump. The object
 * holds the kind as a code from 1 to 9, and the document holds it as a name. TypeName and TypeCode
 * convert between the two through the one table, so the table's order fixes the codes. Data files
 * are kept in order as owned CAntiVirusDataFile copies. Each import resets the object before
 * filling it.
 */
#include "AntiVirus.h"

#include "ElementKit.h"

#include <cstring>
#include <iterator>
#include <new>

using namespace rbkit;

namespace {

// Indexed by code - 1.
constexpr const char* kTypeNames[] = {
    "AV_CUSTOMIZED", "AV_MCAFEE",     "AV_NORTON",      "AV_PCCILLIN",     "AV_PANDA",
    "AV_INOCULATEIT", "AV_OFFICESCAN", "AV_NORTON_CORP", "FW_ZRB_FIREWALL",
};

// The code of a name, matched exactly and with case; 0 when it is none of them.
int32_t TypeCode(const char* name)
{
    // Linear exact search where the code is the index plus one, so "AV_NORTON" at index 2 gives 3.
    // Case matters, so a lower-case spelling gives 0.
    for (size_t i = 0; i < std::size(kTypeNames); ++i)
        if (std::strcmp(kTypeNames[i], name) == 0)
            return static_cast<int32_t>(i + 1);
    return 0;
}

}  // namespace

const char* CAntiVirus::TypeName(int32_t code)
{
    // Both ends are checked: 9 gives the last name, while 0 or 10 gives NULL. SetType relies on
    // that NULL to tell a bad code.
    return code >= 1 && code <= static_cast<int32_t>(std::size(kTypeNames)) ? kTypeNames[code - 1] : nullptr;
}

void CAntiVirus::Reset()
{
    m_enable.Clear();
    m_executableName.Clear();
    m_needRunning.Clear();
    // The kind is a plain int rather than an Opt, so clearing puts it back to the customised kind
    // instead of leaving it unset.
    m_type = AV_CUSTOMIZED;
    m_dataFiles.Clear();
}

void CAntiVirus::SetType(const int32_t* code)
{
    // A null pointer and a code with no name are both refused, and the assignment comes only after
    // this check.
    if (code == nullptr || TypeName(*code) == nullptr)
        Fail("set AntiVirus type failed");
    m_type = *code;
}

void CAntiVirus::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "AntiVirus", "create Antivirus  element failed");
    out.Int("Enable", m_enable, "set Enable attribute failed");
    // The executable name is written only when it holds a value, while Enable and NeedRunning go
    // through Int with the Opt itself.
    TextIfPresent(out, "ExecutableName", m_executableName, "set Excutablename attribute failed");
    // Type is written as its name, so export and import agree only through the table in this file.
    out.Int("NeedRunning", m_needRunning, "set Needrunning attribute failed")
        .Text("Type", TypeName(m_type), "set Type attribute failed")
        .Children(m_dataFiles, Wrap("Fail to export antivirus  to profile"));
    out.Close();
}

void CAntiVirus::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Resetting first means any attribute the document lacks ends up cleared instead of keeping an
    // earlier value.
    Reset();
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "get <AntiVirus> attribute Enable failed due to bad value");
    in.Int("NeedRunning", &m_needRunning, "get <AntiVirus> attribute needrunning failed due to bad value");

    CInlineString type;
    // Type is required: any result other than a value fails the import, including an absent
    // attribute.
    if (in.Text("Type", &type, IfFailed("get <AntiVirus> attribute Type failed")) != Got::kValue)
        in.Fail("get <AntiVirus> attribute Type failed");
    // An unknown name maps to 0, which no kind uses, so the next check refuses it.
    m_type = TypeCode(type.GetText());
    if (m_type == 0)
        in.Fail("invalid type of <AntiVirus>");

    // The executable name is required only for the customised kind and is not read at all for
    // other kinds, so this must follow the type. For example, Type "AV_PANDA" with an
    // ExecutableName attribute imports with the name unset.
    if (m_type == AV_CUSTOMIZED &&
        ReadPresentText(in, "ExecutableName", &m_executableName,
                        IfFailed("get <AntiVirus> attribute Executablename failed")) != Got::kValue)
        in.Fail("get <AntiVirus> attribute Executablename failed");

    // Only children named DataFile are read, and a failing child resets the object and passes the
    // error on.
    in.NamedChildren(m_dataFiles, New<CAntiVirusDataFile>, "DataFile", "get DataFile handle failed",
                     ResetAndRethrow());
}

IAntiVirus* CAntiVirus::CreateNew() const
{
    return new (std::nothrow) CAntiVirus;
}

void CAntiVirus::ImportFromConfig(const IAntiVirus* other)
{
    // This is checked before Reset, because resetting would wipe the source before it is copied.
    if (other == this)
        return;
    Reset();
    // The null check follows Reset, so a null source leaves this object cleared.
    if (other == nullptr)
        Fail("failed to import due to bad point");
    CopyValue<IAntiVirus>(*other, *this, &IAntiVirus::GetEnable, &IAntiVirus::SetEnable);
    CopyValue<IAntiVirus>(*other, *this, &IAntiVirus::GetExecutableName, &IAntiVirus::SetExecutableName);
    CopyValue<IAntiVirus>(*other, *this, &IAntiVirus::GetNeedRunning, &IAntiVirus::SetNeedRunning);
    const int32_t type = other->GetType();
    // Going through SetType keeps the code rule, and a refused code resets the whole object.
    ResetOnFailure([&] { SetType(&type); }, [this] { Reset(); });
    const auto reset = [this] { Reset(); };
    // A failed copy resets the object, so no partial list of data files remains.
    for (uint32_t i = 0; i < other->GetDataFileCount(); ++i)
        m_dataFiles.AddCopy(other->GetDataFileAt(i), New<CAntiVirusDataFile>, WrapAndReset("failed to import"),
                            reset);
}

CInlineString CAntiVirus::Dump() const
{
    CInlineString text("====== AntiVirus Check   Dump ======\n");
    text = DumpValue(text, "\nEnable: ", m_enable, " not set");
    text = DumpValue(text, "\nExecutableName: ", m_executableName, " not set");
    text = DumpValue(text, "\nNeedRunning: ", m_needRunning, " not set");
    // Type is dumped as its number, not its name.
    return DumpChildren(text + "\nType: " + static_cast<int>(m_type), m_dataFiles, "\n");
}

IAntiVirusDataFile* CAntiVirus::GetDataFileAt(uint32_t index) const
{
    // An out-of-range index throws instead of returning NULL.
    return m_dataFiles.GetAt(index, OnBadIndex::kThrow);
}

void CAntiVirus::AddDataFile(const IAntiVirusDataFile* dataFile)
{
    m_dataFiles.AddCopy(dataFile, New<CAntiVirusDataFile>, Wrap("failed to add new one"));
}

void CAntiVirus::InsertDataFileAt(uint32_t index, const IAntiVirusDataFile* dataFile)
{
    m_dataFiles.InsertCopy(index, dataFile, New<CAntiVirusDataFile>, Wrap("failed to import"));
}

void CAntiVirus::RemoveDataFileAt(uint32_t index)
{
    m_dataFiles.RemoveAt(index, OnBadIndex::kThrow);
}

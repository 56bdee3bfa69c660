/*
 * Reads and writes one application as a DM element whose name gives its type: Executable,
 * WindowName or Executables. The name is the element's text. An executable also has Version,
 * FileSize, FileLastModifiedDate, FileMd5Checksum, Lockdown and Type, and any application may have
 * a DllAuthentication child. ImportFromDm runs Reset first and takes the type from the element
 * name. ImportFromConfig copies through the source's getters and this item's setters, so the
 * setters' checks apply, except to the date. The unnamed-namespace helpers map types to names,
 * parse and print dates, and share one get/set rule for executable-only values.
 */
#include "ApplicationItem.h"

#include "ElementKit.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

using namespace rbkit;

using I = IApplicationItem;

namespace {

// Indexed by application type: the element name written by ExportToDm and the name Dump shows.
struct ApplicationKind
{
    const char* element;
    const char* dumpName;
};

// By application type.
constexpr ApplicationKind kKinds[] = {
    {"Executable", "APPLICATION_TYPE_EXECUTABLE"},
    {"WindowName", "APPLICATION_TYPE_WINDOWNAME"},
    {"Executables", "APPLICATION_TYPE_EXECUTABLES"},
};
// Three, from the table, so KindOf accepts types 0 to 2.
constexpr int32_t kKindCount = sizeof kKinds / sizeof kKinds[0];

const ApplicationKind* KindOf(int32_t applicationType)
{
    // A type outside 0..2 gives null. ExportToDm then fails, and Dump prints an unknown type.
    return applicationType >= 0 && applicationType < kKindCount ? &kKinds[applicationType] : nullptr;
}

// The application type an element name stands for, in any letter case; an unknown name is an executable.
int32_t TypeOfElement(const char* element)
{
    // For example, "windowname" gives 1, and "Foo" falls through to 0.
    for (int32_t type = 0; type < kKindCount; ++type)
    {
        if (strcasecmp(kKinds[type].element, element) == 0)
            return type;
    }
    return APPLICATION_TYPE_EXECUTABLE;
}

// By executable type, compared with letter case.
constexpr const char* kExecutableTypes[] = {"WINAPP", "DRIVER"};

int32_t ExecutableTypeOf(const CInlineString& text)
{
    // The bound 2 matches the table. The position found is the code, equal to
    // EXECUTABLE_TYPE_WINAPP or EXECUTABLE_TYPE_DRIVER, so "DRIVER" gives 1 and "driver" gives -1.
    for (int32_t type = 0; type < 2; ++type)
    {
        if (text == kExecutableTypes[type])
            return type;
    }
    return -1;
}

constexpr const char* kDateName = "FileLastModifiedDate";
constexpr uint32_t kVersionRead = 256;  // bytes read for a version, its NUL included

// One field of the date text "month/day/year": its scan, the message when it yields no number, and
// its upper bound (compared unsigned, so a negative value is above it) with its message.
struct DateField
{
    const char* scan;
    const char* noNumber;
    uint32_t max;
    const char* aboveMax;
};
// %2d reads at most two digits, so a month field "123" reads as 12 and "7x" as 7. The year's bound
// is UINT32_MAX, which no value exceeds, so its null message is never passed.
constexpr DateField kDateFields[3] = {
    {"%2d", "Can't get Month info of ", 12, "Error!!! The month should between 0-12"},
    {"%2d", "Can't get day info of ", 31, "Error!!! The day should between 0-31"},
    {"%4d", "Can't get year info of ", UINT32_MAX, nullptr},
};
// The longest field is 5 characters. The field buffer adds one byte for the NUL.
constexpr size_t kDateFieldMax = 5;

// Parses month/day/year; a field that begins with '*' is unset (9999). A refused text resets the
// application and throws. Month 0 and day 0 pass here although the setter refuses them.
ApplicationFileDate ParseFileDate(const ElementIn& in, std::string_view text)
{
    // Built once because three separate checks report it.
    const CInlineString badFormat = CInlineString("Error!!! The format of ") + kDateName + " should be like MM/DD/YYYY";
    int32_t values[3] = {};
    char field[kDateFieldMax + 1] = {};
    size_t fieldLength = 0;
    size_t completed = 0;
    // Every field, the last included, ends with '/'.
    for (size_t i = 0; i <= text.size(); ++i)
    {
        const char c = i < text.size() ? text[i] : '/';
        // After three fields anything more is refused. For example, "7/4/2004/" fails here on the
        // implied '/' at its end.
        if (completed == 3)
            in.Fail(badFormat.GetText());
        if (c != '/')
        {
            // Refuses a sixth character in one field, so the buffer never overflows.
            if (fieldLength == kDateFieldMax)
                in.Fail(badFormat.GetText());
            field[fieldLength++] = c;
            continue;
        }
        field[fieldLength] = '\0';
        const DateField& rule = kDateFields[completed];
        int value = ApplicationFileDate::kUnset;
        // Only the first character is tested, so "*x" is unset too. An empty field, as in
        // "7//2004", makes sscanf return EOF and is refused.
        if (field[0] != '*')
        {
            if (std::sscanf(field, rule.scan, &value) != 1)
                in.Fail((CInlineString(rule.noNumber) + kDateName + ". It can't be " + field).GetText());
            // The unsigned cast turns -1 into 4294967295, above 12, so a negative month or day is
            // refused. A negative year such as "-5" passes.
            if (static_cast<uint32_t>(value) > rule.max)
                in.Fail(rule.aboveMax);
        }
        values[completed++] = value;
        fieldLength = 0;
    }
    // For example, "7/4" stops with two fields and is refused.
    if (completed < 3)
        in.Fail(badFormat.GetText());
    ApplicationFileDate date;
    date.month = values[0];
    date.day = values[1];
    date.year = values[2];
    return date;
}

// Unsigned decimal, an unset field as "*".
CInlineString DateFieldText(const CInlineString& text, int32_t value)
{
    return value == ApplicationFileDate::kUnset ? text + "*" : text + static_cast<unsigned int>(value);
}

CInlineString DateText(const ApplicationFileDate& date)
{
    // Builds month, "/", day, "/", year, from the inside out.
    return DateFieldText(DateFieldText(DateFieldText(CInlineString(), date.month) + "/", date.day) + "/", date.year);
}

const char* TrueFalse(int32_t value)
{
    // Any nonzero value counts as TRUE.
    return value != 0 ? "TRUE" : "FALSE";
}

// The getters and setters of the values that belong to executables.
template <class T>
int32_t GetExecutableValue(bool executable, const Opt<T>& value, T* out, const char* nullOut,
                           Site where = Site::current())
{
    // A NULL out is refused even for a non-executable, before the type check. "where" defaults to
    // the caller's site, so the failure is reported at the getter.
    if (out == nullptr)
        Fail(nullOut, where);
    // Gives -2 for a non-executable without touching out. Otherwise the result is GetStrict's.
    return executable ? value.GetStrict(out) : -2;
}

template <class T>
void SetExecutableValue(bool executable, Opt<T>& value, const T* given)
{
    // A NULL value, or any call on a non-executable, clears the value. So setting a version on a
    // window name erases a held version.
    if (executable && given != nullptr)
        value.Set(*given);
    else
        value.Clear();
}

}  // namespace

void CApplicationItem::Reset()
{
    // The type goes back to executable, so the executable-only fields count again after the next
    // import.
    m_name.Empty();
    m_applicationType = APPLICATION_TYPE_EXECUTABLE;
    m_enable.Clear();
    m_version.Clear();
    m_fileSize.Clear();
    m_fileLastModifiedDate.Clear();
    m_fileMd5Checksum.Clear();
    m_lockdown.Clear();
    m_type.Clear();
    m_dllAuthentication.Clear();
}

int32_t CApplicationItem::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    // The type is checked before any element is created, so a bad type adds nothing to the DM.
    const ApplicationKind* kind = KindOf(m_applicationType);
    if (kind == nullptr)
        Fail("invalid application type");
    ElementOut out(dm, parent, kind->element, "create application element failed");
    out.Int("Enable", m_enable, "set application attribute failed").ElementText(m_name, "set application value failed");
    if (IsExecutable())
    {
        // Version is written only when present.
        TextIfPresent(out, "Version", m_version, "set executeable version fail");
        if (m_fileSize.IsPresent())
            out.Int("FileSize", static_cast<int32_t>(m_fileSize.Value()), "set executeable filesize fail");
        if (m_fileLastModifiedDate.IsPresent())
            out.Text("FileLastModifiedDate", DateText(m_fileLastModifiedDate.Value()),
                     "set executeable filelastmodifieddate fail");
        if (m_fileMd5Checksum.IsPresent())
            out.Bytes("FileMd5Checksum", m_fileMd5Checksum.Value().bytes, sizeof(CChecksum::bytes),
                      "set executeable filemd5checksum fail");
        out.Int("Lockdown", m_lockdown, "set executeable lockdown fail");
        if (m_type.IsPresent())
        {
            const int32_t type = m_type.Value();
            // This check keeps the index into kExecutableTypes inside its two entries.
            if (type != EXECUTABLE_TYPE_WINAPP && type != EXECUTABLE_TYPE_DRIVER)
                Fail("set executable type attribute failed due to export a bad object without a valid type");
            out.Text("Type", kExecutableTypes[type], "set executable type attribute failed");
        }
    }
    out.Child(m_dllAuthentication.Get(), Wrap("Fail to export DllAuthentication to profile"));
    return out.Close();
}

void CApplicationItem::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    char element[64] = {};
    uint32_t elementLength = sizeof element;
    if (dm->GetElementName(h, element, &elementLength) != DM_OK)
        in.Fail("get application keyword failed");
    // Ends the text even if the name filled all 64 bytes, so strcasecmp stops inside the buffer.
    element[sizeof element - 1] = '\0';
    m_applicationType = TypeOfElement(element);

    // A missing name goes through in.Fail, which resets the item. Any other read error throws
    // through plain Fail.
    switch (in.ElementText(&m_name, Leniently()))
    {
    case Got::kValue:
        break;
    case Got::kMissing:
        in.Fail("Import fail!!! Application name can't be empty");
    default:
        Fail("get application value failed");  // the type stays
    }

    // An Enable that is not there reads as 0, still absent.
    int32_t enable = 0;
    // A bad value is refused, with the name in the message. A missing one is not refused.
    const Got enableRead = in.Int("Enable", &enable);
    if (enableRead == Got::kBadValue)
        in.Fail((CInlineString("invalid ENABLE attribute in app <") + m_name + ">").GetText());
    // The value is stored, then its presence is dropped unless it was read, so GetHeldEnable
    // returns 0 after a missing Enable.
    m_enable.Set(enable);
    if (enableRead != Got::kValue)
        m_enable.ClearPresence();

    if (IsExecutable())
    {
        // A version longer than its usual field is read whole, so the next save keeps it; a date text
        // too long to be a date is left out.
        CInlineString version;
        // DM_OK stores the text and DM_EMPTY_VALUE is refused. Any other result leaves the version
        // absent.
        const int32_t versionRead = ReadWholeText(dm, h, "Version", kVersionRead, &version);
        if (versionRead == DM_OK)
            m_version.Set(version);
        else if (versionRead == DM_EMPTY_VALUE)
            in.Fail("Import fail!!! Application version can't be empty");

        int32_t fileSize = 0;
        const char* const badFileSize = "Import fail!!! Application filesize eighter is empty or has wrong data type";
        // The size is stored only when read as a value. A negative number becomes a large unsigned
        // size, and the export cast turns it back.
        if (in.Int("FileSize", &fileSize, badFileSize) == Got::kValue)
            m_fileSize.Set(static_cast<uint32_t>(fileSize));

        CInlineString date;
        const int32_t dateRead = ReadTextUpTo(dm, h, "FileLastModifiedDate", 11, &date);
        if (dateRead == DM_OK)
            m_fileLastModifiedDate.Set(ParseFileDate(in, date.View()));
        else if (dateRead == DM_EMPTY_VALUE)
            in.Fail("Import fail!!! Application FileLastModifiedDate can't be empty");

        CChecksum checksum;
        // Starts as DM_ERROR, so unless ReadBytes reports DM_OK or DM_EMPTY_VALUE the checksum
        // stays absent.
        int32_t checksumRead = DM_ERROR;
        ReadBytes(dm, h, "FileMd5Checksum", checksum.bytes, sizeof checksum.bytes, &checksumRead);
        if (checksumRead == DM_OK)
            m_fileMd5Checksum.Set(checksum);
        else if (checksumRead == DM_EMPTY_VALUE)
            in.Fail("Import fail!!! Application FileMd5Checksum can't be empty");

        in.Int("Lockdown", &m_lockdown, "Import fail!!! Application lockdown eighter is empty or has wrong data type");

        CInlineString type;
        // Read leniently, so a missing Type leaves m_type absent.
        if (in.Text("Type", &type, Leniently()) == Got::kValue)
        {
            const int32_t code = ExecutableTypeOf(type);
            // The comparison keeps letter case, so "winapp" is refused.
            if (code < 0)
                Fail("get Executable Type attribute failed");  // keeps what was read
            m_type.Set(code);
        }
    }

    // Only the first DllAuthentication child is read, into a new CDllAuthentication.
    if (ChildIn dll = in.FirstChild("DllAuthentication"))
        in.Child(m_dllAuthentication, New<CDllAuthentication>, dll.Handle(),
                 "Fail to import DllAuthentication from profile",
                 WrapAndReset("Fail to import DllAuthentication from profile"));
}

IApplicationItem* CApplicationItem::CreateNew() const
{
    // Gives null instead of throwing when memory runs out.
    return new (std::nothrow) CApplicationItem;
}

// Through the source's getters and this object's setters. The date is taken as it is: a date imported
// with an unset field ("*/7/2004") is valid in a profile, though the setter refuses it. A NULL source
// leaves the application reset.
void CApplicationItem::ImportFromConfig(const IApplicationItem* other)
{
    // Without this return, the Reset below would clear the source before it is copied.
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    // An absent Enable keeps the source's value too (0 after an import without it): the dump shows it.
    m_enable.Set(other->GetHeldEnable());
    // The copy through GetEnable and SetEnable then decides whether the value counts as present.
    CopyValue<I>(*other, *this, &I::GetEnable, &I::SetEnable);
    CInlineString name;
    // Each setter also sets m_applicationType. An empty source name fails in SetName, and a type
    // outside 0..2 fails here.
    switch (other->GetApplicationType())
    {
    case APPLICATION_TYPE_EXECUTABLE:
        other->GetExecutable(&name);
        SetExecutable(&name);
        break;
    case APPLICATION_TYPE_WINDOWNAME:
        other->GetWindowName(&name);
        SetWindowName(&name);
        break;
    case APPLICATION_TYPE_EXECUTABLES:
        other->GetExecutables(&name);
        SetExecutables(&name);
        break;
    default:
        Fail("invalid application type");
    }
    // The type was just copied, so executable values are copied only from an executable.
    if (IsExecutable())
    {
        CopyValue<I>(*other, *this, &I::GetVersion, &I::SetVersion);
        CopyValue<I>(*other, *this, &I::GetFileSize, &I::SetFileSize);
        ApplicationFileDate date;
        // The copy takes only year, month and day. Its reserved fields keep 9999 whatever the
        // source's 24 bytes hold.
        if (other->GetFileLastModifiedDate(&date, sizeof date) == 0)
        {
            ApplicationFileDate copied;
            copied.year = date.year;
            copied.month = date.month;
            copied.day = date.day;
            m_fileLastModifiedDate.Set(copied);
        }
        CopyValue<I>(*other, *this, &I::GetFileMd5Checksum, &I::SetFileMd5Checksum);
        CopyValue<I>(*other, *this, &I::GetLockdown, &I::SetLockdown);
        // SetType refuses any code other than 0 or 1.
        CopyValue<I>(*other, *this, &I::GetType, &I::SetType);
    }
    IDllAuthentication* dll = nullptr;
    // Null is passed when the source holds no child.
    SetDllAuthentication(other->GetDllAuthentication(&dll) == 0 ? dll : nullptr);
}

// Enable shows its value, present or not; the executable type is not dumped.
CInlineString CApplicationItem::Dump() const
{
    const ApplicationKind* kind = KindOf(m_applicationType);
    // For example, type 5 prints as APPLICATION_TYPE_UKNOWN instead of failing as ExportToDm does.
    CInlineString text = CInlineString("\napplication element dump:\nType: ") +
                         (kind != nullptr ? kind->dumpName : "APPLICATION_TYPE_UKNOWN") + "\nAppName: " + m_name +
                         "\nEnable: " + TrueFalse(m_enable.Value());
    if (IsExecutable())
    {
        if (m_version.IsPresent())
            text = text + "\nVersion: " + m_version.Value();
        if (m_fileSize.IsPresent())
            text = text + "\nFileSize: " + static_cast<unsigned int>(m_fileSize.Value());
        if (m_fileLastModifiedDate.IsPresent())
        {
            const ApplicationFileDate& date = m_fileLastModifiedDate.Value();
            text = text + "\nFileLastModifiedDate: " + static_cast<unsigned int>(date.month) + "/" +
                   static_cast<unsigned int>(date.day) + "/" + static_cast<unsigned int>(date.year);
        }
        if (m_fileMd5Checksum.IsPresent())
            text = text + "\nFileMd5Checksum: " + m_fileMd5Checksum.Value();
        if (m_lockdown.IsPresent())
            text = text + "\nLockdown: " + TrueFalse(m_lockdown.Value());
    }
    const IDllAuthentication* dll = m_dllAuthentication.Get();
    // The child's dump comes last, after all other fields.
    return dll != nullptr ? text + dll->Dump() : text;
}

void CApplicationItem::GetName(CInlineString* name) const
{
    // A NULL out is ignored.
    if (name != nullptr)
        name->Assign(m_name);
}

// An empty name is refused and changes nothing.
void CApplicationItem::SetName(const CInlineString* name, int32_t applicationType)
{
    // This check comes before either assignment, so a refused name leaves both the name and the
    // type unchanged.
    if (name == nullptr || name->GetLength() == 0)
        Fail(" Fail to set Executable!!! Application Name can't be empty!!!");
    m_name.Assign(*name);
    // The type changes only together with a name, so the executable-only fields follow the last
    // setter used.
    m_applicationType = applicationType;
}

void CApplicationItem::SetExecutable(const CInlineString* name)
{
    SetName(name, APPLICATION_TYPE_EXECUTABLE);
}

void CApplicationItem::SetWindowName(const CInlineString* name)
{
    SetName(name, APPLICATION_TYPE_WINDOWNAME);
}

void CApplicationItem::SetExecutables(const CInlineString* name)
{
    SetName(name, APPLICATION_TYPE_EXECUTABLES);
}

int32_t CApplicationItem::GetVersion(CInlineString* version) const
{
    return GetExecutableValue(IsExecutable(), m_version, version, "Get executeable version use a NULL point");
}

void CApplicationItem::SetVersion(const CInlineString* version)
{
    SetExecutableValue(IsExecutable(), m_version, version);
}

int32_t CApplicationItem::GetFileSize(uint32_t* size) const
{
    return GetExecutableValue(IsExecutable(), m_fileSize, size, "Get executeable FileSize use a NULL point");
}

void CApplicationItem::SetFileSize(const uint32_t* size)
{
    SetExecutableValue(IsExecutable(), m_fileSize, size);
}

int32_t CApplicationItem::GetFileLastModifiedDate(void* buffer, uint32_t bufferSize) const
{
    // The buffer must hold at least 24 bytes. A NULL buffer is refused even for a window name,
    // before the type check.
    if (buffer == nullptr || bufferSize < sizeof(ApplicationFileDate))
        Fail("Get executeable FileLastModifiedDate use a NULL point or buffer size is not correct");
    if (!IsExecutable() || !m_fileLastModifiedDate.IsPresent())
        return -2;
    // All 24 bytes are copied, reserved fields included.
    std::memcpy(buffer, &m_fileLastModifiedDate.Value(), sizeof(ApplicationFileDate));
    return 0;
}

// Month, day and year are tested in this order; a refused date changes nothing.
void CApplicationItem::SetFileLastModifiedDate(const ApplicationFileDate* date)
{
    // Like the other executable values, NULL or a non-executable clears the date.
    if (!IsExecutable() || date == nullptr)
    {
        m_fileLastModifiedDate.Clear();
        return;
    }
    const CInlineString refused("Import fail!!! Application FileLastModifiedDate's ");
    // For example, month 13 fails with "month can't be 13". An unset month of 9999 fails too.
    if (date->month < 1 || date->month > 12)
        Fail(refused + "month can't be " + static_cast<int>(date->month));
    if (date->day < 1 || date->day > 31)
        Fail(refused + "day can't be " + static_cast<int>(date->day));
    if (date->year < 1)
        Fail(refused + "year can't be " + static_cast<int>(date->year));
    // A fresh record keeps the reserved fields at 9999 whatever the caller passed.
    ApplicationFileDate stored;
    stored.year = date->year;
    stored.month = date->month;
    stored.day = date->day;
    m_fileLastModifiedDate.Set(stored);
}

int32_t CApplicationItem::GetFileMd5Checksum(CChecksum* checksum) const
{
    return GetExecutableValue(IsExecutable(), m_fileMd5Checksum, checksum,
                              "Get executeable FileMd5Checksum use a NULL pointer");
}

void CApplicationItem::SetFileMd5Checksum(const CChecksum* checksum)
{
    SetExecutableValue(IsExecutable(), m_fileMd5Checksum, checksum);
}

int32_t CApplicationItem::GetLockdown(int32_t* lockdown) const
{
    return GetExecutableValue(IsExecutable(), m_lockdown, lockdown, "Get executeable Lockdown use a NULL point");
}

void CApplicationItem::SetLockdown(const int32_t* lockdown)
{
    SetExecutableValue(IsExecutable(), m_lockdown, lockdown);
}

int32_t CApplicationItem::GetType(int32_t* type) const
{
    return m_type.GetStrict(type, "get Execuable type pointer processing failed");
}

// Only WINAPP and DRIVER can be held; anything else is refused and changes nothing.
void CApplicationItem::SetType(const int32_t* type)
{
    if (type != nullptr && *type != EXECUTABLE_TYPE_WINAPP && *type != EXECUTABLE_TYPE_DRIVER)
        Fail("set Executable type failed");
    m_type.SetFrom(type);
}

int32_t CApplicationItem::GetDllAuthentication(IDllAuthentication** dllAuthentication) const
{
    // Gives -1 for a NULL out and -2 when no child is held. Neither case writes to the out
    // pointer.
    if (dllAuthentication == nullptr)
        return -1;
    if (m_dllAuthentication.Get() == nullptr)
        return -2;
    *dllAuthentication = m_dllAuthentication.Get();
    return 0;
}

// Copies first: a copy that fails leaves the held child.
void CApplicationItem::SetDllAuthentication(const IDllAuthentication* dllAuthentication)
{
    m_dllAuthentication.SetCopyOf(dllAuthentication, New<CDllAuthentication>);
}

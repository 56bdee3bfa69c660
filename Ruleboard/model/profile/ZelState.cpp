/*
 * Holds the agent's window and list-view state and moves it between a DM tree, another state
 * object and a text dump, with most methods taking one lock. CZelState keeps scalar settings,
 * window places, list column sets and an HIResult. ExportToDm writes a KXRState element holding
 * the trace's export and a ZelState child, while ImportFromDm reads the HalberdState and ZelState
 * children of the handle it gets. A Layout of up to three levels places each list column set:
 * ExportAt creates or replaces those levels, ImportAt only opens them, and HandleChain closes
 * them. Most failures inside a part are traced and skipped, so the other parts still go through.
 */
#include "ZelState.h"

#include "QorClassLoader.h"
#include "Registry.h"

#include <cstdio>

using namespace rbkit;

namespace {

// Key under HKEY_LOCAL_MACHINE from which the constructor reads TrayIconDefault.
const char kProductKey[] = "SOFTWARE\\Velmor Technologies, Inc.\\Velmor Personal Firewall";

// A NULL path reads an attribute of h itself, and ReadWindowPosition passes "WindowPosition" to
// read from that child; length starts at four bytes, the size of the output.
int32_t ReadUInt32(IDataMan* dm, DmHandle h, const char* path, const char* attribute, uint32_t* out)
{
    uint32_t length = sizeof *out;
    return dm->GetAttributeValue(h, path, attribute, DM_TYPE_UINT32, &length, out);
}

// The signed value is stored as its unsigned 32-bit pattern: -1 becomes 0xFFFFFFFF, and ReadUInt32
// followed by a cast to int32_t gives -1 back.
int32_t WriteUInt32(IDataMan* dm, DmHandle h, const char* attribute, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    return dm->setAttributeValue(h, nullptr, attribute, DM_TYPE_UINT32, sizeof bits, &bits);
}

// A failed call and a handle that is not positive both give 0, so callers test only for 0.
DmHandle CreateChild(IDataMan* dm, DmHandle parent, const char* name)
{
    int32_t h = 0;
    return dm->CreateElement(parent, name, &h) == DM_OK && h > 0 ? static_cast<DmHandle>(h) : 0;
}

// The handles of a set's levels, closed innermost first on every way out.
class HandleChain
{
public:
    explicit HandleChain(IDataMan* dm) : m_dm(dm) {}
    HandleChain(const HandleChain&) = delete;
    HandleChain& operator=(const HandleChain&) = delete;
    ~HandleChain() { CloseAll(); }

    // Room for three handles, the most levels any Layout here uses; levelCount must not exceed 3.
    void Push(DmHandle h) { m_handles[m_count++] = h; }
    // With nothing pushed this is parent, so the first level is opened or made directly below it.
    DmHandle Innermost(DmHandle parent) const { return m_count != 0 ? m_handles[m_count - 1] : parent; }
    // The result of the last close, that of the outermost handle.
    int32_t CloseAll()
    {
        int32_t result = DM_OK;
        while (m_count != 0)
            result = m_dm->CloseElement(m_handles[--m_count]);
        return result;
    }

private:
    IDataMan* m_dm;
    DmHandle m_handles[3] = {};
    uint32_t m_count = 0;
};

}  // namespace

// CHIResult

void CHIResult::Reset()
{
    // These defaults stay for any attribute ImportFromDm cannot read: Result 1, Reason 0, an empty
    // description and time stamp 100.
    m_result = 1;
    m_reason = 0;
    m_description.Empty();
    m_timeStamp = 100;
}

int32_t CHIResult::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    int32_t h = 0;
    const int32_t created = dm->CreateElement(parent, "HIResult", &h);
    // Only the creation is checked; the attribute writes go unchecked, and the result of the close
    // is returned.
    if (created != DM_OK)
        return created;
    WriteUInt32(dm, h, "Result", m_result);
    WriteUInt32(dm, h, "Reason", m_reason);
    dm->setAttributeValue(h, nullptr, "Description", DM_TYPE_TEXT, m_description.GetLength(), m_description.GetText());
    // The 64-bit time stamp is written lowest byte first: 100 becomes 64 00 00 00 00 00 00 00.
    uint8_t stamp[8];
    for (uint32_t i = 0; i < sizeof stamp; ++i)
        stamp[i] = static_cast<uint8_t>(m_timeStamp >> (8 * i));
    dm->setAttributeValue(h, nullptr, "TimeStamp", DM_TYPE_BYTES, sizeof stamp, stamp);
    return dm->CloseElement(h);
}

void CHIResult::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Reset first, so each attribute that does not read keeps its default.
    Reset();
    // A malformed value resets what was read so far and is only reported; later values still count.
    auto malformed = [this](int32_t result, const char* message) {
        // Only a result that IsBadValue accepts causes a reset; any other failure leaves the
        // fields as they are and traces nothing.
        if (!IsBadValue(result))
            return false;
        Reset();
        TraceMessage(message);
        return true;
    };
    uint32_t number = 0;
    int32_t result = ReadUInt32(dm, h, nullptr, "Result", &number);
    if (result == DM_OK)
        m_result = static_cast<int32_t>(number);
    malformed(result, "Failed to get Result Attribute");
    result = ReadUInt32(dm, h, nullptr, "Reason", &number);
    if (result == DM_OK)
        m_reason = static_cast<int32_t>(number);
    malformed(result, "Failed to get Reason Attribute");
    CInlineString text;
    result = dm->GetAttributeString(h, nullptr, "Description", text);
    if (result == DM_OK)
        m_description = text;
    malformed(result, "Failed to get Description Attribute");
    uint8_t stamp[8] = {};
    ReadBytes(dm, h, "TimeStamp", stamp, sizeof stamp, &result);
    if (result == DM_OK)
    {
        // Rebuilds the value lowest byte first, the reverse of ExportToDm: 64 00 00 00 00 00 00 00
        // gives 100.
        m_timeStamp = 0;
        for (uint32_t i = 0; i < sizeof stamp; ++i)
            m_timeStamp |= uint64_t{stamp[i]} << (8 * i);
    }
    malformed(result, "Failed to get Timestamp Attribute");
}

IHIResult* CHIResult::CreateNew() const
{
    return new (std::nothrow) CHIResult;
}

// Resets before the NULL check, so a NULL source reaches Fail with the defaults already in place;
// otherwise each value is copied only when its getter returns 0.
void CHIResult::ImportFromConfig(const IHIResult* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        Fail("failed to import due to bad point");
    int32_t number = 0;
    if (other->GetResult(&number) == 0)
        SetResult(number);
    if (other->GetReason(&number) == 0)
        SetReason(number);
    CInlineString text;
    if (other->GetDescription(&text) == 0)
        SetDescription(text);
    uint64_t stamp = 0;
    if (other->GetTimeStamp(&stamp) == 0)
        SetTimeStamp(stamp);
}

CInlineString CHIResult::Dump() const
{
    // Result and Reason are printed as unsigned, so -1 shows as 4294967295.
    return CInlineString("====== HIResult Check   Dump ======\n") + "\nResult: " + static_cast<uint32_t>(m_result) +
           "\nReason:  " + static_cast<uint32_t>(m_reason) + "\nDescription: " + m_description + "\nTimeStamp:  " +
           static_cast<unsigned long long>(m_timeStamp);
}

int32_t CHIResult::GetDescription(CInlineString* out) const
{
    // Gives -7 for a NULL out; otherwise out is emptied first, so none of its old text survives.
    if (out == nullptr)
        return -7;
    out->Empty();
    out->Append(m_description);
    return 0;
}

// The list column sets

using zelstate::Layout;
using zelstate::Obtain;

// Each Layout gives the levels from the set's parent down to the element holding the Column
// children, how many of those levels are used, and the messages for creating a column, writing its
// attributes, opening a column and reading its attributes, in that order. Set 0 has one level,
// ConnectionList, which is deleted and created anew on each export.
template <>
const Layout CListColumnSetOf<0>::kLayout = {
    {{"ConnectionList", Obtain::kDeleteAndCreate, "create MainGUIApplicationListViewConnection  element failed",
      "create MainGUIApplicationListViewConnection  element failed"}},
    1,
    "create MainGui column view List column  element failed",
    "create MainGui column view List set Attribute element failed",
    "get Column handle failed in MainGUIApplicationListViewConnection",
    "get Width handle failed in MainGUIApplicationListViewConnection"};

template <>
const Layout CListColumnSetOf<1>::kLayout = {
    {{"ApplicationList", Obtain::kDeleteAndCreate, "create MainGUIApplicationListViewApplication  element failed",
      "create MainGUIApplicationListViewApplication  element failed"}},
    1,
    "create MainGui List column  element failed",
    "create MainGui List set Attribute   element failed",
    "get Column handle failed in MainGUIApplicationListViewApplication",
    "get Width handle failed in MainGUIApplicationListViewApplication"};

// AdvancedRuleGUI is created without a lookup for an existing one, and its rule list is then
// replaced inside it.
template <>
const Layout CListColumnSetOf<2>::kLayout = {
    {{"AdvancedRuleGUI", Obtain::kCreate, "create AdvancedRuleGUI  element failed",
      "Could not locate  AdvancedRuleGUI  element"},
     {"AdvancedRuleGUIRuleList", Obtain::kDeleteAndCreate, "create AdvancedRuleGUIRuleList  element failed",
      "Could not locate  AdvancedRuleGUI  element"}},
    2,
    "create Column element failed in  AdvancedRuleGU",
    " SetAttribute failed in AdvancedRuleGU ",
    "get Column handle failed in AdvancedRuleGUIRuleList",
    "GetAttributeValue  failed in AdvancedRuleGUIRuleList"};

// Find-or-create, so the three log sets written one after another share a single LogGUI element
// instead of each adding its own.
constexpr zelstate::Level kLogGui = {"LogGUI", Obtain::kFindOrCreate, "create LogGUI  element failed",
                                     "Could not locate  LogGUI  element"};

template <>
const Layout CListColumnSetOf<3>::kLayout = {
    {kLogGui,
     {"LogGUISecurityLog", Obtain::kFindOrCreate, "create LogGUISecurityLog  element failed",
      "Could not locate  LogGUISecurityLog  element"},
     {"SecurityLogList", Obtain::kDeleteAndCreate, "create SecurityLogList  element failed",
      "Could not locate  SecurityLogList  element"}},
    3,
    "create Column element failed in  SecurityLogList",
    " SetAttribute failed in SecurityLogList ",
    "get Column handle failed in SecurityLogListList",
    "GetAttributeValue  failed in LogSecurityGUIRuleList"};

template <>
const Layout CListColumnSetOf<4>::kLayout = {
    {kLogGui,
     {"LogGUISystemLog", Obtain::kFindOrCreate, "create LogGUISystemLog  element failed",
      "Could not locate  LogGUISystemLog  element"},
     {"SystemLogList", Obtain::kDeleteAndCreate, "create SystemLogList  element failed",
      "Could not locate  SystemLogList  element"}},
    3,
    "create Column element failed in  SystemLogList",
    " SetAttribute failed in SystemLogList ",
    "get Column handle failed in SystemLogList",
    "GetAttributeValue  failed in SystemGUIRuleList"};

// The traffic log's middle element is spelt "LogGUITafficLog" in the document.
template <>
const Layout CListColumnSetOf<5>::kLayout = {
    {kLogGui,
     {"LogGUITafficLog", Obtain::kFindOrCreate, "create LogGUITrafficLog  element failed",
      "Could not locate  LogGUITrafficLog  element"},
     {"TrafficLogList", Obtain::kDeleteAndCreate, "create TrafficLogList  element failed",
      "Could not locate  TrafficLogList  element"}},
    3,
    "create Column element failed in  TrafficLogList",
    " SetAttribute failed in TrafficLogList ",
    "get Column handle failed in TrafficLogList",
    "GetAttributeValue  failed in TrafficLogList"};

template <>
const Layout CListColumnSetOf<6>::kLayout = {
    {kLogGui,
     {"LogGUIPacketLog", Obtain::kFindOrCreate, "create LogGUIPacketLog  element failed",
      "Could not locate  LogGUIPacketLog  element"},
     {"PacketLogList", Obtain::kDeleteAndCreate, "create PacketLogList  element failed",
      "Could not locate  PacketLogList  element"}},
    3,
    "create Column element failed in  PacketLogList",
    " SetAttribute failed in PacketLogList ",
    "get Column handle failed in PacketLogList",
    "GetAttributeValue  failed in PacketLogList"};

// The outer ApplicationsGUI element is replaced, so its list, created without a lookup, lands in
// an empty element.
template <>
const Layout CListColumnSetOf<7>::kLayout = {
    {{"ApplicationsGUI", Obtain::kDeleteAndCreate, "create ApplicationsGUI  element failed",
      "Could not locate  ApplicationsGUI  element"},
     {"ApplicationsGUIList", Obtain::kCreate, "create ApplicationsGUIRuleList  element failed",
      "Could not locate  ApplicationsGUI  element"}},
    2,
    "create Column element failed in  ApplicationsGU",
    " SetAttribute failed in ApplicationsGU ",
    "get Column handle failed in ApplicationsGUIRuleList",
    "GetAttributeValue  failed in ApplicationsGUIRuleList"};

int32_t CListColumnSet::ExportAt(IDataMan* dm, DmHandle parent, const Layout& layout) const
{
    HandleChain chain(dm);
    for (uint32_t i = 0; i < layout.levelCount; ++i)
    {
        const zelstate::Level& level = layout.levels[i];
        const DmHandle at = chain.Innermost(parent);
        DmHandle h = 0;
        // kFindOrCreate reuses the first child of that name, kDeleteAndCreate removes the old one
        // first, and kCreate does neither; all three create the element when h is still 0.
        if (level.obtain == Obtain::kFindOrCreate)
            h = OpenNamedChild(dm, at, level.name, 0);
        else if (level.obtain == Obtain::kDeleteAndCreate)
            dm->DeleteElement(at, level.name);
        if (h == 0)
            h = CreateChild(dm, at, level.name);
        if (h == 0)
            Fail(level.createFailed);
        chain.Push(h);
    }
    const DmHandle list = chain.Innermost(parent);
    for (const std::unique_ptr<ListColumn>& column : m_columns)
    {
        HandleGuard h(dm, CreateChild(dm, list, "Column"));
        if (h.Get() == 0)
            Fail(layout.columnCreateFailed);
        int32_t written = WriteUInt32(dm, h.Get(), "Index", column->Index);
        // Size is written only after Index succeeded, and the column handle is closed before Fail
        // is called.
        if (written == DM_OK)
            written = WriteUInt32(dm, h.Get(), "Size", column->Size);
        h.Close();
        if (written != DM_OK)
            Fail(layout.attributeFailed);
    }
    return chain.CloseAll();
}

int32_t CListColumnSet::ImportAt(IDataMan* dm, DmHandle parent, const Layout& layout)
{
    // The columns are emptied here and again by fail, so a failed import leaves no columns instead
    // of part of a list.
    RemoveAllColumns();
    HandleChain chain(dm);
    auto fail = [this](const char* message, Site where = Site::current()) {
        RemoveAllColumns();
        Fail(message, where);
    };
    for (uint32_t i = 0; i < layout.levelCount; ++i)
    {
        // Every level must already exist; ImportAt opens levels by name and never creates them.
        const DmHandle h = OpenNamedChild(dm, chain.Innermost(parent), layout.levels[i].name, 0);
        if (h == 0)
            fail(layout.levels[i].missing);
        chain.Push(h);
    }
    const DmHandle list = chain.Innermost(parent);
    // Counts all children of the list and opens the i-th Column for each, so the list is expected
    // to hold only Column children.
    const uint32_t count = CountChildren(dm, list);
    for (uint32_t i = 0; i < count; ++i)
    {
        HandleGuard h(dm, OpenNamedChild(dm, list, "Column", i));
        if (h.Get() == 0)
            fail(layout.columnMissing);
        uint32_t index = 0;
        uint32_t size = 0;
        if (ReadUInt32(dm, h.Get(), nullptr, "Index", &index) != DM_OK ||
            ReadUInt32(dm, h.Get(), nullptr, "Size", &size) != DM_OK)
            fail(layout.readFailed);
        m_columns.push_back(std::make_unique<ListColumn>(
            ListColumn{static_cast<int32_t>(index), static_cast<int32_t>(size)}));
    }
    return chain.CloseAll();
}

void CListColumnSet::ImportFromConfig(const IListColumnSet* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    // Copies through AddColumn, which stores its own copy of each column and skips a NULL entry.
    for (uint32_t i = 0; i < other->GetColumnCount(); ++i)
        AddColumn(other->GetColumnAt(i));
}

CInlineString CListColumnSet::Dump() const
{
    CInlineString text;
    for (const std::unique_ptr<ListColumn>& column : m_columns)
    {
        char line[64];
        // snprintf cuts each line at 63 characters, which leaves ample room for two ints.
        std::snprintf(line, sizeof line, "Index =%d Width = %d \n", column->Index, column->Size);
        text.Append(line);
    }
    return text.Append("-----\n");
}

ListColumn* CListColumnSet::GetColumnAt(uint32_t index) const
{
    // An index out of range gives NULL, which AddColumn and InsertColumnAt ignore.
    return index < GetColumnCount() ? m_columns[index].get() : nullptr;
}

void CListColumnSet::AddColumn(const ListColumn* column)
{
    InsertColumnAt(GetColumnCount(), column);
}

void CListColumnSet::InsertColumnAt(uint32_t index, const ListColumn* column)
{
    if (column == nullptr)
        return;
    // An index at or past the end appends: with 3 columns, index 3 and index 10 both add a fourth
    // column at the end. The column is copied, so the caller keeps its own.
    const auto at = index < GetColumnCount() ? m_columns.begin() + index : m_columns.end();
    m_columns.insert(at, std::make_unique<ListColumn>(*column));
}

void CListColumnSet::RemoveColumnAt(uint32_t index)
{
    // An index out of range changes nothing.
    if (index < GetColumnCount())
        m_columns.erase(m_columns.begin() + index);
}

// CZelState

namespace {

// "WindowPosition" of a window: Left, Right, Top, Bottom and ShowType. Gives 1, or 0 when the
// element cannot be made (an earlier one replaced is then gone).
int32_t WriteWindowPosition(IDataMan* dm, DmHandle h, const ZelRect& rect, int32_t showType, bool replace)
{
    // With replace, any old WindowPosition is deleted first so the element is not written twice.
    if (replace)
        dm->DeleteElement(h, "WindowPosition");
    HandleGuard position(dm, CreateChild(dm, h, "WindowPosition"));
    if (position.Get() == 0)
        return 0;
    WriteUInt32(dm, position.Get(), "Left", rect.Left);
    WriteUInt32(dm, position.Get(), "Right", rect.Right);
    WriteUInt32(dm, position.Get(), "Top", rect.Top);
    WriteUInt32(dm, position.Get(), "Bottom", rect.Bottom);
    WriteUInt32(dm, position.Get(), "ShowType", showType);
    return 1;
}

// Each value that reads is stored; the others stay as they were.
int32_t ReadWindowPosition(IDataMan* dm, DmHandle h, ZelRect* rect, int32_t* showType)
{
    // fields and names pair up by index, and the five reads are independent of each other.
    int32_t* const fields[] = {&rect->Left, &rect->Right, &rect->Top, &rect->Bottom, showType};
    const char* const names[] = {"Left", "Right", "Top", "Bottom", "ShowType"};
    for (uint32_t i = 0; i < 5; ++i)
    {
        uint32_t value = 0;
        if (ReadUInt32(dm, h, "WindowPosition", names[i], &value) == DM_OK)
            *fields[i] = static_cast<int32_t>(value);
    }
    // Returns 1 even when no value was read.
    return 1;
}

// An integer element text below "ZelState": the value, or fallback when it does not read (a text
// that is not a number reads as success without a value, and so keeps the fallback too).
int32_t ReadNumber(IDataMan* dm, DmHandle h, const char* name, int32_t fallback)
{
    uint32_t value = static_cast<uint32_t>(fallback);
    uint32_t length = sizeof value;
    if (dm->GetElementValue(h, name, DM_TYPE_UINT32, &length, &value) != DM_OK)
        return fallback;
    return static_cast<int32_t>(value);
}

int32_t ReadFlag(IDataMan* dm, DmHandle h, const char* name, int32_t fallback)
{
    // Any nonzero value becomes 1: a stored 5 reads as 1, and so does a fallback of 5.
    return ReadNumber(dm, h, name, fallback) != 0 ? 1 : 0;
}

void ReadName(IDataMan* dm, DmHandle h, const char* name, CInlineString* out)
{
    // Text is taken only when the read succeeds; otherwise out keeps its earlier value.
    char buffer[512];
    uint32_t length = sizeof buffer;
    if (dm->GetElementValue(h, name, DM_TYPE_TEXT, &length, buffer) == DM_OK)
        out->Assign(buffer);
}

// The secondary windows, with the texts their export and import report when their element is missing.
struct SecondaryWindow
{
    const char* element;
    const char* notWritten;
    const char* notRead;
};
// The order must match the windows arrays in ExportToDm and ImportFromDm: AdvancedRuleGUI, LogGUI,
// RuleViewerGUI.
const SecondaryWindow kSecondaryWindows[] = {
    {"AdvancedRuleGUI", "Could not open AdvancedRuleGui Element", "Could not open AdvancedRuleGUI Element"},
    {"LogGUI", "Could not open LOGGui Element", "Could not open LOGGUI Element"},
    {"RuleViewerGUI", "Could not open RuleViewerGui Element", "Could not open RuleViewerGUI Element"},
};

}  // namespace

CZelState::CZelState()
{
    CScopedLock hold(&m_lock);
    uint32_t trayIconDefault = 0;
    // When the registry value cannot be read, m_trayIconDefault keeps the value it was built with.
    if (ReadRegistryDword(HKEY_LOCAL_MACHINE, kProductKey, "TrayIconDefault", &trayIconDefault) == 0)
        m_trayIconDefault = trayIconDefault;
    // HideTrayIcon is the inverse of the default: a default of 0 gives 1, and any nonzero default
    // gives 0.
    m_hideTrayIcon = m_trayIconDefault == 0 ? 1 : 0;
    // May be NULL; the methods other than the destructor check it before use, and ImportFromDm
    // calls Fail when it is NULL.
    m_trace = CreateHalberdTrace();
    // The index is the list type that GetListColumnSet and SetListColumnSet take; types 0 and 1
    // are written under MainGUIApplication, the rest directly under ZelState.
    m_sets[0].reset(new CConnectionList);
    m_sets[1].reset(new CApplicationList);
    m_sets[2].reset(new CAdvancedRuleGUIRuleList);
    m_sets[3].reset(new CSecurityLogList);
    m_sets[4].reset(new CSystemLogList);
    m_sets[5].reset(new CTrafficLogList);
    m_sets[6].reset(new CPacketLogList);
    m_sets[7].reset(new CApplicationsGUIList);
    m_result.reset(new CHIResult);
}

CZelState::~CZelState()
{
    CScopedLock hold(&m_lock);
    // The trace is handed back to DeleteHalberdTrace instead of being deleted here.
    DeleteHalberdTrace(m_trace);
    for (std::unique_ptr<IListColumnSet>& set : m_sets)
        set.reset();
    m_result.reset();
}

// Covers only scalars and window places; callers hold m_lock, and Reset handles the trace, the
// sets and the HIResult.
void CZelState::ResetValues()
{
    m_currentProfile.Empty();
    m_currentLocation.Empty();
    m_currentTrafficMode = 0;
    m_hideTrayIcon = m_trayIconDefault == 0 ? 1 : 0;
    m_autoCheckUpdates = 1;
    m_autoSignatureUpdates = 1;
    m_hideSystemService = 0;
    m_hideBroadcast = 1;
    m_viewType = 0;
    m_appListViewType = 0;
    m_checkAdvancedRuleMsg = 0;
    m_checkOptionMsg = 0;
    m_checkAdvancedRuleSelectedApp = 0;
    for (WindowPlace& window : m_window)
        window = WindowPlace{};
}

void CZelState::Reset()
{
    CScopedLock hold(&m_lock);
    ResetValues();
    if (m_trace != nullptr)
        m_trace->Reset();
    // Each set and the HIResult are reset in place, so the same objects are kept.
    for (std::unique_ptr<IListColumnSet>& set : m_sets)
        set->Reset();
    m_result->Reset();
}

void CZelState::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    CScopedLock hold(&m_lock);
    // The whole state goes below a new KXRState element, with ZelState inside it next to the
    // trace's export.
    ElementOut kxr(dm, parent, "KXRState", "create KXR state element failed");
    if (m_trace != nullptr)
    {
        // A trace export that throws is traced and its exception deleted, so ZelState is still
        // written.
        try
        {
            m_trace->ExportToDm(dm, kxr.Handle());
        }
        catch (CWoxException* exception)
        {
            TraceAndDelete(exception);
        }
    }
    ElementOut zel(dm, kxr.Handle(), "ZelState", "create zel state element failed");
    const DmHandle zs = zel.Handle();
    const CInlineString* const texts[] = {&m_currentProfile, &m_currentLocation};
    const char* const textNames[] = {"CurrentProfile", "CurrentLocation"};
    // A child that cannot be created is skipped without a message.
    for (uint32_t i = 0; i < 2; ++i)
    {
        HandleGuard h(dm, CreateChild(dm, zs, textNames[i]));
        if (h.Get() != 0)
            dm->SetElementValue(h.Get(), nullptr, DM_TYPE_TEXT, texts[i]->GetLength(), texts[i]->GetText());
    }
    const struct
    {
        const char* name;
        int32_t value;
    } numbers[] = {
        {"CurrentTrafficMode", m_currentTrafficMode},
        {"HideTrayIcon", m_hideTrayIcon},
        {"AutoCheckUpdates", m_autoCheckUpdates},
        {"AutoSignatureUpdates", m_autoSignatureUpdates},
        {"HideSystemService", m_hideSystemService},
        {"HideBroadcast", m_hideBroadcast},
        {"ViewType", m_viewType},
        {"AppListViewType", m_appListViewType},
        {"CheckAdvancedRuleMsg", m_checkAdvancedRuleMsg},
        {"CheckOptionMsg", m_checkOptionMsg},
        {"CheckAdvancedRuleSelectedApp", m_checkAdvancedRuleSelectedApp},
    };
    for (const auto& number : numbers)
    {
        HandleGuard h(dm, CreateChild(dm, zs, number.name));
        // Stored as the unsigned pattern, as WriteUInt32 does.
        const uint32_t bits = static_cast<uint32_t>(number.value);
        if (h.Get() != 0)
            dm->SetElementValue(h.Get(), nullptr, DM_TYPE_UINT32, sizeof bits, &bits);
    }
    // The main window's position goes directly under the new ZelState, so there is nothing to
    // replace.
    WriteWindowPosition(dm, zs, m_window[kMain].rect, m_window[kMain].showType, false);

    // The two main-window lists live in "MainGUIApplication"; a failure of the first skips the second.
    HandleGuard mainGui(dm, CreateChild(dm, zs, "MainGUIApplication"));
    for (uint32_t type = 0; type < kListColumnSetCount; ++type)
    {
        // Types 0 and 1 need MainGUIApplication and are skipped when it could not be created.
        const bool inMainGui = type < 2;
        if (inMainGui && mainGui.Get() == 0)
            continue;
        try
        {
            // The sets are exported before the window loop, so the AdvancedRuleGUI and LogGUI
            // elements their layouts create are there to be found below.
            m_sets[type]->ExportToDm(dm, inMainGui ? mainGui.Get() : zs);
        }
        catch (CWoxException* exception)
        {
            // A set's failure is traced and its exception deleted, and the loop goes on with the
            // next type.
            TraceAndDelete(exception);
            mainGui.Close();
        }
    }
    mainGui.Close();

    // Looked up below this "ZelState", so that a state written below any parent keeps its windows.
    const Window windows[] = {kAdvancedRule, kLog, kRuleViewer};
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Only the first child of each name is used; a missing one is traced and its position is
        // not written.
        HandleGuard h(dm, OpenNamedChild(dm, zs, kSecondaryWindows[i].element, 0));
        if (h.Get() != 0)
            WriteWindowPosition(dm, h.Get(), m_window[windows[i]].rect, m_window[windows[i]].showType, true);
        else
            TraceMessage(kSecondaryWindows[i].notWritten);
    }
    // The result of the HIResult export is not checked.
    m_result->ExportToDm(dm, zs);
    // Closed innermost first: ZelState before KXRState.
    zel.Close();
    kxr.Close();
}

void CZelState::ImportFromDm(IDataMan* dm, DmHandle h)
{
    CScopedLock hold(&m_lock);
    // A missing trace object is passed to Fail before Reset and before any read.
    if (m_trace == nullptr)
        Fail("create halberd state failed");
    // Reset first, so anything the tree lacks ends at its default.
    Reset();
    // HalberdState is optional; if its import throws, the whole state is reset again before
    // ZelState is read.
    if (HandleGuard halberd(dm, OpenNamedChild(dm, h, "HalberdState", 0)); halberd.Get() != 0)
    {
        try
        {
            m_trace->ImportFromDm(dm, halberd.Get());
        }
        catch (CWoxException* exception)
        {
            Reset();
            TraceAndDelete(exception);
        }
    }
    HandleGuard zel(dm, OpenNamedChild(dm, h, "ZelState", 0));
    const DmHandle zs = zel.Get();
    if (zs != 0)
    {
        ReadName(dm, zs, "CurrentProfile", &m_currentProfile);
        ReadName(dm, zs, "CurrentLocation", &m_currentLocation);
        // Modes outside 0 to 2 become 0, and the unsigned cast catches negatives too: -1 becomes
        // 4294967295, which is over 2 and gives 0, and 3 also gives 0.
        const int32_t mode = ReadNumber(dm, zs, "CurrentTrafficMode", m_currentTrafficMode);
        m_currentTrafficMode = static_cast<uint32_t>(mode) > 2 ? 0 : mode;
        // Each flag falls back to its value after Reset and is normalized to 0 or 1.
        m_hideTrayIcon = ReadFlag(dm, zs, "HideTrayIcon", m_hideTrayIcon);
        m_autoCheckUpdates = ReadFlag(dm, zs, "AutoCheckUpdates", m_autoCheckUpdates);
        m_autoSignatureUpdates = ReadFlag(dm, zs, "AutoSignatureUpdates", m_autoSignatureUpdates);
        m_hideSystemService = ReadFlag(dm, zs, "HideSystemService", m_hideSystemService);
        m_hideBroadcast = ReadFlag(dm, zs, "HideBroadcast", m_hideBroadcast);
        // ViewType and AppListViewType are taken as read, with no range check.
        m_viewType = ReadNumber(dm, zs, "ViewType", m_viewType);
        m_appListViewType = ReadNumber(dm, zs, "AppListViewType", m_appListViewType);
        // The main window's position comes from the WindowPosition child of ZelState, and a field
        // that does not read keeps its reset value.
        ReadWindowPosition(dm, zs, &m_window[kMain].rect, &m_window[kMain].showType);
        m_checkAdvancedRuleMsg = ReadFlag(dm, zs, "CheckAdvancedRuleMsg", m_checkAdvancedRuleMsg);
        m_checkAdvancedRuleSelectedApp =
            ReadFlag(dm, zs, "CheckAdvancedRuleSelectedApp", m_checkAdvancedRuleSelectedApp);
        m_checkOptionMsg = ReadFlag(dm, zs, "CheckOptionMsg", m_checkOptionMsg);

        // A missing MainGUIApplication skips sets 0 and 1, which keep their reset columns.
        HandleGuard mainGui(dm, OpenNamedChild(dm, zs, "MainGUIApplication", 0));
        for (uint32_t type = 0; type < kListColumnSetCount; ++type)
        {
            const bool inMainGui = type < 2;
            if (inMainGui && mainGui.Get() == 0)
                continue;
            try
            {
                m_sets[type]->ImportFromDm(dm, inMainGui ? mainGui.Get() : zs);
            }
            catch (CWoxException* exception)
            {
                // As in the export, the failure is traced and its exception deleted, and the loop
                // continues.
                TraceAndDelete(exception);
                mainGui.Close();
            }
        }
    }

    const Window windows[] = {kAdvancedRule, kLog, kRuleViewer};
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Without a ZelState the handle is 0, so each secondary window is traced as not read and
        // keeps its reset place.
        HandleGuard window(dm, zs != 0 ? OpenNamedChild(dm, zs, kSecondaryWindows[i].element, 0) : 0);
        if (window.Get() != 0)
            ReadWindowPosition(dm, window.Get(), &m_window[windows[i]].rect, &m_window[windows[i]].showType);
        else
            TraceMessage(kSecondaryWindows[i].notRead);
    }
    // The HIResult is read into a new object and swapped in; without the element, m_result stays
    // the object Reset cleared.
    if (HandleGuard result(dm, zs != 0 ? OpenNamedChild(dm, zs, "HIResult", 0) : 0); result.Get() != 0)
    {
        std::unique_ptr<IHIResult> fresh(new CHIResult);
        fresh->ImportFromDm(dm, result.Get());
        m_result = std::move(fresh);
    }
}

void CZelState::ImportFromConfig(const CZelState* other)
{
    // Self and NULL return before the lock is taken; unlike the other imports nothing is reset
    // first, and each field is overwritten from the source.
    if (other == this || other == nullptr)
        return;
    CScopedLock hold(&m_lock);
    // The source's getters, such as GetCurrentProfile, take the source's own lock while this
    // object's lock is held.
    m_currentProfile = other->GetCurrentProfile();
    m_currentLocation = other->GetCurrentLocation();
    m_currentTrafficMode = other->GetCurrentTrafficMode();
    m_hideTrayIcon = other->GetHideTrayIcon();
    m_autoCheckUpdates = other->GetAutoCheckUpdates();
    m_autoSignatureUpdates = other->GetAutoSignatureUpdates();
    m_hideSystemService = other->GetHideSystemService();
    m_hideBroadcast = other->GetHideBroadcast();
    m_viewType = other->GetViewType();
    m_appListViewType = other->GetAppListViewType();
    m_checkAdvancedRuleMsg = other->GetCheckAdvancedRuleMsg();
    m_checkOptionMsg = other->GetCheckOptionMsg();
    m_checkAdvancedRuleSelectedApp = other->GetCheckAdvancedRuleSelectedApp();
    // Rectangles are copied through the getters' out pointers, and show types come back as return
    // values.
    other->GetMainWindowPosition(&m_window[kMain].rect);
    other->GetAdvancedRuleGuiPosition(&m_window[kAdvancedRule].rect);
    other->GetLogGuiPosition(&m_window[kLog].rect);
    other->GetRuleViewerGuiPosition(&m_window[kRuleViewer].rect);
    m_window[kMain].showType = other->GetMainWindowShowType();
    m_window[kAdvancedRule].showType = other->GetAdvancedRuleGuiShowType();
    m_window[kLog].showType = other->GetLogGuiShowType();
    m_window[kRuleViewer].showType = other->GetRuleViewerGuiShowType();
    // The trace is copied only when the source has one; otherwise this trace stays as it was.
    if (other->GetHalberdTrace() != nullptr)
        SetHalberdTrace(other->GetHalberdTrace());
    for (uint32_t type = 0; type < kListColumnSetCount; ++type)
        other->GetListColumnSet(type, m_sets[type].get());
    // The HIResult is handled the same way: it is imported into the existing m_result.
    other->GetHIResult(m_result.get());
}

CInlineString CZelState::Dump() const
{
    CScopedLock hold(&m_lock);
    const ZelRect& main = m_window[kMain].rect;
    char line[256];
    // Only the main window's rectangle is printed, and 256 bytes leave room for four ints.
    std::snprintf(line, sizeof line, "Main WIndow size left =%d, right =%d, top = %d, bottom = %d", main.Left,
                  main.Right, main.Top, main.Bottom);
    CInlineString text(line);
    // Then come the trace when there is one, each set in type order, and the HIResult.
    if (m_trace != nullptr)
        text = text + m_trace->Dump();
    for (const std::unique_ptr<IListColumnSet>& set : m_sets)
        text = text + set->Dump();
    return text + m_result->Dump();
}

void CZelState::ResetHalberdTrace()
{
    CScopedLock hold(&m_lock);
    if (m_trace != nullptr)
        m_trace->Reset();
}

void CZelState::SetHalberdTrace(const IHalberdTrace* trace)
{
    CScopedLock hold(&m_lock);
    // Passing this object's own trace changes nothing; any other pointer, NULL included, goes to
    // the trace's ImportFromConfig.
    if (m_trace != nullptr && trace != m_trace)
        m_trace->ImportFromConfig(trace);
}

void CZelState::SetHIResult(const IHIResult* result)
{
    CScopedLock hold(&m_lock);
    // m_result imports the given value in place and the object itself is kept.
    m_result->ImportFromConfig(result);
}

int32_t CZelState::GetHIResult(IHIResult* out) const
{
    // Gives 0 for a NULL out, and 1 once out has imported a copy of m_result.
    if (out == nullptr)
        return 0;
    out->ImportFromConfig(m_result.get());
    return 1;
}

int32_t CZelState::GetListColumnSet(uint32_t type, IListColumnSet* out) const
{
    // A NULL out and a type out of range both give 0; a type out of range is also traced with its
    // value.
    if (out == nullptr)
        return 0;
    CScopedLock hold(&m_lock);
    if (type >= kListColumnSetCount)
    {
        TraceMessage(CInlineString("Invalid List control type in ZELState ") + static_cast<int32_t>(type));
        return 0;
    }
    out->ImportFromConfig(m_sets[type].get());
    return 1;
}

void CZelState::SetListColumnSet(uint32_t type, const IListColumnSet* set)
{
    CScopedLock hold(&m_lock);
    // A type out of range is traced and nothing changes; otherwise the set imports from set in
    // place.
    if (type >= kListColumnSetCount)
    {
        TraceMessage(CInlineString("Invalid List control type in ZELState: ") + static_cast<int32_t>(type));
        return;
    }
    m_sets[type]->ImportFromConfig(set);
}

// Copies the allowed applications of state into those of the trace's QOR state. If state, the
// trace, its QOR state or either group is NULL, nothing changes. An exception is traced with its
// formatted text and then deleted.
void CZelState::InstallSysServiceFilter(ISecurityEngineState* state)
{
    CScopedLock hold(&m_lock);
    try
    {
        IApplicationGroup* given = state != nullptr ? state->GetAllowApps() : nullptr;
        ISecurityEngineState* own = m_trace != nullptr ? m_trace->GetQORState() : nullptr;
        IApplicationGroup* mine = own != nullptr ? own->GetAllowApps() : nullptr;
        if (given != nullptr && mine != nullptr)
            mine->ImportFromConfig(given);
    }
    catch (CWoxException* exception)
    {
        TraceMessage(CInlineString("InstallSysServiceFilter failed in zel state ") + exception->Format(false));
        exception->Delete();
    }
}

CInlineString CZelState::GetCurrentProfile() const
{
    // Returns a copy taken under the lock.
    CScopedLock hold(&m_lock);
    return m_currentProfile;
}

void CZelState::SetCurrentProfile(const CInlineString& name)
{
    CScopedLock hold(&m_lock);
    m_currentProfile = name;
}

CInlineString CZelState::GetCurrentLocation() const
{
    CScopedLock hold(&m_lock);
    return m_currentLocation;
}

void CZelState::SetCurrentLocation(const CInlineString& name)
{
    CScopedLock hold(&m_lock);
    m_currentLocation = name;
}

// A NULL out is ignored, and the rectangle is copied under the lock.
void CZelState::LockedCopy(ZelRect* out, const ZelRect& rect) const
{
    CScopedLock hold(&m_lock);
    if (out != nullptr)
        *out = rect;
}

// A NULL rect leaves field unchanged.
void CZelState::StoreCopy(ZelRect& field, const ZelRect* rect)
{
    CScopedLock hold(&m_lock);
    if (rect != nullptr)
        field = *rect;
}

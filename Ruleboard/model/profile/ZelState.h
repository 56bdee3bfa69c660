// The agent's user-interface state ("KXRState" > "HalberdState", "ZelState"): window places, view
// flags, the column layouts of eight list views and the last host-integrity result. It is no part of a
// profile; the editor never builds one, but the agent's state files are read and written with it.
#pragma once

#include "DmIo.h"
#include "HalberdTrace.h"
#include "Lock.h"
#include "OwnedList.h"
#include "SecurityEngineState.h"

#include <cstdint>
#include <memory>
#include <vector>

// The last host-integrity check: result, reason, description and a time stamp, all always present.
class IHIResult
{
public:
    virtual ~IHIResult() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IHIResult* CreateNew() const = 0;
    virtual void ImportFromConfig(const IHIResult* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetResult(int32_t* out) const = 0;
    virtual void SetResult(int32_t value) = 0;
    virtual int32_t GetReason(int32_t* out) const = 0;
    virtual void SetReason(int32_t value) = 0;
    virtual int32_t GetDescription(CInlineString* out) const = 0;
    virtual void SetDescription(CInlineString text) = 0;
    virtual int32_t GetTimeStamp(uint64_t* out) const = 0;
    virtual void SetTimeStamp(uint64_t value) = 0;
};

// Holds the host-integrity check fields as plain members with no lock of its own; setters
// overwrite without any check, and the getters hand each value out through rbkit::GetGuarded,
// whose int32 result is what they return.
class CHIResult final : public IHIResult
{
public:
    CHIResult() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IHIResult* CreateNew() const override;
    void ImportFromConfig(const IHIResult* other) override;
    CInlineString Dump() const override;
    int32_t GetResult(int32_t* out) const override { return rbkit::GetGuarded(m_result, out); }
    void SetResult(int32_t value) override { m_result = value; }
    int32_t GetReason(int32_t* out) const override { return rbkit::GetGuarded(m_reason, out); }
    void SetReason(int32_t value) override { m_reason = value; }
    int32_t GetDescription(CInlineString* out) const override;
    void SetDescription(CInlineString text) override { m_description = text; }
    int32_t GetTimeStamp(uint64_t* out) const override { return rbkit::GetGuarded(m_timeStamp, out); }
    void SetTimeStamp(uint64_t value) override { m_timeStamp = value; }

private:
    // A fresh object starts with result 1, reason 0, an empty description and time stamp 100, not
    // all zero.
    int32_t m_result = 1;
    int32_t m_reason = 0;
    CInlineString m_description;
    uint64_t m_timeStamp = 100;
};

// One column of a list view.
struct ListColumn
{
    // Both fields are stored as given; nothing in the set checks their range or that Index values
    // are distinct.
    int32_t Index;
    int32_t Size;
};

// The columns of one list view, kept where that view's state lives in the document.
class IListColumnSet
{
public:
    virtual ~IListColumnSet() = default;
    virtual void Reset() = 0;
    // Both take the parent of the set's outermost element.
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    // Unlike IHIResult's import this one returns a status, so a missing or unreadable element can
    // be reported to the caller.
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle parent) = 0;
    virtual IListColumnSet* CreateNew() const = 0;
    virtual void ImportFromConfig(const IListColumnSet* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual uint32_t GetColumnCount() const = 0;
    // The pointer is non-const even from a const set, so a caller may edit the column in place;
    // the set keeps ownership.
    virtual ListColumn* GetColumnAt(uint32_t index) const = 0;
    virtual void AddColumn(const ListColumn* column) = 0;
    virtual void InsertColumnAt(uint32_t index, const ListColumn* column) = 0;
    virtual void RemoveColumnAt(uint32_t index) = 0;
    virtual void RemoveAllColumns() = 0;
    // The list mode is kept beside the columns.
    virtual int32_t GetListMode() const = 0;
    virtual void SetListMode(int32_t mode) = 0;
};

namespace zelstate {

// How a set reaches one level of its elements on export.
enum class Obtain : uint8_t
{
    kDeleteAndCreate,  // a fresh element replaces the first of that name
    kCreate,           // always a new element
    kFindOrCreate,     // the first of that name, made when there is none (the log lists share "LogGUI")
};

// One element on the path from the parent to the columns, with the name it is found or made by and
// the texts for its two failures.
struct Level
{
    const char* name;
    Obtain obtain;
    // The counterpart of missing for the creating side, so each level carries its own message.
    const char* createFailed;
    const char* missing;  // the import's message when it is not there
};

// Where a set lives and what it says: the levels outermost first, the last one holding the columns.
struct Layout
{
    // Room for three levels; only the first levelCount entries form the path, and
    // levels[levelCount - 1] is the one under which the columns sit.
    Level levels[3];
    uint32_t levelCount;
    // These four texts cover the column elements themselves, below the last level, as the Level
    // texts cover the levels.
    const char* columnCreateFailed;
    const char* attributeFailed;
    const char* columnMissing;
    const char* readFailed;
};

}  // namespace zelstate

// The column list shared by the eight sets; each concrete set adds only its place in the document.
class CListColumnSet : public IListColumnSet
{
public:
    // Copying is deleted; a set is duplicated by CreateNew followed by ImportFromConfig instead.
    ~CListColumnSet() override = default;
    CListColumnSet(const CListColumnSet&) = delete;
    CListColumnSet& operator=(const CListColumnSet&) = delete;

    void ImportFromConfig(const IListColumnSet* other) override;
    CInlineString Dump() const override;
    // The vector's size is narrowed to 32 bits for the interface.
    uint32_t GetColumnCount() const override { return static_cast<uint32_t>(m_columns.size()); }
    ListColumn* GetColumnAt(uint32_t index) const override;
    void AddColumn(const ListColumn* column) override;
    void InsertColumnAt(uint32_t index, const ListColumn* column) override;
    void RemoveColumnAt(uint32_t index) override;
    // Destroys every column, so pointers from GetColumnAt no longer point to live objects; the
    // list mode is left as it is.
    void RemoveAllColumns() override { m_columns.clear(); }
    int32_t GetListMode() const override { return m_listMode; }
    void SetListMode(int32_t mode) override { m_listMode = mode; }

protected:
    // Protected, so only the CListColumnSetOf types can be built; each of them supplies the layout
    // that ExportAt and ImportAt walk.
    CListColumnSet() = default;
    // Both walk layout.levels in order from parent, using each level's Obtain rule on export, and
    // read or write the columns under the last level.
    int32_t ExportAt(IDataMan* dm, rbkit::DmHandle parent, const zelstate::Layout& layout) const;
    int32_t ImportAt(IDataMan* dm, rbkit::DmHandle parent, const zelstate::Layout& layout);

private:
    // Each column lives in its own heap object, so inserting or removing others moves only the
    // owning pointers; a pointer from GetColumnAt stays valid until that column is removed or the
    // set is cleared.
    std::vector<std::unique_ptr<ListColumn>> m_columns;
    // Starts at 1; Reset clears only the columns, so a reset set keeps whatever mode it last had.
    int32_t m_listMode = 1;
};

// A concrete set: its class name and the layout in the table of ZelState.cpp.
template <int kType>
class CListColumnSetOf final : public CListColumnSet
{
public:
    // Declared here and specialised below per index; the table that fills each one is in
    // ZelState.cpp.
    static const zelstate::Layout kLayout;
    void Reset() override { RemoveAllColumns(); }
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override { return ExportAt(dm, parent, kLayout); }
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle parent) override { return ImportAt(dm, parent, kLayout); }
    // Gives a new, empty set of the same index rather than a copy; with nothrow it is null when
    // allocation fails, and the caller owns the raw pointer.
    IListColumnSet* CreateNew() const override { return new (std::nothrow) CListColumnSetOf; }
};

// Each explicit specialisation is declared without an initializer, so every user sees the one
// definition elsewhere instead of instantiating the primary template's member.
template <>
const zelstate::Layout CListColumnSetOf<0>::kLayout;
template <>
const zelstate::Layout CListColumnSetOf<1>::kLayout;
template <>
const zelstate::Layout CListColumnSetOf<2>::kLayout;
template <>
const zelstate::Layout CListColumnSetOf<3>::kLayout;
template <>
const zelstate::Layout CListColumnSetOf<4>::kLayout;
template <>
const zelstate::Layout CListColumnSetOf<5>::kLayout;
template <>
const zelstate::Layout CListColumnSetOf<6>::kLayout;
template <>
const zelstate::Layout CListColumnSetOf<7>::kLayout;

// The list-control types, in the order the state addresses its sets.
using CConnectionList = CListColumnSetOf<0>;
using CApplicationList = CListColumnSetOf<1>;
using CAdvancedRuleGUIRuleList = CListColumnSetOf<2>;
using CSecurityLogList = CListColumnSetOf<3>;
using CSystemLogList = CListColumnSetOf<4>;
using CTrafficLogList = CListColumnSetOf<5>;
using CPacketLogList = CListColumnSetOf<6>;
using CApplicationsGUIList = CListColumnSetOf<7>;
// Matches the eight aliases above, indexes 0 to 7, and sizes the state's array of sets.
constexpr uint32_t kListColumnSetCount = 8;

// A window's place, as the platform's window rectangle holds it.
struct ZelRect
{
    // Left, top, right and bottom edges, in the order the platform's rectangle uses.
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
};

// Keeps the agent's interface values behind one lock; the scalar and rectangle accessors each take
// that lock for a single read or write, while the profile, location, sets, result and trace go
// through out-of-line methods.
class CZelState
{
public:
    CZelState();
    ~CZelState();
    // Not copyable, since it owns a lock and the sets and result through unique_ptr;
    // ImportFromConfig copies one state into another.
    CZelState(const CZelState&) = delete;
    CZelState& operator=(const CZelState&) = delete;

    void Reset();
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h);
    void ImportFromConfig(const CZelState* other);
    CInlineString Dump() const;

    void ResetHalberdTrace();
    // Returns the stored pointer as is, without taking the lock; it is null until a trace is set.
    IHalberdTrace* GetHalberdTrace() const { return m_trace; }
    void SetHalberdTrace(const IHalberdTrace* trace);
    void SetHIResult(const IHIResult* result);
    // The caller supplies the object to fill, so the state's own result is never handed out.
    int32_t GetHIResult(IHIResult* out) const;
    // type picks one of the eight sets in the order of the aliases above, for example 3 for
    // CSecurityLogList.
    int32_t GetListColumnSet(uint32_t type, IListColumnSet* out) const;
    void SetListColumnSet(uint32_t type, const IListColumnSet* set);
    void InstallSysServiceFilter(ISecurityEngineState* state);

    CInlineString GetCurrentProfile() const;
    void SetCurrentProfile(const CInlineString& name);
    CInlineString GetCurrentLocation() const;
    void SetCurrentLocation(const CInlineString& name);
    // Each getter and setter takes the lock once, so a read followed by a write is two separate
    // critical sections and another thread can change the value in between.
    int32_t GetCurrentTrafficMode() const { return Locked(m_currentTrafficMode); }
    void SetCurrentTrafficMode(int32_t value) { Store(m_currentTrafficMode, value); }
    int32_t GetHideTrayIcon() const { return Locked(m_hideTrayIcon); }
    void SetHideTrayIcon(int32_t value) { Store(m_hideTrayIcon, value); }
    int32_t GetAutoCheckUpdates() const { return Locked(m_autoCheckUpdates); }
    void SetAutoCheckUpdates(int32_t value) { Store(m_autoCheckUpdates, value); }
    int32_t GetAutoSignatureUpdates() const { return Locked(m_autoSignatureUpdates); }
    void SetAutoSignatureUpdates(int32_t value) { Store(m_autoSignatureUpdates, value); }
    int32_t GetHideSystemService() const { return Locked(m_hideSystemService); }
    void SetHideSystemService(int32_t value) { Store(m_hideSystemService, value); }
    int32_t GetHideBroadcast() const { return Locked(m_hideBroadcast); }
    void SetHideBroadcast(int32_t value) { Store(m_hideBroadcast, value); }
    int32_t GetViewType() const { return Locked(m_viewType); }
    void SetViewType(int32_t value) { Store(m_viewType, value); }
    int32_t GetAppListViewType() const { return Locked(m_appListViewType); }
    void SetAppListViewType(int32_t value) { Store(m_appListViewType, value); }
    int32_t GetCheckAdvancedRuleMsg() const { return Locked(m_checkAdvancedRuleMsg); }
    void SetCheckAdvancedRuleMsg(int32_t value) { Store(m_checkAdvancedRuleMsg, value); }
    int32_t GetCheckOptionMsg() const { return Locked(m_checkOptionMsg); }
    void SetCheckOptionMsg(int32_t value) { Store(m_checkOptionMsg, value); }
    int32_t GetCheckAdvancedRuleSelectedApp() const { return Locked(m_checkAdvancedRuleSelectedApp); }
    void SetCheckAdvancedRuleSelectedApp(int32_t value) { Store(m_checkAdvancedRuleSelectedApp, value); }

    // Rectangles are copied in and out through pointers rather than returned, so a whole rectangle
    // is moved under one hold of the lock.
    void GetMainWindowPosition(ZelRect* out) const { LockedCopy(out, m_window[kMain].rect); }
    void SetMainWindowPosition(const ZelRect* rect) { StoreCopy(m_window[kMain].rect, rect); }
    int32_t GetMainWindowShowType() const { return Locked(m_window[kMain].showType); }
    void SetMainWindowShowType(int32_t value) { Store(m_window[kMain].showType, value); }
    void GetAdvancedRuleGuiPosition(ZelRect* out) const { LockedCopy(out, m_window[kAdvancedRule].rect); }
    void SetAdvancedRuleGuiPosition(const ZelRect* rect) { StoreCopy(m_window[kAdvancedRule].rect, rect); }
    int32_t GetAdvancedRuleGuiShowType() const { return Locked(m_window[kAdvancedRule].showType); }
    void SetAdvancedRuleGuiShowType(int32_t value) { Store(m_window[kAdvancedRule].showType, value); }
    void GetLogGuiPosition(ZelRect* out) const { LockedCopy(out, m_window[kLog].rect); }
    void SetLogGuiPosition(const ZelRect* rect) { StoreCopy(m_window[kLog].rect, rect); }
    int32_t GetLogGuiShowType() const { return Locked(m_window[kLog].showType); }
    void SetLogGuiShowType(int32_t value) { Store(m_window[kLog].showType, value); }
    void GetRuleViewerGuiPosition(ZelRect* out) const { LockedCopy(out, m_window[kRuleViewer].rect); }
    void SetRuleViewerGuiPosition(const ZelRect* rect) { StoreCopy(m_window[kRuleViewer].rect, rect); }
    int32_t GetRuleViewerGuiShowType() const { return Locked(m_window[kRuleViewer].showType); }
    void SetRuleViewerGuiShowType(int32_t value) { Store(m_window[kRuleViewer].showType, value); }

private:
    // Indexes m_window; kWindowCount must stay last because it sizes the array, so a new window
    // goes before it.
    enum Window : uint32_t
    {
        kMain,
        kAdvancedRule,
        kLog,
        kRuleViewer,
        kWindowCount
    };
    // A window with no stored place starts with an all-zero rectangle and show type 1.
    struct WindowPlace
    {
        ZelRect rect{};
        int32_t showType = 1;
    };

    // The returned copy is made before hold is destroyed, so the read happens while the lock is
    // still held.
    template <class T>
    T Locked(const T& value) const
    {
        CScopedLock hold(&m_lock);
        return value;
    }
    // T is deduced from both arguments, so the value must have exactly the field's type; int32_t
    // fields take int32_t values.
    template <class T>
    void Store(T& field, T value)
    {
        CScopedLock hold(&m_lock);
        field = value;
    }
    void LockedCopy(ZelRect* out, const ZelRect& rect) const;
    void StoreCopy(ZelRect& field, const ZelRect* rect);
    void ResetValues();

    // Mutable so the const getters can lock it.
    mutable CCriticalSectionLock m_lock;
    CInlineString m_currentProfile;
    CInlineString m_currentLocation;
    int32_t m_currentTrafficMode = 0;
    int32_t m_hideTrayIcon = 0;
    // Both update flags start at 1, as do m_hideBroadcast and m_viewType; the other flags start at
    // 0.
    int32_t m_autoCheckUpdates = 1;
    int32_t m_autoSignatureUpdates = 1;
    int32_t m_hideSystemService = 0;
    int32_t m_hideBroadcast = 1;
    int32_t m_viewType = 1;
    int32_t m_appListViewType = 0;
    int32_t m_checkAdvancedRuleMsg = 0;
    int32_t m_checkOptionMsg = 0;
    int32_t m_checkAdvancedRuleSelectedApp = 0;
    // One place per Window value, indexed by kMain to kRuleViewer.
    WindowPlace m_window[kWindowCount];
    // Indexed by the set type used in GetListColumnSet and SetListColumnSet, 0 to
    // kListColumnSetCount - 1.
    std::unique_ptr<IListColumnSet> m_sets[kListColumnSetCount];
    std::unique_ptr<IHIResult> m_result;
    // Held as a raw pointer, unlike the sets and result, and starts null.
    IHalberdTrace* m_trace = nullptr;
    uint32_t m_trayIconDefault = 1;
};

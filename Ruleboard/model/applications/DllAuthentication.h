// DLL authentication of one application: whether it is on, and which DLLs an application may load
// without asking (new ones, changed ones, new ones already known).
#pragma once

#include "AttributeTable.h"
#include "DmIo.h"
#include "Opt.h"

#include <cstdint>

// ImportFromConfig copies through this interface, so a source need not be a CDllAuthentication.
class IDllAuthentication
{
public:
    virtual ~IDllAuthentication() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IDllAuthentication* CreateNew() const = 0;
    virtual void ImportFromConfig(const IDllAuthentication* other) = 0;
    virtual CInlineString Dump() const = 0;
    // Each getter writes the flag through its pointer and returns a status code, which the copies
    // in ImportFromConfig test.
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    // Setters take a pointer rather than a value, so a caller can pass null as well as a number.
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetAllowNewDll(int32_t* allow) const = 0;
    virtual void SetAllowNewDll(const int32_t* allow) = 0;
    virtual int32_t GetAllowDllChange(int32_t* allow) const = 0;
    virtual void SetAllowDllChange(const int32_t* allow) = 0;
    virtual int32_t GetAllowKnownNewDll(int32_t* allow) const = 0;
    virtual void SetAllowKnownNewDll(const int32_t* allow) = 0;
};

class CDllAuthentication final : public IDllAuthentication
{
public:
    CDllAuthentication() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IDllAuthentication* CreateNew() const override;
    void ImportFromConfig(const IDllAuthentication* other) override;
    CInlineString Dump() const override;
    // The getters return Opt::GetQuiet's code unchanged.
    int32_t GetEnable(int32_t* enable) const override { return m_enable.GetQuiet(enable); }
    // SetOrUnmark is the same call the rule's SetName documents, where NULL makes the value
    // absent.
    void SetEnable(const int32_t* enable) override { m_enable.SetOrUnmark(enable); }
    int32_t GetAllowNewDll(int32_t* allow) const override { return m_allowNewDll.GetQuiet(allow); }
    void SetAllowNewDll(const int32_t* allow) override { m_allowNewDll.SetOrUnmark(allow); }
    int32_t GetAllowDllChange(int32_t* allow) const override { return m_allowDllChange.GetQuiet(allow); }
    void SetAllowDllChange(const int32_t* allow) override { m_allowDllChange.SetOrUnmark(allow); }
    int32_t GetAllowKnownNewDll(int32_t* allow) const override { return m_allowKnownNewDll.GetQuiet(allow); }
    void SetAllowKnownNewDll(const int32_t* allow) override { m_allowKnownNewDll.SetOrUnmark(allow); }

private:
    // The four attributes in document order, with their messages.
    static const rbkit::IntAttribute<CDllAuthentication> kAttributes[4];

    // An absent or nonzero Enable dumps as TRUE; only a present zero dumps as FALSE.
    rbkit::Opt<int32_t> m_enable;
    // An absent value of this flag or the next dumps as lower-case "false".
    rbkit::Opt<int32_t> m_allowNewDll;
    rbkit::Opt<int32_t> m_allowDllChange;
    // This flag is still exported, imported and copied through the table and the interface.
    rbkit::Opt<int32_t> m_allowKnownNewDll;
};

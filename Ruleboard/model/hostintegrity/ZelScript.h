// A host-integrity script's program text (the body, carried as the element's CDATA section) and the
// settings it is to be run with. The editor only carries it: nothing here runs, opens or checks it.
#pragma once

#include "DmIo.h"
#include "Opt.h"

#include <cstdint>
#include <optional>
#include <string>

// Declares a script criterion. IZelScript is the interface for import and export with the data
// manager, copying from another instance, a dump, and one getter and setter per setting, with
// values passed through pointers; CZelScript implements it. Each setting sits in an Opt that may
// be absent and is written to the document only when present; the feedback code is the exception
// and always holds a value. The body is a separate optional string bounded by kMaxBodyLength, and
// a script that lacks one cannot be copied from.
class IZelScript
{
public:
    virtual ~IZelScript() = default;
    virtual void Reset() = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual IZelScript* CreateNew() const = 0;
    virtual void ImportFromConfig(const IZelScript* other) = 0;
    virtual CInlineString Dump() const = 0;
    // Getters report through an int32_t result and fill out; setters take a pointer, so null can
    // be passed.
    virtual int32_t GetName(CInlineString* out) const = 0;
    virtual void SetName(const CInlineString* value) = 0;
    virtual int32_t GetDescription(CInlineString* out) const = 0;
    virtual void SetDescription(const CInlineString* value) = 0;
    virtual int32_t GetSafeScript(int32_t* out) const = 0;
    virtual void SetSafeScript(const int32_t* value) = 0;
    virtual int32_t GetFileExtName(CInlineString* out) const = 0;
    virtual void SetFileExtName(const CInlineString* value) = 0;
    virtual int32_t GetType(int32_t* out) const = 0;
    virtual void SetType(const int32_t* value) = 0;
    virtual int32_t GetLauncher(CInlineString* out) const = 0;
    virtual void SetLauncher(const CInlineString* value) = 0;
    virtual int32_t GetShowLauncherGui(int32_t* out) const = 0;
    virtual void SetShowLauncherGui(const int32_t* value) = 0;
    // This returns the field's address, not a copy, and the address lives as long as the object.
    virtual const int32_t* GetFeedbackMethod() const = 0;
    virtual int32_t SetFeedbackMethod(const int32_t* value) = 0;
    virtual int32_t GetMaxRunningTime(int32_t* out) const = 0;
    virtual void SetMaxRunningTime(const int32_t* value) = 0;
    virtual int32_t GetTerminateWhenTimeout(int32_t* out) const = 0;
    virtual void SetTerminateWhenTimeout(const int32_t* value) = 0;
    virtual const char* GetScriptBody() const = 0;
    virtual void SetScriptBody(const char* text) = 0;
};

// Script kinds and ways the result comes back.
constexpr int32_t VNQ_SCRIPT_CUSTOMIZED = 0;
// These codes index kFeedbackNames in ZelScript.cpp, so only 0 and 1 are valid.
constexpr int32_t VNQ_FB_QXHELPER = 0;
constexpr int32_t VNQ_FB_PROC_RET = 1;

// CreateNew gives a fresh default object of this class, or nullptr when allocation fails.
class CZelScript final : public IZelScript
{
public:
    // The longest body, without its terminator.
    static constexpr uint32_t kMaxBodyLength = 16777215;

    CZelScript() = default;

    void Reset() override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    IZelScript* CreateNew() const override;
    void ImportFromConfig(const IZelScript* other) override;
    CInlineString Dump() const override;
    int32_t GetName(CInlineString* out) const override;
    // SetFrom takes the pointer as it is; SetType and SetFeedbackMethod are the only setters that
    // check the value first.
    void SetName(const CInlineString* value) override { m_name.SetFrom(value); }
    int32_t GetDescription(CInlineString* out) const override;
    void SetDescription(const CInlineString* value) override { m_description.SetFrom(value); }
    int32_t GetSafeScript(int32_t* out) const override;
    void SetSafeScript(const int32_t* value) override { m_safeScript.SetFrom(value); }
    int32_t GetFileExtName(CInlineString* out) const override;
    void SetFileExtName(const CInlineString* value) override { m_fileExtName.SetFrom(value); }
    int32_t GetType(int32_t* out) const override;
    void SetType(const int32_t* value) override;
    int32_t GetLauncher(CInlineString* out) const override;
    void SetLauncher(const CInlineString* value) override { m_launcher.SetFrom(value); }
    int32_t GetShowLauncherGui(int32_t* out) const override;
    void SetShowLauncherGui(const int32_t* value) override { m_showLauncherGui.SetFrom(value); }
    const int32_t* GetFeedbackMethod() const override { return &m_feedbackMethod; }
    int32_t SetFeedbackMethod(const int32_t* value) override;
    int32_t GetMaxRunningTime(int32_t* out) const override;
    void SetMaxRunningTime(const int32_t* value) override { m_maxRunningTime.SetFrom(value); }
    int32_t GetTerminateWhenTimeout(int32_t* out) const override;
    void SetTerminateWhenTimeout(const int32_t* value) override { m_terminateWhenTimeout.SetFrom(value); }
    const char* GetScriptBody() const override;
    void SetScriptBody(const char* text) override;

private:
    // Only ImportFromDm calls this, passing the reader that resets this script on failure.
    void ReadBody(rbkit::ElementIn& in);

    rbkit::Opt<CInlineString> m_name;
    rbkit::Opt<CInlineString> m_description;
    // The braces give the starting values: SafeScript 1, Type VNQ_SCRIPT_CUSTOMIZED,
    // ShowLauncherGui 0, MaxRunningTime -1 and TerminateWhenTimeout 1. Reset calls Clear on these
    // fields rather than assigning these values again.
    rbkit::Opt<int32_t> m_safeScript{1};
    rbkit::Opt<CInlineString> m_fileExtName;
    // VNQ_SCRIPT_CUSTOMIZED, code 0, is the only type SetType accepts.
    rbkit::Opt<int32_t> m_type{VNQ_SCRIPT_CUSTOMIZED};
    rbkit::Opt<CInlineString> m_launcher;
    rbkit::Opt<int32_t> m_showLauncherGui{0};
    int32_t m_feedbackMethod = VNQ_FB_QXHELPER;  // no presence: always written
    rbkit::Opt<int32_t> m_maxRunningTime{-1};
    rbkit::Opt<int32_t> m_terminateWhenTimeout{1};
    std::optional<std::string> m_body;  // none until imported, copied or set
};

// One advanced rule as the editor edits it: remote hosts, service, action, schedule and its switch,
// applications, network interface, description, screensaver condition and on/off switch. Its XML form
// is the element "AdvancedRule" of rule files. The record owns its five objects and the factory that
// made them; setters copy what they are given.
#pragma once

#include "ActionGroup.h"
#include "AdapterRaii.h"
#include "ApplicationGroup.h"
#include "DmIo.h"
#include "HostGroup.h"
#include "InlineString.h"
#include "Opt.h"
#include "SrService.h"
#include "TimeGroup.h"

#include <cstdint>

class CAdvHostGuiConfigRecord
{
public:
    CAdvHostGuiConfigRecord() = default;
    ~CAdvHostGuiConfigRecord();
    CAdvHostGuiConfigRecord(const CAdvHostGuiConfigRecord&) = delete;
    CAdvHostGuiConfigRecord& operator=(const CAdvHostGuiConfigRecord&) = delete;

    // The owned objects while present, else NULL; the action group whenever it exists.
    IHostGroup* GetHostGroup() const;
    ISrService* GetServices() const;
    IApplicationGroup* GetApplicationGroup() const;
    IActionGroup* GetActionGroup() const;
    // Present: the switch stored through enable, and the time group; else 0 stored and NULL.
    ITimeGroup* GetTimeGroup(int32_t* enable) const;
    // 0 with the value, or -2 with the target untouched.
    int32_t GetScreenSaver(int32_t* value) const;
    int32_t GetRuleEnabled(int32_t* value) const;
    int32_t GetNPNicName(CInlineString& name) const;
    int32_t GetDescription(CInlineString& description) const;

    // The owned object copies the given one (before Init: "You need to call init first"); NULL makes
    // it absent and resets it. A failing copy goes on, the presence as it was.
    void SetHostGroup(const IHostGroup* group);
    void SetServices(const ISrService* services);
    void SetApplicationGroup(const IApplicationGroup* group);
    void SetTimeGroup(const ITimeGroup* group, const int32_t* enable);
    // Copies the given group; NULL is refused by the group's own copy.
    void SetActionGroup(const IActionGroup* group);
    // NULL makes the text absent; an empty text is refused.
    void SetNPNicName(const char* name);
    void SetDescription(const char* description);
    // NULL makes the value absent (ScreenSaver 0, RuleEnabled 1).
    void SetScreenSaver(const int32_t* value);
    void SetRuleEnabled(const int32_t* value);

    // Makes the factory and the five objects: 0, or -1 when initialised before or a creation failed.
    // Objects an import made are kept; only the missing ones are created.
    int32_t Init();
    // An independent copy of other; NULL throws.
    void ImportFromConfig(const CAdvHostGuiConfigRecord* other);
    // Back to a new record: no objects, no factory, nothing present.
    void Reset();
    // Appends one "AdvancedRule" element under parent.
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const;
    // Resets, then reads an "AdvancedRule" element; a failure leaves what was read so far.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h);
    // A readable text of the record, also passed to the trace hook.
    CInlineString Dump() const;

private:
    template <class I>
    void SetObject(rbadapt::LoaderObject<I>& owned, bool* present, const I* source);
    template <class I>
    bool ReadChild(IDataMan* dm, rbkit::DmHandle h, const char* element, rbadapt::LoaderObject<I>& owned,
                   const char* createFailed, const char* importFailed);

    mutable rbadapt::AdapterLock m_lock;
    rbadapt::ClassLoaderPtr m_loader;  // declared before the objects: it deletes them
    rbadapt::LoaderObject<IHostGroup> m_hostGroup;
    rbadapt::LoaderObject<ISrService> m_services;
    rbadapt::LoaderObject<IActionGroup> m_actionGroup;
    rbadapt::LoaderObject<ITimeGroup> m_timeGroup;
    rbadapt::LoaderObject<IApplicationGroup> m_applicationGroup;
    rbkit::Opt<CInlineString> m_npNicName;
    rbkit::Opt<CInlineString> m_description;
    rbkit::Opt<int32_t> m_screenSaver{0};
    rbkit::Opt<int32_t> m_ruleEnabled{1};
    bool m_initialised = false;
    bool m_hostGroupPresent = false;
    bool m_servicesPresent = false;
    bool m_timeGroupPresent = false;
    bool m_applicationGroupPresent = false;
    int32_t m_enableTimeGroup = 0;  // meaningful only while the time group is present
};

// The element factory: one create and one delete operation per element class of the security-engine
// model, so that callers make elements without naming their classes. A loader holds no data; any
// number may live at once, and an object made by one may be deleted by another or on its own.
#pragma once

#include "InlineString.h"

#include <cstdint>

// Functions callers outside the model library reach it by.
#define QOR_EXPORT __attribute__((visibility("default")))

// The loader's classes, in the order of its operations (callers built against the interface reach
// each operation by its place: never reorder, only the class table decides what a row creates).
// X(Name) stands for Create<Name> / Delete<Name>, the interface I<Name> and the class C<Name>.
#define QOR_LOADER_CLASSES(X)      \
    X(SecurityEngineState)         \
    X(SecurityEngineConfig)        \
    X(SecuritySetting)             \
    X(SecurityRuleGroupOnNI)       \
    X(NetworkInterface)            \
    X(SecurityRuleGroupZone)       \
    X(SecurityRuleGroup)           \
    X(SecurityRule)                \
    X(TimeGroupZone)               \
    X(TimeGroup)                   \
    X(TimeItem)                    \
    X(HostGroupZone)               \
    X(HostGroup)                   \
    X(Host)                        \
    X(AppGroupZone)                \
    X(ApplicationGroup)            \
    X(ApplicationItem)             \
    X(ActionGroupZone)             \
    X(ActionGroup)                 \
    X(Action)                      \
    X(TriggerCondition)            \
    X(TrafficCondition)            \
    X(SrService)                   \
    X(SrRawTcp)                    \
    X(SrRawUdp)                    \
    X(SrRawIcmp)                   \
    X(SrRawIp)                     \
    X(HostLink)                    \
    X(NetworkInterfaceGroupZone)   \
    X(NetworkInterfaceGroup)       \
    X(ServiceGroupZone)            \
    X(ServiceGroup)                \
    X(ServiceGroupLink)            \
    X(UserNotification)            \
    X(QorPluginStore)              \
    X(AppAuthenticationProtection) \
    X(TrojanProtection)            \
    X(DllAuthentication)           \
    X(ArbitrationRuleGroupZone)    \
    X(ArbitrationRuleGroup)        \
    X(ArbitrationRule)             \
    X(ArSecurityRuleSetting)       \
    X(ReverseDnsSetting)

// Classes made by the module's own factory functions beside the loader: Create<Name> / Delete<Name>.
#define QOR_MODULE_CLASSES(X) \
    X(HalberdConfig)          \
    X(HalberdTrace)           \
    X(EmailNotification)      \
    X(PrestartingProtection)

#define QOR_DECLARE_INTERFACE(Name) class I##Name;
QOR_LOADER_CLASSES(QOR_DECLARE_INTERFACE)
QOR_MODULE_CLASSES(QOR_DECLARE_INTERFACE)
#undef QOR_DECLARE_INTERFACE
class IQORPlugIn;

// What the two reserved create operations give: nothing. Their delete operations destroy through it.
class IQorReserved
{
public:
    virtual ~IQorReserved() = default;
};

class IQorClassLoader
{
public:
    virtual ~IQorClassLoader() = default;
    virtual IQorReserved* CreateReserved1(int32_t, int32_t) = 0;
    virtual void DeleteReserved1(IQorReserved* object) = 0;
    virtual IQorReserved* CreateReserved2(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                          int32_t, int32_t) = 0;
    virtual void DeleteReserved2(IQorReserved* object) = 0;
#define QOR_DECLARE_PAIR(Name)                    \
    virtual I##Name* Create##Name() = 0;          \
    virtual void Delete##Name(I##Name* object) = 0;
    QOR_LOADER_CLASSES(QOR_DECLARE_PAIR)
#undef QOR_DECLARE_PAIR
};

class CQorClassLoader final : public IQorClassLoader
{
public:
    CQorClassLoader();
    ~CQorClassLoader() override;
    CQorClassLoader(const CQorClassLoader&) = delete;
    CQorClassLoader& operator=(const CQorClassLoader&) = delete;

    IQorReserved* CreateReserved1(int32_t, int32_t) override { return nullptr; }
    void DeleteReserved1(IQorReserved* object) override { delete object; }
    IQorReserved* CreateReserved2(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                  int32_t) override
    {
        return nullptr;
    }
    void DeleteReserved2(IQorReserved* object) override { delete object; }
#define QOR_DECLARE_PAIR(Name)         \
    I##Name* Create##Name() override; \
    void Delete##Name(I##Name* object) override;
    QOR_LOADER_CLASSES(QOR_DECLARE_PAIR)
#undef QOR_DECLARE_PAIR
};

// The exported factory functions: a new loader or plug-in entry (NULL when memory runs out), and
// their release (NULL ignored).
extern "C" {
QOR_EXPORT IQorClassLoader* QorCreateClassLoader();
QOR_EXPORT void QorDeleteClassLoader(IQorClassLoader* loader);
QOR_EXPORT IQORPlugIn* VqCreateQorPlugin();
QOR_EXPORT void VqDeleteQorPlugin(IQORPlugIn* plugin);
}

// The module's own factories for the other subsystems: a new default object or NULL; the deleter
// ignores NULL.
#define QOR_DECLARE_MODULE_PAIR(Name)      \
    QOR_EXPORT I##Name* Create##Name();    \
    QOR_EXPORT void Delete##Name(I##Name* object);
QOR_MODULE_CLASSES(QOR_DECLARE_MODULE_PAIR)
#undef QOR_DECLARE_MODULE_PAIR

// The caption of every message box of the editor.
QOR_EXPORT const char* GetAppTitle();
// The initial folder of the profile and rule-file dialogs: the user's home folder. Returns 1.
QOR_EXPORT int32_t GetDefaultBrowseFolder(CInlineString* folder);

// Loaders alive right now (made and not yet released), so that tests see every one given back.
QOR_EXPORT int32_t QorLiveClassLoaderCount();

// One loader held for one operation: obtained on entry, given back once on every way out.
class QorLoaderScope
{
public:
    QorLoaderScope() : m_loader(QorCreateClassLoader()) {}
    ~QorLoaderScope() { QorDeleteClassLoader(m_loader); }
    QorLoaderScope(const QorLoaderScope&) = delete;
    QorLoaderScope& operator=(const QorLoaderScope&) = delete;

    // NULL when none could be made.
    IQorClassLoader* Get() const { return m_loader; }

    // A maker of new children through one create operation, for the kit's lists: NULL when there is no
    // loader or it makes nothing (the lists answer NULL with the operation's own message).
    template <class I>
    auto Maker(I* (IQorClassLoader::*create)()) const
    {
        return [loader = m_loader, create]() -> I* { return loader != nullptr ? (loader->*create)() : nullptr; };
    }

private:
    IQorClassLoader* m_loader;
};

#include "QorPluginStore.h"

#include "ElementKit.h"
#include "QorClassLoader.h"

#include <cstring>
#include <new>

using namespace rbkit;

namespace {
// Every entry is made by the exported plug-in factory.
IQORPlugIn* NewPlugIn()
{
    return VqCreateQorPlugin();
}
}  // namespace

int32_t CQorPluginStore::Reset()
{
    RemoveAll();
    m_enable.Clear();
    return 0;
}

// A plug-in that cannot be written leaves the store as it was.
void CQorPluginStore::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "QorPluginStore", "create QorPlugInStore element failed");
    out.Int("Enable", m_enable, "set QorPlugInStore atribute Enable failed")
        .Children(m_plugins, Wrap("Fail to export to profile"));
    out.Close();
}

// The entries are the "QorPlugIn" children: an element of another name never stands in for one.
void CQorPluginStore::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "get QorPlugInStore attribute Enable failed due to bad value");
    in.NamedChildren(m_plugins, NewPlugIn, "QorPlugIn", "get QorPlugIn handle failed",
                     WrapAndReset("Fail to import QorPlugIn from profile"));
}

IQorPluginStore* CQorPluginStore::CreateNew() const
{
    return new (std::nothrow) CQorPluginStore;
}

void CQorPluginStore::ImportFromConfig(const IQorPluginStore* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        Fail("import QorPlugInStore failed due to bad point");
    CopyValue(*other, *static_cast<IQorPluginStore*>(this), &IQorPluginStore::GetEnable, &IQorPluginStore::SetEnable);
    m_plugins.CopyFrom(*other, NewPlugIn, WrapAndReset("Fail to import QorPlugIn from another config"),
                       [this] { Reset(); });
}

CInlineString CQorPluginStore::Dump() const
{
    CInlineString text("=======QorPlugInStore Dump======\n\nEnable: ");
    text = text + (!m_enable.IsPresent() ? "Not set" : m_enable.Value() != 0 ? "TRUE" : "FALSE");
    text = text + "\n======QorPlugIn Dump======\n";
    return m_plugins.Count() == 0 ? text + "\nQorPlugInList empty" : DumpChildren(text, m_plugins);
}

int32_t CQorPluginStore::GetEnable(int32_t* enable) const
{
    return m_enable.GetStrict(enable, "Use NULL point when call get function");
}

IQORPlugIn* CQorPluginStore::GetAt(uint32_t index) const
{
    return m_plugins.GetAt(index, OnBadIndex::kNullOrIgnore);
}

// A plug-in that cannot be copied leaves the store as it was.
void CQorPluginStore::Add(const IQORPlugIn* plugin)
{
    m_plugins.AddCopy(plugin, NewPlugIn, Wrap("Fail to import QorPlugIn from another config"));
}

void CQorPluginStore::InsertAt(uint32_t index, const IQORPlugIn* plugin)
{
    m_plugins.InsertCopy(index, plugin, NewPlugIn, Wrap("Fail to import QorPlugIn from another config"));
}

void CQorPluginStore::RemoveAt(uint32_t index)
{
    m_plugins.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}

// Letter case counts; a plug-in without a name never matches.
IQORPlugIn* CQorPluginStore::FindPlugIn(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < m_plugins.Count(); ++i)
    {
        const char* pluginName = m_plugins.Item(i)->GetName();
        if (pluginName != nullptr && std::strcmp(pluginName, name) == 0)
            return m_plugins.Item(i);
    }
    return nullptr;
}

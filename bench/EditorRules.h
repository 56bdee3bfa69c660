// Advanced rules as the rule editor makes them, for the benchmarks that build profiles of the editor's
// own shape: every part the editor can set, and the plainer kind, taking turns.
#pragma once

#include "AdvHostGuiConfigRecord.h"
#include "HostGuiconfig.h"
#include "IDataMan.h"

#include <cstring>
#include <iterator>
#include <memory>

namespace bench {

inline const char* const kEditorRuleXml[] = {
    "<AdvancedRule EnableTimeGroup=\"1\" NPNicName=\"eth0\" Description=\"web out\" RuleEnabled=\"1\">"
    "<HostGroup Name=\"lan\"><IpAddress>10.0.0.1</IpAddress></HostGroup>"
    "<Services><RawTcp LocalPort=\"80\" IncomingCall=\"0\"/></Services>"
    "<ActionGroup Name=\"pass\"><Action Enable=\"1\" PacketProcess=\"PASS\"/></ActionGroup>"
    "<TimeGroup Name=\"office\"><Time Enable=\"1\" Include=\"1\" StartDate=\"*/*/*\" StartTime=\"08:00:*\" "
    "TimeLast=\"28800\"/></TimeGroup>"
    "<ApplicationGroup Name=\"apps\"><Executable>c:\\a.exe</Executable></ApplicationGroup></AdvancedRule>",
    "<AdvancedRule><Services><RawUdp RemotePort=\"53\"/></Services>"
    "<ActionGroup Name=\"drop\"><Action PacketProcess=\"DROP\"/></ActionGroup></AdvancedRule>",
};

// The i-th rule of the sequence, as a record.
inline std::unique_ptr<CAdvHostGuiConfigRecord> EditorRule(size_t i)
{
    const char* xml = kEditorRuleXml[i % std::size(kEditorRuleXml)];
    IDataMan* dm = CreateDataMan();
    dm->ImportFromStream(xml, static_cast<uint32_t>(std::strlen(xml)), "rule.xml");
    auto record = std::make_unique<CAdvHostGuiConfigRecord>();
    record->ImportFromDm(dm, DM_ROOT_HANDLE);
    DeleteDataMan(dm);
    return record;
}

inline AdvRuleRecords EditorRules(size_t count)
{
    AdvRuleRecords records;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i)
        records.push_back(EditorRule(i));
    return records;
}

}  // namespace bench

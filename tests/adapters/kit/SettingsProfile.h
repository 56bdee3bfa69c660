// The sample profile with the GUI-config objects the settings adapters expect: the NORMAL security
// setting (plug-ins, default sharing links, the screensaver link) used by a location "Normal" that is the
// default location, the screensaver and NORMAL rule groups, the sharing rule groups, the BLOCKALL action
// group and the running-applications group.
#pragma once

#include "AdapterTestKit.h"

#include "InlineString.h"
#include "TestKit.h"

#include <memory>
#include <string>
#include <vector>

class IActionGroup;
class IApplicationGroup;
class IHalberdProfile;
class ISecurityRuleGroup;
class ISecuritySetting;

namespace settingstest {

using adaptertest::Edit;
using Kind = adaptertest::Edit::Kind;

const std::string& GuiProfileText();
// The GUI profile after the edits, loaded (the test fails when it does not load).
std::unique_ptr<adaptertest::LoadedProfile> LoadGui(const std::vector<Edit>& edits = {});

// Objects of a loaded profile by exact name; NULL when there is none.
ISecuritySetting* SettingNamed(IHalberdProfile* profile, const char* name);
ISecurityRuleGroup* RuleGroupNamed(IHalberdProfile* profile, const char* name);
IActionGroup* ActionGroupNamed(IHalberdProfile* profile, const char* name);
IApplicationGroup* AppGroupNamed(IHalberdProfile* profile, const char* name);

// XPath of an element with a Name attribute: //Element[@Name='name'].
std::string Named(const std::string& element, const std::string& name);

using rbtest::MessageOf;

inline std::string Str(const CInlineString& text)
{
    return std::string(text.View());
}

}  // namespace settingstest

// What the adapter tests share: a folder of their own with a ruleboard.conf that holds a container
// pass phrase, and the sample profile loaded through the real data manager and configuration root.
#pragma once

#include "HostGuiconfig.h"
#include "InlineString.h"

#include <memory>
#include <string>
#include <vector>

class CHalberdConfig;
class IHalberdProfile;

namespace adaptertest {

// A temporary folder whose ruleboard.conf the settings read while this lives.
class ContainerSettings
{
public:
    explicit ContainerSettings(const std::string& passPhrase = "fourteen chars");
    ~ContainerSettings();
    ContainerSettings(const ContainerSettings&) = delete;
    ContainerSettings& operator=(const ContainerSettings&) = delete;

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    // Writes text as a container keyed with the configured pass phrase: 0 or CryptFile's code.
    int SaveContainer(const std::string& name, const std::string& text) const;
    // The plain text of a container, "<unreadable>" when it cannot be read.
    std::string LoadContainer(const std::string& name) const;
    // Points the settings at a ruleboard.conf without a pass phrase.
    void ForgetPassPhrase() const;
    // Adds the default key (16 bytes, each 0xA0 + its index) to ruleboard.conf, and writes text as a
    // container of the default-key variant, as older editors did: 0 or -1.
    void UseDefaultKey() const;
    int SaveDefaultKeyContainer(const std::string& name, const std::string& text) const;

private:
    std::string m_folder;
    std::string m_passPhrase;
};

// A profile read from its XML text through the real data manager and configuration root. The model's
// sample profile (rbtest::SampleProfileText) has the locations "Office" and "Home", each with a security
// setting of two links, and no advanced rules.
class LoadedProfile
{
public:
    // NULL (with a test failure) when the text does not load.
    static std::unique_ptr<LoadedProfile> Load(const std::string& xml);
    ~LoadedProfile();
    LoadedProfile(const LoadedProfile&) = delete;
    LoadedProfile& operator=(const LoadedProfile&) = delete;

    IHalberdProfile* Get() const;
    // What the configuration root writes now (the whole document).
    std::string Text() const;

private:
    explicit LoadedProfile(std::unique_ptr<CHalberdConfig> config);
    std::unique_ptr<CHalberdConfig> m_config;
};

// Changes to a profile's text, applied to every node an XPath expression selects (a test fails when
// it selects none): the small mutations that table-driven tests make of a profile.
struct Edit
{
    enum class Kind
    {
        kRemove,           // the node
        kSetAttribute,     // name = value
        kRemoveAttribute,  // name
        kSetText,          // the element's text becomes value
        kAppendChild,      // value, an XML fragment, as the last child
        kPrependChild,     // value, an XML fragment, as the first child
        kDuplicate,        // a copy of the node right after it
    };
    std::string xpath;
    Kind kind;
    std::string name = {};
    std::string value = {};
};
std::string Edited(const std::string& xml, const std::vector<Edit>& edits);

// "AdvancedRule" elements that together cover every field of a record, each object with a name of its
// own (the profile writer replaces them by tagged names).
const std::vector<std::string>& SampleRuleElements();
// Records read from those elements, in order.
AdvRuleRecords SampleRecords();
// A record read from one "AdvancedRule" element.
std::unique_ptr<CAdvHostGuiConfigRecord> RecordOf(const std::string& element);
// What the records write as "AdvancedRule" elements, one text per record.
std::vector<std::string> ElementsOf(const AdvRuleRecords& records);

}  // namespace adaptertest

/*
 * Shared helpers for the adapter tests. They provide a temporary folder whose config file the
 * settings read, containers written and read through CryptFile, and profiles imported into a
 * CHalberdConfig and exported back as text. Edited applies XPath-selected mutations to profile XML
 * with libxml2 before a test loads it. The AdvancedRule samples turn into records through rbtest's
 * import and back through its export. The usual path is sample text, then Edited, then
 * LoadedProfile::Load, then the adapter under test, then Text() for comparison.
 */
#include "AdapterTestKit.h"

#include "CryptFile.h"
#include "HalberdConfig.h"
#include "SampleProfile.h"
#include "Settings.h"
#include "TestKit.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <sys/stat.h>

namespace adaptertest {

namespace {
// Truncates and rewrites the whole file each time, so ForgetPassPhrase and UseDefaultKey replace
// the earlier contents rather than add to them. The file is limited to owner read and write, and
// the settings are re-pointed at it after every write.
void WriteConf(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    ::chmod(path.c_str(), 0600);
    settings::SetConfigFile(path.c_str());
}
}  // namespace

ContainerSettings::ContainerSettings(const std::string& passPhrase) : m_passPhrase(passPhrase)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rbadapters.XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the writable buffer, so every instance gets its own folder.
    m_folder = ::mkdtemp(pattern.data());
    WriteConf(Path("ruleboard.conf"), "[Container]\nPassPhrase=" + passPhrase + "\n");
}

ContainerSettings::~ContainerSettings()
{
    settings::SetConfigFile(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

// Uses the pass phrase kept at construction rather than the one now in the config file, so it
// still works after ForgetPassPhrase.
int ContainerSettings::SaveContainer(const std::string& name, const std::string& text) const
{
    return CryptFile::Save(m_passPhrase.c_str(), Path(name).c_str(), CInlineString(text.c_str()));
}

std::string ContainerSettings::LoadContainer(const std::string& name) const
{
    CInlineString text;
    // Any nonzero code from Load becomes the same marker text, so tests see failure only as
    // "<unreadable>".
    if (CryptFile::Load(m_passPhrase.c_str(), Path(name).c_str(), text) != 0)
        return "<unreadable>";
    return std::string(text.View());
}

void ContainerSettings::ForgetPassPhrase() const
{
    WriteConf(Path("ruleboard.conf"), "[Container]\n");
}

namespace {
CryptDefaultKey TestDefaultKey()
{
    CryptDefaultKey key;
    for (int i = 0; i < 16; ++i)
        key.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    return key;
}
}  // namespace

void ContainerSettings::UseDefaultKey() const
{
    WriteConf(Path("ruleboard.conf"),
              "[Container]\nPassPhrase=" + m_passPhrase + "\nDexlwcmJrq=B9Y7N2N0G2Q6T4H0H1K9GTPOXQBHZDFG\n");
}

int ContainerSettings::SaveDefaultKeyContainer(const std::string& name, const std::string& text) const
{
    // Uses the same bytes that UseDefaultKey writes as hex into the config file.
    const CryptDefaultKey key = TestDefaultKey();
    CTwofishCipher cipher;
    if (cipher.SetKey("", &key) != 0)
        return -1;
    CryptFileHeader header;
    // File layout: the raw in-memory bytes of the header, then the ciphertext.
    CryptFile::MakeHeader(&header, 0);
    std::vector<uint8_t> file(reinterpret_cast<const uint8_t*>(&header),
                              reinterpret_cast<const uint8_t*>(&header) + sizeof header);
    // The trailing NUL is enciphered too, so "abc" gives a plainSize of 4.
    const size_t plainSize = text.size() + 1;
    // Sized up front for the largest possible output, then trimmed to the length Encrypt reports.
    file.resize(sizeof header + CTwofishCipher::GetEncryptedSize(plainSize));
    size_t length = 0;
    if (cipher.Encrypt(reinterpret_cast<const uint8_t*>(text.c_str()), plainSize, file.data() + sizeof header,
                       file.size() - sizeof header, &length) != 0)
        return -1;
    file.resize(sizeof header + length);
    // Only key setup and encryption failures return -1; the result of the write itself is not
    // checked.
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return 0;
}

std::unique_ptr<LoadedProfile> LoadedProfile::Load(const std::string& xml)
{
    // A text that does not parse, or whose import throws, records a test failure and yields null.
    // The private constructor means every instance comes from a successful Load.
    rbtest::DmPtr dm = rbtest::Parse(xml);
    if (dm == nullptr)
    {
        ADD_FAILURE() << "profile text does not parse";
        return nullptr;
    }
    auto config = std::make_unique<CHalberdConfig>();
    // rbtest::Catch turns an exception thrown by ImportFromDm into a value whose message goes into
    // the failure.
    const auto thrown = rbtest::Catch([&] { config->ImportFromDm(dm.get(), DM_ROOT_HANDLE); });
    if (thrown)
    {
        ADD_FAILURE() << "profile does not load: " << thrown->message;
        return nullptr;
    }
    return std::unique_ptr<LoadedProfile>(new LoadedProfile(std::move(config)));
}

LoadedProfile::LoadedProfile(std::unique_ptr<CHalberdConfig> config) : m_config(std::move(config)) {}

LoadedProfile::~LoadedProfile() = default;

IHalberdProfile* LoadedProfile::Get() const
{
    // The profile is reached through m_config, which this object owns, so the pointer should not
    // be kept after the LoadedProfile is gone.
    return m_config->GetProfile();
}

std::string LoadedProfile::Text() const
{
    return rbtest::ProfileDocumentText(*m_config);
}

namespace {

struct XmlDocDeleter
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Reinterprets the string's bytes without copying, so the result is valid only while that string
// lives and is unchanged.
const xmlChar* X(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

void Apply(xmlDoc* doc, xmlNode* node, const Edit& edit)
{
    switch (edit.kind)
    {
    // Unlinks the node and then frees it, so the node must not be used again.
    case Edit::Kind::kRemove:
        xmlUnlinkNode(node);
        xmlFreeNode(node);
        break;
    case Edit::Kind::kSetAttribute:
        xmlSetProp(node, X(edit.name), X(edit.value));
        break;
    case Edit::Kind::kRemoveAttribute:
        xmlUnsetProp(node, X(edit.name));
        break;
    // xmlNodeSetContent replaces all of the element's children with the text.
    case Edit::Kind::kSetText:
        xmlNodeSetContent(node, X(edit.value));
        break;
    case Edit::Kind::kAppendChild:
    case Edit::Kind::kPrependChild: {
        xmlNode* fragment = nullptr;
        // Parses the fragment in the context of the target node and returns it as a list of
        // siblings. A fragment that does not parse fails the test and leaves the node untouched.
        if (xmlParseInNodeContext(node, edit.value.c_str(), static_cast<int>(edit.value.size()), 0, &fragment) !=
            XML_ERR_OK)
        {
            ADD_FAILURE() << "fragment does not parse: " << edit.value;
            return;
        }
        // Each fragment node is moved in front of the old first child in turn, which keeps the
        // fragment's order. Prepending to an element with no children falls through to the append
        // branch.
        if (edit.kind == Edit::Kind::kPrependChild && node->children != nullptr)
        {
            xmlNode* first = node->children;
            while (fragment != nullptr)
            {
                xmlNode* next = fragment->next;
                xmlUnlinkNode(fragment);
                xmlAddPrevSibling(first, fragment);
                fragment = next;
            }
        }
        else
        {
            xmlAddChildList(node, fragment);
        }
        break;
    }
    case Edit::Kind::kDuplicate:
        // Passing 1 copies the whole subtree, and the copy is inserted as the node's next sibling.
        xmlAddNextSibling(node, xmlDocCopyNode(node, doc, 1));
        break;
    }
}

}  // namespace

std::string Edited(const std::string& xml, const std::vector<Edit>& edits)
{
    std::unique_ptr<xmlDoc, XmlDocDeleter> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "edited.xml", nullptr, XML_PARSE_NONET));
    if (!doc)
    {
        ADD_FAILURE() << "text to edit does not parse";
        return xml;
    }
    for (const Edit& edit : edits)
    {
        // Each edit evaluates its XPath against the document as earlier edits left it, so later
        // edits can select nodes that earlier ones created or renamed.
        xmlXPathContext* context = xmlXPathNewContext(doc.get());
        xmlXPathObject* found = xmlXPathEvalExpression(X(edit.xpath), context);
        // Guards against a failed evaluation or a result that is not a node set, treating both as
        // no match.
        const int count = found != nullptr && found->nodesetval != nullptr ? found->nodesetval->nodeNr : 0;
        if (count == 0)
            ADD_FAILURE() << "nothing selected by " << edit.xpath;
        for (int i = 0; i < count; ++i)
            Apply(doc.get(), found->nodesetval->nodeTab[i], edit);
        xmlXPathFreeObject(found);
        xmlXPathFreeContext(context);
    }
    xmlChar* text = nullptr;
    int size = 0;
    // Serializes the whole edited document into a buffer that libxml2 allocates, so it must be
    // released with xmlFree.
    xmlDocDumpMemory(doc.get(), &text, &size);
    std::string result(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    xmlFree(text);
    return result;
}

const std::vector<std::string>& SampleRuleElements()
{
    // Built once on first use and shared by every caller. There are four elements, and only the
    // first carries host, time and application groups together.
    static const std::vector<std::string> elements = {
        "<AdvancedRule EnableTimeGroup=\"1\" NPNicName=\"eth0\" Description=\"web out\" ScreenSaver=\"1\" "
        "RuleEnabled=\"0\"><HostGroup Name=\"lan\"><IpAddress>10.0.0.1</IpAddress>"
        "<SubNet Include=\"0\" NetAddr=\"10.1.0.0\" NetMask=\"255.255.0.0\"/></HostGroup>"
        "<Services><RawTcp LocalPort=\"80\" IncomingCall=\"0\"/></Services>"
        "<ActionGroup Name=\"pass\"><Action Enable=\"1\" PacketProcess=\"PASS\"/></ActionGroup>"
        "<TimeGroup Name=\"office\"><Time Enable=\"1\" Include=\"1\" StartDate=\"*/*/*\" "
        "StartTime=\"08:00:*\" TimeLast=\"28800\" StartDayOfWeek=\"1-5\"/></TimeGroup>"
        "<ApplicationGroup Name=\"apps\"><Executable Lockdown=\"1\">c:\\a.exe</Executable></ApplicationGroup>"
        "</AdvancedRule>",
        "<AdvancedRule EnableTimeGroup=\"0\"><Services><RawUdp RemotePort=\"53\"/></Services>"
        "<ActionGroup Name=\"drop\"><Action PacketProcess=\"DROP\"/></ActionGroup>"
        "<TimeGroup Name=\"night\"><Time Enable=\"0\" Include=\"1\" StartDate=\"12/24/*\" "
        "StartTime=\"*:*:*\" TimeLast=\"3600\"/></TimeGroup></AdvancedRule>",
        "<AdvancedRule NPNicName=\"wlan0\" Description=\"ask\"><ActionGroup Name=\"ask\">"
        "<Action PacketProcess=\"ASK\"/></ActionGroup></AdvancedRule>",
        "<AdvancedRule ScreenSaver=\"0\" RuleEnabled=\"1\"><HostGroup Name=\"dns\"><DNSHost>a.example</DNSHost>"
        "</HostGroup><Services><RawIcmp IcmpType=\"0,8\"/></Services><ActionGroup Name=\"deny\">"
        "<Action PacketProcess=\"DENY\"/></ActionGroup><ApplicationGroup Name=\"b\">"
        "<Executable>b.exe</Executable></ApplicationGroup></AdvancedRule>",
    };
    return elements;
}

std::unique_ptr<CAdvHostGuiConfigRecord> RecordOf(const std::string& element)
{
    auto record = std::make_unique<CAdvHostGuiConfigRecord>();
    rbtest::ImportText(*record, element);
    return record;
}

AdvRuleRecords SampleRecords()
{
    AdvRuleRecords records;
    for (const std::string& element : SampleRuleElements())
        records.push_back(RecordOf(element));
    return records;
}

// One exported text per record, in the same order as the input.
std::vector<std::string> ElementsOf(const AdvRuleRecords& records)
{
    std::vector<std::string> elements;
    for (const auto& record : records)
        elements.push_back(rbtest::ExportText(*record));
    return elements;
}

}  // namespace adaptertest

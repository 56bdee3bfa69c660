/*
 * Joins tests to the real data manager: parsing text into a document, building an empty <Test>
 * parent and cutting exported text back to what lies under it. A trace hook collects lines into a
 * vector owned by the one live TraceCapture. FailingDataMan checks each wrapped call against rules
 * keyed on an operation and a name, returns the rule's code instead of forwarding, and counts
 * handles opened minus handles closed, so a test can see every handle given back.
 */
#include "TestKit.h"

#include "Trace.h"

namespace rbtest {

DmPtr Parse(const std::string& xml)
{
    DmPtr dm(CreateDataMan());
    // Any failure to create or to import gives null, so callers check one value; a manager that
    // was created but failed to import is released through DmPtr.
    if (dm == nullptr || dm->ImportFromStream(xml.c_str(), static_cast<uint32_t>(xml.size()), "test.xml") != DM_OK)
        return nullptr;
    return dm;
}

DmPtr NewDocument()
{
    DmPtr dm(CreateDataMan());
    int32_t root = 0;
    // The new root's handle is not kept; the element is reached later through DM_ROOT_HANDLE.
    if (dm == nullptr || dm->CreateElement(DM_NEW_DOCUMENT, "Test", &root) != DM_OK)
        return nullptr;
    return dm;
}

std::string ChildrenText(IDataMan* dm)
{
    CInlineString out;
    if (dm->ExportToStream(out) != DM_OK)
        return "<export failed>";
    std::string text(out.View());
    const std::string open = "<Test>";
    const std::string close = "</Test>";
    // The text between the first "<Test>" and the last "</Test>" is kept: "<?xml
    // ...?><Test><A/></Test>" gives "<A/>"; when nothing was written the root is exported as
    // "<Test/>", so the open tag is not found.
    const size_t begin = text.find(open);
    if (begin == std::string::npos)
        return "";  // <Test/>: nothing was written
    const size_t end = text.rfind(close);
    return text.substr(begin + open.size(), end - begin - open.size());
}

// Trace capture

namespace {
// Owned by the live TraceCapture; null otherwise, so Collect then drops what it gets.
std::vector<std::string>* g_lines = nullptr;
int Collect(const char* text)
{
    if (g_lines != nullptr)
        g_lines->push_back(text);
    return 0;
}
}  // namespace

TraceCapture::TraceCapture()
{
    // Only one capture may live at a time, since a second would replace this vector and each
    // destructor deletes whatever g_lines holds.
    g_lines = new std::vector<std::string>;
    SetTraceFunction(Collect);
}

TraceCapture::~TraceCapture()
{
    // The hook is unset before the vector is freed, so no line can reach a deleted vector.
    SetTraceFunction(nullptr);
    delete g_lines;
    g_lines = nullptr;
}

const std::vector<std::string>& TraceCapture::Lines() const
{
    return *g_lines;
}

// Failing data manager

void FailingDataMan::FailOn(Op op, const std::string& name, int32_t code, int skip)
{
    m_rules.push_back({op, name, code, skip});
}

std::optional<int32_t> FailingDataMan::Failing(Op op, const std::string& name)
{
    // Rules are tried in the order they were added; a matching rule that still has skips lets this
    // call through and counts down, and a later rule for the same call may still fail it. With
    // skip 1 the first matching call passes and each one after it fails, as a rule is never used
    // up.
    for (Rule& rule : m_rules)
    {
        if (rule.op != op || rule.name != name)
            continue;
        if (rule.skip > 0)
        {
            --rule.skip;
            continue;
        }
        return rule.code;
    }
    return std::nullopt;
}

// Each failing read returns code; only the length of a size query (no buffer, length 0) is
// touched.
int32_t FailingDataMan::FailRead(int32_t code, uint32_t* length, const void* buffer)
{
    if (buffer == nullptr && length != nullptr && *length == 0)
        *length = 2;  // a size query must find the value for the read itself to be reached
    return code;
}

std::string FailingDataMan::NameOf(uint32_t h)
{
    char name[256] = {};
    uint32_t length = sizeof name;
    // The name is read from the real manager, so matching never sets off a kGetElementName rule;
    // it is "" when the lookup fails.
    return m_real->GetElementName(h, name, &length) == DM_OK ? name : "";
}

int32_t FailingDataMan::OpenElement(uint32_t h, uint32_t childIndex)
{
    // This form reports failure as handle 0, so the rule's code is not passed on.
    if (Failing(Op::kOpenChild, NameOf(h)))
        return 0;
    const int32_t child = m_real->OpenElement(h, childIndex);
    m_open += child > 0 ? 1 : 0;
    return child;
}

int32_t FailingDataMan::CloseElement(uint32_t h)
{
    // The real close runs even when a rule matches, so the handle is freed and the count drops;
    // the caller still sees the rule's code.
    const auto code = Failing(Op::kCloseElement, NameOf(h));
    const int32_t result = m_real->CloseElement(h);
    m_open -= result == DM_OK ? 1 : 0;
    return code ? *code : result;
}

int32_t FailingDataMan::CreateElement(uint32_t parent, const char* path, int32_t* newHandle)
{
    // The element does not exist yet, so the match is on the path asked for; a null path matches
    // "".
    if (auto code = Failing(Op::kCreateElement, path != nullptr ? path : ""))
        return *code;
    const int32_t result = m_real->CreateElement(parent, path, newHandle);
    // An element created under DM_NEW_DOCUMENT is not counted as an open handle.
    m_open += result == DM_OK && parent != DM_NEW_DOCUMENT ? 1 : 0;
    return result;
}

int32_t FailingDataMan::GetElementName(uint32_t h, char* buffer, uint32_t* length)
{
    if (auto code = Failing(Op::kGetElementName, NameOf(h)))
        return *code;
    return m_real->GetElementName(h, buffer, length);
}

int32_t FailingDataMan::GetElementValue(uint32_t h, const char* path, int32_t type, uint32_t* length, void* buffer)
{
    if (auto code = Failing(Op::kGetElementValue, NameOf(h)))
        return FailRead(*code, length, buffer);
    return m_real->GetElementValue(h, path, type, length, buffer);
}

int32_t FailingDataMan::SetElementValue(uint32_t h, const char* path, int32_t type, uint32_t length,
                                        const void* value)
{
    if (auto code = Failing(Op::kSetElementValue, NameOf(h)))
        return *code;
    return m_real->SetElementValue(h, path, type, length, value);
}

int32_t FailingDataMan::GetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t* length,
                                             void* buffer)
{
    if (auto code = Failing(Op::kGetElementCDATA, NameOf(h)))
        return FailRead(*code, length, buffer);
    return m_real->GetElementCDATAValue(h, path, type, length, buffer);
}

int32_t FailingDataMan::SetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t length,
                                             const void* value)
{
    if (auto code = Failing(Op::kSetElementCDATA, NameOf(h)))
        return *code;
    return m_real->SetElementCDATAValue(h, path, type, length, value);
}

int32_t FailingDataMan::GetAttributeValue(uint32_t h, const char* path, const char* name, int32_t type,
                                          uint32_t* length, void* buffer)
{
    // Matched on the attribute name alone, whichever element holds it.
    if (auto code = Failing(Op::kGetAttribute, name != nullptr ? name : ""))
        return FailRead(*code, length, buffer);
    return m_real->GetAttributeValue(h, path, name, type, length, buffer);
}

int32_t FailingDataMan::setAttributeValue(uint32_t h, const char* path, const char* name, int32_t type,
                                          uint32_t length, const void* value)
{
    if (auto code = Failing(Op::kSetAttribute, name != nullptr ? name : ""))
        return *code;
    return m_real->setAttributeValue(h, path, name, type, length, value);
}

int32_t FailingDataMan::EnumElement(uint32_t h, const char* path, uint32_t* index, int32_t* childHandle)
{
    // An enumeration that asks for no child handle opens nothing, so only calls that ask for one
    // can fail or change the count.
    if (childHandle != nullptr)
        if (auto code = Failing(Op::kOpenChild, NameOf(h)))
            return *code;
    const int32_t result = m_real->EnumElement(h, path, index, childHandle);
    m_open += result == DM_OK && childHandle != nullptr ? 1 : 0;
    return result;
}

int32_t FailingDataMan::EnumElement(uint32_t h, const char* path, const char* name, uint32_t* index,
                                    int32_t* childHandle)
{
    if (childHandle != nullptr)
        if (auto code = Failing(Op::kOpenChild, NameOf(h)))
            return *code;
    const int32_t result = m_real->EnumElement(h, path, name, index, childHandle);
    m_open += result == DM_OK && childHandle != nullptr ? 1 : 0;
    return result;
}

int32_t FailingDataMan::OpenChildElement(uint32_t h, uint32_t childIndex, int32_t* childHandle)
{
    // Unlike OpenElement by index, this form returns the rule's code.
    if (auto code = Failing(Op::kOpenChild, NameOf(h)))
        return *code;
    const int32_t result = m_real->OpenChildElement(h, childIndex, childHandle);
    m_open += result == DM_OK ? 1 : 0;
    return result;
}

}  // namespace rbtest

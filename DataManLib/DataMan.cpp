#include "DataMan.h"

#include "AtomicFile.h"
#include "DmParse.h"
#include "DmText.h"
#include "Trace.h"
#include "WoxException.h"

#include <libxml/parser.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>
#include <sys/stat.h>

using namespace dataman;

namespace {

const CInlineString s_empty;

constexpr const char kDeclaration[] = "<?xml version='1.0' encoding='UTF-8' ?>\n";

void Trace(const char* text)
{
    TraceMessage(s_empty + text);
}

const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

std::string_view View(const xmlChar* text)
{
    return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

// The depth of an element: 1 for the root (or the top of a removed subtree).
size_t Depth(const xmlNode* element)
{
    size_t depth = 0;
    for (; element != nullptr && element->type == XML_ELEMENT_NODE; element = element->parent)
        ++depth;
    return depth;
}

xmlAttr* FindAttribute(xmlNode* element, const char* name)
{
    for (xmlAttr* a = element->properties; a != nullptr; a = a->next)
        if (NameIs(reinterpret_cast<const xmlNode*>(a), name))
            return a;
    return nullptr;
}

xmlNode* FirstChildOfKind(xmlNode* element, xmlElementType kind)
{
    for (xmlNode* child = element->children; child != nullptr; child = child->next)
        if (child->type == kind)
            return child;
    return nullptr;
}

// The steps of a path: "A/B" and "A/B/" both give A, B; "" steps stay (they match nothing).
std::vector<std::string_view> PathSteps(std::string_view path)
{
    std::vector<std::string_view> steps;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        steps.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return steps;
}

// The document text of a value. Element texts take `length` characters of a text; attributes the
// whole NUL-terminated text.
bool ValueText(int32_t type, uint32_t length, const void* value, bool counted, std::string& text)
{
    if (type == DM_TYPE_UINT32) {
        if (value == nullptr)
            return false;
        uint32_t number;
        std::memcpy(&number, value, sizeof number);
        AppendDecimal(number, text);
    } else if (type == DM_TYPE_BYTES) {
        if (value == nullptr && length != 0)
            return false;
        BytesToHexText(static_cast<const uint8_t*>(value), length, text);
    } else if (value != nullptr) {
        const char* chars = static_cast<const char*>(value);
        text.assign(chars, counted ? strnlen(chars, length) : std::strlen(chars));
    }
    return IsXmlValue(text);
}

// A typed read of a text. emptyNumber: the result for an empty integer text.
int32_t ReadValue(std::string_view text, int32_t type, uint32_t* length, void* buffer, int32_t emptyNumber)
{
    if (type == DM_TYPE_UINT32) {
        const bool room = buffer != nullptr && *length >= sizeof(uint32_t);
        *length = sizeof(uint32_t);
        if (!room)
            return DM_BUFFER_TOO_SMALL;
        if (text.empty())
            return emptyNumber;
        if (!IsDecimalText(text))
            return DM_BAD_VALUE_FORMAT;
        const uint32_t number = DecimalTextToUint32(text);
        std::memcpy(buffer, &number, sizeof number);
        return DM_OK;
    }
    if (text.size() >= UINT32_MAX)
        return DM_ERROR;
    const uint32_t size = static_cast<uint32_t>(text.size());
    if (type == DM_TYPE_BYTES) {
        const uint32_t needed = size / 2 + size % 2;
        const bool room = buffer != nullptr && *length >= needed;
        *length = needed;
        if (!room)
            return DM_BUFFER_TOO_SMALL;
        return HexTextToBytes(text, static_cast<uint8_t*>(buffer)) ? DM_OK : DM_BAD_VALUE_FORMAT;
    }
    if (buffer != nullptr && size < *length) {
        std::memcpy(buffer, text.data(), size);
        static_cast<char*>(buffer)[size] = '\0';
        *length = size + 1;
        return DM_OK;
    }
    *length = size + 1;
    return DM_BUFFER_TOO_SMALL;
}

// The bytes of the text as a file opened in text mode on the system this format comes from gets them:
// every line feed as CR LF, followed by a final "\r\n" that gets the same treatment.
std::string TextModeBytes(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 64 + 3);
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    bytes += "\r\r\n";
    return bytes;
}

// Written beside the target and renamed over it, so that a failed export leaves the old file whole;
// owner-only, as the document may hold password digests.
int32_t WriteExportFile(const char* fileName, const CInlineString& text)
{
    const std::string bytes = TextModeBytes(text.View());
    CAtomicFile file(fileName, 0600);
    const CAtomicFile::Result created = file.Create();
    if (created != CAtomicFile::kOk) {
        TraceMessage(s_empty + "Failed to open the file to export File name " + fileName);
        return DM_EXPORT_NOT_WRITTEN;
    }
    CAtomicFile::Result written = file.Append(bytes.data(), bytes.size());
    if (written == CAtomicFile::kOk)
        written = file.Finish();
    if (written == CAtomicFile::kOk)
        written = file.Commit();
    // Replaced, only the folder's flush failed: the file holds the document.
    if (written != CAtomicFile::kOk && written != CAtomicFile::kFolderNotSynced) {
        // The document text is not traced: it holds password digests.
        TraceMessage(s_empty + "Error!!! : Failed to Export the file, Name  " + fileName);
        return DM_EXPORT_NOT_WRITTEN;
    }
    return DM_OK;
}

}  // namespace

CDataMan::CDataMan()
{
    xmlInitParser();
}

CDataMan::~CDataMan()
{
    CloseAll();
}

int32_t CDataMan::AddHandle(xmlNode* element)
{
    m_handles.push_back(element);
    return static_cast<int32_t>(DM_ROOT_HANDLE + m_handles.size() - 1);
}

void CDataMan::Adopt(xmlDoc* doc)
{
    m_doc = doc;
    m_root = xmlDocGetRootElement(doc);
    m_handles.assign(1, m_root);
}

xmlNode* CDataMan::FirstChildElement(xmlNode* parent, std::string_view name)
{
    for (xmlNode* child = parent->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && NameIs(child, name))
            return child;
    return nullptr;
}

CDataMan::Found CDataMan::Lookup(xmlNode* start, const char* path)
{
    if (path == nullptr || *path == '\0')
        return {start, true};
    xmlNode* current = start;
    for (std::string_view step : PathSteps(path)) {
        current = step.empty() ? nullptr : FirstChildElement(current, step);
        if (current == nullptr)
            return {nullptr, false};
    }
    return {current, true};
}

CDataMan::ChildIndex* CDataMan::Children(xmlNode* element)
{
    if (element->_private != nullptr)
        return static_cast<ChildIndex*>(element->_private);
    size_t nodes = 0, elements = 0;
    for (const xmlNode* child = element->children; child != nullptr; child = child->next, ++nodes)
        elements += child->type == XML_ELEMENT_NODE;
    if (elements == 0)
        return nullptr;
    auto index = std::make_unique<ChildIndex>();
    index->elements.reserve(elements);
    if (nodes != elements)
        index->nodes.reserve(nodes);
    for (xmlNode* child = element->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            index->elements.push_back(child);
        if (nodes != elements)
            index->nodes.push_back(child);
    }
    m_indexed.push_back(element);
    element->_private = index.release();
    return static_cast<ChildIndex*>(element->_private);
}

CDataMan::Named CDataMan::ChildNamed(xmlNode* element, const char* name, uint32_t wanted)
{
    ChildIndex* index = Children(element);
    if (index == nullptr)
        return {0, nullptr};
    const std::string_view key(name);
    auto cursor = std::find_if(index->named.begin(), index->named.end(),
                               [&](const NamedCursor& c) { return c.name == key; });
    if (cursor == index->named.end()) {
        NamedCursor counted;
        counted.name = key;
        for (size_t i = 0; i < index->elements.size(); ++i)
            if (NameIs(index->elements[i], key) && counted.count++ == 0)
                counted.first = counted.position = static_cast<uint32_t>(i);
        index->named.push_back(std::move(counted));
        cursor = index->named.end() - 1;
    }
    if (wanted >= cursor->count)
        return {cursor->count, nullptr};
    if (wanted < cursor->index) {
        cursor->index = 0;
        cursor->position = cursor->first;
    }
    while (cursor->index < wanted)
        if (NameIs(index->elements[++cursor->position], key))
            ++cursor->index;
    return {cursor->count, index->elements[cursor->position]};
}

void CDataMan::ChildAppended(xmlNode* parent, xmlNode* child)
{
    if (auto* index = static_cast<ChildIndex*>(parent->_private)) {
        if (index->nodes.empty() && child->type != XML_ELEMENT_NODE)
            index->nodes = index->elements;  // no longer elements only
        if (child->type == XML_ELEMENT_NODE)
            index->elements.push_back(child);
        if (!index->nodes.empty())
            index->nodes.push_back(child);
        // Appended last: the walks that stand before it stay where they are.
        if (child->type == XML_ELEMENT_NODE)
            for (NamedCursor& cursor : index->named)
                if (NameIs(child, cursor.name) && cursor.count++ == 0)
                    cursor.first = cursor.position = static_cast<uint32_t>(index->elements.size() - 1);
    }
}

void CDataMan::ChildRemoved(xmlNode* parent, xmlNode* child)
{
    if (auto* index = static_cast<ChildIndex*>(parent->_private)) {
        std::erase(index->elements, child);
        std::erase(index->nodes, child);
        if (index->nodes.size() == index->elements.size())
            index->nodes.clear();  // elements only again
        index->named.clear();  // positions moved: counted again when next asked for
    }
}

void CDataMan::FreeChildIndexes()
{
    for (xmlNode* element : m_indexed) {
        delete static_cast<ChildIndex*>(element->_private);
        element->_private = nullptr;
    }
    m_indexed.clear();
}

int32_t CDataMan::CloseAll()
{
    CScopedLock lock(&m_lock);
    m_handles.clear();
    // Before the nodes that carry them go.
    FreeChildIndexes();
    m_attributes = AttributeCursor();
    for (xmlNode* subtree : m_detached)
        xmlFreeNode(subtree);
    m_detached.clear();
    if (m_doc != nullptr)
        xmlFreeDoc(m_doc);
    m_doc = nullptr;
    m_root = nullptr;
    m_sourceName.clear();
    return DM_OK;
}

int32_t CDataMan::CreateEmpty(const char* rootName)
{
    if (rootName == nullptr) {
        Trace("CreateEmpty NULL point");
        return DM_ERROR;
    }
    CScopedLock lock(&m_lock);
    if (!m_handles.empty()) {
        Trace("CreateEmpty:  root element exist");
        return DM_ROOT_EXISTS;
    }
    xmlDoc* doc = IsXmlName(rootName) ? xmlNewDoc(Xml("1.0")) : nullptr;
    xmlNode* root = doc != nullptr ? xmlNewDocNode(doc, nullptr, Xml(rootName), nullptr) : nullptr;
    if (root == nullptr) {
        Trace("CreateDOMNode failed");
        xmlFreeDoc(doc);
        return DM_ERROR;
    }
    xmlDocSetRootElement(doc, root);
    if (m_doc != nullptr)
        xmlFreeDoc(m_doc);
    Adopt(doc);
    return DM_OK;
}

int32_t CDataMan::OutputNode(CInlineString& out, const xmlNode* element)
{
    std::string text = kDeclaration;
    SerializeElement(element, text);
    out.Assign(text.c_str());
    return DM_OK;
}

int32_t CDataMan::ExportToStream(CInlineString& out)
{
    CScopedLock lock(&m_lock);
    if (m_root == nullptr) {
        Trace("ExportToStream : root NULL error");
        return DM_ERROR;
    }
    return OutputNode(out, m_root);
}

int32_t CDataMan::ExportSubTreeToStream(uint32_t h, CInlineString& out)
{
    CScopedLock lock(&m_lock);
    if (!InRange(h))
        return DM_INVALID_PATH;
    const xmlNode* element = Entry(h);
    if (element == nullptr)
        return DM_INVALID_HANDLE;
    return OutputNode(out, element);
}

int32_t CDataMan::ExportToFile(const char* fileName)
{
    if (fileName == nullptr || *fileName == '\0') {
        Trace("ExportToFile:  file name is invalid");
        return DM_INVALID_FILE_NAME;
    }
    CInlineString text;
    if (ExportToStream(text) != DM_OK || text.GetLength() == 0) {
        TraceMessage(s_empty + "ExportToFile : ExportToStream failed to export file name " + fileName);
        return DM_INVALID_FILE_NAME;
    }
    return WriteExportFile(fileName, text);
}

int32_t CDataMan::ExportSubTreeToFile(uint32_t h, const char* fileName)
{
    if (fileName == nullptr || *fileName == '\0') {
        Trace("ExportSubTreeToFile:  file name is invalid");
        return DM_INVALID_FILE_NAME;
    }
    CInlineString text;
    if (ExportSubTreeToStream(h, text) != DM_OK || text.GetLength() == 0) {
        TraceMessage(s_empty + "ERROR!, The file size becomes 0, So it is not over written, Filename: " + fileName);
        return DM_INVALID_FILE_NAME;
    }
    return WriteExportFile(fileName, text);
}

int32_t CDataMan::ImportFromFile(const char* fileName)
{
    if (fileName == nullptr || *fileName == '\0') {
        Trace("ImportFromFile:  file name is invalid");
        return DM_INVALID_FILE_NAME;
    }
    FILE* file = std::fopen(fileName, "rb");
    struct stat info;
    // A folder opens here but is no file to read.
    if (file != nullptr && (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
        std::fclose(file);
        file = nullptr;
    }
    if (file == nullptr) {
        Trace("ImportFromFile:  file open failed");
        return DM_INVALID_FILE_NAME;
    }
    std::string text;
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
        text.append(block, n);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);

    CScopedLock lock(&m_lock);
    // Checked before parsing, so that a loaded document is never replaced or leaked.
    if (!m_handles.empty()) {
        Trace("ImportFromFile:  uncorrect usage");
        return DM_ERROR;
    }
    m_sourceName = fileName;
    ParseReport report;
    xmlDoc* doc = readError ? nullptr : ParseDocument(text.data(), text.size(), fileName, &report);
    if (doc == nullptr) {
        Trace("ImportFromFile : load failed");
        if (!report.message.empty())
            std::fprintf(stderr, "%s\n", report.message.c_str());
        if (report.line > 0)
            std::fprintf(stderr, "Error on line %d, position %d in \"%s\".\n", report.line, report.column, fileName);
        return DM_ERROR;
    }
    if (xmlDocGetRootElement(doc) == nullptr) {
        Trace("ImportFromFile:  parse failed");
        xmlFreeDoc(doc);
        return DM_NO_DOCUMENT_ELEMENT;
    }
    std::fprintf(stderr, "XML document loaded successfully\n");
    Adopt(doc);
    return DM_OK;
}

int32_t CDataMan::ImportFromStream(const char* text, uint32_t length, const char* sourceName)
{
    if (length < 1)
        return DM_BUFFER_TOO_SMALL;
    CScopedLock lock(&m_lock);
    if (!m_handles.empty()) {
        Trace("ImportFromStream:  incorrect usage");
        return DM_ERROR;
    }
    if (sourceName != nullptr && *sourceName != '\0')
        m_sourceName = sourceName;
    if (text == nullptr) {
        Trace("ImportFromStream :  loadXML failed");
        return DM_ERROR;
    }
    // The text ends at its first NUL, and never beyond the length given.
    xmlDoc* doc = ParseDocument(text, strnlen(text, length), m_sourceName.empty() ? nullptr : m_sourceName.c_str(),
                                nullptr);
    // A text that does not parse leaves no document element.
    if (doc == nullptr || xmlDocGetRootElement(doc) == nullptr) {
        xmlFreeDoc(doc);
        return DM_NO_DOCUMENT_ELEMENT;
    }
    Adopt(doc);
    return DM_OK;
}

int32_t CDataMan::OpenElement(uint32_t h, uint32_t childIndex)
{
    CScopedLock lock(&m_lock);
    xmlNode* element = Entry(h);
    if (element == nullptr) {
        Trace("OpenElement: element handle is invalid");
        return 0;
    }
    // Without element children there is no element to open.
    const ChildIndex* children = Children(element);
    if (children == nullptr)
        return 0;
    const std::vector<xmlNode*>& nodes = children->nodes.empty() ? children->elements : children->nodes;
    if (childIndex < nodes.size() && nodes[childIndex]->type == XML_ELEMENT_NODE)
        return AddHandle(nodes[childIndex]);
    return 0;
}

int32_t CDataMan::OpenElement(const char* path)
{
    if (path == nullptr)
        return static_cast<int32_t>(DM_ROOT_HANDLE);
    CScopedLock lock(&m_lock);
    if (m_handles.empty() || m_handles[0] == nullptr) {
        Trace("OpenElemnt: root element is invalid");
        return 0;
    }
    // A leading root name (any case) is dropped, but only as a whole step.
    const std::string rootName = std::string(View(m_root->name));
    const size_t n = rootName.size();
    if (std::strlen(path) >= n && strncasecmp(path, rootName.c_str(), n) == 0 && (path[n] == '/' || path[n] == '\0'))
        path += path[n] == '/' ? n + 1 : n;
    const Found found = Lookup(m_root, path);
    if (!found.found)
        return 0;
    if (found.node == m_root)
        return static_cast<int32_t>(DM_ROOT_HANDLE);
    return AddHandle(found.node);
}

int32_t CDataMan::CloseElement(uint32_t h)
{
    CScopedLock lock(&m_lock);
    const uint32_t p = h - DM_ROOT_HANDLE;
    if (p >= m_handles.size() || p == 0)
        return DM_ERROR;
    if (p == m_handles.size() - 1)
        m_handles.pop_back();
    else
        m_handles[p] = nullptr;
    return DM_OK;
}

int32_t CDataMan::CreateElement(uint32_t parent, const char* path, int32_t* newHandle)
{
    if (parent == DM_NEW_DOCUMENT) {
        const int32_t result = CreateEmpty(path);
        if (result == DM_OK && newHandle != nullptr)
            *newHandle = static_cast<int32_t>(DM_ROOT_HANDLE);
        return result;
    }
    if (path == nullptr || *path == '\0') {
        Trace("CreateElement: element path is invalid");
        return DM_INVALID_PATH;
    }
    CScopedLock lock(&m_lock);
    xmlNode* current = Entry(parent);
    if (current == nullptr)
        return DM_INVALID_HANDLE;
    const std::vector<std::string_view> steps = PathSteps(path);
    std::vector<std::string> names(steps.begin(), steps.end());
    // Checked first, so that a refused path leaves nothing half-built.
    for (const std::string& name : names)
        if (!IsXmlName(name.c_str()))
            return DM_ERROR;
    // No deeper than a parse accepts, so that what is exported imports again.
    if (Depth(current) + names.size() > kMaxDepth) {
        Trace("CreateElement: element create failed");
        return DM_ELEMENT_NOT_CREATED;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        xmlNode* next = i + 1 < names.size() ? FirstChildElement(current, names[i]) : nullptr;
        if (next == nullptr) {
            next = xmlNewDocNode(current->doc, nullptr, Xml(names[i].c_str()), nullptr);
            if (next == nullptr || xmlAddChild(current, next) == nullptr) {
                xmlFreeNode(next);
                Trace("CreateElement: element create failed");
                return DM_ELEMENT_NOT_CREATED;
            }
            ChildAppended(current, next);
        }
        current = next;
    }
    const int32_t handle = AddHandle(current);
    if (newHandle != nullptr)
        *newHandle = handle;
    return DM_OK;
}

int32_t CDataMan::GetElementName(uint32_t h, char* buffer, uint32_t* length)
{
    CScopedLock lock(&m_lock);
    const xmlNode* element = Entry(h);
    if (element == nullptr) {
        Trace("GetElementName: element handle is invalid");
        return DM_INVALID_HANDLE;
    }
    if (length == nullptr)
        return DM_ERROR;
    return ReadValue(View(element->name), DM_TYPE_TEXT, length, buffer, DM_ERROR);
}

int32_t CDataMan::DeleteElement(uint32_t h, const char* path)
{
    CScopedLock lock(&m_lock);
    if (!InRange(h))
        return DM_INVALID_PATH;
    xmlNode* element = Entry(h);
    if (element == nullptr)
        return DM_INVALID_HANDLE;
    if (path == nullptr || *path == '\0')
        return DM_INVALID_PATH;
    const Found found = Lookup(element, path);
    if (!found.found || found.node == element)
        return DM_INVALID_PATH;
    xmlNode* parent = found.node->parent;
    ChildRemoved(parent, found.node);
    xmlUnlinkNode(found.node);
    m_detached.push_back(found.node);
    return DM_OK;
}

int32_t CDataMan::DeleteAttribute(uint32_t h, const char* path, const char* attributeName)
{
    CScopedLock lock(&m_lock);
    xmlNode* element = Entry(h);
    if (element == nullptr) {
        Trace("DeleteAttribute: element handle is invalid");
        return DM_INVALID_HANDLE;
    }
    if (attributeName == nullptr) {
        Trace("DeleteAttribute: attribute name is invalid");
        return DM_INVALID_ATTRIBUTE_NAME;
    }
    const Found found = Lookup(element, path);
    if (!found.found) {
        Trace("DeleteAttribute: element path is invalid");
        return DM_INVALID_PATH;
    }
    xmlAttr* attribute = FindAttribute(found.node, attributeName);
    if (attribute == nullptr)
        return DM_ERROR;
    if (m_attributes.element == found.node)
        m_attributes = AttributeCursor();
    xmlRemoveProp(attribute);
    return DM_OK;
}

int32_t CDataMan::ReadText(uint32_t h, const char* path, int32_t type, uint32_t* length, void* buffer,
                           xmlElementType kind)
{
    const bool cdata = kind == XML_CDATA_SECTION_NODE;
    CScopedLock lock(&m_lock);
    xmlNode* element = Entry(h);
    if (element == nullptr) {
        Trace(cdata ? "GetElementCDATAValue: element handle is invalid" : "GetElementValue: element handle is invalid");
        return DM_INVALID_HANDLE;
    }
    const Found found = Lookup(element, path);
    if (!found.found) {
        if (cdata)
            Trace("GetElementCDATAValue: element path is invalid");
        return DM_INVALID_PATH;
    }
    if (found.node->children == nullptr)
        return DM_NO_CHILD_NODES;
    // The first one: the node the setter writes.
    const xmlNode* text = FirstChildOfKind(found.node, kind);
    if (text == nullptr || length == nullptr)
        return DM_ERROR;
    return ReadValue(View(text->content), type, length, buffer, DM_NO_CHILD_NODES);
}

int32_t CDataMan::WriteText(uint32_t h, const char* path, int32_t type, uint32_t length, const void* value,
                            xmlElementType kind)
{
    CScopedLock lock(&m_lock);
    xmlNode* element = Entry(h);
    if (element == nullptr)
        return DM_INVALID_HANDLE;
    const Found found = Lookup(element, path);
    if (!found.found)
        return DM_INVALID_PATH;
    std::string text;
    if (!ValueText(type, length, value, true, text))
        return DM_ERROR;
    // A parse drops text made only of blanks, so such a text would not be there after a reload.
    if (kind == XML_TEXT_NODE && !text.empty() && IsXmlWhitespace(text))
        return DM_ERROR;
    const auto size = static_cast<int>(text.size());
    if (xmlNode* existing = FirstChildOfKind(found.node, kind)) {
        xmlNodeSetContentLen(existing, Xml(text.c_str()), size);
        return DM_OK;
    }
    xmlNode* node = kind == XML_CDATA_SECTION_NODE ? xmlNewCDataBlock(found.node->doc, Xml(text.c_str()), size)
                                                   : xmlNewDocTextLen(found.node->doc, Xml(text.c_str()), size);
    if (node == nullptr)
        return DM_ERROR;
    AppendChild(found.node, node);
    ChildAppended(found.node, node);
    return DM_OK;
}

int32_t CDataMan::GetElementValue(uint32_t h, const char* path, int32_t type, uint32_t* length, void* buffer)
{
    return ReadText(h, path, type, length, buffer, XML_TEXT_NODE);
}

int32_t CDataMan::SetElementValue(uint32_t h, const char* path, int32_t type, uint32_t length, const void* value)
{
    return WriteText(h, path, type, length, value, XML_TEXT_NODE);
}

int32_t CDataMan::GetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t* length, void* buffer)
{
    return ReadText(h, path, type, length, buffer, XML_CDATA_SECTION_NODE);
}

int32_t CDataMan::SetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t length,
                                       const void* value)
{
    return WriteText(h, path, type, length, value, XML_CDATA_SECTION_NODE);
}

int32_t CDataMan::GetAttributeValue(uint32_t h, const char* path, const char* attributeName, int32_t type,
                                    uint32_t* length, void* buffer)
{
    CScopedLock lock(&m_lock);
    xmlNode* element = Entry(h);
    if (element == nullptr)
        return DM_INVALID_HANDLE;
    const Found found = Lookup(element, path);
    if (!found.found) {
        Trace("GetAttributeValue: element path is invalid");
        return DM_INVALID_PATH;
    }
    const xmlAttr* attribute = attributeName != nullptr ? FindAttribute(found.node, attributeName) : nullptr;
    if (attribute == nullptr || length == nullptr)
        return DM_ERROR;
    return ReadValue(AttributeText(attribute), type, length, buffer, DM_EMPTY_VALUE);
}

int32_t CDataMan::setAttributeValue(uint32_t h, const char* path, const char* attributeName, int32_t type,
                                    uint32_t length, const void* value)
{
    CScopedLock lock(&m_lock);
    if (!InRange(h))
        return DM_INVALID_HANDLE;
    xmlNode* element = Entry(h);
    if (element == nullptr) {
        Trace("setAttributeValue: element handle is invalid");
        return DM_INVALID_HANDLE;
    }
    const Found found = Lookup(element, path);
    if (!found.found) {
        Trace("setAttributeValue: element path is invalid");
        return DM_INVALID_PATH;
    }
    std::string text;
    if (!IsXmlName(attributeName) || !ValueText(type, length, value, false, text))
        return DM_ERROR;
    if (xmlAttr* attribute = FindAttribute(found.node, attributeName)) {
        // Replaced in place, so the attribute keeps its position.
        xmlNode* child = xmlNewDocText(found.node->doc, Xml(text.c_str()));
        if (child == nullptr)
            return DM_ERROR;
        xmlFreeNodeList(attribute->children);
        attribute->children = attribute->last = child;
        child->parent = reinterpret_cast<xmlNode*>(attribute);
        return DM_OK;
    }
    if (xmlNewProp(found.node, Xml(attributeName), Xml(text.c_str())) == nullptr)
        return DM_ERROR;
    if (m_attributes.element == found.node)
        ++m_attributes.count;  // appended: the positions before it stay
    return DM_OK;
}

int32_t CDataMan::Enumerate(uint32_t h, const char* path, bool named, const char* name, uint32_t* index,
                            int32_t* childHandle)
{
    CScopedLock lock(&m_lock);
    if (!InRange(h))
        return DM_INVALID_HANDLE;
    xmlNode* element = Entry(h);
    if (element == nullptr) {
        Trace("EnumElement: element handle is invalid");
        return DM_INVALID_HANDLE;
    }
    const Found found = Lookup(element, path);
    if (!found.found) {
        Trace("EnumElement(with same name): element path is invalid");
        return DM_INVALID_PATH;
    }
    if (found.node->children == nullptr)
        return DM_NO_CHILDREN_TO_ENUM;
    if (index == nullptr)
        return DM_ERROR;
    const uint32_t wanted = childHandle != nullptr ? *index : UINT32_MAX;
    xmlNode* match = nullptr;
    uint32_t count = 0;
    if (name != nullptr) {
        const Named named = ChildNamed(found.node, name, wanted);
        count = named.count;
        match = named.node;
    } else if (const ChildIndex* children = Children(found.node)) {
        count = static_cast<uint32_t>(children->elements.size());
        match = wanted < count ? children->elements[wanted] : nullptr;
    }
    if (childHandle == nullptr) {
        *index = count;
        return named ? DM_OK : DM_NO_MORE_ITEMS;
    }
    if (*index > count) {
        *index = count;
        return DM_NO_MORE_ITEMS;
    }
    if (*index == count)
        return DM_ERROR;
    *childHandle = AddHandle(match);
    *index = count;
    return DM_OK;
}

int32_t CDataMan::EnumElement(uint32_t h, const char* path, uint32_t* index, int32_t* childHandle)
{
    return Enumerate(h, path, false, nullptr, index, childHandle);
}

int32_t CDataMan::EnumElement(uint32_t h, const char* path, const char* name, uint32_t* index, int32_t* childHandle)
{
    // A NULL name counts the child elements of every name.
    return Enumerate(h, path, true, name, index, childHandle);
}

int32_t CDataMan::CountChildElements(uint32_t h, const char* path, uint32_t* count)
{
    return Enumerate(h, path, false, nullptr, count, nullptr);
}

int32_t CDataMan::OpenChildElement(uint32_t h, uint32_t childIndex, int32_t* childHandle)
{
    const int32_t handle = OpenElement(h, childIndex);
    if (childHandle != nullptr)
        *childHandle = handle;
    return handle == 0 ? DM_INVALID_PATH : DM_OK;
}

int32_t CDataMan::EnumAttribute(uint32_t h, const char* path, uint32_t* index, char* buffer, uint32_t* length)
{
    CScopedLock lock(&m_lock);
    xmlNode* element = Entry(h);
    if (element == nullptr) {
        Trace("EnumAttribute: element handle is invalid");
        return DM_INVALID_HANDLE;
    }
    const Found found = Lookup(element, path);
    if (!found.found) {
        Trace("EnumAttribute: element path is invalid");
        return DM_INVALID_PATH;
    }
    if (index == nullptr || length == nullptr)
        return DM_ERROR;
    // A walk over the attributes goes on from where the last call stopped.
    AttributeCursor& cursor = m_attributes;
    if (cursor.element != found.node) {
        cursor = AttributeCursor{found.node, found.node->properties, 0, 0};
        for (const xmlAttr* a = found.node->properties; a != nullptr; a = a->next)
            ++cursor.count;
    }
    const uint32_t count = cursor.count;
    const uint32_t wanted = *index;
    *index = count;
    if (wanted >= count)
        return DM_NO_MORE_ITEMS;
    if (wanted < cursor.index) {
        cursor.attribute = found.node->properties;
        cursor.index = 0;
    }
    for (; cursor.index < wanted; ++cursor.index)
        cursor.attribute = cursor.attribute->next;
    const std::string value = AttributeText(cursor.attribute);
    if (buffer != nullptr && *length > value.size()) {
        std::memcpy(buffer, value.c_str(), value.size() + 1);
        return DM_OK;
    }
    *length = static_cast<uint32_t>(value.size() + 1);
    return DM_BUFFER_TOO_SMALL;
}

int32_t CDataMan::GetAttributeString(uint32_t h, const char* path, const char* attributeName, CInlineString& out)
{
    CScopedLock lock(&m_lock);
    uint32_t length = 0;
    int32_t result = GetAttributeValue(h, path, attributeName, DM_TYPE_TEXT, &length, nullptr);
    if (result != DM_OK && result != DM_BUFFER_TOO_SMALL)
        return result;
    char small[256];
    std::vector<char> large;
    char* buffer = small;
    if (length > sizeof small) {
        large.resize(length);
        buffer = large.data();
    }
    result = GetAttributeValue(h, path, attributeName, DM_TYPE_TEXT, &length, buffer);
    if (result != DM_OK)
        return result;
    out.Assign(buffer);
    return DM_OK;
}

IDataMan* CreateDataMan(int* status)
{
    IDataMan* dataMan = nullptr;
    try {
        dataMan = new CDataMan();
    } catch (CWoxException* e) {
        TraceMessage(s_empty + e->Format(false));
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    if (status != nullptr)
        *status = dataMan != nullptr ? 0 : -1;
    return dataMan;
}

void DeleteDataMan(IDataMan* dataMan)
{
    delete dataMan;
}

uint32_t GetDataManVersion()
{
    return 0x010003E9u;
}

int32_t IsDataManVersionSupported(uint32_t version)
{
    return version <= GetDataManVersion() ? 1 : 0;
}

void DataManPureCall()
{
    TraceMessage(s_empty + "Dataman: pure function exception.");
    std::abort();
}

// The runtime's handler for a call of a pure virtual operation.
extern "C" void __cxa_pure_virtual()
{
    DataManPureCall();
}

/*
 * Keeps one XML document in memory and hands out numbered handles to its elements, so callers read
 * and write element texts, CDATA and attributes by a handle plus a slash-separated path. A
 * document comes from CreateEmpty, ImportFromFile or ImportFromStream, each refused while handles
 * exist, and lasts until CloseAll frees its nodes at once. The handle table, the per-element child
 * indexes and the single attribute cursor are shared state, and every change to the tree keeps
 * them in step. Child indexes cache counts and walk positions, so enumerating children in order
 * costs a step or two per call; appends update the indexes and removals mark them for a recount.
 * Exports serialize a tree and write it with CR LF line ends through an atomic file replace, and
 * calls that touch the document take m_lock.
 */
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
#include <optional>
#include <span>
#include <strings.h>
#include <sys/stat.h>

using namespace dataman;
using dataman::Node;

namespace {

// Starts a concatenation: s_empty plus a C string makes a CInlineString, so the rest of a + chain
// joins into one message.
const CInlineString s_empty;

// sizeof counts the terminating NUL too, so OutputNode's size hint is one byte above the
// declaration's length.
constexpr const char kDeclaration[] = "<?xml version='1.0' encoding='UTF-8' ?>\n";

void Trace(const char* text)
{
    TraceMessage(s_empty + text);
}

// The depth of an element: 1 for the root (or the top of a removed subtree).
size_t Depth(const Node* element)
{
    size_t depth = 0;
    for (; element != nullptr; element = element->parent)
        ++depth;
    return depth;
}

// Names compare whole and case-sensitive; a prefix is part of the name.
Attribute* FindAttribute(const Document& doc, Node* element, const char* name)
{
    // Names are interned, so equal names share one stored pointer and the loop compares pointers;
    // a name never interned cannot be on any attribute.
    const char* stored = doc.Interned(name);
    if (stored == nullptr)
        return nullptr;
    for (Attribute* a = element->attributes; a != nullptr; a = a->next)
        if (a->name == stored)
            return a;
    return nullptr;
}

// The link that holds the attribute of the stored name, or the empty link at the end of the list.
Attribute** AttributeLink(Node* element, const char* stored)
{
    // Returning the link rather than the attribute lets the caller replace an existing value or
    // append a new attribute through the same pointer; for a new name it is the last next field.
    Attribute** link = &element->attributes;
    while (*link != nullptr && (*link)->name != stored)
        link = &(*link)->next;
    return link;
}

// Returns the first child of the kind in document order; later nodes of the same kind are never
// reached through this.
Node* FirstChildOfKind(Node* element, NodeKind kind)
{
    for (Node* child = element->children; child != nullptr; child = child->next)
        if (child->kind == kind)
            return child;
    return nullptr;
}

// Moves a walk to the wanted-th of the children that match (wanted below their count): forward or
// back from where it stands, or from the first child when that is nearer.
// steps counts the children stepped over.
template <class Match>
Node* WalkTo(Node* parent, uint32_t wanted, uint32_t& index, Node*& position, Match&& match, uint64_t& steps)
{
    // Restarts from the first child when there is no position yet, or when the wanted match is
    // nearer the start than the walk: index 10 and wanted 3 restarts (3 < 7) and steps forward 3,
    // while wanted 8 steps back 2 instead. The restart loop needs at least one child to match.
    if (position == nullptr || (wanted < index && wanted < index - wanted)) {
        position = parent->children;
        while (!match(position)) {
            position = position->next;
            ++steps;
        }
        index = 0;
    }
    // Each step back skips non-matching children until the previous match, so index counts
    // matches, not nodes.
    for (; index > wanted; --index)
        do {
            position = position->prev;
            ++steps;
        } while (!match(position));
    for (; index < wanted; ++index)
        do {
            position = position->next;
            ++steps;
        } while (!match(position));
    return position;
}

// The steps of a path: "A/B" and "A/B/" both give A, B; "" steps stay (they match nothing).
std::vector<std::string_view> PathSteps(std::string_view path)
{
    // "A//B" gives A, "", B, and "/A" gives "", A, so Lookup fails at the empty step in both.
    std::vector<std::string_view> steps;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        steps.push_back(path.substr(0, slash));
        // No slash left: the rest is the last step.
        if (slash == std::string_view::npos)
            break;
        // A trailing slash leaves path empty, which ends the loop without adding an empty last
        // step.
        path.remove_prefix(slash + 1);
    }
    return steps;
}

// The document text of a value: a number or bytes written into scratch, a text viewed where it lies.
// Element texts take `length` characters of a text; attributes the whole NUL-terminated text.
bool ValueText(int32_t type, uint32_t length, const void* value, bool counted, std::string& scratch,
               std::string_view& text)
{
    // The number is copied with memcpy, so value need not be aligned; 7 becomes the text "7".
    if (type == DM_TYPE_UINT32) {
        if (value == nullptr)
            return false;
        uint32_t number;
        std::memcpy(&number, value, sizeof number);
        AppendDecimal(number, scratch);
        text = scratch;
    } else if (type == DM_TYPE_BYTES) {
        // Zero bytes from a null pointer give an empty text.
        if (value == nullptr && length != 0)
            return false;
        BytesToHexText(static_cast<const uint8_t*>(value), length, scratch);
        text = scratch;
    } else if (value != nullptr) {
        const char* chars = static_cast<const char*>(value);
        // Element texts stop at the first NUL or after length characters, whichever comes first:
        // "abc" with length 2 gives "ab".
        text = std::string_view(chars, counted ? strnlen(chars, length) : std::strlen(chars));
    } else {
        // A null text pointer writes an empty text.
        text = {};
    }
    // Every kind of value must pass IsXmlValue before it can be stored.
    return IsXmlValue(text);
}

// A typed read of a text. emptyNumber: the result for an empty integer text.
int32_t ReadValue(std::string_view text, int32_t type, uint32_t* length, void* buffer, int32_t emptyNumber)
{
    // On every integer path *length is set to 4, the size the caller needs.
    if (type == DM_TYPE_UINT32) {
        const bool room = buffer != nullptr && *length >= sizeof(uint32_t);
        *length = sizeof(uint32_t);
        if (!room)
            return DM_BUFFER_TOO_SMALL;
        // An empty text returns emptyNumber without writing the buffer: DM_NO_CHILD_NODES for
        // element texts, DM_EMPTY_VALUE for attributes.
        if (text.empty())
            return emptyNumber;
        if (!IsDecimalText(text))
            return DM_BAD_VALUE_FORMAT;
        const uint32_t number = DecimalTextToUint32(text);
        std::memcpy(buffer, &number, sizeof number);
        return DM_OK;
    }
    // Keeps size + 1 below from overflowing a uint32.
    if (text.size() >= UINT32_MAX)
        return DM_ERROR;
    const uint32_t size = static_cast<uint32_t>(text.size());
    if (type == DM_TYPE_BYTES) {
        // Two hex digits per byte, with an odd digit rounded up: 5 characters need 3 bytes.
        const uint32_t needed = size / 2 + size % 2;
        const bool room = buffer != nullptr && *length >= needed;
        *length = needed;
        if (!room)
            return DM_BUFFER_TOO_SMALL;
        return HexTextToBytes(text, static_cast<uint8_t*>(buffer)) ? DM_OK : DM_BAD_VALUE_FORMAT;
    }
    // The buffer needs room for the NUL too: "abc" fits a length of 4 and leaves *length 4, while
    // a length of 3 returns DM_BUFFER_TOO_SMALL with *length set to 4.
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
    // Reserves one extra byte per 64 characters for CRs, plus the three final bytes; more line
    // feeds than that only make the string grow.
    bytes.reserve(text.size() + text.size() / 64 + 3);
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    // The final "\r\n" with its line feed expanded as well: "a\nb" becomes "a\r\nb\r\r\n".
    bytes += "\r\r\n";
    return bytes;
}

// Written beside the target and renamed over it, so that a failed export leaves the old file whole;
// owner-only, as the document may hold password digests. The way to it follows the trusted rule, and
// a link as its name is followed: the file it leads to is replaced.
int32_t WriteExportFile(const char* fileName, const CInlineString& text)
{
    const std::string bytes = TextModeBytes(text.View());
    CAtomicFile file(fileName, 0600);
    const CAtomicFile::Result created = file.Create();
    if (created != CAtomicFile::kOk) {
        TraceMessage(s_empty + "Failed to open the file to export File name " + fileName);
        if (!file.Reason().empty())
            TraceMessage(s_empty + "the way to " + fileName + " is refused: " + file.Reason().c_str());
        return DM_EXPORT_NOT_WRITTEN;
    }
    // Each step runs only when the one before returned kOk, so the first failure is the result
    // checked below.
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
    // xmlInitParser readies libxml2's global state; calling it again for each CDataMan is allowed,
    // as later calls return at once.
    xmlInitParser();
}

CDataMan::~CDataMan()
{
    // Frees the document and clears the handles, taking m_lock like the other calls.
    CloseAll();
}

int32_t CDataMan::AddHandle(Node* element)
{
    // Slots are only added at the end, so a handle is DM_ROOT_HANDLE plus its slot: the root holds
    // slot 0 and the next open gets DM_ROOT_HANDLE + 1.
    m_handles.push_back(element);
    return static_cast<int32_t>(DM_ROOT_HANDLE + m_handles.size() - 1);
}

void CDataMan::Adopt(Node* root)
{
    // The table then holds only the root, in slot 0, so the root's handle is DM_ROOT_HANDLE.
    m_root = root;
    m_handles.assign(1, m_root);
}

Node* CDataMan::FirstChildElement(Node* parent, std::string_view name)
{
    // A name no element of the document has matches nothing.
    const char* stored = m_doc.Interned(name);
    return stored != nullptr ? FirstChildNamed(parent, stored) : nullptr;
}

Node* CDataMan::FirstChildNamed(Node* parent, const char* stored)
{
    // Only element children count; text, CDATA and other nodes between them are stepped over.
    for (Node* child = parent->children; child != nullptr; child = child->next)
        if (child->IsElement() && NameIs(child, stored))
            return child;
    return nullptr;
}

std::optional<StoredName> CDataMan::CheckedName(std::string_view name)
{
    // The model names the same few elements and attributes over and over: each is checked once.
    const char* stored = m_doc.Interned(name);
    if (stored == nullptr) {
        // A name not yet interned is checked before it is interned, so a refused name never enters
        // the table.
        if (!IsXmlName(std::string(name).c_str()))
            return std::nullopt;
        stored = m_doc.Intern(name);
        Document::MarkNameChecked(stored);
    } else if (!Document::NameChecked(stored)) {
        // A name already interned but not yet checked is tested once here and then marked, so
        // later uses skip IsXmlName.
        if (!IsXmlName(stored))
            return std::nullopt;
        Document::MarkNameChecked(stored);
    }
    return StoredName{stored, static_cast<uint32_t>(name.size())};
}

CDataMan::Found CDataMan::Lookup(Node* start, const char* path)
{
    // A null or empty path names start itself, as found.
    if (path == nullptr || *path == '\0')
        return {start, true};
    Node* current = start;
    for (std::string_view step : PathSteps(path)) {
        // Each step takes the first child element of that name, so with two B children, "A/B"
        // always reaches the first.
        current = step.empty() ? nullptr : FirstChildElement(current, step);
        if (current == nullptr)
            return {nullptr, false};
    }
    return {current, true};
}

CDataMan::ChildIndex* CDataMan::Index(Node* element)
{
    // The index is made in the document's memory on first use, so CloseAll frees it together with
    // the nodes.
    if (element->index == nullptr)
        element->index = m_doc.Make<ChildIndex>();
    return element->index;
}

CDataMan::ChildIndex* CDataMan::Counted(Node* element)
{
    ChildIndex* index = Index(element);
    // Counted once: nodes counts every child, elements only the element children, and m_steps
    // grows by the nodes walked.
    if (!index->counted) {
        index->elements = index->nodes = 0;
        for (const Node* child = element->children; child != nullptr; child = child->next, ++index->nodes)
            index->elements += child->IsElement();
        m_steps += index->nodes;
        // Fresh counts make old positions meaningless, so both walks are reset to a fresh Cursor.
        index->elementWalk = index->nodeWalk = Cursor();
        index->counted = true;
    }
    return index;
}

CDataMan::Named CDataMan::ChildNamed(Node* element, const char* name, uint32_t wanted)
{
    // A name no element of the document has matches nothing.
    const char* stored = m_doc.Interned(name);
    // An element without children has no match, whatever the name.
    if (stored == nullptr || element->children == nullptr)
        return {0, nullptr};
    ChildIndex* index = Index(element);
    NamedCursor* cursor = index->named;
    // One cursor per name, kept in a list on the index; a new name's cursor goes to the front.
    while (cursor != nullptr && cursor->name != stored)
        cursor = cursor->next;
    if (cursor == nullptr) {
        cursor = m_doc.Make<NamedCursor>();
        cursor->name = stored;
        cursor->next = index->named;
        index->named = cursor;
    }
    // Counted once per name: cursor->count++ == 0 is true only on the first match, which becomes
    // first.
    if (!cursor->counted) {
        cursor->count = 0;
        cursor->first = cursor->position = nullptr;
        for (Node* child = element->children; child != nullptr; child = child->next, ++m_steps)
            if (child->IsElement() && NameIs(child, stored) && cursor->count++ == 0)
                cursor->first = child;
        cursor->index = 0;
        cursor->position = cursor->first;
        cursor->counted = true;
    }
    // A wanted index past the end returns the count with no node, which keeps WalkTo's
    // precondition.
    if (wanted >= cursor->count)
        return {cursor->count, nullptr};
    // Restarting at the first match rather than the first child saves the steps over earlier
    // children; with index then 0, WalkTo's own restart test fails and the walk only moves
    // forward. Example: index 6 and wanted 2 restarts, since 2 < 4.
    if (wanted < cursor->index && wanted < cursor->index - wanted) {
        cursor->index = 0;
        cursor->position = cursor->first;
    }
    Node* at = WalkTo(element, wanted, cursor->index, cursor->position,
                      [&](const Node* child) { return child->IsElement() && NameIs(child, stored); }, m_steps);
    return {cursor->count, at};
}

void CDataMan::ChildAppended(Node* parent, Node* child)
{
    // A parent never indexed has nothing to update; its index is counted fresh when first asked
    // for.
    ChildIndex* index = parent->index;
    if (index == nullptr)
        return;
    // Appended last: the walks that stand before it stay where they are.
    if (index->counted) {
        // An uncounted index is left alone, as its next Counted call counts the new child as well.
        ++index->nodes;
        index->elements += child->IsElement();
    }
    // A cursor whose count was 0 had no first match, so the new child becomes both first and
    // position, standing at index 0.
    if (child->IsElement())
        for (NamedCursor* cursor = index->named; cursor != nullptr; cursor = cursor->next)
            if (cursor->counted && NameIs(child, cursor->name) && cursor->count++ == 0)
                cursor->first = cursor->position = child;
}

void CDataMan::ChildRemoved(Node* parent)
{
    // Positions moved: counted and placed again when next asked for.
    if (ChildIndex* index = parent->index) {
        // Counted and ChildNamed see counted false and recount from the start on their next use.
        index->counted = false;
        for (NamedCursor* cursor = index->named; cursor != nullptr; cursor = cursor->next)
            cursor->counted = false;
    }
}

int32_t CDataMan::CloseAll()
{
    CScopedLock lock(&m_lock);
    // Every handle given out, the root's included, is invalid afterwards, and CreateEmpty or an
    // import may run again.
    m_handles.clear();
    // The attribute walk points into the document's memory, so it is reset before that memory
    // goes.
    m_attributes = AttributeCursor();
    // Every node, removed subtrees and walks included, goes with the document's memory at once.
    m_doc.Clear();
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
    // Any open handle means a document is loaded; a new one is refused until CloseAll.
    if (!m_handles.empty()) {
        Trace("CreateEmpty:  root element exist");
        return DM_ROOT_EXISTS;
    }
    Node* root = nullptr;
    if (IsXmlName(rootName)) {
        try {
            // Empties the document's memory before the root is made in it, so the new document
            // starts with nothing else.
            m_doc.Clear();
            const std::string_view name(rootName);
            root = m_doc.NewElement({m_doc.Intern(name), static_cast<uint32_t>(name.size())});
        } catch (const std::bad_alloc&) {
            // A partly made document is dropped on allocation failure, so root stays null and
            // DM_ERROR follows.
            m_doc.Clear();
        }
    }
    // Also reached for a root name that is not a valid XML name, which leaves the document
    // untouched.
    if (root == nullptr) {
        Trace("CreateDOMNode failed");
        return DM_ERROR;
    }
    m_doc.root = root;
    Adopt(root);
    return DM_OK;
}

int32_t CDataMan::OutputNode(CInlineString& out, const Node* element)
{
    // Reserves room for the declaration and the serialized tree in one go; Finish is called after
    // the last write.
    TextOut text(out, sizeof kDeclaration + SerializedSizeHint(element));
    text += kDeclaration;
    SerializeElement(element, text);
    text.Finish();
    return DM_OK;
}

int32_t CDataMan::ExportToStream(CInlineString& out)
{
    CScopedLock lock(&m_lock);
    // m_root is null when no document is loaded, so there is nothing to serialize.
    if (m_root == nullptr) {
        Trace("ExportToStream : root NULL error");
        return DM_ERROR;
    }
    return OutputNode(out, m_root);
}

int32_t CDataMan::ExportSubTreeToStream(uint32_t h, CInlineString& out)
{
    CScopedLock lock(&m_lock);
    // A handle outside the table is DM_INVALID_PATH here, while a closed slot gives
    // DM_INVALID_HANDLE below.
    if (!InRange(h))
        return DM_INVALID_PATH;
    const Node* element = Entry(h);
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
    // ExportToStream takes and releases the lock, and the file is written after that without it.
    // An empty text, like a failed export, returns DM_INVALID_FILE_NAME and leaves the target as
    // it is.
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
    // A failed or empty subtree export never reaches the file, so the old file stays as it was.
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
    // Binary mode keeps the bytes as they are on disk, CR LF included, for the parser to handle.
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
    // Read in 64 KiB blocks before the lock is taken, so a slow read does not hold up other calls.
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
        text.append(block, n);
    // A read error is remembered and the parse is skipped below, so a partly read file is never
    // loaded.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);

    CScopedLock lock(&m_lock);
    // Checked before parsing, so that a loaded document is never replaced or leaked.
    if (!m_handles.empty()) {
        Trace("ImportFromFile:  uncorrect usage");
        return DM_ERROR;
    }
    // The name is kept even when the load fails below; CloseAll clears it.
    m_sourceName = fileName;
    ParseReport report;
    Node* root = readError ? nullptr : ParseDocument(text.data(), text.size(), fileName, m_doc, &report);
    text = std::string();  // the tree holds what it needs
    if (root == nullptr) {
        Trace("ImportFromFile : load failed");
        if (!report.message.empty())
            std::fprintf(stderr, "%s\n", report.message.c_str());
        // A parse position is printed only when the parser reported one.
        if (report.line > 0)
            std::fprintf(stderr, "Error on line %d, position %d in \"%s\".\n", report.line, report.column, fileName);
        return DM_ERROR;
    }
    std::fprintf(stderr, "XML document loaded successfully\n");
    Adopt(root);
    return DM_OK;
}

int32_t CDataMan::ImportFromStream(const char* text, uint32_t length, const char* sourceName)
{
    // An empty text is refused before the lock is taken and before the handle check.
    if (length < 1)
        return DM_BUFFER_TOO_SMALL;
    CScopedLock lock(&m_lock);
    if (!m_handles.empty()) {
        Trace("ImportFromStream:  incorrect usage");
        return DM_ERROR;
    }
    // A null or empty sourceName leaves m_sourceName as it was.
    if (sourceName != nullptr && *sourceName != '\0')
        m_sourceName = sourceName;
    if (text == nullptr) {
        Trace("ImportFromStream :  loadXML failed");
        return DM_ERROR;
    }
    // The text ends at its first NUL, and never beyond the length given.
    Node* root = ParseDocument(text, strnlen(text, length), m_sourceName.empty() ? nullptr : m_sourceName.c_str(),
                               m_doc, nullptr);
    // A text that does not parse leaves no document element.
    if (root == nullptr)
        return DM_NO_DOCUMENT_ELEMENT;
    Adopt(root);
    return DM_OK;
}

int32_t CDataMan::OpenElement(uint32_t h, uint32_t childIndex)
{
    CScopedLock lock(&m_lock);
    Node* element = Entry(h);
    if (element == nullptr) {
        Trace("OpenElement: element handle is invalid");
        return 0;
    }
    // A childless element has no child to open, and 0 is the failure result.
    if (element->children == nullptr)
        return 0;
    ChildIndex* index = Counted(element);
    // Without element children there is no element to open.
    if (childIndex >= index->nodes || index->elements == 0)
        return 0;
    // childIndex counts every child node, not only elements: with the children text, element,
    // text, index 1 opens the element and index 0 or 2 returns 0. The nodeWalk keeps its place
    // between calls, so opening children 0, 1, 2 in turn steps once each.
    Node* child = WalkTo(element, childIndex, index->nodeWalk.index, index->nodeWalk.position,
                         [](const Node*) { return true; }, m_steps);
    return child->IsElement() ? AddHandle(child) : 0;
}

int32_t CDataMan::OpenElement(const char* path)
{
    // A null path returns the root handle without taking the lock or checking that a document is
    // loaded.
    if (path == nullptr)
        return static_cast<int32_t>(DM_ROOT_HANDLE);
    CScopedLock lock(&m_lock);
    if (m_handles.empty() || m_handles[0] == nullptr) {
        Trace("OpenElemnt: root element is invalid");
        return 0;
    }
    // A leading root name (any case) is dropped, but only as a whole step.
    const std::string rootName(m_root->Name());
    const size_t n = rootName.size();
    // The strlen test keeps path[n] in range. With the root "Config", "config/Net" becomes "Net",
    // "Config" becomes "" (the root), and "ConfigX/Net" is kept whole because path[n] is 'X'.
    if (std::strlen(path) >= n && strncasecmp(path, rootName.c_str(), n) == 0 && (path[n] == '/' || path[n] == '\0'))
        path += path[n] == '/' ? n + 1 : n;
    const Found found = Lookup(m_root, path);
    if (!found.found)
        return 0;
    // The root is not added again; its handle stays DM_ROOT_HANDLE.
    if (found.node == m_root)
        return static_cast<int32_t>(DM_ROOT_HANDLE);
    // Each open adds a slot, so opening the same element twice gives two handles that are closed
    // separately.
    return AddHandle(found.node);
}

int32_t CDataMan::CloseElement(uint32_t h)
{
    CScopedLock lock(&m_lock);
    // Unsigned arithmetic: a handle below DM_ROOT_HANDLE wraps to a large p and fails the size
    // test, and p 0 is the root, which cannot be closed.
    const uint32_t p = h - DM_ROOT_HANDLE;
    if (p >= m_handles.size() || p == 0)
        return DM_ERROR;
    // The last slot is removed, so its number is reused by the next open; an earlier slot is only
    // nulled, so later handles keep their numbers and the closed one reads as invalid.
    if (p == m_handles.size() - 1)
        m_handles.pop_back();
    else
        m_handles[p] = nullptr;
    return DM_OK;
}

int32_t CDataMan::CreateElement(uint32_t parent, const char* path, int32_t* newHandle)
{
    // DM_NEW_DOCUMENT makes a new document whose root is named by path, and reports the root
    // handle.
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
    Node* current = Entry(parent);
    if (current == nullptr)
        return DM_INVALID_HANDLE;
    // Nearly every path is one name, which needs no list of steps.
    const std::string_view whole(path);
    std::string_view single[1] = {whole};
    std::vector<std::string_view> several;
    std::span<const std::string_view> names = single;
    // With a slash, "A/B/C" becomes the steps A, B, C; a trailing slash adds no step.
    if (whole.find('/') != std::string_view::npos) {
        several = PathSteps(whole);
        names = several;
    }
    // Checked first, so that a refused path leaves nothing half-built.
    std::vector<StoredName> stored;
    StoredName one{};
    try {
        if (names.size() == 1) {
            const std::optional<StoredName> name = CheckedName(names[0]);
            if (!name)
                return DM_ERROR;
            one = *name;
        } else {
            for (const std::string_view name : names) {
                const std::optional<StoredName> checked = CheckedName(name);
                if (!checked)
                    return DM_ERROR;
                stored.push_back(*checked);
            }
        }
    } catch (const std::bad_alloc&) {
        Trace("CreateElement: element create failed");
        return DM_ELEMENT_NOT_CREATED;
    }
    // No deeper than a parse accepts, so that what is exported imports again.
    if (Depth(current) + names.size() > kMaxDepth) {
        Trace("CreateElement: element create failed");
        return DM_ELEMENT_NOT_CREATED;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const StoredName name = names.size() == 1 ? one : stored[i];
        // Steps before the last reuse the first existing child of that name; the last step always
        // appends a new element, even beside one of the same name. Under a parent holding A, "A/B"
        // reuses A and adds a B to it.
        Node* next = i + 1 < names.size() ? FirstChildNamed(current, name.text) : nullptr;
        if (next == nullptr) {
            try {
                next = m_doc.NewElement(name);
            } catch (const std::bad_alloc&) {
                Trace("CreateElement: element create failed");
                return DM_ELEMENT_NOT_CREATED;
            }
            AppendChild(current, next);
            // Keeps the parent's counts and named cursors in step with the append.
            ChildAppended(current, next);
        }
        current = next;
    }
    // The handle names the last element of the path, not the ones made on the way.
    const int32_t handle = AddHandle(current);
    if (newHandle != nullptr)
        *newHandle = handle;
    return DM_OK;
}

int32_t CDataMan::GetElementName(uint32_t h, char* buffer, uint32_t* length)
{
    CScopedLock lock(&m_lock);
    const Node* element = Entry(h);
    if (element == nullptr) {
        Trace("GetElementName: element handle is invalid");
        return DM_INVALID_HANDLE;
    }
    if (length == nullptr)
        return DM_ERROR;
    // A text read: *length receives the name's size plus one for the NUL.
    return ReadValue(element->Name(), DM_TYPE_TEXT, length, buffer, DM_ERROR);
}

int32_t CDataMan::DeleteElement(uint32_t h, const char* path)
{
    CScopedLock lock(&m_lock);
    if (!InRange(h))
        return DM_INVALID_PATH;
    Node* element = Entry(h);
    if (element == nullptr)
        return DM_INVALID_HANDLE;
    if (path == nullptr || *path == '\0')
        return DM_INVALID_PATH;
    const Found found = Lookup(element, path);
    // Lookup never returns element for a non-empty path, so only an element below it can be
    // deleted.
    if (!found.found || found.node == element)
        return DM_INVALID_PATH;
    // Handles may still point into the subtree: it stays in the document's memory until CloseAll.
    ChildRemoved(found.node->parent);
    Unlink(found.node);
    return DM_OK;
}

int32_t CDataMan::DeleteAttribute(uint32_t h, const char* path, const char* attributeName)
{
    CScopedLock lock(&m_lock);
    Node* element = Entry(h);
    if (element == nullptr) {
        Trace("DeleteAttribute: element handle is invalid");
        return DM_INVALID_HANDLE;
    }
    if (attributeName == nullptr) {
        Trace("DeleteAttribute: attribute name is invalid");
        return DM_INVALID_ATTRIBUTE_NAME;
    }
    // A null or empty path deletes from the handle's own element.
    const Found found = Lookup(element, path);
    if (!found.found) {
        Trace("DeleteAttribute: element path is invalid");
        return DM_INVALID_PATH;
    }
    Attribute* attribute = FindAttribute(m_doc, found.node, attributeName);
    if (attribute == nullptr)
        return DM_ERROR;
    // The attribute walk of this element would count or stand on the removed attribute, so it is
    // dropped and rebuilt by the next EnumAttribute.
    if (m_attributes.element == found.node)
        m_attributes = AttributeCursor();
    // Finds the link that holds the attribute FindAttribute just found in this list, so the loop
    // ends on it.
    Attribute** link = &found.node->attributes;
    while (*link != attribute)
        link = &(*link)->next;
    *link = attribute->next;
    return DM_OK;
}

int32_t CDataMan::ReadText(uint32_t h, const char* path, int32_t type, uint32_t* length, void* buffer,
                           NodeKind kind)
{
    const bool cdata = kind == NodeKind::kCData;
    CScopedLock lock(&m_lock);
    Node* element = Entry(h);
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
    // An element with no children at all returns DM_NO_CHILD_NODES; one whose children hold no
    // node of this kind returns DM_ERROR below.
    if (found.node->children == nullptr)
        return DM_NO_CHILD_NODES;
    // The first one: the node the setter writes.
    const Node* text = FirstChildOfKind(found.node, kind);
    if (text == nullptr || length == nullptr)
        return DM_ERROR;
    // An empty text read as a number returns DM_NO_CHILD_NODES, the same as an element with
    // nothing in it.
    return ReadValue(text->Content(), type, length, buffer, DM_NO_CHILD_NODES);
}

int32_t CDataMan::WriteText(uint32_t h, const char* path, int32_t type, uint32_t length, const void* value,
                            NodeKind kind)
{
    CScopedLock lock(&m_lock);
    Node* element = Entry(h);
    if (element == nullptr)
        return DM_INVALID_HANDLE;
    const Found found = Lookup(element, path);
    if (!found.found)
        return DM_INVALID_PATH;
    std::string scratch;
    std::string_view text;
    // Element values are counted: a text takes at most length characters, up to its first NUL.
    if (!ValueText(type, length, value, true, scratch, text))
        return DM_ERROR;
    // A parse drops blanks as layout, so such a text would not be there after a reload: those holding a
    // carriage return (written as a reference) read back only as all their element holds.
    if (kind == NodeKind::kText && !text.empty() && IsXmlWhitespace(text)) {
        // For example, "  " is refused, while "\r\n" is written only when every child of the
        // element is a text node.
        if (text.find('\r') == std::string_view::npos)
            return DM_ERROR;
        for (const Node* child = found.node->children; child != nullptr; child = child->next)
            if (child->kind != NodeKind::kText)
                return DM_ERROR;
    }
    try {
        // The first node of the kind is rewritten in place, the same node ReadText reads; later
        // nodes of that kind keep their content.
        if (Node* existing = FirstChildOfKind(found.node, kind)) {
            m_doc.SetContent(existing, text);
            return DM_OK;
        }
        // Otherwise a new node is appended last, and ChildAppended keeps the parent's index in
        // step.
        Node* node = m_doc.NewText(kind, text);
        AppendChild(found.node, node);
        ChildAppended(found.node, node);
    } catch (const std::bad_alloc&) {
        return DM_ERROR;
    }
    return DM_OK;
}

int32_t CDataMan::GetElementValue(uint32_t h, const char* path, int32_t type, uint32_t* length, void* buffer)
{
    return ReadText(h, path, type, length, buffer, NodeKind::kText);
}

int32_t CDataMan::SetElementValue(uint32_t h, const char* path, int32_t type, uint32_t length, const void* value)
{
    return WriteText(h, path, type, length, value, NodeKind::kText);
}

int32_t CDataMan::GetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t* length, void* buffer)
{
    return ReadText(h, path, type, length, buffer, NodeKind::kCData);
}

int32_t CDataMan::SetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t length,
                                       const void* value)
{
    return WriteText(h, path, type, length, value, NodeKind::kCData);
}

int32_t CDataMan::GetAttributeValue(uint32_t h, const char* path, const char* attributeName, int32_t type,
                                    uint32_t* length, void* buffer)
{
    CScopedLock lock(&m_lock);
    Node* element = Entry(h);
    if (element == nullptr)
        return DM_INVALID_HANDLE;
    const Found found = Lookup(element, path);
    if (!found.found) {
        Trace("GetAttributeValue: element path is invalid");
        return DM_INVALID_PATH;
    }
    // A null attribute name is DM_ERROR, like a name the element does not carry.
    const Attribute* attribute = attributeName != nullptr ? FindAttribute(m_doc, found.node, attributeName) : nullptr;
    if (attribute == nullptr || length == nullptr)
        return DM_ERROR;
    // An empty value read as a number returns DM_EMPTY_VALUE.
    return ReadValue(attribute->Value(), type, length, buffer, DM_EMPTY_VALUE);
}

int32_t CDataMan::setAttributeValue(uint32_t h, const char* path, const char* attributeName, int32_t type,
                                    uint32_t length, const void* value)
{
    CScopedLock lock(&m_lock);
    if (!InRange(h))
        return DM_INVALID_HANDLE;
    Node* element = Entry(h);
    if (element == nullptr) {
        Trace("setAttributeValue: element handle is invalid");
        return DM_INVALID_HANDLE;
    }
    const Found found = Lookup(element, path);
    if (!found.found) {
        Trace("setAttributeValue: element path is invalid");
        return DM_INVALID_PATH;
    }
    std::string scratch;
    std::string_view text;
    // Attribute texts are read up to their NUL whatever length says; numbers and bytes still use
    // length.
    if (attributeName == nullptr || !ValueText(type, length, value, false, scratch, text))
        return DM_ERROR;
    try {
        // Checked as an XML name before anything is stored, so a refused name leaves the element
        // unchanged.
        const std::optional<StoredName> name = CheckedName(attributeName);
        if (!name)
            return DM_ERROR;
        Attribute** link = AttributeLink(found.node, name->text);
        if (*link != nullptr) {
            // Replaced in place, so the attribute keeps its position.
            m_doc.SetValue(*link, text);
            return DM_OK;
        }
        *link = m_doc.NewAttribute(*name, text);
        // The end link received the new attribute, so it went last in the list.
        if (m_attributes.element == found.node) {
            // Appended: the positions before it stay; a walk over none now stands on it.
            ++m_attributes.count;
            if (m_attributes.attribute == nullptr)
                m_attributes.attribute = *link;
        }
    } catch (const std::bad_alloc&) {
        return DM_ERROR;
    }
    return DM_OK;
}

int32_t CDataMan::Enumerate(uint32_t h, const char* path, bool named, const char* name, uint32_t* index,
                            int32_t* childHandle)
{
    CScopedLock lock(&m_lock);
    if (!InRange(h))
        return DM_INVALID_HANDLE;
    Node* element = Entry(h);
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
    // UINT32_MAX when only counting: it lies above any count, so nothing is walked.
    const uint32_t wanted = childHandle != nullptr ? *index : UINT32_MAX;
    Node* match = nullptr;
    uint32_t count = 0;
    if (name != nullptr) {
        // Uses the per-name cursor, so asking for indices 0, 1, 2 in order costs about one step
        // each.
        const Named named = ChildNamed(found.node, name, wanted);
        count = named.count;
        match = named.node;
    } else {
        // This local index shadows the parameter within the branch.
        ChildIndex* index = Counted(found.node);
        count = index->elements;
        if (wanted < count)
            match = WalkTo(found.node, wanted, index->elementWalk.index, index->elementWalk.position,
                           [](const Node* child) { return child->IsElement(); }, m_steps);
    }
    // A pure count: the named form returns DM_OK, the unnamed one DM_NO_MORE_ITEMS, which is also
    // what CountChildElements returns along with its count.
    if (childHandle == nullptr) {
        *index = count;
        return named ? DM_OK : DM_NO_MORE_ITEMS;
    }
    // With three matches, *index 1 opens the second and leaves *index at 3; *index 3 returns
    // DM_ERROR; *index 5 returns DM_NO_MORE_ITEMS with *index set to 3.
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
    // Counts and opens element children of every name.
    return Enumerate(h, path, false, nullptr, index, childHandle);
}

int32_t CDataMan::EnumElement(uint32_t h, const char* path, const char* name, uint32_t* index, int32_t* childHandle)
{
    // A NULL name counts the child elements of every name.
    return Enumerate(h, path, true, name, index, childHandle);
}

int32_t CDataMan::CountChildElements(uint32_t h, const char* path, uint32_t* count)
{
    // Passes count as the index and no handle: a pure count, returned with DM_NO_MORE_ITEMS.
    return Enumerate(h, path, false, nullptr, count, nullptr);
}

int32_t CDataMan::OpenChildElement(uint32_t h, uint32_t childIndex, int32_t* childHandle)
{
    const int32_t handle = OpenElement(h, childIndex);
    if (childHandle != nullptr)
        *childHandle = handle;
    // Any failure in OpenElement gives 0, which becomes DM_INVALID_PATH.
    return handle == 0 ? DM_INVALID_PATH : DM_OK;
}

int32_t CDataMan::EnumAttribute(uint32_t h, const char* path, uint32_t* index, char* buffer, uint32_t* length)
{
    CScopedLock lock(&m_lock);
    Node* element = Entry(h);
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
    // A cursor for another element is replaced and its attributes counted again; only one
    // element's walk is kept at a time.
    if (cursor.element != found.node) {
        cursor = AttributeCursor{found.node, found.node->attributes, 0, 0};
        for (const Attribute* a = found.node->attributes; a != nullptr; a = a->next)
            ++cursor.count;
    }
    const uint32_t count = cursor.count;
    const uint32_t wanted = *index;
    *index = count;
    // *index has already received the count, whether or not anything is copied; a wanted index at
    // or past it ends the walk.
    if (wanted >= count)
        return DM_NO_MORE_ITEMS;
    // Going back restarts from the first attribute; going forward continues, so reading 0, 1, 2 in
    // order steps once each.
    if (wanted < cursor.index) {
        cursor.attribute = found.node->attributes;
        cursor.index = 0;
    }
    for (; cursor.index < wanted; ++cursor.index)
        cursor.attribute = cursor.attribute->next;
    const std::string_view value = cursor.attribute->Value();
    // Copies the stored value with its NUL, so *length must exceed the size: "on" needs 3 or more.
    // On success *length stays as passed.
    if (buffer != nullptr && *length > value.size()) {
        std::memcpy(buffer, cursor.attribute->value, value.size() + 1);
        return DM_OK;
    }
    *length = static_cast<uint32_t>(value.size() + 1);
    return DM_BUFFER_TOO_SMALL;
}

int32_t CDataMan::GetAttributeString(uint32_t h, const char* path, const char* attributeName, CInlineString& out)
{
    CScopedLock lock(&m_lock);
    uint32_t length = 0;
    // A null buffer asks only for the size: this first call sets length to the value's size plus
    // the NUL. m_lock is taken here and again inside, so it must let the same thread take it
    // twice.
    int32_t result = GetAttributeValue(h, path, attributeName, DM_TYPE_TEXT, &length, nullptr);
    if (result != DM_OK && result != DM_BUFFER_TOO_SMALL)
        return result;
    char small[256];
    std::vector<char> large;
    char* buffer = small;
    // Values of up to 255 characters fit in small; longer ones get a heap buffer of exactly length
    // bytes.
    if (length > sizeof small) {
        large.resize(length);
        buffer = large.data();
    }
    // The lock is held across both calls, so the value cannot change between sizing and reading.
    result = GetAttributeValue(h, path, attributeName, DM_TYPE_TEXT, &length, buffer);
    if (result != DM_OK)
        return result;
    out.Assign(buffer);
    return DM_OK;
}

IDataMan* CreateDataMan(int* status)
{
    // A CWoxException thrown by pointer is traced and freed with Delete; an allocation failure
    // leaves dataMan null.
    IDataMan* dataMan = nullptr;
    try {
        dataMan = new CDataMan();
    } catch (CWoxException* e) {
        TraceMessage(s_empty + e->Format(false));
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    // status is 0 when an object was made and -1 when none was.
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
    // Any version up to and including this one is accepted; a later one returns 0.
    return version <= GetDataManVersion() ? 1 : 0;
}

void DataManPureCall()
{
    // Traces the message and aborts, so this never returns to its caller.
    TraceMessage(s_empty + "Dataman: pure function exception.");
    std::abort();
}

// The runtime's handler for a call of a pure virtual operation.
extern "C" void __cxa_pure_virtual()
{
    DataManPureCall();
}

#include "DmParse.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

namespace dataman {

namespace {

thread_local bool t_sawDoctype = false;

void IgnoreError(void*, xmlErrorPtr) {}

// A document type could declare entities; profiles have none, so the parse stops there.
void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    t_sawDoctype = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

bool IsWhitespaceOnly(const xmlChar* text)
{
    for (; text != nullptr && *text != 0; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    return true;
}

const char* TextOf(const xmlChar* text)
{
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

void RemoveNode(xmlNode* node)
{
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

void SetAttributeText(xmlAttr* attribute, const xmlChar* text)
{
    xmlNode* child = xmlNewDocText(attribute->doc, text);
    if (child == nullptr)
        return;
    xmlFreeNodeList(attribute->children);
    attribute->children = attribute->last = child;
    child->parent = reinterpret_cast<xmlNode*>(attribute);
}

// "prefix:name" as the node's own name, with no namespace left attached.
void FlattenName(xmlNode* node)
{
    if (node->ns == nullptr)
        return;
    if (node->ns->prefix != nullptr) {
        std::string name(reinterpret_cast<const char*>(node->ns->prefix));
        name += ':';
        name += reinterpret_cast<const char*>(node->name);
        xmlNodeSetName(node, reinterpret_cast<const xmlChar*>(name.c_str()));
    }
    node->ns = nullptr;
}

// Namespace declarations become the attributes they were written as, ahead of the others.
void DeclarationsToAttributes(xmlNode* element)
{
    xmlAttr* first = nullptr;
    xmlAttr* last = nullptr;
    for (xmlNs* ns = element->nsDef; ns != nullptr; ns = ns->next) {
        std::string name = "xmlns";
        if (ns->prefix != nullptr)
            name.append(":").append(reinterpret_cast<const char*>(ns->prefix));
        xmlAttr* attribute = xmlNewDocProp(element->doc, reinterpret_cast<const xmlChar*>(name.c_str()), nullptr);
        if (attribute == nullptr)
            continue;
        SetAttributeText(attribute, ns->href != nullptr ? ns->href : reinterpret_cast<const xmlChar*>(""));
        attribute->parent = element;
        attribute->prev = last;
        if (last != nullptr)
            last->next = attribute;
        else
            first = attribute;
        last = attribute;
    }
    if (last != nullptr) {
        last->next = element->properties;
        if (element->properties != nullptr)
            element->properties->prev = last;
        element->properties = first;
    }
    xmlFreeNsList(element->nsDef);
    element->nsDef = nullptr;
}

// Keeps elements, texts and CDATA sections. Whitespace-only texts go first, as separate nodes, and
// then neighbours of one kind are joined (a comment between two texts no longer separates them).
void TrimChildren(xmlNode* element)
{
    const auto droppable = [](const xmlNode* n) {
        return (n->type == XML_TEXT_NODE && IsWhitespaceOnly(n->content)) ||
               (n->type != XML_ELEMENT_NODE && n->type != XML_TEXT_NODE && n->type != XML_CDATA_SECTION_NODE);
    };
    for (xmlNode* child = element->children; child != nullptr;) {
        xmlNode* next = child->next;
        if (droppable(child)) {
            RemoveNode(child);
            child = next;
            continue;
        }
        if (child->type != XML_ELEMENT_NODE) {
            std::string joined;
            bool join = false;
            while (next != nullptr && (droppable(next) || next->type == child->type)) {
                xmlNode* after = next->next;
                if (!droppable(next)) {
                    if (!join)
                        joined = TextOf(child->content);
                    join = true;
                    joined += TextOf(next->content);
                }
                RemoveNode(next);
                next = after;
            }
            if (join)
                xmlNodeSetContentLen(child, reinterpret_cast<const xmlChar*>(joined.data()),
                                     static_cast<int>(joined.size()));
        }
        child = next;
    }
}

void TrimTree(xmlNode* root)
{
    std::vector<xmlNode*> pending{root};
    std::vector<xmlNode*> declaring;
    while (!pending.empty()) {
        xmlNode* element = pending.back();
        pending.pop_back();
        FlattenName(element);
        for (xmlAttr* a = element->properties; a != nullptr; a = a->next)
            FlattenName(reinterpret_cast<xmlNode*>(a));
        if (element->nsDef != nullptr)
            declaring.push_back(element);
        TrimChildren(element);
        for (xmlNode* child = element->children; child != nullptr; child = child->next)
            if (child->type == XML_ELEMENT_NODE)
                pending.push_back(child);
    }
    // Only now that no node refers to a declaration any more.
    for (xmlNode* element : declaring)
        DeclarationsToAttributes(element);
}

}  // namespace

xmlDoc* ParseDocument(const char* text, size_t length, const char* url, ParseReport* report)
{
    if (text == nullptr || length > INT_MAX)
        return nullptr;
    xmlInitParser();
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr)
        return nullptr;
    context->sax->serror = IgnoreError;
    context->sax->internalSubset = RefuseDoctype;

    // Errors raised outside the parser context must not be printed either.
    const xmlStructuredErrorFunc savedHandler = xmlStructuredError;
    void* const savedContext = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(nullptr, IgnoreError);
    t_sawDoctype = false;
    // NOBLANKS spares building most of the blank texts that are dropped below anyway. HUGE lifts the
    // parser's 10,000,000-byte limit on one text: a script body may hold up to 16 MB. With document
    // types refused there are no entities whose expansion that could let grow.
    xmlDoc* doc = xmlCtxtReadMemory(context, text, static_cast<int>(length), url, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                        XML_PARSE_NOBLANKS | XML_PARSE_HUGE);
    xmlSetStructuredErrorFunc(savedContext, savedHandler);

    if (report != nullptr) {
        const xmlError* error = xmlCtxtGetLastError(context);
        if (t_sawDoctype) {
            report->message = "document type declarations are not accepted";
        } else if (doc == nullptr && error != nullptr && error->message != nullptr) {
            report->message = error->message;
            report->line = error->line;
            report->column = error->int2;
        } else if (doc == nullptr) {
            report->message = "not a well-formed document";
        }
        while (!report->message.empty() && report->message.back() == '\n')
            report->message.pop_back();
    }
    xmlFreeParserCtxt(context);
    if (doc != nullptr && t_sawDoctype) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    if (doc != nullptr) {
        if (xmlNode* root = xmlDocGetRootElement(doc))
            TrimTree(root);
    }
    return doc;
}

}  // namespace dataman

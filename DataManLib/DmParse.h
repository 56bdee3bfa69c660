// Reading a document: libxml2 from memory with nothing fetched, no document type and no entity
// expansion, errors captured instead of printed, and the tree trimmed to what the data manager keeps.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <string>

namespace dataman {

struct ParseReport
{
    std::string message;  // the parser's reason, empty on success
    int line = 0;
    int column = 0;
};

// The parsed document or NULL. Comments, processing instructions and whitespace-only text leave no
// node, adjacent texts (and adjacent CDATA sections) are joined, names are kept as written (a prefix is
// part of the name, a namespace declaration is an attribute), and the limits of DmText.h apply.
xmlDoc* ParseDocument(const char* text, size_t length, const char* url, ParseReport* report);

// Links a node as the last child, never merging it into a neighbouring text as xmlAddChild would.
void AppendChild(xmlNode* parent, xmlNode* child);

}  // namespace dataman

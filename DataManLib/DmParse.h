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

// The parsed document or NULL. Within the root element comments, processing instructions and
// whitespace-only text are dropped, adjacent texts (and adjacent CDATA sections) are joined, and
// namespace prefixes and declarations become plain names and attributes.
xmlDoc* ParseDocument(const char* text, size_t length, const char* url, ParseReport* report);

}  // namespace dataman

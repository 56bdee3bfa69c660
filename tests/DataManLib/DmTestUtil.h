// Shared helpers of the data manager tests.
#pragma once

#include "IDataMan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Lets unique_ptr give a data manager back through DeleteDataMan rather than delete, so each
// test's manager is released when its pointer leaves scope.
struct DataManDeleter
{
    void operator()(IDataMan* dm) const { DeleteDataMan(dm); }
};
using DataManPtr = std::unique_ptr<IDataMan, DataManDeleter>;

inline DataManPtr NewDataMan()
{
    // EXPECT_NE only records a failure, so a null pointer is still returned to the caller.
    DataManPtr dm(CreateDataMan());
    EXPECT_NE(dm, nullptr);
    return dm;
}

// A data manager holding the parsed text (which must load).
inline DataManPtr Load(const std::string& xml)
{
    DataManPtr dm = NewDataMan();
    EXPECT_EQ(dm->ImportFromStream(xml.c_str(), static_cast<uint32_t>(xml.size()), "test.xml"), DM_OK) << xml;
    return dm;
}

inline std::string Export(IDataMan& dm)
{
    // The export carries the declaration line; a result other than DM_OK is recorded as a failure
    // but the text is still returned.
    CInlineString out;
    EXPECT_EQ(dm.ExportToStream(out), DM_OK);
    return out.GetText();
}

// The exported text without the declaration line.
inline std::string Body(IDataMan& dm)
{
    const std::string text = Export(dm);
    const std::string declaration = "<?xml version='1.0' encoding='UTF-8' ?>\n";
    EXPECT_EQ(text.substr(0, declaration.size()), declaration);
    return text.substr(declaration.size());
}

inline std::string Name(IDataMan& dm, int32_t h)
{
    // The zeroed 256-byte buffer keeps the result terminated, and its size goes in as the length
    // the name may fill.
    char buffer[256] = {};
    uint32_t length = sizeof buffer;
    EXPECT_EQ(dm.GetElementName(static_cast<uint32_t>(h), buffer, &length), DM_OK);
    return buffer;
}

inline std::string Attr(IDataMan& dm, uint32_t h, const char* path, const char* name)
{
    CInlineString out;
    const int32_t result = dm.GetAttributeString(h, path, name, out);
    // A failed read becomes text such as "<-1>", so one string comparison checks either the value
    // or the error code.
    return result == DM_OK ? std::string(out.GetText()) : "<" + std::to_string(result) + ">";
}

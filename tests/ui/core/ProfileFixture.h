// A profile held by the real configuration root, read from XML text and written back to it, so a test
// can change it, reload what it would save, and look at the text.
#pragma once

#include "HalberdProfileRoot.h"
#include "IDataMan.h"
#include "WoxException.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

inline std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(RULEBOARD_FIXTURES "/") + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProfileFixture
{
public:
    explicit ProfileFixture(const std::string& text) { Read(text); }

    IHalberdProfile* Profile() { return m_root->GetProfile(); }
    IHalberdProfile& operator*() { return *Profile(); }

    // The document the profile writes now.
    std::string Text() const
    {
        IDataMan* dm = CreateDataMan();
        CInlineString text;
        try {
            m_root->ExportToDm(dm, DM_NEW_DOCUMENT);
            dm->ExportToStream(text);
        } catch (CWoxException* e) {
            const std::string message = e->Format(false).GetText();
            CWoxException::Delete(e);
            DeleteDataMan(dm);
            throw std::runtime_error(message);
        }
        DeleteDataMan(dm);
        return text.GetText();
    }

    // Writes the profile and reads what was written into a fresh root.
    void Reload() { Read(Text()); }

    // Replaces the first occurrence of a text in the document and reads it again.
    void Edit(const std::string& from, const std::string& to)
    {
        std::string text = Text();
        const size_t at = text.find(from);
        if (at == std::string::npos)
            throw std::runtime_error("not in the profile: " + from);
        Read(text.replace(at, from.size(), to));
    }

private:
    void Read(const std::string& text)
    {
        std::unique_ptr<IProfileRoot> root = CHalberdProfileRoot::Create();
        IDataMan* dm = CreateDataMan();
        if (dm->ImportFromStream(text.c_str(), static_cast<uint32_t>(text.size()), "PlainProfile.XML") != 0) {
            DeleteDataMan(dm);
            throw std::runtime_error("profile text does not parse");
        }
        try {
            root->ImportFromDm(dm, DM_ROOT_HANDLE);
        } catch (CWoxException* e) {
            const std::string message = e->Format(false).GetText();
            CWoxException::Delete(e);
            DeleteDataMan(dm);
            throw std::runtime_error(message);
        }
        DeleteDataMan(dm);
        m_root = std::move(root);
    }

    std::unique_ptr<IProfileRoot> m_root;
};

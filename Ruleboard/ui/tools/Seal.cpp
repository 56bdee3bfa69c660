// ruleboard-seal CONF PLAIN OUT: enciphers the text of PLAIN into the container OUT with the pass
// phrase of the settings file CONF, as the editor writes a profile. Used to stage the demo profile and
// to seal a profile an administrator wrote. A text the editor could not read back whole is refused with
// its cause and nothing is written: an empty one, one holding a NUL, one that does not begin with
// seven-bit characters, one that is not a well-formed XML document, or one whose container would pass
// the size limit of CONF. PLAIN is read, and OUT written, only on a way the editor trusts.
#include "ConfiguredContainer.h"
#include "CryptFile.h"
#include "DmParse.h"
#include "Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

int Refuse(const std::string& why)
{
    std::fprintf(stderr, "ruleboard-seal: %s\n", why.c_str());
    return 1;
}

// Why the text cannot be sealed as it stands, or nothing.
std::string TextRefusal(const std::string& plain, const std::string& text)
{
    if (text.empty())
        return plain + " is empty";
    if (const size_t nul = text.find('\0'); nul != std::string::npos)
        return plain + " holds a NUL byte at offset " + std::to_string(nul) + ": a profile text holds none";
    if (text.starts_with("\xEF\xBB\xBF"))
        return plain + " begins with a UTF-8 byte-order mark: a container's text begins with seven-bit characters";
    for (size_t i = 0; i < text.size() && i < 128; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return plain + " has a character that is not seven-bit at offset " + std::to_string(i) +
                   ": the first 128 bytes of a container's text must be seven-bit";
    }
    dataman::Document document;
    dataman::ParseReport report;
    if (dataman::ParseDocument(text.data(), text.size(), plain.c_str(), document, &report) == nullptr)
        return plain + " is not a well-formed XML document (line " + std::to_string(report.line) + ", column " +
               std::to_string(report.column) + ": " + report.message + ")";
    return std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: ruleboard-seal CONF PLAIN OUT\n");
        return 2;
    }
    const std::string plain = argv[2];
    settings::SetConfigFile(argv[1]);
    container::Keys keys;
    std::string reason;
    if (container::ReadKeys(keys, reason) != 0)
        return Refuse(reason);

    // The text is read the trusted way, as the container is written: a folder or link of another
    // user on the way could otherwise hand root's seal a text of their own.
    std::string text;
    if (const int rc = settings::ReadFileOnTrustedWay(plain.c_str(), text, keys.maxFileSize, nullptr, &reason); rc != 0) {
        if (rc == EFBIG) {
            reason = plain + " is larger than the " + std::to_string(keys.maxFileSize) +
                     " bytes a container file may have";
            if (keys.maxFileNote.empty())
                reason += std::string(" ([Container] MaxFileMiB of ") + argv[1] + ")";
            container::NoteMaxFileSize(keys, reason);
            return Refuse(reason);
        }
        // The reason names the folder or link on the way that failed, where one did.
        const std::string_view prefix = "cannot read it: ";
        std::string_view why = reason;
        if (why.starts_with(prefix))
            why.remove_prefix(prefix.size());
        return Refuse("cannot read " + plain + ": " + (why.empty() ? std::string(std::strerror(rc)) : std::string(why)));
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (reason = TextRefusal(plain, text); !reason.empty())
        return Refuse(reason);

    CryptSaveGuard guard;
    const int rc = container::Save(keys, argv[3], CInlineString(text.c_str()), &guard);
    if (rc == CryptFile::kNotDurable) {
        // The file is written; only a crash before the disk catches up could still undo it.
        std::fprintf(stderr, "ruleboard-seal: warning: %s\n", guard.reason.c_str());
        return 0;
    }
    if (rc != 0)
        return Refuse(guard.reason.empty() ? std::string("cannot write ") + argv[3] : guard.reason);
    return 0;
}

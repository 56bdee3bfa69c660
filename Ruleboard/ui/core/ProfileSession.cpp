#include "ProfileSession.h"

#include "Settings.h"
#include "Trace.h"
#include "WoxException.h"

#include <cerrno>
#include <functional>
#include <optional>
#include <utility>

CProfileSession::CProfileSession(IProfileBackend& backend, std::string programFolder, std::string unknownFolder)
    : m_backend(backend), m_programFolder(std::move(programFolder)), m_unknownFolder(std::move(unknownFolder))
{
}

namespace {

// Nothing, or the message of what the model threw doing the work, traced.
std::optional<std::string> ModelRefusal(const std::function<void()>& work)
{
    try {
        work();
    } catch (CWoxException* e) {
        TraceMessage(e->Format(false));
        std::string message = e->GetMessage().GetText();
        CWoxException::Delete(e);
        return message;
    }
    return std::nullopt;
}

}  // namespace

int CProfileSession::Fail(const std::string& file, std::string reason, int result)
{
    m_failedFile = file;
    m_failure = std::move(reason);
    return result;
}

int CProfileSession::Load()
{
    // Without a program folder nothing is taken from a folder of the same name elsewhere.
    m_helpPath = m_programFolder.empty() ? std::string() : m_programFolder + "/" + kHelpFile;
    if (m_profilePath.empty() && m_programFolder.empty())
        return Fail(kPolicyConfigFile, "it lies beside the program, whose folder cannot be told: " +
                                           (m_unknownFolder.empty() ? std::string("none was given") : m_unknownFolder));
    if (m_profilePath.empty()) {
        // Read whole: a long path is used as it stands, never cut. The file names what the editor opens
        // and overwrites, so it follows the owner rule of ruleboard.conf.
        std::string text;
        std::string reason;
        const std::string ini = m_programFolder + "/" + kPolicyConfigFile;
        if (const int rc = settings::ReadTrustedFile(ini.c_str(), text, 1u << 20, nullptr, &reason); rc != 0)
            return Fail(ini, rc == EPERM ? "it is not used: " + reason : reason);
        std::optional<std::string> path = settings::FindProfileValue(text, "PolicyConfig", "ProfilePath");
        if (!path || path->empty())
            return Fail(ini, "it names no profile ([PolicyConfig] ProfilePath)");
        // A relative path means beside policycfg.ini, wherever the editor was started from.
        m_profilePath = path->front() == '/' ? std::move(*path) : m_programFolder + "/" + *path;
    }

    std::unique_ptr<IProfileDocument> document = m_backend.CreateDocument();
    if (!document)
        return Fail(m_profilePath, "no XML data manager could be made");
    std::unique_ptr<IProfileRoot> root = m_backend.CreateRoot();
    if (!root)
        return Fail(m_profilePath, "no configuration root could be made");
    // The file work, the import into the new root and the freeing of the parsed document (a large
    // profile's takes a noticeable part of a second) all run aside: nothing else holds them.
    CryptLoadReport report;
    int opened = -1;
    std::optional<std::string> refused;
    m_wait->RunAside([&] {
        opened = document->Open(m_profilePath.c_str(), report);
        if (opened == 0)
            refused = ModelRefusal([&] { root->ImportFromDm(document->GetDataMan(), DM_ROOT_HANDLE); });
        document.reset();
        if (opened != 0 || refused)
            root.reset();
    });
    if (opened != 0)
        return Fail(m_profilePath, report.reason);
    if (refused)
        return Fail(m_profilePath, "the profile was refused: " + *refused);
    // The root replaced is freed aside as well, once nothing holds it.
    std::unique_ptr<IProfileRoot> replaced = std::exchange(m_root, std::move(root));
    if (replaced)
        m_wait->RunAside([&] { replaced.reset(); });
    m_stamp = report.stamp;
    m_stampPath = m_profilePath;
    m_lastLoad = std::move(report);
    m_failedFile.clear();
    m_failure.clear();
    return 0;
}

int CProfileSession::Save(bool overwrite)
{
    if (!m_root)
        return Fail(m_profilePath, "no profile is loaded");
    std::unique_ptr<IProfileDocument> document = m_backend.CreateDocument();
    if (!document)
        return Fail(m_profilePath, "no XML data manager could be made");
    // Only the file that was loaded is checked: another path holds no edits of ours to lose.
    CryptSaveGuard guard;
    if (!overwrite && m_stampPath == m_profilePath)
        guard.expected = &m_stamp;
    // The export only reads the root, and nothing changes it during a wait: it runs aside with the write
    // and the freeing of the document written.
    std::optional<std::string> unwritten;
    int result = -1;
    m_wait->RunAside([&] {
        unwritten = ModelRefusal([&] { m_root->ExportToDm(document->GetDataMan(), DM_NEW_DOCUMENT); });
        if (!unwritten)
            result = document->Save(m_profilePath.c_str(), guard);
        document.reset();
    });
    if (unwritten)
        return Fail(m_profilePath, "the profile could not be written: " + *unwritten);
    if (result != 0 && result != kSaveNotDurable)
        return Fail(m_profilePath, guard.reason, result);
    // The file on disk is the one just written, even when a crash could still undo it.
    m_stamp = guard.written;
    m_stampPath = m_profilePath;
    if (result == kSaveNotDurable)
        return Fail(m_profilePath, "the profile was saved: " + guard.reason, result);
    m_failedFile.clear();
    m_failure.clear();
    return 0;
}

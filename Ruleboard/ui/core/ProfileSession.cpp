#include "ProfileSession.h"

#include "Settings.h"
#include "Trace.h"
#include "WoxException.h"

CProfileSession::CProfileSession(IProfileBackend& backend, std::string programFolder)
    : m_backend(backend), m_programFolder(std::move(programFolder))
{
}

int CProfileSession::Load()
{
    m_helpPath = m_programFolder + "/" + kHelpFile;
    if (m_profilePath.empty()) {
        // Read whole: a long path is used as it stands, never cut.
        std::string text;
        const std::string ini = m_programFolder + "/" + kPolicyConfigFile;
        if (settings::ReadTextFile(ini.c_str(), text) != 0)
            return -1;
        std::optional<std::string> path = settings::FindProfileValue(text, "PolicyConfig", "ProfilePath");
        if (!path || path->empty())
            return -1;
        m_profilePath = std::move(*path);
    }

    std::unique_ptr<IProfileDocument> document = m_backend.CreateDocument();
    if (!document)
        return -1;
    std::unique_ptr<IProfileRoot> root = m_backend.CreateRoot();
    if (!root)
        return -1;
    if (document->Open(m_profilePath.c_str()) != 0)
        return -1;
    try {
        root->ImportFromDm(document->GetDataMan(), DM_ROOT_HANDLE);
    } catch (CWoxException* e) {
        TraceMessage(e->Format(false));
        CWoxException::Delete(e);
        return -1;
    }
    m_root = std::move(root);
    return 0;
}

int CProfileSession::Save()
{
    if (!m_root)
        return -1;
    std::unique_ptr<IProfileDocument> document = m_backend.CreateDocument();
    if (!document)
        return -1;
    try {
        m_root->ExportToDm(document->GetDataMan(), DM_NEW_DOCUMENT);
    } catch (CWoxException* e) {
        TraceMessage(e->Format(false));
        CWoxException::Delete(e);
        return -1;
    }
    return document->Save(m_profilePath.c_str());
}

#include "ContainerProfile.h"
#include "CryptFile.h"
#include "ProfileSession.h"
#include "Settings.h"
#include "TempDir.h"
#include "WoxException.h"

#include <gtest/gtest.h>

namespace {

struct Events
{
    std::vector<std::string> opened;
    std::vector<std::string> saved;
    int documents = 0;
    int roots = 0;
};

struct FakeDocument : IProfileDocument
{
    Events& events;
    int openResult;
    int saveResult;
    FakeDocument(Events& e, int open, int save) : events(e), openResult(open), saveResult(save) {}
    int Open(const char* path) override
    {
        events.opened.push_back(path);
        return openResult;
    }
    IDataMan* GetDataMan() override { return nullptr; }
    int Save(const char* path) override
    {
        events.saved.push_back(path);
        return saveResult;
    }
};

struct FakeRoot : IProfileRoot
{
    bool throwOnImport = false;
    bool throwOnExport = false;
    int id = 0;
    void ImportFromDm(IDataMan*, uint32_t handle) override
    {
        EXPECT_EQ(handle, DM_ROOT_HANDLE);
        if (throwOnImport)
            ThrowWoxException("import failed");
    }
    void ExportToDm(IDataMan*, uint32_t parent) const override
    {
        EXPECT_EQ(parent, DM_NEW_DOCUMENT);
        if (throwOnExport)
            ThrowWoxException("export failed");
    }
    IHalberdProfile* GetProfile() override { return nullptr; }
};

struct FakeBackend : IProfileBackend
{
    Events events;
    bool noDocument = false;
    bool noRoot = false;
    int openResult = 0;
    int saveResult = 0;
    bool throwOnImport = false;
    bool throwOnExport = false;
    std::unique_ptr<IProfileDocument> CreateDocument() override
    {
        if (noDocument)
            return nullptr;
        ++events.documents;
        return std::make_unique<FakeDocument>(events, openResult, saveResult);
    }
    std::unique_ptr<IProfileRoot> CreateRoot() override
    {
        if (noRoot)
            return nullptr;
        auto root = std::make_unique<FakeRoot>();
        root->id = ++events.roots;
        root->throwOnImport = throwOnImport;
        root->throwOnExport = throwOnExport;
        return root;
    }
};

int RootId(const CProfileSession& session)
{
    return session.GetRoot() ? static_cast<FakeRoot*>(session.GetRoot())->id : 0;
}

TEST(ProfileSession, PolicyConfigWithoutAPathFailsBeforeAnyFileIsOpened)
{
    const char* const inis[] = {
        nullptr,  // no file
        "[Other]\nProfilePath=/x.dat\n",
        "[PolicyConfig]\nOther=/x.dat\n",
        "[PolicyConfig]\nProfilePath=\n",
    };
    for (const char* ini : inis) {
        TempDir dir;
        if (ini != nullptr)
            dir.Write(kPolicyConfigFile, ini);
        FakeBackend backend;
        CProfileSession session(backend, dir.Path());
        EXPECT_EQ(session.Load(), -1) << (ini ? ini : "(none)");
        EXPECT_EQ(backend.events.documents, 0);
        EXPECT_TRUE(session.GetProfilePath().empty());
        EXPECT_EQ(session.GetHelpPath(), dir.File(kHelpFile));
    }
}

TEST(ProfileSession, PathIsReadOnceAndKeptWholeWhateverItsLength)
{
    TempDir dir;
    const std::string longPath = "/profiles/" + std::string(400, 'p') + ".dat";
    dir.Write(kPolicyConfigFile, "[policyconfig]\nprofilepath = \"" + longPath + "\"\n");
    FakeBackend backend;
    CProfileSession session(backend, dir.Path());
    ASSERT_EQ(session.Load(), 0);
    EXPECT_EQ(session.GetProfilePath(), longPath);
    dir.Write(kPolicyConfigFile, "[PolicyConfig]\nProfilePath=/other.dat\n");
    ASSERT_EQ(session.Load(), 0);
    EXPECT_EQ(backend.events.opened, (std::vector<std::string>{longPath, longPath}));
    EXPECT_EQ(RootId(session), 2);
}

TEST(ProfileSession, FailedLoadKeepsThePreviousRoot)
{
    struct Case
    {
        const char* name;
        void (*arrange)(FakeBackend&);
    };
    const Case cases[] = {
        {"no data manager", [](FakeBackend& b) { b.noDocument = true; }},
        {"no root", [](FakeBackend& b) { b.noRoot = true; }},
        {"container or text refused", [](FakeBackend& b) { b.openResult = -1; }},
        {"import throws", [](FakeBackend& b) { b.throwOnImport = true; }},
    };
    for (const Case& c : cases) {
        FakeBackend backend;
        CProfileSession session(backend, "/nonexistent");
        session.SetProfilePath("/p.dat");
        ASSERT_EQ(session.Load(), 0);
        c.arrange(backend);
        EXPECT_EQ(session.Load(), -1) << c.name;
        EXPECT_EQ(RootId(session), 1) << c.name;
    }
}

TEST(ProfileSession, SaveResults)
{
    FakeBackend backend;
    CProfileSession session(backend, "/nonexistent");
    EXPECT_EQ(session.Save(), -1);  // nothing loaded
    EXPECT_EQ(backend.events.documents, 0);

    session.SetProfilePath("/p.dat");
    ASSERT_EQ(session.Load(), 0);
    EXPECT_EQ(session.Save(), 0);
    EXPECT_EQ(backend.events.saved, std::vector<std::string>{"/p.dat"});
    for (const int code : {2, 3}) {
        backend.saveResult = code;
        EXPECT_EQ(session.Save(), code);
    }
    backend.saveResult = 0;
    static_cast<FakeRoot*>(session.GetRoot())->throwOnExport = true;
    EXPECT_EQ(session.Save(), -1);
    backend.noDocument = true;
    EXPECT_EQ(session.Save(), -1);
}

// The real container and data manager: the text as read is written back, the old file kept as ".bak".
class ContainerProfile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings::SetConfigFile(m_dir.Write("ruleboard.conf", "[Container]\nPassPhrase=abcdefghijklmn\n").c_str());
        m_profile = m_dir.File("profile.dat");
        m_text = ReadWholeFile(RULEBOARD_FIXTURES "/ui/demo-profile.xml");
        ASSERT_FALSE(m_text.empty());
        ASSERT_EQ(CryptFile::Save("abcdefghijklmn", m_profile.c_str(), CInlineString(m_text.c_str())), 0);
        m_dir.Write(kPolicyConfigFile, "[PolicyConfig]\nProfilePath=" + m_profile + "\n");
    }
    void TearDown() override { settings::SetConfigFile(nullptr); }

    TempDir m_dir;
    std::string m_profile;
    std::string m_text;
};

TEST_F(ContainerProfile, OpensAndSavesWithABackup)
{
    CContainerProfileBackend backend;
    CProfileSession session(backend, m_dir.Path());
    ASSERT_EQ(session.Load(), 0);
    ASSERT_EQ(session.Save(), 0);
    CInlineString saved;
    ASSERT_EQ(CryptFile::Load("abcdefghijklmn", m_profile.c_str(), saved), 0);
    EXPECT_EQ(std::string(saved.GetText()) + "\n", m_text);
    EXPECT_TRUE(std::filesystem::exists(m_profile + ".bak"));
}

TEST_F(ContainerProfile, WrongPassPhraseOrNoneRefusesTheFile)
{
    for (const char* conf : {"[Container]\nPassPhrase=zzzzzzzzzzzzzz\n", "[Container]\n"}) {
        settings::SetConfigFile(m_dir.Write("other.conf", conf).c_str());
        CContainerProfileBackend backend;
        CProfileSession session(backend, m_dir.Path());
        EXPECT_EQ(session.Load(), -1) << conf;
    }
}

TEST_F(ContainerProfile, TextThatIsNotXmlIsRefused)
{
    ASSERT_EQ(CryptFile::Save("abcdefghijklmn", m_profile.c_str(), CInlineString("not xml at all")), 0);
    std::filesystem::remove(m_profile + ".bak");
    CContainerProfileBackend backend;
    CProfileSession session(backend, m_dir.Path());
    EXPECT_EQ(session.Load(), -1);
}

}  // namespace

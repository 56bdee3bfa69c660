// Reading the profile file into a configuration root and writing it back. The file side (container
// and data manager) and the model root are behind small interfaces, so the steps and their failures
// are tested with fakes and the model root plugs in without touching them.
#pragma once

#include "CryptFile.h"
#include "IDataMan.h"
#include "InlineString.h"
#include "Services.h"

#include <cstdint>
#include <memory>
#include <string>

class IHalberdProfile;

// One profile document: lives for one load or one save.
class IProfileDocument
{
public:
    virtual ~IProfileDocument() = default;
    // Reads the container at path with the configured pass phrase and parses its text as the
    // document "PlainProfile.XML". 0, or -1 when the container or the text is refused. The report
    // tells which file was read (the backup when the file itself was damaged or missing) and what
    // lay under the name, or why nothing could be used.
    virtual int Open(const char* path, CryptLoadReport& report) = 0;
    // The data manager holding the document.
    virtual IDataMan* GetDataMan() = 0;
    // Serialises the document and writes it as a container at path (an old valid container is
    // kept with ".bak" appended). 0, 2 when serialising failed, 3 when writing failed, kSaveChanged
    // when the guard's file is no longer the one that was read (nothing written), kSaveNotDurable when
    // the file was replaced but may not survive a crash (the guard's written stamp is the new file's).
    virtual int Save(const char* path, CryptSaveGuard& guard) = 0;
};

constexpr int kSaveChanged = 4;
constexpr int kSaveNotDurable = 5;

// The configuration root of the object model, as the load and save steps use it.
class IProfileRoot
{
public:
    virtual ~IProfileRoot() = default;
    // Both throw CWoxException pointers on failure.
    virtual void ImportFromDm(IDataMan* dm, uint32_t handle) = 0;
    virtual void ExportToDm(IDataMan* dm, uint32_t parent) const = 0;
    // The profile the root owns.
    virtual IHalberdProfile* GetProfile() = 0;
};

class IProfileBackend
{
public:
    virtual ~IProfileBackend() = default;
    // nullptr when no data manager can be made.
    virtual std::unique_ptr<IProfileDocument> CreateDocument() = 0;
    // nullptr when no root can be made.
    virtual std::unique_ptr<IProfileRoot> CreateRoot() = 0;
};

// The profile path, the help path and the loaded root of the main window.
class CProfileSession
{
public:
    // programFolder: where policycfg.ini and the help page lie; empty where it cannot be told, and
    // then unknownFolder says why (a load fails saying so, and there is no help page).
    CProfileSession(IProfileBackend& backend, std::string programFolder, std::string unknownFolder = {});
    CProfileSession(const CProfileSession&) = delete;
    CProfileSession& operator=(const CProfileSession&) = delete;

    // Reads the profile into a new root that replaces the loaded one. 0, or -1 with the loaded root
    // (and the profile path, unless it was empty) as they were.
    int Load();
    // Writes the loaded root: 0, -1 (nothing loaded, no document, or the export failed), 2, 3,
    // kSaveChanged when the profile file is no longer the one that was loaded: then nothing is written
    // unless overwrite is set; or kSaveNotDurable when the file was replaced but its folder could not be
    // flushed: the edits are in the file (the next save expects it) and GetFailure says what is unsure.
    int Save(bool overwrite = false);
    // Deletes the loaded root.
    void Drop() { m_root.reset(); }
    // Where the work of a load or save runs (reading, parsing and importing into the new root;
    // exporting the root, serialising and writing): in place unless set.
    void SetWait(IWaitService* wait) { m_wait = wait != nullptr ? wait : &m_inPlace; }

    IProfileRoot* GetRoot() const { return m_root.get(); }
    IHalberdProfile* GetProfile() const { return m_root ? m_root->GetProfile() : nullptr; }
    const std::string& GetProfilePath() const { return m_profilePath; }
    void SetProfilePath(std::string path) { m_profilePath = std::move(path); }
    const std::string& GetHelpPath() const { return m_helpPath; }
    const std::string& GetProgramFolder() const { return m_programFolder; }

    // What the last successful load read: its file, and whether that was the backup.
    const CryptLoadReport& GetLastLoad() const { return m_lastLoad; }
    // The file and the reason of the last failed load or save; never a secret.
    const std::string& GetFailedFile() const { return m_failedFile; }
    const std::string& GetFailure() const { return m_failure; }
    // A failure found after the session loaded, by whoever used what it read.
    void SetFailure(std::string reason) { Fail(m_profilePath, std::move(reason)); }

private:
    IProfileBackend& m_backend;
    CInPlaceWait m_inPlace;
    IWaitService* m_wait = &m_inPlace;
    std::string m_programFolder;
    std::string m_unknownFolder;
    std::string m_profilePath;
    std::string m_helpPath;
    std::unique_ptr<IProfileRoot> m_root;
    CryptLoadReport m_lastLoad;
    // The profile file as loaded or last saved; a save to that path checks it is still so.
    CryptFileStamp m_stamp;
    std::string m_stampPath;
    std::string m_failedFile;
    std::string m_failure;

    int Fail(const std::string& file, std::string reason, int result = -1);
};

constexpr const char* kPolicyConfigFile = "policycfg.ini";
constexpr const char* kHelpFile = "Ruleboard.html";

/*
 * Implements the element factory: each create and delete pair expands from the class lists into
 * calls of QorMake and QorDestroy. The exported C functions make and release loaders and plug-in
 * entries. A process-wide atomic counter follows every loader from its constructor to its
 * destructor. The file also gives the editor's title and its default browse folder.
 */
#include "QorClassLoader.h"

#include "QorClassTable.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Atomic, so concurrent construction and destruction keep the count exact.
std::atomic<int32_t> g_liveLoaders{0};
}  // namespace

CQorClassLoader::CQorClassLoader()
{
    ++g_liveLoaders;
}

CQorClassLoader::~CQorClassLoader()
{
    --g_liveLoaders;
}

#define QOR_DEFINE_PAIR(Name)                   \
    I##Name* CQorClassLoader::Create##Name()    \
    {                                           \
        return QorMake<I##Name>();              \
    }                                           \
    void CQorClassLoader::Delete##Name(I##Name* object) \
    {                                           \
        QorDestroy(object);                     \
    }
// One member pair for each row, in the header's order.
QOR_LOADER_CLASSES(QOR_DEFINE_PAIR)
#undef QOR_DEFINE_PAIR

#define QOR_DEFINE_MODULE_PAIR(Name) \
    I##Name* Create##Name()          \
    {                                \
        return QorMake<I##Name>();   \
    }                                \
    void Delete##Name(I##Name* object) \
    {                                \
        QorDestroy(object);          \
    }
QOR_MODULE_CLASSES(QOR_DEFINE_MODULE_PAIR)
#undef QOR_DEFINE_MODULE_PAIR

IQorClassLoader* QorCreateClassLoader()
{
    // With nothrow, running out of memory gives NULL; no constructor runs then, so the count does
    // not change.
    return new (std::nothrow) CQorClassLoader;
}

void QorDeleteClassLoader(IQorClassLoader* loader)
{
    delete loader;
}

IQORPlugIn* VqCreateQorPlugin()
{
    return QorMake<IQORPlugIn>();
}

void VqDeleteQorPlugin(IQORPlugIn* plugin)
{
    QorDestroy(plugin);
}

int32_t QorLiveClassLoaderCount()
{
    return g_liveLoaders.load();
}

const char* GetAppTitle()
{
    return "Brixo Velmor Ruleboard";
}

// The home folder of the account the editor runs as: $HOME when it names a folder, else the password
// database's entry.
int32_t GetDefaultBrowseFolder(CInlineString* folder)
{
    if (folder == nullptr)
        return 1;
    folder->Empty();
    const char* home = std::getenv("HOME");
    // Only an absolute $HOME is taken; an empty or relative value falls through to the password
    // database.
    if (home != nullptr && home[0] == '/')
    {
        folder->Append(home);
        return 1;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it sets no limit, and the buffer then falls back to 16384 bytes.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, or an entry without a home folder, gives "/".
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        folder->Append(found->pw_dir);
    else
        folder->Append("/");
    // Every path returns 1, the one with a NULL folder included.
    return 1;
}

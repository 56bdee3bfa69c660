#include "Floors.h"

#include "CryptFile.h"
#include "TwofishCipher.h"

#include <libxml/parser.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace bench {

namespace {

[[noreturn]] void Die(const char* what)
{
    std::fprintf(stderr, "bench floor: %s\n", what);
    std::exit(2);
}

// Every part written, across short writes.
void WriteAll(int fd, iovec* parts, int count)
{
    while (count > 0) {
        ssize_t n = ::writev(fd, parts, count);
        if (n < 0)
            Die("write failed");
        while (count > 0 && static_cast<size_t>(n) >= parts->iov_len) {
            n -= static_cast<ssize_t>(parts->iov_len);
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<uint8_t*>(parts->iov_base) + n;
            parts->iov_len -= static_cast<size_t>(n);
        }
    }
}

}  // namespace

FloorTree::FloorTree(FloorTree&& other) noexcept
    : m_bytes(std::move(other.m_bytes)), m_doc(std::exchange(other.m_doc, nullptr))
{
}

FloorTree& FloorTree::operator=(FloorTree&& other) noexcept
{
    if (this != &other) {
        xmlFreeDoc(m_doc);
        m_bytes = std::move(other.m_bytes);
        m_doc = std::exchange(other.m_doc, nullptr);
    }
    return *this;
}

FloorTree::~FloorTree()
{
    xmlFreeDoc(m_doc);
}

// Any open has to read the whole file, decipher it and parse the text into a tree; read(2) into a buffer
// left uninitialised is the cheapest read, and the cipher deciphers every block in one call.
FloorTree OpenFloor(const std::string& path, const char* phrase)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        Die("cannot read a file");
    const auto size = static_cast<size_t>(info.st_size);
    if (size <= CryptFile::kHeaderSize)
        Die("no container to read");
    FloorTree tree;
    tree.m_bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::read(fd, tree.m_bytes.get() + done, size - done);
        if (n <= 0)
            Die("cannot read a file");
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    CTwofishCipher cipher;
    cipher.SetKey(phrase);
    uint8_t* body = tree.m_bytes.get() + CryptFile::kHeaderSize;
    const size_t blocks = (size - CryptFile::kHeaderSize) / CTwofishCipher::kBlockSize * CTwofishCipher::kBlockSize;
    cipher.DecryptBlocks(body, blocks, body);
    const char* text = reinterpret_cast<const char*>(body);
    tree.m_doc = xmlReadMemory(text, static_cast<int>(strnlen(text, blocks)), "PlainProfile.XML", nullptr,
                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS);
    if (tree.m_doc == nullptr)
        Die("the floor cannot parse the profile");
    return tree;
}

// Any save has to serialise the tree, encipher the text, write it beside the file and sync it, keep the
// old file as the backup and put the new one in place. The text is enciphered where libxml2 left it,
// only its last part block copied out to be padded, and a hard link keeps the old file without copying
// a byte of it.
void SaveFloor(const xmlDoc* doc, const std::string& path, const char* phrase)
{
    xmlChar* text = nullptr;
    int length = 0;
    xmlDocDumpMemory(const_cast<xmlDoc*>(doc), &text, &length);
    if (text == nullptr)
        Die("the floor cannot serialise the tree");
    CTwofishCipher cipher;
    cipher.SetKey(phrase);
    const auto size = static_cast<size_t>(length);
    const size_t whole = size / CTwofishCipher::kBlockSize * CTwofishCipher::kBlockSize;
    cipher.EncryptBlocks(text, whole, text);
    // The rest of the text and its closing NUL, in one last block.
    uint8_t last[CTwofishCipher::kBlockSize] = {};
    std::memcpy(last, text + whole, size - whole);
    cipher.EncryptBlocks(last, sizeof last, last);
    CryptFileHeader header{};
    CryptFile::MakeHeader(&header, 1);

    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        Die("cannot write the floor's file");
    iovec parts[] = {{&header, sizeof header}, {text, whole}, {last, sizeof last}};
    WriteAll(fd, parts, 3);
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        Die("cannot finish the floor's file");
    xmlFree(text);
    const std::string backup = path + ".bak";
    ::unlink(backup.c_str());
    if (::link(path.c_str(), backup.c_str()) != 0 && errno != ENOENT)
        Die("cannot keep the floor's backup");
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        Die("cannot replace the floor's file");
    const std::string folder = path.substr(0, path.rfind('/'));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

}  // namespace bench

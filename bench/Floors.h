// The floors the benchmarks measure the editor's paths against: each does only the work no way of
// opening or saving the container can skip, so that a path's ratio to its floor is its own overhead.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <string>

namespace bench {

// A tree the open floor made, with the deciphered text it was parsed from. Released by its owner,
// outside any clock: the editor keeps its model after an open too.
class FloorTree
{
public:
    FloorTree() = default;
    FloorTree(FloorTree&& other) noexcept;
    FloorTree& operator=(FloorTree&& other) noexcept;
    ~FloorTree();

    xmlDoc* Doc() const { return m_doc; }

private:
    friend FloorTree OpenFloor(const std::string& path, const char* phrase);
    std::unique_ptr<uint8_t[]> m_bytes;
    xmlDoc* m_doc = nullptr;
};

// The container read whole with read(2), its body deciphered in place and parsed by libxml2.
FloorTree OpenFloor(const std::string& path, const char* phrase);

// The tree serialised by libxml2, enciphered in place, written beside path and synced, the old file kept
// as the backup by a hard link and the new one renamed into place, the folder synced.
void SaveFloor(const xmlDoc* doc, const std::string& path, const char* phrase);

}  // namespace bench

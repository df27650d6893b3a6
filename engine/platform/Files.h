// Files and folders: whole-file reads, atomic whole-file writes and directory listings.
// Settings, save files, level data and custom-level packages all go through here, so a
// crash in the middle of a write never leaves a half-written file behind.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DirEntry {
    std::string name;  // file name only
    bool isDirectory = false;
    uint64_t size = 0;  // bytes; 0 for folders
};

struct Files {
    // The whole file; false (with the reason in error) when it cannot be read.
    static bool ReadBytes(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr);
    static bool ReadText(const std::string& path, std::string& out, std::string* error = nullptr);

    // Replaces the file in one step: the data goes to a temporary file beside it, is flushed
    // to disk, and is renamed over the old file. Readers see the old file or the new one,
    // never a mix. Missing parent folders are created.
    static bool WriteAtomic(const std::string& path, std::string_view data, std::string* error = nullptr);

    // Entries of a folder sorted by name; false when it cannot be listed.
    static bool List(const std::string& dir, std::vector<DirEntry>& out, std::string* error = nullptr);

    static bool Exists(const std::string& path);
    static bool IsDirectory(const std::string& path);
    static bool CreateDirectories(const std::string& dir, std::string* error = nullptr);
    // Renames a file, replacing the target; false with the reason on failure.
    static bool Move(const std::string& from, const std::string& to, std::string* error = nullptr);
    // Joins two path pieces with one separator.
    static std::string Join(std::string_view a, std::string_view b);
};

}  // namespace engine

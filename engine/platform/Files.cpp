/*
 * Reads, writes, lists and renames files with the standard library, dropping to POSIX calls where
 * a write must reach the disk. ReadText is built on ReadBytes, and WriteAtomic on
 * CreateDirectories, so the inner call's reason reaches the caller. Failures come back as false
 * with the reason in the optional error string; Exists and IsDirectory answer false when the path
 * cannot be checked.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

namespace fs = std::filesystem;

namespace {
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}
// Has to run before another call overwrites errno.
std::string Errno() { return std::strerror(errno); }

// Writes everything, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // Interrupted before anything was written: p and left still hold, so the same write is
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part: with 10 bytes left and 4 written, p moves on by 4 and the
        // next round offers the other 6.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool Files::ReadBytes(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
    std::error_code ec;
    // Opening a folder for reading can succeed on POSIX systems and fail only at the read, so it
    // is caught here with a clear reason.
    if (fs::is_directory(path, ec)) {
        SetError(error, "it is a folder");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, Errno());
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) {
        SetError(error, "its size cannot be read");
        return false;
    }
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    // An empty file skips the read and succeeds with out empty.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        SetError(error, "the read stopped early");
        out.clear();
        return false;
    }
    return true;
}

bool Files::ReadText(const std::string& path, std::string& out, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadBytes(path, bytes, error)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool Files::WriteAtomic(const std::string& path, std::string_view data, std::string* error) {
    fs::path target(path);
    fs::path dir = target.parent_path();
    if (!dir.empty() && !CreateDirectories(dir.string(), error)) return false;

    std::string tmpl = path + ".tmp.XXXXXX";
    // mkstemp replaces the X's in place, so it needs a writable, zero-terminated copy of the
    // template.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        SetError(error, "cannot create a temporary file: " + Errno());
        return false;
    }
    std::string tmp(name.data());
    ::fchmod(fd, 0644);
    // The data is flushed before the rename; otherwise a crash could leave the new name pointing
    // at missing or partial contents.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    std::string reason = ok ? "" : Errno();
    // close can report a late write error. It counts only when nothing failed earlier, so the
    // first reason is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = Errno();
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        reason = Errno();
    }
    // On failure the target has not been replaced; only the temporary file has to go.
    if (!ok) {
        ::unlink(tmp.c_str());
        SetError(error, reason);
        return false;
    }
    // The rename itself lives in the folder; flush it too so it survives a power cut.
    std::string dirName = dir.empty() ? "." : dir.string();
    int dfd = ::open(dirName.c_str(), O_RDONLY | O_DIRECTORY);
    // The new file is already in place by now, so a folder that cannot be opened does not make the
    // write fail.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool Files::List(const std::string& dir, std::vector<DirEntry>& out, std::string* error) {
    out.clear();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        SetError(error, ec.message());
        return false;
    }
    for (const auto& e : it) {
        DirEntry d;
        d.name = e.path().filename().string();
        // Errors are kept per entry: one whose size cannot be read, such as a dangling link, is
        // still listed, with size 0.
        std::error_code sec;
        d.isDirectory = e.is_directory(sec);
        if (!d.isDirectory) {
            auto size = e.file_size(sec);
            d.size = sec ? 0 : size;
        }
        out.push_back(std::move(d));
    }
    // Names compare by character value, not by language, so "Zed" comes before "abc".
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool Files::CreateDirectories(const std::string& dir, std::string* error) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    fs::create_directories(dir, ec);
    if (ec) {
        SetError(error, "cannot create the folder " + dir + ": " + ec.message());
        return false;
    }
    return true;
}

bool Files::Move(const std::string& from, const std::string& to, std::string* error) {
    // rename cannot cross filesystems; such a move fails with the reason, and no copy is tried.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        SetError(error, Errno());
        return false;
    }
    return true;
}

std::string Files::Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
    if (out.back() != '/') out += '/';
    // Leading slashes of b are dropped, so b lands under a even when it looks absolute: "data/"
    // and "/maps" give "data/maps".
    size_t skip = 0;
    while (skip < b.size() && b[skip] == '/') ++skip;
    out += b.substr(skip);
    return out;
}

}  // namespace engine

/*
 * Connects to a Unix stream socket and exchanges bytes without blocking once connected. fd_ is the
 * whole state: Connect sets it on success, and a failed Send or a hang-up seen by ReadAvailable
 * closes it and puts it back to -1, after which a new Connect is needed.
 */
#include "engine/platform/LocalSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace engine {

bool LocalSocket::Connect(const std::string& path) {
    Close();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // A path as long as sun_path would leave no room for the terminating zero copied below.
    if (path.empty() || path.size() >= sizeof(addr.sun_path)) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A local connect either reaches a listener or is refused at once; no waiting here.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    fd_ = fd;
    return true;
}

bool LocalSocket::Send(const std::string& bytes) {
    if (fd_ < 0) return false;
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a vanished peer an ordinary error; without it SIGPIPE would by
        // default end the process.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A full send buffer (EAGAIN) lands here too, and is not retried.
        if (n <= 0) {
            // A half-sent frame would garble every later one: the connection goes.
            Close();
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string LocalSocket::ReadAvailable() {
    std::string out;
    char buffer[4096];
    while (fd_ >= 0) {
        ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (n > 0) {
            out.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Closing sets fd_ to -1, which ends the loop; bytes received before the hang-up are still
        // returned.
        Close();  // hung up, or broken
    }
    return out;
}

int CurrentProcessId() { return static_cast<int>(::getpid()); }

void LocalSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace engine

// The client end of a local (Unix domain) stream socket, for talking to desktop programs that
// listen in the user's runtime folder. It never holds up a frame: a connect to a path where
// nothing listens fails at once, sends that the peer cannot take are dropped, and reads return
// only what has already arrived.
#pragma once
#include <string>

namespace engine {

class LocalSocket {
public:
    LocalSocket() = default;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;
    ~LocalSocket() { Close(); }

    // False when the path is too long, or nothing listens there.
    bool Connect(const std::string& path);
    bool connected() const { return fd_ >= 0; }
    // False (and closed) when the peer has gone or cannot take the bytes now.
    bool Send(const std::string& bytes);
    // What has arrived so far; closes when the peer has hung up.
    std::string ReadAvailable();
    void Close();

private:
    int fd_ = -1;
};

// This process's id, which local peers ask for to tell one program from another.
int CurrentProcessId();

}  // namespace engine

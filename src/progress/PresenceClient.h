// The rich-presence client: speaks the desktop chat client's local IPC (length-framed JSON
// over a socket in the user's runtime folder, a handshake with the application id first) and
// sets or clears one activity. DiscordController owns one; where no client listens every call
// does nothing, and a client that starts later is found by the next send.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/platform/LocalSocket.h"

namespace game {

// The activity record as the presence client shows it; empty texts and zero times are left out.
struct DiscordActivity {
    std::string State, Details;
    int64_t TimestampsStart = 0, TimestampsEnd = 0;
    std::string LargeImage, LargeText, SmallImage, SmallText;
    bool Instance = false;
};

class PresenceClient {
public:
    explicit PresenceClient(std::string clientId) : clientId_(std::move(clientId)) {}

    void UpdateActivity(const DiscordActivity& activity);
    void ClearActivity();
    // Reads and drops what the client sent back (replies, pings are answered).
    void RunCallbacks();
    bool connected() const { return socket_.connected(); }

    // Where the client listens: discord-ipc-0..9 under $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
    static std::vector<std::string> SocketPaths();
    // One frame: opcode and length as little-endian 32-bit words, then the JSON text.
    static std::string Frame(uint32_t opcode, const std::string& json);
    static std::string ActivityJson(const DiscordActivity& activity);

private:
    bool EnsureConnected();
    void SendCommand(const std::string& activityJson);

    std::string clientId_;
    engine::LocalSocket socket_;
    std::string pending_;  // bytes of a reply frame not yet complete
    int nonce_ = 0;
};

}  // namespace game

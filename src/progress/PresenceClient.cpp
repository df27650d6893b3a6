/*
 * Publishes the game's activity to Discord over a local socket. An activity becomes JSON, the JSON
 * is framed, and the frame goes out on a connection opened on demand; if none can be made, the
 * command is dropped. RunCallbacks reads the replies, answers pings and handles a close, so it
 * needs calling regularly.
 */
#include "progress/PresenceClient.h"
#include <cstdlib>

namespace game {

namespace {
enum Opcode : uint32_t { kHandshake = 0, kFrame = 1, kClose = 2, kPing = 3, kPong = 4 };
constexpr int kSocketSlots = 10;       // the client takes the first free of these names
constexpr size_t kMaxReplyBytes = 1 << 16;  // a reply longer than this is not one we asked for

std::string Quote(const std::string& s) {
    static const char* kHex = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// The value must already be JSON, so callers quote strings first. An object longer than its
// opening brace has a member and needs a comma.
void AddText(std::string& json, const char* key, const std::string& value) {
    if (value.empty()) return;
    if (json.size() > 1) json += ",";
    json += Quote(key) + ":" + value;
}

// Lowest byte first, whatever the machine's own order: bytes 1, 2, 0, 0 give 513. The caller makes
// sure four bytes are there.
uint32_t ReadWord(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}
}  // namespace

std::vector<std::string> PresenceClient::SocketPaths() {
    std::string dir = "/tmp";
    for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"})
        if (const char* v = std::getenv(var); v && *v) {
            dir = v;
            break;
        }
    std::vector<std::string> paths;
    for (int i = 0; i < kSocketSlots; ++i) paths.push_back(dir + "/discord-ipc-" + std::to_string(i));
    return paths;
}

// Opcode, body length, then body: "{}" sent as kFrame starts 1 0 0 0 2 0 0 0.
std::string PresenceClient::Frame(uint32_t opcode, const std::string& json) {
    std::string out;
    auto word = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    word(opcode);
    word(static_cast<uint32_t>(json.size()));
    return out + json;
}

std::string PresenceClient::ActivityJson(const DiscordActivity& a) {
    std::string assets = "{";
    AddText(assets, "large_image", a.LargeImage.empty() ? "" : Quote(a.LargeImage));
    AddText(assets, "large_text", a.LargeText.empty() ? "" : Quote(a.LargeText));
    AddText(assets, "small_image", a.SmallImage.empty() ? "" : Quote(a.SmallImage));
    AddText(assets, "small_text", a.SmallText.empty() ? "" : Quote(a.SmallText));
    assets += "}";
    std::string times = "{";
    AddText(times, "start", a.TimestampsStart ? std::to_string(a.TimestampsStart) : "");
    AddText(times, "end", a.TimestampsEnd ? std::to_string(a.TimestampsEnd) : "");
    times += "}";
    std::string json = "{";
    AddText(json, "state", a.State.empty() ? "" : Quote(a.State));
    AddText(json, "details", a.Details.empty() ? "" : Quote(a.Details));
    // A size of 2 is a bare "{}", which is left out.
    AddText(json, "timestamps", times.size() > 2 ? times : "");
    AddText(json, "assets", assets.size() > 2 ? assets : "");
    AddText(json, "instance", a.Instance ? "true" : "false");
    return json + "}";
}

bool PresenceClient::EnsureConnected() {
    if (socket_.connected()) return true;
    // Half a message from an old connection would shift the framing of the new one.
    pending_.clear();
    for (const std::string& path : SocketPaths()) {
        if (!socket_.Connect(path)) continue;
        // Success means the handshake was sent, not answered; a failed send moves on to the next
        // path.
        if (socket_.Send(Frame(kHandshake, "{\"v\":1,\"client_id\":" + Quote(clientId_) + "}"))) return true;
    }
    return false;
}

void PresenceClient::SendCommand(const std::string& activityJson) {
    if (!EnsureConnected()) return;
    std::string json = "{\"cmd\":\"SET_ACTIVITY\",\"args\":{\"pid\":" + std::to_string(engine::CurrentProcessId()) +
                       ",\"activity\":" + activityJson + "},\"nonce\":\"" + std::to_string(++nonce_) + "\"}";
    socket_.Send(Frame(kFrame, json));
}

void PresenceClient::UpdateActivity(const DiscordActivity& activity) { SendCommand(ActivityJson(activity)); }

// A null activity takes the current one down.
void PresenceClient::ClearActivity() { SendCommand("null"); }

void PresenceClient::RunCallbacks() {
    if (!socket_.connected()) return;
    pending_ += socket_.ReadAvailable();
    while (pending_.size() >= 8) {
        uint32_t opcode = ReadWord(pending_, 0), length = ReadWord(pending_, 4);
        // Checked before waiting for the body, so a bad length cannot keep the buffer growing.
        if (length > kMaxReplyBytes) {
            socket_.Close();
            pending_.clear();
            return;
        }
        // A partial message stays for a later call: length 20 with 23 bytes held is short of 28.
        if (pending_.size() < 8 + length) break;
        std::string body = pending_.substr(8, length);
        pending_.erase(0, 8 + length);
        if (opcode == kPing) socket_.Send(Frame(kPong, body));
        else if (opcode == kClose) socket_.Close();
    }
}

}  // namespace game

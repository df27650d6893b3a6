// Brings the messages of the libraries under the game (SDL, and the ALSA sound library SDL
// loads) into the game's log, so that they land in the log file instead of on the player's
// terminal. The game executable calls it once at start, before SDL starts.
#pragma once

namespace engine {

void RouteSystemLogs();

}  // namespace engine

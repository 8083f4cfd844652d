// Must not build: a game reaching the lobby.
#include "account/LobbyScreen.h"

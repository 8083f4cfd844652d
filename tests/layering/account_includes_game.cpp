// Must not build: account code reaching into a game folder.
#include "games/number_wheel/NumberWheelGame.h"

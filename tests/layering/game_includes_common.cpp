// Builds: a game sees the common game library and the layers below it.
#include "games/common/GameModule.h"
#include "platform/Scheduler.h"

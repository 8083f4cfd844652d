// Must not build: a game reaching the application object.
#include "app/Application.h"

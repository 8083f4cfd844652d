#include "audio/AudioLog.h"

// Defines the logging category that the sound backend writes to.
Q_LOGGING_CATEGORY(lcAudio, "arcade.audio")

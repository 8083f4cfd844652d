#pragma once

#include <QString>

// The folder holding the cue recordings: the one the build generated, or else a "sounds"
// folder next to the executable, where an installed client carries them.
QString soundAssetFolder();

#pragma once

#include <functional>

class Application;

// The whole client as the executable runs it: the Qt application, the installation's
// settings, the production services and the event loop. `started` sees the application
// once it has started (the benchmark drives the real client through it).
int runClient(int argc, char *argv[], const std::function<void(Application &)> &started = {});

#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

// Runs the event loop until `done` holds or `bound` has passed, and says whether it held.
// The bound only stops a test that would otherwise wait for ever on a real device.
template<class Done> bool spinUntil(Done done, std::chrono::milliseconds bound = std::chrono::seconds(15))
{
    // `done` may keep state, so it is asked once per turn and its last answer is kept.
    bool held = done();
    if (held)
        return true;
    const QDeadlineTimer deadline(bound);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        held = done();
        if (held || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return held;
}

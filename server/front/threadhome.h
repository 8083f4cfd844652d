#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace arcade::server {

// Deletes `object` on `thread`, whose event loop runs it, while the caller waits, then stops that
// thread: nothing the caller still holds can reach the object half gone, and what was posted to it
// before runs first.
inline void deleteOnItsThread(QObject *object, QThread &thread)
{
    QMetaObject::invokeMethod(
        object, [object] { delete object; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

} // namespace arcade::server

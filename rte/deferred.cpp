/*
 * Posts the callable to the application object as a queued event, so the caller does not wait for
 * it.
 */
#include "rte/deferred.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace varnik::rte {

void PostDeferredCall(std::function<void()> call) {
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

} // namespace varnik::rte

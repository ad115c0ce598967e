#pragma once
#include <functional>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// Runs `act` on the next modal window of type W once it is shown, from the event loop of the
// modal window that is about to start. A window that never comes fails the test and closes
// whatever modal window is up, so nothing hangs.
template <class W>
void whenShown(std::function<void(W&)> act, int timeoutMs = 10000)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(poll, &QTimer::timeout, [poll, act, deadline] {
        auto* w = dynamic_cast<W*>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(*w);
        } else if (deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the expected window was never shown";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
        }
    });
    poll->start();
}

#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

// Runs the event loop until `condition` holds or `ms` have passed; the result says which.
// GoogleTest does not see the failures of QTest's QTRY_ macros, so suites wait with this.
namespace wxtest {

inline bool attendre(const std::function<bool()> &condition, int ms = 5000)
{
    QDeadlineTimer fin(ms);
    while (!condition()) {
        if (fin.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace wxtest

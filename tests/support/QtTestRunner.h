// Runs several Qt Test objects in one program, for test executables that group the
// tests of one window or subsystem. Returns the exit code: 0 when all passed.
#pragma once

#include <QObject>
#include <QTest>

#include <initializer_list>

namespace yax::test {

inline int RunQtTests(int argc, char** argv, std::initializer_list<QObject*> tests)
{
    int failed = 0;
    for (QObject* test : tests)
        failed += QTest::qExec(test, argc, argv);
    return failed ? 1 : 0;
}

} // namespace yax::test

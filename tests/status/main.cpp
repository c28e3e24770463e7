// The strips' tests on Qt's offscreen platform.
#include "tests/status/ChatFieldTest.h"
#include "tests/status/StatusLineTest.h"
#include "tests/status/StripsTest.h"
#include "tests/status/ToolbarTest.h"

#include <QApplication>
#include <QTest>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    {
        yax::test::StatusLineTest t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        yax::test::ToolbarTest t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        yax::test::ChatFieldTest t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        yax::test::StripsTest t;
        failed += QTest::qExec(&t, argc, argv);
    }
    return failed ? 1 : 0;
}

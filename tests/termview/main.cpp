// The terminal window's tests on Qt's offscreen platform.
#include "tests/termview/KeysTest.h"
#include "tests/termview/LayoutTest.h"
#include "tests/termview/MarkTest.h"
#include "tests/termview/PaintTest.h"

#include <QApplication>
#include <QTest>

#include <initializer_list>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    yax::test::LayoutTest layout;
    yax::test::PaintTest paint;
    yax::test::KeysTest keys;
    yax::test::MarkTest mark;
    int failed = 0;
    for (QObject* test : std::initializer_list<QObject*>{&layout, &paint, &keys, &mark})
        failed += QTest::qExec(test, argc, argv);
    return failed ? 1 : 0;
}

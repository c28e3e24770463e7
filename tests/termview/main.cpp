// The terminal window's tests on Qt's offscreen platform.
#include "tests/termview/KeysTest.h"
#include "tests/termview/LayoutTest.h"
#include "tests/termview/MarkTest.h"
#include "tests/termview/PaintTest.h"
#include "tests/support/QtTestRunner.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The QApplication is built before any test object so that widgets created by the tests have
    // an application to belong to.
    QApplication app(argc, argv);
    yax::test::LayoutTest layout;
    yax::test::PaintTest paint;
    yax::test::KeysTest keys;
    yax::test::MarkTest mark;
    // The runner gets the command-line arguments and the four test objects, in this order.
    return yax::test::RunQtTests(argc, argv, {&layout, &paint, &keys, &mark});
}

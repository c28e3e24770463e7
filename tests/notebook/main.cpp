// The notebook tests on Qt's offscreen platform.
#include "tests/notebook/CellSizesTest.h"
#include "tests/notebook/NotebookPagesTest.h"
#include "tests/notebook/NotebookRunTest.h"

#include <QApplication>
#include <QTest>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    {
        yax::test::CellSizesTest t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        yax::test::NotebookPagesTest t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        yax::test::NotebookRunTest t;
        failed += QTest::qExec(&t, argc, argv);
    }
    return failed ? 1 : 0;
}

// The notebook tests on Qt's offscreen platform.
#include "tests/notebook/CellSizesTest.h"
#include "tests/notebook/EntryTextTest.h"
#include "tests/notebook/NotebookPagesTest.h"
#include "tests/notebook/NotebookRunTest.h"
#include "tests/support/QtTestRunner.h"

#include <QApplication>

// A QApplication has to exist before any widget is made; the four test objects are then handed to
// RunQtTests, which runs them with the command-line arguments.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    yax::test::CellSizesTest cellSizes;
    yax::test::EntryTextTest entryTexts;
    yax::test::NotebookPagesTest pages;
    yax::test::NotebookRunTest run;
    return yax::test::RunQtTests(argc, argv, {&cellSizes, &entryTexts, &pages, &run});
}

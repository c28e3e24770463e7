// The strips' tests on Qt's offscreen platform.
#include "tests/status/ChatFieldTest.h"
#include "tests/status/StatusLineTest.h"
#include "tests/status/StripsTest.h"
#include "tests/status/ToolbarTest.h"
#include "tests/support/QtTestRunner.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    yax::test::StatusLineTest statusLine;
    yax::test::ToolbarTest toolbar;
    yax::test::ChatFieldTest chat;
    yax::test::StripsTest strips;
    return yax::test::RunQtTests(argc, argv, {&statusLine, &toolbar, &chat, &strips});
}

// The terminal window in a main window of its own on Qt's offscreen platform, over the
// program's terminal on a real line (the port driver on a pseudo-terminal), with a
// recording desktop for the clipboard, popups and posted commands.
#pragma once

#include "app/Startup.h"
#include "gui/terminal/TerminalView.h"
#include "tests/keyboard/TerminalLine.h"
#include "tests/support/ScriptedDesktop.h"

#include <QMainWindow>
#include <QTest>

#include <memory>

namespace yax::test {

struct ViewRig {
    ScriptedDesktop Desktop;
    TerminalLine Line;
    QMainWindow Window;
    gui::TerminalView* View = nullptr;
    bool Shown = false;  // exposed and active

    explicit ViewRig(int rows = 24, int columns = 80, int codePage = 437) : Line(rows, columns)
    {
        Startup.CodePage = codePage;
        View = new gui::TerminalView;
        Window.setCentralWidget(View);
        Window.show();
        Window.activateWindow();
        View->setFocus();
        Shown = QTest::qWaitForWindowExposed(&Window) && QTest::qWaitForWindowActive(&Window);
        // As at a start without a saved window position: the whole screen shows.
        View->LayoutFrame(9999, 9999);
        for (int i = 0; i < 200 && View->size() != QSize(View->CurrentLayout().Width, View->CurrentLayout().Height); ++i)
            QTest::qWait(5);
        // The click that activates the window only does that; this one, on a blank cell,
        // stands for it.
        QTest::mouseClick(View, Qt::LeftButton, {}, QPoint(View->width() - 20, View->height() - 20));
    }

    // The host sends bytes; they are received, drawn and painted.
    void HostSends(const std::string& bytes)
    {
        Line.HostSends(bytes);
        View->PaintChanges();
        QCoreApplication::processEvents();
    }

    // The top-left pixel of a cell in the drawn screen.
    QPoint CellOrigin(int row, int col) const
    {
        return {col * View->Cell().Width, row * View->Cell().Height};
    }
};

} // namespace yax::test

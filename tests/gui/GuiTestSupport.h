// Helpers of the GUI tests: answering a modal dialog from inside its own event loop, and
// a desktop with its main window installed for the core.
#pragma once

#include "app/Desktop.h"
#include "app/Commands.h"
#include "gui/MainWindow.h"
#include "gui/QtDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace yax::test {

// Once a modal dialog is up, calls answer with it (from inside the dialog's loop).
inline void WhenModal(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// Clicks the button with the object name in the modal dialog once it is up.
inline void ClickWhenModal(const QString& buttonName)
{
    WhenModal([buttonName](QWidget* modal) {
        auto* button = modal->findChild<QAbstractButton*>(buttonName);
        QVERIFY2(button, qPrintable("no button " + buttonName));
        button->click();
    });
}

// A shown and active main window on an installed Qt desktop.
struct DesktopFixture {
    gui::QtDesktop Desktop;
    std::unique_ptr<gui::MainWindow> Window;

    explicit DesktopFixture(std::function<bool(int)> available = [](int) { return true; })
    {
        InstallDesktop(&Desktop);
        Window = std::make_unique<gui::MainWindow>(std::move(available));
        Desktop.AttachMainWindow(Window.get());
        Window->resize(640, 400);
        Window->show();
        Window->activateWindow();
        Window->Client()->setFocus();
    }
    ~DesktopFixture()
    {
        Window.reset();
        InstallDesktop(nullptr);
    }
    bool Active() { return QTest::qWaitForWindowActive(Window.get()); }
};

} // namespace yax::test

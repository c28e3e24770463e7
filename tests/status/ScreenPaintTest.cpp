// The status line on a real X server (an Xvfb of the test's own): the clock and the
// timer button put their pictures straight onto windows of their own, and what the
// server shows there is what plain Qt controls with the same texts look like. On a
// 16-bit screen, whose pixels are laid out otherwise, they paint through the backing
// store instead and still show the same.
//   usage: test_status_x11 DEPTH [Qt Test options]
#include "app/Platform.h"
#include "gui/status/StatusLine.h"
#include "options/Options.h"
#include "phone/timer/ConnTimer.h"
#include "phone/timer/TimerText.h"
#include "serial/Port.h"
#include "tests/support/ScriptedDesktop.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace yax::test {

namespace {

int screenDepth = 24;

xcb_connection_t* Connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// What the X server shows in the control's window, as Format_RGB32.
QImage OnScreen(const QWidget* control)
{
    const QSize size = control->size() * control->devicePixelRatioF();
    xcb_connection_t* c = Connection();
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(control->winId()), 0, 0,
                      static_cast<uint16_t>(size.width()), static_cast<uint16_t>(size.height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    const int length = xcb_get_image_data_length(reply);
    const QImage::Format format = reply->depth == 16 ? QImage::Format_RGB16 : QImage::Format_RGB32;
    const QImage shown = QImage(xcb_get_image_data(reply), size.width(), size.height(), length / size.height(), format)
                             .convertToFormat(QImage::Format_RGB32);
    std::free(reply);
    return shown;
}

// The picture as a screen of this depth holds it.
QImage AtScreenDepth(const QImage& picture)
{
    const QImage rgb32 = picture.convertToFormat(QImage::Format_RGB32);
    return screenDepth == 16 ? rgb32.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32)
                             : rgb32;
}

// Equal pictures; on a 16-bit screen the backing store blends text edges at that depth,
// so each colour may differ by a little there.
bool Alike(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return false;
    const int tolerance = screenDepth == 16 ? 24 : 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                return false;
        }
    }
    return true;
}

// Where the X server has the control's window, in the container's window.
QPoint WindowPlace(const QWidget* control, const QWidget* container)
{
    xcb_connection_t* c = Connection();
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        c,
        xcb_translate_coordinates(c, static_cast<xcb_window_t>(control->winId()),
                                  static_cast<xcb_window_t>(container->winId()), 0, 0),
        nullptr);
    if (!reply)
        return {-1, -1};
    const QPoint place(reply->dst_x, reply->dst_y);
    std::free(reply);
    return place;
}

bool Mapped(const QWidget* control)
{
    xcb_connection_t* c = Connection();
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(control->winId())), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

} // namespace

class ScreenPaintTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_desktop = std::make_unique<ScriptedDesktop>();
        OptionsReset(Opt);
        PortStatus = 0;
        ConnectionTimer = ConnTimer{};
        Opt.TimerDisplay = 3; // the timer button shows the time of day
        m_window = std::make_unique<QWidget>();
        m_window->resize(1200, 200);
        m_line = new gui::StatusLine(m_window.get());
        m_line->ShowStrip(true);
        m_line->setGeometry(0, 150, 1200, m_line->StripHeight());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_time = m_line->findChild<QLabel*>("20681");
        m_timer = m_line->findChild<QPushButton*>("8109");
        QVERIFY(m_time && m_timer);
    }

    void cleanup()
    {
        m_window.reset();
        m_desktop.reset();
    }

    void ticksShowOnTheServerAsPlainControlsLook()
    {
        // Only a screen whose pixels are laid out like Qt's pictures takes them
        // directly.
        QTRY_COMPARE(m_time->testAttribute(Qt::WA_PaintOnScreen), screenDepth == 24);
        QTRY_COMPARE(m_timer->testAttribute(Qt::WA_PaintOnScreen), screenDepth == 24);
        auto* plainLabel = new QLabel(m_line);
        plainLabel->setGeometry(m_time->geometry());
        plainLabel->setAlignment(m_time->alignment());
        plainLabel->hide();
        auto* plainButton = new QPushButton(m_line);
        plainButton->setGeometry(m_timer->geometry());
        plainButton->setFocusPolicy(Qt::NoFocus);
        plainButton->hide();

        const char* const times[] = {"14:07:03", "14:07:04", "14:08:00", "19:59:59", "20:00:00", "00:00:00"};
        for (const char* time : times) {
            Clock.TimeText = time;
            Clock.Hour = std::atoi(time);
            Clock.Minute = std::atoi(time + 3);
            Clock.Second = std::atoi(time + 6);
            m_line->Update(false);
            plainLabel->setText(m_time->text());
            plainButton->setText(m_timer->text());
            const QList<std::pair<QWidget*, QWidget*>> pairs = {{m_time, plainLabel}, {m_timer, plainButton}};
            for (const auto& [own, plain] : pairs) {
                own->hide();
                plain->show();
                const QImage expected = AtScreenDepth(m_line->grab(own->geometry()).toImage());
                plain->hide();
                own->show();
                QTRY_VERIFY2(Alike(OnScreen(own), expected), qPrintable(own->objectName() + QLatin1Char(' ') + time));
            }
        }
    }

    void windowsFollowTheLine()
    {
        // The line moves inside its window and is hidden and shown again: the clock's
        // own window goes along, and shows the time again afterwards.
        Clock.TimeText = "09:30:00";
        m_line->Update(false);
        QTRY_VERIFY(Mapped(m_time));
        const qreal ratio = m_time->devicePixelRatioF();
        QTRY_COMPARE(WindowPlace(m_time, m_window.get()), m_time->mapTo(m_window.get(), QPoint()) * ratio);

        m_line->move(0, 40);
        QTRY_COMPARE(WindowPlace(m_time, m_window.get()), m_time->mapTo(m_window.get(), QPoint()) * ratio);
        m_line->hide();
        QTRY_VERIFY(!Mapped(m_time));
        Clock.TimeText = "09:30:01";
        m_line->Update(false);
        m_line->show();
        QTRY_VERIFY(Mapped(m_time));
        QCOMPARE(m_time->text(), QStringLiteral("09:30:01"));
        QTRY_VERIFY(Alike(OnScreen(m_time), AtScreenDepth(m_time->grab().toImage())));
    }

private:
    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<QWidget> m_window;
    gui::StatusLine* m_line = nullptr;
    QLabel* m_time = nullptr;
    QPushButton* m_timer = nullptr;
};

} // namespace yax::test

namespace {

pid_t xServer = 0;

void StopXServer()
{
    if (xServer > 0) {
        kill(xServer, SIGTERM);
        waitpid(xServer, nullptr, 0);
        xServer = 0;
    }
}

// Starts Xvfb on a free display with a screen of the given depth and points DISPLAY at
// it. False when no X server could be started.
bool StartXServer(int depth)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const std::string screen = "800x600x" + std::to_string(depth);
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Xvfb writes the display it chose to descriptor 3.
        dup2(pipeFds[1], 3);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr);
        _exit(127);
    }
    xServer = pid;
    close(pipeFds[1]);
    std::string display;
    pollfd waitFor{pipeFds[0], POLLIN, 0};
    while (display.empty() || display.back() != '\n') {
        if (poll(&waitFor, 1, 20000) <= 0)
            break;
        char c;
        const ssize_t n = read(pipeFds[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        display += c;
    }
    close(pipeFds[0]);
    if (display.empty() || display.back() != '\n') {
        StopXServer();
        return false;
    }
    display.pop_back();
    setenv("DISPLAY", (":" + display).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "16") != 0 && std::strcmp(argv[1], "24") != 0)) {
        std::fprintf(stderr, "usage: %s 16|24 [Qt Test options]\n", argv[0]);
        return 2;
    }
    yax::test::screenDepth = std::atoi(argv[1]);
    if (!StartXServer(yax::test::screenDepth)) {
        std::fprintf(stderr, "no X server could be started (Xvfb, from scripts/deps.sh)\n");
        return 77;
    }
    int result = 0;
    {
        int qtArgc = argc - 1;
        argv[1] = argv[0];
        QApplication app(qtArgc, argv + 1);
        yax::test::ScreenPaintTest test;
        result = QTest::qExec(&test, qtArgc, argv + 1);
    }
    StopXServer();
    return result;
}

#include "ScreenPaintTest.moc"

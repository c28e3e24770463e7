// tap_gif: the GIF viewer tap. Without arguments it waits for downloads on its tap
// socket; with a file it shows that file first; with --dump FILE it prints what it
// would show, without a window; with --record FILE it takes the tap socket without a
// window and writes down the events it gets until it is ended.
#include "taps/gif/GifDump.h"
#include "taps/gif/TapRecorder.h"
#include "taps/gif/TapSocketEvents.h"
#include "taps/gif/TapStream.h"
#include "taps/gif/ui/GifViewer.h"
#include "taps/gif/ui/ViewerProfile.h"
#include "gui/TerminationSignals.h"

#include <QApplication>
#include <QMessageBox>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

namespace {

constexpr const char* kUsage = "usage: tap_gif [FILE.GIF]\n       tap_gif --dump FILE\n       tap_gif --record FILE\n";

yax::gif::TapSocketEvents* recording = nullptr;

void StopRecording(int)
{
    // Stop() only writes to a pipe, which a signal handler may do.
    if (recording)
        recording->Stop();
}

int Record(const char* path)
{
    yax::gif::TapSocketEvents queue;
    std::string error;
    if (!queue.Listen(error)) {
        std::cerr << "tap_gif: " << error << '\n';
        return 1;
    }
    recording = &queue;
    struct sigaction action = {};
    action.sa_handler = StopRecording;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &action, nullptr);
    std::cout << "recording on " << queue.Socket().Path << std::endl;
    const int status = yax::gif::RecordEvents(queue, path, std::cerr);
    recording = nullptr;
    return status;
}

void ErrorBox(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("YAX-View: Error"), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace yax::gif;
    if (argc >= 2 && std::strcmp(argv[1], "--dump") == 0) {
        if (argc != 3) {
            std::cerr << kUsage;
            return 2;
        }
        return DumpFile(argv[2], std::cout, std::cerr);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--record") == 0) {
        if (argc != 3) {
            std::cerr << kUsage;
            return 2;
        }
        return Record(argv[2]);
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-' && argv[1][1] != 0)) {
        std::cerr << kUsage;
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tap_gif"));
    // Ended by the session or Ctrl+C: the socket is removed and the modes kept as on close.
    yax::gui::TerminationSignals termination([] { QApplication::quit(); });

    EventChain events;
    std::unique_ptr<GifFileEvents> picture;
    if (argc == 2) {
        std::ifstream in(argv[1], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            ErrorBox(QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(std::strerror(errno))));
            return 1;
        }
        picture = std::make_unique<GifFileEvents>(argv[1], std::move(bytes));
        events.Add(*picture);
    }
    TapSocketEvents queue;
    std::string error;
    if (queue.Listen(error)) {
        events.Add(queue);
    } else if (!picture) {
        ErrorBox(QStringLiteral("No tap queue: %1").arg(QString::fromStdString(error)));
        return 1;
    }

    const ui::ViewerModes modes = ui::ReadViewerModes({kPmPalette, kRefreshNormal});
    ui::GifViewer viewer(events, [&queue] { queue.Stop(); }, modes.Palette, modes.Refresh);
    viewer.Start();
    const int status = app.exec();
    viewer.Stop();
    if (!ui::WriteViewerModes({viewer.State().PaletteMode, viewer.State().RefreshMode}))
        std::cerr << "tap_gif: the profile could not be written\n";
    return viewer.Window().EndedByError() ? 1 : status;
}

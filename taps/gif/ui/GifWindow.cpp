// The viewer's window procedure.
#include "taps/gif/ui/GifWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace yax::gif::ui {

// The client area: paints the bitmap or black, and reports its size for the title.
class GifClient : public QWidget {
public:
    explicit GifClient(GifWindow& window) : QWidget(&window), m_window(window)
    {
        // The paint covers every pixel: no background erase.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QImage image;
        {
            std::lock_guard<std::mutex> lock(m_window.m_bitmap.Lock());
            const GifBitmap& b = m_window.m_bitmap;
            if (b.Present() && b.PaddedWidth() > 0 && b.Height() > 0) {
                image = QImage(static_cast<int>(b.PaddedWidth()), static_cast<int>(b.Height()), QImage::Format_Indexed8);
                // Every index has a colour; those beyond the table are black.
                QList<QRgb> table(256, qRgb(0, 0, 0));
                const BitmapColour* colours = b.Colours();
                for (unsigned i = 0; i < b.Entries() && i < 256; ++i)
                    table[static_cast<int>(i)] = qRgb(colours[i].Red, colours[i].Green, colours[i].Blue);
                image.setColorTable(table);
                for (unsigned r = 0; r < b.Height(); ++r)
                    std::memcpy(image.scanLine(static_cast<int>(r)), b.Row(b.Height() - 1 - r), b.PaddedWidth());
            }
        }
        if (image.isNull())
            painter.fillRect(rect(), Qt::black);
        else
            painter.drawImage(rect(), image);
    }

    void resizeEvent(QResizeEvent*) override { m_window.ClientResized(size()); }

private:
    GifWindow& m_window;
};

namespace {

// The About item's picture: a small framed "GIF".
QPixmap AboutPicture()
{
    QPixmap pixmap(96, 32);
    pixmap.fill(QColor(0, 0, 96));
    QPainter p(&pixmap);
    p.setPen(Qt::yellow);
    p.drawRect(0, 0, 95, 31);
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("YAX-View"));
    return pixmap;
}

} // namespace

GifWindow::GifWindow(GifBitmap& bitmap, GifViewState& state, std::function<uint32_t()> terminal)
    : m_bitmap(bitmap), m_state(state), m_terminal(std::move(terminal))
{
    m_client = new GifClient(*this);
    m_client->setObjectName(QStringLiteral("GifWin"));
    setCentralWidget(m_client);
    setWindowIcon(QIcon(AboutPicture()));
    QScreen* screen = QGuiApplication::primaryScreen();
    // A palette of its own only means something on a display that has one.
    m_truePaletteAvailable = screen && screen->depth() <= 8;
    if (!m_truePaletteAvailable && m_state.PaletteMode == kTruePalette)
        m_state.PaletteMode = kPmPalette;
    BuildMenus();
    m_boxes = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok);
        box.exec();
    };
    connect(&m_timer, &QTimer::timeout, this, &GifWindow::CheckTerminal);
    m_timer.start(250);
}

GifWindow::~GifWindow() = default;

QWidget* GifWindow::Client() const { return m_client; }

QAction* GifWindow::Action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void GifWindow::BuildMenus()
{
    struct Item {
        int Id;
        const char* Text;
        Qt::Key Key;
    };
    auto add = [this](QMenu* menu, QActionGroup* group, const Item& item) {
        QAction* action = menu->addAction(QString::fromUtf8(item.Text));
        // Alt with the letter, in either case, with or without Shift.
        action->setShortcuts({QKeySequence(Qt::ALT | item.Key), QKeySequence(Qt::ALT | Qt::SHIFT | item.Key)});
        action->setCheckable(true);
        group->addAction(action);
        const int id = item.Id;
        connect(action, &QAction::triggered, this, [this, id] { Command(id); });
        m_actions[id] = action;
    };
    QMenu* colour = menuBar()->addMenu(QStringLiteral("&Color"));
    auto* colours = new QActionGroup(this);
    add(colour, colours, {kTruePalette, "&True Palette", Qt::Key_T});
    add(colour, colours, {kPmPalette, "&PM Palette", Qt::Key_P});
    add(colour, colours, {kMonoPalette, "&Mono Palette", Qt::Key_M});
    QMenu* refresh = menuBar()->addMenu(QStringLiteral("&Refresh"));
    auto* rates = new QActionGroup(this);
    add(refresh, rates, {kRefreshFast, "&Fast", Qt::Key_F});
    add(refresh, rates, {kRefreshNormal, "&Normal", Qt::Key_N});
    add(refresh, rates, {kRefreshSlow, "&Slow", Qt::Key_S});
    QMenu* about = menuBar()->addMenu(QStringLiteral("&About"));
    QAction* picture = about->addAction(QIcon(AboutPicture()), QStringLiteral("YAX-View GIF viewer"));
    m_actions[262] = picture;

    m_actions[kTruePalette]->setEnabled(m_truePaletteAvailable);
    if (QAction* a = Action(m_state.PaletteMode))
        a->setChecked(true);
    if (QAction* a = Action(m_state.RefreshMode))
        a->setChecked(true);
}

void GifWindow::ShowWindowSized(unsigned width, unsigned height, const QString& title, bool minimized)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    while ((width + 50 > unsigned(area.width()) || height + 50 > unsigned(area.height())) && (width > 1 || height > 1)) {
        width /= 2;
        height /= 2;
    }
    setWindowTitle(title);
    // Restored first: restoring a minimized window brings back its old size.
    if (!minimized && isMinimized())
        showNormal();
    const int menuHeight = menuBar()->sizeHint().height();
    resize(static_cast<int>(width), static_cast<int>(height) + menuHeight);
    move(area.left() + 5, area.top() + 4);
    if (minimized) {
        showMinimized();
    } else {
        showNormal();
        raise();
        activateWindow();
    }
    ClientResized(m_client->size());
}

bool GifWindow::PicturePresent() const
{
    std::lock_guard<std::mutex> lock(m_bitmap.Lock());
    return m_bitmap.Present();
}

void GifWindow::PictureBuilt(const QString& title, unsigned width, unsigned height)
{
    m_pictureTitle = title;
    m_pictureWidth = width;
    m_pictureHeight = height;
    ShowWindowSized(width, height, title, false);
    m_client->update();
}

void GifWindow::Repaint() { m_client->update(); }

void GifWindow::FileDone(int errors)
{
    m_client->update();
    if (errors > 0)
        ShowBox(QMessageBox::Warning, QStringLiteral("YAX-View: Warning"),
                QStringLiteral("%1 errors in gif-file").arg(errors));
}

void GifWindow::Fatal(const QString& text)
{
    m_endedByError = true;
    ShowBox(QMessageBox::Critical, QStringLiteral("YAX-View: Error"), text);
    close();
}

void GifWindow::ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    if (m_boxes)
        m_boxes(icon, title, text);
}

void GifWindow::ClientResized(QSize size)
{
    if (m_pictureTitle.isEmpty() || !PicturePresent())
        return;
    const unsigned picture = m_pictureWidth + m_pictureHeight;
    const long long percent = picture ? (long long)(size.width() + size.height()) * 100 / picture : 100;
    setWindowTitle(QStringLiteral("%1 (%2%)").arg(m_pictureTitle).arg(percent));
}

bool GifWindow::ProcessGone(uint32_t pid)
{
    if (pid == 0 || pid > uint32_t(INT32_MAX))
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void GifWindow::CheckTerminal()
{
    if (PicturePresent() && ProcessGone(m_terminal()))
        close();
}

void GifWindow::SetCheck(int oldId, int newId)
{
    if (QAction* a = Action(oldId))
        a->setChecked(false);
    if (QAction* a = Action(newId))
        a->setChecked(true);
}

void GifWindow::RemoveTruePalette()
{
    // Drawing does not depend on a palette of the display here; the title and the
    // picture are shown afresh.
    ClientResized(m_client->size());
    m_client->update();
}

void GifWindow::Command(int id)
{
    const int old = m_state.PaletteMode;
    switch (id) {
    case kTruePalette:
    case kPmPalette:
    case kMonoPalette: {
        if (id == old || (id == kTruePalette && !m_truePaletteAvailable)) {
            SetCheck(id, old);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_bitmap.Lock());
            if (old == kMonoPalette)
                m_bitmap.RestoreColours();
            if (id == kMonoPalette)
                m_bitmap.ToGrey();
            m_state.PaletteMode = id;
        }
        if (old == kTruePalette)
            RemoveTruePalette();
        SetCheck(old, id);
        m_client->update();
        return;
    }
    case kRefreshFast:
    case kRefreshNormal:
    case kRefreshSlow:
        SetCheck(m_state.RefreshMode, id);
        m_state.RefreshMode = id;
        // The next row repaints at once.
        m_state.EventsConsumed = 99;
        return;
    case 263:
        close();
        return;
    default:
        return;
    }
}

void GifWindow::closeEvent(QCloseEvent* event)
{
    m_timer.stop();
    if (m_state.PaletteMode == kTruePalette)
        RemoveTruePalette();
    event->accept();
}

} // namespace yax::gif::ui

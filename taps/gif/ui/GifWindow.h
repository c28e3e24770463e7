// The viewer's window: the picture drawn stretched over the client area, the Color,
// Refresh and About menus with their Alt accelerators, the title with the zoom, the
// error and warning boxes, and the quarter-second check that ends the viewer when the
// terminal program is gone while a picture is shown.
#pragma once

#include "taps/gif/GifBitmap.h"
#include "taps/gif/GifDecoder.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <map>

class QAction;

namespace yax::gif::ui {

class GifClient;

class GifWindow : public QMainWindow {
    Q_OBJECT
public:
    // terminal() names the terminal program (its process id), 0 when none is known.
    GifWindow(GifBitmap& bitmap, GifViewState& state, std::function<uint32_t()> terminal);
    ~GifWindow() override;

    // Message boxes go through here, so tests can answer them.
    using BoxFunction = std::function<void(QMessageBox::Icon, const QString& title, const QString& text)>;
    void SetBoxFunction(BoxFunction boxes) { m_boxes = std::move(boxes); }

    // Shows the window with a client of width x height (halved together until it fits
    // the screen with 50 pixels to spare), at the top left of the screen.
    void ShowWindowSized(unsigned width, unsigned height, const QString& title, bool minimized);

    // From the decoder: a new picture, rows to show, a file done, an error that ends it.
    void PictureBuilt(const QString& title, unsigned width, unsigned height);
    void Repaint();
    void FileDone(int errors);
    void Fatal(const QString& text);

    // A menu or accelerator command by its id.
    void Command(int id);
    QAction* Action(int id) const;
    bool TruePaletteAvailable() const { return m_truePaletteAvailable; }
    QWidget* Client() const;
    QString PictureTitle() const { return m_pictureTitle; }
    // Whether an error ended the viewer.
    bool EndedByError() const { return m_endedByError; }

    // Whether the process with this id is gone.
    static bool ProcessGone(uint32_t pid);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class GifClient;
    void BuildMenus();
    void ClientResized(QSize size);
    void CheckTerminal();
    void RemoveTruePalette();
    bool PicturePresent() const;
    void SetCheck(int oldId, int newId);
    void ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text);

    GifBitmap& m_bitmap;
    GifViewState& m_state;
    std::function<uint32_t()> m_terminal;
    GifClient* m_client = nullptr;
    std::map<int, QAction*> m_actions;
    QTimer m_timer;
    BoxFunction m_boxes;
    bool m_truePaletteAvailable = false;
    bool m_endedByError = false;
    QString m_pictureTitle;
    unsigned m_pictureWidth = 0;
    unsigned m_pictureHeight = 0;
};

} // namespace yax::gif::ui

// The status line (dialog 20043) below the terminal: from left to right the line
// settings (8101), the protocol (8104), the emulation (8105) and the timer (8109) as
// buttons that open their settings pages, four LEDs (20600-20603), the logfile button
// (8016: checked while the log is open, half-checked while it is suspended) and the
// clock's date and time (20680, 20681). Every control has a fixed place; a control that
// does not fit the width is hidden, never clipped, so a narrowing line loses its
// controls from the right.
#pragma once

#include "gui/status/StripWidget.h"

#include <QPixmap>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;

namespace yax::gui {

class StatusLine : public StripWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent);

    int StripHeight() const override;

    // StatusUpdate: the LED bits the status line owns, the LEDs, then every text that
    // changed since it was last set; full forgets the texts set before.
    void Update(bool full);
    // LedsUpdate: redraws the LEDs whose bit (0-3) changed since the last drawing, or
    // all of them with full. The LEDs of alsoLit show lit whatever the status word says
    // (they were lit since the last drawing).
    void UpdateLeds(bool full, uint32_t alsoLit = 0);

    // Where a click on the free background sends the keyboard focus (the terminal).
    void SetFocusReturn(QWidget* widget) { m_focusReturn = widget; }

    // Whether a script is running (LED 2); the script interpreter answers it.
    static void SetScriptRunningQuery(std::function<bool()> query);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum Text { LineText, ProtocolText, EmulationText, TimerText, LogText, DateText, TimeText, TextCount };
    struct Control {
        int Id;
        QWidget* Widget;
        int Text;   // its slot of the text cache
    };

    void AddButton(int id, int text, const QString& widest);
    void AddLog();
    void AddLabel(int id, int text, const QString& widest);
    void Place(QWidget* widget, int width);
    bool Fits(const QWidget* widget) const;
    void SetText(int slot, const std::string& text);
    void Forward(int cmd);

    std::vector<Control> m_controls;
    std::array<QLabel*, 4> m_leds{};
    std::array<QPixmap, 6> m_images;
    bool m_imagesLoaded = false;
    uint32_t m_drawn = 0;
    std::array<std::string, TextCount> m_cache;
    std::array<bool, TextCount> m_cached{};
    int m_x = 4;
    // Where the time label sits when the date fits beside it.
    int m_timeX = 0;
    QWidget* m_focusReturn = nullptr;
};

} // namespace yax::gui

// The "File Transfer" window (dialog 20032) of a protocol transfer: the file's name
// (20680), size (20681), bytes transmitted (20682), time (20683) and speed (20684), the
// five lines of the "Messages/Errors" group (20690-20694), a 0-50 slider (20685)
// labelled every 10 %, and OK (hidden until the end), Cancel and Help. It stays open
// without holding the rest of the program (modeless), centred over the main window.
// Cancel asks the running transfer to stop; Close and Escape do the same, and end the
// closing phase of a transfer that was stopped.
#pragma once

#include "transfer/TransferProgress.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QEventLoop;
class QLabel;
class QPushButton;
class QSlider;

namespace yax::gui {

class TransferDialog : public QDialog {
    Q_OBJECT
public:
    explicit TransferDialog(QWidget* owner);

    QLabel* Field(int id) const;
    QSlider* Slider() const { return m_slider; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The closing phase: OK shown with the focus, Cancel disabled, until OK, a Close
    // of a stopped transfer, or ms milliseconds.
    void WaitForEnd(int ms);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CloseRequested();
    std::array<QLabel*, 5> m_fields{};
    std::array<QLabel*, kMessageLineCount> m_lines{};
    QSlider* m_slider = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QEventLoop* m_ending = nullptr;
};

// The transfer's window for the core: one dialog per transfer, over owner.
class TransferDialogWindow : public TransferWindow {
public:
    explicit TransferDialogWindow(QWidget* owner) : m_owner(owner) {}
    ~TransferDialogWindow() override;

    void Open(const std::string& title) override;
    void SetText(int id, const std::string& text) override;
    void SetSlider(int position) override;
    void WaitForEnd(int ms) override;
    void Close() override;

    TransferDialog* Dialog() const { return m_dialog; }

private:
    QPointer<QWidget> m_owner;
    QPointer<TransferDialog> m_dialog;
};

} // namespace yax::gui

// The ASCII upload's window (dialog 20033 "Transfer Ascii File"): the file's name
// (20681), its size (20682) and the bytes sent so far (20683), with Cancel and Help.
// It stays open without holding the rest of the program (modeless), centred over the
// main window; Cancel and closing it ask the upload to stop.
#pragma once

#include "transfer/paced/AsciiUpload.h"

#include <QDialog>
#include <QPointer>

class QLabel;

namespace yax::gui {

class AsciiUploadDialog : public QDialog {
    Q_OBJECT
public:
    explicit AsciiUploadDialog(QWidget* owner);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    friend class AsciiUploadDialogWindow;
    QLabel* m_name;
    QLabel* m_size;
    QLabel* m_sent;
};

// The upload's window for the core: opens the dialog over owner for each upload.
class AsciiUploadDialogWindow : public AsciiUploadWindow {
public:
    explicit AsciiUploadDialogWindow(QWidget* owner) : m_owner(owner) {}
    ~AsciiUploadDialogWindow() override;

    void Open(const std::string& name, long size) override;
    void ShowSent(long sent) override;
    void Close() override;

    AsciiUploadDialog* Dialog() const { return m_dialog; }

private:
    QPointer<QWidget> m_owner;
    QPointer<AsciiUploadDialog> m_dialog;
};

} // namespace yax::gui

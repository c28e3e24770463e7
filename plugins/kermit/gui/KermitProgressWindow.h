// The progress window of a Kermit transfer (dialog 101 "Kermit V1.00"): file name,
// size, bytes so far, mode and the last event, and Cancel. Modeless, owned by the
// host's frame window; the host's message pump keeps it alive during the transfer.
#pragma once

#include "plugins/PipAbi.h"
#include "plugins/kermit/KermitProgress.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace yax::kermit {

class KermitProgressWindow : public QDialog, public KermitProgress {
    Q_OBJECT
public:
    KermitProgressWindow(PipHost& host, QWidget* owner);

    void Reset() override;
    void ShowFile(const std::string& path) override;
    void ShowSize(int64_t size) override;
    void ShowCount(int64_t bytes, int64_t size) override;
    void ShowMode(const std::string& mode) override;
    void ShowInfo(const std::string& info) override;
    bool Cancelled() override { return m_cancelled; }

    // Lets the user read the outcome for a second, pumping the host's messages.
    void Linger();

private:
    void CancelPressed();

    PipHost& m_host;
    QLabel* m_file;
    QLabel* m_size;
    QLabel* m_count;
    QLabel* m_mode;
    QLabel* m_info;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};

} // namespace yax::kermit

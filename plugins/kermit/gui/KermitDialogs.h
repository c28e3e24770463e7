// The Kermit plug-in's modal dialogs: options (201 "Kermit Options"), server mode
// (300 "Kermit Server Mode") and the name of a file to get (400 "Download file").
#pragma once

#include "plugins/PipAbi.h"
#include "plugins/kermit/KermitSettings.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace yax::kermit {

class KermitOptionsDialog : public QDialog {
    Q_OBJECT
public:
    KermitOptionsDialog(const KermitSettings& settings, QWidget* owner);
    // The fields read as decimal numbers (a field that is not a number reads 0, which
    // the settings' bounds then replace by the default).
    KermitSettings Entered() const;

private:
    QLineEdit* m_fields[8];
    QCheckBox* m_eightBit;
    QCheckBox* m_autoDownload;
    KermitSettings m_settings;
};

class KermitServerDialog : public QDialog {
    Q_OBJECT
public:
    // Each action gets the dialog; Finish and Disconnect return true when the server
    // acknowledged, which closes the dialog.
    struct Actions {
        std::function<void(QWidget*)> Get;
        std::function<void(QWidget*)> Send;
        std::function<bool()> Finish;
        std::function<bool()> Disconnect;
    };
    KermitServerDialog(Actions actions, QWidget* owner);

private:
    void Run(const std::function<void()>& action);

    Actions m_actions;
    QPushButton* m_buttons[4];
};

// Dialog 400: the name of the file to ask the server for; empty when cancelled.
QString AskDownloadName(QWidget* owner);

} // namespace yax::kermit

// The help window "Help for YAX": the help panels are HTML pages named after their panel
// ids (1000.html, 10700.html, ...) with index.html as the contents, shown in a browser
// with Contents, Back and Forward buttons.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace yax::gui {

// The help folder: envDir ($YAXHELPDIR) when set, else exeDir/../share/yax/help, else
// sourceDir (a development build); the first that holds index.html. Empty when none.
QString FindHelpDirectory(const QString& envDir, const QString& exeDir, const QString& sourceDir);
// The same for this program.
QString HelpDirectory();

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& directory);

    // Shows the panel; a panel without a page shows a short note instead.
    void ShowPanel(int id);
    void ShowContents();
    void ShowUsingHelp();
    QTextBrowser* Browser() const { return m_browser; }

private:
    void Present();

    QString m_directory;
    QTextBrowser* m_browser;
};

} // namespace yax::gui

// The help window and where its pages are found.
#include "gui/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWindow>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace yax::gui {

namespace {

bool HoldsHelp(const QString& dir)
{
    return !dir.isEmpty() && QFileInfo::exists(dir + QStringLiteral("/index.html"));
}

const char* const kUsingHelp =
    "<h1>Using help</h1>"
    "<p>The help window shows one panel at a time. Underlined words lead to other panels; "
    "<b>Back</b> and <b>Forward</b> walk through the panels you have seen, and "
    "<b>Contents</b> returns to the list of all topics.</p>"
    "<p>The <b>Help</b> menu of the main window opens the panels of general interest. "
    "Press <b>F1</b> while a menu is open to read about the commands of that menu. "
    "<b>Product Information</b> has a Help button of its own.</p>"
    "<p>The window stays open beside the terminal; close it when you no longer need it.</p>";

} // namespace

QString FindHelpDirectory(const QString& envDir, const QString& exeDir, const QString& sourceDir)
{
    const QString candidates[] = {
        envDir,
        exeDir.isEmpty() ? QString() : QDir::cleanPath(exeDir + QStringLiteral("/../share/yax/help")),
        sourceDir,
    };
    for (const QString& dir : candidates)
        if (HoldsHelp(dir))
            return dir;
    return {};
}

QString HelpDirectory()
{
    return FindHelpDirectory(qEnvironmentVariable("YAXHELPDIR"), QCoreApplication::applicationDirPath(),
                             QStringLiteral(YAX_SOURCE_HELP_DIR));
}

HelpWindow::HelpWindow(const QString& directory)
    : m_directory(directory), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help for YAX"));
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser->setSearchPaths({directory});
    m_browser->setOpenExternalLinks(true);

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton(tr("&Contents"), this);
    auto* back = new QPushButton(tr("&Back"), this);
    auto* forward = new QPushButton(tr("&Forward"), this);
    back->setEnabled(false);
    forward->setEnabled(false);
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    connect(contents, &QPushButton::clicked, this, &HelpWindow::ShowContents);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    resize(640, 520);
}

void HelpWindow::ShowPanel(int id)
{
    QString page = m_directory + QStringLiteral("/%1.html").arg(id);
    if (QFileInfo::exists(page))
        m_browser->setSource(QUrl::fromLocalFile(page));
    else
        m_browser->setHtml(tr("<p>There is no help panel %1 yet. See the <a href=\"index.html\">contents</a>.</p>")
                               .arg(id));
    Present();
}

void HelpWindow::ShowContents()
{
    m_browser->setSource(QUrl::fromLocalFile(m_directory + QStringLiteral("/index.html")));
    Present();
}

void HelpWindow::ShowUsingHelp()
{
    m_browser->setHtml(QString::fromUtf8(kUsingHelp));
    Present();
}

void HelpWindow::Present()
{
    // Asked for from a modal dialog (its Help button, F1 in the notebook), the help
    // window belongs to that dialog while it is open: a window of the dialog's own is
    // not blocked by it, and the window manager keeps it above the dialog.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this && modal->windowHandle()) {
        winId();
        QWindow* own = windowHandle();
        if (own && own->transientParent() != modal->windowHandle()) {
            own->setTransientParent(modal->windowHandle());
            // A window already open was blocked when the dialog opened; showing it
            // again has its state looked at anew.
            if (isVisible())
                hide();
        }
    }
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace yax::gui

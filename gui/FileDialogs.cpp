// The file dialogs.
#include "gui/FileDialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace yax::gui {

namespace {

// The multiple-selection dialog: a typed pattern without a folder chooses every
// matching file at once.
class MultiFileDialog : public QFileDialog {
public:
    MultiFileDialog(QWidget* parent, const QString& title)
        : QFileDialog(parent, title)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        // Qt's dialog refuses OK for a name that is no existing file; a pattern is
        // answered here instead.
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
                if (IsNamePattern(text) && !text.contains(QLatin1Char('/')))
                    if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                        if (QPushButton* open = box->button(QDialogButtonBox::Open))
                            open->setEnabled(true);
            });
        }
    }

    QStringList Chosen() const { return m_patternChoice.isEmpty() ? selectedFiles() : m_patternChoice; }

    void accept() override
    {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QString typed = edit ? edit->text().trimmed() : QString();
        if (IsNamePattern(typed) && !typed.contains(QLatin1Char('/'))) {
            QDir dir = directory();
            const QStringList names = dir.entryList({typed}, QDir::Files | QDir::Readable, QDir::Name);
            if (names.isEmpty()) {
                // Nothing matches: show the (empty) filtered list and stay open.
                setNameFilter(typed);
                return;
            }
            m_patternChoice.clear();
            for (const QString& name : names)
                m_patternChoice << dir.absoluteFilePath(name);
            done(QDialog::Accepted);
            return;
        }
        m_patternChoice.clear();
        QFileDialog::accept();
    }

private:
    QStringList m_patternChoice;
};

void Prepare(QFileDialog& dialog, const QString& start)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    DialogStart s = SplitDialogStart(start);
    dialog.setDirectory(s.Directory);
    if (!s.Filter.isEmpty())
        dialog.setNameFilter(s.Filter);
    if (!s.File.isEmpty())
        dialog.selectFile(s.File);
}

} // namespace

bool IsNamePattern(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) || name.contains(QLatin1Char('['));
}

DialogStart SplitDialogStart(const QString& start)
{
    DialogStart s;
    QFileInfo info(start);
    if (start.endsWith(QLatin1Char('/')) || info.isDir()) {
        s.Directory = QDir::cleanPath(start);
        return s;
    }
    s.Directory = info.absolutePath();
    QString last = info.fileName();
    if (IsNamePattern(last)) {
        if (last != QLatin1String("*"))
            s.Filter = last;
    } else {
        s.File = last;
    }
    return s;
}

std::optional<QString> RunFileDialog(QWidget* parent, const QString& title, const QString& start, bool saveAs)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(saveAs ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saveAs ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    Prepare(dialog, start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QStringList> RunMultiFileDialog(QWidget* parent, const QString& title, const QString& start)
{
    MultiFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    Prepare(dialog, start);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList chosen = dialog.Chosen();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace yax::gui

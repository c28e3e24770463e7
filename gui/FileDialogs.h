// The file dialogs: open, save-as and open-many, all Qt's own dialog so that they look
// and behave the same on every desktop. The start name is an absolute path whose last
// part may be a pattern ("*", "*.zip"); the pattern becomes the name filter.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace yax::gui {

struct DialogStart {
    QString Directory;  // the folder shown first
    QString Filter;     // a name pattern, empty for every file
    QString File;       // a name proposed in the entry field
};

// Splits an absolute start name into folder, pattern and proposed name.
DialogStart SplitDialogStart(const QString& start);
// Whether a name is a pattern rather than a file name.
bool IsNamePattern(const QString& name);

std::optional<QString> RunFileDialog(QWidget* parent, const QString& title, const QString& start, bool saveAs);

// With multiple selection. OK with a typed pattern that names no folder ("*.zip")
// chooses every file of the shown folder that matches it.
std::optional<QStringList> RunMultiFileDialog(QWidget* parent, const QString& title, const QString& start);

} // namespace yax::gui

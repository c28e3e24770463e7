// Builds bound dialogs by their resource id and runs them modally over the main frame.
// Each dialog registers a function that builds its content: the controls with their
// numbers as objectNames and the push buttons that end it.
#pragma once

#include "options/binding/BoundDialogProc.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

namespace yax::gui {

using DialogBuilder = std::function<QWidget*()>;

class QtBoundDialogHost : public BoundDialogHost {
public:
    explicit QtBoundDialogHost(QWidget* owner) : m_owner(owner) {}

    void Register(int dialogId, DialogBuilder build) { m_builders[dialogId] = std::move(build); }
    // A dialog without a builder is not shown: the result is 0, as for Cancel.
    int RunModal(int dialogId) override;

private:
    QPointer<QWidget> m_owner;
    std::map<int, DialogBuilder> m_builders;
};

} // namespace yax::gui

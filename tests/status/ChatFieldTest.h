// The chat field: its history store, Enter sending through the paced sender over a
// pseudo-terminal, Up and Down, and the keys that close it.
#pragma once

#include "gui/status/ChatField.h"
#include "terminal/MemoryClient.h"
#include "terminal/ReceiveDispatch.h"
#include "terminal/Terminal.h"
#include "tests/serial/PtyPeer.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <QObject>

#include <memory>

namespace yax::test {

class ChatFieldTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void historyBrowsesBackAndForth();
    void historyDropsTheOldestLinesWhenFull();
    void historyKeepsNoEmptyLines();
    void enterSendsTheTextAndACarriageReturn();
    void upAndDownBringBackTheLinesSent();
    void textIsSentInTheScreensCodePage();
    void closingKeys_data();
    void closingKeys();
    void entryIsLaidOutInTheMiddle();

private:
    void Type(const QString& text);

    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<PtyPeer> m_peer;
    std::unique_ptr<TempDir> m_lockDir;
    std::unique_ptr<gui::ChatField> m_chat;
    // The program's terminal, whose line-end memory the sender shares.
    MemoryClient m_client;
    std::unique_ptr<Terminal> m_term;
    std::unique_ptr<ReceiveDispatch> m_receive;
};

} // namespace yax::test

// Entry texts: paths and the password in UTF-8 (what the file system and the password
// prompt use), texts for the line in the screen's code page, older Latin-1 texts shown.
#include "tests/notebook/EntryTextTest.h"

#include "gui/notebook/QtDialogControls.h"

#include <QTest>

namespace yax::test {

void EntryTextTest::storedSoThatTheyMeanTheSameWhenUsed_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    const QString umlauts = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e");  // "Grüße"
    QTest::newRow("download path") << 20915 << QString::fromUtf8("/home/j\xC3\xB6rg/dl")
                                   << QByteArray("/home/j\xC3\xB6rg/dl");
    QTest::newRow("editor program") << 20920 << QString::fromUtf8("/opt/\xC3\xA9" "diteur")
                                    << QByteArray("/opt/\xC3\xA9" "diteur");
    QTest::newRow("password as the prompt returns it") << 20913 << umlauts
                                                       << QByteArray(umlauts.toStdString().c_str());
    QTest::newRow("macro in code page 437") << 20944 << umlauts << QByteArray("Gr\x81\xE1" "e");
    QTest::newRow("modem init in code page 437") << 20907 << QString::fromUtf8("AT\xC3\xA4") << QByteArray("AT\x84");
    QTest::newRow("plain text") << 20912 << QString("Y_&m_&d.LOG") << QByteArray("Y_&m_&d.LOG");
}

void EntryTextTest::storedSoThatTheyMeanTheSameWhenUsed()
{
    QFETCH(int, id);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    const std::string bytes = gui::EntryFromQt(id, typed, 259);
    QCOMPARE(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), stored);
    QCOMPARE(gui::EntryToQt(id, bytes), typed);
}

void EntryTextTest::aCutNeverSplitsACharacter()
{
    // Three two-byte characters in five bytes: two of them fit.
    const QString three = QString::fromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9");
    QCOMPARE(QByteArray(gui::EntryFromQt(20915, three, 5).c_str()), QByteArray("\xC3\xA9\xC3\xA9"));
    // A path an older version stored in Latin-1 is shown, not lost.
    QCOMPARE(gui::EntryToQt(20915, "/home/j\xF6rg"), QString::fromUtf8("/home/j\xC3\xB6rg"));
}

} // namespace yax::test

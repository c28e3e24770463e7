// How texts typed into the notebook's entries are stored.
#pragma once

#include <QObject>

namespace yax::test {

class EntryTextTest : public QObject {
    Q_OBJECT
private slots:
    void storedSoThatTheyMeanTheSameWhenUsed_data();
    void storedSoThatTheyMeanTheSameWhenUsed();
    void aCutNeverSplitsACharacter();
};

} // namespace yax::test

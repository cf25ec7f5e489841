#pragma once

#include "core/sessions.h"

#include <QGroupBox>
#include <vector>

class QLabel;
class QTreeWidget;

namespace tabrinth {

// The evenings of play on the Progress tab: the current session (the last
// one, still going unless its player camped) in a sentence, and the last few
// in a table, newest first.
class SessionsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit SessionsBox(QWidget* parent = nullptr);

    void ShowSessions(const std::vector<Session>& sessions);
    void ShowNothing();

private:
    QLabel* current_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

} // namespace tabrinth

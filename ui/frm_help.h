#pragma once

#include <QWidget>

namespace tabrinth {

// The help text, lines ending in CR LF and indented with tabs.
const char* HelpText();

// The help window: the help text, to read and scroll, not to change or copy.
// It deletes itself when closed.
class frmHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);
    void Open();
    // Beside the window, where the screen has room, else over its edge.
    void OpenBeside(QWidget* window);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tabrinth

#pragma once

#include <QColor>
#include <QWidget>

namespace tabrinth {

// A plain filled rectangle, optionally with a one-pixel border; the progress
// bar and its background.
class FilledRect : public QWidget {
    Q_OBJECT
public:
    explicit FilledRect(QColor fill, QWidget* parent = nullptr);
    void SetFill(QColor fill);
    void SetBorder(QColor border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor border_;
};

} // namespace tabrinth

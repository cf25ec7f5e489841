#pragma once

#include <QPlainTextEdit>

namespace tabrinth {

// The comment box: its text goes into a data file record, which cannot hold a
// double quote, and into 8-bit files, which cannot hold what Latin-1 lacks.
// Such characters are refused when typed and removed when pasted or dropped.
class CommentBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CommentBox(QWidget* parent = nullptr);

    static bool IsRefused(QChar c);
    static QString Filtered(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

// A box whose text can be read and scrolled but neither changed nor copied.
class SealedTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SealedTextBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
};

} // namespace tabrinth

#include "ui/text_boxes.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace tabrinth {

CommentBox::CommentBox(QWidget* parent) : QPlainTextEdit(parent) {
    // A tab could not be stored; Tab moves on to the next control instead.
    setTabChangesFocus(true);
}

bool CommentBox::IsRefused(QChar c) { return c == u'"' || c.unicode() > 0xFF; }

namespace {

// Pasted text keeps its line breaks and loses every other control character.
bool IsRefusedWhenPasted(QChar c) {
    return CommentBox::IsRefused(c) || ((c.unicode() < 0x20 || c.unicode() == 0x7F) && c != u'\n' && c != u'\r');
}

} // namespace

QString CommentBox::Filtered(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (!IsRefused(c))
            kept += c;
    return kept;
}

void CommentBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    for (QChar c : typed) {
        if (IsRefused(c)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CommentBox::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = Filtered(event->commitString());
    if (commit == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
}

void CommentBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText())
        return;
    QString text = source->text();
    text.removeIf(IsRefusedWhenPasted);
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
}

SealedTextBox::SealedTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setUndoRedoEnabled(false);
}

bool SealedTextBox::event(QEvent* event) {
    // Copy is a shortcut as well as a key: take it before any action can.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void SealedTextBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData* SealedTextBox::createMimeDataFromSelection() const {
    // Nothing leaves the box: not by the clipboard, the selection or a drag.
    return new QMimeData;
}

} // namespace tabrinth

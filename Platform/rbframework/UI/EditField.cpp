/*
 * Wraps either a one-line or a multi-line Qt editor, chosen once at construction, behind one set
 * of text and selection methods. Exactly one of the two editor pointers is set, and the methods
 * branch on it. Key presses pass through an event filter before the editor gets them, while edits
 * come back through the editor's textChanged signal to TextChange.
 */
#include "EditField.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "Application.h"
#include "Window.h"

namespace rb {

EditField::EditField(rb::Window& window, const ControlPlace& place, Kind kind)
    : QWidget(&window.Content()), Control(*this, window, place), mKind(kind) {
  QWidget* editor = nullptr;
  if (kind == Kind::MultiLine) {
    mText = new QPlainTextEdit(this);
    mText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Cutting the text emits textChanged again from inside Limit. The flag silences that inner
    // signal, so an overlong edit raises TextChange once, after the cut.
    connect(mText, &QPlainTextEdit::textChanged, this, [this] {
      Limit();
      if (!mLimiting && TextChange) Application::Dispatch(TextChange);
    });
    editor = mText;
  } else {
    mLine = new QLineEdit(this);
    if (kind == Kind::Masked) mLine->setEchoMode(QLineEdit::Password);
    connect(mLine, &QLineEdit::textChanged, this, [this] {
      if (TextChange) Application::Dispatch(TextChange);
    });
    editor = mLine;
  }
  editor->installEventFilter(this);
  WatchFocus(*editor);
  // The outer widget got its bounds before the editor existed, so the editor is sized here instead
  // of waiting for a resize event.
  editor->setGeometry(0, 0, place.bounds.width(), place.bounds.height());
  // Focus given to the outer widget goes on to the editor.
  setFocusProxy(editor);
}

EditField::~EditField() = default;

void EditField::resizeEvent(QResizeEvent*) { (mText ? static_cast<QWidget*>(mText) : mLine)->setGeometry(rect()); }

QString EditField::Text() const { return mText ? mText->toPlainText() : mLine->text(); }

void EditField::SetText(const QString& text) {
  if (mText)
    mText->setPlainText(LfLineEnds(text));
  else
    mLine->setText(text);
}

void EditField::AppendText(const QString& text) {
  if (mText) {
    // Inserting through a separate cursor leaves the user's selection out of it, so selected text
    // is not replaced. Handing that cursor to the editor afterwards moves the caret to the end.
    QTextCursor cursor(mText->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(LfLineEnds(text));
    mText->setTextCursor(cursor);
    mText->ensureCursorVisible();
  } else {
    mLine->setText(mLine->text() + text);
  }
}

void EditField::SetLimitText(int limit) {
  mLimit = std::max(0, limit);
  // 32767 is the default maximum of QLineEdit, so a limit of 0 restores it.
  if (mLine)
    mLine->setMaxLength(mLimit > 0 ? mLimit : 32767);
  else
    Limit();
}

// Multi-line editors have no length limit of their own: cut what goes beyond it.
void EditField::Limit() {
  // The flag check also stops recursion, since the removal below signals a text change that calls
  // back here.
  if (!mText || mLimit <= 0 || mLimiting) return;
  const QString text = mText->toPlainText();
  if (text.size() <= mLimit) return;
  mLimiting = true;
  QTextCursor cursor(mText->document());
  // With a limit of 5, "abcdefgh" is selected from position 5 to the end, and "fgh" is removed.
  cursor.setPosition(mLimit);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  mLimiting = false;
}

bool EditField::ReadOnly() const { return mText ? mText->isReadOnly() : mLine->isReadOnly(); }

void EditField::SetReadOnly(bool readOnly) {
  if (mText)
    mText->setReadOnly(readOnly);
  else
    mLine->setReadOnly(readOnly);
}

int EditField::SelStart() const {
  if (mText) return mText->textCursor().selectionStart();
  // The caret may stand at either end of a selection, so its position serves as the start only
  // when nothing is selected.
  return mLine->hasSelectedText() ? mLine->selectionStart() : mLine->cursorPosition();
}

void EditField::SetSelStart(int start) {
  start = std::clamp(start, 0, static_cast<int>(Text().size()));
  if (mText) {
    QTextCursor cursor = mText->textCursor();
    // Moving the caret drops the selection, so set the start before the length.
    cursor.setPosition(start);
    mText->setTextCursor(cursor);
  } else {
    mLine->setCursorPosition(start);
  }
}

int EditField::SelLength() const {
  if (mText) {
    const QTextCursor cursor = mText->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
  }
  return mLine->selectionLength();
}

void EditField::SetSelLength(int length) {
  const int start = SelStart();
  // The end stays within the text: start 7 and length 5 in 10 characters give end 10, thus 3
  // selected.
  const int end = std::clamp(start + std::max(0, length), start, static_cast<int>(Text().size()));
  if (mText) {
    QTextCursor cursor = mText->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    mText->setTextCursor(cursor);
  } else {
    mLine->setSelection(start, end - start);
  }
}

void EditField::Type(const QString& text) {
  QWidget* editor = mText ? static_cast<QWidget*>(mText) : mLine;
  for (const QChar c : text) {
    // The event carries text but no key code. Sent to the editor itself, it passes the same filter
    // as a real key press.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(editor, &press);
  }
}

bool EditField::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && KeyDown) {
    const QString key = static_cast<QKeyEvent*>(e)->text();
    bool taken = false;
    // Keys that produce no text, such as Shift alone, do not reach the handler.
    if (!key.isEmpty()) Application::Dispatch([&] { taken = KeyDown(key); });
    // Returning true ends the event here, so the editor never inserts the character.
    if (taken) return true;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace rb

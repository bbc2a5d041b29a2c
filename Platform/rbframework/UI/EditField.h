#pragma once
// Edit field: one line (optionally masked, with a length limit) or several lines;
// read-only; selection; TextChange, KeyDown (true = key consumed) and GotFocus.
#include <QWidget>
#include "Control.h"

class QLineEdit;
class QPlainTextEdit;

namespace rb {

class EditField : public QWidget, public Control {
  Q_OBJECT
 public:
  enum class Kind { SingleLine, Masked, MultiLine };
  EditField(rb::Window& window, const ControlPlace& place, Kind kind = Kind::SingleLine);
  ~EditField() override;

  Kind FieldKind() const { return mKind; }
  bool MultiLine() const { return mKind == Kind::MultiLine; }
  bool Password() const { return mKind == Kind::Masked; }

  QString Text() const;
  // Text set from code is cut to the length limit too.
  void SetText(const QString& text);
  void AppendText(const QString& text);
  // Maximum number of characters; 0 = no limit.
  int LimitText() const { return mLimit; }
  void SetLimitText(int limit);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);

  int SelStart() const;
  void SetSelStart(int start);
  int SelLength() const;
  void SetSelLength(int length);

  // Types text as the user does, key by key (KeyDown runs for each character).
  void Type(const QString& text);

  std::function<void()> TextChange;
  std::function<bool(const QString& key)> KeyDown;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Limit();
  Kind mKind;
  QLineEdit* mLine = nullptr;
  QPlainTextEdit* mText = nullptr;
  int mLimit = 0;
  bool mLimiting = false;
};

}  // namespace rb

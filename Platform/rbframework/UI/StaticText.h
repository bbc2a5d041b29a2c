#pragma once
// Label (StaticText): plain text, one or several lines, aligned left, centre or right.
#include <QLabel>
#include "Control.h"

namespace rb {

class StaticText : public QLabel, public Control {
  Q_OBJECT
 public:
  enum class Align { Left, Center, Right };
  StaticText(rb::Window& window, const ControlPlace& place, const QString& text = {});

  QString Text() const { return mText; }
  void SetText(const QString& text);
  bool Multiline() const { return wordWrap(); }
  void SetMultiline(bool multiline);
  Align Alignment() const { return mAlign; }
  void SetAlignment(Align align);
  void SetTextColor(const QColor& colour);

 private:
  QString mText;
  Align mAlign = Align::Left;
};

}  // namespace rb

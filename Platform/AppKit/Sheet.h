#pragma once
// Sheets: a window shown modal to one parent window until it is ended with a return code;
// ending it sends the did-end selector to the modal delegate with (QWidget* sheet, int code,
// void* context).
#include <QByteArray>

class QObject;
class QWidget;

namespace appkit {

// Puts `sheet` on `parent` through the window responder and keeps delegate, selector and context.
void beginSheet(QWidget& sheet, QWidget& parent, QObject* delegate, const QByteArray& didEndSelector, void* context);
// Ends the sheet begun on `sheet` (nothing when none is): the delegate hears the code once.
// The sheet stays on screen until it is hidden.
void endSheet(QWidget& sheet, int returnCode);

}  // namespace appkit

#include "Sheet.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "Selector.h"
#include "WindowResponder.h"

namespace appkit {

namespace {

// What a begun sheet reports to when it ends; lives as a child of the sheet until then.
class SheetSession : public QObject {
    Q_OBJECT
  public:
    SheetSession(QWidget& sheet, QObject* delegate, const QByteArray& selector, void* context)
        : QObject(&sheet), delegate(delegate), selector(selector), context(context) {}
    QPointer<QObject> delegate;  // not owned; a delegate gone by then hears nothing
    QByteArray selector;
    void* context;
};

SheetSession* sessionOf(QWidget& sheet) {
    return sheet.findChild<SheetSession*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

void beginSheet(QWidget& sheet, QWidget& parent, QObject* delegate, const QByteArray& didEndSelector, void* context) {
    delete sessionOf(sheet);
    new SheetSession(sheet, delegate, didEndSelector, context);
    WindowResponder::current().presentSheet(sheet, parent);
}

void endSheet(QWidget& sheet, int returnCode) {
    SheetSession* session = sessionOf(sheet);
    if (!session) return;
    QPointer<QObject> delegate = session->delegate;
    const QByteArray selector = session->selector;
    void* context = session->context;
    delete session;
    perform(delegate, selector, Q_ARG(QWidget*, &sheet), Q_ARG(int, returnCode), Q_ARG(void*, context));
}

}  // namespace appkit

#include "Sheet.moc"

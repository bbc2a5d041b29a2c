// Message boxes, message dialogs and windows shown modally, answered by the
// scripted responder.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "ModalResponder.h"
#include "MsgBox.h"
#include "SampleWindow.h"
#include "ScriptedResponder.h"
#include "UiTestApp.h"

using namespace rbtest;

class ModalTest : public UiTest {};

TEST_F(ModalTest, MessageBoxAndDialogReturnTheScriptedAnswerAndRecordTheirText) {
  EXPECT_EQ(rb::ModalResponder::Installed(), nullptr);
  {
    // The responder installs itself when constructed and is gone again at the end of this block.
    // Meanwhile message boxes and dialogs are answered by it and do not wait for a user.
    rb::ScriptedResponder script;
    EXPECT_EQ(&rb::ModalResponder::Current(), &script);
    rb::MsgBox(QStringLiteral("Warning: <b>file</b> missing"));

    rb::MessageDialog dialog;
    dialog.spec.message = QStringLiteral("Choose the network");
    dialog.spec.actionCaption = QStringLiteral("Manual");
    dialog.spec.alternateCaption = QStringLiteral("Quit");
    dialog.spec.cancelCaption = QStringLiteral("Automatic");
    // Answers are used up one by one: the first ShowModal takes Cancel, the second finds none left
    // and gets the action button.
    script.AnswerDialog(rb::DialogButton::Cancel);
    EXPECT_EQ(dialog.ShowModal(), rb::DialogButton::Cancel);
    EXPECT_EQ(dialog.ShowModal(), rb::DialogButton::Action) << "no answer left";

    EXPECT_EQ(script.Messages(),
              (QStringList{"Warning: <b>file</b> missing", "Choose the network", "Choose the network"}));
    // The plain message box is listed among the messages only, so there are three messages but two
    // dialogs.
    ASSERT_EQ(script.Dialogs().size(), 2u);
    EXPECT_EQ(script.Dialogs()[0].alternateCaption, QStringLiteral("Quit"));
  }
  EXPECT_EQ(rb::ModalResponder::Installed(), nullptr);
}

TEST_F(ModalTest, ShowModalRunsTheScriptedStepOnTheWindowAndReturns) {
  rb::ScriptedResponder script;
  auto* w = new SampleWindow;
  // The window is kept hidden until ShowModal shows it. Open is not called here, yet Event_Open
  // has run once by the time ShowModal returns.
  w->SetVisible(false);
  QString typed;
  // The step runs while the window is shown and stands for the user: it types, reads the field and
  // hides the window, after which ShowModal returns.
  script.OnModal([&](rb::Window& shown) {
    EXPECT_TRUE(shown.isVisible());
    auto* field = shown.Find<rb::EditField>(QStringLiteral("EditField1"));
    field->Type(QStringLiteral("1234"));
    typed = field->Text();
    shown.Hide();
  });
  w->ShowModal();
  EXPECT_EQ(w->opens, 1);
  EXPECT_EQ(typed, QStringLiteral("1234"));
  EXPECT_FALSE(w->isVisible());

  w->ShowModal();  // no step left: hidden at once
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(script.ModalWindows(), (QStringList{"SampleWindow", "SampleWindow"}));

  // Closing ends the modal state just as hiding does, but the window then counts as closed. After
  // Hide it could be shown again, as the second ShowModal above does.
  script.OnModal([](rb::Window& shown) { shown.Close(); });
  w->ShowModal();
  EXPECT_TRUE(w->Closed());
}

TEST_F(ModalTest, SheetIsModalToItsParentAndDoesNotBlock) {
  auto* parent = new SampleWindow;
  parent->Open();
  auto* sheet = new SampleWindow;
  sheet->SetVisible(false);
  // Returns at once, so the checks run with the sheet still open. Window modality blocks input to
  // the parent only, and as a child of that parent the sheet is deleted along with it under Qt's
  // ownership rule.
  sheet->ShowWithin(*parent);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  EXPECT_EQ(sheet->parentWidget(), parent);
  sheet->Close();
  EXPECT_FALSE(sheet->isVisible());
}

namespace {
// Acts on the modal dialog or window once its loop runs.
void WhenModal(std::function<void()> act) { QTimer::singleShot(0, std::move(act)); }
}  // namespace

TEST_F(ModalTest, OnScreenTheDialogsAreRealModalDialogs) {
  QString shown;
  // With no responder installed, MsgBox blocks in its own event loop. The action must therefore be
  // queued before the call, and its timer fires inside that loop.
  WhenModal([&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->button(QMessageBox::Ok)->click();
  });
  // Each "\r" becomes a "\n" for Qt, and the tags stay visible because the box's format is plain
  // text.
  rb::MsgBox(QStringLiteral("Missing:\r\r<b>file</b>"));
  EXPECT_EQ(shown, QStringLiteral("Missing:\n\n<b>file</b>"));

  WhenModal([] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QStringLiteral("Quit")) b->click();
  });
  rb::MessageDialog dialog;
  dialog.spec.message = QStringLiteral("Choose");
  dialog.spec.actionCaption = QStringLiteral("Manual");
  dialog.spec.alternateCaption = QStringLiteral("Quit");
  EXPECT_EQ(dialog.ShowModal(), rb::DialogButton::Alternate);

  // A caption's "&" is shown as it is, not taken as a keyboard mnemonic.
  WhenModal([] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QAbstractButton* alternate = nullptr;
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QStringLiteral("Save && Quit")) alternate = b;
    // An EXPECT and not an ASSERT: the lambda has to go on and click some button, or the dialog's
    // loop would never end and the test would hang.
    EXPECT_NE(alternate, nullptr) << "the caption's & was taken as a mnemonic";
    (alternate ? alternate : box->buttons().first())->click();
  });
  dialog.spec.alternateCaption = QStringLiteral("Save & Quit");
  EXPECT_EQ(dialog.ShowModal(), rb::DialogButton::Alternate);

  auto* w = new SampleWindow;
  WhenModal([w] {
    EXPECT_EQ(QApplication::activeModalWidget(), w);
    w->Hide();
  });
  w->ShowModal();
  EXPECT_FALSE(w->isVisible());
  // The window is modal only while ShowModal runs; afterwards it can be used as an ordinary window
  // again.
  EXPECT_EQ(w->windowModality(), Qt::NonModal);
}

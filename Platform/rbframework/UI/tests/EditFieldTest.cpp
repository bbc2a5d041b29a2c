// Edit fields: masked entry with a length limit, multi-line text, key handling
// and selection.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "SampleWindow.h"
#include "UiTestApp.h"

using namespace rbtest;

class EditFieldTest : public UiTest {};

// Each kind of field gets a fresh window. The masked one edits through a QLineEdit and the
// multi-line one through a QPlainTextEdit, which has no length limit of its own, so the limit has
// to be checked on both.
TEST_F(EditFieldTest, LengthLimitHoldsForTypingAndCode) {
  struct Case {
    const char* name;
    rb::EditField::Kind kind;
  };
  for (const Case& c : {Case{"EditField1", rb::EditField::Kind::Masked},
                        Case{"EditFieldTerminaloutput", rb::EditField::Kind::MultiLine}}) {
    SCOPED_TRACE(c.name);
    auto* w = new SampleWindow;
    w->Open();
    auto* field = w->Find<rb::EditField>(QString::fromUtf8(c.name));
    ASSERT_EQ(field->FieldKind(), c.kind);
    // The limit counts characters and keeps the front of the text: of 15 typed digits the first 10
    // stay, and text set by code is cut the same way.
    field->SetLimitText(10);
    field->Type(QStringLiteral("123456789012345"));
    EXPECT_EQ(field->Text(), QStringLiteral("1234567890"));
    field->SetText(QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(field->Text(), QStringLiteral("abcdefghij"));
    // A limit of 0 means no limit, so all 16 letters stay.
    field->SetLimitText(0);
    field->SetText(QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(field->Text().size(), 16);
    delete w;
  }
}

TEST_F(EditFieldTest, MaskedFieldHidesWhatIsTyped) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* field = w.Find<rb::EditField>(QStringLiteral("EditField1"));
  EXPECT_TRUE(field->Password());
  auto* line = field->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->echoMode(), QLineEdit::Password);
  field->Type(QStringLiteral("1234"));
  EXPECT_EQ(field->Text(), QStringLiteral("1234"));
  // The line shows mask characters, while Text() still gives the real digits.
  EXPECT_NE(line->displayText(), QStringLiteral("1234"));
}

TEST_F(EditFieldTest, KeyDownMayConsumeAKeyAndTextChangeFollowsEdits) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* field = w.Find<rb::EditField>(QStringLiteral("staticTextImei"));
  std::vector<QString> keys;
  int changes = 0;
  // Returning true consumes the key. Of "axb" the handler sees three keys, "x" never reaches the
  // text, and TextChange therefore runs twice, not three times.
  field->KeyDown = [&](const QString& key) {
    keys.push_back(key);
    return key == QStringLiteral("x");
  };
  field->TextChange = [&] { ++changes; };
  field->Type(QStringLiteral("axb"));
  EXPECT_EQ(field->Text(), QStringLiteral("ab"));
  EXPECT_EQ(keys, (std::vector<QString>{"a", "x", "b"}));
  EXPECT_EQ(changes, 2);
  field->SetReadOnly(true);
  field->Type(QStringLiteral("c"));
  EXPECT_EQ(field->Text(), QStringLiteral("ab"));
}

TEST_F(EditFieldTest, MultiLineAppendAndSelection) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* field = w.Find<rb::EditField>(QStringLiteral("EditFieldTerminaloutput"));
  // Both "\r" and "\r\n" become one "\n", so the text has 6 characters: "AT\n" takes positions 0
  // to 2 and "OK" starts at 3.
  field->SetText(QStringLiteral("AT\r"));
  field->AppendText(QStringLiteral("OK\r\n"));
  EXPECT_EQ(field->Text(), QStringLiteral("AT\nOK\n"));
  EXPECT_EQ(field->SelStart(), 6) << "the caret follows appended text";
  field->SetSelStart(3);
  field->SetSelLength(2);
  EXPECT_EQ(field->Text().mid(field->SelStart(), field->SelLength()), QStringLiteral("OK"));
  // A start beyond the end is clamped to the text's length, 6, and drops the earlier selection of
  // 2 characters.
  field->SetSelStart(99);
  EXPECT_EQ(field->SelStart(), 6);
  EXPECT_EQ(field->SelLength(), 0);
  EXPECT_NE(field->findChild<QPlainTextEdit*>(), nullptr);
}

// The status queue on the current run loop, and the string helper's texts in a real font.
#include "VTStatusQueue.h"
#include "VTStringHelper.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Stands in for the object a queue reports to: setAction gets tell, setDelegate gets the object's
// address, and told counts the calls that come back.
struct Delegate {
    int told = 0;
    static void tell(void* delegate) { ++static_cast<Delegate*>(delegate)->told; }
};

class StatusQueue : public ::testing::Test {
  protected:
    // The count that a tick compares with belongs to the class and outlives a queue, so a test
    // that skipped this would start from what the previous one left.
    void SetUp() override { VTStatusQueue::resetSharedCount(); }
    // Runs the run loop until one timer has fired.
    static void tick() { fnd::RunLoop::current().runInMode(5, true); }
};

TEST_F(StatusQueue, ARepeatOfTheNewestIsQueuedOnce) {
    VTStatusQueue queue(10);
    EXPECT_FALSE(queue.status().isValid());
    queue.addStatus(QVariant());
    EXPECT_FALSE(queue.status().isValid()) << "null is not queued";
    queue.addStatus(QStringLiteral("Ready"));
    queue.addStatus(QStringLiteral("Ready"));
    queue.addStatus(QStringLiteral("Connecting"));
    queue.addStatus(QStringLiteral("Ready"));
    EXPECT_EQ(queue.status(), QStringLiteral("Ready"));

    Delegate delegate;
    queue.setDelegate(&delegate);
    queue.setAction(Delegate::tell);
    VTStatusQueue ticking(0.001);  // the three statuses of `queue` are counted by its own ticks only
    ticking.setDelegate(&delegate);
    ticking.setAction(Delegate::tell);
    ticking.addStatus(1);
    ticking.addStatus(1);
    // The second 1 repeats the newest status, so one status stands against a count of 0 and the
    // delegate is told once.
    tick();
    EXPECT_EQ(delegate.told, 1);
    EXPECT_EQ(ticking.status(), 1);
}

TEST_F(StatusQueue, EachTickTellsOfNewStatusesAndDropsTheOldest) {
    Delegate delegate;
    VTStatusQueue queue(0.001);
    queue.addStatus(QStringLiteral("A"));
    queue.addStatus(QStringLiteral("B"));
    // Without a delegate the tick still does its bookkeeping: A is dropped, B stays and the count
    // becomes 1.
    tick();
    EXPECT_EQ(delegate.told, 0) << "no delegate yet";
    queue.setDelegate(&delegate);
    queue.setAction(Delegate::tell);
    queue.addStatus(QStringLiteral("C"));  // B, C against a count of 1
    tick();
    EXPECT_EQ(delegate.told, 1);
    EXPECT_EQ(queue.status(), QStringLiteral("C"));
    tick();
    EXPECT_EQ(delegate.told, 1) << "nothing new: one status against a count of 1";
    EXPECT_EQ(queue.status(), QStringLiteral("C")) << "the last status stays";
}

TEST_F(StatusQueue, QueuesShareTheirCount) {
    Delegate first, second;
    {
        VTStatusQueue queue(0.001);
        queue.setDelegate(&first);
        queue.setAction(Delegate::tell);
        for (const char* s : {"A", "B", "C"}) queue.addStatus(QString::fromLatin1(s));
        // The count of 2 left here survives the queue's destruction at the end of the block, which
        // the second queue then runs into.
        tick();  // three against 0; two left
    }
    EXPECT_EQ(first.told, 1);
    VTStatusQueue other(0.001);
    other.setDelegate(&second);
    other.setAction(Delegate::tell);
    other.addStatus(QStringLiteral("X"));
    other.addStatus(QStringLiteral("Y"));
    tick();
    EXPECT_EQ(second.told, 0) << "two statuses are not more than the other queue's two";
    other.addStatus(QStringLiteral("Z"));
    // With Z added the statuses outnumber the shared count again, so this tick tells the delegate.
    tick();
    EXPECT_EQ(second.told, 1);
}

// The cut ends at the first blank and takes only that one: a second blank stays in front of the
// rest, a leading blank counts as the end of an empty word, and a text without blanks comes back
// whole.
TEST(StringHelper, FirstWordCut) {
    // clang-format off
    const std::vector<std::pair<QString, QString>> cases{
        {"Alpha Beta Gamma", "Beta Gamma"}, {"Alpha", "Alpha"}, {"", ""},
        {"voda DE", "DE"}, {"Alpha  Beta", " Beta"}, {" Alpha", "Alpha"}};
    // clang-format on
    for (const auto& [text, cut] : cases)
        EXPECT_EQ(VTStringHelper::cutFirstWordFromString(text), cut) << text.toStdString();
}

class StringFit : public ::testing::Test {
  protected:
    int argc_ = 1;
    char name_[16] = "StringFit";
    char* argv_[2] = {name_, nullptr};
    // QGuiApplication keeps a reference to argc_ and must exist before fonts are used, so the
    // members above have to be declared before it and font_ after it.
    QGuiApplication app_{argc_, argv_};
    QFont font_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QSizeF size(const QString& text) const { return QFontMetricsF(font_).size(Qt::TextSingleLine, text); }
};

TEST_F(StringFit, AFittingTextStaysWhole) {
    const QString text = QStringLiteral("Vodafone DE");
    const QRectF rect(10, 10, size(text).width() + 1, size(text).height() + 1);
    EXPECT_EQ(VTStringHelper::cutStringForRectUsingFont(text, rect, font_), text);
}

TEST_F(StringFit, ALongTextGetsItsLongestFittingStart) {
    const QString text = QStringLiteral("Telekom Deutschland GmbH Roaming Partner Network");
    for (qreal width : {60.0, 120.0, 200.0}) {
        SCOPED_TRACE(width);
        // The spare height leaves the width as the only reason to cut.
        const QRectF rect(0, 0, width, size(text).height() + 2);
        const QString cut = VTStringHelper::cutStringForRectUsingFont(text, rect, font_);
        ASSERT_TRUE(cut.endsWith(QStringLiteral("...")));
        const QString start = cut.chopped(3);
        EXPECT_TRUE(text.startsWith(start));
        EXPECT_LE(size(cut).width(), width);
        // As the text begins with start, indexOf gives 0 and kept is the number of characters that
        // survived.
        const int kept = int(text.indexOf(start) + start.size());
        // One character more would not fit (blanks at the cut are trimmed, so look past them).
        int next = kept;
        while (next < text.size() && text[next] == QLatin1Char(' ')) ++next;
        // If "Telekom" were kept, kept would be 7 and the blank at 7 would move next to 8, so
        // "Telekom D..." has to be too wide.
        EXPECT_GT(size(text.left(next + 1) + QStringLiteral("...")).width(), width);
    }
}

// Half the width would call for a cut, but at a height of 1 no shortened text fits either, and the
// result is the uncut text, not an empty one or bare dots.
TEST_F(StringFit, ARectangleTooLowForAnyTextGivesTheWholeText) {
    const QString text = QStringLiteral("Telekom Deutschland GmbH");
    const QRectF rect(0, 0, size(text).width() / 2, 1);
    EXPECT_EQ(VTStringHelper::cutStringForRectUsingFont(text, rect, font_), text);
}

}  // namespace

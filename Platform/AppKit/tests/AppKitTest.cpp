// Images by name, actions by selector, the exception boundary, and sheets and free windows
// through the scripted window responder, on real widgets.
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include "ExceptionBoundary.h"
#include "GuiTestApp.h"
#include "ImageNamed.h"
#include "ScriptedWindowResponder.h"
#include "Selector.h"
#include "Sheet.h"
#include "StandardFolders.h"

using namespace appkittest;

namespace {

// The slot section registers didEnd with Qt's meta-object system, so it can be found by its name
// as text. Calls are kept in order, which lets a test check both the arguments and how often the
// slot ran.
class Receiver : public QObject {
    Q_OBJECT
  public:
    struct Call {
        QWidget* window;
        int code;
        void* context;
    };
    QList<Call> calls;
  public slots:
    void didEnd(QWidget* window, int code, void* context) { calls.append({window, code, context}); }
};

}  // namespace

// Takes the application and the clean-up after each test from GuiTest; the tests share no other
// state.
class AppKitTest : public GuiTest {};

TEST_F(AppKitTest, ImagesAreFoundByNameWithOrWithoutTheirExtension) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(folder.filePath("Bar.png")));
    // The extension is right but the content is text, so the file is there and yet cannot be
    // decoded as an image.
    QFile notAPicture(folder.filePath("Broken.png"));
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("no picture here");
    notAPicture.close();
    fnd::Bundle::registerBundle("test.appkit.images", folder.path().toStdString());
    const fnd::Bundle* bundle = fnd::Bundle::withIdentifier("test.appkit.images");

    // A name with another extension must not fall back to Bar.png, and neither an empty name nor
    // one that climbs out of the folder may give an image.
    struct Case {
        const char* name;
        bool found;
    } cases[] = {{"Bar.png", true},  {"Bar", true}, {"Bar.gif", false},   {"Broken", false},
                 {"Missing", false}, {"", false},   {"../Bar.png", false}};
    for (const Case& c : cases) {
        const QImage image = appkit::imageNamed(bundle, QString::fromLatin1(c.name));
        EXPECT_EQ(!image.isNull(), c.found) << c.name;
        if (c.found) {
            // The size tells that this is the 6 by 4 picture saved above, not just some image that
            // is not null.
            EXPECT_EQ(image.size(), QSize(6, 4)) << c.name;
        }
    }
    EXPECT_TRUE(appkit::imageNamed(nullptr, "Bar").isNull());
}

TEST_F(AppKitTest, SelectorsRunOnTheirTargetOrAreLoggedWhenNotAnswered) {
    Receiver receiver;
    int context = 0;
    QWidget window;
    // The Q_ARG types spell out the slot's parameter list; the checks below want the negative code
    // and both pointers to arrive unchanged.
    EXPECT_TRUE(appkit::perform(&receiver, "didEnd", Q_ARG(QWidget*, &window), Q_ARG(int, -1), Q_ARG(void*, &context)));
    ASSERT_EQ(receiver.calls.size(), 1);
    EXPECT_EQ(receiver.calls[0].window, &window);
    EXPECT_EQ(receiver.calls[0].code, -1);
    EXPECT_EQ(receiver.calls[0].context, &context);

    // Installed only after the successful call, so the lines counted below come from the failing
    // ones.
    WarningLog log;
    EXPECT_FALSE(appkit::perform(&receiver, "noSuchOperation", Q_ARG(int, 1)));
    EXPECT_FALSE(appkit::perform(&receiver, "didEnd", Q_ARG(int, 1)));  // wrong arguments
    EXPECT_EQ(log.lines().filter("Receiver does not answer").size(), 2);
    EXPECT_FALSE(appkit::perform(nullptr, "didEnd"));
    EXPECT_FALSE(appkit::perform(&receiver, QByteArray()));
    EXPECT_EQ(log.lines().filter("does not answer").size(), 2) << "a missing target or selector is no fault";
    // None of the four failed calls may have reached the slot, so the count is still the one from
    // the first call.
    EXPECT_EQ(receiver.calls.size(), 1);
}

TEST_F(AppKitTest, TheBoundaryLogsANamedExceptionAndLetsOthersThrough) {
    WarningLog log;
    bool after = false;
    // raise has to leave the lambda at once: after stays false, and the false result tells the
    // caller that the work was cut short.
    EXPECT_FALSE(appkit::catchAtBoundary([&] {
        appkit::raise("Incorrect scale type for level indicator");
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(log.lines(), QStringList{"NSException: Incorrect scale type for level indicator"});
    EXPECT_TRUE(appkit::catchAtBoundary([] {}));
    // A std::logic_error must come out of the boundary unchanged, as only the exceptions of raise
    // are absorbed there.
    EXPECT_THROW(appkit::catchAtBoundary([] { throw std::logic_error("other"); }), std::logic_error);
}

TEST_F(AppKitTest, ASheetIsModalToItsParentAndReportsItsEndOnce) {
    QWidget parent;
    parent.resize(500, 400);
    parent.show();
    // On the heap and without a delete, because beginSheet makes it a child of parent, as checked
    // below, and a QWidget deletes its children.
    auto* sheet = new QWidget;
    sheet->setObjectName("question");
    sheet->resize(200, 100);
    Receiver receiver;
    int context = 0;
    {
        // The script is the current responder just for this block. Once it is gone the slot is
        // empty again, while the sheet it was shown has to stay open.
        appkit::ScriptedWindowResponder script;
        EXPECT_EQ(&appkit::WindowResponder::current(), &script);
        appkit::beginSheet(*sheet, parent, &receiver, "didEnd", &context);
        EXPECT_EQ(script.sheets(), QStringList{"question"});
        EXPECT_TRUE(script.windows().isEmpty());
    }
    EXPECT_EQ(appkit::WindowResponderSlot::installed(), nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), &parent);
    EXPECT_TRUE(sheet->isWindow());
    // Window modality blocks the parent window, not the whole application.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // At the top of the parent's content, centred on it.
    EXPECT_LE(qAbs(sheet->frameGeometry().center().x() - parent.geometry().center().x()), 1);
    // The sheet's frame is compared with the parent's geometry without its frame, so the sheet
    // starts below the parent's title bar.
    EXPECT_EQ(sheet->frameGeometry().y(), parent.geometry().y());
    EXPECT_TRUE(receiver.calls.isEmpty()) << "begun, not ended";

    appkit::endSheet(*sheet, 0);
    // The second end must be ignored: one call is recorded, and it carries the first code, 0, not
    // 1.
    appkit::endSheet(*sheet, 1);
    ASSERT_EQ(receiver.calls.size(), 1);
    EXPECT_EQ(receiver.calls[0].window, sheet);
    EXPECT_EQ(receiver.calls[0].code, 0);
    EXPECT_EQ(receiver.calls[0].context, &context);
}

TEST_F(AppKitTest, ASheetWhoseDelegateIsGoneEndsQuietly) {
    QWidget parent;
    parent.show();
    auto* sheet = new QWidget;
    auto* receiver = new Receiver;
    appkit::ScriptedWindowResponder script;
    appkit::beginSheet(*sheet, parent, receiver, "didEnd", nullptr);
    // The delegate goes between begin and end, so endSheet meets a target that no longer exists.
    // It must neither call it nor log a warning.
    delete receiver;
    WarningLog log;
    appkit::endSheet(*sheet, 1);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(AppKitTest, AFreeWindowIsCentredInFrontAndAnsweredByTheScript) {
    // It has no parent to delete it; GuiTest::TearDown deletes the top-level widgets that are
    // left.
    auto* window = new QWidget;
    window->setObjectName("notice");
    window->resize(300, 120);
    appkit::ScriptedWindowResponder script;
    QStringList answered;
    // The names are checked right after presentWindow without running an event loop, so the answer
    // has to be given before that call returns.
    script.answer([&](QWidget& shown) { answered << shown.objectName(); });
    appkit::WindowResponder::current().presentWindow(*window);
    EXPECT_EQ(script.windows(), QStringList{"notice"});
    EXPECT_EQ(answered, QStringList{"notice"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    const QPoint centre = window->screen()->availableGeometry().center();
    // QRect::center rounds to whole pixels: a width of 300 from x = 0 gives 149, not 149.5. The
    // limit of 2 leaves one pixel for each axis.
    EXPECT_LE((window->geometry().center() - centre).manhattanLength(), 2);
}

#include "AppKitTest.moc"

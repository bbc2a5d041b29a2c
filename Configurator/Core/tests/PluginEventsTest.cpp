/*
 * Drives the plug-in bus as LoadXtensions wires it: event 1 reaches the plug-in that replaces text
 * markers, event 2 the one for speed options, and an event without a plug-in gives a null answer.
 * Each plug-in registered for an event gets the same value, and with two registered the later
 * one's answer is returned. The text plug-in depends on the preset edition and on Modem_Name, so
 * tests set these before signalling.
 */
#include "CoreFixture.h"
#include "FolderItem.h"
#include "LoadXtensions.h"
#include "appPreferences.h"

#include <QTemporaryDir>

namespace {

// A plug-in that records what it is given and answers with a fixed text.
class RecordingPlugin : public SchemaPlugin {
  public:
    explicit RecordingPlugin(QString answer) : mAnswer(std::move(answer)) {}
    // The event number is ignored, so one instance can be registered for several events and
    // records each call in order.
    rb::Variant GetSignal(int32_t, const rb::Variant& value) override {
        received.push_back(value.StringValue());
        return mAnswer;
    }
    std::vector<QString> received;

  private:
    QString mAnswer;
};

}  // namespace

class PluginEventsTest : public CoreFixture {
  protected:
    void SetUp() override {
        CoreFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // An empty settings folder: the preferences start at edition 0 and write nothing.
        GlobalsAndUtils::Ordner_Specific = rb::ClassicPath::FromPOSIX(folder.path(), true);
    }

    // Application preferences without a settings file, at the given preset edition.
    void presetEdition(int32_t edition) {
        App::appPreferences = std::make_shared<appPreferences>();
        App::appPreferences->SetPresetEdition(edition);
    }

    QString textEvent(const QString& text) { return xtensions.PluginManager->SignalEvent(1, text).StringValue(); }

    QTemporaryDir folder;
    LoadXtensions xtensions;
};

TEST_F(PluginEventsTest, BusHoldsOnePluginPerEvent) {
    const PluginEvents& bus = *xtensions.PluginManager;
    ASSERT_EQ(bus.Table_PLUGINS_PARSE_TEXT_RESOURCES.size(), 1u);
    ASSERT_EQ(bus.Table_PLUGINS_GUI_SET_SPEED_OPTIONS.size(), 1u);
    EXPECT_EQ(bus.Table_PLUGINS_PARSE_TEXT_RESOURCES.front(), xtensions.Plugin_PARSE_TEXT_RESOURCES);
    EXPECT_EQ(bus.Table_PLUGINS_GUI_SET_SPEED_OPTIONS.front(), xtensions.Plugin_GUI_SET_SPEED_OPTIONS);

    // The speed plug-in hands its value back unchanged, text and number alike; the number is
    // merely read here as decimal text.
    EXPECT_EQ(bus.SignalEvent(2, QStringLiteral("0;17;")).StringValue(), "0;17;");
    EXPECT_EQ(bus.SignalEvent(2, 132097).StringValue(), "132097");
    for (int32_t event : {0, 3, -1}) {
        SCOPED_TRACE(event);
        EXPECT_TRUE(bus.SignalEvent(event, QStringLiteral("text")).IsNull());
    }
    EXPECT_TRUE(PluginEvents().SignalEvent(1, QStringLiteral("text")).IsNull()) << "no plug-in, no answer";
    // The plug-ins check the event number themselves, so even a direct call that bypasses the bus
    // gives null for the other one's event.
    EXPECT_TRUE(xtensions.Plugin_PARSE_TEXT_RESOURCES->GetSignal(2, QStringLiteral("x")).IsNull());
    EXPECT_TRUE(xtensions.Plugin_GUI_SET_SPEED_OPTIONS->GetSignal(1, QStringLiteral("x")).IsNull());
}

TEST_F(PluginEventsTest, TextPluginReplacesTheMarkersPerEdition) {
    GlobalsAndUtils::Modem_Name = QStringLiteral("MakerX ModelY");
    struct Case {
        int32_t edition;
        const char* name;
    };
    const Case cases[] = {
        {6606, "Y128"},       {6605, "Lumaro Card GPRS/UMTS"}, {6603, "Marvessa Tidelink Card 3G"},
        {0, "MakerX ModelY"}, {6604, "MakerX ModelY"},
    };
    // Three editions carry a name of their own; 0 and 6604 fall back to Modem_Name. The marker is
    // found in any of the tried letter cases, and both occurrences in one text are replaced.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        presetEdition(c.edition);
        EXPECT_EQ(textEvent(QStringLiteral("Please connect your <Modem_Name>")),
                  QStringLiteral("Please connect your ") + QLatin1String(c.name));
        EXPECT_EQ(textEvent(QStringLiteral("<modem_name> or <MODEM_NAME>?")),
                  QLatin1String(c.name) + QStringLiteral(" or ") + QLatin1String(c.name) + QLatin1Char('?'));
    }
    EXPECT_EQ(textEvent(QStringLiteral("One<p>Two<P>Three")), "One\rTwo\rThree");
    EXPECT_EQ(textEvent(QString()), "");
}

TEST_F(PluginEventsTest, NameMarkerStaysWithoutApplicationPreferences) {
    GlobalsAndUtils::Modem_Name = QStringLiteral("MakerX ModelY");
    // Without a call to presetEdition there are no preferences to take an edition from. The name
    // marker then stays as it is, while <p> is still turned into a carriage return.
    EXPECT_EQ(textEvent(QStringLiteral("<p>Connect the <Modem_Name>")), "\rConnect the <Modem_Name>");
}

TEST_F(PluginEventsTest, EveryPluginGetsTheValueAsSignalled) {
    PluginEvents& bus = *xtensions.PluginManager;
    auto second = std::make_shared<RecordingPlugin>(QStringLiteral("second's answer"));
    bus.RegisterOnEvent(1, second);
    bus.RegisterOnEvent(7, second);
    bus.RegisterOnEvent(1, nullptr);
    EXPECT_EQ(bus.Table_PLUGINS_PARSE_TEXT_RESOURCES.size(), 2u);

    // The second plug-in receives "a<p>b" with the marker intact although the text plug-in ran
    // before it. Answers are not chained from one plug-in to the next.
    EXPECT_EQ(bus.SignalEvent(1, QStringLiteral("a<p>b")).StringValue(), "second's answer");
    EXPECT_EQ(second->received, std::vector<QString>{QStringLiteral("a<p>b")});

    // Registration does not filter duplicates: one call from the first signal and two from the
    // next make three.
    bus.RegisterOnEvent(1, second);
    bus.SignalEvent(1, QStringLiteral("again"));
    EXPECT_EQ(second->received.size(), 3u) << "a plug-in registered twice is called twice";
}

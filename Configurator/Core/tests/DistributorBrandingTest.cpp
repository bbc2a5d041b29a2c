/*
 * Tests how a distributor's branding changes the main window, the about tab, the operator list and
 * the message box. The tests fill a DistributorStorage with "Distri_" keys, call
 * showDistributorInfos or showMessagebox and then read the window's controls, the App globals or
 * the messages shown. Logo pictures are looked for in the Specific folder, so they have to be
 * written there before the call. Numbered texts are compared through G::texte, which keeps the
 * checks independent of their wording.
 */
#include "DistributorStorage.h"
#include "MainWindowFixture.h"
#include "Picture.h"
#include "appPreferences.h"
#include "mdl_networkselect.h"

#include <QImage>

namespace G = GlobalsAndUtils;

namespace {

class DistributorBrandingTest : public MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Language 2 picks the second part of a text with ";" between its languages, which the
        // about text relies on: "Eins<p>Zwei;One<p>Two" shows One and Two.
        G::Sprache = 2;
    }
    // A branding store with these keys, as read from its file.
    static std::unique_ptr<DistributorStorage> branding(const QList<QPair<const char*, QString>>& keys) {
        auto s = std::make_unique<DistributorStorage>();
        for (const auto& k : keys) s->add(QString::fromLatin1(k.first), k.second, false);
        return s;
    }
    void writePicture(const QString& name, int width, int height) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(specific() + QLatin1Char('/') + name, "PNG"));
    }
};

TEST_F(DistributorBrandingTest, WithoutADistributorOnlyTheHiddenPartsAreHidden) {
    Fenster6& window = Fenster6::Get();
    // Both controls are made visible first, so that finding them hidden afterwards is the work of
    // showDistributorInfos.
    control<rb::PopupMenu>("PopupMenuDistriCountry").SetVisible(true);
    control<rb::StaticText>("StaticTextAboutTabAdress2Field2").SetVisible(true);
    const QString title = window.Title();
    const QString block = control<rb::StaticText>("StaticTextAboutTabAdress1Field1").Text();
    branding({})->showDistributorInfos();
    EXPECT_FALSE(control<rb::PopupMenu>("PopupMenuDistriCountry").Visible());
    EXPECT_FALSE(control<rb::StaticText>("StaticTextAboutTabAdress2Field2").Visible());
    EXPECT_EQ(window.Title(), title);
    EXPECT_EQ(control<rb::StaticText>("StaticTextAboutTabAdress1Field1").Text(), block);
    EXPECT_TRUE(control<rb::StaticText>("StaticTextCreatedBy").Visible());
}

TEST_F(DistributorBrandingTest, NameAloneKeepsTheMakersBlockAndFramesTheLogo) {
    const QString block = control<rb::StaticText>("StaticTextAboutTabAdress1Field1").Text();
    branding({{"Distri_Name", QStringLiteral("Acme")}, {"Distri_ApplicationName", QStringLiteral("Acme Connect")}})
        ->showDistributorInfos();
    // The credit line goes when there is a name but no about logo; with an about logo, as in the
    // next test, it stays.
    EXPECT_FALSE(control<rb::StaticText>("StaticTextCreatedBy").Visible());
    EXPECT_EQ(control<rb::StaticText>("StaticTextAboutTabAdress1Field1").Text(), block);
    EXPECT_EQ(Fenster6::Get().Title(), QStringLiteral("Acme Connect"));
    // Missing geometry keys count as 0.
    EXPECT_EQ(control<rb::GroupBox>("GroupBox1").Bounds(), QRect(-2, -2, 4, 4));
}

TEST_F(DistributorBrandingTest, AboutLogoRelaysTheAboutTab) {
    writePicture(QStringLiteral("about.png"), 40, 30);
    writePicture(QStringLiteral("main.png"), 64, 64);
    // The address is read before the call, since it moves to StaticTextAboutTabAdress2Field2 and
    // the distributor's text takes its place.
    const QString address = control<rb::StaticText>("StaticTextAboutTabAdress1Field2").Text();
    branding({{"Distri_Name", QStringLiteral("Acme")},
              {"Distri_AboutWindowLogoName", QStringLiteral("about.png")},
              {"Distri_AboutWindowLogo_SCALE_FRAME", QStringLiteral("1")},
              {"Distri_AboutWindowLogo_X", QStringLiteral("400")},
              {"Distri_AboutWindowLogo_Y", QStringLiteral("250")},
              {"Distri_AboutText", QStringLiteral("Eins<p>Zwei;One<p>Two")},
              {"Distri_AboutText_X", QStringLiteral("50")},
              {"Distri_AboutText_Y", QStringLiteral("280")},
              {"Distri_AboutText_WIDTH", QStringLiteral("300")},
              {"Distri_AboutText_HEIGHT", QStringLiteral("-40")},
              {"Distri_MainWindowLogoName", QStringLiteral("main.png")},
              {"Distri_MainWindowLogo_SCALE_CUT", QStringLiteral("1")},
              {"Distri_MainWindowLogo_SCALE_CUT_X", QStringLiteral("60")},
              {"Distri_MainWindowLogo_SCALE_CUT_Y", QStringLiteral("50")},
              {"Distri_MainWindowLogo_X", QStringLiteral("605")},
              {"Distri_MainWindowLogo_Y", QStringLiteral("30")},
              {"Distri_SupportCountryDepant", QStringLiteral("false")}})
        ->showDistributorInfos();
    auto& about = control<rb::Canvas>("CanvasImageAbout");
    // No size keys are given for the about logo, so the 40 by 30 pixels come from the picture,
    // while the position comes from the keys.
    EXPECT_EQ(about.Bounds(), QRect(400, 250, 40, 30));
    ASSERT_TRUE(about.Backdrop());
    auto& text = control<rb::StaticText>("StaticTextAboutTabAdress1Field2");
    EXPECT_EQ(text.Text(), QStringLiteral("One\rTwo"));
    // The negative height of -40 is taken as 0.
    EXPECT_EQ(text.Bounds(), QRect(50, 280, 300, 0));
    EXPECT_EQ(control<rb::StaticText>("StaticTextAboutTabAdress2Field2").Text(), address);
    EXPECT_EQ(control<rb::StaticText>("StaticTextAboutTabAdress2Field2").Left(), 100);
    EXPECT_TRUE(control<rb::StaticText>("StaticTextAboutTabAdress1Field1").Text().isEmpty());
    EXPECT_TRUE(control<rb::StaticText>("StaticTextAboutTabAdress1Field3").Text().isEmpty());
    EXPECT_EQ(control<rb::StaticText>("StaticTextA1").Text(), G::texte(156));
    // The support flag off hides the lower block again; the credit line stays.
    EXPECT_FALSE(control<rb::StaticText>("StaticTextAboutTabAdress2Field2").Visible());
    EXPECT_TRUE(control<rb::StaticText>("StaticTextCreatedBy").Visible());
    EXPECT_FALSE(control<rb::StaticText>("StaticTextCreatedBy").Text().isEmpty());
    EXPECT_TRUE(control<rb::StaticText>("StaticTextSupportZ1").Text().isEmpty());
    auto& logo = control<rb::Canvas>("CanvasMainLogo");
    // The cut size of 60 by 50 replaces the picture's 64 by 64, and the frame checked below
    // follows it: (605-2, 30-2, 60+4, 50+4).
    EXPECT_EQ(logo.Bounds(), QRect(605, 30, 60, 50));
    EXPECT_TRUE(logo.Backdrop());
    EXPECT_EQ(control<rb::GroupBox>("GroupBox1").Bounds(), QRect(603, 28, 64, 54));
}

TEST_F(DistributorBrandingTest, LogoNamesThatAreNoPictureOrLeaveTheFolderShowNothing) {
    // The name looks like a picture but the content is plain text, so the name alone must not make
    // the canvas visible.
    QFile notAPicture(specific() + QStringLiteral("/about.png"));
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("text");
    notAPicture.close();
    // This is a valid picture one level above Specific, so its place is the reason for not showing
    // it.
    writePicture(QStringLiteral("../outside.png"), 10, 10);
    branding({{"Distri_Name", QStringLiteral("Acme")},
              {"Distri_AboutWindowLogoName", QStringLiteral("about.png")},
              {"Distri_MainWindowLogoName", QStringLiteral("../outside.png")}})
        ->showDistributorInfos();
    EXPECT_FALSE(control<rb::Canvas>("CanvasImageAbout").Visible());
    // The program's own logo stays.
    ASSERT_TRUE(control<rb::Canvas>("CanvasMainLogo").Backdrop());
    // The refused picture is 10 pixels wide, so a width of 70 proves that it was not taken.
    EXPECT_EQ(control<rb::Canvas>("CanvasMainLogo").Backdrop()->Width(), 70);
    // The rest of the about tab is laid out all the same.
    EXPECT_EQ(control<rb::StaticText>("StaticTextA1").Text(), G::texte(156));
}

// With the only-visible flag on, the first Count codes are stored for the choice and NetArray
// keeps its order. With it off, the stored list stays empty and the preferred operator moves to
// the top of NetArray instead. The flag is read without regard to case ("TRUE"), and a count of 0
// takes no code although two keys exist.
TEST_F(DistributorBrandingTest, PreferredOperatorsOrderTheListAndLimitTheChoice) {
    const struct {
        const char* count;
        const char* onlyVisible;
        QStringList expectedList;
        bool expectedOnly;
        const char* first;  // of the legacy list afterwards
    } cases[] = {
        {"1", "TRUE", {QStringLiteral("26203")}, true, "26201;A"},
        {"2", "false", {}, false, "26203;B"},
        {"0", "true", {}, true, "26201;A"},
    };
    for (const auto& c : cases) {
        // These globals outlast a case, so they are cleared to keep one case's result from passing
        // for the next one's.
        App::mDistributorPreferencedNetworks.clear();
        App::mDistributorPreferencedNetworksOnly = false;
        App::mdl_network = std::make_shared<mdl_networkselect>();
        // There is no entry for 26401, the second preferred code, so the case with count 2 also
        // covers a code the list does not have.
        App::mdl_network->NetArray = {QStringLiteral("26201;A"), QStringLiteral("26203;B"), QStringLiteral("")};
        branding({{"Distri_Name", QStringLiteral("Acme")},
                  {"Distri_NetworkPreferencesEnabled", QStringLiteral("true")},
                  {"Distri_NetworkPreferencesOnlyVisible", QString::fromLatin1(c.onlyVisible)},
                  {"Distri_NetworkPreferencesCount", QString::fromLatin1(c.count)},
                  {"Distri_NetworkPreferences0", QStringLiteral("26203")},
                  {"Distri_NetworkPreferences1", QStringLiteral("26401")}})
            ->showDistributorInfos();
        EXPECT_EQ(App::mDistributorPreferencedNetworks, c.expectedList) << c.count;
        EXPECT_EQ(App::mDistributorPreferencedNetworksOnly, c.expectedOnly) << c.count;
        EXPECT_EQ(App::mdl_network->NetArray.first(), QString::fromLatin1(c.first)) << c.count;
    }
}

TEST_F(DistributorBrandingTest, SupportCountriesAndThePresetEditionLook) {
    App::appPreferences = std::make_shared<appPreferences>();
    App::appPreferences->SetPresetEdition(6605);
    branding({{"Distri_Name", QStringLiteral("Acme")},
              {"Distri_SupportCountryDepant", QStringLiteral("true")},
              {"Distri_SupportCountryIntro", QStringLiteral("Call us")},
              {"Distri_SupportCountryIntro_WIDTH", QStringLiteral("200")},
              {"Distri_SupportCountryIntro_HEIGHT", QStringLiteral("30")},
              {"Distri_SupportCountryCount", QStringLiteral("2.5")},
              {"Distri_SupportCountry0", QStringLiteral("DE")},
              {"Distri_SupportCountry1", QStringLiteral("FR")},
              {"Distri_SupportCountry2", QStringLiteral("IT")}})
        ->showDistributorInfos();
    auto& countries = control<rb::PopupMenu>("PopupMenuDistriCountry");
    // The count "2.5" gives three entries, from the keys 0, 1 and 2: the fraction is not cut off.
    EXPECT_EQ(countries.ListCount(), 3);
    EXPECT_EQ(countries.ListIndex(), 0);
    EXPECT_FALSE(countries.Visible());
    EXPECT_FALSE(countries.Enabled());
    EXPECT_EQ(control<rb::StaticText>("StaticTextSupportZ1").Text(), QStringLiteral("Call us"));
    // No key names a size for this text; it ends up with width 0 and hidden.
    EXPECT_EQ(control<rb::StaticText>("StaticTextSupportZ2").Width(), 0);
    EXPECT_FALSE(control<rb::StaticText>("StaticTextSupportZ2").Visible());
    auto& bevel = control<rb::BevelButton>("bevelButtonQVConnectLow");
    EXPECT_TRUE(bevel.Visible());
    EXPECT_EQ(bevel.Bounds(), QRect(579, 526, 100, 23));
    EXPECT_EQ(bevel.Caption(), G::texte(397));
    // The bevel button takes the place of the push button, so just one of the two may be visible.
    EXPECT_FALSE(control<rb::PushButton>("PushButtonConnectLow").Visible());
    ASSERT_TRUE(Fenster6::Get().Backdrop());
    // The bars' colour as a 16-bit picture holds it.
    QImage colour(1, 1, QImage::Format_RGB16);
    // Five bits cannot hold the red part exactly: 0xE2, which is 226, becomes 28 and reads back as
    // 231. Sending the expected colour through the same format makes the comparison exact. White
    // survives the reduction and can be compared directly.
    colour.fill(QColor(0xE2, 0x00, 0x74));
    EXPECT_EQ(Fenster6::Get().Backdrop()->Image().pixelColor(5, 5), colour.pixelColor(0, 0));
    EXPECT_EQ(Fenster6::Get().Backdrop()->Image().pixelColor(5, 200), QColor(Qt::white));
}

TEST_F(DistributorBrandingTest, MessageBoxBreaksLinesAtCarets) {
    EXPECT_FALSE(branding({})->showMessagebox());
    EXPECT_TRUE(responder.Messages().isEmpty());
    EXPECT_TRUE(
        branding({{"Distri_Name", QStringLiteral("Ac^me")}, {"Distri_Link", QStringLiteral("a^b")}})->showMessagebox());
    ASSERT_EQ(responder.Messages().size(), 1);
    // Name and link are joined by a carriage return, and a caret inside them becomes one too:
    // "Ac^me" is shown as Ac and me on two lines.
    EXPECT_EQ(responder.Messages()[0], G::texte(383) + QStringLiteral("\r\r     Ac\rme\r\ra\rb"));
}

}  // namespace

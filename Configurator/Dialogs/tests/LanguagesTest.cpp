// The six languages the language window offers: each ships every text of the English set,
// and each text fits the controls where the English one fits, at the control's font.
#include "BevelButton.h"
#include "CheckBox.h"
#include "DialogsFixture.h"
#include "EingabeVPNWindow.h"
#include "Encodings.h"
#include "Fenster6.h"
#include "FensterRCBand.h"
#include "FensterSprachwahl.h"
#include "MainWindowCaptions.h"
#include "ManualNetworkSelectionWindow.h"
#include "PushButton.h"
#include "RadioButton.h"
#include "StaticText.h"
#include "WindowGSMInfoEingabe.h"
#include "WindowTryAgainOrAbort.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMap>
#include <optional>

namespace {

namespace G = GlobalsAndUtils;

const QString kShipped = QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator");

// The language index of the language window and the folder it loads.
const struct {
    int index;
    const char* folder;
} kLanguages[] = {{1, "German"}, {2, "English"}, {3, "Spanish"}, {4, "French"}, {5, "Italian"}, {6, "Dutch"}};

// A text file as number -> text, in the configurator's encoding.
QMap<int, QString> textsOf(const char* folder) {
    QFile file(kShipped + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral(".lproj/Tessaline.res"));
    QMap<int, QString> texts;
    if (!file.open(QIODevice::ReadOnly)) return texts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) continue;
        texts.insert(line.left(equals).toInt(), rb::DefineEncoding(line.mid(equals + 1), rb::TextEncoding::MacRoman));
    }
    return texts;
}

// The caption of a one-line control with the width it needs at the control's font: a
// label's text; for a button, check box or radio button what the toolkit lays out for it
// (its mark or frame around the caption). None for other controls.
struct Need {
    QString caption;
    int width = 0;  // what the caption needs
    int room = 0;   // the control's width
};
std::optional<Need> need(const rb::Control& c) {
    const auto measured = [&c](const QString& caption) {
        return Need{caption, c.Widget().sizeHint().width(), c.Width()};
    };
    if (const auto* label = dynamic_cast<const rb::StaticText*>(&c)) {
        if (label->Multiline()) return std::nullopt;
        return Need{label->Text(), QFontMetrics(c.Widget().font()).horizontalAdvance(label->Text()), c.Width()};
    }
    if (const auto* radio = dynamic_cast<const rb::RadioButton*>(&c)) return measured(radio->Caption());
    if (const auto* box = dynamic_cast<const rb::CheckBox*>(&c)) return measured(box->Caption());
    if (const auto* push = dynamic_cast<const rb::PushButton*>(&c)) return measured(push->Caption());
    if (const auto* bevel = dynamic_cast<const rb::BevelButton*>(&c)) return measured(bevel->Caption());
    return std::nullopt;
}

class LanguagesTest : public dialogstest::Fixture {
  protected:
    // The configurator's windows that show texts, as they open in the loaded language;
    // each one-line control by window, name and index.
    QMap<QString, Need> shown() {
        rb::Window::DestroyAll();
        settle();
        Fenster6::provideAccessor();
        Fenster6& main = Fenster6::Get();
        G::Make_Caption_TextFont();
        main.openEingabeVPNSheetWindow();
        auto* manual = new ManualNetworkSelectionWindow();
        manual->init(nullptr, nullptr);
        WindowGSMInfoEingabe& dialData = WindowGSMInfoEingabe::Get();
        auto* retry = new WindowTryAgainOrAbort();
        retry->Open();
        FensterRCBand& band = FensterRCBand::Get();
        band.Show();
        activate(band);
        QMap<QString, Need> controls;
        for (rb::Window* window :
             std::initializer_list<rb::Window*>{&main, G::EingabeVPN, manual, &dialData, retry, &band})
            for (const rb::Control* c : window->Controls())
                if (const auto n = need(*c); n && !n->caption.trimmed().isEmpty())
                    controls.insert(
                        window->Name() + QLatin1Char('.') + c->Name() + QLatin1Char('#') + QString::number(c->Index()),
                        *n);
        return controls;
    }
};

TEST_F(LanguagesTest, EveryLanguageOfTheLanguageWindowShipsEveryEnglishText) {
    const QMap<int, QString> english = textsOf("English");
    ASSERT_GT(english.size(), 100);
    for (const auto& language : kLanguages) {
        SCOPED_TRACE(language.folder);
        const QMap<int, QString> texts = textsOf(language.folder);
        EXPECT_EQ(texts.keys(), english.keys());
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const QString text = texts.value(it.key());
            EXPECT_FALSE(text.trimmed().isEmpty()) << it.key();
            // What the program puts around a text stays as in English: line breaks, a
            // trailing blank before an appended value.
            EXPECT_EQ(text.count(QStringLiteral("<br>")), it->count(QStringLiteral("<br>"))) << it.key();
            EXPECT_EQ(text.endsWith(QLatin1Char(' ')), it->endsWith(QLatin1Char(' '))) << it.key();
        }
        // The language window's choice loads them.
        G::Sprache = 0;
        FensterSprachwahl& window = FensterSprachwahl::Get();
        rb::RadioButton* const radios[] = {window.RadioButtonDeutsch, window.RadioButtonEnglish,
                                           window.RadioButtonEspanol, window.RadioButtonFrancais,
                                           window.RadioButtonItalian, window.RadioButtonDutch};
        radios[language.index - 1]->SetValue(true);
        window.PushButton1->Push();
        EXPECT_EQ(G::Sprache, language.index);
        EXPECT_EQ(G::texte(397), texts.value(397));
        EXPECT_EQ(G::texte(1003), texts.value(1003));
        settle();
    }
}

TEST_F(LanguagesTest, EveryTextFitsWhereTheEnglishOneFits) {
    const QMap<QString, Need> english = shown();
    ASSERT_GT(english.size(), 40);
    for (const auto& language : kLanguages) {
        SCOPED_TRACE(language.folder);
        App::setlanguage(language.index);
        const QMap<QString, Need> translated = shown();
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            if (it->width > it->room || !translated.contains(it.key())) continue;
            const Need& there = translated[it.key()];
            EXPECT_LE(there.width, there.room)
                << it.key().toStdString() << " \"" << there.caption.toStdString() << "\"";
        }
    }
}

}  // namespace

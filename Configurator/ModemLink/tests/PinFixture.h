#pragma once
// The PIN handling over the test's line: a device that answers the PIN query, a settings
// file without a stored PIN, and the PIN dialog answered by the test.
#include "EditField.h"
#include "Eingabe.h"
#include "PtyFixture.h"
#include "PushButton.h"

#include <QFile>
#include <QTemporaryDir>

namespace modemlinktest {

class PinFixture : public PtyFixture {
  protected:
    void SetUp() override {
        PtyFixture::SetUp();
        GlobalsAndUtils::CPIN = true;
        GlobalsAndUtils::CSQ = true;
        GlobalsAndUtils::Status = 3;
        GlobalsAndUtils::Timeout = 4000;
        ASSERT_TRUE(specific.isValid());
        GlobalsAndUtils::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific.path(), true);
        QFile ini(specific.path() + QStringLiteral("/HSCSD Info.txt"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[HSCSD]\rStatus1=LEER\r");
    }
    void enterPin(const QString& pin) {
        responder.OnModal([pin](rb::Window& w) {
            auto& dialog = static_cast<Eingabe&>(w);
            dialog.EditField1->Type(pin);
            dialog.ButtonOK->Push();
        });
    }
    QTemporaryDir specific;
};

}  // namespace modemlinktest

/*
 * Checks how the phone models build their queries and how they pick values out of the modem's
 * replies. IMSI and IMEI are stored in the phone object, while maker, model and firmware go to the
 * GlobalsAndUtils strings, which also supply the words of the identity query. Because those
 * strings are shared, the identity cases seed them before parsing, and the steps of the Motorola
 * test depend on their order. The cases also fix what an unsuccessful parse leaves behind, either
 * the old value or an empty one.
 */
#include "DeviceModelTest.h"
#include "NamedCases.h"
#include "PhoneMotorola.h"
#include "klPhone.h"

using klPhoneTest = DeviceModelTest;

TEST_F(klPhoneTest, NewModelIsTheGenericDevice) {
    klPhone phone;
    EXPECT_EQ(phone.mModemName, "Not Set yet!");
    EXPECT_EQ(phone.mMgf, "1");
    EXPECT_EQ(phone.mResetSequence, "&F");
    EXPECT_TRUE(phone.mCpin);
    EXPECT_TRUE(phone.mCSQ);
    EXPECT_TRUE(phone.mCOPS);
    for (bool flag : {phone.mForce_ops_num, phone.mXon, phone.mCTS, phone.mDTR, phone.mRoaming, phone.mCFUN,
                      phone.mCBST, phone.mCIMI})
        EXPECT_FALSE(flag);
    for (int32_t number : {phone.mModemTyp, phone.mModemBaud, phone.mGDCONT_CID, phone.mModemID, phone.edge_class,
                           phone.mModemMaxHSDPASpeed})
        EXPECT_EQ(number, 0);
    EXPECT_TRUE(phone.mStrImeiValue.isEmpty());
    EXPECT_TRUE(phone.mModemPrettyName.isEmpty());
    // Ends the test here if the table is missing, because the next line dereferences it.
    ASSERT_TRUE(phone.sklDev);
    EXPECT_EQ(phone.sklDev->DeviceId, 5000);
    // The temporary is compared while phone still holds its own table, so equal pointers could
    // only mean that both share one.
    EXPECT_NE(klPhone().sklDev, phone.sklDev) << "every model owns its table";
}

TEST_F(klPhoneTest, BaseCommands) {
    klPhone phone;
    EXPECT_EQ(phone.getATplusCFUNCommand(), "AT+CFUN=1");
    EXPECT_EQ(phone.getATI3plusCGSNCommand(), "ATI3+CGSN");
    EXPECT_EQ(phone.getSignalATCommand(), "CSQ");
    EXPECT_EQ(phone.getGMR_GMI_GMM(), "AT+CGMR;+CGMI;+CGMM\r");

    // The query words are read from the globals at call time, so an existing phone object switches
    // from +CGMR to +GMR without being rebuilt.
    GlobalsAndUtils::GMR = QStringLiteral("+GMR");
    GlobalsAndUtils::GMI = QStringLiteral("+GMI");
    GlobalsAndUtils::GMM = QStringLiteral("+GMM");
    EXPECT_EQ(phone.getGMR_GMI_GMM(), "AT+GMR;+GMI;+GMM\r");
}

TEST_F(klPhoneTest, ImsiAndImeiExtraction) {
    using Extract = bool (klPhone::*)(const QString&);
    // Pointers to members let one table drive both extractors, with each row naming the field its
    // extractor fills.
    const Extract imsi = &klPhone::extraktAndSetImsiNr;
    const Extract imei = &klPhone::extraktAndSetImeiNr;
    struct Case {
        Extract extract;
        QString klPhone::*field;
        const char* reply;
        bool found;
        const char* value;
    };
    // An IMSI needs 15 digits in a row: of 16 digits the first 15 are taken, while 14 digits or a
    // blank among them give no match. An IMEI may also come in groups of 6, 2, 6 and 1 digits, so
    // 351234 56 789012 3 is stored as 351234567890123.
    const Case cases[] = {
        {imsi, &klPhone::mStrCimiValue, "AT+CIMI\r\r\n262011234567890\r\n\r\nOK\r\n", true, "262011234567890"},
        {imsi, &klPhone::mStrCimiValue, "\r\n2620112345678901\r\n\r\nOK\r\n", true, "262011234567890"},
        {imsi, &klPhone::mStrCimiValue, "\r\n26201123456789\r\n\r\nOK\r\n", false, "kept"},
        {imsi, &klPhone::mStrCimiValue, "\r\n262 011234567890\r\n\r\nOK\r\n", false, "kept"},
        {imsi, &klPhone::mStrCimiValue, "\r\nERROR\r\n", false, "kept"},
        {imsi, &klPhone::mStrCimiValue, "", false, "kept"},
        {imei, &klPhone::mStrImeiValue, "\r\n351234567890123\r\n\r\nOK\r\n", true, "351234567890123"},
        {imei, &klPhone::mStrImeiValue, "\r\n+CGSN: 351234567890123\r\n\r\nOK\r\n", true, "351234567890123"},
        {imei, &klPhone::mStrImeiValue, "ATI3+CGSN\r\r\nMakerX GSM Modem\r\n\r\n351234 56 789012 3\r\n\r\nOK\r\n", true,
         "351234567890123"},
        // The leftmost IMEI wins, whichever form it has.
        {imei, &klPhone::mStrImeiValue, "\r\n111111 22 333333 4\r\n351234567890123\r\nOK\r\n", true, "111111223333334"},
        {imei, &klPhone::mStrImeiValue, "\r\n35123456789012\r\n\r\nOK\r\n", false, "kept"},
        {imei, &klPhone::mStrImeiValue, "\r\n351234 56 789012\r\n\r\nOK\r\n", false, "kept"},
        {imei, &klPhone::mStrImeiValue, "\r\nOK\r\n", false, "kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        klPhone phone;
        // The preset marks an untouched field: a failed extraction must return false and leave the
        // earlier value in place.
        phone.*c.field = QStringLiteral("kept");
        EXPECT_EQ((phone.*c.extract)(QString::fromLatin1(c.reply)), c.found);
        EXPECT_EQ(phone.*c.field, c.value);
    }
}

TEST_F(klPhoneTest, OperatorIdIsTheFirstFiveDigits) {
    klPhone phone;
    // The five digits must stand together, so the 0,2 in front of the quoted 26201 is passed over.
    // A reply that gives the operator by name yields an empty string.
    EXPECT_EQ(phone.extractOps(QStringLiteral("\r\n+COPS: 0,2,\"26201\",2\r\n\r\nOK\r\n")), "26201");
    EXPECT_EQ(phone.extractOps(QStringLiteral("\r\n+COPS: 0,0,\"MakerNet\"\r\n\r\nOK\r\n")), "");
}

struct IdentityCase {
    const char* name;
    const char* reply;
    const char* model;
    const char* brand;
    const char* firmware;
};

using namedcases::PrintTo;

class IdentityParse : public DeviceModelTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityParse, TakesTheLastThreeInformationTexts) {
    const IdentityCase& c = GetParam();
    // The old values tell a reply that is ignored, which keeps them, from one that is accepted but
    // has too few texts, which empties the rest.
    GlobalsAndUtils::MODEL = QStringLiteral("old model");
    GlobalsAndUtils::BRAND = QStringLiteral("old brand");
    GlobalsAndUtils::FIRMWARE = QStringLiteral("old firmware");
    klPhone().extractGMR_GMI_GMM(QString::fromLatin1(c.reply));
    EXPECT_EQ(GlobalsAndUtils::MODEL, c.model);
    EXPECT_EQ(GlobalsAndUtils::BRAND, c.brand);
    EXPECT_EQ(GlobalsAndUtils::FIRMWARE, c.firmware);
}

// Texts are counted back from the OK: model last, maker before it, firmware before that, so a
// leading echo falls outside the three. With only ModelY in front of OK, the model is set and the
// other two become empty, whereas without an OK standing as its own word nothing changes. A line
// break or double blank inside the revision shrinks to one blank, and the maker ALCATEL leaves the
// firmware as it was.
INSTANTIATE_TEST_SUITE_P(
    Replies, IdentityParse,
    ::testing::Values(
        IdentityCase{"plain", "\r\nAT+CGMR;+CGMI;+CGMM\r\n\r\nR1A/1\r\n\r\nMakerX\r\n\r\nModelY\r\n\r\nOK\r\n",
                     "ModelY", "MakerX", "R1A/1"},
        IdentityCase{"echo ended by CR",
                     "AT+CGMR;+CGMI;+CGMM\r\r\n11.608.12.02.21\r\n\r\nhuawei\r\n\r\nE220\r\n\r\nOK\r\n", "E220",
                     "huawei", "11.608.12.02.21"},
        IdentityCase{"quoted model behind its query name",
                     "\r\nR1A/1\r\n\r\nMakerX\r\n\r\n+CGMM: \"ModelY\"\r\n\r\nOK\r\n", "ModelY", "MakerX", "R1A/1"},
        IdentityCase{"model behind its query name without quotes",
                     "\r\nR1A/1\r\n\r\nMakerX\r\n\r\n+CGMM: ModelY\r\n\r\nOK\r\n", "+CGMM: ModelY", "MakerX", "R1A/1"},
        IdentityCase{"maker whose name holds OK", "\r\nV 5.02\r\n\r\nNOKIA\r\n\r\nNokia 6230\r\n\r\nOK\r\n",
                     "Nokia 6230", "NOKIA", "V 5.02"},
        IdentityCase{"blanks around the maker", "\r\nREV 2\r\n\r\n  Kessin Mobile  \r\n\r\nY124\r\n\r\nOK\r\n", "Y124",
                     "Kessin Mobile", "REV 2"},
        IdentityCase{"ALCATEL keeps the firmware", "\r\n739\r\n\r\nALCATEL\r\n\r\nOT-S920\r\n\r\nOK\r\n", "OT-S920",
                     "ALCATEL", "old firmware"},
        IdentityCase{"revision over two lines", "\r\nRev 1.2\r\nBuild 7\r\n\r\nMakerX\r\n\r\nModelY\r\n\r\nOK\r\n",
                     "ModelY", "MakerX", "Rev 1.2 Build 7"},
        IdentityCase{"double blank in the revision", "\r\nV 1.0  beta \r\n\r\nMakerX\r\n\r\nModelY\r\n\r\nOK\r\n",
                     "ModelY", "MakerX", "V 1.0 beta"},
        IdentityCase{
            "revision behind +CGMR: ", "\r\n+CGMR: R1A\r\n\r\n+CGMI: MakerX\r\n\r\n+CGMM: ModelY\r\n\r\nOK\r\n",
            "+CGMM: ModelY", "", "+CGMI: MakerX"},
        IdentityCase{"result code at the very end", "\r\nR1\r\n\r\nMakerX\r\n\r\nModelY\r\n\r\nOK", "ModelY", "MakerX",
                     "R1"},
        IdentityCase{"only the result code", "OK\r\n", "", "", ""},
        IdentityCase{"fewer than three texts", "\r\nModelY\r\n\r\nOK\r\n", "ModelY", "", ""},
        IdentityCase{"no result code", "\r\nR1\r\n\r\nMakerX\r\n\r\nModelY\r\n", "old model", "old brand",
                     "old firmware"},
        IdentityCase{"OK only inside words", "\r\nNOKIA\r\n\r\nOKAY\r\n", "old model", "old brand", "old firmware"},
        IdentityCase{"empty reply", "", "old model", "old brand", "old firmware"}));

TEST_F(klPhoneTest, MotorolaQueryAndParse) {
    PhoneMotorola phone;
    EXPECT_EQ(phone.getGMR_GMI_GMM(), "ATI2+CGMI;+CGMM\r");

    phone.extractGMR_GMI_GMM(QStringLiteral("\r\nR374\r\n\r\nMotorola CE, Copyright 2000\r\n\r\nE398\r\n\r\nOK\r\n"));
    EXPECT_EQ(GlobalsAndUtils::BRAND, "MOTOROLA");
    EXPECT_EQ(GlobalsAndUtils::MODEL, "E398");
    EXPECT_EQ(GlobalsAndUtils::FIRMWARE, "R374");

    phone.extractGMR_GMI_GMM(QStringLiteral("\r\nR1\r\n\r\nMakerX\r\n\r\nV8 phone\r\n\r\nOK\r\n"));
    EXPECT_EQ(GlobalsAndUtils::MODEL, "E398") << "a reply without the maker's name changes nothing";

    // The next reply again lacks the maker's name, so the model stays, yet the stored MOTOV8 is
    // enough to have the firmware emptied.
    GlobalsAndUtils::MODEL = QStringLiteral("MOTOV8");
    GlobalsAndUtils::FIRMWARE = QStringLiteral("R1");
    phone.extractGMR_GMI_GMM(QStringLiteral("\r\nR1\r\n\r\nMakerX\r\n\r\nOK\r\n"));
    EXPECT_EQ(GlobalsAndUtils::MODEL, "MOTOV8");
    EXPECT_EQ(GlobalsAndUtils::FIRMWARE, "") << "the V8 and z8 models report no usable firmware";

    // With the maker present the new model is stored, and its name causes the reported R2 to be
    // dropped.
    phone.extractGMR_GMI_GMM(QStringLiteral("\r\nR2\r\n\r\nMOTOROLA\r\n\r\nmotoz8\r\n\r\nOK\r\n"));
    EXPECT_EQ(GlobalsAndUtils::MODEL, "motoz8");
    EXPECT_EQ(GlobalsAndUtils::FIRMWARE, "");
}

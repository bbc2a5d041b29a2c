// The generator's readers and writer on small sources of our own.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Crypt.h"
#include "DBCommunicator.h"
#include "GlobalDBProperties.h"
#include "MoCatalog.h"
#include "OperatorDBWriter.h"
#include "ProviderData.h"

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

const QByteArray kProviders = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE serviceproviders SYSTEM "serviceproviders.2.dtd">
<serviceproviders format="2.0">
<country code="de">
  <provider>
    <name>Net A</name>
    <name xml:lang="de">Netz A</name>
    <gsm>
      <network-id mcc="262" mnc="03"/>
      <network-id mcc="262" mnc="77"/>
      <network-id mcc="26" mnc="x1"/>
      <network-id mcc="2620" mnc="1"/>
      <network-id mnc="07"/>
      <apn value="mms.a.de"><usage type="mms"/><name>A MMS</name></apn>
      <apn value=" web.a.de "><usage type="internet"/><name>A Web</name>
        <username>a</username><password>p#1</password><dns>10.0.0.1</dns><dns>10.0.0.2</dns><dns>10.0.0.3</dns></apn>
      <apn value="http://10.1.1.1"><usage type="internet"/></apn>
    </gsm>
  </provider>
  <provider><name>Only CDMA</name><cdma><sid value="1"/></cdma></provider>
</country>
<country code="zz"><provider><name>Nowhere</name><gsm><network-id mcc="901" mnc="01"/></gsm></provider></country>
</serviceproviders>
)";

}  // namespace

TEST(OperatorDBGenerator, ReadsProvidersAndLeavesOutBadApns) {
    QTemporaryDir dir;
    const QString xml = QDir(dir.path()).filePath("providers.xml");
    writeFile(xml, kProviders);
    const auto providers = OperatorData::readProviders(xml);
    ASSERT_EQ(providers.size(), 2);
    const auto& a = providers.first();
    EXPECT_EQ(a.name, "Net A");
    ASSERT_EQ(a.networks.size(), 2);
    EXPECT_EQ(a.networks.at(1).mnc, "77");
    ASSERT_EQ(a.apns.size(), 2);
    EXPECT_EQ(a.apns.at(0).type, "mms");
    EXPECT_EQ(a.apns.at(1).apn, "web.a.de");
    EXPECT_EQ(a.apns.at(1).type, "gprs");
    EXPECT_EQ(a.apns.at(1).password, "p#1");
    EXPECT_EQ(a.apns.at(1).dns2, "10.0.0.2");

    writeFile(xml, "<not-a-provider-list/>");
    EXPECT_THROW(OperatorData::readProviders(xml), std::runtime_error);
    EXPECT_THROW(OperatorData::readProviders(QDir(dir.path()).filePath("missing.xml")), std::runtime_error);
}

TEST(OperatorDBGenerator, TranslatesCountryNames) {
    const MoCatalog german(QStringLiteral(SKL_ISO_LOCALES) + "/de/LC_MESSAGES/iso_3166-1.mo");
    ASSERT_FALSE(german.isEmpty());
    EXPECT_EQ(german.translate("Germany"), "Deutschland");
    EXPECT_EQ(german.translate("no such country"), "no such country");
    EXPECT_TRUE(MoCatalog("/nonexistent.mo").isEmpty());

    const auto countries = OperatorData::readCountries(SKL_ISO_COUNTRIES, SKL_ISO_LOCALES);
    const auto de = std::find_if(countries.begin(), countries.end(), [](const auto& c) { return c.alpha2 == "de"; });
    ASSERT_NE(de, countries.end());
    EXPECT_EQ(de->isoNumber, 276);
    EXPECT_EQ(de->shortName, "Germany");
    EXPECT_EQ(de->longEnglish, "Federal Republic of Germany");
    EXPECT_EQ(de->longGerman, "Bundesrepublik Deutschland");
    EXPECT_EQ(de->longFrench, QString::fromUtf8("République fédérale d'Allemagne"));
}

TEST(OperatorDBGenerator, WrittenFileReadsThroughTheCommunicator) {
    QTemporaryDir dir;
    const QString xml = QDir(dir.path()).filePath("providers.xml");
    writeFile(xml, kProviders);
    const QList<OperatorData::CountryEntry> countries{
        {276, "de", "Germany", "Federal Republic of Germany", "Bundesrepublik Deutschland", "Allemagne"},
        {250, "fr", "France", "French Republic", "Frankreich", "France"}};
    const auto counts =
        OperatorDBWriter::write(QDir(dir.path()).filePath("sklDB.db"), countries, OperatorData::readProviders(xml));
    EXPECT_EQ(counts.countries, 2);
    EXPECT_EQ(counts.networks, 2);
    EXPECT_EQ(counts.settings, 4);
    EXPECT_EQ(counts.skippedProviders, 1);

    GlobalDBProperties::reset();
    GlobalDBProperties::cryptObj = std::make_shared<Crypt>();
    ASSERT_FALSE(GlobalDBProperties::openOperatorDatabase(dir.path()));
    const auto comm = GlobalDBProperties::dbComm;
    EXPECT_TRUE(comm->databaseIsCrypted());
    ASSERT_EQ(GlobalDBProperties::allCountries.size(), 1) << "France has no operators";
    const auto ops = comm->getRealOperators(GlobalDBProperties::allCountries.first());
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(ops.at(0)->getOpsIDStr(), "26203");
    EXPECT_EQ(ops.at(1)->getOpsIDStr(), "26277");
    EXPECT_EQ(ops.at(0)->groupID(), ops.at(1)->groupID()) << "one operator's networks form one group";
    const ConfigList gprs = comm->getConfigs(*ops.at(1), "gprs", "real");
    ASSERT_EQ(gprs.size(), 1);
    EXPECT_EQ(gprs.first()->name(), "A Web");
    EXPECT_EQ(gprs.first()->priority(), 2);
    EXPECT_EQ(gprs.first()->password(), "p#1");
    EXPECT_TRUE(gprs.first()->useUsername() && gprs.first()->usePassword());
    EXPECT_EQ(gprs.first()->dns1(), "10.0.0.1");
    EXPECT_EQ(comm->getConfigs(*ops.at(1), "mms", "real").size(), 1);
    GlobalDBProperties::reset();
}

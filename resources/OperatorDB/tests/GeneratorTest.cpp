// The generator's readers and writer on small sources of our own.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "Crypt.h"
#include "DBCommunicator.h"
#include "DBException.h"
#include "GlobalDBProperties.h"
#include "MoCatalog.h"
#include "OperatorDBWriter.h"
#include "ProviderData.h"
#include "RealSQLDB.h"
#include "differFunktions.h"

namespace {

// ASSERT_TRUE needs a function returning void, and a failure leaves just this helper, not the
// test. The content is flushed when file goes out of scope.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Net A mixes good and bad data: of its five network ids two are well formed, of its three APNs
// the URL is not accepted, one APN has spaces around it, and one has a DNS server too many. The
// other two operators cover one without GSM and one in a country that no ISO list here contains.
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

// A provider list of our own written to a temporary database and opened as the program does.
class WrittenSource : public ::testing::Test {
  protected:
    // GlobalDBProperties is state shared by the whole process, so it is reset before the next test
    // runs.
    void TearDown() override { GlobalDBProperties::reset(); }

    // Takes the full path from XML to an opened database: parse, write, then open through the
    // program's own globals. The counts of the write are returned for the test to check.
    OperatorDBWriter::Counts writeAndOpen(const QByteArray& xml, const QList<OperatorData::CountryEntry>& countries) {
        const QString source = dir.filePath("providers.xml");
        writeFile(source, xml);
        const auto counts = OperatorDBWriter::write(database(), countries, OperatorData::readProviders(source));
        GlobalDBProperties::reset();
        // Set after the reset and before opening, so the cipher is in place when the file is read.
        GlobalDBProperties::cryptObj = std::make_shared<Crypt>();
        const auto error = GlobalDBProperties::openOperatorDatabase(dir.path());
        EXPECT_FALSE(error) << error->toStdString();
        comm = GlobalDBProperties::dbComm;
        return counts;
    }
    // openOperatorDatabase is given the folder alone, so the file must have this name.
    QString database() const { return dir.filePath("sklDB.db"); }
    // The file's own rows, as the reader's queries never show them.
    QList<QStringList> rawRows(const QString& statement) const {
        // A connection of its own, with the same arguments as the writer uses, independent of the
        // globals.
        RealSQLDB db(database(), "test", {}, {});
        db.connect();
        return db.getLinesFromTable(statement);
    }
    // Each virtual operator as its name and the APN of its first record.
    QStringList riders(const OperatorPtr& network) const {
        QStringList result;
        for (const auto& rider : comm->getMvnoOperators(network)) {
            // The empty type is meant to put no limit on the record type. The two checks after it
            // see that the operator's own count agrees and that its records do not turn up as
            // "real" ones.
            const ConfigList records = comm->getConfigs(*rider, "", "mvno");
            EXPECT_EQ(rider->getNumberOfConfigs(), records.size());
            EXPECT_TRUE(comm->getConfigs(*rider, "", "real").isEmpty());
            // The test for empty guards first(), which must not be called on an empty list.
            result << rider->name() + " " + (records.isEmpty() ? QString() : differFunktions::getAPN(*records.first()));
        }
        return result;
    }

    // Declared before comm, so comm is released before the folder is deleted.
    QTemporaryDir dir;
    std::shared_ptr<DBCommunicator> comm;
};

QByteArray providerList(const QByteArray& countries) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<serviceproviders format=\"2.0\">\n" + countries +
           "</serviceproviders>\n";
}

// ids are MCC and MNC in one string: "405025" is split after three characters into 405 and "025",
// which keeps the leading zero. attributes is put directly behind the tag name, so it has to begin
// with a space.
QByteArray provider(const QByteArray& name, const QList<QByteArray>& ids, const QList<QByteArray>& apns,
                    const QByteArray& attributes = {}) {
    QByteArray gsm;
    for (const QByteArray& id : ids) gsm += "<network-id mcc=\"" + id.left(3) + "\" mnc=\"" + id.mid(3) + "\"/>";
    // The usage "internet" makes these records "gprs", the type the tests ask for.
    for (const QByteArray& apn : apns) gsm += "<apn value=\"" + apn + "\"><usage type=\"internet\"/></apn>";
    return "<provider" + attributes + "><name>" + name + "</name><gsm>" + gsm + "</gsm></provider>\n";
}

const OperatorData::CountryEntry kGermany{
    276, "de", "Germany", "Federal Republic of Germany", "Bundesrepublik Deutschland", "Allemagne"};

}  // namespace

// Checks the reader alone, without a database.
TEST(OperatorDBGenerator, ReadsProvidersAndLeavesOutBadApns) {
    QTemporaryDir dir;
    const QString xml = QDir(dir.path()).filePath("providers.xml");
    writeFile(xml, kProviders);
    const auto providers = OperatorData::readProviders(xml);
    // The CDMA operator is gone for want of a network id, but the one of country "zz" is still
    // there, since the reader does not know the ISO list.
    ASSERT_EQ(providers.size(), 2);
    const auto& a = providers.first();
    EXPECT_EQ(a.name, "Net A");
    // "26"/"x1", "2620"/"1" and the id without an MCC are left out.
    ASSERT_EQ(a.networks.size(), 2);
    EXPECT_EQ(a.networks.at(1).mnc, "77");
    ASSERT_EQ(a.apns.size(), 2);
    EXPECT_EQ(a.apns.at(0).type, "mms");
    EXPECT_EQ(a.apns.at(1).apn, "web.a.de");
    EXPECT_EQ(a.apns.at(1).type, "gprs");
    EXPECT_EQ(a.apns.at(1).password, "p#1");
    EXPECT_EQ(a.apns.at(1).dns2, "10.0.0.2");

    // Opening for writing truncates, so this replaces the earlier list. It is well-formed XML with
    // the wrong root element, so the root check is what must throw.
    writeFile(xml, "<not-a-provider-list/>");
    EXPECT_THROW(OperatorData::readProviders(xml), std::runtime_error);
    EXPECT_THROW(OperatorData::readProviders(QDir(dir.path()).filePath("missing.xml")), std::runtime_error);
}

// Runs on real ISO data, whose places come in as macros, so it depends on the installed
// translations.
TEST(OperatorDBGenerator, TranslatesCountryNames) {
    const MoCatalog german(QStringLiteral(SKL_ISO_LOCALES) + "/de/LC_MESSAGES/iso_3166-1.mo");
    ASSERT_FALSE(german.isEmpty());
    EXPECT_EQ(german.translate("Germany"), "Deutschland");
    // An unknown text comes back unchanged, which the fallback in readCountries relies on.
    EXPECT_EQ(german.translate("no such country"), "no such country");
    EXPECT_TRUE(MoCatalog("/nonexistent.mo").isEmpty());

    const auto countries = OperatorData::readCountries(SKL_ISO_COUNTRIES, SKL_ISO_LOCALES);
    const auto de = std::find_if(countries.begin(), countries.end(), [](const auto& c) { return c.alpha2 == "de"; });
    ASSERT_NE(de, countries.end());
    EXPECT_EQ(de->isoNumber, 276);
    EXPECT_EQ(de->shortName, "Germany");
    EXPECT_EQ(de->longEnglish, "Federal Republic of Germany");
    // Not "Deutschland", so the official name's own translation was used and not the fallback to
    // the short name.
    EXPECT_EQ(de->longGerman, "Bundesrepublik Deutschland");
    EXPECT_EQ(de->longFrench, QString::fromUtf8("République fédérale d'Allemagne"));
}

// Follows values through cipher and database back to the reading side.
TEST_F(WrittenSource, ReadsThroughTheCommunicator) {
    const auto counts =
        writeAndOpen(kProviders, {kGermany, {250, "fr", "France", "French Republic", "Frankreich", "France"}});
    EXPECT_EQ(counts.countries, 2);
    EXPECT_EQ(counts.networks, 2);
    EXPECT_EQ(counts.mvnos, 0);
    // Two networks times two accepted APNs, as an operator's records are repeated under each of
    // its networks.
    EXPECT_EQ(counts.settings, 4);
    // The operator of country "zz".
    EXPECT_EQ(counts.skippedProviders, 1);

    EXPECT_TRUE(comm->databaseIsCrypted());
    ASSERT_EQ(GlobalDBProperties::allCountries.size(), 1) << "France has no operators";
    const auto ops = comm->getRealOperators(GlobalDBProperties::allCountries.first());
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(ops.at(0)->getOpsIDStr(), "26203");
    EXPECT_EQ(ops.at(1)->getOpsIDStr(), "26277");
    EXPECT_EQ(ops.at(0)->groupID(), ops.at(1)->groupID()) << "one operator's networks form one group";
    // Asks through the second network, which must have the same records as the first.
    const ConfigList gprs = comm->getConfigs(*ops.at(1), "gprs", "real");
    ASSERT_EQ(gprs.size(), 1);
    EXPECT_EQ(gprs.first()->name(), "A Web");
    // The MMS APN comes first in the source and took priority 1; numbering runs across record
    // types.
    EXPECT_EQ(gprs.first()->priority(), 2);
    EXPECT_EQ(gprs.first()->password(), "p#1");
    EXPECT_TRUE(gprs.first()->useUsername() && gprs.first()->usePassword());
    EXPECT_EQ(gprs.first()->dns1(), "10.0.0.1");
    EXPECT_EQ(comm->getConfigs(*ops.at(1), "mms", "real").size(), 1);
}

// Covers the rules for choosing a holder one by one, with the operators placed so that list order
// alone would give other results.
TEST_F(WrittenSource, EachNetworkIdHasOneOperatorAndTheOthersRideOnIt) {
    const QByteArray source = providerList(
        "<country code=\"de\">\n" + provider("Reseller", {"26207"}, {"web.reseller"}) +
        provider("Carrier", {"26207", "26208"}, {"a.carrier", "b.carrier"}) +
        provider("Brand", {"26207", "26208"}, {"brand"}) +
        provider("Owner", {"26201"}, {"owner"}, " primary=\"true\"") +
        provider("Big reseller", {"26201", "26202", "26203", "26202"}, {"x.big", "y.big"}) +
        provider("Twin", {"26209"}, {"twin"}) + provider("Twin B", {"26209"}, {"twin.b"}) + "</country>\n");
    const auto counts = writeAndOpen(source, {kGermany});
    // The distinct ids are 26201, 26202, 26203, 26207, 26208 and 26209.
    EXPECT_EQ(counts.networks, 6);
    // Reseller and Brand on 26207, Brand on 26208, Big reseller on 26201 and Twin B on 26209.
    EXPECT_EQ(counts.mvnos, 5);
    // The networks bring 1 + 2 + 2 + 2 + 2 + 1 = 10 records and the virtual operators 1 + 1 + 1 +
    // 2 + 1 = 6.
    EXPECT_EQ(counts.settings, 16) << "one record per APN of each row";
    struct Case {
        const char* opsid;
        const char* holder;
        QStringList riders;
        const char* apn;
    };
    const Case cases[] = {
        {"26201", "Owner", {"Big reseller x.big"}, "owner"},                          // marked primary, fewer ids
        {"26202", "Big reseller", {}, "x.big"},                                       // listed twice, one row
        {"26207", "Carrier", {"Reseller web.reseller", "Brand brand"}, "a.carrier"},  // most ids, then most APNs
        {"26208", "Carrier", {"Brand brand"}, "a.carrier"},
        {"26209", "Twin", {"Twin B twin.b"}, "twin"},  // a tie: the first in the list
    };
    for (const Case& c : cases) {
        // Names the network id in failure messages, as the checks are shared by all cases.
        SCOPED_TRACE(c.opsid);
        const OperatorPtr op = comm->getRealOperator(QString::fromLatin1(c.opsid));
        ASSERT_TRUE(op);
        EXPECT_EQ(op->name(), c.holder);
        const ConfigList own = comm->getConfigs(*op, "gprs", "real");
        ASSERT_FALSE(own.isEmpty());
        // The holder's first APN in the source has priority 1 and so must be the one chosen.
        EXPECT_EQ(differFunktions::getAPN(*own.at(differFunktions::getIndexOfSettingWithLowestPrio(own))), c.apn);
        EXPECT_EQ(op->getNumberOfConfigs(), own.size()) << "the riders' records are not the network's";
        EXPECT_EQ(riders(op), c.riders);
    }
}

// Guernsey comes first in the source with one id under MCC 234, Great Britain has three and Jersey
// one, so the count must win over the order.
TEST_F(WrittenSource, SharedMccBelongsToTheCountryWithMostNetworks) {
    const QByteArray source = providerList(
        "<country code=\"gg\">" + provider("Sure", {"23455"}, {"internet"}) + "</country>\n" + "<country code=\"gb\">" +
        provider("O2", {"23410", "23411"}, {"mobile.o2.co.uk"}) + provider("Vodafone", {"23415"}, {"internet"}) +
        "</country>\n" + "<country code=\"je\">" + provider("Jersey Telecom", {"23450"}, {"jtm"}) + "</country>\n");
    writeAndOpen(source, {{831, "gg", "Guernsey", "Guernsey", "Guernsey", "Guernesey"},
                          {826, "gb", "United Kingdom", "United Kingdom of Great Britain and Northern Ireland",
                           "Vereinigtes Königreich", "Royaume-Uni"},
                          {832, "je", "Jersey", "Jersey", "Jersey", "Jersey"}});
    const CountryList countries = comm->getCountriesFromArray(234);
    ASSERT_EQ(countries.size(), 1);
    EXPECT_EQ(countries.first()->isoNumber(), 826);
    // The ids listed by Guernsey and Jersey are included: their networks remain but move to the
    // country of the MCC.
    for (const char* opsid : {"23410", "23415", "23455", "23450"}) {
        const OperatorPtr op = comm->getRealOperator(QString::fromLatin1(opsid));
        ASSERT_TRUE(op) << opsid;
        EXPECT_EQ(op->country()->isoNumber(), 826) << opsid;
    }
    EXPECT_EQ(GlobalDBProperties::allCountries.size(), 1) << "the others keep no network";
}

// India has three two-digit ids against two three-digit ones and gets length 2. Under MCC 405
// alone the three-digit ids lead by two to one, so a count per MCC would give another result. The
// Bahamas have one of each.
TEST_F(WrittenSource, OneMncLengthPerCountryByMostOfItsIds) {
    const QByteArray source = providerList(
        "<country code=\"in\">" + provider("Airtel", {"40410", "40445", "40551"}, {"airtelgprs.com"}) +
        provider("Tata", {"405025", "405750"}, {"tata"}) + "</country>\n" + "<country code=\"bs\">" +
        provider("Batelco", {"364390"}, {"batelco"}) + provider("Aliv", {"36449"}, {"aliv"}) + "</country>\n");
    writeAndOpen(source, {{356, "in", "India", "Republic of India", "Republik Indien", "Inde"},
                          {44, "bs", "Bahamas", "Commonwealth of the Bahamas", "Bahamas", "Bahamas"}});
    // Every MCC of a country carries its one length, so no query depends on which it reads.
    EXPECT_EQ(rawRows("SELECT N8, N10 FROM mnc_info ORDER BY N8;"),
              (QList<QStringList>{{"364", "3"}, {"404", "2"}, {"405", "2"}}));
    // The length from the table tells how much of the IMSI is the network id: 404 and two digits
    // give 40445, while 364 and three digits give 364390.
    EXPECT_EQ(differFunktions::retrieveOPSIDFromIMSI("404451234567890"), "40445");
    EXPECT_EQ(differFunktions::retrieveOPSIDFromIMSI("405511234567890"), "40551");
    EXPECT_EQ(differFunktions::retrieveOPSIDFromIMSI("364390123456789"), "364390") << "a tie gives three digits";
    // An id of the other length is still found as the modem names it.
    const OperatorPtr tata = comm->getRealOperator(QStringLiteral("405025"));
    ASSERT_TRUE(tata);
    EXPECT_EQ(tata->name(), "Tata");
}

// Forces a write error in the middle of a build by limiting the file size, then compares the old
// database byte for byte.
TEST_F(WrittenSource, FailedRunLeavesThePreviousFile) {
    writeAndOpen(kProviders, {kGermany});
    // Lets go of the opened database before its file is read and rewritten.
    GlobalDBProperties::reset();
    QFile file(database());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray previous = file.readAll();
    // Closed so that the same object can be opened again for the comparison at the end.
    file.close();

    // 90 operators, 26210 to 26299, make the new database larger than the first one.
    QByteArray many = "<country code=\"de\">";
    for (int i = 10; i < 100; ++i)
        many += provider("Operator " + QByteArray::number(i), {"262" + QByteArray::number(i)}, {"internet"});
    writeFile(dir.filePath("big.xml"), providerList(many + "</country>\n"));
    // The source is written and parsed before the limit is set, so the limit affects just the
    // database.
    const auto providers = OperatorData::readProviders(dir.filePath("big.xml"));
    // The kernel refuses writes beyond the limit, for root as for everyone.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write call fail with an error that
    // can surface as DBException.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Half the size of the smaller database is certain to be crossed. The soft limit alone is
    // lowered, so it can be raised again without privileges.
    small.rlim_cur = rlim_t(previous.size() / 2);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // An EXPECT and not an ASSERT, so the limit and the signal handler are restored even if
    // nothing is thrown.
    EXPECT_THROW(OperatorDBWriter::write(database(), {kGermany}, providers), DBException);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), previous);
    // Neither the ".building" file nor its journal may remain beside the old database.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"big.xml", "providers.xml", "sklDB.db"}));
}

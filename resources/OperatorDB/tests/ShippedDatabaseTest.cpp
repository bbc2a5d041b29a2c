// The generated "sklDB.db" as the configurator reads it, checked against the source lists.
#include <gtest/gtest.h>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <tuple>

#include "Crypt.h"
#include "DBCommunicator.h"
#include "GlobalDBProperties.h"
#include "RealSQLDB.h"
#include "differFunktions.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

struct SourceProvider {
    QString name;
    bool primary = false;
    QStringList ids;           // MCC and MNC as written, each once
    QStringList apns;          // every APN value the configurator can use, in file order
    QStringList internetApns;  // those for packet data
};

QByteArray readAll(const char* path) {
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The GSM operators of the source whose country the ISO list knows, read on their own.
QList<SourceProvider> sourceProviders() {
    QSet<QString> known;
    for (const QJsonValue& country : QJsonDocument::fromJson(readAll(SKL_ISO_COUNTRIES))["3166-1"].toArray())
        known << country["alpha_2"].toString().toLower();
    QDomDocument doc;
    if (!doc.setContent(readAll(SKL_OPERATOR_SOURCES))) return {};
    static const QRegularExpression apnPattern("^[A-Za-z0-9.-]+$");
    QList<SourceProvider> result;
    const QDomNodeList providers = doc.elementsByTagName("provider");
    for (int p = 0; p < providers.size(); ++p) {
        const QDomElement provider = providers.at(p).toElement();
        const QDomElement gsm = provider.firstChildElement("gsm");
        if (!known.contains(provider.parentNode().toElement().attribute("code")) || gsm.isNull()) continue;
        SourceProvider op{
            provider.firstChildElement("name").text().trimmed(), provider.attribute("primary") == "true", {}, {}, {}};
        for (QDomElement id = gsm.firstChildElement("network-id"); !id.isNull();
             id = id.nextSiblingElement("network-id"))
            if (const QString text = id.attribute("mcc") + id.attribute("mnc"); !op.ids.contains(text)) op.ids << text;
        for (QDomElement apn = gsm.firstChildElement("apn"); !apn.isNull(); apn = apn.nextSiblingElement("apn")) {
            const QString value = apn.attribute("value").trimmed();
            if (!apnPattern.match(value).hasMatch()) continue;
            op.apns << value;
            const QString usage = apn.firstChildElement("usage").attribute("type");
            if (usage != "mms" && usage != "wap") op.internetApns << value;
        }
        if (!op.ids.isEmpty()) result << op;
    }
    return result;
}

// The operator holding each network id: marked primary, else listing most ids, then most
// APNs; the first in the list on a tie.
QMap<QString, const SourceProvider*> holders(const QList<SourceProvider>& providers) {
    const auto rank = [](const SourceProvider* p) { return std::tuple(p->primary, p->ids.size(), p->apns.size()); };
    QMap<QString, const SourceProvider*> result;
    for (const SourceProvider& provider : providers)
        for (const QString& id : provider.ids)
            if (!result.contains(id) || rank(&provider) > rank(result.value(id))) result.insert(id, &provider);
    return result;
}

QStringList apnsOf(const ConfigList& records) {
    QStringList apns;
    for (const auto& record : records) apns << differFunktions::getAPN(*record);
    return apns;
}

class ShippedDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalDBProperties::reset();
        GlobalDBProperties::cryptObj = std::make_shared<Crypt>();
        const QString file = QStringLiteral(SKL_OPERATOR_DB);
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        const auto error = GlobalDBProperties::openOperatorDatabase(QFileInfo(file).path());
        ASSERT_FALSE(error) << error->toStdString();
        comm = GlobalDBProperties::dbComm;
    }
    void TearDown() override { GlobalDBProperties::reset(); }

    // The automatic choice for an operator id: the first country of its MCC, that
    // country's network of its MCC and MNC, and the packet-data record of the lowest
    // priority value (none when the network has no such record).
    std::pair<OperatorPtr, ConfigPtr> automaticChoice(const QString& opsid) const {
        const qint32 mcc = differFunktions::getMccFromOPSID(opsid);
        const CountryList countries = comm->getCountriesFromArray(mcc);
        if (countries.isEmpty()) return {};
        const OperatorPtr op = comm->getRealOperator(countries.first(), mcc, differFunktions::getMncFromOPSID(opsid));
        if (!op) return {};
        const ConfigList records = comm->getConfigs(*op, "gprs", "real");
        if (records.isEmpty()) return {op, nullptr};
        return {op, records.at(differFunktions::getIndexOfSettingWithLowestPrio(records))};
    }
    // The same for a SIM, its operator id taken from the IMSI.
    std::pair<OperatorPtr, ConfigPtr> automaticChoiceForSim(const QString& imsi) const {
        return automaticChoice(differFunktions::retrieveOPSIDFromIMSI(imsi));
    }

    // The network of the id and the virtual operators riding on it, those of that name.
    QList<OperatorPtr> operatorsNamed(const QString& opsid, const QString& name) const {
        QList<OperatorPtr> found;
        const OperatorPtr network = comm->getRealOperator(opsid);
        if (!network) return found;
        if (network->name() == name) found << network;
        for (const auto& rider : comm->getMvnoOperators(network))
            if (rider->name() == name) found << rider;
        return found;
    }

    std::shared_ptr<DBCommunicator> comm;
};

// A SIM of the network id: the id, then digits up to the fifteen of an IMSI.
QString simOf(const QString& opsid) { return opsid + QString("0123456789").left(15 - opsid.size()); }

}  // namespace

TEST_F(ShippedDatabase, CountryListSortedByShortName) {
    EXPECT_TRUE(comm->databaseIsCrypted());
    const CountryList& countries = GlobalDBProperties::allCountries;
    EXPECT_GT(countries.size(), 100);
    for (qsizetype i = 1; i < countries.size(); ++i)
        EXPECT_LE(
            countries.at(i - 1)->countryNameShort().compare(countries.at(i)->countryNameShort(), Qt::CaseInsensitive),
            0)
            << countries.at(i)->countryNameShort().toStdString();
    const auto germany = comm->getCountriesFromArray(262);
    ASSERT_EQ(germany.size(), 1);
    EXPECT_EQ(germany.first()->countryNameShort(), "Germany");
    EXPECT_EQ(germany.first()->isoNumber(), 276);
    EXPECT_EQ(germany.first()->mnc_length(), 2);
    EXPECT_EQ(comm->getCountriesFromArray(310).first()->mnc_length(), 3);
}

TEST_F(ShippedDatabase, EachMccBelongsToOneCountryOfOneMncLength) {
    RealSQLDB db(QStringLiteral(SKL_OPERATOR_DB), "test", {}, {});
    db.connect();
    QMap<QString, QStringList> countriesOfMcc;
    QMap<QString, QSet<QString>> lengthsOfCountry;
    for (const QStringList& row :
         db.getLinesFromTable("SELECT iso2mcc.N8, iso2mcc.N7, mnc_info.N10 FROM iso2mcc, mnc_info "
                              "WHERE iso2mcc.N8 = mnc_info.N8;")) {
        countriesOfMcc[row.at(0)] << row.at(1);
        lengthsOfCountry[row.at(1)] << row.at(2);
    }
    ASSERT_FALSE(countriesOfMcc.isEmpty());
    for (auto it = countriesOfMcc.cbegin(); it != countriesOfMcc.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << "MCC " << it.key().toStdString();
    for (auto it = lengthsOfCountry.cbegin(); it != lengthsOfCountry.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << "country " << it.key().toStdString();
}

// Every network id of the source, as a SIM of that network meets it: its own operator
// and that operator's packet-data APN. A country has one MNC length, so the ids a country
// writes with its other length (fewer than those of its own) cannot be read off an IMSI;
// they are found as the modem names them.
TEST_F(ShippedDatabase, EveryNetworkIdOfTheSourceGivesItsOperatorAndApn) {
    const QList<SourceProvider> source = sourceProviders();
    const auto holding = holders(source);
    ASSERT_GT(holding.size(), 500);
    QMap<int, std::pair<int, int>> lengths;  // country -> (ids of its length, ids of the other)
    for (auto it = holding.cbegin(); it != holding.cend(); ++it) {
        const QString& opsid = it.key();
        const SourceProvider& holder = *it.value();
        SCOPED_TRACE((opsid + " " + holder.name).toStdString());
        const CountryList countries = comm->getCountriesFromArray(opsid.left(3).toInt());
        ASSERT_EQ(countries.size(), 1);
        const bool ownLength = opsid.size() - 3 == countries.first()->mnc_length();
        auto& count = lengths[countries.first()->isoNumber()];
        ++(ownLength ? count.first : count.second);
        const auto [op, record] = ownLength ? automaticChoiceForSim(simOf(opsid)) : automaticChoice(opsid);
        ASSERT_TRUE(op);
        EXPECT_EQ(op->name(), holder.name);
        if (ownLength) {
            EXPECT_EQ(op->getOpsIDStr(), opsid);
        }
        const QString apn = record ? differFunktions::getAPN(*record) : QString();
        if (holder.internetApns.isEmpty())
            EXPECT_FALSE(record);
        else
            EXPECT_TRUE(holder.internetApns.contains(apn)) << "record: " << apn.toStdString();
    }
    for (auto it = lengths.cbegin(); it != lengths.cend(); ++it)
        EXPECT_LE(it.value().second, it.value().first) << "country " << it.key();
}

// Every operator of the source: the network of each of its ids, or a virtual operator
// riding on it, with all its APNs in file order.
TEST_F(ShippedDatabase, EveryOperatorOfTheSourceWithItsApns) {
    const QList<SourceProvider> source = sourceProviders();
    ASSERT_GT(source.size(), 500);
    for (const SourceProvider& expected : source) {
        for (const QString& opsid : expected.ids) {
            SCOPED_TRACE((expected.name + " " + opsid).toStdString());
            const QList<OperatorPtr> found = operatorsNamed(opsid, expected.name);
            ASSERT_FALSE(found.isEmpty());
            EXPECT_TRUE(std::any_of(found.cbegin(), found.cend(), [&](const OperatorPtr& op) {
                return apnsOf(comm->getConfigs(*op, "", op->networkType())) == expected.apns;
            }));
        }
    }
}

TEST_F(ShippedDatabase, SimsOfWellKnownNetworksAndTheirVirtualOperators) {
    struct Case {
        const char* imsi;
        const char* opsid;
        const char* name;
        const char* apn;
        const char* username;
        const char* rider;  // a virtual operator on that network
        const char* riderApn;
    };
    const Case cases[] = {
        {"234150123456789", "23415", "Vodafone", "internet", "web", "Asda Mobile", "asdamobiles.co.uk"},
        {"234100123456789", "23410", "O2", "mobile.o2.co.uk", "o2web", "giffgaff", "giffgaff.com"},
        {"234300123456789", "23430", "EE", "everywhere", "eesecure", nullptr, nullptr},
        {"234550123456789", "23455", "Sure (Cable & Wireless)", "internet", "", "Sure (Cable & Wireless)", "wap"},
        {"262071234567890", "26207", "O2", "pinternet.interkom.de", "", "Alice", "internet.partner1"},
        {"262031234567890", "26203", "E-Plus", "internet.eplus.de", "eplus", "AldiTalk/MedionMobile",
         "internet.eplus.de"},
        {"310260123456789", "310260", "T-Mobile", "fast.t-mobile.com", "", "Mint Mobile", "wholesale"},
        {"505011234567890", "50501", "Telstra", "telstra.wap", "", "Aldi Mobile AU", "mdata.net.au"},
        {"404101234567890", "40410", "Airtel", "airtelgprs.com", "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imsi);
        EXPECT_EQ(differFunktions::retrieveOPSIDFromIMSI(c.imsi), c.opsid);
        const auto [op, record] = automaticChoiceForSim(c.imsi);
        ASSERT_TRUE(op);
        EXPECT_EQ(op->name(), QString::fromUtf8(c.name));
        ASSERT_TRUE(record);
        EXPECT_EQ(differFunktions::getAPN(*record), c.apn);
        EXPECT_EQ(record->username(), c.username);
        EXPECT_EQ(record->useUsername(), QString(c.username) != "");
        if (!c.rider) continue;
        const auto riders = operatorsNamed(c.opsid, QString::fromUtf8(c.rider));
        EXPECT_TRUE(std::any_of(riders.cbegin(), riders.cend(), [&](const OperatorPtr& rider) {
            return rider->networkType() == "mvno" && rider->getOpsIDStr() == c.opsid &&
                   apnsOf(comm->getConfigs(*rider, "", "mvno")).contains(c.riderApn);
        }));
    }
}

// India writes MCC 404 with two digits and most of MCC 405 with three: the country keeps
// two, and a SIM of a three-digit network gets an id no network has, never another's.
TEST_F(ShippedDatabase, NetworksOfTheOtherMncLengthAreFoundAsTheModemNamesThem) {
    EXPECT_EQ(comm->getCountriesFromArray(405).first()->mnc_length(), 2);
    const QString imsi = "405025123456789";
    EXPECT_EQ(differFunktions::retrieveOPSIDFromIMSI(imsi), "40502");
    EXPECT_FALSE(automaticChoiceForSim(imsi).first);
    const auto [op, record] = automaticChoice("405025");
    ASSERT_TRUE(op && record);
    EXPECT_EQ(op->name(), "Tata Docomo");
    EXPECT_EQ(differFunktions::getAPN(*record), "TATA.DOCOMO.INTERNET");
}

TEST_F(ShippedDatabase, OperatorsDrawnFromTheSource) {
    struct Row {
        const char* opsid;
        const char* name;
        const char* apn;
        const char* username;
    };
    const Row rows[] = {
        {"21303", "Andorra Telecom (Mobiland)", "internetand", ""},
        {"42402", "Etisalat", "mnet", "mnet"},
        {"26203", "AldiTalk/MedionMobile", "internet.eplus.de", "eplus"},
        {"722341", "Personal", "gprs.personal.com", "gprs"},
        {"23201", "A1/Telekom Austria", "a1.net", "ppp@a1plus.at"},
        {"72416", "Brasil Telecom", "brt.br", "BrT"},
        {"72405", "Claro", "claro.com.br", "claro"},
        {"22854", "Lycamobile", "data.lycamobile.ch", "lmch"},
        {"21408", "Euskaltel", "internet.euskaltel.mobi", "CLIENTE"},
        {"50502", "Amaysim", "internet", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto found = operatorsNamed(row.opsid, QString::fromUtf8(row.name));
        ASSERT_EQ(found.size(), 1);
        const OperatorPtr& op = found.first();
        const ConfigList records = comm->getConfigs(*op, "gprs", op->networkType());
        ASSERT_FALSE(records.isEmpty());
        const ConfigPtr chosen = records.at(differFunktions::getIndexOfSettingWithLowestPrio(records));
        EXPECT_EQ(differFunktions::getAPN(*chosen), row.apn);
        EXPECT_EQ(chosen->username(), row.username);
        EXPECT_EQ(chosen->useUsername(), QString(row.username) != "");
        EXPECT_GT(op->getNumberOfConfigs(), 0);
    }
}

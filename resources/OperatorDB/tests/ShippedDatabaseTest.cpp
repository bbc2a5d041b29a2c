// The generated "sklDB.db" as the configurator reads it.
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "Crypt.h"
#include "DBCommunicator.h"
#include "GlobalDBProperties.h"
#include "differFunktions.h"

namespace {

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

    // The operator of that name and identifier among the operators of the MCC's first country.
    OperatorPtr find(const QString& opsid, const QString& name) const {
        const auto countries = comm->getCountriesFromArray(opsid.left(3).toInt());
        if (countries.isEmpty())
            return nullptr;
        for (const auto& op : comm->getRealOperators(countries.first()))
            if (op->name() == name && op->getOpsIDStr() == opsid)
                return op;
        return nullptr;
    }

    std::shared_ptr<DBCommunicator> comm;
};

struct SourceOperator {
    QString name;
    QStringList mncs;
    QStringList apns;
};

// The German operators of the source file, read on their own.
QList<SourceOperator> germanSourceOperators() {
    QFile file(QStringLiteral(SKL_OPERATOR_SOURCES));
    QDomDocument doc;
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return {};
    QList<SourceOperator> result;
    const QDomNodeList countries = doc.elementsByTagName("country");
    for (int c = 0; c < countries.size(); ++c) {
        const QDomElement country = countries.at(c).toElement();
        if (country.attribute("code") != "de")
            continue;
        for (QDomElement provider = country.firstChildElement("provider"); !provider.isNull();
             provider = provider.nextSiblingElement("provider")) {
            const QDomElement gsm = provider.firstChildElement("gsm");
            SourceOperator op{provider.firstChildElement("name").text().trimmed(), {}, {}};
            for (QDomElement id = gsm.firstChildElement("network-id"); !id.isNull(); id = id.nextSiblingElement("network-id"))
                if (id.attribute("mcc") == "262")
                    op.mncs << id.attribute("mnc");
            for (QDomElement apn = gsm.firstChildElement("apn"); !apn.isNull(); apn = apn.nextSiblingElement("apn"))
                op.apns << apn.attribute("value").trimmed();
            if (!op.mncs.isEmpty())
                result << op;
        }
    }
    return result;
}

}  // namespace

TEST_F(ShippedDatabase, CountryListSortedByShortName) {
    EXPECT_TRUE(comm->databaseIsCrypted());
    const CountryList& countries = GlobalDBProperties::allCountries;
    EXPECT_GT(countries.size(), 100);
    for (qsizetype i = 1; i < countries.size(); ++i)
        EXPECT_LE(countries.at(i - 1)->countryNameShort().compare(countries.at(i)->countryNameShort(), Qt::CaseInsensitive), 0)
            << countries.at(i)->countryNameShort().toStdString();
    const auto germany = comm->getCountriesFromArray(262);
    ASSERT_EQ(germany.size(), 1);
    EXPECT_EQ(germany.first()->countryNameShort(), "Germany");
    EXPECT_EQ(germany.first()->isoNumber(), 276);
    EXPECT_EQ(germany.first()->mnc_length(), 2);
    EXPECT_EQ(comm->getCountriesFromArray(310).first()->mnc_length(), 3);
}

TEST_F(ShippedDatabase, GermanNetworksOfTheSourceWithTheirApns) {
    const QList<SourceOperator> source = germanSourceOperators();
    ASSERT_FALSE(source.isEmpty());
    for (const SourceOperator& expected : source) {
        for (const QString& mnc : expected.mncs) {
            const QString opsid = "262" + mnc;
            SCOPED_TRACE((expected.name + " " + opsid).toStdString());
            const OperatorPtr op = find(opsid, expected.name);
            ASSERT_TRUE(op);
            const ConfigList records = comm->getConfigs(*op, "", "real");
            EXPECT_FALSE(records.isEmpty());
            for (const auto& record : records)
                EXPECT_TRUE(expected.apns.contains(differFunktions::getAPN(*record)))
                    << differFunktions::getAPN(*record).toStdString();
        }
    }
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
        const OperatorPtr op = find(row.opsid, QString::fromUtf8(row.name));
        ASSERT_TRUE(op);
        const ConfigList records = comm->getConfigs(*op, "gprs", "real");
        ASSERT_FALSE(records.isEmpty());
        const ConfigPtr chosen = records.at(differFunktions::getIndexOfSettingWithLowestPrio(records));
        EXPECT_EQ(differFunktions::getAPN(*chosen), row.apn);
        EXPECT_EQ(chosen->username(), row.username);
        EXPECT_EQ(chosen->useUsername(), QString(row.username) != "");
        EXPECT_GT(op->getNumberOfConfigs(), 0);
    }
}

// The connection record of a SIM, its store and file, and the custom-settings scrambler.
#include "ConfiguratorSettings.h"
#include "CoreFixture.h"
#include "CryptUtils.h"
#include "Encodings.h"
#include "GSMNetworks.h"
#include "klConnectionInfo.h"
#include "klConnectionInfoStorage.h"

#include <QThread>

namespace {

class RecordsTest : public CoreFixture {
  protected:
    QString file() const { return specific() + QStringLiteral("/VTTSConnectionInfos.res"); }
    QStringList lines() const {
        QStringList out = rb::Encodings::MacRomanToUnicode(readFile(file())).split(QLatin1Char('\n'));
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
    static std::shared_ptr<klConnectionInfo> record(const char* imsi, const char* cops = "26201") {
        auto r = std::make_shared<klConnectionInfo>();
        r->SimCardIMI = QString::fromLatin1(imsi);
        r->Cops = QString::fromLatin1(cops);
        r->retrieveOpsIDFromCops();
        return r;
    }
    // The name of each line, and the digits its scrambled value keeps.
    static QStringList names(const QStringList& lines) {
        QStringList out;
        for (const QString& line : lines) out << line.section(QLatin1Char('='), 0, 0);
        return out;
    }
};

TEST_F(RecordsTest, OperatorIdOfTheOperatorAnswer) {
    struct Case {
        const char* cops;
        const char* cleaned;
        const char* opsid;
    } cases[] = {
        {"+COPS: 0,2,\"26201\"", "+COPS: 0,2,26201", "26201"},
        {"+COPS: 0,2,\"26201\",2", "+COPS: 0,2,26201,2", "26201"},
        {"+COPS: 0,0,\"o2 - de\",2", "+COPS: 0,0,o2 - de,2", "o2 - de"},
        {"+COPS: 0", "+COPS: 0", ""},
        {"26201", "26201", "26201"},
        {"262011", "262011", "262011"},
        {"2620", "2620", ""},
        {"00000", "00000", ""},
        {"abcde", "abcde", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        klConnectionInfo r;
        r.Cops = QString::fromLatin1(c.cops);
        r.retrieveOpsIDFromCops();
        EXPECT_EQ(r.Cops, QString::fromLatin1(c.cleaned)) << c.cops;
        EXPECT_EQ(r.opsid, QString::fromLatin1(c.opsid)) << c.cops;
    }
}

TEST_F(RecordsTest, RoamingIsRegistrationStateFiveInEveryResultMode) {
    struct Case {
        const char* creg;
        bool roaming;
    } cases[] = {
        {"+CREG: 0,5", true},  {"creg: 1,5", true},           {"+CREG: 2,5,\"00C3\",\"1A2B\"", true},
        {"+CREG: 0,1", false}, {"+CREG: 2,1,\"0,5\"", false}, {"", false},
        {"+CREG: 0,2", false},
    };
    for (const Case& c : cases) {
        klConnectionInfo r;
        r.creg = QString::fromLatin1(c.creg);
        EXPECT_EQ(r.IsInRoaming(), c.roaming) << c.creg;
    }
}

TEST_F(RecordsTest, RecordTextRoundTrip) {
    klConnectionInfo fresh;
    EXPECT_EQ(fresh.toString(), QStringLiteral(";;;"));
    fresh.init(QString());
    EXPECT_TRUE(fresh.SimCardIMI.isEmpty() && fresh.Cops.isEmpty() && fresh.creg.isEmpty() && fresh.opsid.isEmpty());
    fresh.init(QStringLiteral(";;+CREG: 0,5;"));
    EXPECT_EQ(fresh.creg, QStringLiteral("+CREG: 0,5"));
    EXPECT_TRUE(fresh.SimCardIMI.isEmpty() && fresh.Cops.isEmpty());

    klConnectionInfo original;
    original.SimCardIMI = QStringLiteral("262011234567890");
    original.Cops = QStringLiteral("+COPS: 0,2,\"26201\"");
    original.creg = QStringLiteral("+CREG: 0,1");
    original.retrieveOpsIDFromCops();
    klConnectionInfo copy;
    copy.init(original.toString() + QStringLiteral("extra;"));
    EXPECT_EQ(copy.SimCardIMI, original.SimCardIMI);
    EXPECT_EQ(copy.Cops, original.Cops);
    EXPECT_EQ(copy.creg, original.creg);
    EXPECT_EQ(copy.opsid, QStringLiteral("26201"));
}

TEST_F(RecordsTest, StoreKeepsOneLinePerSimAcrossRuns) {
    {
        klConnectionInfoStorage store;
        store.readConnectioninfoStorage();
        EXPECT_FALSE(store.getConnectionInfo(QStringLiteral("262011234567890")));
        const auto a = record("262011234567890");
        store.insertConnectionInfo(a);
        store.insertConnectionInfo(record("262011234567890", "26202"));
        EXPECT_EQ(store.Connections.size(), 1);
        EXPECT_EQ(store.getConnectionInfo(QStringLiteral("262011234567890"))->opsid, QStringLiteral("26202"));
        store.writeConnectioninfostorage();
    }
    EXPECT_EQ(names(lines()), (QStringList{QStringLiteral("ConnectionInfo0"), QStringLiteral("ConnectionInfoCount")}));
    EXPECT_EQ(lines().at(1), QStringLiteral("ConnectionInfoCount=0"));
    // The value is the configurator's scrambled form of the record text.
    EXPECT_EQ(CryptUtils::F_DecryptString(lines().at(0).section(QLatin1Char('='), 1)), QStringLiteral("26201123"));
    EXPECT_EQ(QFileInfo(file()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    {
        // The next run knows no record until it inserts one, then sets the loaded line.
        klConnectionInfoStorage store;
        store.readConnectioninfoStorage();
        EXPECT_FALSE(store.getConnectionInfo(QStringLiteral("262011234567890")));
        store.insertConnectionInfo(record("262021234567891"));
        store.insertConnectionInfo(record("262011234567890"));
        EXPECT_EQ(store.Connections.size(), 2);
        EXPECT_TRUE(store.getConnectionInfo(QStringLiteral("262011234567890")));
        store.writeConnectioninfostorage();
    }
    EXPECT_EQ(names(lines()), (QStringList{QStringLiteral("ConnectionInfo0"), QStringLiteral("ConnectionInfoCount"),
                                           QStringLiteral("ConnectionInfo1")}));
    EXPECT_EQ(lines().at(1), QStringLiteral("ConnectionInfoCount=1"));
    EXPECT_EQ(CryptUtils::F_DecryptString(lines().at(0).section(QLatin1Char('='), 1)), QStringLiteral("26202123"));

    // A run without a record leaves the file as it was.
    const QByteArray before = readFile(file());
    const QDateTime modified = QFileInfo(file()).lastModified();
    QThread::msleep(10);
    {
        klConnectionInfoStorage store;
        store.readConnectioninfoStorage();
        store.writeConnectioninfostorage();
    }
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(QFileInfo(file()).lastModified(), modified);
}

TEST_F(RecordsTest, ScramblerKeepsSeparatorsAndEveryCharacter) {
    using GSMNetworks::F_CVPN;
    using GSMNetworks::F_DCVPN;
    EXPECT_EQ(F_CVPN(QStringLiteral(";")), QStringLiteral("3B"));
    EXPECT_EQ(F_CVPN(QStringLiteral(";;")), QStringLiteral("3B3B"));
    EXPECT_EQ(F_DCVPN(QStringLiteral("3B3B")), QStringLiteral(";;"));
    const QString twice = F_CVPN(QStringLiteral("aa"));
    EXPECT_NE(twice.left(2), twice.mid(2));
    EXPECT_EQ(F_DCVPN(QString()), QString());
    // An odd last digit is dropped.
    EXPECT_EQ(F_DCVPN(F_CVPN(QStringLiteral("apn")) + QStringLiteral("7")), QStringLiteral("apn"));

    const int offset = ConfiguratorSettings::VPNScrambleOffset();
    // The character whose scrambled code at position 1 is below 16 gets a leading zero.
    const QString small =
        rb::Encodings::MacRomanToUnicode(QByteArray(1, static_cast<char>((5 - offset - 1 + 512) % 256)));
    EXPECT_EQ(F_CVPN(small), QStringLiteral("05"));
    // The character that scrambles to the separator's code at position 2 comes back as itself.
    const QString clash = QStringLiteral("x") + rb::Encodings::MacRomanToUnicode(
                                                    QByteArray(1, static_cast<char>((0x3B - offset - 2 + 512) % 256)));
    const QString scrambled = F_CVPN(clash + QStringLiteral(";"));
    EXPECT_EQ(scrambled.mid(2), QStringLiteral("3b3B"));
    EXPECT_EQ(F_DCVPN(scrambled), clash + QStringLiteral(";"));
    for (const QString& text : {QStringLiteral("00001;!! [MARK_CUSTOM_SETTING];2;my.APN.com;01;user;pass;;;VPNX;"),
                                QStringLiteral("\u00e4\u00e9\u00fc")})
        EXPECT_EQ(F_DCVPN(F_CVPN(text)), text);
}

}  // namespace

/*
 * Fills a session row through its setters and checks the bytes that toBytes produces, so the
 * layout is tested and not just the agreement of setter and getter. The bytes go through a
 * temporary file to a Python script that unpacks them with its own description of the 656-byte
 * layout and prints JSON. Further tests look at the raw bytes for cut texts, cleared remains and
 * input that is too short. The Python route needs python3 on the path.
 */
#include "VTNetIfSessionData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An independent reader of the row: Python's struct module with the layout written out.
const char* kReader = R"(
import json, struct, sys
raw = open(sys.argv[1], 'rb').read()
fmt = '<ddIQQffffff10s50s200s37s3s200s50s16s2sIIIiIII'
assert struct.calcsize(fmt) == 656 and len(raw) == 656
v = struct.unpack(fmt, raw)
names = ['startTime','stopTime','hash','totalBytesIn','totalBytesOut','speedIn','speedOut',
  'peakIn','peakOut','averageSpeedIn','averageSpeedOut','interfaceName','deviceName',
  'interfaceDescription','sessionId','pad1','connectionTypeDescription','additionalInfo',
  'ipAddress','pad2','profileId','interfaceKind','prefsSnapshot','prefsSnapshotLength',
  'timeLimit','bytesLimit','reserved']
out = {}
for n, x in zip(names, v):
    if n in ('interfaceDescription', 'connectionTypeDescription'):
        out[n] = x.decode('utf-32-le').split('\0')[0]
        out[n + 'Tail'] = list(x[4 * len(out[n]):])
    elif isinstance(x, bytes):
        out[n] = x.split(b'\0')[0].decode('latin-1')
        out[n + 'Tail'] = list(x[len(out[n]):])
    else:
        out[n] = x
print(json.dumps(out))
)";

// A failed assert in the script ends Python with a nonzero exit code and no JSON, so the caller
// gets an empty object. The file is closed before Python starts so that its buffer is written out,
// and the folder is deleted only on return, after Python has finished.
QJsonObject readWithPython(const VTNetIfSessionData& row) {
    QTemporaryDir dir;
    const QString file = dir.filePath("row.bin");
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(row.toBytes());
    f.close();
    QProcess py;
    py.start("python3", {"-c", kReader, file});
    EXPECT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

// A tail is what follows the text in its field: "ppp0" in 10 bytes leaves 6. The two pads read as
// empty texts, so their tails are the whole pad.
bool allZero(const QJsonValue& tail) {
    for (const QJsonValue& b : tail.toArray())
        if (b.toInt() != 0) return false;
    return true;
}

}  // namespace

// The layout has no alignment gaps: the 4-byte hash at 16 is followed directly by an 8-byte
// counter at 20. Each field gets a different value, so two swapped fields would show.
TEST(VTNetIfSessionData, EveryFieldAtItsOffset) {
    VTNetIfSessionData row;
    row.setStartTime(788918400.25);
    row.setStopTime(788922000.5);
    row.setHash(0xA1B2C3D4);
    // Both byte totals exceed 32 bits, so a counter cut to its lower half would be noticed.
    row.setTotalBytesIn(5000000000ULL);
    row.setTotalBytesOut(123456789012ULL);
    row.setSpeedIn(1.5f);
    row.setSpeedOut(2.5f);
    row.setPeakIn(1000.25f);
    row.setPeakOut(2000.75f);
    row.setAverageSpeedIn(10.5f);
    row.setAverageSpeedOut(20.5f);
    row.setInterfaceName("ppp0");
    row.setDeviceName("ttyUSB0");
    // The last character lies outside the 16-bit range: two units in a QString but one 4-byte unit
    // in the row. The text therefore takes 7 units, 28 of the field's 200 bytes.
    row.setInterfaceDescription(QString::fromUtf8("Modem \U0001F4F6"));
    row.setSessionId("6F1C2E5A-0B7D-4C8E-9A1F-3D2B4C5E6F70");
    row.setConnectionTypeDescription("UMTS");
    row.setAdditionalInfo("imsi=262011234567890;");
    row.setIpAddress("10.64.128.200");
    row.setProfileId(3);
    row.setInterfaceKind(1);
    row.setTimeLimit(4294967295u);
    row.setBytesLimit(1000000);

    const QJsonObject v = readWithPython(row);
    ASSERT_FALSE(v.isEmpty());
    // The fractions are sums of powers of two, so they pass through float, double and JSON without
    // rounding and can be compared exactly.
    EXPECT_EQ(v["startTime"].toDouble(), 788918400.25);
    EXPECT_EQ(v["stopTime"].toDouble(), 788922000.5);
    // Read as a double because the value is above the range of int, for which toInt would give its
    // default; timeLimit below is read the same way.
    EXPECT_EQ(v["hash"].toDouble(), double(0xA1B2C3D4));
    EXPECT_EQ(v["totalBytesIn"].toDouble(), 5000000000.0);
    EXPECT_EQ(v["totalBytesOut"].toDouble(), 123456789012.0);
    EXPECT_EQ(v["speedIn"].toDouble(), 1.5);
    EXPECT_EQ(v["speedOut"].toDouble(), 2.5);
    EXPECT_EQ(v["peakIn"].toDouble(), 1000.25);
    EXPECT_EQ(v["peakOut"].toDouble(), 2000.75);
    EXPECT_EQ(v["averageSpeedIn"].toDouble(), 10.5);
    EXPECT_EQ(v["averageSpeedOut"].toDouble(), 20.5);
    EXPECT_EQ(v["interfaceName"].toString(), "ppp0");
    EXPECT_EQ(v["deviceName"].toString(), "ttyUSB0");
    EXPECT_EQ(v["interfaceDescription"].toString(), QString::fromUtf8("Modem \U0001F4F6"));
    EXPECT_EQ(v["sessionId"].toString(), "6F1C2E5A-0B7D-4C8E-9A1F-3D2B4C5E6F70");
    EXPECT_EQ(v["connectionTypeDescription"].toString(), "UMTS");
    EXPECT_EQ(v["additionalInfo"].toString(), "imsi=262011234567890;");
    EXPECT_EQ(v["ipAddress"].toString(), "10.64.128.200");
    EXPECT_EQ(v["profileId"].toInt(), 3);
    EXPECT_EQ(v["interfaceKind"].toInt(), 1);
    EXPECT_EQ(v["prefsSnapshot"].toInt(), 0);
    EXPECT_EQ(v["prefsSnapshotLength"].toInt(), 0);
    EXPECT_EQ(v["timeLimit"].toDouble(), 4294967295.0);
    EXPECT_EQ(v["bytesLimit"].toInt(), 1000000);
    EXPECT_EQ(v["reserved"].toInt(), 0);
    for (const char* tail :
         {"interfaceNameTail", "deviceNameTail", "interfaceDescriptionTail", "sessionIdTail", "pad1Tail",
          "connectionTypeDescriptionTail", "additionalInfoTail", "ipAddressTail", "pad2Tail"})
        EXPECT_TRUE(allZero(v[tail])) << tail;

    // Comparing bytes covers the fields that have no getter call here.
    const VTNetIfSessionData back = VTNetIfSessionData::fromBytes(row.toBytes());
    EXPECT_EQ(back.toBytes(), row.toBytes());
    EXPECT_EQ(back.interfaceDescription(), QString::fromUtf8("Modem \U0001F4F6"));
    EXPECT_EQ(back.totalBytesIn(), 5000000000ULL);
    EXPECT_EQ(back.sessionId(), "6F1C2E5A-0B7D-4C8E-9A1F-3D2B4C5E6F70");
}

// Each text keeps at most its field's size less one terminator, counted in bytes for the narrow
// fields and in 4-byte units for the wide ones.
TEST(VTNetIfSessionData, TextsAreCutToFitWithTheirTerminator) {
    VTNetIfSessionData row;
    // Fifteen characters and the terminator fill the 16-byte field exactly, so nothing is cut.
    row.setIpAddress("192.168.100.200");
    row.setAdditionalInfo(QByteArray(60, 'i'));
    row.setInterfaceName("averyverylongname");
    // The field's 200 bytes hold 50 units, which leaves 49 characters and the terminator.
    row.setConnectionTypeDescription(QString(70, QChar('w')));
    const QByteArray bytes = row.toBytes();
    ASSERT_EQ(bytes.size(), 656);
    EXPECT_EQ(row.additionalInfo(), QByteArray(49, 'i'));
    // additionalInfo occupies bytes 560 to 609, and this is its last one; the address begins at
    // 610.
    EXPECT_EQ(bytes[560 + 49], '\0');
    EXPECT_EQ(row.ipAddress(), "192.168.100.200") << "the field after additionalInfo is unchanged";
    EXPECT_EQ(row.interfaceName(), "averyvery");
    EXPECT_EQ(bytes[60 + 9], '\0');
    EXPECT_EQ(row.connectionTypeDescription(), QString(49, QChar('w')));

    // A shorter text must also wipe what the longer one left: 5 letters and 45 zeros replace the
    // 49 letters.
    row.setAdditionalInfo("short");
    EXPECT_EQ(row.toBytes().mid(560, 50), QByteArray("short") + QByteArray(45, '\0'));
}

TEST(VTNetIfSessionData, ShortInputReadsAsZero) {
    // Ten bytes cover startTime and the first two bytes of stopTime; the other 646 must come out
    // as zeros, not as leftover memory.
    const VTNetIfSessionData row = VTNetIfSessionData::fromBytes(QByteArray(10, '\x7f'));
    EXPECT_EQ(row.toBytes().mid(10), QByteArray(646, '\0'));
    EXPECT_EQ(VTNetIfSessionData().toBytes(), QByteArray(656, '\0'));
}

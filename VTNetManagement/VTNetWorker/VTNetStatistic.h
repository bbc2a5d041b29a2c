#pragma once
// The client side of the daemon's statistics: queries that answer statistics data (whole 656-byte
// session rows as the reply carried them), readers of the first row's fields, and the rows as
// objects. The caller releases statistics data with releaseDataHandler; texts and wide texts that
// readers hand out are freed with vtFree.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

enum VTStatisticsOutFormat { VTStatisticsOutSnapshot = 0, VTStatisticsOutSessions = 1 };

// Dates are absolute-time seconds; 0 or less sends no date. Null on failure (see getLastError).
QByteArray* execGetStatisticsCommandWithParams(const char* device, const char* sessionGUID, double from, double to,
                                               const char* tags, VTStatisticsOutFormat format);
QByteArray* readSessionsStatisticsForPeriod(const char* device, double from, double to, const char* tags);
QByteArray* readSessionsStatisticsBeforeDate(const char* device, double date, const char* tags);
QByteArray* readStaticsticsShapshotForPeriod(const char* device, double from, double to, const char* tags);
QByteArray* readStaticsticsShapshotBeforeDate(const char* device, double date, const char* tags);
QByteArray* readSessionStaticsticsShapshot(const char* device, const char* sessionGUID, const char* tags);
QByteArray* readCurrentSessionStaticsticsShapshot(const char* device);
void releaseDataHandler(QByteArray* data);

int getRowsCount(const QByteArray* data);
const void* getRowAtIndex(const QByteArray* data, int index);

double readStartSessionTime(const QByteArray* data);
double readStopSessionTime(const QByteArray* data);
uint32_t readSessionTimeLimit(const QByteArray* data);
uint32_t readSessionBytesLimit(const QByteArray* data);
uint64_t readTotalIn(const QByteArray* data);
uint64_t readTotalOut(const QByteArray* data);
float readSpeedIn(const QByteArray* data);
float readSpeedOut(const QByteArray* data);
float readPeekIn(const QByteArray* data);
float readPeekOut(const QByteArray* data);
float readAverageIn(const QByteArray* data);
float readAverageOut(const QByteArray* data);
char* readSessionUUID(const QByteArray* data);
char* readIPAddress(const QByteArray* data);
char* readIfName(const QByteArray* data);
char* readDeviceName(const QByteArray* data);
char* readInfo(const QByteArray* data);
// UTF-16, NUL-terminated; *length (when given) receives the number of its characters.
uint16_t* readIfDescription(const QByteArray* data, int* length);
uint16_t* readConnDescription(const QByteArray* data, int* length);

// The daemon's answer to clearing the statistics (it keeps them: 18).
int clearStatistic();

// One row of statistics data; it shares the data, which lives as long as any of its rows.
class VTNetStatisticData {
  public:
    VTNetStatisticData(const QByteArray& data, int index);

    double startTime() const;
    double stopTime() const;
    unsigned long timeLimit() const;
    unsigned long bytesLimit() const;
    unsigned long long totalIn() const;
    unsigned long long totalOut() const;
    float speedIn() const;
    float speedOut() const;
    float peekSpeedIn() const;
    float peekSpeedOut() const;
    float averageSpeedIn() const;
    float averageSpeedOut() const;
    QString sessionID() const;
    QString ipAddress() const;
    QString netInterfaceName() const;
    QString deviceName() const;
    QString info() const;
    QString netInterfaceDescription() const;
    QString connectionDescription() const;

  private:
    QByteArray row() const;

    QByteArray data_;
    int offset_;
};

class VTNetStatistic {
  public:
    VTNetStatistic() = default;
    explicit VTNetStatistic(const QString& deviceName) : _deviceName(deviceName) {}

    void querySessionsBeforeDate(double date, const std::optional<QString>& tags);
    void querySessionsAfterDate(double from, double to, const std::optional<QString>& tags);
    // With statistics data, the rows become the array in their order; without, it stays.
    void collectDataToArray();
    const QList<VTNetStatisticData>& getStatistic() const { return _statistic; }

  private:
    void keep(QByteArray* data);

    std::optional<QString> _deviceName;
    std::optional<QByteArray> _dataHandler;
    QList<VTNetStatisticData> _statistic;
};

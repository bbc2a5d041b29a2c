/*
 * Asks the daemon for statistics and reads the session rows out of its reply. Six thin query
 * functions fix the filters and the output format and go through
 * execGetStatisticsCommandWithParams, which hands out the raw reply bytes on the heap. The free
 * readers decode the first row afresh on each call, while VTNetStatisticData decodes the row at
 * its own offset. VTNetStatistic joins the two: it runs a query, keeps the bytes and rebuilds its
 * list of row objects from them, so a query has to come before getStatistic can show rows.
 */
#include "VTNetStatistic.h"

#include "VTNetAbstractCommandClient.h"
#include "VTNetGeneralCommandClient.h"
#include "VTNetIfSessionData.h"
#include "VTNetWorker.h"
#include "VTRegistrationCore.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using Row = VTNetIfSessionData;

// Cuts the data down to its first row before decoding; null data is decoded as an empty byte
// array, so the readers below need no null check of their own.
Row firstRow(const QByteArray* data) { return Row::fromBytes(data ? data->left(Row::Size) : QByteArray()); }

char* copyText(const QByteArray& text) { return copyStr(text.constData()); }

// Copies one unit more than the text has, which brings along the terminating zero that utf16()
// guarantees. The length leaves it out: a text of 3 units copies 8 bytes and reports 3.
uint16_t* copyWide(const QString& text, int* length) {
    if (length) *length = int(text.size());
    return static_cast<uint16_t*>(copyMem(text.utf16(), sizeof(uint16_t) * size_t(text.size() + 1)));
}

// A date of the request: whole seconds, at most what 32 bits hold.
unsigned long dateRecord(double date) { return (unsigned long)(uint32_t(std::min(date, 4294967295.0))); }

}  // namespace

// Each filter is sent only when it is given: a null text or a date of 0 or less adds no parameter
// at all, whereas an empty text is still sent as an empty one. The output format always goes
// along.
QByteArray* execGetStatisticsCommandWithParams(const char* device, const char* sessionGUID, double from, double to,
                                               const char* tags, VTStatisticsOutFormat format) {
    // Owns the command, so it is deleted on each way out, including the failures.
    const std::unique_ptr<VTNetAbstractCommandClient> command(getSessionStatisticsCommand());
    if (!command) return nullptr;
    // The exported addStringParam is used for texts, so a device, session or tag text with "," ":"
    // or ";" in it goes out as a string array.
    if (device) addStringParam(command.get(), VTNetParamDeviceName, device);
    if (sessionGUID) addStringParam(command.get(), VTNetParamSessionGUID, sessionGUID);
    if (from > 0) command->addNumberParam(VTNetParamIntervalStart, dateRecord(from));
    if (to > 0) command->addNumberParam(VTNetParamIntervalEnd, dateRecord(to));
    if (tags) addStringParam(command.get(), VTNetParamAdditionalInfo, tags);
    command->addNumberParam(VTNetParamStatisticsOutFormat, unsigned(format));
    if (execCommand(command.get()) != 0) return nullptr;
    // Read before the command is destroyed at the end of the function; the caller gets its own
    // heap object, to be given to releaseDataHandler.
    const std::optional<QByteArray> data = getReturnData(command.get());
    return data ? new QByteArray(*data) : nullptr;
}

QByteArray* readSessionsStatisticsForPeriod(const char* device, double from, double to, const char* tags) {
    return execGetStatisticsCommandWithParams(device, nullptr, from, to, tags, VTStatisticsOutSessions);
}
// A start of 0 sends no start date, which leaves the period open at its beginning.
QByteArray* readSessionsStatisticsBeforeDate(const char* device, double date, const char* tags) {
    return execGetStatisticsCommandWithParams(device, nullptr, 0, date, tags, VTStatisticsOutSessions);
}
QByteArray* readStaticsticsShapshotForPeriod(const char* device, double from, double to, const char* tags) {
    return execGetStatisticsCommandWithParams(device, nullptr, from, to, tags, VTStatisticsOutSnapshot);
}
QByteArray* readStaticsticsShapshotBeforeDate(const char* device, double date, const char* tags) {
    return execGetStatisticsCommandWithParams(device, nullptr, 0, date, tags, VTStatisticsOutSnapshot);
}
QByteArray* readSessionStaticsticsShapshot(const char* device, const char* sessionGUID, const char* tags) {
    return execGetStatisticsCommandWithParams(device, sessionGUID, 0, 0, tags, VTStatisticsOutSnapshot);
}
// With neither dates nor a session id the request carries the output format and, when given, the
// device.
QByteArray* readCurrentSessionStaticsticsShapshot(const char* device) {
    return execGetStatisticsCommandWithParams(device, nullptr, 0, 0, nullptr, VTStatisticsOutSnapshot);
}

void releaseDataHandler(QByteArray* data) { delete data; }

// The division drops an incomplete row at the end: 1400 bytes hold 2 rows of 656, and the last 88
// are ignored. Null data counts as no rows.
int getRowsCount(const QByteArray* data) { return data ? int(data->size() / Row::Size) : 0; }

// The result points into the data itself, not at a copy, so it is valid only until the data is
// released or changed. Null data fails the range check too, since its count is 0.
const void* getRowAtIndex(const QByteArray* data, int index) {
    if (index < 0 || index >= getRowsCount(data)) return nullptr;
    return data->constData() + qsizetype(index) * Row::Size;
}

double readStartSessionTime(const QByteArray* data) { return firstRow(data).startTime(); }
double readStopSessionTime(const QByteArray* data) { return firstRow(data).stopTime(); }
uint32_t readSessionTimeLimit(const QByteArray* data) { return firstRow(data).timeLimit(); }
uint32_t readSessionBytesLimit(const QByteArray* data) { return firstRow(data).bytesLimit(); }
uint64_t readTotalIn(const QByteArray* data) { return firstRow(data).totalBytesIn(); }
uint64_t readTotalOut(const QByteArray* data) { return firstRow(data).totalBytesOut(); }
float readSpeedIn(const QByteArray* data) { return firstRow(data).speedIn(); }
float readSpeedOut(const QByteArray* data) { return firstRow(data).speedOut(); }
float readPeekIn(const QByteArray* data) { return firstRow(data).peakIn(); }
float readPeekOut(const QByteArray* data) { return firstRow(data).peakOut(); }
float readAverageIn(const QByteArray* data) { return firstRow(data).averageSpeedIn(); }
float readAverageOut(const QByteArray* data) { return firstRow(data).averageSpeedOut(); }
// The decoded row is a temporary that is gone when the reader returns, so the text readers hand
// out copies.
char* readSessionUUID(const QByteArray* data) { return copyText(firstRow(data).sessionId()); }
char* readIPAddress(const QByteArray* data) { return copyText(firstRow(data).ipAddress()); }
char* readIfName(const QByteArray* data) { return copyText(firstRow(data).interfaceName()); }
char* readDeviceName(const QByteArray* data) { return copyText(firstRow(data).deviceName()); }
char* readInfo(const QByteArray* data) { return copyText(firstRow(data).additionalInfo()); }
uint16_t* readIfDescription(const QByteArray* data, int* length) {
    return copyWide(firstRow(data).interfaceDescription(), length);
}
uint16_t* readConnDescription(const QByteArray* data, int* length) {
    return copyWide(firstRow(data).connectionTypeDescription(), length);
}

// Runs through execCommand instead of calling exec directly, so that the last error text is set or
// cleared as well.
int clearStatistic() {
    VTNetGeneralCommandClient command(VTNetMsgClearStatistics);
    return execCommand(&command);
}

// The offset is in bytes: index 2 starts at 2 * 656 = 1312. The index is not checked here;
// collectDataToArray keeps it below getRowsCount. Copying the QByteArray shares its buffer, so
// many rows cost no extra copies of the reply.
VTNetStatisticData::VTNetStatisticData(const QByteArray& data, int index) : data_(data), offset_(index * Row::Size) {}

// Makes a new one-row slice on each call, and each accessor below decodes it again; keep a value
// that is needed often.
QByteArray VTNetStatisticData::row() const { return data_.mid(offset_, Row::Size); }

double VTNetStatisticData::startTime() const { return Row::fromBytes(row()).startTime(); }
double VTNetStatisticData::stopTime() const { return Row::fromBytes(row()).stopTime(); }
unsigned long VTNetStatisticData::timeLimit() const { return Row::fromBytes(row()).timeLimit(); }
unsigned long VTNetStatisticData::bytesLimit() const { return Row::fromBytes(row()).bytesLimit(); }
unsigned long long VTNetStatisticData::totalIn() const { return Row::fromBytes(row()).totalBytesIn(); }
unsigned long long VTNetStatisticData::totalOut() const { return Row::fromBytes(row()).totalBytesOut(); }
float VTNetStatisticData::speedIn() const { return Row::fromBytes(row()).speedIn(); }
float VTNetStatisticData::speedOut() const { return Row::fromBytes(row()).speedOut(); }
float VTNetStatisticData::peekSpeedIn() const { return Row::fromBytes(row()).peakIn(); }
float VTNetStatisticData::peekSpeedOut() const { return Row::fromBytes(row()).peakOut(); }
float VTNetStatisticData::averageSpeedIn() const { return Row::fromBytes(row()).averageSpeedIn(); }
float VTNetStatisticData::averageSpeedOut() const { return Row::fromBytes(row()).averageSpeedOut(); }
QString VTNetStatisticData::sessionID() const { return QString::fromUtf8(Row::fromBytes(row()).sessionId()); }
QString VTNetStatisticData::ipAddress() const { return QString::fromUtf8(Row::fromBytes(row()).ipAddress()); }
QString VTNetStatisticData::netInterfaceName() const {
    return QString::fromUtf8(Row::fromBytes(row()).interfaceName());
}
QString VTNetStatisticData::deviceName() const { return QString::fromUtf8(Row::fromBytes(row()).deviceName()); }
QString VTNetStatisticData::info() const { return QString::fromUtf8(Row::fromBytes(row()).additionalInfo()); }
QString VTNetStatisticData::netInterfaceDescription() const { return Row::fromBytes(row()).interfaceDescription(); }
QString VTNetStatisticData::connectionDescription() const { return Row::fromBytes(row()).connectionTypeDescription(); }

// Takes over the heap object of a query: its bytes are shared into the member, then the object is
// deleted. A failed query arrives as null and leaves the former data in place.
void VTNetStatistic::keep(QByteArray* data) {
    if (!data) return;
    _dataHandler = *data;
    releaseDataHandler(data);
}

void VTNetStatistic::querySessionsBeforeDate(double date, const std::optional<QString>& tags) {
    querySessionsAfterDate(0, date, tags);
}

void VTNetStatistic::querySessionsAfterDate(double from, double to, const std::optional<QString>& tags) {
    // These two hold the UTF-8 bytes in named objects because the query gets bare pointers into
    // them, which must stay valid until it returns.
    const QByteArray device = _deviceName ? _deviceName->toUtf8() : QByteArray();
    const QByteArray t = tags ? tags->toUtf8() : QByteArray();
    // An unset name or tag goes as null and adds no parameter; one that is set but empty is still
    // sent.
    keep(readSessionsStatisticsForPeriod(_deviceName ? device.constData() : nullptr, from, to,
                                         tags ? t.constData() : nullptr));
    // After a failed query this rebuilds the rows of the last successful one, so the list does not
    // tell a failure apart; getLastError does.
    collectDataToArray();
}

void VTNetStatistic::collectDataToArray() {
    if (!_dataHandler) return;
    // Cleared only once there is data, so that a repeated call replaces the rows and does not
    // append them twice.
    _statistic.clear();
    for (int i = 0; i < getRowsCount(&*_dataHandler); ++i) _statistic.append(VTNetStatisticData(*_dataHandler, i));
}

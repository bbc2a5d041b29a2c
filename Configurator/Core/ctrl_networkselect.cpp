/*
 * Fills a list of settings rows on a worker thread while other threads may read it.
 * runFetchConfigsThread starts the worker, which appends row by row under mLock; rows() hands out
 * a copy under the same lock, and the destructor sets mStop and joins. isAValidNetwork stands
 * apart and uses none of this state.
 */
#include "ctrl_networkselect.h"

#include "App.h"
#include "DBCommunicator.h"
#include "GlobalDBProperties.h"
#include "Text.h"

ctrl_networkselect::~ctrl_networkselect() {
    mStop = true;
    // Destroying a std::thread that is still joinable ends the program, and the worker uses this
    // object's members.
    waitForFetchConfigs();
}

void ctrl_networkselect::Constructor() {
    std::lock_guard<std::mutex> lock(mLock);
    mRows.clear();
}

void ctrl_networkselect::runFetchConfigsThread() {
    // joinable() stays true after the worker has finished until it is joined, so repeat calls
    // before that start nothing.
    if (mWorker.joinable() || !GlobalDBProperties::dbComm) return;
    mWorker = std::thread([this] { FetchConfigsThread(); });
}

void ctrl_networkselect::waitForFetchConfigs() {
    if (mWorker.joinable()) mWorker.join();
}

QStringList ctrl_networkselect::rows() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mRows;
}

void ctrl_networkselect::appendRow(const QString& row) {
    std::lock_guard<std::mutex> lock(mLock);
    mRows.append(row);
}

void ctrl_networkselect::FetchConfigsThread() {
    // The communicator and the country list are only read once start-up has set them.
    const std::shared_ptr<DBCommunicator> db = GlobalDBProperties::dbComm;
    const CountryList countries = GlobalDBProperties::allCountries;
    static const char* const types[] = {"gprs", "edge", "umts", "wap", "mms"};
    // With mcc 262 and full mnc 01 a row ends in [262-01].
    const auto addRows = [&](const Country& country, const NetworkOperator& op, const QString& kind) {
        for (const char* type : types)
            for (const ConfigPtr& config : db->getConfigs(op, QString::fromLatin1(type), kind))
                appendRow(country.countryNameShort() + QLatin1Char(' ') + op.name() + QLatin1Char(' ') +
                          config->name() + QStringLiteral(" - [") + QString::number(op.mcc()) + QLatin1Char('-') +
                          op.get_full_mnc() + QLatin1Char(']'));
    };
    for (const CountryPtr& country : countries) {
        if (mStop) return;
        for (const RealOperatorPtr& real : db->getRealOperators(country)) {
            addRows(*country, *real, QStringLiteral("real"));
            for (const VirtualOperatorPtr& mvno : db->getMvnoOperators(real))
                addRows(*country, *mvno, QStringLiteral("mvno"));
        }
    }
}

// Numbers below 10 pass before the other tests. Otherwise the id may have at most 16 characters
// and, unless the preferred list is empty, its first six must be in it: 2620112345 is looked up as
// 262011.
bool ctrl_networkselect::isAValidNetwork(const QString& identifier) {
    if (rb::Val(identifier) < 10) return true;
    if (identifier.isEmpty() || identifier.size() > 16) return false;
    if (App::mDistributorPreferencedNetworks.isEmpty()) return true;
    return App::mDistributorPreferencedNetworks.contains(identifier.left(6));
}

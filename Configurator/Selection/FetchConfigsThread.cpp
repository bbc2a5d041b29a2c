/*
 * Reads the operator database piece by piece on the event loop and adds a table row per settings
 * record. init() supplies the parts, Run() rewinds the three cursors, and slice() does one step
 * and queues its successor through next() until the countries run out; only then is the caller
 * told. A failure ends the walk by not queuing another slice, and endOfConfigsRead() is then not
 * called.
 */
#include "FetchConfigsThread.h"

#include "Application.h"
#include "DBCommunicator.h"
#include "DBException.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"
#include "SettingsTable.h"

#include <QTimer>

namespace {
// Sets the order of an operator's rows in the table.
const char* const kTypes[] = {"gprs", "edge", "umts", "wap", "mms"};
}  // namespace

void FetchConfigsThread::init(std::shared_ptr<DBCommunicator> comm, FetchConfigsInterface* interface,
                              SettingsTable* table, const CountryList& countries) {
    communicator = std::move(comm);
    caller = interface;
    lBox = table;
    allCountries = countries;
}

void FetchConfigsThread::Run() {
    mRunning = true;
    mCountry = 0;
    mOperator = -1;
    mVirtual = -1;
    next();
}

// The zero timer lets pending events run before the next slice; with this as its context, Qt drops
// the call if the loader is destroyed first.
void FetchConfigsThread::next() { QTimer::singleShot(0, this, &FetchConfigsThread::slice); }

void FetchConfigsThread::addRows(const Country& country, const OperatorPtr& op, const QString& kind) {
    for (const char* type : kTypes)
        for (const ConfigPtr& config : communicator->getConfigs(*op, QString::fromLatin1(type), kind))
            lBox->AddRow({country.countryNameShort() + QLatin1Char(' ') + op->name() + QLatin1Char(' ') +
                              config->name() + QStringLiteral(" - [") + QString::number(op->mcc()) + QLatin1Char('-') +
                              op->get_full_mnc() + QLatin1Char(']'),
                          op, config});
}

void FetchConfigsThread::slice() {
    try {
        if (!communicator || !lBox || !caller) throw std::logic_error("the loader was not given its parts");
        if (mOperator < 0) {
            if (mCountry >= allCountries.size()) {
                // Cleared before the callback, so running() is already false inside
                // endOfConfigsRead().
                mRunning = false;
                caller->endOfConfigsRead();
                return;
            }
            mOperators = communicator->getRealOperators(allCountries.at(mCountry));
            mOperator = 0;
        }
        if (mOperator < mOperators.size()) {
            const Country& country = *allCountries.at(mCountry);
            const RealOperatorPtr& real = mOperators.at(mOperator);
            if (mVirtual < 0) {
                addRows(country, real, QStringLiteral("real"));
                mVirtuals = communicator->getMvnoOperators(real);
                mVirtual = 0;
            } else {
                addRows(country, mVirtuals.at(mVirtual++), QStringLiteral("mvno"));
            }
            // An operator with two virtual operators takes three slices: its own records, then
            // mVirtual 0 and 1; at 2 the cursor moves on. With none, 0 >= 0 moves on at once.
            if (mVirtual >= mVirtuals.size()) {
                ++mOperator;
                mVirtual = -1;
            }
        } else {
            ++mCountry;
            mOperator = -1;
        }
        next();
    } catch (const DBException& e) {
        mRunning = false;
        // What the database said goes to the log; the user reads what it means for him.
        qWarning("FetchConfigsThread: the operator list could not be read: %s", qPrintable(e.Message()));
        rb::MsgBox(GlobalsAndUtils::texte(1038));
    } catch (const std::exception&) {
        mRunning = false;
        rb::MsgBox(QStringLiteral("undefined error, the application will close now..."));
        if (rb::Application* app = rb::Application::Instance()) app->Quit(1);
    }
}

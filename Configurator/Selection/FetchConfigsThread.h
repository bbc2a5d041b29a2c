#pragma once
// The operator-list loader: walks every country, each real operator with its settings
// records and then its virtual operators with theirs, and appends one row per record to
// the settings table. It runs on the event loop in slices, a real operator's records or one
// of its virtual operators' per slice, so the main window, the modem engines and a screen
// reader go on between them and the table is touched on the GUI thread only.
#include "Country.h"
#include "FetchConfigsInterface.h"
#include "MVNO.h"
#include "NetworkOperator.h"
#include "REALNO.h"

#include <QObject>
#include <memory>

class DBCommunicator;
class SettingsTable;

class FetchConfigsThread : public QObject {
    Q_OBJECT
  public:
    void init(std::shared_ptr<DBCommunicator> communicator, FetchConfigsInterface* caller, SettingsTable* lBox,
              const CountryList& allCountries);
    // Starts the walk; returns at once.
    void Run();
    bool running() const { return mRunning; }

  private:
    // One real operator with its virtual operators (or the step to the next country).
    void slice();
    void next();
    void addRows(const Country& country, const OperatorPtr& op, const QString& kind);

    std::shared_ptr<DBCommunicator> communicator;
    FetchConfigsInterface* caller = nullptr;
    SettingsTable* lBox = nullptr;
    CountryList allCountries;
    qsizetype mCountry = 0;
    RealOperatorList mOperators;
    qsizetype mOperator = -1;
    VirtualOperatorList mVirtuals;  // of the real operator mOperator
    qsizetype mVirtual = -1;        // -1 while its own records are still to be read
    bool mRunning = false;
};

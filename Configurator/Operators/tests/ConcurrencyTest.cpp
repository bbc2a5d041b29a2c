/*
 * Checks that two threads can read through one communicator without disturbing each other. Each
 * pass flattens what it reads into one text, and passes run in parallel are compared with results
 * taken beforehand on a single thread. The worker walks operators, records and MVNOs while the
 * main thread reads countries and one operator, so different queries overlap.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "GlobalDBProperties.h"
#include "OperatorFixture.h"

namespace {

// What one pass of each thread reads, as text, so results can be compared.
QString operatorPass(const DBCommunicator& comm, const CountryPtr& country) {
    QString text;
    for (const auto& op : comm.getRealOperators(country)) {
        text += op->getOpsIDStr() + op->name();
        for (const auto& record : comm.getConfigs(*op, "", op->networkType()))
            text += record->name() + record->password();
        for (const auto& mvno : comm.getMvnoOperators(op)) text += mvno->name();
    }
    return text;
}

QString countryPass(const DBCommunicator& comm) {
    QString text;
    for (const auto& country : comm.getAllCountries())
        text += country->countryNameLong() + QString::number(country->mnc_length());
    // An operator that is not found adds nothing to the text, so the comparison still works.
    const OperatorPtr op = comm.getRealOperator("310032");
    return text + (op ? op->getStringRepresentationForListBox() : QString());
}

}  // namespace

// The operator-list worker and the main thread query the one communicator at once.
TEST(OperatorDBConcurrency, TwoThreadsReadCorrectRows) {
    fixture::resetProgramState();
    fixture::SampleDatabase db(true);
    const auto comm = fixture::openAsProgram(db.dir.path());
    const CountryPtr germany = GlobalDBProperties::allCountries.first();
    // Both expected texts are taken before the worker exists, so no parallel access can affect
    // them.
    const QString expectedOperators = operatorPass(*comm, germany);
    const QString expectedCountries = countryPass(*comm);
    // Guards against a comparison of empty texts, which would pass without reading anything. It
    // must stay before the thread starts: a failed ASSERT returns from the test, and destroying a
    // joinable thread ends the program.
    ASSERT_TRUE(expectedOperators.contains("tm#1"));

    // Atomic because both threads count mismatches in it.
    std::atomic<int> wrong{0};
    constexpr int kPasses = 150;
    std::thread worker([&] {
        for (int i = 0; i < kPasses; ++i)
            if (operatorPass(*comm, germany) != expectedOperators) ++wrong;
    });
    for (int i = 0; i < kPasses; ++i)
        if (countryPass(*comm) != expectedCountries) ++wrong;
    // The worker uses locals by reference, so it must finish before the count is read and the
    // state is reset.
    worker.join();
    EXPECT_EQ(wrong.load(), 0);
    fixture::resetProgramState();
}

// Builds the configurator's operator database "sklDB.db" from Debian's public data:
//   skl-operatordb-gen <serviceproviders.xml> <iso_3166-1.json> <locale folder> <output file>
#include <QCoreApplication>
#include <QTextStream>
#include <exception>

#include "DBException.h"
#include "OperatorDBWriter.h"
#include "ProviderData.h"

// Exits with 0 on success, 1 when reading or writing fails and 2 on wrong usage.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // The program name counts as the first argument, so four real ones make five.
    if (args.size() != 5) {
        err << "usage: skl-operatordb-gen <serviceproviders.xml> <iso_3166-1.json> <locale folder> <output file>\n";
        return 2;
    }
    try {
        // Both sources are read completely before write touches the output, so a bad source leaves
        // an existing database as it is.
        const auto countries = OperatorData::readCountries(args.at(2), args.at(3));
        const auto providers = OperatorData::readProviders(args.at(1));
        const auto counts = OperatorDBWriter::write(args.at(4), countries, providers);
        QTextStream(stdout) << args.at(4) << ": " << counts.countries << " countries, " << counts.networks
                            << " networks, " << counts.mvnos << " virtual operators, " << counts.settings
                            << " settings records; " << counts.skippedProviders
                            << " operators of unknown countries left out\n";
        return 0;
    } catch (const DBException& e) {
        // The message continues the path, as in "cannot be replaced: ..." from write.
        err << "operator database " << args.at(4) << ": " << e.Message() << "\n";
    } catch (const std::exception& e) {
        // The readers' errors already name their file.
        err << e.what() << "\n";
    }
    return 1;
}

/*
 * Reads the two sources into plain structures. Countries come from a JSON document and get their
 * German and French names from gettext catalogues; operators come from an XML stream read by
 * nested functions, one per element level. Those functions share one QXmlStreamReader and a common
 * rule: each is entered on a start element and must leave the stream at its end, or the caller's
 * loop loses its place. Bad single values are dropped, while an unreadable or malformed source
 * ends in std::runtime_error.
 */
#include "ProviderData.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <stdexcept>

#include "MoCatalog.h"

namespace OperatorData {

namespace {

// An empty file is not an error here; the callers notice it when parsing finds nothing.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// The usage of an APN decides its record type; internet and unlabelled APNs are packet data.
QString recordType(const QString& usage) {
    if (usage == "mms") return "mms";
    if (usage == "wap") return "wap";
    return "gprs";
}

bool isApn(const QString& value) {
    static const QRegularExpression pattern("^[A-Za-z0-9.-]+$");
    return pattern.match(value).hasMatch();
}

// An operator id is a three-digit MCC and a two- or three-digit MNC.
bool isNetworkId(const QString& mcc, const QString& mnc) {
    static const QRegularExpression mccPattern("^[0-9]{3}$");
    static const QRegularExpression mncPattern("^[0-9]{2,3}$");
    return mccPattern.match(mcc).hasMatch() && mncPattern.match(mnc).hasMatch();
}

// The text of an element without a language attribute; xml:lang variants are skipped.
bool isPlainName(const QXmlStreamReader& xml) {
    return xml.name() == u"name" && !xml.attributes().hasAttribute("xml:lang");
}

// Each branch must consume its child element to the end, by reading its text or by skipping it.
ApnEntry readApn(QXmlStreamReader& xml) {
    ApnEntry apn;
    apn.apn = xml.attributes().value("value").toString().trimmed();
    QString usage;
    QStringList dns;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"usage") {
            // Without a usage element this stays empty, which recordType turns into "gprs".
            usage = xml.attributes().value("type").toString();
            xml.skipCurrentElement();
        } else if (isPlainName(xml)) {
            // The last plain name wins here, whereas readProvider keeps the first.
            apn.name = xml.readElementText().trimmed();
        } else if (xml.name() == u"username") {
            apn.username = xml.readElementText().trimmed();
        } else if (xml.name() == u"password") {
            apn.password = xml.readElementText().trimmed();
        } else if (xml.name() == u"dns") {
            dns << xml.readElementText().trimmed();
        } else {
            xml.skipCurrentElement();
        }
    }
    apn.type = recordType(usage);
    // value gives an empty string past the end of the list, so missing servers stay empty; a third
    // server is ignored.
    apn.dns1 = dns.value(0);
    apn.dns2 = dns.value(1);
    return apn;
}

void readGsm(QXmlStreamReader& xml, ProviderEntry& provider) {
    while (xml.readNextStartElement()) {
        if (xml.name() == u"network-id") {
            const QString mcc = xml.attributes().value("mcc").toString().trimmed();
            const QString mnc = xml.attributes().value("mnc").toString().trimmed();
            // toInt gives 0 for text that is no number. That does no harm, as the strings are
            // checked before the id is kept.
            const NetworkId id{mcc.toInt(), mnc};
            // The comparison takes the MNC as written, so "01" and "001" count as two ids at this
            // point.
            if (isNetworkId(mcc, mnc) && !provider.networks.contains(id)) provider.networks << id;
            xml.skipCurrentElement();
        } else if (xml.name() == u"apn") {
            ApnEntry apn = readApn(xml);
            // The element has been read to its end even when its APN is dropped, so the loop goes
            // on with the next sibling.
            if (isApn(apn.apn)) provider.apns << apn;
        } else {
            xml.skipCurrentElement();
        }
    }
}

ProviderEntry readProvider(QXmlStreamReader& xml, const QString& countryCode) {
    ProviderEntry provider;
    provider.countryCode = countryCode;
    // An absent attribute or another spelling than "true" means not primary.
    provider.primary = xml.attributes().value("primary") == u"true";
    while (xml.readNextStartElement()) {
        // Once a non-empty name is set, further plain names fall through to the skip. Several gsm
        // elements would add to the same entry.
        if (isPlainName(xml) && provider.name.isEmpty())
            provider.name = xml.readElementText().trimmed();
        else if (xml.name() == u"gsm")
            readGsm(xml, provider);
        else
            xml.skipCurrentElement();
    }
    return provider;
}

}  // namespace

QList<CountryEntry> readCountries(const QString& isoJsonPath, const QString& localeFolder) {
    // Malformed JSON gives an empty document and so an empty list, which the check below reports.
    const QJsonDocument doc = QJsonDocument::fromJson(readAll(isoJsonPath));
    const QJsonArray list = doc.object().value("3166-1").toArray();
    if (list.isEmpty()) throw std::runtime_error("no countries in " + isoJsonPath.toStdString());
    const QString catalogue = "LC_MESSAGES/iso_3166-1.mo";
    // A missing catalogue is empty and hands back its input, so the names stay English instead of
    // failing the run.
    const MoCatalog german(QDir(localeFolder).filePath("de/" + catalogue));
    const MoCatalog french(QDir(localeFolder).filePath("fr/" + catalogue));
    QList<CountryEntry> countries;
    for (const QJsonValue& value : list) {
        const QJsonObject entry = value.toObject();
        CountryEntry country;
        // The number is a string with leading zeros in the source: "008" becomes 8.
        country.isoNumber = entry.value("numeric").toString().toInt();
        country.alpha2 = entry.value("alpha_2").toString().toLower();
        const QString name = entry.value("name").toString();
        // toString returns its argument when the key is absent, so name stands in for a missing
        // common or official name.
        country.shortName = entry.value("common_name").toString(name);
        country.longEnglish = entry.value("official_name").toString(name);
        // A long name without a translation falls back to the translated short name.
        const auto translated = [&](const MoCatalog& catalogue) {
            // translate returns the same text when it knows none, so an equal result is taken as
            // "no translation".
            const QString official = catalogue.translate(country.longEnglish);
            return official != country.longEnglish ? official : catalogue.translate(name);
        };
        country.longGerman = translated(german);
        country.longFrench = translated(french);
        countries << country;
    }
    return countries;
}

QList<ProviderEntry> readProviders(const QString& providersXmlPath) {
    QXmlStreamReader xml(readAll(providersXmlPath));
    QList<ProviderEntry> providers;
    // Also catches empty input, where no start element is found.
    if (!xml.readNextStartElement() || xml.name() != u"serviceproviders")
        throw std::runtime_error("not a provider list: " + providersXmlPath.toStdString());
    while (xml.readNextStartElement()) {
        if (xml.name() != u"country") {
            xml.skipCurrentElement();
            continue;
        }
        const QString code = xml.attributes().value("code").toString().toLower();
        // Runs to the end of the current country, so code applies to the operators inside it.
        while (xml.readNextStartElement()) {
            if (xml.name() != u"provider") {
                xml.skipCurrentElement();
                continue;
            }
            ProviderEntry provider = readProvider(xml, code);
            // Operators without an accepted network id, such as those with CDMA only, end here.
            // The country code is not checked yet; OperatorPlan::make does that.
            if (!provider.networks.isEmpty()) providers << provider;
        }
    }
    // readNextStartElement returns false at the end of an element and on an error alike, so the
    // loops stop quietly on a truncated file. This check keeps a partial list from being returned.
    if (xml.hasError())
        throw std::runtime_error("provider list " + providersXmlPath.toStdString() + ": " +
                                 xml.errorString().toStdString());
    return providers;
}

}  // namespace OperatorData
